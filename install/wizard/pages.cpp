// The WizardState machine: page set-ups, what each button means in each
// state, the folder acceptance and the install and uninstall runs.
#include <cstdio>
#include <cstring>
#include <string>

#include "../platform/platform.h"
#include "../records/record_table.h"
#include "../records/workspace.h"
#include "../setup/install_op.h"
#include "../setup/scan.h"
#include "form.h"

namespace {

constexpr char kNotAcceptable[] = "Folder name is not acceptable, please change it!";
constexpr char kModifiedQuestion[] = "The folder contains modified files, do you want to remove these?";
constexpr char kInstallPreferences[] = "Select 'Install' to enter installation preferences";
constexpr size_t kMaxFolderLength = kTargetFolderSize - 1;

// Install results with texts of their own; the rest are system errors.
constexpr int kResultFolderNotEmpty = 1;
constexpr int kResultFolderName = 2;
constexpr int kResultTempFolder = 3;

std::string FailureText(int result) {
  switch (result) {
    case kResultFolderNotEmpty: return "Installation failed (folder is not empty)";
    case kResultFolderName: return "Installation failed (folder name error)";
    case kResultTempFolder: return "Environment variable TEMP (TMP) is not correct set!";
  }
  char text[64];
  snprintf(text, sizeof text, "Installation failed (system error %u)", (unsigned)result);
  return text;
}

std::string CompletionText(const char* folder) {
  return std::string("The installation is completed!\n"
                     "Remember to read files README.TXT and INSTALL.TXT\n"
                     "in folder \"") + folder + "\"";
}

// Copies at most `length` characters and the zero into the target folder.
void SetTargetFolder(const std::string& text, size_t length) {
  if (length > text.size()) length = text.size();
  memcpy(gWorkspace.targetFolder, text.data(), length);
  gWorkspace.targetFolder[length] = '\0';
}

// Acceptable: not empty, and a first ':' is followed by a separator.
bool FolderNameAcceptable(const char* folder) {
  if (folder[0] == '\0') return false;
  const char* colon = strchr(folder, ':');
  return colon == nullptr || colon[1] == '\\' || colon[1] == '/';
}

}  // namespace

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
  Button2.SetEnabled(w.recordCount != 0);
  Button3.SetEnabled(true);
  Label1.SetText(kProductVersion);
  SetEditReadOnly();
  if (w.currentFolder == nullptr || w.versionFlag == 2) {
    Edit1.SetText(kInstallPreferences);
  } else if (w.versionFlag == 0) {
    Edit1.SetText("Another version is installed ('Install' will overwrite or create new)");
  } else {
    Edit1.SetText("Same version is installed ('Install' will overwrite or create new)");
  }
  gWorkspace.wizardState = wzMain;
}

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
  Edit1.SetText(gWorkspace.targetFolder);
  SetEditEditable();
  gWorkspace.wizardState = wzFolder;
}

void TForm1::ShowReadyPage() {
  Button2.SetText("Back");
  Button2.SetVisible(true);
  Button3.SetText("Finish");
  Button5.SetVisible(false);
  Label1.SetText("Select 'Finish' to perform the installation");
  SetEditReadOnly();
  gWorkspace.wizardState = wzReady;
}

void TForm1::ShowConfirmButtons() {
  SetEditReadOnly();
  Button2.SetText("Back");
  Button3.SetText("Yes");
  Button5.SetVisible(false);
}

void TForm1::ShowConfirmOverwritePage() {
  ShowConfirmButtons();
  Label1.SetText("The folder contains an installation, do you want to overwrite it?");
  gWorkspace.wizardState = wzConfirmOverwrite;
}

void TForm1::ShowConfirmRemoveModifiedPage() {
  ShowConfirmButtons();
  Label1.SetText(kModifiedQuestion);
  gWorkspace.wizardState = wzConfirmRemoveModified;
}

void TForm1::ShowConfirmUninstallPage() {
  Label1.SetText("Select 'Finish' to perform the uninstallation");
  Button2.SetText("Back");
  Button3.SetText("Finish");
  gWorkspace.wizardState = wzConfirmUninstall;
}

// The typed text goes back unchecked; a text too long for the target folder
// keeps its first 249 characters.
void TForm1::FolderBackStep() {
  SetTargetFolder(Edit1.Text(), kMaxFolderLength);
  ShowMainPage();
}

// A text too long for the target folder is refused like any other bad name,
// and the target folder keeps what it held.
void TForm1::AcceptFolderName() {
  Workspace& w = gWorkspace;
  w.folderRecordIndex = -1;
  const std::string& text = Edit1.Text();
  bool fits = text.size() <= kMaxFolderLength;
  if (fits) {
    SetTargetFolder(text, text.size());
    size_t length = text.size();
    if (length > 0 && (text[length - 1] == '\\' || text[length - 1] == '/')) {
      w.targetFolder[length - 1] = '\0';
    }
  }
  if (!fits || !FolderNameAcceptable(w.targetFolder)) {
    Label1.SetText(kNotAcceptable);
    return;
  }
  if (FindRecordByFolder() != 0) {
    ShowConfirmOverwritePage();
  } else {
    ShowReadyPage();
  }
}

void TForm1::RunInstall() {
  Label1.SetText("Please wait - installing files");
  Button1.SetVisible(false);
  Button2.SetVisible(false);
  Button3.SetVisible(false);
  Button4.SetVisible(false);
  Repaint();

  int result = PrepareInstall();
  if (result == 0) result = CompleteInstall();

  if (result == 0) {
    Label1.SetText(CompletionText(gWorkspace.targetFolder));
    Edit1.SetVisible(false);
    Button3.SetVisible(true);
    Button3.SetText("OK");
    gWorkspace.wizardState = wzDone;
    return;
  }
  Label1.SetText(FailureText(result));
  Button1.SetVisible(true);
  Button2.SetVisible(true);
  Button4.SetVisible(true);
  gWorkspace.wizardState = wzFailed;
}

void TForm1::StartUninstall() {
  Workspace& w = gWorkspace;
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
  Workspace& w = gWorkspace;
  RecordEntry& record = w.records[w.currentRecord];
  if (UninstallRecord(w.currentRecord, w.removeModified) != 0) {
    record.entriesOffset = kRemovalFailedMark;
  } else if (w.removeModified == 1) {
    // With modified files kept the folder cannot be empty, so it stays.
    if (PlatRemoveDir(w.currentFolder) != 0) record.entriesOffset = kRemovalFailedMark;
  }
  ShowInspectPage();
}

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
      w.helpPage -= 1;
      ShowHelpPage();
      break;
    case wzInspect: ShowMainPage(); break;
    case wzDetails:
    case wzConfirmUninstall: ShowInspectPage(); break;
    case wzConfirmUninstallModified:
      w.removeModified = 0;
      ShowConfirmUninstallPage();
      break;
  }
}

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

void TForm1::Button5Click() {
  switch (gWorkspace.wizardState) {
    case wzFolder: BrowseFolder(); break;
    case wzInspect: BrowseRecord(-1); break;
    case wzDetails: StepDetails(-1); break;
  }
}

void TForm1::Button6Click() {
  switch (gWorkspace.wizardState) {
    case wzInspect: BrowseRecord(+1); break;
    case wzDetails: StepDetails(+1); break;
  }
}
