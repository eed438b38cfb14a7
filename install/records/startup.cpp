/*
 * Brings the shared Workspace from its initial values to a parsed install list. RunStartUp
 * allocates the tables and the target folder, settles the folder texts, then loads and parses the
 * list, so that the parse finds its tables and default folder ready. The first null block ends the
 * run with false; blocks already taken are left in place.
 */
#include "startup.h"

#include "install_list.h"
#include "platform/platform.h"
#include "record_table.h"
#include "workspace.h"

namespace {

bool AllocateBuffers() {
  Workspace& w = gWorkspace;
  w.fileData = static_cast<unsigned char*>(AllocZeroed(kFileDataSize));
  if (w.fileData == nullptr) return false;
  for (uint32_t i = 0; i < kArchiveCount; ++i) {
    w.headerText[i] = static_cast<char*>(ArenaAlloc(kHeaderTextSize));
    if (w.headerText[i] == nullptr) return false;
  }
  // On a 32-bit target this is 8,190 rows of 16 bytes, 131,040 in all, so its chunk is used up
  // exactly and the records start another.
  w.entries = static_cast<FileEntry*>(ArenaAlloc(kMaxEntries * sizeof(FileEntry)));
  if (w.entries == nullptr) return false;
  w.records = static_cast<RecordEntry*>(ArenaAlloc(kMaxRecords * sizeof(RecordEntry)));
  if (w.records == nullptr) return false;
  w.targetFolder = static_cast<char*>(ArenaAlloc(kTargetFolderSize));
  return w.targetFolder != nullptr;
}

// TEMP and TMP fall back on each other, then on the platform's private
// folder, and last on the empty text.
void TakeFolders() {
  Workspace& w = gWorkspace;
  w.programFilesFolder = PlatGetEnv("ProgramFiles");
  if (w.programFilesFolder == nullptr) w.programFilesFolder = PlatDefaultProgramFiles();
  w.programFilesFolder = PlatProgramsFolder(w.programFilesFolder);
  w.tempFolder = PlatGetEnv("TEMP");
  w.tmpFolder = PlatGetEnv("TMP");
  // With just one of the two set, both end up equal; the private folder is asked for only when
  // neither is.
  if (w.tmpFolder == nullptr) w.tmpFolder = w.tempFolder;
  if (w.tempFolder == nullptr) w.tempFolder = w.tmpFolder;
  if (w.tempFolder == nullptr) w.tempFolder = w.tmpFolder = PlatPrivateTempFolder();
  if (w.tempFolder == nullptr) {
    w.tempFolder = "";
    w.tmpFolder = "";
  }
  w.stateFolder = PlatStateFolder();
  if (w.stateFolder == nullptr) w.stateFolder = "";
  SetListPlaces();
}

}  // namespace

bool RunStartUp() {
  Workspace& w = gWorkspace;
  // A failed allocation has asked the window to close already.
  if (!AllocateBuffers()) return false;
  TakeFolders();
  w.listText = static_cast<char*>(AllocZeroed(kListTextSize));
  if (w.listText != nullptr) w.saveText = static_cast<char*>(AllocZeroed(kListTextSize));
  if (w.listText == nullptr || w.saveText == nullptr) return false;
  LoadInstallList();
  ParseInstallList();
  return true;
}
