#include "replacer.h"

const char kRetryText[] =
    "Zembrin is currently in use, please close it now and click Retry to proceed";

static bool IsWhiteSpace(char c) {
  // Any byte from 1 to 32; bytes 128 to 255 are ordinary characters.
  return c != '\0' && static_cast<unsigned char>(c) <= 32;
}

static LPCSTR AppendChar(LPCSTR p, std::string& param) {
  LPCSTR next = CharNextA(p);
  param.append(p, next);
  return next;
}

LPCSTR GetParamStr(LPCSTR p, std::string& param) {
  for (;;) {
    while (IsWhiteSpace(*p)) p = CharNextA(p);
    if (p[0] == '"' && p[1] == '"') {
      p += 2;  // an empty quoted string counts as white space
      continue;
    }
    break;
  }
  param.clear();
  while (*p != '\0' && !IsWhiteSpace(*p)) {
    if (*p == '"') {
      p = CharNextA(p);
      while (*p != '\0' && *p != '"') p = AppendChar(p, param);
      if (*p != '\0') p = CharNextA(p);
    } else {
      p = AppendChar(p, param);
    }
  }
  return p;
}

ReplacerParams ReadParams(LPCSTR commandLine) {
  ReplacerParams params{};
  std::string* const slots[] = {&params.sourceFile, &params.targetFile, &params.caption,
                                &params.successText, &params.cancelText};
  const int slotCount = sizeof slots / sizeof slots[0];
  std::string param;
  LPCSTR p = GetParamStr(commandLine, param);  // the program's own name
  for (;;) {
    p = GetParamStr(p, param);
    if (param.empty()) break;
    if (params.count < slotCount) *slots[params.count] = param;
    ++params.count;
  }
  return params;
}

int RunReplacer(LPCSTR commandLine, const ReplacerCalls& calls) {
  const ReplacerParams params = ReadParams(commandLine);
  if (params.count < 2) return 0;

  const char* const caption = params.caption.c_str();
  while (!calls.copyFile(params.sourceFile.c_str(), params.targetFile.c_str(), FALSE)) {
    if (calls.messageBox(nullptr, kRetryText, caption, kRetryBoxType) != IDRETRY) {
      if (!params.cancelText.empty())
        calls.messageBox(nullptr, params.cancelText.c_str(), caption, kCancelBoxType);
      return 0;
    }
    calls.sleep(kRetryPauseMs);
  }

  if (!params.successText.empty())
    calls.messageBox(nullptr, params.successText.c_str(), caption, kSuccessBoxType);
  calls.deleteFile(params.sourceFile.c_str());
  calls.shellExecute(nullptr, "open", params.targetFile.c_str(), nullptr, nullptr,
                     SW_SHOWNORMAL);
  return 0;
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
      if (c != '\0' && static_cast<unsigned char>(c) <= 32) quote = true;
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
