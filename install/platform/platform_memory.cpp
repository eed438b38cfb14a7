// In-memory backend of the platform layer: the facts and sections 1 to 6 of
// platform_backend.h (environment_memory.cpp holds section 7). A file system
// of folders and files that lives in this process, starting with the folders
// "/" and "/tmp". Every name is the user's own and writable, and is a file or
// a folder, until a test marks it otherwise (platform_memory.h); no link is
// ever followed. It has no other processes (a lock held is held by this one)
// and no programs: PlatRunAndWaitIn starts nothing.
// Paths are taken as POSIX paths after backslashes become '/'; a relative path
// is taken from "/". For tests and fuzz targets, where it keeps runs fast and
// apart from the machine's disk.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform_backend.h"
#include "platform_memory.h"

// What the std::map below does with names, whatever system the tests run on.
const char kPathSeparator = '/';
const bool kNamesIgnoreCase = false;
const bool kDrivesAndShares = false;

namespace {

struct Node {
  bool folder;
  std::shared_ptr<std::string> bytes;  // files; shared with open streams and mappings
  time_t modified;
  // What tests set with the marks of platform_memory.h.
  bool otherUsers = false;   // another user's
  bool openToOthers = false; // others may write it, and it is not sticky
  bool special = false;      // a link, pipe or device: neither file nor folder
  bool link = false;         // a special name that is a link
  unsigned long serial = NextSerial();  // tells a folder from a later one of its name

  static unsigned long NextSerial() {
    static unsigned long serial = 0;
    return ++serial;
  }
};

// Every name, by its normalised path ("/" and "/a/b").
std::map<std::string, Node>& Names() {
  static auto* names = new std::map<std::string, Node>{
      {"/", Node{true, nullptr, 0}},
      {"/tmp", Node{true, nullptr, 0}},
  };
  return *names;
}

// Mappings handed out, kept alive until unmapped.
std::map<const unsigned char*, std::shared_ptr<std::string>>& Mappings() {
  static auto* mappings = new std::map<const unsigned char*, std::shared_ptr<std::string>>;
  return *mappings;
}

// '/'-separated, absolute, without "." and with ".." applied.
std::string Normal(const char* path) {
  std::string normal;
  for (const char* c = path; *c != '\0';) {
    while (*c == '/' || *c == '\\') ++c;
    const char* part = c;
    while (*c != '\0' && *c != '/' && *c != '\\') ++c;
    size_t length = (size_t)(c - part);
    if (length == 0 || (length == 1 && part[0] == '.')) continue;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      normal.resize(normal.empty() ? 0 : normal.rfind('/'));
      continue;
    }
    normal += '/';
    normal.append(part, length);
  }
  return normal.empty() ? "/" : normal;
}

std::string Parent(const std::string& normal) {
  size_t cut = normal.rfind('/');
  return cut == 0 ? "/" : normal.substr(0, cut);
}

std::string BaseName(const std::string& normal) { return normal.substr(normal.rfind('/') + 1); }

Node* Find(const std::string& normal) {
  auto it = Names().find(normal);
  return it == Names().end() ? nullptr : &it->second;
}

bool ParentIsFolder(const std::string& normal) {
  Node* parent = Find(Parent(normal));
  return parent != nullptr && parent->folder;
}

bool HasChildren(const std::string& normal) {
  std::string prefix = normal == "/" ? "/" : normal + "/";
  auto it = Names().upper_bound(prefix);
  return it != Names().end() && it->first.compare(0, prefix.size(), prefix) == 0 && it->first != normal;
}

}  // namespace

struct BackendFile {
  std::shared_ptr<std::string> bytes;
  std::string name;  // where the stamp is kept while the name lasts
  size_t position;
};

struct PlatFind {
  std::vector<std::pair<std::string, unsigned>> entries;  // name, attributes
  size_t next;
};

struct PlatLock {
  std::string name;
};

namespace {

// The node of an open stream, if its name still leads to the same bytes.
Node* NodeOf(BackendFile* file) {
  Node* node = Find(file->name);
  return node != nullptr && node->bytes == file->bytes ? node : nullptr;
}

}  // namespace

PlatWhose BackendWhoseName(const char* path) {
  Node* node = Find(Normal(path));
  if (node == nullptr) return kWhoseNone;
  return node->otherUsers ? kWhoseOthers : kWhoseMine;
}

BackendFile* BackendOpenRead(const char* path, unsigned flags) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (node == nullptr || node->folder || node->special) return nullptr;
  if ((flags & kPlatOwnFile) && node->otherUsers) return nullptr;
  return new BackendFile{node->bytes, normal, 0};
}

BackendFile* BackendOpenWrite(const char* path, unsigned flags) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (node != nullptr && (node->folder || node->special || (flags & kPlatExclusive))) return nullptr;
  if (node == nullptr && !ParentIsFolder(normal)) return nullptr;
  if (node == nullptr) node = &(Names()[normal] = Node{false, nullptr, 0});
  node->bytes = std::make_shared<std::string>();
  node->modified = time(nullptr);
  return new BackendFile{node->bytes, normal, 0};
}

