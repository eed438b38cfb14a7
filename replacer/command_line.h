// The replacer's command line: how it is split into parameters, and how a
// launcher joins arguments into one. Both the replacer and the stand-in for
// the system's GetCommandLineA use it, so the two cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "win32.h"

// White space between parameters: any byte from 1 to 32; bytes 128 to 255
// are ordinary characters.
bool IsWhiteSpace(char c);

// Reads the next parameter of `p` into `param` and returns where it ended.
LPCSTR GetParamStr(LPCSTR p, std::string& param);

// Joins arguments with single spaces, putting an argument that is empty or
// holds white space between double quotes, as a launcher writes a command
// line. Gives the empty line when any argument holds a double quote.
std::string BuildCommandLine(const std::vector<std::string>& arguments);
