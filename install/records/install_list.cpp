#include "install_list.h"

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

void LoadInstallList() {
  Workspace& w = gWorkspace;
  char path[kPathSize];
  if (JoinPath(path, sizeof path, kInstallListName, w.tempFolder) == nullptr) return;
  unsigned char* text = reinterpret_cast<unsigned char*>(w.listText);
  uint32_t read = 0;
  // A list that is not the user's own counts as absent: TEMP may be shared.
  if (PlatFile* file = PlatOpenRead(path, kPlatOwnFile)) {
    read = (uint32_t)PlatRead(file, text, kListTextSize);
    PlatClose(file);
  }
  if (read < 4) return;
  uint32_t n = read - 4;
  uint32_t sum = UnscrambleAndSum(text, n, kListSeed);
  uint32_t stored = text[n] | (uint32_t)text[n + 1] << 8 | (uint32_t)text[n + 2] << 16 |
                    (uint32_t)text[n + 3] << 24;
  if (sum == stored) w.listLength = n;
}

namespace {

// Moves the present records to the front of the list text, in table order.
uint32_t CompactListText() {
  Workspace& w = gWorkspace;
  uint32_t to = 0;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    if (record.endOffset == 0) continue;
    uint32_t length = record.endOffset - record.startOffset;
    memmove(w.listText + to, w.listText + record.startOffset, length);
    to += length;
  }
  return to;
}

int WriteWholeFile(const char* path, const unsigned char* bytes, uint32_t length) {
  PlatFile* file = PlatOpenWrite(path, kPlatExclusive | kPlatNoFollow | kPlatOwnerOnly | kPlatSync);
  if (file == nullptr) return -1;
  int result = PlatWrite(file, bytes, length);
  if (PlatClose(file) != 0) result = -1;
  return result;
}

}  // namespace

int SaveInstallList() {
  Workspace& w = gWorkspace;
  if (w.listChanged == 0 || w.tempFolder[0] == '\0') return 0;
  char path[kPathSize];
  char newPath[kPathSize];
  if (JoinPath(path, sizeof path, kInstallListName, w.tempFolder) == nullptr ||
      JoinPath(newPath, sizeof newPath, kInstallListNewName, w.tempFolder) == nullptr) {
    return -1;
  }
  uint32_t length = CompactListText();
  if (length == 0) {
    PlatDelete(path);
    return 0;
  }
  if (length > kMaxStoredText) length = kMaxStoredText;
  unsigned char* text = reinterpret_cast<unsigned char*>(w.listText);
  uint32_t sum = Checksum32(text, length);
  for (int i = 0; i < 4; ++i) text[length + i] = (unsigned char)(sum >> (8 * i));
  ListScrambler(text, length, kListSeed);

  DeleteIfExists(newPath);  // left by a save that was interrupted
  if (WriteWholeFile(newPath, text, length + 4) != 0 || PlatRename(newPath, path) != 0) {
    PlatDelete(newPath);
    return -1;
  }
  return 0;
}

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
