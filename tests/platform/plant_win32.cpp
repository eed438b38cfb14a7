// Wine gives every file to the user and keeps no rights lists, and a pipe has
// no name in a folder: those are covered by the in-memory backend and by the
// owner check's own test.
#include <windows.h>

#include <aclapi.h>

#include "plant.h"

bool PlantLink(const std::string& path, const std::string& to) {
  return CreateSymbolicLinkA(path.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
}

bool PlantPipe(const std::string&) { return false; }

bool GiveToOtherUser(const std::string&) { return false; }

// Everyone may change it, by an entry of its access list. Wine keeps what an
// access list means for others as the folder's mode: that is what is read back.
bool OpenFolderToOthers(const std::string& folder) {
  PACL old = nullptr, acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  EXPLICIT_ACCESS_A everyone = {};
  BuildExplicitAccessWithNameA(&everyone, const_cast<char*>("EVERYONE"), GENERIC_ALL, GRANT_ACCESS,
                               SUB_CONTAINERS_AND_OBJECTS_INHERIT);
  bool set = SetEntriesInAclA(1, &everyone, old, &acl) == ERROR_SUCCESS &&
             SetNamedSecurityInfoA(const_cast<char*>(folder.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                   nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
  if (acl != nullptr) LocalFree(acl);
  LocalFree(descriptor);
  return set;
}

bool GiveLinkToOtherUser(const std::string&) { return false; }

bool ShareWithGroup(const std::string&, bool) { return false; }

OwnLinkOnTheWay OwnLinksOnTheWay() { return OwnLinkOnTheWay::kRefused; }
