// Edit > Undo, View > Zoom In and Zoom Out in the started program, driven by
// keys alone: the menu items go through the worksheet context's command
// table to the worksheet's internal commands. Beside them, the started
// program's host-service table answers the interface's and the display's
// numbers with the routines they name.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include "dispwork.h"
#include "fonttable.h"
#include "hostgate.h"
#include "hs_interface.h"
#include "ifstart.h"
#include "panel.h"
#include "pointermove.h"
#include "program_keys.h"
#include "view.h"
#include "viewrec.h"
#include "wincontext.h"
#include "view_fixture.h"

// cellmetrics.h and pointermove.h both name the last column.
int16_t WorkRowHeightUnits(int row);

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

void Menu(BYTE pull, BYTE item) {
  UserInjectKey(VK_MENU, TRUE);
  Press(pull);
  UserInjectKey(VK_MENU, FALSE);
  Press(item);
}

uint16_t Zoom() {
  const WorksheetViewRecord* v = WindowSheetView(CurrentWorksheetWindow());
  return v != nullptr ? v->options.zoom : 0;
}

// The default font's metrics as the sheet's painter selects it, at the zoom
// of the sheet's last paint.
CellFontMetrics SheetFontMetrics() {
  UserFlushPaint();
  ViewAreaSelect(CurrentWorksheetWindow());
  CellFontMetrics m{};
  CellFontSelect(0, &m, 0);
  return m;
}

TEST(EntryEditView, UndoAndTheZoomRunFromTheirMenusAndTheServicesAnswerByNumber) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Edit > Undo takes the last entry back");
    Type("5");
    Press(VK_RETURN);
    Settle();
    ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "5");
    Menu('E', 'U');
    Settle();
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "");
    // The pointer is still on A1: its contents line no longer shows the
    // entry taken back.
    char shown[64] = {};
    GetWindowText(PanelContentsWindow(), shown, sizeof shown);
    EXPECT_STREQ(shown, "");
  }
  {
    SCOPED_TRACE("View > Zoom In makes the view larger, Zoom Out smaller again; the cells' text follows the rows");
    const uint16_t before = Zoom();
    ASSERT_NE(before, 0);
    const CellFontMetrics small = SheetFontMetrics();
    EXPECT_LE(small.height, WorkRowHeightUnits(0)) << "the default font is taller than its row at zoom " << before;
    Menu('V', 'I');
    Settle();
    const uint16_t larger = Zoom();
    EXPECT_GT(larger, before);
    const CellFontMetrics large = SheetFontMetrics();
    EXPECT_GT(large.height, small.height) << "the text did not grow with the zoom";
    EXPECT_LE(large.height, WorkRowHeightUnits(0)) << "the default font is taller than its row at zoom " << larger;
    Menu('V', 'O');
    Settle();
    EXPECT_EQ(Zoom(), before);
    EXPECT_EQ(SheetFontMetrics().height, small.height);
  }
  {
    SCOPED_TRACE("the host services of the indicators, the tones, the working sheet and the interface");
    auto call = [](int16_t n, auto... a) { return HostCall(&HostServiceGate, n, a...); };
    EXPECT_EQ(call(hs::kIndicatorWordGet), uint64_t(IndicatorWordGet()));
    EXPECT_EQ(call(hs::kLockKeyStateGet), uint64_t(LockKeyStateGet()));
    EXPECT_EQ(call(hs::kEndModeGet), uint64_t(EndModeGet()));
    EXPECT_EQ(call(hs::kKeyModeBit5Get), uint64_t(KeyModeBit5Get()));
    EXPECT_EQ(call(hs::kToneSwitchGet), uint64_t(ToneSwitchGet()));
    EXPECT_EQ(call(hs::kDisplayNothing), 0u);
    EXPECT_EQ(int16_t(call(hs::kWorkSheetSelect, int16_t(-1))), -1);
    EXPECT_EQ(call(hs::kWorkSheetSelect, int16_t(0)), 0u);
    EXPECT_GT(int16_t(call(hs::kWorkRowHeightGet, uint16_t(0))), 0);
    EXPECT_EQ(call(hs::kContextDialogActive), uint64_t(ContextDialogActive()));
    EXPECT_EQ(call(hs::kDialogLookGet), uint64_t(DialogLookGet()));
    EXPECT_EQ(call(hs::kDialogBackgroundBrushGet), uint64_t(DialogBackgroundBrushGet()));
    // 627 on a window that is not split one pane above the other does
    // nothing and answers 0.
    const uint16_t height = 30000;
    EXPECT_EQ(call(hs::kDisplayOptionSet, static_cast<const void*>(&height), uint16_t(0), uint16_t(627)), 0u);
  }
  ViewProgramEnd();
}

}  // namespace
