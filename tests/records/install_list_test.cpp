#include "records/install_list.h"
#include "records/checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "records/record_table.h"
#include "records/startup.h"
#include "records/record_in_play.h"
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
  // TEMP's list, and the list itself in the private folder.
  std::string ListPath() const { return temp / kInstallListName; }
  std::string PrivatePath() const { return temp / "tarn" + kPathSeparator + kInstallListName; }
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
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(ListPath()), StoredList(text));
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(text));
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
  ASSERT_EQ(SaveInstallList().state, kListSaved);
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

// Nothing is ever cut: a text too long for the file is not saved at all, and
// the list on disk stays as it was.
TEST_F(InstallListTest, TextTooLongForTheFileIsNotSavedNorCut) {
  WriteFile(PrivatePath(), StoredList("older *\r\n"));
  for (uint32_t length : {kMaxStoredText + 1, kMaxStoredText + 2}) {
    memset(gWorkspace.listText, 'r', length);
    gWorkspace.listLength = length;
    gWorkspace.records[0] = RecordEntry{nullptr, nullptr, 0, length, 0};
    gWorkspace.recordCount = 1;
    ListChangeMade();
    ListOutcome outcome = SaveInstallList();
    EXPECT_EQ(outcome.state, kListNotSaved);
    EXPECT_EQ(outcome.cause, kStepTooLarge);
    EXPECT_EQ(ReadFile(PrivatePath()), StoredList("older *\r\n"));
  }
}

TEST_F(InstallListTest, SaveKeepsPresentRecordsOnlyAndDeletesAnEmptyList) {
  MakeFolder(temp / "One");
  MakeFolder(temp / "Two");
  AppendRecordFor(temp / "One");
  AppendRecordFor(temp / "Two");
  std::string second = ListText().substr(gWorkspace.records[1].startOffset);
  gWorkspace.records[0].endOffset = 0;
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(second));

  ASSERT_TRUE(StartWith(temp.path()));
  gWorkspace.records[0].endOffset = 0;
  ListChangeMade();
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(""));
  EXPECT_FALSE(FileExists(ListPath()));
}

TEST_F(InstallListTest, NothingIsSavedUnchangedOrWithoutAFolder) {
  WriteFile(PrivatePath(), "old");
  EXPECT_EQ(SaveInstallList().state, kListSaved);
  ListChangeMade();
  gWorkspace.places = ListPlaces{};
  EXPECT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(PrivatePath()), "old");
}

struct FaultCase {
  PlatOp op;
  long nth;
  int32_t step;
};

std::string FaultName(const ::testing::TestParamInfo<FaultCase>& info) {
  static const char* const kNames[] = {"open", "write", "close", "rename"};
  return kNames[info.param.op] + std::to_string(info.param.nth);
}

class FailedSaveTest : public InstallListTest, public ::testing::WithParamInterface<FaultCase> {};

// The list's own save fails at one step: the step is said, both files stay
// byte for byte, and the change stays pending.
TEST_P(FailedSaveTest, LeavesTheOldListsByteForByte) {
  MakeFolder(temp / "Work");
  const std::string old = StoredList("an older list that must survive *\r\n");
  WriteFile(PrivatePath(), old);
  WriteFile(ListPath(), old);
  AppendRecordFor(temp / "Work");
  PlatResetFaults();
  PlatFailNth(GetParam().op, GetParam().nth);
  ListOutcome outcome = SaveInstallList();
  EXPECT_EQ(outcome.state, kListNotSaved);
  EXPECT_EQ(outcome.cause, GetParam().step);
  EXPECT_EQ(ReadFile(PrivatePath()), old);
  EXPECT_EQ(ReadFile(ListPath()), old);
  EXPECT_TRUE(ChangesPending());
  EXPECT_EQ(CountNamesStartingWith(temp.path(), kInstallListNewName), 0);
  EXPECT_EQ(CountNamesStartingWith(temp / "tarn", kInstallListNewName), 0);
  EXPECT_EQ(PlatOpenStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSaveTest,
                         ::testing::Values(FaultCase{kOpOpen, 1, kStepCreate}, FaultCase{kOpWrite, 1, kStepWrite},
                                           FaultCase{kOpClose, 1, kStepClose},
                                           FaultCase{kOpRename, 1, kStepRename}),
                         FaultName);

// ---- One list per user: the private list, TEMP's copy beside it ----

TEST_F(InstallListTest, EverySaveWritesBothOwnerOnlyAndTheLastRecordEmptiesThem) {
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  const std::string text = ListText();
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(text));
  EXPECT_EQ(ReadFile(ListPath()), StoredList(text));
  if (KeepsRights()) {
    EXPECT_TRUE(OwnerOnlyRights(PrivatePath()));
  }
  EXPECT_EQ(CountNamesStartingWith(temp / "tarn", kInstallListNewName), 0);
  // The last record goes: TEMP's file goes, the private list is empty, so
  // that no older TEMP list is ever taken over.
  gWorkspace.records[0].endOffset = 0;
  ListChangeMade();
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_FALSE(FileExists(ListPath()));
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(""));
  WriteFile(ListPath(), StoredList(text));
  EXPECT_EQ(Reload(), 0u);
}

