// Win32 backend of the platform layer. Paths go to the system as they are.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "owner_only_win32.h"
#include "platform.h"
#include "platform_seam.h"

namespace {

constexpr DWORD kStreamBufferSize = 4096;

}  // namespace

struct PlatFile {
  HANDLE handle;
  unsigned flags;
  bool writing;
  bool failed;  // a write went wrong; reported again by PlatClose
  DWORD used;   // bytes waiting to be written, or read ahead
  DWORD next;   // reading: the next byte of the buffer to hand out
  unsigned char buffer[kStreamBufferSize];
};

struct PlatFind {
  HANDLE handle;
  unsigned mask;
};

namespace {

PlatFile* WrapStream(HANDLE handle, unsigned flags, bool writing) {
  PlatCountOpen(1);
  return new PlatFile{handle, flags, writing, false, 0, 0, {}};
}

int Flush(PlatFile* file) {
  if (!file->writing) return 0;
  DWORD done = 0;
  while (done < file->used) {
    DWORD written = 0;
    if (!WriteFile(file->handle, file->buffer + done, file->used - done, &written, nullptr) ||
        written == 0) {
      file->failed = true;
      file->used = 0;
      return -1;
    }
    done += written;
  }
  file->used = 0;
  return 0;
}

// Entries whose hidden, system or folder attribute is outside the mask are
// left out, as the system's own listing does with its attribute mask.
bool Passes(const WIN32_FIND_DATAA& entry, unsigned mask) {
  unsigned special = entry.dwFileAttributes & (kAttrHidden | kAttrSystem | kAttrFolder);
  return (special & ~mask) == 0;
}

void Fill(const WIN32_FIND_DATAA& entry, PlatFindData* out) {
  snprintf(out->name, sizeof out->name, "%s", entry.cFileName);
  out->attributes = entry.dwFileAttributes;
}

}  // namespace

PlatFile* PlatOpenRead(const char* path, unsigned flags) {
  if (PlatInjectedFault(kOpOpen)) return nullptr;
  DWORD how = FILE_ATTRIBUTE_NORMAL | ((flags & kPlatNoFollow) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, how, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Only a file on disk: no pipe or device under a file's name, and with
  // no-follow no link either.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(handle);
    return nullptr;
  }
  return WrapStream(handle, flags, false);
}

PlatFile* PlatOpenWrite(const char* path, unsigned flags) {
  if (PlatInjectedFault(kOpOpen)) return nullptr;
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = nullptr;
  if (flags & kPlatOwnerOnly) {
    security = MakeOwnerOnly(&ownerOnly);
    if (security == nullptr) return nullptr;
  }
  DWORD disposition = (flags & kPlatExclusive) ? CREATE_NEW : CREATE_ALWAYS;
  DWORD how = FILE_ATTRIBUTE_NORMAL | ((flags & kPlatNoFollow) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, security, disposition, how, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return WrapStream(handle, flags, true);
}

int PlatReadByte(PlatFile* file) {
  if (file->next == file->used) {
    DWORD got = 0;
    if (!ReadFile(file->handle, file->buffer, kStreamBufferSize, &got, nullptr) || got == 0) return -1;
    file->used = got;
    file->next = 0;
  }
  return file->buffer[file->next++];
}

int PlatWriteByte(PlatFile* file, unsigned char b) {
  if (PlatInjectedFault(kOpWrite) || file->failed) {
    file->failed = true;
    return -1;
  }
  file->buffer[file->used++] = b;
  if (file->used == kStreamBufferSize) return Flush(file);
  return 0;
}

int PlatClose(PlatFile* file) {
  bool failed = PlatInjectedFault(kOpClose);
  if (Flush(file) != 0 || file->failed) failed = true;
  if ((file->flags & kPlatSync) && !FlushFileBuffers(file->handle)) failed = true;
  if (!CloseHandle(file->handle)) failed = true;
  PlatCountOpen(-1);
  delete file;
  return failed ? -1 : 0;
}

int64_t PlatFileLength(PlatFile* file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file->handle, &size)) return -1;
  return size.QuadPart;
}

int PlatGetDosDateTime(PlatFile* file, uint16_t* date, uint16_t* time) {
  *date = 0;
  *time = 0;
  FILETIME written, local;
  WORD dosDate, dosTime;
  if (!GetFileTime(file->handle, nullptr, nullptr, &written) ||
      !FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &dosDate, &dosTime)) {
    return -1;
  }
  *date = dosDate;
  *time = dosTime;
  return 0;
}

int PlatSetDosDateTime(PlatFile* file, uint16_t date, uint16_t time) {
  if (Flush(file) != 0) return -1;
  FILETIME local, written;
  if (!DosDateTimeToFileTime(date, time, &local) || !LocalFileTimeToFileTime(&local, &written) ||
      !SetFileTime(file->handle, nullptr, nullptr, &written)) {
    return -1;
  }
  return 0;
}

bool PlatExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A link is deleted itself, never what it points to.
int PlatDelete(const char* path) {
  if (PlatInjectedFault(kOpDelete)) return kPlatNotDeleted;
  if (DeleteFileA(path)) return kPlatDeleted;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kPlatNothingToDelete : kPlatNotDeleted;
}

int PlatMakeDir(const char* path) {
  if (PlatInjectedFault(kOpMakeDir)) return -1;
  return CreateDirectoryA(path, nullptr) ? 0 : -1;
}

int PlatRemoveDir(const char* path) {
  if (PlatInjectedFault(kOpDelete)) return -1;
  return RemoveDirectoryA(path) ? 0 : -1;
}

int PlatRename(const char* from, const char* to) {
  if (PlatInjectedFault(kOpRename)) return -1;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}

// The C runtime's copy of the environment can differ from the process's
// (a variable set empty is gone from it), so the system's is read.
const char* PlatGetEnv(const char* name) {
  static std::map<std::string, std::string> values;
  std::string value(64, '\0');
  for (;;) {
    SetLastError(0);
    DWORD n = GetEnvironmentVariableA(name, &value[0], (DWORD)value.size());
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
    if (n < value.size()) {
      value.resize(n);
      break;
    }
    value.resize(n);  // n counts the terminating zero when it did not fit
  }
  std::string& kept = values[name];
  kept = value;
  return kept.c_str();
}

PlatFind* PlatFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out) {
  WIN32_FIND_DATAA entry;
  HANDLE handle = FindFirstFileA(pattern, &entry);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  while (!Passes(entry, attributeMask)) {
    if (!FindNextFileA(handle, &entry)) {
      FindClose(handle);
      return nullptr;
    }
  }
  Fill(entry, out);
  PlatCountOpen(1);
  return new PlatFind{handle, attributeMask};
}

int PlatFindNext(PlatFind* find, PlatFindData* out) {
  WIN32_FIND_DATAA entry;
  do {
    if (!FindNextFileA(find->handle, &entry)) return -1;
  } while (!Passes(entry, find->mask));
  Fill(entry, out);
  return 0;
}

void PlatFindClose(PlatFind* find) {
  FindClose(find->handle);
  PlatCountOpen(-1);
  delete find;
}

// The program's own path is also its whole command line.
int PlatRunAndWait(const char* program) {
  std::string commandLine(program);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  DWORD code = 0;
  bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended ? (int)code : -1;
}

void* PlatAllocZeroed(size_t size) {
  if (PlatInjectedFault(kOpAlloc)) return nullptr;
  return calloc(1, size);
}
