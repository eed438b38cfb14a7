// The forms layer's own behaviour, on the headless backend.
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "forms/forms_headless.h"

namespace {

using forms::TButton;
using forms::TForm;

// One Click() is made in each case, and `clicks` is how often OnClick must have run by then: both
// flags true give 1, and clearing either gives 0.
struct ClickCase {
  bool visible;
  bool enabled;
  int clicks;
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

// OnClick is assigned before the flags are set, so a 0 shows that hiding or disabling the button
// silences a handler already in place.
TEST_P(ButtonClick, RaisesOnClickOnlyWhenVisibleAndEnabled) {
  TForm form(741, 434);
  TButton button(form, 376, 308, 105, 57);
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  button.SetVisible(GetParam().visible);
  button.SetEnabled(GetParam().enabled);
  button.Click();
  EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonClick,
                         testing::Values(ClickCase{true, true, 1}, ClickCase{false, true, 0},
                                         ClickCase{true, false, 0}, ClickCase{false, false, 0}));

// The button's constructor already enters it in the form, so AddControl here offers the same
// pointer a second time and must leave the list alone. The size is asserted because the next line
// would otherwise read index 0 of an empty list.
TEST(Form, ControlsJoinTheirFormOnce) {
  TForm form(741, 434);
  TButton button(form, 0, 0, 10, 10);
  form.AddControl(&button);
  ASSERT_EQ(form.Controls().size(), 1u);
  EXPECT_EQ(form.Controls()[0], &button);
  EXPECT_TRUE(button.TabStop());
}

// The frame takes 8 of the width (741 - 733) and 27 of the height (434 - 407).
TEST(Form, ClientAreaIsTheOuterSizeLessTheFrame) {
  TForm form(741, 434);
  EXPECT_EQ(form.Width(), 741);
  EXPECT_EQ(form.Height(), 434);
  EXPECT_EQ(form.ClientWidth(), 733);  // the banner's width
  EXPECT_EQ(form.ClientHeight(), 407);
}

// Heights are compared as multiples of one row at size 16, so no font measure is written down. Two
// rows give twice that height, and doubling the font to 32 gives four times.
TEST(Label, AutoSizeFollowsTextAndFontUntilTurnedOff) {
  TForm form(741, 434);
  forms::TLabel label(form, 32, 208, 0, 0);
  label.SetFont({"Arial", 16, true, forms::clWindowText});
  label.SetText("one line");
  const int width = label.Width(), height = label.Height();
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  label.SetText("one line\na longer second line");
  EXPECT_GT(label.Width(), width);
  EXPECT_EQ(label.Height(), 2 * height);
  label.SetFont({"Arial", 32, true, forms::clWindowText});
  EXPECT_EQ(label.Height(), 4 * height);
  // With auto-size off, a one-row text leaves the height as it was. Turning it on again measures
  // at once, without another SetText: one row at size 32 is twice the first height.
  label.SetAutoSize(false);
  label.SetText("x");
  EXPECT_EQ(label.Height(), 4 * height);
  label.SetAutoSize(true);
  EXPECT_EQ(label.Height(), 2 * height);
}

TEST(Form, CloseRaisesOnCloseOnce) {
  TForm form(741, 434);
  int closes = 0;
  form.OnClose = [&] { ++closes; };
  EXPECT_FALSE(form.Closed());
  form.Close();
  form.Close();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(form.Closed());
}

// Create() raises OnCreate, and Run() must see that the form is already created and not raise it
// again. Nothing closes the form, so Closed() stays false although Run() has returned.
TEST(Form, RunRaisesOnCreateOnceAndReturnsWithoutALoop) {
  TForm form(741, 434);
  int creates = 0;
  form.OnCreate = [&] { ++creates; };
  forms::Application::Initialize();
  form.Create();
  forms::Application::Run(form);
  EXPECT_EQ(creates, 1);
  EXPECT_TRUE(form.Created());
  EXPECT_FALSE(form.Closed());
}

// Create() is not called first, so Run() creates the form itself and OnCreate closes it from
// inside that call. OnClose must still come, and only once.
TEST(Form, CloseDuringOnCreateEndsTheRun) {
  TForm form(741, 434);
  int closes = 0;
  form.OnCreate = [&] { form.Close(); };
  form.OnClose = [&] { ++closes; };
  forms::Application::Run(form);
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(closes, 1);
}

TEST(Edit, UserTypeSetsTextThenRaisesOnChange) {
  TForm form(741, 434);
  forms::TEdit edit(form, 32, 248, 469, 26);
  std::string seen = "none";
  edit.OnChange = [&] { seen = edit.Text(); };
  edit.SetText("set by the program");
  EXPECT_EQ(seen, "none");
  // The handler reads the control, not an argument, so the text must be stored before OnChange is
  // raised; in the other order `seen` would become "set by the program".
  edit.UserType("C:\\Tools");
  EXPECT_EQ(seen, "C:\\Tools");
  EXPECT_EQ(edit.Color(), forms::clWindow);
  EXPECT_TRUE(edit.TabStop());
}

TEST(Timer, RaisesOnTimerOnlyWhileEnabled) {
  TForm form(741, 434);
  forms::TTimer timer(form);
  int ticks = 0;
  timer.OnTimer = [&ticks] { ++ticks; };
  timer.Tick();  // disabled when made
  timer.SetEnabled(true);
  timer.Tick();
  timer.SetEnabled(false);
  timer.Tick();
  EXPECT_EQ(ticks, 1);
  // The constructor alone enters the timer in its form's list.
  EXPECT_EQ(form.Timers(), std::vector<forms::TTimer*>{&timer});
}

// The second size shows that ScreenWidth() follows the backend and does not keep its first answer.
// The size is not put back, so a test that depends on one must set its own.
TEST(Screen, SizeComesFromTheBackend) {
  forms::headless::SetScreenSize(800, 600);
  EXPECT_EQ(forms::ScreenWidth(), 800);
  EXPECT_EQ(forms::ScreenHeight(), 600);
  forms::headless::SetScreenSize(1024, 768);
  EXPECT_EQ(forms::ScreenWidth(), 1024);
}

TEST(Colors, HaveTheirNames) {
  EXPECT_STREQ(forms::ColorName(forms::clBtnFace), "clBtnFace");
  EXPECT_STREQ(forms::ColorName(forms::clWindow), "clWindow");
  EXPECT_STREQ(forms::ColorName(forms::clWhite), "clWhite");
  EXPECT_STREQ(forms::ColorName(forms::clWindowText), "clWindowText");
  EXPECT_STREQ(forms::ColorName(forms::clBlack), "clBlack");
}

// Queued answers live in the backend, not in the dialog, so they are cleared before and after each
// test; a left-over one would be taken by the next test's Execute(). The handlers record what each
// Execute() raises, and the tests compare those records.
class OpenDialog : public testing::Test {
 protected:
  void SetUp() override {
    forms::headless::ClearDialogAnswers();
    dialog.FileName = "VXR4";
    dialog.OnCanClose = [this](forms::TOpenDialog& sender, bool& canClose) {
      // A handler that leaves canClose alone lets the dialog close, because it arrives as true.
      EXPECT_TRUE(canClose);
      names.push_back(sender.FileName);
    };
    dialog.OnClose = [this] { ++closes; };
  }
  void TearDown() override { forms::headless::ClearDialogAnswers(); }

