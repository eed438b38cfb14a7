#include "steps.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_in_play.h"
#include "records/record_line.h"
#include "records/record_table.h"
#include "setup/after_install.h"
#include "setup/extract.h"
#include "setup/install_op.h"
#include "setup/scan.h"

namespace {

// Acceptable: not empty, one the InstallList can record, and a first ':' is
// followed by a separator.
bool FolderNameAcceptable(const char* folder) {
  if (folder[0] == '\0' || !RecordCarriesFolder(folder)) return false;
  const char* colon = strchr(folder, ':');
  return colon == nullptr || IsPathSeparator(colon[1]);
}

}  // namespace

// As in every file dialog of the desktop; where the platform has no home
// folder, "~" is an ordinary name.
std::string WithHomeFolder(const std::string& typed) {
  bool tilde = !typed.empty() && typed[0] == '~' && (typed.size() == 1 || IsPathSeparator(typed[1]));
  const char* home = tilde ? PlatHomeFolder() : nullptr;
  return home != nullptr ? home + typed.substr(1) : typed;
}

namespace {

// A relative name taken from the current folder, so that the record names
// the folder whatever folder a later run starts in. Where there are drives,
// a name from the root of the current drive gets that drive; "D:Tools" is
// left to the name check, which refuses it.
std::string AbsoluteFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  bool fromRoot = IsPathSeparator(folder[0]);
  bool shareOrDrive = kDrivesAndShares && ((fromRoot && folder.size() > 1 && IsPathSeparator(folder[1])) ||
                                           (folder.size() > 1 && folder[1] == ':'));
  if (shareOrDrive || (fromRoot && !kDrivesAndShares)) return folder;
  const char* current = PlatCurrentFolder();
  if (current == nullptr) return folder;
  if (fromRoot) return std::string(current, strnlen(current, 2)) + folder;
  return current + std::string(1, kPathSeparator) + folder;
}

}  // namespace

FolderVerdict AcceptFolderText(const std::string& typed, FolderUse use) {
  Workspace& w = gWorkspace;
  FolderLookedUp(-1);
  if (typed.find('\0') != std::string::npos) return kFolderRefused;
  std::string folder = PlainFolder(AbsoluteFolder(WithHomeFolder(typed)).c_str());
  // A root alone is no folder to install into: "/" and "C:\" are refused as "" and "C:".
  if (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
  size_t longest = use == kFolderToInstall ? kMaxInstallFolder : kTargetFolderSize - 1;
  if (folder.size() > longest) return kFolderRefused;
  SetTargetFolder(folder.c_str());
  if (!FolderNameAcceptable(w.targetFolder)) return kFolderRefused;
  if (FindRecordByFolder() == 0) return kFolderFree;
  ScanRecord(w.folderRecordIndex);
  return kFolderRecorded;
}

namespace {

const char* gOpeningFolder = nullptr;

}  // namespace

void SetOpeningFolder(const char* folder) { gOpeningFolder = folder; }

int32_t OpeningRecord() {
  if (gOpeningFolder == nullptr || AcceptFolderText(gOpeningFolder, kFolderToFind) != kFolderRecorded) return -1;
  return gWorkspace.folderRecordIndex;
}

namespace {

AfterInstall gAfterInstall;             // what the last install added
std::vector<AfterNote> gTakeBackNotes;  // what the last uninstall could not take back

// Once the list holds what it should: what records it no longer holds had
// added outside their folders goes too.
void TakeBackDroppedAfterSave(const ListOutcome& list) {
  if (list.state != kListSaved && list.state != kListCopyNotUpdated) return;
  std::vector<AfterNote> notes = TakeBackDropped();
  gTakeBackNotes.insert(gTakeBackNotes.end(), notes.begin(), notes.end());
}

// Under the lock: the list read again, with the pending changes on it. A
// list that exists but could not be used refuses the change.
ListOutcome ReadAgain() {
  ReloadInstallList();
  ListOutcome outcome;
  if (gWorkspace.listRead == kListUnreadable) outcome.state = kListNotRead;
  return outcome;
}

const char* StepText(int32_t cause) {
  switch (cause) {
    case kStepTooLarge: return "the list would not fit its file";
    case kStepKeepAside: return "the damaged list could not be kept aside";
    case kStepCreate: return "its new file could not be created";
    case kStepWrite: return "its new file could not be written";
    case kStepClose: return "its new file could not be put on the disk";
    case kStepRename: return "its new file could not replace the old one";
    case kStepDelete: return "the emptied list could not be deleted";
    case kLockNoPrivateFolder: return "the private folder cannot be made or used";
    case kLockNotOwn: return "its lock file is not a file of your own";
    case kLockNotMade: return "its lock file cannot be created";
  }
  return "";
}

}  // namespace

namespace {

InstallProgress* gProgress = nullptr;

void CountFileWritten() { gProgress->written += 1; }

// The files the extractor's archives list, before any is written.
void CountListedFiles(InstallProgress& progress) {
  uint32_t total = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) total += CountArchiveFiles(kArchiveNames[i], i);
  progress.total = total;
}

}  // namespace

