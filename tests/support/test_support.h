// Helpers shared by the engine tests on the disk: scratch folders, whole-file
// reads and writes, dates; and, through list_support.h, the texts and start-up.
#pragma once

#include <cstdint>
#include <ctime>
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
  // The path of `name` inside, every '/' in it written as the program writes
  // separators.
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // empty when it cannot be read
bool FileExists(const std::string& path);
void MakeFolder(const std::string& path);

// How many names in `folder` begin with `prefix`.
int CountNamesStartingWith(const std::string& folder, const std::string& prefix);

// Ways a file in a shared folder is not the user's own.
enum class NotOwn { kGroupWritable, kOtherWritable, kOtherOwner };
const char* NotOwnName(NotOwn how);
// Makes the file so; false when the test cannot (another owner needs root).
bool MakeNotOwn(const std::string& path, NotOwn how);
// A user id without an account, for files "planted by another user".
constexpr unsigned kOtherUid = 61001;
// The ordinary user the programs run as when the tests run as root: a user id
// without an account, whose group of the same number is its private group.
constexpr unsigned kUserUid = 61000;
// POSIX: a group another user is in (the primary group of an account other
// than the user, kUserUid and root); -1 when there is none.
long GroupWithAnotherMember();

// What the platform stands in for unset variables, given HOME and
// XDG_STATE_HOME: the private TEMP folder ("" where there is none) and the
// ProgramFiles folder.
struct NativeDefaults {
  std::string privateTemp;
  std::string programFiles;
};
NativeDefaults ExpectedDefaults(const std::string& home, const std::string& stateHome);

// Stamps a file's last-write time from a DOS date at the given local time.
void SetDosDate(const std::string& path, uint16_t date, int hour = 12, int minute = 0);
// Stamps a file's last-write time with an instant, seconds since 1970 UTC.
void SetWrittenTime(const std::string& path, int64_t seconds);
uint16_t DosDateOf(const std::string& path);
// The file's last-write time, in local time or in UTC (tm_year counts from
// 1900, tm_mon from 0); all zero when the file cannot be found.
struct tm LocalWriteTime(const std::string& path);
struct tm UtcWriteTime(const std::string& path);

// The file's rights are the owner's alone: on POSIX exactly reading and
// writing (and running, for a program), on Windows everything.
bool OwnerOnlyRights(const std::string& path, bool program = false);
// Whether the file system keeps the rights a program gives a new file (Wine
// keeps no access lists; a Windows program cannot see rights there).
bool KeepsRights();

// Makes `link` a symbolic link to `target`; false where the system cannot
// (Wine makes none for a Windows program). IsLink looks at the name itself.
bool MakeLink(const std::string& target, const std::string& link);
bool IsLink(const std::string& path);

// Makes `zone` (POSIX form, such as "VXT-5") the local time zone, which lies
// `minutesEast` of UTC. Windows takes the zone from TZ when the program
// starts, so there this only checks that the program was started in it.
bool UseTimeZone(const char* zone, int minutesEast);

// Puts a pipe, opened by nobody, where `name` in a folder is looked up, and
// gives that folder: `folder` itself, or on Windows a folder of the system's
// pipe namespace, the only place a pipe can have a name. Empty on failure.
std::string PlantPipe(const std::string& folder, const std::string& name);

// A native program that stands in for the self-extracting archive program:
// it copies the three archives from `copyFrom` into the TMP folder (with no
// folder it copies nothing), then ends with `exitCode`.
std::string StandInExtractor(const std::string& copyFrom = std::string(), int exitCode = 0);

}  // namespace testing_support
