// The install path through install-driver: main page, folder page, overwrite
// confirmations, the install run with its completion and failure texts, and
// the InstallList saved when the window closes.
#include <sys/stat.h>

#include "e2e_fixture.h"
#include "platform/platform.h"
#include "records/install_list.h"

namespace e2e {
namespace {

using testing_support::FileExists;
using testing_support::MakeFolder;
using testing_support::WriteFile;

constexpr char kSelectInstall[] = "Select 'Install' to enter installation preferences";
constexpr char kNotAcceptable[] = "Folder name is not acceptable, please change it!";

// The driver arguments that choose a screen size, and the window position expected on it.
struct ScreenCase {
  std::vector<std::string> args;
  int left, top;
};

class CentringTest : public WizardE2E, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CentringTest, CentresTheWindowAndSetsTheTitle) {
  // The session is a temporary: its destructor finishes the driver at the end of this statement,
  // and the checks work on the returned copy of the screen.
  Screen screen = Start(GetParam().args)->Show();
  EXPECT_EQ(screen["title"], "VXR4 Installation");
  EXPECT_EQ(screen["left"], std::to_string(GetParam().left));
  EXPECT_EQ(screen["top"], std::to_string(GetParam().top));
}

// The two given widths fit a window 741 wide: (800 - 741) / 2 is 29, and (700 - 741) / 2 is -20,
// with the fraction dropped towards zero. On a screen smaller than the window the position is
// expected to go negative instead of stopping at 0.
INSTANTIATE_TEST_SUITE_P(Screens, CentringTest,
                         ::testing::Values(ScreenCase{{}, 141, 167},
                                           ScreenCase{{"--screen", "800x600"}, 29, 83},
                                           ScreenCase{{"--screen", "700x401"}, -20, -16}));

// What the InstallList holds when the driver starts; for kNothing the test writes no list at all.
enum class Recorded { kNothing, kSameVersion, kOtherVersionOnly };

struct MainCase {
  Recorded recorded;
  const char* edit;
  bool inspectEnabled;
};

class MainPageTest : public WizardE2E, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainPageTest, TellsWhatIsInstalled) {
  if (GetParam().recorded == Recorded::kSameVersion) {
    // The other version stands first, so the expected text appears only if the search goes on past
    // a record that does not match.
    WriteList(CraftRecord(Path("other"), 1, "VXR4 PRO 2.0") + CraftRecord(Path("same"), 1));
  } else if (GetParam().recorded == Recorded::kOtherVersionOnly) {
    WriteList(CraftRecord(Path("other"), 1, "VXR4 PRO 2.0"));
  }
  Screen screen = Start()->Show();
  EXPECT_EQ(screen["stateName"], "wzMain");
  EXPECT_EQ(screen["label"], kVersion);
  EXPECT_EQ(screen["edit.text"], GetParam().edit);
  EXPECT_TRUE(screen.Is("edit.readOnly"));
  EXPECT_EQ(screen["buttons.Button1.caption"], "Help");
  EXPECT_EQ(screen["buttons.Button2.caption"], "Inspect");
  EXPECT_EQ(screen["buttons.Button3.caption"], "Install");
  EXPECT_EQ(screen["buttons.Button4.caption"], "Exit");
  // Inspect depends on there being a record, not on its version: it is expected on for both kinds
  // of list and off without one.
  EXPECT_EQ(screen.Button(2), GetParam().inspectEnabled ? "on" : "off");
  EXPECT_EQ(screen.Button(5), "hidden");
  EXPECT_EQ(screen.Button(6), "hidden");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MainPageTest,
    ::testing::Values(
        MainCase{Recorded::kNothing, kSelectInstall, false},
        MainCase{Recorded::kSameVersion, "Same version is installed ('Install' will overwrite or create new)", true},
        MainCase{Recorded::kOtherVersionOnly,
                 "Another version is installed ('Install' will overwrite or create new)", true}));

