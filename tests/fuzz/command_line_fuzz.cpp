// Fuzz target: the replacer's command-line splitting, in a multibyte locale as
// the program runs. The first input byte chooses the form: odd, the rest is a
// whole command line; even, the rest is an argument list (zero bytes between
// the arguments) that the POSIX launcher joins into a line, which must split
// back into the same arguments.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "multibyte.h"
#include "replacer.h"

namespace {

void CheckParams(const ReplacerParams& params) {
  const std::string* const slots[] = {&params.sourceFile, &params.targetFile, &params.caption,
                                      &params.successText, &params.cancelText};
  Require(params.count >= 0, "parameter count");
  for (int i = 0; i < 5; ++i) {
    Require(slots[i]->empty() == (i >= params.count), "parameters up to the count, none after");
    Require(slots[i]->find('"') == std::string::npos, "no quote inside a parameter");
  }
}

std::vector<std::string> SplitAll(const std::string& line) {
  std::vector<std::string> params;
  std::string param;
  LPCSTR p = GetParamStr(line.c_str(), param);
  params.push_back(param);
  for (p = GetParamStr(p, param); !param.empty(); p = GetParamStr(p, param)) params.push_back(param);
  return params;
}

// An empty argument is skipped; a quote cannot be carried, so any argument
// holding one leaves no parameter at all.
void CheckRoundTrip(const std::string& block) {
  std::vector<std::string> arguments;
  std::vector<std::string> expected;
  bool quote = false;
  size_t start = 0;
  for (;;) {
    size_t stop = block.find('\0', start);
    std::string argument = block.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    quote = quote || argument.find('"') != std::string::npos;
    arguments.push_back(argument);
    if (!argument.empty() || arguments.size() == 1) expected.push_back(argument);
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  if (quote) {
    Require(ReadParams(BuildCommandLine(arguments).c_str()).count == 0, "no parameter when a quote is given");
    return;
  }
  if (arguments[0].empty()) return;  // the program always has a name
  Require(SplitAll(BuildCommandLine(arguments)) == expected, "the launcher's line splits back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool localeSet = UseTwoByteCharacterText() != nullptr;
  Require(localeSet, "locale");
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    CheckParams(ReadParams(rest.c_str()));  // the line ends at its first zero, as in the process
  } else {
    CheckRoundTrip(rest);
  }
  return 0;
}
