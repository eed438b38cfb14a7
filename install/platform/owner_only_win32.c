/*
 * Builds security attributes from the process token's user: an access list with that one entry,
 * protected so that nothing is inherited from the parent folder.
 */
#include "owner_only_win32.h"

SECURITY_ATTRIBUTES* MakeOwnerOnly(OwnerOnly* o) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return NULL;
  DWORD size = 0;
  BOOL known = GetTokenInformation(token, TokenUser, o->user, sizeof o->user, &size);
  CloseHandle(token);
  if (!known) return NULL;
  PSID user = ((TOKEN_USER*)o->user)->User.Sid;
  ACL* acl = (ACL*)o->acl;
  if (!InitializeAcl(acl, sizeof o->acl, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user) ||
      !InitializeSecurityDescriptor(&o->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&o->descriptor, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&o->descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return NULL;
  }
  o->attributes.nLength = sizeof o->attributes;
  /* The attributes point at the descriptor and it at the list, both inside `o`, so `o` must
     outlive their use. */
  o->attributes.lpSecurityDescriptor = &o->descriptor;
  o->attributes.bInheritHandle = FALSE;
  return &o->attributes;
}
