// Worksheet windows in the started program: the window limit, the split
// kinds, the view entry's thumb scroll, the window states recorded as
// macro text, creation beside a maximized window and in a small client,
// and the children's layout of split windows.
#include <win/kernel.h>
#include <win/user.h>
#include <win/dialogs.h>

#include <fstream>
#include <iterator>

#include "openfile.h"
#include "settings.h"
#include "shell.h"
#include "view_fixture.h"

namespace {

// A Windows version and the number of worksheet windows allowed under it.
struct LimitCase {
  int major, minor, limit;
};
// The program is not started in SetUp, because each case starts it with its own version. Ending it
// in TearDown also covers a test that an ASSERT stops halfway.
class WindowLimit : public ::testing::TestWithParam<LimitCase> {
 protected:
  void TearDown() override { ViewProgramEnd(); }
};

TEST_P(WindowLimit, TheWindowPastTheLimitIsRefusedBeforeAnythingIsMade) {
  const LimitCase c = GetParam();
  ViewProgramStart(c.major, c.minor);
  EXPECT_EQ(g_viewFixed.windowLimit, c.limit);
  EXPECT_EQ(WorksheetWindowLimit(), c.limit) << "the file commands keep the same limit";
  EXPECT_EQ(g_viewFixed.windowCount, 1);   // the first window of the start
  // Counts from 1 because the start has made a window already: a limit of 16 leaves 15 to create.
  for (int i = 1; i < c.limit; ++i) {
    // Starts as 1, so a successful creation has to write the 0 that is expected.
    uint16_t error = 1;
    ASSERT_NE(SheetWindowCreate("W", 0, &error), nullptr) << "window " << i + 1;
    EXPECT_EQ(error, 0);
  }
  const int children = WindowServiceCount();
  EXPECT_EQ(children, c.limit);
  uint16_t error = 0;
  EXPECT_EQ(SheetWindowCreate("W", 0, &error), nullptr);
  EXPECT_EQ(error, kMsgTooManyWindows);
  // The count of children is the same as before the call, so the limit is checked ahead of
  // creation and there is no window to take down.
  EXPECT_EQ(WindowServiceCount(), children);
  EXPECT_EQ(g_viewFixed.windowCount, c.limit);
}

INSTANTIATE_TEST_SUITE_P(Versions, WindowLimit,
                         ::testing::Values(LimitCase{3, 0, 16}, LimitCase{3, 10, 32}, LimitCase{3, 95, 32}));

TEST(WindowLimitWord, MajorThreeBelowMinorTenIsWindows30) {
  EXPECT_EQ(WindowLimitFromVersion(0x0003), 16);
  EXPECT_EQ(WindowLimitFromVersion(0x0903), 16);
  EXPECT_EQ(WindowLimitFromVersion(0x0A03), 32);
  EXPECT_EQ(WindowLimitFromVersion(0x0004), 32);
}

// A client of 8 columns or fewer is taken as 10 wide, while 9 stays 9. Likewise 3 rows or fewer
// become 9 and 4 stay 4. The jump at each border is intended by the table, so a plain minimum
// would fail it.
TEST(TextGrid, NarrowAndShortClientsAreWidenedAndHeightened) {
  struct Case {
    int rows, columns, wantRows, wantColumns;
  } cases[] = {{20, 5, 20, 10}, {20, 8, 20, 10}, {20, 9, 20, 9}, {3, 80, 9, 80}, {2, 80, 9, 80}, {4, 80, 4, 80}};
  for (const Case& c : cases) {
    int rows = c.rows, columns = c.columns;
    TextGridClamp(3, &rows, &columns);
    EXPECT_EQ(rows, c.wantRows) << c.rows << " x " << c.columns;
    EXPECT_EQ(columns, c.wantColumns) << c.rows << " x " << c.columns;
  }
}

using Windows = ViewProgram;

TEST_F(Windows, TheFirstWindowIsTheCurrentOneWithItsOwnCopyOfTheView) {
  WindowRec* r = CurrentWorksheetWindow();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kWindowWorksheet);
  // With 4-byte pointers this is 579; with 8-byte pointers 579 + 4 * 4 = 595.
  EXPECT_EQ(r->viewSize, 579 + 4 * (sizeof(void*) - 4));   // the selection's links are native pointers
  EXPECT_EQ(WindowServiceActive(), r);
  // The service returns the record's address as an integer, so it is cast back before the
  // comparison.
  EXPECT_EQ(static_cast<WindowRec*>(reinterpret_cast<void*>(MdiWindowService(503, 0, nullptr))), r);
  EXPECT_EQ(g_currentView.paneCount, 1);
  EXPECT_NE(g_currentView.flags[0] & (kView1PaneSync | kView1FrameHighlight | kView1Redraw), 0);
  EXPECT_GE(int{g_currentView.totalColumns}, 10);
  auto* part = static_cast<WindowViewPart*>(WindowServiceViewPart(r));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(*part->kind, kWindowWorksheet);
  // The part points to the record's own view and does not hold another copy.
  EXPECT_EQ(part->view, r->view);
  EXPECT_EQ(int{WindowSheetView(r)->view.totalColumns}, int{g_currentView.totalColumns});   // packed: by value
  // The children are kept by handle: the last box and the first tab strip
  // share id 9.
  ASSERT_NE(r->children, nullptr);
  EXPECT_EQ(GetWindowWord(r->children->box[kBoxTabToggle], GWW_ID), 9);
  EXPECT_EQ(GetWindowWord(r->children->tab[0], GWW_ID), 9);
  // Two children with the same id are told apart by handle alone; a lookup by id could return just
  // one of them.
  EXPECT_NE(r->children->box[kBoxTabToggle], r->children->tab[0]);
}

