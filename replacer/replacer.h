// The replacer: copies a new file over one that may be in use, asking the user
// to retry while the copy fails, then removes the new file's source copy and
// opens the replaced file.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "win32.h"

// What the command line holds. `count` is the number of parameters after the
// program's name; absent texts are empty.
struct ReplacerParams {
  int count;
  std::string sourceFile;
  std::string targetFile;
  std::string caption;
  std::string successText;
  std::string cancelText;
};

// The platform calls of the copy loop, so that tests can put doubles in.
struct ReplacerCalls {
  BOOL(WINAPI* copyFile)(LPCSTR existing, LPCSTR newFile, BOOL failIfExists);
  int(WINAPI* messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
  void(WINAPI* sleep)(DWORD milliseconds);
  BOOL(WINAPI* deleteFile)(LPCSTR fileName);
  HINSTANCE(WINAPI* shellExecute)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                  LPCSTR directory, INT showCommand);
};

extern const char kRetryText[];
const UINT kRetryBoxType = MB_RETRYCANCEL | MB_ICONINFORMATION;  // 69
const UINT kSuccessBoxType = MB_OK | MB_ICONINFORMATION;         // 64
const UINT kCancelBoxType = MB_OK | MB_ICONERROR;                // 16
const DWORD kRetryPauseMs = 250;

ReplacerParams ReadParams(LPCSTR commandLine);

// Runs the whole program on `commandLine`; returns the exit code (always 0).
int RunReplacer(LPCSTR commandLine, const ReplacerCalls& calls);
