// Fault injection through the platform layer: each open, write, close, rename,
// delete, folder creation and lock of an operation fails in turn, one per run.
// Every run must leave the old InstallList or the complete new one, in the
// private folder and in TEMP's copy, never report a damaged install as a
// success, close every stream, and write nothing outside the target, TEMP,
// TMP and state folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_table.h"
#include "records/startup.h"
#include "records/record_in_play.h"
#include "records/workspace.h"
#include "setup/extract.h"
#include "setup/extractor_payload.h"
#include "setup/install_op.h"
#include "setup/scan.h"
#include "steps.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const PlatOp kFaultOps[] = {kOpOpen, kOpWrite, kOpClose, kOpRename, kOpDelete, kOpMakeDir, kOpLock};
const char* const kOpNames[kOpKinds] = {"open", "write", "close", "rename", "delete", "mkdir", "alloc", "lock"};

const std::string kEntries = "README.TXT 15960 6 INSTALL.TXT 15442 7 ";

// Every file below `folder` with its content.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path().string()) : "<folder>";
  }
  return files;
}

class FaultTest : public ::testing::Test {
 protected:
  void TearDown() override {
    PlatResetFaults();
    gExtractorPayload = {nullptr, 0};
    ResetWorkspace();
  }

  // Builds the scene afresh and runs the start-up; the fault seam is reset.
  virtual void Arrange() = 0;
  // Runs the operation and then the save of the window's close; its result.
  virtual int Act() = 0;
  // What this operation promises beyond the common checks. `faultBeforeSave`
  // tells whether the injected fault fell into the operation itself.
  virtual void CheckResult(int result, PlatOp op, bool faultBeforeSave) = 0;

  // Empty folders TEMP, TMP, target, source and state home.
  void FreshFolders() {
    for (const auto& entry : fs::directory_iterator(root_.path())) fs::remove_all(entry.path());
    for (const std::string& folder : {temp_, tmp_, target_, src_, state_}) MakeFolder(folder);
  }

  // The list file given (none when empty), in TEMP and as its copy, then the
  // start-up.
  void StartUp(const std::string& listFile) {
    oldList_ = listFile;
    if (!listFile.empty()) {
      WriteFile(ListPath(), listFile);
      WriteFile(CopyPath(), listFile);
    }
    SetStateHome(stateHome_);
    SetEnv("TEMP", temp_.c_str());
    SetEnv("TMP", tmp_.c_str());
    SetEnv("ProgramFiles", (root_ / "pf").c_str());
    ResetWorkspace();
    ASSERT_TRUE(RunStartUp());
    PlatResetFaults();
  }

  // The save at the window's close, remembering what it must store.
  int SaveAtClose() {
    newList_ = PresentListText();
    for (PlatOp op : kFaultOps) callsBeforeSave_[op] = PlatCalls(op);
    ListChangeMade();
    return SaveInstallList().state;
  }

  // One clean run to count the calls, then one run per call with it failing.
  // Gives the number of fault points tried.
  long RunEveryFaultPoint(const std::string& label) {
    Arrange();
    if (HasFatalFailure()) return 0;
    auto outside = Contents(src_);
    CheckRun(Act(), kOpAlloc, false, outside);
    long calls[kOpKinds] = {};
    for (PlatOp op : kFaultOps) calls[op] = PlatCalls(op);

    long tried = 0;
    std::string perOp;
    for (PlatOp op : kFaultOps) {
      for (long n = 1; n <= calls[op] && !HasFailure(); ++n) {
        SCOPED_TRACE(std::string(kOpNames[op]) + " call " + std::to_string(n) + " fails");
        Arrange();
        PlatFailNth(op, n);
        int result = Act();
        CheckRun(result, op, n <= callsBeforeSave_[op], outside);
        ++tried;
      }
      perOp += std::string(perOp.empty() ? "" : ", ") + kOpNames[op] + " " + std::to_string(calls[op]);
    }
    std::cout << "[faults] " << label << ": " << tried << " fault points (" << perOp << ")\n";
    RecordProperty("fault_points", (int)tried);
    return tried;
  }

