// The box a macro leaves on the screen while it goes on, in the started
// program: sized to its text, placed where the user left it, above other
// windows unless the macro says otherwise.
#include <gtest/gtest.h>

#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "command.h"
#include "macro_cells.h"
#include "modelessbox.h"
#include "shell.h"

namespace {

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

HWND Box() { return ModelessBoxState().window; }

RECT BoxRect() {
  RECT r{};
  GetWindowRect(Box(), &r);
  return r;
}

std::string BoxText() {
  char text[600] = "";
  GetWindowText(GetDlgItem(Box(), 100), text, sizeof text);
  return text;
}

bool Topmost() { return (GetWindowLong(Box(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

int Frame() { return GetSystemMetrics(SM_CXDLGFRAME); }

// A picture of the box kept for a look (DIALOG_CAPTURE_KEEP=1).
void Capture(const char* name) {
  const std::string picture = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(Box(), picture.c_str()));
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

class MessageBoxCommands : public ExchangeProgram {
 protected:
  void TearDown() override {
    RunText("{MESSAGE-HIDE}");
    ExchangeProgram::TearDown();
  }
};

TEST_F(MessageBoxCommands, ABoxShowsItsTextCentredOnTheScreenAboveOtherWindows) {
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"Saving the quarter\";\"Macro\"}"), 0);
  ASSERT_NE(Box(), 0);
  EXPECT_TRUE(IsWindowVisible(Box()));
  EXPECT_EQ(BoxText(), "Saving the quarter");
  char caption[80] = "";
  GetWindowText(Box(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Macro");
  const RECT r = BoxRect();
  EXPECT_EQ(r.right - r.left, 148);
  EXPECT_EQ(r.bottom - r.top, 105);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 148) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 105) / 2);
  EXPECT_TRUE(Topmost());
  // The user cannot close it; only the macro takes it away.
  EXPECT_EQ(GetMenuState(GetSystemMenu(Box(), FALSE), SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  // The text sits in the middle of the client area.
  RECT text{}, client{};
  GetWindowRect(GetDlgItem(Box(), 100), &text);
  GetClientRect(Box(), &client);
  POINT origin{0, 0};
  ClientToScreen(Box(), &origin);
  EXPECT_NEAR(text.left - origin.x, client.right - (text.right - origin.x), 2);

  Capture("msgbox");

  EXPECT_EQ(RunText("{MESSAGE-HIDE}"), 0);
  EXPECT_EQ(Box(), 0);
  // Taking away a box that is not there does nothing.
  EXPECT_EQ(RunText("{MESSAGE-HIDE}"), 0);
}

TEST_F(MessageBoxCommands, AWordWiderThanTheBoxWidensItAndLongTextWraps) {
  const std::string word(60, 'W');
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"" + word + "\"}"), 0);
  const DWORD size = ModelessTextSize(word.c_str(), 146 - 2 * Frame());
  const int wordWidth = LOWORD(size);
  EXPECT_GT(wordWidth, 146 - 2 * Frame());
  EXPECT_EQ(BoxRect().right - BoxRect().left, wordWidth + 2 * Frame() + 2);

  // Many short words keep the least width and take more lines.
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word ";
  const DWORD one = ModelessTextSize("word", 146 - 2 * Frame());
  const DWORD many = ModelessTextSize(words.c_str(), 146 - 2 * Frame());
  EXPECT_LE(int(LOWORD(many)), 146 - 2 * Frame());
  EXPECT_GT(HIWORD(many), 3 * HIWORD(one));
  // Shown, the lines break where the measure broke them.
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"" + words + "\";\"Many words\"}"), 0);
  EXPECT_EQ(BoxRect().bottom - BoxRect().top,
            std::max(105, int(HIWORD(many)) + 2 * Frame() + GetSystemMetrics(SM_CYCAPTION) + 2));
  Capture("msgbox_wrapped");
  // A single word wider than the limit makes it the limit for every line.
  const std::string mixed = "a " + word + " b c";
  EXPECT_EQ(LOWORD(ModelessTextSize(mixed.c_str(), 20)), wordWidth);
}

TEST_F(MessageBoxCommands, ABoxTheUserMovedComesBackWhereHeLeftIt) {
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"Drag me\"}"), 0);
  // The user drags it: a move the program did not make.
  const RECT before = BoxRect();
  SetWindowPos(Box(), 0, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(ModelessBoxState().moved, 1);
  ASSERT_EQ(RunText("{MESSAGE-HIDE}"), 0);
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"Back again\"}"), 0);
  EXPECT_EQ(BoxRect().left, 40);
  EXPECT_EQ(BoxRect().top, 30);
  EXPECT_NE(before.left, 40);
  // A place given by the macro wins.
  ASSERT_EQ(RunText("{MESSAGE-HIDE}"), 0);
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"Here\";;1;70;60}"), 0);
  EXPECT_EQ(BoxRect().left, 70);
  EXPECT_EQ(BoxRect().top, 60);
}

TEST_F(MessageBoxCommands, ShowingAgainResizesTheSameWindowInPlace) {
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"First\";\"T\";0;50;50}"), 0);
  const HWND first = Box();
  EXPECT_FALSE(Topmost());
  const RECT r1 = BoxRect();
  const std::string longer(70, 'x');
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"" + longer + "\"}"), 0);
  EXPECT_EQ(Box(), first);
  const RECT r2 = BoxRect();
  EXPECT_EQ(r2.left, r1.left);
  EXPECT_EQ(r2.top, r1.top);
  EXPECT_GT(r2.right - r2.left, r1.right - r1.left);
  EXPECT_EQ(BoxText(), longer);
  // Without the third argument the Z order stays as it was.
  EXPECT_FALSE(Topmost());
  ASSERT_EQ(RunText("{MESSAGE-SHOW \"Up\";;1}"), 0);
  EXPECT_TRUE(Topmost());
  // The title stays when a later call gives none.
  char caption[16] = "";
  GetWindowText(Box(), caption, sizeof caption);
  EXPECT_STREQ(caption, "T");
}

}  // namespace
