// A small window on a desktop backend for the tests under Xvfb (and Wine). Every event
// prints one line to standard output, which the script waits for.
//
// Usage: window_demo FOLDER   (FOLDER: Edit1's first text, the dialog's start)
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "forms/banner.h"
#include "forms/forms.h"

namespace {

using namespace forms;

constexpr int kFormWidth = 741, kFormHeight = 434;
constexpr int kBlockSeconds = 3;  // the script takes its screenshot meanwhile

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

struct DemoForm : TForm {
  TImage image1{*this, 0, 0, 733, 189};
  TLabel label1{*this, 32, 208, 0, 0};
  TEdit edit1{*this, 32, 248, 469, 26};
  TButton button5{*this, 516, 240, 89, 41};
  TButton button2{*this, 232, 308, 105, 57};
  TButton button3{*this, 376, 308, 105, 57};
  TButton button4{*this, 556, 308, 105, 57};
  TOpenDialog dialog{*this};
  TTimer timer{*this};
  int ticks = 0;

  explicit DemoForm(const std::string& folder) : TForm(kFormWidth, kFormHeight) {
    const TFont big{"MS Sans Serif", 16, true, clWindowText};
    image1.LoadJpeg(kBannerJpeg, kBannerJpegSize);
    label1.SetFont({"Arial", 16, true, clWindowText});
    label1.SetText("Ready");
    edit1.SetFont({"Arial", 16, false, clWindowText});
    edit1.SetText(folder);
    edit1.SetTabOrder(1);
    Setup(button5, "Browse", 2, big);
    Setup(button2, "Block", 4, big);
    Setup(button3, "Install", 0, big);
    Setup(button4, "Exit", 5, big);
    button5.SetFont({"MS Sans Serif", 16, true, clBlack});
    dialog.Title = "Enter Folder Name";
    OnCreate = [this] { Centre(); };
    OnClose = [] { Say("closed"); };
    button3.OnClick = [this] {
      label1.SetText("Install clicked\nsecond line");
      Say("click Button3");
      Say("label " + std::to_string(label1.Width()) + " " + std::to_string(label1.Height()));
    };
    button2.OnClick = [this] { Block(); };
    // Runs as soon as the window is up; stops itself after two ticks.
    timer.SetInterval(100);
    timer.SetEnabled(true);
    timer.OnTimer = [this] {
      Say("tick " + std::to_string(++ticks));
      if (ticks == 2) timer.SetEnabled(false);
    };
    button5.OnClick = [this] { Browse(); };
    button4.OnClick = [this] { Close(); };
    edit1.OnChange = [this] { Say("typed " + edit1.Text()); };
    // A name ending in "refuse" keeps the dialog open.
    dialog.OnCanClose = [this](TOpenDialog& sender, bool& canClose) {
      const std::string refused = "refuse";
      const std::string& name = sender.FileName;
      if (name.size() >= refused.size() && name.compare(name.size() - refused.size(), refused.size(), refused) == 0) {
        Say("refused " + name);
        canClose = false;
        return;
      }
      Say("accepted " + name);
      edit1.SetText(name);
    };
  }

  static void Setup(TButton& button, const char* caption, int tabOrder, const TFont& font) {
    button.SetText(caption);
    button.SetTabOrder(tabOrder);
    button.SetFont(font);
  }

  void Centre() {
    SetCaption("Forms Window Test");
    SetPosition((ScreenWidth() - Width()) / 2, (ScreenHeight() - Height()) / 2);
    Say("created " + std::to_string(Left()) + " " + std::to_string(Top()));
  }

  // Like the install run: the window must show the new state while the
  // thread is blocked and handles no event.
  void Block() {
    SetColor(clWhite);
    label1.SetText("Please wait");
    for (TButton* button : {&button2, &button3, &button4, &button5}) button->SetVisible(false);
    Repaint();
    Say("blocking");
    std::this_thread::sleep_for(std::chrono::seconds(kBlockSeconds));
    SetColor(clBtnFace);
    for (TButton* button : {&button2, &button3, &button4, &button5}) button->SetVisible(true);
    Say("unblocked");
  }

  void Browse() {
    dialog.InitialDir = edit1.Text();
    dialog.FileName = "VXR4";
    bool accepted = dialog.Execute();
    Say(accepted ? "dialog true" : "dialog false");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayAvailable()) {
    Say("no display");
    return 2;
  }
  Application::Initialize();
  DemoForm form(argc > 1 ? argv[1] : "");
  Application::Run(form);
  return 0;
}
