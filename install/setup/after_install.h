// After an install: what the program adds outside the installation's folder
// so that the compiler runs by its name and the way back stays at hand (a
// kept copy of the installer, links to it and to the compiler, the system's
// entry for the installation, the user's PATH), and the memory of each
// addition, so that an uninstall takes back exactly what was added and
// nothing the user made. The memory is a file of its own in the private
// folder; without a private folder nothing is added.
//
// Every call here runs under the list's lock, and never talks to the user:
// what happened comes back as notes, which the wizard puts into words.
#pragma once

#include <string>
#include <vector>

constexpr char kAdditionsName[] = "_VXR4ADD.TXT";
constexpr char kKeptCopyBaseName[] = "vxr4-setup";  // and the system's program extension
constexpr char kCompilerFileName[] = "VXR4.EXE";
constexpr char kCompilerCommand[] = "VXR4";

// What the wizard is told, each with the name it concerns.
enum AfterNoteCode {
  kNoteNameTaken,     // `subject` is something this program did not make: left as it is
  kNoteTakenOver,     // `subject` served the installation in `other`; it serves this one now
  kNoteNotOnPath,     // the commands folder `subject` is not on the PATH of this run
  kNoteFolderMadeNow, // the commands folder `subject` was made just now
  kNotePathAdded,     // `subject` was added to the user's PATH
  kNotePathOtherType, // the user's PATH is not a text value: left as it is
  kNotePathFailed,    // the user's PATH could not be changed
  kNoteEntryFailed,   // the system's entry for the installation could not be written
  kNoteCopyFailed,    // no copy of the installer could be kept at `subject`
  kNoteLinkFailed,    // the link `subject` could not be made
  kNoteNotRemembered, // no private folder, or its memory could not be written: nothing added
  kNoteNotTakenBack,  // `subject` could not be removed
};

struct AfterNote {
  AfterNoteCode code;
  std::string subject;
  std::string other;
};

struct AfterInstall {
  bool byName = false;  // the compiler runs as kCompilerCommand from a new terminal
  std::vector<AfterNote> notes;
};

// Whether a per-user install adds its folder to the user's PATH (default yes).
void SetAddToPath(bool add);
// Whether an install writes its entry in the system's list of applications
// (default yes); test tools that install many times a run turn it off.
void SetAddAppEntry(bool add);

// The kept copy of this product version's installer: its path in the private
// folder, or "" without one.
std::string KeptCopyPath();

// Called when the files and the record of the install into `folder` are in
// place and saved.
AfterInstall AddAfterInstall(const char* folder);

// Takes back what was added for the installation in `folder`: a link only
// while it still points where it was made to, the PATH segment only as the
// whole segment added, the entry written, and the kept copy when no
// installation is left that it serves. Gives what could not be removed.
std::vector<AfterNote> TakeBackAdditions(const char* folder);

// Takes back what was added for every remembered installation that the list
// no longer holds as present (its record was dropped, for one because its
// folder had been deleted). Called after a save that stored the list.
std::vector<AfterNote> TakeBackDropped();