  void CheckRun(int result, PlatOp op, bool faultBeforeSave, const std::map<std::string, std::string>& outside) {
    EXPECT_EQ(PlatOpenStreams(), 0);
    const std::string newList = StoredList(newList_);
    // Each place holds nothing, the old list or the complete new one; the
    // list the next start reads (the private one, else TEMP's) is the old or
    // the new.
    for (const std::string& place : {ListPath(), CopyPath()}) {
      std::string onDisk = FileExists(place) ? ReadFile(place) : "";
      EXPECT_TRUE(onDisk.empty() || onDisk == oldList_ || onDisk == newList) << "torn InstallList " << place;
    }
    std::string next = FileExists(CopyPath()) ? ReadFile(CopyPath()) : FileExists(ListPath()) ? ReadFile(ListPath()) : "";
    EXPECT_TRUE(next == oldList_ || next == newList) << "InstallList lost";
    for (const std::string& folder : {temp_, state_}) {
      EXPECT_EQ(CountNamesStartingWith(folder, kInstallListNewName), 0) << folder;
    }
    for (const auto& entry : fs::directory_iterator(root_.path())) {
      const fs::path& path = entry.path();  // compared by parts: '/' and '\' alike on Windows
      EXPECT_TRUE(path == temp_ || path == tmp_ || path == target_ || path == src_ || path == stateHome_) << path;
    }
    EXPECT_EQ(Contents(src_), outside);
    CheckResult(result, op, faultBeforeSave);
  }

  // TEMP's list, and the list itself in the private folder.
  std::string ListPath() const { return temp_ + "/" + kInstallListName; }
  std::string CopyPath() const { return state_ + "/" + kInstallListName; }

  ScratchFolder root_;
  const std::string temp_ = root_ / "temp";
  const std::string tmp_ = root_ / "tmp";
  const std::string target_ = root_ / "target";
  const std::string src_ = root_ / "src";  // read by the stand-in extractor only
  const std::string stateHome_ = root_ / "state";
  const std::string state_ = root_ / "state/tarn";  // the list's lock and copy
  std::string oldList_;
  std::string newList_;
  long callsBeforeSave_[kOpKinds] = {};
};

// ---- The save of the InstallList ----

class SaveFaults : public FaultTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Two present records; the first, or both, removed.
  void Arrange() override {
    std::string a = target_ + "/a", b = target_ + "/b";
    FreshFolders();
    MakeFolder(a);
    MakeFolder(b);
    StartUp(StoredList(RecordLine(a, kEntries) + RecordLine(b, kEntries)));
    ASSERT_EQ(gWorkspace.recordCount, 2u);
    // Removed as an uninstall removes them: the change noted.
    for (uint32_t i = 0; i < (GetParam() ? 1u : 2u); ++i) {
      gWorkspace.records[i].endOffset = 0;
      NoteRecordRemoved((int32_t)i);
    }
  }
  int Act() override { return SaveAtClose(); }
  // Saved, or saved without TEMP's copy: the next start reads the new list.
  // Not saved, or the lock not had: the old one, in both places.
  void CheckResult(int result, PlatOp, bool) override {
    if (result == kListNotSaved || result == kListBusy) {
      // TEMP's copy may be gone already when emptying the list failed.
      EXPECT_TRUE(!FileExists(ListPath()) || ReadFile(ListPath()) == oldList_);
      EXPECT_EQ(ReadFile(CopyPath()), oldList_);
      EXPECT_TRUE(ChangesPending() || result == kListBusy);
    } else if (!newList_.empty()) {
      EXPECT_EQ(ReadFile(CopyPath()), StoredList(newList_));
    } else {
      EXPECT_EQ(ReadFile(CopyPath()), StoredList(""));
      EXPECT_FALSE(FileExists(ListPath()));
    }
  }
};

