#include "setup/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/workspace.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

constexpr uint16_t kDate = 15960;  // 24 February 2011
constexpr int64_t kUtcOf0321 = 1298517660;  // 03:21 that day, UTC

struct InstalledFile {
  std::string name;
  uint32_t date;  // recorded
  uint32_t size;  // recorded
};

class ScanTest : public ::testing::Test {
 protected:
  // Starts a run with one record per folder: each lists `files`, and each
  // folder holds them as recorded.
  void Start(const std::vector<InstalledFile>& files, int records = 1, char letter = 'A') {
    std::string list;
    for (int r = 0; r < records; ++r) {
      std::string folder = temp / ("Inst" + std::to_string(r));
      MakeFolder(folder);
      std::string entries;
      for (const InstalledFile& file : files) {
        entries += file.name + " " + std::to_string(file.date) + " " + std::to_string(file.size) + " ";
        WriteFile(folder + "/" + file.name, std::string(file.size, 'd'));
        SetDosDate(folder + "/" + file.name, (uint16_t)file.date);
      }
      list += RecordLine(folder, entries, "VXR4 DEMO 1.0E", letter);
    }
    WriteFile(temp / kInstallListName, StoredList(list));
    ASSERT_TRUE(StartWith(temp.path()));
  }
  std::string Installed(const std::string& name, int record = 0) {
    return temp / ("Inst" + std::to_string(record) + "/" + name);
  }
  ScratchFolder temp;
};

TEST_F(ScanTest, ClassifiesEachFileByDateAndSize) {
  Start({{"SAME.TXT", kDate, 10}, {"CONTENT.TXT", kDate, 10}, {"HOUR.TXT", kDate, 10},
         {"DATE.TXT", kDate, 10}, {"SIZE.TXT", kDate, 10}, {"GONE.TXT", kDate, 10},
         {"DIR.TXT", kDate, 10}, {"HUGE.TXT", kDate + 65536u, 10}});
  WriteFile(Installed("CONTENT.TXT"), "other byte");
  SetDosDate(Installed("CONTENT.TXT"), kDate);
  SetDosDate(Installed("HOUR.TXT"), kDate, 23, 59);
  SetDosDate(Installed("DATE.TXT"), kDate + 1);
  WriteFile(Installed("SIZE.TXT"), "longer than ten");
  SetDosDate(Installed("SIZE.TXT"), kDate);
  PlatDelete(Installed("GONE.TXT").c_str());
  PlatDelete(Installed("DIR.TXT").c_str());
  MakeFolder(Installed("DIR.TXT"));
  SetDosDate(Installed("HUGE.TXT"), (uint16_t)kDate);

  ScanRecord(0);
  const Workspace& w = gWorkspace;
  ASSERT_EQ(w.entryCount, 8u);
  const int32_t expected[] = {Unchanged, Unchanged, Unchanged, Modified, Modified, Missing, Missing, Modified};
  for (uint32_t i = 0; i < w.entryCount; ++i) EXPECT_EQ(w.entries[i].status, expected[i]) << w.entries[i].name;
  EXPECT_EQ(w.modifiedCount, 3u);
  EXPECT_EQ(w.missingCount, 2u);
  EXPECT_EQ(w.typeLetter, 'A');
  EXPECT_STREQ(w.entries[7].name, "HUGE.TXT");
  EXPECT_EQ(w.entries[7].date, kDate + 65536u);
  EXPECT_EQ(PlatOpenStreams(), 0);
}

// Installed in another time zone: 03:21 on the entry's date there is another
// hour here, often on another date. Any whole quarter-hour offset from -12 h
// to +14 h counts; a stamp that fits none, on another date, does not. (The
// refused stamps fall on another date here in every zone west of UTC+8:45;
// the suite runs in a fixed UTC+5.)
struct ZoneCase {
  const char* zone;
  int offset;   // minutes east of UTC of the zone that stamped it
  int seconds;  // the seconds the stamp kept
  int32_t status;
};

void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.zone; }

