/* Windows backend of the extractor's few system facilities. */
#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <windows.h>

#include "platform/owner_only_win32.h"
#include "sfx_platform.h"

enum { kMaxTransfer = 0x40000000 }; /* WriteFile takes a 32-bit count */

const char* SfxOwnImagePath(void) {
  static char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
  return n == 0 || n >= sizeof path ? "" : path;
}

int SfxCreateNew(const char* path) {
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = MakeOwnerOnly(&ownerOnly);
  if (security == NULL) return -1;
  /* CREATE_NEW fails on any existing name, a link included. */
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return -1;
  int handle = _open_osfhandle((intptr_t)file, _O_WRONLY | _O_BINARY);
  if (handle < 0) CloseHandle(file);
  return handle;
}

int SfxWrite(int handle, const void* data, size_t size) {
  HANDLE file = (HANDLE)_get_osfhandle(handle);
  const char* p = (const char*)data;
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(file, p, size > kMaxTransfer ? kMaxTransfer : (DWORD)size, &written, NULL) || written == 0) {
      return -1;
    }
    p += written;
    size -= written;
  }
  return 0;
}

int SfxClose(int handle) { return _close(handle) == 0 ? 0 : -1; }

void SfxDelete(const char* path) { DeleteFileA(path); }
