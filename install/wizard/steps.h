// What the wizard's pages do, without the window: the folder acceptance, the
// install and uninstall runs, and the texts they end with. The window's pages
// and the command-line options both go through these, so the two can never
// judge or say a thing differently.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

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
constexpr char kListNotUpdatedText[] =
    "The list of installations in TEMP was not updated; its copy in the private folder holds the change";
constexpr char kListNotSavedText[] = "The list of installations could not be saved";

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
// stands for the home folder, one trailing separator is dropped, a control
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

// Holding the list's lock: reads the list again and redoes the folder
// look-up, then PrepareInstall, CompleteInstall when it succeeded, and the
// save. Only the record the user agreed to overwrite (the one "Next" found)
// is replaced; one that has appeared since is left alone. The install
// result, or kListBusy when the lock was not had (nothing changed). With
// `progress`, the archives' headers are counted before the extraction and
// each file written is counted.
int RunInstallSteps(InstallProgress* progress = nullptr);

// The install page's text while the files are written.
std::string InstallingText(uint32_t written, uint32_t total);

// Whether the last save of the list stored the change: kListSaved,
// kListCopyOnly or kListNotSaved; and the page's note on it ("" when saved).
int LastSaveResult();
std::string SaveNote();

// Saves what an earlier save could not (normally nothing), as closing does.
void SavePendingChanges();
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
enum UninstallOutcome { kUninstallDone, kUninstallIncomplete, kUninstallBusy, kUninstallRefusedShared };
UninstallOutcome UninstallCurrentRecord();