TEST_F(Windows, AWindowWithoutRoomForItsLinesIsNotKept) {
  // Makes the line table fail, which happens after the limit check has passed, so the creation has
  // to be undone from the middle.
  ViewLog().lineTableFails = 1;
  uint16_t error = 0;
  EXPECT_EQ(SheetWindowCreate("B", 3, &error), nullptr);
  EXPECT_EQ(error, kMsgOutOfMemory);
  EXPECT_EQ(WindowServiceCount(), 1);
  EXPECT_EQ(g_viewFixed.windowCount, 1);
  // File id 3 is used by this attempt alone, so finding it in the table would mean a slot was left
  // taken.
  for (const OpenWindowSlot& slot : OpenWindowTable) EXPECT_NE(slot.fileId, 3);
  ViewLog().lineTableFails = 0;
  // The same call succeeds once there is room, so the failed attempt blocks nothing.
  EXPECT_NE(SheetWindowCreate("B", 3, &error), nullptr);
  EXPECT_EQ(g_viewFixed.windowCount, 2);
}

TEST_F(Windows, NullRecordsAnswerNullAndZero) {
  EXPECT_EQ(MdiWindowService(506, 0, nullptr), 0u);
  EXPECT_EQ(MdiWindowService(502, 1, nullptr), 0u);
  EXPECT_EQ(MdiWindowService(501, 0, nullptr), 0u);
  // Unlike the services above, 505 takes a null record as the current window.
  EXPECT_EQ(reinterpret_cast<WindowRec*>(MdiWindowService(505, 0, nullptr)), CurrentWorksheetWindow());
}

// Two panes with the same left edge lie one above the other (kind 1), and with different edges
// side by side (kind 2). One pane is 0 and three are 3 wherever the second one lies.
TEST_F(Windows, SplitKindsFollowThePanes) {
  struct Case {
    int count, left1, kind;
  } cases[] = {{1, 4, 0}, {2, 4, 1}, {2, 40, 2}, {3, 4, 3}, {3, 40, 3}};
  for (const Case& c : cases) {
    g_currentView.paneCount = static_cast<int16_t>(c.count);
    g_currentView.panes[0].frameLeft = 4;
    g_currentView.panes[1].frameLeft = static_cast<int16_t>(c.left1);
    EXPECT_EQ(PaneLayoutKind(), c.kind) << c.count << " panes, second at " << c.left1;
  }
}

TEST_F(Windows, ThumbReleasedAtTheStartGoesToTheFirstColumnAfterTheTitles) {
  // Position 0 is carried as 1 in the scroll record, so both have to mean the start of the sheet.
  for (int thumb : {0, 1}) {
    SheetViewPos* p = CurrentPositionSelect();
    p->firstTitleColumn = 0;
    p->titleColumnCount = 2;
    p->leftColumn = 10;
    // The third argument is a pointer by type but carries the thumb number itself. The answer has
    // the number in the low word and the last column, 255, in the high word.
    const uint32_t r = SheetViewRequest(13, 4, reinterpret_cast<void*>(static_cast<intptr_t>(thumb)));
    EXPECT_EQ(r & 0xFFFF, static_cast<uint32_t>(thumb));
    EXPECT_EQ(r >> 16, 255u);
    // Titles take columns 0 and 1, so scrolling starts at 0 + 2 = 2 and not at column 0, which is
    // already on display.
    EXPECT_EQ(CurrentPositionSelect()->leftColumn, 2) << "thumb " << thumb;
    // The scroll is recorded as a column count.
    p->titleColumnCount = 0;
  }
}

