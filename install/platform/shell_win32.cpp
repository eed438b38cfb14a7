// Win32 backend of shell.h: the system's list of applications (the Uninstall
// keys) and the user's PATH in the registry, through the Unicode calls; no
// command links. Names are UTF-8 inside the program and UTF-16 here.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "owner_only_win32.h"
#include "path_segments.h"
#include "platform_backend.h"
#include "shell.h"
#include "utf16_win32.h"

const char kProgramExtension[] = ".exe";

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kEnvironmentKey[] = L"Environment";
constexpr wchar_t kPathValue[] = L"Path";
constexpr UINT kBroadcastMilliseconds = 5000;
constexpr char kDefaultProgramFiles[] = "C:\\Program Files";

HKEY Root(PlatHive hive) { return hive == kHiveMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

std::wstring EntryPath(const char* key) { return kUninstallKey + WideText(key); }

// The running program's file, however long its name.
std::wstring OwnFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &name[0], (DWORD)name.size());
    if (n == 0) return std::wstring();
    if (n < name.size()) {
      name.resize(n);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

// Folder names as Windows compares them: letters without case, one trailing
// backslash or none.
std::wstring Folded(std::wstring folder) {
  while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  if (!folder.empty()) CharUpperBuffW(&folder[0], (DWORD)folder.size());
  return folder;
}

// Programs started from now on read the new environment; one that hangs
// does not hold the install.
void TellEnvironmentChanged() {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kEnvironmentKey),
                      SMTO_ABORTIFHUNG, kBroadcastMilliseconds, &result);
}

enum ReadResult { kReadText, kReadMissing, kReadOtherType, kReadFailed };

// The value whole, however long: the buffer grows until it holds it.
ReadResult ReadPath(HKEY key, std::wstring* text, DWORD* type) {
  std::wstring buffer(256, L'\0');
  for (;;) {
    DWORD bytes = (DWORD)(buffer.size() * sizeof(wchar_t));
    LONG status = RegQueryValueExW(key, kPathValue, nullptr, type, reinterpret_cast<BYTE*>(&buffer[0]), &bytes);
    if (status == ERROR_FILE_NOT_FOUND) return kReadMissing;
    if (status == ERROR_MORE_DATA) {
      buffer.resize(bytes / sizeof(wchar_t) + 2);
      continue;
    }
    if (status != ERROR_SUCCESS) return kReadFailed;
    if (*type != REG_SZ && *type != REG_EXPAND_SZ) return kReadOtherType;
    buffer.resize(bytes / sizeof(wchar_t));
    while (!buffer.empty() && buffer.back() == L'\0') buffer.pop_back();  // its terminator
    *text = buffer;
    return kReadText;
  }
}

