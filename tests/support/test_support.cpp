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

const char* NotOwnName(NotOwn how) {
  switch (how) {
    case NotOwn::kGroupWritable: return "GroupWritable";
    case NotOwn::kOtherWritable: return "OtherWritable";
    case NotOwn::kOtherOwner: return "OtherOwner";
  }
  return "";
}

}  // namespace testing_support
