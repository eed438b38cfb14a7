// Forms layer: the properties and events, the same for every backend. A
// setter stores its value and tells the backend; the backend ignores changes
// until it has built the native window (backendData still null).
#include "forms/forms.h"
#include "forms/forms_backend.h"

#include <algorithm>

namespace forms {

namespace {
// Indexed by TColor.
const char* const kColorNames[] = {"clBtnFace", "clWindow", "clWhite", "clWindowText", "clBlack"};
}  // namespace

const char* ColorName(TColor color) {
  size_t index = static_cast<size_t>(color);
  // A value outside the table, such as 5, gets "?" instead of reading past its end.
  if (index >= sizeof kColorNames / sizeof kColorNames[0]) return "?";
  return kColorNames[index];
}

// ---- TControl ----

TControl::TControl(TForm& owner, int left, int top, int width, int height)
    : owner_(owner), left_(left), top_(top), width_(width), height_(height) {
  // The form keeps only this pointer and has no call to drop it, so a control must live as long as
  // the form uses it.
  owner.AddControl(this);
}

void TControl::SetText(const std::string& text) {
  StoreText(text);
  Changed();
}

void TControl::StoreText(const std::string& text) {
  text_ = text;
  // Runs before any backend call, so a label has already rebroken and remeasured its text when the
  // backend mirrors it.
  TextOrFontChanged();
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  TextOrFontChanged();
  Changed();
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  Changed();
}

void TControl::SetTabStop(bool stop) {
  tabStop_ = stop;
  Changed();
}

void TControl::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void TControl::Changed() {
  owner_.NoteChange();
  backend::ControlChanged(*this);
}

TButton::TButton(TForm& owner, int left, int top, int width, int height)
    : TControl(owner, left, top, width, height) {
  SetTabStop(true);
}

void TButton::Click() {
  if (Visible() && Enabled() && !Owner().Busy() && OnClick) OnClick();
}

void TButton::PointerClick() {
  if (!Owner().JustChanged()) Click();
}

TEdit::TEdit(TForm& owner, int left, int top, int width, int height)
    : TControl(owner, left, top, width, height) {
  SetColor(clWindow);
  SetTabStop(true);
}

void TEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Changed();
}

// The user's own change is no change of the page under the pointer.
void TEdit::UserType(const std::string& text) {
  // StoreText leaves out Changed(), and with it NoteChange(), so typing never holds back a
  // following pointer click.
  StoreText(text);
  backend::ControlChanged(*this);
  if (OnChange) OnChange();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitText();
  Changed();
}

void TLabel::SetWrapWidth(int width) {
  wrapWidth_ = width;
  FitText();
  Changed();
}

void TLabel::TextOrFontChanged() { FitText(); }

// The lines are broken first, because the automatic size is measured on the broken text. Without
// AutoSize the breaks are still renewed, but the size stays.
void TLabel::FitText() {
  const TFont& font = Font();
  shown_ = WrapText(Text(), wrapWidth_, [&font](const std::string& line) {
    int width = 0, height = 0;
    backend::MeasureText(font, line, &width, &height);
    return width;
  });
  if (!autoSize_) return;
  int width = 0, height = 0;
  backend::MeasureText(Font(), shown_, &width, &height);
  SetSize(width, height);
}

namespace {

// UTF-8 continuation bytes have the top bits 10: in C3 A9, the second byte gives A9 & C0 = 80, so
// no row may start there.
bool Utf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool BreaksAfter(char c) { return c == ' ' || c == '/' || c == '\\'; }

// How many bytes of `line` (at least one whole character) go on the first
// row of at most `width`: up to its last break that fits, or else as many
// characters as fit.
size_t FirstRow(const std::string& line, int width, const std::function<int(const std::string&)>& measure) {
  std::vector<size_t> ends;  // where each character ends
  for (size_t at = 1; at <= line.size(); ++at)
    if (at == line.size() || !Utf8Continuation(line[at])) ends.push_back(at);
  // The most characters that fit, found by halving; one at least.
  size_t fit = 1, over = ends.size();
  // `fit` characters fit, or are the one that must be taken; `over` are too many, since the caller
  // passes only lines wider than `width`. With 10 characters of which 6 fit, the probes are 5, 7
  // and 6, ending at fit = 6. This relies on the width growing with the length.
  while (over - fit > 1) {
    size_t middle = fit + (over - fit) / 2;
    if (measure(line.substr(0, ends[middle - 1])) <= width) fit = middle; else over = middle;
  }
  size_t fits = ends[fit - 1];
  // A count of one was never measured in the search. A single character wider than the row is
  // taken all the same, so that the caller always moves on.
  if (measure(line.substr(0, fits)) > width) return fits;
  // A space just past the row ends it as well as one inside.
  if (fits < line.size() && line[fits] == ' ') return fits + 1;
  // The break character stays on this row: if "ab/c" fits of "ab/cdef", the result is 3 and the
  // next row starts at "c".
  for (size_t at = fits; at > 0; --at)
    if (BreaksAfter(line[at - 1])) return at;
  return fits;
}

}  // namespace

