// The copy loop against real files and a scripted message box.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "replacer.h"
#include "temp_folder.h"

namespace {

// One answer of the scripted box, and what happens while the box is open.
struct ScriptedAnswer {
  int id;
  // May be null. Otherwise it runs before the answer is returned, while the replacer is still
  // waiting on the box.
  std::function<void()> whileShown;
};

std::vector<std::string> gCalls;
std::deque<ScriptedAnswer> gAnswers;

// A null pointer is written without quotes, so it differs from an empty text, which becomes "".
std::string Text(LPCSTR text) { return text == nullptr ? "null" : "\"" + std::string(text) + "\""; }

// Recorded before the real copy is made, so failed attempts show up in the list as well.
BOOL WINAPI RecordCopyFile(LPCSTR existing, LPCSTR newFile, BOOL failIfExists) {
  gCalls.push_back("CopyFileA(" + Text(existing) + ", " + Text(newFile) + ", " +
                   std::to_string(failIfExists) + ")");
  return CopyFileA(existing, newFile, failIfExists);
}

int WINAPI ScriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  gCalls.push_back("MessageBoxA(" + std::string(owner ? "owner" : "null") + ", " + Text(text) +
                   ", " + Text(caption) + ", " + std::to_string(type) + ")");
  // An unplanned box fails the test, and answering Cancel lets the retry loop end instead of
  // asking forever.
  if (gAnswers.empty()) {
    ADD_FAILURE() << "unexpected box: " << gCalls.back();
    return IDCANCEL;
  }
  // A copy, since pop_front destroys the element that front() refers to.
  const ScriptedAnswer answer = gAnswers.front();
  gAnswers.pop_front();
  if (answer.whileShown) answer.whileShown();
  return answer.id;
}

// Does not wait, so tests that retry run at full speed.
void WINAPI RecordSleep(DWORD milliseconds) { gCalls.push_back("Sleep(" + std::to_string(milliseconds) + ")"); }

BOOL WINAPI RecordDeleteFile(LPCSTR fileName) {
  gCalls.push_back("DeleteFileA(" + Text(fileName) + ")");
  return DeleteFileA(fileName);
}

// Records only: the real shell start is exercised by the desktop test.
HINSTANCE WINAPI RecordShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                    LPCSTR directory, INT showCommand) {
  gCalls.push_back("ShellExecuteA(" + std::string(owner ? "owner" : "null") + ", " + Text(verb) +
                   ", " + Text(file) + ", " + Text(parameters) + ", " + Text(directory) + ", " +
                   std::to_string(showCommand) + ")");
  // ShellExecuteA reports success by a value above 32; 33 is the smallest.
  return reinterpret_cast<HINSTANCE>(33);
}

// Positional: the order must follow the members of ReplacerCalls.
const ReplacerCalls kScripted = {RecordCopyFile, ScriptedMessageBox, RecordSleep, RecordDeleteFile,
                                 RecordShellExecute};

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class CopyLoopTest : public TempFolderTest {
 protected:
  // The base class comes first because it provides dir_. The source's name holds a space, so these
  // command lines work only if quoted paths are split properly.
  void SetUp() override {
    TempFolderTest::SetUp();
    source_ = dir_ + "/new file.exe";
    target_ = dir_ + "/app.exe";
    WriteFile(source_, "new version");
    WriteFile(target_, "old version");
    gCalls.clear();
    gAnswers.clear();
  }
  void TearDown() override {
    // An answer left over means the replacer showed fewer boxes than the test planned.
    EXPECT_TRUE(gAnswers.empty()) << "answers left unused";
    TempFolderTest::TearDown();
  }

  // The paths are quoted here but the texts are appended as they are, so each test quotes its own.
  std::string Line(const std::string& texts) const {
    return "replacer.exe \"" + source_ + "\" \"" + target_ + "\" " + texts;
  }
  // The final 0 is FALSE for failIfExists: an existing target is to be overwritten. Built from the
  // current source_ and target_, so a test may change them first.
  std::string Copy() const { return "CopyFileA(\"" + source_ + "\", \"" + target_ + "\", 0)"; }
  std::string Box(const std::string& text, const std::string& caption, int type) const {
    return "MessageBoxA(null, \"" + text + "\", \"" + caption + "\", " + std::to_string(type) + ")";
  }
  // 69 is MB_RETRYCANCEL (5) plus MB_ICONINFORMATION (64).
  std::string RetryBox(const std::string& caption) const { return Box(kRetryText, caption, 69); }
  std::string Delete() const { return "DeleteFileA(\"" + source_ + "\")"; }
  std::string Shell() const { return "ShellExecuteA(null, \"open\", \"" + target_ + "\", null, null, 1)"; }

  std::string source_, target_;
};

