// The replacer's calls on Windows: its texts are UTF-8, and each call
// converts them to UTF-16 for the system's W call. The ANSI code page is
// never used: it would change a name it cannot hold into another one.
#include <string>

#include "win32.h"

namespace {

// The replacer's one conversion each way; a text that does not convert
// gives the empty text, which names no file.
std::wstring Wide(LPCSTR text) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide((size_t)n, L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &wide[0], n) != n) return std::wstring();
  wide.resize((size_t)n - 1);
  return wide;
}

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8((size_t)n, '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, &utf8[0], n, nullptr, nullptr) != n) {
    return std::string();
  }
  utf8.resize((size_t)n - 1);
  return utf8;
}

// Null stays null: the system's default.
const wchar_t* OrNull(LPCSTR text, const std::wstring& wide) { return text != nullptr ? wide.c_str() : nullptr; }

}  // namespace

LPSTR GetCommandLineUtf8() {
  static std::string* line = new std::string(Utf8(GetCommandLineW()));  // lives as long as the process
  return &(*line)[0];
}

// A lead byte and the continuation bytes it announces; a stray byte alone.
// A quote or white space is never part of a longer character in UTF-8.
LPSTR CharNextUtf8(LPCSTR p) {
  if (*p == '\0') return const_cast<LPSTR>(p);
  unsigned char lead = (unsigned char)*p++;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  for (; more > 0 && ((unsigned char)*p & 0xC0) == 0x80; --more) ++p;
  return const_cast<LPSTR>(p);
}

// A reparse point (a symbolic link, a junction) in the target's place is no
// target: the copy is made beside it and renamed over the link itself, so
// nothing is written through it to where it points.
BOOL WINAPI CopyFileUtf8(LPCSTR existing, LPCSTR newFile, BOOL failIfExists) {
  const std::wstring source = Wide(existing), target = Wide(newFile);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return CopyFileW(source.c_str(), target.c_str(), failIfExists);
  }
  if (failIfExists) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  size_t cut = target.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? L"." : target.substr(0, cut + 1);
  wchar_t beside[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), L"rpl", 0, beside) == 0) return FALSE;
  if (CopyFileW(source.c_str(), beside, FALSE) && MoveFileExW(beside, target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return TRUE;
  }
  DWORD error = GetLastError();
  DeleteFileW(beside);
  SetLastError(error);
  return FALSE;
}

int WINAPI MessageBoxUtf8(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::wstring wideText = text != nullptr ? Wide(text) : std::wstring();
  std::wstring wideCaption = caption != nullptr ? Wide(caption) : std::wstring();
  return MessageBoxW(owner, OrNull(text, wideText), OrNull(caption, wideCaption), type);
}

BOOL WINAPI DeleteFileUtf8(LPCSTR fileName) { return DeleteFileW(Wide(fileName).c_str()); }

HINSTANCE WINAPI ShellExecuteUtf8(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                  INT showCommand) {
  std::wstring wideVerb = verb != nullptr ? Wide(verb) : std::wstring();
  std::wstring wideParameters = parameters != nullptr ? Wide(parameters) : std::wstring();
  std::wstring wideDirectory = directory != nullptr ? Wide(directory) : std::wstring();
  return ShellExecuteW(owner, OrNull(verb, wideVerb), Wide(file).c_str(), OrNull(parameters, wideParameters),
                       OrNull(directory, wideDirectory), showCommand);
}
