// Runs a program in a console of its own and prints what it wrote there, the
// way a user at a Windows command prompt sees it, then "exit N".
//
// Usage: console_run PROGRAM [ARGUMENTS]   (written as one command line)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Print(HANDLE out, const std::string& line) {
  DWORD written = 0;
  WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  WriteFile(out, "\n", 1, &written, nullptr);
}

}  // namespace

int main() {
  // Where this program's own output goes: the test's pipe, not the console.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::string command = GetCommandLineA();
  // Drop this program's own name.
  size_t start = command[0] == '"' ? command.find('"', 1) + 1 : command.find(' ');
  if (start == std::string::npos || start >= command.size()) return 2;
  command = command.substr(start + 1);

  FreeConsole();
  if (!AllocConsole()) return 3;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Detached and with nothing inherited, as a window program starts from a
  // console: it must find the console by itself.
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &process))
    return 4;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);

  HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen, &info)) return 5;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::string line(static_cast<size_t>(info.dwSize.X), ' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(screen, &line[0], info.dwSize.X, COORD{0, row}, &read);
    line.resize(line.find_last_not_of(' ') == std::string::npos ? 0 : line.find_last_not_of(' ') + 1);
    if (!line.empty()) Print(out, line);
  }
  Print(out, "exit " + std::to_string(code));
  return 0;
}
