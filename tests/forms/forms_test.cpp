// The forms layer's own behaviour, on the headless backend.
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "forms/forms_headless.h"

namespace {

using forms::TButton;
using forms::TForm;

struct ClickCase {
  bool visible;
  bool enabled;
  int clicks;
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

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

TEST(Form, ControlsJoinTheirFormOnce) {
  TForm form(741, 434);
  TButton button(form, 0, 0, 10, 10);
  form.AddControl(&button);
  ASSERT_EQ(form.Controls().size(), 1u);
  EXPECT_EQ(form.Controls()[0], &button);
  EXPECT_TRUE(button.TabStop());
}

TEST(Form, ClientAreaIsTheOuterSizeLessTheFrame) {
  TForm form(741, 434);
  EXPECT_EQ(form.Width(), 741);
  EXPECT_EQ(form.Height(), 434);
  EXPECT_EQ(form.ClientWidth(), 733);  // the banner's width
  EXPECT_EQ(form.ClientHeight(), 407);
}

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
  EXPECT_EQ(form.Timers(), std::vector<forms::TTimer*>{&timer});
}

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

class OpenDialog : public testing::Test {
 protected:
  void SetUp() override {
    forms::headless::ClearDialogAnswers();
    dialog.FileName = "VXR4";
    dialog.OnCanClose = [this](forms::TOpenDialog& sender, bool& canClose) {
      EXPECT_TRUE(canClose);
      names.push_back(sender.FileName);
    };
    dialog.OnClose = [this] { ++closes; };
  }
  void TearDown() override { forms::headless::ClearDialogAnswers(); }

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
