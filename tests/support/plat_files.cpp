/*
 * Reads, writes, lists and clears files through the platform layer alone, so the same helpers work
 * on whichever backend is built in. Failures come back as false or as an empty result.
 */
#include "plat_files.h"

#include "platform/platform.h"

namespace plat_files {

namespace {

// A DOS time keeps the hour from bit 11 up, so 12:00 is 24576.
constexpr uint16_t kNoon = 12 << 11;
constexpr unsigned kEveryEntry = kAttrHidden | kAttrSystem | kAttrFolder;

}  // namespace

bool WriteFile(const std::string& path, const std::string& bytes, uint16_t date) {
  PlatFile* file = PlatOpenWrite(path.c_str());
  if (file == nullptr) return false;
  bool written = PlatWrite(file, bytes.data(), bytes.size()) == 0;
  // The stamp follows the write, so that writing cannot replace it.
  if (date != 0) written = PlatSetDosDateTime(file, date, kNoon) == 0 && written;
  // The close stands first so that it happens even after a failed write.
  return PlatClose(file) == 0 && written;
}

std::string ReadFile(const std::string& path) {
  PlatFileInfo info;
  if (PlatStat(path.c_str(), &info) != 0 || info.kind != kKindFile) return "";
  PlatFile* file = PlatOpenRead(path.c_str());
  if (file == nullptr) return "";
  std::string bytes((size_t)info.length, '\0');
  // Cut to the bytes really read, in case they are fewer than the length reported.
  bytes.resize(PlatRead(file, &bytes[0], bytes.size()));
  PlatClose(file);
  return bytes;
}

bool MakeFolder(const std::string& path) { return PlatMakeDir(path.c_str()) == 0; }

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  PlatFindData entry;
  PlatFind* find = PlatFindFirst((folder + "/*.*").c_str(), kEveryEntry, &entry);
  if (find == nullptr) return names;
  do {
    std::string name = entry.name;
    if (name != "." && name != "..") names.push_back(name + ((entry.attributes & kAttrFolder) ? "/" : ""));
  } while (PlatFindNext(find, &entry) == 0);
  PlatFindClose(find);
  return names;
}

// Names gives the whole list before anything is removed, so no search is open during the
// deletions. Folders are emptied first, then removed; `folder` itself stays.
void EmptyFolder(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    std::string path = folder + "/" + name;
    if (name.back() == '/') {
      path.pop_back();
      EmptyFolder(path);
      PlatRemoveDir(path.c_str());
    } else {
      PlatDelete(path.c_str());
    }
  }
}

}  // namespace plat_files
