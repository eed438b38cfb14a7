#include <clocale>

#include "replacer.h"

int main() {
  // Characters are stepped in the user's multibyte encoding.
  setlocale(LC_ALL, "");
  const ReplacerCalls calls = {CopyFileA, MessageBoxA, Sleep, DeleteFileA, ShellExecuteA};
  return RunReplacer(GetCommandLineA(), calls);
}
