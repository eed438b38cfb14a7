// In-memory backend, section 7 of platform_backend.h: with
// environment_as_given.cpp, the machine's own environment variables and no
// console to take; a home folder "/home" with the POSIX backend's defaults
// below it, made in the memory file system.
#include <string>

#include "platform_backend.h"

namespace {

constexpr char kHome[] = "/home";

}  // namespace

const char* BackendHomeFolder() { return kHome; }

const char* BackendCurrentFolder() { return "/"; }

const char* BackendDefaultProgramFiles() { return "/home/.local/opt"; }

const char* BackendProgramsFolder(const char* programFiles) { return programFiles; }

// Made with its missing parents; null when a name on the way is not a folder.
const char* BackendStateFolder() {
  static const std::string* state = new std::string(std::string(kHome) + "/.local/state/" + kStateFolderName);
  for (size_t cut = state->find('/', 1);; cut = state->find('/', cut + 1)) {
    std::string folder = state->substr(0, cut);
    PlatFileInfo info{};
    if (BackendStat(folder.c_str(), &info) != 0) BackendMakeDir(folder.c_str(), 0);
    else if (info.kind != kKindFolder) return nullptr;
    if (cut == std::string::npos) return state->c_str();
  }
}

const char* BackendPrivateTempFolder() { return BackendStateFolder(); }
