// The program `install` itself, run with options and without a display, as an
// ordinary user: the native defaults, files planted by another user in a
// shared TEMP, case-sensitive folder look-ups, and each command's outcome.
// As root the program runs under a user id of its own; otherwise as the user
// running the tests, and the cases that need another user are skipped.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/install_list.h"
#include "support/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::MakeFolder;
using testing_support::ReadFile;
using testing_support::WriteFile;

using testing_support::kUserUid;  // the ordinary user when the tests run as root
constexpr char kTempNotSet[] = "Environment variable TEMP (TMP) is not correct set!\n";
constexpr char kFolderRefused[] =
    "Installation failed (folder name error)\n"
    "The folder, or a folder above it, is a link or may be changed by other users: choose a folder of your own\n";
constexpr char kUninstallRefused[] = "A folder or a folder above it is a link or may be changed by other users\n";

std::string Completed(const std::string& folder) {
  return "The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\nin folder \"" +
         folder + "\"\n";
}

struct Outcome {
  int code;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, (size_t)n);
  close(fd);
  return text;
}

class UnattendedE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    asRoot_ = geteuid() == 0;
    chmod(root_.path().c_str(), 0755);
    for (const std::string& folder : {home_, temp_}) MakeOwn(folder);
  }

  // A folder of the user running `install`.
  void MakeOwn(const std::string& folder) const {
    MakeFolder(folder);
    if (asRoot_) {
      ASSERT_EQ(chown(folder.c_str(), kUserUid, kUserUid), 0);
    }
  }

  // Runs `install` with HOME and only the variables given (unset: absent).
  Outcome Install(const std::vector<std::string>& args, const std::map<std::string, std::string>& vars) const {
    std::vector<std::string> env{"HOME=" + home_, "PATH=/usr/bin:/bin"};
    for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
    for (char** e = environ; *e != nullptr; ++e) {
      if (strncmp(*e, "ASAN_", 5) == 0 || strncmp(*e, "UBSAN_", 6) == 0 || strncmp(*e, "LSAN_", 5) == 0) {
        env.push_back(*e);
      }
    }
    std::vector<char*> argv{const_cast<char*>(VXR4_INSTALL)}, envp;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& var : env) envp.push_back(const_cast<char*>(var.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {-1, "", "no pipe"};
    pid_t child = fork();
    if (child == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      if (asRoot_ && (setgroups(0, nullptr) != 0 || setgid(kUserUid) != 0 || setuid(kUserUid) != 0)) _exit(126);
      umask(umask_);
      execve(VXR4_INSTALL, argv.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Outcome outcome{-1, ReadAll(out[0]), ReadAll(err[0])};
    int status = 0;
    waitpid(child, &status, 0);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  // Runs a shell command as another user, as that user would type it.
  static int AsOtherUser(const std::string& command) {
    pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(testing_support::kOtherUid) != 0 ||
          setuid(testing_support::kOtherUid) != 0) {
        _exit(126);
      }
      execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::map<std::string, std::string> TempVars() const {
    return {{"TEMP", temp_}, {"TMP", temp_}, {"ProgramFiles", root_ / "pf"}};
  }

  testing_support::ScratchFolder root_;
  const std::string home_ = root_ / "home";
  const std::string temp_ = root_ / "temp";
  bool asRoot_ = false;
  mode_t umask_ = 022;  // the user's, for every run of `install`
};

// ---- Nothing set: the desktop's folders ----

enum class StateFolder { kFresh, kLink, kOtherOwner, kNotAFolder };

std::string StateFolderName(const ::testing::TestParamInfo<StateFolder>& info) {
  const char* const names[] = {"Fresh", "Link", "OtherOwner", "NotAFolder"};
  return names[(int)info.param];
}

class DefaultsTest : public UnattendedE2E, public ::testing::WithParamInterface<StateFolder> {};

TEST_P(DefaultsTest, InstallIntoLocalOptWithAPrivateStateFolder) {
  const std::string state = home_ + "/.local/state/tarn";
  const std::string installed = home_ + "/.local/opt/tarn/VXR4";
  const std::string elsewhere = home_ + "/elsewhere";
  MakeOwn(elsewhere);
  if (GetParam() != StateFolder::kFresh) {  // else the parents are made too
    MakeOwn(home_ + "/.local");
    MakeOwn(home_ + "/.local/state");
  }
  switch (GetParam()) {
    case StateFolder::kFresh: break;
    case StateFolder::kLink: fs::create_directory_symlink(elsewhere, state); break;
    case StateFolder::kOtherOwner:
      if (!asRoot_) GTEST_SKIP() << "another user's folder needs root";
      MakeFolder(state);
      ASSERT_EQ(chown(state.c_str(), testing_support::kOtherUid, testing_support::kOtherUid), 0);
      break;
    case StateFolder::kNotAFolder: WriteFile(state, "x"); break;
  }

  Outcome outcome = Install({"--unattended"}, {});
  if (GetParam() != StateFolder::kFresh) {
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, kTempNotSet);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(FileExists(installed));
    if (GetParam() == StateFolder::kOtherOwner) {
      EXPECT_TRUE(fs::is_empty(state));
    }
    return;
  }
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(installed));
  EXPECT_TRUE(FileExists(installed + "/VXR4.EXE"));
  struct stat info;
  ASSERT_EQ(lstat(state.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(FileExists(state + "/" + kInstallListName));
  EXPECT_EQ(Install({"--inspect"}, {}).out, "VXR4 DEMO 1.0E \"" + installed + "\"\nInstallation inspected, status OK\n");
}

INSTANTIATE_TEST_SUITE_P(States, DefaultsTest,
                         ::testing::Values(StateFolder::kFresh, StateFolder::kLink, StateFolder::kOtherOwner,
                                           StateFolder::kNotAFolder),
                         StateFolderName);

// ---- Another user plants files in a shared sticky TEMP and TMP ----

class PlantedTest : public UnattendedE2E {
 protected:
  void SetUp() override {
    UnattendedE2E::SetUp();
    if (!asRoot_) GTEST_SKIP() << "planting as another user needs root";
    MakeFolder(shared_);
    chmod(shared_.c_str(), 01777);
  }
  void Plant(const std::string& name, const std::string& bytes) const {
    WriteFile(shared_ + "/" + name, bytes);
    ASSERT_EQ(chown((shared_ + "/" + name).c_str(), testing_support::kOtherUid, testing_support::kOtherUid), 0);
  }
  std::map<std::string, std::string> SharedVars() const { return {{"TEMP", shared_}, {"TMP", shared_}}; }

  const std::string shared_ = root_ / "shared";
};

TEST_F(PlantedTest, ArchiveIsNeverInstalled) {
  const std::string program = "#!/bin/sh\necho planted\n";
  Plant("VXHAROP2.TMP", "VXR4.EXE 16235 " + std::to_string(program.size()) + " <" + program);
  Outcome outcome = Install({"--unattended", "--folder", home_ + "/inst"}, SharedVars());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "Installation failed (system error 8)\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(FileExists(home_ + "/inst/VXR4.EXE"));
}

TEST_F(PlantedTest, ListCountsAsAbsent) {
  MakeOwn(home_ + "/inst");
  Plant(kInstallListName, testing_support::StoredList(testing_support::RecordLine(home_ + "/inst")));
  Outcome outcome = Install({"--inspect"}, SharedVars());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "No installation is recorded\n");
}

// ---- Another user's folders on the way ----

class OtherUsersTest : public UnattendedE2E {
 protected:
  void SetUp() override {
    UnattendedE2E::SetUp();
    if (!asRoot_) GTEST_SKIP() << "another user's folder needs root";
    MakeFolder(open_);
    ASSERT_EQ(chown(open_.c_str(), testing_support::kOtherUid, testing_support::kOtherUid), 0);
    ASSERT_EQ(chmod(open_.c_str(), 0777), 0);
  }
  const std::string open_ = root_ / "open";  // the other user's, mode 777
};

TEST_F(OtherUsersTest, TargetInOrBelowTheirFolderIsRefusedWithNothingWritten) {
  const std::string refused = kFolderRefused;
  for (const std::string& folder : {open_ + "/VXR4", open_, open_ + "/a/b/VXR4"}) {
    SCOPED_TRACE(folder);
    Outcome outcome = Install({"--unattended", "--folder", folder}, TempVars());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, refused);
    EXPECT_TRUE(fs::is_empty(open_));
    EXPECT_TRUE(fs::is_empty(temp_));
  }
}

TEST_F(OtherUsersTest, TargetInAStickyFolderInstalls) {
  const std::string sticky = root_ / "sticky";
  MakeFolder(sticky);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  Outcome outcome = Install({"--unattended", "--folder", sticky + "/x/VXR4"}, TempVars());
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(sticky + "/x/VXR4"));
}

