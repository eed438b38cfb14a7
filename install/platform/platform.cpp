// What every backend of the platform layer shares: the test seam that counts
// each call and can make the Nth of a kind fail, the open-stream count, the
// buffer for single-byte reads, and the conversions between times and DOS dates.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform_backend.h"

namespace {

// Byte reads come from this buffer; block reads and writes go straight to the
// backend, so a large block is never copied twice.
constexpr size_t kReadBufferSize = 65536;

}  // namespace

// A stream remembers a failed write, so that its close reports it again.
struct PlatFile {
  BackendFile* file;
  bool failed = false;
  std::vector<unsigned char> buffer{};  // made by the first byte read
  size_t next = 0;                      // first unread byte of the buffer
  size_t end = 0;                       // bytes the buffer holds
};

namespace {

// Indexed by PlatOp. gFailAt and gActAt hold absolute call numbers to compare with gCalls, not
// distances; 0 means disarmed.
long gCalls[kOpKinds];
long gFailAt[kOpKinds];
long gActAt[kOpKinds];
void (*gAct[kOpKinds])();
// Raised by files, held folders, listings and mappings that were really opened, and lowered by
// their close functions. Locks are not in it.
int gOpenStreams;

// Counts the call, runs what the test seam put before it, and tells whether
// the seam wants it to fail.
bool InjectedFault(PlatOp op) {
  ++gCalls[op];
  // The call has its number before the action runs, so calls of the same kind made by the action
  // get higher numbers and do not set it off again.
  if (gAct[op] != nullptr && gCalls[op] == gActAt[op]) gAct[op]();
  return gFailAt[op] != 0 && gCalls[op] == gFailAt[op];
}

PlatFile* Wrap(BackendFile* file) {
  // A refused open passes through as null and leaves the count alone, so callers need no cleanup.
  if (file == nullptr) return nullptr;
  ++gOpenStreams;
  return new PlatFile{file};
}

}  // namespace

PlatFile* PlatOpenRead(const char* path, unsigned flags) {
  if (InjectedFault(kOpOpen)) return nullptr;
  return Wrap(BackendOpenRead(path, flags));
}

PlatFile* PlatOpenWrite(const char* path, unsigned flags) {
  if (InjectedFault(kOpOpen)) return nullptr;
  return Wrap(BackendOpenWrite(path, flags));
}

int PlatReadByte(PlatFile* file) {
  // The two are equal at the start and whenever the buffer is used up. After a read that gives
  // nothing both are 0, so a further call asks the backend again instead of giving out old bytes.
  if (file->next == file->end) {
    file->buffer.resize(kReadBufferSize);
    file->next = 0;
    file->end = BackendRead(file->file, file->buffer.data(), file->buffer.size());
    if (file->end == 0) return -1;
  }
  return file->buffer[file->next++];
}

size_t PlatRead(PlatFile* file, void* buffer, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(buffer);
  // Bytes that PlatReadByte fetched ahead come first, or a mix of both calls would lose its order.
  // With 10 bytes left and a size of 100, 10 are copied and the backend is asked for 90; with a
  // size of 4, it is asked for 0.
  size_t buffered = file->end - file->next;
  if (buffered > size) buffered = size;
  if (buffered > 0) {
    memcpy(to, file->buffer.data() + file->next, buffered);
    file->next += buffered;
  }
  return buffered + BackendRead(file->file, to + buffered, size - buffered);
}

int PlatWrite(PlatFile* file, const void* data, size_t size) {
  // An injected fault skips the backend, so none of the block is written. The flag is not cleared
  // by later writes that succeed.
  if (InjectedFault(kOpWrite) || BackendWrite(file->file, data, size) != 0) {
    file->failed = true;
    return -1;
  }
  return 0;
}

int PlatClose(PlatFile* file) {
  bool failed = file->failed || InjectedFault(kOpClose);
  // The backend's stream is closed even when a failure is already known. The PlatFile is gone
  // after this call whatever it returns, so a caller must not close again after -1.
  if (BackendClose(file->file) != 0) failed = true;
  --gOpenStreams;
  delete file;
  return failed ? -1 : 0;
}

