/* The few operating-system facilities of the self-extracting archive program.
 * Paths use backslash separators; a backend maps them when it calls the system.
 * Backends: sfx_posix.c, sfx_win32.c. */
#pragma once

#include <stddef.h>

#include <minizip/ioapi.h>

/* This program's own image, where its ZIP archive is appended: fills `files`
 * with the functions that read it and gives its name in the form they take;
 * null when it cannot be had. */
const void* SfxOwnImage(zlib_filefunc64_def* files);

/* An environment variable's value, or null when it is not set. Texts and
 * paths are UTF-8 (on POSIX, bytes as they are). */
const char* SfxGetEnv(const char* name);

/* Creates a new file for writing with rights for the owner alone. Fails when
 * the name exists in any form, a symbolic link included. A handle, or -1. */
int SfxCreateNew(const char* path);

int SfxWrite(int handle, const void* data, size_t size); /* 0, or -1 on error */
int SfxClose(int handle);                                /* 0, or -1 on error */
void SfxDelete(const char* path);
