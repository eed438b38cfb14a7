// Windows answers for what the environment leaves unset: the system's own
// conventions, with nothing made up.
#include <windows.h>

#include <string>

#include "owner_only_win32.h"
#include "platform.h"

const char* PlatDefaultProgramFiles() { return "C:\\Program Files"; }

// Both stay empty, and an install then reports the TEMP folder missing.
const char* PlatPrivateTempFolder() { return nullptr; }

// "~" is an ordinary name here.
const char* PlatHomeFolder() { return nullptr; }

// %LOCALAPPDATA%\tarn: the user's own part of the profile, which no cleaner of
// temporary files empties. Made owner-only when it is created here.
const char* PlatStateFolder() {
  static std::string* folder = nullptr;  // kept for the rest of the run
  if (folder != nullptr) return folder->c_str();
  char base[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("LOCALAPPDATA", base, sizeof base);
  if (n == 0 || n >= sizeof base) return nullptr;
  std::string path = std::string(base) + "\\tarn";
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = MakeOwnerOnly(&ownerOnly);
  if (security == nullptr) return nullptr;
  if (!CreateDirectoryA(path.c_str(), security) && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return nullptr;
  }
  folder = new std::string(path);
  return folder->c_str();
}
