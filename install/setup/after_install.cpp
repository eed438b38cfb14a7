#include "after_install.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/shell.h"
#include "records/record_line.h"
#include "records/record_table.h"
#include "records/workspace.h"

namespace {

bool gAddToPath = true;
bool gAddAppEntry = true;

// One line of the memory: the installation's folder, what was added, and
// where. Fields are separated by tabs; a folder never holds a control
// character, so neither tabs nor line ends can appear inside one.
constexpr char kKindLink[] = "link";    // a: the link, b: what it points to
constexpr char kKindPath[] = "path";    // a: the segment added to the user's PATH
constexpr char kKindEntry[] = "entry";  // a: the hive, b: the entry's key
constexpr char kKindCopy[] = "copy";    // a: the kept copy it uses
constexpr char kHiveUserName[] = "user";
constexpr char kHiveMachineName[] = "machine";
constexpr char kMemoryNewSuffix[] = ".NEW";
constexpr size_t kMaxMemorySize = 1 << 20;
constexpr const char* kPublisher = kMakerFolderName;  // the maker, whose folder holds the product
constexpr char kEntryPrefix[] = "tarn VXR4 ";  // and the folder's hash

struct Addition {
  std::string folder, kind, a, b;
};
using Memory = std::vector<Addition>;

// Before the start-up the Workspace has no state folder yet.
std::string StateFile(const char* name) {
  const char* state = gWorkspace.stateFolder != nullptr ? gWorkspace.stateFolder : PlatStateFolder();
  if (state == nullptr || state[0] == '\0') return std::string();
  return std::string(state) + kPathSeparator + name;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t begin = 0;
  for (size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1) {
    fields.push_back(line.substr(begin, tab - begin));
  }
  fields.push_back(line.substr(begin));
  return fields;
}

// False when a memory exists but cannot be read: then nothing is added or
// taken back on its word. A missing one is empty. A line that does not
// parse is dropped: it can name nothing this program would remove.
bool LoadMemory(Memory* memory) {
  memory->clear();
  std::string path = StateFile(kAdditionsName);
  if (path.empty()) return false;
  PlatFileInfo info;
  if (PlatStat(path.c_str(), &info) != 0) return true;
  PlatFile* file = PlatOpenRead(path.c_str(), kPlatNoFollow | kPlatOwnFile);
  if (file == nullptr) return false;
  std::string text(kMaxMemorySize, '\0');
  size_t n = PlatRead(file, &text[0], text.size());
  PlatClose(file);
  if (n == text.size()) return false;
  text.resize(n);
  size_t begin = 0;
  for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    std::vector<std::string> f = SplitTabs(text.substr(begin, end - begin));
    if (f.size() == 4 && !f[0].empty()) memory->push_back({f[0], f[1], f[2], f[3]});
  }
  return true;
}

// Written beside the old one and renamed over it; with nothing left, deleted.
bool SaveMemory(const Memory& memory) {
  std::string path = StateFile(kAdditionsName);
  if (path.empty()) return false;
  if (memory.empty()) return PlatDelete(path.c_str()) != kPlatNotDeleted;
  std::string text;
  for (const Addition& a : memory) text += a.folder + '\t' + a.kind + '\t' + a.a + '\t' + a.b + '\n';
  std::string fresh = path + kMemoryNewSuffix;
  PlatDelete(fresh.c_str());
  PlatFile* file = PlatOpenWrite(fresh.c_str(), kPlatExclusive | kPlatNoFollow | kPlatOwnerOnly | kPlatSync);
  if (file == nullptr) return false;
  PlatWrite(file, text.data(), text.size());
  if (PlatClose(file) != 0 || PlatRename(fresh.c_str(), path.c_str()) != 0) {
    PlatDelete(fresh.c_str());
    return false;
  }
  return true;
}

bool Serves(const Addition& a, const char* folder) { return SameFolder(a.folder.c_str(), folder); }

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + kPathSeparator + name;
}

// The product version as a folder name: one folder per version in the
// private folder, holding that version's installer.
std::string VersionFolder() {
  std::string name = kProductVersion;
  for (char& c : name) {
    if (c == ' ') c = '-';
  }
  return StateFile(name.c_str());
}

const char* HiveName(PlatHive hive) { return hive == kHiveMachine ? kHiveMachineName : kHiveUserName; }
PlatHive HiveNamed(const std::string& name) { return name == kHiveMachineName ? kHiveMachine : kHiveUser; }

