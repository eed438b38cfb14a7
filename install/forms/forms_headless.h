// Headless backend of the forms layer: no screen, only the properties that
// forms.cpp keeps. What a user would do on a screen comes from the caller:
// the screen size, and the answers of the open-file dialogs to come.
#pragma once

#include <string>

namespace forms {
namespace headless {

void SetScreenSize(int width, int height);  // 1024 x 768 until set
// The next open-file dialog accepts `path` or is cancelled. An empty queue
// cancels.
void QueueDialogAnswer(bool accept, const std::string& path);
void ClearDialogAnswers();
// The clock the double-click guard reads: it stands still unless moved.
void SetClock(long long milliseconds);
void SetDoubleClickTime(int milliseconds);  // 500 until set

}  // namespace headless
}  // namespace forms
