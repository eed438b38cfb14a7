// Help, inspection, details and uninstall through install-driver.
#include <algorithm>
#include <filesystem>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using testing_support::FileExists;
using testing_support::MakeFolder;
using testing_support::WriteFile;

// Expected in two places: after an uninstall, and on the inspect page of a record whose folder was
// already gone at start-up.
constexpr char kRemoved[] = "Installation has been removed";
// Expected when part of the uninstall fails. It says nothing about the record: that goes when a
// file could not be deleted, but stays when the whole folder had vanished after start-up.
constexpr char kNotRemoved[] = "Error, some file(s)/folder was not removed";
constexpr char kStatusOk[] = "Installation inspected, status OK";

// Builds the text the inspect page's edit box must show: the version, one space, then the folder
// in double quotes. With folder /t/c and version VXR4 PRO 2.0 it gives VXR4 PRO 2.0 "/t/c".
std::string VersionText(const std::string& folder, const std::string& version = kVersion) {
  return version + " \"" + folder + "\"";
}

// ---- Help.

struct HelpCase {
  // The state the steps must reach before help is opened.
  const char* from;
  // May hold the placeholders "type REC" and "type FULL". The cases are built before a fixture
  // exists, so the real scratch paths can only be filled in by the test body.
  std::vector<std::string> steps;
  // Compared as a prefix of the label. The closing bracket and the two spaces belong to it, so
  // "[1]  " cannot match page 10.
  const char* firstPage;
  const char* previous;  // "<<" and ">>" on the first page shown
  const char* next;
  // Usually the same as `from`, but help opened on the failed page returns to the folder page, so
  // the two are kept apart.
  const char* backTo;
  const char* label;
};

class HelpTest : public WizardE2E, public ::testing::WithParamInterface<HelpCase> {};

// Drives the wizard to the case's page, then clicks Button1 twice: the first click opens help, the
// second, now captioned "Exit Help", leaves it. Both scratch folders are prepared for all cases,
// so that a case's steps can name either one.
TEST_P(HelpTest, OpensAtItsPageAndReturns) {
  const HelpCase& c = GetParam();
  std::string record = Path("rec");
  WriteList(CraftRecord(record, 3));
  // One changed file is what brings up the question about modified files. Without it the steps of
  // kToRemoveModified would end on wzReady and the ASSERT on the state would fail.
  ModifyFile(CraftedFile(record, 1));
  // A folder without a record but with a file in it: the install into it fails because it is not
  // empty, which is how the failed page is reached.
  MakeFolder(Path("full"));
  WriteFile(Path("full") + "/KEEP.TXT", "x");

  auto driver = Start();
  std::vector<std::string> steps;
  for (const std::string& step : c.steps) {
    steps.push_back(step == "type REC" ? "type " + record : step == "type FULL" ? "type " + Path("full") : step);
  }
  Screen screen = driver->Run(steps);
  // Stops here if the steps ended elsewhere, since the checks below would then describe the help
  // of another page.
  ASSERT_EQ(screen["stateName"], c.from);
  screen = driver->Do("click Button1");
  EXPECT_EQ(screen["stateName"], "wzHelp");
  EXPECT_EQ(screen["label"].substr(0, std::string(c.firstPage).size()), c.firstPage);
  EXPECT_EQ(screen["color"], "clWhite");
  EXPECT_FALSE(screen.Is("edit.visible"));
  EXPECT_EQ(screen["buttons.Button1.caption"], "Exit Help");
  EXPECT_EQ(screen.Button(2), c.previous);
  EXPECT_EQ(screen.Button(3), c.next);
  EXPECT_EQ(screen.Button(5), "hidden");
  EXPECT_EQ(screen.Button(6), "hidden");
  EXPECT_EQ(screen.Button(4), "on");

  screen = driver->Do("click Button1");
  EXPECT_EQ(screen["stateName"], c.backTo);
  EXPECT_EQ(screen["label"], c.label);
  EXPECT_EQ(screen["color"], "clBtnFace");
  EXPECT_TRUE(screen.Is("edit.visible"));
  EXPECT_EQ(screen["buttons.Button1.caption"], "Help");
}

