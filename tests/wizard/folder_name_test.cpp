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

struct TypedCase {
  std::string typed;
  bool acceptable;
  std::string targetFolder;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class AcceptFolderNameTest : public FolderPageTest,
                             public ::testing::WithParamInterface<TypedCase> {};

TEST_P(AcceptFolderNameTest, JudgesTheTypedName) {
  const TypedCase& c = GetParam();
  form_.Edit1.UserType(c.typed);
  form_.Button3.Click();  // "Next"
  EXPECT_EQ(gWorkspace.folderRecordIndex, -1);
  EXPECT_STREQ(gWorkspace.targetFolder, c.targetFolder.c_str());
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

const std::string kAtLimit(kMaxInstallFolder, 'x');
const std::string kOneOver(kMaxInstallFolder + 1, 'x');
const std::string k250(250, 'x');
// Two-byte characters up to the limit, and a three-byte one past it.
const std::string kGreekAtLimit = std::string(kMaxInstallFolder % 2, 'x') + [] {
  std::string text;
  for (size_t i = 0; i < kMaxInstallFolder / 2; ++i) text += "\u0394";
  return text;
}();
const std::string kCjkOver = std::string(kMaxInstallFolder - 2, 'x') + "\u8868";

INSTANTIATE_TEST_SUITE_P(
    Names, AcceptFolderNameTest,
    ::testing::Values(TypedCase{"C:\\Program Files\\tarn\\VXR4", true, "C:\\Program Files\\tarn\\VXR4"},
                      TypedCase{"C:\\Tools\\", true, "C:\\Tools"},
                      TypedCase{"C:\\Tools\\\\", true, "C:\\Tools\\"},
                      TypedCase{"Tools/", true, "Tools"},
                      TypedCase{"Tools", true, "Tools"},
                      TypedCase{"\\\\server\\share", true, "\\\\server\\share"},
                      TypedCase{"C:\\a:b", true, "C:\\a:b"},
                      TypedCase{"C:\\", false, "C:"},
                      TypedCase{"C:/", false, "C:"},
                      TypedCase{"C:", false, "C:"},
                      TypedCase{"D:Tools", false, "D:Tools"},
                      TypedCase{"", false, ""},
                      TypedCase{"\\", false, ""},
                      TypedCase{"/", false, ""},
                      // Bytes an InstallRecord line cannot carry.
                      TypedCase{"/x/b\nc", false, "/x/b\nc"},
                      TypedCase{"/x/b\rc/", false, "/x/b\rc"},
                      TypedCase{"/x/b\"c", false, "/x/b\"c"},
                      TypedCase{"/x/\x1f", false, "/x/\x1f"},
                      TypedCase{"/x/caf\xc3\xa9 \x7f", true, "/x/caf\xc3\xa9 \x7f"},
                      // The longest folder an install takes, and one byte more:
                      // refused, the folder kept.
                      TypedCase{kAtLimit, true, kAtLimit},
                      TypedCase{kAtLimit + "\\", true, kAtLimit},
                      TypedCase{kGreekAtLimit, true, kGreekAtLimit},
                      TypedCase{kOneOver, false, kDefaultFolder},
                      TypedCase{kCjkOver, false, kDefaultFolder},
                      TypedCase{k250, false, kDefaultFolder},
                      TypedCase{k250 + "\\", false, kDefaultFolder}));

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
