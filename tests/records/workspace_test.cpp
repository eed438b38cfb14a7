/*
 * Checks how the workspace hands out memory, how paths are joined and file names screened, and
 * which folders a start-up takes from the environment. The tests share the one gWorkspace, so the
 * fixture resets it, the platform's injected faults and a count of close requests before each of
 * its tests. Some tests then call the arena directly, while others set environment variables and
 * run the whole start-up. Path and environment cases are tables whose expected texts hold markers,
 * replaced at run time by the running system's separator and folders.
 */
#include "records/workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "records/startup.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// Kept at namespace scope because the close request is a plain function, with no object to count
// in.
int gCloseRequests = 0;
void CountCloseRequest() { ++gCloseRequests; }

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorkspace();
    PlatResetFaults();
    gCloseRequests = 0;
    SetCloseRequest(CountCloseRequest);
  }
  void TearDown() override { SetCloseRequest(nullptr); }
};

// Works back from the finished layout: addresses fall in the order of allocation, so whatever was
// taken first lies highest.
TEST_F(WorkspaceTest, StartUpCarvesTheBuffersTopDownInFourChunks) {
  ScratchFolder temp;
  ASSERT_TRUE(StartWith(temp.path()));
  Workspace& w = gWorkspace;
  // Archive header text 0 is the upper half of the first chunk, text 1 the lower.
  EXPECT_EQ(w.headerText[0] - w.headerText[1], (ptrdiff_t)kHeaderTextSize);
  // The entry table is larger than a chunk, so it is a chunk of its own; the
  // record table opens the fourth, with the target folder below it.
  ASSERT_GT(kMaxEntries * sizeof(FileEntry), kArenaChunkSize);
  // The sum is exact, so nothing else may be taken from the fourth chunk, and no padding either,
  // without changing this test.
  EXPECT_EQ(kMaxRecords * sizeof(RecordEntry) + kTargetFolderSize + w.arenaSpaceLeft, kArenaChunkSize);
  EXPECT_EQ(w.targetFolder + kTargetFolderSize, reinterpret_cast<char*>(w.records));
}

// The first 100 bytes leave a chunk partly used; the large block must not be cut from it but
// become the current chunk, with nothing left over.
TEST_F(WorkspaceTest, ArenaTakesALargeBlockAsAChunkOfItsOwn) {
  ASSERT_NE(ArenaAlloc(100), nullptr);
  unsigned char* block = static_cast<unsigned char*>(ArenaAlloc(40000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(gWorkspace.arenaSpaceLeft, 0u);
  EXPECT_EQ(block, gWorkspace.arenaChunk);
  // With no space left, even a single byte opens a fresh chunk, hence the chunk size less one.
  ASSERT_NE(ArenaAlloc(1), nullptr);
  EXPECT_EQ(gWorkspace.arenaSpaceLeft, kArenaChunkSize - 1);
}

TEST_F(WorkspaceTest, ArenaBlocksFollowEachOtherDownwards) {
  char* first = static_cast<char*>(ArenaAlloc(100));
  char* second = static_cast<char*>(ArenaAlloc(100));
  // Requests of 100 bytes lie exactly 100 apart: no header or rounding between them.
  EXPECT_EQ(first - second, 100);
  // The first block ends where its chunk ends, which shows that a chunk is used from the top.
  EXPECT_EQ(first + 100, reinterpret_cast<char*>(gWorkspace.arenaChunk) + kArenaChunkSize);
  EXPECT_EQ(first[0], 0);
}

TEST_F(WorkspaceTest, FailedAllocationAsksToCloseAndStopsTheStartUp) {
  ScratchFolder temp;
  // The start-up allocates the file data buffer, three Arena chunks, the list
  // text and the save text.
  for (long nth = 1; nth <= 6; ++nth) {
    // The round before stopped part way through a start-up, so each one begins from a clean
    // workspace.
    ResetWorkspace();
    PlatResetFaults();
    gCloseRequests = 0;
    SetEnv("TEMP", temp.path().c_str());
    // Armed after the resets, which would otherwise clear it. The rounds are 1 + 3 + 1 + 1 = 6, so
    // another allocation in the start-up needs another round here.
    PlatFailNth(kOpAlloc, nth);
    EXPECT_FALSE(RunStartUp()) << nth;
    // At least one request is enough: how often a failed start-up asks is left open.
    EXPECT_GE(gCloseRequests, 1) << nth;
    EXPECT_EQ(gWorkspace.listChanged, 0) << nth;
  }
}

struct JoinCase {
  const char* folder;
  const char* name;
  const char* joined;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneSeparator) {
  char buffer[kPathSize];
  // On success the result is the caller's own buffer, not a copy.
  ASSERT_EQ(JoinPath(buffer, sizeof buffer, GetParam().name, GetParam().folder), buffer);
  std::string joined = GetParam().joined;  // '|' for the separator the program writes
  // Only '|' is swapped. A slash inside the folder stays as given, so "/" still gets a separator
  // after it.
  for (char& c : joined) c = c == '|' ? kPathSeparator : c;
  EXPECT_EQ(buffer, joined);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinPathTest,
                         ::testing::Values(JoinCase{nullptr, "A.TXT", "A.TXT"},
                                           JoinCase{"", "A.TXT", "A.TXT"},
                                           JoinCase{"/work", "A.TXT", "/work|A.TXT"},
                                           JoinCase{"/", "A.TXT", "/|A.TXT"}));

TEST(JoinPathBounds, NeverWritesPastTheBuffer) {
  const std::string folder(240, 'F');
  // Eight spare bytes past the size JoinPath is told of; their '#' filling shows any write beyond
  // the limit.
  char buffer[kPathSize + 8];
  for (size_t nameLength = 0; nameLength < 20; ++nameLength) {
    memset(buffer, '#', sizeof buffer);
    std::string name(nameLength, 'n');
    // Strictly less, since the terminating zero needs a byte too.
    bool fits = folder.size() + 1 + nameLength < kPathSize;
    EXPECT_EQ(JoinPath(buffer, kPathSize, name.c_str(), folder.c_str()) != nullptr, fits);
    if (!fits) {
      // A refused join leaves an empty text, not a path cut short that could name another file.
      EXPECT_STREQ(buffer, "");
    }
    for (size_t i = kPathSize; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], '#');
    }
  }
}