const std::vector<std::string> kToFolder = {"click Button3"};
// Stops before Finish is clicked, so a bare folder name is enough and nothing gets installed into
// it.
const std::vector<std::string> kToReady = {"click Button3", "type Tools", "click Button3"};
const std::vector<std::string> kToOverwrite = {"click Button3", "type REC", "click Button3"};
// The same path as kToOverwrite with one more click: Button3 agrees to the overwrite, and the
// modified file then raises the second question.
const std::vector<std::string> kToRemoveModified = {"click Button3", "type REC", "click Button3",
                                                    "click Button3"};
// The last click is Finish on the ready page. The folder's contents are not objected to before
// that point, so the failure comes from the install itself.
const std::vector<std::string> kToFailed = {"click Button3", "type FULL", "click Button3", "click Button3"};

INSTANTIATE_TEST_SUITE_P(
    States, HelpTest,
    ::testing::Values(
        HelpCase{"wzMain", {}, "[1]  ", "off", "on", "wzMain", kVersion},
        HelpCase{"wzFolder", kToFolder, "[3]  ", "on", "on", "wzFolder",
                 "Decide folder name for the compiler files"},
        HelpCase{"wzReady", kToReady, "[6]  ", "on", "on", "wzReady",
                 "Select 'Finish' to perform the installation"},
        HelpCase{"wzConfirmOverwrite", kToOverwrite, "[4]  ", "on", "on", "wzConfirmOverwrite",
                 "The folder contains an installation, do you want to overwrite it?"},
        HelpCase{"wzConfirmRemoveModified", kToRemoveModified, "[5]  ", "on", "on", "wzConfirmRemoveModified",
                 "The folder contains modified files, do you want to remove these?"},
        // The failed page hides ">>"; help shows it again, disabled on page 10.
        HelpCase{"wzFailed", kToFailed, "[10]  ", "on", "off", "wzFolder",
                 "Decide folder name for the compiler files"}));

// Covers what HelpTest leaves out for the failed page. There Button3 is hidden, and on page 10 it
// is shown but disabled, so stepping back to page 9 has to enable it before it can turn the page
// forward again.
TEST_F(WizardE2E, HelpFromAFailedInstallPagesForwardAfterBack) {
  MakeFolder(Path("full"));
  WriteFile(Path("full") + "/KEEP.TXT", "x");
  auto driver = Start();
  Screen screen = driver->Run({"click Button3", "type " + Path("full"), "click Button3", "click Button3"});
  ASSERT_EQ(screen["stateName"], "wzFailed");
  ASSERT_EQ(screen.Button(3), "hidden");
  driver->Do("click Button1");
  screen = driver->Do("click Button2");
  EXPECT_EQ(screen["label"].substr(0, 5), "[9]  ");
  EXPECT_EQ(screen.Button(3), "on");
  screen = driver->Do("click Button3");
  EXPECT_EQ(screen["label"].substr(0, 6), "[10]  ");
}

TEST_F(WizardE2E, HelpPagesAreTurnedUpToTenAndBack) {
  auto driver = Start();
  Screen screen = driver->Do("click Button1");
  EXPECT_EQ(screen["label"],
            "[1]  This installation program will extract the compiler files into a\n"
            "single folder (directory). It is also possible to inspect and\n"
            "uninstall previous installations. Up to 3 MB of free space is needed.");
  EXPECT_EQ(screen.Button(2), "off");
  EXPECT_EQ(screen.Button(3), "on");
  // Page 1 is already showing, so nine clicks lead through pages 2 to 10.
  for (int page = 2; page <= 10; ++page) {
    screen = driver->Do("click Button3");
    std::string label = screen["label"];
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    EXPECT_EQ(label.rfind("[" + std::to_string(page) + "]  ", 0), 0u) << label;
    bool endsWithLineFeed = !label.empty() && label.back() == '\n';
    EXPECT_EQ(endsWithLineFeed, page == 2 || page == 9 || page == 10) << page;
    // The count includes a closing line feed. Pages 2 and 9 hold three lines, each ended, giving
    // 3; pages 3 to 8 hold three lines with the last left open, giving 2; page 10 holds two ended
    // lines, also 2.
    EXPECT_EQ(std::count(label.begin(), label.end(), '\n'), page == 10 ? 2 : page == 2 || page == 9 ? 3 : 2)
        << page;
    EXPECT_EQ(screen.Button(2), "on");
    EXPECT_EQ(screen.Button(3), page == 10 ? "off" : "on");
  }
  EXPECT_EQ(screen["label"],
            "[10]  Installation may fail for several reasons. The folder name selected\n"
            "should be inspected or another folder name could be tried.\n");
  // Clicking a disabled button must be reported as an error and must not turn the page. The step
  // back that follows proves this by landing on page 9.
  EXPECT_EQ(driver->Do("click Button3").errors.size(), 1u);  // ">>" disabled on page 10
  screen = driver->Do("click Button2");
  EXPECT_EQ(screen["label"].substr(0, 5), "[9]  ");
  EXPECT_EQ(screen.Button(2), "on");
  EXPECT_EQ(screen.Button(3), "on");
}

