// Fuzz target: a ComponentArchive of any bytes, extracted into an empty target
// folder. Afterwards nothing may lie outside the target folder but the archive
// itself, the extraction error count must be one the extraction can give, and
// no stream may be left open.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "records/startup.h"
#include "records/workspace.h"
#include "setup/extract.h"
#include "support/test_support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Scene {
  ScratchFolder root;
  std::string tmp = root / "tmp";
  std::string target = root / "target";
  Scene() {
    MakeFolder(tmp);
    MakeFolder(target);
    SetEnv("TEMP", tmp.c_str());
    SetEnv("TMP", tmp.c_str());
    ResetWorkspace();
    Require(RunStartUp(), "start-up");
    Require(target.size() < kTargetFolderSize, "target folder fits");
  }
};

bool PossibleCount(int32_t count) {
  return count == kArchiveExtracted || (count >= kArchiveNotOpened && count <= kHeaderMalformed) ||
         count == kMarkerMissing || count == kMarkerFolderLength;
}

// Only plain files in the target folder, and at most the archive in TMP.
void CheckNothingOutside(const Scene& scene, const std::string& archive) {
  for (const auto& entry : fs::directory_iterator(scene.root.path())) {
    Require(entry.path() == scene.tmp || entry.path() == scene.target, "nothing beside TMP and the target");
  }
  for (const auto& entry : fs::directory_iterator(scene.tmp)) {
    Require(entry.path() == archive, "nothing in TMP but the archive");
  }
  for (const auto& entry : fs::directory_iterator(scene.target)) {
    Require(entry.is_regular_file(), "only files in the target folder");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scene.target)) fs::remove_all(entry.path(), ignored);
  std::string archive = scene.tmp + "/" + kArchiveNames[0];
  WriteFile(archive, std::string(reinterpret_cast<const char*>(data), size));

  Workspace& w = gWorkspace;
  memcpy(w.targetFolder, scene.target.c_str(), scene.target.size() + 1);
  w.extractionErrorCount = 0;
  ExtractArchive(kArchiveNames[0], 0);

  Require(PlatOpenStreams() == 0, "every stream closed");
  Require(PossibleCount(w.extractionErrorCount), "a known extraction result");
  Require(FileExists(archive) == (w.extractionErrorCount != kArchiveExtracted),
          "the archive is deleted exactly when all of it was extracted");
  CheckNothingOutside(scene, archive);
  return 0;
}