// One entry per installation: its key is named by the folder, folded as the
// file system folds names.
std::string EntryKey(const char* folder) {
  uint32_t hash = 2166136261u;
  for (const char* p = folder; *p != '\0'; ++p) {
    unsigned char c = (unsigned char)*p;
    if (IsPathSeparator((char)c)) c = '/';
    if (kNamesIgnoreCase && c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
    hash = (hash ^ c) * 16777619u;
  }
  char text[16];
  snprintf(text, sizeof text, "%08X", (unsigned)hash);
  return kEntryPrefix + std::string(text);
}

// The version's number, after its last space.
std::string DisplayVersion() {
  const char* space = strrchr(kProductVersion, ' ');
  return space != nullptr ? space + 1 : kProductVersion;
}

// The installed files' sizes in KiB, rounded up.
uint32_t EstimatedKiB(const char* folder) {
  std::string pattern = InFolder(folder, "*.*");
  PlatFindData found;
  PlatFind* find = PlatFindFirst(pattern.c_str(), 0, &found);
  uint64_t bytes = 0;
  for (int more = find != nullptr ? 0 : -1; more == 0; more = PlatFindNext(find, &found)) {
    PlatFileInfo info;
    if (PlatStat(InFolder(folder, found.name).c_str(), &info) == 0 && info.kind == kKindFile) {
      bytes += (uint64_t)info.length;
    }
  }
  if (find != nullptr) PlatFindClose(find);
  return (uint32_t)((bytes + 1023) / 1024);
}

std::string Today() {
  time_t now = time(nullptr);
  struct tm local {};
  const struct tm* got = localtime(&now);
  if (got != nullptr) local = *got;
  char text[48];
  snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The entries' names: the version alone while there is one installation,
// with its folder once there are several.
void RefreshDisplayNames(const Memory& memory) {
  int count = 0;
  for (const Addition& a : memory) count += a.kind == kKindEntry ? 1 : 0;
  for (const Addition& a : memory) {
    if (a.kind != kKindEntry) continue;
    std::string name = count > 1 ? std::string(kProductVersion) + " (" + a.folder + ")" : kProductVersion;
    PlatAppValue value{"DisplayName", name.c_str(), 0};
    PlatWriteAppEntry(HiveNamed(a.a), a.b.c_str(), &value, 1);
  }
}

int WriteEntry(PlatHive hive, const std::string& key, const char* folder, const std::string& copy) {
  const std::string location = folder;
  const std::string icon = InFolder(folder, kCompilerFileName);
  const std::string version = DisplayVersion();
  const std::string date = Today();
  const std::string window = Quoted(copy) + " --folder " + Quoted(folder);
  const std::string quiet = Quoted(copy) + " --uninstall --folder " + Quoted(folder);
  const PlatAppValue values[] = {
      {"DisplayName", kProductVersion, 0},
      {"DisplayVersion", version.c_str(), 0},
      {"Publisher", kPublisher, 0},
      {"InstallLocation", location.c_str(), 0},
      {"DisplayIcon", icon.c_str(), 0},
      {"EstimatedSize", nullptr, EstimatedKiB(folder)},
      {"InstallDate", date.c_str(), 0},
      {"NoModify", nullptr, 1},
      {"NoRepair", nullptr, 1},
      {"UninstallString", window.c_str(), 0},
      {"QuietUninstallString", quiet.c_str(), 0},
  };
  return PlatWriteAppEntry(hive, key.c_str(), values, (int)(sizeof values / sizeof values[0]));
}

// This version's installer, copied once into its own owner-only folder.
bool KeepCopy(const std::string& copy, std::vector<AfterNote>* notes) {
  PlatFileInfo info;
  if (PlatStat(copy.c_str(), &info) == 0 && info.kind == kKindFile) return true;
  if (PlatCopyOwnProgram(copy.c_str()) == 0) return true;
  notes->push_back({kNoteCopyFailed, copy, ""});
  return false;
}

// Adds `a` unless the memory holds it already.
void Remember(Memory* memory, const Addition& a) {
  for (const Addition& b : *memory) {
    if (Serves(b, a.folder.c_str()) && b.kind == a.kind && b.a == a.a && b.b == a.b) return;
  }
  memory->push_back(a);
}

// Links `link` to `target` for the installation in `folder`: where nothing
// stands, or where a link this program made still stands (taken over from
// the installation it served). Anything else is the user's and stays.
bool LinkCommand(Memory* memory, const char* folder, const std::string& link, const std::string& target,
                 std::vector<AfterNote>* notes) {
  std::string current;
  PlatLinkState state = PlatLookAtLink(link.c_str(), &current);
  Addition* ours = nullptr;
  for (Addition& a : *memory) {
    if (a.kind == kKindLink && a.a == link) ours = &a;
  }
  bool oursStands = ours != nullptr && state == kLinkTo && ours->b == current;
  bool there = state == kLinkTo && current == target;
  if (state == kLinkOther || (state == kLinkTo && !oursStands && !there)) {
    notes->push_back({kNoteNameTaken, link, ""});
    return false;
  }
  if (!there && PlatSetLink(link.c_str(), target.c_str()) != 0) {
    notes->push_back({kNoteLinkFailed, link, ""});
    return false;
  }
  if (oursStands && !there && !Serves(*ours, folder)) notes->push_back({kNoteTakenOver, link, ours->folder});
  if (ours == nullptr) {
    memory->push_back({folder, kKindLink, link, target});
  } else {
    ours->folder = folder;
    ours->b = target;
  }
  return true;
}

bool OnPath(const char* folder) {
  const char* path = PlatGetEnv("PATH");
  if (path == nullptr) return false;
  const char separator = kPathSeparator == '\\' ? ';' : ':';
  std::string list = path;
  size_t begin = 0;
  for (;;) {
    size_t end = list.find(separator, begin);
    std::string segment = list.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!segment.empty() && SameFolder(segment.c_str(), folder)) return true;
    if (end == std::string::npos) return false;
    begin = end + 1;
  }
}

// Undoes one addition; false when it was there and could not be removed.
bool TakeBack(const Addition& a) {
  if (a.kind == kKindLink) {
    std::string current;
    if (PlatLookAtLink(a.a.c_str(), &current) != kLinkTo || current != a.b) return true;
    return PlatDelete(a.a.c_str()) != kPlatNotDeleted;
  }
  if (a.kind == kKindPath) return PlatRemoveFromUserPath(a.a.c_str()) != kPathFailed;
  if (a.kind == kKindEntry) {
    return !PlatAppEntryExists(HiveNamed(a.a), a.b.c_str()) || PlatDeleteAppEntry(HiveNamed(a.a), a.b.c_str()) == 0;
  }
  return true;
}

bool CopyInUse(const Memory& memory, const std::string& copy) {
  for (const Addition& a : memory) {
    if (a.kind == kKindCopy && a.a == copy) return true;
  }
  return false;
}

// Removes the folder's additions from `memory` and undoes them, then the
// kept copies no installation uses any more.
void TakeBackFrom(Memory* memory, const char* folder, std::vector<AfterNote>* notes) {
  Memory kept, gone;
  for (const Addition& a : *memory) (Serves(a, folder) ? gone : kept).push_back(a);
  *memory = kept;
  for (const Addition& a : gone) {
    if (a.kind == kKindCopy) continue;
    if (!TakeBack(a)) notes->push_back({kNoteNotTakenBack, a.kind == kKindPath ? a.a : a.a + " " + a.b, ""});
  }
  for (const Addition& a : gone) {
    if (a.kind != kKindCopy || CopyInUse(*memory, a.a)) continue;
    if (PlatDeleteProgram(a.a.c_str()) == kPlatNotDeleted) {
      notes->push_back({kNoteNotTakenBack, a.a, ""});
      continue;
    }
    std::string version = a.a.substr(0, a.a.find_last_of("\\/"));
    PlatRemoveDir(version.c_str());
  }
}

// A record appended by this run has no folder text of its own yet: its
// folder is read from its line, between the first two quotes.
std::string RecordFolder(const RecordEntry& record) {
  if (record.folder != nullptr) return record.folder;
  std::string line(gWorkspace.listText + record.startOffset, record.endOffset - record.startOffset);
  size_t open = 0, close = 0;
  if (!FindRecordFolder(line.data(), line.size(), &open, &close)) return std::string();
  return line.substr(open + 1, close - open - 1);
}

bool PresentInList(const std::string& folder) {
  const Workspace& w = gWorkspace;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    if (record.endOffset != 0 && SameFolder(RecordFolder(record).c_str(), folder.c_str())) return true;
  }
  return false;
}

}  // namespace

