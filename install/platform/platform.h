// Platform layer of `install`: the file, date, folder, environment and process
// facilities the engine uses, and nothing more. This header is what callers
// see; platform_backend.h is what a backend must supply.
//
// Paths and texts are UTF-8 and zero-terminated (on POSIX, names are bytes
// and kept as they are). '\' and '/' both separate names; the
// program writes kPathSeparator, and a backend maps a path to its operating
// system's form only at the moment it calls it.
//
// platform.cpp holds what every backend shares: the functions below are thin
// wrappers that run the test seam (fault injection, open-stream count) and then
// call the backend chosen at build time. Backends, each as the pair
// platform_<name>.cpp and environment_<name>.cpp: posix, win32, and memory
// (files in memory, for tests and fuzzing). Only a backend may call the
// operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Facts of the file system, defined by the backend linked in.
// The separator the program adds, puts back and shows. Windows: '\'.
// POSIX and memory: '/'.
extern const char kPathSeparator;
// Whether the file system takes a-z and A-Z for the same letters in a name:
// then folder names are compared with a-z folded to upper case. Windows: yes.
// POSIX and memory: no, names are compared byte for byte.
extern const bool kNamesIgnoreCase;
// Whether a folder name may begin with a drive ("C:") and a leading pair of
// separators names a network share. Windows: yes. POSIX and memory: no, and
// any run of leading separators is the root.
extern const bool kDrivesAndShares;

// The longest path the systems take, in bytes with the zero: PATH_MAX on
// POSIX; on Windows MAX_PATH's 260 UTF-16 units, at most 780 bytes of UTF-8.
constexpr size_t kPlatPathSize = 4096;

// Typed and stored text: both characters separate names on every platform.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// A name that stays inside its folder: no '\', '/' or ':', and not "." or "..".
inline bool IsPlainFileName(const char* name) {
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strpbrk(name, "\\/:") == nullptr;
}

struct PlatFile;  // a binary stream
struct PlatFind;  // an open folder listing
struct PlatLock;  // a held lock

// Flags for PlatOpenRead / PlatOpenWrite, and their form on each system.
enum : unsigned {
  // Refuse a link as the last path component. POSIX: O_NOFOLLOW. Windows: the
  // reparse point itself is opened, and a read refuses it.
  kPlatNoFollow = 1,
  // Create only; fail when the name already exists, as a link too.
  // POSIX: O_CREAT | O_EXCL. Windows: CREATE_NEW.
  kPlatExclusive = 2,
  // Rights for the owner alone. POSIX: mode 0600 (0700 for a program).
  // Windows: a protected access list that grants the user alone.
  kPlatOwnerOnly = 4,
  // PlatClose puts the data on the disk first. POSIX: fsync. Windows:
  // FlushFileBuffers; PlatRename also writes through.
  kPlatSync = 8,
  // PlatOpenRead only. Refuse a file that is not the user's own (TEMP and TMP
  // may be shared). POSIX: its owner, and no write for others or for a group
  // with another user in it (see kPlatUnshared). Windows: its owner is the
  // user's SID (or the token's default owner).
  kPlatOwnFile = 16,
};

// Attribute bits of a listed entry and of a listing's mask.
enum : unsigned {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrFolder = 16,
  kAttrArchive = 32,
};

// A name of 255 UTF-16 units takes up to 765 bytes in UTF-8.
constexpr size_t kPlatFindNameSize = 768;

struct PlatFindData {
  char name[kPlatFindNameSize];  // cut to fit, always zero-terminated
  unsigned attributes;
};

// Streams. Opening for reading fails on anything but a regular file, without
// blocking on a pipe. A file created whose name ends in ".EXE" (any case) can
// be run as a program.
PlatFile* PlatOpenRead(const char* path, unsigned flags = 0);
PlatFile* PlatOpenWrite(const char* path, unsigned flags = 0);  // truncates
int PlatReadByte(PlatFile* file);  // 0..255, or -1 at end or error
// Reads up to `size` bytes; gives how many, fewer only at the end or on error.
size_t PlatRead(PlatFile* file, void* buffer, size_t size);
// Writes all `size` bytes: 0, or -1 on error. One call is one fault point,
// whatever its size.
int PlatWrite(PlatFile* file, const void* data, size_t size);
int PlatClose(PlatFile* file);  // 0, or -1 when a write or the close failed

