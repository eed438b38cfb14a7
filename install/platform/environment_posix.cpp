// POSIX backend, section 7 of platform_backend.h: what the process finds
// around it, and the answers for what the environment leaves unset, following
// the desktop's conventions: programs under ~/.local/opt, private state under
// ~/.local/state. The environment itself is read as given
// (environment_as_given.cpp).
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform_backend.h"
#include "posix_folders.h"

const char* BackendHomeFolder() {
  const char* home = getenv("HOME");
  if (IsAbsolute(home)) return KeptText(home);
  const struct passwd* account = getpwuid(geteuid());
  if (account != nullptr && IsAbsolute(account->pw_dir)) return KeptText(account->pw_dir);
  return nullptr;
}

const char* BackendCurrentFolder() {
  char folder[4096];
  return getcwd(folder, sizeof folder) != nullptr ? KeptText(folder) : nullptr;
}

const char* BackendDefaultProgramFiles() {
  const char* home = BackendHomeFolder();
  if (geteuid() == 0 || home == nullptr) return "/opt";
  return KeptText(std::string(home) + "/.local/opt");
}

const char* BackendProgramsFolder(const char* programFiles) { return programFiles; }

const char* BackendStateFolder() {
  // A relative XDG_STATE_HOME is invalid and ignored, as the desktop does.
  const char* stateHome = XdgFolderSet("XDG_STATE_HOME");
  std::string base;
  if (stateHome != nullptr) {
    base = stateHome;
  } else if (const char* home = BackendHomeFolder()) {
    base = std::string(home) + "/.local/state";
  } else {
    return nullptr;
  }
  std::string folder = WithoutEndSeparator(base) + "/" + kStateFolderName;
  if (!MakeFolders(folder, 0700)) return nullptr;  // owner-only, where it is made
  // Another user's folder, or a link to one, would let them read and plant
  // the InstallList and the archives.
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return nullptr;
  }
  // Under a folder another user may change, it could be swapped at any time.
  if (BackendOpenToOthers(folder.c_str())) return nullptr;
  return KeptText(folder);
}

const char* BackendPrivateTempFolder() {
  const char* folder = BackendStateFolder();
  if (folder == nullptr) return nullptr;
  // Programs started later, the extractor among them, find it as TEMP and TMP.
  setenv("TEMP", folder, 0);
  setenv("TMP", folder, 0);
  return folder;
}
