/*
 * Runs Extract on archives placed in TMP and compares the resulting count, the files in the target
 * folder and whether the archive was deleted. An archive is a header of NAME DATE SIZE entries, a
 * '<', and the files' bytes in the same order. The count in gWorkspace is shared by successive
 * calls: each success adds to it, and once a failure is in it later calls do nothing, so a test
 * that goes on after a failure first sets it to 0. PatchFolderMarker is also tested directly on
 * buffers.
 */
#include <utility>
#include <vector>

#include "setup_fixture.h"

namespace {

// Packed as years since 1980 times 512, plus month times 32, plus day: 31 * 512 + 11 * 32 + 11 =
// 16235.
constexpr uint32_t kNov11th2011 = 16235;

// A zero-size entry whose DATE is padded with zeros to give the header `length` bytes.
std::string HeaderOfLength(size_t length) {
  // The 5 are the fixed characters, "A " and " 0 ". For 16383 that leaves 16373 zeros before the
  // five digits, which do not change the number. A length below 10 would wrap around.
  std::string date = std::to_string(kNov11th2011);
  return "A " + std::string(length - 5 - date.size(), '0') + date + " 0 ";
}

struct ArchiveCase {
  const char* label;
  std::string header;
  std::string data;
  int32_t count;
  std::vector<std::pair<std::string, size_t>> written;  // target folder afterwards
  bool archiveKept;
  // Selects the header slot, not the archive: the test passes the first archive's name whatever
  // the index.
  uint32_t index = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case is shown as raw bytes.
void PrintTo(const ArchiveCase& c, std::ostream* out) { *out << c.label; }

class ArchiveCodes : public SetupFixture, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveCodes, CountFilesAndArchive) {
  const ArchiveCase& c = GetParam();
  WriteArchive(0, c.header, c.data);
  Extract(kArchiveNames[0], c.index);

