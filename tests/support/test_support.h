// Helpers shared by the engine tests on the disk: scratch folders, whole-file
// reads and writes, dates; and, through list_support.h, the texts and start-up.
#pragma once

#include <cstdint>
#include <string>

#include "list_support.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with its content
// when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // empty when it cannot be read
bool FileExists(const std::string& path);
void MakeFolder(const std::string& path);

// Ways a file in a shared folder is not the user's own.
enum class NotOwn { kGroupWritable, kOtherWritable, kOtherOwner };
const char* NotOwnName(NotOwn how);
// Makes the file so; false when the test cannot (another owner needs root).
bool MakeNotOwn(const std::string& path, NotOwn how);
// A user id without an account, for files "planted by another user".
constexpr unsigned kOtherUid = 61001;

// Stamps a file's last-write time from a DOS date at the given local time.
void SetDosDate(const std::string& path, uint16_t date, int hour = 12, int minute = 0);
uint16_t DosDateOf(const std::string& path);

}  // namespace testing_support
