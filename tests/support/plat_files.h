// Whole-file helpers over the platform layer, for tests that run on the
// in-memory backend and so cannot reach their files any other way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat_files {

// Writes `bytes`, stamped with `date` at 12:00 when it is not 0; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes, uint16_t date = 0);
std::string ReadFile(const std::string& path);  // empty when it cannot be read
bool MakeFolder(const std::string& path);       // false when it cannot be made or exists
// The names in a folder, "." and ".." left out; a trailing '/' marks a folder.
std::vector<std::string> Names(const std::string& folder);
// Removes everything inside `folder`.
void EmptyFolder(const std::string& folder);

}  // namespace plat_files
