// Headless backend: nothing is drawn, no loop runs. The driver and the tests
// act through the same entry points a window would (Click, UserType, Close).
#include "forms/forms_headless.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "forms/forms.h"
#include "forms/forms_backend.h"

namespace forms {

namespace {

struct DialogAnswer {
  bool accept;
  std::string path;
};

int screenWidth = 1024;
int screenHeight = 768;
std::deque<DialogAnswer> answers;
long long clock = 0;
int doubleClickTime = 500;

}  // namespace

namespace headless {

void SetScreenSize(int width, int height) {
  screenWidth = width;
  screenHeight = height;
}

void QueueDialogAnswer(bool accept, const std::string& path) { answers.push_back({accept, path}); }

void ClearDialogAnswers() { answers.clear(); }

void SetClock(long long milliseconds) { clock = milliseconds; }

void SetDoubleClickTime(int milliseconds) { doubleClickTime = milliseconds; }

}  // namespace headless

namespace backend {

void Initialize() {}
void FormCreated(TForm&) {}
void ControlChanged(TControl&) {}
void FormChanged(TForm&) {}
void TimerChanged(TTimer&) {}  // no time passes here
void RepaintNow(TForm&) {}
void RunLoop(TForm&) {}
void FormClosed(TForm&) {}

// A refused name keeps the dialog open: the next answer is the user's next try.
bool RunOpenDialog(TOpenDialog& dialog, TForm&) {
  while (!answers.empty()) {
    DialogAnswer answer = answers.front();
    answers.pop_front();
    if (!answer.accept) return false;
    if (dialog.AcceptName(answer.path)) return true;
  }
  return false;
}

void ScreenSize(int* width, int* height) {
  *width = screenWidth;
  *height = screenHeight;
}

TFrame WindowFrame() { return kStandardFrame; }

// No fonts here: a fixed pitch of half the height keeps sizes in proportion
// to the text, line by line.
void MeasureText(const TFont& font, const std::string& text, int* width, int* height) {
  size_t widest = 0, line = 0, lines = 1;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      line = 0;
    } else {
      widest = std::max(widest, ++line);
    }
  }
  *width = static_cast<int>(widest) * font.height / 2;
  *height = static_cast<int>(lines) * font.height;
}

bool DisplayAvailable() { return true; }  // nothing to show on

void ShowException(const char* message) { std::fprintf(stderr, "%s\n", message); }

long long NowMs() { return clock; }

int DoubleClickMs() { return doubleClickTime; }

// No loop to keep answering: the work runs to its end before the call returns.
void RunWork(TForm&, std::function<void()> work, std::function<void()> done) {
  work();
  done();
}

}  // namespace backend
}  // namespace forms
