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
#include "records/workspace.h"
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

// The completion, with the compiler linked into a commands folder on PATH.
std::string Completed(const std::string& folder) {
  return "The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\nin folder \"" +
         folder + "\"\nTo run the compiler, type VXR4 in a new terminal\n";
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
    for (const std::string& folder : {home_, temp_, home_ + "/.local", commands_}) MakeOwn(folder);
  }

  // A folder of the user running `install`.
  void MakeOwn(const std::string& folder) const {
    MakeFolder(folder);
    if (asRoot_) {
      ASSERT_EQ(chown(folder.c_str(), kUserUid, kUserUid), 0);
    }
  }

  // Runs `install` with HOME and only the variables given (unset: absent),
  // in the folder `in` (else the tests' own).
  Outcome Install(const std::vector<std::string>& args, const std::map<std::string, std::string>& vars,
                  const std::string& in = std::string()) const {
    return Run(VXR4_INSTALL, args, vars, false, in);
  }

  // Runs `program` so; PATH is the commands folder's and the system's unless
  // given. As root the user is kUserUid unless `asRoot`.
  Outcome Run(const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& vars, bool asRoot = false,
              const std::string& in = std::string()) const {
    std::vector<std::string> env{"HOME=" + home_};
    if (vars.count("PATH") == 0) env.push_back("PATH=" + commands_ + ":/usr/bin:/bin");
    for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
    for (char** e = environ; *e != nullptr; ++e) {
      if (strncmp(*e, "ASAN_", 5) == 0 || strncmp(*e, "UBSAN_", 6) == 0 || strncmp(*e, "LSAN_", 5) == 0) {
        env.push_back(*e);
      }
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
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
      if (!in.empty() && chdir(in.c_str()) != 0) _exit(125);
      if (asRoot_ && !asRoot && (setgroups(0, nullptr) != 0 || setgid(kUserUid) != 0 || setuid(kUserUid) != 0)) {
        _exit(126);
      }
      umask(umask_);
      execve(program.c_str(), argv.data(), envp.data());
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
  const std::string commands_ = home_ + "/.local/bin";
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

// The extractor and its archives live in the install's own folder: another
// user's archive and extractor in the shared TEMP are never read, run, or in
// the way.
TEST_F(PlantedTest, ArchiveIsNeverInstalled) {
  const std::string program = "#!/bin/sh\necho planted\n";
  Plant("VXHAROP2.TMP", "VXR4.EXE 16235 " + std::to_string(program.size()) + " <" + program);
  Plant("VXHAROPX.EXE", program);
  Outcome outcome = Install({"--unattended", "--folder", home_ + "/inst"}, SharedVars());
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(home_ + "/inst"));
  EXPECT_NE(ReadFile(home_ + "/inst/VXR4.EXE"), program);
  EXPECT_EQ(ReadFile(shared_ + "/VXHAROP2.TMP").find("VXR4.EXE"), 0u);
  for (const auto& entry : fs::directory_iterator(shared_)) {
    EXPECT_NE(entry.path().filename().string().rfind("_VXR4.", 0), 0u) << entry.path();
  }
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

// Another user's file under the new list's plain name, or in the place of
// TEMP's list: the installation is still recorded (in the private list, with
// a note when TEMP's could not be written), and --inspect finds it.
TEST_F(PlantedTest, SaveFilesDoNotLoseTheRecord) {
  const std::string folder = home_ + "/inst";
  for (const char* planted : {kInstallListNewName, kInstallListName}) {
    SCOPED_TRACE(planted);
    Plant(planted, "planted");
    Outcome outcome = Install({"--unattended", "--folder", folder}, SharedVars());
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, Completed(folder));
    bool tempKept = std::string(planted) == kInstallListName;
    EXPECT_EQ(outcome.err, tempKept ? "The list of installations in TEMP was not updated; the list in the private "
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
  // The second installation takes the command over from the first.
  EXPECT_EQ(outcome.out, Completed(apps) + "\"" + commands_ +
                             "/VXR4\" now runs this installation instead of the one in \"" + installed + "\"\n");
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

// A folder is recorded absolute and plain: relative from the current folder,
// repeated separators, "." and ".." resolved by name. The look-ups compare the
// same plain form, so a record an earlier build wrote as typed is found too.
TEST_F(CommandTest, FoldersAreRecordedAbsoluteAndPlain) {
  const char kInspected[] = "VXR4 DEMO 1.0E \"<F>\"\nInstallation inspected, status OK\n";
  RunSteps({
      {{"--unattended", "--folder", "<F>//"}, 0, Completed("<F>"), ""},
      {{"--inspect", "--folder", "/<F>"}, 0, kInspected, ""},
      {{"--inspect", "--folder", "<F>/./"}, 0, kInspected, ""},
      {{"--inspect", "--folder", "<F>/x/.."}, 0, kInspected, ""},
      {{"--unattended", "--overwrite"}, 0, Completed("<F>"), ""},
      {{"--inspect"}, 0, kInspected, ""},
  });
  // Relative to the folder `install` runs in; found from any other.
  Outcome outcome = Install({"--unattended", "--folder", "rel/VXR4"}, TempVars(), home_);
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(home_ + "/rel/VXR4") + "\"" + commands_ +
                            "/VXR4\" now runs this installation instead of the one in \"" + f_ + "\"\n");
  outcome = Install({"--uninstall", "--folder", home_ + "/rel/VXR4"}, TempVars(), g_);
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_FALSE(FileExists(home_ + "/rel/VXR4"));
}

// Written by an earlier build as typed, "//x/dbl" is found as "/x/dbl".
TEST_F(CommandTest, RecordsWrittenAsTypedAreFoundByTheirPlainForm) {
  RunSteps({{{"--unattended", "--folder", "<F>"}, 0, Completed("<F>"), ""}});
  const std::string list = temp_ + "/" + kInstallListName;
  const std::string state = home_ + "/.local/state/tarn/" + kInstallListName;
  std::string text = testing_support::RecordLine("/" + f_ + "/./");
  testing_support::WriteFile(state, testing_support::StoredList(text));
  fs::remove(list);
  Outcome outcome = Install({"--inspect", "--folder", f_}, TempVars());
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("VXR4 DEMO 1.0E \"/" + f_ + "/./\"\n", 0), 0u) << outcome.out;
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

// ---- One list per user, whole or not at all ----

class ListE2E : public UnattendedE2E {
 protected:
  void SetUp() override {
    UnattendedE2E::SetUp();
    for (const std::string& folder : {home_ + "/.local", home_ + "/.local/state", state_}) MakeOwn(folder);
    chmod(state_.c_str(), 0700);
  }
  std::map<std::string, std::string> In(const std::string& temp) const {
    return {{"TEMP", temp}, {"TMP", temp}, {"ProgramFiles", root_ / "pf"}};
  }
  std::string Inspected(const std::vector<std::string>& folders) const {
    std::string text;
    for (const std::string& folder : folders) text += "VXR4 DEMO 1.0E \"" + folder + "\"\nInstallation inspected, status OK\n";
    return text;
  }
  const std::string state_ = home_ + "/.local/state/tarn";
  const std::string list_ = state_ + "/" + kInstallListName;
};

// Every TEMP sees the same installations: a TEMP list deleted, or an older
// one restored, neither hides nor drops a record.
TEST_F(ListE2E, EveryTempSeesTheSameInstallations) {
  const std::string a = root_ / "tempA", b = root_ / "tempB";
  MakeOwn(a);
  MakeOwn(b);
  const std::string x = home_ + "/x", y = home_ + "/y", z = home_ + "/z";
  ASSERT_EQ(Install({"--unattended", "--folder", x}, In(a)).code, 0);
  const std::string older = ReadFile(a + "/" + kInstallListName);
  ASSERT_EQ(Install({"--unattended", "--folder", y}, In(b)).code, 0);
  ASSERT_EQ(Install({"--unattended", "--folder", z}, In(a)).code, 0);
  fs::remove(b + "/" + kInstallListName);
  WriteFile(a + "/" + kInstallListName, older);  // restored from a backup
  EXPECT_EQ(Install({"--inspect"}, In(b)).out, Inspected({x, y, z}));
  EXPECT_EQ(Install({"--inspect"}, In(a)).out, Inspected({x, y, z}));
  // The last record removed with TEMP=B: A's older list never brings it back.
  for (const std::string& folder : {x, y, z}) ASSERT_EQ(Install({"--uninstall", "--folder", folder}, In(b)).code, 0);
  Outcome outcome = Install({"--inspect"}, In(a));
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "No installation is recorded\n");
}

// A list that exists but cannot be used is never replaced: the change fails
// and nothing is installed or removed.
TEST_F(ListE2E, ListThatCannotBeReadRefusesTheChange) {
  const std::string folder = home_ + "/inst";
  ASSERT_EQ(Install({"--unattended", "--folder", folder}, TempVars()).code, 0);
  const std::string saved = ReadFile(list_);
  const std::string kNotRead = "The list of installations could not be read; nothing was changed\n";
  for (const char* how : {"link", "folder", "unreadable"}) {
    SCOPED_TRACE(how);
    fs::remove_all(list_);
    std::string what = how;
    if (what == "link") {
      WriteFile(home_ + "/aside", saved);
      fs::create_symlink(home_ + "/aside", list_);
    } else if (what == "folder") {
      MakeOwn(list_);
    } else {
      WriteFile(list_, saved);
      if (asRoot_) {
        ASSERT_EQ(chown(list_.c_str(), kUserUid, kUserUid), 0);
      }
      chmod(list_.c_str(), 0);
      if (!asRoot_ && access(list_.c_str(), R_OK) == 0) continue;  // a user who reads anything
    }
    Outcome outcome = Install({"--unattended", "--folder", home_ + "/other"}, TempVars());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, kNotRead);
    EXPECT_FALSE(FileExists(home_ + "/other"));
    outcome = Install({"--uninstall", "--folder", folder}, TempVars());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_TRUE(FileExists(folder + "/README.TXT"));
  }
}

// The private folder takes no new file: refused before anything is written.
TEST_F(ListE2E, PrivateFolderThatTakesNoNewFileRefusesTheInstall) {
  ASSERT_EQ(Install({"--unattended", "--folder", home_ + "/first"}, TempVars()).code, 0);
  chmod(state_.c_str(), 0500);
  Outcome outcome = Install({"--unattended", "--folder", home_ + "/second"}, TempVars());
  chmod(state_.c_str(), 0700);
  if (!asRoot_ && outcome.code == 0) GTEST_SKIP() << "this user writes anywhere";
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "The list of installations could not be saved; nothing was installed\n");
  EXPECT_FALSE(FileExists(home_ + "/second"));
}