TEST_F(Windows, RowScrollAnswersThePointerRowWithTheRowLimit) {
  SheetViewPos* p = CurrentPositionSelect();
  p->pointerRow = 42;
  const uint32_t r = SheetViewRequest(14, 1, reinterpret_cast<void*>(static_cast<intptr_t>(3)));
  // The low word is the row of the pointer, 42, not the new top row 3; the high word is the last
  // row, 8191.
  EXPECT_EQ(r, (8191u << 16) | 42u);
  EXPECT_EQ(CurrentPositionSelect()->topRow, 3);
  EXPECT_EQ(SheetViewRequest(19, 0, nullptr), 0u);
}

TEST_F(Windows, PanelStyleIsSwappedAndRead) {
  const uint32_t before = SheetViewRequest(23, 0, nullptr);
  // Setting answers the style it replaces, so a caller can put that one back later.
  EXPECT_EQ(SheetViewRequest(4, 2, nullptr), before);
  EXPECT_EQ(SheetViewRequest(23, 0, nullptr), 2u);
}

TEST_F(Windows, HiddenSheetTest) {
  // The highest sheet in use is the border: a hidden bit above it does not count, as the next line
  // shows with last + 1.
  const int last = LastSheetOfAll();
  ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(last + 1), true);
  EXPECT_EQ(SheetHiddenTest(last + 1), 0);   // past the last sheet in use
  EXPECT_EQ(SheetHiddenTest(-1), 0);
  ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(last), true);
  EXPECT_EQ(SheetHiddenTest(last), 1);
  ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(last), false);
  EXPECT_EQ(SheetHiddenTest(last), 0);
  g_currentView.panes[0].sheet = static_cast<int16_t>(last);
  g_currentView.panes[0].flags |= kPaneHiddenShown;
  // The sheet's hidden bit is clear by now. The answer comes from the pane that shows it with the
  // flag for hidden sheets.
  EXPECT_EQ(SheetHiddenTest(last), 1);
  g_currentView.panes[0].flags &= static_cast<uint8_t>(~kPaneHiddenShown);
}

// The keyboard move of the window layer: one step right, then Enter.
void KeyboardMove(HWND h) {
  // The keys are queued before the move is asked for, because SC_MOVE runs a message loop of its
  // own and SendMessage returns only when the move ends. In the other order it would wait for keys
  // that are not yet sent.
  PostMessage(h, WM_KEYDOWN, VK_RIGHT, 0);
  PostMessage(h, WM_KEYDOWN, VK_RETURN, 0);
  SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
}

TEST_F(Windows, WindowStatesAreRecordedAsMacroText) {
  HWND h = CurrentWorksheetWindow()->window;
  KeyboardMove(h);
  ASSERT_EQ(ViewLog().macros.size(), 1u);
  // Only the start of the text is compared, since what follows depends on where the window stands.
  EXPECT_EQ(ViewLog().macros[0].rfind("{<3755> ", 0), 0u) << ViewLog().macros[0];

  // Emptied before each step, so the count of one belongs to that step.
  ViewLog().macros.clear();
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(h));
  ASSERT_EQ(ViewLog().macros.size(), 1u);
  EXPECT_EQ(ViewLog().macros[0], "{<3756> \"<4061>\"}");   // and no size
  EXPECT_EQ(CurrentWorksheetWindow()->minimized, 1);

  ViewLog().macros.clear();
  KeyboardMove(h);   // a minimized window's move records nothing
  EXPECT_TRUE(ViewLog().macros.empty());

  // The keyboard move left the list empty, so the one entry found is that of the restore.
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_EQ(ViewLog().macros.size(), 1u);
  EXPECT_EQ(ViewLog().macros[0], "{<3756> \"<4063>\"}");
  EXPECT_EQ(CurrentWorksheetWindow()->minimized, 0);
}

