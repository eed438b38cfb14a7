#include "scan.h"

#include <cstring>

#include "platform/platform.h"
#include "records/file_entry.h"
#include "records/numbers.h"
#include "records/record_in_play.h"
#include "records/record_line.h"
#include "records/workspace.h"

namespace {

// The record's folder, held while its files are looked at; null when it is
// gone or has become a link.
PlatFolder* HoldCurrentFolder() { return PlatOpenFolder(gWorkspace.currentFolder, kPlatNoFollow); }

// Only a plain name inside the record's folder whose joined path fits is
// ever looked at or deleted.
bool InstalledFileName(const char* name) {
  char path[kPathSize];
  return IsPlainFileName(name) && JoinPath(path, kPathSize, name, gWorkspace.currentFolder) != nullptr;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
int64_t DaysSince1970(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Installed files are stamped 03:21 local time on their entry's date. Seen in
// another time zone (the user travelled, the machine's zone was changed) the
// same instant has another hour and often another date, and every file would
// count as modified and be kept by an uninstall. So a stamp also matches when
// it is 03:21 on the date in some whole time zone: UTC shifted by a multiple
// of a quarter hour from -12 h to +14 h. The seconds are whatever the file
// had.
constexpr int64_t kZoneStep = 15 * 60;
constexpr int64_t kWestmostZone = -12 * 4;  // in quarter hours
constexpr int64_t kEastmostZone = 14 * 4;
constexpr int64_t kStampSecondOfDay = 3 * 3600 + 21 * 60;
constexpr int64_t kSecondsLeftInMinute = 59;

bool StampedOnDate(const PlatFileInfo& info, uint64_t date) {
  if (info.date == date) return true;
  if (date > 0xFFFF) return false;
  int64_t year = 1980 + (int64_t)(date >> 9);
  int64_t month = (date >> 5) & 0xF;
  int64_t day = date & 0x1F;
  if (month < 1 || month > 12 || day < 1) return false;
  // The zone's offset o is the stamp's 03:21 taken as UTC, less the instant,
  // plus the seconds: within a minute above `before`.
  int64_t before = DaysSince1970(year, month, day) * 86400 + kStampSecondOfDay - info.written;
  int64_t quarters = before >= 0 ? (before + kZoneStep - 1) / kZoneStep : -(-before / kZoneStep);
  return quarters * kZoneStep - before <= kSecondsLeftInMinute && quarters >= kWestmostZone &&
         quarters <= kEastmostZone;
}

// The recorded numbers are compared whole: one too large for 32 bits never
// equals a real file's date or length. A link, pipe or device under the
// name is not the installed file and is never opened: modified.
int32_t StatusOf(PlatFolder* folder, const char* name, uint64_t date, uint64_t size) {
  PlatFileInfo info;
  if (folder == nullptr || !InstalledFileName(name) || PlatStatIn(folder, name, &info) != 0) return Missing;
  if (info.kind == kKindOther) return Modified;
  // What opening it for reading would refuse: a folder, no right to read.
  if (info.kind != kKindFile || !info.readable) return Missing;
  return (!StampedOnDate(info, date) || (uint64_t)info.length != size) ? Modified : Unchanged;
}

// A file is removed as the user agreed when it was scanned: one found
// unchanged then but modified now was never asked about, so it stays.
bool ChangedSinceScan(PlatFolder* folder, const FileEntry& entry) {
  return entry.status == Unchanged && StatusOf(folder, entry.name, entry.date, entry.size) == Modified;
}

// Fills the entry table from the record's FileEntries; gives the row count,
// or 0 when a row's numbers cannot be read or the Arena runs out.
uint32_t ScanEntries(PlatFolder* folder, const RecordEntry& record) {
  Workspace& w = gWorkspace;
  const char* text = w.listText;
  uint32_t end = record.endOffset;
  uint32_t p = record.entriesOffset;
  uint32_t i = 0;
  while (p < end && text[p] != kRecordEndMark) {
    uint32_t q = FieldEnd(text, p + 1, end);
    FileEntry& entry = w.entries[i];
    entry.name = static_cast<char*>(ArenaAlloc(q - p + 1));
    if (entry.name == nullptr) return 0;
    memcpy(entry.name, text + p, q - p);
    entry.name[q - p] = '\0';
    uint64_t date, size;
    if (ReadTwoNumbers(text + q + 1, text + end, &date, &size) != 2) return 0;
    entry.date = Clamp32(date);
    entry.size = Clamp32(size);

    entry.status = StatusOf(folder, entry.name, date, size);
    if (entry.status == Modified) w.modifiedCount += 1;
    if (entry.status == Missing) w.missingCount += 1;

    p = NextEntryStart(text, q, end);
    i += 1;
    if (i == kMaxEntries) break;
  }
  return i;
}

// Every call looks at the files as they are now: a page that shows a record
// never shows what was there before. The scan goes through `held` when the
// caller holds the record's folder, else through the folder opened for it.
void ScanRecordHeld(int32_t index, PlatFolder* held) {
  Workspace& w = gWorkspace;
  ScanBegun(index);
  w.modifiedCount = 0;
  w.missingCount = 0;
  if ((uint32_t)index >= w.recordCount) return;

  const RecordEntry& record = w.records[index];
  w.currentVersionText = record.versionText;
  w.typeLetter = (signed char)w.listText[record.startOffset];
  // A failed uninstall's mark stands where the record's files were listed.
  if (w.typeLetter > 'A' || record.endOffset == 0 || record.entriesOffset == kRemovalFailedMark) return;

  PlatFolder* folder = held != nullptr ? held : HoldCurrentFolder();
  ScanEnded(ScanEntries(folder, record));
  if (folder != nullptr && folder != held) PlatCloseFolder(folder);
}

}  // namespace

void ScanRecord(int32_t index) { ScanRecordHeld(index, nullptr); }

int UninstallRecordIn(int32_t index, int removeModified, PlatFolder* folder) {
  Workspace& w = gWorkspace;
  if (w.typeLetter > 'A' || (uint32_t)index >= w.recordCount) return 1;
  RecordEntry& record = w.records[index];
  if (record.folder == nullptr || !PlatExists(record.folder)) return 1;
  if (folder == nullptr) return kUninstallRefused;
  // The files as the caller's scan found them, which is what the user agreed
  // to remove; each is looked at again before it goes.
  if (index != w.lastScannedIndex) ScanRecordHeld(index, folder);
  int result = 0;
  for (uint32_t i = 0; i < w.entryCount; ++i) {
    const FileEntry& entry = w.entries[i];
    bool remove = entry.status == Unchanged || (removeModified != 0 && entry.status == Modified);
    if (!remove || !InstalledFileName(entry.name)) continue;
    if (ChangedSinceScan(folder, entry) || PlatDeleteIn(folder, entry.name) != kPlatDeleted) result = 1;
  }
  record.endOffset = 0;
  RecordRemoved();
  return result;
}

int UninstallRecord(int32_t index, int removeModified) {
  Workspace& w = gWorkspace;
  if ((uint32_t)index >= w.recordCount || w.records[index].folder == nullptr) return 1;
  PlatFolder* folder = PlatOpenFolder(w.records[index].folder, kPlatHeld);
  int result = UninstallRecordIn(index, removeModified, folder);
  if (folder != nullptr) PlatCloseFolder(folder);
  return result;
}