// A table that is full is refused before anything is created; the 250th
// record a save wrote is read back.
TEST_F(ListE2E, FullTableIsRefusedBeforeTheWork) {
  const std::string kept = home_ + "/kept";
  MakeOwn(kept);
  std::string text;
  for (uint32_t i = 0; i < kMaxRecords - 1; ++i) text += testing_support::RecordLine(kept);
  WriteFile(list_, testing_support::StoredList(text));
  if (asRoot_) {
    ASSERT_EQ(chown(list_.c_str(), kUserUid, kUserUid), 0);
  }
  ASSERT_EQ(Install({"--unattended", "--folder", home_ + "/last"}, TempVars()).code, 0);
  Outcome outcome = Install({"--inspect", "--folder", home_ + "/last"}, TempVars());
  EXPECT_EQ(outcome.out, Inspected({home_ + "/last"}));
  outcome = Install({"--unattended", "--folder", home_ + "/more"}, TempVars());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "The list of installations is full; nothing was installed\n");
  EXPECT_FALSE(FileExists(home_ + "/more"));
}

// TEMP and TMP set empty: no install, but inspect and uninstall read and save
// the private list.
TEST_F(ListE2E, EmptyTempStillReadsAndSavesThePrivateList) {
  const std::string folder = home_ + "/inst";
  ASSERT_EQ(Install({"--unattended", "--folder", folder}, TempVars()).code, 0);
  const std::map<std::string, std::string> empty{{"TEMP", ""}, {"TMP", ""}};
  EXPECT_EQ(Install({"--inspect"}, empty).out, Inspected({folder}));
  Outcome outcome = Install({"--uninstall", "--folder", folder}, empty);
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "Installation has been removed\n");
  EXPECT_EQ(Install({"--inspect"}, TempVars()).err, "No installation is recorded\n");
}

