// The two folder-name rules of the wizard: the dialog's name trimmed to a
// folder, and a typed name accepted or refused by "Next".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "records/workspace.h"
#include "support/test_support.h"
#include "wizard/form.h"

namespace {

struct TrimCase {
  const char* accepted;
  const char* folder;
};

void PrintTo(const TrimCase& c, std::ostream* out) { *out << c.accepted; }

class TrimDialogFileNameTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimDialogFileNameTest, GivesTheFolder) {
  EXPECT_EQ(TrimDialogFileName(GetParam().accepted), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TrimDialogFileNameTest,
    ::testing::Values(TrimCase{"C:\\Tools\\VXR4", "C:\\Tools\\VXR4"},
                      TrimCase{"C:\\Tools\\VXR4\\VXR4", "C:\\Tools\\VXR4"},
                      // POSIX tells case apart: vxr4 is another folder. Windows does not.
                      TrimCase{"C:\\Tools\\vxr4\\VXR4", kNamesIgnoreCase ? "C:\\Tools\\vxr4" : "C:\\Tools\\vxr4\\VXR4"},
                      TrimCase{"C:\\Tools\\VXR4\\VXR5", "C:\\Tools\\VXR4\\VXR5"},
                      TrimCase{"C:\\VXR4", "C:\\VXR4"},
                      TrimCase{"C:\\AB\\ABC", "C:\\AB\\ABC"},
                      TrimCase{"\\\\server\\share\\VXR4\\VXR4", "\\\\server\\share\\VXR4"},
                      TrimCase{"/home/me/VXR4/VXR4", "/home/me/VXR4"},
                      TrimCase{"/home/me/VXR4/vxr4", kNamesIgnoreCase ? "/home/me/VXR4" : "/home/me/VXR4/vxr4"},
                      // 0x40 and 0x60 differ in bit 5 only: the same where names ignore case.
                      TrimCase{"C:\\x@\\x`", kNamesIgnoreCase ? "C:\\x@" : "C:\\x@\\x`"},
                      // Beyond ASCII the bytes are compared as they are: U+0100 and
                      // U+0120 differ in bit 5 of their second byte.
                      TrimCase{"C:\\\u0141\u00f3d\u017a\\\u0141\u00f3d\u017a", "C:\\\u0141\u00f3d\u017a"},
                      TrimCase{"C:\\\u0100\\\u0120", "C:\\\u0100\\\u0120"},
                      TrimCase{"VXR4", "VXR4"},
                      TrimCase{"\\VXR4", "\\VXR4"},  // position 0 is no separator
                      TrimCase{"", ""}));

// A started wizard on the folder page, with an empty InstallList.
class FolderPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorkspace();
    testing_support::SetStateHome(temp_.path());  // the list read is this empty one, never the user's
    testing_support::SetEnv("TEMP", temp_.path().c_str());
    testing_support::SetEnv("TMP", temp_.path().c_str());
    testing_support::SetEnv("ProgramFiles", "/programs");
    testing_support::SetStateHome(temp_.path());  // no list of the machine's own
    form_.Create();
    form_.Button3.Click();  // "Install"
    ASSERT_EQ(gWorkspace.wizardState, wzFolder);
    memcpy(canary_, gWorkspace.targetFolder + kTargetFolderSize, sizeof canary_);
  }
  // Nothing past the 250 bytes of the target folder may change.
  void TearDown() override {
    EXPECT_EQ(memcmp(canary_, gWorkspace.targetFolder + kTargetFolderSize, sizeof canary_), 0);
    testing_support::SetEnv("TEMP", nullptr);  // the next scratch folder must not live here
    testing_support::SetEnv("TMP", nullptr);
  }

  testing_support::ScratchFolder temp_;
  TForm1 form_;
  char canary_[64];
};

const std::string kDefaultFolder = std::string("/programs") + kPathSeparator + "tarn" + kPathSeparator + "VXR4";
constexpr char kRefused[] = "Folder name is not acceptable, please change it!";

