// POSIX stand-in for the Win32 calls of win32.h (all but the message box).
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "command_line.h"
#include "win32.h"

extern char** environ;

LPSTR GetCommandLineA() {
  static std::string line;
  static bool built = false;
  if (!built) {
    // The kernel keeps the arguments as one block of zero-terminated texts.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    for (size_t start = 0; start < block.size();) {
      const size_t end = block.find('\0', start);
      const size_t stop = end == std::string::npos ? block.size() : end;
      arguments.push_back(block.substr(start, stop - start));
      start = stop + 1;
    }
    line = BuildCommandLine(arguments);
    built = true;
  }
  return &line[0];
}

LPSTR CharNextA(LPCSTR p) {
  if (*p == '\0') return const_cast<LPSTR>(p);
  const int length = mblen(p, strnlen(p, MB_CUR_MAX));
  return const_cast<LPSTR>(p + (length > 1 ? length : 1));
}

static bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

static bool CopyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer, static_cast<size_t>(got))) return false;
  }
}

// The rights the copy is given. Over an existing target: the target's own
// bits, owner and group, so a source of any mode cannot make the target
// setuid or writable by others. A new target: the source's bits less the
// umask, setuid, setgid and write for group and others.
struct CopyRights {
  bool replacing;
  struct stat target;
  mode_t mode;
};

// Judged by the target's name itself: a link in its place is no target, so
// the owner and mode of whatever it points to are never taken over.
static CopyRights RightsFor(const struct stat& source, LPCSTR target) {
  CopyRights rights{};
  rights.replacing = lstat(target, &rights.target) == 0 && S_ISREG(rights.target.st_mode);
  if (rights.replacing) {
    rights.mode = rights.target.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    rights.mode = source.st_mode & 0777 & ~mask & ~(mode_t)(S_IWGRP | S_IWOTH);
  }
  return rights;
}

// The owner and group as far as the user may set them (else the group alone,
// else the copy stays the user's); the mode after them, since a change of
// owner clears setuid and setgid.
static bool ApplyRights(int to, const CopyRights& rights) {
  if (rights.replacing && fchown(to, rights.target.st_uid, rights.target.st_gid) != 0) {
    fchown(to, (uid_t)-1, rights.target.st_gid);
  }
  return fchmod(to, rights.mode) == 0;
}

// Writes the whole source into the open file `to` and gives it the rights
// above and the source's times.
static bool FillCopy(int from, const struct stat& source, const CopyRights& rights, int to) {
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  return CopyBytes(from, to) && ApplyRights(to, rights) && futimens(to, times) == 0 && fsync(to) == 0;
}

