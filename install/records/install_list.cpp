#include "install_list.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checksum.h"
#include "platform/platform.h"
#include "record_in_play.h"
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

ListRead ReadListFile(const char* path, char* listText, uint32_t* length, bool othersAbsent) {
  *length = 0;
  unsigned char* text = reinterpret_cast<unsigned char*>(listText);
  // Opened as the archives are: TEMP may be shared.
  PlatFile* file = PlatOpenRead(path, kPlatNoFollow | kPlatOwnFile);
  if (file == nullptr) {
    PlatWhose whose = PlatWhoseName(path);
    if (whose == kWhoseNone || (whose == kWhoseOthers && othersAbsent)) return kListAbsent;
    return kListUnreadable;
  }
  uint32_t read = (uint32_t)PlatRead(file, text, kListTextSize);
  PlatClose(file);
  if (read < kChecksumSize) return kListDamaged;
  uint32_t n = read - kChecksumSize;
  if (UnscrambleListAndSum(text, n) != LoadChecksum32(text + n)) return kListDamaged;
  *length = n;
  return kListReadWhole;
}

namespace {

// Fills one place of the table: the folder and the list's name in it.
bool SetPlace(char* path, char* folderCopy, const char* folder) {
  if (JoinPath(path, kTempPathSize, kInstallListName, folder) == nullptr) return false;
  snprintf(folderCopy, kTempPathSize, "%s", folder);
  return true;
}

}  // namespace

void SetListPlaces() {
  Workspace& w = gWorkspace;
  ListPlaces& places = w.places;
  places = ListPlaces{};
  bool haveTemp = w.tempFolder != nullptr && w.tempFolder[0] != '\0';
  bool havePrivate = w.stateFolder != nullptr && w.stateFolder[0] != '\0' &&
                     SetPlace(places.list, places.listFolder, w.stateFolder);
  if (!havePrivate) {
    places.tempOnly = true;
    if (haveTemp) SetPlace(places.list, places.listFolder, w.tempFolder);
    return;
  }
  // TEMP may be the private folder itself: then there is one file.
  if (haveTemp && !SameFolder(w.stateFolder, w.tempFolder)) SetPlace(places.copy, places.copyFolder, w.tempFolder);
}

void LoadInstallList() {
  Workspace& w = gWorkspace;
  const ListPlaces& places = w.places;
  w.listLength = 0;
  w.damagedPlace = kNoPlaceDamaged;
  w.listRead = kListAbsent;
  if (places.list[0] == '\0') return;
  uint32_t length = 0;
  // TEMP's list, as the list itself where it is the only one, may be another
  // user's in a shared TEMP: it is not this user's list.
  w.listRead = ReadListFile(places.list, w.listText, &length, places.tempOnly);
  if (w.listRead == kListDamaged) w.damagedPlace = kListPlaceDamaged;
  if (w.listRead == kListAbsent && places.copy[0] != '\0') {
    // The first run with a private folder: TEMP's list is taken over.
    w.listRead = ReadListFile(places.copy, w.listText, &length, true);
    if (w.listRead == kListDamaged) w.damagedPlace = kCopyPlaceDamaged;
  }
  assert(length <= kMaxStoredText);
  w.listLength = length;
}

namespace {

// The bytes of record `index`'s line, present or not.
uint32_t LineLength(uint32_t index) { return RecordLineLength((int32_t)index); }

// Walks what a save keeps, in the order it keeps it: the present records in
// table order, then every stretch of text no record covers (lines that could
// not be parsed, lines past the table, a last line without its end),
// unchanged. `use` gets each stretch.
template <typename Use>
void ForEachKeptStretch(Use use) {
  const Workspace& w = gWorkspace;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    if (record.endOffset != 0) use(record.startOffset, record.endOffset - record.startOffset);
  }
  uint32_t covered = 0;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    uint32_t length = LineLength(i);
    if (length == 0) continue;
    if (record.startOffset > covered) use(covered, record.startOffset - covered);
    if (record.startOffset + length > covered) covered = record.startOffset + length;
  }
  if (w.listLength > covered) use(covered, w.listLength - covered);
}

uint32_t KeptLength() {
  uint32_t total = 0;
  ForEachKeptStretch([&total](uint32_t, uint32_t length) { total += length; });
  return total;
}