// Dots are refused only as the whole name: ".." fails but "..A" passes. Both separators and the
// drive colon are refused on every system.
TEST(PlainFileName, RefusesNamesThatLeaveTheFolder) {
  for (const char* bad : {"..", ".", "a\\b", "a/b", "C:x", "\\"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
  for (const char* good : {"README.TXT", "..A", "a.b.c"}) {
    EXPECT_TRUE(IsPlainFileName(good)) << good;
  }
}

// Zero means the file was deleted; a file that was not there gives another value.
TEST_F(WorkspaceTest, DeleteIfExistsReportsAMissingFile) {
  ScratchFolder temp;
  std::string file = temp / "A.TXT";
  EXPECT_NE(DeleteIfExists(file.c_str()), 0);
  WriteFile(file, "x");
  EXPECT_EQ(DeleteIfExists(file.c_str()), 0);
  EXPECT_FALSE(FileExists(file));
}

// "<state>" stands for the private state folder, "<programs>" for the
// default ProgramFiles folder, "<sep>" for the separator the program writes.
struct EnvCase {
  const char* temp;  // null: unset
  const char* tmp;
  const char* programFiles;
  const char* expectTemp;
  const char* expectTmp;
  const char* expectTarget;
};

class EnvironmentTest : public WorkspaceTest, public ::testing::WithParamInterface<EnvCase> {
 protected:
  // With P for the programs folder and / as separator, "<programs><sep>tarn<sep>VXR4" becomes
  // "P/tarn/VXR4".
  std::string Expanded(std::string text) const {
    const NativeDefaults defaults = ExpectedDefaults(home_.path(), state_.path());
    for (auto [marker, value] : {std::pair<std::string, std::string>{"<state>", defaults.privateTemp},
                                 {"<programs>", defaults.programFiles}}) {
      // rfind with position 0 matches only at the start, so a folder marker counts only there.
      if (text.rfind(marker, 0) == 0) text = value + text.substr(marker.size());
    }
    for (size_t at; (at = text.find("<sep>")) != std::string::npos;) text.replace(at, 5, 1, kPathSeparator);
    return text;
  }
  void TearDown() override {
    SetEnv("HOME", savedHome_.c_str());
    SetEnv("XDG_STATE_HOME", nullptr);
    SetEnv("TEMP", nullptr);  // set for child programs when the state folder was chosen
    SetEnv("TMP", nullptr);
    WorkspaceTest::TearDown();
  }
  // Copied while the fixture is built, before the test replaces HOME, because a pointer from
  // getenv may not outlive that change. "/" stands in when HOME was unset.
  const std::string savedHome_ = getenv("HOME") ? getenv("HOME") : "/";
  ScratchFolder home_;
  ScratchFolder state_;
};

// HOME and the state folder point into scratch folders, so the defaults can be predicted and the
// user's own folders stay out of the test.
TEST_P(EnvironmentTest, FoldersFallBackOnEachOther) {
  const EnvCase& c = GetParam();
  SetEnv("HOME", home_.path().c_str());
  SetEnv("XDG_STATE_HOME", state_.path().c_str());
  SetEnv("TEMP", c.temp);
  SetEnv("TMP", c.tmp);
  SetEnv("ProgramFiles", c.programFiles);
  ASSERT_TRUE(RunStartUp());
  EXPECT_EQ(gWorkspace.tempFolder, Expanded(c.expectTemp));
  EXPECT_EQ(gWorkspace.tmpFolder, Expanded(c.expectTmp));
  EXPECT_EQ(gWorkspace.targetFolder, Expanded(c.expectTarget));
  EXPECT_EQ(gWorkspace.recordCount, 0u);
  EXPECT_EQ(gWorkspace.currentFolder, nullptr);
}

// Unset and empty differ. An unset TEMP takes TMP's value and the other way round, and only with
// both unset is the state folder used; an empty one stays empty. An unset ProgramFiles gives the
// default folder, while an empty one leaves the relative "tarn<sep>VXR4".
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentTest,
    ::testing::Values(
        EnvCase{nullptr, nullptr, nullptr, "<state>", "<state>", "<programs><sep>tarn<sep>VXR4"},
        EnvCase{nullptr, "/no/such/t", "", "/no/such/t", "/no/such/t", "tarn<sep>VXR4"},
        EnvCase{"/no/such/e", nullptr, "/apps", "/no/such/e", "/no/such/e", "/apps<sep>tarn<sep>VXR4"},
        EnvCase{"", "/no/such/t", nullptr, "", "/no/such/t", "<programs><sep>tarn<sep>VXR4"},
        EnvCase{"/no/such/e", "", nullptr, "/no/such/e", "", "<programs><sep>tarn<sep>VXR4"}));

}  // namespace