// ---- A record of more than 1,000 files, as three archive headers can list:
// the file past the thousandth is seen missing, and the rest all go.

TEST_F(WizardE2E, LongRecordIsInspectedAndRemovedWhole) {
  const std::string folder = Path("long");
  WriteList(CraftRecord(folder, 1003));
  // Files are numbered from 0, so 1001 is the 1002nd of 1003. A scan that stopped after a thousand
  // entries would report 0 missing.
  std::filesystem::remove(CraftedFile(folder, 1001));

  auto driver = Start();
  Screen screen = driver->Do("click Button2");
  EXPECT_EQ(screen["label"], "Installation inspected, 0 file(s) found modified and 1 missing");
  screen = driver->Do("click Button3");
  ASSERT_EQ(screen["stateName"], "wzConfirmUninstall");
  screen = driver->Do("click Button3");
  EXPECT_EQ(screen["label"], kRemoved);
  EXPECT_FALSE(FileExists(CraftedFile(folder, 1002)));
  // The folder can only go once it is empty, so this also covers the files not checked one by one.
  // The file that was already missing does not count as a failed removal.
  EXPECT_FALSE(FileExists(folder));
}

// ---- The inspect page. A record whose folder was missing at start-up is
// browsed to below: alone it would leave the table empty.

struct InspectCase {
  // Also selects the set-up: the test compares this text to decide what to craft. A case renamed
  // here alone would silently be set up as an intact record.
  const char* name;
  const char* label;
  // Expected state of Button1, which is on only when a file is modified or missing.
  const char* details;
  const char* uninstall;
};

class InspectTest : public WizardE2E, public ::testing::WithParamInterface<InspectCase> {};

TEST_P(InspectTest, ShowsTheStatus) {
  const std::string name = GetParam().name;
  const std::string folder = Path("rec");
  std::string version = kVersion;
  char letter = 'A';
  if (name == "new installation") letter = 'B';
  if (name == "other version") version = "VXR4 PRO 2.0";
  WriteList(CraftRecord(folder, 8, version, letter));
  if (name == "modified and missing") {
    // The two index sets do not overlap, because a file is counted either as modified or as
    // missing. Of the files 0 to 7, three are changed, including the first and the last, and two
    // are deleted, which gives the 3 and 2 in the label.
    for (int i : {0, 3, 7}) ModifyFile(CraftedFile(folder, i));
    for (int i : {2, 5}) std::filesystem::remove(CraftedFile(folder, i));
  }

  auto driver = Start();
  Screen screen = driver->Do("click Button2");
  EXPECT_EQ(screen["stateName"], "wzInspect");
  EXPECT_EQ(screen["label"], GetParam().label);
  EXPECT_EQ(screen["edit.text"], VersionText(folder, version));
  EXPECT_TRUE(screen.Is("edit.readOnly"));
  EXPECT_EQ(screen["buttons.Button1.caption"], "Details");
  EXPECT_EQ(screen["buttons.Button3.caption"], "Uninstall");
  EXPECT_EQ(screen.Button(1), GetParam().details);
  EXPECT_EQ(screen.Button(2), "on");
  EXPECT_EQ(screen.Button(3), GetParam().uninstall);
  EXPECT_EQ(screen.Button(5), "off");  // a single record
  EXPECT_EQ(screen.Button(6), "off");
  EXPECT_EQ(driver->Do("click Button2")["stateName"], "wzMain");
}

INSTANTIATE_TEST_SUITE_P(
    Records, InspectTest,
    ::testing::Values(InspectCase{"intact", kStatusOk, "off", "on"},
                      InspectCase{"other version", kStatusOk, "off", "on"},
                      InspectCase{"modified and missing",
                                  "Installation inspected, 3 file(s) found modified and 2 missing", "on", "on"},
                      InspectCase{"new installation", "New installation", "off", "off"}));

