/*
 * Makes folders from the top down, one mkdir for each prefix of the path.
 */
#include "posix_folders.h"

#include <sys/stat.h>

#include <cerrno>

bool MakeFolders(const std::string& path, mode_t mode, bool* madeNow) {
  // Starting at 1 skips the root's slash: "/a/b" gives "/a", then at npos the whole path.
  for (size_t cut = path.find('/', 1);; cut = path.find('/', cut + 1)) {
    bool made = mkdir(path.substr(0, cut).c_str(), mode) == 0;
    if (!made && errno != EEXIST) return false;
    if (cut == std::string::npos) {
      if (madeNow != nullptr) *madeNow = made;
      return true;
    }
  }
}