InstallOutcome RunInstallSteps(InstallProgress* progress) {
  Workspace& w = gWorkspace;
  const std::string agreed = RecordLineText(w.folderRecordIndex);
  InstallOutcome outcome{kNotStarted, LockInstallList()};
  if (outcome.list.state != kListSaved) return outcome;
  outcome.list = ReadAgain();
  // The look-up again: a record found now is overwritten only when it is the
  // one the user was asked about. Its files are scanned afresh by the
  // uninstall: another install of the same record may have been writing them
  // when the user answered.
  if (FindRecordByFolder() == 0 || agreed.empty() || RecordLineText(w.folderRecordIndex) != agreed) {
    FolderLookedUp(-1);
  }
  if (outcome.list.state == kListSaved) outcome.list = CheckRoomForRecord(kMaxRecordText);
  if (outcome.list.state != kListSaved) {
    UnlockInstallList();
    return outcome;
  }
  const int32_t overwritten = w.folderRecordIndex;
  const uint32_t recordsBefore = w.recordCount;
  // One handle on the target from before its emptiness check until the
  // record is saved: every archive, stamp and look goes through it.
  PlatFolder* target = nullptr;
  outcome.result = PrepareInstall(&target);
  if (overwritten >= 0 && w.records[overwritten].endOffset == 0) NoteRecordRemoved(overwritten);
  if (outcome.result == kPrepared && progress != nullptr) {
    CountListedFiles(*progress);
    gProgress = progress;
    SetFileWrittenCall(CountFileWritten);
  }
  if (outcome.result == kPrepared) outcome.result = CompleteInstall(target);
  SetFileWrittenCall(nullptr);
  gProgress = nullptr;
  // Refused before the work, so never met: a record that did not fit whole.
  if (outcome.result == 0 && w.recordCount == recordsBefore) outcome.list.state = kListFull;
  if (w.listChanged != 0) outcome.list = SaveInstallList();
  gAfterInstall = AfterInstall{};
  gTakeBackNotes.clear();
  TakeBackDroppedAfterSave(outcome.list);
  if (outcome.result == 0 && (outcome.list.state == kListSaved || outcome.list.state == kListCopyNotUpdated)) {
    gAfterInstall = AddAfterInstall(w.targetFolder);
  }
  // Let go only once what the install adds outside its folder is made.
  if (target != nullptr) PlatCloseFolder(target);
  UnlockInstallList();
  return outcome;
}

std::string ListRefusalText(const ListOutcome& list) {
  switch (list.state) {
    case kListBusy: return kListBusyText;
    case kListNotLocked: return kListNotLockedText + std::string(StepText(list.cause));
    case kListNotRead: return kListNotReadText;
    case kListFull: return kListFullText;
    case kListNoRoom: return kListNoRoomText;
  }
  return std::string();
}

std::string SaveNotes(const ListOutcome& list) {
  std::string notes;
  auto add = [&notes](const std::string& line) { notes += (notes.empty() ? "" : "\n") + line; };
  if (list.keptAside) add(kListKeptAsideText);
  if (list.state == kListNotSaved) add(std::string(kListNotSavedText) + ": " + StepText(list.cause));
  if (list.state == kListCopyNotUpdated) add(kListNotUpdatedText);
  if (list.tempOnly && list.state != kListNotSaved) add(kListTempOnlyText);
  return notes;
}

ListOutcome SavePendingChanges() {
  if (!ChangesPending()) return ListOutcome{};
  ListOutcome outcome = LockInstallList();
  if (outcome.state != kListSaved) return outcome;
  outcome = ReadAgain();
  if (outcome.state == kListSaved) outcome = SaveInstallList();
  TakeBackDroppedAfterSave(outcome);
  UnlockInstallList();
  return outcome;
}

std::string InstallingText(uint32_t written, uint32_t total) {
  std::string text = "Please wait - installing files";
  if (total == 0) return text;
  char count[64];
  snprintf(count, sizeof count, "\n%u of %u files written", (unsigned)written, (unsigned)total);
  return text + count;
}

std::string CompletionText() {
  return std::string("The installation is completed!\n"
                     "Remember to read files README.TXT and INSTALL.TXT\n"
                     "in folder \"") + gWorkspace.targetFolder + "\"";
}

std::string FailureText(int result) {
  switch (result) {
    case kFolderNotEmpty: return "Installation failed (folder is not empty)";
    case kFolderNotCreated:
    case kFolderOpenToOthers: return "Installation failed (folder name error)";
    case kTempFolderMissing: return "Environment variable TEMP (TMP) is not correct set!";
  }
  char text[64];
  snprintf(text, sizeof text, "Installation failed (system error %u)", (unsigned)result);
  return text;
}

