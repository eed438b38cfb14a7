// Fuzz target: a ComponentArchive of any bytes, extracted into an empty target
// folder on the in-memory backend. Afterwards nothing may lie outside the
// target folder but the archive itself, the extraction error count must be one
// the extraction can give, and no stream may be left open.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "records/record_line.h"
#include "records/startup.h"
#include "records/workspace.h"
#include "setup/extract.h"
#include "support/list_support.h"
#include "support/plat_files.h"

using namespace testing_support;

namespace {

const std::string kRoot = "/fuzz";
const std::string kTmp = kRoot + "/tmp";
const std::string kTarget = kRoot + "/target";

struct Scene {
  Scene() {
    Require(plat_files::MakeFolder(kRoot) && plat_files::MakeFolder(kTmp) && plat_files::MakeFolder(kTarget),
            "folders");
    SetEnv("TEMP", kTmp.c_str());
    SetEnv("TMP", kTmp.c_str());
    // The same zone as an unset TZ, but named: the C library then reads it
    // once, not at every file stamped.
    if (getenv("TZ") == nullptr) SetEnv("TZ", ":/etc/localtime");
    ResetWorkspace();
    Require(RunStartUp(), "start-up");
  }
};

bool PossibleCount(int32_t count) {
  return count == kArchiveExtracted || (count >= kArchiveNotOpened && count <= kHeaderMalformed) ||
         count == kMarkerMissing || count == kMarkerFolderLength;
}

// Only plain files in the target folder, and at most the archive in TMP.
void CheckNothingOutside() {
  for (const std::string& name : plat_files::Names(kRoot)) {
    Require(name == "tmp/" || name == "target/", "nothing beside TMP and the target");
  }
  for (const std::string& name : plat_files::Names(kTmp)) {
    Require(name == kArchiveNames[0], "nothing in TMP but the archive");
  }
  for (const std::string& name : plat_files::Names(kTarget)) {
    Require(name.back() != '/', "only files in the target folder");
    Require(RecordCarriesFileName(name.data(), name.size()), "only names a record can carry");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  plat_files::EmptyFolder(kTarget);
  std::string archive = kTmp + "/" + kArchiveNames[0];
  Require(plat_files::WriteFile(archive, std::string(reinterpret_cast<const char*>(data), size)), "archive");

  Workspace& w = gWorkspace;
  memcpy(w.targetFolder, kTarget.c_str(), kTarget.size() + 1);
  w.extractionErrorCount = 0;
  PlatFolder* target = PlatOpenFolder(kTarget.c_str(), kPlatHeld);
  Require(target != nullptr, "the target is held");
  ExtractArchive(target, kArchiveNames[0], 0);
  PlatCloseFolder(target);

  Require(PlatOpenStreams() == 0, "every stream closed");
  Require(PossibleCount(w.extractionErrorCount), "a known extraction result");
  Require(PlatExists(archive.c_str()) == (w.extractionErrorCount != kArchiveExtracted),
          "the archive is deleted exactly when all of it was extracted");
  CheckNothingOutside();
  return 0;
}
