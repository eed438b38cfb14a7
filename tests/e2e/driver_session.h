// Runs install-driver as a child process and reads its screens back, so a
// test can click through the wizard and change files between two clicks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace e2e {

// One `show` line, flattened: "label", "edit.text", "buttons.Button3.caption".
// Strings are unescaped; numbers, booleans and null keep their JSON spelling.
struct Screen {
  std::map<std::string, std::string> values;
  std::vector<std::string> errors;  // error lines printed before this screen

  std::string operator[](const std::string& key) const;
  bool Is(const std::string& key) const { return (*this)[key] == "true"; }
  int State() const;
  bool Closed() const { return Is("closed"); }
  // "visible" and "enabled" of a button as one word: "hidden", "on", "off".
  std::string Button(int n) const;
};

// Parses one JSON object line; gives false when it is not one.
bool ParseScreen(const std::string& line, Screen* screen);

struct DriverEnv {
  std::string temp, tmp, programFiles;
  std::string stateHome;  // holds the state folder "tarn"
};

class DriverSession {
 public:
  DriverSession(const DriverEnv& env, const std::vector<std::string>& args = {});
  ~DriverSession();
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  Screen Show() { return Do("show"); }
  // Sends the command, then "show", and gives the screen that follows (or
  // the last screen when the window closed).
  Screen Do(const std::string& command);
  // Several commands, each followed by its screen; gives the last one.
  Screen Run(const std::vector<std::string>& commands);
  // Ends the input and gives the driver's exit status.
  int Finish();
  // Kills the driver where it stands, as SIGKILL does.
  void Kill() { driver_->Kill(); }

 private:
  std::unique_ptr<testing_support::ChildProcess> driver_;
};

}  // namespace e2e
