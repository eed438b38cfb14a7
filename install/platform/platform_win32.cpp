// Win32 backend of the platform layer: the facts and sections 1 to 6 of
// platform_backend.h (environment_win32.cpp holds section 7). Paths go to the
// system as UTF-16, through the W calls.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "folder_rule_win32.h"
#include "owner_check_win32.h"
#include "owner_only_win32.h"
#include "platform_backend.h"
#include "utf16_win32.h"

const char kPathSeparator = '\\';
const bool kNamesIgnoreCase = true;
const bool kDrivesAndShares = true;

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr size_t kMaxTransfer = 1u << 30;

}  // namespace

struct BackendFile {
  HANDLE handle;
  unsigned flags;
};

struct PlatFind {
  HANDLE handle;
  unsigned mask;
};

struct PlatLock {
  HANDLE handle;
};

namespace {

// ReadFile until `size` bytes, the end of the file or an error.
size_t ReadFully(HANDLE handle, unsigned char* to, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t want = size - done < kMaxTransfer ? size - done : kMaxTransfer;
    DWORD got = 0;
    if (!ReadFile(handle, to + done, (DWORD)want, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

// 100-ns ticks from 1601 to 1970.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksTo1970 = 116444736000000000;

int64_t SecondsSince1970(const FILETIME& written) {
  int64_t ticks = (int64_t)(((uint64_t)written.dwHighDateTime << 32) | written.dwLowDateTime);
  int64_t since = ticks - kTicksTo1970;
  return since >= 0 ? since / kTicksPerSecond : -((-since + kTicksPerSecond - 1) / kTicksPerSecond);
}

bool LocalDosDateTime(const FILETIME& written, uint16_t* date, uint16_t* time) {
  FILETIME local;
  WORD dosDate, dosTime;
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &dosDate, &dosTime)) {
    return false;
  }
  *date = dosDate;
  *time = dosTime;
  return true;
}

// Entries whose hidden, system or folder attribute is outside the mask are
// left out, as the system's own listing does with its attribute mask.
bool Passes(const WIN32_FIND_DATAW& entry, unsigned mask) { return PassesMask(entry.dwFileAttributes, mask); }

void Fill(const WIN32_FIND_DATAW& entry, PlatFindData* out) {
  Utf16ToUtf8(entry.cFileName, out->name, sizeof out->name);
  out->attributes = entry.dwFileAttributes;
}

}  // namespace

BackendFile* BackendOpenRead(const char* path, unsigned flags) {
  DWORD how = FILE_ATTRIBUTE_NORMAL | ((flags & kPlatNoFollow) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  // Shared for deletion too: a save may rename a new list over one being read.
  HANDLE handle = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, how, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Only a file on disk: no pipe or device under a file's name, and with
  // no-follow no link either.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      ((flags & kPlatOwnFile) && !FileOwnedByUser(handle))) {
    CloseHandle(handle);
    return nullptr;
  }
  return new BackendFile{handle, flags};
}

BackendFile* BackendOpenWrite(const char* path, unsigned flags) {
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = nullptr;
  if (flags & kPlatOwnerOnly) {
    security = MakeOwnerOnly(&ownerOnly);
    if (security == nullptr) return nullptr;
  }
  DWORD disposition = (flags & kPlatExclusive) ? CREATE_NEW : CREATE_ALWAYS;
  DWORD how = FILE_ATTRIBUTE_NORMAL | ((flags & kPlatNoFollow) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileW(WideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, security, disposition, how, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return new BackendFile{handle, flags};
}

size_t BackendRead(BackendFile* file, void* buffer, size_t size) {
  return ReadFully(file->handle, static_cast<unsigned char*>(buffer), size);
}

int BackendWrite(BackendFile* file, const void* data, size_t size) {
  const unsigned char* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    size_t want = size < kMaxTransfer ? size : kMaxTransfer;
    DWORD written = 0;
    if (!WriteFile(file->handle, from, (DWORD)want, &written, nullptr) || written == 0) return -1;
    from += written;
    size -= written;
  }
  return 0;
}

int BackendClose(BackendFile* file) {
  bool failed = (file->flags & kPlatSync) && !FlushFileBuffers(file->handle);
  if (!CloseHandle(file->handle)) failed = true;
  delete file;
  return failed ? -1 : 0;
}

int BackendGetDosDateTime(BackendFile* file, uint16_t* date, uint16_t* time) {
  *date = 0;
  *time = 0;
  FILETIME written;
  if (!GetFileTime(file->handle, nullptr, nullptr, &written)) return -1;
  return LocalDosDateTime(written, date, time) ? 0 : -1;
}

int BackendSetDosDateTime(BackendFile* file, uint16_t date, uint16_t time) {
  FILETIME local, written;
  if (!DosDateTimeToFileTime(date, time, &local) || !LocalFileTimeToFileTime(&local, &written) ||
      !SetFileTime(file->handle, nullptr, nullptr, &written)) {
    return -1;
  }
  return 0;
}

namespace {

// Whether BackendOpenRead would open it: rights, and another program holding
// it open without sharing, are judged by the system alone.
bool OpensForReading(const char* path) {
  HANDLE handle = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

}  // namespace

// One query: the attributes, length and last-write time the folder holds; a
// file is then tried for reading.
int BackendStat(const char* path, PlatFileInfo* info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WideText(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    info->kind = kKindFolder;
  } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
    info->kind = kKindOther;
  } else {
    info->kind = kKindFile;
    info->readable = OpensForReading(path);
    info->length = ((int64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  }
  LocalDosDateTime(data.ftLastWriteTime, &info->date, &info->time);
  info->written = SecondsSince1970(data.ftLastWriteTime);
  return 0;
}

// The name itself, a reparse point unfollowed; its owner needs only the
// right to read its security.
PlatWhose BackendWhoseName(const char* path) {
  HANDLE handle = CreateFileW(WideText(path).c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kWhoseNone : kWhoseMine;
  }
  bool mine = FileOwnedByUser(handle);
  CloseHandle(handle);
  return mine ? kWhoseMine : kWhoseOthers;
}

// A link is deleted itself, never what it points to.
int BackendDelete(const char* path) {
  if (DeleteFileW(WideText(path).c_str())) return kPlatDeleted;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kPlatNothingToDelete : kPlatNotDeleted;
}

int BackendMakeDir(const char* path, unsigned flags) {
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = nullptr;
  if (flags & kPlatOwnerOnly) {
    security = MakeOwnerOnly(&ownerOnly);
    if (security == nullptr) return -1;
  }
  return CreateDirectoryW(WideText(path).c_str(), security) ? 0 : -1;
}

int BackendRemoveDir(const char* path) { return RemoveDirectoryW(WideText(path).c_str()) ? 0 : -1; }

int BackendRename(const char* from, const char* to) {
  return MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}

const unsigned char* BackendMapRead(const char* path, size_t* size) {
  static const unsigned char kEmpty = 0;  // a mapping cannot map nothing
  HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length;
  const void* data = nullptr;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &length)) {
    if (length.QuadPart == 0) {
      data = &kEmpty;
    } else if (HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);  // the view keeps the mapping
    }
  }
  CloseHandle(file);
  if (data == nullptr) return nullptr;
  *size = (size_t)length.QuadPart;
  return static_cast<const unsigned char*>(data);
}

void BackendUnmap(const unsigned char* data, size_t size) {
  if (size > 0) UnmapViewOfFile(data);
}

// Pages of a file-backed view or of the program image are clean copies: they
// can leave the working set and are read back when touched.
void BackendDoneWith(const void* data, size_t size) {
  if (size > 0) VirtualUnlock(const_cast<void*>(data), size);
}

PlatFind* BackendFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out) {
  WIN32_FIND_DATAW entry;
  HANDLE handle = FindFirstFileW(WideText(pattern).c_str(), &entry);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  while (!Passes(entry, attributeMask)) {
    if (!FindNextFileW(handle, &entry)) {
      FindClose(handle);
      return nullptr;
    }
  }
  Fill(entry, out);
  return new PlatFind{handle, attributeMask};
}