// No usable private folder: TEMP's list is the list, said at every change;
// another user's lock file in a shared TEMP neither fails nor delays it.
TEST_F(ListE2E, WithoutAPrivateFolderTempHoldsTheListAndAnotherUsersLockIsPassedOver) {
  const std::string shared = root_ / "shared";
  MakeFolder(shared);
  chmod(shared.c_str(), 01777);
  if (asRoot_) {
    WriteFile(shared + "/" + kInstallListLockName, "");
    ASSERT_EQ(chown((shared + "/" + kInstallListLockName).c_str(), testing_support::kOtherUid,
                    testing_support::kOtherUid), 0);
  }
  auto vars = In(shared);
  vars["XDG_STATE_HOME"] = home_ + "/afile";
  WriteFile(home_ + "/afile", "not a folder");
  const std::string folder = home_ + "/inst";
  Outcome outcome = Install({"--unattended", "--folder", folder}, vars);
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  // Without a private folder nothing outside the installation's folder can be
  // remembered, so nothing is added there.
  EXPECT_EQ(outcome.out, "The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\n"
                         "in folder \"" + folder + "\"\nTo run the compiler, type \"" + folder +
                         "/VXR4.EXE\" in a terminal\nNo private folder could remember additions: nothing was "
                         "added outside the installation's folder\n");
  EXPECT_EQ(outcome.err, "No private folder: the list of installations is kept in TEMP only\n");
  EXPECT_EQ(Install({"--inspect"}, vars).out, Inspected({folder}));
}

