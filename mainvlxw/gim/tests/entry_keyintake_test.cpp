// What the worksheet view does with the keys the command engine reads, in
// the started program and by keys alone: Scroll Lock makes the arrow keys
// scroll the sheet under a pointer that keeps its cell, a list prompt shows
// its list on the panel and moves its highlight with the keys, and a
// Shift+arrow in a dialog's range field leaves the keys after it to the
// field.
// ENTRY_CAPTURE=<folder> keeps pictures of the frame.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "cell_typed.h"
#include "classicpanel.h"
#include "command.h"
#include "dialog_driving.h"
#include "dialogpoint.h"
#include "dlgmgr.h"
#include "nameitem.h"
#include "pointermove.h"
#include "program_keys.h"
#include "shell.h"
#include "view.h"
#include "viewstate.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(150); }
} g_guard;

constexpr WPARAM kRangeTranspose = 1093;
constexpr int kTransposeFrom = 641;

std::string Line(int n) {
  std::string s = PanelLineText(n);
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

void FrameCapture(const char* name) {
  UserFlushPaint();
  if (const char* dir = std::getenv("ENTRY_CAPTURE"))
    UserCaptureWindowPng(g_frameHandles.frame, (std::string(dir) + "/" + name).c_str());
}

TEST(EntryKeyIntake, TheViewTakesTheKeysTheEngineReads) {
  WinLayerTestSetTicks(100000, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("with Scroll Lock on, Down scrolls the sheet and the pointer keeps its cell");
    Keys({VK_SCROLL});
    Keys({VK_DOWN, VK_DOWN});
    EXPECT_EQ(CellPointerAddress(), At(0, 0));
    EXPECT_EQ(CellAddrRow(TopLeftCellAddress()), 2u);
    Keys({VK_SCROLL});
    Keys({VK_DOWN});
    EXPECT_EQ(CellPointerAddress(), At(0, 1)) << "Scroll Lock off, the pointer moves again";
    Keys({VK_HOME});
  }
  {
    SCOPED_TRACE("F3 in a range prompt shows the names in a list; the keys move in it");
    ASSERT_EQ(RangeNameDefine(0, "ALPHA", At(3, 2), At(3, 2), 0, nullptr), 0);
    ASSERT_EQ(RangeNameDefine(0, "PRICES", At(1, 4), At(1, 9), 0, nullptr), 0);
    CellPutTyped(At(3, 2), "5");
    Chars("/RE");
    Keys({VK_ESCAPE});   // the pointer's cell offered as the range goes
    Keys({VK_F3});
    const std::string list = Line(2);
    EXPECT_NE(list.find("ALPHA"), std::string::npos) << list;
    EXPECT_NE(list.find("PRICES"), std::string::npos) << list;
    FrameCapture("keyintake_namelist.png");
    Keys({VK_RIGHT, VK_LEFT});
    Keys({VK_RETURN});
    Keys({VK_RETURN});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(At(3, 2)), "") << "the chosen name's range was erased";
    EXPECT_EQ(Line(2), "") << "the list goes with its prompt";
  }
  {
    SCOPED_TRACE("Shift+Down in a dialog's range field leaves the next keys to the field");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    FocusField(h, kTransposeFrom);
    UserInjectKey(VK_SHIFT, TRUE);
    Press(VK_DOWN);
    UserInjectKey(VK_SHIFT, FALSE);
    Settle();
    Chars("B");
    EXPECT_EQ(ModelessCount(), 1) << "no Enter was made of the typed key: the dialog is still up";
    EXPECT_EQ(FieldText(h, kTransposeFrom), "B") << "the typed key went to the field";
    Keys({VK_ESCAPE});
    Keys({VK_ESCAPE});
    EXPECT_EQ(ModelessCount(), 0);
  }
}

}  // namespace
