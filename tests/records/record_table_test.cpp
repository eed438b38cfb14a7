#include "records/record_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_in_play.h"
#include "records/workspace.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

class RecordTableTest : public ::testing::Test {
 protected:
  // Starts a run whose InstallList holds `text`.
  void StartWithList(const std::string& text) {
    WriteFile(temp / kInstallListName, StoredList(text));
    ASSERT_TRUE(StartWith(temp.path()));
  }
  std::string Folder(const std::string& name) {
    MakeFolder(temp / name);
    return temp / name;
  }
  std::string Missing(const std::string& name) { return temp / name; }
  ScratchFolder temp;
};

TEST_F(RecordTableTest, RecordsOfMissingFoldersLeaveTheDefault) {
  StartWithList(RecordLine(Missing("Gone1")) + RecordLine(Missing("Gone2")));
  EXPECT_EQ(gWorkspace.recordCount, 0u);
  EXPECT_EQ(gWorkspace.listLength, 0u);
  EXPECT_EQ(gWorkspace.versionFlag, 0);
  EXPECT_EQ(gWorkspace.currentFolder, nullptr);
  EXPECT_EQ(std::string(gWorkspace.targetFolder), temp / "pf/tarn/VXR4");
}

TEST_F(RecordTableTest, LatestRecordOfOurVersionIsCurrent) {
  StartWithList(RecordLine(Folder("A")) + RecordLine(Folder("B")) +
                RecordLine(Folder("C"), "X 1 2 ", "VXR3 DEMO 1.0A"));
  EXPECT_EQ(gWorkspace.recordCount, 3u);
  EXPECT_EQ(gWorkspace.currentRecord, 1);
  EXPECT_EQ(gWorkspace.versionFlag, 1);
  EXPECT_EQ(std::string(gWorkspace.currentFolder), temp / "B");
  EXPECT_EQ(std::string(gWorkspace.targetFolder), temp / "B");
  EXPECT_EQ(std::string(gWorkspace.records[0].versionText), "VXR4 DEMO 1.0E \"" + (temp / "A") + "\"");
}

TEST_F(RecordTableTest, OtherVersionsOnlyMakeTheLastPresentOneCurrent) {
  StartWithList(RecordLine(Folder("A"), "X 1 2 ", "VXR3 DEMO 1.0A") +
                RecordLine(Folder("B"), "X 1 2 ", "VXR4 DEMO 1.0EX") +  // longer version text
                RecordLine(Missing("C")));
  EXPECT_EQ(gWorkspace.recordCount, 3u);
  EXPECT_EQ(gWorkspace.currentRecord, 1);
  EXPECT_EQ(gWorkspace.versionFlag, 0);
  EXPECT_EQ(gWorkspace.records[2].endOffset, 0u);
}

// Every record the table holds is read: a save of 250 records is read back
// whole, and the lines past the table are left as text.
TEST_F(RecordTableTest, ReadsAsManyRecordsAsTheTableHolds) {
  std::string list;
  std::string folder = Folder("Many");
  for (int i = 0; i < 300; ++i) list += RecordLine(folder);
  StartWithList(list);
  EXPECT_EQ(gWorkspace.recordCount, kMaxRecords);
  EXPECT_EQ(gWorkspace.currentRecord, (int32_t)kMaxRecords - 1);
}

TEST_F(RecordTableTest, ShortStrayLineJoinsTheNextRecord) {
  std::string stray = "stray text\r\n";
  std::string record = RecordLine(Folder("A"));
  StartWithList(stray + record);
  ASSERT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_EQ(gWorkspace.records[0].startOffset, 0u);
  EXPECT_EQ(gWorkspace.records[0].endOffset, stray.size() + record.size());
  EXPECT_EQ(std::string(gWorkspace.records[0].folder), temp / "A");
}

