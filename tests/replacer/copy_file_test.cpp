// The POSIX stand-in's file copy: what Windows callers rely on.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "temp_folder.h"
#include "win32.h"

extern char** environ;

namespace {

class CopyFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    source_ = dir_ + "/source";
    target_ = dir_ + "/target";
  }

  int FileCount() const {
    int count = 0;
    DIR* folder = opendir(dir_.c_str());
    while (dirent* entry = readdir(folder))
      if (entry->d_name[0] != '.') ++count;
    closedir(folder);
    return count;
  }

  std::string source_, target_;
};

TEST_F(CopyFileTest, OverwritesKeepingTargetModeAndSourceTime) {
  WriteFile(source_, std::string(200000, 'n'));
  WriteFile(target_, "old");
  ASSERT_EQ(chmod(source_.c_str(), 0751), 0);
  ASSERT_EQ(chmod(target_.c_str(), 0640), 0);
  const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, source_.c_str(), times, 0), 0);

  ASSERT_TRUE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(ReadFile(target_), std::string(200000, 'n'));
  struct stat copied;
  ASSERT_EQ(stat(target_.c_str(), &copied), 0);
  EXPECT_EQ(copied.st_mode & 07777, 0640u);
  EXPECT_EQ(copied.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(copied.st_mtim.tv_nsec, 500);
  EXPECT_EQ(FileCount(), 2);  // nothing left beside the target
}

// A source of any mode, such as another user's setuid copy, never hands its
// setuid, setgid or write for others to the target.
TEST_F(CopyFileTest, SourceModeNeverReachesTheTarget) {
  struct Case {
    mode_t source;
    bool targetExists;
    mode_t umask;
    mode_t expected;
  } cases[] = {
      {04777, true, 022, 0755},   // the target's own mode
      {06777, false, 0, 0755},    // no setuid, setgid or write for others
      {06777, false, 027, 0750},  // and the umask
      {0700, false, 022, 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + (c.targetExists ? " over a target" : " new"));
    unlink(target_.c_str());
    WriteFile(source_, "new");
    ASSERT_EQ(chmod(source_.c_str(), c.source), 0);
    if (c.targetExists) {
      WriteFile(target_, "old");
      ASSERT_EQ(chmod(target_.c_str(), 0755), 0);
    }
    const mode_t saved = umask(c.umask);
    const BOOL copied = CopyFileA(source_.c_str(), target_.c_str(), FALSE);
    umask(saved);
    ASSERT_TRUE(copied);
    struct stat result;
    ASSERT_EQ(stat(target_.c_str(), &result), 0);
    EXPECT_EQ(result.st_mode & 07777, c.expected);
    EXPECT_EQ(ReadFile(target_), "new");
  }
}

// Root replacing another user's file gives the copy that file's owner and group.
TEST_F(CopyFileTest, TargetKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  WriteFile(source_, "new");
  WriteFile(target_, "old");
  ASSERT_EQ(chown(target_.c_str(), 61001, 61002), 0);
  ASSERT_TRUE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  struct stat result;
  ASSERT_EQ(stat(target_.c_str(), &result), 0);
  EXPECT_EQ(result.st_uid, 61001u);
  EXPECT_EQ(result.st_gid, 61002u);
}

// A link in the target's place, such as another user's link to a setuid
// program of root's, is no target: the link itself is replaced, and neither
// the owner nor the mode of what it points to reaches the copy.
TEST_F(CopyFileTest, LinkInTheTargetsPlaceIsNoTarget) {
  const std::string program = dir_ + "/program";
  WriteFile(program, "root's program");
  ASSERT_EQ(chmod(program.c_str(), 04755), 0);
  ASSERT_EQ(symlink(program.c_str(), target_.c_str()), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(lchown(target_.c_str(), 61001, 61001), 0);
  }
  WriteFile(source_, "new");
  ASSERT_EQ(chmod(source_.c_str(), 0755), 0);
  const mode_t saved = umask(022);
  const BOOL copied = CopyFileA(source_.c_str(), target_.c_str(), FALSE);
  umask(saved);
  ASSERT_TRUE(copied);
  struct stat result;
  ASSERT_EQ(lstat(target_.c_str(), &result), 0);
  EXPECT_TRUE(S_ISREG(result.st_mode));
  EXPECT_EQ(result.st_mode & 07777, 0755u);
  EXPECT_EQ(result.st_uid, geteuid());
  EXPECT_EQ(ReadFile(target_), "new");
  ASSERT_EQ(stat(program.c_str(), &result), 0);
  EXPECT_EQ(result.st_mode & 07777, 04755u);
  EXPECT_EQ(ReadFile(program), "root's program");
}

// The program started after the copy is the file written, whatever another
// user renames into the target's name in between.
TEST_F(CopyFileTest, StartsTheFileWrittenNotWhatLiesAtItsName) {
  const std::string ran = dir_ + "/ran", swapped = dir_ + "/swapped";
  WriteFile(source_, "#!/bin/sh\necho written > '" + ran + "'\n");
  ASSERT_EQ(chmod(source_.c_str(), 0755), 0);
  ASSERT_TRUE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  WriteFile(swapped, "#!/bin/sh\necho swapped > '" + ran + "'\n");
  ASSERT_EQ(chmod(swapped.c_str(), 0755), 0);
  ASSERT_EQ(rename(swapped.c_str(), target_.c_str()), 0);

  const HINSTANCE started = ShellExecuteA(nullptr, "open", target_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  EXPECT_GT(reinterpret_cast<intptr_t>(started), 32);
  std::string output;
  for (int tries = 0; tries < 500 && (output.empty() || output.back() != '\n'); ++tries) {
    usleep(10000);
    output = ReadFile(ran);
  }
  EXPECT_EQ(output, "written\n");
}

TEST_F(CopyFileTest, FailsOnMissingSourceOrFolderChangingNothing) {
  WriteFile(target_, "old");
  EXPECT_FALSE(CopyFileA((dir_ + "/none").c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(ReadFile(target_), "old");
  WriteFile(source_, "new");
  EXPECT_FALSE(CopyFileA(source_.c_str(), (dir_ + "/none/target").c_str(), FALSE));
  EXPECT_FALSE(CopyFileA(source_.c_str(), target_.c_str(), TRUE));
  EXPECT_EQ(ReadFile(target_), "old");
  EXPECT_EQ(FileCount(), 2);
}

TEST_F(CopyFileTest, FailsOnRunningProgram) {
  WriteFile(source_, "new");
  ASSERT_TRUE(CopyFileA("/bin/sleep", target_.c_str(), FALSE));
  const std::string before = ReadFile(target_);
  char* const args[] = {const_cast<char*>(target_.c_str()), const_cast<char*>("30"), nullptr};
  pid_t running;
  ASSERT_EQ(posix_spawn(&running, target_.c_str(), nullptr, nullptr, args, environ), 0);

  EXPECT_FALSE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  EXPECT_EQ(ReadFile(target_), before);
  EXPECT_EQ(FileCount(), 2);

  EXPECT_TRUE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));  // once it has ended
  EXPECT_EQ(ReadFile(target_), "new");
}

// Windows refuses to copy a file onto itself; a success here would let the
// replacer delete its source, the only copy.
TEST_F(CopyFileTest, FailsOnSameFile) {
  WriteFile(source_, "only copy");
  for (const std::string& other : {source_, dir_ + "/./source"}) {
    EXPECT_FALSE(CopyFileA(source_.c_str(), other.c_str(), FALSE)) << other;
    EXPECT_EQ(ReadFile(source_), "only copy");
  }
  EXPECT_EQ(FileCount(), 1);
}

}  // namespace
