#include "record_table.h"

#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#include "install_list.h"
#include "platform/platform.h"
#include "record_in_play.h"
#include "record_line.h"
#include "workspace.h"

namespace {

// A zero-terminated copy of `length` characters, carved from the Arena; from
// `pathStart` on, a backslash is copied as the separator. Lists written before
// '/' became the separator here hold backslashes: the program shows, and
// writes into new records, its own. The list text keeps them until the record
// is written anew. Where the backslash is the separator nothing changes.
char* ArenaText(const char* from, uint32_t length, uint32_t pathStart) {
  char* text = static_cast<char*>(ArenaAlloc(length + 1));
  if (text == nullptr) return nullptr;
  memcpy(text, from, length);
  text[length] = '\0';
  for (uint32_t i = pathStart; i < length; ++i)
    if (text[i] == '\\') text[i] = kPathSeparator;
  return text;
}

// A folder that the platform reads otherwise than its bytes (one written by
// an earlier Windows build in its ANSI code page) is put into the list text
// as the program's UTF-8 text, so the line is found as before and the next
// save writes it so. The rest of the list moves up; a list with no room
// keeps the bytes. Gives how many bytes the list text grew.
uint32_t ReencodeFolder(uint32_t from, uint32_t to) {
  Workspace& w = gWorkspace;
  const char* text = PlatFolderFromList(w.listText + from, to - from);
  if (text == nullptr) return 0;
  uint32_t length = (uint32_t)strlen(text);
  // The ANSI code pages take at most two bytes where UTF-8 takes three, and
  // never fewer bytes than it.
  if (length < to - from || length - (to - from) > kMaxStoredText - w.listLength) return 0;
  uint32_t grown = length - (to - from);
  memmove(w.listText + to + grown, w.listText + to, w.listLength - to);
  memcpy(w.listText + from, text, length);
  w.listLength += grown;
  return grown;
}

bool IsOurVersion(const char* versionText) {
  size_t length = strlen(kProductVersion);
  return strncmp(versionText, kProductVersion, length) == 0 && versionText[length] == ' ';
}

// A letter as the file system tells names apart.
unsigned char FolderKey(unsigned char c) {
  if (kNamesIgnoreCase && c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return c;
}

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string PlainFolder(const char* folder) {
  std::string root;
  const char* at = folder;
  if (kDrivesAndShares && IsDriveLetter(at[0]) && at[1] == ':') {
    root.assign(at, 2);
    at += 2;
  }
  if (IsPathSeparator(*at)) {
    root += kPathSeparator;
    if (kDrivesAndShares && root.size() == 1 && IsPathSeparator(at[1])) root += kPathSeparator;
    while (IsPathSeparator(*at)) ++at;
  }
  std::vector<std::string> names;
  while (*at != '\0') {
    const char* start = at;
    while (*at != '\0' && !IsPathSeparator(*at)) ++at;
    std::string name(start, (size_t)(at - start));
    while (IsPathSeparator(*at)) ++at;
    if (name == ".") continue;
    if (name == ".." && !names.empty() && names.back() != "..") {
      names.pop_back();
      continue;
    }
    if (name == ".." && !root.empty()) continue;  // above the root is the root
    names.push_back(name);
  }
  std::string plain = root;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) plain += kPathSeparator;
    plain += names[i];
  }
  return plain;
}

bool SameFolder(const char* a, const char* b) {
  const std::string x = PlainFolder(a), y = PlainFolder(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (FolderKey((unsigned char)x[i]) != FolderKey((unsigned char)y[i])) return false;
  }
  return true;
}

