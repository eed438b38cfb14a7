// Desktop backend: one FLTK window per form, one widget per control. The
// properties live in forms.cpp; here they are only mirrored, and the user's
// actions come back through Click, UserType and Close.
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/filename.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/jpeg_picture.h"

namespace forms {

namespace {

Fl_Color ToFlColor(TColor color) {
  switch (color) {
    case clBtnFace: return fl_rgb_color(212, 208, 200);
    case clWindow:
    case clWhite: return FL_WHITE;
    case clWindowText:
    case clBlack: return FL_BLACK;
  }
  return FL_BLACK;
}

// Both faces the window asks for are sans-serif; FLTK sizes fonts in pixels.
Fl_Font ToFlFont(const TFont& font) { return font.bold ? FL_HELVETICA_BOLD : FL_HELVETICA; }

// FLTK draws "@..." as a symbol; "@@" is a plain '@'.
std::string PlainLabel(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(TForm& form)
      : Fl_Double_Window(form.Left(), form.Top(), form.Width(), form.Height()), form_(form) {
    callback(OnCloseRequest, this);
  }

 private:
  // The title-bar close button. FLTK also sends Escape here; a form ignores it.
  static void OnCloseRequest(Fl_Widget*, void* data) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<FormWindow*>(data)->form_.Close();
  }
  TForm& form_;
};

class ButtonWidget : public Fl_Button {
 public:
  explicit ButtonWidget(TButton& button)
      : Fl_Button(button.Left(), button.Top(), button.Width(), button.Height()) {
    callback([](Fl_Widget*, void* data) { static_cast<TButton*>(data)->Click(); }, &button);
  }
};

class EditWidget : public Fl_Input {
 public:
  explicit EditWidget(TEdit& edit) : Fl_Input(edit.Left(), edit.Top(), edit.Width(), edit.Height()) {
    when(FL_WHEN_CHANGED);
    callback(
        [](Fl_Widget* widget, void* data) {
          static_cast<TEdit*>(data)->UserType(static_cast<Fl_Input*>(widget)->value());
        },
        &edit);
  }
};

// Draws the picture unscaled at its top left, cut to the control's size.
class ImageWidget : public Fl_Widget {
 public:
  explicit ImageWidget(TImage& image)
      : Fl_Widget(image.Left(), image.Top(), image.Width(), image.Height()), image_(image) {}

  void Update() {
    picture_.reset();
    decoded_ = RgbPicture();
    const std::vector<unsigned char>& jpeg = image_.Jpeg();
    if (DecodeJpeg(jpeg.data(), jpeg.size(), &decoded_))
      picture_.reset(new Fl_RGB_Image(decoded_.pixels.data(), decoded_.width, decoded_.height, 3));
    redraw();
  }

  void draw() override {
    if (picture_) picture_->draw(x(), y(), w(), h());
  }