// Copies what a save keeps into the save text; its length, or more than
// kMaxStoredText when it would not fit (nothing is ever cut).
uint32_t CompactListText() {
  Workspace& w = gWorkspace;
  uint32_t to = 0;
  ForEachKeptStretch([&](uint32_t from, uint32_t length) {
    if (length > kMaxStoredText - (to < kMaxStoredText ? to : kMaxStoredText)) {
      to = kMaxStoredText + 1;
      return;
    }
    memcpy(w.saveText + to, w.listText + from, length);
    to += length;
  });
  return to;
}

// Creates a new file beside the list under a name no other run picks, and
// exclusively, so that nothing planted is written through; `newPath` gets
// its name.
PlatFile* CreateNewListFile(const char* folder, char* newPath) {
  for (int attempt = 0; attempt < kFreshNameTries; ++attempt) {
    uint32_t unique = FreshNameNumber();
    char name[sizeof kInstallListNewName + 9];
    snprintf(name, sizeof name, "%s.%08X", kInstallListNewName, (unsigned)unique);
    if (JoinPath(newPath, kTempPathSize, name, folder) == nullptr) return nullptr;
    PlatFile* file = PlatOpenWrite(newPath, kPlatExclusive | kPlatNoFollow | kPlatOwnerOnly | kPlatSync);
    if (file != nullptr) return file;
    if (!PlatExists(newPath)) return nullptr;  // not a name clash: another try fares no better
  }
  return nullptr;
}

struct ListLock {
  PlatLock* lock = nullptr;
  int depth = 0;
  long wait = kListLockWaitMilliseconds;
};

ListLock& TheLock() {
  static ListLock lock;
  return lock;
}

// A save's steps assume the lock that SaveInstallList takes.
[[maybe_unused]] bool ListLockHeld() { return TheLock().depth > 0; }

// New files of the user's own that a killed save left behind; another
// user's are not ours to remove.
void RemoveStaleNewFiles(const char* folder) {
  assert(ListLockHeld());
  char pattern[kTempPathSize];
  char name[sizeof kInstallListNewName + 1];
  snprintf(name, sizeof name, "%s.", kInstallListNewName);
  std::string names = std::string(name) + "*";
  if (JoinPath(pattern, sizeof pattern, names.c_str(), folder) == nullptr) return;
  std::vector<std::string> stale;
  PlatFindData entry;
  PlatFind* find = PlatFindFirst(pattern, kAttrHidden | kAttrSystem, &entry);
  if (find == nullptr) return;
  do {
    if (strncmp(entry.name, name, strlen(name)) == 0) stale.push_back(entry.name);
  } while (PlatFindNext(find, &entry) == 0);
  PlatFindClose(find);
  for (const std::string& one : stale) {
    char path[kTempPathSize];
    if (JoinPath(path, sizeof path, one.c_str(), folder) != nullptr && PlatWhoseName(path) == kWhoseMine) {
      PlatDelete(path);
    }
  }
}

// Replaces the list at `path` in `folder` with `length` bytes of text and the
// checksum after them; no text deletes it, unless `keepEmpty` asks for the
// empty list. kListCauseNone, or the failed step.
int32_t StoreList(const char* folder, const char* path, const unsigned char* bytes, uint32_t length,
                  bool keepEmpty = false) {
  assert(ListLockHeld());
  if (length == 0 && !keepEmpty) {
    if (PlatDelete(path) == kPlatNotDeleted) return kStepDelete;
    PlatSyncFolder(folder);
    return kListCauseNone;
  }
  char newPath[kTempPathSize];
  PlatFile* file = CreateNewListFile(folder, newPath);
  if (file == nullptr) return kStepCreate;
  int32_t step = PlatWrite(file, bytes, length + kChecksumSize) == 0 ? kListCauseNone : kStepWrite;
  if (PlatClose(file) != 0 && step == kListCauseNone) step = kStepClose;
  if (step == kListCauseNone && PlatRename(newPath, path) != 0) step = kStepRename;
  if (step != kListCauseNone) {
    PlatDelete(newPath);
    return step;
  }
  // The rename is on the disk only once its folder is: a failure here cannot
  // be mended, and the list in place is the new one either way.
  PlatSyncFolder(folder);
  return kListCauseNone;
}

