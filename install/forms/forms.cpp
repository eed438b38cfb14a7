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
  if (index >= sizeof kColorNames / sizeof kColorNames[0]) return "?";
  return kColorNames[index];
}

// ---- TControl ----

TControl::TControl(TForm& owner, int left, int top, int width, int height)
    : owner_(owner), left_(left), top_(top), width_(width), height_(height) {
  owner.AddControl(this);
}

void TControl::SetText(const std::string& text) {
  text_ = text;
  TextOrFontChanged();
  Changed();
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

void TControl::Changed() { backend::ControlChanged(*this); }

TButton::TButton(TForm& owner, int left, int top, int width, int height)
    : TControl(owner, left, top, width, height) {
  SetTabStop(true);
}

void TButton::Click() {
  if (Visible() && Enabled() && OnClick) OnClick();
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

void TEdit::UserType(const std::string& text) {
  SetText(text);
  if (OnChange) OnChange();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitText();
  Changed();
}

void TLabel::TextOrFontChanged() { FitText(); }

void TLabel::FitText() {
  if (!autoSize_) return;
  int width = 0, height = 0;
  backend::MeasureText(Font(), Text(), &width, &height);
  SetSize(width, height);
}

void TImage::LoadJpeg(const unsigned char* data, size_t size) {
  jpeg_.assign(data, data + size);
  Changed();
}

// ---- TOpenDialog ----

bool TOpenDialog::Execute() {
  hasRun_ = true;
  bool accepted = backend::RunOpenDialog(*this, owner_);
  if (OnClose) OnClose();
  return accepted;
}

bool TOpenDialog::AcceptName(const std::string& name) {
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
  created_ = true;
  if (OnCreate) OnCreate();
  if (!closed_) backend::FormCreated(*this);
}

void TForm::Repaint() { backend::RepaintNow(*this); }

void TForm::Close() {
  if (closed_) return;
  closed_ = true;
  if (OnClose) OnClose();
  backend::FormClosed(*this);
}

// ---- Application and screen ----

namespace Application {

void Initialize() { backend::Initialize(); }

void Run(TForm& mainForm) {
  mainForm.Create();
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