// /x/inst and /x/INST are two folders here: installing into one leaves the
// other and its record alone.
TEST_F(UnattendedE2E, FolderDifferingInCaseIsAnotherFolder) {
  const std::string upper = home_ + "/INST", lower = home_ + "/inst";
  ASSERT_EQ(Install({"--unattended", "--folder", upper}, TempVars()).code, 0);
  MakeOwn(lower);
  Outcome outcome = Install({"--unattended", "--folder", lower}, TempVars());
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(lower) + "\"" + commands_ + "/VXR4\" now runs this installation instead of "
                                                          "the one in \"" + upper + "\"\n");
  EXPECT_TRUE(FileExists(upper + "/README.TXT"));
  EXPECT_EQ(Install({"--inspect"}, TempVars()).out,
            "VXR4 DEMO 1.0E \"" + upper + "\"\nInstallation inspected, status OK\n"
            "VXR4 DEMO 1.0E \"" + lower + "\"\nInstallation inspected, status OK\n");
}

// ---- Names in every language ----

// `folder`, then `fill` (a character of one to four bytes) and 'x' up to
// `bytes` bytes in all.
std::string FolderOfLength(const std::string& folder, const std::string& fill, size_t bytes) {
  std::string name = folder + "/";
  while (name.size() + fill.size() <= bytes) name += fill;
  name.append(bytes - name.size(), 'x');
  return name;
}

struct LimitCase {
  const char* fill;
  size_t bytes;  // 0: the limit
  int more;      // bytes over it
};

class FolderLimitTest : public UnattendedE2E, public ::testing::WithParamInterface<LimitCase> {};

