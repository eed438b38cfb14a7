/*
 * Switches the process's character locale to UTF-8 and back to "C".
 */
#include <clocale>

#include "multibyte.h"

const char* UseTwoByteCharacterText() {
  return setlocale(LC_CTYPE, "C.UTF-8") != nullptr ? "\xc3\xa9\"" : nullptr;  // e-acute
}

void RestoreCharacterSet() { setlocale(LC_CTYPE, "C"); }
