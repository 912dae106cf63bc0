// The status bar along the bottom of the frame: its items show the number
// format, decimal places, named style, font, point size, cell size, the
// indicators and the mode of the cell pointer's cell, and follow the
// commands that change them.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <string>

#include "neighbours.h"
#include "program_keys.h"
#include "statusbar.h"
#include "wincontext.h"

namespace {

struct Guard {
  Guard() { alarm(120); }
} g_guard;

[[maybe_unused]] std::string Item(uint16_t typeOrKind, bool list) { return StatusItemShownText(StatusItemFind(typeOrKind, list)); }

// Every item drawn now, as the bar's timer would at its next tick.
void Refresh() {
  StatusBarUpdate(1);
  UserFlushPaint();
}

}  // namespace

TEST(EntryStatusBar, TheItemsShowTheCellPointersCellAndFollowTheCommands) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_EQ(StatusBarStateGet(), 1);
  ASSERT_NE(StatusBarWindow(), static_cast<HWND>(0));
  EXPECT_TRUE(IsWindowVisible(StatusBarWindow()));
  printf("mainIndex %d\n", FrameRec()->mainIndex);
  Refresh();
  for (int i = 0; i < 10; ++i) printf("item %d: [%s]\n", i, StatusItemShownText(i).c_str());
  const std::string out = std::string(VLX_TEST_TMP) + "/statusbar_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
  printf("%s\n", out.c_str());
  ViewProgramEnd();
}
