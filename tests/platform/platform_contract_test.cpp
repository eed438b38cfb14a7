// What every platform backend promises, tested through the contract alone, so
// that the same file runs over each backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "platform/platform.h"
#include "plant.h"

namespace {

// The date packs years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in the low
// five: 31 * 512 + 11 * 32 + 11 = 16235.
constexpr uint16_t kDate = 16235;                   // 11 November 2011
// Seconds are kept halved in the low five bits, so the 7 stands for 14 seconds. An odd second
// could not be read back.
constexpr uint16_t kTime = (3 << 11) | (21 << 5) | 7;  // 03:21:14

// Gives each test a fresh folder of its own, root_, under which At, Write, Read and List take
// names relative to it. SetUp makes the folder and TearDown empties and removes it, then checks
// that no stream was left open, so a test must close what it opened even where an expectation
// failed.
class PlatformContract : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatResetFaults();
    // The in-memory backend knows no TMPDIR or TEMP of the machine, only its
    // own "/tmp". Under Wine "/tmp" is the machine's, which every account may
    // change (Windows has no sticky folders): TEMP is the user's own there.
    std::string parent = "/tmp";
    // The first variable that is set and names something existing wins, TMPDIR before TEMP. With
    // neither, "/tmp" stays.
    for (const char* name : {"TMPDIR", "TEMP"}) {
      const char* base = PlatGetEnv(name);
      if (base != nullptr && PlatExists(base)) {
        parent = base;
        break;
      }
    }
    std::random_device random;
    // Two random numbers keep runs side by side apart. Should the name exist all the same,
    // PlatMakeDir gives -1 and the test body does not run, so no test starts among old files.
    root_ = parent + "\\contract-" + std::to_string(random()) + std::to_string(random());
    ASSERT_EQ(PlatMakeDir(root_.c_str()), 0);
  }
  // Faults are reset first, or one still armed could fail a call of the cleanup. The stream count
  // comes last, because RemoveAll opens searches of its own.
  void TearDown() override {
    PlatResetFaults();
    RemoveAll(root_);
    EXPECT_EQ(PlatOpenStreams(), 0);
  }

  std::string At(const std::string& name) const { return root_ + "\\" + name; }

  // Without flags an existing file is emptied first. The ASSERT leaves this helper alone: the
  // calling test is marked failed but runs on.
  void Write(const std::string& name, const std::string& bytes, unsigned flags = 0) {
    PlatFile* file = PlatOpenWrite(At(name).c_str(), flags);
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(PlatWrite(file, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(PlatClose(file), 0);
  }

  std::string Read(const std::string& name) {
    PlatFile* file = PlatOpenRead(At(name).c_str());
    if (file == nullptr) return "<none>";
    std::string bytes(1 << 20, '\0');
    bytes.resize(PlatRead(file, &bytes[0], bytes.size()));
    PlatClose(file);
    return bytes;
  }

  // Folders get a trailing "/", so an expected set checks the kind along with the name. A set is
  // used because the order of a listing is not part of the contract; a name listed twice would not
  // show.
  std::set<std::string> List(const std::string& pattern, unsigned mask) {
    std::set<std::string> names;
    PlatFindData entry;
    PlatFind* find = PlatFindFirst(At(pattern).c_str(), mask, &entry);
    // PlatFindFirst fills the first entry itself and the loop inserts before it asks for more. An
    // empty set therefore means that this call gave null.
    if (find == nullptr) return names;
    do {
      names.insert(entry.name + std::string((entry.attributes & kAttrFolder) ? "/" : ""));
    } while (PlatFindNext(find, &entry) == 0);
    PlatFindClose(find);
    return names;
  }

  // Works depth first, since PlatRemoveDir refuses a folder that still holds something. Results
  // are not checked; what could not be deleted stays behind. The mask asks for hidden, system and
  // folder entries too, or such leftovers would keep the folder from going.
  static void RemoveAll(const std::string& folder) {
    PlatFindData entry;
    PlatFind* find = PlatFindFirst((folder + "\\*.*").c_str(), kAttrHidden | kAttrSystem | kAttrFolder, &entry);
    if (find != nullptr) {
      do {
        std::string name = entry.name;
        // Without this the recursion would enter the same folder again through "." and climb out
        // of root_ through "..".
        if (name == "." || name == "..") continue;
        if (entry.attributes & kAttrFolder) {
          RemoveAll(folder + "\\" + name);
        } else {
          PlatDelete((folder + "\\" + name).c_str());
        }
      } while (PlatFindNext(find, &entry) == 0);
      // Closed before the folder is removed, as an open search can hold a folder on Windows.
      PlatFindClose(find);
    }
    PlatRemoveDir(folder.c_str());
  }

  std::string root_;
};

TEST_F(PlatformContract, BlocksAndBytesReadBackWhatWasWritten) {
  std::string bytes;
  // As 7 is odd, the pattern takes all 256 byte values before it repeats. A block shifted by a few
  // bytes, or bytes changed as text such as line ends, would show.
  for (int i = 0; i < 200000; ++i) bytes += (char)(i * 7);
  PlatFile* file = PlatOpenWrite(At("A.BIN").c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PlatWrite(file, bytes.data(), 3), 0);
  EXPECT_EQ(PlatWrite(file, bytes.data() + 3, bytes.size() - 3), 0);
  // A write of no bytes is a success and adds nothing to the file.
  EXPECT_EQ(PlatWrite(file, bytes.data(), 0), 0);
  EXPECT_EQ(PlatClose(file), 0);

  file = PlatOpenRead(At("A.BIN").c_str());
  ASSERT_NE(file, nullptr);
  // A byte is given as 0 to 255, hence the cast: a plain char may be negative from 0x80 up. That
  // leaves -1 free to mean the end of the file.
  EXPECT_EQ(PlatReadByte(file), (unsigned char)bytes[0]);
  EXPECT_EQ(PlatReadByte(file), (unsigned char)bytes[1]);
  std::string rest(bytes.size(), '\0');
  // Byte and block reads share one position. Two bytes are gone, so this block covers offsets 2 to
  // 100001 and the next single byte is the one at 100002.
  ASSERT_EQ(PlatRead(file, &rest[0], 100000), 100000u);
  EXPECT_EQ(PlatReadByte(file), (unsigned char)bytes[100002]);
  // Asked for more than is left: gives the rest, then nothing.
  size_t tail = PlatRead(file, &rest[100000], rest.size() - 100000);
  // 100000 bytes were asked for, but from offset 100003 just 200000 - 100003 = 99997 are left.
  EXPECT_EQ(tail, bytes.size() - 100003);
  EXPECT_EQ(rest.substr(0, 100000), bytes.substr(2, 100000));
  EXPECT_EQ(rest.substr(100000, tail), bytes.substr(100003));
  EXPECT_EQ(PlatRead(file, &rest[0], 10), 0u);
  EXPECT_EQ(PlatReadByte(file), -1);
  EXPECT_EQ(PlatClose(file), 0);
}

TEST_F(PlatformContract, OpeningFollowsItsFlags) {
  Write("OLD.TXT", "old content");
  Write("OLD.TXT", "new");
  EXPECT_EQ(Read("OLD.TXT"), "new");  // truncated
  EXPECT_EQ(PlatOpenWrite(At("OLD.TXT").c_str(), kPlatExclusive), nullptr);
  EXPECT_EQ(Read("OLD.TXT"), "new");
  ASSERT_EQ(PlatMakeDir(At("DIR").c_str()), 0);
  // POSIX lets a folder be opened for reading, so a backend has to check the kind itself to give
  // null here.
  EXPECT_EQ(PlatOpenRead(At("DIR").c_str()), nullptr);
  EXPECT_EQ(PlatOpenRead(At("MISSING").c_str()), nullptr);
  EXPECT_EQ(PlatOpenWrite(At("DIR").c_str()), nullptr);
  EXPECT_EQ(PlatOpenWrite(At("NO\\FILE").c_str()), nullptr);
  // The four flags must work together on a new name. What is checked is that the file is made and
  // readable, not its rights or its syncing.
  Write("NEW.TXT", "x", kPlatExclusive | kPlatNoFollow | kPlatOwnerOnly | kPlatSync);
  EXPECT_EQ(Read("NEW.TXT"), "x");
}

TEST_F(PlatformContract, StatSeesKindLengthAndTheStampSetBeforeTheClose) {
  PlatFile* file = PlatOpenWrite(At("S.TXT").c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(PlatWrite(file, "12345", 5), 0);
  // Set after the write, because writing renews a file's modification time. The close that follows
  // must keep the stamp, which the PlatStat below reads by name.
  ASSERT_EQ(PlatSetDosDateTime(file, kDate, kTime), 0);
  uint16_t date, time;
  ASSERT_EQ(PlatGetDosDateTime(file, &date, &time), 0);
  EXPECT_EQ(date, kDate);
  EXPECT_EQ(time, kTime);
  ASSERT_EQ(PlatClose(file), 0);

  PlatFileInfo info;
  ASSERT_EQ(PlatStat(At("S.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.kind, kKindFile);
  EXPECT_TRUE(info.readable);
  EXPECT_EQ(info.length, 5);
  EXPECT_EQ(info.date, kDate);
  EXPECT_EQ(info.time, kTime);
  EXPECT_TRUE(PlatExists(At("S.TXT").c_str()));

  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  ASSERT_EQ(PlatStat(At("D").c_str(), &info), 0);
  EXPECT_EQ(info.kind, kKindFolder);
  EXPECT_EQ(PlatStat(At("NONE").c_str(), &info), -1);
  // info still held kKindFolder from the call before, so a failed PlatStat must itself set the
  // kind and not leave the old answer.
  EXPECT_EQ(info.kind, kKindNone);
  EXPECT_FALSE(PlatExists(At("NONE").c_str()));
}

// A pair that names no real day and time is refused and the stamp stays; the
// last days of months, a leap day and the ends of the range are taken. (29
// February of a common year is left out: Wine takes it for 1 March.)
TEST_F(PlatformContract, StampNamesARealDayAndTime) {
  // Does not check its arguments, so it can build the wrong dates too. Month 13 still fits its
  // four bits and does not spill into the year.
  auto Date = [](int year, int month, int day) { return (uint16_t)(((year - 1980) << 9) | (month << 5) | day); };
  // Minute 60 gives 60 * 32 = 1920, below the 2048 where the hour starts, so Time(3, 60, 0) really
  // holds hour 3 and minute 60.
  auto Time = [](int hour, int minute, int second) { return (uint16_t)((hour << 11) | (minute << 5) | (second / 2)); };
  struct Pair {
    uint16_t date, time;
    bool real;
  };
  // The wrong pairs have one half at fault and the other good, so either half alone must be enough
  // for a refusal. The ends of the range are tried one day in: 2 January 1980 and 30 December
  // 2107.
  const Pair pairs[] = {
      {0, kTime, false},                          // DATE 0: month 0, day 0
      {Date(2011, 0, 11), kTime, false},
      {Date(2011, 13, 11), kTime, false},
      {Date(2011, 11, 0), kTime, false},
      {Date(2011, 4, 31), kTime, false},
      {Date(2011, 2, 30), kTime, false},
      {kDate, Time(24, 0, 0), false},
      {kDate, Time(3, 60, 0), false},
      {kDate, (uint16_t)((3 << 11) | 30), false},  // second 60
      {Date(2012, 2, 29), kTime, true},
      {Date(2000, 2, 29), kTime, true},
      {Date(2011, 4, 30), Time(23, 59, 58), true},
      {Date(1980, 1, 2), Time(0, 0, 0), true},
      {Date(2107, 12, 30), kTime, true},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(std::to_string(pair.date) + " " + std::to_string(pair.time));
    PlatFile* file = PlatOpenWrite(At("T.TXT").c_str());
    ASSERT_NE(file, nullptr);
    // A known good stamp goes in first. After a refused pair exactly this one must be read back,
    // which shows that neither half of the bad pair was taken.
    ASSERT_EQ(PlatSetDosDateTime(file, kDate, kTime), 0);
    EXPECT_EQ(PlatSetDosDateTime(file, pair.date, pair.time), pair.real ? 0 : -1);
    uint16_t date, time;
    EXPECT_EQ(PlatGetDosDateTime(file, &date, &time), 0);
    EXPECT_EQ(date, pair.real ? pair.date : kDate);
    EXPECT_EQ(time, pair.real ? pair.time : kTime);
    EXPECT_EQ(PlatClose(file), 0);
  }
}

TEST_F(PlatformContract, NamesAreCreatedRemovedAndRenamedOnlyWhereAllowed) {
  Write("F", "f");
  Write("G", "g");
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  Write("D\\INSIDE", "i");
  // The calls run while the table is built, from top to bottom, and the results are compared
  // afterwards. The order counts: D is refused as not empty while INSIDE is there, then INSIDE is
  // deleted and D can go. A new row must fit the state the rows above it leave.
  struct Case {
    const char* label;
    int result;
    int expected;
  } cases[] = {
      {"make an existing folder", PlatMakeDir(At("D").c_str()), -1},
      {"make a folder whose parent is missing", PlatMakeDir(At("X\\Y").c_str()), -1},
      {"delete a missing file", PlatDelete(At("MISSING").c_str()), kPlatNothingToDelete},
      {"delete a folder as a file", PlatDelete(At("D").c_str()), kPlatNotDeleted},
      {"remove a folder that is not empty", PlatRemoveDir(At("D").c_str()), -1},
      {"remove a file as a folder", PlatRemoveDir(At("F").c_str()), -1},
      {"rename a missing file", PlatRename(At("MISSING").c_str(), At("H").c_str()), -1},
      {"rename over a file", PlatRename(At("F").c_str(), At("G").c_str()), 0},
      {"delete a file", PlatDelete(At("D\\INSIDE").c_str()), kPlatDeleted},
      {"remove an empty folder", PlatRemoveDir(At("D").c_str()), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.label;
  // The rename replaced G, so G now holds what F held and F is gone.
  EXPECT_EQ(Read("G"), "f");
  EXPECT_FALSE(PlatExists(At("F").c_str()));
  EXPECT_FALSE(PlatExists(At("D").c_str()));
}

TEST_F(PlatformContract, ListingGivesDotEntriesAndHonoursMaskAndPattern) {
  Write("A.TXT", "a");
  Write("B.EXE", "b");
  Write(".HIDDEN", "h");
  ASSERT_EQ(PlatMakeDir(At("SUB").c_str()), 0);
  const unsigned all = kAttrHidden | kAttrSystem | kAttrFolder;
  // "*.*" takes names without a dot too, such as SUB, and a name that starts with a dot is listed
  // when hidden entries are asked for.
  EXPECT_EQ(List("*.*", all), (std::set<std::string>{"./", "../", "A.TXT", "B.EXE", ".HIDDEN", "SUB/"}));
  // Mask 0 leaves out hidden entries and folders, the two dot entries among them.
  EXPECT_EQ(List("*.*", 0), (std::set<std::string>{"A.TXT", "B.EXE"}));
  // The pattern is matched without regard to case: "*.exe" finds B.EXE.
  EXPECT_EQ(List("*.exe", all), (std::set<std::string>{"B.EXE"}));
  EXPECT_EQ(List("?.T*", all), (std::set<std::string>{"A.TXT"}));
  EXPECT_EQ(List("NONE*", all), (std::set<std::string>{}));
  PlatFindData entry;
  EXPECT_EQ(PlatFindFirst(At("MISSING\\*.*").c_str(), all, &entry), nullptr);
}

TEST_F(PlatformContract, MappingGivesTheFileBytesUntilUnmapped) {
  std::string bytes(300000, 'm');
  // The length is no multiple of a 4 KiB page, and the marked last byte lies in the partly filled
  // last page, so a mapping cut to whole pages would be noticed.
  bytes[299999] = 'z';
  Write("M.BIN", bytes);
  size_t size = 0;
  const unsigned char* data = PlatMapRead(At("M.BIN").c_str(), &size);
  ASSERT_NE(data, nullptr);
  // A mapping counts as one open stream until PlatUnmap, so one left mapped fails TearDown.
  EXPECT_EQ(PlatOpenStreams(), 1);
  ASSERT_EQ(size, bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), bytes);
  // PlatDoneWith does not end the mapping: the pointer must stay readable up to PlatUnmap.
  PlatDoneWith(data, size);
  EXPECT_EQ(data[299999], 'z');  // reads back the same
  PlatUnmap(data, size);
  EXPECT_EQ(PlatMapRead(At("MISSING").c_str(), &size), nullptr);
  // size held 300000 from the mapping above; a failed call has to set it to 0.
  EXPECT_EQ(size, 0u);
}

// The seam counts each call, a block write being one, and fails the one asked.
TEST_F(PlatformContract, SeamFailsTheNthCallAndTheCloseReportsIt) {
  PlatFile* file = PlatOpenWrite(At("W").c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PlatOpenStreams(), 1);
  // Counting starts when the fault is armed. Of the three writes below the second fails, and the
  // failed call is counted as well.
  PlatFailNth(kOpWrite, 2);
  EXPECT_EQ(PlatWrite(file, "abc", 3), 0);
  EXPECT_EQ(PlatWrite(file, "def", 3), -1);
  EXPECT_EQ(PlatWrite(file, "ghi", 3), 0);
  EXPECT_EQ(PlatCalls(kOpWrite), 3);
  // The close reports the failed write although the last write succeeded, so a caller may check
  // the close alone. The stream is given back all the same.
  EXPECT_EQ(PlatClose(file), -1);
  EXPECT_EQ(PlatOpenStreams(), 0);

  PlatFailNth(kOpOpen, 1);
  EXPECT_EQ(PlatOpenRead(At("W").c_str()), nullptr);
  // The fault was used up by the open before, so this one succeeds. The failed block left no bytes
  // behind: "abc" is followed directly by "ghi".
  EXPECT_EQ(Read("W"), "abcghi");
  PlatFailNth(kOpAlloc, 1);
  EXPECT_EQ(PlatAllocZeroed(16), nullptr);
}

// ---- Folders held by handle ----

TEST_F(PlatformContract, HeldFolderCreatesOnlyNewNamesAndDeletesOnlyFilesAndLinks) {
  Write("OUTSIDE", "outside");
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  ASSERT_EQ(PlatMakeDir(At("D\\SUB").c_str()), 0);
  PlatFolder* folder = PlatOpenFolder(At("D").c_str(), kPlatNoFollow | kPlatUnshared);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(PlatOpenStreams(), 1);

  PlatFile* file = PlatCreateIn(folder, "A.EXE", kPlatOwnerOnly);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PlatWrite(file, "a", 1), 0);
  EXPECT_EQ(PlatClose(file), 0);
  EXPECT_EQ(Read("D\\A.EXE"), "a");
  EXPECT_EQ(PlatCreateIn(folder, "A.EXE", 0), nullptr);
  // SUB exists, so it is the separator that gets this name refused. A held folder takes plain
  // names of its own; a path or ".." could lead out of it.
  EXPECT_EQ(PlatCreateIn(folder, "SUB\\B", 0), nullptr);
  EXPECT_EQ(PlatCreateIn(folder, "..", 0), nullptr);
  PlatFileInfo info;
  ASSERT_EQ(PlatStatIn(folder, "A.EXE", &info), 0);
  EXPECT_EQ(info.kind, kKindFile);
  EXPECT_EQ(info.length, 1);
  ASSERT_EQ(PlatStatIn(folder, "SUB", &info), 0);
  EXPECT_EQ(info.kind, kKindFolder);
  EXPECT_EQ(PlatStatIn(folder, "NONE", &info), -1);

  // The deletions run in table order: the first removes A.EXE, so the second finds nothing. SUB is
  // refused although it is empty, because PlatDeleteIn takes no folders.
  struct Case {
    const char* label;
    int result;
    int expected;
  } cases[] = {
      {"delete a file", PlatDeleteIn(folder, "A.EXE"), kPlatDeleted},
      {"delete it again", PlatDeleteIn(folder, "A.EXE"), kPlatNothingToDelete},
      {"delete a folder", PlatDeleteIn(folder, "SUB"), kPlatNotDeleted},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.label;

  // Planted by another user: never opened, only the link deleted, itself.
  bool planted = PlantLink(At("D\\LINK"), At("OUTSIDE")) && PlantPipe(At("D\\PIPE"));
  if (planted) {
    for (const char* name : {"LINK", "PIPE"}) {
      SCOPED_TRACE(name);
      ASSERT_EQ(PlatStatIn(folder, name, &info), 0);
      // The link is reported as itself. If it were followed, the kind would be that of OUTSIDE, a
      // file.
      EXPECT_EQ(info.kind, kKindOther);
      // Following LINK would reach OUTSIDE, and on POSIX opening a pipe for writing can wait
      // without end for a reader.
      EXPECT_EQ(PlatCreateIn(folder, name, 0), nullptr);
    }
    EXPECT_EQ(PlatDeleteIn(folder, "PIPE"), kPlatNotDeleted);
    EXPECT_EQ(PlatDeleteIn(folder, "LINK"), kPlatDeleted);
    EXPECT_EQ(Read("OUTSIDE"), "outside");
    // What PlatDeleteIn refuses, PlatDelete by path takes: the pipe goes here.
    EXPECT_EQ(PlatDelete(At("D\\PIPE").c_str()), kPlatDeleted);
  }

  // Calls through a held folder pass the same seam: a create counts as an open.
  PlatFailNth(kOpOpen, 1);
  EXPECT_EQ(PlatCreateIn(folder, "C", 0), nullptr);
  PlatFailNth(kOpDelete, 1);
  EXPECT_EQ(PlatDeleteIn(folder, "SUB"), kPlatNotDeleted);
  PlatCloseFolder(folder);
  PlatFailNth(kOpOpen, 1);
  EXPECT_EQ(PlatOpenFolder(At("D").c_str(), 0), nullptr);
  EXPECT_EQ(PlatOpenStreams(), 0);
  // Skipped at the very end, so that the checks that need no link or pipe have run on each
  // backend.
  if (!planted) GTEST_SKIP() << "no link or pipe can be planted here";
}

// Either the name cannot be moved while held, or the handle keeps to the
// folder it opened and never reaches a new one of the same name.
TEST_F(PlatformContract, HeldFolderIsNotItsName) {
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  PlatFolder* folder = PlatOpenFolder(At("D").c_str(), kPlatNoFollow);
  ASSERT_NE(folder, nullptr);
  // Whether a held folder can be removed depends on the system. If it is refused there is nothing
  // more to check. If it goes, the new D is another folder, and a create through the old handle
  // must fail rather than land there.
  if (PlatRemoveDir(At("D").c_str()) == 0) {
    ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
    EXPECT_EQ(PlatCreateIn(folder, "X", 0), nullptr);
    EXPECT_FALSE(PlatExists(At("D\\X").c_str()));
  }
  PlatCloseFolder(folder);
}

TEST_F(PlatformContract, FolderThatIsALinkOrOpenToOthersIsRefused) {
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  ASSERT_EQ(PlatMakeDir(At("O").c_str()), 0);
  ASSERT_EQ(PlatMakeDir(At("O\\SUB").c_str()), 0);
  EXPECT_FALSE(PlatOpenToOthers(At("D").c_str()));
  EXPECT_EQ(PlatOpenFolder(At("MISSING").c_str(), 0), nullptr);
  Write("F", "f");
  EXPECT_EQ(PlatOpenFolder(At("F").c_str(), 0), nullptr);
  if (PlantLink(At("LINK"), At("D"))) {
    // D itself is a good folder, so the refusal comes from the link at the end of the path.
    EXPECT_EQ(PlatOpenFolder(At("LINK").c_str(), kPlatNoFollow), nullptr);
    PlatDelete(At("LINK").c_str());
  }
  if (!OpenFolderToOthers(At("O"))) GTEST_SKIP() << "no folder is open to others here";
  // O\SUB was not opened up itself. It counts as open because whoever may change O can put another
  // folder in the place of SUB.
  for (const char* name : {"O", "O\\SUB"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(PlatOpenToOthers(At(name).c_str()));
    PlatFolder* refused = PlatOpenFolder(At(name).c_str(), kPlatUnshared);
    EXPECT_EQ(refused, nullptr);
    if (refused != nullptr) PlatCloseFolder(refused);
    // Without kPlatUnshared the same folder opens, so the refusal above comes from the judging and
    // not from a folder that cannot be opened.
    PlatFolder* folder = PlatOpenFolder(At(name).c_str(), 0);
    EXPECT_NE(folder, nullptr);
    if (folder != nullptr) PlatCloseFolder(folder);
  }
}

// A group no other user is in is the owner's private group: its write is the
// owner's own. A group with another member is others.
TEST_F(PlatformContract, GroupWriteIsOthersOnlyWithAnotherMember) {
  for (bool anotherMember : {false, true}) {
    SCOPED_TRACE(anotherMember ? "another member" : "private group");
    const std::string folder = anotherMember ? "G2" : "G1";
    ASSERT_EQ(PlatMakeDir(At(folder).c_str()), 0);
    ASSERT_EQ(PlatMakeDir(At(folder + "\\SUB").c_str()), 0);
    Write(folder + "\\LIST", "list");
    // The sharing comes after SUB and LIST are made. SUB is not shared itself, so the checks on it
    // show that the folder above is judged as well.
    if (!ShareWithGroup(At(folder), anotherMember) || !ShareWithGroup(At(folder + "\\LIST"), anotherMember)) {
      GTEST_SKIP() << "no group can be given here";
    }
    EXPECT_EQ(PlatOpenToOthers(At(folder + "\\SUB").c_str()), anotherMember);
    PlatFolder* held = PlatOpenFolder(At(folder + "\\SUB").c_str(), kPlatHeld);
    EXPECT_EQ(held == nullptr, anotherMember);
    if (held != nullptr) PlatCloseFolder(held);
    // kPlatOwnFile looks at who may write the file, not just at its owner: the owner is the same
    // in both rounds and only the group differs.
    PlatFile* list = PlatOpenRead(At(folder + "\\LIST").c_str(), kPlatOwnFile);
    EXPECT_EQ(list == nullptr, anotherMember);
    if (list != nullptr) PlatClose(list);
  }
}

// A link on the way counts by its owner, whatever the system's
// protected_symlinks: the user's own is followed, another user's is refused,
// also when reached through a link of the user's.
TEST_F(PlatformContract, AnotherUsersLinkOnTheWayIsRefused) {
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  ASSERT_EQ(PlatMakeDir(At("D\\SUB").c_str()), 0);
  // MINE and THEIRS lead to D, and MINE2 leads there through THEIRS. THEIRS is given away last,
  // once the links are in place.
  if (!PlantLink(At("MINE"), At("D")) || !PlantLink(At("THEIRS"), At("D")) ||
      !PlantLink(At("MINE2"), At("THEIRS")) || !GiveLinkToOtherUser(At("THEIRS"))) {
    GTEST_SKIP() << "no link can be given to another user here";
  }
  struct Case {
    const char* path;
    bool refused;
  } cases[] = {{"MINE\\SUB", false}, {"THEIRS\\SUB", true}, {"MINE2\\SUB", true}, {"THEIRS", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PlatOpenToOthers(At(c.path).c_str()), c.refused);
    PlatFolder* held = PlatOpenFolder(At(c.path).c_str(), kPlatUnshared);
    EXPECT_EQ(held == nullptr, c.refused);
    if (held != nullptr) PlatCloseFolder(held);
  }
  // With no flags the path through THEIRS opens, so the link does lead to SUB and the refusals
  // above are about its owner.
  PlatFolder* unjudged = PlatOpenFolder(At("THEIRS\\SUB").c_str(), 0);
  EXPECT_NE(unjudged, nullptr);
  if (unjudged != nullptr) PlatCloseFolder(unjudged);
}

// A link of the user's own on the way: followed on POSIX, as root's are;
// Windows refuses a junction or other reparse point anywhere on the way.
TEST_F(PlatformContract, OwnLinkOnTheWayIsFollowedOnlyWhereLinksAreJudgedByOwner) {
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  ASSERT_EQ(PlatMakeDir(At("D\\SUB").c_str()), 0);
  if (OwnLinksOnTheWay() == OwnLinkOnTheWay::kNeverFollowed || !PlantLink(At("MINE"), At("D"))) {
    GTEST_SKIP() << "no link is followed here";
  }
  // Opened without judging first, to make sure that the link leads to SUB. Otherwise a null below
  // could not be told from a broken link.
  PlatFolder* through = PlatOpenFolder(At("MINE\\SUB").c_str(), 0);
  if (through == nullptr) GTEST_SKIP() << "a link made here leads nowhere";
  PlatCloseFolder(through);
  const bool followed = OwnLinksOnTheWay() == OwnLinkOnTheWay::kFollowed;
  // Where links are refused, PlatOpenToOthers answers true for the path, although no other user
  // has a part in it.
  EXPECT_EQ(PlatOpenToOthers(At("MINE\\SUB").c_str()), !followed);
  PlatFolder* held = PlatOpenFolder(At("MINE\\SUB").c_str(), kPlatHeld);
  EXPECT_EQ(held != nullptr, followed);
  if (held != nullptr) PlatCloseFolder(held);
  PlatDelete(At("MINE").c_str());
}

// Listed and removed through the handle: the folder goes only when empty and
// while its name in the folder above is still it.
TEST_F(PlatformContract, HeldFolderIsListedAndRemovedThroughTheFolderAbove) {
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  Write("D\\A", "a");
  PlatFolder* folder = PlatOpenFolder(At("D").c_str(), kPlatHeld);
  ASSERT_NE(folder, nullptr);
  std::set<std::string> names;
  PlatFindData entry;
  PlatFind* find = PlatFindFirstIn(folder, kAttrHidden | kAttrSystem | kAttrFolder, &entry);
  ASSERT_NE(find, nullptr);
  do {
    names.insert(entry.name);
  } while (PlatFindNext(find, &entry) == 0);
  PlatFindClose(find);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "A"}));
  // A refused removal leaves the handle usable: A is then deleted through it and the second try
  // succeeds.
  EXPECT_EQ(PlatRemoveHeldFolder(folder), -1);
  EXPECT_EQ(PlatDeleteIn(folder, "A"), kPlatDeleted);
  EXPECT_EQ(PlatRemoveHeldFolder(folder), 0);
  EXPECT_FALSE(PlatExists(At("D").c_str()));
  // Removing the folder does not give the handle back; it still has to be closed.
  PlatCloseFolder(folder);

  ASSERT_EQ(PlatMakeDir(At("E").c_str()), 0);
  folder = PlatOpenFolder(At("E").c_str(), kPlatHeld);
  ASSERT_NE(folder, nullptr);
  // If the held folder can be renamed, a new E takes its name. The removal must then fail and
  // leave both folders, as going by the name would remove the wrong one.
  if (PlatRename(At("E").c_str(), At("MOVED").c_str()) == 0) {
    ASSERT_EQ(PlatMakeDir(At("E").c_str()), 0);
    EXPECT_EQ(PlatRemoveHeldFolder(folder), -1);
    EXPECT_TRUE(PlatExists(At("E").c_str()));
    EXPECT_TRUE(PlatExists(At("MOVED").c_str()));
  }
  PlatCloseFolder(folder);
}

// The list and the archives count only when they are the user's own.
TEST_F(PlatformContract, AnotherUsersFileIsNotOwn) {
  Write("T", "theirs");
  // Opened once while it is the user's own, so that the null after the change of owner can be put
  // down to the owner.
  PlatFile* own = PlatOpenRead(At("T").c_str(), kPlatOwnFile);
  ASSERT_NE(own, nullptr);
  PlatClose(own);
  if (!GiveToOtherUser(At("T"))) GTEST_SKIP() << "no file can be given to another user here";
  EXPECT_EQ(PlatOpenRead(At("T").c_str(), kPlatOwnFile), nullptr);
  EXPECT_EQ(Read("T"), "theirs");
}

// One holder at a time: a second taker is refused once its wait runs out,
// and has the lock once the first lets go. A folder or a missing folder
// holds no lock; the seam can fail a taking.
TEST_F(PlatformContract, LockHasOneHolderAtATime) {
  const std::string name = At("L.LCK");
  PlatLock* first = PlatLockFile(name.c_str(), 0);
  ASSERT_NE(first, nullptr);
  // Both takers are in one process, so the lock must hold between two calls and not just between
  // processes. POSIX record locks from fcntl alone would let the second in.
  EXPECT_EQ(PlatLockFile(name.c_str(), 50), nullptr);
  PlatUnlock(first);
  PlatLock* second = PlatLockFile(name.c_str(), 0);
  EXPECT_NE(second, nullptr);
  PlatUnlock(second);
  ASSERT_EQ(PlatMakeDir(At("D").c_str()), 0);
  EXPECT_EQ(PlatLockFile(At("D").c_str(), 0), nullptr);
  EXPECT_EQ(PlatLockFile(At("none/L.LCK").c_str(), 0), nullptr);
  PlatFailNth(kOpLock, 1);
  EXPECT_EQ(PlatLockFile(name.c_str(), 0), nullptr);
  // The fault hit one taking. That this one succeeds at once shows that the failed try left no
  // lock behind.
  PlatLock* third = PlatLockFile(name.c_str(), 0);
  EXPECT_NE(third, nullptr);
  PlatUnlock(third);
  EXPECT_EQ(PlatSyncFolder(root_.c_str()), 0);
}

}  // namespace
