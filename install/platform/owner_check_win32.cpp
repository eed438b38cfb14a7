/*
 * Compares a SID with the two the process token gives, its user and its default owner; either
 * match is enough. The check of an open file reads the owner through the handle and hands it to
 * the same comparison. A query that fails counts as not the user's.
 */
#include "owner_check_win32.h"

#include <aclapi.h>

namespace {

// One piece of the process token: its user, or the owner of what it creates.
bool TokenSidEquals(HANDLE token, TOKEN_INFORMATION_CLASS piece, PSID sid) {
  unsigned char buffer[256];
  DWORD size = 0;
  if (!GetTokenInformation(token, piece, buffer, sizeof buffer, &size)) return false;
  PSID own = piece == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid
                                : reinterpret_cast<TOKEN_OWNER*>(buffer)->Owner;
  return EqualSid(own, sid) != FALSE;
}

}  // namespace

bool OwnerIsUser(PSID owner) {
  if (owner == nullptr || !IsValidSid(owner)) return false;
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  bool own = TokenSidEquals(token, TokenUser, owner) || TokenSidEquals(token, TokenOwner, owner);
  CloseHandle(token);
  return own;
}

bool FileOwnedByUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool own = OwnerIsUser(owner);
  // The owner points into this descriptor, so it is freed after the comparison.
  LocalFree(descriptor);
  return own;
}
