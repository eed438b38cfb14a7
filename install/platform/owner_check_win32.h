// Whose a file is, on Windows: the list and the archives in TEMP and TMP count
// only when they are the user's own.
#pragma once

#include <windows.h>

// Whether `owner` is the user of this process, or the owner the process token
// gives the files it creates (an elevated administrator's are owned by the
// Administrators group).
bool OwnerIsUser(PSID owner);

// Whether the open file's owner passes OwnerIsUser.
bool FileOwnedByUser(HANDLE file);