TEST_P(SaveFaults, KeepOldOrCompleteNewList) { EXPECT_GT(RunEveryFaultPoint(GetParam() ? "save, one record kept" : "save, no record kept"), 0); }

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaults, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OneKept" : "NoneKept"; });

// ---- A full install with a stand-in extractor, then the save ----

const std::string kImage = std::string("MZ-image-") + kFolderMarker +
                           std::string(kFolderFieldSize - kFolderMarkerLength, '\0') + "-tail";

// Fresh: the operation's own steps, then the save of the close. Over an
// earlier installation: the same. Locked: the wizard's install run, which
// holds the lock, reads the list again, installs over the earlier one and
// saves at once.
enum class InstallRow { kFresh, kOverEarlier, kLocked };

class InstallFaults : public FaultTest, public ::testing::WithParamInterface<InstallRow> {
 protected:
  bool OverEarlier() const { return GetParam() != InstallRow::kFresh; }

  // Fresh: the target is two folders deep, neither existing. Over an earlier
  // installation: the target holds its files and its record.
  void Arrange() override {
    std::string earlier = target_ + "/inst";
    FreshFolders();
    if (OverEarlier()) {
      MakeFolder(earlier);
      WriteFile(earlier + "/README.TXT", "readme");
      SetDosDate(earlier + "/README.TXT", 15960);
      WriteFile(earlier + "/INSTALL.TXT", "changed");
    }
    StartUp(OverEarlier() ? StoredList(RecordLine(earlier, kEntries)) : "");
    if (HasFatalFailure()) return;
    folder_ = OverEarlier() ? earlier : target_ + "/new/deep";
    WriteFile(src_ + "/" + kArchiveNames[0], kEntries + "<readmeinstall");
    WriteFile(src_ + "/" + kArchiveNames[1], "STDIO.H 16235 5 <stdio");
    WriteFile(src_ + "/" + kArchiveNames[2], "VXR4.EXE 16235 " + std::to_string(kImage.size()) + " <" + kImage);
    UsePayload(StandInExtractor(src_));
    memcpy(gWorkspace.targetFolder, folder_.c_str(), folder_.size() + 1);
    FolderLookedUp(-1);
    EXPECT_EQ(FindRecordByFolder(), OverEarlier() ? 1 : 0);
    if (OverEarlier()) ScanRecord(gWorkspace.folderRecordIndex);  // as "Next" does
    PlatResetFaults();
  }

  int Act() override {
    if (GetParam() == InstallRow::kLocked) {
      InstallOutcome outcome = RunInstallSteps();
      newList_ = PresentListText();
      return outcome.result == kNotStarted ? outcome.list.state : outcome.result;
    }
    PlatFolder* target = nullptr;
    int result = PrepareInstall(&target);
    if (result == kPrepared) result = CompleteInstall(target);
    SaveAtClose();
    if (target != nullptr) PlatCloseFolder(target);
    return result;
  }

  // In the locked row the save lies inside the run: a damaged install shows
  // in the files checked below.
  void CheckResult(int result, PlatOp op, bool faultBeforeSave) override {
    if (faultBeforeSave && op == kOpWrite && GetParam() != InstallRow::kLocked) {
      EXPECT_NE(result, 0) << "a failed write reported as success";
    }
    // Refused before the work (the lock, the list's read, its folder):
    // nothing changed.
    if (result < 0) {
      EXPECT_TRUE(op == kOpLock || op == kOpOpen) << result;
      EXPECT_EQ(ReadFile(folder_ + "/INSTALL.TXT"), "changed") << "changed without the lock";
      EXPECT_EQ(ReadFile(ListPath()), oldList_);
      EXPECT_EQ(ReadFile(CopyPath()), oldList_);
      return;
    }
    if (result != 0) {
      // The earlier record stays only when the target could not be held, before anything was removed.
      EXPECT_EQ(newList_.find("STDIO.H"), std::string::npos) << "a failed install recorded";
      if (!newList_.empty()) {
        EXPECT_EQ(ReadFile(folder_ + "/INSTALL.TXT"), "changed");
      }
      return;
    }
    std::string installed = gWorkspace.targetFolder;  // as the folder walk left it
    std::string patched = kImage;
    PatchFolderMarker(reinterpret_cast<unsigned char*>(&patched[0]), (uint32_t)patched.size(), installed.c_str());
    EXPECT_EQ(ReadFile(folder_ + "/README.TXT"), "readme");
    EXPECT_EQ(ReadFile(folder_ + "/INSTALL.TXT"), "install");
    EXPECT_EQ(ReadFile(folder_ + "/STDIO.H"), "stdio");
    EXPECT_EQ(ReadFile(folder_ + "/VXR4.EXE"), patched);
    EXPECT_NE(newList_.find("\"" + installed + "\" " + kEntries + "STDIO.H"), std::string::npos);
  }

