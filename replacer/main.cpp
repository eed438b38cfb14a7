#include <clocale>

#include "replacer.h"

int main() {
  // Characters are stepped in the user's multibyte encoding; numbers stay
  // in the C locale.
  setlocale(LC_CTYPE, "");
  const ReplacerCalls calls = {CopyFileA, MessageBoxA, Sleep, DeleteFileA, ShellExecuteA};
  return RunReplacer(GetCommandLineA(), calls);
}