  // The dialog is built on the form, so the form must be declared first; members are destroyed in
  // reverse order, so the form also outlives the dialog.
  TForm form{741, 434};
  forms::TOpenDialog dialog{form};
  std::vector<std::string> names;
  int closes = 0;
};

TEST_F(OpenDialog, AcceptRaisesOnCanCloseWithTheName) {
  forms::headless::QueueDialogAnswer(true, "C:\\Tools\\VXR4");
  EXPECT_FALSE(dialog.HasRun());
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialog.HasRun());
  EXPECT_EQ(names, std::vector<std::string>{"C:\\Tools\\VXR4"});
  EXPECT_EQ(dialog.FileName, "C:\\Tools\\VXR4");
  EXPECT_EQ(closes, 1);
}

// The first Execute() takes the queued cancel and the second finds the queue empty, which counts
// as a cancel too. A cancelled name never reaches FileName, but OnClose is raised both times,
// hence 2.
TEST_F(OpenDialog, CancelAndAnEmptyQueueRaiseNoOnCanClose) {
  forms::headless::QueueDialogAnswer(false, "C:\\ignored");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(dialog.FileName, "VXR4");
  EXPECT_TRUE(dialog.HasRun());
  EXPECT_EQ(closes, 2);
}

TEST_F(OpenDialog, AnswersAreTakenInOrder) {
  forms::headless::QueueDialogAnswer(false, "");
  forms::headless::QueueDialogAnswer(true, "\\\\server\\share\\VXR4");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(names, std::vector<std::string>{"\\\\server\\share\\VXR4"});
}

// One Execute() uses up both answers. The first name makes names.size() 1, so canClose is false
// and the dialog takes the next answer; the second makes it 2 and the dialog closes, raising
// OnClose once.
TEST_F(OpenDialog, RefusedNameKeepsTheDialogOpen) {
  forms::headless::QueueDialogAnswer(true, "C:\\first");
  forms::headless::QueueDialogAnswer(true, "C:\\second");
  dialog.OnCanClose = [this](forms::TOpenDialog& sender, bool& canClose) {
    names.push_back(sender.FileName);
    canClose = names.size() > 1;
  };
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\first", "C:\\second"}));
  EXPECT_EQ(closes, 1);
}

}  // namespace