int PlatGetDosDateTime(PlatFile* file, uint16_t* date, uint16_t* time) {
  return BackendGetDosDateTime(file->file, date, time);
}

int PlatSetDosDateTime(PlatFile* file, uint16_t date, uint16_t time) {
  return BackendSetDosDateTime(file->file, date, time);
}

int PlatStat(const char* path, PlatFileInfo* info) {
  *info = PlatFileInfo{};
  // The information is cleared once more after a failure, because a backend may have filled some
  // fields by then. Zero is also kKindNone.
  if (BackendStat(path, info) == 0) return 0;
  *info = PlatFileInfo{};
  return -1;
}

bool PlatExists(const char* path) {
  PlatFileInfo info;
  return PlatStat(path, &info) == 0;
}

PlatWhose PlatWhoseName(const char* path) { return BackendWhoseName(path); }

int PlatDelete(const char* path) {
  if (InjectedFault(kOpDelete)) return kPlatNotDeleted;
  return BackendDelete(path);
}

int PlatMakeDir(const char* path, unsigned flags) {
  if (InjectedFault(kOpMakeDir)) return -1;
  return BackendMakeDir(path, flags);
}

int PlatRemoveDir(const char* path) {
  if (InjectedFault(kOpDelete)) return -1;
  return BackendRemoveDir(path);
}

int PlatRename(const char* from, const char* to) {
  if (InjectedFault(kOpRename)) return -1;
  return BackendRename(from, to);
}

const unsigned char* PlatMapRead(const char* path, size_t* size) {
  *size = 0;
  const unsigned char* data = BackendMapRead(path, size);
  if (data != nullptr) ++gOpenStreams;
  return data;
}

// Lowers the count without looking at `data`, so call it once for each mapping that PlatMapRead
// really gave.
void PlatUnmap(const unsigned char* data, size_t size) {
  BackendUnmap(data, size);
  --gOpenStreams;
}

void PlatDoneWith(const void* data, size_t size) { BackendDoneWith(data, size); }


// The listing is the backend's own object, not a wrapper as files and folders have.
// PlatFindFirstIn gives the same type, so PlatFindNext and PlatFindClose serve both.
PlatFind* PlatFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out) {
  PlatFind* find = BackendFindFirst(pattern, attributeMask, out);
  if (find != nullptr) ++gOpenStreams;
  return find;
}

int PlatFindNext(PlatFind* find, PlatFindData* out) { return BackendFindNext(find, out); }

void PlatFindClose(PlatFind* find) {
  BackendFindClose(find);
  --gOpenStreams;
}


struct PlatFolder {
  BackendFolder* folder;
};

PlatFolder* PlatOpenFolder(const char* path, unsigned flags) {
  if (InjectedFault(kOpOpen)) return nullptr;
  BackendFolder* folder = BackendOpenFolder(path, flags);
  if (folder == nullptr) return nullptr;
  ++gOpenStreams;
  return new PlatFolder{folder};
}

void PlatCloseFolder(PlatFolder* folder) {
  BackendCloseFolder(folder->folder);
  --gOpenStreams;
  delete folder;
}

int PlatRemoveHeldFolder(PlatFolder* folder) {
  if (InjectedFault(kOpDelete)) return -1;
  return BackendRemoveHeldFolder(folder->folder);
}

PlatFind* PlatFindFirstIn(PlatFolder* folder, unsigned attributeMask, PlatFindData* out) {
  PlatFind* find = BackendFindFirstIn(folder->folder, attributeMask, out);
  if (find != nullptr) ++gOpenStreams;
  return find;
}

bool PlatOpenToOthers(const char* path) { return BackendOpenToOthers(path); }

namespace {

// Only a plain name is looked up in a held folder.
bool PlainName(const char* name) { return name[0] != '\0' && IsPlainFileName(name); }

}  // namespace

PlatFile* PlatCreateIn(PlatFolder* folder, const char* name, unsigned flags) {
  // The fault point comes before the name test, so a refused name still counts as an open.
  if (InjectedFault(kOpOpen) || !PlainName(name)) return nullptr;
  return Wrap(BackendCreateIn(folder->folder, name, flags));
}

