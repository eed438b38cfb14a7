/*
 * Drives the installer child over its streams and turns the JSON lines it prints into flat
 * key-to-text maps. Each command goes out followed by one `show`, and reading goes on until a line
 * parses and has no "error" key, so requests and screens stay in step. Error lines met on the way
 * are handed over with that screen. A returned Screen without values means that there was no input
 * stream or that the output ended first.
 */
#include "driver_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {

// Recursive descent over one line; p_ is the next unread character. No blanks are skipped, so a
// space after ':' would become part of the value. The text is held by reference and must outlive
// the parser.
class Parser {
 public:
  Parser(const std::string& text, Screen* screen) : s_(text), screen_(screen) {}

  // Nested objects extend the prefix: "text" inside "edit" is stored as "edit.text". Values read
  // before a failure stay in the map.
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
  if (!line->empty() && line->back() == '\r') line->pop_back();  // a Windows console line
  // A last line without a newline still counts, and an empty line before the end gives true too.
  return c != EOF || !line->empty();
}

}  // namespace

std::string Screen::operator[](const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? "<absent>" : it->second;
}

// An absent state reads as 0, because atoi finds no digits in "<absent>".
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
  testing_support::ChildLaunch launch;
  launch.program = VXR4_DRIVER;
  // Commands are linked inside the scratch folders, and the user's PATH and
  // list of apps are left alone: what is added outside an installation is
  // tested on its own.
  launch.args = args;
  launch.args.push_back("--leave-system");
  launch.environment = {"TEMP=" + env.temp, "TMP=" + env.tmp, "ProgramFiles=" + env.programFiles,
                        "XDG_STATE_HOME=" + env.stateHome, "LOCALAPPDATA=" + env.stateHome,
                        "XDG_BIN_HOME=" + env.stateHome + "/bin"};
  launch.inheritEnvironment = true;
  driver_ = std::make_unique<testing_support::ChildProcess>(launch);
}

DriverSession::~DriverSession() { Finish(); }

Screen DriverSession::Do(const std::string& command) {
  Screen screen;
  FILE* in = driver_->Input();
  if (in == nullptr) return screen;
  // `show` itself is not sent twice, since the second screen would wait unread and be taken for
  // the next command's answer.
  if (command == "show") {
    fprintf(in, "show\n");
  } else {
    fprintf(in, "%s\nshow\n", command.c_str());
  }
  // Without the flush the command could stay in the buffer while the loop below waits for its
  // answer.
  fflush(in);
  std::string line;
  while (ReadLine(driver_->Output(), &line)) {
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

int DriverSession::Finish() { return driver_->Wait(); }

}  // namespace e2e
