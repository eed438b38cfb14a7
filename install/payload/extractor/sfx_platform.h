/* The few operating-system facilities of the self-extracting archive program.
 * Paths use backslash separators; a backend maps them when it calls the system.
 * Backends: sfx_posix.c, sfx_win32.c. */
#pragma once

#include <stddef.h>

/* Path of this program's own image, where its ZIP archive is appended. */
const char* SfxOwnImagePath(void);

/* Creates a new file for writing with rights for the owner alone. Fails when
 * the name exists in any form, a symbolic link included. A handle, or -1. */
int SfxCreateNew(const char* path);

int SfxWrite(int handle, const void* data, size_t size); /* 0, or -1 on error */
int SfxClose(int handle);                                /* 0, or -1 on error */
void SfxDelete(const char* path);
