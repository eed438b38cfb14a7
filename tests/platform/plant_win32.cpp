// Wine gives every file to the user and keeps no rights lists, and a pipe has
// no name in a folder: those are covered by the in-memory backend and by the
// owner check's own test.
#include <windows.h>

#include "plant.h"

bool PlantLink(const std::string& path, const std::string& to) {
  return CreateSymbolicLinkA(path.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
}

bool PlantPipe(const std::string&) { return false; }

bool GiveToOtherUser(const std::string&) { return false; }

bool OpenFolderToOthers(const std::string&) { return false; }

bool GiveLinkToOtherUser(const std::string&) { return false; }

bool ShareWithGroup(const std::string&, bool) { return false; }
