#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plant.h"

namespace {

constexpr uid_t kOtherUid = 61001;
// A group no account has as primary group and no group entry lists: as a
// user's private group.
constexpr gid_t kLoneGid = 61077;

// The primary group of an account other than root and the user: -1 if none.
long GroupOfAnotherUser() {
  long group = -1;
  setpwent();
  while (const struct passwd* account = getpwent()) {
    if (account->pw_uid != 0 && account->pw_uid != geteuid()) {
      group = (long)account->pw_gid;
      break;
    }
  }
  endpwent();
  return group;
}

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

bool GiveLinkToOtherUser(const std::string& link) {
  return geteuid() == 0 && lchown(Native(link).c_str(), kOtherUid, kOtherUid) == 0;
}

bool ShareWithGroup(const std::string& path, bool anotherMember) {
  long group = anotherMember ? GroupOfAnotherUser() : (long)kLoneGid;
  struct stat info;
  std::string native = Native(path);
  return geteuid() == 0 && group >= 0 && stat(native.c_str(), &info) == 0 &&
         chown(native.c_str(), (uid_t)-1, (gid_t)group) == 0 &&
         chmod(native.c_str(), S_ISDIR(info.st_mode) ? 0775 : 0664) == 0;
}

OwnLinkOnTheWay OwnLinksOnTheWay() { return OwnLinkOnTheWay::kFollowed; }
