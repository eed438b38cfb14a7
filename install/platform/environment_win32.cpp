// Windows answers for what the environment leaves unset.
#include "platform.h"

const char* PlatDefaultProgramFiles() { return "C:\\Program Files"; }

// TEMP and TMP both unset stay empty, as the installer has always taken them.
const char* PlatPrivateTempFolder() { return nullptr; }

// "~" is a name like any other.
const char* PlatHomeFolder() { return nullptr; }
