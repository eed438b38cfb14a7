// POSIX backend of the platform layer: the facts and sections 1 to 6 of
// platform_backend.h (environment_posix.cpp holds section 7). Backslashes
// become '/' here and only here.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform_backend.h"

extern char** environ;

const char kPathSeparator = '/';
const bool kNamesIgnoreCase = false;
const bool kDrivesAndShares = false;

struct BackendFile {
  int fd;
  unsigned flags;
};

struct PlatLock {
  int fd;
};

struct PlatFind {
  DIR* dir;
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

// Read permission as open would judge it, from the owner, group and mode.
bool MayRead(const struct stat& info) {
  static const uid_t user = geteuid();
  static const std::vector<gid_t> groups = [] {
    std::vector<gid_t> all(1, getegid());
    int count = getgroups(0, nullptr);
    if (count > 0) {
      std::vector<gid_t> more((size_t)count);
      count = getgroups(count, more.data());
      if (count > 0) all.insert(all.end(), more.begin(), more.begin() + count);
    }
    return all;
  }();
  if (user == 0) return true;
  if (info.st_uid == user) return (info.st_mode & S_IRUSR) != 0;
  for (gid_t group : groups) {
    if (info.st_gid == group) return (info.st_mode & S_IRGRP) != 0;
  }
  return (info.st_mode & S_IROTH) != 0;
}

// What the file system says of one name.
void FillFileInfo(const struct stat& status, PlatFileInfo* info) {
  if (S_ISREG(status.st_mode)) {
    info->kind = kKindFile;
    info->readable = MayRead(status);
    info->length = status.st_size;
  } else {
    info->kind = S_ISDIR(status.st_mode) ? kKindFolder : kKindOther;
  }
  DosDateTimeOf(status.st_mtime, &info->date, &info->time);
  info->written = status.st_mtime;
}

// Users other than the user and root.
bool IsOtherUser(uid_t user) { return user != geteuid() && user != 0; }

// Whether a user other than `owner` and root is in the group: has it as
// primary group in the account database, or is listed as its member. Without
// one, the group is the owner's private group (Fedora and RHEL give such users
// umask 002). A member listed by a name that names no account counts as
// another user. Asked once a run for each group and owner.
bool GroupHasOthers(gid_t group, uid_t owner) {
  static std::map<std::pair<gid_t, uid_t>, bool> known;
  auto found = known.find({group, owner});
  if (found != known.end()) return found->second;
  auto other = [owner](uid_t user) { return user != owner && user != 0; };
  bool others = false;
  setpwent();
  while (const struct passwd* account = getpwent()) {
    if (account->pw_gid == group && other(account->pw_uid)) {
      others = true;
      break;
    }
  }
  endpwent();
  std::vector<std::string> members;
  if (const struct group* entry = getgrgid(group)) {
    for (char** member = entry->gr_mem; member != nullptr && *member != nullptr; ++member) {
      members.emplace_back(*member);
    }
  }
  for (const std::string& member : members) {
    const struct passwd* account = getpwnam(member.c_str());
    if (account == nullptr || other(account->pw_uid)) others = true;
  }
  known[{group, owner}] = others;
  return others;
}

// Whether users other than the owner and root may write it: through its
// permission for others, or for a group that is not the owner's alone.
bool WritableByOthers(const struct stat& info) {
  if (info.st_mode & S_IWOTH) return true;
  return (info.st_mode & S_IWGRP) != 0 && GroupHasOthers(info.st_gid, info.st_uid);
}

bool IsOwnFile(const struct stat& info) { return info.st_uid == geteuid() && !WritableByOthers(info); }

// Reads entries until one passes the mask and the pattern.
bool NextMatch(PlatFind* find, PlatFindData* out) {
  while (struct dirent* entry = readdir(find->dir)) {
    struct stat info;
    int at = dirfd(find->dir);
    bool known = fstatat(at, entry->d_name, &info, 0) == 0 ||
                 fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
    bool folder = known && S_ISDIR(info.st_mode);
    bool writable = !known || (info.st_mode & S_IWUSR) != 0;
    unsigned attributes = ListedAttributes(entry->d_name, folder, writable);
    if (!PassesMask(attributes, find->mask)) continue;
    if (!MatchPattern(find->pattern.c_str(), entry->d_name)) continue;
    snprintf(out->name, sizeof out->name, "%s", entry->d_name);
    out->attributes = attributes;
    return true;
  }
  return false;
}

// The listing, or null and closed when nothing in it passes.
PlatFind* FirstMatch(PlatFind* find, PlatFindData* out) {
  if (NextMatch(find, out)) return find;
  closedir(find->dir);
  delete find;
  return nullptr;
}

}  // namespace