  void UsePayload(const std::string& program) {
    payload_ = PayloadBlock(program);
    gExtractorPayload = {reinterpret_cast<const unsigned char*>(payload_.data()), (uint32_t)payload_.size()};
  }

  std::string folder_;
  std::string payload_;
};

TEST_P(InstallFaults, NeverReportDamagedInstall) {
  const char* const labels[] = {"install, fresh folder", "install over an earlier one",
                                "install over an earlier one, locked, read again and saved at once"};
  EXPECT_GT(RunEveryFaultPoint(labels[(int)GetParam()]), 0);
}

// ---- The list as the install finds it: whole or not at all ----

// Unreadable: a folder stands in the list's place. Damaged: its checksum does
// not hold. Partly parsed: a line that does not parse and a last line cut
// short around a record. Full list: a record would not fit whole. Full table:
// as many records as the table holds.
enum class ListRow { kUnreadable, kDamaged, kPartlyParsed, kFullList, kFullTable };

class ListFaults : public FaultTest, public ::testing::WithParamInterface<ListRow> {
 protected:
  bool Refused() const { return row_ == ListRow::kUnreadable || row_ == ListRow::kFullList || row_ == ListRow::kFullTable; }

  void Arrange() override {
    row_ = GetParam();
    const std::string kept = target_ + "/kept";
    FreshFolders();
    MakeFolder(kept);
    const std::string record = RecordLine(kept, kEntries);
    std::string text = record;
    switch (row_) {
      case ListRow::kUnreadable: break;
      case ListRow::kDamaged: break;
      case ListRow::kPartlyParsed: text = record + unparsed_; break;
      case ListRow::kFullList: text = record + std::string(kMaxStoredText - record.size() - kMaxRecordText + 1, 'x'); break;
      case ListRow::kFullTable:
        text.clear();
        for (uint32_t i = 0; i < kMaxRecords; ++i) text += record;
        break;
    }
    std::string file = row_ == ListRow::kDamaged ? StoredList(text) + "x" : StoredList(text);
    if (row_ == ListRow::kUnreadable) {
      MakeFolder(CopyPath());
      file.clear();
    }
    StartUp(file);
    if (HasFatalFailure()) return;
    folder_ = target_ + "/new";
    WriteFile(src_ + "/" + kArchiveNames[0], kEntries + "<readmeinstall");
    WriteFile(src_ + "/" + kArchiveNames[1], "STDIO.H 16235 5 <stdio");
    WriteFile(src_ + "/" + kArchiveNames[2], "VXR4.EXE 16235 " + std::to_string(kImage.size()) + " <" + kImage);
    payload_ = PayloadBlock(StandInExtractor(src_));
    gExtractorPayload = {reinterpret_cast<const unsigned char*>(payload_.data()), (uint32_t)payload_.size()};
    memcpy(gWorkspace.targetFolder, folder_.c_str(), folder_.size() + 1);
    FolderLookedUp(-1);
    PlatResetFaults();
  }

  int Act() override {
    InstallOutcome outcome = RunInstallSteps();
    newList_ = outcome.list.state == kListSaved || outcome.list.state == kListCopyNotUpdated ? PresentListText() : "";
    return outcome.result == kNotStarted ? outcome.list.state : outcome.result;
  }

