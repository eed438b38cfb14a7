/* Windows backend of the extractor's few system facilities. Names are UTF-8
 * inside and go to the system through the W calls, so a TEMP or TMP outside
 * the ANSI code page is the folder the installer reads from. */
#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <windows.h>

#include "platform/owner_only_win32.h"
#include "platform/utf16_win32.h"
#include "sfx_platform.h"

/* minizip's iowin32: the file functions over the W calls. Declared here, as
 * its header's prototypes need a macro that zlib no longer defines. */
void fill_win32_filefunc64W(zlib_filefunc64_def* functions);

enum { kMaxTransfer = 0x40000000 }; /* WriteFile takes a 32-bit count */
enum { kWidePathSize = 4096 };      /* UTF-16 units of a path, with the zero */
enum { kEnvSize = 32767 };          /* UTF-16 units of a variable, with the zero */

const void* SfxOwnImage(zlib_filefunc64_def* files) {
  static wchar_t path[kWidePathSize];
  DWORD n = GetModuleFileNameW(NULL, path, kWidePathSize);
  if (n == 0 || n >= kWidePathSize) return NULL;
  fill_win32_filefunc64W(files);
  return path;
}

/* Each value stays until the next call. */
const char* SfxGetEnv(const char* name) {
  static wchar_t wideName[64];
  static wchar_t value[kEnvSize];
  static char text[3 * kEnvSize];
  if (Utf8ToUtf16(name, wideName, sizeof wideName / sizeof wideName[0]) < 0) return NULL;
  SetLastError(0);
  DWORD n = GetEnvironmentVariableW(wideName, value, kEnvSize);
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return NULL;
  if (n >= kEnvSize || Utf16ToUtf8(value, text, sizeof text) < 0) return "";
  return text;
}

int SfxCreateNew(const char* path) {
  wchar_t wide[kWidePathSize];
  if (Utf8ToUtf16(path, wide, kWidePathSize) < 0) return -1;
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* security = MakeOwnerOnly(&ownerOnly);
  if (security == NULL) return -1;
  /* CREATE_NEW fails on any existing name, a link included. */
  HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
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

void SfxDelete(const char* path) {
  wchar_t wide[kWidePathSize];
  if (Utf8ToUtf16(path, wide, kWidePathSize) >= 0) DeleteFileW(wide);
}
