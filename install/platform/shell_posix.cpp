// POSIX backend of shell.h: commands are links in the user's commands folder;
// there is no list of applications and no PATH kept by the system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform_backend.h"
#include "posix_folders.h"
#include "platform.h"
#include "shell.h"

const char kProgramExtension[] = "";

namespace {

constexpr char kRootCommands[] = "/usr/local/bin";
constexpr char kUserCommands[] = "/.local/bin";  // inside the home folder

// Makes every missing folder of `path`; tells whether the last one was made.
bool MakeCommandsFolder(const std::string& path, bool* madeNow) {
  struct stat info;
  return MakeFolders(path, 0755, madeNow) && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// XDG_BIN_HOME is where a user who moved their commands wants new ones.
const char* PlatCommandsFolder(bool make, bool* madeNow) {
  *madeNow = false;
  const char* set = XdgFolderSet("XDG_BIN_HOME");
  std::string folder;
  if (set != nullptr) {
    folder = set;
  } else if (geteuid() == 0) {
    folder = kRootCommands;
  } else if (const char* home = BackendHomeFolder()) {
    folder = std::string(home) + kUserCommands;
  } else {
    return nullptr;
  }
  folder = WithoutEndSeparator(folder);
  if (make && !MakeCommandsFolder(folder, madeNow)) return nullptr;
  return KeptText(folder);
}

PlatLinkState PlatLookAtLink(const char* path, std::string* target) {
  target->clear();
  struct stat info;
  if (lstat(path, &info) != 0) return errno == ENOENT ? kLinkNothing : kLinkOther;
  if (!S_ISLNK(info.st_mode)) return kLinkOther;
  char text[4096];
  ssize_t n = readlink(path, text, sizeof text);
  if (n <= 0 || (size_t)n >= sizeof text) return kLinkOther;
  target->assign(text, (size_t)n);
  return kLinkTo;
}

// A new link beside it, renamed over the old: the name is never missing.
int PlatSetLink(const char* path, const char* target) {
  std::string ignored;
  if (PlatLookAtLink(path, &ignored) == kLinkOther) return -1;
  std::string fresh = std::string(path) + ".new-" + std::to_string(getpid());
  unlink(fresh.c_str());
  if (symlink(target, fresh.c_str()) != 0) return -1;
  if (rename(fresh.c_str(), path) != 0) {
    unlink(fresh.c_str());
    return -1;
  }
  return 0;
}

// The kernel keeps the running file at hand even when its name was deleted.
int PlatCopyOwnProgram(const char* path) {
  std::string folder(path);
  folder.resize(folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
  if (!folder.empty() && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  int from = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (from < 0) return -1;
  int to = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (to < 0) {
    close(from);
    return -1;
  }
  bool failed = false;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && !failed;) {
      ssize_t w = write(to, buffer + done, (size_t)(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failed = true;
      else done += w;
    }
    if (failed) break;
  }
  close(from);
  if (fsync(to) != 0) failed = true;
  if (close(to) != 0) failed = true;
  if (failed) unlink(path);
  return failed ? -1 : 0;
}

const char* PlatOwnProgram() {
  char text[4096];
  ssize_t n = readlink("/proc/self/exe", text, sizeof text);
  if (n <= 0 || (size_t)n >= sizeof text) return "";
  return KeptText(std::string(text, (size_t)n));
}
