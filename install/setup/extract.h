// ComponentArchives: extracting one into the target folder, and writing the
// target folder into the compiler executable over its FolderMarker.
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/platform.h"
#include "records/file_entry.h"
#include "records/workspace.h"

// The build's list of archive names, the one the extractor leaves them under.
constexpr const char* kArchiveNames[] = {VXR4_ARCHIVE_NAMES};
static_assert(std::size(kArchiveNames) == kArchiveCount, "one name for each ComponentArchive");

constexpr char kFolderMarker[] = "#DirMQ12j8XA";
constexpr uint32_t kFolderMarkerLength = sizeof kFolderMarker - 1;
constexpr uint32_t kFolderFieldSize = 250;     // the marker's field in the executable
constexpr uint32_t kMinMarkerFolder = 4;       // shortest folder written over the marker
constexpr uint32_t kMaxMarkerFolder = kFolderFieldSize - 1;

// What ExtractArchive adds to, or sets, the extraction error count.
constexpr int32_t kArchiveExtracted = 10;    // every entry written, archive deleted
constexpr int32_t kExtractFailed = 100;      // a count this high or higher is a failure
constexpr int32_t kArchiveNotOpened = 101;   // archive missing, not the user's own, or its path does not fit
constexpr int32_t kArchiveBadIndex = 102;    // archive index above 2
constexpr int32_t kHeaderUnended = 103;      // end of file, or 16,384 bytes, before '<'
constexpr int32_t kFileTooLarge = 104;       // SIZE above 1,000,000
constexpr int32_t kDataCutShort = 105;       // end of file inside a file's data
constexpr int32_t kFileNotCreated = 106;     // output not created, not written whole, or path too long
constexpr int32_t kHeaderMalformed = 107;    // bad NAME, numbers missing, or no trailing space
constexpr int32_t kMarkerFailed = 210;       // 210 plus PatchFolderMarker's result
constexpr int32_t kMarkerMissing = kMarkerFailed + 0;
constexpr int32_t kMarkerFolderLength = kMarkerFailed + 2;

// Results of PatchFolderMarker.
constexpr int kMarkerNotFound = 0;
constexpr int kMarkerPatched = 1;
constexpr int kMarkerBadFolder = 2;  // folder shorter than 4 or longer than 249 characters

// Extracts the archive `name` in the install's own folder (else the TMP
// folder) into the held target folder (the target folder as PrepareInstall
// held it; null: nothing can be created), keeps its header in the header text
// of `index`, and records progress or failure in the extraction error count.
// Does nothing once the count is 100 or more.
void ExtractArchive(PlatFolder* target, const char* name, uint32_t index);

// Called once for each file an extraction has written whole; null (the
// start) calls nothing. It runs on the thread of the extraction.
using FileWrittenCall = void (*)();
void SetFileWrittenCall(FileWrittenCall call);

// How many files the header of the archive `name` lists (in the install's
// own folder, else TMP), read into the header text of `index` as
// ExtractArchive reads it; 0 when it
// cannot be read. Nothing is written.
uint32_t CountArchiveFiles(const char* name, uint32_t index);

// Writes `folder` and its zero over the first FolderMarker within the first
// `size` bytes of `data`, never at or past `size`.
int PatchFolderMarker(unsigned char* data, uint32_t size, const char* folder);
