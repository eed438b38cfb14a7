// Whether others may change a folder or a folder on its way, on Windows: the
// rule the POSIX backend applies with owners and modes, here with owners and
// access lists.
#pragma once

#include <string>

// The folder at `path` or a folder above it is a junction or other reparse
// point, is owned by an account other than the user and the system's own
// (SYSTEM, Administrators, TrustedInstaller), or lets such an account rename
// or delete its entries or take it over; the folder itself also when such an
// account may add entries to it. The drive's root is judged only for reparse
// points: every user may add folders there, none may take away another's.
// False from the first name on the way that does not exist.
bool FolderPathOpenToOthers(const std::string& path);
