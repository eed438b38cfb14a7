#include "scan.h"

#include <cstring>

#include "../platform/platform.h"
#include "../records/numbers.h"
#include "../records/record_line.h"
#include "../records/workspace.h"

namespace {

// Only a plain name inside the record's folder is ever opened or deleted.
bool InstalledFilePath(char* path, const char* name) {
  return IsPlainFileName(name) &&
         JoinPath(path, kPathSize, name, gWorkspace.currentFolder) != nullptr;
}

// The recorded numbers are compared whole: one too large for 32 bits never
// equals a real file's date or length.
int32_t StatusOf(const char* name, uint64_t date, uint64_t size) {
  char path[kPathSize];
  PlatFileInfo info;
  if (!InstalledFilePath(path, name) || PlatStat(path, &info) != 0) return Missing;
  // What opening it for reading would refuse: a folder, a device, no right to read.
  if (info.kind != kKindFile || !info.readable) return Missing;
  return (info.date != date || (uint64_t)info.length != size) ? Modified : Unchanged;
}

// A file is removed as the user agreed when it was scanned: one found
// unchanged then but modified now was never asked about, so it stays.
bool ChangedSinceScan(const FileEntry& entry) {
  return entry.status == Unchanged && StatusOf(entry.name, entry.date, entry.size) == Modified;
}

uint32_t SkipToken(const char* text, uint32_t p, uint32_t end) {
  while (p < end && text[p] != ' ') ++p;
  return p + 1;
}

}  // namespace

void ScanRecord(int32_t index) {
  Workspace& w = gWorkspace;
  if (index == w.lastScannedIndex) return;
  w.lastScannedIndex = index;
  w.entryCount = 0;
  w.modifiedCount = 0;
  w.missingCount = 0;
  if ((uint32_t)index >= w.recordCount) return;

  const RecordEntry& record = w.records[index];
  w.currentFolder = record.folder;
  w.currentVersionText = record.versionText;
  w.typeLetter = (signed char)w.listText[record.startOffset];
  if (w.typeLetter > 'A' || record.endOffset == 0) return;

  const char* text = w.listText;
  uint32_t end = record.endOffset;
  uint32_t p = record.entriesOffset;
  uint32_t i = 0;
  while (p < end && text[p] != kRecordEndMark) {
    uint32_t q = p + 1;
    while (q < end && text[q] != ' ') ++q;
    FileEntry& entry = w.entries[i];
    entry.name = static_cast<char*>(ArenaAlloc(q - p + 1));
    if (entry.name == nullptr) return;
    memcpy(entry.name, text + p, q - p);
    entry.name[q - p] = '\0';
    uint64_t date, size;
    if (ReadTwoNumbers(text + q + 1, text + end, &date, &size) != 2) return;
    entry.date = Clamp32(date);
    entry.size = Clamp32(size);

    entry.status = StatusOf(entry.name, date, size);
    if (entry.status == Modified) w.modifiedCount += 1;
    if (entry.status == Missing) w.missingCount += 1;

    p = SkipToken(text, q + 1, end);
    p = SkipToken(text, p, end);
    i += 1;
    if (i == kMaxEntries) break;
  }
  w.entryCount = i;
}

int UninstallRecord(int32_t index, int removeModified) {
  Workspace& w = gWorkspace;
  if (w.typeLetter > 'A' || (uint32_t)index >= w.recordCount) return 1;
  RecordEntry& record = w.records[index];
  if (record.folder == nullptr || !PlatExists(record.folder)) return 1;
  ScanRecord(index);

  int result = 0;
  for (uint32_t i = 0; i < w.entryCount; ++i) {
    const FileEntry& entry = w.entries[i];
    bool remove = entry.status == Unchanged || (removeModified != 0 && entry.status == Modified);
    char path[kPathSize];
    if (!remove || !InstalledFilePath(path, entry.name)) continue;
    if (ChangedSinceScan(entry) || PlatDelete(path) != 0) result = 1;
  }
  record.endOffset = 0;
  w.entryCount = 0;
  w.listChanged = 1;
  w.versionFlag = kVersionRemoved;
  return result;
}
