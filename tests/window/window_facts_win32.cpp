// Prints what the system and a screen reader know of a top-level window: its
// client size, then each child window's class, visibility, whether its text
// fits its rectangle in its own font, and its text.
//
// Usage: window_facts TITLE
//   client W H
//   child CLASS visible|hidden fits|cut TEXT
// or: window_facts --code-page    the system's ANSI code page, as a number
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Asked of the window itself, as a screen reader asks: GetWindowText gives
// another program's edit field no text. In UTF-16, as the window holds it.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  SendMessageW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text));
  return text;
}

// Printed as UTF-8, whatever the code page.
std::string Utf8(const std::wstring& text) {
  std::string utf8(text.size() * 3 + 1, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], (int)utf8.size(), nullptr, nullptr);
  utf8.resize(n > 0 ? (size_t)n - 1 : 0);
  return utf8;
}

// The text in the child's font, laid out as a static control or a button
// lays it out, against the child's client area.
bool Fits(HWND child, const std::wstring& text) {
  RECT client;
  GetClientRect(child, &client);
  HDC dc = GetDC(child);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, before);
  ReleaseDC(child, dc);
  return box.right <= client.right && box.bottom <= client.bottom;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  char windowClass[64] = {};
  GetClassNameA(child, windowClass, sizeof windowClass);
  std::wstring text = TextOf(child);
  std::printf("child %s %s %s %s\n", windowClass, IsWindowVisible(child) ? "visible" : "hidden",
              Fits(child, text) ? "fits" : "cut", Utf8(text).c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_facts TITLE\n");
    return 2;
  }
  if (std::string(argv[1]) == "--code-page") {
    std::printf("%u\n", GetACP());
    return 0;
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
