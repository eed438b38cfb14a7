/*
 * Tests how a command line is split into texts and built from them. Table rows go through
 * ReadParams, which reports a parameter count and five texts, and through BuildCommandLine, whose
 * line is fed back to GetParamStr until that yields nothing. A last test steps NextCharacter over
 * the text from UseTwoByteCharacterText and then calls RestoreCharacterSet.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "multibyte.h"
#include "replacer.h"

namespace {

struct SplitCase {
  const char* name;
  const char* line;
  // Counts the parameters after the program name, also those beyond the five that are kept: "r a b
  // c d e f g" gives 7 while f and g are dropped.
  int count;
  const char* params[5];  // source, target, caption, success text, cancel text
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, ReadsCountAndParameters) {
  const SplitCase& c = GetParam();
  const ReplacerParams params = ReadParams(c.line);
  EXPECT_EQ(params.count, c.count);
  EXPECT_EQ(params.sourceFile, c.params[0]);
  EXPECT_EQ(params.targetFile, c.params[1]);
  EXPECT_EQ(params.caption, c.params[2]);
  EXPECT_EQ(params.successText, c.params[3]);
  EXPECT_EQ(params.cancelText, c.params[4]);
}

// A hex escape swallows every hex digit after it, so the letter following one such as \x01 has to
// lie outside a-f, as the t of tgt does.
const SplitCase kSplitCases[] = {
    {"Empty", "", 0, {"", "", "", "", ""}},
    {"ProgramOnly", "replacer.exe   ", 0, {"", "", "", "", ""}},
    {"One", "replacer.exe new.exe", 1, {"new.exe", "", "", "", ""}},
    {"Five", "replacer.exe new.exe old.exe Update Done Stopped", 5,
     {"new.exe", "old.exe", "Update", "Done", "Stopped"}},
    {"MoreThanFive", "r a b c d e f g", 7, {"a", "b", "c", "d", "e"}},
    {"QuotedPathsWithSpaces",
     "\"C:\\Program Files\\r.exe\" \"C:\\Program Files\\x.exe\" C:\\Program Files\\x.exe", 3,
     {"C:\\Program Files\\x.exe", "C:\\Program", "Files\\x.exe", "", ""}},
    {"QuoteInsideParameter", "r a\"b c\"d \"e f\"g", 2, {"ab cd", "e fg", "", "", ""}},
    {"EmptyQuotedCaptionMovesTextsForward", "r src tgt \"\" Done Stopped", 4,
     {"src", "tgt", "Done", "Stopped", ""}},
    {"EmptyQuotePairsSkippedBeforeEachParameter", "r \"\"\"\"a \"\" \"\"   b", 2,
     {"a", "b", "", "", ""}},
    {"LoneQuoteAtEndStopsCounting", "r src tgt \"", 2, {"src", "tgt", "", "", ""}},
    {"UnclosedQuoteRunsToEnd", "r src \" tgt x", 2, {"src", " tgt x", "", "", ""}},
    {"ControlCharactersAreWhiteSpace", "r\tsrc\x01tgt\x1f\r\nCap\x7f", 3,
     {"src", "tgt", "Cap\x7f", "", ""}},
    {"HighBytesAreOrdinary", "r \x80\xff \xa0x\xe9", 2, {"\x80\xff", "\xa0x\xe9", "", "", ""}},
    {"NamesInEveryLanguage", "r \"C:\\Łukasz\\src 1.txt\" C:\\张伟\\tgt-表.txt Δ \"🙂 ok\"", 4,
     {"C:\\Łukasz\\src 1.txt", "C:\\张伟\\tgt-表.txt", "Δ", "🙂 ok", ""}},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Lines, SplitTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// The POSIX launcher's line must split back into the arguments it was built from.
struct JoinCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* line;
};

class JoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, BuildsLineThatSplitsBack) {
  const JoinCase& c = GetParam();
  const std::string line = BuildCommandLine(c.arguments);
  EXPECT_EQ(line, c.line);

  std::vector<std::string> split;
  std::string param;
  LPCSTR p = GetParamStr(line.c_str(), param);
  split.push_back(param);
  // An empty text means the end of the line. Empty quoted arguments cannot end the loop early
  // because GetParamStr skips them: r new old "" Done yields r, new, old, Done.
  for (p = GetParamStr(p, param); !param.empty(); p = GetParamStr(p, param)) split.push_back(param);
  std::vector<std::string> nonEmpty;
  for (const std::string& argument : c.arguments)
    if (!argument.empty()) nonEmpty.push_back(argument);
  EXPECT_EQ(split, nonEmpty);
}

const JoinCase kJoinCases[] = {
    {"Plain", {"/opt/replacer", "new", "old"}, "/opt/replacer new old"},
    {"WhiteSpaceQuoted", {"r", "/tmp/a b/new", "tab\there", "Done!"},
     "r \"/tmp/a b/new\" \"tab\there\" Done!"},
    {"EmptyQuotedAndSkipped", {"r", "new", "old", "", "Done"}, "r new old \"\" Done"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, JoinTest, testing::ValuesIn(kJoinCases),
                         [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST(NextCharacter, StepsOverOneMultibyteCharacter) {
  const char* text = UseTwoByteCharacterText();
  ASSERT_NE(text, nullptr);
  // The text is two bytes for one character, a quote and the terminator, so the steps go 0 to 2 to
  // 3. At the terminator the pointer stays, which keeps a scanning loop inside the text.
  EXPECT_EQ(NextCharacter(text), text + 2);
  EXPECT_EQ(NextCharacter(text + 2), text + 3);
  EXPECT_EQ(NextCharacter(text + 3), text + 3);
  RestoreCharacterSet();
}

}  // namespace
