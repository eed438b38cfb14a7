// The Windows copy over a reparse point in the target's place.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "temp_folder.h"
#include "win32.h"

namespace {

using CopyOverTargetTest = TempFolderTest;

// The link is replaced, and the file it points to is never written.
TEST_F(CopyOverTargetTest, LinkInTheTargetsPlaceIsNoTarget) {
  const std::string source = dir_ + "\\source", target = dir_ + "\\target", pointed = dir_ + "\\pointed";
  WriteFile(source, "new");
  WriteFile(pointed, "someone else's");
  if (!CreateSymbolicLinkA(target.c_str(), pointed.c_str(), 0)) GTEST_SKIP() << "no links here";
  ASSERT_TRUE(CopyFileUtf8(source.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(ReadFile(pointed), "someone else's");
  EXPECT_EQ(ReadFile(target), "new");
  DWORD attributes = GetFileAttributesA(target.c_str());
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  // An ordinary target is copied over as the system copies.
  WriteFile(source, "newer");
  ASSERT_TRUE(CopyFileUtf8(source.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(ReadFile(target), "newer");
  EXPECT_FALSE(CopyFileUtf8(source.c_str(), target.c_str(), TRUE));
}

}  // namespace