// Last-write time of an open file as a DOS date and time pair, local time.
// Setting it after the last write makes it the stamp the closed file shows.
int PlatGetDosDateTime(PlatFile* file, uint16_t* date, uint16_t* time);
int PlatSetDosDateTime(PlatFile* file, uint16_t date, uint16_t time);

// What one look at a name tells, links followed.
enum PlatKind { kKindNone, kKindFile, kKindFolder, kKindOther };
struct PlatFileInfo {
  PlatKind kind;
  bool readable;     // we may open it for reading (kKindFile only)
  int64_t length;    // kKindFile only
  uint16_t date;     // last-write time as a DOS date and time, local time
  uint16_t time;
  int64_t written;   // the same instant, seconds since 1970-01-01 00:00 UTC
};
// 0 and `info` filled when the name exists; -1 with kind kKindNone otherwise.
int PlatStat(const char* path, PlatFileInfo* info);

// Names.
bool PlatExists(const char* path);  // a file or folder of that name exists
// Whose the name itself is, a link not followed: none when there is no such
// name, another user's (POSIX: another owner; Windows: another owner SID),
// else the user's own (also when it cannot be looked at). No fault point.
enum PlatWhose { kWhoseNone, kWhoseMine, kWhoseOthers };
PlatWhose PlatWhoseName(const char* path);
// Deletes the file, or the link itself: a link is never followed.
int PlatDelete(const char* path);
constexpr int kPlatDeleted = 0;
constexpr int kPlatNothingToDelete = 1;  // no such name
constexpr int kPlatNotDeleted = -1;      // there, but it could not be deleted
// 0 when the folder was created (its parent must exist); kPlatOwnerOnly: for
// the user alone (POSIX: mode 0700; Windows: as for a file).
int PlatMakeDir(const char* path, unsigned flags = 0);
int PlatRemoveDir(const char* path);  // 0 when the empty folder was removed
int PlatRename(const char* from, const char* to);  // replaces `to`; 0 on success

// A regular file's bytes, read-only, without copying them into the heap; null
// when it cannot be had. PlatUnmap gives them back. PlatDoneWith tells that a
// stretch of mapped or built-in data has been used, so its memory can go and
// what stays resident does not grow with the data's size; it reads back the
// same if touched again; only for data that lies in a file, never for memory
// that was allocated or written.
const unsigned char* PlatMapRead(const char* path, size_t* size);
void PlatUnmap(const unsigned char* data, size_t size);
void PlatDoneWith(const void* data, size_t size);

// One change at a time across processes. Takes an exclusive lock on the file
// at `path`, created owner-only when missing; a link, or a file that is not
// the user's own (as kPlatOwnFile judges; Windows: its owner), is refused. While another process holds it, waits up to `waitMilliseconds`.
// The system drops the lock when the process ends, however it ends; a
// program started later does not inherit it. Null when it was not had, and
// then `cause` (when given) tells why.
// POSIX: flock. Windows: LockFileEx. Memory: held within the process only.
enum : int {
  kPlatLockBusy = 1,     // another process held it for the whole wait
  kPlatLockNotOwn = 2,   // the name is a link, or not a regular file of the user's own
  kPlatLockNotMade = 3,  // it could not be created or opened
};
PlatLock* PlatLockFile(const char* path, long waitMilliseconds, int* cause = nullptr);
void PlatUnlock(PlatLock* lock);

// Puts a folder's entries on the disk, so that a rename into it outlives a
// power loss. POSIX: fsync of the folder. Windows and memory: nothing, the
// rename wrote through. 0, or -1 when the folder could not be synced.
int PlatSyncFolder(const char* path);

