// POSIX backend of the platform layer. Backslashes become '/' here and only here.
#include "platform.h"
#include "platform_seam.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern char** environ;

struct PlatFile {
  FILE* stream;
  unsigned flags;
  bool failed;  // a write went wrong; reported again by PlatClose
};

struct PlatFind {
  DIR* dir;
  std::string folder;   // native form, with a trailing '/'
  std::string pattern;  // the name pattern after the last separator
  unsigned mask;
};

namespace {

std::string Native(const char* path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

bool EndsWithExe(const char* path) {
  size_t n = strlen(path);
  if (n < 4) return false;
  const char* tail = path + n - 4;
  return tail[0] == '.' && toupper((unsigned char)tail[1]) == 'E' &&
         toupper((unsigned char)tail[2]) == 'X' && toupper((unsigned char)tail[3]) == 'E';
}

PlatFile* WrapStream(int fd, const char* mode, unsigned flags) {
  FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  PlatCountOpen(1);
  return new PlatFile{stream, flags, false};
}

bool IsOwnFile(const struct stat& info) {
  return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// DOS-style name match: '*' any run, '?' one character, letters without case.
bool MatchPattern(const char* pattern, const char* name) {
  if (strcmp(pattern, "*.*") == 0 || strcmp(pattern, "*") == 0) return true;
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    for (const char* rest = name;; ++rest) {
      if (MatchPattern(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  if (*pattern != '?' && toupper((unsigned char)*pattern) != toupper((unsigned char)*name)) {
    return false;
  }
  return MatchPattern(pattern + 1, name + 1);
}

unsigned AttributesOf(const std::string& folder, const char* name) {
  unsigned attributes = 0;
  struct stat info;
  std::string full = folder + name;
  if (stat(full.c_str(), &info) == 0 || lstat(full.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) attributes |= kAttrFolder;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  }
  bool dotEntry = strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
  if (name[0] == '.' && !dotEntry) attributes |= kAttrHidden;
  if ((attributes & kAttrFolder) == 0) attributes |= kAttrArchive;
  return attributes;
}

// Reads entries until one passes the mask and the pattern.
bool NextMatch(PlatFind* find, PlatFindData* out) {
  while (struct dirent* entry = readdir(find->dir)) {
    unsigned attributes = AttributesOf(find->folder, entry->d_name);
    unsigned special = attributes & (kAttrHidden | kAttrSystem | kAttrFolder);
    if ((special & ~find->mask) != 0) continue;
    if (!MatchPattern(find->pattern.c_str(), entry->d_name)) continue;
    snprintf(out->name, sizeof out->name, "%s", entry->d_name);
    out->attributes = attributes;
    return true;
  }
  return false;
}

}  // namespace

PlatFile* PlatOpenRead(const char* path, unsigned flags) {
  if (PlatInjectedFault(kOpOpen)) return nullptr;
  // Non-blocking, so a pipe planted under a file's name cannot stall the open;
  // anything but a regular file is refused.
  int oflags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | ((flags & kPlatNoFollow) ? O_NOFOLLOW : 0);
  int fd = open(Native(path).c_str(), oflags);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0 ||
      ((flags & kPlatOwnFile) && !IsOwnFile(info))) {
    close(fd);
    return nullptr;
  }
  return WrapStream(fd, "rb", flags);
}

PlatFile* PlatOpenWrite(const char* path, unsigned flags) {
  if (PlatInjectedFault(kOpOpen)) return nullptr;
  int mode = (flags & kPlatOwnerOnly) ? 0600 : 0666;
  if (EndsWithExe(path)) mode |= (flags & kPlatOwnerOnly) ? 0100 : 0111;
  int oflags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (flags & kPlatExclusive) oflags |= O_EXCL;
  if (flags & kPlatNoFollow) oflags |= O_NOFOLLOW;
  int fd = open(Native(path).c_str(), oflags, mode);
  if (fd < 0) return nullptr;
  return WrapStream(fd, "wb", flags);
}

int PlatReadByte(PlatFile* file) {
  int c = getc(file->stream);
  return c == EOF ? -1 : c;
}

int PlatWriteByte(PlatFile* file, unsigned char b) {
  if (PlatInjectedFault(kOpWrite) || putc(b, file->stream) == EOF) {
    file->failed = true;
    return -1;
  }
  return 0;
}

int PlatClose(PlatFile* file) {
  bool failed = file->failed || PlatInjectedFault(kOpClose);
  if (fflush(file->stream) != 0) failed = true;
  if ((file->flags & kPlatSync) && fsync(fileno(file->stream)) != 0) failed = true;
  if (fclose(file->stream) != 0) failed = true;
  PlatCountOpen(-1);
  delete file;
  return failed ? -1 : 0;
}

int64_t PlatFileLength(PlatFile* file) {
  struct stat info;
  if (fstat(fileno(file->stream), &info) != 0) return -1;
  return info.st_size;
}

int PlatGetDosDateTime(PlatFile* file, uint16_t* date, uint16_t* time) {
  *date = 0;
  *time = 0;
  struct stat info;
  if (fstat(fileno(file->stream), &info) != 0) return -1;
  struct tm local;
  if (localtime_r(&info.st_mtime, &local) == nullptr) return -1;
  int year = local.tm_year + 1900 - 1980;
  if (year < 0 || year > 127) return -1;
  *date = (uint16_t)((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  *time = (uint16_t)((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return 0;
}

int PlatSetDosDateTime(PlatFile* file, uint16_t date, uint16_t time) {
  if (fflush(file->stream) != 0) {
    file->failed = true;
    return -1;
  }
  struct tm local = {};
  local.tm_year = ((date >> 9) & 0x7F) + 1980 - 1900;
  local.tm_mon = ((date >> 5) & 0xF) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = (time >> 11) & 0x1F;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  time_t stamp = mktime(&local);
  if (stamp == (time_t)-1) return -1;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = stamp;
  times[1].tv_nsec = 0;
  return futimens(fileno(file->stream), times) == 0 ? 0 : -1;
}

bool PlatExists(const char* path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0;
}

int PlatDelete(const char* path) {
  if (PlatInjectedFault(kOpDelete)) return kPlatNotDeleted;
  if (unlink(Native(path).c_str()) == 0) return kPlatDeleted;
  return errno == ENOENT || errno == ENOTDIR ? kPlatNothingToDelete : kPlatNotDeleted;
}

int PlatMakeDir(const char* path) {
  if (PlatInjectedFault(kOpMakeDir)) return -1;
  return mkdir(Native(path).c_str(), 0777) == 0 ? 0 : -1;
}

int PlatRemoveDir(const char* path) {
  if (PlatInjectedFault(kOpDelete)) return -1;
  return rmdir(Native(path).c_str()) == 0 ? 0 : -1;
}

int PlatRename(const char* from, const char* to) {
  if (PlatInjectedFault(kOpRename)) return -1;
  return rename(Native(from).c_str(), Native(to).c_str()) == 0 ? 0 : -1;
}

const char* PlatGetEnv(const char* name) { return getenv(name); }

PlatFind* PlatFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out) {
  std::string native = Native(pattern);
  size_t cut = native.rfind('/');
  std::string folder = cut == std::string::npos ? "./" : native.substr(0, cut + 1);
  std::string names = cut == std::string::npos ? native : native.substr(cut + 1);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  PlatFind* find = new PlatFind{dir, folder, names, attributeMask};
  if (!NextMatch(find, out)) {
    closedir(dir);
    delete find;
    return nullptr;
  }
  PlatCountOpen(1);
  return find;
}

int PlatFindNext(PlatFind* find, PlatFindData* out) { return NextMatch(find, out) ? 0 : -1; }

void PlatFindClose(PlatFind* find) {
  closedir(find->dir);
  PlatCountOpen(-1);
  delete find;
}

int PlatRunAndWait(const char* program) {
  std::string native = Native(program);
  char* argv[] = {&native[0], nullptr};
  pid_t child;
  if (posix_spawn(&child, native.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void* PlatAllocZeroed(size_t size) {
  if (PlatInjectedFault(kOpAlloc)) return nullptr;
  return calloc(1, size);
}