BackendFile* BackendOpenRead(const char* path, unsigned flags) {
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
  return new BackendFile{fd, flags};
}

BackendFile* BackendOpenWrite(const char* path, unsigned flags) {
  int mode = (flags & kPlatOwnerOnly) ? 0600 : 0666;
  if (EndsWithExe(path)) mode |= (flags & kPlatOwnerOnly) ? 0100 : 0111;
  int oflags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (flags & kPlatExclusive) oflags |= O_EXCL;
  if (flags & kPlatNoFollow) oflags |= O_NOFOLLOW;
  int fd = open(Native(path).c_str(), oflags, mode);
  if (fd < 0) return nullptr;
  return new BackendFile{fd, flags};
}

namespace {

// read() until `size` bytes, the end of the file or an error.
size_t ReadFully(int fd, unsigned char* to, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, to + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  return done;
}

}  // namespace

size_t BackendRead(BackendFile* file, void* buffer, size_t size) {
  return ReadFully(file->fd, static_cast<unsigned char*>(buffer), size);
}

int BackendWrite(BackendFile* file, const void* data, size_t size) {
  const unsigned char* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    ssize_t n = write(file->fd, from, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    from += n;
    size -= (size_t)n;
  }
  return 0;
}

int BackendClose(BackendFile* file) {
  bool failed = (file->flags & kPlatSync) && fsync(file->fd) != 0;
  if (close(file->fd) != 0) failed = true;
  delete file;
  return failed ? -1 : 0;
}

int BackendGetDosDateTime(BackendFile* file, uint16_t* date, uint16_t* time) {
  *date = 0;
  *time = 0;
  struct stat info;
  if (fstat(file->fd, &info) != 0) return -1;
  return DosDateTimeOf(info.st_mtime, date, time);
}

int BackendSetDosDateTime(BackendFile* file, uint16_t date, uint16_t time) {
  time_t stamp;
  if (TimeOfDosDateTime(date, time, &stamp) != 0) return -1;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = stamp;
  times[1].tv_nsec = 0;
  return futimens(file->fd, times) == 0 ? 0 : -1;
}

int BackendStat(const char* path, PlatFileInfo* info) {
  struct stat status;
  if (stat(Native(path).c_str(), &status) != 0) return -1;
  FillFileInfo(status, info);
  return 0;
}

PlatWhose BackendWhoseName(const char* path) {
  struct stat status;
  if (lstat(Native(path).c_str(), &status) != 0) return errno == ENOENT || errno == ENOTDIR ? kWhoseNone : kWhoseMine;
  return status.st_uid == geteuid() ? kWhoseMine : kWhoseOthers;
}

int BackendDelete(const char* path) {
  if (unlink(Native(path).c_str()) == 0) return kPlatDeleted;
  return errno == ENOENT || errno == ENOTDIR ? kPlatNothingToDelete : kPlatNotDeleted;
}

int BackendMakeDir(const char* path, unsigned flags) {
  return mkdir(Native(path).c_str(), (flags & kPlatOwnerOnly) ? 0700 : 0777) == 0 ? 0 : -1;
}

int BackendRemoveDir(const char* path) { return rmdir(Native(path).c_str()) == 0 ? 0 : -1; }