class TimeZoneTest : public ScanTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TimeZoneTest, StampOfAnyZoneIsTheInstalledOne) {
  const ZoneCase& c = GetParam();
  Start({{"A.TXT", kDate, 10}});
  SetWrittenTime(Installed("A.TXT"), kUtcOf0321 - c.offset * 60 + c.seconds);
  ScanRecord(0);
  ASSERT_EQ(gWorkspace.entryCount, 1u);
  EXPECT_EQ(gWorkspace.entries[0].status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, TimeZoneTest,
    ::testing::Values(ZoneCase{"UTC+14", 14 * 60, 0, Unchanged}, ZoneCase{"UTC+9:30", 9 * 60 + 30, 58, Unchanged},
                      ZoneCase{"UTC-12", -12 * 60, 0, Unchanged}, ZoneCase{"UTC+14:15", 14 * 60 + 15, 0, Modified},
                      ZoneCase{"NoWholeOffset", 12 * 60 + 7, 0, Modified},
                      ZoneCase{"ADayEarlier", 24 * 60, 0, Modified}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) {
      std::string name;
      for (const char* p = info.param.zone; *p != '\0'; ++p) name += isalnum((unsigned char)*p) ? *p : '_';
      return name;
    });

// Recorded numbers too large for 32 bits do not wrap onto the real file's.
TEST_F(ScanTest, NumbersAbove32BitsNeverMatch) {
  std::string folder = temp / "Inst0";
  MakeFolder(folder);
  for (const char* name : {"SIZE.TXT", "DATE.TXT"}) {
    WriteFile(folder + "/" + name, "ten bytes!");
    SetDosDate(folder + "/" + name, kDate);
  }
  std::string entries = "SIZE.TXT 15960 4294967306 DATE.TXT 4294983256 10 ";  // 2^32 + 10, 2^32 + 15960
  WriteFile(temp / kInstallListName, StoredList(RecordLine(folder, entries, "VXR4 DEMO 1.0E", 'A')));
  ASSERT_TRUE(StartWith(temp.path()));
  ScanRecord(0);
  const Workspace& w = gWorkspace;
  ASSERT_EQ(w.entryCount, 2u);
  EXPECT_EQ(w.entries[0].status, Modified);
  EXPECT_EQ(w.entries[1].status, Modified);
  EXPECT_EQ(w.modifiedCount, 2u);
}

TEST_F(ScanTest, NameLeavingTheFolderIsMissingAndNeverDeleted) {
  WriteFile(temp / "OUTSIDE.TXT", std::string(10, 'd'));
  SetDosDate(temp / "OUTSIDE.TXT", kDate);
  Start({{"..\\OUTSIDE.TXT", kDate, 10}, {"../OUTSIDE.TXT", kDate, 10}, {"..", kDate, 10}});
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.missingCount, 3u);
  EXPECT_EQ(UninstallRecord(0, 1), 0);
  EXPECT_TRUE(FileExists(temp / "OUTSIDE.TXT"));
}

// Each scan looks again: a page never shows a file that is gone as present.
TEST_F(ScanTest, SameIndexIsScannedAgain) {
  Start({{"A.TXT", kDate, 1}, {"B.TXT", kDate, 1}});
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.missingCount, 0u);
  PlatDelete(Installed("A.TXT").c_str());
  SetDosDate(Installed("B.TXT"), kDate + 1);
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, 2u);
  EXPECT_EQ(gWorkspace.missingCount, 1u);
  EXPECT_EQ(gWorkspace.modifiedCount, 1u);
  EXPECT_EQ(gWorkspace.entries[0].status, Missing);
}

// The uninstall works from the last scan when it was of its record
// (FileEditedAfterTheScanIsKept); the files of another are scanned first.
TEST_F(ScanTest, UninstallOfAnotherRecordScansItFirst) {
  Start({{"A.TXT", kDate, 1}}, 2);
  ScanRecord(1);
  EXPECT_EQ(UninstallRecord(0, 0), 0);  // another record: scanned first
  EXPECT_FALSE(FileExists(Installed("A.TXT", 0)));
  EXPECT_TRUE(FileExists(Installed("A.TXT", 1)));
}

// A failed uninstall's mark stands where the files were listed: nothing is
// read from there.
TEST_F(ScanTest, RecordMarkedAsNotRemovedScansEmpty) {
  Start({{"A.TXT", kDate, 1}});
  gWorkspace.records[0].entriesOffset = kRemovalFailedMark;
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, 0u);
  EXPECT_EQ(gWorkspace.missingCount, 0u);
}

TEST_F(ScanTest, NoRecordIndexEmptiesOnlyAfterAnotherScan) {
  Start({{"A.TXT", kDate, 1}, {"B.TXT", kDate, 1}});
  PlatDelete(Installed("A.TXT").c_str());
  ScanRecord(-1);  // the initial last-scanned index: nothing happens
  EXPECT_STREQ(gWorkspace.currentFolder, gWorkspace.records[0].folder);
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, 2u);
  ScanRecord(-1);
  EXPECT_EQ(gWorkspace.entryCount, 0u);
  EXPECT_EQ(gWorkspace.missingCount, 0u);
  ScanRecord(5);  // past the table
  EXPECT_EQ(gWorkspace.lastScannedIndex, 5);
  EXPECT_EQ(gWorkspace.entryCount, 0u);
}

// Three archive headers can list 8,190 files; a record that lists them all is
// scanned and removed whole.
TEST_F(ScanTest, SeesEveryFileTheArchiveHeadersCanList) {
  std::vector<InstalledFile> files;
  for (int i = 0; i < 1003; ++i) files.push_back({"F" + std::to_string(i), kDate, 0});
  Start(files);
  PlatDelete(Installed("F1001").c_str());
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, 1003u);
  EXPECT_EQ(gWorkspace.missingCount, 1u);
  EXPECT_EQ(UninstallRecord(0, 0), 0);
  EXPECT_FALSE(FileExists(Installed("F999")));
  EXPECT_FALSE(FileExists(Installed("F1002")));
}

