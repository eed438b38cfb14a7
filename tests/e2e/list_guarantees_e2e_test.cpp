// What the installation list guarantees when several programs run at once or
// one is killed: one change at a time, each saved at once, a second copy that
// outlives TEMP's list. The drivers stand for windows; `install` with options
// runs beside them where the build has it.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "platform/platform.h"
#include "records/install_list.h"

namespace e2e {
namespace {

using testing_support::ChildLaunch;
using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::MakeFolder;
using testing_support::ReadFile;

constexpr char kDone[] = "wzDone";
constexpr size_t kDemoFiles = 38;
constexpr char kBusy[] =
    "Another installer is changing the list of installations; nothing was changed, please try again";

int CountRecords(const std::string& text) {
  int records = 0;
  for (size_t at = 0; (at = text.find("*\r\n", at)) != std::string::npos; at += 3) ++records;
  return records;
}

bool Recorded(const std::string& text, const std::string& folder) {
  return text.find(" \"" + folder + "\" ") != std::string::npos;
}

class ListGuarantees : public WizardE2E {
 protected:
  // Install, Next with the folder, Finish: the page the install ends on.
  static Screen InstallInto(DriverSession& driver, const std::string& folder) {
    return driver.Run({"click Button3", "type " + folder, "click Button3", "click Button3"});
  }

  std::string CopyPath() const { return stateHome_ + kPathSeparator + "tarn" + kPathSeparator + kInstallListName; }

  // `install` with options, its environment that of the drivers.
  std::unique_ptr<ChildProcess> StartInstall(const std::vector<std::string>& args) const {
    ChildLaunch launch;
#ifdef VXR4_INSTALL
    launch.program = VXR4_INSTALL;
#endif
    launch.args = args;
    launch.environment = {"TEMP=" + temp_, "TMP=" + temp_, "ProgramFiles=" + programFiles_,
                          "XDG_STATE_HOME=" + stateHome_, "LOCALAPPDATA=" + stateHome_};
    launch.inheritEnvironment = true;
    return std::make_unique<ChildProcess>(launch);
  }

  static bool HaveInstall() {
#ifdef VXR4_INSTALL
    return true;
#else
    return false;
#endif
  }
};

// ---- Two windows at once: both installations are recorded, whichever closes first.

class TwoWindowsTest : public ListGuarantees, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoWindowsTest, BothRecordsAreKept) {
  auto first = Start(), second = Start();  // both read the list before either installs
  EXPECT_EQ(InstallInto(*first, Path("a"))["stateName"], kDone);
  EXPECT_EQ(InstallInto(*second, Path("b"))["stateName"], kDone);
  DriverSession& closedFirst = GetParam() ? *first : *second;
  DriverSession& closedLast = GetParam() ? *second : *first;
  EXPECT_TRUE(closedFirst.Do("close").Closed());
  EXPECT_TRUE(closedLast.Do("close").Closed());
  const std::string text = ListText();
  EXPECT_TRUE(Recorded(text, Path("a")));
  EXPECT_TRUE(Recorded(text, Path("b")));
  EXPECT_EQ(CountRecords(text), 2);
}

INSTANTIATE_TEST_SUITE_P(ClosingOrder, TwoWindowsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "FirstClosesFirst" : "SecondClosesFirst";
                         });

// ---- A window opened earlier brings no removed record back.

TEST_F(ListGuarantees, NoRemovedRecordComesBack) {
  RealInstall("f");
  auto earlier = Start();
  auto remover = Start();
  Screen screen = remover->Run({"click Button2", "click Button3", "click Button3"});
  EXPECT_EQ(screen["label"], "Installation has been removed");
  EXPECT_EQ(InstallInto(*earlier, Path("g"))["stateName"], kDone);
  EXPECT_TRUE(remover->Do("close").Closed());
  EXPECT_TRUE(earlier->Do("close").Closed());
  const std::string text = ListText();
  EXPECT_FALSE(Recorded(text, Path("f")));
  EXPECT_TRUE(Recorded(text, Path("g")));
  EXPECT_EQ(CountRecords(text), 1);
}