int BackendRename(const char* from, const char* to) {
  return rename(Native(from).c_str(), Native(to).c_str()) == 0 ? 0 : -1;
}

const unsigned char* BackendMapRead(const char* path, size_t* size) {
  static const unsigned char kEmpty = 0;  // mmap cannot map nothing
  int fd = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info;
  const void* data = MAP_FAILED;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    data = info.st_size == 0 ? &kEmpty : mmap(nullptr, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);
  if (data == MAP_FAILED) return nullptr;
  *size = (size_t)info.st_size;
  return static_cast<const unsigned char*>(data);
}

void BackendUnmap(const unsigned char* data, size_t size) {
  if (size > 0) munmap(const_cast<unsigned char*>(data), size);
}

void BackendDoneWith(const void* data, size_t size) {
  // Only whole pages inside the stretch; they are clean copies of a file (the
  // program image or a mapping), so the kernel reads them back if needed.
  static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  uintptr_t first = ((uintptr_t)data + page - 1) & ~(page - 1);
  uintptr_t last = ((uintptr_t)data + size) & ~(page - 1);
  if (last > first) madvise((void*)first, last - first, MADV_DONTNEED);
}

PlatFind* BackendFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out) {
  std::string native = Native(pattern);
  size_t cut = native.rfind('/');
  std::string folder = cut == std::string::npos ? "./" : native.substr(0, cut + 1);
  std::string names = cut == std::string::npos ? native : native.substr(cut + 1);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  return FirstMatch(new PlatFind{dir, names, attributeMask}, out);
}

int BackendFindNext(PlatFind* find, PlatFindData* out) { return NextMatch(find, out) ? 0 : -1; }

void BackendFindClose(PlatFind* find) {
  closedir(find->dir);
  delete find;
}

// ---- Folders held by handle ----

