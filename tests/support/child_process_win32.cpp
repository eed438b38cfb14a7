/*
 * Runs a program with its standard input and output on pipes, while its standard error goes to the
 * caller's. The constructor builds the command line and environment block, starts the program and
 * wraps the parent's two pipe ends as C streams. Wait then closes the input, drains the output and
 * collects the exit code; the destructor calls it too. A null native_ tells Wait and Kill that
 * there is no process to deal with.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <map>

#include "child_process.h"

namespace testing_support {

namespace {

// Names compare without case, as Windows compares them.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return _stricmp(a.c_str(), b.c_str()) < 0; }
};

// An empty argument becomes a pair of quotes, or it would vanish from the command line.
std::string Quoted(const std::string& argument) {
  return argument.find_first_of(" \t\"") == std::string::npos && !argument.empty() ? argument
                                                                                  : "\"" + argument + "\"";
}

// The sorted "NAME=value" texts, each with its zero, and one zero more.
std::string EnvironmentBlock(const ChildLaunch& launch) {
  std::map<std::string, std::string, NoCase> entries;
  auto add = [&entries](const std::string& entry) {
    // In "=C:=C:\work" the search from index 1 finds the '=' at 3, so the name is "=C:".
    size_t equals = entry.find('=', 1);  // "=C:" style names start with '='
    if (equals != std::string::npos) entries[entry.substr(0, equals)] = entry.substr(equals + 1);
  };
  if (launch.inheritEnvironment) {
    char* strings = GetEnvironmentStringsA();
    for (const char* p = strings; *p != '\0'; p += strlen(p) + 1) add(p);
    FreeEnvironmentStringsA(strings);
  }
  // Added after the inherited ones, so the launch's own value replaces an inherited one, whatever
  // the case of its name.
  for (const std::string& entry : launch.environment) add(entry);
  // Wine gives a 64-bit program ProgramW6432's value as its ProgramFiles.
  auto programFiles = entries.find("ProgramFiles");
  if (programFiles != entries.end()) {
    entries["ProgramW6432"] = programFiles->second;
  } else {
    entries.erase("ProgramW6432");
  }
  std::string block;
  for (const auto& entry : entries) block += entry.first + "=" + entry.second + '\0';
  return block + '\0';
}

FILE* StreamOf(HANDLE handle, int mode, const char* fopenMode) {
  // From here the descriptor owns the handle, and closing the stream closes both; only a failed
  // call leaves the handle to be closed here.
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  return _fdopen(descriptor, fopenMode);
}

}  // namespace

struct ChildProcess::Native {
  HANDLE process;
};

ChildProcess::ChildProcess(const ChildLaunch& launch) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE childIn, toChild, fromChild, childOut;
  if (!CreatePipe(&childIn, &toChild, &inheritable, 0)) return;
  if (!CreatePipe(&fromChild, &childOut, &inheritable, 0)) {
    CloseHandle(childIn);
    CloseHandle(toChild);
    return;
  }
  // The child must not inherit the parent's ends: holding a write end of its own input, it would
  // never see that input end.
  SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);

  std::string commandLine = Quoted(launch.program);
  for (const std::string& arg : launch.args) commandLine += " " + Quoted(arg);
  std::string environment = EnvironmentBlock(launch);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  BOOL started = CreateProcessA(launch.program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                &environment[0], launch.workingFolder.empty() ? nullptr : launch.workingFolder.c_str(),
                                &startup, &process);
  // The parent gives up its copies of the child's ends. With childOut still open here, reading the
  // output would never reach its end.
  CloseHandle(childIn);
  CloseHandle(childOut);
  if (!started) {
    CloseHandle(toChild);
    CloseHandle(fromChild);
    return;
  }
  CloseHandle(process.hThread);
  native_ = new Native{process.hProcess};
  input_ = StreamOf(toChild, _O_WRONLY, "wb");
  output_ = StreamOf(fromChild, _O_RDONLY, "rb");
}

ChildProcess::~ChildProcess() { Wait(); }

// The order matters: closing the input lets a child that reads to the end finish, and draining the
// output before waiting keeps it from blocking on a full pipe. Gives -1 when there is no process,
// as on a second call.
int ChildProcess::Wait(std::string* restOfOutput) {
  if (native_ == nullptr) return -1;
  if (input_ != nullptr) fclose(input_);
  input_ = nullptr;
  int c;
  while (output_ != nullptr && (c = fgetc(output_)) != EOF) {
    if (restOfOutput) *restOfOutput += (char)c;
  }
  if (output_ != nullptr) fclose(output_);
  output_ = nullptr;
  DWORD code = 0;
  bool ended = WaitForSingleObject(native_->process, INFINITE) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(native_->process, &code);
  CloseHandle(native_->process);
  delete native_;
  native_ = nullptr;
  return ended ? (int)code : -1;
}

// Leaves native_ and the streams in place, so a later Wait still collects the exit code and closes
// the handles.
void ChildProcess::Kill() {
  if (native_ == nullptr) return;
  TerminateProcess(native_->process, 137);
  WaitForSingleObject(native_->process, INFINITE);
}

}  // namespace testing_support
