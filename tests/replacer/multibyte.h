// A text whose first character takes two bytes in the character set the
// replacer steps its command line in: UTF-8 on Windows, and on POSIX
// CharNextA's locale, set to UTF-8.
#pragma once

// Selects that character set; gives the text (the character, then a quote),
// or null when it cannot be had.
const char* UseTwoByteCharacterText();
void RestoreCharacterSet();
