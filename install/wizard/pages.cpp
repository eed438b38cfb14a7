// The WizardState machine: page set-ups, what each button means in each
// state, the folder acceptance and the install and uninstall runs.
#include <string>

#include "form.h"
#include "records/workspace.h"
#include "steps.h"

namespace {

constexpr char kInstallPreferences[] = "Select 'Install' to enter installation preferences";

}  // namespace

// Turns the field into a line of display. It is made visible as well, because help and a completed
// install hide it.
void TForm1::SetEditReadOnly() {
  Edit1.SetColor(forms::clBtnFace);
  Edit1.SetReadOnly(true);
  Edit1.SetTabStop(false);
  Edit1.SetVisible(true);
}

void TForm1::SetEditEditable() {
  Edit1.SetColor(forms::clWindow);
  Edit1.SetReadOnly(false);
  Edit1.SetTabStop(true);
  Edit1.SetVisible(true);
}

// Reached from start-up, from "Back" and from help, so it sets texts, visibility and enabling
// itself rather than rely on the page before.
void TForm1::ShowMainPage() {
  const Workspace& w = gWorkspace;
  Button1.SetText("Help");
  Button2.SetText("Inspect");
  Button3.SetText("Install");
  Button4.SetText("Exit");
  Button2.SetVisible(true);
  Button5.SetVisible(false);
  Button6.SetVisible(false);
  Button1.SetEnabled(true);
  // With no records there is nothing to inspect.
  Button2.SetEnabled(w.recordCount != 0);
  Button3.SetEnabled(true);
  Label1.SetText(kProductVersion);
  SetEditReadOnly();
  if (w.currentFolder == nullptr || w.versionFlag == kVersionRemoved) {
    Edit1.SetText(kInstallPreferences);
  } else if (w.versionFlag == kVersionNone) {
    Edit1.SetText("Another version is installed ('Install' will overwrite or create new)");
  } else {
    Edit1.SetText("Same version is installed ('Install' will overwrite or create new)");
  }
  gWorkspace.wizardState = wzMain;
}

// After a failed install Button3 is still hidden, the main page may have disabled Button2, and the
// inspect page may have disabled Button5. This puts all of that right.
void TForm1::ShowFolderButtons() {
  Button2.SetText("Back");
  Button3.SetText("Next");
  Button5.SetText("Browse");
  Button1.SetVisible(true);
  Button2.SetVisible(true);
  Button3.SetVisible(true);
  Button5.SetVisible(true);
  Button2.SetEnabled(true);
  Button5.SetEnabled(true);
}

void TForm1::ShowFolderPage() {
  ShowFolderButtons();
  Label1.SetText("Decide folder name for the compiler files");
  // A text too long for targetFolder, kept by FolderBackStep, takes precedence, so the user finds
  // it again as typed.
  Edit1.SetText(longFolderText_.empty() ? std::string(gWorkspace.targetFolder) : longFolderText_);
  SetEditEditable();
  gWorkspace.wizardState = wzFolder;
}

// The field is locked here because the name in it has already been judged by AcceptFolderText; an
// edit now would not reach the install.
void TForm1::ShowReadyPage() {
  Button2.SetText("Back");
  Button2.SetVisible(true);
  Button3.SetText("Finish");
  Button5.SetVisible(false);
  Label1.SetText("Select 'Finish' to perform the installation");
  SetEditReadOnly();
  gWorkspace.wizardState = wzReady;
}

// Shared by the two questions of the install path. The caller adds the question and the state,
// which decides what "Yes" does.
void TForm1::ShowConfirmButtons() {
  SetEditReadOnly();
  Button2.SetText("Back");
  Button3.SetText("Yes");
  Button5.SetVisible(false);
}

void TForm1::ShowConfirmOverwritePage() {
  ShowConfirmButtons();
  Label1.SetText(kOverwriteQuestion);
  gWorkspace.wizardState = wzConfirmOverwrite;
}

void TForm1::ShowConfirmRemoveModifiedPage() {
  ShowConfirmButtons();
  Label1.SetText(kModifiedQuestion);
  gWorkspace.wizardState = wzConfirmRemoveModified;
}

// By now removeModified is settled. Button1, Button5 and Button6 are hidden by StartUninstall, not
// here, and "Back" brings them back through ShowInspectPage.
void TForm1::ShowConfirmUninstallPage() {
  Label1.SetText("Select 'Finish' to perform the uninstallation");
  Button2.SetText("Back");
  Button3.SetText("Finish");
  gWorkspace.wizardState = wzConfirmUninstall;
}

