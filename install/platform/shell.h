// What the program may add to the system outside an installation's folder,
// so that the compiler runs by its name and the way back stays at hand:
// links in the user's commands folder (POSIX), an entry in the system's list
// of applications and the user's PATH (Windows), and the program's own file,
// which it keeps a copy of. Each backend supplies these in its own file:
// shell_posix.cpp, shell_win32.cpp, shell_memory.cpp; a facility a system
// lacks is left out once for all, in shell_no_links.cpp, shell_no_rerun.cpp
// and shell_no_app_list.cpp. None has a fault point:
// every failure here is reported and leaves the installation as it is.
#pragma once

#include <cstdint>
#include <string>

// What a program file's name ends with. Windows: ".exe". POSIX: nothing.
extern const char kProgramExtension[];

// ---- Commands by name (POSIX) ----

// The folder the user's commands are linked into: $XDG_BIN_HOME when set and
// absolute, else /usr/local/bin for root and $HOME/.local/bin for others.
// With `make`, created (and its missing parents) when absent, and
// *madeNow tells whether it was. Null where the system links no commands
// (Windows, memory) or the folder cannot be had.
const char* PlatCommandsFolder(bool make, bool* madeNow);

// What stands at `path`, the last name never followed.
enum PlatLinkState { kLinkNothing, kLinkTo, kLinkOther };
// kLinkTo fills `target` with the link's text.
PlatLinkState PlatLookAtLink(const char* path, std::string* target);
// Makes `path` a link to `target`; a link already there is replaced in one
// step, anything else is left and the call fails. 0 on success.
int PlatSetLink(const char* path, const char* target);

// ---- The program's own file ----

// Copies the running program's file to `path`: created exclusively, for the
// owner alone, runnable, in a folder made for the owner alone when it is
// missing. 0 on success; -1 with nothing left at `path`.
int PlatCopyOwnProgram(const char* path);
// The running program's file by name; "" when the system does not tell.
const char* PlatOwnProgram();

// Windows cannot delete a running program's file. When the running program
// is `keptCopy`, this runs the same command line from a temporary copy that
// deletes itself when it ends, waits until that copy has done its work, and
// gives true with its exit code: the caller then ends at once, so that the
// copy can delete `keptCopy`. Elsewhere, or when it cannot be done, false:
// the program goes on itself.
bool PlatRerunFromTemporaryCopy(const char* keptCopy, int* exitCode);
// Deletes a program's file as PlatDelete does. In a re-run, the file of the
// program that started it, with its folder when that is left empty, goes
// once that program has ended.
int PlatDeleteProgram(const char* path);
// The last call of a program: in a re-run, gives `exitCode` to the program
// that started it, waits for its end and deletes what PlatDeleteProgram put
// off. Elsewhere nothing.
void PlatEndRerun(int exitCode);

// ---- The system's list of applications and the user's PATH (Windows) ----

enum PlatHive { kHiveUser, kHiveMachine };
// One value of an application's entry: a text, or a number when `text` is null.
struct PlatAppValue {
  const char* name;
  const char* text;
  uint32_t number;
};
// Writes the values into the application entry `key` of the hive (created
// when missing): kAppWritten, kAppListNone or kAppFailed.
enum { kAppWritten = 0, kAppListNone = 1, kAppFailed = -1 };
int PlatWriteAppEntry(PlatHive hive, const char* key, const PlatAppValue* values, int count);
// Deletes the entry `key` with its values. 0 when it is gone.
int PlatDeleteAppEntry(PlatHive hive, const char* key);
// Whether the entry `key` exists in the hive.
bool PlatAppEntryExists(PlatHive hive, const char* key);

// Results of PlatAddToUserPath and PlatRemoveFromUserPath.
enum PlatPathResult {
  kPathChanged,     // the segment was added, or removed
  kPathUnchanged,   // already there (add), or not there (remove): nothing written
  kPathOtherType,   // the value is neither a string nor an expandable string: left alone
  kPathFailed,      // could not be read or written; nothing changed
  kPathNone,        // this system keeps no user PATH
};
// Adds `segment` to the user's PATH as one whole ';'-separated segment,
// keeping the value's type and every other byte; then tells running programs.
PlatPathResult PlatAddToUserPath(const char* segment);
// Removes a whole segment equal to `segment`, and nothing else.
PlatPathResult PlatRemoveFromUserPath(const char* segment);
// Whether `folder` lies in the machine's programs folder (Windows: the
// ProgramFiles folder), where an install serves every user.
bool PlatMachineWide(const char* folder);