 private:
  TImage& image_;
  RgbPicture decoded_;
  std::unique_ptr<Fl_RGB_Image> picture_;  // refers to decoded_'s pixels
};

// A static text: no background, the text at the very top left (an Fl_Box
// would indent it by 3 pixels).
class LabelWidget : public Fl_Widget {
 public:
  explicit LabelWidget(TControl& label)
      : Fl_Widget(label.Left(), label.Top(), label.Width(), label.Height()) {
    box(FL_NO_BOX);
  }
  void draw() override { draw_label(x(), y(), w(), h(), FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT); }
};

FormWindow* WindowOf(TForm& form) { return static_cast<FormWindow*>(form.backendData); }

Fl_Widget* WidgetOf(TControl& control) { return static_cast<Fl_Widget*>(control.backendData); }

Fl_Widget* MakeWidget(TControl& control) {
  if (auto* button = dynamic_cast<TButton*>(&control)) return new ButtonWidget(*button);
  if (auto* edit = dynamic_cast<TEdit*>(&control)) return new EditWidget(*edit);
  if (auto* image = dynamic_cast<TImage*>(&control)) return new ImageWidget(*image);
  return new LabelWidget(control);
}

void SizeLabelToText(TLabel& label, Fl_Widget& widget) {
  if (!label.AutoSize()) return;
  fl_font(widget.labelfont(), widget.labelsize());
  int width = 0, height = 0;
  fl_measure(widget.label() ? widget.label() : "", width, height, 1);
  widget.size(width, height);
}

void MirrorControl(TControl& control, Fl_Widget& widget) {
  Fl_Color textColor = ToFlColor(control.Font().color);
  Fl_Font font = ToFlFont(control.Font());
  int size = control.Font().height;
  if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    auto& input = static_cast<Fl_Input&>(widget);
    // Typing already put the text there; setting it again would move the cursor.
    if (edit->Text() != input.value()) input.value(edit->Text().c_str());
    input.readonly(edit->ReadOnly() ? 1 : 0);
    input.textfont(font);
    input.textsize(size);
    input.textcolor(textColor);
    input.color(ToFlColor(control.Color()));
  } else if (dynamic_cast<TImage*>(&control) == nullptr) {
    widget.copy_label(PlainLabel(control.Text()).c_str());
    widget.labelfont(font);
    widget.labelsize(size);
    widget.labelcolor(textColor);
    if (dynamic_cast<TButton*>(&control)) widget.color(ToFlColor(control.Color()));
  } else {
    static_cast<ImageWidget&>(widget).Update();
  }
  if (auto* label = dynamic_cast<TLabel*>(&control)) SizeLabelToText(*label, widget);
  widget.visible_focus(control.TabStop() ? 1 : 0);
  if (control.Visible()) widget.show(); else widget.hide();
  if (control.Enabled()) widget.activate(); else widget.deactivate();
}

// Pictures and labels are drawn first, beneath the other controls; those
// follow in tab order, which is the order FLTK's keyboard navigation takes.
bool DrawsBefore(const TControl* a, const TControl* b) {
  bool aFocusable = a->TabOrder() >= 0, bFocusable = b->TabOrder() >= 0;
  if (aFocusable != bFocusable) return !aFocusable;
  return aFocusable && a->TabOrder() < b->TabOrder();
}

void ArrangeChildren(TForm& form) {
  std::vector<TControl*> order = form.Controls();
  std::stable_sort(order.begin(), order.end(), DrawsBefore);
  FormWindow* window = WindowOf(form);
  for (size_t i = 0; i < order.size(); ++i) {
    Fl_Widget* widget = WidgetOf(*order[i]);
    if (widget) window->insert(*widget, static_cast<int>(i));
  }
  // A user's resize later starts from the controls' present places.
  window->init_sizes();
}

void FocusFirst(TForm& form) {
  TControl* first = nullptr;
  for (TControl* control : form.Controls())
    if (control->TabStop() && control->Visible() && control->Enabled() && control->TabOrder() >= 0 &&
        (!first || control->TabOrder() < first->TabOrder()))
      first = control;
  if (first && WidgetOf(*first)) WidgetOf(*first)->take_focus();
}

// The timeout is renewed before OnTimer runs, which may stop the timer.
void TimerRunOut(void* data) {
  auto* timer = static_cast<TTimer*>(data);
  Fl::repeat_timeout(timer->Interval() / 1000.0, TimerRunOut, data);
  timer->Tick();
}

void ArmTimer(TTimer& timer) {
  Fl::remove_timeout(TimerRunOut, &timer);
  if (timer.Enabled() && timer.Interval() > 0 && WindowOf(timer.Owner()))
    Fl::add_timeout(timer.Interval() / 1000.0, TimerRunOut, &timer);
}

void MirrorForm(TForm& form, FormWindow& window) {
  window.copy_label(form.Caption().c_str());
  window.color(ToFlColor(form.Color()));
  if (window.x() != form.Left() || window.y() != form.Top()) window.position(form.Left(), form.Top());
  window.redraw();
}

}  // namespace

