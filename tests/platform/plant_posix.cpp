#include <sys/stat.h>
#include <unistd.h>

#include "plant.h"

namespace {

constexpr uid_t kOtherUid = 61001;

std::string Native(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

bool PlantLink(const std::string& path, const std::string& to) {
  return symlink(Native(to).c_str(), Native(path).c_str()) == 0;
}

bool PlantPipe(const std::string& path) { return mkfifo(Native(path).c_str(), 0600) == 0; }

bool GiveToOtherUser(const std::string& path) {
  return geteuid() == 0 && chown(Native(path).c_str(), kOtherUid, kOtherUid) == 0;
}

bool OpenFolderToOthers(const std::string& folder) { return chmod(Native(folder).c_str(), 0777) == 0; }