// A line that cannot be parsed (as an earlier build wrote for a folder with a
// line feed) is passed over: the records around it are all read.
TEST_F(RecordTableTest, MalformedLineIsPassedOver) {
  std::string good = RecordLine(Folder("A"));
  std::string bad = "A VXR4 DEMO 1.0E \"" + Folder("B") + " README.TXT 15960 11455 *\r\n";
  std::string after = RecordLine(Folder("C"));
  StartWithList(good + bad + after);
  ASSERT_EQ(gWorkspace.recordCount, 2u);
  EXPECT_EQ(std::string(gWorkspace.records[1].folder), temp / "C");
  EXPECT_EQ(gWorkspace.currentRecord, 1);
  EXPECT_EQ(gWorkspace.versionFlag, 1);
  EXPECT_EQ(gWorkspace.listLength, good.size() + bad.size() + after.size());
}

// 255 characters: over the field, within every system's path limit.
TEST_F(RecordTableTest, OverlongFolderIsCutToFitTheTargetFolder) {
  std::string folder = temp.path() + "/" + std::string(120, 'L') + "/";
  folder += std::string(255 - folder.size(), 'M');
  MakeFolder(folder);
  StartWithList(RecordLine(folder));
  ASSERT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_EQ(std::string(gWorkspace.targetFolder), folder.substr(0, kTargetFolderSize - 1));
}

class FindRecordTest : public RecordTableTest {
 protected:
  int Find(const std::string& target) {
    strcpy(gWorkspace.targetFolder, target.c_str());
    FolderLookedUp(-1);
    return FindRecordByFolder();
  }
};

// Names as this file system tells them apart: /x/inst and /x/INST are two
// folders on POSIX, one on Windows. '\\' and '/' both separate (earlier builds
// wrote backslashes), a run of separators counts as one and trailing ones as
// none, "." and ".." are taken by name, so a folder is found however it was
// typed or recorded.
TEST_F(FindRecordTest, ComparesAsTheFileSystemDoes) {
  const std::string work = Folder("Work");
  Folder("Back");
  Folder("New");
  Folder("Sub");
  Folder("Dot");
  StartWithList(RecordLine(Folder("INST")) + RecordLine(work + "/") + RecordLine(temp.path() + "\\Back") +
                RecordLine(temp.path() + "//New//") + RecordLine(temp.path() + "/Sub/../Dot/."));
  ASSERT_EQ(gWorkspace.recordCount, 5u);
  struct Row {
    std::string target;
    int found;
    int index;
  };
  Folder("inst");
  const Row rows[] = {{temp / "inst", kNamesIgnoreCase ? 1 : 0, kNamesIgnoreCase ? 0 : -1},
                      {temp / "INST", 1, 0},
                      {work, 1, 1},
                      {temp.path() + "\\Work\\", 1, 1},
                      {temp / "Back", 1, 2},
                      {temp / "New", 1, 3},
                      {temp.path() + "\\New\\", 1, 3},
                      {temp.path() + "/./Dot", 1, 4},
                      {temp.path() + "/New/../Dot", 1, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    EXPECT_EQ(Find(row.target), row.found);
    EXPECT_EQ(gWorkspace.folderRecordIndex, row.index);
  }
  EXPECT_EQ(gWorkspace.lastScannedIndex, -1);  // the caller scans
}

TEST_F(FindRecordTest, SkipsRemovedRecordsAndMissingTargets) {
  StartWithList(RecordLine(Folder("A")) + RecordLine(Folder("A")));
  gWorkspace.records[0].endOffset = 0;
  EXPECT_EQ(Find(temp / "A"), 1);
  EXPECT_EQ(gWorkspace.folderRecordIndex, 1);
  EXPECT_EQ(Find(temp / "NotThere"), 0);
}

// The record in play moves only as its chart allows; a debug build stops at
// any other move.
#ifndef NDEBUG
TEST_F(RecordTableTest, RecordInPlayRefusesMovesOffTheChart) {
  StartWithList(RecordLine(Folder("A")) + RecordLine(Missing("Gone")));
  ASSERT_EQ(gWorkspace.recordCount, 2u);
  EXPECT_DEATH(SelectRecord(2), "");
  EXPECT_DEATH(FolderLookedUp(1), "");   // its folder is missing
  EXPECT_DEATH(RecordGoneElsewhere(), "");  // the record in play is in the table
  EXPECT_DEATH(ScanEnded(1), "");        // no scan began
}
#endif

}  // namespace