// TEMP of the user's own but open to all, and a state folder below the other
// user's folder: nothing is written or run.
TEST_F(OtherUsersTest, TempOrStateFolderOthersMayChangeIsNotCorrect) {
  const std::string openTemp = root_ / "opentemp";
  MakeOwn(openTemp);
  ASSERT_EQ(chmod(openTemp.c_str(), 0777), 0);
  const std::string target = home_ + "/apps/VXR4";
  for (const auto& vars : {std::map<std::string, std::string>{{"TEMP", openTemp}, {"TMP", openTemp}},
                           std::map<std::string, std::string>{{"TEMP", temp_}, {"TMP", openTemp}},
                           std::map<std::string, std::string>{{"XDG_STATE_HOME", open_ + "/state"}}}) {
    SCOPED_TRACE(vars.begin()->second);
    Outcome outcome = Install({"--unattended", "--folder", target}, vars);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, kTempNotSet);
    EXPECT_TRUE(fs::is_empty(openTemp));
    EXPECT_TRUE(fs::is_empty(temp_));
    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(FileExists(open_ + "/state/tarn/VXHAROPX.EXE"));
  }
}

// The other user's link on the way to a folder of the user's, in a sticky
// folder where anyone may make names: followed, it would let them switch the
// install to another of the user's folders at any moment.
TEST_F(OtherUsersTest, TheirLinkOnTheWayIsRefused) {
  const std::string sticky = root_ / "sticky", apps = home_ + "/apps";
  MakeFolder(sticky);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  MakeOwn(apps);
  ASSERT_EQ(AsOtherUser("ln -s '" + apps + "' '" + sticky + "/way'"), 0);
  Outcome outcome = Install({"--unattended", "--folder", sticky + "/way/VXR4"}, TempVars());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, kFolderRefused);
  EXPECT_TRUE(fs::is_empty(apps));
  EXPECT_TRUE(fs::is_empty(temp_));
}