TEST_F(Windows, ARightClickOnAnInactiveWindowInPointModeDoesNotActivateIt) {
  WindowRec* first = CurrentWorksheetWindow();
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(WindowServiceActive(), second);
  SetActiveWindow(g_frameHandles.frame);
  struct Case {
    uint16_t mode;
    UINT mouse;
    LRESULT want;
  } cases[] = {{1, WM_RBUTTONDOWN, MA_ACTIVATE}, {4, WM_RBUTTONDOWN, MA_NOACTIVATE}, {4, WM_RBUTTONUP, MA_NOACTIVATE},
               {4, WM_LBUTTONDOWN, MA_ACTIVATE}};
  for (const Case& c : cases) {
    ModeIndicatorSet(c.mode);
    const LRESULT r = SendMessage(first->window, WM_MOUSEACTIVATE, g_frameHandles.frame, MAKELPARAM(HTCLIENT, c.mouse));
    // Only whether activation is refused counts; any other answer agrees with an MA_ACTIVATE in
    // the table. Refusal takes both mode 4 and the right button, pressed or released.
    EXPECT_EQ(r == MA_NOACTIVATE, c.want == MA_NOACTIVATE) << "mode " << c.mode << " message " << c.mouse;
  }
  // Sending the message asks for a decision but moves nothing, so the second window stays active
  // even after answers that allow activation.
  EXPECT_EQ(WindowServiceActive(), second);
}

TEST_F(Windows, ANewWindowBesideAMaximizedOneIsMaximizedAndActive) {
  WindowRec* first = CurrentWorksheetWindow();
  MdiMaximize(first->window);
  ASSERT_TRUE(IsZoomed(first->window));
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsZoomed(second->window));
  EXPECT_EQ(WindowServiceActive(), second);
  EXPECT_EQ(CurrentWorksheetWindow(), second);
  // The high word of the answer tells that the active child is maximized.
  EXPECT_EQ(MdiActiveWindow() >> 16, 1u);
}

TEST_F(Windows, ABackgroundWindowLeavesTheActiveOneActive) {
  WindowRec* first = CurrentWorksheetWindow();
  WindowCreateRequest rq{};
  rq.kind = kWindowWorksheet;
  // The one request here that asks not to be activated; the window is still placed on top in the
  // client's order.
  rq.activate = 0;
  rq.viewSize = kWorksheetViewBytes;
  rq.title = "Behind";
  WindowRec* r = WindowServiceCreate(&rq);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(WindowServiceActive(), first);
  EXPECT_EQ(GetWindow(g_frameHandles.mdiClient, GW_CHILD), r->window);   // on top of it
  EXPECT_EQ(WindowServiceCount(), 2);
  EXPECT_EQ(WindowServiceNext(nullptr), r);   // newest first
  EXPECT_EQ(WindowServiceNext(r), first);
  // The record is not used after this, as the window and its record end here.
  EXPECT_EQ(WindowServiceDestroy(r), 1);
  EXPECT_EQ(WindowServiceCount(), 1);
}

