/*
 * Carries out the extractor's system operations on POSIX: paths arrive with backslashes and pass
 * through ToNative before open or unlink, while handles are plain file descriptors.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "sfx_platform.h"

enum { kNativePathSize = 4096 };

/* Backslashes become slashes; 0 when the path fits. */
static int ToNative(const char* path, char* out) {
  size_t length = strlen(path);
  if (length >= kNativePathSize) return -1;
  /* Running to i <= length copies the terminating zero too, so 4095 characters is the longest path
     accepted. */
  for (size_t i = 0; i <= length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return 0;
}

const void* SfxOwnImage(zlib_filefunc64_def* files) {
  fill_fopen64_filefunc(files);
  return "/proc/self/exe";
}

const char* SfxGetEnv(const char* name) { return getenv(name); }

int SfxCreateNew(const char* path) {
  char native[kNativePathSize];
  if (ToNative(path, native) != 0) return -1;
  return open(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int SfxWrite(int handle, const void* data, size_t size) {
  const char* p = (const char*)data;
  while (size > 0) {
    ssize_t n = write(handle, p, size);
    /* A signal that arrives before any byte is written is no error; the same range is tried again. */
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    p += n;
    size -= (size_t)n;
  }
  return 0;
}

int SfxClose(int handle) { return close(handle) == 0 ? 0 : -1; }

void SfxDelete(const char* path) {
  char native[kNativePathSize];
  if (ToNative(path, native) == 0) unlink(native);
}
