// The window and its controls, its creation and its close.
#include "form.h"

#include "forms/banner.h"
#include "records/install_list.h"
#include "records/record_in_play.h"
#include "records/startup.h"
#include "records/workspace.h"
#include "steps.h"

using forms::TFont;

// Set by the constructor. It gives CloseForm1, a plain function that is handed no object, its way
// to the window.
TForm1* Form1 = nullptr;

namespace {

constexpr int kWindowWidth = 741;
constexpr int kWindowHeight = 434;

// The control table: left, top, width, height at 96 pixels per inch.
struct Place {
  int left, top, width, height;
};
constexpr Place kImage1{0, 0, 733, 189};
constexpr Place kLabel1{32, 208, 0, 0};  // sized to its text
constexpr Place kEdit1{32, 248, 469, 26};
// Edit1 ends at 32 + 469 = 501, and this button starts at 516. It ends at 516 + 89 = 605, which
// leaves 7 before Button6 at 612.
constexpr Place kButton5{516, 240, 89, 41};
constexpr Place kButton6{612, 240, 89, 41};
constexpr Place kButton1{36, 308, 105, 57};
constexpr Place kButton2{232, 308, 105, 57};
constexpr Place kButton3{376, 308, 105, 57};
constexpr Place kButton4{556, 308, 105, 57};

const TFont kWindowFont{"MS Sans Serif", 11, false, forms::clWindowText};
const TFont kLabelFont{"Arial", 16, true, forms::clWindowText};
const TFont kEditFont{"Arial", 16, false, forms::clWindowText};
const TFont kButtonFont{"MS Sans Serif", 16, true, forms::clWindowText};
const TFont kButton1Font{"MS Sans Serif", 16, true, forms::clBlack};

constexpr char kTitle[] = "VXR4 Installation";
constexpr char kDialogTitle[] = "Enter Folder Name";

// Given to SetCloseRequest. The constructor sets Form1 before it registers this function, so a
// request made after that finds the window.
void CloseForm1() {
  if (Form1 != nullptr) Form1->Close();
}

// A tabOrder below zero takes the control out of the Tab sequence, as Label1 does with -1. The
// texts passed in are only the controls' names: ShowMainPage replaces them on the controls it
// shows and hides Button5 and Button6.
void SetUp(forms::TControl& control, const TFont& font, int tabOrder, const char* text) {
  control.SetFont(font);
  control.SetTabOrder(tabOrder);
  control.SetTabStop(tabOrder >= 0);
  control.SetText(text);
}

}  // namespace

TForm1::TForm1()
    : forms::TForm(kWindowWidth, kWindowHeight),
      Image1(*this, kImage1.left, kImage1.top, kImage1.width, kImage1.height),
      Button1(*this, kButton1.left, kButton1.top, kButton1.width, kButton1.height),
      Button2(*this, kButton2.left, kButton2.top, kButton2.width, kButton2.height),
      Button3(*this, kButton3.left, kButton3.top, kButton3.width, kButton3.height),
      Button4(*this, kButton4.left, kButton4.top, kButton4.width, kButton4.height),
      Edit1(*this, kEdit1.left, kEdit1.top, kEdit1.width, kEdit1.height),
      Label1(*this, kLabel1.left, kLabel1.top, kLabel1.width, kLabel1.height),
      Button5(*this, kButton5.left, kButton5.top, kButton5.width, kButton5.height),
      OpenDialog1(*this),
      Button6(*this, kButton6.left, kButton6.top, kButton6.width, kButton6.height),
      Timer1(*this) {
  Form1 = this;
  SetCloseRequest(CloseForm1);

  SetColor(forms::clBtnFace);
  SetFont(kWindowFont);
  Image1.LoadJpeg(kBannerJpeg, kBannerJpegSize);
  SetUp(Label1, kLabelFont, -1, "Label1");
  // The label's place has no width or height, so its size has to follow the text, which changes
  // from page to page.
  Label1.SetAutoSize(true);
  // A long text, a folder's name above all, goes on in the next line rather
  // than past the window's edge.
  Label1.SetWrapWidth(ClientWidth() - 2 * kLabel1.left);
  SetUp(Edit1, kEditFont, 1, "Edit1");
  Edit1.SetColor(forms::clWindow);
  SetUp(Button5, kButtonFont, 2, "Button5");
  SetUp(Button6, kButtonFont, 6, "Button6");
  SetUp(Button1, kButton1Font, 3, "Button1");
  SetUp(Button2, kButtonFont, 4, "Button2");
  // Order 0 puts Button3 first in the Tab sequence: it carries the step forward ("Install",
  // "Next", "Finish").
  SetUp(Button3, kButtonFont, 0, "Button3");
  SetUp(Button4, kButtonFont, 5, "Button4");

  OpenDialog1.Title = kDialogTitle;
  // Without ofNoChangeDir, browsing could move the current folder, and AcceptFolderText completes
  // a relative name from that folder.
  OpenDialog1.Options = forms::ofNoChangeDir | forms::ofEnableSizing | forms::ofHideReadOnly;
  // RunInstall switches the timer on for as long as the files are being written.
  Timer1.SetEnabled(false);

  // The handlers hold this object's address, so the form must stay where it was built while events
  // can arrive. RunWindow keeps it as a local for the whole run.
  OnCreate = [this] { FormCreate(); };
  Button3.OnClick = [this] { Button3Click(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  OpenDialog1.OnClose = [this] { OpenDialog1Close(); };
  OpenDialog1.OnCanClose = [this](forms::TOpenDialog& sender, bool& canClose) {
    OpenDialog1CanClose(sender, canClose);
  };
  Button6.OnClick = [this] { Button6Click(); };
  OnClose = [this] { FormClose(); };
  Edit1.OnChange = [this] { Edit1Change(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
}

void TForm1::FormCreate() {
  // Integer division truncates toward zero, as the centring wants.
  SetPosition((forms::ScreenWidth() - Width()) / 2, (forms::ScreenHeight() - Height()) / 2);
  // The main page is drawn from the Workspace, so nothing is shown until the start-up has
  // succeeded.
  if (!RunStartUp()) return;
  SetCaption(kTitle);
  // Needed even when the inspect page follows at once: that page does not set Button4's "Exit" or
  // make Edit1 read-only, and relies on this call for both.
  ShowMainPage();
  // Gives -1 when no opening folder was named or when the list holds no record of it; the main
  // page then stays.
  int32_t opening = OpeningRecord();
  if (opening < 0) return;
  // Must come before ShowInspectPage, which scans whatever record is current.
  SelectRecord(opening);
  ShowInspectPage();
}

// Every change was saved when it was made; what could not be is tried again.
void TForm1::FormClose() { SavePendingChanges(); }

// Typing is judged only when a button is pressed.
void TForm1::Edit1Change() {}

// The names stand in the order of the WizardState values, so 8 gives "wzInspect". A new state
// needs its name at the same position.
const char* WizardStateName(int32_t state) {
  static const char* const kNames[] = {
      "wzMain",    "wzFolder",           "wzReady",   "wzDone",
      "wzFailed",  "wzHelp",             "wzConfirmOverwrite",
      "wzConfirmRemoveModified",         "wzInspect", "wzDetails",
      "wzConfirmUninstallModified",      "wzConfirmUninstall",
  };
  if (state < 0 || state >= (int32_t)(sizeof kNames / sizeof kNames[0])) return "";
  return kNames[state];
}