// What the private folder and TEMP hold: which list loads, and what the read
// found. TEMP's list counts only while the private one does not exist: an
// older or restored TEMP list never hides the private one.
struct PlaceCase {
  const char* what;
  const char* inPrivate;  // "" none, "valid", "damaged", "link", "folder"
  const char* inTemp;     // "" none, "valid", "damaged", "link"
  const char* loaded;     // "private", "temp", ""
  ListRead read;
};

class PlaceLoadTest : public InstallListTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceLoadTest, ThePrivateListElseTempsTakenOver) {
  const std::string inPrivate = RecordLine(temp / "P"), inTemp = RecordLine(temp / "T");
  const PlaceCase& row = GetParam();
  auto put = [&](const std::string& path, const std::string& what, const std::string& line) {
    if (what == "valid") WriteFile(path, StoredList(line));
    if (what == "damaged") WriteFile(path, StoredList(line) + "x");
    if (what == "folder") MakeFolder(path);
    if (what == "link") {
      WriteFile(temp / "elsewhere", StoredList(line));
      return MakeLink(temp / "elsewhere", path);
    }
    return true;
  };
  if (!put(PrivatePath(), row.inPrivate, inPrivate) || !put(ListPath(), row.inTemp, inTemp)) {
    GTEST_SKIP() << "no links here";
  }
  Reload();
  std::string loaded = row.loaded;
  EXPECT_EQ(ListText(), loaded == "private" ? inPrivate : loaded == "temp" ? inTemp : "");
  EXPECT_EQ(gWorkspace.listRead, row.read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceLoadTest,
    ::testing::Values(PlaceCase{"PrivateWinsOverTemp", "valid", "valid", "private", kListReadWhole},
                      PlaceCase{"TempTakenOverFirst", "", "valid", "temp", kListReadWhole},
                      PlaceCase{"DamagedPrivateIsNotReplacedByTemp", "damaged", "valid", "", kListDamaged},
                      PlaceCase{"DamagedTempAlone", "", "damaged", "", kListDamaged},
                      PlaceCase{"PrivateLinkIsUnreadable", "link", "valid", "", kListUnreadable},
                      PlaceCase{"PrivateFolderInItsPlaceIsUnreadable", "folder", "valid", "", kListUnreadable},
                      PlaceCase{"OwnLinkInTempIsUnreadable", "", "link", "", kListUnreadable},
                      PlaceCase{"NeitherIsAnEmptyList", "", "", "", kListAbsent}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.what; });

TEST_F(InstallListTest, TempAsTheStateFolderHoldsTheOneFile) {
  const std::string state = temp / "tarn";
  ResetWorkspace();
  SetStateHome(temp.path());
  SetEnv("TEMP", state.c_str());  // TEMP is the state folder itself
  SetEnv("TMP", state.c_str());
  ASSERT_TRUE(RunStartUp());
  ASSERT_EQ(std::string(gWorkspace.stateFolder), std::string(gWorkspace.tempFolder));
  EXPECT_STREQ(gWorkspace.places.copy, "");
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(state + kPathSeparator + kInstallListName), StoredList(ListText()));
  EXPECT_FALSE(FileExists(state + kPathSeparator + "tarn"));
}

