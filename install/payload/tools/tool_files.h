// File helpers shared by the build tools.
#pragma once

#include <string>
#include <vector>

// Reads a whole file; 0 on success.
int ReadWholeFile(const std::string& path, std::vector<unsigned char>* out);

// Writes a file whole, deleting it again when a write fails; 0 on success.
int WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
