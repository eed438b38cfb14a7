// Prints the texts of a top-level window's controls, one a line: for a
// message box, its text and its buttons.
//
// Usage: box_text TITLE   (exit code 1 when no window has that title)
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintText(HWND child, LPARAM) {
  char text[1024];
  if (GetWindowTextA(child, text, sizeof text) > 0) std::printf("%s\n", text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: box_text TITLE\n");
    return 2;
  }
  HWND box = FindWindowA(nullptr, argv[1]);
  if (!box) return 1;
  EnumChildWindows(box, PrintText, 0);
  return 0;
}
