// The formatting module's display menu in the started program, its keys
// typed as a user types them: the grid lines hidden, a ruler for the frame,
// the zoom preset and a typed zoom, a colour from the colour menu, the rows
// count and the font directory; the page breaks shown. The frame is
// captured for a look (FMTDISPLAY_CAPTURE_KEEP=1 keeps the picture).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dispdefaults.h"
#include "fmtmenu.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "program_keys.h"
#include "shell.h"
#include "view.h"
#include "viewrec.h"

namespace {

// The display options are packed: a field is read by value, never bound to a reference.
template <typename T>
T Copy(T v) {
  return v;
}

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(240); }
} g_guard;

// The display menu with its keys waiting in the queue: letters choose
// items, texts are typed into the prompts, "\n" is Enter and "\e" Escape.
int DisplayMenuWith(std::initializer_list<const char*> steps) {
  for (const char* s : steps) {
    if (std::strcmp(s, "\\n") == 0) Press(VK_RETURN);
    else if (std::strcmp(s, "\\e") == 0) Press(VK_ESCAPE);
    else if (std::strlen(s) == 1) Press(BYTE(s[0]));
    else Type(s);
  }
  // The menu reads its keys as a panel prompt inside a command does.
  PanelMenuKeysSet(PanelKeyWait);
  const int r = DisplayMenuDispatch(1);
  PanelMenuKeysSet(nullptr);
  Settle();
  return r;
}

const WindowDisplayOptions& Options() {
  static const WindowDisplayOptions none{};
  const WindowDisplayOptions* o = DisplayOptionsCurrent();
  return o ? *o : none;
}

}  // namespace

TEST(EntryFmtDisplay, TheDisplayMenuSetsTheSheetWindowsDisplay) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(DisplayOptionsCurrent(), nullptr);
  ASSERT_EQ(GridLinesSet(1), 0);

  // A setting made in a branch shows the display menu again; Escape there
  // ends it, Escape in a branch leaves the command.
  SCOPED_TRACE("Options Grid No");
  EXPECT_EQ(DisplayMenuWith({"O", "G", "N", "\\e"}), kFmtMenuAgain);
  EXPECT_EQ(Copy(Options().gridFlags) & kGridLines, 0);

  SCOPED_TRACE("Options Frame Ruler Inches");
  EXPECT_EQ(DisplayMenuWith({"O", "F", "R", "I", "\\e"}), kFmtMenuLeave);
  EXPECT_EQ(Copy(Options().frameKind), kFrameRuler);
  EXPECT_EQ(Copy(Options().frameType), kRulerInches);

  SCOPED_TRACE("Options Page-Breaks Show");
  EXPECT_EQ(DisplayMenuWith({"O", "P", "S", "\\e"}), kFmtMenuAgain);
  EXPECT_NE(Copy(Options().gridFlags) & kGridPageBreaks, 0);

  SCOPED_TRACE("Zoom Small, then Zoom Manual 140");
  EXPECT_EQ(DisplayMenuWith({"Z", "S"}), 0);
  EXPECT_EQ(Copy(Options().zoom), 87);
  EXPECT_EQ(DisplayMenuWith({"Z", "M", "140", "\\n"}), 0);
  EXPECT_EQ(Copy(Options().zoom), 140);

  SCOPED_TRACE("Colors Text Red");
  EXPECT_EQ(DisplayMenuWith({"C", "T", "R", "\\e"}), kFmtMenuAgain);
  EXPECT_EQ(FmtDisplayStateGet().colour68, 129);

  SCOPED_TRACE("Options Rows 30, Options Directory C:\\FONTS");
  EXPECT_EQ(DisplayMenuWith({"O", "R", "30", "\\n", "O", "D", "C:\\FONTS", "\\n", "\\e"}), kFmtMenuAgain);
  EXPECT_EQ(FmtDisplayStateGet().rows, 30);
  EXPECT_STREQ(FmtDisplayStateGet().fontDirectory, "C:\\FONTS");

  SCOPED_TRACE("Quit leaves the menu");
  EXPECT_EQ(DisplayMenuWith({"Q"}), kFmtMenuLeave);

  InvalidateRect(g_frameHandles.frame, nullptr, TRUE);
  UpdateWindow(g_frameHandles.frame);
  Settle();
  UserFlushPaint();
  const std::string path =
      std::string(VLX_TEST_TMP) + "/fmtdisplay_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, path.c_str())) << path;
  if (std::getenv("FMTDISPLAY_CAPTURE_KEEP") == nullptr) unlink(path.c_str());
  ShutdownByStage();
}