namespace {

// Whether users other than the user and root may change what the folder holds:
// its owner may, and so may anyone allowed to write it, unless it is sticky.
bool FolderOpenToOthers(const struct stat& info) {
  if (IsOtherUser(info.st_uid)) return true;
  return (info.st_mode & S_ISVTX) == 0 && WritableByOthers(info);
}

// The folder held and every folder above it as the system reaches them by
// "..", up to the root: where it really is, whatever its path said.
bool HeldOpenToOthers(int fd) {
  int current = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  struct stat here;
  if (current < 0 || fstat(current, &here) != 0) {
    if (current >= 0) close(current);
    return true;
  }
  for (;;) {
    if (FolderOpenToOthers(here)) break;
    int parent = openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above;
    if (parent < 0 || fstat(parent, &above) != 0) {
      if (parent >= 0) close(parent);
      break;
    }
    close(current);
    current = parent;
    if (above.st_dev == here.st_dev && above.st_ino == here.st_ino) {
      close(current);
      return false;  // the root is its own parent
    }
    here = above;
  }
  close(current);
  return true;
}

// What walking a path came to.
enum WalkEnd { kWalkReached, kWalkMissing, kWalkRefused };

// The folder a walk reached, and the folder it was found in under `name`.
struct Walked {
  int fd = -1;      // O_PATH
  int parent = -1;  // O_PATH; -1 for the folder the walk started in
  std::string name;
};

void CloseWalked(Walked* walked) {
  if (walked->fd >= 0) close(walked->fd);
  if (walked->parent >= 0) close(walked->parent);
  walked->fd = walked->parent = -1;
}

// The names of a path, in order; "" and "." dropped.
void PushNames(const std::string& path, std::vector<std::string>* pending) {
  std::vector<std::string> names;
  for (size_t at = 0; at <= path.size();) {
    size_t cut = path.find('/', at);
    if (cut == std::string::npos) cut = path.size();
    std::string name = path.substr(at, cut - at);
    if (!name.empty() && name != ".") names.push_back(name);
    at = cut + 1;
  }
  // `pending` is taken from its back.
  pending->insert(pending->end(), names.rbegin(), names.rend());
}

// How many links one walk follows, as the kernel's own limit.
constexpr int kMaxLinks = 40;

// Walks `native` one name at a time, as the system resolves it, holding each
// folder reached. With `judge`, a folder others may change, or a link that
// belongs to a user other than the user and root (whatever the system's
// protected_symlinks says), ends the walk refused. With `noFollowLast`, a link
// as the last name is refused. A missing name or one that is not a folder ends
// it missing.
WalkEnd WalkFolder(const std::string& native, bool judge, bool noFollowLast, Walked* walked) {
  std::vector<std::string> pending;
  PushNames(native, &pending);
  walked->fd = open(!native.empty() && native[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (walked->fd < 0) return kWalkMissing;
  int links = 0;
  WalkEnd end = kWalkReached;
  while (end == kWalkReached && !pending.empty()) {
    std::string name = pending.back();
    pending.pop_back();
    int next = openat(walked->fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (next < 0 || fstat(next, &info) != 0) {
      end = errno == ENOENT || errno == ENOTDIR ? kWalkMissing : kWalkRefused;
    } else if (S_ISLNK(info.st_mode)) {
      char text[PATH_MAX + 1];
      ssize_t length = readlinkat(next, "", text, PATH_MAX);
      if ((noFollowLast && pending.empty()) || (judge && IsOtherUser(info.st_uid)) || ++links > kMaxLinks ||
          length <= 0) {
        end = kWalkRefused;
      } else {
        std::string target(text, (size_t)length);
        PushNames(target, &pending);
        if (target[0] == '/') {
          CloseWalked(walked);
          walked->fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          if (walked->fd < 0) end = kWalkMissing;
        }
      }
    } else if (!S_ISDIR(info.st_mode)) {
      end = kWalkMissing;
    } else if (judge && FolderOpenToOthers(info)) {
      end = kWalkRefused;
    } else {
      if (walked->parent >= 0) close(walked->parent);
      walked->parent = walked->fd;
      walked->fd = next;
      walked->name = name;
      next = -1;
    }
    if (next >= 0) close(next);
  }
  if (end == kWalkReached && judge && HeldOpenToOthers(walked->fd)) end = kWalkRefused;
  if (end != kWalkReached) CloseWalked(walked);
  return end;
}

}  // namespace

// A held folder keeps the folder it was found in, so that it can be removed
// through that folder's handle and not by its path.
struct BackendFolder {
  int fd;
  int parent;  // -1 when it has none to be removed from
  std::string name;
};

BackendFolder* BackendOpenFolder(const char* path, unsigned flags) {
  Walked walked;
  if (WalkFolder(Native(path), (flags & kPlatUnshared) != 0, (flags & kPlatNoFollow) != 0, &walked) != kWalkReached) {
    return nullptr;
  }
  int fd = openat(walked.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  close(walked.fd);
  if (fd < 0) {
    if (walked.parent >= 0) close(walked.parent);
    return nullptr;
  }
  bool plain = walked.parent >= 0 && walked.name != "..";
  if (!plain && walked.parent >= 0) close(walked.parent);
  return new BackendFolder{fd, plain ? walked.parent : -1, walked.name};
}

PlatFind* BackendFindFirstIn(BackendFolder* folder, unsigned attributeMask, PlatFindData* out) {
  int fd = openat(folder->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return FirstMatch(new PlatFind{dir, "*", attributeMask}, out);
}

void BackendCloseFolder(BackendFolder* folder) {
  close(folder->fd);
  if (folder->parent >= 0) close(folder->parent);
  delete folder;
}

bool BackendOpenToOthers(const char* path) {
  Walked walked;
  WalkEnd end = WalkFolder(Native(path), true, false, &walked);
  CloseWalked(&walked);
  return end == kWalkRefused;
}

int BackendRemoveHeldFolder(BackendFolder* folder) {
  struct stat held, named;
  if (folder->parent < 0 || fstat(folder->fd, &held) != 0 ||
      fstatat(folder->parent, folder->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    return -1;
  }
  return unlinkat(folder->parent, folder->name.c_str(), AT_REMOVEDIR) == 0 ? 0 : -1;
}

BackendFile* BackendCreateIn(BackendFolder* folder, const char* name, unsigned flags) {
  int mode = (flags & kPlatOwnerOnly) ? 0600 : 0666;
  if (EndsWithExe(name)) mode |= (flags & kPlatOwnerOnly) ? 0100 : 0111;
  int oflags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = openat(folder->fd, name, oflags, mode);
  if (fd < 0) return nullptr;
  return new BackendFile{fd, flags};
}

int BackendStatIn(BackendFolder* folder, const char* name, PlatFileInfo* info) {
  struct stat status;
  if (fstatat(folder->fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  FillFileInfo(status, info);
  return 0;
}

int BackendDeleteIn(BackendFolder* folder, const char* name) {
  struct stat status;
  if (fstatat(folder->fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? kPlatNothingToDelete : kPlatNotDeleted;
  }
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return kPlatNotDeleted;
  if (unlinkat(folder->fd, name, 0) == 0) return kPlatDeleted;
  return errno == ENOENT ? kPlatNothingToDelete : kPlatNotDeleted;
}

namespace {

// The environment a started program gets: this one's, with TEMP and TMP
// set to `tempFolder` when given.
std::vector<std::string> ProgramEnvironment(const char* tempFolder) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    bool replaced = tempFolder != nullptr && (strncmp(*variable, "TEMP=", 5) == 0 || strncmp(*variable, "TMP=", 4) == 0);
    if (!replaced) variables.push_back(*variable);
  }
  if (tempFolder != nullptr) {
    variables.push_back(std::string("TEMP=") + Native(tempFolder));
    variables.push_back(std::string("TMP=") + Native(tempFolder));
  }
  return variables;
}

}  // namespace

int BackendRunAndWaitIn(BackendFolder* folder, const char* name, const char* tempFolder) {
  // Left open across the start: a script's interpreter reads it as /dev/fd/N.
  int fd = openat(folder->fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !IsOwnFile(info)) {
    close(fd);
    return -1;
  }
  std::string program(name);
  char* argv[] = {&program[0], nullptr};
  std::vector<std::string> variables = ProgramEnvironment(tempFolder);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(&variable[0]);
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    fexecve(fd, argv, envp.data());
    _exit(127);
  }
  close(fd);
  if (child < 0) return -1;
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- One change at a time, and durable saves ----

namespace {

// How often a waiting process tries the lock again.
constexpr long kLockRetryMilliseconds = 10;

long MonotonicMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// flock belongs to the open file, not to the process: a second open in the
// same process contends like another process would, and the descriptor is
// closed on exec, so the extractor never keeps it.
PlatLock* BackendLockFile(const char* path, long waitMilliseconds, int* cause) {
  int fd = open(Native(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    // A link, or a name another user holds in a sticky folder.
    *cause = errno == ELOOP || errno == EACCES || errno == EPERM || errno == ENXIO || errno == EISDIR
                 ? kPlatLockNotOwn
                 : kPlatLockNotMade;
    return nullptr;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !IsOwnFile(info)) {
    close(fd);
    *cause = kPlatLockNotOwn;
    return nullptr;
  }
  long deadline = MonotonicMilliseconds() + waitMilliseconds;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || MonotonicMilliseconds() >= deadline) {
      *cause = errno == EWOULDBLOCK || errno == EINTR ? kPlatLockBusy : kPlatLockNotMade;
      close(fd);
      return nullptr;
    }
    struct timespec pause = {0, kLockRetryMilliseconds * 1000000};
    nanosleep(&pause, nullptr);
  }
  return new PlatLock{fd};
}

void BackendUnlock(PlatLock* lock) {
  close(lock->fd);  // drops the lock
  delete lock;
}

int BackendSyncFolder(const char* path) {
  int fd = open(Native(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = fsync(fd) == 0 ? 0 : -1;
  close(fd);
  return result;
}
