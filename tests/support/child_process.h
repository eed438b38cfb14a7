// A program started with pipes on its standard input and output, for tests
// that run the built programs (the driver, the extractor, the compiler).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct ChildLaunch {
  std::string program;
  std::vector<std::string> args;
  // "NAME=value" entries: the child's whole environment, or with
  // `inheritEnvironment` set on top of this program's own.
  std::vector<std::string> environment;
  bool inheritEnvironment = false;
  std::string workingFolder;  // empty: this program's
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildLaunch& launch);  // starts it
  ~ChildProcess();                               // ends its input and waits
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return input_ != nullptr; }
  FILE* Input() { return input_; }    // the child's standard input
  FILE* Output() { return output_; }  // its standard output
  // Ends the input, reads what output is left and waits: the exit code, or
  // -1 when the child did not start or did not end normally.
  int Wait(std::string* restOfOutput = nullptr);
  // Ends the child at once, as a kill does (POSIX: SIGKILL; Windows:
  // TerminateProcess); nothing of it runs after this.
  void Kill();

 private:
  struct Native;
  Native* native_ = nullptr;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
};

}  // namespace testing_support
