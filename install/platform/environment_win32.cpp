// Windows answers for what the environment leaves unset, and for the install
// mode: the system's own conventions, with nothing made up.
#include <windows.h>

#include <set>
#include <string>

#include "owner_only_win32.h"
#include "platform.h"

namespace {

constexpr char kUserProgramsFolder[] = "Programs";  // inside %LOCALAPPDATA%

// The Workspace points at these texts for the rest of the run.
const char* Kept(const std::string& text) {
  static auto* texts = new std::set<std::string>;  // never destroyed
  return texts->insert(text).first->c_str();
}

// The folder itself, or while it is missing the nearest parent that exists.
std::string NearestExisting(std::string folder) {
  for (;;) {
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? folder : "";
    size_t cut = folder.find_last_of("\\/");
    if (cut == std::string::npos) {
      folder = ".";
    } else if (cut == 0) {
      folder.resize(1);  // the root of the current drive
    } else {
      folder.resize(cut);
      if (folder.back() == ':') folder += '\\';  // "C:" alone is drive C's current folder
    }
  }
}

// What the folder's rights list grants this process's token: an elevated
// administrator may add folders to Program Files, a standard or filtered
// token may not. Asked, not tried, so nothing is created.
bool MayAddFolder(const std::string& folder) {
  const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                      DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityA(folder.c_str(), wanted, nullptr, 0, &size);
  if (size == 0) return false;
  std::string descriptor(size, '\0');
  if (!GetFileSecurityA(folder.c_str(), wanted, &descriptor[0], size, &size)) return false;

  HANDLE process, token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) return false;
  // AccessCheck takes an impersonation token.
  BOOL duplicated = DuplicateToken(process, SecurityImpersonation, &token);
  CloseHandle(process);
  if (!duplicated) return false;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  PRIVILEGE_SET privileges;
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  BOOL checked = AccessCheck(&descriptor[0], token, FILE_ADD_SUBDIRECTORY, &mapping, &privileges,
                             &privilegesSize, &granted, &allowed);
  CloseHandle(token);
  return checked && allowed;
}

}  // namespace

const char* PlatDefaultProgramFiles() { return "C:\\Program Files"; }

// A ProgramFiles set empty is taken as given, as the folder texts always are.
const char* PlatProgramsFolder(const char* programFiles) {
  if (programFiles[0] == '\0') return programFiles;
  std::string existing = NearestExisting(programFiles);
  if (!existing.empty() && MayAddFolder(existing)) return programFiles;
  const char* localAppData = PlatGetEnv("LOCALAPPDATA");
  if (localAppData == nullptr || localAppData[0] == '\0') return programFiles;
  return Kept(std::string(localAppData) + kPathSeparator + kUserProgramsFolder);
}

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
