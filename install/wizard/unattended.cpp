/*
 * Runs the installer's commands from the command line, with the window's own steps and texts in
 * place of its pages. RunUnattended parses the options, answers help and version at once, and
 * otherwise starts up, hands over to Install, Inspect or Uninstall, and saves pending changes
 * last. Those three share gWorkspace: accepting a folder sets the target and finds its record, and
 * the later steps read the selection and scan results from there. Each command returns its exit
 * code as it prints its final text, so output and code are decided together.
 */
#include "unattended.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_in_play.h"
#include "records/startup.h"
#include "records/workspace.h"
#include "setup/after_install.h"
#include "setup/scan.h"
#include "steps.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: install                    open the installation window\n"
    "       install --unattended [--folder PATH] [--overwrite] [--no-path]\n"
    "       install --inspect [--folder PATH]\n"
    "       install --folder PATH              open the window on that installation\n"
    "       install --uninstall --folder PATH [--remove-modified]\n"
    "       install --help | --version\n"
    "\n"
    "  --unattended       install as Install, Next and Finish do, into PATH or\n"
    "                     else the folder the window offers\n"
    "  --overwrite        replace an installation recorded in that folder\n"
    "  --no-path          leave the user's PATH as it is (Windows)\n"
    "  --inspect          for the installation in PATH, or for every recorded\n"
    "                     one: its version and folder, its status, and a line for\n"
    "                     each modified or missing file\n"
    "  --uninstall        remove the installation in PATH, as the inspect page does\n"
    "  --remove-modified  remove its modified files too (else they are kept)\n"
    "  --help             this text\n"
    "  --version          the product version\n"
    "\n"
    "Environment: ProgramFiles, TEMP and TMP, as for the window. Success texts go\n"
    "to standard output with exit code 0; failures to standard error with exit\n"
    "code 1; usage errors exit with 2.\n";

enum Command { kNoCommand, kInstall, kInspect, kUninstall, kHelp, kVersion };

// What the command line asked for; the folder points into argv, and null means it was not given.
struct Options {
  Command command = kNoCommand;
  const char* folder = nullptr;
  bool overwrite = false;
  bool removeModified = false;
  bool noPath = false;
};

// Refuses a second command even when it repeats the first, so "--inspect --inspect" is a usage
// error.
bool SetOnce(Command* command, Command value) {
  if (*command != kNoCommand) return false;
  *command = value;
  return true;
}

// Options may come in any order, so the loop only collects them; whether they fit the command is
// judged after the last one.
bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    bool known = true;
    if (strcmp(option, "--unattended") == 0) {
      known = SetOnce(&options->command, kInstall);
    } else if (strcmp(option, "--inspect") == 0) {
      known = SetOnce(&options->command, kInspect);
    } else if (strcmp(option, "--uninstall") == 0) {
      known = SetOnce(&options->command, kUninstall);
    } else if (strcmp(option, "--help") == 0) {
      known = SetOnce(&options->command, kHelp);
    } else if (strcmp(option, "--version") == 0) {
      known = SetOnce(&options->command, kVersion);
    } else if (strcmp(option, "--folder") == 0 && i + 1 < argc && options->folder == nullptr) {
      // The next argument is taken as the path whatever it looks like: "--folder --inspect" names
      // a folder "--inspect" and leaves no command, which fails below. A "--folder" without a
      // value, or a second one, falls through to the unknown options.
      options->folder = argv[++i];
    } else if (strcmp(option, "--overwrite") == 0) {
      options->overwrite = true;
    } else if (strcmp(option, "--remove-modified") == 0) {
      options->removeModified = true;
    } else if (strcmp(option, "--no-path") == 0) {
      options->noPath = true;
    } else {
      known = false;
    }
    if (!known) return false;
  }
  Command c = options->command;
  bool folderFits = options->folder == nullptr || c == kInstall || c == kInspect || c == kUninstall;
  // An option that does not belong to the command is an error, not ignored: "--inspect
  // --overwrite" is refused, and so is "--uninstall" without a folder.
  return c != kNoCommand && folderFits && (c != kUninstall || options->folder != nullptr) &&
         (!options->overwrite || c == kInstall) && (!options->noPath || c == kInstall) &&
         (!options->removeModified || c == kUninstall);
}

// A line of text, in the console's characters where the output is one.
void WriteLine(FILE* stream, const std::string& text) { PlatWriteText(stream, (text + "\n").c_str()); }

int Succeed(const std::string& text) {
  WriteLine(stdout, text);
  return kExitSuccess;
}

int Fail(const std::string& text) {
  WriteLine(stderr, text);
  return kExitFailure;
}

// The page's text, the notes on what was added or taken back, and the notes
// on the save; a list not saved is a failure.
int FinishWithSave(const std::string& text, const std::vector<std::string>& notes, const ListOutcome& list) {
  // Any save note goes to standard error, but only kListNotSaved changes the exit code; a list
  // kept in TEMP only still ends with 0.
  std::string saveNotes = SaveNotes(list);
  int code = Succeed(text);
  for (const std::string& line : notes) WriteLine(stdout, line);
  if (saveNotes.empty()) return code;
  WriteLine(stderr, saveNotes);
  return list.state == kListNotSaved ? kExitFailure : code;
}