  void CheckResult(int result, PlatOp op, bool) override {
    if (Refused()) {
      // Refused before anything was made: the lock not had, the list's read
      // failed, or the refusal of the row.
      int32_t expected = row_ == ListRow::kUnreadable || op == kOpOpen ? kListNotRead : kListFull;
      EXPECT_EQ(result, op == kOpLock ? kListBusy : expected);
      EXPECT_FALSE(FileExists(folder_));
      EXPECT_EQ(FileExists(ListPath()) ? ReadFile(ListPath()) : "", oldList_);
      return;
    }
    if (result != 0 || newList_.empty()) return;
    const std::string added = "\"" + std::string(gWorkspace.targetFolder) + "\" " + kEntries + "STDIO.H";
    EXPECT_NE(newList_.find(added), std::string::npos);
    EXPECT_EQ(ReadFile(CopyPath()), StoredList(newList_));
    if (row_ == ListRow::kDamaged) {
      EXPECT_EQ(ReadFile(state_ + "/" + kInstallListBadName), oldList_);
    }
    if (row_ == ListRow::kPartlyParsed) {
      EXPECT_EQ(newList_.substr(newList_.size() - unparsed_.size()), unparsed_) << "unparsed text not kept";
    }
  }

  ListRow row_ = ListRow::kUnreadable;
  std::string folder_;
  std::string payload_;
  const std::string unparsed_ = "A VXR4 DEMO 1.0E \"no second quote README.TXT 1 2 *\r\nA VXR4 DEMO 1.0E \"cut\" R";
};

TEST_P(ListFaults, NothingSavedWithoutWhatExists) {
  const char* const labels[] = {"install, unreadable list", "install, damaged list kept aside",
                                "install, partly parsed list", "install, full list", "install, full table"};
  EXPECT_GT(RunEveryFaultPoint(labels[(int)GetParam()]), 0);
}

