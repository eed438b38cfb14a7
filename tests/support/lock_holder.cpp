// Takes the lock the installation list is changed under and keeps it until its
// standard input ends or it is killed. Prints "held" once it has the lock, or
// "refused" when it could not have it. For the tests of one change at a time.
#include <cstdio>

#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: lock_holder LOCKFILE\n");
    return 2;
  }
  PlatLock* lock = PlatLockFile(argv[1], 0);
  printf("%s\n", lock != nullptr ? "held" : "refused");
  fflush(stdout);
  while (getchar() != EOF) {
  }
  PlatUnlock(lock);
  return lock != nullptr ? 0 : 1;
}
