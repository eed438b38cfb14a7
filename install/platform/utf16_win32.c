/*
 * Converts zero-ended text into the caller's buffer, refusing malformed input and leaving an empty
 * text on failure.
 */
#include "utf16_win32.h"

#include <limits.h>
#include <windows.h>

int Utf8ToUtf16(const char* text, wchar_t* out, size_t size) {
  if (size == 0) return -1;
  out[0] = L'\0';
  /* The call takes an int, which a larger size would overflow. */
  if (size > INT_MAX) size = INT_MAX;
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out, (int)size);
  if (n <= 0) {
    out[0] = L'\0';
    return -1;
  }
  return n - 1;
}

int Utf16ToUtf8(const wchar_t* text, char* out, size_t size) {
  if (size == 0) return -1;
  out[0] = '\0';
  if (size > INT_MAX) size = INT_MAX;
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out, (int)size, NULL, NULL);
  /* A failed call can leave part of the text behind. */
  if (n <= 0) {
    out[0] = '\0';
    return -1;
  }
  return n - 1;
}
