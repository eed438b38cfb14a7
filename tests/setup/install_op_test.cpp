#include <vector>

#include "records/install_list.h"
#include "records/record_table.h"
#include "setup/install_op.h"
#include "setup/scan.h"
#include "setup_fixture.h"

namespace {

const std::string kDoNothing = testing_support::StandInExtractor();

class InstallTest : public SetupFixture {
 protected:
  // Wraps a program as an ExtractorPayload block; flag and checksum can be spoilt.
  void UsePayload(const std::string& program, unsigned char flag = 0, uint32_t sumDelta = 0) {
    payload_ = testing_support::PayloadBlock(program, flag, sumDelta);
    gExtractorPayload = {reinterpret_cast<const unsigned char*>(payload_.data()), (uint32_t)payload_.size()};
  }

  // A stand-in extractor that copies the archives prepared in Src() into $TMP.
  void UseCopyingExtractor() {
    fs::create_directory(Src());
    UsePayload(testing_support::StandInExtractor(Src()));
  }

  void PrepareProduct(bool withMarker,
                      const std::string& documents = "README.TXT 15960 6 INSTALL.TXT 15442 7 <readmeinstall") {
    fs::create_directory(Src());
    WriteBytes(Src() + "/" + kArchiveNames[0], documents);
    WriteBytes(Src() + "/" + kArchiveNames[1], "STDIO.H 16235 5 <stdio");
    std::string image = withMarker ? ImageWithMarker() : std::string("no field here");
    WriteBytes(Src() + "/" + kArchiveNames[2], "VXR4.EXE 16235 " + std::to_string(image.size()) + " <" + image);
  }

  // Where this install wrote the extractor: in its own folder inside TEMP.
  std::string ExtractorPath() const {
    return gWorkspace.extractorPath != nullptr ? gWorkspace.extractorPath : temp_ + "/" + kExtractorName;
  }
  // The install's own folders left in TEMP.
  int WorkFoldersLeft() const { return testing_support::CountNamesStartingWith(temp_, kWorkFolderPrefix); }

  std::string payload_;
  std::string Src() const { return root_ + "/src"; }
  std::string held_;  // storage for a folder text the Workspace points at
};

// ---- Before anything on disk changes ----

class TempChecks : public InstallTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TempChecks, Give3BeforeThePayloadIsChecked) {
  held_ = GetParam()[0] ? root_ + GetParam() : "";
  gWorkspace.tempFolder = held_.c_str();  // the payload is empty: checked first it would give 7
  EXPECT_EQ(Prepare(), kTempFolderMissing);
}

INSTANTIATE_TEST_SUITE_P(Install, TempChecks, ::testing::Values("", "/missing"));

struct PayloadCase {
  const char* label;
  unsigned char flag;
  uint32_t sumDelta;
};

void PrintTo(const PayloadCase& c, std::ostream* out) { *out << c.label; }

class PayloadChecks : public InstallTest, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(PayloadChecks, Give7AndChangeNothing) {
  UsePayload(kDoNothing, GetParam().flag, GetParam().sumDelta);
  SetTarget(root_ + "/new");
  EXPECT_EQ(Prepare(), kPayloadDamaged);
  EXPECT_FALSE(fs::exists(root_ + "/new"));
  EXPECT_FALSE(fs::exists(ExtractorPath()));
}

INSTANTIATE_TEST_SUITE_P(Install, PayloadChecks,
                         ::testing::Values(PayloadCase{"FlagSet", 1, 0}, PayloadCase{"WrongChecksum", 0, 1}),
                         [](const ::testing::TestParamInfo<PayloadCase>& info) { return info.param.label; });

TEST_F(InstallTest, EmptyPayloadGives7) { EXPECT_EQ(Prepare(), kPayloadDamaged); }

// TMP set but empty would send the archives to the current folder unchecked.
TEST_F(InstallTest, EmptyTmpGives3AndWritesNothing) {
  UsePayload(kDoNothing);
  gWorkspace.tmpFolder = "";
  SetTarget(root_ + "/new");
  EXPECT_EQ(Prepare(), kTempFolderMissing);
  EXPECT_FALSE(fs::exists(root_ + "/new"));
  EXPECT_FALSE(fs::exists(ExtractorPath()));
}