int BackendFindNext(PlatFind* find, PlatFindData* out) {
  WIN32_FIND_DATAW entry;
  do {
    if (!FindNextFileW(find->handle, &entry)) return -1;
  } while (!Passes(entry, find->mask));
  Fill(entry, out);
  return 0;
}

void BackendFindClose(PlatFind* find) {
  FindClose(find->handle);
  delete find;
}

namespace {

// This process's environment block, with TEMP and TMP set to `tempFolder`.
std::wstring EnvironmentWithTemp(const char* tempFolder) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* variable = strings; variable != nullptr && *variable != L'\0';
       variable += wcslen(variable) + 1) {
    if (_wcsnicmp(variable, L"TEMP=", 5) == 0 || _wcsnicmp(variable, L"TMP=", 4) == 0) continue;
    block.append(variable, wcslen(variable) + 1);
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  std::wstring folder = WideText(tempFolder);
  for (const wchar_t* name : {L"TEMP=", L"TMP="}) block.append(std::wstring(name) + folder + L'\0');
  return block + L'\0';
}

// The program's own path is also its whole command line. With `tempFolder`,
// the program finds it as its TEMP and TMP.
bool StartProgram(const char* program, PROCESS_INFORMATION* process, const char* tempFolder = nullptr) {
  std::wstring name = WideText(program);
  std::wstring commandLine = name;
  std::wstring environment = tempFolder != nullptr ? EnvironmentWithTemp(tempFolder) : std::wstring();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  return !name.empty() && CreateProcessW(name.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                         CREATE_UNICODE_ENVIRONMENT,
                                         tempFolder != nullptr ? &environment[0] : nullptr, nullptr, &startup,
                                         process) != 0;
}