std::string NoInstallationIn(const char* folder) {
  return std::string("No installation is recorded in folder \"") + folder + "\"";
}

// Install, Next, then Yes to every question the window would ask, then Finish.
int Install(const Options& options) {
  // Copied out first, because AcceptFolderText replaces the target folder with the name it
  // accepts.
  std::string folder = options.folder != nullptr ? options.folder : gWorkspace.targetFolder;
  FolderVerdict verdict = AcceptFolderText(folder);
  if (verdict == kFolderRefused) return Fail(kNotAcceptableText);
  if (verdict == kFolderRecorded && !options.overwrite) return Fail(kOverwriteQuestion);
  SetAddToPath(!options.noPath);
  InstallOutcome outcome = RunInstallSteps();
  // kNotStarted is -1 and so also nonzero: it must be caught before the next test, which expects a
  // result of the install itself.
  if (outcome.result == kNotStarted) return Fail(ListRefusalText(outcome.list));
  if (outcome.result != 0) return Fail(FailureTextWithReason(outcome.result));
  return FinishWithSave(CompletionText() + "\n" + RunCompilerLine(), AfterInstallNotes(), outcome.list);
}

// What the inspect page and its details walk show for one record.
void PrintInspection(int32_t index) {
  Workspace& w = gWorkspace;
  SelectRecord(index);
  // InspectionStatus speaks of the record scanned last, so the scan has to come before the status
  // and the entries are printed.
  ScanRecord(index);
  WriteLine(stdout, w.currentVersionText != nullptr ? w.currentVersionText : "");
  WriteLine(stdout, InspectionStatus());
  for (uint32_t i = 0; i < w.entryCount; ++i) {
    if (w.entries[i].status != Unchanged) WriteLine(stdout, DetailsLine(w.entries[i]));
  }
}

// The installation in the named folder, found as "Next" finds it.
int FindNamedRecord(const char* folder) {
  FolderVerdict verdict = AcceptFolderText(folder, kFolderToFind);
  if (verdict == kFolderRefused) return Fail(kNotAcceptableText);
  // Names the folder as accepted, so a relative path or "~" is shown as the place that was really
  // looked up.
  if (verdict == kFolderFree) return Fail(NoInstallationIn(gWorkspace.targetFolder));
  SelectRecord(gWorkspace.folderRecordIndex);
  return kExitSuccess;
}

int Inspect(const Options& options) {
  Workspace& w = gWorkspace;
  // Tested before the count, so that an unreadable list is not reported as an empty one.
  if (w.listRead == kListUnreadable) return Fail(kListNotReadText);
  if (options.folder != nullptr) {
    int found = FindNamedRecord(options.folder);
    // Modified or missing files do not make the inspection fail: they are printed and the exit
    // code stays 0.
    if (found == kExitSuccess) PrintInspection(w.currentRecord);
    return found;
  }
  if (w.recordCount == 0) return Fail("No installation is recorded");
  for (uint32_t i = 0; i < w.recordCount; ++i) PrintInspection((int32_t)i);
  return kExitSuccess;
}

// Modified files are kept unless asked for, as "No" on the page's question.
int Uninstall(const Options& options) {
  Workspace& w = gWorkspace;
  int found = FindNamedRecord(options.folder);
  if (found != kExitSuccess) return found;
  if (!UninstallOffered()) return Fail(InspectionStatus());
  // With nothing modified the flag is 1. With 3 modified files it is 0, which keeps them, unless
  // --remove-modified was given.
  w.removeModified = w.modifiedCount == 0 || options.removeModified ? 1 : 0;
  UninstallOutcome outcome = UninstallCurrentRecord();
  switch (outcome.result) {
    case kUninstallListRefused: return Fail(ListRefusalText(outcome.list));
    case kUninstallRefusedShared: return Fail(kUninstallRefusedText);
    case kUninstallIncomplete: return Fail(kNotRemovedText);
    case kUninstallDone: break;
  }
  // The status is asked for again after the removal, so it tells the record's new state.
  return FinishWithSave(InspectionStatus(), TakeBackNotes(), outcome.list);
}

}  // namespace

int RunUnattended(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    PlatWriteText(stderr, kUsage);
    return kExitUsage;
  }
  if (options.command == kHelp) {
    PlatWriteText(stdout, kUsage);
    return kExitSuccess;
  }
  if (options.command == kVersion) return Succeed(kProductVersion);

  if (!RunStartUp()) return Fail("Not enough memory to start");
  // Uninstall is the one command left here: a missing command failed the parse, and help and
  // version have returned.
  int code = options.command == kInstall ? Install(options)
             : options.command == kInspect ? Inspect(options)
                                           : Uninstall(options);
  // Runs after a failed command too; its outcome does not alter the exit code.
  SavePendingChanges();  // as the window's close does
  return code;
}

const char* WindowFolderOption(int argc, char** argv) {
  // Exactly the program name, "--folder" and the path; with one more option argc is 4 and the line
  // belongs to RunUnattended's parser.
  return argc == 3 && strcmp(argv[1], "--folder") == 0 ? argv[2] : nullptr;
}
