// The platform layer's contract: everything a backend supplies, and the
// helpers every backend shares. A new backend is two files, in the order of
// the sections below:
//   platform_<name>.cpp     the facts and sections 1 to 6
//   environment_<name>.cpp  section 7
// and one line of install/platform/CMakeLists.txt. Today: posix, win32 and
// memory.
//
// Only platform.cpp and the backends include this; the rest of the program
// calls the Plat* wrappers of platform.h, which run the test seam first. Each
// Backend* function has the meaning of the Plat* function of the same name,
// fault points aside: those belong to the wrappers alone. (PlatAllocZeroed is
// the C library's calloc everywhere: nothing to supply.)
#pragma once

#include <ctime>
#include <string>

#include "platform.h"

// ---- Facts of the file system (declared for callers in platform.h) ----
extern const char kPathSeparator;    // the separator the program writes and shows
extern const bool kNamesIgnoreCase;  // whether a-z and A-Z name the same letters
extern const bool kDrivesAndShares;  // drives and network shares begin names

// Each backend defines these types as its own.
struct BackendFile;    // a stream
struct BackendFolder;  // a held folder
struct PlatFind;       // a folder listing
struct PlatLock;       // a held lock

// ---- 1. Streams ----
BackendFile* BackendOpenRead(const char* path, unsigned flags);
BackendFile* BackendOpenWrite(const char* path, unsigned flags);
// Reads until `size` bytes, the end of the file or an error; gives the count.
size_t BackendRead(BackendFile* file, void* buffer, size_t size);
int BackendWrite(BackendFile* file, const void* data, size_t size);
int BackendClose(BackendFile* file);  // frees the stream whatever the result
int BackendGetDosDateTime(BackendFile* file, uint16_t* date, uint16_t* time);
int BackendSetDosDateTime(BackendFile* file, uint16_t date, uint16_t time);

// ---- 2. Names ----
int BackendStat(const char* path, PlatFileInfo* info);  // fills what `info` holds on success
PlatWhose BackendWhoseName(const char* path);
int BackendDelete(const char* path);                    // kPlatDeleted, ...
int BackendMakeDir(const char* path, unsigned flags);
int BackendRemoveDir(const char* path);
int BackendRename(const char* from, const char* to);

// ---- 3. Mapped files ----
const unsigned char* BackendMapRead(const char* path, size_t* size);
void BackendUnmap(const unsigned char* data, size_t size);
void BackendDoneWith(const void* data, size_t size);

// ---- 4. Folder listings ----
PlatFind* BackendFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out);
int BackendFindNext(PlatFind* find, PlatFindData* out);
void BackendFindClose(PlatFind* find);

// ---- 5. Folders held by handle, and the programs in them ----
BackendFolder* BackendOpenFolder(const char* path, unsigned flags);
void BackendCloseFolder(BackendFolder* folder);
int BackendRemoveHeldFolder(BackendFolder* folder);
PlatFind* BackendFindFirstIn(BackendFolder* folder, unsigned attributeMask, PlatFindData* out);
bool BackendOpenToOthers(const char* path);
BackendFile* BackendCreateIn(BackendFolder* folder, const char* name, unsigned flags);
int BackendStatIn(BackendFolder* folder, const char* name, PlatFileInfo* info);
int BackendDeleteIn(BackendFolder* folder, const char* name);
int BackendRunAndWaitIn(BackendFolder* folder, const char* name, const char* tempFolder);

// ---- 6. One change at a time, and durable saves ----
PlatLock* BackendLockFile(const char* path, long waitMilliseconds, int* cause);
void BackendUnlock(PlatLock* lock);  // never given null
int BackendSyncFolder(const char* path);

// ---- 7. What the process finds around it (environment_<name>.cpp) ----
const char* BackendGetEnv(const char* name);
void BackendUseStartingConsole();
char** BackendArguments(int* argc, char** argv);
void BackendWriteText(FILE* stream, const char* text);
// Only given bytes that are not UTF-8.
const char* BackendFolderFromList(const char* bytes, size_t length);
const char* BackendHomeFolder();
const char* BackendCurrentFolder();
const char* BackendDefaultProgramFiles();
const char* BackendProgramsFolder(const char* programFiles);
const char* BackendStateFolder();
const char* BackendPrivateTempFolder();

// ---- Shared helpers (platform.cpp) ----

// The per-user state folder's own name, inside the system's place for it.
constexpr char kStateFolderName[] = "tarn";

// Keeps `text` for the rest of the run: the Workspace points at the default
// folders as long as the process lasts.
const char* KeptText(const std::string& text);

// Local time as a DOS date and time pair; -1 outside the years 1980 to 2107.
int DosDateTimeOf(time_t stamp, uint16_t* date, uint16_t* time);
// A DOS date and time pair, local time, as a time; -1 when it names no real
// day and time.
int TimeOfDosDateTime(uint16_t date, uint16_t time, time_t* stamp);

// DOS-style name match: '*' any run, '?' one character, letters without case.
bool MatchPattern(const char* pattern, const char* name);

// The attributes a listing gives an entry: names beginning with '.' are hidden
// (but not "." and ".."), and every file has the archive bit.
unsigned ListedAttributes(const char* name, bool folder, bool writable);

// Whether a file name ends in ".EXE", any case: such a file is made runnable.
bool EndsWithExe(const char* path);

// Whether `length` bytes are UTF-8: no stray, overlong or cut sequence, no
// surrogate, nothing above U+10FFFF.
bool IsUtf8(const char* bytes, size_t length);

// Whether the listing with `mask` shows an entry of these attributes.
bool PassesMask(unsigned attributes, unsigned mask);
