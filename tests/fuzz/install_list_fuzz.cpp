// Fuzz target: the InstallList. The first input byte chooses the form: odd,
// the rest is list text that the harness scrambles and checksums as a save
// would, so that the parser is reached; even, the rest is the file as it lies.
// The list is loaded and parsed, each record scanned and looked up, then saved
// and read back. Runs on the in-memory backend, where a relative folder such
// as "C:\inst" lies below "/".
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_table.h"
#include "records/record_in_play.h"
#include "records/workspace.h"
#include "setup/scan.h"
#include "support/block_pool.h"
#include "support/list_support.h"
#include "support/plat_files.h"

using namespace testing_support;

namespace {

const std::string kTemp = "/temp";

// One installation a record can name: one file unchanged, one modified.
struct Scene {
  Scene() {
    Require(plat_files::MakeFolder(kTemp), "TEMP folder");
    Require(plat_files::MakeFolder("/C:") && plat_files::MakeFolder("/C:/inst"), "installation folder");
    Require(plat_files::WriteFile("/C:/inst/README.TXT", "readme", 15960), "installed file");
    Require(plat_files::WriteFile("/C:/inst/INSTALL.TXT", "changed"), "installed file");
    UseBlockPool();
  }
};

void ScanEveryRecord() {
  Workspace& w = gWorkspace;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    ScanRecord((int32_t)i);
    Require(w.entryCount <= kMaxEntries, "entry count within the table");
    Require(w.modifiedCount + w.missingCount <= kMaxEntries, "counts within the table");
  }
  FolderLookedUp(-1);
  FindRecordByFolder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  if (size > kListTextSize + 1) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0));
  bool fixChecksum = size > 0 && (data[0] & 1) != 0;
  if (fixChecksum && rest.size() > kMaxStoredText) return 0;
  std::string listPath = kTemp + "/" + kInstallListName;
  Require(plat_files::WriteFile(listPath, fixChecksum ? StoredList(rest) : rest), "list written");
  // Each input starts without the copy an earlier one saved.
  std::string copyPath = std::string(PlatStateFolder()) + "/" + kInstallListName;
  PlatDelete(copyPath.c_str());

  Require(StartWith(kTemp), "start-up");
  Require(strlen(gWorkspace.targetFolder) < kTargetFolderSize, "target folder within its buffer");
  ScanEveryRecord();

  std::string expected = PresentListText();
  ListChangeMade();
  Require(SaveInstallList().state == kListSaved, "save");
  if (expected.empty()) {
    Require(!PlatExists(listPath.c_str()), "a list with no record is deleted");
  } else {
    Require(plat_files::ReadFile(listPath) == StoredList(expected), "the saved list holds the present records");
  }
  Require(plat_files::ReadFile(copyPath) == StoredList(expected), "the private list holds the present records");
  return 0;
}
