// The InstallList: the list text kept between runs in "_VXR4FLI.TMP",
// scrambled and followed by its checksum. One list per user: in the private
// folder where there is a usable one, its copy written beside TEMP's name at
// every save; else in TEMP alone.
#pragma once

#include <cstdint>

#include "checksum.h"
#include "workspace.h"

constexpr char kInstallListName[] = "_VXR4FLI.TMP";
// A save writes this name with a suffix of its own, created exclusively, then
// renames it over the list: a file planted under any one name cannot stop it.
constexpr char kInstallListNewName[] = "_VXR4FLI.NEW";
// A damaged list, kept beside the list before a save replaces it.
constexpr char kInstallListBadName[] = "_VXR4FLI.BAD";
// Held by every change of the list, beside the list.
constexpr char kInstallListLockName[] = "_VXR4FLI.LCK";
// How long a change waits while another process changes the list.
constexpr long kListLockWaitMilliseconds = 60000;
constexpr uint32_t kListSeed = 0x5A3C9E17u;
constexpr uint32_t kListMask = 0xB4D3u;
constexpr uint32_t kMaxStoredText = kListTextSize - kChecksumSize;  // the file less its checksum
// The longest record an install can write: its fixed pieces, the folder and
// three full archive headers.
constexpr uint32_t kMaxRecordText = 32 + kTargetFolderSize + kArchiveCount * kMaxHeaderLength;

// Scrambles or unscrambles in place; the same call does both.
void ListScrambler(unsigned char* buffer, uint32_t length, uint32_t seed);

// What reading a list file found.
enum ListRead : int32_t {
  kListReadWhole = 0,  // intact; the list text holds it
  kListAbsent = 1,     // no such file (or, for TEMP's list beside the private one, another user's)
  kListDamaged = 2,    // shorter than its checksum, or the checksum does not match
  kListUnreadable = 3, // there, but it cannot be opened, read or used: a link, not a
                       // regular file of the user's own, a read error, no memory
};

// Reads the list file at `path` into `listText` (kListTextSize bytes) and
// unscrambles it; `length` gets the length of an intact list text, else 0.
// `othersAbsent`: another user's file there counts as absent.
ListRead ReadListFile(const char* path, char* listText, uint32_t* length, bool othersAbsent);

// Decides the list's places (ListPlaces in the Workspace) from the private
// folder and TEMP; the start-up calls it once, after taking the folders.
void SetListPlaces();

// Fills the list text and the list length from the list; where the private
// list does not exist yet, from TEMP's, which the next save takes over. The
// list-read state tells what was found.
void LoadInstallList();

// What a change of the list came to; one value, returned by the change.
enum ListState : int32_t {
  kListSaved = 0,           // saved (or nothing to save)
  kListCopyNotUpdated = 1,  // saved; only TEMP's copy was not written: a note
  kListNotSaved = -1,       // the list was not replaced; the change stays pending
  kListBusy = -2,           // another process held the lock for the whole wait; nothing changed
  kListNotLocked = -3,      // the lock could not be made (cause); nothing changed
  kListNotRead = -4,        // the list exists but could not be read; nothing changed
  kListFull = -5,           // the record would not fit whole, or the table is full
  kListNoRoom = -6,         // the list's folder takes no new file; nothing installed
};

// The failed step of a save, or why the lock could not be made.
enum ListCause : int32_t {
  kListCauseNone = 0,
  kStepTooLarge,        // the text would not fit the file: nothing is ever cut
  kStepKeepAside,       // the damaged list could not be kept aside
  kStepCreate,          // the new file could not be created
  kStepWrite,           // ... written
  kStepClose,           // ... closed (put on the disk)
  kStepRename,          // ... renamed over the list
  kStepDelete,          // the list of no record could not be deleted
  kLockNoPrivateFolder, // the private folder is gone and cannot be made again
  kLockNotOwn,          // the lock's name is not a regular file of the user's own
  kLockNotMade,         // the lock file could not be created or opened
};

struct ListOutcome {
  int32_t state = kListSaved;
  int32_t cause = kListCauseNone;  // of the list, else of TEMP's copy
  bool keptAside = false;          // a damaged list was kept as kInstallListBadName
  bool tempOnly = false;           // saved with no private folder: TEMP holds the one list
};

// Writes the present records back when the list has changed, with the text
// that could not be parsed after them unchanged, holding the lock: the list,
// then TEMP's copy. Each is written to a new file, put on the disk, renamed
// over the old one and its folder synced, so a failed save leaves the old
// list as it was. A damaged list is kept aside first. With nothing left,
// TEMP's list is deleted and the private one holds the empty list. A save that stored the change forgets the pending
// changes; one that did not keeps them.
ListOutcome SaveInstallList();

// One change of the list at a time across processes: the install from its
// preparation through its save, the uninstall through its save, every save.
// kListSaved (locked), kListBusy or kListNotLocked with its cause. Calls
// nest; the lock goes with the last UnlockInstallList.
ListOutcome LockInstallList();
void UnlockInstallList();
// The wait LockInstallList allows; kListLockWaitMilliseconds unless a test
// shortens it.
void SetListLockWait(long milliseconds);

// Holding the lock, before an install writes anything: the record of
// `recordLength` bytes fits whole and the table has room (else kListFull),
// and the list's folder takes a new file (else kListNoRoom). kListSaved.
ListOutcome CheckRoomForRecord(uint32_t recordLength);

// Appends a text with its zero when it fits; otherwise does nothing.
void AppendListText(const char* text);

// Appends the InstallRecord of an install into the target folder, from the
// three archive header texts, as a new record table entry, whole or not at
// all; false when it did not fit.
bool AppendInstallRecord();

// The changes not yet saved, kept as changes: a record line added or removed.
// Applied to the list whenever it is read again; forgotten by a save that
// stored them.
void NoteRecordAdded(int32_t index);
void NoteRecordRemoved(int32_t index);
bool ChangesPending();
// Applies the pending changes to the record table just read.
void ApplyPendingChanges();
void ForgetPendingChanges();
