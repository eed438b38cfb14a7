// What each backend of the platform layer implements, and the helpers they
// share. Only platform.cpp and the backends include this; the rest of the
// program calls the Plat* wrappers of platform.h, which run the test seam
// first. Each backend function has the meaning of the wrapper of the same name.
#pragma once

#include <ctime>

#include "platform.h"

struct BackendFile;    // a backend's own stream
struct BackendFolder;  // a backend's own held folder

BackendFile* BackendOpenRead(const char* path, unsigned flags);
BackendFile* BackendOpenWrite(const char* path, unsigned flags);
// Reads until `size` bytes, the end of the file or an error; gives the count.
size_t BackendRead(BackendFile* file, void* buffer, size_t size);
int BackendWrite(BackendFile* file, const void* data, size_t size);
int BackendClose(BackendFile* file);  // frees the stream whatever the result
int BackendGetDosDateTime(BackendFile* file, uint16_t* date, uint16_t* time);
int BackendSetDosDateTime(BackendFile* file, uint16_t date, uint16_t time);
int BackendStat(const char* path, PlatFileInfo* info);
int BackendDelete(const char* path);
int BackendMakeDir(const char* path);
int BackendRemoveDir(const char* path);
int BackendRename(const char* from, const char* to);
const unsigned char* BackendMapRead(const char* path, size_t* size);
void BackendUnmap(const unsigned char* data, size_t size);
void BackendDoneWith(const void* data, size_t size);
const char* BackendGetEnv(const char* name);
PlatFind* BackendFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out);
int BackendFindNext(PlatFind* find, PlatFindData* out);
void BackendFindClose(PlatFind* find);
int BackendRunAndWait(const char* program);
PlatLock* BackendLockFile(const char* path, long waitMilliseconds);
void BackendUnlock(PlatLock* lock);
int BackendSyncFolder(const char* path);

BackendFolder* BackendOpenFolder(const char* path, unsigned flags);
void BackendCloseFolder(BackendFolder* folder);
bool BackendOpenToOthers(const char* path);
BackendFile* BackendCreateIn(BackendFolder* folder, const char* name, unsigned flags);
int BackendStatIn(BackendFolder* folder, const char* name, PlatFileInfo* info);
int BackendDeleteIn(BackendFolder* folder, const char* name);
int BackendRunAndWaitIn(BackendFolder* folder, const char* name);

// ---- Shared helpers ----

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

// Whether the listing with `mask` shows an entry of these attributes.
bool PassesMask(unsigned attributes, unsigned mask);
