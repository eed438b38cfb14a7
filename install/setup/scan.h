// Scanning an InstallRecord's files and uninstalling them.
#pragma once

#include <cstdint>

struct PlatFolder;

// Fills the entry table with the record's files and their FileStatus as they
// are now.
void ScanRecord(int32_t index);

// UninstallRecord's result when the record's folder is there but cannot be
// held: it is a link, or it or a folder on its way may be changed by other
// users. Nothing was deleted and the record stays.
constexpr int kUninstallRefused = 2;

// Deletes the record's unchanged files (and modified ones when asked) and marks
// the record removed. It works from the last scan when that was of this
// record, and scans it otherwise. 0 when every deletion succeeded; 1 when the
// call was refused or a deletion failed; kUninstallRefused. The record's
// folder is held as the install holds its target (kPlatHeld) from the scan to
// the end.
int UninstallRecord(int32_t index, int removeModified);

// The same through `folder`, the record's folder as the caller holds it
// (kPlatHeld; null when it could not be held), which stays open for the
// caller: the install's target, or the folder the uninstall then removes.
int UninstallRecordIn(int32_t index, int removeModified, PlatFolder* folder);
