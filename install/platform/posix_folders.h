// What the POSIX backend's files share about folders they name and make.
#pragma once

#include <sys/types.h>

#include <cstdlib>

#include <string>

inline bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// An XDG base-directory variable counts only when it is absolute.
inline const char* XdgFolderSet(const char* variable) {
  const char* set = getenv(variable);
  return IsAbsolute(set) ? set : nullptr;
}

// `folder` with no separator at its end; the root stays "/".
inline std::string WithoutEndSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Makes every missing folder along the absolute `path` with `mode`; existing
// ones are left as they are. False when one could not be made. *madeNow, when
// given, tells whether the last one was made now.
bool MakeFolders(const std::string& path, mode_t mode, bool* madeNow = nullptr);
