#include "test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>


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

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

const char* NotOwnName(NotOwn how) {
  switch (how) {
    case NotOwn::kGroupWritable: return "GroupWritable";
    case NotOwn::kOtherWritable: return "OtherWritable";
    case NotOwn::kOtherOwner: return "OtherOwner";
  }
  return "";
}

bool MakeNotOwn(const std::string& path, NotOwn how) {
  switch (how) {
    case NotOwn::kGroupWritable: return chmod(path.c_str(), 0620) == 0;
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

uint16_t DosDateOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  struct tm local;
  localtime_r(&info.st_mtime, &local);
  return (uint16_t)(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

}  // namespace testing_support
