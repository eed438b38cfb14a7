// The record table: one entry per InstallRecord line of the list text.
#pragma once

#include <cstdint>
#include <string>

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
// record in play is found again by its line, or is gone; the target folder
// and the version flag stay the caller's; no record counts as scanned or as
// found in the target folder.
void ReloadInstallList();

// The length of the line of record `index`, present or not; 0 for no record.
uint32_t RecordLineLength(int32_t index);
// The line of record `index` as the list text holds it; empty for no record.
std::string RecordLineText(int32_t index);
// The record whose line is exactly `line`, or -1 (also for an empty line).
int32_t FindRecordLine(const std::string& line);

// The plain form of a folder name, by name alone (no link is followed):
// separators as the platform's own, a run of them as one, "." dropped, ".."
// taking back the name before it, none at the end. The root stays the root:
// "/" for any run of leading separators on POSIX; a drive's "C:\" and a
// share's leading pair where there are drives and shares.
std::string PlainFolder(const char* folder);

// Whether two folder names name the same folder: their plain forms, with
// letters without case where the file system has none. Records of earlier
// builds, written as typed, match as they are.
bool SameFolder(const char* a, const char* b);

// 1 when a present record lives in exactly the target folder, compared as the
// file system compares names, whichever separators either was written with;
// sets the folder-record index to it. 0 otherwise.
// The caller scans the record found.
int FindRecordByFolder();
