// Fuzz target: the InstallList. The first input byte chooses the form: odd,
// the rest is list text that the harness scrambles and checksums as a save
// would, so that the parser is reached; even, the rest is the file as it lies.
// The list is loaded and parsed, each record scanned and looked up, then saved
// and read back.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "records/install_list.h"
#include "records/record_table.h"
#include "records/workspace.h"
#include "setup/scan.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// TEMP, and the working folder in which relative record folders such as
// "C:\inst" lie during a run; the fuzzer's own folder is the working folder
// between runs, since it reads its corpus by relative names.
struct Scene {
  ScratchFolder root;
  std::string home = std::filesystem::current_path().string();
  Scene() {
    MakeFolder(root / "C:/inst");
    WriteFile(root / "C:/inst/README.TXT", "readme");
    SetDosDate(root / "C:/inst/README.TXT", 15960);
    WriteFile(root / "C:/inst/INSTALL.TXT", "changed");
  }
};

// A record may name any folder of the machine; only folders below the scratch
// folder are scanned, since opening whatever lies elsewhere (a pipe, a device)
// could block the run.
bool StaysInside(const char* folder) {
  return folder != nullptr && folder[0] != '\\' && folder[0] != '/' && strstr(folder, "..") == nullptr;
}

void ScanEveryRecord() {
  Workspace& w = gWorkspace;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    if (!StaysInside(w.records[i].folder)) continue;
    ScanRecord((int32_t)i);
    Require(w.entryCount <= kMaxEntries, "entry count within the table");
    Require(w.modifiedCount + w.missingCount <= kMaxEntries, "counts within the table");
  }
  w.folderRecordIndex = -1;
  if (StaysInside(w.targetFolder)) FindRecordByFolder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  if (size > kListTextSize + 1) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0));
  bool fixChecksum = size > 0 && (data[0] & 1) != 0;
  if (fixChecksum && rest.size() > kMaxStoredText) return 0;
  std::string listPath = scene.root / kInstallListName;
  WriteFile(listPath, fixChecksum ? StoredList(rest) : rest);

  Require(chdir(scene.root.path().c_str()) == 0, "enter the scratch folder");
  Require(StartWith(scene.root.path()), "start-up");
  Require(strlen(gWorkspace.targetFolder) < kTargetFolderSize, "target folder within its buffer");
  ScanEveryRecord();

  std::string expected = PresentListText();
  gWorkspace.listChanged = 1;
  Require(SaveInstallList() == 0, "save");
  if (expected.empty()) {
    Require(!FileExists(listPath), "a list with no record is deleted");
  } else {
    Require(ReadFile(listPath) == StoredList(expected), "the saved list holds the present records");
  }
  Require(chdir(scene.home.c_str()) == 0, "leave the scratch folder");
  return 0;
}
