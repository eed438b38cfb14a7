// The few Win32 calls the replacer makes.
//
// A Win32 build makes the system's W calls: texts are UTF-8 inside the
// replacer and UTF-16 at the call, so no name is changed on its way
// (calls_win32.cpp). Elsewhere this header declares the calls with the same
// names, types and constants, and a stand-in implements them: win32_posix.cpp
// (command line, characters, files, pause, shell) and messagebox_gtk.cpp
// (the message box, GTK's).
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

// The system's UTF-16 command line, in UTF-8.
LPSTR GetCommandLineUtf8();
// The character after the one at `p`, in UTF-8; `p` itself at the end.
LPSTR CharNextUtf8(LPCSTR p);
// CopyFileW, except that a reparse point in the target's place is replaced,
// never written through.
BOOL WINAPI CopyFileUtf8(LPCSTR existing, LPCSTR newFile, BOOL failIfExists);
int WINAPI MessageBoxUtf8(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI DeleteFileUtf8(LPCSTR fileName);
HINSTANCE WINAPI ShellExecuteUtf8(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                  INT showCommand);

inline LPSTR NextCharacter(LPCSTR p) { return CharNextUtf8(p); }
#else

#define WINAPI

typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef unsigned long DWORD;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* HWND;
typedef void* HINSTANCE;

enum : int { FALSE = 0, TRUE = 1 };

// Message box types and answers.
enum : UINT {
  MB_OK = 0x00,
  MB_RETRYCANCEL = 0x05,
  MB_ICONERROR = 0x10,
  MB_ICONINFORMATION = 0x40,
  MB_TYPEMASK = 0x0F,
  MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4 };

enum : INT { SW_SHOWNORMAL = 1 };

// The program's whole command line, rebuilt from its arguments the way a
// Windows launcher writes it (see BuildCommandLine).
LPSTR GetCommandLineA();

// The character after the one at `p`, in the locale's multibyte encoding;
// `p` itself at the end of the text.
LPSTR CharNextA(LPCSTR p);

// Copies `existing` over `newFile` with the source's modification time. An
// existing target keeps its permission bits, owner and group; a new one, and
// one whose name is a link (the link is replaced, never followed), gets the
// source's bits less the umask, setuid, setgid and write for group and
// others. The file written is held for ShellExecuteA. Fails on an unreadable source or an unwritable target
// (also a running program or a missing folder). The target is replaced by
// renaming a complete copy over it, never written in place.
BOOL CopyFileA(LPCSTR existing, LPCSTR newFile, BOOL failIfExists);

// A modal box with `caption` as title. Returns IDOK, IDCANCEL or IDRETRY,
// or 0 when no box can be shown (no display).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

void Sleep(DWORD milliseconds);

BOOL DeleteFileA(LPCSTR fileName);

// "open": a file with execute permission is started as a detached process,
// any other file is handed to the desktop's opener. Never waits. The file
// CopyFileA wrote last is judged and started from its held handle, whatever
// lies at its name by then, and handed to the opener only while its name is
// still that file. Returns a
// value above 32 on success, as Win32 does.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT showCommand);

inline LPSTR NextCharacter(LPCSTR p) { return CharNextA(p); }

#endif