// A source without a target is too little to act on: no call is made, and the source is not
// deleted.
TEST_F(CopyLoopTest, FewerThanTwoParametersDoNothing) {
  for (const std::string& line : {std::string("replacer.exe"), "replacer.exe \"" + source_ + "\""}) {
    EXPECT_EQ(RunReplacer(line.c_str(), kScripted), 0);
    EXPECT_TRUE(gCalls.empty()) << line;
  }
  EXPECT_EQ(ReadFile(source_), "new version");
  EXPECT_EQ(ReadFile(target_), "old version");
}

// The launcher's line for `replacer src 'tg"t' 'My caption'`: split as given it
// would copy src to "tgt My" and delete src.
TEST_F(CopyLoopTest, ArgumentHoldingAQuoteChangesNoFile) {
  const std::string line = BuildCommandLine({"replacer", source_, dir_ + "/tg\"t", "My caption"});
  EXPECT_EQ(RunReplacer(line.c_str(), kScripted), 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(ReadFile(source_), "new version");
  EXPECT_EQ(ReadFile(target_), "old version");
  EXPECT_FALSE(Exists(dir_ + "/tgt My"));
}

TEST_F(CopyLoopTest, SuccessShowsTextBeforeDeletingAndOpening) {
  gAnswers = {{IDOK, [this] {
                 // The box comes after the copy and before the deletion.
                 EXPECT_EQ(ReadFile(target_), "new version");
                 EXPECT_TRUE(Exists(source_));
               }}};
  // After the two paths come the caption, the text for success and the text for cancelling; only
  // the success text is shown here.
  EXPECT_EQ(RunReplacer(Line("Update \"All done\" Stopped").c_str(), kScripted), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{Copy(), Box("All done", "Update", 64), Delete(), Shell()}));
  EXPECT_FALSE(Exists(source_));
  EXPECT_EQ(ReadFile(target_), "new version");
}

TEST_F(CopyLoopTest, RetryTwiceThenSuccess) {
  ASSERT_TRUE(std::filesystem::remove(source_));
  // The first retry finds the source still missing. The second box writes it before answering, so
  // the third copy succeeds: three copies, two boxes, two sleeps. No success text was given, so
  // deletion follows at once.
  gAnswers = {{IDRETRY, nullptr}, {IDRETRY, [this] { WriteFile(source_, "late version"); }}};
  EXPECT_EQ(RunReplacer(Line("Update").c_str(), kScripted), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{Copy(), RetryBox("Update"), "Sleep(250)", Copy(),
                                              RetryBox("Update"), "Sleep(250)", Copy(), Delete(),
                                              Shell()}));
  EXPECT_EQ(ReadFile(target_), "late version");
  EXPECT_FALSE(Exists(source_));
}

TEST_F(CopyLoopTest, MissingSourceRetriesUntilCancelThenShowsCancelText) {
  ASSERT_TRUE(std::filesystem::remove(source_));
  // Three answers go to the retry boxes and the fourth to the box with the cancel text. After
  // Cancel there is no sleep, no deletion and no start of the target.
  gAnswers = {{IDRETRY, nullptr}, {IDRETRY, nullptr}, {IDCANCEL, nullptr}, {IDOK, nullptr}};
  EXPECT_EQ(RunReplacer(Line("Update Done \"Update stopped\"").c_str(), kScripted), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{Copy(), RetryBox("Update"), "Sleep(250)", Copy(),
                                              RetryBox("Update"), "Sleep(250)", Copy(),
                                              RetryBox("Update"), Box("Update stopped", "Update", 16)}));
  EXPECT_EQ(ReadFile(target_), "old version");
}

TEST_F(CopyLoopTest, CancelWithoutCancelTextEndsSilently) {
  ASSERT_TRUE(std::filesystem::remove(source_));
  gAnswers = {{IDCANCEL, nullptr}};
  EXPECT_EQ(RunReplacer(Line("Update Done").c_str(), kScripted), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{Copy(), RetryBox("Update")}));
  EXPECT_EQ(ReadFile(target_), "old version");
}

TEST_F(CopyLoopTest, TwoParametersGiveEmptyCaptionAndNoTexts) {
  // The source exists but the target's folder does not, so the real copy fails each time, and the
  // source must survive.
  target_ = dir_ + "/missing/app.exe";
  gAnswers = {{IDRETRY, nullptr}, {IDCANCEL, nullptr}};
  EXPECT_EQ(RunReplacer(Line("").c_str(), kScripted), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{Copy(), RetryBox(""), "Sleep(250)", Copy(), RetryBox("")}));
  EXPECT_EQ(ReadFile(source_), "new version");
}

TEST_F(CopyLoopTest, BoxThatCannotBeShownCancels) {
  target_ = dir_ + "/missing/app.exe";
  // MessageBoxA returns 0 when it fails. Taken as a retry, that would loop without end; here it
  // ends the loop, and the second 0 answers the box with the cancel text.
  gAnswers = {{0, nullptr}, {0, nullptr}};
  EXPECT_EQ(RunReplacer(Line("Update Done Stopped").c_str(), kScripted), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{Copy(), RetryBox("Update"), Box("Stopped", "Update", 16)}));
  EXPECT_EQ(ReadFile(source_), "new version");
}

}  // namespace