// The typed text goes back unchecked and whole. One too long for the target
// folder is never cut (a cut could even end inside a character): the page
// keeps it, and "Next" refuses it.
void TForm1::FolderBackStep() {
  // Has to be read before ShowMainPage, which writes its own text into Edit1.
  const std::string& typed = Edit1.Text();
  // The closing zero needs a byte too, so a text of exactly kTargetFolderSize bytes already counts
  // as too long.
  longFolderText_ = typed.size() < kTargetFolderSize ? std::string() : typed;
  if (longFolderText_.empty()) SetTargetFolder(typed.c_str());
  ShowMainPage();
}

// A refusal changes only the label: state and typed text stay, so the name can be corrected and
// "Next" pressed again.
void TForm1::AcceptFolderName() {
  longFolderText_.clear();  // the field holds it, and the verdict follows
  switch (AcceptFolderText(Edit1.Text())) {
    case kFolderRefused: Label1.SetText(kNotAcceptableText); break;
    case kFolderRecorded: ShowConfirmOverwritePage(); break;
    case kFolderFree: ShowReadyPage(); break;
  }
}

namespace {

// The install runs away from the window; the window reads only these.
InstallProgress gInstallProgress;
// The background step captures nothing and leaves its outcome here for the finishing step to read.
InstallOutcome gInstallOutcome{0, ListOutcome{}};
constexpr int kProgressInterval = 100;  // milliseconds between two counts shown

}  // namespace

// The window keeps painting and answering while the files are written, and
// shows their count; nothing can be pressed meanwhile, and a close waits for
// the end (forms::TForm::RunInBackground). Only the install touches the
// Workspace until it has ended.
void TForm1::RunInstall() {
  // A total of 0 gives the text without a count, as the number of files is not known yet.
  Label1.SetText(InstallingText(0, 0));
  // Button5 and Button6 need no hiding: the ready page hides the first, and the main page has
  // hidden the second.
  Button1.SetVisible(false);
  Button2.SetVisible(false);
  Button3.SetVisible(false);
  Button4.SetVisible(false);
  Repaint();

  // Cleared before the timer starts; a second try after a failure would otherwise show the counts
  // of the first.
  gInstallProgress.written = 0;
  gInstallProgress.total = 0;
  Timer1.SetInterval(kProgressInterval);
  Timer1.SetEnabled(true);
  RunInBackground([] { gInstallOutcome = RunInstallSteps(&gInstallProgress); },
                  [this] {
                    // Stopped first, so that the count no longer competes with the result for
                    // Label1.
                    Timer1.SetEnabled(false);
                    ShowInstallResult(gInstallOutcome);
                  });
}

// Busy() keeps a tick that arrives after the end from writing the count over the result.
void TForm1::Timer1Timer() {
  if (Busy()) Label1.SetText(InstallingText(gInstallProgress.written, gInstallProgress.total));
}

// Starts with Button1 to Button4 hidden by RunInstall. Success brings back only Button3, as "OK",
// which closes the window. Failure brings back the other three, and Button3 stays hidden until the
// folder page shows it.
void TForm1::ShowInstallResult(const InstallOutcome& outcome) {
  int result = outcome.result;
  if (result == 0) {
    std::string note = SaveNotes(outcome.list);
    std::string text = CompletionText() + "\n" + RunCompilerLine();
    Label1.SetText(note.empty() ? text : text + "\n" + note);
    Edit1.SetVisible(false);
    Button3.SetVisible(true);
    Button3.SetText("OK");
    gWorkspace.wizardState = wzDone;
    return;
  }
  // kNotStarted means the install was turned away before its work began, so the reason lies in the
  // list's outcome and not in the result code.
  Label1.SetText(result == kNotStarted ? ListRefusalText(outcome.list) : FailureText(result));
  Button1.SetVisible(true);
  Button2.SetVisible(true);
  Button4.SetVisible(true);
  gWorkspace.wizardState = wzFailed;
}