TEST_F(WizardE2E, BrowsesEveryRecord) {
  const std::string a = Path("a"), b = Path("b"), c = Path("c");
  WriteList(CraftRecord(a, 1) + CraftRecord(b, 1) + CraftRecord(c, 1, "VXR4 PRO 2.0"));
  // Done before the driver starts, so the record is read with its folder already gone. It can
  // still be browsed to, but offers no uninstall.
  std::filesystem::remove_all(b);
  struct Step {
    const char* click;
    std::string edit;
    const char* label;
    const char* uninstall;
    const char* previous;
    const char* next;
  };
  // The page opens on a, although c is the last record: c has another version and b has no folder.
  // The walk then reaches the end, where Button6 is off, and turns back once to show that b looks
  // the same from either side.
  const Step steps[] = {
      {"click Button2", VersionText(a), kStatusOk, "on", "off", "on"},
      {"click Button6", VersionText(b), kRemoved, "off", "on", "on"},
      {"click Button6", VersionText(c, "VXR4 PRO 2.0"), kStatusOk, "on", "on", "off"},
      {"click Button5", VersionText(b), kRemoved, "off", "on", "on"},
  };
  auto driver = Start();
  for (const Step& step : steps) {
    Screen screen = driver->Do(step.click);
    SCOPED_TRACE(step.edit);
    EXPECT_EQ(screen["stateName"], "wzInspect");
    EXPECT_EQ(screen["edit.text"], step.edit);
    EXPECT_EQ(screen["label"], step.label);
    EXPECT_EQ(screen.Button(1), "off");  // nothing flagged
    EXPECT_EQ(screen.Button(3), step.uninstall);
    EXPECT_EQ(screen.Button(5), step.previous);
    EXPECT_EQ(screen.Button(6), step.next);
  }
}

// Every way onto a record's page looks at its files again: Inspect from the
// main page, Back from the details, a step to another record and back.
TEST_F(WizardE2E, InspectLooksAgainEachTime) {
  const std::string a = Path("a"), b = Path("b");
  WriteList(CraftRecord(a, 1) + CraftRecord(b, 4));  // b, the last, is shown first
  auto driver = Start();
  EXPECT_EQ(driver->Do("click Button2")["label"], kStatusOk);
  // Deleted while the inspect page is open. The new count is expected only after going back to the
  // main page and inspecting again.
  std::filesystem::remove(CraftedFile(b, 0));
  std::filesystem::remove(CraftedFile(b, 2));
  EXPECT_EQ(driver->Do("click Button2")["stateName"], "wzMain");
  Screen screen = driver->Do("click Button2");
  EXPECT_EQ(screen["label"], "Installation inspected, 0 file(s) found modified and 2 missing");
  EXPECT_EQ(screen.Button(1), "on");

  ModifyFile(CraftedFile(b, 1));
  EXPECT_EQ(driver->Do("click Button1")["stateName"], "wzDetails");
  // Of b's four files, 0 and 2 are gone and 1 is changed. Deleting file 3 below leaves all four
  // flagged, hence 1 modified and 3 missing at the end.
  EXPECT_EQ(driver->Do("click Button2")["label"], "Installation inspected, 1 file(s) found modified and 2 missing");

  std::filesystem::remove(CraftedFile(b, 3));
  EXPECT_EQ(driver->Do("click Button5")["edit.text"], VersionText(a));
  EXPECT_EQ(driver->Do("click Button6")["label"], "Installation inspected, 1 file(s) found modified and 3 missing");
}

// ---- The details page.

