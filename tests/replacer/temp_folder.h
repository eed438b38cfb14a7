// A fresh folder per test, removed afterwards, and whole-file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>
#include <string>

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// text, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream is closed at the end of the statement, so the bytes can be read back on
// return. Earlier content is replaced.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int tries = 0; tries < 100 && dir_.empty(); ++tries) {
      const std::filesystem::path candidate = base / ("replacer-test-" + std::to_string(random()));
      std::error_code failed;
      // False for a name that already exists, so another run's folder is never adopted.
      if (std::filesystem::create_directory(candidate, failed)) dir_ = candidate.string();
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
};
