// TForm1: the one window of `install` and every page of the wizard.
//
// Units: form.cpp (window, controls, creation and close), pages.cpp (page
// set-ups, click dispatch, install and uninstall runs), help.cpp (help pages),
// record_pages.cpp (inspection and details), folder_dialog.cpp ("Browse");
// steps.cpp holds what the pages do and say, shared with unattended.cpp.
// Engine state lives in gWorkspace only; this class holds the controls.
#pragma once

#include <cstdint>
#include <string>

#include "forms/forms.h"

enum WizardState : int32_t {
  wzMain = 0,
  wzFolder = 1,
  wzReady = 2,
  wzDone = 3,
  wzFailed = 4,
  wzHelp = 5,
  wzConfirmOverwrite = 6,
  wzConfirmRemoveModified = 7,
  wzInspect = 8,
  wzDetails = 9,
  wzConfirmUninstallModified = 10,
  wzConfirmUninstall = 11,
};

const char* WizardStateName(int32_t state);  // "wzMain", ...; "" when out of range

// The folder that an accepted dialog name stands for: the name itself, less a
// last component that repeats its parent's name (in the case the file system
// tells apart).
std::string TrimDialogFileName(const std::string& fileName);

class TForm1 : public forms::TForm {
 public:
  TForm1();

  forms::TImage Image1;
  forms::TButton Button1;
  forms::TButton Button2;
  forms::TButton Button3;
  forms::TButton Button4;
  forms::TEdit Edit1;
  forms::TLabel Label1;
  forms::TButton Button5;
  forms::TOpenDialog OpenDialog1;
  forms::TButton Button6;
  forms::TTimer Timer1;

  void FormCreate();
  void Button3Click();
  void Button1Click();
  void Button4Click();
  void Button2Click();
  void Button5Click();
  void OpenDialog1Close();
  void OpenDialog1CanClose(forms::TOpenDialog& sender, bool& canClose);
  void Button6Click();
  void FormClose();
  void Edit1Change();
  void Timer1Timer();

  // Page set-ups and shared steps (pages.cpp).
  void ShowMainPage();
  void ShowFolderPage();
  void ShowReadyPage();
  void ShowConfirmOverwritePage();
  void ShowConfirmRemoveModifiedPage();
  void ShowConfirmUninstallPage();
  void SetEditReadOnly();
  void SetEditEditable();
  void ShowFolderButtons();
  void ShowConfirmButtons();
  void FolderBackStep();
  void AcceptFolderName();
  void RunInstall();
  void ShowInstallResult(int result);
  void StartUninstall();
  void RunUninstall();

  // Help (help.cpp).
  void OpenHelp();
  void CloseHelp();
  void ShowHelpPage();

  // Inspection and details (record_pages.cpp).
  void ShowInspectPage();
  void InspectCurrentRecord();
  void RefreshInspectPage();
  void BrowseRecord(int step);
  void EnterDetails();
  void StepDetails(int step);

  // "Browse" on the folder page (folder_dialog.cpp).
  void BrowseFolder();
};

extern TForm1* Form1;
