// A PATH value changed one whole segment at a time: every other byte kept,
// and an addition taken back gives the value as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/path_segments.h"

namespace {

bool Same(const std::string& a, const std::string& b) { return a == b; }

struct RemoveCase {
  const char* list;
  const char* rest;  // null: no equal segment, nothing removed
};

class RemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, RemovesTheLastEqualSegmentAndItsSeparator) {
  std::string rest = "unchanged";
  bool removed = WithoutSegment(std::string(GetParam().list), std::string("C:\\F"), &rest);
  EXPECT_EQ(removed, GetParam().rest != nullptr);
  EXPECT_EQ(rest, GetParam().rest != nullptr ? GetParam().rest : "unchanged");
}

INSTANTIATE_TEST_SUITE_P(Lists, RemoveTest,
                         ::testing::Values(RemoveCase{"C:\\F", ""}, RemoveCase{"A;C:\\F", "A"},
                                           RemoveCase{"C:\\F;A", "A"}, RemoveCase{"A;C:\\F;B", "A;B"},
                                           RemoveCase{"A;;C:\\F;", "A;;"}, RemoveCase{"C:\\F;A;C:\\F", "C:\\F;A"},
                                           RemoveCase{"A;C:\\FF;c:\\f;C:\\F\\;B", nullptr},
                                           RemoveCase{"", nullptr}));

// Whatever the value was, adding and then removing the segment gives it back
// byte for byte, in narrow and wide text alike.
TEST(PathSegmentsTest, AddedAndRemovedGivesTheValueBack) {
  std::string longList;
  for (int i = 0; i < 150; ++i) longList += "%SystemRoot%\\dir" + std::to_string(i) + ";";
  for (const std::string& list : {std::string(), std::string("A"), std::string("A;"), std::string(";A;;B"),
                                  std::string(";"), longList}) {
    SCOPED_TRACE(list);
    std::string added = WithSegment(list, std::string("C:\\F"));
    EXPECT_TRUE(HasSegment(added, std::string("C:\\F"), Same));
    std::string back = "x";
    ASSERT_TRUE(WithoutSegment(added, std::string("C:\\F"), &back));
    EXPECT_EQ(back, list);
  }
  std::wstring wide = L"%SystemRoot%\\system32;%USERPROFILE%\\bin", back;
  ASSERT_TRUE(WithoutSegment(WithSegment(wide, std::wstring(L"C:\\F")), std::wstring(L"C:\\F"), &back));
  EXPECT_EQ(back, wide);
}

TEST(PathSegmentsTest, HasSegmentJudgesWholeSegmentsOnly) {
  const std::string list = "A;C:\\FF;B";
  EXPECT_FALSE(HasSegment(list, std::string("C:\\F"), Same));
  EXPECT_TRUE(HasSegment(list, std::string("B"), Same));
  EXPECT_TRUE(HasSegment(std::string("A;;B"), std::string(""), Same));
}

}  // namespace
