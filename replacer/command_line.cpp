#include "command_line.h"

bool IsWhiteSpace(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 32; }

static LPCSTR AppendChar(LPCSTR p, std::string& param) {
  LPCSTR next = NextCharacter(p);
  param.append(p, next);
  return next;
}

LPCSTR GetParamStr(LPCSTR p, std::string& param) {
  for (;;) {
    while (IsWhiteSpace(*p)) p = NextCharacter(p);
    if (p[0] == '"' && p[1] == '"') {
      p += 2;  // an empty quoted string counts as white space
      continue;
    }
    break;
  }
  param.clear();
  while (*p != '\0' && !IsWhiteSpace(*p)) {
    if (*p == '"') {
      p = NextCharacter(p);
      while (*p != '\0' && *p != '"') p = AppendChar(p, param);
      if (*p != '\0') p = NextCharacter(p);
    } else {
      p = AppendChar(p, param);
    }
  }
  return p;
}

std::string BuildCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    // A quote cannot be carried: the split would hand the replacer other
    // paths than it was given, so it gets none and changes nothing.
    if (argument.find('"') != std::string::npos) return "";
    if (!line.empty()) line += ' ';
    bool quote = argument.empty();
    for (char c : argument)
      if (IsWhiteSpace(c)) quote = true;
    if (quote) {
      line += '"';
      line += argument;
      line += '"';
    } else {
      line += argument;
    }
  }
  return line;
}