// The longest folder an install takes is checked before anything is made: at
// the limit every file installs whole, past it nothing is created.
TEST_P(FolderLimitTest, IsCheckedBeforeAnythingIsMade) {
  const LimitCase& c = GetParam();
  const std::string folder = FolderOfLength(home_, c.fill, (c.bytes ? c.bytes : kMaxInstallFolder) + c.more);
  Outcome outcome = Install({"--unattended", "--folder", folder}, TempVars());
  if (c.bytes == 0 && c.more == 0) {
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, Completed(folder));
    EXPECT_TRUE(FileExists(folder + "/LIBRARY.TXT") && FileExists(folder + "/VXR4.EXE"));
  } else {
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, "Folder name is not acceptable, please change it!\n");
    std::error_code tooLong;
    EXPECT_FALSE(fs::exists(folder, tooLong));
  }
  for (const auto& entry : fs::directory_iterator(temp_)) {
    EXPECT_EQ(entry.path().filename().string().rfind("VXHAROP", 0), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, FolderLimitTest,
                         ::testing::Values(LimitCase{"x", 0, 0}, LimitCase{"\u00e9", 0, 0}, LimitCase{"x", 0, 1},
                                           LimitCase{"\u5f35", 0, 1}, LimitCase{"x", kTargetFolderSize - 1, 0},
                                           LimitCase{"\u8868", 590, 0}));

// Greek, Chinese and an emoji: the folder is recorded, inspected and shown
// byte for byte.
TEST_F(UnattendedE2E, FolderInAnyScriptIsKeptWhole) {
  const std::string folder = home_ + "/\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2-\u5f35\u4f1f-\U0001F642/VXR4";
  Outcome outcome = Install({"--unattended", "--folder", folder}, TempVars());
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Completed(folder));
  EXPECT_EQ(Install({"--inspect", "--folder", folder}, TempVars()).out,
            "VXR4 DEMO 1.0E \"" + folder + "\"\nInstallation inspected, status OK\n");
}

// TEMP and TMP as long as the system takes a path: the extractor and the
// archives find each other there.
TEST_F(UnattendedE2E, LongTempInstalls) {
  std::string temp = temp_;
  while (temp.size() < 1000) {
    temp += "/" + std::string(200, 't');
    MakeOwn(temp);
  }
  Outcome outcome =
      Install({"--unattended", "--folder", home_ + "/VXR4"}, {{"TEMP", temp}, {"TMP", temp}, {"ProgramFiles", root_ / "pf"}});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_TRUE(FileExists(home_ + "/VXR4/README.TXT"));
}