// A recorded folder reached through a folder opened to others since, or
// through the other user's link where the user's folder was: the uninstall
// refuses, deletes nothing, and keeps the record. Followed, it would delete
// the user's other installation.
TEST_F(OtherUsersTest, UninstallRefusesWhatOthersMayChangeOnTheWay) {
  const std::string precious = home_ + "/precious";
  ASSERT_EQ(Install({"--unattended", "--folder", precious + "/VXR4"}, TempVars()).code, 0);
  const size_t files = (size_t)std::distance(fs::directory_iterator(precious + "/VXR4"), fs::directory_iterator());
  const std::string sticky = root_ / "sticky", pub = home_ + "/pub";
  MakeFolder(sticky);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  MakeOwn(pub);
  MakeOwn(sticky + "/d");
  struct Case {
    const char* label;
    std::string recorded;
    std::string owner;      // the folder the user moves aside or opens to all
    std::string attack;     // what the other user then does
  } cases[] = {
      {"opened to others", pub + "/a/VXR4", pub, "mv '" + pub + "/a' '" + pub + "/a.old' && ln -s '" + precious +
                                                     "' '" + pub + "/a'"},
      {"their link", sticky + "/d/VXR4", sticky + "/d", "ln -s '" + precious + "' '" + sticky + "/d'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(Install({"--unattended", "--folder", c.recorded}, TempVars()).code, 0);
    if (c.owner == pub) {
      ASSERT_EQ(chmod(pub.c_str(), 0777), 0);
    } else {
      ASSERT_EQ(rename(c.owner.c_str(), (c.owner + ".moved").c_str()), 0);
    }
    ASSERT_EQ(AsOtherUser(c.attack), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--uninstall", "--folder", c.recorded},
          std::vector<std::string>{"--uninstall", "--folder", c.recorded, "--remove-modified"}}) {
      Outcome outcome = Install(args, TempVars());
      EXPECT_EQ(outcome.code, 1);
      EXPECT_EQ(outcome.err, kUninstallRefused);
    }
    EXPECT_EQ((size_t)std::distance(fs::directory_iterator(precious + "/VXR4"), fs::directory_iterator()), files);
    EXPECT_NE(Install({"--inspect"}, TempVars()).out.find("\"" + c.recorded + "\""), std::string::npos);
  }
}