bool WritePath(HKEY key, const std::wstring& text, DWORD type) {
  DWORD bytes = (DWORD)((text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, kPathValue, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
         ERROR_SUCCESS;
}

}  // namespace

// Read with others allowed to read it too (it is running), written new and
// for the user alone.
int PlatCopyOwnProgram(const char* path) {
  HANDLE from = CreateFileW(OwnFile().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (from == INVALID_HANDLE_VALUE) return -1;
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = MakeOwnerOnly(&ownerOnly);
  const std::wstring to = WideText(path);
  const size_t cut = to.find_last_of(L"\\/");
  if (security != nullptr && cut != std::wstring::npos) CreateDirectoryW(to.substr(0, cut).c_str(), security);
  HANDLE file = security == nullptr ? INVALID_HANDLE_VALUE
                                    : CreateFileW(to.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    CloseHandle(from);
    return -1;
  }
  bool failed = false;
  static char buffer[65536];
  for (DWORD n = 0;;) {
    if (!ReadFile(from, buffer, sizeof buffer, &n, nullptr)) failed = true;
    if (failed || n == 0) break;
    DWORD written = 0;
    if (!WriteFile(file, buffer, n, &written, nullptr) || written != n) failed = true;
    if (failed) break;
  }
  CloseHandle(from);
  if (!FlushFileBuffers(file)) failed = true;
  if (!CloseHandle(file)) failed = true;
  if (failed) DeleteFileW(to.c_str());
  return failed ? -1 : 0;
}

const char* PlatOwnProgram() { return KeptText(Utf8Text(OwnFile().c_str())); }

// ---- The re-run from a temporary copy ----
// The copy is opened delete-on-close and its handle inherited by the process
// run from it, so the system deletes it when that process ends. The started
// copy finds, in kRerunVariable, an inherited pipe for its exit code and the
// starting process, whose end it waits for before deleting the kept copy.

namespace {

constexpr wchar_t kRerunVariable[] = L"VXR4_RERUN_HANDLES";
constexpr wchar_t kRerunPrefix[] = L"vxr4-setup-";

struct Rerun {
  HANDLE codePipe = nullptr;  // where the exit code goes
  HANDLE starter = nullptr;   // the process that started this one
  std::wstring putOff;        // its file, deleted after its end
};

Rerun* gRerun = nullptr;

// The handles a re-run was given, read once and taken out of the
// environment so that no program it starts sees them.
Rerun* RerunGiven() {
  static bool read = false;
  if (read) return gRerun;
  read = true;
  wchar_t text[64];
  DWORD n = GetEnvironmentVariableW(kRerunVariable, text, 64);
  if (n == 0 || n >= 64) return nullptr;
  SetEnvironmentVariableW(kRerunVariable, nullptr);
  unsigned long long pipe = 0, starter = 0;
  if (swscanf(text, L"%llu,%llu", &pipe, &starter) != 2) return nullptr;
  gRerun = new Rerun{reinterpret_cast<HANDLE>((uintptr_t)pipe), reinterpret_cast<HANDLE>((uintptr_t)starter), std::wstring()};
  return gRerun;
}

// A copy of this program in the temporary folder, held open delete-on-close
// and inheritable; INVALID_HANDLE_VALUE when it cannot be made.
HANDLE TemporaryCopy(std::wstring* path) {
  wchar_t folder[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return INVALID_HANDLE_VALUE;
  *path = std::wstring(folder) + kRerunPrefix + std::to_wstring(GetCurrentProcessId()) + L".exe";
  DeleteFileW(path->c_str());
  if (PlatCopyOwnProgram(Utf8Text(path->c_str()).c_str()) != 0) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE held = CreateFileW(path->c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                            OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (held == INVALID_HANDLE_VALUE) DeleteFileW(path->c_str());
  return held;
}

}  // namespace

bool PlatRerunFromTemporaryCopy(const char* keptCopy, int* exitCode) {
  if (RerunGiven() != nullptr || Folded(OwnFile()) != Folded(WideText(keptCopy))) return false;
  std::wstring path;
  HANDLE held = TemporaryCopy(&path);
  if (held == INVALID_HANDLE_VALUE) return false;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr, self = nullptr;
  bool ready = CreatePipe(&readEnd, &writeEnd, &inherit, 0) &&
               SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0) &&
               DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE,
                               TRUE, 0);
  std::wstring handles = std::to_wstring((unsigned long long)(uintptr_t)writeEnd) + L"," +
                         std::to_wstring((unsigned long long)(uintptr_t)self);
  PROCESS_INFORMATION process{};
  if (ready && SetEnvironmentVariableW(kRerunVariable, handles.c_str())) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = GetCommandLineW();
    ready = CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                           &process) != 0;
    SetEnvironmentVariableW(kRerunVariable, nullptr);
  } else {
    ready = false;
  }
  for (HANDLE h : {writeEnd, self, held}) {
    if (h != nullptr) CloseHandle(h);
  }
  if (!ready) {
    if (readEnd != nullptr) CloseHandle(readEnd);
    return false;
  }
  // The code comes before the copy's end, which waits for this one's.
  DWORD code = 0, got = 0;
  if (!ReadFile(readEnd, &code, sizeof code, &got, nullptr) || got != sizeof code) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
  }
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  *exitCode = (int)code;
  return true;
}