int PlatStatIn(PlatFolder* folder, const char* name, PlatFileInfo* info) {
  *info = PlatFileInfo{};
  if (PlainName(name) && BackendStatIn(folder->folder, name, info) == 0) return 0;
  *info = PlatFileInfo{};
  return -1;
}

int PlatDeleteIn(PlatFolder* folder, const char* name) {
  if (InjectedFault(kOpDelete)) return kPlatNotDeleted;
  // The backend never sees a name with a separator or a colon, nor an empty one, "." or ".."; the
  // caller is told there is no such name.
  if (!PlainName(name)) return kPlatNothingToDelete;
  return BackendDeleteIn(folder->folder, name);
}

int PlatRunAndWaitIn(PlatFolder* folder, const char* name, const char* tempFolder) {
  return PlainName(name) ? BackendRunAndWaitIn(folder->folder, name, tempFolder) : -1;
}

PlatLock* PlatLockFile(const char* path, long waitMilliseconds, int* cause) {
  int ignored;
  // The local gives the backend a place to write when the caller wants no cause. The value set
  // next is what an injected failure reports.
  if (cause == nullptr) cause = &ignored;
  *cause = kPlatLockBusy;
  if (InjectedFault(kOpLock)) return nullptr;
  return BackendLockFile(path, waitMilliseconds, cause);
}

void PlatUnlock(PlatLock* lock) {
  if (lock != nullptr) BackendUnlock(lock);
}

int PlatSyncFolder(const char* path) { return BackendSyncFolder(path); }

const char* PlatGetEnv(const char* name) { return BackendGetEnv(name); }

void PlatUseStartingConsole() { BackendUseStartingConsole(); }

char** PlatArguments(int* argc, char** argv) { return BackendArguments(argc, argv); }

void PlatWriteText(FILE* stream, const char* text) { BackendWriteText(stream, text); }

const char* PlatFolderFromList(const char* bytes, size_t length) {
  // Null tells the caller to use the bytes as they are. A name ending in a lone E9 byte fails the
  // test, since E9 needs two more bytes, and goes to the backend.
  return IsUtf8(bytes, length) ? nullptr : BackendFolderFromList(bytes, length);
}

const char* PlatDefaultProgramFiles() { return BackendDefaultProgramFiles(); }

const char* PlatProgramsFolder(const char* programFiles) { return BackendProgramsFolder(programFiles); }

const char* PlatPrivateTempFolder() { return BackendPrivateTempFolder(); }

const char* PlatStateFolder() { return BackendStateFolder(); }

const char* PlatHomeFolder() { return BackendHomeFolder(); }

const char* PlatCurrentFolder() { return BackendCurrentFolder(); }

void* PlatAllocZeroed(size_t size) {
  if (InjectedFault(kOpAlloc)) return nullptr;
  return calloc(1, size);
}

// Turns the distance into an absolute number: after 5 calls, n = 2 stores 7. Zero or a negative n
// disarms.
void PlatFailNth(PlatOp op, long n) { gFailAt[op] = n > 0 ? gCalls[op] + n : 0; }

void PlatBeforeNth(PlatOp op, long n, void (*act)()) {
  gActAt[op] = n > 0 ? gCalls[op] + n : 0;
  gAct[op] = n > 0 ? act : nullptr;
}

long PlatCalls(PlatOp op) { return gCalls[op]; }

void PlatResetFaults() {
  // The open-stream count is left out: what is open now will still lower it when closed.
  for (int op = 0; op < kOpKinds; ++op) {
    gCalls[op] = 0;
    gFailAt[op] = 0;
    gActAt[op] = 0;
    gAct[op] = nullptr;
  }
}

int PlatOpenStreams() { return gOpenStreams; }

// ---- Shared helpers ----

const char* KeptText(const std::string& text) {
  // Set nodes do not move when others are added, so a pointer given out stays valid, and equal
  // texts share one.
  static auto* texts = new std::set<std::string>;  // never destroyed
  return texts->insert(text).first->c_str();
}

