// A text whose first character takes two bytes in the character set that
// CharNextA steps in: UTF-8 on POSIX, the ANSI code page on Windows (Shift-JIS
// when the tests are started in a Japanese locale).
#pragma once

// Selects that character set; gives the text (the character, then a quote),
// or null when it cannot be had.
const char* UseTwoByteCharacterText();
void RestoreCharacterSet();
