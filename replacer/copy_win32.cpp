/*
 * Copies plainly unless a reparse point holds the target's name; then a temporary file beside it
 * is filled and renamed over it.
 */
#include "copy_win32.h"

#include <string>

BOOL WINAPI CopyOverTarget(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
  DWORD attributes = GetFileAttributesA(target);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return CopyFileA(existing, target, failIfExists);
  }
  if (failIfExists) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  std::string folder(target);
  size_t cut = folder.find_last_of("\\/");
  // The cut keeps the separator: "C:\a.exe" gives "C:\", not "C:", which is the drive's current
  // folder.
  folder = cut == std::string::npos ? "." : folder.substr(0, cut + 1);
  char beside[MAX_PATH];
  if (GetTempFileNameA(folder.c_str(), "rpl", 0, beside) == 0) return FALSE;
  if (CopyFileA(existing, beside, FALSE) && MoveFileExA(beside, target, MOVEFILE_REPLACE_EXISTING)) return TRUE;
  // Saved first, since DeleteFileA may overwrite it.
  DWORD error = GetLastError();
  DeleteFileA(beside);
  SetLastError(error);
  return FALSE;
}