// TEMP's list cannot be replaced: a note, the private list holds the change,
// and TEMP's old list does not hide it at the next start.
TEST_F(InstallListTest, PrivateListHoldsTheChangeWhenTempsCannotBeReplaced) {
  MakeFolder(temp / "Work");
  WriteFile(ListPath(), StoredList("an older list *\r\n"));
  AppendRecordFor(temp / "Work");
  const std::string text = ListText();
  PlatResetFaults();
  PlatFailNth(kOpRename, 2);  // the list's rename, then TEMP's
  ListOutcome outcome = SaveInstallList();
  EXPECT_EQ(outcome.state, kListCopyNotUpdated);
  EXPECT_EQ(outcome.cause, kStepRename);
  EXPECT_EQ(gWorkspace.listChanged, 0);
  EXPECT_FALSE(ChangesPending());
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(text));
  EXPECT_EQ(Reload(), text.size());
  EXPECT_EQ(PlatOpenStreams(), 0);
}

// Without a private folder TEMP's list is the list, and the save says so.
TEST_F(InstallListTest, WithoutAPrivateFolderTempHoldsTheOneList) {
  gWorkspace.stateFolder = "";
  SetListPlaces();
  ASSERT_TRUE(gWorkspace.places.tempOnly);
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  ListOutcome outcome = SaveInstallList();
  EXPECT_EQ(outcome.state, kListSaved);
  EXPECT_TRUE(outcome.tempOnly);
  EXPECT_EQ(ReadFile(ListPath()), StoredList(ListText()));
  EXPECT_FALSE(FileExists(PrivatePath()));
}

// ---- Whole or not at all ----

// A damaged list is kept aside, once, before the save replaces it.
TEST_F(InstallListTest, DamagedListIsKeptAsideBeforeTheSave) {
  const std::string damaged = StoredList(RecordLine(temp / "Old")) + "x";
  WriteFile(PrivatePath(), damaged);
  ASSERT_TRUE(StartWith(temp.path()));
  ASSERT_EQ(gWorkspace.listRead, kListDamaged);
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  ListOutcome outcome = SaveInstallList();
  EXPECT_EQ(outcome.state, kListSaved);
  EXPECT_TRUE(outcome.keptAside);
  EXPECT_EQ(ReadFile(temp / "tarn" + kPathSeparator + kInstallListBadName), damaged);
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(ListText()));
  ListChangeMade();
  EXPECT_FALSE(SaveInstallList().keptAside);
}

// The text the parse could not read goes back unchanged at every save, after
// the records; every record around it is kept.
TEST_F(InstallListTest, TextThatDoesNotParseIsWrittenBackUnchanged) {
  MakeFolder(temp / "A");
  MakeFolder(temp / "B");
  const std::string a = RecordLine(temp / "A"), b = RecordLine(temp / "B");
  const std::string bad = "A VXR4 DEMO 1.0E \"" + (temp / "X") + " README.TXT 15960 11455 *\r\n";
  const std::string cut = "A VXR4 DEMO 1.0E \"" + (temp / "Y") + "\" README.TXT 1";
  WriteFile(PrivatePath(), StoredList(a + bad + b + cut));
  ASSERT_TRUE(StartWith(temp.path()));
  ASSERT_EQ(gWorkspace.recordCount, 2u);
  MakeFolder(temp / "C");
  AppendRecordFor(temp / "C");
  const std::string c = ListText().substr(gWorkspace.records[2].startOffset);
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(a + b + c + bad + cut));
  ASSERT_TRUE(StartWith(temp.path()));
  EXPECT_EQ(gWorkspace.recordCount, 3u);
}

// A change whose save failed is kept as that change, and applied to the list
// as it is read again: a record another program saved meanwhile stays.
TEST_F(InstallListTest, FailedChangeIsAppliedToTheListReadAgain) {
  MakeFolder(temp / "Mine");
  MakeFolder(temp / "Theirs");
  MakeFolder(temp / "Gone");
  const std::string gone = RecordLine(temp / "Gone");
  WriteFile(PrivatePath(), StoredList(gone));
  ASSERT_TRUE(StartWith(temp.path()));
  gWorkspace.records[0].endOffset = 0;
  NoteRecordRemoved(0);
  AppendRecordFor(temp / "Mine");
  const std::string mine = ListText().substr(gWorkspace.records[1].startOffset);
  PlatFailNth(kOpRename, 1);
  ASSERT_EQ(SaveInstallList().state, kListNotSaved);
  const std::string theirs = RecordLine(temp / "Theirs");
  WriteFile(PrivatePath(), StoredList(gone + theirs));  // another program's save
  ReloadInstallList();
  EXPECT_EQ(gWorkspace.listChanged, 1);
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_EQ(ReadFile(PrivatePath()), StoredList(theirs + mine));
  EXPECT_FALSE(ChangesPending());
}

