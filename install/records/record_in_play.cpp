/*
 * Moves the shared gWorkspace fields from one state to the next, a small function for each
 * transition. The asserts spell out what the caller must have arranged beforehand, and are gone
 * where NDEBUG is defined. A scan goes through ScanBegun and then ScanEnded, which relies on the
 * index stored by the first. Folder names pass through one string owned here, into which
 * currentFolder points.
 */
#include "record_in_play.h"

#include <cassert>
#include <string>

#include "workspace.h"

namespace {

bool InTable(int32_t index) { return index >= 0 && (uint32_t)index < gWorkspace.recordCount; }

[[maybe_unused]] bool Present(int32_t index) { return InTable(index) && gWorkspace.records[index].endOffset != 0; }

// The current folder's own copy, so that it outlives the parse it came from.
std::string& FolderInPlay() {
  static auto* folder = new std::string;  // never destroyed: currentFolder may be read at exit
  return *folder;
}

void SetCurrentFolder(const char* folder) {
  if (folder == nullptr) {
    gWorkspace.currentFolder = nullptr;
    return;
  }
  FolderInPlay() = folder;
  // Taken anew after the assignment, since a longer name may have moved the string's buffer.
  gWorkspace.currentFolder = FolderInPlay().c_str();
}

}  // namespace

void RecordInPlayAtStart() {
  Workspace& w = gWorkspace;
  // Row 0 counts as gone only while recordCount is 0 as well, so the caller clears that
  // beforehand.
  w.currentRecord = 0;
  w.folderRecordIndex = -1;
  w.lastScannedIndex = -1;
  w.entryCount = 0;
  w.versionFlag = kVersionNone;
  w.listChanged = 0;
  SetCurrentFolder(nullptr);
}

void StartWithRecord(int32_t index, bool ourVersion) {
  Workspace& w = gWorkspace;
  assert(Present(index));
  w.currentRecord = index;
  if (ourVersion) w.versionFlag = kVersionOurs;
  SetCurrentFolder(w.records[index].folder);
}

void SelectRecord(int32_t index) {
  assert(InTable(index));
  gWorkspace.currentRecord = index;
}

void FolderLookedUp(int32_t index) {
  assert(index == -1 || Present(index));
  gWorkspace.folderRecordIndex = index;
}

void ListReadAgain(int32_t kept) {
  Workspace& w = gWorkspace;
  assert(kept == -1 || InTable(kept));
  // Needs the new recordCount already in place: with 3 records and kept at -1, this gives 3, one
  // past the last row.
  w.currentRecord = kept >= 0 ? kept : (int32_t)w.recordCount;
  w.lastScannedIndex = -1;
  w.folderRecordIndex = -1;
}

void ScanBegun(int32_t index) {
  Workspace& w = gWorkspace;
  w.lastScannedIndex = index;
  w.entryCount = 0;
  // A gone record has no row to read a folder from.
  if (InTable(index)) SetCurrentFolder(w.records[index].folder);
}

void ScanEnded(uint32_t count) {
  assert(InTable(gWorkspace.lastScannedIndex) && count <= kMaxEntries);
  gWorkspace.entryCount = count;
}

void KeepShownScan() {
  assert(InTable(gWorkspace.currentRecord));
  gWorkspace.lastScannedIndex = gWorkspace.currentRecord;
}

void RecordRemoved() {
  Workspace& w = gWorkspace;
  // The caller must have zeroed endOffset first.
  assert(InTable(w.lastScannedIndex) && w.records[w.lastScannedIndex].endOffset == 0);
  w.entryCount = 0;
  w.listChanged = 1;
  w.versionFlag = kVersionRemoved;
}

void RecordGoneElsewhere() {
  Workspace& w = gWorkspace;
  assert(!InTable(w.currentRecord));
  w.entryCount = 0;
  w.versionFlag = kVersionRemoved;
}

void ListChangeMade() { gWorkspace.listChanged = 1; }

void ListAsStored() { gWorkspace.listChanged = 0; }