namespace backend {

// FLTK ends the process when it cannot open a display. The connection is
// kept for FLTK: closing it could leave a server without clients, which then
// resets and refuses the next connection for a moment.
bool DisplayAvailable() {
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

void Initialize() {
  fl_open_display();
}

void FormCreated(TForm& form) {
  if (form.backendData) return;
  auto* window = new FormWindow(form);
  form.backendData = window;
  for (TControl* control : form.Controls()) {
    Fl_Widget* widget = MakeWidget(*control);
    control->backendData = widget;
    MirrorControl(*control, *widget);
  }
  window->end();
  ArrangeChildren(form);
  // A zero-sized resizable box at the far corner lets the window be sized
  // by the user while every control keeps its place and size.
  auto* corner = new Fl_Box(form.Width(), form.Height(), 0, 0);
  window->add(corner);
  window->resizable(corner);
  window->size_range(1, 1);
  MirrorForm(form, *window);
  for (TTimer* timer : form.Timers()) ArmTimer(*timer);
}

void ControlChanged(TControl& control) {
  Fl_Widget* widget = WidgetOf(control);
  FormWindow* window = WindowOf(control.Owner());
  if (!widget || !window) return;
  MirrorControl(control, *widget);
  ArrangeChildren(control.Owner());
  // Labels have no background; only a whole repaint removes their old text.
  window->redraw();
}

void FormChanged(TForm& form) {
  if (FormWindow* window = WindowOf(form)) MirrorForm(form, *window);
}

void TimerChanged(TTimer& timer) { ArmTimer(timer); }

// Paints without handling any event: the caller is about to block, and no
// click may run in between.
void RepaintNow(TForm& form) {
  FormWindow* window = WindowOf(form);
  if (!window || !window->shown()) return;
  window->redraw();
  Fl::flush();
  XSync(fl_display, False);
}

void RunLoop(TForm& form) {
  FormWindow* window = WindowOf(form);
  if (!window) return;
  window->show();
  // FLTK pulls a new window onto the screen; the form's own position wins,
  // even when it is negative (a window larger than the screen).
  XMoveWindow(fl_display, fl_xid(window), form.Left(), form.Top());
  FocusFirst(form);
  while (!form.Closed() && window->shown()) Fl::wait();
  Fl::do_widget_deletion();
}

void FormClosed(TForm& form) {
  FormWindow* window = WindowOf(form);
  if (!window) return;
  for (TControl* control : form.Controls()) control->backendData = nullptr;
  form.backendData = nullptr;
  for (TTimer* timer : form.Timers()) ArmTimer(*timer);
  window->hide();
  Fl::delete_widget(window);
}

bool RunOpenDialog(TOpenDialog& dialog, TForm& owner) {
  std::string folder = dialog.InitialDir;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  bool known = !folder.empty() && fl_filename_isdir(folder.c_str());
  Fl_File_Chooser chooser(known ? folder.c_str() : nullptr, nullptr, Fl_File_Chooser::CREATE,
                          dialog.Title.c_str());
  chooser.preview(0);
  // The chooser takes a bare name as relative to the current folder, not to
  // the folder it shows.
  std::string proposed = dialog.FileName;
  if (known && proposed.find('/') == std::string::npos) {
    if (folder.back() != '/') folder += '/';
    proposed = folder + proposed;
  }
  chooser.value(proposed.c_str());
  chooser.show();
  while (chooser.shown()) Fl::wait();
  const char* chosen = chooser.value();
  if (!chosen || !*chosen) return false;
  if (dialog.AcceptName(chosen)) return true;
  // The chooser has closed; a refused name opens it again.
  return RunOpenDialog(dialog, owner);
}

void ScreenSize(int* width, int* height) {
  int x = 0, y = 0;
  Fl::screen_xywh(x, y, *width, *height, 0);
}

void ShowException(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  fl_alert("%s", message);
}

}  // namespace backend
}  // namespace forms