TEST_F(WizardE2E, FolderPageJudgesTypedNames) {
  struct Row {
    const char* typed;
    bool acceptable;
  };
  // Refused are the empty name, a bare separator, a drive with nothing after it and a name
  // relative to a drive such as "D:Tools". Trailing separators, a relative name, a network share
  // and a later colon pass. Finish is not clicked for any row, so the names need not be usable on
  // the system running the test.
  const Row rows[] = {
      {"C:\\Program Files\\tarn\\VXR4", true}, {"C:\\Tools\\", true}, {"C:\\Tools\\\\", true},
      {"Tools", true}, {"\\\\server\\share", true}, {"C:\\a:b", true},
      {"C:\\", false}, {"C:/", false}, {"C:", false}, {"D:Tools", false},
      {"", false}, {"\\", false}, {"/", false},
  };
  auto driver = Start();
  Screen screen = driver->Do("click Button3");
  ASSERT_EQ(screen["stateName"], "wzFolder");
  EXPECT_EQ(screen["edit.text"], programFiles_ + kPathSeparator + "tarn" + kPathSeparator + "VXR4");
  EXPECT_EQ(screen["edit.color"], "clWindow");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    screen = driver->Run({std::string("type ") + row.typed, "click Button3"});
    // The page must not tidy the text, whether it accepts the name or not: "C:\Tools\\" keeps both
    // of its trailing separators.
    EXPECT_EQ(screen["edit.text"], row.typed);
    if (row.acceptable) {
      EXPECT_EQ(screen["stateName"], "wzReady");
      EXPECT_EQ(screen["label"], "Select 'Finish' to perform the installation");
      EXPECT_EQ(screen["buttons.Button3.caption"], "Finish");
      // The next row types into the folder page again. A refused name has stayed there, but an
      // accepted one has moved on to the ready page, where the text is not being edited.
      driver->Do("click Button2");  // "Back" to the folder page
    } else {
      EXPECT_EQ(screen["stateName"], "wzFolder");
      EXPECT_EQ(screen["label"], kNotAcceptable);
    }
  }
}

TEST_F(WizardE2E, BackKeepsTheTypedText) {
  auto driver = Start();
  // The last click is Back, so the text is left without having been judged by Next, and must still
  // be there when the folder page opens again.
  Screen screen = driver->Run({"click Button3", "type C:\\Tools\\\\", "click Button2"});
  EXPECT_EQ(screen["stateName"], "wzMain");
  screen = driver->Do("click Button3");
  EXPECT_EQ(screen["edit.text"], "C:\\Tools\\\\");
}

TEST_F(WizardE2E, TypingIsRefusedWhereEdit1IsReadOnly) {
  auto driver = Start();
  Screen screen = driver->Do("type C:\\Tools");
  // The refusal arrives as an error line ahead of the screen, and the text checked next shows that
  // the typing had no effect.
  ASSERT_EQ(screen.errors.size(), 1u);
  EXPECT_EQ(screen["edit.text"], kSelectInstall);
  screen = driver->Do("click Button5");
  // Do() starts with an empty error list, so this 1 is the click's own error and not the one left
  // from typing.
  EXPECT_EQ(screen.errors.size(), 1u);  // hidden
}

// The parameter tells whether an installed file is changed before the second run, which adds one
// more question to the path.
class OverwriteTest : public WizardE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(OverwriteTest, ConfirmsAndInstallsAgain) {
  const bool modified = GetParam();
  // A real installation gives both the files and the list record that the second driver has to
  // recognise.
  const std::string folder = RealInstall("inst");
  if (modified) ModifyFile(Path("inst") + "/README.TXT");

  auto driver = Start();
  Screen screen = driver->Run({"click Button3", "type " + folder, "click Button3"});
  EXPECT_EQ(screen["stateName"], "wzConfirmOverwrite");
  EXPECT_EQ(screen["label"], "The folder contains an installation, do you want to overwrite it?");
  EXPECT_EQ(screen["buttons.Button3.caption"], "Yes");
  EXPECT_EQ(screen.Button(5), "hidden");
  EXPECT_TRUE(screen.Is("edit.readOnly"));
  screen = driver->Do("click Button3");
  // An intact installation goes straight from the first Yes to the ready page; a changed
  // README.TXT brings the second question in between. Both ways meet at wzReady, and the
  // installation runs on the click after that.
  if (modified) {
    EXPECT_EQ(screen["stateName"], "wzConfirmRemoveModified");
    EXPECT_EQ(screen["label"], "The folder contains modified files, do you want to remove these?");
    screen = driver->Do("click Button3");
  }
  EXPECT_EQ(screen["stateName"], "wzReady");
  EXPECT_EQ(screen["edit.text"], folder);
  screen = driver->Do("click Button3");
  EXPECT_EQ(screen["stateName"], "wzDone") << screen["label"];
}

