// In-memory backend of shell.h: a system that offers nothing outside an
// installation's folder. No running program's file to copy; with
// shell_no_links.cpp, shell_no_rerun.cpp and shell_no_app_list.cpp, no
// commands folder, no list of applications and no PATH: what the engine adds
// is then nothing, and it says so.
#include "shell.h"

const char kProgramExtension[] = "";

int PlatCopyOwnProgram(const char*) { return -1; }
const char* PlatOwnProgram() { return ""; }
