#include "extract.h"

#include <cassert>
#include <cstring>

#include "platform/platform.h"
#include "records/numbers.h"

namespace {

FileWrittenCall gFileWritten = nullptr;

// Every installed file shows 03:21 as its time of day.
constexpr uint16_t kStampTimeOfDay = (3 << 11) | (21 << 5);
constexpr uint16_t kTwoSecondField = 0x1F;

// Reads the header up to its '<' and puts a zero in the '<''s place.
bool ReadHeader(PlatFile* archive, char* text, uint32_t* length) {
  uint32_t stored = 0;
  for (;;) {
    int c = PlatReadByte(archive);
    if (c < 0 || stored == kHeaderTextSize) return false;
    if (c == kHeaderEnd) break;
    text[stored++] = (char)c;
  }
  assert(stored < kHeaderTextSize);
  text[stored] = '\0';
  *length = stored;
  return true;
}

// A NAME to create, cut out of the header in place for the moment, so any
// length can be checked.
bool SafeEntryName(char* header, uint32_t p, uint32_t q) {
  char saved = header[q];
  header[q] = '\0';
  bool safe = IsEntryName(header + p, q - p);
  header[q] = saved;
  return safe;
}

// Every NAME, found as ExtractEntries steps through the header, checked before
// any file is written, so a bad name leaves nothing of its archive behind.
// What else is malformed ExtractEntries finds in its turn.
bool EntryNamesSafe(char* header, uint32_t length) {
  uint32_t p = 0;
  while (p < length) {
    uint32_t q = FieldEnd(header, p, length);
    if (q == p || q == length) return true;
    if (!SafeEntryName(header, p, q)) return false;
    p = NextEntryStart(header, q, length);
  }
  return true;
}

// Joins the NAME at [p, q) to the target folder; false when it does not fit.
bool JoinEntryPath(char* header, uint32_t p, uint32_t q, char* path) {
  char saved = header[q];
  header[q] = '\0';
  bool joined = JoinPath(path, kPathSize, header + p, gWorkspace.targetFolder) != nullptr;
  header[q] = saved;
  return joined;
}

// The whole path is tested, so a folder ending in "VX" counts as well.
bool NeedsFolderMarker(const char* path) {
  size_t n = strlen(path);
  return n >= 8 && memcmp(path + n - 4, ".EXE", 4) == 0 && path[n - 8] == 'V' && path[n - 7] == 'X';
}

// Creates, writes, stamps and closes one file in the held target folder;
// false unless all of it is on disk. What the name holds goes first, when it
// is a file or a link; a pipe, a device or a folder stays and the creation
// fails.
bool WriteStampedFile(PlatFolder* target, const char* name, const unsigned char* data, uint32_t size,
                      uint64_t date) {
  if (target == nullptr) return false;
  PlatDeleteIn(target, name);
  PlatFile* file = PlatCreateIn(target, name, 0);
  if (file == nullptr) return false;
  bool written = PlatWrite(file, data, size) == 0;
  uint16_t oldDate, time;
  PlatGetDosDateTime(file, &oldDate, &time);
  PlatSetDosDateTime(file, (uint16_t)date, kStampTimeOfDay | (time & kTwoSecondField));
  return PlatClose(file) == 0 && written;
}

// Writes every file the header lists; gives 0, a code to add, or a marker code.
int32_t ExtractEntries(PlatFile* archive, PlatFolder* target, char* header, uint32_t length) {
  Workspace& w = gWorkspace;
  uint32_t p = 0;
  while (p < length) {
    uint32_t p0 = p;
    uint32_t q = FieldEnd(header, p, length);
    if (q == p || q == length) return kHeaderMalformed;
    char path[kPathSize];
    bool joined = JoinEntryPath(header, p, q, path);
    uint64_t date, listedSize;
    if (ReadTwoNumbers(header + q + 1, header + length, &date, &listedSize) != 2) return kHeaderMalformed;
    p = NextEntryStart(header, q, length);

    if (listedSize > kMaxFileSize) return kFileTooLarge;
    uint32_t size = (uint32_t)listedSize;
    if (PlatRead(archive, w.fileData, size) != size) return kDataCutShort;
    if (!joined) return kFileNotCreated;
    if (NeedsFolderMarker(path)) {
      int patched = PatchFolderMarker(w.fileData, size, w.targetFolder);
      if (patched != kMarkerPatched) return kMarkerFailed + patched;
    }
    char name[kPathSize];  // fits: it fitted in the joined path
    memcpy(name, header + p0, q - p0);
    name[q - p0] = '\0';
    if (!WriteStampedFile(target, name, w.fileData, size, date)) return kFileNotCreated;
    if (gFileWritten != nullptr) gFileWritten();
  }
  return p == length ? 0 : kHeaderMalformed;
}

// Every file is made through the handle the install holds: a folder or file
// swapped for a link by another user is never written through.
int32_t ExtractOpenArchive(PlatFile* archive, PlatFolder* target, uint32_t index) {
  if (index >= kArchiveCount) return kArchiveBadIndex;
  char* header = gWorkspace.headerText[index];
  uint32_t length;
  if (!ReadHeader(archive, header, &length)) return kHeaderUnended;
  if (!EntryNamesSafe(header, length)) return kHeaderMalformed;
  return ExtractEntries(archive, target, header, length);
}

}  // namespace