// ---- The target folder ----

enum Content { kNothing, kOneFile, kOneHiddenFile, kOneEmptyFolder, kTargetIsFile };

class Emptiness : public InstallTest, public ::testing::WithParamInterface<std::pair<Content, int>> {};

TEST_P(Emptiness, CountsEveryEntry) {
  UsePayload(kDoNothing);
  switch (GetParam().first) {
    case kNothing: break;
    case kOneFile: WriteBytes(target_ + "/F", "f"); break;
    case kOneHiddenFile: WriteBytes(target_ + "/.F", "f"); break;
    case kOneEmptyFolder: fs::create_directory(target_ + "/D"); break;
    case kTargetIsFile: SetTarget(root_ + "/file"); WriteBytes(root_ + "/file", "f"); break;
  }
  EXPECT_EQ(Prepare(), GetParam().second);
  EXPECT_EQ(fs::exists(ExtractorPath()), GetParam().second == kPrepared);
}

INSTANTIATE_TEST_SUITE_P(Install, Emptiness,
                         ::testing::Values(std::make_pair(kNothing, kPrepared),
                                           std::make_pair(kOneFile, kFolderNotEmpty),
                                           std::make_pair(kOneHiddenFile, kFolderNotEmpty),
                                           std::make_pair(kOneEmptyFolder, kFolderNotEmpty),
                                           std::make_pair(kTargetIsFile, kFolderNotListed)));

struct WalkCase {
  const char* label;
  const char* tail;       // appended to the root
  long failMakeDir;       // the nth folder creation fails; 0 none
  int result;
  const char* textAfter;  // the target folder text afterwards, after the root; '|' for the separator put back
  std::vector<const char*> created;
  std::vector<const char*> absent;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.label; }