  EXPECT_EQ(gWorkspace.extractionErrorCount, c.count);
  EXPECT_EQ(fs::exists(ArchivePath(0)), c.archiveKept);
  // The whole listing is compared, so a file left over from a refused entry fails the case as
  // surely as a missing one.
  std::set<std::string> expected;
  for (const auto& [name, size] : c.written) {
    expected.insert(name);
    EXPECT_EQ(fs::file_size(target_ + "/" + name), size) << name;
  }
  EXPECT_EQ(Listing(target_), expected);
  EXPECT_EQ(Listing(root_), (std::set<std::string>{"temp", "tmp", "target"}));  // nothing outside
}

const std::string kAbc = "abc";

// Names are checked for the whole archive before anything is written, so a bad second name leaves
// the folder empty. Sizes and data are met file by file: with B.TXT one byte over the limit of
// 1000000, or with 2 of its 5 bytes present, A.TXT stays and B.TXT does not. In each failing row
// the archive is kept. The row with a zero byte passes its length, 14 + 3 + 9 = 26, because a
// plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Extract, ArchiveCodes,
    ::testing::Values(
        ArchiveCase{"LoneTerminator", "", "", kArchiveExtracted, {}, false},
        ArchiveCase{"TwoFiles", "A.TXT 16235 3 B.TXT 16235 2 ", "abcde", kArchiveExtracted,
                    {{"A.TXT", 3}, {"B.TXT", 2}}, false},
        ArchiveCase{"Header16383", HeaderOfLength(16383), "", kArchiveExtracted, {{"A", 0}}, false},
        ArchiveCase{"Header16384", HeaderOfLength(16384), "", kHeaderUnended, {}, true},
        ArchiveCase{"IndexAbove2", "A.TXT 16235 3 ", kAbc, kArchiveBadIndex, {}, true, 3},
        ArchiveCase{"Size1000000", "A.TXT 16235 1000000 ", std::string(1000000, 'x'), kArchiveExtracted,
                    {{"A.TXT", 1000000}}, false},
        ArchiveCase{"Size1000001", "A.TXT 16235 3 B.TXT 16235 1000001 ", kAbc + std::string(1000001, 'x'),
                    kFileTooLarge, {{"A.TXT", 3}}, true},
        // 2^32 + 1 must not read as 1.
        ArchiveCase{"SizeAbove32Bits", "X.C 16235 4294967297 ", "abcdef", kFileTooLarge, {}, true},
        ArchiveCase{"EndInsideData", "A.TXT 16235 3 B.TXT 16235 5 ", kAbc + "de", kDataCutShort,
                    {{"A.TXT", 3}}, true},
        ArchiveCase{"NoTrailingSpace", "A.TXT 16235 3", kAbc, kHeaderMalformed, {{"A.TXT", 3}}, true},
        // The position passes the DATE token only; SIZE then reads as a NAME.
        ArchiveCase{"TwoSpacesBeforeDate", "A.TXT  16235 3 ", kAbc, kHeaderMalformed, {{"A.TXT", 3}}, true},
        ArchiveCase{"EmptyName", " A.TXT 16235 3 ", kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameAtEnd", "A.TXT 16235 3 B.TXT", kAbc, kHeaderMalformed, {{"A.TXT", 3}}, true},
        ArchiveCase{"OneNumber", "A.TXT 16235 ", kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"LowerCaseExe", "VXR4.exe 16235 3 ", kAbc, kArchiveExtracted, {{"VXR4.exe", 3}}, false},
        ArchiveCase{"ExeWithoutMarker", "A.TXT 16235 3 VXR4.EXE 16235 3 ", kAbc + kAbc, kMarkerMissing,
                    {{"A.TXT", 3}}, true},
        ArchiveCase{"OutputPathTooLong", std::string(240, 'N') + " 16235 3 ", kAbc, kFileNotCreated, {}, true},
        // A NAME that leads outside the folder, or that the record cannot
        // carry, refuses its archive before any file of it is written.
        ArchiveCase{"NameWithBackslash", "A.TXT 16235 3 ..\\X.TXT 16235 3 ", kAbc + kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameWithSlash", "A.TXT 16235 3 ../X.TXT 16235 3 ", kAbc + kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameWithColon", "A.TXT 16235 3 C:X.TXT 16235 3 ", kAbc + kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameWithAsterisk", "A.TXT 16235 3 X*Y 16235 3 ", kAbc + kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameWithLineFeed", "A.TXT 16235 3 X\nY 16235 3 ", kAbc + kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameWithQuote", "A.TXT 16235 3 X\"Y 16235 3 ", kAbc + kAbc, kHeaderMalformed, {}, true},
        ArchiveCase{"NameWithZeroByte", std::string("A.TXT 16235 3 X\0Y 16235 3 ", 26), kAbc + kAbc, kHeaderMalformed,
                    {}, true},
        ArchiveCase{"NameDot", ". 16235 0 ", "", kHeaderMalformed, {}, true},
        ArchiveCase{"NameDotDot", ".. 16235 0 ", "", kHeaderMalformed, {}, true}),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) { return info.param.label; });

using ExtractArchiveTest = SetupFixture;

TEST_F(ExtractArchiveTest, LoneTerminatorLeavesAnEmptyHeaderText) {
  // Filled beforehand so that an empty text afterwards proves Extract wrote the slot.
  gWorkspace.headerText[0][0] = 'x';
  WriteArchive(0, "", "");
  Extract(kArchiveNames[0], 0);
  EXPECT_STREQ(gWorkspace.headerText[0], "");
}

TEST_F(ExtractArchiveTest, EndOfFileBeforeTerminatorKeepsTheArchive) {
  // Written as raw bytes because WriteArchive supplies the '<' itself. Without one, the data is
  // taken for more header until the file ends.
  WriteBytes(ArchivePath(0), "A.TXT 16235 3 abc");
  Extract(kArchiveNames[0], 0);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kHeaderUnended);
  EXPECT_TRUE(fs::exists(ArchivePath(0)));
}