// Another user's file under the new list's plain name, or in the list's own
// place: the installation is still recorded (in TEMP, or else in the copy,
// with a note), and --inspect finds it.
TEST_F(PlantedTest, SaveFilesDoNotLoseTheRecord) {
  const std::string folder = home_ + "/inst";
  for (const char* planted : {kInstallListNewName, kInstallListName}) {
    SCOPED_TRACE(planted);
    Plant(planted, "planted");
    Outcome outcome = Install({"--unattended", "--folder", folder}, SharedVars());
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, Completed(folder));
    bool tempKept = std::string(planted) == kInstallListName;
    EXPECT_EQ(outcome.err, tempKept ? "The list of installations in TEMP was not updated; its copy in the private "
                                      "folder holds the change\n"
                                    : "");
    EXPECT_EQ(ReadFile(shared_ + "/" + planted), "planted");
    EXPECT_EQ(Install({"--inspect"}, SharedVars()).out,
              "VXR4 DEMO 1.0E \"" + folder + "\"\nInstallation inspected, status OK\n");
    ASSERT_EQ(Install({"--uninstall", "--folder", folder}, SharedVars()).code, 0);
  }
}

// ---- A private group: umask 002, as Fedora and RHEL give such users ----

// The user's group is their own (no other user has it or is listed in it):
// what the program makes group-writable under umask 002 is still the user's.
class PrivateGroupTest : public UnattendedE2E {
 protected:
  void SetUp() override {
    UnattendedE2E::SetUp();
    if (!asRoot_) GTEST_SKIP() << "the user's private group needs the tests' own user";
    umask_ = 002;
  }
};

TEST_F(PrivateGroupTest, FoldersMadeUnderUmask002AreTheUsersOwn) {
  const std::string installed = home_ + "/.local/opt/tarn/VXR4", apps = home_ + "/apps/VXR4";
  Outcome outcome = Install({"--unattended"}, {});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(installed));
  struct stat info;
  ASSERT_EQ(stat(installed.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0775u);  // made with the user's umask
  outcome = Install({"--unattended", "--folder", "~/apps/VXR4"}, {});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(apps));
  // A state folder and a list the group may write are the user's own too.
  const std::string state = home_ + "/.local/state";
  ASSERT_EQ(chmod(state.c_str(), 0775), 0);
  ASSERT_EQ(chmod((state + "/tarn/" + kInstallListName).c_str(), 0664), 0);
  EXPECT_EQ(Install({"--inspect"}, {}).out, "VXR4 DEMO 1.0E \"" + installed + "\"\nInstallation inspected, status OK\n"
                                            "VXR4 DEMO 1.0E \"" + apps + "\"\nInstallation inspected, status OK\n");
}

