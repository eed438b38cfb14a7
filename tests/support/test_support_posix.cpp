// POSIX forms of the test helpers: scratch folders, environment, file times.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "test_support.h"

namespace testing_support {

ScratchFolder::ScratchFolder() {
  // Not TMP or TEMP: the tests point those at their scratch folders.
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vxr4-test-XXXXXX";
  char* made = mkdtemp(&pattern[0]);
  path_ = made ? made : "";
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken the rights away; give them back before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored)) chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(path_, ignored);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A shell script: a few bytes, so that a test that fails each write in turn
// stays quick.
std::string StandInExtractor(const std::string& copyFrom, int exitCode) {
  std::string script = "#!/bin/sh\n";
  if (!copyFrom.empty()) script += "cp \"" + copyFrom + "\"/VXHAROP*.TMP \"$TMP\"/\n";
  return script + "exit " + std::to_string(exitCode) + "\n";
}

NativeDefaults ExpectedDefaults(const std::string& home, const std::string& stateHome) {
  return {stateHome + "/tarn", geteuid() == 0 ? "/opt" : home + "/.local/opt"};
}

long GroupWithAnotherMember() {
  long group = -1;
  setpwent();
  while (const struct passwd* account = getpwent()) {
    if (account->pw_uid != 0 && account->pw_uid != geteuid() && account->pw_uid != kUserUid) {
      group = (long)account->pw_gid;
      break;
    }
  }
  endpwent();
  return group;
}

// A group of the user's own lets nobody else in: only a group with another
// member makes group write a way in, and giving a file to it needs root.
bool MakeNotOwn(const std::string& path, NotOwn how) {
  long group = GroupWithAnotherMember();
  switch (how) {
    case NotOwn::kGroupWritable:
      return geteuid() == 0 && group >= 0 && lchown(path.c_str(), (uid_t)-1, (gid_t)group) == 0 &&
             chmod(path.c_str(), 0620) == 0;
    case NotOwn::kOtherWritable: return chmod(path.c_str(), 0602) == 0;
    case NotOwn::kOtherOwner: return geteuid() == 0 && lchown(path.c_str(), kOtherUid, kOtherUid) == 0;
  }
  return false;
}

void SetDosDate(const std::string& path, uint16_t date, int hour, int minute) {
  struct tm local = {};
  local.tm_year = ((date >> 9) & 0x7F) + 80;
  local.tm_mon = ((date >> 5) & 0xF) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = mktime(&local);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void SetWrittenTime(const std::string& path, int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = (time_t)seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

uint16_t DosDateOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  struct tm local;
  localtime_r(&info.st_mtime, &local);
  return (uint16_t)(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

namespace {

struct tm WriteTime(const std::string& path, bool local) {
  struct stat info = {};
  struct tm parts = {};
  if (stat(path.c_str(), &info) == 0) {
    if (local) {
      localtime_r(&info.st_mtime, &parts);
    } else {
      gmtime_r(&info.st_mtime, &parts);
    }
  }
  return parts;
}

}  // namespace

struct tm LocalWriteTime(const std::string& path) { return WriteTime(path, true); }
struct tm UtcWriteTime(const std::string& path) { return WriteTime(path, false); }

bool OwnerOnlyRights(const std::string& path, bool program) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && (info.st_mode & 0777) == (program ? 0700u : 0600u);
}

bool KeepsRights() { return true; }

bool MakeLink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool IsLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool UseTimeZone(const char* zone, int) {
  setenv("TZ", zone, 1);
  tzset();
  return true;
}

std::string PlantPipe(const std::string& folder, const std::string& name) {
  return mkfifo((folder + "/" + name).c_str(), 0600) == 0 ? folder : std::string();
}

}  // namespace testing_support
