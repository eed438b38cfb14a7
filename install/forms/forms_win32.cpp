// Windows backend: one top-level window per form over plain USER32 and GDI.
// Buttons and the edit field are the system's own child controls; the
// picture and the label have no window of their own and are painted on the
// form, as a designer's graphic controls are, so the label has no background.
// The properties live in forms.cpp; here they are only mirrored, and the
// user's actions come back through Click, UserType and Close.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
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

// One GDI font per face, height and weight, kept for the life of the process.
struct CachedFont {
  std::string name;
  int height;
  bool bold;
  HFONT font;
};
std::vector<CachedFont> fonts;

HFONT ToFont(const TFont& font) {
  for (const CachedFont& cached : fonts)
    if (cached.name == font.name && cached.height == font.height && cached.bold == font.bold)
      return cached.font;
  // A negative height asks for the character height in pixels, as the form's
  // fonts are given.
  HFONT created = CreateFontA(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                              FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
  fonts.push_back({font.name, font.height, font.bold, created});
  return created;
}

constexpr UINT kLabelFormat = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS;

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

// ---- Painting the form: background, pictures, labels ----

void PaintPicture(HDC dc, const TControl& control, const Native& native) {
  if (!native.picture) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ before = SelectObject(source, native.picture);
  // Unscaled at the top left, cut to the control.
  BitBlt(dc, control.Left(), control.Top(), std::min(native.pictureWidth, control.Width()),
         std::min(native.pictureHeight, control.Height()), source, 0, 0, SRCCOPY);
  SelectObject(source, before);
  DeleteDC(source);
}

void PaintLabel(HDC dc, const TControl& control) {
  HGDIOBJ before = SelectObject(dc, ToFont(control.Font()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(control.Font().color));
  RECT box{control.Left(), control.Top(), control.Left(), control.Top()};
  const std::string& text = control.Text();
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, kLabelFormat | DT_NOCLIP);
  SelectObject(dc, before);
}

void PaintForm(TForm& form, HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  for (TControl* control : form.Controls()) {
    Native* native = NativeOf(*control);
    if (!native || native->window || !control->Visible()) continue;
    if (dynamic_cast<TImage*>(control))
      PaintPicture(dc, *control, *native);
    else
      PaintLabel(dc, *control);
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

void MirrorChild(TControl& control, HWND child) {
  if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    // Typing already put the text there; setting it again would move the caret.
    if (WindowText(child) != edit->Text()) {
      mirroring = true;
      SetWindowTextA(child, edit->Text().c_str());
      mirroring = false;
    }
    SendMessageA(child, EM_SETREADONLY, edit->ReadOnly() ? TRUE : FALSE, 0);
  } else if (WindowText(child) != control.Text()) {
    SetWindowTextA(child, control.Text().c_str());
  }
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(ToFont(control.Font())), TRUE);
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
  } else {
    return nullptr;  // painted on the form
  }
  HWND child = CreateWindowExA(extended, windowClass, "", style, control.Left(), control.Top(),
                               control.Width(), control.Height(), parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                               nullptr);
  // The field takes any length of text.
  if (child && dynamic_cast<TEdit*>(&control)) SendMessageA(child, EM_SETLIMITTEXT, 0, 0);
  return child;
}

void MirrorForm(TForm& form, HWND window) {
  if (WindowText(window) != form.Caption()) SetWindowTextA(window, form.Caption().c_str());
  RECT place;
  GetWindowRect(window, &place);
  if (place.left != form.Left() || place.top != form.Top())
    SetWindowPos(window, nullptr, form.Left(), form.Top(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT ControlColour(TForm& form, HWND child, HDC dc) {
  TControl* control = ControlByWindow(form, child);
  if (!control) return 0;
  SetTextColor(dc, ToColorRef(control->Font().color));
  SetBkColor(dc, ToColorRef(control->Color()));
  return reinterpret_cast<LRESULT>(ToBrush(control->Color()));
}

void Command(TForm& form, int id, int code) {
  TControl* control = ControlById(form, id);
  if (!control) return;
  if (auto* button = dynamic_cast<TButton*>(control)) {
    if (code == BN_CLICKED) button->Click();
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
    case WM_CTLCOLORSTATIC:  // a read-only edit field asks this
      return ControlColour(*form, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
      Command(*form, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      TimerRunOut(*form, wParam);
      return 0;
    case DM_GETDEFID:
      return DefaultButton(*form);
    case WM_CLOSE:  // the title-bar close button
      form->Close();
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

}  // namespace

namespace backend {

void Initialize() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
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
    // The dialog keys: Tab, the arrows, Return on the default button, Space.
    if (IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void FormClosed(TForm& form) {
  HWND window = WindowOf(form);
  if (!window) return;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  form.backendData = nullptr;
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

void ScreenSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
}

TFrame WindowFrame() {
  RECT outer{0, 0, 0, 0};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
  return TFrame{-outer.left, -outer.top, outer.right, outer.bottom};
}

// As the label paints it.
void MeasureText(const TFont& font, const std::string& text, int* width, int* height) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ before = SelectObject(screen, ToFont(font));
  RECT box{0, 0, 0, 0};
  DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box, kLabelFormat | DT_CALCRECT);
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);
  *width = box.right - box.left;
  *height = box.bottom - box.top;
}

bool DisplayAvailable() { return true; }  // a window program always has its desktop

void ShowException(const char* message) { MessageBoxA(nullptr, message, nullptr, MB_OK | MB_ICONERROR); }

}  // namespace backend
}  // namespace forms