void SetFileWrittenCall(FileWrittenCall call) { gFileWritten = call; }

namespace {

// Where the extractor left the archives: the install's own folder, else TMP.
const char* ArchiveFolder() {
  const Workspace& w = gWorkspace;
  return w.workFolder[0] != '\0' ? w.workFolder : w.tmpFolder;
}

}  // namespace

uint32_t CountArchiveFiles(const char* name, uint32_t index) {
  char archivePath[kTempPathSize];
  if (index >= kArchiveCount || JoinPath(archivePath, sizeof archivePath, name, ArchiveFolder()) == nullptr)
    return 0;
  PlatFile* archive = PlatOpenRead(archivePath, kPlatNoFollow | kPlatOwnFile);
  if (archive == nullptr) return 0;
  char* header = gWorkspace.headerText[index];
  uint32_t length = 0, count = 0;
  uint32_t p = 0;
  bool read = ReadHeader(archive, header, &length);
  while (read && p < length) {
    uint32_t q = FieldEnd(header, p, length);
    if (q == p || q == length) break;
    count += 1;
    p = NextEntryStart(header, q, length);
  }
  PlatClose(archive);
  return count;
}

void ExtractArchive(PlatFolder* target, const char* name, uint32_t index) {
  Workspace& w = gWorkspace;
  if (w.extractionErrorCount >= kExtractFailed) return;
  char archivePath[kTempPathSize];
  PlatFile* archive = nullptr;
  if (JoinPath(archivePath, sizeof archivePath, name, ArchiveFolder()) != nullptr) {
    archive = PlatOpenRead(archivePath, kPlatNoFollow | kPlatOwnFile);
  }
  if (archive == nullptr) {
    w.extractionErrorCount += kArchiveNotOpened;
    return;
  }
  int32_t code = ExtractOpenArchive(archive, target, index);
  PlatClose(archive);
  if (code == 0) {
    PlatDelete(archivePath);
    w.extractionErrorCount += kArchiveExtracted;
  } else if (code >= kMarkerFailed) {
    w.extractionErrorCount = code;  // replaces the count of the archives before
  } else {
    w.extractionErrorCount += code;
  }
}

int PatchFolderMarker(unsigned char* data, uint32_t size, const char* folder) {
  if (size < kFolderMarkerLength) return kMarkerNotFound;
  uint32_t last = size - kFolderMarkerLength;
  uint32_t at = 0;
  while (at <= last && memcmp(data + at, kFolderMarker, kFolderMarkerLength) != 0) ++at;
  if (at > last) return kMarkerNotFound;
  size_t length = strlen(folder);
  if (length < kMinMarkerFolder || length > kMaxMarkerFolder) return kMarkerBadFolder;
  for (size_t i = 0; i <= length && at + i < size; ++i) data[at + i] = (unsigned char)folder[i];
  return kMarkerPatched;
}