TEST_F(WizardE2E, DetailsWalkOverRowsTwoFiveAndNine) {
  const std::string folder = Path("rec");
  WriteList(CraftRecord(folder, 12));
  ModifyFile(CraftedFile(folder, 2));
  std::filesystem::remove(CraftedFile(folder, 5));
  ModifyFile(CraftedFile(folder, 9));
  struct Step {
    const char* click;
    const char* edit;
    const char* previous;
    const char* next;
  };
  // Button1 opens the details at the first flagged file, and Button6 and Button5 then move between
  // flagged files only, passing over the intact ones. Each arrow is off at its end of the flagged
  // files, not of the record.
  const Step steps[] = {
      {"click Button1", "File 'F02.TXT' is modified", "off", "on"},
      {"click Button6", "File 'F05.TXT' is missing", "on", "on"},
      {"click Button6", "File 'F09.TXT' is modified", "on", "off"},
      {"click Button5", "File 'F05.TXT' is missing", "on", "on"},
      {"click Button5", "File 'F02.TXT' is modified", "off", "on"},
  };
  auto driver = Start();
  Screen screen = driver->Do("click Button2");
  const std::string status = "Installation inspected, 2 file(s) found modified and 1 missing";
  ASSERT_EQ(screen["label"], status);
  for (const Step& step : steps) {
    screen = driver->Do(step.click);
    SCOPED_TRACE(step.edit);
    EXPECT_EQ(screen["stateName"], "wzDetails");
    EXPECT_EQ(screen["label"], status);
    EXPECT_EQ(screen["edit.text"], step.edit);
    EXPECT_EQ(screen.Button(1), "hidden");
    EXPECT_EQ(screen.Button(3), "hidden");
    EXPECT_EQ(screen.Button(5), step.previous);
    EXPECT_EQ(screen.Button(6), step.next);
  }
  // Back looks again: the missing file written anew counts as modified.
  WriteFile(CraftedFile(folder, 5), "file 5\n");
  screen = driver->Do("click Button2");
  EXPECT_EQ(screen["stateName"], "wzInspect");
  // The two modified files plus the rewritten F05.TXT make 3, and nothing is missing any more.
  EXPECT_EQ(screen["label"], "Installation inspected, 3 file(s) found modified and 0 missing");
  EXPECT_EQ(screen.Button(1), "on");
  EXPECT_EQ(screen.Button(3), "on");
}

TEST_F(WizardE2E, DetailsOfASingleFlaggedFile) {
  const std::string folder = Path("rec");
  WriteList(CraftRecord(folder, 4));
  std::filesystem::remove(CraftedFile(folder, 3));
  auto driver = Start();
  Screen screen = driver->Run({"click Button2", "click Button1"});
  EXPECT_EQ(screen["edit.text"], "File 'F03.TXT' is missing");
  EXPECT_EQ(screen.Button(5), "off");
  EXPECT_EQ(screen.Button(6), "off");
}

// ---- Uninstall.

enum class Sabotage { kNone, kFileBecomesFolder, kFolderDeleted, kEditedAfterScan, kFolderOpenedToOthers };

struct UninstallCase {
  // Also supplies the test's name suffix, so it must stay unique among the cases once spaces and
  // hyphens are replaced.
  const char* name;
  // Applied before the driver starts, so the scan sees the change and the question about modified
  // files is asked.
  bool modify;
  const char* answer;  // to the question about modified files, or null
  Sabotage sabotage;
  // May be null only for kFolderOpenedToOthers, whose expected label is written out in the test.
  // In the other cases a std::string is built from it, which a null pointer would break.
  const char* label;
  // Independent of recordStays: keeping a modified file leaves the folder without a record, while
  // a folder deleted after start-up leaves a record without a folder.
  bool folderStays;
  bool recordStays;
};

class UninstallTest : public WizardE2E, public ::testing::WithParamInterface<UninstallCase> {};

