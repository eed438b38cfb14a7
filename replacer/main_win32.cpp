// replacer.exe: a window program without a window of its own, so that starting
// it opens no console. The calls are the system's W calls.
#include "replacer.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const ReplacerCalls calls = {CopyFileUtf8, MessageBoxUtf8, Sleep, DeleteFileUtf8, ShellExecuteUtf8};
  return RunReplacer(GetCommandLineUtf8(), calls);
}