// The target folder a typed name gives where there are drives and shares,
// and on POSIX; "<cwd>" stands for the current folder, "<drive>" for its
// drive, and '/' for the platform's separator.
struct TypedCase {
  std::string typed;
  bool acceptable;
  std::string onDrives;
  std::string onPosix;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

std::string Expected(const TypedCase& c) {
  std::string folder = kDrivesAndShares ? c.onDrives : c.onPosix;
  if (folder == kDefaultFolder) return folder;
  std::string current = PlatCurrentFolder();
  size_t from = 0;
  for (const auto& [mark, text] : {std::pair<std::string, std::string>{"<cwd>", current},
                                   std::pair<std::string, std::string>{"<drive>", current.substr(0, 2)}}) {
    if (folder.compare(0, mark.size(), mark) == 0) {
      folder.replace(0, mark.size(), text);
      from = text.size();
    }
  }
  for (size_t i = from; i < folder.size(); ++i) {
    if (folder[i] == '/') folder[i] = kPathSeparator;
  }
  return folder;
}

class AcceptFolderNameTest : public FolderPageTest,
                             public ::testing::WithParamInterface<TypedCase> {};

TEST_P(AcceptFolderNameTest, JudgesTheTypedName) {
  const TypedCase& c = GetParam();
  form_.Edit1.UserType(c.typed);
  form_.Button3.Click();  // "Next"
  EXPECT_EQ(gWorkspace.folderRecordIndex, -1);
  EXPECT_EQ(std::string(gWorkspace.targetFolder), Expected(c));
  EXPECT_EQ(form_.Edit1.Text(), c.typed);
  if (c.acceptable) {
    EXPECT_EQ(gWorkspace.wizardState, wzReady);
    EXPECT_EQ(form_.Label1.Text(), "Select 'Finish' to perform the installation");
  } else {
    EXPECT_EQ(gWorkspace.wizardState, wzFolder);
    EXPECT_EQ(form_.Label1.Text(), kRefused);
    EXPECT_FALSE(form_.Edit1.ReadOnly());
  }
}

// Absolute names at the longest folder an install takes, one byte more, and
// 250 bytes, on either kind of system.
const std::string kRoot = kDrivesAndShares ? "C:/" : "/";
const std::string kAtLimit = kRoot + std::string(kMaxInstallFolder - kRoot.size(), 'x');
const std::string kOneOver = kAtLimit + "x";
const std::string k250 = kRoot + std::string(250 - kRoot.size(), 'x');
// Two-byte characters up to the limit, and a three-byte one past it.
const std::string kGreekAtLimit = kRoot + std::string((kMaxInstallFolder - kRoot.size()) % 2, 'x') + [] {
  std::string text;
  for (size_t i = 0; i < (kMaxInstallFolder - kRoot.size()) / 2; ++i) text += "\u0394";
  return text;
}();
const std::string kCjkOver = kRoot + std::string(kMaxInstallFolder - kRoot.size() - 2, 'x') + "\u8868";

// Refused on POSIX, where a relative "C:" is a name ending in a colon.
INSTANTIATE_TEST_SUITE_P(
    Names, AcceptFolderNameTest,
    ::testing::Values(TypedCase{"C:\\Program Files\\tarn\\VXR4", true, "C:/Program Files/tarn/VXR4",
                                "<cwd>/C:/Program Files/tarn/VXR4"},
                      TypedCase{"C:\\Tools\\", true, "C:/Tools", "<cwd>/C:/Tools"},
                      TypedCase{"C:\\Tools\\\\", true, "C:/Tools", "<cwd>/C:/Tools"},
                      TypedCase{"Tools/", true, "<cwd>/Tools", "<cwd>/Tools"},
                      TypedCase{"Tools", true, "<cwd>/Tools", "<cwd>/Tools"},
                      TypedCase{"\\\\server\\share", true, "//server/share", "/server/share"},
                      TypedCase{"C:\\a:b", true, "C:/a:b", "<cwd>/C:/a:b"},
                      TypedCase{"C:\\", false, "C:", "<cwd>/C:"},
                      TypedCase{"C:/", false, "C:", "<cwd>/C:"},
                      TypedCase{"C:", false, "C:", "<cwd>/C:"},
                      TypedCase{"D:Tools", false, "D:Tools", "<cwd>/D:Tools"},
                      TypedCase{"", false, "", ""},
                      TypedCase{"/", false, "<drive>", ""},
                      // Made plain by name: repeated separators, "." and "..".
                      TypedCase{"//x//y/", true, "//x/y", "/x/y"},
                      TypedCase{"/x/./y/z/../w", true, "<drive>/x/y/w", "/x/y/w"},
                      TypedCase{"/x/../../y", true, "<drive>/y", "/y"},
                      // Bytes an InstallRecord line cannot carry.
                      TypedCase{"/x/b\nc", false, "<drive>/x/b\nc", "/x/b\nc"},
                      TypedCase{"/x/b\rc/", false, "<drive>/x/b\rc", "/x/b\rc"},
                      TypedCase{"/x/b\"c", false, "<drive>/x/b\"c", "/x/b\"c"},
                      TypedCase{"/x/\x1f", false, "<drive>/x/\x1f", "/x/\x1f"},
                      TypedCase{"/x/caf\xc3\xa9 \x7f", true, "<drive>/x/caf\xc3\xa9 \x7f", "/x/caf\xc3\xa9 \x7f"},
                      // The longest folder an install takes, and one byte more:
                      // refused, the folder kept.
                      TypedCase{kAtLimit, true, kAtLimit, kAtLimit},
                      TypedCase{kAtLimit + "\\", true, kAtLimit, kAtLimit},
                      TypedCase{kGreekAtLimit, true, kGreekAtLimit, kGreekAtLimit},
                      TypedCase{kOneOver, false, kDefaultFolder, kDefaultFolder},
                      TypedCase{kCjkOver, false, kDefaultFolder, kDefaultFolder},
                      TypedCase{k250, false, kDefaultFolder, kDefaultFolder},
                      TypedCase{k250 + "\\", false, kDefaultFolder, kDefaultFolder}));

TEST_F(FolderPageTest, BackKeepsTheTypedTextWhole) {
  form_.Edit1.UserType("C:\\Tools\\\\");
  form_.Button2.Click();  // "Back"
  EXPECT_EQ(gWorkspace.wizardState, wzMain);
  EXPECT_STREQ(gWorkspace.targetFolder, "C:\\Tools\\\\");

  // 590 bytes of three-byte characters: never cut, even by a page turn; "Next"
  // refuses them.
  std::string typed = "/x/";
  while (typed.size() < 590) typed += "\u8868";
  form_.Button3.Click();
  form_.Edit1.UserType(typed);
  form_.Button2.Click();
  form_.Button3.Click();
  EXPECT_EQ(form_.Edit1.Text(), typed);
  form_.Button3.Click();  // "Next"
  EXPECT_EQ(form_.Label1.Text(), kRefused);
  EXPECT_EQ(form_.Edit1.Text(), typed);
  EXPECT_STREQ(gWorkspace.targetFolder, "C:\\Tools\\\\");
}

}  // namespace