size_t BackendRead(BackendFile* file, void* buffer, size_t size) {
  size_t left = file->position < file->bytes->size() ? file->bytes->size() - file->position : 0;
  if (size > left) size = left;
  memcpy(buffer, file->bytes->data() + file->position, size);
  file->position += size;
  return size;
}

int BackendWrite(BackendFile* file, const void* data, size_t size) {
  std::string& bytes = *file->bytes;
  if (bytes.size() < file->position + size) bytes.resize(file->position + size);
  memcpy(&bytes[file->position], data, size);
  file->position += size;
  if (Node* node = NodeOf(file)) node->modified = time(nullptr);
  return 0;
}

int BackendClose(BackendFile* file) {
  delete file;
  return 0;
}

int BackendGetDosDateTime(BackendFile* file, uint16_t* date, uint16_t* time) {
  Node* node = NodeOf(file);
  if (node == nullptr) {
    *date = 0;
    *time = 0;
    return -1;
  }
  return DosDateTimeOf(node->modified, date, time);
}

int BackendSetDosDateTime(BackendFile* file, uint16_t date, uint16_t time) {
  Node* node = NodeOf(file);
  time_t stamp;
  if (node == nullptr || TimeOfDosDateTime(date, time, &stamp) != 0) return -1;
  node->modified = stamp;
  return 0;
}

int BackendStat(const char* path, PlatFileInfo* info) {
  Node* node = Find(Normal(path));
  if (node == nullptr) return -1;
  info->kind = node->folder ? kKindFolder : node->special ? kKindOther : kKindFile;
  info->readable = info->kind == kKindFile;
  info->length = info->kind == kKindFile ? (int64_t)node->bytes->size() : 0;
  DosDateTimeOf(node->modified, &info->date, &info->time);
  info->written = node->modified;
  return 0;
}

int BackendDelete(const char* path) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (node == nullptr) return kPlatNothingToDelete;
  if (node->folder) return kPlatNotDeleted;
  Names().erase(normal);
  return kPlatDeleted;
}

int BackendMakeDir(const char* path, unsigned) {
  std::string normal = Normal(path);
  if (Find(normal) != nullptr || !ParentIsFolder(normal)) return -1;
  Names()[normal] = Node{true, nullptr, time(nullptr)};
  return 0;
}

int BackendRemoveDir(const char* path) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (node == nullptr || !node->folder || normal == "/" || HasChildren(normal)) return -1;
  Names().erase(normal);
  return 0;
}

int BackendRename(const char* from, const char* to) {
  std::string source = Normal(from);
  std::string target = Normal(to);
  Node* node = Find(source);
  Node* replaced = Find(target);
  // Files only: a folder keeps its name here.
  if (node == nullptr || node->folder || node->special || (replaced != nullptr && replaced->folder)) return -1;
  if (replaced == nullptr && !ParentIsFolder(target)) return -1;
  if (source == target) return 0;
  Node moved = *node;
  Names().erase(source);
  Names()[target] = moved;
  return 0;
}

const unsigned char* BackendMapRead(const char* path, size_t* size) {
  Node* node = Find(Normal(path));
  if (node == nullptr || node->folder || node->special) return nullptr;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(node->bytes->data());
  Mappings()[data] = node->bytes;
  *size = node->bytes->size();
  return data;
}

void BackendUnmap(const unsigned char* data, size_t) { Mappings().erase(data); }

void BackendDoneWith(const void*, size_t) {}

PlatFind* BackendFindFirst(const char* pattern, unsigned attributeMask, PlatFindData* out) {
  std::string normal = Normal(pattern);
  std::string folder = Parent(normal);
  std::string names = BaseName(normal);
  Node* node = Find(folder);
  if (node == nullptr || !node->folder) return nullptr;
  PlatFind* find = new PlatFind{{}, 0};
  auto add = [&](const std::string& name, const Node& entry) {
    unsigned attributes = ListedAttributes(name.c_str(), entry.folder, true);
    if (PassesMask(attributes, attributeMask) && MatchPattern(names.c_str(), name.c_str())) {
      find->entries.emplace_back(name, attributes);
    }
  };
  add(".", *node);
  add("..", *Find(Parent(folder)));
  std::string prefix = folder == "/" ? "/" : folder + "/";
  for (auto it = Names().upper_bound(prefix); it != Names().end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    if (it->first.find('/', prefix.size()) == std::string::npos) add(BaseName(it->first), it->second);
  }
  if (BackendFindNext(find, out) != 0) {
    BackendFindClose(find);
    return nullptr;
  }
  return find;
}

