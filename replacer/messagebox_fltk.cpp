// MessageBoxA of win32.h as a small modal FLTK window.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "win32.h"

namespace {

// Sizes below are at 96 dpi. The replacer shares no code with the installer,
// so it reads the scale as the installer's window does, on its own: Xft.dpi,
// the density desktops tell their programs, or FLTK_SCALING_FACTOR, as later
// FLTK versions read it, in quarter steps that keep lines sharp.
constexpr double kDesignDpi = 96;
constexpr double kScaleStep = 0.25;
constexpr double kLargestScale = 10;
double gScale = 1;

double PositiveNumber(const char* text) {
  if (text == nullptr) return 0;
  // In the C locale, whatever the user's: "1.5" is one and a half everywhere.
  const char* end = text + std::strlen(text);
  double value = 0;
  std::from_chars_result read = std::from_chars(text, end, value);
  return read.ec == std::errc() && read.ptr == end && value > 0 ? value : 0;
}

double ScreenScale(Display* display) {
  double scale = PositiveNumber(std::getenv("FLTK_SCALING_FACTOR"));
  if (scale == 0) scale = PositiveNumber(XGetDefault(display, "Xft", "dpi")) / kDesignDpi;
  if (scale == 0) return 1;
  scale = std::round(scale / kScaleStep) * kScaleStep;
  return std::min(std::max(scale, kScaleStep), kLargestScale);
}

int Px(int size) { return static_cast<int>(std::lround(size * gScale)); }

const int kMargin = 12;
const int kIconSize = 36;
const int kTextFont = FL_HELVETICA;
const int kTextSize = 14;
const int kMaxTextWidth = 420;
const int kButtonWidth = 90;
const int kButtonHeight = 26;
const int kButtonGap = 8;
const int kButtonTextSize = 14;
const int kIconTextSize = 24;

// The text as given: no '@' symbols, no '&' shortcuts.
class PlainText : public Fl_Widget {
 public:
  PlainText(int x, int y, int w, int h, const char* text) : Fl_Widget(x, y, w, h), text_(text) {}
  void draw() override {
    fl_font(kTextFont, Px(kTextSize));
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text_, x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP, nullptr, 0);
  }

 private:
  const char* text_;
};

struct Answer {
  Fl_Window* window;
  int firstButton;  // Retry or OK
  int closed;       // closing the box counts as its last button, as on Windows
  int id;
};

void Choose(void* data, int id) {
  Answer& answer = *static_cast<Answer*>(data);
  answer.id = id;
  answer.window->hide();
}

void OnFirstButton(Fl_Widget*, void* data) { Choose(data, static_cast<Answer*>(data)->firstButton); }
void OnCancel(Fl_Widget*, void* data) { Choose(data, IDCANCEL); }
void OnClose(Fl_Widget*, void* data) { Choose(data, static_cast<Answer*>(data)->closed); }

bool OpenDisplay() {
  if (fl_display != nullptr) return true;
  // FLTK ends the program when it cannot open the display; ask first.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  fl_open_display(display);
  gScale = ScreenScale(fl_display);
  return true;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (!OpenDisplay()) return 0;
  const bool retryCancel = (type & MB_TYPEMASK) == MB_RETRYCANCEL;
  const bool errorIcon = (type & MB_ICONMASK) == MB_ICONERROR;
  const int buttons = retryCancel ? 2 : 1;

  const int margin = Px(kMargin), iconSize = Px(kIconSize);
  const int buttonWidth = Px(kButtonWidth), buttonHeight = Px(kButtonHeight), buttonGap = Px(kButtonGap);
  fl_font(kTextFont, Px(kTextSize));
  int textWidth = Px(kMaxTextWidth), textHeight = 0;
  fl_measure(text, textWidth, textHeight, 0);
  const int buttonsWidth = buttons * buttonWidth + (buttons - 1) * buttonGap;
  const int width = std::max(margin + iconSize + margin + textWidth + margin, margin + buttonsWidth + margin);
  const int bodyHeight = std::max(iconSize, textHeight);
  const int height = margin + bodyHeight + margin + buttonHeight + margin;

  Fl_Double_Window window((Fl::w() - width) / 2, (Fl::h() - height) / 2, width, height);
  window.copy_label(caption);
  Answer answer = {&window, retryCancel ? IDRETRY : IDOK, retryCancel ? IDCANCEL : IDOK, 0};
  window.callback(OnClose, &answer);

  Fl_Box icon(margin, margin, iconSize, iconSize, errorIcon ? "X" : "i");
  icon.box(FL_OVAL_BOX);
  icon.color(errorIcon ? FL_RED : FL_BLUE);
  icon.labelcolor(FL_WHITE);
  icon.labelfont(FL_TIMES_BOLD);
  icon.labelsize(Px(kIconTextSize));

  PlainText body(margin + iconSize + margin, margin, textWidth, bodyHeight, text);

  int buttonX = width - margin - buttonsWidth;
  const int buttonY = height - margin - buttonHeight;
  Fl_Return_Button first(buttonX, buttonY, buttonWidth, buttonHeight, retryCancel ? "Retry" : "OK");
  first.callback(OnFirstButton, &answer);
  first.labelsize(Px(kButtonTextSize));
  buttonX += buttonWidth + buttonGap;
  Fl_Button cancel(buttonX, buttonY, buttonWidth, buttonHeight, "Cancel");
  cancel.callback(OnCancel, &answer);
  cancel.shortcut(FL_Escape);
  cancel.labelsize(Px(kButtonTextSize));
  if (!retryCancel) cancel.hide();
  window.end();

  window.set_modal();
  window.show();
  while (window.shown()) Fl::wait();
  Fl::flush();  // the box leaves the screen before the caller goes on
  return answer.id;
}