TEST_F(ExtractArchiveTest, ArchiveThatCannotBeOpenedAdds101) {
  Extract(kArchiveNames[0], 0);  // missing
  EXPECT_EQ(gWorkspace.extractionErrorCount, kArchiveNotOpened);

  // A link planted in TMP is not followed.
  WriteBytes(root_ + "/planted", std::string("A.TXT 16235 3 <abc"));
  if (!testing_support::MakeLink(root_ + "/planted", ArchivePath(1))) GTEST_SKIP() << "no links here";
  // The failure above would otherwise make the next call return without trying to open anything,
  // and the check would pass for the wrong reason.
  gWorkspace.extractionErrorCount = 0;
  Extract(kArchiveNames[1], 1);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kArchiveNotOpened);

  // An archive path longer than its buffer.
  gWorkspace.extractionErrorCount = 0;
  // Held in a variable because the Workspace only points at the text, which must outlive the call.
  std::string longTmp = tmp_ + "/" + std::string(kTempPathSize, 'T');
  gWorkspace.tmpFolder = longTmp.c_str();
  Extract(kArchiveNames[0], 0);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kArchiveNotOpened);
  EXPECT_TRUE(Listing(target_).empty());
}

using testing_support::MakeNotOwn;
using testing_support::NotOwn;
using testing_support::NotOwnName;

// TMP may be shared: an archive that is not the user's own is not opened.
class ForeignArchive : public ExtractArchiveTest, public ::testing::WithParamInterface<NotOwn> {};

// The archive itself is well formed, so only its rights or owner can be the reason for the
// refusal.
TEST_P(ForeignArchive, Adds101) {
  WriteArchive(0, "A.TXT 16235 3 ", "abc");
  if (!MakeNotOwn(ArchivePath(0), GetParam())) GTEST_SKIP() << "another owner needs root";
  Extract(kArchiveNames[0], 0);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kArchiveNotOpened);
  EXPECT_TRUE(Listing(target_).empty());
}

INSTANTIATE_TEST_SUITE_P(Extract, ForeignArchive,
                         ::testing::Values(NotOwn::kGroupWritable, NotOwn::kOtherWritable, NotOwn::kOtherOwner),
                         [](const ::testing::TestParamInfo<NotOwn>& info) { return NotOwnName(info.param); });

TEST_F(ExtractArchiveTest, StampsLocalDate0321KeepingTheSeconds) {
  // The second DATE is above 65535: only its low 16 bits are stamped.
  WriteArchive(0, "A.TXT 16235 3 B.TXT 81771 2 ", "abcde");
  // Read on both sides of the call, since the seconds in the stamp come from the clock at some
  // moment between the two.
  time_t before = time(nullptr);
  Extract(kArchiveNames[0], 0);
  time_t after = time(nullptr);
  ASSERT_EQ(gWorkspace.extractionErrorCount, kArchiveExtracted);
  EXPECT_EQ(ReadBytes(target_ + "/A.TXT"), "abc");
  EXPECT_EQ(ReadBytes(target_ + "/B.TXT"), "de");

  std::set<int> clockSeconds;
  for (time_t t = before; t <= after; ++t) {
    // The stamp holds seconds in steps of two, so odd ones are rounded down: a run lasting from
    // second 7 to second 8 allows 6 and 8.
    clockSeconds.insert(std::localtime(&t)->tm_sec & ~1);
  }
  for (const char* name : {"A.TXT", "B.TXT"}) {
    std::string path = target_ + "/" + name;
    // Both files must show the same day, as 81771 - 65536 = 16235.
    struct tm local = LocalStamp(path);
    EXPECT_EQ(local.tm_year + 1900, 2011) << name;
    EXPECT_EQ(local.tm_mon + 1, 11) << name;
    EXPECT_EQ(local.tm_mday, 11) << name;
    EXPECT_EQ(local.tm_hour, 3) << name;
    EXPECT_EQ(local.tm_min, 21) << name;
    EXPECT_EQ(clockSeconds.count(local.tm_sec), 1u) << name << " second " << local.tm_sec;

    // 03:21 local time falls in hour 22 UTC of the day before only in a zone about five hours
    // ahead of UTC, so the check depends on the tests running in such a zone.
    EXPECT_EQ(testing_support::UtcWriteTime(path).tm_hour, 22) << "stamped in local time, not UTC";
  }
}

