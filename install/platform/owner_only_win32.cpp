/*
 * Fills the caller's structure step by step, token user, access list, descriptor, attributes, and
 * gives null as soon as one step fails.
 */
#include "owner_only_win32.h"

SECURITY_ATTRIBUTES* MakeOwnerOnly(OwnerOnly* o) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  BOOL known = GetTokenInformation(token, TokenUser, o->user, sizeof o->user, &size);
  CloseHandle(token);
  if (!known) return nullptr;
  PSID user = reinterpret_cast<TOKEN_USER*>(o->user)->User.Sid;
  ACL* acl = reinterpret_cast<ACL*>(o->acl);
  if (!InitializeAcl(acl, sizeof o->acl, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user) ||
      !InitializeSecurityDescriptor(&o->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&o->descriptor, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&o->descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return nullptr;
  }
  // These are pointers into `o`, not copies: moving or freeing `o` while the result is in use
  // leaves them dangling.
  o->attributes = {sizeof o->attributes, &o->descriptor, FALSE};
  return &o->attributes;
}
