// Scanning an InstallRecord's files and uninstalling them.
#pragma once

#include <cstdint>

// Fills the entry table with the record's files and their FileStatus as they
// are now.
void ScanRecord(int32_t index);

// Deletes the record's unchanged files (and modified ones when asked) and marks
// the record removed. It works from the last scan when that was of this
// record, and scans it otherwise. 0 when every deletion succeeded; 1 when the call was
// refused or a deletion failed.
int UninstallRecord(int32_t index, int removeModified);