TEST_F(Windows, AWindowInASmallClientTakesThreeQuartersByHalfOfTheScreen) {
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // A client of five by four caption heights is too small for the usual placing.
  MoveWindow(g_frameHandles.mdiClient, 0, 0, 5 * caption, 4 * caption, TRUE);
  uint16_t error = 0;
  WindowRec* r = SheetWindowCreate("Small", 0, &error);
  ASSERT_NE(r, nullptr);
  RECT wr;
  GetWindowRect(r->window, &wr);
  POINT origin{0, 0};
  // GetWindowRect answers in screen coordinates, so the client's corner is converted to them
  // before the offsets are taken.
  ClientToScreen(g_frameHandles.mdiClient, &origin);
  EXPECT_EQ(wr.left - origin.x, caption);
  EXPECT_EQ(wr.top - origin.y, caption);
  // The size follows the screen and not the client: 800 by 600 gives 600 by 300, which may reach
  // beyond the client.
  EXPECT_EQ(wr.right - wr.left, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  EXPECT_EQ(wr.bottom - wr.top, GetSystemMetrics(SM_CYSCREEN) / 2);
}

TEST_F(Windows, TitlesAreReadAndSetThroughTheirServices) {
  WindowRec* r = CurrentWorksheetWindow();
  char text[] = "Budget";
  WindowTitlePair set{r, text};
  // The pair names the window and the text; 507 uses the same pair with a buffer to fill.
  EXPECT_EQ(MdiWindowService(508, 0, &set), 0u);
  char buffer[600] = {};
  WindowTitlePair get{r, buffer};
  EXPECT_EQ(MdiWindowService(507, 0, &get), 0u);
  EXPECT_STREQ(buffer, "Budget");
  EXPECT_EQ(WindowByChildId(r->childId), r->window);
  // An id that no child has gives a null handle.
  EXPECT_EQ(WindowByChildId(0xFFFF), 0);
}

TEST_F(Windows, HiddenScrollBarsHideTheBoxesToo) {
  WindowRec* r = CurrentWorksheetWindow();
  SheetWindowChildren* c = r->children;
  ASSERT_TRUE(IsWindowVisible(c->box[kBoxTabToggle]));
  const int16_t width = r->width;
  // The answer is the former state, 1 for shown, and 0 in the second call.
  EXPECT_EQ(ScrollBarsShowSet(0), 1);
  for (HWND box : c->box) EXPECT_FALSE(IsWindowVisible(box));
  EXPECT_FALSE(IsWindowVisible(c->vbar[0]));
  EXPECT_FALSE(IsWindowVisible(c->hbar[0]));
  // The room of the vertical bar goes to the window's usable width, and showing the bars again
  // must take back exactly that much.
  EXPECT_EQ(r->width, width + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(c->hSplitRect[2], 0);
  EXPECT_EQ(ScrollBarsShowSet(1), 0);
  EXPECT_TRUE(IsWindowVisible(c->box[kBoxTabToggle]));
  EXPECT_EQ(r->width, width);
}

TEST_F(Windows, AThreePaneWindowShowsNoTabStrip) {
  WindowRec* r = CurrentWorksheetWindow();
  ASSERT_TRUE(IsWindowVisible(r->children->tab[0]));
  g_currentView.paneCount = 3;
  // The pane count was written to the live view only; the children move when the layout is run on
  // it.
  CurrentWindowRelayout(1);
  EXPECT_FALSE(IsWindowVisible(r->children->tab[0]));
  EXPECT_FALSE(IsWindowVisible(r->children->tab[1]));
  RECT area;
  GetWindowRect(r->children->area, &area);
  POINT o{0, 0};
  ClientToScreen(r->window, &o);
  EXPECT_EQ(area.top, o.y);   // the cell area starts at the top without the band
}

TEST_F(Windows, TheTabToggleBoxSwitchesTheTabsAndRecordsIt) {
  WindowRec* r = CurrentWorksheetWindow();
  SendMessage(r->children->box[kBoxTabToggle], WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(IsWindowVisible(r->children->tab[0]));
  ASSERT_EQ(ViewLog().macros.size(), 1u);
  // The two texts differ in the last item, which goes with the tabs being hidden here and shown
  // after the second press.
  EXPECT_EQ(ViewLog().macros[0], "{<3900> \"<7039>\";\"<7172>\"}");
  SendMessage(r->children->box[kBoxTabToggle], WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(IsWindowVisible(r->children->tab[0]));
  EXPECT_EQ(ViewLog().macros.back(), "{<3900> \"<7039>\";\"<7173>\"}");
}

TEST_F(Windows, TheChildrenAnswerWhetherTheyMayScroll) {
  WindowRec* r = CurrentWorksheetWindow();
  // The cell area, a scroll bar and a split box are asked in turn, since each kind of child
  // answers for itself.
  EXPECT_EQ(SendMessage(r->children->area, kMsgMayScroll, 0, 0), 1);
  EXPECT_EQ(SendMessage(r->children->vbar[0], kMsgMayScroll, 0, 0), 1);
  EXPECT_EQ(SendMessage(r->children->box[kBoxHSplit], kMsgMayScroll, 0, 0), 1);
}

TEST_F(Windows, ScrollMessagesFillTheRecord) {
  WindowRec* r = CurrentWorksheetWindow();
  // The bar's handle travels in the high word and the thumb position in the low one. From the
  // handle the window finds which bar was used: the second vertical one gives 4, the first
  // horizontal one 0.
  SendMessage(r->window, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(0, r->children->vbar[1]));
  EXPECT_EQ(r->scrollVertical, 1);
  EXPECT_EQ(r->scrollCode, SB_THUMBPOSITION);
  EXPECT_EQ(r->scrollBar, 4);
  EXPECT_EQ(r->scrollThumb, 1);   // 0 is carried as 1
  SendMessage(r->window, WM_HSCROLL, SB_LINEDOWN, MAKELPARAM(7, r->children->hbar[0]));
  EXPECT_EQ(r->scrollVertical, 0);
  EXPECT_EQ(r->scrollBar, 0);
  EXPECT_EQ(r->scrollThumb, 7);
}

// Three windows side by side, the second split one above the other and the
// third side by side: the bars, boxes and tab strips of each against the
// golden picture.
TEST_F(Windows, SplitWindowsLayOutTheirChildren) {
  uint16_t error = 0;
  WindowRec* first = CurrentWorksheetWindow();
  WindowRec* second = SheetWindowCreate("Second", 0, &error);
  ASSERT_NE(second, nullptr);
  WindowRec* third = SheetWindowCreate("Third", 0, &error);
  ASSERT_NE(third, nullptr);
  SendMessage(g_frameHandles.mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
  // Each window's split lives in its own record; the live view is the
  // current window's.
  auto split = [](WindowRec* r, int left1, int top1) {
    // The window must be current before the live view is written, or the split would go to another
    // window. A failed ASSERT here leaves the lambda only.
    WindowServiceSelect(r, 1);
    ASSERT_EQ(CurrentWorksheetWindow(), r);
    g_currentView.paneCount = 2;
    g_currentView.panes[0].frameLeft = 4;
    g_currentView.panes[0].frameTop = 4;
    g_currentView.panes[1].frameLeft = static_cast<int16_t>(left1);
    g_currentView.panes[1].frameTop = static_cast<int16_t>(top1);
    CurrentWindowRelayout(1);
    // Stores the finished view in the window's own record, so it survives when the next window is
    // selected and the live view changes.
    WindowSheetView(r)->view = g_currentView;
  };
  // The same left edge with the second pane at 12 makes a stacked split; the offset is 12 - 4 = 8
  // lines.
  split(second, 4, 12);
  EXPECT_EQ(LOWORD(WindowSplitOffset(second, 1)), 8 * second->children->lineHeight);
  EXPECT_EQ(WindowSplitOffset(second, 2), 0u);
  EXPECT_TRUE(IsWindowVisible(second->children->vbar[1]));
  EXPECT_TRUE(IsWindowVisible(second->children->tab[1]));
  EXPECT_FALSE(IsWindowVisible(second->children->hbar[1]));
  // The same top edge with the second pane at 20 makes a side-by-side split, 20 - 4 = 16
  // characters from the left. The bars are doubled along the cut: two horizontal ones here, two
  // vertical ones in the second window.
  split(third, 20, 4);
  EXPECT_EQ(LOWORD(WindowSplitOffset(third, 2)), 16 * third->children->charWidth);
  EXPECT_EQ(WindowSplitOffset(third, 1), 0u);
  EXPECT_TRUE(IsWindowVisible(third->children->hbar[1]));
  EXPECT_FALSE(IsWindowVisible(third->children->vbar[1]));
  EXPECT_TRUE(IsWindowVisible(third->children->tab[1]));
  EXPECT_FALSE(IsWindowVisible(first->children->tab[1]));
  // The picture is of the windows' layout: the cell areas are shown blank
  // (their cells are the painter's, pictured by its own tests), so the
  // windows' paint routines are off while it is taken.
  UserFlushPaint();
  WindowRecRoutine paint[3];
  int k = 0;
  for (WindowRec* r : {first, second, third}) {
    paint[k++] = r->paint;
    r->paint = nullptr;
    RECT rc;
    GetClientRect(r->children->area, &rc);
    HDC dc = GetDC(r->children->area);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(r->children->area, dc);
    // The tab strips belong to the picture, so they are marked for painting while the cell areas
    // stay white.
    for (HWND tab : r->children->tab) InvalidateRect(tab, nullptr, TRUE);
  }
  UserFlushPaint();
  k = 0;
  // Put back in the order they were saved, after the flush and before the checks that may end the
  // test.
  for (WindowRec* r : {first, second, third}) r->paint = paint[k++];
  const std::string out = std::string(VLX_TEST_TMP) + "/view_split_windows.png";
  ASSERT_TRUE(UserCaptureWindowPng(g_frameHandles.mdiClient, out.c_str()));
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/view_split_windows.png";
  std::ifstream a(out, std::ios::binary), b(golden, std::ios::binary);
  // Without the golden file the test fails and names the capture.
  ASSERT_TRUE(b) << "no golden image; the capture is " << out;
  std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
  // The files are compared byte for byte. The plain truth test keeps a failure from printing two
  // binary images.
  EXPECT_TRUE(got == want) << "capture differs from the golden image; see " << out;
}

}  // namespace
