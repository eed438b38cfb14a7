#include <windows.h>

#include "multibyte.h"

// The code page is the process's from its start; it cannot be chosen here.
const char* UseTwoByteCharacterText() {
  return GetACP() == 932 ? "\x82\xa0\"" : nullptr;  // hiragana a
}

void RestoreCharacterSet() {}