// The order matters: `modify` takes effect before the scan, the sabotage after the inspect page
// has scanned but before the uninstall starts. The uninstall therefore meets a disk that differs
// from what the page knows.
TEST_P(UninstallTest, RemovesTheInstallation) {
  const UninstallCase& c = GetParam();
  const std::string recorded = RealInstall("inst");
  const std::string folder = Path("inst");
  if (c.modify) ModifyFile(folder + "/README.TXT");

  auto driver = Start();
  Screen screen = driver->Do("click Button2");
  if (c.sabotage == Sabotage::kFileBecomesFolder) {
    // Unchanged when scanned; now a folder of that name, which no file
    // deletion removes.
    std::filesystem::remove(folder + "/INSTALL.TXT");
    // The inner folder keeps INSTALL.TXT from being empty, so removing it as an empty folder would
    // fail as well.
    MakeFolder(folder + "/INSTALL.TXT/inner");
  } else if (c.sabotage == Sabotage::kFolderDeleted) {
    std::filesystem::remove_all(folder);
  } else if (c.sabotage == Sabotage::kEditedAfterScan) {
    ModifyFile(folder + "/README.TXT");  // never offered for removal
  } else if (c.sabotage == Sabotage::kFolderOpenedToOthers) {
    // Anyone could now swap a name in it for a link to another folder.
    if (!testing_support::KeepsRights()) GTEST_SKIP() << "no rights for others here";
    std::filesystem::permissions(folder, std::filesystem::perms::all);
  }
  screen = driver->Do("click Button3");
  if (c.answer != nullptr) {
    EXPECT_EQ(screen["stateName"], "wzConfirmUninstallModified");
    EXPECT_EQ(screen["label"], "The folder contains modified files, do you want to remove these?");
    EXPECT_EQ(screen["buttons.Button2.caption"], "No");
    EXPECT_EQ(screen["buttons.Button3.caption"], "Yes");
    screen = driver->Do(std::string("click ") + (std::string(c.answer) == "No" ? "Button2" : "Button3"));
  }
  // Without an answer this page must follow at once. That includes the file edited after the scan:
  // no question is asked about it, and the uninstall has to notice the change by itself.
  EXPECT_EQ(screen["stateName"], "wzConfirmUninstall");
  EXPECT_EQ(screen["label"], "Select 'Finish' to perform the uninstallation");
  EXPECT_EQ(screen["edit.text"], VersionText(recorded));
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(screen.Button(n), n == 2 || n == 3 || n == 4 ? "on" : "hidden") << n;
  }
  EXPECT_EQ(screen["buttons.Button3.caption"], "Finish");

  screen = driver->Do("click Button3");
  const bool refused = c.sabotage == Sabotage::kFolderOpenedToOthers;
  EXPECT_EQ(screen["stateName"], "wzInspect");
  // Refused, the page scans the untouched files again and says why.
  EXPECT_EQ(screen["label"], refused ? "Installation inspected, status OK\nA folder or a folder above it is a link "
                                       "or may be changed by other users"
                                     : std::string(c.label));
  // After a refusal the uninstall can be tried again. In the other cases it is off, even where the
  // record stays because the folder had vanished.
  EXPECT_EQ(screen.Button(3), refused ? "on" : "off");
  EXPECT_EQ(FileExists(folder), c.folderStays);
  // README.TXT survives for three reasons: the user answered "No", it was edited after the scan,
  // or the uninstall was refused. When INSTALL.TXT is the obstacle, README.TXT must still go.
  bool readmeKept = (c.answer != nullptr && std::string(c.answer) == "No") ||
                    c.sabotage == Sabotage::kEditedAfterScan || refused;
  EXPECT_EQ(FileExists(folder + "/README.TXT"), readmeKept);
  // Not touched by the sabotage of single files, so it shows that one file that cannot be deleted
  // does not stop the removal of the rest.
  EXPECT_EQ(FileExists(folder + "/LICENSE.TXT"), refused);

  screen = driver->Do("click Button2");
  // A refused uninstall removed nothing, so the main page still sees ours.
  EXPECT_EQ(screen["edit.text"], c.recordStays ? "Same version is installed ('Install' will overwrite or create new)"
                                                : "Select 'Install' to enter installation preferences");
  EXPECT_TRUE(driver->Do("close").Closed());
  EXPECT_EQ(ListText().find(recorded) != std::string::npos, c.recordStays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallTest,
    ::testing::Values(
        UninstallCase{"clean", false, nullptr, Sabotage::kNone, kRemoved, false, false},
        UninstallCase{"modified kept", true, "No", Sabotage::kNone, kRemoved, true, false},
        UninstallCase{"modified removed", true, "Yes", Sabotage::kNone, kRemoved, false, false},
        UninstallCase{"file not deletable", false, nullptr, Sabotage::kFileBecomesFolder, kNotRemoved, true, false},
        UninstallCase{"file edited after the scan", false, nullptr, Sabotage::kEditedAfterScan, kNotRemoved, true,
                      false},
        UninstallCase{"folder deleted after start-up", false, nullptr, Sabotage::kFolderDeleted, kNotRemoved, false,
                      true},
        UninstallCase{"folder opened to others", false, nullptr, Sabotage::kFolderOpenedToOthers, nullptr, true,
                      true}),
    [](const ::testing::TestParamInfo<UninstallCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "folder deleted
      // after start-up" becomes "folder_deleted_after_start_up".
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ' || ch == '-') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace e2e
