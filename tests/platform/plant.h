// What another user does to a folder or file, as each backend lets a test do
// it. Each gives false when it cannot be done here (no root, no such thing on
// that system), and the test that needs it is skipped.
#pragma once

#include <string>

bool PlantLink(const std::string& path, const std::string& to);
bool PlantPipe(const std::string& path);
bool GiveToOtherUser(const std::string& path);
bool OpenFolderToOthers(const std::string& folder);
// What a link of the user's own on a folder's way is where other users may be
// at work: followed (POSIX), refused (Windows: every reparse point), or never
// followed anywhere (the in-memory backend).
enum class OwnLinkOnTheWay { kFollowed, kRefused, kNeverFollowed };
OwnLinkOnTheWay OwnLinksOnTheWay();
// Gives the link itself, not what it points to, to another user.
bool GiveLinkToOtherUser(const std::string& link);
// Lets the group of the folder or file write it (folder 775, file 664): a
// group with another user in it, or one that no other user is in.
bool ShareWithGroup(const std::string& path, bool anotherMember);
