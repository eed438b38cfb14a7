// A window program has no console of its own, and its standard handles are
// empty unless the command line that started it redirected them.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "console.h"

namespace {

bool Redirected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The runtime gave the stream no file at start-up, and freopen refuses such a
// stream: a stream opened on the console takes its place.
void WriteToConsole(FILE* stream) {
  HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (descriptor < 0) {
    CloseHandle(console);
    return;
  }
  FILE* opened = _fdopen(descriptor, "w");
  if (opened == nullptr) {
    _close(descriptor);
    return;
  }
  *stream = *opened;
}

}  // namespace

void UseStartingConsole() {
  bool output = Redirected(STD_OUTPUT_HANDLE);
  bool error = Redirected(STD_ERROR_HANDLE);
  if (output && error) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started without one
  if (!output) WriteToConsole(stdout);
  if (!error) {
    WriteToConsole(stderr);
    setvbuf(stderr, nullptr, _IONBF, 0);
  }
}
