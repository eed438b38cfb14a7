// What an install adds outside its folder, on the disk: nothing stays that
// could not be remembered, a memory that cannot be read adds nothing, and an
// uninstall takes back only what still is as it was made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "setup/after_install.h"
#include "support/list_support.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

bool Has(const std::vector<AfterNote>& notes, AfterNoteCode code) {
  for (const AfterNote& note : notes) {
    if (note.code == code) return true;
  }
  return false;
}

class AfterInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartWith(root_.path()));
    MakeFolder(folder_);
    WriteFile(folder_ + "/VXR4.EXE", "compiler");
  }
  void TearDown() override { PlatResetFaults(); }

  bool IsLink(const std::string& path) const { return fs::is_symlink(fs::symlink_status(path)); }

  ScratchFolder root_;
  const std::string folder_ = root_ / "inst";
  const std::string bin_ = root_ / "bin";
  const std::string memory_ = root_ / "tarn/_VXR4ADD.TXT";
};

class FailedMemoryTest : public AfterInstallTest, public ::testing::WithParamInterface<PlatOp> {};

TEST_P(FailedMemoryTest, TakesBackWhatItAdded) {
  PlatFailNth(GetParam(), 1);
  AfterInstall added = AddAfterInstall(folder_.c_str());
  EXPECT_TRUE(Has(added.notes, kNoteNotRemembered));
  EXPECT_FALSE(added.byName);
  EXPECT_FALSE(IsLink(bin_ + "/VXR4"));
  EXPECT_FALSE(IsLink(bin_ + "/vxr4-setup"));
  EXPECT_FALSE(FileExists(KeptCopyPath()));
  EXPECT_FALSE(FileExists(memory_));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedMemoryTest, ::testing::Values(kOpOpen, kOpWrite, kOpClose, kOpRename));

TEST_F(AfterInstallTest, MemoryThatCannotBeReadAddsNothing) {
  WriteFile(root_ / "elsewhere", "");
  fs::create_symlink(root_ / "elsewhere", memory_);
  AfterInstall added = AddAfterInstall(folder_.c_str());
  EXPECT_TRUE(Has(added.notes, kNoteNotRemembered));
  EXPECT_FALSE(fs::exists(bin_));
  EXPECT_FALSE(FileExists(KeptCopyPath()));
  EXPECT_TRUE(TakeBackAdditions(folder_.c_str()).empty());
}

// Installed again into the same folder: nothing is said or added twice. A
// link the user pointed elsewhere meanwhile is theirs and stays.
TEST_F(AfterInstallTest, SameFolderAgainThenALinkTheUserChanged) {
  ASSERT_TRUE(AddAfterInstall(folder_.c_str()).byName);
  std::string first = ReadFile(memory_);
  AfterInstall again = AddAfterInstall(folder_.c_str());
  EXPECT_TRUE(again.byName);
  EXPECT_FALSE(Has(again.notes, kNoteTakenOver));
  EXPECT_EQ(ReadFile(memory_), first);

  fs::remove(bin_ + "/VXR4");
  fs::create_symlink("/bin/true", bin_ + "/VXR4");
  EXPECT_TRUE(TakeBackAdditions(folder_.c_str()).empty());
  EXPECT_EQ(fs::read_symlink(bin_ + "/VXR4"), "/bin/true");
  EXPECT_FALSE(IsLink(bin_ + "/vxr4-setup"));
  EXPECT_FALSE(FileExists(KeptCopyPath()));
  EXPECT_FALSE(FileExists(memory_));
}

}  // namespace
