// A fresh Workspace over real temporary TEMP, TMP and target folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "platform/platform.h"
#include "records/startup.h"
#include "records/record_in_play.h"
#include "records/workspace.h"
#include "setup/extract.h"
#include "setup/install_op.h"
#include "setup/extractor_payload.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

// Local time five hours east of UTC, so a stamp in UTC would show. The
// suite's tests are started in it too (TZ), for Windows.
constexpr char kTestZone[] = "VXT-5";
constexpr int kTestZoneMinutesEast = 5 * 60;

class SetupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    temp_ = root_ + "/temp";
    tmp_ = root_ + "/tmp";
    target_ = root_ + "/target";
    fs::create_directory(temp_);
    fs::create_directory(tmp_);
    fs::create_directory(target_);
    ASSERT_TRUE(testing_support::UseTimeZone(kTestZone, kTestZoneMinutesEast));
    testing_support::SetStateHome(stateHome_.path());  // the list read is this run's own, never the user's
    testing_support::SetEnv("TEMP", temp_.c_str());
    testing_support::SetEnv("TMP", tmp_.c_str());
    ResetWorkspace();
    PlatResetFaults();
    ASSERT_TRUE(RunStartUp());
    SetTarget(target_);
    FolderLookedUp(-1);  // as the wizard leaves it before a look-up
  }

  void TearDown() override {
    if (heldTarget_ != nullptr) PlatCloseFolder(heldTarget_);
    EXPECT_EQ(PlatOpenStreams(), 0);
    PlatResetFaults();
    gExtractorPayload = {nullptr, 0};
    ResetWorkspace();
  }

  static void SetTarget(const std::string& folder) {
    ASSERT_LT(folder.size(), kTargetFolderSize);
    memcpy(gWorkspace.targetFolder, folder.c_str(), folder.size() + 1);
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    testing_support::WriteFile(path, bytes);
  }

  static std::string ReadBytes(const std::string& path) { return testing_support::ReadFile(path); }

  // The install's two phases over one held target, closed at the end.
  int Prepare() {
    if (heldTarget_ != nullptr) PlatCloseFolder(heldTarget_);
    return PrepareInstall(&heldTarget_);
  }
  int Complete() { return CompleteInstall(heldTarget_); }

  // The target folder, held as the install holds it from the first use on.
  PlatFolder* Target() {
    if (heldTarget_ == nullptr) heldTarget_ = PlatOpenFolder(gWorkspace.targetFolder, kPlatHeld);
    return heldTarget_;
  }
  // One archive into the held target folder.
  void Extract(const char* name, uint32_t index) { ExtractArchive(Target(), name, index); }

  void WriteArchive(uint32_t index, const std::string& header, const std::string& data) {
    WriteBytes(ArchivePath(index), header + kHeaderEnd + data);
  }

  std::string ArchivePath(uint32_t index) const { return tmp_ + "/" + kArchiveNames[index]; }

  static std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  static struct tm LocalStamp(const std::string& path) {
    EXPECT_TRUE(testing_support::FileExists(path)) << path;
    return testing_support::LocalWriteTime(path);
  }

  testing_support::ScratchFolder scratch_;
  testing_support::ScratchFolder stateHome_;  // apart, so the scratch folder holds only what the test made
  std::string root_, temp_, tmp_, target_;
  PlatFolder* heldTarget_ = nullptr;
};

// A field of 250 bytes holding the marker, inside some program bytes.
inline std::string ImageWithMarker() {
  return std::string("MZ-image-") + kFolderMarker + std::string(kFolderFieldSize - kFolderMarkerLength, '\0') +
         "-tail";
}