// ---- A double click does one thing.

struct PressCase {
  // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  // True presses with PointerClick(), false with Click(), which the guard does not hold back.
  bool pointer;
  long long after;  // milliseconds after the page changed
  bool taken;
};

// The clock stands still until a test sets it again, so the intervals are exact and no test has to
// sleep.
class DoubleClickGuard : public testing::TestWithParam<PressCase> {
 protected:
  void SetUp() override {
    forms::headless::SetDoubleClickTime(500);
    forms::headless::SetClock(10000);
  }
  void TearDown() override { forms::headless::SetClock(0); }
};

// "Next" becomes "Finish" in the same place; the second press lands on it.
TEST_P(DoubleClickGuard, PointerClickSoonAfterAChangeIsNotTaken) {
  const PressCase& c = GetParam();
  TForm form(741, 434);
  TButton button(form, 376, 308, 105, 57);
  forms::TLabel label(form, 32, 208, 0, 0);
  std::vector<std::string> pressed;
  button.OnClick = [&] {
    pressed.push_back(button.Text());
    button.SetText("Finish");
    label.SetText("Select 'Finish' to perform the installation");
  };
  button.SetText("Next");
  form.Create();
  // The first press comes 10000 ms after Create(), well past the 500 ms limit, so it is taken
  // whatever the guard makes of a new window. Its handler changes the page at 20000, and `after`
  // counts from there.
  forms::headless::SetClock(20000);  // long after the window opened
  button.PointerClick();
  forms::headless::SetClock(20000 + c.after);
  if (c.pointer) button.PointerClick(); else button.Click();
  std::vector<std::string> expected{"Next"};
  if (c.taken) expected.push_back("Finish");
  EXPECT_EQ(pressed, expected);
}

// The limit itself is already free: 499 ms after the change a pointer press is dropped, at 500 ms
// it is taken.
INSTANTIATE_TEST_SUITE_P(Presses, DoubleClickGuard,
                         testing::Values(PressCase{"pointer_at_once", true, 0, false},
                                         PressCase{"pointer_150ms", true, 150, false},
                                         PressCase{"pointer_499ms", true, 499, false},
                                         PressCase{"pointer_500ms", true, 500, true},
                                         PressCase{"keyboard_at_once", false, 0, true}),
                         [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// What was set before the window appeared, and the user's own typing, are
// no change under the pointer. A page set by a timer (the end of an install)
// guards as one set by a press.
TEST(DoubleClickGuard, CountsOnlyWhatTheProgramChanged) {
  // A plain TEST does not run the SetUp and TearDown of the fixture whose name it shares, so it
  // sets the double-click time and the clock itself and resets the clock at its end.
  forms::headless::SetDoubleClickTime(500);
  forms::headless::SetClock(10000);
  TForm form(741, 434);
  TButton button(form, 376, 308, 105, 57);
  forms::TEdit edit(form, 32, 248, 469, 26);
  forms::TTimer timer(form);
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  button.SetText("Next");  // before the window is up
  form.Create();
  // The clock still reads 10000, as when "Next" was set, yet the press is taken because that
  // change came before Create().
  button.PointerClick();
  EXPECT_EQ(clicks, 1);
  forms::headless::SetClock(20000);
  edit.UserType("/opt/VXR4");
  button.PointerClick();
  EXPECT_EQ(clicks, 2);
  timer.OnTimer = [&] { button.SetText("OK"); };
  timer.SetEnabled(true);
  // The tick changes the button at 21000 and the press follows at 21100, only 100 ms later, so the
  // count stays at 2.
  forms::headless::SetClock(21000);
  timer.Tick();
  forms::headless::SetClock(21100);
  button.PointerClick();
  EXPECT_EQ(clicks, 2);
  forms::headless::SetClock(0);
}

// ---- Work away from the window.

TEST(Form, BusyFormTakesNoPressAndItsCloseWaitsForTheWork) {
  // On this backend both functions have finished when RunInBackground returns, so the results are
  // read straight after it. The click made during the work is dropped, not kept for later, while
  // the close is remembered and carried out after the second function, which still sees the form
  // busy.
  TForm form(741, 434);
  TButton button(form, 376, 308, 105, 57);
  int clicks = 0, closes = 0;
  std::vector<std::string> order;
  button.OnClick = [&] { ++clicks; };
  form.OnClose = [&] {
    ++closes;
    order.push_back("closed");
  };
  form.RunInBackground(
      [&] {
        EXPECT_TRUE(form.Busy());
        button.Click();
        form.Close();
        EXPECT_FALSE(form.Closed());
        order.push_back("work");
      },
      [&] {
        EXPECT_TRUE(form.Busy());
        order.push_back("done");
      });
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"work", "done", "closed"}));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form.Busy());
}