// Environment: null when the variable is not set, "" when set but empty.
const char* PlatGetEnv(const char* name);

// What stands in for a variable that is not set. Each text lives as long as
// the process. None has a fault point.
// The ProgramFiles folder. Windows: "C:\Program Files". POSIX: $HOME/.local/opt,
// or /opt for root.
const char* PlatDefaultProgramFiles();
// The folder programs are installed into by default, given the ProgramFiles
// folder (set or default). POSIX: `programFiles` itself (its default already
// follows the install mode). Windows: `programFiles` when it is empty or the
// process may create folders in it (or, while it is missing, in its nearest
// existing parent); otherwise the per-user programs folder
// %LOCALAPPDATA%\Programs. Nothing is created to decide.
const char* PlatProgramsFolder(const char* programFiles);
// One private folder that lasts between runs, for TEMP and TMP both unset.
// Windows: null (both stay empty). POSIX: PlatStateFolder(). A folder given is
// also set as TEMP and TMP for the programs started later, as Windows sets
// them for all.
const char* PlatPrivateTempFolder();
// The per-user state folder, private to the user and lasting between runs:
// where the InstallList's lock and its second copy live. POSIX:
// ${XDG_STATE_HOME:-$HOME/.local/state}/tarn. Windows: %LOCALAPPDATA%\tarn.
// Created with its missing parents, owner-only; null when it is a link, not a
// folder, someone else's, or cannot be made.
const char* PlatStateFolder();
// The process's current folder, what a relative name is taken from; null
// when it cannot be had. POSIX: getcwd. Windows: GetCurrentDirectory. Memory: "/".
const char* PlatCurrentFolder();
// The folder a typed leading "~" stands for. Windows: null ("~" is a name).
// POSIX: $HOME, else the user's home from the account database; null if none.
const char* PlatHomeFolder();

// Folder listing. The pattern is a folder, a separator and a name pattern with
// '*' and '?' ("*.*" matches every name). Entries whose hidden, system or
// folder attribute is not in the mask are left out; "." and ".." are folders.
// PlatFindFirst gives null when nothing matches; PlatFindNext gives 0 and fills
// `out` when a further entry was found.
PlatFind* PlatFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out);
int PlatFindNext(PlatFind* find, PlatFindData* out);
void PlatFindClose(PlatFind* find);

// Zero-filled memory, or null.
void* PlatAllocZeroed(size_t size);

// Before a program without a window of its own writes to its standard output
// and error: it takes the console of the command line that started it for
// them, unless that command line sent them elsewhere (a file, a pipe).
// Windows: a window program starts without one. POSIX and memory: nothing to
// do, every program has the terminal it was started from.
void PlatUseStartingConsole();

// The program's arguments as UTF-8 texts, the program's name first; `argc`
// gets their count. Windows: read from the system's UTF-16 command line (the
// C runtime's argv went through the ANSI code page). POSIX and memory: `argv`
// as given.
char** PlatArguments(int* argc, char** argv);

// Writes UTF-8 `text` to `stream`, standard output or error. Windows: a
// console is given its characters (WriteConsoleW), a file or a pipe its UTF-8
// bytes. POSIX and memory: the bytes.
void PlatWriteText(FILE* stream, const char* text);

// A folder name as an InstallList holds it, `length` bytes, as the program's
// text. Lists hold UTF-8. A name that is not UTF-8 was written by an earlier
// Windows build in the ANSI code page of its day. Windows: such a name is read
// in the system's ANSI code page. POSIX and memory: names are bytes and stay
// as they are. Null when the bytes are the text.
const char* PlatFolderFromList(const char* bytes, size_t length);

// ---- Folders held by handle, where other users may be at work ----
// A folder is opened once and held; each name given with it is looked up in
// that folder itself, whatever is renamed or replaced along its path later.
// A name is a plain name, without separators; no link is ever followed at it.
struct PlatFolder;