class FolderWalk : public InstallTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FolderWalk, CreatesOutermostFirst) {
  const WalkCase& c = GetParam();
  UsePayload(kDoNothing);
  SetTarget(root_ + c.tail);
  PlatFailNth(kOpMakeDir, c.failMakeDir);
  EXPECT_EQ(Prepare(), c.result);
  std::string textAfter = c.textAfter;
  for (char& ch : textAfter) ch = ch == '|' ? kPathSeparator : ch;
  EXPECT_EQ(gWorkspace.targetFolder, root_ + textAfter);
  for (const char* folder : c.created) EXPECT_TRUE(fs::is_directory(root_ + folder)) << folder;
  for (const char* folder : c.absent) EXPECT_FALSE(fs::exists(root_ + folder)) << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Install, FolderWalk,
    ::testing::Values(WalkCase{"MixedSeparators", "\\A/B\\C", 0, kPrepared, "|A|B|C", {"/A", "/A/B", "/A/B/C"}, {}},
                      WalkCase{"TrailingSeparator", "/N/", 0, kPrepared, "|N|", {"/N"}, {}},
                      WalkCase{"TrailingSeparatorTwoDeep", "/N/M/", 0, kPrepared, "|N|M|", {"/N", "/N/M"}, {}},
                      WalkCase{"SecondCreationFails", "\\A/B", 2, kFolderNotCreated, "|A|B", {"/A"}, {"/A/B"}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.label; });

// Paths built in the 200-byte path buffer, at the last length that fits and one more.
struct BufferCase {
  const char* label;
  bool inTemp;  // the long folder is TEMP, else the target
  size_t length;
  int result;
};

void PrintTo(const BufferCase& c, std::ostream* out) { *out << c.label; }

class PathBuffer : public InstallTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(PathBuffer, NothingPastTheBuffer) {
  const BufferCase& c = GetParam();
  UsePayload(kDoNothing);
  held_ = root_;
  std::error_code error;
  while (c.length - held_.size() > 201) {
    held_ += "/" + std::string(200, 'L');
    fs::create_directory(held_, error);
  }
  held_ += "/" + std::string(c.length - held_.size() - 1, 'L');
  fs::create_directory(held_, error);
  // Windows takes no path of that length (MAX_PATH): the buffer is the
  // system's limit there.
  if (!fs::is_directory(held_, error)) GTEST_SKIP() << "no folder of " << c.length << " bytes here";
  if (c.inTemp) {
    gWorkspace.tempFolder = held_.c_str();
  } else {
    SetTarget(held_);
  }
  EXPECT_EQ(Prepare(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Install, PathBuffer,
                         // The pattern takes a separator and "*.*"; the extractor's path the
                         // install's own folder in TEMP ("/_VXR4." and eight digits), a
                         // separator and "VXHAROPX.EXE".
                         ::testing::Values(BufferCase{"PatternLongestTarget", false, kTargetFolderSize - 1, kPrepared},
                                           BufferCase{"ExtractorFits", true, kPathBufferSize - 29, kPrepared},
                                           BufferCase{"ExtractorOver", true, kPathBufferSize - 28,
                                                      kExtractorNotWritten}),
                         [](const ::testing::TestParamInfo<BufferCase>& info) { return info.param.label; });

// ---- Writing the extractor ----

enum ExtractorSetting { kOldFile, kDanglingLink, kWriteFails, kCloseFails };

class ExtractorFile : public InstallTest, public ::testing::WithParamInterface<ExtractorSetting> {};

// Longer than two chunks of the payload, so the write takes three calls.
const std::string kLongProgram = kDoNothing + std::string(2 * kPayloadChunkSize + 100, '#');

// A file or a dangling link under the extractor's name in TEMP is neither
// written through nor run: the extractor is written, new and owner-only, into
// the install's own folder, itself owner-only.
TEST_P(ExtractorFile, IsNewOwnerOnlyAndWhole) {
  UsePayload(kLongProgram);
  const std::string planted = temp_ + "/" + kExtractorName;
  switch (GetParam()) {
    case kOldFile: WriteBytes(planted, "old"); break;
    case kDanglingLink:
      if (!testing_support::MakeLink(root_ + "/elsewhere", planted)) GTEST_SKIP() << "no links here";
      break;
    case kWriteFails: PlatFailNth(kOpWrite, 2); break;  // a chunk past the first
    case kCloseFails: PlatFailNth(kOpClose, 1); break;
  }
  int result = Prepare();
  EXPECT_FALSE(fs::exists(root_ + "/elsewhere"));
  if (GetParam() == kOldFile || GetParam() == kDanglingLink) {
    ASSERT_EQ(result, kPrepared);
    EXPECT_FALSE(testing_support::IsLink(ExtractorPath()));
    EXPECT_EQ(ReadBytes(ExtractorPath()), kLongProgram);
    EXPECT_EQ(fs::path(ExtractorPath()).parent_path(), fs::path(gWorkspace.workFolder));
    if (testing_support::KeepsRights()) {
      EXPECT_TRUE(testing_support::OwnerOnlyRights(ExtractorPath(), true));
      EXPECT_TRUE(testing_support::OwnerOnlyRights(gWorkspace.workFolder, true));
    }
    if (GetParam() == kOldFile) {
      EXPECT_EQ(ReadBytes(planted), "old");
    }
    RemoveWorkFolder();
    return;
  }
  EXPECT_EQ(result, kExtractorNotWritten);
  EXPECT_FALSE(fs::exists(ExtractorPath()));
  EXPECT_EQ(WorkFoldersLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Install, ExtractorFile, ::testing::Values(kOldFile, kDanglingLink, kWriteFails, kCloseFails));

// ---- Whole installs with a stand-in extractor ----

TEST_F(InstallTest, CompleteInstallExtractsAndRecords) {
  PrepareProduct(true);
  UseCopyingExtractor();
  ASSERT_EQ(Prepare(), kPrepared);
  ASSERT_EQ(Complete(), 0);

  EXPECT_EQ(ReadBytes(target_ + "/README.TXT"), "readme");
  EXPECT_EQ(ReadBytes(target_ + "/INSTALL.TXT"), "install");
  EXPECT_EQ(ReadBytes(target_ + "/STDIO.H"), "stdio");
  std::string exe = ReadBytes(target_ + "/VXR4.EXE");
  EXPECT_EQ(exe.size(), ImageWithMarker().size());
  EXPECT_NE(exe.find(target_ + '\0'), std::string::npos);
  struct tm stamp = LocalStamp(target_ + "/VXR4.EXE");
  EXPECT_EQ(stamp.tm_hour * 100 + stamp.tm_min, 321);

  EXPECT_FALSE(fs::exists(ExtractorPath()));
  EXPECT_EQ(Listing(tmp_), std::set<std::string>{});
  EXPECT_EQ(WorkFoldersLeft(), 0);
  EXPECT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_EQ(gWorkspace.listChanged, 1);
  std::string line = "A VXR4 DEMO 1.0E \"" + target_ +
                     "\" README.TXT 15960 6 INSTALL.TXT 15442 7 STDIO.H 16235 5 VXR4.EXE 16235 " +
                     std::to_string(exe.size()) + " *\r\n";
  EXPECT_EQ(std::string(gWorkspace.listText, gWorkspace.listLength), line);
  EXPECT_EQ(gWorkspace.records[0].startOffset, 0u);
  EXPECT_EQ(gWorkspace.records[0].endOffset, line.size());
}

// DATE 0 (month 0, day 0) names no day: the file keeps the time it was
// written at, and the inspection finds it modified.
TEST_F(InstallTest, EntryWithoutARealDateStaysUnstampedAndInspectsModified) {
  PrepareProduct(true, "README.TXT 15960 6 ZERO.TXT 0 4 <readmezero");
  UseCopyingExtractor();
  time_t before = time(nullptr);
  ASSERT_EQ(Prepare(), kPrepared);
  ASSERT_EQ(Complete(), 0);
  struct tm stamp = LocalStamp(target_ + "/ZERO.TXT");
  EXPECT_GE(mktime(&stamp), before - 2) << "stamped " << stamp.tm_year + 1900 << "-" << stamp.tm_mon + 1;
  ASSERT_EQ(SaveInstallList().state, kListSaved);

  ResetWorkspace();  // a later run inspects it
  ASSERT_TRUE(RunStartUp());
  ScanRecord(gWorkspace.currentRecord);
  const Workspace& w = gWorkspace;
  ASSERT_EQ(w.entryCount, 4u);
  const int32_t expected[] = {Unchanged, Modified, Unchanged, Unchanged};
  for (uint32_t i = 0; i < w.entryCount; ++i) EXPECT_EQ(w.entries[i].status, expected[i]) << w.entries[i].name;
  EXPECT_EQ(w.modifiedCount, 1u);
  EXPECT_EQ(w.missingCount, 0u);
}

// Only what this run's extractor left, in the install's own folder given to
// it as TMP, is ever extracted: an archive in TMP, such as one planted by
// another user, is never read, and the folder goes with the install.
TEST_F(InstallTest, ArchivesComeFromTheInstallsOwnFolder) {
  PrepareProduct(true);
  UseCopyingExtractor();
  WriteBytes(ArchivePath(2), "planted");
  ASSERT_EQ(Prepare(), kPrepared);
  ASSERT_EQ(WorkFoldersLeft(), 1);
  EXPECT_EQ(Listing(gWorkspace.workFolder),
            (std::set<std::string>{kExtractorName, kArchiveNames[0], kArchiveNames[1], kArchiveNames[2]}));
  ASSERT_EQ(Complete(), 0);
  EXPECT_EQ(ReadBytes(ArchivePath(2)), "planted");
  EXPECT_EQ(ReadBytes(target_ + "/VXR4.EXE").size(), ImageWithMarker().size());
  EXPECT_EQ(WorkFoldersLeft(), 0);
}

struct RunCase {
  const char* label;
  bool startable;  // a program that leaves the archives and ends with 1, or no program at all
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.label; }

class ExtractorRun : public InstallTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ExtractorRun, FailingExtractorGives9AndNothingIsExtracted) {
  PrepareProduct(true);
  UsePayload(GetParam().startable ? testing_support::StandInExtractor(Src(), 1) : std::string("not a program\n"));
  EXPECT_EQ(Prepare(), kExtractorFailed);
  EXPECT_FALSE(fs::exists(ExtractorPath()));
  EXPECT_EQ(WorkFoldersLeft(), 0);
  EXPECT_TRUE(Listing(target_).empty());
  EXPECT_EQ(gWorkspace.recordCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(Install, ExtractorRun,
                         ::testing::Values(RunCase{"ExitCode1", true}, RunCase{"CannotStart", false}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.label; });

TEST_F(InstallTest, ExtractorLeavingNothingGives101) {
  PrepareProduct(true);
  for (uint32_t i = 0; i < kArchiveCount; ++i) fs::copy(Src() + "/" + kArchiveNames[i], ArchivePath(i));
  UsePayload(kDoNothing);  // the archives of an earlier run must not be extracted
  ASSERT_EQ(Prepare(), kPrepared);
  EXPECT_EQ(Complete(), kArchiveNotOpened);
  EXPECT_TRUE(Listing(target_).empty());
  EXPECT_FALSE(fs::exists(ExtractorPath()));
  EXPECT_EQ(gWorkspace.recordCount, 0u);
  EXPECT_EQ(gWorkspace.listChanged, 0);
}

TEST_F(InstallTest, ArchiveWithoutMarkerGives210) {
  PrepareProduct(false);
  UseCopyingExtractor();
  ASSERT_EQ(Prepare(), kPrepared);
  EXPECT_EQ(Complete(), kMarkerMissing);
  EXPECT_EQ(Listing(target_), (std::set<std::string>{"README.TXT", "INSTALL.TXT", "STDIO.H"}));
  EXPECT_EQ(WorkFoldersLeft(), 0);
  EXPECT_EQ(gWorkspace.recordCount, 0u);
}

// The target is reached once: a link on its way switched to another folder of
// the user's after the start changes nothing the install writes.
TEST_F(InstallTest, TargetHeldFromTheStartTakesEveryArchive) {
  const std::string real = root_ + "/real", other = root_ + "/other", via = root_ + "/via";
  fs::create_directory(real);
  fs::create_directories(other + "/VXR4");
  WriteBytes(other + "/VXR4/STDIO.H", "the user's own");
  if (!testing_support::MakeLink(real, via)) GTEST_SKIP() << "no links here";
  PrepareProduct(true);
  UseCopyingExtractor();
  SetTarget(via + "/VXR4");
  ASSERT_EQ(Prepare(), kPrepared);
  fs::remove(via);
  ASSERT_TRUE(testing_support::MakeLink(other, via));
  ASSERT_EQ(Complete(), 0);
  EXPECT_EQ(Listing(real + "/VXR4"), (std::set<std::string>{"README.TXT", "INSTALL.TXT", "STDIO.H", "VXR4.EXE"}));
  EXPECT_EQ(Listing(other + "/VXR4"), std::set<std::string>{"STDIO.H"});
  EXPECT_EQ(ReadBytes(other + "/VXR4/STDIO.H"), "the user's own");
}

TEST_F(InstallTest, EarlierInstallationInTheFolderIsRemovedFirst) {
  PrepareProduct(true);
  UseCopyingExtractor();
  ASSERT_EQ(Prepare(), kPrepared);
  ASSERT_EQ(Complete(), 0);
  ASSERT_EQ(SaveInstallList().state, kListSaved);

  // A later run finds the installation, one of its files modified.
  ResetWorkspace();
  ASSERT_TRUE(RunStartUp());
  WriteBytes(target_ + "/README.TXT", "changed by the user");
  FolderLookedUp(-1);
  ASSERT_EQ(FindRecordByFolder(), 1);
  ScanRecord(gWorkspace.folderRecordIndex);
  ASSERT_EQ(gWorkspace.modifiedCount, 1u);
  UsePayload(kDoNothing);
  ASSERT_EQ(Prepare(), kPrepared);  // the folder was emptied, modified file included
  EXPECT_EQ(gWorkspace.records[0].endOffset, 0u);
  EXPECT_EQ(gWorkspace.listChanged, 1);
}

}  // namespace