TEST_F(ExtractArchiveTest, ExistingFileIsDeletedBeforeCreation) {
  // A link at the output path is removed, not written through.
  WriteBytes(root_ + "/outside.txt", "keep");
  // Writing through the link would leave A.TXT reading correctly but put "abc" into outside.txt,
  // which is why both are read below.
  if (!testing_support::MakeLink(root_ + "/outside.txt", target_ + "/A.TXT")) GTEST_SKIP() << "no links here";
  WriteArchive(0, "A.TXT 16235 3 ", "abc");
  Extract(kArchiveNames[0], 0);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kArchiveExtracted);
  EXPECT_FALSE(testing_support::IsLink(target_ + "/A.TXT"));
  EXPECT_EQ(ReadBytes(target_ + "/A.TXT"), "abc");
  EXPECT_EQ(ReadBytes(root_ + "/outside.txt"), "keep");
}

// The first two archives each add the success code, the empty one included. The third announces 5
// bytes and holds 2, which adds the failure code and keeps the file.
TEST_F(ExtractArchiveTest, CountsAcrossArchivesAndStopsAtFailure) {
  WriteArchive(0, "A.TXT 16235 1 ", "a");
  WriteArchive(1, "", "");
  WriteArchive(2, "C.TXT 16235 5 ", "cc");  // ends inside the data
  for (uint32_t i = 0; i < kArchiveCount; ++i) Extract(kArchiveNames[i], i);
  EXPECT_EQ(gWorkspace.extractionErrorCount, 2 * kArchiveExtracted + kDataCutShort);  // 125
  EXPECT_FALSE(fs::exists(ArchivePath(0)));
  EXPECT_FALSE(fs::exists(ArchivePath(1)));
  EXPECT_TRUE(fs::exists(ArchivePath(2)));

  // After a failure the later archives are not even opened.
  long opens = PlatCalls(kOpOpen);
  WriteArchive(0, "A.TXT 16235 1 ", "a");
  Extract(kArchiveNames[0], 0);
  EXPECT_EQ(PlatCalls(kOpOpen), opens);
  EXPECT_EQ(gWorkspace.extractionErrorCount, 125);
  EXPECT_TRUE(fs::exists(ArchivePath(0)));
}

// The first archive has already added its success code, yet the final count is exactly
// kMarkerMissing, so the failure overwrites the sum. The third archive is then left alone.
TEST_F(ExtractArchiveTest, MarkerFailureReplacesTheCount) {
  WriteArchive(0, "A.TXT 16235 1 ", "a");
  WriteArchive(1, "VXR4.EXE 16235 3 ", "abc");
  WriteArchive(2, "C.TXT 16235 1 ", "c");
  for (uint32_t i = 0; i < kArchiveCount; ++i) Extract(kArchiveNames[i], i);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kMarkerMissing);
  EXPECT_EQ(Listing(target_), std::set<std::string>{"A.TXT"});
  EXPECT_TRUE(fs::exists(ArchivePath(1)));
  EXPECT_TRUE(fs::exists(ArchivePath(2)));
}

// A write or close that fails on an output file is not reported as a success.
class OutputFaults : public SetupFixture, public ::testing::WithParamInterface<std::pair<PlatOp, long>> {};

TEST_P(OutputFaults, Give106AndKeepTheArchive) {
  WriteArchive(0, "A.TXT 16235 3 ", "abc");
  // Called before the fault is armed, so that no platform call it makes can shift which open,
  // write or close fails.
  ASSERT_NE(Target(), nullptr);
  PlatFailNth(GetParam().first, GetParam().second);
  Extract(kArchiveNames[0], 0);
  EXPECT_EQ(gWorkspace.extractionErrorCount, kFileNotCreated);
  EXPECT_TRUE(fs::exists(ArchivePath(0)));
}

