// The window commands on the started program's worksheet window: splits at
// the cell pointer and their refusals, perspective, back to one pane, pane
// zoom and pane sync, with their undo.
#include <win/user.h>

#include "hostgate.h"
#include "openfile.h"
#include "pointermove.h"
#include "redisplay.h"
#include "undo.h"
#include "view_fixture.h"
#include "viewrec.h"
#include "windowcmds.h"

namespace {

// The answer of a window command that is not possible in the present state.
constexpr int kNotNow = -1;

// The tests run on the program's first worksheet window, which must start with one pane. They set
// up pointer and view by writing to the records directly, call a command and compare the live view
// g_currentView and the panes' position records.
class WindowCommands : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    if (UndoState() == kUndoOff) {
      ASSERT_EQ(UndoEnable(), 0);
    }
    window = CurrentWorksheetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(WindowSheetView(window), nullptr);
    ASSERT_EQ(int{g_currentView.paneCount}, 1);
    // Opened after the setup, so an undo in a test reaches back to the single pane and no further.
    UndoBeginCommand();
  }
  void TearDown() override {
    // One test sets bit 0 of the key mode word. It is cleared here, while the program still runs,
    // so the bit goes even if that test stops early.
    KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() & ~1u));
    ViewProgram::TearDown();
  }
  // Asked for anew at each use, since a split changes the panes and with them the record that is
  // current.
  static SheetViewPos* Pos() { return CurrentPositionSelect(); }
  // The pointer `rows` below the top row, with `shown` rows shown.
  static void PointerBelowTop(int rows, int shown) {
    SheetViewPos* p = Pos();
    // The top row is fixed at 10, so 15 rows below it is row 25. Only the fields are written;
    // nothing is laid out or painted again.
    p->topRow = 10;
    p->pointerRow = static_cast<uint16_t>(10 + rows);
    g_currentView.panes[0].rowsShown = static_cast<int16_t>(shown);
  }
  void Tabs(bool on) { WindowSheetView(window)->options.tabsShown = on ? 1 : 0; }
  WindowRec* window = nullptr;
};

// With 20 rows shown, a pointer 15 rows down can split without tabs but not with them, where 14 is
// still enough: the tab strip costs one row. At 0 there is no row above the pointer for an upper
// pane, and at 18 too little is left below.
TEST_F(WindowCommands, AStackedSplitNeedsRoomBelowThePointer) {
  struct Case {
    bool tabs;
    int below;
    bool made;
  } cases[] = {{false, 0, false}, {true, 15, false}, {false, 15, true}, {true, 14, true}, {false, 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tabs " << c.tabs << " below " << c.below);
    Tabs(c.tabs);
    PointerBelowTop(c.below, 20);
    const int r = WindowSplitHorizontal();
    if (!c.made) {
      EXPECT_EQ(r, kNotNow);
      EXPECT_EQ(int{g_currentView.paneCount}, 1);
      // A refused split leaves one pane, so there is nothing to clear before the next case.
      continue;
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(int{g_currentView.paneCount}, 2);
    // Kind 1 is one pane above the other.
    EXPECT_EQ(PaneLayoutKind(), 1);
    // The lower pane starts at the pointer's row; the pointer moved up into
    // the upper one.
    EXPECT_EQ(int{SheetPositionSelect(g_currentView.panes[0].sheet, 1)->topRow}, 10 + c.below);
    // For 15 rows below, the lower pane starts at row 25 and the pointer of the upper one stands
    // at row 24, the last above the cut.
    EXPECT_EQ(int{SheetPositionSelect(g_currentView.panes[0].sheet, 0)->pointerRow}, 10 + c.below - 1);
    EXPECT_NE(g_currentView.panes[1].flags & kPaneShowsSheet, 0);
    EXPECT_GT(g_currentView.panes[1].frameTop, g_currentView.panes[0].frameTop);
    ASSERT_EQ(WindowSplitClear(), 0);
    EXPECT_EQ(int{g_currentView.paneCount}, 1);
  }
  Tabs(false);
}

TEST_F(WindowCommands, ASideBySideSplitMovesThePointerIntoTheLeftPane) {
  SheetViewPos* p = Pos();
  p->leftColumn = 0;
  p->pointerColumn = 0;
  EXPECT_EQ(WindowSplitVertical(), kNotNow);   // the pointer on the left column
  // Fetched again after the refused command, so no pointer is carried across a command.
  p = Pos();
  p->pointerColumn = 3;
  ASSERT_EQ(WindowSplitVertical(), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 2);
  EXPECT_EQ(PaneLayoutKind(), 2);
  // The pointer was in column 3, which becomes the left column of the right pane, so it steps back
  // to column 2 to stay in the left one.
  EXPECT_EQ(int{SheetPositionSelect(g_currentView.panes[0].sheet, 0)->pointerColumn}, 2);
  EXPECT_EQ(int{SheetPositionSelect(g_currentView.panes[0].sheet, 1)->leftColumn}, 3);
  EXPECT_GT(g_currentView.panes[1].frameLeft, g_currentView.panes[0].frameLeft);
  // A second split of a split window is not possible.
  EXPECT_EQ(WindowSplitVertical(), kNotNow);
  EXPECT_EQ(WindowSplitHorizontal(), kNotNow);
}

TEST_F(WindowCommands, PerspectiveAndOnePaneRefuseWhatIsAlreadyThere) {
  PointerBelowTop(5, 20);
  ASSERT_EQ(WindowSplitHorizontal(), 0);
  // Perspective needs a single pane and leaves the two that are there alone.
  EXPECT_EQ(WindowPerspective(), kNotNow);
  EXPECT_EQ(int{g_currentView.paneCount}, 2);
  ASSERT_EQ(WindowSplitClear(), 0);
  EXPECT_EQ(WindowSplitClear(), kNotNow);
  // With bit 0 of the key mode word set, going back to one pane answers 0 even when there is one
  // already.
  KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() | 1));
  EXPECT_EQ(WindowSplitClear(), 0);
  ASSERT_EQ(WindowPerspective(), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 3);
  EXPECT_EQ(PaneLayoutKind(), 3);
  ASSERT_EQ(WindowSplitClear(), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 1);
}

