// shell.h's re-run, for a system that deletes a running program's file
// (POSIX, memory): the program goes on itself and deletes it at once.
#include "platform.h"
#include "shell.h"

bool PlatRerunFromTemporaryCopy(const char*, int*) { return false; }
int PlatDeleteProgram(const char* path) { return PlatDelete(path); }
void PlatEndRerun(int) {}
