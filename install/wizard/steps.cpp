#include "steps.h"

#include <cstdio>
#include <cstring>

#include "../platform/platform.h"
#include "../records/record_line.h"
#include "../records/record_table.h"
#include "../setup/install_op.h"
#include "../setup/scan.h"

namespace {

constexpr size_t kMaxFolderLength = kTargetFolderSize - 1;

// As in every file dialog of the desktop; where the platform has no home
// folder, "~" is an ordinary name.
std::string WithHomeFolder(const std::string& typed) {
  bool tilde = !typed.empty() && typed[0] == '~' && (typed.size() == 1 || IsPathSeparator(typed[1]));
  const char* home = tilde ? PlatHomeFolder() : nullptr;
  return home != nullptr ? home + typed.substr(1) : typed;
}

// Acceptable: not empty, one the InstallList can record, and a first ':' is
// followed by a separator.
bool FolderNameAcceptable(const char* folder) {
  if (folder[0] == '\0' || !RecordCarriesFolder(folder)) return false;
  const char* colon = strchr(folder, ':');
  return colon == nullptr || IsPathSeparator(colon[1]);
}

}  // namespace

FolderVerdict AcceptFolderText(const std::string& typed) {
  Workspace& w = gWorkspace;
  w.folderRecordIndex = -1;
  std::string folder = WithHomeFolder(typed);
  if (folder.size() > kMaxFolderLength) return kFolderRefused;
  SetTargetFolder(folder.c_str());
  size_t length = strlen(w.targetFolder);
  if (length > 0 && IsPathSeparator(w.targetFolder[length - 1])) w.targetFolder[length - 1] = '\0';
  if (!FolderNameAcceptable(w.targetFolder)) return kFolderRefused;
  if (FindRecordByFolder() == 0) return kFolderFree;
  ScanRecord(w.folderRecordIndex);
  return kFolderRecorded;
}

int RunInstallSteps() {
  int result = PrepareInstall();
  return result == kPrepared ? CompleteInstall() : result;
}

std::string CompletionText() {
  return std::string("The installation is completed!\n"
                     "Remember to read files README.TXT and INSTALL.TXT\n"
                     "in folder \"") + gWorkspace.targetFolder + "\"";
}

std::string FailureText(int result) {
  switch (result) {
    case kFolderNotEmpty: return "Installation failed (folder is not empty)";
    case kFolderNotCreated: return "Installation failed (folder name error)";
    case kTempFolderMissing: return "Environment variable TEMP (TMP) is not correct set!";
  }
  char text[64];
  snprintf(text, sizeof text, "Installation failed (system error %u)", (unsigned)result);
  return text;
}

bool DetailsOffered() {
  const Workspace& w = gWorkspace;
  return w.entryCount != 0 && w.modifiedCount + w.missingCount != 0;
}

bool UninstallOffered() {
  const Workspace& w = gWorkspace;
  return w.entryCount != 0 && w.typeLetter <= 'A';
}

std::string InspectionStatus() {
  const Workspace& w = gWorkspace;
  if (w.entryCount == 0) {
    bool marked = (uint32_t)w.currentRecord < w.recordCount &&
                  w.records[w.currentRecord].entriesOffset == kRemovalFailedMark;
    if (w.typeLetter > 'A') return "New installation";
    return marked ? kNotRemovedText : "Installation has been removed";
  }
  if (w.modifiedCount + w.missingCount == 0) return "Installation inspected, status OK";
  char text[96];
  snprintf(text, sizeof text, "Installation inspected, %u file(s) found modified and %u missing",
           (unsigned)w.modifiedCount, (unsigned)w.missingCount);
  return text;
}

// The name is as long as the record made it.
std::string DetailsLine(const FileEntry& entry) {
  return std::string("File '") + entry.name + "' is " + (entry.status == Modified ? "modified" : "missing");
}

bool UninstallCurrentRecord() {
  Workspace& w = gWorkspace;
  bool removed = UninstallRecord(w.currentRecord, w.removeModified) == 0;
  // With modified files kept the folder cannot be empty, so it stays.
  if (removed && w.removeModified == 1) removed = PlatRemoveDir(w.currentFolder) == 0;
  if (!removed) w.records[w.currentRecord].entriesOffset = kRemovalFailedMark;
  return removed;
}