namespace {

// What the parse found beside the table itself.
struct ParsedList {
  bool stopped = false;  // a failed allocation: the list could not be used
  uint32_t count = 0;    // table entries made
  uint32_t presentCount = 0;
  uint32_t lastPresent = 0;
  int32_t lastOurs = -1;
};

// Where the record line starting at `lineStart` ends: the offset of its line
// feed, the first past kShortLineLimit (one closer to the start ends no
// line); 0 when the list text holds none.
uint32_t RecordLineEnd(uint32_t lineStart) {
  const Workspace& w = gWorkspace;
  uint32_t from = lineStart + kShortLineLimit + 1;
  if (from >= w.listLength) return 0;
  const char* lineFeed = static_cast<const char*>(memchr(w.listText + from, '\n', w.listLength - from));
  return lineFeed == nullptr ? 0 : (uint32_t)(lineFeed - w.listText);
}

// Makes the next table entry for the line from `lineStart` to the line feed at
// `lineEnd`, whose folder stands between the quotes at `quote1` and `quote2`.
// False when its texts could not be allocated.
bool AddRecord(ParsedList* parsed, uint32_t lineStart, uint32_t quote1, uint32_t quote2, uint32_t lineEnd) {
  Workspace& w = gWorkspace;
  const char* text = w.listText;
  RecordEntry& record = w.records[parsed->count];
  uint32_t versionStart = lineStart + 2;
  record.folder = ArenaText(text + quote1 + 1, quote2 - quote1 - 1, 0);
  record.versionText = ArenaText(text + versionStart, quote2 - lineStart - 1,
                                 quote1 > versionStart ? quote1 - versionStart : 0);
  if (record.folder == nullptr || record.versionText == nullptr) return false;
  bool present = PlatExists(record.folder);
  record.endOffset = present ? lineEnd + 1 : 0;
  record.startOffset = lineStart;
  record.entriesOffset = quote2 + 2;
  if (present) {
    parsed->lastPresent = parsed->count;
    parsed->presentCount += 1;
    if (IsOurVersion(record.versionText)) parsed->lastOurs = (int32_t)parsed->count;
  }
  parsed->count += 1;
  return true;
}

// Reads the line from `lineStart` to the line feed at `lineEnd` into the next
// table entry when it names a folder, and passes it over otherwise. Gives
// where the line ends now (a re-encoded folder may have grown it), or 0 when
// its texts could not be allocated (the window is closing anyway).
uint32_t ReadRecordLine(ParsedList* parsed, uint32_t lineStart, uint32_t lineEnd) {
  size_t open = 0, close = 0;
  if (!FindRecordFolder(gWorkspace.listText + lineStart, lineEnd - lineStart, &open, &close) ||
      lineStart + close + 3 >= lineEnd) {
    return lineEnd;
  }
  const uint32_t quote1 = lineStart + (uint32_t)open;
  const uint32_t grown = ReencodeFolder(quote1 + 1, lineStart + (uint32_t)close);
  const uint32_t quote2 = lineStart + (uint32_t)close + grown;
  return AddRecord(parsed, lineStart, quote1, quote2, lineEnd + grown) ? lineEnd + grown : 0;
}

// Fills the record table from the list text, up to its last entry. A line
// that cannot be parsed is passed over: no entry covers it, so a save keeps
// it unchanged. A failed allocation ends the parse.
ParsedList ParseRecords() {
  ParsedList parsed;
  uint32_t lineStart = 0;
  while (parsed.count < kMaxRecords) {
    const uint32_t lineEnd = RecordLineEnd(lineStart);
    if (lineEnd == 0) break;
    const uint32_t readTo = ReadRecordLine(&parsed, lineStart, lineEnd);
    if (readTo == 0) {
      parsed.stopped = true;
      break;
    }
    lineStart = readTo + 1;
  }
  assert(parsed.count <= kMaxRecords);
  return parsed;
}

}  // namespace

void ParseInstallList() {
  Workspace& w = gWorkspace;
  ParsedList parsed = ParseRecords();
  if (parsed.stopped) {
    w.listRead = kListUnreadable;
    return;
  }
  if (parsed.presentCount == 0) {
    w.listLength = 0;
    char maker[kTargetFolderSize];
    char folder[kTargetFolderSize];
    if (JoinPath(maker, sizeof maker, kMakerFolderName, w.programFilesFolder) != nullptr &&
        JoinPath(folder, sizeof folder, kProductFolderName, maker) != nullptr) {
      SetTargetFolder(folder);
    }
    return;
  }
  w.recordCount = parsed.count;
  if (parsed.lastOurs >= 0) {
    StartWithRecord(parsed.lastOurs, true);
  } else {
    StartWithRecord((int32_t)parsed.lastPresent, false);
  }
  SetTargetFolder(w.currentFolder);
}

void ReloadInstallList() {
  Workspace& w = gWorkspace;
  const std::string inPlay = RecordLineText(w.currentRecord);
  LoadInstallList();
  ParsedList parsed = ParseRecords();
  // Records whose folder is missing stay in the table, not present, so that
  // a change still tells them from records that are gone; a save drops them.
  w.recordCount = parsed.count;
  if (parsed.stopped) w.listRead = kListUnreadable;  // a save would drop what was not read
  ListAsStored();
  ApplyPendingChanges();
  ListReadAgain(FindRecordLine(inPlay));
}

uint32_t RecordLineLength(int32_t index) {
  const Workspace& w = gWorkspace;
  if (index < 0 || (uint32_t)index >= w.recordCount) return 0;
  const RecordEntry& record = w.records[index];
  if (record.endOffset != 0) return record.endOffset - record.startOffset;
  uint32_t lineEnd = RecordLineEnd(record.startOffset);
  return lineEnd == 0 ? 0 : lineEnd + 1 - record.startOffset;
}

std::string RecordLineText(int32_t index) {
  uint32_t length = RecordLineLength(index);
  if (length == 0) return std::string();
  return std::string(gWorkspace.listText + gWorkspace.records[index].startOffset, length);
}

int32_t FindRecordLine(const std::string& line) {
  const Workspace& w = gWorkspace;
  const uint32_t length = (uint32_t)line.size();
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    if (length != 0 && RecordLineLength((int32_t)i) == length &&
        memcmp(w.listText + w.records[i].startOffset, line.data(), length) == 0) {
      return (int32_t)i;
    }
  }
  return -1;
}

int FindRecordByFolder() {
  Workspace& w = gWorkspace;
  if (!PlatExists(w.targetFolder)) return 0;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    if (record.endOffset == 0 || record.folder == nullptr || !SameFolder(w.targetFolder, record.folder)) continue;
    FolderLookedUp((int32_t)i);
    return 1;
  }
  return 0;
}
