#include "records/install_list.h"
#include "records/checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "records/startup.h"
#include "records/workspace.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

std::string Scrambled(std::string text) {
  ListScrambler(reinterpret_cast<unsigned char*>(&text[0]), (uint32_t)text.size(), kListSeed);
  return text;
}

std::string ListText() { return std::string(gWorkspace.listText, gWorkspace.listLength); }

class InstallListTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWith(temp.path())); }
  std::string ListPath() const { return temp / kInstallListName; }
  // Loads the file again into the started Workspace.
  uint32_t Reload() {
    gWorkspace.listLength = 0;
    LoadInstallList();
    return gWorkspace.listLength;
  }
  // One present record for `folder`, appended the way an install does.
  void AppendRecordFor(const std::string& folder) {
    strcpy(gWorkspace.targetFolder, folder.c_str());
    strcpy(gWorkspace.headerText[0], "README.TXT 15960 11455 ");
    strcpy(gWorkspace.headerText[1], "");
    strcpy(gWorkspace.headerText[2], "VXR4.EXE 16235 429056 ");
    AppendInstallRecord();
  }
  ScratchFolder temp;
};

TEST(Checksum32, KnownValues) {
  EXPECT_EQ(Checksum32(reinterpret_cast<const unsigned char*>(""), 0), 10u);
  EXPECT_EQ(Checksum32(reinterpret_cast<const unsigned char*>("a"), 1), 54891u);
  EXPECT_EQ(Checksum32(reinterpret_cast<const unsigned char*>("abc"), 3), 1586549066u);
}

// The list file and the payload block store it least significant byte first,
// in its four bytes and no more.
TEST(Checksum32, StoredLeastSignificantByteFirst) {
  unsigned char stored[kChecksumSize + 1] = {0, 0, 0, 0, 0xEE};
  StoreChecksum32(stored, 0x04030201u);
  EXPECT_EQ(std::string(stored, stored + sizeof stored), std::string("\x01\x02\x03\x04\xEE"));
  EXPECT_EQ(LoadChecksum32(stored), 0x04030201u);
}

// The definitions, one byte at a time, over enough bytes that faster forms
// must wrap around their tables and pieces.
uint32_t DefinedChecksum(const std::string& bytes) {
  uint32_t h = 10;
  for (unsigned char b : bytes) {
    h += b;
    h = h + h * 512 + (h >> 20);
  }
  return h;
}

std::string DefinedScramble(std::string bytes, uint32_t seed) {
  uint32_t s = seed;
  for (char& c : bytes) {
    s ^= kListMask;
    s += 1;
    s <<= 1;
    if (s & 0x10000u) s += 1;
    c = (char)(c ^ (s & 0xFF));
  }
  return bytes;
}

std::string Varied(size_t length) {
  std::string bytes(length, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) c = (char)((x = x * 1103515245u + 12345u) >> 23);
  return bytes;
}

TEST(Checksum32, AgreesWithTheDefinitionWholeAndInPieces) {
  const std::string bytes = Varied(70001);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint32_t whole = DefinedChecksum(bytes);
  EXPECT_EQ(Checksum32(data, (uint32_t)bytes.size()), whole);
  EXPECT_EQ(Checksum32(data + 1, 70000, Checksum32(data, 1)), whole);
  EXPECT_EQ(Checksum32(data + 30000, 40001, Checksum32(data, 30000)), whole);
}

TEST(ListScrambler, AgreesWithTheDefinition) {
  const std::string bytes = Varied(65000);  // three periods of the list seed's masks, and more
  for (uint32_t seed : {kListSeed, 0x12345678u}) {
    std::string scrambled = bytes;
    ListScrambler(reinterpret_cast<unsigned char*>(&scrambled[0]), (uint32_t)scrambled.size(), seed);
    EXPECT_EQ(scrambled, DefinedScramble(bytes, seed)) << seed;
  }
}

