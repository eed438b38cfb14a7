// POSIX answers for what the environment leaves unset, following the desktop's
// conventions: programs under ~/.local/opt, private state under
// ~/.local/state.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

#include "platform_backend.h"

namespace {

constexpr char kStateFolderName[] = "tarn";

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The Workspace points at these texts for the rest of the run, so each is
// kept for good.
const char* Kept(const std::string& text) {
  static auto* texts = new std::set<std::string>;  // never destroyed
  return texts->insert(text).first->c_str();
}

// Creates every missing folder along `path`, owner-only; existing ones are
// left as they are.
bool MakeFolders(const std::string& path) {
  for (size_t cut = path.find('/', 1);; cut = path.find('/', cut + 1)) {
    if (mkdir(path.substr(0, cut).c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (cut == std::string::npos) return true;
  }
}

}  // namespace

const char* PlatHomeFolder() {
  const char* home = getenv("HOME");
  if (IsAbsolute(home)) return Kept(home);
  const struct passwd* account = getpwuid(geteuid());
  if (account != nullptr && IsAbsolute(account->pw_dir)) return Kept(account->pw_dir);
  return nullptr;
}

const char* PlatDefaultProgramFiles() {
  const char* home = PlatHomeFolder();
  if (geteuid() == 0 || home == nullptr) return "/opt";
  return Kept(std::string(home) + "/.local/opt");
}

const char* PlatProgramsFolder(const char* programFiles) { return programFiles; }

const char* PlatStateFolder() {
  // A relative XDG_STATE_HOME is invalid and ignored, as the desktop does.
  const char* stateHome = getenv("XDG_STATE_HOME");
  std::string base;
  if (IsAbsolute(stateHome)) {
    base = stateHome;
  } else if (const char* home = PlatHomeFolder()) {
    base = std::string(home) + "/.local/state";
  } else {
    return nullptr;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/" + kStateFolderName;
  if (!MakeFolders(folder)) return nullptr;
  // Another user's folder, or a link to one, would let them read and plant
  // the InstallList and the archives.
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return nullptr;
  }
  // Under a folder another user may change, it could be swapped at any time.
  if (BackendOpenToOthers(folder.c_str())) return nullptr;
  return Kept(folder);
}

const char* PlatPrivateTempFolder() {
  const char* folder = PlatStateFolder();
  if (folder == nullptr) return nullptr;
  // Programs started later, the extractor among them, find it as TEMP and TMP.
  setenv("TEMP", folder, 0);
  setenv("TMP", folder, 0);
  return folder;
}