INSTANTIATE_TEST_SUITE_P(ModifiedFiles, OverwriteTest, ::testing::Bool());

// Installed as typed with two trailing separators, the folder is recorded
// plain, without them, and offered so again; "Next" finds the record, and the
// overwrite leaves that one record.
TEST_F(WizardE2E, OfferedFolderFindsItsOwnRecord) {
  const std::string folder = Path("new");
  const std::string separator(1, kPathSeparator);
  auto driver = Start();
  Screen screen = driver->Run({"click Button3", "type " + folder + separator + separator, "click Button3",
                               "click Button3"});
  ASSERT_EQ(screen["stateName"], "wzDone") << screen["label"];
  EXPECT_TRUE(driver->Do("click Button3").Closed());

  // The first window is closed by now. That order matters, because Start() runs before the
  // assignment destroys the old session, so two drivers could otherwise be open at once.
  driver = Start();
  screen = driver->Do("click Button3");
  EXPECT_EQ(screen["edit.text"], folder);
  screen = driver->Do("click Button3");
  ASSERT_EQ(screen["stateName"], "wzConfirmOverwrite");
  screen = driver->Run({"click Button3", "click Button3"});  // Yes, Finish
  ASSERT_EQ(screen["stateName"], "wzDone") << screen["label"];
  EXPECT_TRUE(driver->Do("click Button3").Closed());
  const std::string list = ListText();
  // rfind with position 0 tests only the start of the list. The quote straight after the folder
  // shows that neither trailing separator was recorded.
  EXPECT_EQ(list.rfind(std::string("A ") + kVersion + " \"" + folder + "\" ", 0), 0u) << list;
  // One record means that the first newline is also the last character. On an empty list both
  // sides would be npos and equal, which the check above rules out.
  EXPECT_EQ(list.find('\n'), list.size() - 1) << "one record";
  EXPECT_TRUE(FileExists(folder + "/VXR4.EXE"));
}

// The parameter is the command that closes the window after the installation: the OK button or the
// window's own close.
class FullInstallTest : public WizardE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullInstallTest, CompletesAndSavesTheListAtOnce) {
  auto driver = Start();
  Screen screen = driver->Run({"click Button3", "type " + Path("new"), "click Button3", "click Button3"});
  const std::string folder = Path("new");
  EXPECT_EQ(screen["stateName"], "wzDone");
  EXPECT_EQ(screen["label"],
            "The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\n"
            "in folder \"" + folder + "\"\n" + RunLine(folder));
  EXPECT_FALSE(screen.Is("edit.visible"));
  // Only OK is left: Button3 must be on and the other five hidden, so no way leads back into the
  // wizard from here.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(screen.Button(n), n == 3 ? "on" : "hidden") << n;
  EXPECT_EQ(screen["buttons.Button3.caption"], "OK");
  EXPECT_TRUE(FileExists(Path("new") + "/README.TXT"));
  const std::string record = ListText();  // saved before the page shows
  EXPECT_EQ(record.rfind(std::string("A ") + kVersion + " \"" + folder + "\" ", 0), 0u);

  screen = driver->Do(GetParam());
  EXPECT_TRUE(screen.Closed());
  EXPECT_EQ(driver->Finish(), 0);
  // Closing must leave the list exactly as it was saved when the installation completed, whichever
  // way the window was closed.
  EXPECT_EQ(ListText(), record);
  EXPECT_EQ(Start()->Show()["edit.text"], "Same version is installed ('Install' will overwrite or create new)");
}

