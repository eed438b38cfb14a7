// The forms layer's contract: everything a backend supplies, how it reports
// the user's actions back, and what the backends share. A new backend is one
// file, forms_<name>.cpp, defining section 1 in this order (today: headless,
// fltk, win32), and one line of install/forms/CMakeLists.txt.
//
// Only forms.cpp and the backends include this. forms.cpp keeps every
// property and calls the backend after each change; a backend only mirrors
// the properties on a screen. Sizes are 96-dpi units on both sides.
#pragma once

#include <functional>
#include <string>

#include "forms/forms.h"

namespace forms {
namespace backend {

// ---- 1. What every backend implements ----

// The native window of a form and its controls.
void Initialize();                      // before the first form; may need a display
void FormCreated(TForm& form);          // build the native window and its controls, start its timers
void ControlChanged(TControl& control); // mirror the control's properties
void FormChanged(TForm& form);          // mirror the form's caption, colour, position and size
void TimerChanged(TTimer& timer);       // run it while enabled and the window is up
void RepaintNow(TForm& form);           // paint the window before returning
void RunLoop(TForm& form);              // returns when the form has closed
void FormClosed(TForm& form);           // take the native window and its timers down

// The open-file dialog. Runs it until it is cancelled (false) or a name is
// accepted that dialog.AcceptName lets close (true).
bool RunOpenDialog(TOpenDialog& dialog, TForm& owner);

// The screen and its measures.
void ScreenSize(int* width, int* height);
TFrame WindowFrame();  // what the frame takes from a form's outer size
// The size `text` takes in `font`, each line feed starting a new line.
void MeasureText(const TFont& font, const std::string& text, int* width, int* height);
bool DisplayAvailable();  // false when no window can be shown

// The standard report of an exception that escaped the program.
void ShowException(const char* message);

// Time, for the double-click guard (TButton::PointerClick).
long long NowMs();   // a steady clock in milliseconds
int DoubleClickMs(); // the desktop's double-click time in milliseconds

// Runs `work` off the window's thread (headless: at once), then `done` on the
// window's thread as one of its events; the window keeps painting and
// answering meanwhile. One work at a time (TForm::RunInBackground).
void RunWork(TForm& form, std::function<void()> work, std::function<void()> done);

}  // namespace backend

// ---- 2. How a backend reports the user's actions (forms.h) ----
// Through the entry points a driver uses too, never by setting a property:
//   TButton::PointerClick  a click of the pointer on a button
//   TButton::Click         a press from the keyboard or an accessibility tool
//   TEdit::UserType        the edit field's new text after typing
//   TForm::Close           the title-bar close button, or the session's end
//   TTimer::Tick           a timer ran out
//   TOpenDialog::AcceptName  a name accepted in the open-file dialog

// A backend shows a control's ShownText(), not its Text(): a wrapping
// label's lines are broken by the core.

// ---- 3. Shared by the backends ----
//   kStandardFrame (forms.h)   the frame of a sizable window at 96 dpi
//   DecodeJpeg (jpeg_picture.h, library forms_jpeg)  a TImage's pixels

}  // namespace forms