// Installed in one time zone, inspected in others (whole hours, half and
// three quarters, either side of UTC, across the date line): unchanged, and
// an uninstall removes every file.
TEST_F(UnattendedE2E, InstalledFilesInspectUnchangedInAnyTimeZone) {
  const std::string folder = home_ + "/VXR4";
  auto vars = [this](const char* zone) {
    std::map<std::string, std::string> v = TempVars();
    v["TZ"] = zone;
    return v;
  };
  ASSERT_EQ(Install({"--unattended", "--folder", folder}, vars("Europe/Berlin")).code, 0);
  for (const char* zone : {"America/New_York", "Asia/Kolkata", "Pacific/Chatham", "Pacific/Kiritimati",
                           "Etc/GMT+12", "UTC"}) {
    SCOPED_TRACE(zone);
    EXPECT_EQ(Install({"--inspect", "--folder", folder}, vars(zone)).out,
              "VXR4 DEMO 1.0E \"" + folder + "\"\nInstallation inspected, status OK\n");
  }
  EXPECT_EQ(Install({"--uninstall", "--folder", folder}, vars("America/New_York")).out,
            "Installation has been removed\n");
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace

// ---- After the install: commands by name, the kept copy, taken back exactly ----

namespace after {

std::string LinkTarget(const std::string& path) {
  std::error_code error;
  fs::path target = fs::read_symlink(path, error);
  return error ? "<no link>" : target.string();
}

class AfterInstallTest : public UnattendedE2E {
 protected:
  std::string Copy() const { return home_ + "/.local/state/tarn/VXR4-DEMO-1.0E/vxr4-setup"; }
  std::string Memory() const { return home_ + "/.local/state/tarn/_VXR4ADD.TXT"; }
  std::string Command(const char* name) const { return commands_ + "/" + name; }
  Outcome InstallInto(const std::string& folder) const {
    return Install({"--unattended", "--folder", folder}, TempVars());
  }
  Outcome UninstallFrom(const std::string& folder, const std::string& program = VXR4_INSTALL) const {
    return Run(program, {"--uninstall", "--folder", folder}, TempVars());
  }
  const std::string a_ = home_ + "/a", b_ = home_ + "/b";
};

TEST_F(AfterInstallTest, CompilerRunsByItsNameAndTheUninstallTakesTheLinksBack) {
  Outcome installed = InstallInto(a_);
  ASSERT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(installed.out, Completed(a_));
  EXPECT_EQ(LinkTarget(Command("VXR4")), a_ + "/VXR4.EXE");
  EXPECT_EQ(LinkTarget(Command("vxr4-setup")), Copy());
  for (const std::string& kept : {Copy(), fs::path(Copy()).parent_path().string()}) {
    struct stat info;
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << kept;
  }

  Outcome run = Run("/bin/sh", {"-c", "cd / && VXR4"}, {});
  EXPECT_EQ(run.out.rfind("VXR4 DEMO 1.0E\nInstalled in " + a_ + "\n", 0), 0u) << run.out << run.err;
  EXPECT_EQ(Run("/bin/sh", {"-c", "vxr4-setup --inspect"}, TempVars()).out,
            "VXR4 DEMO 1.0E \"" + a_ + "\"\nInstallation inspected, status OK\n");

  EXPECT_EQ(UninstallFrom(a_).out, "Installation has been removed\n");
  for (const char* name : {"VXR4", "vxr4-setup"}) EXPECT_FALSE(fs::is_symlink(Command(name))) << name;
  EXPECT_FALSE(FileExists(Copy()));
  EXPECT_FALSE(FileExists(Memory()));
  EXPECT_TRUE(fs::is_empty(commands_));
}

// What the user made under the names stays as it is, through the install
// and the uninstall; the completion then names the folder.
TEST_F(AfterInstallTest, NamesTakenByTheUserAreLeftAlone) {
  WriteFile(Command("VXR4"), "#!/bin/sh\necho mine\n");
  fs::create_symlink("/bin/true", Command("vxr4-setup"));
  Outcome installed = InstallInto(a_);
  ASSERT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(installed.out, "The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\n"
                           "in folder \"" + a_ + "\"\nTo run the compiler, type \"" + a_ + "/VXR4.EXE\" in a terminal\n"
                           "\"" + Command("VXR4") + "\" was not made by this installer and is left as it is\n"
                           "\"" + Command("vxr4-setup") + "\" was not made by this installer and is left as it is\n");
  ASSERT_EQ(UninstallFrom(a_).code, 0);
  EXPECT_EQ(ReadFile(Command("VXR4")), "#!/bin/sh\necho mine\n");
  EXPECT_EQ(LinkTarget(Command("vxr4-setup")), "/bin/true");
  EXPECT_FALSE(FileExists(Copy()));
}

// The second installation takes the links over from the first and says so;
// an uninstall removes only links that still point into its installation,
// and the kept copy goes with the last installation it serves.
TEST_F(AfterInstallTest, TwoInstallations) {
  ASSERT_EQ(InstallInto(a_).code, 0);
  Outcome second = InstallInto(b_);
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out, Completed(b_) + "\"" + Command("VXR4") + "\" now runs this installation instead of the one in \"" +
                            a_ + "\"\n");
  EXPECT_EQ(LinkTarget(Command("VXR4")), b_ + "/VXR4.EXE");

  ASSERT_EQ(UninstallFrom(a_).code, 0);
  EXPECT_EQ(LinkTarget(Command("VXR4")), b_ + "/VXR4.EXE");
  EXPECT_TRUE(FileExists(Copy()));
  ASSERT_EQ(UninstallFrom(b_).code, 0);
  EXPECT_TRUE(fs::is_empty(commands_));
  EXPECT_FALSE(FileExists(Copy()));
}

// The installer the user ran is gone; the kept copy inspects and uninstalls.
TEST_F(AfterInstallTest, KeptCopyServesAfterTheInstallerIsDeleted) {
  const std::string downloaded = home_ + "/install";
  fs::copy_file(VXR4_INSTALL, downloaded);
  if (asRoot_) {
    ASSERT_EQ(chown(downloaded.c_str(), kUserUid, kUserUid), 0);
  }
  ASSERT_EQ(Run(downloaded, {"--unattended", "--folder", a_}, TempVars()).code, 0);
  fs::remove(downloaded);
  EXPECT_EQ(Run(Command("vxr4-setup"), {"--inspect", "--folder", a_}, TempVars()).out,
            "VXR4 DEMO 1.0E \"" + a_ + "\"\nInstallation inspected, status OK\n");
  EXPECT_EQ(UninstallFrom(a_, Copy()).out, "Installation has been removed\n");
  EXPECT_FALSE(FileExists(a_));
  EXPECT_FALSE(FileExists(Copy()));
  EXPECT_TRUE(fs::is_empty(commands_));
}

// A commands folder made by the install and not on PATH: the run says which
// line the profile needs, and that a new folder may count from the next login.
TEST_F(AfterInstallTest, FolderNotOnPathGetsItsProfileLine) {
  const std::string bin = home_ + "/bin";
  auto vars = TempVars();
  vars["XDG_BIN_HOME"] = bin;
  Outcome installed = Install({"--unattended", "--folder", a_}, vars);
  ASSERT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(installed.out, "The installation is completed!\nRemember to read files README.TXT and INSTALL.TXT\n"
                           "in folder \"" + a_ + "\"\nTo run the compiler, type VXR4 in a new terminal once \"" +
                           bin + "\" is on your PATH\n"
                           "\"" + bin + "\" was made just now; on some systems it is on your PATH only from the next login\n"
                           "\"" + bin + "\" is not on your PATH; to run VXR4 by its name, add this line to your "
                           "shell's profile:\n  export PATH=\"" + bin + ":$PATH\"\n");
  EXPECT_EQ(LinkTarget(bin + "/VXR4"), a_ + "/VXR4.EXE");
  EXPECT_TRUE(fs::is_empty(commands_));
}

// A folder deleted by hand: when the next change drops its record, its
// links go, and the kept copy with the last installation.
TEST_F(AfterInstallTest, RecordDroppedForADeletedFolderTakesItsAdditions) {
  ASSERT_EQ(InstallInto(a_).code, 0);
  ASSERT_EQ(InstallInto(b_).code, 0);
  fs::remove_all(b_);
  ASSERT_EQ(UninstallFrom(a_).code, 0);
  EXPECT_TRUE(fs::is_empty(commands_));
  EXPECT_FALSE(FileExists(Copy()));
  EXPECT_FALSE(FileExists(Memory()));
}

// As root the commands go to /usr/local/bin.
TEST_F(AfterInstallTest, RootLinksIntoUsrLocalBin) {
  if (!asRoot_) GTEST_SKIP() << "needs root";
  const std::string link = "/usr/local/bin/VXR4";
  if (fs::exists(fs::symlink_status(link)) || fs::exists(fs::symlink_status("/usr/local/bin/vxr4-setup"))) {
    GTEST_SKIP() << "the machine has its own " << link;
  }
  const std::string folder = root_ / "opt/VXR4";
  const std::string temp = root_ / "roottemp";
  MakeFolder(temp);
  std::map<std::string, std::string> vars{{"TEMP", temp}, {"TMP", temp}, {"XDG_STATE_HOME", root_ / "rootstate"},
                                          {"PATH", "/usr/local/bin:/usr/bin:/bin"}};
  ASSERT_EQ(Run(VXR4_INSTALL, {"--unattended", "--folder", folder}, vars, true).code, 0);
  EXPECT_EQ(LinkTarget(link), folder + "/VXR4.EXE");
  EXPECT_EQ(Run(VXR4_INSTALL, {"--uninstall", "--folder", folder}, vars, true).code, 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_FALSE(fs::exists(fs::symlink_status("/usr/local/bin/vxr4-setup")));
}

}  // namespace after