INSTANTIATE_TEST_SUITE_P(Closing, FullInstallTest, ::testing::Values("click Button3", "close"));

// A '/' path, typed whole or from "~/", into folders that do not exist yet:
// the folder, done and inspect pages show no backslash.
class NoBackslashTest : public WizardE2E, public ::testing::WithParamInterface<const char*> {
 protected:
  // Set before the test body starts a driver, which inherits this process's environment and so
  // resolves "~" inside the scratch folder.
  void SetUp() override { testing_support::SetEnv("HOME", root_.path().c_str()); }  // the driver's home
  // The variable belongs to the whole test process, so later tests would see the scratch folder as
  // home if it were not put back.
  void TearDown() override { testing_support::SetEnv("HOME", home_.c_str()); }
  // Initialised while the fixture is being constructed, which is before SetUp() changes HOME, so
  // it holds the original value, or "/" if there was none.
  const std::string home_ = getenv("HOME") ? getenv("HOME") : "/";
};

TEST_P(NoBackslashTest, PagesShowSlashesOnly) {
  if (kPathSeparator != '/') GTEST_SKIP() << "the pages show the system's own separator, a backslash";
  const std::string folder = Path("apps/new/VXR4");
  // Both spellings name the same folder, because HOME is the scratch root here; the pages after
  // Finish are compared with the full path in either case.
  const std::string typed = std::string(GetParam()) == "~" ? "~/apps/new/VXR4" : folder;
  auto driver = Start();
  std::vector<Screen> screens{driver->Do("click Button3")};
  // The commands go one by one instead of through Run(), which gives back the last screen alone,
  // while the loop at the end looks at all of them.
  for (const std::string& command : std::vector<std::string>{"type " + typed, "click Button3", "click Button3"}) {
    screens.push_back(driver->Do(command));
  }
  EXPECT_EQ(screens.back()["stateName"], "wzDone");
  EXPECT_NE(screens.back()["label"].find("in folder \"" + folder + "\""), std::string::npos);
  EXPECT_TRUE(driver->Do("click Button3").Closed());

  screens.push_back(Start()->Do("click Button2"));  // Inspect
  EXPECT_EQ(screens.back()["edit.text"], std::string(kVersion) + " \"" + folder + "\"");
  for (const Screen& screen : screens) {
    EXPECT_EQ(screen["label"].find('\\'), std::string::npos) << screen["label"];
    EXPECT_EQ(screen["edit.text"].find('\\'), std::string::npos) << screen["edit.text"];
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, NoBackslashTest, ::testing::Values("path", "~"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // GoogleTest allows only letters, digits and underscores in a
                           // parameter's name, so "~" needs a word in its place.
                           return std::string(info.param) == "~" ? "FromHome" : "Whole";
                         });

// A record an earlier build wrote with backslashes is shown with '/' on the
// inspect, folder and completion pages; the list keeps it as it was until the
// installation is recorded anew.
TEST_F(WizardE2E, EarlierBackslashRecordIsShownWithSlashes) {
  if (kPathSeparator != '/') GTEST_SKIP() << "the backslash is the separator here";
  const std::string folder = RealInstall("apps/new/VXR4");
  // Only the part below "apps" gets backslashes; the scratch root in front of it keeps its
  // slashes, so the record mixes the two.
  const std::string earlier = Path("apps") + "\\new\\VXR4";
  std::string list = ListText();
  ASSERT_NE(list.find(folder), std::string::npos);
  // replace() changes `list` itself and returns it, so from here on `list` is the earlier form of
  // the text and serves for the comparison after closing.
  WriteList(list.replace(list.find(folder), folder.size(), earlier));

  auto driver = Start();
  Screen screen = driver->Do("click Button2");  // Inspect
  // Status OK shows that the installed files are found although the record spells their folder
  // with backslashes.
  EXPECT_EQ(screen["label"], "Installation inspected, status OK");
  EXPECT_EQ(screen["edit.text"], std::string(kVersion) + " \"" + folder + "\"");
  screen = driver->Run({"click Button2", "click Button3"});  // Back, Install
  EXPECT_EQ(screen["edit.text"], folder);
  EXPECT_TRUE(driver->Do("close").Closed());
  // Looking at the pages and closing must not rewrite the record, even though its folder was shown
  // in another spelling.
  EXPECT_EQ(ListText(), list);

  driver = Start();
  screen = driver->Run({"click Button3", "click Button3"});  // Install, Next
  EXPECT_EQ(screen["stateName"], "wzConfirmOverwrite");
  screen = driver->Run({"click Button3", "click Button3"});  // Yes, Finish
  EXPECT_NE(screen["label"].find("in folder \"" + folder + "\""), std::string::npos) << screen["label"];
  EXPECT_TRUE(driver->Do("click Button3").Closed());
  // The overwrite replaces the old spelling: the folder now stands with slashes, and no backslash
  // is left anywhere in the list.
  EXPECT_NE(ListText().find("\"" + folder + "\""), std::string::npos);
  EXPECT_EQ(ListText().find('\\'), std::string::npos);
}

// Payload blocks for the install run: the built-in one, or a shell script
// standing in for the extractor, with or without a correct checksum.
enum class Payload { kBuiltIn, kScriptMakingNothing, kDamaged };

// `name` has two uses: the test picks its preparation by it, and it becomes part of the test's
// name, so changing the wording of one of the first four cases needs the same change in the test
// body.
struct FailureCase {
  const char* name;
  Payload payload;
  const char* label;
};

class FailureTest : public WizardE2E, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // Gives the extra driver arguments for a payload and writes the file they point to, so it has to
  // run before the driver starts. The built-in payload needs neither.
  std::vector<std::string> PayloadArgs(Payload payload) const {
    if (payload == Payload::kBuiltIn) return {};
    // A delta of 1 makes the stored checksum wrong; with 0 the block is accepted and the failure
    // comes later, from a script that makes no archive.
    const uint32_t sumDelta = payload == Payload::kDamaged ? 1 : 0;
    WriteFile(Path("payload.bin"), testing_support::PayloadBlock(testing_support::StandInExtractor(), 0, sumDelta));
    return {"--payload", Path("payload.bin")};
  }
};

