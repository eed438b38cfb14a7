#include "install_list.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "../platform/platform.h"
#include "checksum.h"
#include "workspace.h"

namespace {

// Advances the scrambler's state by one byte; its low 8 bits are the byte's
// mask. Only the low 16 bits of the state ever reach them: the mask and the
// carry of the +1 act on them and upwards, and the shift's bit 16 comes back
// as bit 0. So the step is a 16-bit xor, +1 and rotation, three cycles long.
inline uint16_t ScramblerStep(uint16_t s) {
  s = (uint16_t)((s ^ kListMask) + 1);
  return (uint16_t)((s << 1) | (s >> 15));
}

}  // namespace

void ListScrambler(unsigned char* buffer, uint32_t length, uint32_t seed) {
  uint16_t s = (uint16_t)seed;
  for (uint32_t i = 0; i < length; ++i) {
    s = ScramblerStep(s);
    buffer[i] ^= (unsigned char)(s & 0xFF);
  }
}

uint32_t UnscrambleAndSum(unsigned char* buffer, uint32_t length, uint32_t seed) {
  uint16_t s = (uint16_t)seed;
  uint32_t sum = kChecksumStart;
  for (uint32_t i = 0; i < length; ++i) {
    s = ScramblerStep(s);
    buffer[i] ^= (unsigned char)(s & 0xFF);
    sum = ChecksumStep(sum, buffer[i]);
  }
  return sum;
}