// Keeps the damaged list found by the last read beside it, replacing an
// older one, before a save replaces it.
bool KeepDamagedAside(bool* keptAside) {
  assert(ListLockHeld());
  Workspace& w = gWorkspace;
  const ListPlaces& places = w.places;
  if (w.damagedPlace == kNoPlaceDamaged) return true;
  bool list = w.damagedPlace == kListPlaceDamaged;
  const char* folder = list ? places.listFolder : places.copyFolder;
  const char* path = list ? places.list : places.copy;
  char bad[kTempPathSize];
  if (JoinPath(bad, sizeof bad, kInstallListBadName, folder) == nullptr) return false;
  if (PlatRename(path, bad) != 0) return !PlatExists(path);  // gone meanwhile: nothing to keep
  PlatSyncFolder(folder);
  w.damagedPlace = kNoPlaceDamaged;
  *keptAside = true;
  return true;
}

// Names the lock may have in a TEMP of its own: another user's file under the
// first name (a shared TEMP) is passed over for the next, in the same order
// by every run of the user, so their runs still meet at one lock.
constexpr int kTempLockNames = 8;

int32_t LockCause(int platCause) {
  return platCause == kPlatLockNotOwn ? kLockNotOwn : kLockNotMade;
}

// One change of the list: the pending changes, this one among them.
struct PendingChange {
  bool added;
  std::string line;
};

std::vector<PendingChange>& Pending() {
  static auto* pending = new std::vector<PendingChange>;  // never destroyed, as the Workspace
  return *pending;
}

}  // namespace

ListOutcome SaveInstallList() {
  Workspace& w = gWorkspace;
  const ListPlaces& places = w.places;
  ListOutcome outcome;
  if (w.listChanged == 0 || places.list[0] == '\0') return outcome;
  outcome = LockInstallList();
  if (outcome.state != kListSaved) return outcome;
  outcome.tempOnly = places.tempOnly;
  uint32_t length = CompactListText();
  if (length > kMaxStoredText) {
    outcome.state = kListNotSaved;
    outcome.cause = kStepTooLarge;
    UnlockInstallList();
    return outcome;
  }
  unsigned char* text = reinterpret_cast<unsigned char*>(w.saveText);
  StoreChecksum32(text + length, Checksum32(text, length));
  ListScrambler(text, length, kListSeed);

  RemoveStaleNewFiles(places.listFolder);
  if (places.copy[0] != '\0') RemoveStaleNewFiles(places.copyFolder);
  if (!KeepDamagedAside(&outcome.keptAside)) {
    outcome.state = kListNotSaved;
    outcome.cause = kStepKeepAside;
  } else {
    // TEMP's list left behind the last record would be taken over at the next
    // start: with nothing left, it goes first, or nothing goes.
    // Another user's file there is never taken over, and stays.
    if (length == 0 && places.copy[0] != '\0' && StoreList(places.copyFolder, places.copy, text, 0) != kListCauseNone &&
        PlatWhoseName(places.copy) == kWhoseMine) {
      outcome.cause = kStepDelete;
    }
    // The private list stays, empty: an older list in some TEMP is then never
    // taken over as if this user had none yet.
    if (outcome.cause == kListCauseNone) {
      outcome.cause = StoreList(places.listFolder, places.list, text, length, !places.tempOnly);
    }
    outcome.state = outcome.cause == kListCauseNone ? kListSaved : kListNotSaved;
  }
  if (outcome.state == kListSaved && places.copy[0] != '\0' && length != 0) {
    // TEMP's list is a copy for whatever reads TEMP; the list holds the change.
    outcome.cause = StoreList(places.copyFolder, places.copy, text, length);
    if (outcome.cause != kListCauseNone) outcome.state = kListCopyNotUpdated;
  }
  if (outcome.state != kListNotSaved) {
    ListAsStored();
    ForgetPendingChanges();
  }
  UnlockInstallList();
  return outcome;
}