// ---- Labels that wrap.

struct WrapCase {
  const char* name;
  std::string text;
  int width;  // in characters of the measure below
  std::string shown;
};

class LabelWrap : public testing::TestWithParam<WrapCase> {};

// One unit a byte, so a case reads as what fits on a row.
TEST_P(LabelWrap, BreaksLongLinesAtSpacesSeparatorsOrCharacters) {
  const WrapCase& c = GetParam();
  auto bytes = [](const std::string& line) { return static_cast<int>(line.size()); };
  // The measure is passed in, so WrapText needs no font, and a width of 9 simply means nine bytes.
  EXPECT_EQ(forms::WrapText(c.text, c.width, bytes), c.shown);
}

// A space at the break is dropped, but a separator stays at the end of its row: with width 16, the
// nine bytes up to "/opt/" make a row because "compilers/" would bring it to 19. A character is
// never split, so at width 3 the first two-byte letter stands alone, and a three-byte one is kept
// whole even at width 1. Width 0 turns wrapping off.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelWrap,
    testing::Values(
        WrapCase{"fits", "in folder", 9, "in folder"},
        WrapCase{"no_width", "a long line", 0, "a long line"},
        WrapCase{"at_a_space", "read the files", 9, "read the\nfiles"},
        WrapCase{"space_just_past", "read it", 4, "read\nit"},
        WrapCase{"after_a_separator", "in \"/opt/compilers/vxr\"", 16, "in \"/opt/\ncompilers/vxr\""},
        WrapCase{"backslash", "C:\\Tools\\VXR4", 9, "C:\\Tools\\\nVXR4"},
        WrapCase{"no_break_at_all", "abcdefghij", 4, "abcd\nefgh\nij"},
        WrapCase{"line_feeds_kept", "one two\nthree four", 5, "one\ntwo\nthree\nfour"},
        WrapCase{"utf8_kept_whole", "\xc5\x81\xc3\xb3" "d\xc5\xba", 3, "\xc5\x81\n\xc3\xb3" "d\n\xc5\xba"},
        WrapCase{"one_wide_character", "\xe5\xbc\xa0", 1, "\xe5\xbc\xa0"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// At 8 units a character, 80 units hold ten, so "compilers/" just fills a row. Text() keeps the
// string as it was set; only ShownText() carries the breaks, and the height follows its five rows.
TEST(Label, WrapsWithinItsWidthAndSizesToTheRows) {
  TForm form(741, 434);
  forms::TLabel label(form, 32, 208, 0, 0);
  label.SetFont({"Arial", 16, true, forms::clWindowText});  // 8 units a character here
  label.SetWrapWidth(80);
  label.SetText("in folder \"/home/somebody/compilers/vxr\"");
  EXPECT_EQ(label.Text(), "in folder \"/home/somebody/compilers/vxr\"");
  EXPECT_EQ(label.ShownText(), "in folder\n\"/home/\nsomebody/\ncompilers/\nvxr\"");
  EXPECT_LE(label.Width(), 80);
  EXPECT_EQ(label.Height(), 5 * 16);
}
