/*
 * Measures the text with a first call, then fills a string of that size through the fixed-buffer
 * converters; a failure at either step gives an empty string.
 */
#include <windows.h>

#include "utf16_win32.h"

std::wstring WideText(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide((size_t)n, L'\0');
  if (Utf8ToUtf16(text, &wide[0], wide.size()) < 0) return std::wstring();
  // `n` counts the ending zero: "abc" gives 4, cut to 3.
  wide.resize((size_t)n - 1);
  return wide;
}

std::string Utf8Text(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8((size_t)n, '\0');
  if (Utf16ToUtf8(text, &utf8[0], utf8.size()) < 0) return std::string();
  utf8.resize((size_t)n - 1);
  return utf8;
}
