// The record table: one entry per InstallRecord line of the list text.
#pragma once

#include <cstdint>

constexpr uint32_t kMaxParsedRecords = 249;
constexpr uint32_t kShortLineLimit = 30;  // a line feed this close to the line start ends no line
// The default folder: these two inside the ProgramFiles folder.
constexpr char kMakerFolderName[] = "tarn";
constexpr char kProductFolderName[] = "VXR4";

// Builds the record table from the list text and chooses the current record,
// the version flag, the current folder and the target folder.
void ParseInstallList();

// 1 when a present record lives in exactly the target folder, compared as the
// file system compares names, whichever separators either was written with;
// sets the folder-record index to it. 0 otherwise.
// The caller scans the record found.
int FindRecordByFolder();
