// What only the in-memory backend can be told: the marks a test sets to play
// another user, which the POSIX backend reads from the disk and the Win32
// backend from a file's owner.
#pragma once

enum MemoryMark {
  kMemoryOtherUsers,    // the name becomes another user's
  kMemoryOpenToOthers,  // the folder may be written by others and is not sticky
  kMemoryLink,          // a new name that is a link (never followed here)
  kMemoryPipe,          // a new name that is a pipe
};

// 0, or -1 when there is no such name (a new name: when there already is one,
// or its folder is missing).
int MemorySetMark(const char* path, MemoryMark mark);