int DosDateTimeOf(time_t stamp, uint16_t* date, uint16_t* time) {
  *date = 0;
  *time = 0;
  struct tm local;
  if (localtime_r(&stamp, &local) == nullptr) return -1;
  // The year has 7 bits, so 1980 to 2107 fit; otherwise both results stay 0. 2024-03-15 13:45:30
  // gives year 44 and the pair 0x586F, 0x6DAF. Seconds are halved, so an odd one comes back one
  // lower.
  int year = local.tm_year + 1900 - 1980;
  if (year < 0 || year > 127) return -1;
  *date = (uint16_t)((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  *time = (uint16_t)((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return 0;
}

// A pair that names no real day and time (DATE 0, 30 February, hour 24) has
// no time, as on Windows: it is refused, not carried over into another day.
int TimeOfDosDateTime(uint16_t date, uint16_t time, time_t* stamp) {
  struct tm local = {};
  int year = ((date >> 9) & 0x7F) + 1980;
  int month = (date >> 5) & 0xF;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The century rule matters within the range: 2100 is no leap year, so its 29 February is
  // refused.
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = (time >> 11) & 0x1F;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  // Lets mktime work out whether daylight saving time applied on that day.
  local.tm_isdst = -1;
  // The month is tested first because it indexes kDays: 0 or 13 ends the test before the table is
  // read. The seconds field can hold up to 31, which is 62 seconds, so 30 and 31 are refused.
  if (month < 1 || month > 12 || local.tm_mday < 1 ||
      local.tm_mday > kDays[month - 1] + (month == 2 && leap ? 1 : 0) || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return -1;
  }
  *stamp = mktime(&local);
  return *stamp == (time_t)-1 ? -1 : 0;
}

bool MatchPattern(const char* pattern, const char* name) {
  // Tested again at each step of the recursion, so "a*.*" also matches "ab", which has no dot.
  if (strcmp(pattern, "*.*") == 0 || strcmp(pattern, "*") == 0) return true;
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    // Lets the star take nothing, then one character more each time, up to the whole rest. For
    // "*.txt" and "a.txt" the first try fails at 'a' and the second matches from the dot.
    for (const char* rest = name;; ++rest) {
      if (MatchPattern(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  if (*pattern != '?' && toupper((unsigned char)*pattern) != toupper((unsigned char)*name)) {
    return false;
  }
  return MatchPattern(pattern + 1, name + 1);
}

unsigned ListedAttributes(const char* name, bool folder, bool writable) {
  unsigned attributes = folder ? kAttrFolder : kAttrArchive;
  if (!writable) attributes |= kAttrReadOnly;
  // "." and ".." begin with a dot too, but must not be hidden, or a mask without kAttrHidden would
  // drop them.
  bool dotEntry = strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
  if (name[0] == '.' && !dotEntry) attributes |= kAttrHidden;
  return attributes;
}

bool PassesMask(unsigned attributes, unsigned mask) {
  // Read-only and archive never keep an entry out. A hidden folder has 2 and 16: with mask 16 the
  // 2 is left over and it is dropped, with mask 18 it passes.
  unsigned special = attributes & (kAttrHidden | kAttrSystem | kAttrFolder);
  return (special & ~mask) == 0;
}

bool EndsWithExe(const char* path) {
  size_t n = strlen(path);
  if (n < 4) return false;
  const char* tail = path + n - 4;
  return tail[0] == '.' && toupper((unsigned char)tail[1]) == 'E' &&
         toupper((unsigned char)tail[2]) == 'X' && toupper((unsigned char)tail[3]) == 'E';
}

bool IsUtf8(const char* bytes, size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + length;
  while (p < end) {
    unsigned c = *p++;
    if (c < 0x80) continue;
    int more;
    unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // C0 and C1 could begin only overlong forms. They end in the refusal below, as do stray bytes
    // 80 to BF and those from F5 up.
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // The length is tested before the second byte is read, so a sequence cut off at the end is
    // refused without reading past it. For E2 82 AC, 82 is tested here and the loop takes AC.
    if (end - p < more || *p < low || *p > high) return false;
    for (++p, --more; more > 0; --more, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
    }
  }
  return true;
}