TEST_F(ScanTest, LongerRecordIsCutAtTheTable) {
  std::string entries;
  for (uint32_t i = 0; i < kMaxEntries + 2; ++i) entries += "F" + std::to_string(i) + " 1 0 ";
  std::string folder = temp / "Long";
  MakeFolder(folder);
  WriteFile(temp / kInstallListName, StoredList(RecordLine(folder, entries)));
  ASSERT_TRUE(StartWith(temp.path()));
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, kMaxEntries);
  EXPECT_EQ(gWorkspace.missingCount, kMaxEntries);
}

TEST_F(ScanTest, RecordWithoutFilesOrWithBadNumbersScansEmpty) {
  Start({});
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, 0u);

  std::string folder = temp / "Bad";
  MakeFolder(folder);
  WriteFile(folder + "/A.TXT", "x");
  SetDosDate(folder + "/A.TXT", kDate);
  std::string list = RecordLine(folder, "A.TXT 15960 1 B.TXT 15960 x ");
  WriteFile(temp / kInstallListName, StoredList(list));
  ASSERT_TRUE(StartWith(temp.path()));
  PlatDelete((folder + "/A.TXT").c_str());
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.entryCount, 0u);
  EXPECT_EQ(gWorkspace.missingCount, 1u);  // counted before the bad row
}

TEST_F(ScanTest, OtherTypeLetterIsNeitherScannedNorUninstalled) {
  Start({{"A.TXT", kDate, 1}}, 1, 'B');
  ScanRecord(0);
  EXPECT_EQ(gWorkspace.typeLetter, 'B');
  EXPECT_EQ(gWorkspace.entryCount, 0u);
  EXPECT_EQ(UninstallRecord(0, 1), 1);
  EXPECT_TRUE(FileExists(Installed("A.TXT")));
  EXPECT_NE(gWorkspace.records[0].endOffset, 0u);
}

struct UninstallCase {
  int removeModified;
  bool modifiedKept;
};

class UninstallTest : public ScanTest, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(UninstallTest, DeletesUnchangedFilesAndModifiedOnesOnRequest) {
  Start({{"SAME.TXT", kDate, 1}, {"EDITED.TXT", kDate, 1}, {"GONE.TXT", kDate, 1}});
  SetDosDate(Installed("EDITED.TXT"), kDate + 1);
  PlatDelete(Installed("GONE.TXT").c_str());
  ScanRecord(0);
  EXPECT_EQ(UninstallRecord(0, GetParam().removeModified), 0);
  EXPECT_FALSE(FileExists(Installed("SAME.TXT")));
  EXPECT_EQ(FileExists(Installed("EDITED.TXT")), GetParam().modifiedKept);
  const Workspace& w = gWorkspace;
  EXPECT_EQ(w.records[0].endOffset, 0u);
  EXPECT_EQ(w.entryCount, 0u);
  EXPECT_EQ(w.listChanged, 1);
  EXPECT_EQ(w.versionFlag, 2);
  ScanRecord(0);  // removed: no rows, nothing counted
  EXPECT_EQ(w.entryCount, 0u);
  EXPECT_EQ(w.modifiedCount, 0u);
  EXPECT_EQ(w.missingCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, UninstallTest, ::testing::Values(UninstallCase{0, true}, UninstallCase{1, false}));

// A file edited after the scan was never offered for removal: it stays, and
// the call reports that not everything went.
TEST_P(UninstallTest, FileEditedAfterTheScanIsKept) {
  Start({{"A.TXT", kDate, 1}, {"B.TXT", kDate, 1}});
  ScanRecord(0);
  ASSERT_EQ(gWorkspace.modifiedCount, 0u);
  WriteFile(Installed("B.TXT"), "edited");
  EXPECT_EQ(UninstallRecord(0, GetParam().removeModified), 1);
  EXPECT_FALSE(FileExists(Installed("A.TXT")));
  EXPECT_EQ(ReadFile(Installed("B.TXT")), "edited");
  EXPECT_EQ(gWorkspace.records[0].endOffset, 0u);
}

TEST_F(ScanTest, UninstallIsRefusedWhenTheFolderWentAway) {
  Start({{"A.TXT", kDate, 1}});
  ScanRecord(0);
  PlatDelete(Installed("A.TXT").c_str());
  PlatRemoveDir((temp / "Inst0").c_str());
  EXPECT_EQ(UninstallRecord(0, 1), 1);
  EXPECT_NE(gWorkspace.records[0].endOffset, 0u);
  EXPECT_EQ(gWorkspace.entryCount, 1u);
  EXPECT_EQ(gWorkspace.listChanged, 0);
}

TEST_F(ScanTest, FailedDeletionStillRemovesTheRecord) {
  Start({{"A.TXT", kDate, 1}, {"B.TXT", kDate, 1}});
  ScanRecord(0);
  PlatFailNth(kOpDelete, 1);
  EXPECT_EQ(UninstallRecord(0, 1), 1);
  EXPECT_TRUE(FileExists(Installed("A.TXT")));
  EXPECT_FALSE(FileExists(Installed("B.TXT")));
  EXPECT_EQ(gWorkspace.records[0].endOffset, 0u);
}

}  // namespace