std::string FailureTextWithReason(int result) {
  std::string text = FailureText(result);
  if (result == kFolderOpenToOthers) text += std::string("\n") + kOpenToOthersText;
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

UninstallOutcome UninstallCurrentRecord() {
  Workspace& w = gWorkspace;
  UninstallOutcome outcome{kUninstallListRefused, LockInstallList()};
  if (outcome.list.state != kListSaved) return outcome;
  outcome.list = ReadAgain();
  if (outcome.list.state != kListSaved) {
    UnlockInstallList();
    return outcome;
  }
  bool removed = true;
  gTakeBackNotes.clear();
  if ((uint32_t)w.currentRecord < w.recordCount) {
    KeepShownScan();  // the files as the user saw them on the inspect page
    // Held as the install holds its target, from the scan to the folder's
    // own removal through the folder above it.
    PlatFolder* folder = PlatOpenFolder(w.records[w.currentRecord].folder, kPlatHeld);
    int result = UninstallRecordIn(w.currentRecord, w.removeModified, folder);
    removed = result == 0;
    // With modified files kept the folder cannot be empty, so it stays.
    if (removed && w.removeModified == 1) removed = PlatRemoveHeldFolder(folder) == 0;
    if (folder != nullptr) PlatCloseFolder(folder);
    if (result == kUninstallRefused) {
      UnlockInstallList();
      outcome.result = kUninstallRefusedShared;
      return outcome;
    }
    if (!removed) w.records[w.currentRecord].entriesOffset = kRemovalFailedMark;
    if (w.records[w.currentRecord].endOffset == 0) NoteRecordRemoved(w.currentRecord);
    outcome.list = SaveInstallList();
    gTakeBackNotes.clear();
    if (w.records[w.currentRecord].endOffset == 0) gTakeBackNotes = TakeBackAdditions(w.currentFolder);
    TakeBackDroppedAfterSave(outcome.list);
  } else {  // another process removed it meanwhile
    RecordGoneElsewhere();
  }
  UnlockInstallList();
  outcome.result = removed ? kUninstallDone : kUninstallIncomplete;
  return outcome;
}

namespace {

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

std::string NoteText(const AfterNote& note) {
  switch (note.code) {
    case kNoteNameTaken: return Quote(note.subject) + " was not made by this installer and is left as it is";
    case kNoteTakenOver:
      return Quote(note.subject) + " now runs this installation instead of the one in " + Quote(note.other);
    case kNoteNotOnPath:
      return Quote(note.subject) + " is not on your PATH; to run " + kCompilerCommand +
             " by its name, add this line to your shell's profile:\n  export PATH=\"" + note.subject +
             ":$PATH\"";
    case kNoteFolderMadeNow:
      return Quote(note.subject) + " was made just now; on some systems it is on your PATH only from the next login";
    case kNotePathAdded:
      return Quote(note.subject) + " was added to your PATH; consoles opened from now on find " + kCompilerCommand;
    case kNotePathOtherType: return "Your PATH is not a text value: it is left as it is, and the folder was not added";
    case kNotePathFailed: return "Your PATH could not be changed; the folder was not added";
    case kNoteEntryFailed: return "The installation could not be added to the list of apps";
    case kNoteCopyFailed: return "No copy of the installer could be kept in " + Quote(note.subject);
    case kNoteLinkFailed: return Quote(note.subject) + " could not be made";
    case kNoteNotRemembered:
      return "No private folder could remember additions: nothing was added outside the installation's folder";
    case kNoteNotTakenBack: return Quote(note.subject) + " could not be removed";
  }
  return std::string();
}

}  // namespace

std::string RunCompilerLine() {
  std::string line = "To run the compiler, type ";
  if (!gAfterInstall.byName) {
    return line + Quote(std::string(gWorkspace.targetFolder) + kPathSeparator + kCompilerFileName) +
           " in a terminal";
  }
  line += std::string(kCompilerCommand) + " in a new terminal";
  for (const AfterNote& note : gAfterInstall.notes) {
    if (note.code == kNoteNotOnPath) line += " once " + Quote(note.subject) + " is on your PATH";
  }
  return line;
}

std::vector<std::string> AfterInstallNotes() {
  std::vector<std::string> texts;
  for (const AfterNote& note : gAfterInstall.notes) texts.push_back(NoteText(note));
  for (const AfterNote& note : gTakeBackNotes) texts.push_back(NoteText(note));
  return texts;
}

std::vector<std::string> TakeBackNotes() {
  std::vector<std::string> texts;
  for (const AfterNote& note : gTakeBackNotes) texts.push_back(NoteText(note));
  return texts;
}
