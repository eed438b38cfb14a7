/*
 * Prepares what the installer will find on disk and reads back what it leaves there. The
 * constructor makes the folders under root_, which is declared first because the other paths are
 * built from it. A list comes either from a real run through the wizard or from crafted record
 * lines, and ListText() turns both back into text in the same way.
 */
#include "e2e_fixture.h"

#include <cstdio>

#include "platform/platform.h"
#include "records/install_list.h"

namespace e2e {

using testing_support::MakeFolder;
using testing_support::ReadFile;
using testing_support::WriteFile;

WizardE2E::WizardE2E() : temp_(root_ / "temp"), programFiles_(root_ / "pf"), stateHome_(root_ / "state") {
  MakeFolder(temp_);
  MakeFolder(programFiles_);
  MakeFolder(stateHome_);
}

std::unique_ptr<DriverSession> WizardE2E::Start(const std::vector<std::string>& args) const {
  return std::make_unique<DriverSession>(DriverEnv{temp_, temp_, programFiles_, stateHome_}, args);
}

std::string WizardE2E::RealInstall(const std::string& name) const {
  const std::string folder = Path(name);
  auto driver = Start();
  Screen screen = driver->Run({"click Button3", "type " + folder, "click Button3", "click Button3"});
  EXPECT_EQ(screen["stateName"], "wzDone") << screen["label"];
  EXPECT_TRUE(driver->Do("click Button3").Closed());
  return folder;
}

std::string WizardE2E::RunLine(const std::string& folder) const {
  if (kPathSeparator == '\\') return "To run the compiler, type \"" + folder + "\\VXR4.EXE\" in a terminal";
  return "To run the compiler, type VXR4 in a new terminal once \"" + stateHome_ + "/bin\" is on your PATH";
}

// The list itself, in the drivers' private folder.
std::string WizardE2E::ListText() const {
  std::string stored = ReadFile(stateHome_ + "/tarn/" + kInstallListName);
  // The last four bytes are no part of the text; they are cut off before the rest is descrambled
  // in place. A shorter file gives an empty list.
  if (stored.size() < 4) return "";
  std::string text = stored.substr(0, stored.size() - 4);
  ListScrambler(reinterpret_cast<unsigned char*>(&text[0]), (uint32_t)text.size(), kListSeed);
  return text;
}

void WizardE2E::WriteList(const std::string& text) const {
  MakeFolder(stateHome_ + "/tarn");
  WriteFile(stateHome_ + "/tarn/" + kInstallListName, testing_support::StoredList(text));
}

std::string WizardE2E::CraftedFile(const std::string& folder, int index) {
  char name[16];
  snprintf(name, sizeof name, "F%02d.TXT", index);
  return folder + "/" + name;
}

std::string WizardE2E::CraftRecord(const std::string& folder, int files, const std::string& version,
                                   char letter) const {
  MakeFolder(folder);
  std::string entries;
  for (int i = 0; i < files; ++i) {
    std::string path = CraftedFile(folder, i);
    // For index 0 the content is 7 bytes, so the entry reads "F00.TXT 10819 7 ". The date is set
    // after writing, because writing the file would replace it.
    std::string content = "file " + std::to_string(i) + "\n";
    WriteFile(path, content);
    testing_support::SetDosDate(path, kFileDate);
    entries += path.substr(folder.size() + 1) + " " + std::to_string(kFileDate) + " " +
               std::to_string(content.size()) + " ";
  }
  return testing_support::RecordLine(folder, entries, version, letter);
}

// Adds 8 bytes, so the size no longer matches the one recorded.
void WizardE2E::ModifyFile(const std::string& path) {
  WriteFile(path, ReadFile(path) + "changed\n");
}

}  // namespace e2e
