/*
 * Spawns a child and joins it to the test by two pipes, wrapped as FILE streams. If a pipe or the
 * spawn fails, the constructor leaves the members null, so Started is false and Wait returns -1.
 * Wait closes both streams, reaps the child and clears the state, so the destructor's later call
 * returns at once.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "child_process.h"

extern char** environ;

namespace testing_support {

struct ChildProcess::Native {
  pid_t pid;
};

ChildProcess::ChildProcess(const ChildLaunch& launch) {
  signal(SIGPIPE, SIG_IGN);  // a child that has ended must not end the test
  int toChild[2], fromChild[2];
  // Close-on-exec keeps the parent's pipe ends out of the child, which would otherwise hold its
  // own input open and never see it end. The dup2 copies on 0 and 1 lose the flag.
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<std::string> environment;
  if (launch.inheritEnvironment) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const char* equals = strchr(*entry, '=');
      // The name keeps its "=": a given "TMP=/b" replaces an inherited "TMP=/a", but "TMPDIR=/b"
      // does not.
      std::string name(*entry, equals ? equals - *entry + 1 : strlen(*entry));
      bool replaced = false;
      for (const std::string& given : launch.environment) replaced |= given.compare(0, name.size(), name) == 0;
      if (!replaced) environment.push_back(*entry);
    }
  }
  environment.insert(environment.end(), launch.environment.begin(), launch.environment.end());
  std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
  for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  if (!launch.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.workingFolder.c_str());
  pid_t pid;
  int failed = posix_spawn(&pid, launch.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this copy of the child's write end stayed open, Wait would never reach EOF.
  close(toChild[0]);
  close(fromChild[1]);
  if (failed) {
    close(toChild[1]);
    close(fromChild[0]);
    return;
  }
  native_ = new Native{pid};
  input_ = fdopen(toChild[1], "w");
  output_ = fdopen(fromChild[0], "r");
}

ChildProcess::~ChildProcess() { Wait(); }

int ChildProcess::Wait(std::string* restOfOutput) {
  if (native_ == nullptr) return -1;
  // Input ends first so a child reading to EOF can finish; output is drained before waitpid
  // because a full pipe would block the child.
  fclose(input_);
  input_ = nullptr;
  int c;
  while ((c = fgetc(output_)) != EOF) {
    if (restOfOutput) *restOfOutput += (char)c;
  }
  fclose(output_);
  output_ = nullptr;
  int status = 0;
  pid_t waited = native_->pid > 0 ? waitpid(native_->pid, &status, 0) : -1;
  delete native_;
  native_ = nullptr;
  return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill() {
  if (native_ == nullptr) return;
  kill(native_->pid, SIGKILL);
  int status;
  waitpid(native_->pid, &status, 0);
  // Already reaped: Wait then skips waitpid and returns -1.
  native_->pid = -1;
}

}  // namespace testing_support
