/* Security attributes that give a new file's rights to the user alone: a
 * protected list with one entry, the user of this process. Shared by the
 * Windows backends of `install` and of its extractor program, which is C. */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OwnerOnly {
  SECURITY_ATTRIBUTES attributes;
  SECURITY_DESCRIPTOR descriptor;
  unsigned char acl[256];
  unsigned char user[128]; /* the TOKEN_USER with its SID */
} OwnerOnly;

/* Fills `o`; gives &o->attributes, or null when the user cannot be found. */
SECURITY_ATTRIBUTES* MakeOwnerOnly(OwnerOnly* o);

#ifdef __cplusplus
}
#endif