// The user was asked about no record; another process installed into the
// folder since. That installation is not overwritten unasked: the install
// meets a folder that is not empty.
TEST_F(ListGuarantees, RecordThatAppearedSinceTheAnswerStays) {
  auto asked = Start();
  ASSERT_EQ(asked->Run({"click Button3", "type " + Path("n"), "click Button3"})["stateName"], "wzReady");
  auto other = Start();
  EXPECT_EQ(InstallInto(*other, Path("n"))["stateName"], kDone);
  const std::string before = ListText();
  EXPECT_EQ(asked->Do("click Button3")["label"], "Installation failed (folder is not empty)");
  EXPECT_EQ(ListText(), before);
  EXPECT_TRUE(FileExists(Path("n") + "/README.TXT"));
}

// The user agreed to overwrite F while another install of the same record
// was still writing F's files, so some were missing then; that install has
// ended since. The overwrite scans F again: the files written meanwhile go
// too, and the install completes with one record.
TEST_F(ListGuarantees, AgreedRecordIsScannedAgainWhenOverwritten) {
  const std::string folder = RealInstall("w");
  const std::string aside = Path("aside");
  std::filesystem::create_directory(aside);
  for (const char* name : {"README.TXT", "STDIO.H"}) std::filesystem::rename(folder + "/" + name, aside + "/" + name);
  auto asked = Start();
  ASSERT_EQ(asked->Run({"click Button3", "type " + folder, "click Button3", "click Button3"})["stateName"], "wzReady");
  for (const char* name : {"README.TXT", "STDIO.H"}) std::filesystem::rename(aside + "/" + name, folder + "/" + name);
  EXPECT_EQ(asked->Do("click Button3")["stateName"], kDone);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, kDemoFiles);
  EXPECT_EQ(CountRecords(ListText()), 1);
}

// The user agreed to overwrite F and remove its modified file; another
// process uninstalled F since, keeping that file. Nothing is uninstalled for
// the record that is gone: the file stays, and the folder is not empty.
TEST_F(ListGuarantees, AgreedRecordAlreadyGoneIsNotUninstalled) {
  RealInstall("f");
  ModifyFile(Path("f") + "/README.TXT");
  const std::string modified = ReadFile(Path("f") + "/README.TXT");
  auto asked = Start();
  Screen screen = asked->Run({"click Button3", "type " + Path("f"), "click Button3", "click Button3", "click Button3"});
  ASSERT_EQ(screen["stateName"], "wzReady");
  auto other = Start();
  screen = other->Run({"click Button2", "click Button3", "click Button2", "click Button3"});  // "No": keep it
  EXPECT_EQ(screen["label"], "Installation has been removed");
  EXPECT_EQ(asked->Do("click Button3")["label"], "Installation failed (folder is not empty)");
  EXPECT_EQ(ReadFile(Path("f") + "/README.TXT"), modified);
  EXPECT_EQ(CountRecords(ListText()), 0);
}

// ---- Killed after the work: the page's outcome is already saved.

TEST_F(ListGuarantees, KilledAfterTheCompletedAndTheUninstallPage) {
  auto installer = Start();
  EXPECT_EQ(InstallInto(*installer, Path("k"))["stateName"], kDone);
  installer->Kill();
  EXPECT_TRUE(Recorded(ListText(), Path("k")));

  auto remover = Start();
  EXPECT_EQ(remover->Run({"click Button2", "click Button3", "click Button3"})["label"],
            "Installation has been removed");
  remover->Kill();
  EXPECT_FALSE(Recorded(ListText(), Path("k")));
  EXPECT_FALSE(FileExists(Path("k")));
}

// ---- Temp cleaners: TEMP's list is deleted; the copy still knows everything.

