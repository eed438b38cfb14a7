// Windows answers for what the environment leaves unset: the system's own
// conventions, with nothing made up.
#include "platform.h"

const char* PlatDefaultProgramFiles() { return "C:\\Program Files"; }

// Both stay empty, and an install then reports the TEMP folder missing.
const char* PlatPrivateTempFolder() { return nullptr; }

// "~" is an ordinary name here.
const char* PlatHomeFolder() { return nullptr; }