std::string ListRowName(const ::testing::TestParamInfo<ListRow>& info) {
  const char* const names[] = {"Unreadable", "Damaged", "PartlyParsed", "FullList", "FullTable"};
  return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(Faults, ListFaults,
                         ::testing::Values(ListRow::kUnreadable, ListRow::kDamaged, ListRow::kPartlyParsed,
                                           ListRow::kFullList, ListRow::kFullTable),
                         ListRowName);

// ---- Another user at work in the target folder during the install ----

// The installed folder, the victim's folder, and the product's names in the
// order the install creates them.
std::string gSwapFolder;
std::string gVictim;
const char* const kProductNames[] = {"README.TXT", "INSTALL.TXT", "STDIO.H", "VXR4.EXE"};

// Moves the folder aside and leaves a link to the victim's folder in its
// place; in the folder moved aside, each name not made yet becomes a link to
// the victim's file of that name, and STDIO.H a pipe.
void SwapFolderForLink() {
  std::string aside = gSwapFolder + ".aside";
  std::error_code ignored;
  // Windows holds the folder without delete sharing: the rename fails there.
  fs::rename(gSwapFolder, aside, ignored);
  if (fs::is_directory(fs::symlink_status(aside))) {
    for (const char* name : kProductNames) {
      std::string planted = aside + "/" + name;
      if (fs::exists(fs::symlink_status(planted))) continue;
      if (std::string(name) == "STDIO.H") {
        PlantPipe(aside, name);
      } else {
        fs::create_symlink(gVictim + "/" + name, planted, ignored);
      }
    }
  }
  if (!fs::exists(fs::symlink_status(gSwapFolder))) fs::create_directory_symlink(gVictim, gSwapFolder, ignored);
}

// Whether a folder held by the platform can be renamed meanwhile.
bool HeldFolderMoves() {
  ScratchFolder scratch;
  const std::string folder = scratch.path() + "/held";
  MakeFolder(folder);
  PlatFolder* held = PlatOpenFolder(folder.c_str(), kPlatHeld);
  std::error_code failed;
  fs::rename(folder, folder + ".moved", failed);
  if (held != nullptr) PlatCloseFolder(held);
  return !failed;
}

// Before each open of the install in turn, the swap above. The victim's files
// never change and nothing blocks, whatever the install's result.
TEST_P(InstallFaults, SwappedFolderAndPlantedNamesChangeNoVictimFile) {
  ScratchFolder victim;
  gVictim = victim.path();
  for (const char* name : kProductNames) WriteFile(gVictim + "/" + name, std::string("victim's ") + name);
  auto before = Contents(gVictim);
  Arrange();
  Act();
  long opens = PlatCalls(kOpOpen);
  int swapsAmidFiles = 0;
  for (long n = 1; n <= opens && !HasFailure(); ++n) {
    SCOPED_TRACE("swapped before open call " + std::to_string(n));
    Arrange();
    gSwapFolder = folder_;
    PlatBeforeNth(kOpOpen, n, SwapFolderForLink);
    Act();
    EXPECT_EQ(PlatOpenStreams(), 0);
    EXPECT_EQ(Contents(gVictim), before);
    swapsAmidFiles += fs::exists(folder_ + ".aside/README.TXT") ? 1 : 0;
  }
  // Windows holds the target without delete sharing from the start to the
  // end: there no swap can fall amid the files at all.
  if (HeldFolderMoves()) {
    EXPECT_GT(swapsAmidFiles, 0) << "no swap fell between two files";
  }
}

std::string InstallRowName(const ::testing::TestParamInfo<InstallRow>& info) {
  const char* const names[] = {"Fresh", "OverEarlier", "Locked"};
  return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(Faults, InstallFaults,
                         ::testing::Values(InstallRow::kFresh, InstallRow::kOverEarlier, InstallRow::kLocked),
                         InstallRowName);

// ---- An uninstall from the inspect page, then the save ----

class UninstallFaults : public FaultTest {
 protected:
  // Two present records; the first is uninstalled: an unchanged, a modified
  // and a missing file.
  void Arrange() override {
    std::string inst = target_ + "/inst", keep = target_ + "/keep";
    std::string list = StoredList(RecordLine(inst, kEntries + "STDIO.H 16235 5 ") + RecordLine(keep, kEntries));
    FreshFolders();
    MakeFolder(inst);
    MakeFolder(keep);
    WriteFile(inst + "/README.TXT", "readme");
    SetDosDate(inst + "/README.TXT", 15960);
    WriteFile(inst + "/INSTALL.TXT", "changed");
    StartUp(list);
    ASSERT_EQ(gWorkspace.recordCount, 2u);
    ScanRecord(0);  // as the inspect page does
    ASSERT_EQ(gWorkspace.entryCount, 3u);
    PlatResetFaults();
  }

  int Act() override {
    int result = UninstallRecord(0, 1);
    SaveAtClose();
    return result;
  }

  void CheckResult(int result, PlatOp op, bool faultBeforeSave) override {
    if (faultBeforeSave && op == kOpDelete) {
      EXPECT_EQ(result, 1);
    }
    // A folder that cannot be held is not touched, and its record stays.
    if (result == kUninstallRefused) {
      EXPECT_EQ(op, kOpOpen);
      EXPECT_TRUE(FileExists(target_ + "/inst/README.TXT"));
      EXPECT_NE(newList_.find(target_ + "/inst"), std::string::npos);
      return;
    }
    EXPECT_EQ(newList_, RecordLine(target_ + "/keep", kEntries)) << "the record is removed whatever failed";
    if (result == 0) {
      EXPECT_FALSE(FileExists(target_ + "/inst/README.TXT"));
      EXPECT_FALSE(FileExists(target_ + "/inst/INSTALL.TXT"));
    }
  }
};

TEST_F(UninstallFaults, RemoveRecordAndReportFailedDeletes) { EXPECT_GT(RunEveryFaultPoint("uninstall"), 0); }

}  // namespace