TEST(ListScrambler, ScramblingTwiceRestores) {
  std::string text = "A VXR4 DEMO 1.0E \"C:\\Work\" README.TXT 15960 11455 *\r\n";
  std::string once = Scrambled(text);
  EXPECT_NE(once, text);
  EXPECT_EQ(Scrambled(once), text);
}

TEST_F(InstallListTest, WrittenRecordLoadsBackInTheNextRun) {
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  const std::string text = ListText();
  EXPECT_EQ(text, "A VXR4 DEMO 1.0E \"" + (temp / "Work") +
                      "\" README.TXT 15960 11455 VXR4.EXE 16235 429056 *\r\n");
  ASSERT_EQ(SaveInstallList(), 0);
  EXPECT_EQ(ReadFile(ListPath()), StoredList(text));
  EXPECT_EQ(CountNamesStartingWith(temp.path(), kInstallListNewName), 0);

  ASSERT_TRUE(StartWith(temp.path()));
  EXPECT_EQ(ListText(), text);
  EXPECT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_EQ(gWorkspace.versionFlag, 1);
}

struct LoadCase {
  const char* what;
  std::string file;
  uint32_t length;
};

class LoadTest : public InstallListTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, LoadsOnlyAnIntactFile) {
  WriteFile(ListPath(), GetParam().file);
  EXPECT_EQ(Reload(), GetParam().length);
  EXPECT_EQ(ReadFile(ListPath()), GetParam().file);  // never touched by the load
}