// With one unit per character and a width of 3, "aa bb" becomes "aa\nbb". Line feeds already in
// the text are kept, and each line between them is wrapped on its own.
std::string WrapText(const std::string& text, int width, const std::function<int(const std::string&)>& measure) {
  if (width <= 0) return text;
  std::string wrapped;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (measure(line) > width) {
      size_t row = FirstRow(line, width, measure);
      // Nothing would be left for a further row, so the rest is appended whole below instead of
      // being followed by an empty row.
      if (row >= line.size()) break;
      std::string first = line.substr(0, row);
      // A space a row ends on is not shown.
      while (!first.empty() && first.back() == ' ') first.pop_back();
      wrapped += first + '\n';
      line.erase(0, row);
    }
    wrapped += line;
    if (end == text.size()) break;
    wrapped += '\n';
    start = end + 1;
  }
  return wrapped;
}

void TImage::LoadJpeg(const unsigned char* data, size_t size) {
  // Copies the bytes, so the caller's buffer need not outlive the call.
  jpeg_.assign(data, data + size);
  Changed();
}

// ---- TOpenDialog ----

bool TOpenDialog::Execute() {
  hasRun_ = true;
  bool accepted = backend::RunOpenDialog(*this, owner_);
  // Raised after a cancel as well as after an accepted name, and before the caller learns which it
  // was.
  if (OnClose) OnClose();
  return accepted;
}

bool TOpenDialog::AcceptName(const std::string& name) {
  // Stored before the handler is asked, so a refused name stays in FileName.
  FileName = name;
  bool canClose = true;
  if (OnCanClose) OnCanClose(*this, canClose);
  return canClose;
}

// ---- TTimer ----

TTimer::TTimer(TForm& owner) : owner_(owner) { owner.AddTimer(this); }

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  backend::TimerChanged(*this);
}

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  backend::TimerChanged(*this);
}

void TTimer::Tick() {
  if (enabled_ && OnTimer) OnTimer();
}

// ---- TForm ----

TForm::TForm(int width, int height) : width_(width), height_(height) {}

int TForm::ClientWidth() const {
  // With the standard frame, an outer width of 741 leaves 741 - 4 - 4 = 733.
  TFrame frame = backend::WindowFrame();
  return width_ - frame.left - frame.right;
}

int TForm::ClientHeight() const {
  TFrame frame = backend::WindowFrame();
  return height_ - frame.top - frame.bottom;
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  backend::FormChanged(*this);
}

void TForm::SetColor(TColor color) {
  color_ = color;
  backend::FormChanged(*this);
}

void TForm::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
  backend::FormChanged(*this);
}

void TForm::AddControl(TControl* control) {
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
    controls_.push_back(control);
}

void TForm::Create() {
  if (created_) return;
  // Set before the handler runs, so a Create() from within OnCreate returns at once.
  created_ = true;
  if (OnCreate) OnCreate();
  if (closed_) return;
  backend::FormCreated(*this);
  windowUp_ = true;
}

void TForm::Repaint() { backend::RepaintNow(*this); }

void TForm::Close() {
  if (closed_) return;
  // Repeated requests while busy merge into one flag, which RunInBackground acts on when the work
  // is done.
  if (busy_) {
    closeWaiting_ = true;
    return;
  }
  // Set before OnClose, so a handler that calls Close() again does not raise it twice. The native
  // window is still there during the handler.
  closed_ = true;
  if (OnClose) OnClose();
  backend::FormClosed(*this);
}

void TForm::RunInBackground(std::function<void()> work, std::function<void()> done) {
  // Must precede RunWork, which may run both `work` and `done` before it returns.
  busy_ = true;
  backend::RunWork(*this, std::move(work), [this, done = std::move(done)] {
    // The form is still busy here, so a Close() from `done` only sets closeWaiting_. busy_ must be
    // cleared before the waiting close is carried out, or Close() would merely postpone it again.
    // The form must outlive the work, as this callback holds `this`.
    if (done) done();
    busy_ = false;
    if (closeWaiting_.exchange(false)) Close();
  });
}

// What the window showed before it appeared was never under the pointer.
void TForm::NoteChange() {
  if (windowUp_) lastChange_ = backend::NowMs();
}

bool TForm::JustChanged() const {
  // With a double-click time of 400 and a change at 1000, a click at 1399 is held back and one at
  // 1400 is taken.
  return lastChange_ != kNever && backend::NowMs() - lastChange_ < backend::DoubleClickMs();
}

// ---- Application and screen ----

namespace Application {

void Initialize() { backend::Initialize(); }

void Run(TForm& mainForm) {
  mainForm.Create();
  // If OnCreate closed the form, no window was built and there is no loop to run.
  if (!mainForm.Closed()) backend::RunLoop(mainForm);
}

void ShowException(const char* message) { backend::ShowException(message); }

}  // namespace Application

int ScreenWidth() {
  int width = 0, height = 0;
  backend::ScreenSize(&width, &height);
  return width;
}

int ScreenHeight() {
  int width = 0, height = 0;
  backend::ScreenSize(&width, &height);
  return height;
}

bool DisplayAvailable() { return backend::DisplayAvailable(); }

}  // namespace forms
