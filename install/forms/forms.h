// Forms layer: the small form framework the wizard is written against.
//
// Covers: the application (run one main form), the form (caption, colour,
// position, size, synchronous repaint, close request, OnCreate/OnClose), push
// buttons (OnClick), the edit field (OnChange, read-only), the static text
// (automatic size), the picture (a JPEG image), the open-file dialog
// (OnCanClose/OnClose) and the timer (OnTimer), plus the screen size.
//
// Sizes are the platform's at 96 pixels per inch: a form has an outer size,
// and its client area is that less the window frame the backend reports; a
// label's automatic size is the backend's measure of its text.
//
// Every property lives here, in forms.cpp, whatever the backend; a backend
// only mirrors them on a screen and feeds the user's actions back through the
// same entry points (TButton::Click, TEdit::UserType, TForm::Close, ...).
// What a backend supplies is in forms_backend.h. Backends: forms_headless.cpp
// (properties only), forms_fltk.cpp (a real window on X11), forms_win32.cpp (a
// real window on Windows); one is linked into each program.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace forms {

enum TColor { clBtnFace, clWindow, clWhite, clWindowText, clBlack };
const char* ColorName(TColor color);  // "clBtnFace", ...

struct TFont {
  std::string name;  // "MS Sans Serif", "Arial"
  int height;        // pixels
  bool bold;
  TColor color;
};

using TNotifyEvent = std::function<void()>;

// What a top-level window's frame takes from its outer size on each side.
struct TFrame {
  int left, top, right, bottom;
};
// A sizable window with a title bar at 96 pixels per inch: 4-pixel sizing
// borders and a 19-pixel caption.
constexpr TFrame kStandardFrame{4, 23, 4, 4};

class TForm;

class TControl {
 public:
  TControl(TForm& owner, int left, int top, int width, int height);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Caption of a button or label, text of an edit field.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  // The text as a backend shows it: a wrapping label's has its line breaks.
  virtual const std::string& ShownText() const { return text_; }
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetColor(TColor color);
  TColor Color() const { return color_; }
  void SetFont(const TFont& font);
  const TFont& Font() const { return font_; }
  void SetTabOrder(int order);  // -1: not in the tab order
  int TabOrder() const { return tabOrder_; }
  void SetTabStop(bool stop);
  bool TabStop() const { return tabStop_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TForm& Owner() const { return owner_; }

  void* backendData = nullptr;  // the backend's widget

 protected:
  void SetSize(int width, int height);  // the backend hears of it with the next Changed()
  void Changed();  // tells the backend that the program changed a property
  void StoreText(const std::string& text);  // the text, without telling anyone
  virtual void TextOrFontChanged() {}

 private:
  TForm& owner_;
  std::string text_;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  TFont font_{"MS Sans Serif", 11, false, clWindowText};
  int tabOrder_ = -1;
  bool tabStop_ = false;
  int left_, top_, width_, height_;
};

class TButton : public TControl {
 public:
  TButton(TForm& owner, int left, int top, int width, int height);  // with a tab stop
  TNotifyEvent OnClick;
  // A press from the keyboard (or a screen reader, or a driver): raises
  // OnClick when visible and enabled, and the form not busy.
  void Click();
  // A press of the pointer. As Click, but not taken within the desktop's
  // double-click time after the program last changed the form: the second
  // click of a double click then lands on what the first one put there.
  void PointerClick();
};

class TEdit : public TControl {
 public:
  TEdit(TForm& owner, int left, int top, int width, int height);
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const { return readOnly_; }
  TNotifyEvent OnChange;
  void UserType(const std::string& text);  // the user's typing: new text, then OnChange

 private:
  bool readOnly_ = false;
};

// A static text without a background of its own; line feeds break lines, and
// with AutoSize it takes the size of its text as the backend measures it.
// With a wrap width, a line wider than that breaks after its last space or
// path separator that fits, or else after its last character that fits.
class TLabel : public TControl {
 public:
  using TControl::TControl;
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }
  void SetWrapWidth(int width);  // 0: lines are never broken
  int WrapWidth() const { return wrapWidth_; }
  const std::string& ShownText() const override { return shown_; }

 private:
  void TextOrFontChanged() override;
  void FitText();
  bool autoSize_ = true;
  int wrapWidth_ = 0;
  std::string shown_;
};

// Breaks the lines of `text` wider than `width` as a wrapping label does,
// measuring with `measure` (a line's width in `font`).
std::string WrapText(const std::string& text, int width,
                     const std::function<int(const std::string& line)>& measure);