TEST_F(ListGuarantees, CopyOutlivesTempsList) {
  const std::string folder = RealInstall("c");
  const std::string text = ListText();
  EXPECT_EQ(ReadFile(CopyPath()), ReadFile(temp_ + kPathSeparator + kInstallListName));
  if (testing_support::KeepsRights()) {
    EXPECT_TRUE(testing_support::OwnerOnlyRights(CopyPath()));
  }
  std::filesystem::remove(temp_ + kPathSeparator + kInstallListName);

  auto driver = Start();
  EXPECT_EQ(driver->Show()["edit.text"], "Same version is installed ('Install' will overwrite or create new)");
  Screen screen = driver->Do("click Button2");
  EXPECT_EQ(screen["label"], "Installation inspected, status OK");
  EXPECT_EQ(screen["edit.text"], std::string(kVersion) + " \"" + folder + "\"");
  EXPECT_TRUE(driver->Do("close").Closed());

  if (!HaveInstall()) return;
  std::string out;
  EXPECT_EQ(StartInstall({"--inspect"})->Wait(&out), 0);
  EXPECT_NE(out.find(std::string(kVersion) + " \"" + folder + "\""), std::string::npos) << out;
  EXPECT_NE(out.find("Installation inspected, status OK"), std::string::npos) << out;
  // The next change writes TEMP's list again.
  RealInstall("d");
  EXPECT_TRUE(Recorded(ListText(), folder));
  EXPECT_EQ(CountRecords(ListText()), 2);
}

// ---- The lock: a holder that never lets go, and one that dies.

TEST_F(ListGuarantees, LockHeldTooLongChangesNothingAndADeadHolderFreesIt) {
  const std::string state = stateHome_ + kPathSeparator + "tarn";
  MakeFolder(state);
  ChildLaunch launch;
  launch.program = VXR4_LOCK_HOLDER;
  launch.args = {state + kPathSeparator + kInstallListLockName};
  ChildProcess holder(launch);
  char held[16] = {};
  ASSERT_NE(fgets(held, sizeof held, holder.Output()), nullptr);
  ASSERT_EQ(std::string(held).substr(0, 4), "held");  // a Windows console line ends in "\r\n"

  auto waiting = Start({"--lock-wait", "300"});
  auto started = std::chrono::steady_clock::now();
  Screen screen = InstallInto(*waiting, Path("w"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(screen["stateName"], "wzFailed");
  EXPECT_EQ(screen["label"], kBusy);
  EXPECT_FALSE(FileExists(Path("w")));
  EXPECT_FALSE(FileExists(temp_ + kPathSeparator + kInstallListName));

  // The default wait is a minute; the holder dies long before.
  auto patient = Start();
  patient->Run({"click Button3", "type " + Path("p"), "click Button3"});
  std::thread killer([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    holder.Kill();
  });
  started = std::chrono::steady_clock::now();
  EXPECT_EQ(patient->Do("click Button3")["stateName"], kDone);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  killer.join();
  EXPECT_TRUE(Recorded(ListText(), Path("p")));
}

// ---- Many at once: `install` started together, one TEMP.

TEST_F(ListGuarantees, EightInstallsIntoEightFoldersAllSucceed) {
  if (!HaveInstall()) GTEST_SKIP() << "this build has no `install`";
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int i = 0; i < 8; ++i) runs.push_back(StartInstall({"--unattended", "--folder", Path("p" + std::to_string(i))}));
  for (auto& run : runs) EXPECT_EQ(run->Wait(), 0);
  const std::string text = ListText();
  EXPECT_EQ(CountRecords(text), 8);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Recorded(text, Path("p" + std::to_string(i)))) << i;
}

TEST_F(ListGuarantees, ThreeOverwritesIntoOneFolderLeaveOneCompleteInstallation) {
  if (!HaveInstall()) GTEST_SKIP() << "this build has no `install`";
  const std::string folder = Path("one");
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(StartInstall({"--unattended", "--folder", folder, "--overwrite"}));
  int succeeded = 0;
  for (auto& run : runs) succeeded += run->Wait() == 0;
  EXPECT_GE(succeeded, 1);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, kDemoFiles);
  EXPECT_EQ(CountRecords(ListText()), 1);
  std::string out;
  EXPECT_EQ(StartInstall({"--inspect", "--folder", folder})->Wait(&out), 0);
  EXPECT_NE(out.find("Installation inspected, status OK"), std::string::npos) << out;
}

}  // namespace
}  // namespace e2e