int BackendFindNext(PlatFind* find, PlatFindData* out) {
  if (find->next >= find->entries.size()) return -1;
  const auto& entry = find->entries[find->next++];
  snprintf(out->name, sizeof out->name, "%s", entry.first.c_str());
  out->attributes = entry.second;
  return 0;
}

void BackendFindClose(PlatFind* find) { delete find; }


// ---- Folders held by handle ----

// A held folder is its name and serial: once the folder is gone, a new one of
// the same name is not it.
struct BackendFolder {
  std::string normal;
  unsigned long serial;
};

namespace {

Node* HeldNode(const BackendFolder* folder) {
  Node* node = Find(folder->normal);
  return node != nullptr && node->folder && node->serial == folder->serial ? node : nullptr;
}

std::string InFolder(const BackendFolder* folder, const char* name) {
  return folder->normal == "/" ? "/" + std::string(name) : folder->normal + "/" + name;
}

bool SharedFolder(const Node& node) { return node.otherUsers || node.openToOthers; }

}  // namespace

bool BackendOpenToOthers(const char* path) {
  for (std::string folder = Normal(path);; folder = Parent(folder)) {
    Node* node = Find(folder);
    if (node != nullptr && node->folder && SharedFolder(*node)) return true;
    if (folder == "/") return false;
  }
}

BackendFolder* BackendOpenFolder(const char* path, unsigned flags) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (node == nullptr || !node->folder) return nullptr;
  if ((flags & kPlatUnshared) && BackendOpenToOthers(path)) return nullptr;
  return new BackendFolder{normal, node->serial};
}

void BackendCloseFolder(BackendFolder* folder) { delete folder; }

int BackendRemoveHeldFolder(BackendFolder* folder) {
  if (HeldNode(folder) == nullptr || folder->normal == "/" || HasChildren(folder->normal)) return -1;
  Names().erase(folder->normal);
  return 0;
}

PlatFind* BackendFindFirstIn(BackendFolder* folder, unsigned attributeMask, PlatFindData* out) {
  if (HeldNode(folder) == nullptr) return nullptr;
  return BackendFindFirst(InFolder(folder, "*.*").c_str(), attributeMask, out);
}

BackendFile* BackendCreateIn(BackendFolder* folder, const char* name, unsigned flags) {
  if (HeldNode(folder) == nullptr) return nullptr;
  return BackendOpenWrite(InFolder(folder, name).c_str(), flags | kPlatExclusive);
}

int BackendStatIn(BackendFolder* folder, const char* name, PlatFileInfo* info) {
  if (HeldNode(folder) == nullptr) return -1;
  return BackendStat(InFolder(folder, name).c_str(), info);
}

int BackendDeleteIn(BackendFolder* folder, const char* name) {
  if (HeldNode(folder) == nullptr) return kPlatNotDeleted;
  std::string normal = InFolder(folder, name);
  Node* node = Find(normal);
  if (node == nullptr) return kPlatNothingToDelete;
  if (node->folder || (node->special && !node->link)) return kPlatNotDeleted;
  Names().erase(normal);
  return kPlatDeleted;
}

int BackendRunAndWaitIn(BackendFolder*, const char*, const char*) { return -1; }

// ---- One change at a time, and durable saves ----

namespace {

std::set<std::string>& HeldLocks() {
  static auto* held = new std::set<std::string>;
  return *held;
}

}  // namespace

// There is no other process to wait for: a lock held here is held by this
// one, and a second taker is refused at once, as after a wait that ran out.
// Like the lock file on disk, the name must lie in an existing folder.
PlatLock* BackendLockFile(const char* path, long, int* cause) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (!ParentIsFolder(normal)) {
    *cause = kPlatLockNotMade;
    return nullptr;
  }
  if (node != nullptr && (node->folder || node->special || node->otherUsers)) {
    *cause = kPlatLockNotOwn;
    return nullptr;
  }
  if (!HeldLocks().insert(normal).second) {
    *cause = kPlatLockBusy;
    return nullptr;
  }
  return new PlatLock{normal};
}

void BackendUnlock(PlatLock* lock) {
  HeldLocks().erase(lock->name);
  delete lock;
}

int BackendSyncFolder(const char* path) {
  Node* node = Find(Normal(path));
  return node != nullptr && node->folder ? 0 : -1;
}

// ---- The marks a test sets (platform_memory.h) ----

int MemorySetMark(const char* path, MemoryMark mark) {
  std::string normal = Normal(path);
  Node* node = Find(normal);
  if (mark == kMemoryLink || mark == kMemoryPipe) {
    if (node != nullptr || !ParentIsFolder(normal)) return -1;
    Node special{false, std::make_shared<std::string>(), time(nullptr)};
    special.special = true;
    special.link = mark == kMemoryLink;
    Names()[normal] = special;
    return 0;
  }
  if (node == nullptr) return -1;
  if (mark == kMemoryOtherUsers) node->otherUsers = true;
  if (mark == kMemoryOpenToOthers) node->openToOthers = true;
  return 0;
}
