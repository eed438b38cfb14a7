#include "multibyte.h"

// The replacer keeps its command line in UTF-8 whatever the code page.
const char* UseTwoByteCharacterText() { return "\xc3\xa9\""; }  // e-acute

void RestoreCharacterSet() {}