// The first open is the archive's, so the output file's is the second.
INSTANTIATE_TEST_SUITE_P(Extract, OutputFaults,
                         ::testing::Values(std::make_pair(kOpOpen, 2L),    // the output file
                                           std::make_pair(kOpWrite, 1L),  // the whole file is one write
                                           std::make_pair(kOpClose, 1L)));  // closed before the archive

// The FolderMarker test looks at the whole joined path. Folders are relative
// to the test's root so that short ones can be used.
struct MarkerCase {
  const char* label;
  const char* folder;
  const char* name;
  bool hasMarker;
  int32_t count;
};

void PrintTo(const MarkerCase& c, std::ostream* out) { *out << c.label; }

class MarkerPaths : public SetupFixture, public ::testing::WithParamInterface<MarkerCase> {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    fs::current_path(root_);
  }
  // The old folder is restored before the base class cleans up: Windows does not delete a current
  // folder, and later tests would start from a path that is gone.
  void TearDown() override {
    fs::current_path(before_);
    SetupFixture::TearDown();
  }
  const fs::path before_ = fs::current_path();
};

TEST_P(MarkerPaths, PatchOrRefuse) {
  const MarkerCase& c = GetParam();
  std::string native = c.folder;
  // A backslash is an ordinary name character on POSIX, so the folders are created with slashes
  // while the target keeps the text as given.
  for (char& ch : native) ch = ch == '\\' ? '/' : ch;
  fs::create_directories(native);
  SetTarget(c.folder);
  std::string image = c.hasMarker ? ImageWithMarker() : std::string("plain image");
  WriteArchive(0, std::string(c.name) + " 16235 " + std::to_string(image.size()) + " ", image);
  Extract(kArchiveNames[0], 0);

  EXPECT_EQ(gWorkspace.extractionErrorCount, c.count);
  std::string path = native + "/" + c.name;
  if (c.count != kArchiveExtracted) {
    // A refused program must not be left behind unpatched.
    EXPECT_FALSE(fs::exists(path));
    return;
  }
  std::string written = ReadBytes(path);
  ASSERT_EQ(written.size(), image.size());
  size_t at = image.find(kFolderMarker);
  if (at == std::string::npos) {
    EXPECT_EQ(written, image);
  } else {
    // One byte more than the folder text is compared, to include the terminator: 7 bytes for
    // "target".
    EXPECT_EQ(written.compare(at, strlen(c.folder) + 1, std::string(c.folder) + '\0'), 0);
  }
}

// VXR4.EXE and the end of DD\VX\1.EXE share one shape: VX, two characters, .EXE. Hence a folder
// ending in VX brings 1.EXE under the test and DD\VY does not. A folder of three characters is
// refused only where a marker has to be patched, so A.TXT still goes through.
INSTANTIATE_TEST_SUITE_P(
    Extract, MarkerPaths,
    ::testing::Values(MarkerCase{"Patched", "target", "VXR4.EXE", true, kArchiveExtracted},
                      MarkerCase{"FolderEndingInVxNoMarker", "DD\\VX", "1.EXE", false, kMarkerMissing},
                      MarkerCase{"FolderEndingInVxPatched", "DD\\VX", "1.EXE", true, kArchiveExtracted},
                      MarkerCase{"OtherFolderNotTested", "DD\\VY", "1.EXE", false, kArchiveExtracted},
                      MarkerCase{"LowerCaseNotTested", "target", "VXR4.exe", false, kArchiveExtracted},
                      MarkerCase{"ThreeCharFolder", "abc", "VXR4.EXE", true, kMarkerFolderLength},
                      MarkerCase{"ThreeCharFolderNoExe", "abc", "A.TXT", false, kArchiveExtracted}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.label; });

