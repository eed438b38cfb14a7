#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace testing_support {

std::string ScratchFolder::operator/(const std::string& name) const {
  std::string path = path_ + kPathSeparator + name;
  for (size_t i = path_.size(); i < path.size(); ++i) {
    if (path[i] == '/') path[i] = kPathSeparator;
  }
  return path;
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

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

int CountNamesStartingWith(const std::string& folder, const std::string& prefix) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

namespace {

// No test reads or writes the user's own state folder, where the list's lock
// and copy live: each test process has one of its own, which a test may
// point elsewhere.
struct OwnStateHome {
  ScratchFolder home;
  OwnStateHome() { SetStateHome(home.path()); }
} gOwnStateHome;

}  // namespace

const char* NotOwnName(NotOwn how) {
  switch (how) {
    case NotOwn::kGroupWritable: return "GroupWritable";
    case NotOwn::kOtherWritable: return "OtherWritable";
    case NotOwn::kOtherOwner: return "OtherOwner";
  }
  return "";
}

}  // namespace testing_support
