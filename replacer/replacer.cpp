/*
 * Splits the command line into up to five texts, then repeats the copy until it succeeds or the
 * user declines; only success deletes the source and opens the target.
 */
#include "replacer.h"

const char kRetryText[] =
    "Zembrin is currently in use, please close it now and click Retry to proceed";

ReplacerParams ReadParams(LPCSTR commandLine) {
  ReplacerParams params{};
  std::string* const slots[] = {&params.sourceFile, &params.targetFile, &params.caption,
                                &params.successText, &params.cancelText};
  const int slotCount = sizeof slots / sizeof slots[0];
  std::string param;
  LPCSTR p = GetParamStr(commandLine, param);  // the program's own name
  for (;;) {
    p = GetParamStr(p, param);
    // GetParamStr skips "" as white space, so an empty param means the end of the line.
    if (param.empty()) break;
    // Extras are only counted: seven parameters give a count of 7.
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
    // A box that cannot be shown gives 0, which ends the loop too.
    if (calls.messageBox(nullptr, kRetryText, caption, kRetryBoxType) != IDRETRY) {
      if (!params.cancelText.empty())
        calls.messageBox(nullptr, params.cancelText.c_str(), caption, kCancelBoxType);
      return 0;
    }
    calls.sleep(kRetryPauseMs);
  }

  if (!params.successText.empty())
    calls.messageBox(nullptr, params.successText.c_str(), caption, kSuccessBoxType);
  // The result is ignored: the target is opened even if the source stays.
  calls.deleteFile(params.sourceFile.c_str());
  calls.shellExecute(nullptr, "open", params.targetFile.c_str(), nullptr, nullptr,
                     SW_SHOWNORMAL);
  return 0;
}
