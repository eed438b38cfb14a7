#include "driver_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace e2e {

namespace {

class Parser {
 public:
  Parser(const std::string& text, Screen* screen) : s_(text), screen_(screen) {}

  bool Object(const std::string& prefix) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    do {
      std::string key;
      if (!String(&key) || !Take(':')) return false;
      if (!Value(prefix.empty() ? key : prefix + "." + key)) return false;
    } while (Take(','));
    return Take('}');
  }
  bool AtEnd() const { return p_ == s_.size(); }

 private:
  bool Take(char c) {
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }

  bool String(std::string* out) {
    if (!Take('"')) return false;
    while (p_ < s_.size() && s_[p_] != '"') {
      char c = s_[p_++];
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (p_ >= s_.size()) return false;
      char e = s_[p_++];
      switch (e) {
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u':
          if (p_ + 4 > s_.size()) return false;
          *out += (char)strtol(s_.substr(p_, 4).c_str(), nullptr, 16);
          p_ += 4;
          break;
        default: *out += e;
      }
    }
    return Take('"');
  }

  bool Value(const std::string& key) {
    if (p_ < s_.size() && s_[p_] == '{') return Object(key);
    std::string value;
    if (p_ < s_.size() && s_[p_] == '"') {
      if (!String(&value)) return false;
    } else {
      while (p_ < s_.size() && s_[p_] != ',' && s_[p_] != '}') value += s_[p_++];
      if (value.empty()) return false;
    }
    screen_->values[key] = value;
    return true;
  }

  const std::string& s_;
  Screen* screen_;
  size_t p_ = 0;
};

bool ReadLine(FILE* file, std::string* line) {
  line->clear();
  int c;
  while ((c = fgetc(file)) != EOF && c != '\n') *line += (char)c;
  return c != EOF || !line->empty();
}

}  // namespace

std::string Screen::operator[](const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? "<absent>" : it->second;
}

int Screen::State() const { return atoi((*this)["state"].c_str()); }

std::string Screen::Button(int n) const {
  std::string key = "buttons.Button" + std::to_string(n);
  if (!Is(key + ".visible")) return "hidden";
  return Is(key + ".enabled") ? "on" : "off";
}

bool ParseScreen(const std::string& line, Screen* screen) {
  Parser parser(line, screen);
  return parser.Object("") && parser.AtEnd();
}

DriverSession::DriverSession(const DriverEnv& env, const std::vector<std::string>& args) {
  signal(SIGPIPE, SIG_IGN);  // a driver that has ended must not end the test
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    close(fromChild[1]);
    setenv("TEMP", env.temp.c_str(), 1);
    setenv("TMP", env.tmp.c_str(), 1);
    setenv("ProgramFiles", env.programFiles.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(VXR4_DRIVER)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execve(VXR4_DRIVER, argv.data(), environ);
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  in_ = fdopen(toChild[1], "w");
  out_ = fdopen(fromChild[0], "r");
}

DriverSession::~DriverSession() { Finish(); }

Screen DriverSession::Do(const std::string& command) {
  Screen screen;
  if (in_ == nullptr) return screen;
  if (command == "show") {
    fprintf(in_, "show\n");
  } else {
    fprintf(in_, "%s\nshow\n", command.c_str());
  }
  fflush(in_);
  std::string line;
  while (ReadLine(out_, &line)) {
    Screen parsed;
    if (!ParseScreen(line, &parsed)) {
      screen.errors.push_back("unparsable: " + line);
    } else if (parsed.values.count("error") != 0) {
      screen.errors.push_back(parsed.values["error"]);
    } else {
      parsed.errors = screen.errors;
      return parsed;
    }
  }
  screen.errors.push_back("the driver ended");
  return screen;
}

Screen DriverSession::Run(const std::vector<std::string>& commands) {
  if (commands.empty()) return Show();
  Screen screen;
  for (const std::string& command : commands) {
    screen = Do(command);
    if (screen.Closed() || screen.values.empty()) break;
  }
  return screen;
}

int DriverSession::Finish() {
  if (pid_ <= 0) return -1;
  if (in_ != nullptr) fclose(in_);
  in_ = nullptr;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (out_ != nullptr) fclose(out_);
  out_ = nullptr;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2e
