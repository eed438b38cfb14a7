// Scratch folders for TEMP, TMP and ProgramFiles, InstallLists and recorded
// installations made on disk, and a real install through the driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver_session.h"
#include "support/test_support.h"

namespace e2e {

constexpr char kVersion[] = "VXR4 DEMO 1.0E";
constexpr uint16_t kFileDate = (21 << 9) | (2 << 5) | 3;  // 3 February 2001

class WizardE2E : public ::testing::Test {
 protected:
  WizardE2E();

  std::string Path(const std::string& name) const { return root_ / name; }
  std::unique_ptr<DriverSession> Start(const std::vector<std::string>& args = {}) const;

  // Installs the built-in product into Path(name) through the wizard and
  // closes; gives the folder as recorded.
  std::string RealInstall(const std::string& name) const;

  // The completion's line on running the compiler installed in `folder`:
  // linked into the scratch commands folder, which is not on PATH; where
  // nothing is linked (Windows, whose PATH the driver leaves), from the folder.
  std::string RunLine(const std::string& folder) const;

  // The InstallList as text, and written back from text.
  std::string ListText() const;
  void WriteList(const std::string& text) const;

  // Files F00.TXT, F01.TXT, ... in `folder`, intact, and their record line.
  std::string CraftRecord(const std::string& folder, int files, const std::string& version = kVersion,
                          char letter = 'A') const;
  static std::string CraftedFile(const std::string& folder, int index);
  static void ModifyFile(const std::string& path);

  testing_support::ScratchFolder root_;
  std::string temp_;
  std::string programFiles_;
  std::string stateHome_;  // the driver's state folder is its "tarn"
};

}  // namespace e2e
