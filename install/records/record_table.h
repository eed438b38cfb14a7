// The record table: one entry per InstallRecord line of the list text.
#pragma once

#include <cstdint>

constexpr uint32_t kShortLineLimit = 30;  // a line feed this close to the line start ends no line
// The default folder: these two inside the ProgramFiles folder.
constexpr char kMakerFolderName[] = "tarn";
constexpr char kProductFolderName[] = "VXR4";

// Builds the record table from the list text and chooses the current record,
// the version flag, the current folder and the target folder.
void ParseInstallList();

// Under the list's lock, before a change: reads the list again (another
// process may have changed it), rebuilds the record table from it and
// applies the changes an earlier save could not store. The list-read state
// tells whether the list could be used (kListUnreadable: no change). The
// target folder, the current record and the version flag stay the caller's;
// no record counts as scanned or as found in the target folder.
void ReloadInstallList();

// The length of the line of record `index`, present or not; 0 for no record.
uint32_t RecordLineLength(int32_t index);
// The record whose line is exactly these bytes, or -1.
int32_t FindRecordLine(const char* line, uint32_t length);

// Whether two folder names name the same folder: '\' and '/' alike, a run of
// separators as one, none at the end, and letters without case where the
// file system has none.
bool SameFolder(const char* a, const char* b);

// 1 when a present record lives in exactly the target folder, compared as the
// file system compares names, whichever separators either was written with;
// sets the folder-record index to it. 0 otherwise.
// The caller scans the record found.
int FindRecordByFolder();