std::string Damaged() {
  std::string file = StoredList("A VXR4 DEMO 1.0E \"C:\\Work\" README.TXT 15960 11455 *\r\n");
  file[5] ^= 0x40;
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(LoadCase{"three bytes", std::string("\x0a\0\0", 3), 0},
                      LoadCase{"empty text", std::string("\x0a\0\0\0", 4), 0},
                      LoadCase{"intact", StoredList("0123456789"), 10},
                      LoadCase{"damaged", Damaged(), 0},
                      LoadCase{"largest", StoredList(std::string(kMaxStoredText, 'x')), kMaxStoredText},
                      LoadCase{"too large", StoredList(std::string(kMaxStoredText + 1, 'x')), 0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// TEMP may be shared: a list that is not the user's own counts as absent.
class ForeignListTest : public InstallListTest, public ::testing::WithParamInterface<NotOwn> {};

TEST_P(ForeignListTest, CountsAsAbsent) {
  WriteFile(ListPath(), StoredList("0123456789"));
  if (!MakeNotOwn(ListPath(), GetParam())) GTEST_SKIP() << "another owner needs root";
  EXPECT_EQ(Reload(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignListTest, ::testing::Values(NotOwn::kOtherWritable, NotOwn::kOtherOwner),
                         [](const ::testing::TestParamInfo<NotOwn>& info) { return NotOwnName(info.param); });

// As the archives: a link in the list's place is not followed, even to a
// list of the user's own.
TEST_F(InstallListTest, LinkCountsAsAbsent) {
  WriteFile(temp / "elsewhere", StoredList("0123456789"));
  if (!MakeLink(temp / "elsewhere", ListPath())) GTEST_SKIP() << "no links here";
  EXPECT_EQ(Reload(), 0u);
}

// A link or a file planted under the new file's plain name is neither
// written through nor in the way: the new file has a name of its own.
TEST_F(InstallListTest, PlantedNewFileNamesDoNotStopTheSave) {
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  const std::string text = ListText();
  WriteFile(temp / (std::string(kInstallListNewName) + ".planted"), "planted");
  if (!MakeLink(temp / "elsewhere", temp / kInstallListNewName)) GTEST_SKIP() << "no links here";
  ASSERT_EQ(SaveInstallList(), kListSaved);
  EXPECT_EQ(ReadFile(ListPath()), StoredList(text));
  EXPECT_FALSE(FileExists(temp / "elsewhere"));
  EXPECT_TRUE(IsLink(temp / kInstallListNewName));
}

TEST_F(InstallListTest, PipeInPlaceOfTheListIsIgnoredWithoutBlocking) {
  const std::string folder = PlantPipe(temp.path(), kInstallListName);
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(StartWith(folder));
  EXPECT_EQ(gWorkspace.listLength, 0u);
  EXPECT_EQ(PlatOpenStreams(), 0);
}

TEST_F(InstallListTest, SaveCutsTheTextAtTheLimit) {
  for (uint32_t length : {kMaxStoredText + 1, kMaxStoredText + 2}) {
    memset(gWorkspace.listText, 'r', length);
    gWorkspace.records[0] = RecordEntry{nullptr, nullptr, 0, length, 0};
    gWorkspace.recordCount = 1;
    gWorkspace.listChanged = 1;
    ASSERT_EQ(SaveInstallList(), 0);
    EXPECT_EQ(ReadFile(ListPath()), StoredList(std::string(kMaxStoredText, 'r')));
  }
}

TEST_F(InstallListTest, SaveKeepsPresentRecordsOnlyAndDeletesAnEmptyList) {
  MakeFolder(temp / "One");
  MakeFolder(temp / "Two");
  AppendRecordFor(temp / "One");
  AppendRecordFor(temp / "Two");
  std::string second = ListText().substr(gWorkspace.records[1].startOffset);
  gWorkspace.records[0].endOffset = 0;
  ASSERT_EQ(SaveInstallList(), 0);
  EXPECT_EQ(ReadFile(ListPath()), StoredList(second));

  ASSERT_TRUE(StartWith(temp.path()));
  gWorkspace.records[0].endOffset = 0;
  gWorkspace.listChanged = 1;
  ASSERT_EQ(SaveInstallList(), 0);
  EXPECT_FALSE(FileExists(ListPath()));
}

TEST_F(InstallListTest, NothingIsSavedUnchangedOrWithoutTemp) {
  WriteFile(ListPath(), "old");
  EXPECT_EQ(SaveInstallList(), 0);
  gWorkspace.listChanged = 1;
  gWorkspace.tempFolder = "";
  EXPECT_EQ(SaveInstallList(), 0);
  EXPECT_EQ(ReadFile(ListPath()), "old");
}

struct FaultCase {
  PlatOp op;
  long nth;
};

std::string FaultName(const ::testing::TestParamInfo<FaultCase>& info) {
  static const char* const kNames[] = {"open", "write", "close", "rename"};
  return kNames[info.param.op] + std::to_string(info.param.nth);
}

class FailedSaveTest : public InstallListTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedSaveTest, LeavesTheOldListByteForByte) {
  MakeFolder(temp / "Work");
  const std::string old = StoredList("an older list that must survive *\r\n");
  WriteFile(ListPath(), old);
  AppendRecordFor(temp / "Work");
  gWorkspace.stateFolder = gWorkspace.tempFolder;  // one file, no copy to fall back on
  PlatResetFaults();
  PlatFailNth(GetParam().op, GetParam().nth);
  EXPECT_EQ(SaveInstallList(), kListNotSaved);
  EXPECT_EQ(ReadFile(ListPath()), old);
  EXPECT_EQ(CountNamesStartingWith(temp.path(), kInstallListNewName), 0);
  EXPECT_EQ(PlatOpenStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSaveTest,
                         ::testing::Values(FaultCase{kOpOpen, 1}, FaultCase{kOpWrite, 1}, FaultCase{kOpClose, 1},
                                           FaultCase{kOpRename, 1}),
                         FaultName);

// ---- The second copy in the state folder ----

std::string CopyPath(const ScratchFolder& temp) { return temp / "tarn" + kPathSeparator + kInstallListName; }

TEST_F(InstallListTest, EverySaveWritesTheCopyOwnerOnly) {
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  const std::string text = ListText();
  ASSERT_EQ(SaveInstallList(), kListSaved);
  EXPECT_EQ(ReadFile(CopyPath(temp)), StoredList(text));
  if (KeepsRights()) {
    EXPECT_TRUE(OwnerOnlyRights(CopyPath(temp)));
  }
  EXPECT_EQ(CountNamesStartingWith(temp / "tarn", kInstallListNewName), 0);
  gWorkspace.records[0].endOffset = 0;  // the last record goes: both files go
  gWorkspace.listChanged = 1;
  ASSERT_EQ(SaveInstallList(), kListSaved);
  EXPECT_FALSE(FileExists(ListPath()));
  EXPECT_FALSE(FileExists(CopyPath(temp)));
}

// What TEMP holds, against a copy holding another record: which list loads.
struct CopyCase {
  const char* what;
  const char* inTemp;  // "" none, "valid", "damaged"
  bool fromCopy;
};

class CopyLoadTest : public InstallListTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyLoadTest, TempsValidListWinsElseTheCopy) {
  const std::string inTemp = RecordLine(temp / "A"), inCopy = RecordLine(temp / "B");
  MakeFolder(temp / "tarn");
  WriteFile(CopyPath(temp), StoredList(inCopy));
  std::string what = GetParam().inTemp;
  if (what == "valid") WriteFile(ListPath(), StoredList(inTemp));
  if (what == "damaged") WriteFile(ListPath(), StoredList(inTemp) + "x");
  EXPECT_EQ(Reload(), (GetParam().fromCopy ? inCopy : inTemp).size());
  EXPECT_EQ(ListText(), GetParam().fromCopy ? inCopy : inTemp);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyLoadTest,
                         ::testing::Values(CopyCase{"TempValid", "valid", false}, CopyCase{"TempMissing", "", true},
                                           CopyCase{"TempDamaged", "damaged", true}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.what; });

TEST_F(InstallListTest, TempAsTheStateFolderHoldsTheOneFile) {
  const std::string state = temp / "tarn";
  ResetWorkspace();
  SetStateHome(temp.path());
  SetEnv("TEMP", state.c_str());  // TEMP is the state folder itself
  SetEnv("TMP", state.c_str());
  ASSERT_TRUE(RunStartUp());
  ASSERT_EQ(std::string(gWorkspace.stateFolder), std::string(gWorkspace.tempFolder));
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  ASSERT_EQ(SaveInstallList(), kListSaved);
  EXPECT_EQ(ReadFile(state + kPathSeparator + kInstallListName), StoredList(ListText()));
  EXPECT_FALSE(FileExists(state + kPathSeparator + "tarn"));
}

// A list in TEMP that cannot be replaced: the copy holds the change, and
// TEMP's old list does not hide it at the next start.
TEST_F(InstallListTest, CopyHoldsTheChangeWhenTempsListCannotBeReplaced) {
  MakeFolder(temp / "Work");
  WriteFile(ListPath(), StoredList("an older list *\r\n"));
  AppendRecordFor(temp / "Work");
  const std::string text = ListText();
  PlatResetFaults();
  PlatFailNth(kOpRename, 1);  // the first rename is TEMP's
  EXPECT_EQ(SaveInstallList(), kListCopyOnly);
  EXPECT_EQ(gWorkspace.listChanged, 0);
  EXPECT_EQ(ReadFile(CopyPath(temp)), StoredList(text));
  EXPECT_EQ(Reload(), text.size());
  EXPECT_EQ(PlatOpenStreams(), 0);
}

TEST_F(InstallListTest, AppendSkipsATextThatDoesNotFit) {
  gWorkspace.listLength = kListTextSize - 6;
  AppendListText("12345");  // would leave no room for its zero
  EXPECT_EQ(gWorkspace.listLength, kListTextSize - 6);
  AppendListText("1234");
  EXPECT_EQ(gWorkspace.listLength, kListTextSize - 2);
  EXPECT_EQ(gWorkspace.listText[kListTextSize - 2], '\0');
}

}  // namespace