// A JPEG picture, shown unscaled at the control's top left and cut to its
// size. A backend that draws it decodes the bytes (jpeg_picture.h); bytes
// that do not decode show nothing.
class TImage : public TControl {
 public:
  using TControl::TControl;
  void LoadJpeg(const unsigned char* data, size_t size);
  const std::vector<unsigned char>& Jpeg() const { return jpeg_; }

 private:
  std::vector<unsigned char> jpeg_;
};

enum TOpenOption { ofNoChangeDir = 1, ofEnableSizing = 2, ofHideReadOnly = 4 };

class TOpenDialog {
 public:
  explicit TOpenDialog(TForm& owner) : owner_(owner) {}
  std::string Title;
  std::string InitialDir;
  std::string FileName;
  unsigned Options = 0;
  // Raised when the user accepts a name (in FileName), before the dialog closes.
  std::function<void(TOpenDialog& sender, bool& canClose)> OnCanClose;
  TNotifyEvent OnClose;
  bool Execute();  // modal; true when a name was accepted
  bool HasRun() const { return hasRun_; }
  // A backend's dialog calls this when the user accepts `name`: FileName
  // takes it and OnCanClose is raised. False: the dialog must stay open.
  bool AcceptName(const std::string& name);

 private:
  TForm& owner_;
  bool hasRun_ = false;
};

// Raises OnTimer every Interval milliseconds while enabled and the form's
// window is up.
class TTimer {
 public:
  explicit TTimer(TForm& owner);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetInterval(int milliseconds);
  int Interval() const { return interval_; }
  TForm& Owner() const { return owner_; }
  TNotifyEvent OnTimer;
  void Tick();  // the backend's timer has run out: OnTimer, unless disabled meanwhile

 private:
  TForm& owner_;
  bool enabled_ = false;
  int interval_ = 1000;
};

class TForm {
 public:
  TForm(int width, int height);
  virtual ~TForm() = default;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetColor(TColor color);
  TColor Color() const { return color_; }
  void SetFont(const TFont& font) { font_ = font; }
  const TFont& Font() const { return font_; }
  void SetPosition(int left, int top);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }  // outer size, frame included
  int Height() const { return height_; }
  int ClientWidth() const;
  int ClientHeight() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnClose;

  // Raises OnCreate once, then builds the native window unless OnCreate
  // asked to close. Application::Run calls it; a driver may call it first.
  void Create();
  bool Created() const { return created_; }
  void Repaint();  // paints the window now, before returning
  // Raises OnClose once, then the window goes and the loop ends. While the
  // form is busy the close waits for the work's end.
  void Close();
  bool Closed() const { return closed_; }

  // Runs `work` away from the window, which keeps painting and answering
  // meanwhile, then `done` as an event of the window. Busy from the call to
  // the end of `done`: no button takes a press, and a close waits. `work`
  // must leave the form and its controls alone.
  void RunInBackground(std::function<void()> work, std::function<void()> done);
  bool Busy() const { return busy_; }

  // The program changed what the form shows: the double-click guard's mark,
  // from the window's creation on.
  void NoteChange();
  // Whether a pointer click now comes within the double-click time of it.
  bool JustChanged() const;

  const std::vector<TControl*>& Controls() const { return controls_; }
  void AddControl(TControl* control);  // a control's constructor adds it; once only
  const std::vector<TTimer*>& Timers() const { return timers_; }
  void AddTimer(TTimer* timer) { timers_.push_back(timer); }  // by the timer's constructor

  void* backendData = nullptr;  // the backend's window

 private:
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_{"MS Sans Serif", 11, false, clWindowText};
  int left_ = 0, top_ = 0, width_, height_;
  bool created_ = false;
  bool closed_ = false;
  bool windowUp_ = false;
  std::atomic<bool> busy_{false};
  std::atomic<bool> closeWaiting_{false};  // a close asked while busy
  long long lastChange_ = kNever;
  static constexpr long long kNever = -1;
  std::vector<TControl*> controls_;
  std::vector<TTimer*> timers_;
};

// The application object: one main form, its message loop, escaped exceptions.
namespace Application {
void Initialize();
// Shows the form (raising OnCreate first, as creating it does) and runs the
// message loop until it closes.
void Run(TForm& mainForm);
void ShowException(const char* message);  // the standard report of an escaped exception
}  // namespace Application

int ScreenWidth();
int ScreenHeight();
// False when no window can be shown (no display to open); a window backend
// may end the process when asked to show one then.
bool DisplayAvailable();

}  // namespace forms
