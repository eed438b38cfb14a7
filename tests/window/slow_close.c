/* Preloaded into a window program, makes every close() of a thread other than
 * the main one take 100 ms: an install of a few dozen files then lasts seconds,
 * as on a slow disk, while the window's own thread runs at full speed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

int close(int fd) {
  static int (*real_close)(int);
  if (!real_close) real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
  if (syscall(SYS_gettid) != getpid()) {
    struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  return real_close(fd);
}