namespace {

// Gives true when the file held a valid list, now in the list text.
bool LoadListFrom(const char* folder) {
  Workspace& w = gWorkspace;
  char path[kPathSize];
  if (JoinPath(path, sizeof path, kInstallListName, folder) == nullptr) return false;
  unsigned char* text = reinterpret_cast<unsigned char*>(w.listText);
  uint32_t read = 0;
  // A list that is not the user's own counts as absent: TEMP may be shared.
  if (PlatFile* file = PlatOpenRead(path, kPlatOwnFile)) {
    read = (uint32_t)PlatRead(file, text, kListTextSize);
    PlatClose(file);
  }
  if (read < 4) return false;
  uint32_t n = read - 4;
  uint32_t sum = UnscrambleAndSum(text, n, kListSeed);
  uint32_t stored = text[n] | (uint32_t)text[n + 1] << 8 | (uint32_t)text[n + 2] << 16 |
                    (uint32_t)text[n + 3] << 24;
  if (sum != stored) return false;
  w.listLength = n;
  return true;
}

// The same folder, trailing separators aside.
bool SameFolderText(const char* a, const char* b) {
  size_t m = strlen(a), n = strlen(b);
  while (m > 1 && IsPathSeparator(a[m - 1])) --m;
  while (n > 1 && IsPathSeparator(b[n - 1])) --n;
  if (m != n) return false;
  for (size_t i = 0; i < m; ++i) {
    char x = a[i], y = b[i];
    if (IsPathSeparator(x) && IsPathSeparator(y)) continue;
    if (kNamesIgnoreCase && x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
    if (kNamesIgnoreCase && y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The second copy lives in the state folder, unless TEMP is that folder.
bool HasCopy() {
  const Workspace& w = gWorkspace;
  return w.stateFolder != nullptr && w.stateFolder[0] != '\0' && !SameFolderText(w.stateFolder, w.tempFolder);
}

}  // namespace

void LoadInstallList() {
  Workspace& w = gWorkspace;
  w.listLength = 0;
  if (LoadListFrom(w.tempFolder)) return;
  // Cleaners of temporary folders delete old files in TEMP; the copy outlives them.
  if (HasCopy()) LoadListFrom(w.stateFolder);
}

namespace {

// Copies the present records into the save text, in table order.
uint32_t CompactListText() {
  Workspace& w = gWorkspace;
  uint32_t to = 0;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    if (record.endOffset == 0) continue;
    uint32_t length = record.endOffset - record.startOffset;
    if (length > kListTextSize - to) length = kListTextSize - to;
    memcpy(w.saveText + to, w.listText + record.startOffset, length);
    to += length;
  }
  return to;
}

// Tries this many names before the save of one folder gives up.
constexpr int kNewNameTries = 16;

// Creates a new file beside the list under a name no other run picks, and
// exclusively, so that nothing planted is written through; `newPath` gets
// its name.
PlatFile* CreateNewListFile(const char* folder, char* newPath) {
  static uint32_t counter = 0;
  int local = 0;
  for (int attempt = 0; attempt < kNewNameTries; ++attempt) {
    uint64_t ticks = (uint64_t)std::chrono::steady_clock::now().time_since_epoch().count();
    uint32_t unique = (uint32_t)(ticks ^ (ticks >> 32) ^ (uintptr_t)&local) * 2654435761u + ++counter;
    char name[sizeof kInstallListNewName + 9];
    snprintf(name, sizeof name, "%s.%08X", kInstallListNewName, (unsigned)unique);
    if (JoinPath(newPath, kPathSize, name, folder) == nullptr) return nullptr;
    PlatFile* file = PlatOpenWrite(newPath, kPlatExclusive | kPlatNoFollow | kPlatOwnerOnly | kPlatSync);
    if (file != nullptr) return file;
    if (!PlatExists(newPath)) return nullptr;  // not a name clash: another try fares no better
  }
  return nullptr;
}

// Replaces the list in `folder` with `length` bytes of text and the checksum
// after them (none: deletes it). 0 when the folder holds the new list.
int StoreList(const char* folder, const unsigned char* bytes, uint32_t length) {
  char path[kPathSize];
  if (JoinPath(path, sizeof path, kInstallListName, folder) == nullptr) return -1;
  if (length == 0) {
    PlatDelete(path);
    return 0;
  }
  char newPath[kPathSize];
  PlatFile* file = CreateNewListFile(folder, newPath);
  if (file == nullptr) return -1;
  int result = PlatWrite(file, bytes, length + 4);
  if (PlatClose(file) != 0) result = -1;
  if (result != 0 || PlatRename(newPath, path) != 0) {
    PlatDelete(newPath);
    return -1;
  }
  // The rename is on the disk only once its folder is: a failure here cannot
  // be mended, and the list in place is the new one either way.
  PlatSyncFolder(folder);
  return 0;
}

PlatLock* gListLock = nullptr;
int gListLockDepth = 0;
long gListLockWait = kListLockWaitMilliseconds;

}  // namespace

int SaveInstallList() {
  Workspace& w = gWorkspace;
  if (w.listChanged == 0 || w.tempFolder[0] == '\0') return kListSaved;
  if (LockInstallList() != 0) return kListBusy;
  uint32_t length = CompactListText();
  if (length > kMaxStoredText) length = kMaxStoredText;
  unsigned char* text = reinterpret_cast<unsigned char*>(w.saveText);
  uint32_t sum = Checksum32(text, length);
  for (int i = 0; i < 4; ++i) text[length + i] = (unsigned char)(sum >> (8 * i));
  ListScrambler(text, length, kListSeed);

  int result = StoreList(w.tempFolder, text, length) == 0 ? kListSaved : kListNotSaved;
  if (HasCopy() && StoreList(w.stateFolder, text, length) == 0 && result != kListSaved) {
    // TEMP's old list would win over the copy at the next start: it goes, if it can.
    char path[kPathSize];
    if (JoinPath(path, sizeof path, kInstallListName, w.tempFolder) != nullptr) PlatDelete(path);
    result = kListCopyOnly;
  }
  if (result != kListNotSaved) w.listChanged = 0;
  UnlockInstallList();
  return result;
}

int LockInstallList() {
  const Workspace& w = gWorkspace;
  if (gListLockDepth > 0) {
    ++gListLockDepth;
    return 0;
  }
  // With no folder at all there is no list to save, and nothing to guard.
  const char* folder = w.stateFolder != nullptr && w.stateFolder[0] != '\0' ? w.stateFolder : w.tempFolder;
  if (folder != nullptr && folder[0] != '\0') {
    char path[kPathSize];
    if (JoinPath(path, sizeof path, kInstallListLockName, folder) == nullptr) return kListBusy;
    gListLock = PlatLockFile(path, gListLockWait);
    if (gListLock == nullptr) return kListBusy;
  }
  gListLockDepth = 1;
  return 0;
}

void UnlockInstallList() {
  if (gListLockDepth == 0 || --gListLockDepth > 0) return;
  PlatUnlock(gListLock);
  gListLock = nullptr;
}

void SetListLockWait(long milliseconds) { gListLockWait = milliseconds; }

void AppendListText(const char* text) {
  Workspace& w = gWorkspace;
  size_t length = strlen(text);
  if (length + w.listLength + 1 >= kListTextSize) return;
  memcpy(w.listText + w.listLength, text, length + 1);
  w.listLength += (uint32_t)length;
}

void AppendInstallRecord() {
  Workspace& w = gWorkspace;
  if (w.recordCount >= kMaxRecords) return;
  RecordEntry& record = w.records[w.recordCount];
  record.startOffset = w.listLength;
  AppendListText("A ");
  AppendListText(kProductVersion);
  AppendListText(" \"");
  AppendListText(w.targetFolder);
  AppendListText("\" ");
  for (uint32_t i = 0; i < kArchiveCount; ++i) AppendListText(w.headerText[i]);
  AppendListText("*\r\n");
  record.endOffset = w.listLength;
  w.recordCount += 1;
  w.listChanged = 1;
}
