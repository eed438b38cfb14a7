// The InstallList: the list text kept between runs in "_VXR4FLI.TMP" in the
// TEMP folder, scrambled and followed by its checksum.
#pragma once

#include <cstdint>

#include "checksum.h"
#include "workspace.h"

constexpr char kInstallListName[] = "_VXR4FLI.TMP";
// A save writes this name with a suffix of its own, created exclusively, then
// renames it over the list: a file planted under any one name cannot stop it.
constexpr char kInstallListNewName[] = "_VXR4FLI.NEW";
// Held by every change of the list, in the state folder (else in TEMP).
constexpr char kInstallListLockName[] = "_VXR4FLI.LCK";
// How long a change waits while another process changes the list.
constexpr long kListLockWaitMilliseconds = 60000;
constexpr uint32_t kListSeed = 0x5A3C9E17u;
constexpr uint32_t kListMask = 0xB4D3u;
constexpr uint32_t kMaxStoredText = kListTextSize - kChecksumSize;  // the file less its checksum

// Scrambles or unscrambles in place; the same call does both.
void ListScrambler(unsigned char* buffer, uint32_t length, uint32_t seed);

// Reads the list file at `path` into `listText` (kListTextSize bytes) and
// unscrambles it. Gives true, with the length of the list text, when the file
// is intact; false when it is missing, short or damaged. A link, or a file
// that is not the user's own regular file, counts as missing.
bool ReadListFile(const char* path, char* listText, uint32_t* length);

// Fills the list text and the list length from the file in TEMP; when that
// is missing, short or damaged, from its copy in the state folder; with
// neither, the list is empty.
void LoadInstallList();

// Results of SaveInstallList and LockInstallList.
constexpr int kListSaved = 0;      // saved in TEMP and in the copy, or nothing to save
constexpr int kListCopyOnly = 1;   // TEMP's list was not updated; the copy holds the change
constexpr int kListNotSaved = -1;  // no list could be written; the change stays pending
constexpr int kListBusy = -2;      // the lock was not had in time; nothing was changed

// Writes the present records back when the list has changed, in TEMP and as
// the second copy in the state folder (one file when TEMP is that folder),
// holding the lock. Each is written to a new file, flushed, renamed over the
// old one and its folder synced, so a failed save leaves the old list as it
// was. With no record left the files are deleted, unchecked. A save that
// stored the change clears the list-changed flag.
int SaveInstallList();

// One change of the list at a time across processes: the install from its
// preparation through its save, the uninstall through its save, every save.
// 0, or kListBusy when another process held the lock for the whole wait.
// Calls nest; the lock goes with the last UnlockInstallList.
int LockInstallList();
void UnlockInstallList();
// The wait LockInstallList allows; kListLockWaitMilliseconds unless a test
// shortens it.
void SetListLockWait(long milliseconds);

// Appends a text with its zero when it fits; otherwise does nothing.
void AppendListText(const char* text);

// Appends the InstallRecord of an install into the target folder, from the
// three archive header texts, as a new record table entry.
void AppendInstallRecord();