ListOutcome LockInstallList() {
  const Workspace& w = gWorkspace;
  const ListPlaces& places = w.places;
  ListLock& held = TheLock();
  ListOutcome outcome;
  if (held.depth > 0) {
    ++held.depth;
    return outcome;
  }
  // With no folder at all there is no list to save, and nothing to guard.
  if (places.list[0] != '\0') {
    // The private folder, removed while the program runs, is made again with
    // the same checks.
    if (!places.tempOnly && PlatStateFolder() == nullptr) {
      outcome.state = kListNotLocked;
      outcome.cause = kLockNoPrivateFolder;
      return outcome;
    }
    int cause = kPlatLockNotMade;
    int names = places.tempOnly ? kTempLockNames : 1;
    for (int i = 0; i < names && held.lock == nullptr; ++i) {
      char name[sizeof kInstallListLockName + 4];
      snprintf(name, sizeof name, i == 0 ? "%s" : "%s.%d", kInstallListLockName, i);
      char path[kTempPathSize];
      if (JoinPath(path, sizeof path, name, places.listFolder) == nullptr) break;
      held.lock = PlatLockFile(path, held.wait, &cause);
      if (cause != kPlatLockNotOwn) break;
    }
    if (held.lock == nullptr) {
      outcome.state = cause == kPlatLockBusy ? kListBusy : kListNotLocked;
      outcome.cause = cause == kPlatLockBusy ? kListCauseNone : LockCause(cause);
      return outcome;
    }
  }
  held.depth = 1;
  return outcome;
}

void UnlockInstallList() {
  ListLock& held = TheLock();
  if (held.depth == 0 || --held.depth > 0) return;
  PlatUnlock(held.lock);
  held.lock = nullptr;
}

void SetListLockWait(long milliseconds) { TheLock().wait = milliseconds; }

ListOutcome CheckRoomForRecord(uint32_t recordLength) {
  const Workspace& w = gWorkspace;
  ListOutcome outcome;
  if (w.recordCount >= kMaxRecords || KeptLength() + recordLength > kMaxStoredText ||
      w.listLength + recordLength + 1 >= kListTextSize) {
    outcome.state = kListFull;
    return outcome;
  }
  if (w.places.list[0] == '\0') return outcome;
  char newPath[kTempPathSize];
  PlatFile* file = CreateNewListFile(w.places.listFolder, newPath);
  if (file == nullptr) {
    outcome.state = kListNoRoom;
    outcome.cause = kStepCreate;
    return outcome;
  }
  PlatClose(file);
  PlatDelete(newPath);
  return outcome;
}

void AppendListText(const char* text) {
  Workspace& w = gWorkspace;
  assert(w.listLength < kListTextSize);
  size_t length = strlen(text);
  if (length + w.listLength + 1 >= kListTextSize) return;
  memcpy(w.listText + w.listLength, text, length + 1);
  w.listLength += (uint32_t)length;
}

namespace {

// Appends one whole line as a new record table entry; false when it does not
// fit the list text or the table.
bool AppendRecordLine(const std::string& line) {
  Workspace& w = gWorkspace;
  if (w.recordCount >= kMaxRecords || w.listLength + line.size() + 1 >= kListTextSize) return false;
  RecordEntry& record = w.records[w.recordCount];
  record = RecordEntry{};
  record.startOffset = w.listLength;
  AppendListText(line.c_str());
  record.endOffset = w.listLength;
  w.recordCount += 1;
  assert(w.recordCount <= kMaxRecords);
  ListChangeMade();
  return true;
}

}  // namespace

bool AppendInstallRecord() {
  Workspace& w = gWorkspace;
  std::string line = std::string("A ") + kProductVersion + " \"" + w.targetFolder + "\" ";
  for (uint32_t i = 0; i < kArchiveCount; ++i) line += w.headerText[i];
  line += "*\r\n";
  if (!AppendRecordLine(line)) return false;
  NoteRecordAdded((int32_t)w.recordCount - 1);
  return true;
}

void NoteRecordAdded(int32_t index) {
  std::string line = RecordLineText(index);
  if (!line.empty()) Pending().push_back(PendingChange{true, line});
}

void NoteRecordRemoved(int32_t index) {
  std::string line = RecordLineText(index);
  if (line.empty()) return;
  std::vector<PendingChange>& pending = Pending();
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].added && pending[i].line == line) {  // added and removed: no change left
      pending.erase(pending.begin() + (long)i);
      return;
    }
  }
  pending.push_back(PendingChange{false, line});
}

bool ChangesPending() { return !Pending().empty(); }

void ApplyPendingChanges() {
  Workspace& w = gWorkspace;
  for (const PendingChange& change : Pending()) {
    int32_t index = FindRecordLine(change.line);
    if (change.added && index < 0) AppendRecordLine(change.line);
    if (!change.added && index >= 0 && w.records[index].endOffset != 0) {
      w.records[index].endOffset = 0;
      ListChangeMade();
    }
  }
}

void ForgetPendingChanges() { Pending().clear(); }
