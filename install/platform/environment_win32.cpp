// Win32 backend, section 7 of platform_backend.h: what the process finds
// around it, and the answers for what the environment leaves unset and for
// the install mode: the system's own conventions, with nothing made up.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "owner_only_win32.h"
#include "platform_backend.h"
#include "utf16_win32.h"

namespace {

constexpr char kUserProgramsFolder[] = "Programs";  // inside %LOCALAPPDATA%
constexpr size_t kConsoleChunk = 8192;  // characters per WriteConsoleW

// The folder itself, or while it is missing the nearest parent that exists.
std::string NearestExisting(std::string folder) {
  for (;;) {
    DWORD attributes = GetFileAttributesW(WideText(folder).c_str());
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
  std::wstring name = WideText(folder);
  DWORD size = 0;
  GetFileSecurityW(name.c_str(), wanted, nullptr, 0, &size);
  if (size == 0) return false;
  std::string descriptor(size, '\0');
  if (!GetFileSecurityW(name.c_str(), wanted, &descriptor[0], size, &size)) return false;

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

// A window program has no console of its own, and its standard handles are
// empty unless the command line that started it redirected them.
bool Redirected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The runtime gave the stream no file at start-up, and freopen refuses such a
// stream: a stream opened on the console takes its place.
void WriteToConsole(FILE* stream) {
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (descriptor < 0) {
    CloseHandle(console);
    return;
  }
  FILE* opened = _fdopen(descriptor, "w");
  if (opened == nullptr) {
    _close(descriptor);
    return;
  }
  *stream = *opened;
}

}  // namespace

// The C runtime's copy of the environment can differ from the process's
// (a variable set empty is gone from it), and its 8-bit calls change or cut
// names outside the ANSI code page, so the system's is read in UTF-16.
const char* BackendGetEnv(const char* name) {
  static std::map<std::string, std::string> values;
  std::wstring wideName = WideText(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(0);
    DWORD n = GetEnvironmentVariableW(wideName.c_str(), &value[0], (DWORD)value.size());
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
    if (n < value.size()) {
      value.resize(n);
      break;
    }
    value.resize(n);  // n counts the terminating zero when it did not fit
  }
  std::string& kept = values[name];
  kept = Utf8Text(value.c_str());
  return kept.c_str();
}

void BackendUseStartingConsole() {
  bool output = Redirected(STD_OUTPUT_HANDLE);
  bool error = Redirected(STD_ERROR_HANDLE);
  if (output && error) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started without one
  if (!output) WriteToConsole(stdout);
  if (!error) {
    WriteToConsole(stderr);
    setvbuf(stderr, nullptr, _IONBF, 0);
  }
}

// Split as the C runtime splits its argv, from the UTF-16 line.
char** BackendArguments(int* argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argv;
  char** arguments = new char*[(size_t)count + 1];  // kept for the rest of the run
  for (int i = 0; i < count; ++i) arguments[i] = const_cast<char*>(KeptText(Utf8Text(wide[i])));
  arguments[count] = nullptr;
  LocalFree(wide);
  *argc = count;
  return arguments;
}

// A console takes UTF-16; a file or a pipe gets the UTF-8 bytes unchanged.
void BackendWriteText(FILE* stream, const char* text) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    fputs(text, stream);
    return;
  }
  fflush(stream);
  std::wstring wide = WideText(text);
  for (size_t at = 0; at < wide.size();) {
    DWORD written = 0;
    DWORD want = (DWORD)std::min<size_t>(wide.size() - at, kConsoleChunk);
    if (!WriteConsoleW(handle, wide.data() + at, want, &written, nullptr) || written == 0) return;
    at += written;
  }
}

const char* BackendFolderFromList(const char* bytes, size_t length) {
  int wideLength = MultiByteToWideChar(GetACP(), 0, bytes, (int)length, nullptr, 0);
  if (wideLength <= 0) return nullptr;
  std::wstring wide((size_t)wideLength, L'\0');
  MultiByteToWideChar(GetACP(), 0, bytes, (int)length, &wide[0], wideLength);
  std::string text = Utf8Text(wide.c_str());
  return text.empty() ? nullptr : KeptText(text);
}

// "~" is an ordinary name here.
const char* BackendHomeFolder() { return nullptr; }

const char* BackendCurrentFolder() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return nullptr;
  std::wstring folder(n, L'\0');
  DWORD written = GetCurrentDirectoryW(n, &folder[0]);
  if (written == 0 || written >= n) return nullptr;
  folder.resize(written);
  std::string text = Utf8Text(folder.c_str());
  return text.empty() ? nullptr : KeptText(text);
}

const char* BackendDefaultProgramFiles() { return "C:\\Program Files"; }

// A ProgramFiles set empty is taken as given, as the folder texts always are.
const char* BackendProgramsFolder(const char* programFiles) {
  if (programFiles[0] == '\0') return programFiles;
  std::string existing = NearestExisting(programFiles);
  if (!existing.empty() && MayAddFolder(existing)) return programFiles;
  const char* localAppData = BackendGetEnv("LOCALAPPDATA");
  if (localAppData == nullptr || localAppData[0] == '\0') return programFiles;
  return KeptText(std::string(localAppData) + kPathSeparator + kUserProgramsFolder);
}

// %LOCALAPPDATA%\tarn: the user's own part of the profile, which no cleaner of
// temporary files empties. Made owner-only when it is created here.
// Made again, with the same checks, whenever it is asked for: it may have been
// removed while the program ran.
const char* BackendStateFolder() {
  const char* base = BackendGetEnv("LOCALAPPDATA");
  if (base == nullptr || base[0] == '\0') return nullptr;
  std::string path = std::string(base) + kPathSeparator + kStateFolderName;
  std::wstring name = WideText(path);
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = MakeOwnerOnly(&ownerOnly);
  if (security == nullptr) return nullptr;
  if (!CreateDirectoryW(name.c_str(), security) && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return nullptr;
  }
  return KeptText(path);
}

// Both stay empty, and an install then reports the TEMP folder missing.
const char* BackendPrivateTempFolder() { return nullptr; }