TEST_F(WindowCommands, UndoingASplitPutsTheWindowAndThePointerBack) {
  PointerBelowTop(6, 20);
  UndoBeginCommand();   // the move ends at ready, which opens the next command
  // The split moves the pointer up a row, so the undo has two things to put back, the panes and
  // this address. The check after the split makes sure that there was a move to undo.
  const CellAddr before = CellPointerAddress();
  ASSERT_EQ(WindowSplitHorizontal(), 0);
  ASSERT_EQ(int{g_currentView.paneCount}, 2);
  ASSERT_NE(CellPointerAddress(), before);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 1);
  EXPECT_EQ(CellPointerAddress(), before);
}

TEST_F(WindowCommands, PaneZoomTakesTheWholeWindowAndGivesItBack) {
  EXPECT_EQ(PaneZoomToggle(), 0);   // one pane: nothing
  EXPECT_EQ(g_currentView.flags[0] & kView1PaneZoom, 0);
  PointerBelowTop(6, 20);
  ASSERT_EQ(WindowSplitHorizontal(), 0);
  // The height before the zoom, which every way of leaving it by toggle or undo must restore
  // exactly.
  const int16_t upper = g_currentView.panes[0].frameHeight;
  UndoBeginCommand();
  ASSERT_EQ(PaneZoomToggle(), 0);
  EXPECT_NE(g_currentView.flags[0] & kView1PaneZoom, 0);
  // The zoom is kept in two places, the view's flags and the display state bytes, and they have to
  // change together.
  EXPECT_NE(DisplayStateBytes()[0] & kState0PaneZoom, 0);
  EXPECT_GT(g_currentView.panes[0].frameHeight, upper);
  // Undo turns it off again, as a second toggle does.
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(g_currentView.flags[0] & kView1PaneZoom, 0);
  EXPECT_EQ(g_currentView.panes[0].frameHeight, upper);
  ASSERT_EQ(PaneZoomToggle(), 0);
  // Two toggles in a row cancel out, so the second has to recompute the frames from the split and
  // not keep the enlarged one.
  ASSERT_EQ(PaneZoomToggle(), 0);
  EXPECT_EQ(g_currentView.flags[0] & kView1PaneZoom, 0);
  EXPECT_EQ(DisplayStateBytes()[0] & kState0PaneZoom, 0);
  EXPECT_EQ(g_currentView.panes[0].frameHeight, upper);
  // Back to one pane ends the zoom.
  ASSERT_EQ(PaneZoomToggle(), 0);
  // Clearing the split while zoomed must drop both flags, as a single pane has nothing to zoom.
  ASSERT_EQ(WindowSplitClear(), 0);
  EXPECT_EQ(g_currentView.flags[0] & kView1PaneZoom, 0);
  EXPECT_EQ(DisplayStateBytes()[0] & kState0PaneZoom, 0);
}

TEST_F(WindowCommands, PaneSyncIsRecordedAndAskedThroughTheHostServices) {
  // The window starts with its panes in step.
  ASSERT_EQ(PaneSyncClear(), 0);
  // The starting state is switched off first, so that turning sync on is a real change for the
  // undo to take back.
  EXPECT_EQ(PaneSyncFlagGet(), 0);
  UndoBeginCommand();
  ASSERT_EQ(PaneSyncSet(), 0);
  EXPECT_EQ(PaneSyncFlagGet(), 1);
  // Service 202 reads the same flag as PaneSyncFlagGet; below, 87 sets it and 88 clears it.
  EXPECT_EQ(HostServiceDirect(202, 0, nullptr), 1u);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(PaneSyncFlagGet(), 0);
  UndoBeginCommand();
  ASSERT_EQ(HostServiceDirect(87, 0, nullptr), 0u);
  EXPECT_EQ(PaneSyncFlagGet(), 1);
  ASSERT_EQ(HostServiceDirect(88, 0, nullptr), 0u);
  EXPECT_EQ(PaneSyncFlagGet(), 0);
  EXPECT_EQ(HostServiceDirect(202, 0, nullptr), 0u);
  EXPECT_EQ(HostServiceDirect(224, 0, nullptr), 0u);
  // The answer 0 alone says little, so the slot itself is checked to be filled.
  EXPECT_NE(HostSlotGet(224), nullptr);
}

TEST_F(WindowCommands, ThePaneExtentIsItsRowsAndWholeColumns) {
  // Two different numbers are put into the first pane, so exchanged results would show.
  g_currentView.panes[0].rowsShown = 17;
  g_currentView.panes[0].wholeColumns = 6;
  uint16_t rows = 0, columns = 0;
  EXPECT_EQ(PaneExtentGet(0, &rows, &columns), 0);
  EXPECT_EQ(rows, 17);
  EXPECT_EQ(columns, 6);
}

}  // namespace
