// The ten help pages, shown in the window in place of the current page.
#include "form.h"
#include "records/workspace.h"

namespace {

constexpr int kFirstHelpPage = 1;
// Also the size of kHelpTexts. Raising it without adding a text would leave a null entry at the
// end.
constexpr int kLastHelpPage = 10;

// Each page in parentheses: one text made of several literals.
const char* const kHelpTexts[kLastHelpPage] = {
    ("[1]  This installation program will extract the compiler files into a\n"
     "single folder (directory). It is also possible to inspect and\n"
     "uninstall previous installations. Up to 3 MB of free space is needed."),

    ("[2]  VXR4 comes in editions. This DEMO edition holds the full compiler\n"
     "with its headers and examples, for trying the product out.\n"
     "Other editions add libraries and tools; each installs into its own folder.\n"),

    ("[3]  A default folder for the compiler files is automatically suggested.\n"
     "This can be changed manually or entered by the 'Browse' button.\n"
     "It is recommended to use the automatically suggested folder."),

    ("[4]  The folder must be new or empty. Non-empty folders are not accepted.\n"
     "Earlier installations located in the folder will be overwritten (deleted)\n"
     "when selecting the 'Yes' button."),

    ("[5]  Earlier installations are scanned to detect modified files.\n"
     "It is recommended to inspect these files (.C,.H) to decide if they\n"
     "should be saved or moved."),

    ("[6]  The last installation step is to select the 'Finish' button.\n"
     "Then the files will be extracted automatically to the selected\n"
     "folder, and the installation is complete."),

    ("[7]  After installation the compiler is available as a command line executable.\n"
     "No integrated environment is included, but the compiler\n"
     "can also be started from other environments (if available)."),

    ("[8]  No other installation action than extracting the files to a single\n"
     "folder is performed. The installation can be deleted by selecting\n"
     "'Inspect' + 'Uninstall' or by deleting the folder manually."),

    ("[9]  Existing installations can be inspected. The installation is\n"
     "scanned to detect modified and missing files. The 'Details' button\n"
     "will show the names of such files.\n"),

    ("[10]  Installation may fail for several reasons. The folder name selected\n"
     "should be inspected or another folder name could be tried.\n"),
};

// Opens help at the page that deals with the state the user came from. The numbers are positions
// in kHelpTexts, so a page inserted there moves them: wzFailed gives 10, the last page, from which
// only "<<" leads on.
int FirstHelpPage(int32_t state) {
  switch (state) {
    case wzFolder: return 3;
    case wzConfirmOverwrite: return 4;
    case wzConfirmRemoveModified: return 5;
    case wzReady: return 6;
    case wzFailed: return 10;
  }
  return kFirstHelpPage;  // wzMain
}

}  // namespace

// Entered through Button1 from the pages of the install path. It borrows the same buttons and
// label, so CloseHelp has to rebuild the page it covered.
void TForm1::OpenHelp() {
  Workspace& w = gWorkspace;
  // Must be saved before wizardState becomes wzHelp below; CloseHelp finds its way back by it.
  w.savedState = w.wizardState;
  w.helpPage = FirstHelpPage(w.savedState);
  ShowHelpPage();
  w.wizardState = wzHelp;
  Button1.SetText("Exit Help");
  Button2.SetText("<<");
  Button3.SetText(">>");
  // A failed install hides ">>"; help must still page forward.
  Button2.SetVisible(true);
  Button3.SetVisible(true);
  Button5.SetVisible(false);
  Button6.SetVisible(false);
  Edit1.SetVisible(false);
  SetColor(forms::clWhite);
}

// The page number stays within 1 to 10 because "<<" and ">>" are disabled at
// the ends; the clamp only guards the table.
void TForm1::ShowHelpPage() {
  // "<<" and ">>" change helpPage before they call this, and the clamp works on a copy.
  int page = gWorkspace.helpPage;
  if (page < kFirstHelpPage) page = kFirstHelpPage;
  if (page > kLastHelpPage) page = kLastHelpPage;
  Button2.SetEnabled(page != kFirstHelpPage);
  // Pages count from 1 and the table from 0: page 3 is entry 2, the text that begins with "[3]".
  Label1.SetText(kHelpTexts[page - 1]);
  Button3.SetEnabled(page != kLastHelpPage);
}

// Undoes what the page set-ups would not undo themselves, then runs the set-up of the saved state,
// which puts back the label, the button texts and Button5 where it belongs.
void TForm1::CloseHelp() {
  Workspace& w = gWorkspace;
  Edit1.SetVisible(true);
  // Only the main page's set-up writes "Help" itself; the other pages reached from here count on
  // this line.
  Button1.SetText("Help");
  // Help may be left on page 1 or 10 with one of these two disabled, and the ready and confirm
  // pages do not enable them. ShowMainPage disables Button2 again when there are no records.
  Button2.SetEnabled(true);
  Button3.SetEnabled(true);
  SetColor(forms::clBtnFace);
  w.wizardState = w.savedState;
  switch (w.savedState) {
    case wzMain: ShowMainPage(); break;
    case wzFolder:
    // The failure text gave way to the help text in Label1, so a failed install returns to the
    // folder page, where another name can be tried. ShowFolderPage then changes the state to
    // wzFolder.
    case wzFailed: ShowFolderPage(); break;
    case wzConfirmOverwrite: ShowConfirmOverwritePage(); break;
    case wzConfirmRemoveModified: ShowConfirmRemoveModifiedPage(); break;
    case wzReady: ShowReadyPage(); break;
  }
}