// A read of the list finds the record in play again by its line, wherever
// another program's save moved it; once its line is gone the record is gone,
// and the folder it showed is still its own text.
TEST_F(InstallListTest, ReadAgainFindsTheRecordInPlayByItsLine) {
  MakeFolder(temp / "A");
  MakeFolder(temp / "B");
  MakeFolder(temp / "New");
  const std::string a = RecordLine(temp / "A"), b = RecordLine(temp / "B");
  WriteFile(PrivatePath(), StoredList(a + b));
  ASSERT_TRUE(StartWith(temp.path()));
  ASSERT_EQ(gWorkspace.currentRecord, 1);
  FolderLookedUp(1);
  WriteFile(PrivatePath(), StoredList(RecordLine(temp / "New") + a + b));
  ReloadInstallList();
  EXPECT_EQ(gWorkspace.currentRecord, 2);
  EXPECT_EQ(gWorkspace.folderRecordIndex, -1);
  EXPECT_EQ(gWorkspace.lastScannedIndex, -1);
  WriteFile(PrivatePath(), StoredList(a));
  ReloadInstallList();
  EXPECT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_EQ(gWorkspace.currentRecord, 1);
  EXPECT_EQ(std::string(gWorkspace.currentFolder), temp / "B");
}

// Before the work: a table that is full, or a record that would not fit
// whole, is refused; so is a list whose folder takes no new file.
TEST_F(InstallListTest, RoomForTheRecordIsCheckedBeforeTheWork) {
  EXPECT_EQ(CheckRoomForRecord(kMaxRecordText).state, kListSaved);
  gWorkspace.recordCount = kMaxRecords;
  EXPECT_EQ(CheckRoomForRecord(kMaxRecordText).state, kListFull);
  gWorkspace.recordCount = 0;
  gWorkspace.listLength = kMaxStoredText - kMaxRecordText + 1;
  EXPECT_EQ(CheckRoomForRecord(kMaxRecordText).state, kListFull);
  gWorkspace.listLength = 0;
  PlatFailNth(kOpOpen, 1);
  ListOutcome outcome = CheckRoomForRecord(kMaxRecordText);
  EXPECT_EQ(outcome.state, kListNoRoom);
  EXPECT_EQ(outcome.cause, kStepCreate);
  EXPECT_EQ(CountNamesStartingWith(temp / "tarn", kInstallListNewName), 0);
}

// Files a killed save left are removed under the lock: the user's own only.
TEST_F(InstallListTest, StaleNewFilesOfTheUsersOwnAreRemoved) {
  const std::string stale = temp / "tarn" + kPathSeparator + kInstallListNewName + ".0000BEEF";
  const std::string foreign = temp / (std::string(kInstallListNewName) + ".0000F00D");
  WriteFile(stale, "killed");
  WriteFile(foreign, "theirs");
  bool otherOwner = MakeNotOwn(foreign, NotOwn::kOtherOwner);
  MakeFolder(temp / "Work");
  AppendRecordFor(temp / "Work");
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  EXPECT_FALSE(FileExists(stale));
  EXPECT_EQ(FileExists(foreign), otherOwner);
}

// The lock: in the private folder, made again when it was removed; without a
// private folder, another user's lock file in TEMP is passed over.
TEST_F(InstallListTest, LockIsNeverSomebodyElses) {
  std::filesystem::remove_all(temp / "tarn");
  EXPECT_EQ(LockInstallList().state, kListSaved);
  EXPECT_TRUE(FileExists(temp / "tarn" + kPathSeparator + kInstallListLockName));
  UnlockInstallList();

  gWorkspace.stateFolder = "";
  SetListPlaces();
  WriteFile(temp / kInstallListLockName, "");
  if (!MakeNotOwn(temp / kInstallListLockName, NotOwn::kOtherOwner)) GTEST_SKIP() << "another owner needs root";
  ListOutcome outcome = LockInstallList();
  EXPECT_EQ(outcome.state, kListSaved);
  UnlockInstallList();
  PlatFailNth(kOpLock, 1);
  EXPECT_EQ(LockInstallList().state, kListBusy);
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
