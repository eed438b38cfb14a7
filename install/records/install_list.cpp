#include "install_list.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "checksum.h"
#include "platform/platform.h"
#include "record_table.h"
#include "workspace.h"

namespace {

// Advances the scrambler's state by one byte; its low 8 bits are the byte's
// mask. Only the low 16 bits of the state ever reach them: the mask and the
// carry of the +1 act on them and upwards, and the shift's bit 16 comes back
// as bit 0. So the step is a 16-bit xor, +1 and rotation, three cycles long.
constexpr uint16_t ScramblerStep(uint16_t s) {
  s = (uint16_t)((s ^ kListMask) + 1);
  return (uint16_t)((s << 1) | (s >> 15));
}

// The step is a one-to-one map of the 16-bit state and never looks at the
// data, so from the seed on the masks repeat: the state comes back to the
// seed within 65,536 steps.
constexpr uint32_t ScramblerPeriod(uint16_t seed) {
  uint32_t period = 1;
  for (uint16_t s = ScramblerStep(seed); s != seed; s = ScramblerStep(s)) ++period;
  return period;
}

constexpr uint32_t kListPeriod = ScramblerPeriod((uint16_t)kListSeed);  // 20,942

// One period of the list seed's masks, made by the compiler: unscrambling
// becomes an xor with a table, with no chain of steps left to wait for.
struct ListMasks {
  unsigned char mask[kListPeriod];
};

constexpr ListMasks MakeListMasks() {
  ListMasks masks{};
  uint16_t s = (uint16_t)kListSeed;
  for (uint32_t i = 0; i < kListPeriod; ++i) {
    s = ScramblerStep(s);
    masks.mask[i] = (unsigned char)(s & 0xFF);
  }
  return masks;
}

constexpr ListMasks kListMasks = MakeListMasks();

// Scrambles or unscrambles up to one period of bytes that begins at a
// multiple of the period, a word at a time.
void XorListMasks(unsigned char* block, uint32_t length) {
  const unsigned char* mask = kListMasks.mask;
  uint32_t i = 0;
  for (; i + sizeof(uint64_t) <= length; i += sizeof(uint64_t)) {
    uint64_t word, masks;
    memcpy(&word, block + i, sizeof word);
    memcpy(&masks, mask + i, sizeof masks);
    word ^= masks;
    memcpy(block + i, &word, sizeof word);
  }
  for (; i < length; ++i) block[i] ^= mask[i];
}

// Unscrambles the list text in place and gives its Checksum32, a period at a
// time, so each piece is summed while it is still in the cache.
uint32_t UnscrambleListAndSum(unsigned char* text, uint32_t length) {
  uint32_t sum = kChecksumStart;
  for (uint32_t at = 0; at < length; at += kListPeriod) {
    uint32_t piece = length - at < kListPeriod ? length - at : kListPeriod;
    XorListMasks(text + at, piece);
    sum = Checksum32(text + at, piece, sum);
  }
  return sum;
}

}  // namespace

void ListScrambler(unsigned char* buffer, uint32_t length, uint32_t seed) {
  if ((uint16_t)seed == (uint16_t)kListSeed) {
    for (uint32_t at = 0; at < length; at += kListPeriod) {
      XorListMasks(buffer + at, length - at < kListPeriod ? length - at : kListPeriod);
    }
    return;
  }
  uint16_t s = (uint16_t)seed;
  for (uint32_t i = 0; i < length; ++i) {
    s = ScramblerStep(s);
    buffer[i] ^= (unsigned char)(s & 0xFF);
  }
}

bool ReadListFile(const char* path, char* listText, uint32_t* length) {
  *length = 0;
  unsigned char* text = reinterpret_cast<unsigned char*>(listText);
  // Opened as the archives are: TEMP may be shared.
  PlatFile* file = PlatOpenRead(path, kPlatNoFollow | kPlatOwnFile);
  if (file == nullptr) return false;
  uint32_t read = (uint32_t)PlatRead(file, text, kListTextSize);
  PlatClose(file);
  if (read < kChecksumSize) return false;
  uint32_t n = read - kChecksumSize;
  if (UnscrambleListAndSum(text, n) != LoadChecksum32(text + n)) return false;
  *length = n;
  return true;
}

namespace {

// Gives true when the file held a valid list, now in the list text.
bool LoadListFrom(const char* folder) {
  Workspace& w = gWorkspace;
  char path[kTempPathSize];
  if (JoinPath(path, sizeof path, kInstallListName, folder) == nullptr) return false;
  uint32_t length;
  if (!ReadListFile(path, w.listText, &length)) return false;
  w.listLength = length;
  return true;
}

// The second copy lives in the state folder, unless TEMP is that folder.
bool HasCopy() {
  const Workspace& w = gWorkspace;
  return w.stateFolder != nullptr && w.stateFolder[0] != '\0' && !SameFolder(w.stateFolder, w.tempFolder);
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
    if (JoinPath(newPath, kTempPathSize, name, folder) == nullptr) return nullptr;
    PlatFile* file = PlatOpenWrite(newPath, kPlatExclusive | kPlatNoFollow | kPlatOwnerOnly | kPlatSync);
    if (file != nullptr) return file;
    if (!PlatExists(newPath)) return nullptr;  // not a name clash: another try fares no better
  }
  return nullptr;
}

// Replaces the list in `folder` with `length` bytes of text and the checksum
// after them (none: deletes it). 0 when the folder holds the new list.
int StoreList(const char* folder, const unsigned char* bytes, uint32_t length) {
  char path[kTempPathSize];
  if (JoinPath(path, sizeof path, kInstallListName, folder) == nullptr) return -1;
  if (length == 0) {
    PlatDelete(path);
    return 0;
  }
  char newPath[kTempPathSize];
  PlatFile* file = CreateNewListFile(folder, newPath);
  if (file == nullptr) return -1;
  int result = PlatWrite(file, bytes, length + kChecksumSize);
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
  StoreChecksum32(text + length, Checksum32(text, length));
  ListScrambler(text, length, kListSeed);

  int result = StoreList(w.tempFolder, text, length) == 0 ? kListSaved : kListNotSaved;
  if (HasCopy() && StoreList(w.stateFolder, text, length) == 0 && result != kListSaved) {
    // TEMP's old list would win over the copy at the next start: it goes, if it can.
    char path[kTempPathSize];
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
    char path[kTempPathSize];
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
