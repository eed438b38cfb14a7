// Prints the texts of a top-level window's controls, one a line: for a
// message box, its text and its buttons.
//
// Usage: box_text TITLE   (exit code 1 when no window has that title)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace {

// In UTF-8, whatever the code page.
BOOL CALLBACK PrintText(HWND child, LPARAM) {
  wchar_t text[1024];
  char utf8[3 * 1024];
  if (GetWindowTextW(child, text, 1024) > 0 &&
      WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr) > 0) {
    std::printf("%s\n", utf8);
  }
  return TRUE;
}

}  // namespace

// The title is read from the UTF-16 command line.
int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 2) {
    std::fprintf(stderr, "usage: box_text TITLE\n");
    return 2;
  }
  HWND box = FindWindowW(nullptr, argv[1]);
  if (!box) return 1;
  EnumChildWindows(box, PrintText, 0);
  return 0;
}
