// shell.h's list of applications and user PATH, for a system that keeps
// neither (POSIX, memory): nothing is written, and the engine says so.
#include "shell.h"

int PlatWriteAppEntry(PlatHive, const char*, const PlatAppValue*, int) { return kAppListNone; }
int PlatDeleteAppEntry(PlatHive, const char*) { return -1; }
bool PlatAppEntryExists(PlatHive, const char*) { return false; }
PlatPathResult PlatAddToUserPath(const char*) { return kPathNone; }
PlatPathResult PlatRemoveFromUserPath(const char*) { return kPathNone; }
bool PlatMachineWide(const char*) { return false; }