void TForm1::StartUninstall() {
  Workspace& w = gWorkspace;
  // Set at each start, as an earlier "No" may have left 0 here. "Yes" keeps this 1, and "No" sets
  // 0 in Button2Click.
  w.removeModified = 1;
  if (w.modifiedCount != 0) {
    Label1.SetText(kModifiedQuestion);
    w.wizardState = wzConfirmUninstallModified;
    Button1.SetVisible(false);
    Button2.SetText("No");
    Button3.SetText("Yes");
    Button5.SetVisible(false);
    Button6.SetVisible(false);
    return;
  }
  Button1.SetVisible(false);
  Button5.SetVisible(false);
  Button6.SetVisible(false);
  ShowConfirmUninstallPage();
}

void TForm1::RunUninstall() {
  UninstallOutcome outcome = UninstallCurrentRecord();
  // Comes before the notes: it scans again and writes a fresh status into Label1, which would wipe
  // out anything added earlier.
  ShowInspectPage();
  // A refusal gives its own reason; in the other cases the notes tell how saving the list went and
  // are empty when there is nothing to say.
  std::string note = outcome.result == kUninstallListRefused   ? ListRefusalText(outcome.list)
                     : outcome.result == kUninstallRefusedShared ? kUninstallRefusedText
                                                                  : SaveNotes(outcome.list);
  if (!note.empty()) Label1.SetText(Label1.Text() + "\n" + note);
  for (const std::string& left : TakeBackNotes()) Label1.SetText(Label1.Text() + "\n" + left);
}

// States without a case here have Button1 hidden: wzDone, wzDetails and both uninstall questions.
void TForm1::Button1Click() {
  switch (gWorkspace.wizardState) {
    case wzMain:
    case wzFolder:
    case wzReady:
    case wzFailed:
    case wzConfirmOverwrite:
    case wzConfirmRemoveModified: OpenHelp(); break;
    case wzHelp: CloseHelp(); break;
    case wzInspect: EnterDetails(); break;
  }
}

void TForm1::Button2Click() {
  Workspace& w = gWorkspace;
  switch (w.wizardState) {
    case wzMain: ShowInspectPage(); break;
    case wzFolder: FolderBackStep(); break;
    case wzReady:
    case wzFailed:
    case wzConfirmOverwrite:
    case wzConfirmRemoveModified: ShowFolderPage(); break;
    case wzHelp:
      // Cannot fall below 1, since ShowHelpPage disables "<<" on the first page.
      w.helpPage -= 1;
      ShowHelpPage();
      break;
    case wzInspect: ShowMainPage(); break;
    case wzDetails:
    case wzConfirmUninstall: ShowInspectPage(); break;
    case wzConfirmUninstallModified:
      // "No" does not cancel: the uninstall goes on to its last question, with the modified files
      // to be kept.
      w.removeModified = 0;
      ShowConfirmUninstallPage();
      break;
  }
}

// The step forward in each state. wzFailed and wzDetails have no case because Button3 is hidden
// there.
void TForm1::Button3Click() {
  Workspace& w = gWorkspace;
  switch (w.wizardState) {
    case wzMain: ShowFolderPage(); break;
    case wzFolder: AcceptFolderName(); break;
    case wzReady: RunInstall(); break;
    case wzDone: Close(); break;
    case wzHelp:
      w.helpPage += 1;
      ShowHelpPage();
      break;
    case wzConfirmOverwrite:
      // The count comes from the scan AcceptFolderText made when it found the folder recorded; the
      // second question is asked only if files were modified.
      if (w.modifiedCount != 0) {
        ShowConfirmRemoveModifiedPage();
      } else {
        ShowReadyPage();
      }
      break;
    case wzConfirmRemoveModified: ShowReadyPage(); break;
    case wzInspect: StartUninstall(); break;
    case wzConfirmUninstallModified: ShowConfirmUninstallPage(); break;
    case wzConfirmUninstall: RunUninstall(); break;
  }
}

void TForm1::Button4Click() { Close(); }

// Steps back by one record or flagged file. The page disables the button at the first one, so
// BrowseRecord does not go below record 0.
void TForm1::Button5Click() {
  switch (gWorkspace.wizardState) {
    case wzFolder: BrowseFolder(); break;
    case wzInspect: BrowseRecord(-1); break;
    case wzDetails: StepDetails(-1); break;
  }
}

// The counterpart of Button5 with +1. It has no case for wzFolder, where only "Browse" is shown.
void TForm1::Button6Click() {
  switch (gWorkspace.wizardState) {
    case wzInspect: BrowseRecord(+1); break;
    case wzDetails: StepDetails(+1); break;
  }
}