// Waits for the started process to end; its exit code, or -1.
int ExitCodeOf(const PROCESS_INFORMATION& process) {
  DWORD code = 0;
  bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended ? (int)code : -1;
}

}  // namespace

// ---- Folders held by handle ----

// The W calls take no name relative to a handle; the folder is
// held without delete sharing instead, so its name cannot be moved away or
// replaced while held, and each name in it is joined to that name.
struct BackendFolder {
  HANDLE handle;
  std::string path;
};

namespace {

constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

std::string InFolder(const BackendFolder* folder, const char* name) {
  std::string path = folder->path;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name;
}

}  // namespace

BackendFolder* BackendOpenFolder(const char* path, unsigned flags) {
  DWORD how = FILE_FLAG_BACKUP_SEMANTICS | ((flags & kPlatNoFollow) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileW(WideText(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, how, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      ((flags & kPlatNoFollow) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ||
      ((flags & kPlatUnshared) && FolderPathOpenToOthers(path))) {
    CloseHandle(handle);
    return nullptr;
  }
  return new BackendFolder{handle, path};
}

void BackendCloseFolder(BackendFolder* folder) {
  if (folder->handle != INVALID_HANDLE_VALUE) CloseHandle(folder->handle);
  delete folder;
}

bool BackendOpenToOthers(const char* path) { return FolderPathOpenToOthers(path); }

PlatFind* BackendFindFirstIn(BackendFolder* folder, unsigned attributeMask, PlatFindData* out) {
  return BackendFindFirst(InFolder(folder, "*.*").c_str(), attributeMask, out);
}

// The held handle shares no deletion, so it is let go first; the folder is
// opened again for deletion as itself, never through a reparse point, and goes
// when that handle closes, only if it is empty.
int BackendRemoveHeldFolder(BackendFolder* folder) {
  if (folder->handle != INVALID_HANDLE_VALUE) CloseHandle(folder->handle);
  folder->handle = INVALID_HANDLE_VALUE;
  HANDLE handle = CreateFileW(WideText(folder->path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              kNoFollow, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_DISPOSITION_INFO dispose = {TRUE};
  bool removed = GetFileInformationByHandle(handle, &info) &&
                 (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                 (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                 SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose);
  CloseHandle(handle);
  return removed ? 0 : -1;
}

BackendFile* BackendCreateIn(BackendFolder* folder, const char* name, unsigned flags) {
  return BackendOpenWrite(InFolder(folder, name).c_str(), flags | kPlatExclusive | kPlatNoFollow);
}

int BackendStatIn(BackendFolder* folder, const char* name, PlatFileInfo* info) {
  std::string path = InFolder(folder, name);
  WIN32_FILE_ATTRIBUTE_DATA data;  // a reparse point's own attributes: nothing followed
  if (!GetFileAttributesExW(WideText(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  DWORD attributes = data.dwFileAttributes;
  if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
    info->kind = kKindOther;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    info->kind = kKindFolder;
  } else {
    info->kind = kKindFile;
    info->readable = OpensForReading(path.c_str());
    info->length = ((int64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  }
  LocalDosDateTime(data.ftLastWriteTime, &info->date, &info->time);
  info->written = SecondsSince1970(data.ftLastWriteTime);
  return 0;
}

// A junction or link goes itself; a real folder or a device stays.
int BackendDeleteIn(BackendFolder* folder, const char* name) {
  std::string path = InFolder(folder, name);
  DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kPlatNothingToDelete : kPlatNotDeleted;
  }
  bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return kPlatNotDeleted;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (!link) return kPlatNotDeleted;
    return RemoveDirectoryW(WideText(path).c_str()) ? kPlatDeleted : kPlatNotDeleted;
  }
  return DeleteFileW(WideText(path).c_str()) ? kPlatDeleted : kPlatNotDeleted;
}

// The program is held open, without write or delete sharing, until its
// process has started: nobody can change or replace it in between.
int BackendRunAndWaitIn(BackendFolder* folder, const char* name, const char* tempFolder) {
  std::string path = InFolder(folder, name);
  HANDLE held = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (held == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  bool own = GetFileType(held) == FILE_TYPE_DISK && GetFileInformationByHandle(held, &info) &&
             (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
             FileOwnedByUser(held);
  if (!own) {
    CloseHandle(held);
    return -1;
  }
  PROCESS_INFORMATION process;
  bool started = StartProgram(path.c_str(), &process, tempFolder);
  CloseHandle(held);
  if (!started) return -1;
  return ExitCodeOf(process);
}

// ---- One change at a time, and durable saves ----

namespace {

// How often a waiting process tries the lock again.
constexpr DWORD kLockRetryMilliseconds = 10;

}  // namespace

// The lock is on the file's first byte; the system drops it with the last
// handle, that is when the process ends, and no program started later gets
// the handle.
PlatLock* BackendLockFile(const char* path, long waitMilliseconds, int* cause) {
  *cause = kPlatLockNotMade;
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = MakeOwnerOnly(&ownerOnly);
  if (security == nullptr) return nullptr;
  HANDLE handle = CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, security,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_ACCESS_DENIED) *cause = kPlatLockNotOwn;
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      !FileOwnedByUser(handle)) {
    CloseHandle(handle);
    *cause = kPlatLockNotOwn;
    return nullptr;
  }
  ULONGLONG deadline = GetTickCount64() + (ULONGLONG)waitMilliseconds;
  for (;;) {
    OVERLAPPED at = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    if (GetTickCount64() >= deadline) {
      CloseHandle(handle);
      *cause = kPlatLockBusy;
      return nullptr;
    }
    Sleep(kLockRetryMilliseconds);
  }
  return new PlatLock{handle};
}

void BackendUnlock(PlatLock* lock) {
  CloseHandle(lock->handle);  // drops the lock
  delete lock;
}

// MoveFileExW wrote through: the rename is on the disk already.
int BackendSyncFolder(const char*) { return 0; }
