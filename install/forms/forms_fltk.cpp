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
#include <FL/Fl_Tooltip.H>
#include <FL/filename.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_backend.h"
#include "forms/jpeg_picture.h"
#include "forms/screen_scale_x11.h"

namespace forms {

namespace {

// ---- The forms' 96-dpi units on this screen ----
double gScale = 1;

// A place or length in units, in pixels.
int Px(int units) { return static_cast<int>(std::lround(units * gScale)); }

// A rectangle's edges are scaled, not its size, so that neighbours still meet.
void PlaceScaled(Fl_Widget& widget, int left, int top, int width, int height) {
  int x = Px(left), y = Px(top);
  // Fl_Widget's own: a group would move its children along.
  widget.Fl_Widget::resize(x, y, Px(left + width) - x, Px(top + height) - y);
}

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

// Faces with the metrics of those the forms name, from fonts-liberation2.
// For the bitmap "MS Sans Serif" no metric twin exists; Liberation Sans Bold
// at 16 pixels comes within 4 pixels of its 12-point captions, closer than
// any other outline face Debian has. FLTK sizes fonts in pixels; a leading
// 'B' asks for the bold weight.
struct Face {
  const char* name;
  const char* regular;
  const char* bold;
};
const Face kFaces[] = {
    {"Arial", " Liberation Sans", "BLiberation Sans"},
    {"MS Sans Serif", " Liberation Sans", "BLiberation Sans"},
};
constexpr size_t kFaceCount = sizeof kFaces / sizeof kFaces[0];

// Face i is FLTK font FL_FREE_FONT + 2i, its bold weight the one after.
void RegisterFaces() {
  for (size_t i = 0; i < kFaceCount; ++i) {
    Fl::set_font(static_cast<Fl_Font>(FL_FREE_FONT + 2 * i), kFaces[i].regular);
    Fl::set_font(static_cast<Fl_Font>(FL_FREE_FONT + 2 * i + 1), kFaces[i].bold);
  }
}

Fl_Font ToFlFont(const TFont& font) {
  for (size_t i = 0; i < kFaceCount; ++i)
    if (font.name == kFaces[i].name) return static_cast<Fl_Font>(FL_FREE_FONT + 2 * i + (font.bold ? 1 : 0));
  return font.bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
}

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

// The program's icon (drawn by the build, cmake/resources.cmake), which the
// desktop shows in the taskbar and the title bar.
extern "C" const unsigned char kIconRgba[];
const Fl_RGB_Image* ProgramIcon() {
  static const Fl_RGB_Image icon(kIconRgba, VXR4_ICON_SIZE, VXR4_ICON_SIZE, 4);
  return &icon;
}

class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(TForm& form)
      : Fl_Double_Window(Px(form.Left()), Px(form.Top()), Px(form.ClientWidth()), Px(form.ClientHeight())),
        form_(form) {
    callback(OnCloseRequest, this);
    icon(ProgramIcon());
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
      : Fl_Button(0, 0, 0, 0) {
    PlaceScaled(*this, button.Left(), button.Top(), button.Width(), button.Height());
    callback(
        [](Fl_Widget*, void* data) {
          auto* button = static_cast<TButton*>(data);
          if (Fl::event() == FL_RELEASE) button->PointerClick(); else button->Click();
        },
        &button);
  }

  // Return and keypad Enter press the focused button, as Space does.
  int handle(int event) override {
    if (event == FL_KEYBOARD && Fl::focus() == this &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      do_callback();
      return 1;
    }
    return Fl_Button::handle(event);
  }
};

class EditWidget : public Fl_Input {
 public:
  explicit EditWidget(TEdit& edit)
      : Fl_Input(0, 0, 0, 0), edit_(edit) {
    PlaceScaled(*this, edit.Left(), edit.Top(), edit.Width(), edit.Height());
    when(FL_WHEN_CHANGED);
    callback(
        [](Fl_Widget* widget, void* data) {
          static_cast<TEdit*>(data)->UserType(static_cast<Fl_Input*>(widget)->value());
        },
        &edit);
  }

  // Without a tab stop the field is passed over by Tab and the arrow keys,
  // yet a click still puts the caret in it to select, copy or scroll its text.
  int handle(int event) override {
    bool fromKeys = Fl::event() == FL_KEYBOARD || Fl::event() == FL_SHORTCUT;
    if (event == FL_FOCUS && fromKeys && !edit_.TabStop()) return 0;
    return Fl_Input::handle(event);
  }

