// The Workspace: every buffer, table, text, counter and flag of one run of
// `install`, shared by the engine and the wizard. Buffers are allocated once by
// the start-up and never freed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_entry.h"

// Buffer sizes.
constexpr uint32_t kFileDataSize = kMaxFileSize;             // one extracted file
constexpr uint32_t kHeaderTextSize = kMaxHeaderLength + 1;   // one ComponentArchive header and its zero
constexpr uint32_t kArchiveCount = 3;
// Entry table rows: every FileEntry the three archive headers can carry,
// each taking at least the shortest one's bytes; 8,190.
constexpr uint32_t kMaxEntries = kArchiveCount * (kMaxHeaderLength / kShortestEntryText);
constexpr uint32_t kMaxRecords = 250;          // record table entries
constexpr uint32_t kTargetFolderSize = 250;    // 249 bytes and the zero
constexpr uint32_t kListTextSize = 819200;     // the InstallList file at most
constexpr uint32_t kPathSize = 252;            // a path in the target folder: 251 bytes and the zero
// A path in TEMP, TMP or the state folder: as long as the system takes.
constexpr uint32_t kTempPathSize = kPlatPathSize;
constexpr uint32_t kPathBufferSize = kTempPathSize;  // search pattern, then the extractor path

// The longest file name the carried archives list, given by the build.
constexpr uint32_t kLongestEntryName = VXR4_LONGEST_ENTRY_NAME;
// The longest target folder an install takes: the folder, a separator and
// each name of the archives must fit a path in the target folder. Checked
// before anything is created, so no install fails half-way for its length.
constexpr uint32_t kMaxInstallFolder = kPathSize - 2 - kLongestEntryName;
static_assert(kMaxInstallFolder < kTargetFolderSize, "the target folder holds every folder an install takes");
constexpr uint32_t kArenaChunkSize = 32768;

extern const char kProductVersion[];  // "VXR4 DEMO 1.0E"

enum FileStatus : int32_t { Unchanged = 0, Modified = 1, Missing = 2 };

struct FileEntry {
  char* name;
  uint32_t size;
  uint32_t date;
  int32_t status;
};

struct RecordEntry {
  char* folder;
  char* versionText;
  uint32_t startOffset;
  uint32_t endOffset;      // 0: not present (missing at start-up, or removed)
  uint32_t entriesOffset;  // the removal-failed mark after a failed uninstall
};

constexpr uint32_t kRemovalFailedMark = 1;

// Where the InstallList lives, decided once at start-up; every load, save and
// lock reads it. The lock lies in the list's folder.
struct ListPlaces {
  char list[kTempPathSize];        // the list: in the private folder, else in TEMP; "" for none
  char listFolder[kTempPathSize];
  char copy[kTempPathSize];        // TEMP's list beside the private one; "" when none
  char copyFolder[kTempPathSize];
  bool tempOnly;               // no usable private folder: TEMP's list is the list
};

// Which of the places a read found damaged, to be kept aside before a save.
constexpr int32_t kNoPlaceDamaged = 0;
constexpr int32_t kListPlaceDamaged = 1;
constexpr int32_t kCopyPlaceDamaged = 2;

// The version flag.
constexpr int32_t kVersionNone = 0;     // no present record of this ProductVersion
constexpr int32_t kVersionOurs = 1;     // the current record is of this ProductVersion
constexpr int32_t kVersionRemoved = 2;  // an installation was removed since the start

struct Workspace {
  // Buffers, in the order the start-up allocates them.
  unsigned char* fileData;
  char* headerText[kArchiveCount];
  FileEntry* entries;
  RecordEntry* records;
  char* targetFolder;
  char* listText;
  char* saveText;  // what a save writes, so that the list text outlives it

  // Folder texts from the environment; never copied. The ProgramFiles folder
  // is the one the install mode allows (PlatProgramsFolder).
  const char* programFilesFolder;
  const char* tempFolder;
  const char* tmpFolder;
  // The per-user private folder, home of the list and its lock; "" when none.
  const char* stateFolder;
  ListPlaces places;
  int32_t listRead;       // ListRead: what the last read of the list found
  int32_t damagedPlace;   // kNoPlaceDamaged, kListPlaceDamaged, kCopyPlaceDamaged

  uint32_t listLength;
  int32_t listChanged;
  uint32_t recordCount;
  int32_t currentRecord;
  int32_t versionFlag;  // kVersionNone, kVersionOurs, kVersionRemoved
  const char* currentFolder;
  const char* currentVersionText;
  signed char typeLetter;
  int32_t lastScannedIndex;
  uint32_t entryCount;
  uint32_t modifiedCount;
  uint32_t missingCount;
  int32_t folderRecordIndex;
  int32_t removeModified;
  int32_t detailsCursor;
  int32_t wizardState;
  int32_t savedState;
  int32_t helpPage;
  int32_t extractionErrorCount;
  char* extractorPath;
  char pathBuffer[kPathBufferSize];
  // The install's own folder inside TEMP, for the extractor and its archives;
  // "" when there is none.
  char workFolder[kTempPathSize];
  uint32_t arenaSpaceLeft;
  unsigned char* arenaChunk;
};

// On a 32-bit target the table rows keep their original layout. The entry
// table, sized for every file three headers can list, takes an Arena chunk of
// its own.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(FileEntry) == 16 && sizeof(RecordEntry) == 20, "32-bit table layout");
static_assert(kMaxEntries * sizeof(FileEntry) > kArenaChunkSize, "32-bit Arena layout");
#endif

extern Workspace gWorkspace;

// Zero-filled block from the block source, or null; a failure asks the window
// to close, the one report of it.
void* AllocZeroed(size_t size);

// Carves `size` bytes from the top of the current Arena chunk; null when a new
// chunk was needed and could not be had.
void* ArenaAlloc(uint32_t size);

// Writes `folder`, one kPathSeparator (none after an empty folder) and `name`
// into `destination`. Gives null, with `destination` emptied, when the result
// does not fit `size` bytes.
char* JoinPath(char* destination, size_t size, const char* name, const char* folder);

// How many fresh names a creation tries before it gives up: a clash with
// another run's name is rare, so more tries fare no better.
constexpr int kFreshNameTries = 16;
// A number for a fresh name, eight hex digits' worth: no other run, and no
// earlier call, picks it again soon.
uint32_t FreshNameNumber();

// Copies `folder` into the target folder, cut to its 249 bytes, and then
// before any character the cut would split.
void SetTargetFolder(const char* folder);

// PlatDelete's result: 0 when the file existed and was deleted, nonzero
// otherwise. A link is a file of its own.
int DeleteIfExists(const char* path);

// DeleteIfExists on `name` in the TMP folder; a name too long to join counts
// as nothing to delete.
int DeleteTmpFile(const char* name);

// The window's close request, provided by the wizard.
void SetCloseRequest(void (*request)());
void RequestClose();

// Where the Workspace's blocks come from and where a reset gives them back.
// The program takes them from the platform and frees them; tests and tools
// that run the engine many times a second may put a pool in.
struct BlockSource {
  void* (*take)(size_t size);  // a zero-filled block, or null
  void (*give)(void* block, size_t size);
};
void SetBlockSource(const BlockSource& source);

// Puts the Workspace back to its initial values, giving back what the earlier
// run allocated. For tests and tools that run the engine more than once.
void ResetWorkspace();