void SetAddToPath(bool add) { gAddToPath = add; }
void SetAddAppEntry(bool add) { gAddAppEntry = add; }

std::string KeptCopyPath() {
  std::string folder = VersionFolder();
  if (folder.empty()) return folder;
  return InFolder(folder, std::string(kKeptCopyBaseName) + kProgramExtension);
}

AfterInstall AddAfterInstall(const char* folder) {
  AfterInstall result;
  Memory memory;
  if (!LoadMemory(&memory)) {
    result.notes.push_back({kNoteNotRemembered, "", ""});
    return result;
  }
  const Memory before = memory;
  const std::string copy = KeptCopyPath();
  const bool copyWasThere = PlatExists(copy.c_str());
  const bool haveCopy = KeepCopy(copy, &result.notes);
  if (haveCopy) Remember(&memory, {folder, kKindCopy, copy, ""});

  bool madeNow = false;
  if (const char* commands = PlatCommandsFolder(true, &madeNow)) {
    if (madeNow) result.notes.push_back({kNoteFolderMadeNow, commands, ""});
    const std::string command = InFolder(commands, kCompilerCommand);
    if (LinkCommand(&memory, folder, command, InFolder(folder, kCompilerFileName), &result.notes)) {
      result.byName = true;
      if (!OnPath(commands)) result.notes.push_back({kNoteNotOnPath, commands, ""});
    }
    if (haveCopy) LinkCommand(&memory, folder, InFolder(commands, kKeptCopyBaseName), copy, &result.notes);
  }

  // A machine-wide install is for every user: one user's PATH is not its place.
  const PlatHive hive = PlatMachineWide(folder) ? kHiveMachine : kHiveUser;
  if (hive == kHiveUser && gAddToPath) {
    switch (PlatAddToUserPath(folder)) {
      case kPathChanged:
        Remember(&memory, {folder, kKindPath, folder, ""});
        result.notes.push_back({kNotePathAdded, folder, ""});
        result.byName = true;
        break;
      case kPathUnchanged: result.byName = true; break;
      case kPathOtherType: result.notes.push_back({kNotePathOtherType, "", ""}); break;
      case kPathFailed: result.notes.push_back({kNotePathFailed, "", ""}); break;
      case kPathNone: break;
    }
  }
  for (const Addition& a : memory) {
    if (a.kind == kKindPath && Serves(a, folder)) result.byName = true;  // added by an earlier install here
  }
  // Without a kept copy the entry would offer an uninstaller that is not there.
  const std::string key = EntryKey(folder);
  switch (haveCopy && gAddAppEntry ? WriteEntry(hive, key, folder, copy) : kAppListNone) {
    case kAppWritten: Remember(&memory, {folder, kKindEntry, HiveName(hive), key}); break;
    case kAppFailed: result.notes.push_back({kNoteEntryFailed, key, ""}); break;
  }
  RefreshDisplayNames(memory);
  if (SaveMemory(memory)) return result;

  // Nothing may stay that could not be taken back exactly.
  for (const Addition& a : memory) {
    bool old = false;
    for (const Addition& b : before) old = old || (a.kind == b.kind && a.a == b.a && a.b == b.b);
    if (!old && a.kind != kKindCopy) TakeBack(a);
  }
  if (haveCopy && !copyWasThere) PlatDelete(copy.c_str());
  result.byName = false;
  result.notes.push_back({kNoteNotRemembered, "", ""});
  return result;
}

std::vector<AfterNote> TakeBackAdditions(const char* folder) {
  std::vector<AfterNote> notes;
  Memory memory;
  if (!LoadMemory(&memory)) return notes;
  bool any = false;
  for (const Addition& a : memory) any = any || Serves(a, folder);
  if (!any) return notes;
  TakeBackFrom(&memory, folder, &notes);
  RefreshDisplayNames(memory);
  if (!SaveMemory(memory)) notes.push_back({kNoteNotRemembered, "", ""});
  return notes;
}

std::vector<AfterNote> TakeBackDropped() {
  std::vector<AfterNote> notes;
  Memory memory;
  if (!LoadMemory(&memory)) return notes;
  std::vector<std::string> dropped;
  for (const Addition& a : memory) {
    bool listed = false;
    for (const std::string& d : dropped) listed = listed || d == a.folder;
    if (!listed && !PresentInList(a.folder)) dropped.push_back(a.folder);
  }
  for (const std::string& folder : dropped) {
    std::vector<AfterNote> more = TakeBackAdditions(folder.c_str());
    notes.insert(notes.end(), more.begin(), more.end());
  }
  return notes;
}
