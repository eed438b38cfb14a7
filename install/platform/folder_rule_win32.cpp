#include "folder_rule_win32.h"

#include <aclapi.h>
#include <sddl.h>

#include "owner_check_win32.h"
#include "utf16_win32.h"

namespace {

// The system's own accounts stand where root stands on POSIX.
bool IsSystemSid(PSID sid) {
  static const WELL_KNOWN_SID_TYPE kSystem[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid,
                                                WinCreatorOwnerSid, WinCreatorOwnerRightsSid};
  for (WELL_KNOWN_SID_TYPE type : kSystem) {
    if (IsWellKnownSid(sid, type)) return true;
  }
  // TrustedInstaller, owner of the system's own folders.
  static PSID installer = [] {
    PSID made = nullptr;
    ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", &made);
    return made;
  }();
  return installer != nullptr && EqualSid(sid, installer);
}

bool IsTrusted(PSID sid) { return IsSystemSid(sid) || OwnerIsUser(sid); }

// What lets another account change a folder's entries: rename or delete them
// (delete-child), or take the folder over (its access list or owner);
// adding entries as well where `addToo`. Generic rights count as what they
// grant a folder.
bool GrantsChange(ACCESS_MASK mask, bool addToo) {
  ACCESS_MASK change = FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_ALL | DELETE;
  if (addToo) change |= FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | GENERIC_WRITE;
  return (mask & change) != 0;
}

// Whether an account other than the user and the system's may change the
// folder at `path`, by its owner and access list.
bool SecurityOpenToOthers(const std::string& path, bool addToo) {
  PSID owner = nullptr;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(WideText(path).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return true;
  }
  bool others = !IsTrusted(owner) || acl == nullptr;  // no list at all lets everyone in
  for (DWORD i = 0; !others && i < acl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(acl, i, reinterpret_cast<void**>(&header))) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    ACCESS_ALLOWED_ACE* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    others = GrantsChange(ace->Mask, addToo) && !IsTrusted(reinterpret_cast<PSID>(&ace->SidStart));
  }
  LocalFree(descriptor);
  return others;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the names of a path begin after its root ("C:\", "\\server\share\",
// "\" of the current drive); 0 for a relative path.
size_t NamesStart(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() > 2 && IsSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t server = path.find_first_of("\\/", 2);
    size_t share = server == std::string::npos ? std::string::npos : path.find_first_of("\\/", server + 1);
    return share == std::string::npos ? path.size() : share + 1;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

bool FolderPathOpenToOthers(const std::string& path) {
  size_t start = NamesStart(path);
  if (start == 0) return false;  // relative: taken as the system resolves it
  for (size_t cut = start;; ++cut) {
    cut = path.find_first_of("\\/", cut);
    std::string folder = path.substr(0, cut == std::string::npos ? path.size() : cut);
    bool last = cut == std::string::npos || path.find_first_not_of("\\/", cut) == std::string::npos;
    if (folder.size() >= start) {
      DWORD attributes = GetFileAttributesW(WideText(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) return false;  // missing from here on
      if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
      // The drive's root lets everyone add folders, but not take away those there.
      if (folder.size() > start && SecurityOpenToOthers(folder, last)) return true;
    }
    if (last) return false;
  }
}