 private:
  TEdit& edit_;
};

// Draws the picture at its top left, cut to the control's size; scaled with
// the window, smoothly.
class ImageWidget : public Fl_Widget {
 public:
  explicit ImageWidget(TImage& image) : Fl_Widget(0, 0, 0, 0), image_(image) {
    PlaceScaled(*this, image.Left(), image.Top(), image.Width(), image.Height());
  }

  void Update() {
    picture_.reset();
    decoded_ = RgbPicture();
    const std::vector<unsigned char>& jpeg = image_.Jpeg();
    if (!DecodeJpeg(jpeg.data(), jpeg.size(), &decoded_)) {
      redraw();
      return;
    }
    picture_.reset(new Fl_RGB_Image(decoded_.pixels.data(), decoded_.width, decoded_.height, 3));
    if (gScale != 1) {
      Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
      picture_.reset(static_cast<Fl_RGB_Image*>(picture_->copy(Px(decoded_.width), Px(decoded_.height))));
    }
    redraw();
  }

  void draw() override {
    if (picture_) picture_->draw(x(), y(), w(), h());
  }

 private:
  TImage& image_;
  RgbPicture decoded_;
  std::unique_ptr<Fl_RGB_Image> picture_;  // unscaled, it refers to decoded_'s pixels; a scaled copy has its own
};

// A static text: no background, the text at the very top left (an Fl_Box
// would indent it by 3 pixels).
class LabelWidget : public Fl_Widget {
 public:
  explicit LabelWidget(TControl& label) : Fl_Widget(0, 0, 0, 0) {
    PlaceScaled(*this, label.Left(), label.Top(), label.Width(), label.Height());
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

void MirrorControl(TControl& control, Fl_Widget& widget) {
  Fl_Color textColor = ToFlColor(control.Font().color);
  Fl_Font font = ToFlFont(control.Font());
  int size = Px(control.Font().height);
  if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    auto& input = static_cast<Fl_Input&>(widget);
    // Typing already put the text there; setting it again would move the
    // cursor. A text the program sets is shown from its start.
    if (edit->Text() != input.value()) {
      input.value(edit->Text().c_str());
      input.position(0);
    }
    input.readonly(edit->ReadOnly() ? 1 : 0);
    input.textfont(font);
    input.textsize(size);
    input.textcolor(textColor);
    input.color(ToFlColor(control.Color()));
  } else if (dynamic_cast<TImage*>(&control) == nullptr) {
    widget.copy_label(PlainLabel(control.ShownText()).c_str());
    widget.labelfont(font);
    widget.labelsize(size);
    widget.labelcolor(textColor);
    if (dynamic_cast<TButton*>(&control)) widget.color(ToFlColor(control.Color()));
  } else {
    static_cast<ImageWidget&>(widget).Update();
  }
  if (auto* label = dynamic_cast<TLabel*>(&control)) {
    if (label->AutoSize()) PlaceScaled(widget, label->Left(), label->Top(), label->Width(), label->Height());
  }
  // An edit field decides for itself which focus it takes (EditWidget).
  widget.visible_focus(control.TabStop() || dynamic_cast<TEdit*>(&control) ? 1 : 0);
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

// ---- The open-file dialog: the toolkit's chooser, helped along ----

// The deepest existing folder on the way to `path`; empty when there is none.
std::string NearestFolder(std::string path) {
  while (!path.empty() && !fl_filename_isdir(path.c_str())) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    path.erase(slash == 0 ? 1 : slash);
  }
  return path;
}

std::string JoinName(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The list's "../" stands for the parent of the folder shown.
std::string WithoutParentStep(std::string folder) {
  const std::string step = "/..";
  if (folder.size() < step.size() || folder.compare(folder.size() - step.size(), step.size(), step) != 0)
    return folder;
  folder.erase(folder.size() - step.size());
  size_t slash = folder.find_last_of('/');
  folder.erase(slash == std::string::npos || slash == 0 ? std::min<size_t>(1, folder.size()) : slash);
  return folder.empty() ? "/" : folder;
}

template <typename T>
T* FindWidget(Fl_Group& group) {
  for (int i = 0; i < group.children(); ++i) {
    Fl_Widget* child = group.child(i);
    if (auto* found = dynamic_cast<T*>(child)) return found;
    if (Fl_Group* inner = child->as_group())
      if (T* found = FindWidget<T>(*inner)) return found;
  }
  return nullptr;
}

// The chooser turns the proposed name into a folder's own path, and greys out
// OK, whenever a folder is clicked, opened (double click, Return in the name
// field) or made, and OK on a folder's name is ignored. NameKeeper opens the
// folder instead and puts the name back, in the folder clicked or now shown,
// so that OK picks that folder.
class NameKeeper {
 public:
  NameKeeper(Fl_File_Chooser& chooser, Fl_Window& box, const std::string& name)
      : chooser_(chooser), name_(name) {
    nameField_ = FindWidget<Fl_File_Input>(box);
    ok_ = FindWidget<Fl_Return_Button>(box);
    list_ = FindWidget<Fl_File_Browser>(box);
    if (!nameField_ || !ok_ || !list_) {
      nameField_ = nullptr;  // another chooser than the one known: leave it alone
      return;
    }
    Fl_Widget* const wrapped[] = {list_, chooser.newButton, nameField_, ok_};
    for (Fl_Widget* widget : wrapped)
      hooks_.push_back({widget, widget->callback(), widget->user_data()});
    for (Hook& hook : hooks_) hook.widget->callback(Act, this);
  }

  Fl_Widget* NameField() const { return nameField_; }

  // Put in the field, not through the chooser, which would open a proposed
  // name that is an existing folder instead of showing it in its parent.
  void Propose(const std::string& path) {
    if (!nameField_) {
      chooser_.value(path.c_str());
      return;
    }
    nameField_->value(path.c_str());
    ok_->activate();
  }

 private:
  struct Hook {
    Fl_Widget* widget;
    Fl_Callback* callback;
    void* data;
  };

  static void Act(Fl_Widget* widget, void* data) {
    auto* keeper = static_cast<NameKeeper*>(data);
    const Hook* hook = nullptr;
    for (const Hook& each : keeper->hooks_)
      if (each.widget == widget) hook = &each;
    if (hook) keeper->Run(*hook);
  }

  void Run(const Hook& hook) {
    bool enter = Fl::event() == FL_KEYBOARD &&
                 (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter);
    // Typing alone is the user's: the chooser follows each '/' typed.
    if (hook.widget == nameField_ && !enter) {
      hook.callback(hook.widget, hook.data);
      return;
    }
    RememberName();
    std::string before = chooser_.directory();
    if (hook.widget == ok_ && fl_filename_isdir(nameField_->value())) {
      chooser_.directory(nameField_->value());
    } else {
      hook.callback(hook.widget, hook.data);
    }
    PutNameBack(hook.widget == list_, before);
  }

  // A name the user typed over the proposed one is kept instead.
  void RememberName() {
    const char* value = nameField_->value();
    if (!*value || fl_filename_isdir(value)) return;
    const char* last = strrchr(value, '/');
    if (last && last[1]) name_ = last + 1;
  }

  void PutNameBack(bool fromList, const std::string& before) {
    if (!chooser_.shown()) return;  // a name was accepted
    std::string now = chooser_.directory();
    std::string folder;
    if (now != before) {
      folder = now;
    } else if (fromList && fl_filename_isdir(nameField_->value())) {
      folder = WithoutParentStep(nameField_->value());
    } else {
      return;
    }
    nameField_->value(JoinName(folder, name_).c_str());
    ok_->activate();
  }

  Fl_File_Chooser& chooser_;
  std::string name_;
  Fl_Input* nameField_ = nullptr;
  Fl_Widget* ok_ = nullptr;
  Fl_Widget* list_ = nullptr;
  std::vector<Hook> hooks_;
};

// The toolkit's chooser is laid out for 96 dpi: every place, size and font in
// it is scaled, and the scaled layout is the one a user's resize starts from.
void ScaleFonts(Fl_Widget& widget) {
  widget.labelsize(Px(widget.labelsize()));
  if (auto* files = dynamic_cast<Fl_File_Browser*>(&widget)) {
    files->textsize(Px(files->textsize()));  // its icons follow
  } else if (auto* list = dynamic_cast<Fl_Browser_*>(&widget)) {
    list->textsize(Px(list->textsize()));
  } else if (auto* input = dynamic_cast<Fl_Input_*>(&widget)) {
    input->textsize(Px(input->textsize()));
  } else if (auto* menu = dynamic_cast<Fl_Menu_*>(&widget)) {
    menu->textsize(Px(menu->textsize()));
  }
}

using ImageCopies = std::vector<std::unique_ptr<Fl_Image>>;

void ScaleChildren(Fl_Group& group, ImageCopies& copies) {
  for (int i = 0; i < group.children(); ++i) {
    Fl_Widget& child = *group.child(i);
    PlaceScaled(child, child.x(), child.y(), child.w(), child.h());
    ScaleFonts(child);
    if (Fl_Image* image = child.image()) {
      copies.emplace_back(image->copy(Px(image->w()), Px(image->h())));
      child.image(copies.back().get());
    }
    if (Fl_Group* inner = child.as_group()) ScaleChildren(*inner, copies);
  }
  group.init_sizes();
}

// The copies of the dialog's pictures live in `copies`, to outlive it.
void ScaleDialog(Fl_Window& box, ImageCopies& copies) {
  if (gScale == 1) return;
  box.Fl_Widget::resize(box.x(), box.y(), Px(box.w()), Px(box.h()));
  ScaleChildren(box, copies);
}

// The chooser's own show() puts it under the pointer; a dialog belongs
// centred on its window, and on the screen.
void ShowCentred(Fl_File_Chooser& chooser, Fl_Window& box, Fl_Window* owner, Fl_Widget* nameField) {
  if (owner) {
    int x = owner->x() + (owner->w() - box.w()) / 2;
    int y = owner->y() + (owner->h() - box.h()) / 2;
    int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
    Fl::screen_work_area(screenX, screenY, screenW, screenH, x, y);
    x = std::max(screenX, std::min(x, screenX + screenW - box.w()));
    y = std::max(screenY, std::min(y, screenY + screenH - box.h()));
    box.position(x, y);
  }
  box.show();
  chooser.rescan_keep_filename();
  if (nameField) nameField->take_focus();
}

void MirrorForm(TForm& form, FormWindow& window) {
  window.copy_label(form.Caption().c_str());
  window.color(ToFlColor(form.Color()));
  if (window.x() != Px(form.Left()) || window.y() != Px(form.Top())) window.position(Px(form.Left()), Px(form.Top()));
  window.redraw();
}

}  // namespace

namespace backend {

void Initialize() {
  fl_open_display();
  RegisterFaces();
  gScale = screen_scale::ScreenScale(fl_display);
  // The toolkit's own boxes: tooltips, and the one box its questions reuse
  // (the chooser's new folder), built now with the scaled normal size.
  Fl_Tooltip::size(Px(FL_NORMAL_SIZE));
  fl_message_font(FL_HELVETICA, Px(FL_NORMAL_SIZE));
  Fl_Fontsize normal = FL_NORMAL_SIZE;
  FL_NORMAL_SIZE = static_cast<Fl_Fontsize>(Px(normal));
  fl_message_icon();
  FL_NORMAL_SIZE = normal;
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
  auto* corner = new Fl_Box(Px(form.ClientWidth()), Px(form.ClientHeight()), 0, 0);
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
  // A control hidden or disabled with the focus takes it along; the keyboard
  // keeps working when it goes where it went when the window opened.
  if (window->shown() && Fl::focus() == nullptr) FocusFirst(control.Owner());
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

namespace {

// A termination signal is turned into a byte on this pipe, the only thing a
// signal handler may safely do; the loop then closes the form.
int gSignalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  char byte = 1;
  ssize_t written = write(gSignalPipe[1], &byte, 1);
  (void)written;  // a full pipe already holds the request
}

void OnSignalPipe(FL_SOCKET fd, void* data) {
  char byte;
  while (read(fd, &byte, 1) > 0) {
  }
  TForm& form = *static_cast<TForm*>(data);
  if (!form.Closed()) form.Close();
}

// SIGTERM, SIGHUP (a lost terminal or session) and SIGINT close the window as
// its close button does, so that the close runs and saves what is pending.
void CloseOnTerminationSignals(TForm& form) {
  if (gSignalPipe[0] < 0 && pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  Fl::add_fd(gSignalPipe[0], FL_READ, OnSignalPipe, &form);
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

}  // namespace

void RunLoop(TForm& form) {
  FormWindow* window = WindowOf(form);
  if (!window) return;
  CloseOnTerminationSignals(form);
  window->show();
  // FLTK pulls a new window onto the screen; the form's own position wins,
  // even when it is negative (a window larger than the screen).
  XMoveWindow(fl_display, fl_xid(window), Px(form.Left()), Px(form.Top()));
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
  // A folder still to be made opens at its nearest existing parent.
  folder = NearestFolder(folder);
  bool known = !folder.empty();
  Fl_File_Chooser chooser(known ? folder.c_str() : nullptr, nullptr, Fl_File_Chooser::CREATE,
                          dialog.Title.c_str());
  chooser.preview(0);
  Fl_Window& box = *chooser.newButton->window();
  ImageCopies scaledImages;
  ScaleDialog(box, scaledImages);
  NameKeeper keeper(chooser, box, dialog.FileName);
  // The chooser takes a bare name as relative to the current folder, not to
  // the folder it shows.
  std::string proposed = dialog.FileName;
  if (known && proposed.find('/') == std::string::npos) proposed = JoinName(folder, proposed);
  keeper.Propose(proposed);
  Fl_Widget_Tracker focus(Fl::focus());
  ShowCentred(chooser, box, WindowOf(owner), keeper.NameField());
  while (chooser.shown()) Fl::wait();
  // As a closed dialog hands the focus back to the control that opened it.
  if (focus.exists() && focus.widget()->visible_r()) focus.widget()->take_focus();
  const char* chosen = chooser.value();
  if (!chosen || !*chosen) return false;
  if (dialog.AcceptName(chosen)) return true;
  // The chooser has closed; a refused name opens it again.
  return RunOpenDialog(dialog, owner);
}

// In units, so that the form centres itself in units too.
void ScreenSize(int* width, int* height) {
  int x = 0, y = 0;
  Fl::screen_xywh(x, y, *width, *height, 0);
  *width = static_cast<int>(*width / gScale);
  *height = static_cast<int>(*height / gScale);
}

// A window manager draws its own frame; the client area is sized as on the
// platform the window was designed for.
TFrame WindowFrame() { return kStandardFrame; }

// Measured at the size shown, given in units rounded up, so the text fits.
void MeasureText(const TFont& font, const std::string& text, int* width, int* height) {
  fl_font(ToFlFont(font), Px(font.height));
  *width = *height = 0;
  fl_measure(PlainLabel(text).c_str(), *width, *height, 1);
  *width = static_cast<int>(std::ceil(*width / gScale));
  *height = static_cast<int>(std::ceil(*height / gScale));
}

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

void ShowException(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  fl_alert("%s", message);
}

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// X has no setting of its own; the desktops' usual time.
int DoubleClickMs() { return 400; }

namespace {

// The work of RunWork: its thread writes a byte on the pipe as it ends, and
// the loop then joins it and runs what follows on the window's thread.
struct Work {
  std::thread thread;
  std::function<void()> done;
  int pipe[2] = {-1, -1};
};
Work gWork;

void OnWorkEnded(FL_SOCKET fd, void*) {
  char byte;
  if (read(fd, &byte, 1) != 1) return;
  gWork.thread.join();
  std::function<void()> done = std::move(gWork.done);
  done();
}

}  // namespace

void RunWork(TForm&, std::function<void()> work, std::function<void()> done) {
  if (gWork.pipe[0] < 0) {
    if (pipe2(gWork.pipe, O_CLOEXEC) != 0) {  // no way back to the loop: the work runs here
      work();
      done();
      return;
    }
    Fl::add_fd(gWork.pipe[0], FL_READ, OnWorkEnded, nullptr);
  }
  gWork.done = std::move(done);
  auto run = [work] {
    work();
    char byte = 1;
    while (write(gWork.pipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
  };
  try {
    gWork.thread = std::thread(run);
  } catch (const std::system_error&) {  // no thread to be had: the work runs here
    work();
    std::function<void()> then = std::move(gWork.done);
    then();
  }
}

}  // namespace backend
}  // namespace forms
