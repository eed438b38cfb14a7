// The console that the options of `install` write to.
// Backends: console_win32.cpp, console_posix.cpp.
#pragma once

// Before the options run: a window program takes the console of the command
// line that started it for its standard output and error, unless that
// command line sent them elsewhere (a file, a pipe).
void UseStartingConsole();
