// Section 7 of platform_backend.h for a system whose C runtime gives the
// environment, the arguments and the console as they are (POSIX, memory):
// names are their bytes, and every program has the terminal it was started
// from.
#include <cstdlib>

#include "platform_backend.h"

const char* BackendGetEnv(const char* name) { return getenv(name); }

void BackendUseStartingConsole() {}

char** BackendArguments(int*, char** argv) { return argv; }

void BackendWriteText(FILE* stream, const char* text) { fputs(text, stream); }

const char* BackendFolderFromList(const char*, size_t) { return nullptr; }