// Result 5 (exactly one entry listed) cannot happen here: a folder always
// lists "." and "..". A plain file in its place gives 4, also a system error.
TEST_P(FailureTest, ShowsTheFailureText) {
  const FailureCase& c = GetParam();
  std::string folder = Path("target");
  // Copied into a string so that == compares the characters; on the plain pointers it would
  // compare addresses.
  std::string name = c.name;
  if (name == "folder not empty") {
    MakeFolder(folder);
    WriteFile(folder + "/KEEP.TXT", "x");
  } else if (name == "folder name error") {
    WriteFile(Path("plain"), "x");
    // The parent is a plain file, so no folder can be made below it.
    folder = Path("plain") + "/sub";
  } else if (name == "TEMP not set") {
    // Start() passes temp_ as both TEMP and TMP, so emptying it leaves the driver without either
    // one.
    temp_ = "";
  } else if (name == "target is a file") {
    WriteFile(folder, "x");
  }
  // The obstacles above must be in place by now, as must temp_, which is copied into the child's
  // environment at launch.
  auto driver = Start(PayloadArgs(c.payload));
  // The clicks are Install, Next and Finish. The folder name itself is acceptable in each case, so
  // the failure shows up at Finish and not on the folder page.
  Screen screen = driver->Run({"click Button3", "type " + folder, "click Button3", "click Button3"});
  EXPECT_EQ(screen["stateName"], "wzFailed");
  EXPECT_EQ(screen["label"], c.label);
  EXPECT_EQ(screen["buttons.Button1.caption"], "Help");
  EXPECT_EQ(screen["buttons.Button2.caption"], "Back");
  EXPECT_EQ(screen.Button(1), "on");
  EXPECT_EQ(screen.Button(2), "on");
  EXPECT_EQ(screen.Button(3), "hidden");
  EXPECT_EQ(screen.Button(4), "on");
  EXPECT_EQ(screen["edit.text"], folder);
  EXPECT_TRUE(screen.Is("edit.readOnly"));
  // Back from a failure leads to the folder page, past the ready page, so that another folder can
  // be typed.
  EXPECT_EQ(driver->Do("click Button2")["stateName"], "wzFolder");
}

