// The install operation: make the target folder ready and run the extractor
// program, then extract its ComponentArchives and record the installation.
#pragma once

struct PlatFolder;

constexpr char kExtractorName[] = "VXHAROPX.EXE";
constexpr char kSearchAllNames[] = "*.*";
// The install's own folder inside TEMP: this and eight hex digits.
constexpr char kWorkFolderPrefix[] = "_VXR4.";

// Results of PrepareInstall, in the order of its steps.
constexpr int kPrepared = 0;               // extractor written and run to its end
constexpr int kFolderNotEmpty = 1;         // the folder lists three or more entries
constexpr int kFolderNotCreated = 2;       // a folder on the way could not be created
constexpr int kTempFolderMissing = 3;      // TEMP empty or not found
constexpr int kFolderNotListed = 4;        // no entry listed (a file), or pattern too long
constexpr int kFolderOneEntry = 5;         // exactly one entry listed
constexpr int kExtractorNotWritten = 6;    // not created, not written whole, or path too long
constexpr int kPayloadDamaged = 7;         // flag byte or checksum wrong
constexpr int kStaleArchiveKept = 8;       // an archive in TMP could not be deleted beforehand
constexpr int kExtractorFailed = 9;        // not started, or ended with a nonzero exit code
constexpr int kFolderOpenToOthers = 10;    // the folder or one above it is not the user's alone, or a link

// Checks TEMP and the payload, removes an earlier installation in the target
// folder, creates it or checks it is empty, then writes, runs and waits for
// the extractor program. Where another user could swap a name under it, it
// does nothing: a TEMP or TMP that others may write and that is not sticky,
// or a TMP set but empty, is not correct, and so is a target folder of that
// kind or below one. Whatever lies in TMP is extracted only when it was made
// by this run's extractor, and only when that succeeded.
// The target folder is held from before the emptiness check: `target` gets
// it (null when it was never held), for CompleteInstall and every look and
// write of the install; the caller closes it once the record is saved.
int PrepareInstall(PlatFolder** target);

// Deletes the extractor, extracts the three archives into the held `target`,
// removes the install's own folder and appends the InstallRecord. 0, or the
// extraction error count when it is 100 or more.
int CompleteInstall(PlatFolder* target);

// Removes the install's own folder in TEMP with what it holds (PrepareInstall
// does on failure, CompleteInstall at its end).
void RemoveWorkFolder();