// A running program refuses to be opened for writing ("text file busy"), as a
// program in use does on Windows; renaming over it would not.
// A link is no target: the copy replaces the link itself.
static bool MayReplace(LPCSTR target, BOOL failIfExists) {
  struct stat status;
  if (failIfExists) return lstat(target, &status) != 0;
  const int check = open(target, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (check < 0) return errno == ENOENT || (errno == ELOOP && lstat(target, &status) == 0 && S_ISLNK(status.st_mode));
  close(check);
  return true;
}

// A file copied onto itself would be "replaced" and then lost with its source,
// so this fails as it does on Windows.
static bool IsSameFile(const struct stat& source, LPCSTR target) {
  struct stat status;
  return lstat(target, &status) == 0 && status.st_dev == source.st_dev && status.st_ino == source.st_ino;
}

// The copy written last, held read-only so that the file started after it is
// the file written, whatever is renamed into its name meanwhile.
struct WrittenCopy {
  std::string name;
  int fd = -1;
};

static WrittenCopy& LastCopy() {
  static WrittenCopy copy;
  return copy;
}

// Keeps a read-only handle on the file open for writing as `to`: the same
// file, opened again through the process's own handle, never by its name.
// `to` -1 lets go of the copy held.
static void HoldWrittenCopy(int to, LPCSTR name) {
  WrittenCopy& copy = LastCopy();
  if (copy.fd >= 0) close(copy.fd);
  copy.fd = to < 0 ? -1 : open(("/proc/self/fd/" + std::to_string(to)).c_str(), O_RDONLY | O_CLOEXEC);
  copy.name = name;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR newFile, BOOL failIfExists) {
  const int from = open(existing, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return FALSE;
  struct stat source;
  if (fstat(from, &source) != 0 || !S_ISREG(source.st_mode)) {
    close(from);
    return FALSE;
  }

  if (!MayReplace(newFile, failIfExists) || IsSameFile(source, newFile)) {
    close(from);
    return FALSE;
  }

  const CopyRights rights = RightsFor(source, newFile);
  std::string temporary = std::string(newFile) + ".XXXXXX";
  const int to = mkostemp(&temporary[0], O_CLOEXEC);
  if (to < 0) {
    close(from);
    return FALSE;
  }
  HoldWrittenCopy(to, newFile);  // while the new file is still 0600
  bool copied = FillCopy(from, source, rights, to);
  copied = close(to) == 0 && copied;
  close(from);
  if (copied && rename(temporary.c_str(), newFile) == 0) return TRUE;
  unlink(temporary.c_str());
  HoldWrittenCopy(-1, "");
  return FALSE;
}

void Sleep(DWORD milliseconds) {
  struct timespec wait;
  wait.tv_sec = static_cast<time_t>(milliseconds / 1000);
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

BOOL DeleteFileA(LPCSTR fileName) { return unlink(fileName) == 0 ? TRUE : FALSE; }

// Win32's "file not found" and "no association" results; success is above 32.
static HINSTANCE ShellResult(long code) { return reinterpret_cast<HINSTANCE>(code); }

// Starts the program held open as `fd`, in a session of its own so that it
// outlives us untouched, without waiting for it. The handle is left open
// across the start: a script's interpreter reads it as /dev/fd/N.
static bool StartHeld(int fd, LPCSTR file) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  char* const args[] = {const_cast<char*>(file), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    fcntl(fd, F_SETFD, 0);
    fexecve(fd, args, environ);
    const int error = errno;
    if (write(report[1], &error, sizeof error) < 0) _exit(127);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  const bool started = child > 0 && read(report[0], &error, sizeof error) == 0;
  close(report[0]);
  if (child > 0 && !started) waitpid(child, nullptr, 0);
  return started;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
  if (verb == nullptr || strcmp(verb, "open") != 0) return ShellResult(31);
  // The copy just written is judged, and started, by its handle; its name
  // may lie in a folder another user can change.
  const WrittenCopy& copy = LastCopy();
  const bool written = copy.fd >= 0 && copy.name == file;
  struct stat status;
  if ((written ? fstat(copy.fd, &status) : stat(file, &status)) != 0) return ShellResult(2);

  const bool program = S_ISREG(status.st_mode) && (written ? (status.st_mode & 0111) != 0 : access(file, X_OK) == 0);
  if (program && written) return ShellResult(StartHeld(copy.fd, file) ? 33 : 31);
  // The desktop's opener takes a name: it gets one only while that name is
  // still the file written.
  struct stat named;
  if (written && (stat(file, &named) != 0 || named.st_dev != status.st_dev || named.st_ino != status.st_ino)) {
    return ShellResult(2);
  }
  char* const programArgs[] = {const_cast<char*>(file), nullptr};
  char* const openerArgs[] = {const_cast<char*>("xdg-open"), const_cast<char*>(file), nullptr};

  // A session of its own, so the started program outlives us untouched.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child;
  const int failed = program
                         ? posix_spawn(&child, file, nullptr, &attributes, programArgs, environ)
                         : posix_spawnp(&child, "xdg-open", nullptr, &attributes, openerArgs, environ);
  posix_spawnattr_destroy(&attributes);
  return ShellResult(failed ? 31 : 33);
}
