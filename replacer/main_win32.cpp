// replacer.exe: a window program without a window of its own, so that starting
// it opens no console. The calls are the system's own, the copy over a
// reparse point aside.
#include "copy_win32.h"
#include "replacer.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const ReplacerCalls calls = {CopyOverTarget, MessageBoxA, Sleep, DeleteFileA, ShellExecuteA};
  return RunReplacer(GetCommandLineA(), calls);
}
