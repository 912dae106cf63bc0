// Edit > Copy, Cut and Paste in the started program, driven by keys alone:
// the menu items go through the worksheet context's command table to the
// clipboard command, whose job the scheduler runs once the command engine
// is ready again.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <string>

#include "exchange.h"
#include "panel.h"
#include "program_keys.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

void EditMenu(BYTE item) {
  UserInjectKey(VK_MENU, TRUE);
  Press('E');
  UserInjectKey(VK_MENU, FALSE);
  Press(item);
}

// An accelerator key: Control held down while the letter is pressed.
void Control(BYTE letter) {
  UserInjectKey(VK_CONTROL, TRUE);
  Settle();
  Press(letter);
  Settle();
  UserInjectKey(VK_CONTROL, FALSE);
  Settle();
}

// What the control panel's contents line shows.
std::string ContentsLine() {
  char shown[128] = {};
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  return shown;
}

TEST(EntryClipboard, CopiedCutAndPastedThroughTheEditMenu) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  Type("21");
  Press(VK_RETURN);
  Settle();
  ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "21");
  {
    SCOPED_TRACE("Edit > Copy puts the cell on the clipboard and marks it");
    EditMenu('C');
    Settle();
    EXPECT_TRUE(ExchangeJobsEmpty());
    EXPECT_TRUE(ClipIsOwner());
    EXPECT_TRUE(IsClipboardFormatAvailable(g_exchangeFormats.native));
    EXPECT_TRUE(IsClipboardFormatAvailable(kCfDisplayText));
    EXPECT_EQ(CopyMarkRecord()->copyMode, 1);
    EXPECT_TRUE(CopyMarkIsOwnRange());
    EXPECT_TRUE(EditCommandsAvailable() & kEditOwnRange);
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "21");
  }
  {
    SCOPED_TRACE("Edit > Cut: the cell is cleared once it is on the clipboard");
    EditMenu('T');
    Settle();
    EXPECT_TRUE(ExchangeJobsEmpty());
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "");
    EXPECT_EQ(CopyMarkRecord()->copyMode, 2);
    EXPECT_TRUE(IsClipboardFormatAvailable(g_exchangeFormats.native));
  }
  {
    SCOPED_TRACE("Edit > Paste at C3 moves the cut cell there");
    for (BYTE k : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN}) Press(k);
    Settle();
    ASSERT_EQ(CellPointerAddress(), MakeCellAddr(2, 0, 2));
    EditMenu('P');
    Settle();
    EXPECT_TRUE(ExchangeJobsEmpty());
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 2)), "21");
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "");
    EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
    // The pointer stayed on C3: the contents line shows what came into it.
    EXPECT_EQ(ContentsLine(), "21");
  }
  {
    SCOPED_TRACE("Ctrl+V pastes a copy of C3 at C5; the copy stays marked");
    EditMenu('C');
    Settle();
    Press(VK_DOWN);
    Press(VK_DOWN);
    Settle();
    Control('V');
    EXPECT_TRUE(ExchangeJobsEmpty());
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 4)), "21");
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 2)), "21");
    EXPECT_EQ(CopyMarkRecord()->copyMode, 1);
  }
  {
    SCOPED_TRACE("Ctrl+X cuts C5 and Ctrl+V moves it one row down");
    Control('X');
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 4)), "");
    EXPECT_EQ(ContentsLine(), "") << "the cut cell is empty on the contents line too";
    EXPECT_EQ(CopyMarkRecord()->copyMode, 2);
    Press(VK_DOWN);
    Settle();
    Control('V');
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 5)), "21");
    EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
  }
  ViewProgramEnd();
}

}  // namespace
