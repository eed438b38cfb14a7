// Windows backend: one top-level window per form over plain USER32 and GDI.
// Buttons, the edit field and the label are the system's own child controls,
// so a screen reader can name every text; the label's background is the
// form's. The picture has no window of its own and is painted on the form.
// The properties live in forms.cpp; here they are only mirrored, and the
// user's actions come back through Click, UserType and Close.
//
// Sizes: the forms core keeps 96-dpi units. The window takes its monitor's
// DPI (per-monitor, as the manifest asks) and scales every size by dpi/96 on
// the way to the screen: the window, each control's rectangle, the fonts and
// the picture. A window moved to a monitor of another DPI is scaled again.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_backend.h"
#include "forms/jpeg_picture.h"

namespace forms {

namespace {

constexpr char kFormClass[] = "VXR4Form";
// Clear of IDOK and IDCANCEL, which Return and Escape send to a window with
// no default button: neither may press a control of ours.
constexpr int kFirstControlId = 100;
constexpr UINT_PTR kFirstTimerId = 1;
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kDialogNameSize = 1024;  // the accepted name, with its terminating zero

// What a control has on the screen: a child window, or a picture painted on
// the form.
struct Native {
  HWND window = nullptr;
  HBITMAP picture = nullptr;  // a top-down DIB section
  int pictureWidth = 0;
  int pictureHeight = 0;
};

// Set while the program, not the user, puts text into an edit field.
bool mirroring = false;
// Set while the loop hands on a message of the mouse: a button's click then
// came from the pointer, not from the keyboard or an accessibility tool.
bool pointerInput = false;

// A work of RunWork has ended; its thread posts this to the form's window.
constexpr UINT kWorkEnded = WM_APP + 1;
struct Work {
  HANDLE thread = nullptr;
  std::function<void()> body;
  std::function<void()> done;
  HWND window = nullptr;
};
Work work;

DWORD WINAPI RunWorkBody(LPVOID) {
  work.body();
  PostMessageA(work.window, kWorkEnded, 0, 0);
  return 0;
}

void WorkEnded() {
  if (!work.thread) return;  // already waited for, as the session ended
  WaitForSingleObject(work.thread, INFINITE);
  CloseHandle(work.thread);
  work.thread = nullptr;
  work.body = nullptr;
  std::function<void()> done = std::move(work.done);
  done();
}

// ---- DPI: units of 96 per inch to the window's pixels ----

constexpr UINT kUnitDpi = 96;

// Newer than the oldest system the programs run on: looked up, not linked.
using DpiOfWindowCall = UINT(WINAPI*)(HWND);
using FrameForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Call>
Call User32Call(const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// The DPI of the whole desktop, which older systems use for every window.
UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kUnitDpi;
}

UINT DpiOf(HWND window) {
  static const auto dpiOfWindow = User32Call<DpiOfWindowCall>("GetDpiForWindow");
  UINT dpi = dpiOfWindow && window ? dpiOfWindow(window) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

int Scaled(int units, UINT dpi) { return MulDiv(units, static_cast<int>(dpi), kUnitDpi); }

// The frame a window of our style has around a client area at `dpi`.
RECT OuterFor(int clientWidth, int clientHeight, UINT dpi) {
  static const auto frameForDpi = User32Call<FrameForDpiCall>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, clientWidth, clientHeight};
  if (!frameForDpi || !frameForDpi(&outer, kFormStyle, FALSE, 0, dpi))
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
  return outer;
}

// A control's rectangle in pixels: its edges are scaled, so neighbours that
// meet in units meet on the screen.
RECT ScaledBox(int left, int top, int width, int height, UINT dpi) {
  return RECT{Scaled(left, dpi), Scaled(top, dpi), Scaled(left + width, dpi), Scaled(top + height, dpi)};
}

int FloorHalf(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

COLORREF ToColorRef(TColor color) {
  switch (color) {
    case clBtnFace: return GetSysColor(COLOR_BTNFACE);
    case clWindow: return GetSysColor(COLOR_WINDOW);
    case clWhite: return RGB(255, 255, 255);
    case clWindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case clBlack: return RGB(0, 0, 0);
  }
  return RGB(0, 0, 0);
}

// System and stock brushes: none is ever deleted.
HBRUSH ToBrush(TColor color) {
  switch (color) {
    case clBtnFace: return GetSysColorBrush(COLOR_BTNFACE);
    case clWindow: return GetSysColorBrush(COLOR_WINDOW);
    case clWhite: return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    case clWindowText: return GetSysColorBrush(COLOR_WINDOWTEXT);
    case clBlack: return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  }
  return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

// One GDI font per face, pixel height and weight, kept for the life of the
// process (a handful per DPI met).
struct CachedFont {
  std::string name;
  int height;
  bool bold;
  HFONT font;
};
std::vector<CachedFont> fonts;

HFONT ToFont(const TFont& font, UINT dpi) {
  int height = Scaled(font.height, dpi);
  for (const CachedFont& cached : fonts)
    if (cached.name == font.name && cached.height == height && cached.bold == font.bold) return cached.font;
  // A negative height asks for the character height in pixels, as the form's
  // fonts are given.
  HFONT created = CreateFontA(-height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
  fonts.push_back({font.name, height, font.bold, created});
  return created;
}

// How a label's text is laid out: line feeds break lines, long lines are not
// wrapped. The label's static control draws with the same rules.
constexpr UINT kLabelFormat = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS;
constexpr DWORD kLabelStyle = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

SIZE TextSize(const TFont& font, UINT dpi, const std::string& text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ before = SelectObject(screen, ToFont(font, dpi));
  RECT box{0, 0, 0, 0};
  DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box, kLabelFormat | DT_CALCRECT);
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

HWND WindowOf(const TForm& form) { return static_cast<HWND>(form.backendData); }

Native* NativeOf(const TControl& control) { return static_cast<Native*>(control.backendData); }

HWND ChildOf(const TControl& control) {
  Native* native = NativeOf(control);
  return native ? native->window : nullptr;
}

TForm* FormOf(HWND window) {
  return reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

TControl* ControlById(TForm& form, int id) {
  size_t index = static_cast<size_t>(id - kFirstControlId);
  if (id < kFirstControlId || index >= form.Controls().size()) return nullptr;
  return form.Controls()[index];
}

TControl* ControlByWindow(TForm& form, HWND child) {
  for (TControl* control : form.Controls())
    if (child != nullptr && ChildOf(*control) == child) return control;
  return nullptr;
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// ---- Timers: one system timer per enabled TTimer, on the form's window ----

UINT_PTR TimerId(const TTimer& timer) {
  const std::vector<TTimer*>& timers = timer.Owner().Timers();
  return kFirstTimerId + static_cast<UINT_PTR>(std::find(timers.begin(), timers.end(), &timer) - timers.begin());
}

void ArmTimer(TTimer& timer) {
  HWND window = WindowOf(timer.Owner());
  if (!window) return;
  if (timer.Enabled() && timer.Interval() > 0)
    SetTimer(window, TimerId(timer), static_cast<UINT>(timer.Interval()), nullptr);
  else
    KillTimer(window, TimerId(timer));
}

void TimerRunOut(TForm& form, UINT_PTR id) {
  size_t index = static_cast<size_t>(id - kFirstTimerId);
  if (id >= kFirstTimerId && index < form.Timers().size()) form.Timers()[index]->Tick();
}

// ---- The picture: JPEG bytes to a DIB section ----

void FreePicture(Native& native) {
  if (native.picture) DeleteObject(native.picture);
  native.picture = nullptr;
  native.pictureWidth = native.pictureHeight = 0;
}

void MakePicture(TImage& image, Native& native) {
  FreePicture(native);
  RgbPicture decoded;
  if (!DecodeJpeg(image.Jpeg().data(), image.Jpeg().size(), &decoded)) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = decoded.width;
  info.bmiHeader.biHeight = -decoded.height;  // rows top down, as decoded
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return;
  // DIB rows hold blue, green, red and end on a 4-byte boundary.
  size_t stride = (static_cast<size_t>(decoded.width) * 3 + 3) & ~static_cast<size_t>(3);
  auto* rows = static_cast<unsigned char*>(bits);
  for (int y = 0; y < decoded.height; ++y) {
    const unsigned char* from = &decoded.pixels[static_cast<size_t>(y) * decoded.width * 3];
    unsigned char* to = rows + stride * static_cast<size_t>(y);
    for (int x = 0; x < decoded.width; ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  native.picture = bitmap;
  native.pictureWidth = decoded.width;
  native.pictureHeight = decoded.height;
}

// ---- Painting the form: background and pictures ----

// One unit per pixel at the top left, cut to the control, and at higher DPI
// stretched smoothly.
void PaintPicture(HDC dc, const TControl& control, const Native& native, UINT dpi) {
  if (!native.picture) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ before = SelectObject(source, native.picture);
  int width = std::min(native.pictureWidth, control.Width());
  int height = std::min(native.pictureHeight, control.Height());
  RECT box = ScaledBox(control.Left(), control.Top(), width, height, dpi);
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source, 0, 0, width, height,
             SRCCOPY);
  SelectObject(source, before);
  DeleteDC(source);
}

void PaintForm(TForm& form, HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  UINT dpi = DpiOf(window);
  for (TControl* control : form.Controls()) {
    Native* native = NativeOf(*control);
    if (native && !native->window && control->Visible()) PaintPicture(dc, *control, *native, dpi);
  }
  EndPaint(window, &paint);
}

// ---- Focus and the keyboard ----

bool Focusable(const TControl& control) {
  return control.TabStop() && control.TabOrder() >= 0 && control.Visible() && control.Enabled() &&
         ChildOf(control) != nullptr;
}

void FocusFirst(TForm& form) {
  TControl* first = nullptr;
  for (TControl* control : form.Controls())
    if (Focusable(*control) && (!first || control->TabOrder() < first->TabOrder())) first = control;
  if (first) SetFocus(ChildOf(*first));
}

// A control hidden or disabled while it had the focus leaves the keyboard
// nowhere; it goes back where it was when the window opened.
void KeepFocus(TForm& form) {
  HWND window = WindowOf(form);
  if (GetActiveWindow() != window) return;
  HWND focus = GetFocus();
  if (focus == nullptr || focus == window || !IsWindowVisible(focus) || !IsWindowEnabled(focus))
    FocusFirst(form);
}

// Tab follows the z-order of the child windows: the tab order first, then
// the controls without one.
bool TabsBefore(const TControl* a, const TControl* b) {
  bool aOrdered = a->TabOrder() >= 0, bOrdered = b->TabOrder() >= 0;
  if (aOrdered != bOrdered) return aOrdered;
  return aOrdered && a->TabOrder() < b->TabOrder();
}

void ArrangeTabOrder(TForm& form) {
  std::vector<TControl*> order = form.Controls();
  std::stable_sort(order.begin(), order.end(), TabsBefore);
  HWND after = HWND_TOP;
  for (TControl* control : order) {
    HWND child = ChildOf(*control);
    if (!child) continue;
    SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    after = child;
  }
}

// The focused push button is the default one: it shows so, and Return
// presses it (through DM_GETDEFID below).
void MarkDefault(HWND button, bool isDefault) {
  SendMessageA(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

LRESULT DefaultButton(TForm& form) {
  TControl* focused = ControlByWindow(form, GetFocus());
  if (!focused || !dynamic_cast<TButton*>(focused)) return 0;
  return MAKELRESULT(GetDlgCtrlID(ChildOf(*focused)), DC_HASDEFID);
}

// ---- Mirroring the properties ----

void SetStyleBit(HWND window, LONG_PTR bit, bool on) {
  LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  LONG_PTR wanted = on ? (style | bit) : (style & ~bit);
  if (wanted != style) SetWindowLongPtrA(window, GWL_STYLE, wanted);
}

// The child's rectangle at the window's DPI; a label takes the size of its
// text in its scaled font, so no text is cut whatever the DPI.
void PlaceChild(TControl& control, HWND child) {
  UINT dpi = DpiOf(GetParent(child));
  RECT box = ScaledBox(control.Left(), control.Top(), control.Width(), control.Height(), dpi);
  if (dynamic_cast<TLabel*>(&control)) {
    SIZE text = TextSize(control.Font(), dpi, control.ShownText());
    box.right = box.left + text.cx;
    box.bottom = box.top + text.cy;
  }
  SetWindowPos(child, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(ToFont(control.Font(), dpi)), TRUE);
}

void MirrorChild(TControl& control, HWND child) {
  if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    // Typing already put the text there; setting it again would move the caret.
    if (WindowText(child) != edit->Text()) {
      mirroring = true;
      SetWindowTextA(child, edit->Text().c_str());
      mirroring = false;
    }
    SendMessageA(child, EM_SETREADONLY, edit->ReadOnly() ? TRUE : FALSE, 0);
  } else if (WindowText(child) != control.ShownText()) {
    SetWindowTextA(child, control.ShownText().c_str());
  }
  PlaceChild(control, child);
  SetStyleBit(child, WS_TABSTOP, control.TabStop());
  EnableWindow(child, control.Enabled() ? TRUE : FALSE);
  ShowWindow(child, control.Visible() ? SW_SHOWNA : SW_HIDE);
  InvalidateRect(child, nullptr, TRUE);
}

void MirrorControl(TControl& control, Native& native) {
  if (native.window) {
    MirrorChild(control, native.window);
  } else if (auto* image = dynamic_cast<TImage*>(&control)) {
    MakePicture(*image, native);
  }
  // A painted control's old place shows through only when the form repaints.
  if (!native.window) InvalidateRect(WindowOf(control.Owner()), nullptr, TRUE);
}

HWND MakeChild(TControl& control, HWND parent, int id) {
  const char* windowClass = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD extended = 0;
  if (dynamic_cast<TButton*>(&control)) {
    windowClass = "BUTTON";
    style |= BS_PUSHBUTTON | BS_NOTIFY;
  } else if (dynamic_cast<TEdit*>(&control)) {
    windowClass = "EDIT";
    style |= ES_AUTOHSCROLL;
    extended = WS_EX_CLIENTEDGE;
  } else if (dynamic_cast<TLabel*>(&control)) {
    windowClass = "STATIC";
    style |= kLabelStyle;
  } else {
    return nullptr;  // painted on the form
  }
  // Placed at the window's DPI when first mirrored.
  HWND child = CreateWindowExA(extended, windowClass, "", style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                               nullptr);
  // The field takes any length of text.
  if (child && dynamic_cast<TEdit*>(&control)) SendMessageA(child, EM_SETLIMITTEXT, 0, 0);
  return child;
}

// The form's position as last put on the screen, in units: the window moves
// only when the program moves the form, never back from where the user or the
// system (a change of monitor) took it.
struct Placed {
  const TForm* form;
  int left, top;
};
std::vector<Placed> placed;

Placed& PlacedOf(const TForm& form) {
  for (Placed& place : placed)
    if (place.form == &form) return place;
  placed.push_back({&form, 0, 0});
  return placed.back();
}

// The window at its DPI: the client area the units give, scaled, with the
// frame of that DPI around it. Its centre is where the units put the form's
// centre, so a form centred in units is centred on the screen.
void PlaceForm(TForm& form, HWND window) {
  UINT dpi = DpiOf(window);
  RECT outer = OuterFor(Scaled(form.ClientWidth(), dpi), Scaled(form.ClientHeight(), dpi), dpi);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int left = FloorHalf(Scaled(2 * form.Left() + form.Width(), dpi) - width);
  int top = FloorHalf(Scaled(2 * form.Top() + form.Height(), dpi) - height);
  SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  Placed& place = PlacedOf(form);
  place.left = form.Left();
  place.top = form.Top();
}

void MirrorForm(TForm& form, HWND window) {
  if (WindowText(window) != form.Caption()) SetWindowTextA(window, form.Caption().c_str());
  const Placed& place = PlacedOf(form);
  if (place.left != form.Left() || place.top != form.Top()) PlaceForm(form, window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The system moved the window to a monitor of another DPI and suggests its
// new rectangle: take it, and scale every control and font again.
void DpiChanged(TForm& form, HWND window, const RECT& suggested) {
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (TControl* control : form.Controls())
    if (HWND child = ChildOf(*control)) PlaceChild(*control, child);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// A label stands on the form's colour, as if it had no background.
LRESULT ControlColour(TForm& form, HWND child, HDC dc) {
  TControl* control = ControlByWindow(form, child);
  if (!control) return 0;
  SetTextColor(dc, ToColorRef(control->Font().color));
  if (dynamic_cast<TLabel*>(control)) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(ToBrush(form.Color()));
  }
  SetBkColor(dc, ToColorRef(control->Color()));
  return reinterpret_cast<LRESULT>(ToBrush(control->Color()));
}

void Command(TForm& form, int id, int code) {
  TControl* control = ControlById(form, id);
  if (!control) return;
  if (auto* button = dynamic_cast<TButton*>(control)) {
    if (code == BN_CLICKED) {
      if (pointerInput) button->PointerClick(); else button->Click();
    }
    if (code == BN_SETFOCUS || code == BN_KILLFOCUS) MarkDefault(ChildOf(*button), code == BN_SETFOCUS);
  } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
    if (code == EN_CHANGE && !mirroring) edit->UserType(WindowText(ChildOf(*edit)));
  }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TForm* form = FormOf(window);
  if (!form) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, ToBrush(form->Color()));
      return 1;
    }
    case WM_PAINT:
      PaintForm(*form, window);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:  // the label, and a read-only edit field
      return ControlColour(*form, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_DPICHANGED:
      DpiChanged(*form, window, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_COMMAND:
      Command(*form, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      TimerRunOut(*form, wParam);
      return 0;
    case kWorkEnded:
      WorkEnded();
      return 0;
    case DM_GETDEFID:
      return DefaultButton(*form);
    case WM_CLOSE:  // the title-bar close button
      form->Close();
      return 0;
    case WM_QUERYENDSESSION:  // nothing here keeps a session from ending
      return TRUE;
    case WM_ENDSESSION:  // the session ends: closed as by the close button
      // The process may end once this returns: a work still running is waited
      // for here, so that what it wrote is recorded.
      if (wParam) WorkEnded();
      if (wParam && !form->Closed()) form->Close();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Raises OnCanClose while the dialog is still open; a refusal keeps it open.
UINT_PTR CALLBACK DialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  auto* notify = reinterpret_cast<OFNOTIFYA*>(lParam);
  if (notify->hdr.code != CDN_FILEOK) return 0;
  auto* owner = reinterpret_cast<TOpenDialog*>(notify->lpOFN->lCustData);
  if (owner->AcceptName(notify->lpOFN->lpstrFile)) return 0;
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
  return 1;
}

DWORD DialogFlags(unsigned options) {
  DWORD flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  if (options & ofNoChangeDir) flags |= OFN_NOCHANGEDIR;
  if (options & ofEnableSizing) flags |= OFN_ENABLESIZING;
  if (options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
  return flags;
}

// The program's icon is its resource 1; a program without one gets the
// system's.
HICON ProgramIcon(int metricX, int metricY) {
  HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, GetSystemMetrics(metricX),
                           GetSystemMetrics(metricY), LR_DEFAULTCOLOR);
  return icon ? static_cast<HICON>(icon) : LoadIcon(nullptr, IDI_APPLICATION);
}

}  // namespace

namespace backend {

void Initialize() {
  // The themed controls the manifest asks for.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
  windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
  windowClass.lpszClassName = kFormClass;
  RegisterClassExA(&windowClass);
}

void FormCreated(TForm& form) {
  if (form.backendData) return;
  HWND window = CreateWindowExA(0, kFormClass, form.Caption().c_str(), kFormStyle, form.Left(),
                                form.Top(), form.Width(), form.Height(), nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) return;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
  form.backendData = window;
  PlaceForm(form, window);
  int id = kFirstControlId;
  for (TControl* control : form.Controls()) {
    auto* native = new Native;
    native->window = MakeChild(*control, window, id++);
    control->backendData = native;
    MirrorControl(*control, *native);
  }
  ArrangeTabOrder(form);
  for (TTimer* timer : form.Timers()) ArmTimer(*timer);
}

void ControlChanged(TControl& control) {
  Native* native = NativeOf(control);
  if (!native) return;
  MirrorControl(control, *native);
  ArrangeTabOrder(control.Owner());
  KeepFocus(control.Owner());
}

void FormChanged(TForm& form) {
  if (HWND window = WindowOf(form)) MirrorForm(form, window);
}

void TimerChanged(TTimer& timer) { ArmTimer(timer); }

// Paints without handling any input: the caller is about to block, and no
// click may run in between.
void RepaintNow(TForm& form) {
  HWND window = WindowOf(form);
  if (!window || !IsWindowVisible(window)) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
  // Some window systems put the painted pixels on the screen only while the
  // thread waits for messages; a wait that returns at once handles none.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

void RunLoop(TForm& form) {
  HWND window = WindowOf(form);
  if (!window) return;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  FocusFirst(form);
  MSG message;
  while (!form.Closed() && GetMessageA(&message, nullptr, 0, 0) > 0) {
    pointerInput = message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST;
    // The dialog keys: Tab, the arrows, Return on the default button, Space.
    if (!IsDialogMessageA(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    pointerInput = false;
  }
}

void FormClosed(TForm& form) {
  HWND window = WindowOf(form);
  if (!window) return;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  form.backendData = nullptr;
  placed.erase(std::remove_if(placed.begin(), placed.end(), [&](const Placed& place) { return place.form == &form; }),
               placed.end());
  DestroyWindow(window);  // and the child windows and timers with it
  for (TControl* control : form.Controls()) {
    Native* native = NativeOf(*control);
    if (!native) continue;
    FreePicture(*native);
    delete native;
    control->backendData = nullptr;
  }
}

bool RunOpenDialog(TOpenDialog& dialog, TForm& owner) {
  char name[kDialogNameSize] = {};
  std::strncpy(name, dialog.FileName.c_str(), kDialogNameSize - 1);
  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = WindowOf(owner);
  request.lpstrFile = name;
  request.nMaxFile = kDialogNameSize;
  request.lpstrInitialDir = dialog.InitialDir.c_str();
  request.lpstrTitle = dialog.Title.c_str();
  request.Flags = DialogFlags(dialog.Options);
  request.lCustData = reinterpret_cast<LPARAM>(&dialog);
  request.lpfnHook = DialogHook;
  // The save dialog: the folder named is usually one still to be made, which
  // the open dialog would refuse as a file that does not exist.
  return GetSaveFileNameA(&request) != FALSE;
}

// In units: the primary screen's pixels at the desktop's DPI.
void ScreenSize(int* width, int* height) {
  UINT dpi = SystemDpi();
  *width = MulDiv(GetSystemMetrics(SM_CXSCREEN), kUnitDpi, static_cast<int>(dpi));
  *height = MulDiv(GetSystemMetrics(SM_CYSCREEN), kUnitDpi, static_cast<int>(dpi));
}

TFrame WindowFrame() {
  RECT outer = OuterFor(0, 0, kUnitDpi);
  return TFrame{-outer.left, -outer.top, outer.right, outer.bottom};
}

// As the label shows it at 96 dpi.
void MeasureText(const TFont& font, const std::string& text, int* width, int* height) {
  SIZE size = TextSize(font, kUnitDpi, text);
  *width = size.cx;
  *height = size.cy;
}

bool DisplayAvailable() { return true; }  // a window program always has its desktop

void ShowException(const char* message) { MessageBoxA(nullptr, message, nullptr, MB_OK | MB_ICONERROR); }

long long NowMs() { return static_cast<long long>(GetTickCount64()); }

int DoubleClickMs() { return static_cast<int>(GetDoubleClickTime()); }

void RunWork(TForm& form, std::function<void()> body, std::function<void()> done) {
  work.window = WindowOf(form);
  work.body = std::move(body);
  work.done = std::move(done);
  work.thread = work.window ? CreateThread(nullptr, 0, RunWorkBody, nullptr, 0, nullptr) : nullptr;
  if (work.thread) return;
  // No window to come back to, or no thread: the work runs here.
  work.body();
  std::function<void()> then = std::move(work.done);
  then();
}

}  // namespace backend
}  // namespace forms
