// Prints what the system and a screen reader know of a top-level window: its
// client size, then each child window's class, visibility, whether its text
// fits its rectangle in its own font, and its text.
//
// Usage: window_facts TITLE
//   client W H
//   child CLASS visible|hidden fits|cut TEXT
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Asked of the window itself, as a screen reader asks: GetWindowText gives
// another program's edit field no text.
std::string TextOf(HWND window) {
  char text[1024] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The text in the child's font, laid out as a static control or a button
// lays it out, against the child's client area.
bool Fits(HWND child, const std::string& text) {
  RECT client;
  GetClientRect(child, &client);
  HDC dc = GetDC(child);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
  RECT box{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, before);
  ReleaseDC(child, dc);
  return box.right <= client.right && box.bottom <= client.bottom;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  char windowClass[64] = {};
  GetClassNameA(child, windowClass, sizeof windowClass);
  std::string text = TextOf(child);
  std::printf("child %s %s %s %s\n", windowClass, IsWindowVisible(child) ? "visible" : "hidden",
              Fits(child, text) ? "fits" : "cut", text.c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_facts TITLE\n");
    return 2;
  }
  // Pixels as they are, whatever the DPI.
  SetProcessDPIAware();
  HWND window = FindWindowA(nullptr, argv[1]);
  if (!window) {
    std::fprintf(stderr, "window_facts: no window titled %s\n", argv[1]);
    return 1;
  }
  RECT client;
  GetClientRect(window, &client);
  std::printf("client %ld %ld\n", client.right, client.bottom);
  EnumChildWindows(window, PrintChild, 0);
  return 0;
}
