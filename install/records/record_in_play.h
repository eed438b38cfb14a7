// The record in play: which record the pages show and the commands act on,
// which record the folder look-up found, what the last scan found and whether
// the table holds a change the list file does not. The fields are the
// Workspace's, where everything reads them; only these transitions assign
// currentRecord, folderRecordIndex, lastScannedIndex, currentFolder,
// versionFlag, entryCount and listChanged.
//
// The record in play is either a record of the table (0 <= currentRecord <
// recordCount) or gone (currentRecord == recordCount: none at start-up, or
// the one shown was removed by another program; a scan of it finds nothing).
//
//   from            transition                   to
//   (reset)         RecordInPlayAtStart()        gone; nothing scanned, nothing looked up
//   gone            StartWithRecord(i, ours)     record i, present
//   any             SelectRecord(i)              record i
//   any             ListReadAgain(k)             record k (its line found again), or gone when k < 0
//   gone            RecordGoneElsewhere()        gone, shown as removed
//   any             RecordRemoved()              the same; the record last scanned no longer
//                                                present, shown as removed
//
// The last scan (lastScannedIndex, entryCount): ScanBegun(i), for any i,
// counts no entry yet; ScanEnded(n) gives record i its n entries, i in the
// table; KeepShownScan() takes the entries shown as the record in play's,
// which is in the table.
//
// The folder look-up (folderRecordIndex) is -1 or a present record; a read
// of the list forgets it and the last scan, since both name the old table's
// rows. currentFolder is a copy of its own: it never points into a parse
// that a read of the list has replaced. Debug and sanitizer builds assert
// the chart.
#pragma once

#include <cstdint>

// The Workspace's initial values: nothing in play, scanned or looked up.
void RecordInPlayAtStart();

// Start-up: the record chosen from the first read of the list; `ourVersion`
// when it is of this ProductVersion.
void StartWithRecord(int32_t index, bool ourVersion);

// A page or a command turns to record `index` of the table.
void SelectRecord(int32_t index);

// The folder look-up's result: the present record living in the target
// folder, or -1 for none.
void FolderLookedUp(int32_t index);

// The table was built again from a fresh read, with the pending changes on
// it. `kept` is where the record in play now stands, found by its line, or
// -1 when its line is gone. Nothing counts as scanned or looked up.
void ListReadAgain(int32_t kept);

// A scan of record `index` begins: its folder becomes the current folder
// (none is kept for an index outside the table) and no entry is counted yet.
void ScanBegun(int32_t index);
// The scan listed `count` entries.
void ScanEnded(uint32_t count);
// The entries the page showed for the record in play count as its scan:
// they are what the user agreed to.
void KeepShownScan();

// This program's uninstall removed the record last scanned.
void RecordRemoved();
// The record in play, gone from the list another program saved, is shown
// as removed.
void RecordGoneElsewhere();

// The table now differs from the list file; or holds what it holds, after a
// save or a read.
void ListChangeMade();
void ListAsStored();