// A group with another member lets that user in: a folder it may write is
// refused as the target, and as TEMP.
TEST_F(PrivateGroupTest, GroupWithAnotherMemberIsOthers) {
  long group = testing_support::GroupWithAnotherMember();
  if (group < 0) GTEST_SKIP() << "no account with a group of its own here";
  const std::string shared = home_ + "/shared";
  MakeOwn(shared);
  ASSERT_EQ(chown(shared.c_str(), kUserUid, (gid_t)group), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0775), 0);
  Outcome outcome = Install({"--unattended", "--folder", shared + "/VXR4"}, TempVars());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, kFolderRefused);
  outcome = Install({"--unattended", "--folder", home_ + "/inst"}, {{"TEMP", shared}, {"TMP", shared}});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, kTempNotSet);
  EXPECT_TRUE(fs::is_empty(shared));
  EXPECT_FALSE(FileExists(home_ + "/inst"));
}

// TMP set but empty would send the archives to the current folder unchecked.
TEST_F(UnattendedE2E, EmptyTmpIsNotCorrect) {
  Outcome outcome = Install({"--unattended", "--folder", home_ + "/inst"}, {{"TEMP", temp_}, {"TMP", ""}});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, kTempNotSet);
  EXPECT_TRUE(fs::is_empty(temp_));
  EXPECT_FALSE(FileExists(home_ + "/inst"));
}

// ---- Each command ----

// "<F>" stands for the installation folder, "<G>" for a folder without one.
// "MODIFY" changes an installed file between two runs.
struct Step {
  std::vector<std::string> args;
  int code;
  std::string out, err;  // kUsage: the usage text
};

constexpr char kUsage[] = "*";

std::string Filled(std::string text, const std::string& f, const std::string& g) {
  for (size_t at; (at = text.find("<F>")) != std::string::npos;) text.replace(at, 3, f);
  for (size_t at; (at = text.find("<G>")) != std::string::npos;) text.replace(at, 3, g);
  return text;
}

class CommandTest : public UnattendedE2E {
 protected:
  void SetUp() override {
    UnattendedE2E::SetUp();
    MakeOwn(g_);
  }
  // Runs the steps in order against one TEMP.
  void RunSteps(const std::vector<Step>& steps) const {
    for (const Step& step : steps) {
      std::vector<std::string> args;
      for (const std::string& arg : step.args) args.push_back(Filled(arg, f_, g_));
      SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args.back() : ""));
      if (args[0] == "MODIFY") {
        WriteFile(f_ + "/README.TXT", "changed");
        continue;
      }
      Outcome outcome = Install(args, TempVars());
      EXPECT_EQ(outcome.code, step.code);
      for (auto [expected, actual] : {std::pair{step.out, outcome.out}, std::pair{step.err, outcome.err}}) {
        if (expected == kUsage) {
          EXPECT_EQ(actual.rfind("usage: install", 0), 0u) << actual;
        } else {
          EXPECT_EQ(actual, Filled(expected, f_, g_));
        }
      }
    }
  }
  const std::string f_ = home_ + "/apps/VXR4";
  const std::string g_ = home_ + "/other";
};

const char kNoneInG[] = "No installation is recorded in folder \"<G>\"\n";

TEST_F(CommandTest, Unattended) {
  RunSteps({
      {{"--unattended", "--folder", "C:"}, 1, "", "Folder name is not acceptable, please change it!\n"},
      {{"--unattended", "--folder", "<F>/"}, 0, Completed("<F>"), ""},
      {{"--unattended", "--folder", "<F>"}, 1, "", "The folder contains an installation, do you want to overwrite it?\n"},
      {{"MODIFY"}, 0, "", ""},
      {{"--unattended", "--folder", "<F>", "--overwrite"}, 0, Completed("<F>"), ""},
  });
  EXPECT_NE(ReadFile(f_ + "/README.TXT"), "changed");
}