INSTANTIATE_TEST_SUITE_P(
    Results, FailureTest,
    ::testing::Values(
        FailureCase{"folder not empty", Payload::kBuiltIn, "Installation failed (folder is not empty)"},
        FailureCase{"folder name error", Payload::kBuiltIn, "Installation failed (folder name error)"},
        FailureCase{"TEMP not set", Payload::kBuiltIn, "Environment variable TEMP (TMP) is not correct set!"},
        FailureCase{"target is a file", Payload::kBuiltIn, "Installation failed (system error 4)"},
        FailureCase{"damaged payload", Payload::kDamaged, "Installation failed (system error 7)"},
        FailureCase{"extractor makes no archive", Payload::kScriptMakingNothing,
                    "Installation failed (system error 101)"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      // "folder not empty" becomes folder_not_empty, because a test name may not contain spaces.
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST_F(WizardE2E, BrowseWritesTheTrimmedFolderAndCancelKeepsTheText) {
  auto driver = Start();
  Screen screen = driver->Run({"click Button3", "type C:\\typed"});
  EXPECT_EQ(screen["dialog"], "null");

  // The `browse` command sets the dialog's answer in advance, so it has to come before the click
  // that opens the dialog. The last part of the accepted path counts as a file name and is
  // dropped: C:\Tools\VXR4\VXR4 gives C:\Tools\VXR4.
  screen = driver->Run({"browse accept C:\\Tools\\VXR4\\VXR4", "click Button5"});
  EXPECT_EQ(screen["stateName"], "wzFolder");
  EXPECT_EQ(screen["edit.text"], "C:\\Tools\\VXR4");
  EXPECT_EQ(screen["dialog.title"], "Enter Folder Name");
  // The dialog starts from the text as it stood before the answer replaced it.
  EXPECT_EQ(screen["dialog.initialDir"], "C:\\typed");

  screen = driver->Run({"browse cancel", "click Button5"});
  EXPECT_EQ(screen["edit.text"], "C:\\Tools\\VXR4");
  EXPECT_EQ(screen["dialog.initialDir"], "C:\\Tools\\VXR4");
  EXPECT_EQ(screen["dialog.fileName"], "VXR4");
  EXPECT_EQ(screen["label"], "Decide folder name for the compiler files");

  // A leading "~" is the home folder where the platform has one, as for "Next".
  const char* home = PlatHomeFolder();
  // Cancelling leaves "~/apps" in the edit, while the dialog is given the expanded folder; without
  // a home folder both keep the "~".
  screen = driver->Run({"type ~/apps", "browse cancel", "click Button5"});
  EXPECT_EQ(screen["dialog.initialDir"], home != nullptr ? home + std::string("/apps") : "~/apps");
  EXPECT_EQ(screen["edit.text"], "~/apps");
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The system's entry for an installation opens the window on its inspect
// page, from which Uninstall is one click; a folder without one opens the
// main page.
TEST_F(WizardE2E, OpensOnTheInspectPageOfTheFolderGiven) {
  // The folder asked for is the second record, so opening simply the first one in the list would
  // fail the check on the text. The crafted files are intact, which is why the status is OK.
  WriteList(CraftRecord(Path("first"), 1) + CraftRecord(Path("second"), 2));
  Screen screen = Start({"--folder", Path("second")})->Show();
  EXPECT_EQ(screen["stateName"], "wzInspect");
  EXPECT_EQ(screen["label"], "Installation inspected, status OK");
  EXPECT_EQ(screen["edit.text"], std::string(kVersion) + " \"" + Path("second") + "\"");
  EXPECT_EQ(screen.Button(3), "on");
  // This folder is in no record, and the window then opens as it would without the argument.
  EXPECT_EQ(Start({"--folder", Path("none")})->Show()["stateName"], "wzMain");
}

}  // namespace
}  // namespace e2e
