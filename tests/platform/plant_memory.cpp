#include "platform/platform_memory.h"
#include "plant.h"

// The in-memory backend follows no link, so where one points does not matter.
bool PlantLink(const std::string& path, const std::string&) { return MemorySetMark(path.c_str(), kMemoryLink) == 0; }

bool PlantPipe(const std::string& path) { return MemorySetMark(path.c_str(), kMemoryPipe) == 0; }

bool GiveToOtherUser(const std::string& path) { return MemorySetMark(path.c_str(), kMemoryOtherUsers) == 0; }

bool OpenFolderToOthers(const std::string& folder) {
  return MemorySetMark(folder.c_str(), kMemoryOpenToOthers) == 0;
}

// No groups here, and links are never followed.
bool GiveLinkToOtherUser(const std::string&) { return false; }

bool ShareWithGroup(const std::string&, bool) { return false; }

OwnLinkOnTheWay OwnLinksOnTheWay() { return OwnLinkOnTheWay::kNeverFollowed; }
