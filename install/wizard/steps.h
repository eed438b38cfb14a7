// What the wizard's pages do, without the window: the folder acceptance, the
// install and uninstall runs, and the texts they end with. The window's pages
// and the command-line options both go through these, so the two can never
// judge or say a thing differently.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "records/install_list.h"
#include "records/workspace.h"

constexpr char kNotAcceptableText[] = "Folder name is not acceptable, please change it!";
constexpr char kOverwriteQuestion[] = "The folder contains an installation, do you want to overwrite it?";
constexpr char kModifiedQuestion[] = "The folder contains modified files, do you want to remove these?";
constexpr char kNotRemovedText[] = "Error, some file(s)/folder was not removed";
// Why a folder name error came from another user's reach, for the options.
constexpr char kOpenToOthersText[] =
    "The folder, or a folder above it, is a link or may be changed by other users: choose a folder of your own";
// Why an uninstall removed nothing and kept its record.
constexpr char kUninstallRefusedText[] = "A folder or a folder above it is a link or may be changed by other users";
constexpr char kListBusyText[] =
    "Another installer is changing the list of installations; nothing was changed, please try again";
constexpr char kListNotLockedText[] = "The list of installations could not be locked: ";
constexpr char kListNotReadText[] = "The list of installations could not be read; nothing was changed";
constexpr char kListFullText[] = "The list of installations is full; nothing was installed";
constexpr char kListNoRoomText[] = "The list of installations could not be saved; nothing was installed";
constexpr char kListNotSavedText[] = "The list of installations could not be saved";
constexpr char kListNotUpdatedText[] =
    "The list of installations in TEMP was not updated; the list in the private folder holds the change";
constexpr char kListKeptAsideText[] =
    "The list of installations was damaged; it is kept as _VXR4FLI.BAD and was not read";
constexpr char kListTempOnlyText[] = "No private folder: the list of installations is kept in TEMP only";

// What "Next" on the folder page found.
enum FolderVerdict {
  kFolderRefused,   // the name is not acceptable
  kFolderRecorded,  // a present installation lives there; it has been scanned
  kFolderFree,      // no recorded installation there
};

// A typed name with a leading "~" (alone or before a separator) in place of
// the home folder, where the platform has one; otherwise the name as typed.
std::string WithHomeFolder(const std::string& typed);

// What the folder is named for: an install into it, which takes folders up
// to kMaxInstallFolder bytes, or finding its recorded installation, up to
// the target folder's 249.
enum FolderUse { kFolderToInstall, kFolderToFind };

// Judges a typed folder name and makes it the target folder: a leading "~"
// stands for the home folder, a relative name is taken from the current
// folder, and the name is made plain (PlainFolder), so no separator trails; a control
// character or '"' is refused, and a first ':' must be followed by a
// separator. A name too long for its use is refused before anything is
// created, and the target folder keeps what it held.
FolderVerdict AcceptFolderText(const std::string& typed, FolderUse use = kFolderToInstall);

// The folder the window opens on (`install --folder PATH`): its inspect page
// instead of the main page, when an installation is recorded there.
void SetOpeningFolder(const char* folder);
// The record to open on, found as "Next" finds it; -1 for the main page.
int32_t OpeningRecord();

// How far an install has come: the files written of those its archives
// list (0 until the extractor has made them). The install writes, a window
// reads at any moment from its own thread.
struct InstallProgress {
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> total{0};
};

// What an install or an uninstall came to, in one value: the operation's
// result and the list's.
constexpr int kNotStarted = -1;  // the list refused the change: nothing was done
struct InstallOutcome {
  int result;  // the install result, or kNotStarted
  ListOutcome list;
};

// Holding the list's lock: reads the list again and redoes the folder
// look-up, makes sure the record will fit and can be saved, then
// PrepareInstall, CompleteInstall when it succeeded, and the save. Only the
// record the user agreed to overwrite (the one "Next" found) is replaced; one
// that has appeared since is left alone. With `progress`, the archives'
// headers are counted before the extraction and each file written is counted.
InstallOutcome RunInstallSteps(InstallProgress* progress = nullptr);

// The install page's text while the files are written.
std::string InstallingText(uint32_t written, uint32_t total);

// Why the list refused a change before anything was done ("" when it did not).
std::string ListRefusalText(const ListOutcome& list);
// The notes on a save after the work: not saved (with the failed step),
// TEMP's copy not updated, a damaged list kept aside, the list in TEMP only.
// One line each; "" when there is nothing to say.
std::string SaveNotes(const ListOutcome& list);

// Saves the changes an earlier save could not store, applied to the list read
// again under the lock, as closing does. Nothing to save: kListSaved.
ListOutcome SavePendingChanges();
std::string CompletionText();          // names the target folder as the install left it
// The completion's line on how to run the compiler: by its name from a new
// terminal, or from the folder when nothing was added that finds it.
std::string RunCompilerLine();
// What the last install added or could not add outside its folder, and
// what the last change could not take back, one text each.
std::vector<std::string> AfterInstallNotes();
std::vector<std::string> TakeBackNotes();
std::string FailureText(int result);  // for a nonzero install result
// FailureText, and on a second line why, where the window gives no reason.
std::string FailureTextWithReason(int result);

// The inspect page's buttons: whether the current record's scan offers
// details and an uninstall.
bool DetailsOffered();
bool UninstallOffered();

// The inspect page's status of the record scanned last.
std::string InspectionStatus();
// The details walk's line for a modified or missing file.
std::string DetailsLine(const FileEntry& entry);

// Holding the list's lock: reads the list again, then uninstalls the current
// record with the remove-modified flag and removes its folder when nothing was
// kept, writing the removal-failed mark on any failure, and saves. A record
// already gone from the list is not touched and shows as removed. A folder
// that is a link, or that others may change on its way, is not touched
// either, and its record stays (kUninstallRefusedShared).
enum UninstallResult { kUninstallDone, kUninstallIncomplete, kUninstallListRefused, kUninstallRefusedShared };
struct UninstallOutcome {
  UninstallResult result;  // kUninstallListRefused: the list refused it, nothing was removed
  ListOutcome list;
};
UninstallOutcome UninstallCurrentRecord();