// PatchFolderMarker over a buffer with canary bytes past `size`.
struct PatchCase {
  const char* label;
  uint32_t size;
  int markerAt;  // -1: none; may reach past size
  size_t folderLength;
  int result;
};

void PrintTo(const PatchCase& c, std::ostream* out) { *out << c.label; }

class PatchCases : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchCases, WritesOnlyInsideSize) {
  const PatchCase& c = GetParam();
  constexpr size_t kCanary = 16;
  // The extra bytes are compared along with the rest, so a write past the size passed to
  // PatchFolderMarker shows up as a difference.
  std::string buffer(c.size + kCanary, '\x5A');
  // Replaces as many bytes as it inserts, so the buffer keeps its length. At 89 the marker's 12
  // bytes end at 101, one past the size of 100, and it must not be found.
  if (c.markerAt >= 0) buffer.replace(c.markerAt, kFolderMarkerLength, kFolderMarker);
  // "C:\" takes three characters, so folderLength must be at least 3.
  std::string folder = "C:\\" + std::string(c.folderLength - 3, 'F');
  std::string expected = buffer;
  if (c.result == kMarkerPatched) {
    // The terminator counts as part of the text, hence <=, but nothing goes past size. With the
    // marker at 88 of 100 and a folder of 40, only the first 12 characters fit and no terminator
    // is written.
    for (size_t i = 0; i <= c.folderLength && c.markerAt + i < c.size; ++i) {
      expected[c.markerAt + i] = folder.c_str()[i];
    }
  }
  EXPECT_EQ(PatchFolderMarker(reinterpret_cast<unsigned char*>(&buffer[0]), c.size, folder.c_str()), c.result);
  EXPECT_EQ(buffer, expected);
}

// Folder lengths from 4 to 249 are accepted. The rows for 3 and 250 hold a marker too, so it is
// the length that refuses them, and the buffer must stay as it was.
INSTANTIATE_TEST_SUITE_P(
    Patch, PatchCases,
    ::testing::Values(PatchCase{"NotFound", 100, -1, 10, kMarkerNotFound},
                      PatchCase{"SmallerThanMarker", 11, -1, 10, kMarkerNotFound},
                      PatchCase{"StraddlesSize", 100, 89, 10, kMarkerNotFound},
                      PatchCase{"Folder3", 300, 20, 3, kMarkerBadFolder},
                      PatchCase{"Folder4", 300, 20, 4, kMarkerPatched},
                      PatchCase{"Folder249", 300, 20, 249, kMarkerPatched},
                      PatchCase{"Folder250", 300, 20, 250, kMarkerBadFolder},
                      PatchCase{"MarkerEndsAtSize", 100, 88, 40, kMarkerPatched},
                      PatchCase{"MarkerAtStart", 12, 0, 10, kMarkerPatched}),
    [](const ::testing::TestParamInfo<PatchCase>& info) { return info.param.label; });

TEST(PatchFolderMarker, TenCharFolderLeavesTwelfthMarkerCharacter) {
  std::string image = ImageWithMarker() + kFolderMarker;  // a second marker stays
  size_t at = image.find(kFolderMarker);
  auto* data = reinterpret_cast<unsigned char*>(&image[0]);
  ASSERT_EQ(PatchFolderMarker(data, (uint32_t)image.size(), "C:\\VXR4\\DE"), kMarkerPatched);
  EXPECT_EQ(image.compare(at, 11, std::string("C:\\VXR4\\DE") + '\0'), 0);
  // Ten characters and the terminator cover 11 of the marker's 12 bytes, so its last one remains.
  // A reader that stops at the terminator does not see it.
  EXPECT_EQ(image[at + 11], 'A');
  EXPECT_EQ(image[at + 12], '\0');
  // The search now finds the appended marker, which shows that the first was overwritten and that
  // one call patches a single marker.
  EXPECT_EQ(image.find(kFolderMarker), image.size() - kFolderMarkerLength);
}

}  // namespace