// Flag for PlatOpenFolder. Refuse the folder when it, or a folder on its way
// (each folder its path and its links reach, and each reached by ".." from
// the handle), may be changed by others: users other than the user and root.
// POSIX: a folder of such a user, or one that others or a group with such a
// member may write and that is not sticky (a group no other user has as
// primary group or is listed in is its owner's private group: the user's
// own); and a link on the way that belongs to such a user, whatever the
// system's protected_symlinks says. Windows: a folder whose owner or access
// list lets another account change it, or a reparse point on the way.
enum : unsigned { kPlatUnshared = 32 };
// How the install holds its target and the uninstall its folder.
constexpr unsigned kPlatHeld = kPlatNoFollow | kPlatUnshared;

// Opens an existing folder. With kPlatNoFollow its last name must not be a
// link (Windows: no reparse point at all). Null when refused or not a folder.
// Windows holds it without delete sharing, so it cannot be renamed meanwhile.
PlatFolder* PlatOpenFolder(const char* path, unsigned flags);
void PlatCloseFolder(PlatFolder* folder);
// Removes the held folder, when empty, through the handle of the folder it was
// found in: its name there must still be it. 0 when removed. The handle stays
// to be closed.
int PlatRemoveHeldFolder(PlatFolder* folder);
// Lists every entry of the held folder, "." and ".." among them, as
// PlatFindFirst with the pattern "*.*"; the listing goes on with PlatFindNext.
PlatFind* PlatFindFirstIn(PlatFolder* folder, unsigned attributeMask, PlatFindData* out);
// Whether the existing folder at `path` would be refused by kPlatUnshared.
bool PlatOpenToOthers(const char* path);

// Creates `name` for writing: exclusively, never through a link, without
// blocking on a pipe. kPlatOwnerOnly and kPlatSync as for PlatOpenWrite.
PlatFile* PlatCreateIn(PlatFolder* folder, const char* name, unsigned flags);
// What `name` is, the link itself when it is one: a link, pipe, device or
// Windows reparse point is kKindOther and is never opened.
int PlatStatIn(PlatFolder* folder, const char* name, PlatFileInfo* info);
// Deletes `name` when it is a regular file or a link (the link itself);
// anything else is kPlatNotDeleted. Results as for PlatDelete.
int PlatDeleteIn(PlatFolder* folder, const char* name);
// Runs the program `name` of the folder, a regular file of the user's own
// that group and others may not write, from the handle that opened it
// (POSIX: fexecve; Windows: held without write or delete sharing until the
// process has started), with no arguments, and waits until it has ended. Gives
// its exit code, or -1 when it could not be started or did not end by itself.
// With `tempFolder`, the program finds it as its TEMP and TMP.
int PlatRunAndWaitIn(PlatFolder* folder, const char* name, const char* tempFolder = nullptr);

// ---- Test seam: make the Nth call of one kind fail, count what is open. ----
enum PlatOp {
  kOpOpen,     // PlatOpenRead, PlatOpenWrite, PlatOpenFolder, PlatCreateIn
  kOpWrite,    // PlatWrite
  kOpClose,    // PlatClose
  kOpRename,   // PlatRename
  kOpDelete,   // PlatDelete, PlatRemoveDir, PlatDeleteIn, PlatRemoveHeldFolder
  kOpMakeDir,  // PlatMakeDir
  kOpAlloc,    // PlatAllocZeroed
  kOpLock,     // PlatLockFile: fails as if another process held the lock
  kOpKinds
};
// The nth call of that kind counted from now (1 = the next) fails; 0 disarms it.
void PlatFailNth(PlatOp op, long n);
// `act` runs just before the nth call of that kind counted from now, which
// then goes ahead: a test plays another user at an exact moment. Null disarms.
void PlatBeforeNth(PlatOp op, long n, void (*act)());
long PlatCalls(PlatOp op);  // calls of that kind since the last reset
void PlatResetFaults();     // disarms every fault and zeroes the call counts
int PlatOpenStreams();      // streams, listings and mappings currently open