// Bytes a record line cannot carry are refused before anything is done, and
// the installations recorded earlier are all still known.
TEST_F(CommandTest, NamesTheListCannotCarryAreRefused) {
  const char kRefused[] = "Folder name is not acceptable, please change it!\n";
  const char kInspected[] = "VXR4 DEMO 1.0E \"<F>\"\nInstallation inspected, status OK\n";
  RunSteps({
      {{"--unattended", "--folder", "<F>"}, 0, Completed("<F>"), ""},
      {{"--unattended", "--folder", "<G>/b\nc"}, 1, "", kRefused},
      {{"--unattended", "--folder", "<G>/b\rc"}, 1, "", kRefused},
      {{"--unattended", "--folder", "<G>/b\"c"}, 1, "", kRefused},
      {{"--inspect"}, 0, kInspected, ""},
  });
  EXPECT_TRUE(fs::is_empty(g_));
}

// Installed as typed with two trailing separators, the folder is recorded
// with one; the folder the program offers, and the folder named without it,
// find that one record.
TEST_F(CommandTest, OfferedFolderFindsItsOwnRecord) {
  RunSteps({
      {{"--unattended", "--folder", "<F>//"}, 0, Completed("<F>/"), ""},
      {{"--inspect", "--folder", "<F>"}, 0, "VXR4 DEMO 1.0E \"<F>/\"\nInstallation inspected, status OK\n", ""},
      {{"--unattended", "--overwrite"}, 0, Completed("<F>"), ""},
      {{"--inspect"}, 0, "VXR4 DEMO 1.0E \"<F>\"\nInstallation inspected, status OK\n", ""},
  });
}

TEST_F(CommandTest, Inspect) {
  RunSteps({
      {{"--inspect"}, 1, "", "No installation is recorded\n"},
      {{"--unattended", "--folder", "<F>"}, 0, Completed("<F>"), ""},
      {{"--inspect", "--folder", "<G>"}, 1, "", kNoneInG},
      {{"MODIFY"}, 0, "", ""},
      {{"--inspect", "--folder", "<F>"}, 0, "VXR4 DEMO 1.0E \"<F>\"\n"
                                         "Installation inspected, 1 file(s) found modified and 0 missing\n"
                                         "File 'README.TXT' is modified\n", ""},
  });
}

TEST_F(CommandTest, Uninstall) {
  RunSteps({
      {{"--unattended", "--folder", "<F>"}, 0, Completed("<F>"), ""},
      {{"--uninstall", "--folder", "<G>"}, 1, "", kNoneInG},
      {{"MODIFY"}, 0, "", ""},
      {{"--uninstall", "--folder", "<F>"}, 0, "Installation has been removed\n", ""},
      {{"--inspect"}, 1, "", "No installation is recorded\n"},
  });
  // Modified files stay without --remove-modified, and so does their folder.
  EXPECT_EQ(ReadFile(f_ + "/README.TXT"), "changed");
  EXPECT_FALSE(FileExists(f_ + "/INSTALL.TXT"));
}

TEST_F(CommandTest, HelpVersionAndUsageErrors) {
  RunSteps({
      {{"--version"}, 0, "VXR4 DEMO 1.0E\n", ""},
      {{"--help"}, 0, kUsage, ""},
      {{"--uninstall"}, 2, "", kUsage},
      {{"--inspect", "--overwrite"}, 2, "", kUsage},
      {{"--unattended", "--remove-modified"}, 2, "", kUsage},
      {{"--bogus"}, 2, "", kUsage},
  });
}

// /x/inst and /x/INST are two folders here: installing into one leaves the
// other and its record alone.
TEST_F(UnattendedE2E, FolderDifferingInCaseIsAnotherFolder) {
  const std::string upper = home_ + "/INST", lower = home_ + "/inst";
  ASSERT_EQ(Install({"--unattended", "--folder", upper}, TempVars()).code, 0);
  MakeOwn(lower);
  Outcome outcome = Install({"--unattended", "--folder", lower}, TempVars());
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(lower));
  EXPECT_TRUE(FileExists(upper + "/README.TXT"));
  EXPECT_EQ(Install({"--inspect"}, TempVars()).out,
            "VXR4 DEMO 1.0E \"" + upper + "\"\nInstallation inspected, status OK\n"
            "VXR4 DEMO 1.0E \"" + lower + "\"\nInstallation inspected, status OK\n");
}

}  // namespace