// The running file can be renamed, not deleted: its name is free at once
// (a later install in the same run keeps a new copy there), and the file
// goes when the program running it has ended.
int PlatDeleteProgram(const char* path) {
  int result = PlatDelete(path);
  Rerun* rerun = RerunGiven();
  if (result != kPlatNotDeleted || rerun == nullptr) return result;
  const std::wstring aside = WideText(path) + L".gone";
  if (!MoveFileExW(WideText(path).c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) return kPlatNotDeleted;
  rerun->putOff = aside;
  return kPlatDeleted;
}

void PlatEndRerun(int exitCode) {
  Rerun* rerun = RerunGiven();
  if (rerun == nullptr) return;
  fflush(stdout);
  fflush(stderr);
  DWORD code = (DWORD)exitCode, written = 0;
  WriteFile(rerun->codePipe, &code, sizeof code, &written, nullptr);
  CloseHandle(rerun->codePipe);
  if (rerun->putOff.empty()) return;
  WaitForSingleObject(rerun->starter, INFINITE);
  DeleteFileW(rerun->putOff.c_str());
  std::wstring folder = rerun->putOff.substr(0, rerun->putOff.find_last_of(L"\\/"));
  RemoveDirectoryW(folder.c_str());
}

// A 64-bit program writes the machine's native view; HKCU has one view only.
int PlatWriteAppEntry(PlatHive hive, const char* key, const PlatAppValue* values, int count) {
  HKEY entry;
  if (RegCreateKeyExW(Root(hive), EntryPath(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                      &entry, nullptr) != ERROR_SUCCESS) {
    return kAppFailed;
  }
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    const std::wstring name = WideText(values[i].name);
    LONG status;
    if (values[i].text != nullptr) {
      const std::wstring text = WideText(values[i].text);
      status = RegSetValueExW(entry, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              (DWORD)((text.size() + 1) * sizeof(wchar_t)));
    } else {
      DWORD number = values[i].number;
      status = RegSetValueExW(entry, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                              sizeof number);
    }
    if (status != ERROR_SUCCESS) failed = true;
  }
  RegCloseKey(entry);
  return failed ? kAppFailed : kAppWritten;
}

int PlatDeleteAppEntry(PlatHive hive, const char* key) {
  LONG status = RegDeleteKeyExW(Root(hive), EntryPath(key).c_str(), KEY_WOW64_64KEY, 0);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? 0 : -1;
}

bool PlatAppEntryExists(PlatHive hive, const char* key) {
  HKEY entry;
  if (RegOpenKeyExW(Root(hive), EntryPath(key).c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &entry) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(entry);
  return true;
}

// A missing value is made as Windows makes the user's Path: expandable.
PlatPathResult PlatAddToUserPath(const char* segment) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kEnvironmentKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return kPathFailed;
  }
  std::wstring path;
  DWORD type = REG_EXPAND_SZ;
  const std::wstring wanted = WideText(segment);
  PlatPathResult result = kPathFailed;
  switch (ReadPath(key, &path, &type)) {
    case kReadOtherType: result = kPathOtherType; break;
    case kReadFailed: break;
    case kReadMissing: type = REG_EXPAND_SZ; [[fallthrough]];
    case kReadText:
      if (HasSegment(path, wanted, [](const std::wstring& a, const std::wstring& b) { return Folded(a) == Folded(b); })) {
        result = kPathUnchanged;
      } else if (WritePath(key, WithSegment(path, wanted), type)) {
        result = kPathChanged;
      }
      break;
  }
  RegCloseKey(key);
  if (result == kPathChanged) TellEnvironmentChanged();
  return result;
}

// A value left empty by the removal goes, as it came with the segment.
PlatPathResult PlatRemoveFromUserPath(const char* segment) {
  HKEY key;
  LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kEnvironmentKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return kPathUnchanged;
  if (opened != ERROR_SUCCESS) return kPathFailed;
  std::wstring path, rest;
  DWORD type = 0;
  PlatPathResult result = kPathFailed;
  switch (ReadPath(key, &path, &type)) {
    case kReadOtherType: result = kPathOtherType; break;
    case kReadFailed: break;
    case kReadMissing: result = kPathUnchanged; break;
    case kReadText:
      if (!WithoutSegment(path, WideText(segment), &rest)) {
        result = kPathUnchanged;
      } else if (rest.empty() ? RegDeleteValueW(key, kPathValue) == ERROR_SUCCESS : WritePath(key, rest, type)) {
        result = kPathChanged;
      }
      break;
  }
  RegCloseKey(key);
  if (result == kPathChanged) TellEnvironmentChanged();
  return result;
}

bool PlatMachineWide(const char* folder) {
  const char* set = BackendGetEnv("ProgramFiles");
  const std::wstring programs = Folded(WideText(set != nullptr && set[0] != '\0' ? set : kDefaultProgramFiles));
  const std::wstring inside = Folded(WideText(folder));
  return inside.size() > programs.size() && inside.compare(0, programs.size(), programs) == 0 &&
         (inside[programs.size()] == L'\\' || inside[programs.size()] == L'/');
}
