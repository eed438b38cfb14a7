// The replacer's copy on Windows: the system's, except where a reparse point
// stands in the target's place.
#pragma once

#include <windows.h>

// CopyFileA, unless the target's name is a reparse point (a symbolic link, a
// junction): that is no target. The copy is then made beside it and renamed
// over the link itself, so nothing is written through it to where it points.
BOOL WINAPI CopyOverTarget(LPCSTR existing, LPCSTR target, BOOL failIfExists);
