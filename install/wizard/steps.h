// What the wizard's pages do, without the window: the folder acceptance, the
// install and uninstall runs, and the texts they end with. The window's pages
// and the command-line options both go through these, so the two can never
// judge or say a thing differently.
#pragma once

#include <string>

#include "../records/workspace.h"

constexpr char kNotAcceptableText[] = "Folder name is not acceptable, please change it!";
constexpr char kOverwriteQuestion[] = "The folder contains an installation, do you want to overwrite it?";
constexpr char kModifiedQuestion[] = "The folder contains modified files, do you want to remove these?";
constexpr char kNotRemovedText[] = "Error, some file(s)/folder was not removed";

// What "Next" on the folder page found.
enum FolderVerdict {
  kFolderRefused,   // the name is not acceptable
  kFolderRecorded,  // a present installation lives there; it has been scanned
  kFolderFree,      // no recorded installation there
};

// Judges a typed folder name and makes it the target folder: a leading "~"
// stands for the home folder, one trailing separator is dropped, a control
// character or '"' is refused, and a first ':' must be followed by a
// separator. A name too long for the target folder is refused, and the target
// folder keeps what it held.
FolderVerdict AcceptFolderText(const std::string& typed);

// PrepareInstall, then CompleteInstall when it succeeded: the install result.
int RunInstallSteps();
std::string CompletionText();          // names the target folder as the install left it
std::string FailureText(int result);  // for a nonzero install result

// The inspect page's buttons: whether the current record's scan offers
// details and an uninstall.
bool DetailsOffered();
bool UninstallOffered();

// The inspect page's status of the record scanned last.
std::string InspectionStatus();
// The details walk's line for a modified or missing file.
std::string DetailsLine(const FileEntry& entry);

// Uninstalls the current record with the remove-modified flag, then removes
// its folder when nothing was kept; writes the removal-failed mark on any
// failure. Gives true when everything was removed.
bool UninstallCurrentRecord();
