/* UTF-8 inside the program, UTF-16 at the system's calls: the one conversion
 * of `install`, its window and its extractor. The ANSI code page is never
 * used: it changes names it cannot hold (Łukasz becomes Lukasz, 张伟 "??"),
 * and under code page 932 a character's second byte can be '\'. */
#pragma once

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes `text` as UTF-16 with its zero into `out`, which holds `size` units.
 * Gives the units written without the zero, or -1 (and `out` empty) when
 * `text` is not UTF-8 or does not fit. */
int Utf8ToUtf16(const char* text, wchar_t* out, size_t size);

/* Writes `text` as UTF-8 with its zero into `out`, which holds `size` bytes.
 * Gives the bytes written without the zero, or -1 (and `out` empty) when
 * `text` holds a lone surrogate or does not fit. */
int Utf16ToUtf8(const wchar_t* text, char* out, size_t size);

#ifdef __cplusplus
}

#include <string>

/* The same for texts of any length. A text that does not convert gives the
 * empty text, which no call takes for a name. */
std::wstring WideText(const char* text);
inline std::wstring WideText(const std::string& text) { return WideText(text.c_str()); }
std::string Utf8Text(const wchar_t* text);
#endif
