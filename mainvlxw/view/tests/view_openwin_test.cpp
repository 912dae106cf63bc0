// The open worksheet windows in the started program: activation swaps the
// view and records the switch, a narrow window loses its perspective, the
// sheets of other windows are renumbered, a window that cannot be destroyed
// keeps its slot, freezing and thawing, titles and closing all but one.
#include <win/user.h>

#include <cstring>
#include <string>

#include "chartset.h"
#include "dispdefaults.h"
#include "dispwork.h"
#include "openfile.h"
#include "printset.h"
#include "redisplay.h"
#include "ritext.h"
#include "view_fixture.h"

namespace {

int g_statusRuns = 0;
uint32_t CountingStatusHook(uint32_t) {
  ++g_statusRuns;
  return 0;
}

class OpenWindows : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    first = CurrentWorksheetWindow();
    ASSERT_NE(first, nullptr);
    uint16_t error = 1;
    second = SheetWindowCreate("B", 3, &error);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(CurrentWorksheetWindow(), second);
  }
  static std::string Message(int n) {
    char text[200] = {};
    MessageText(n, text, sizeof text);
    return text;
  }
  static std::string Title(WindowRec* r) {
    char text[200] = {};
    GetWindowText(r->window, text, sizeof text);
    return text;
  }
  WindowRec* first = nullptr;
  WindowRec* second = nullptr;
};

TEST_F(OpenWindows, TheTableTiesEachFileToItsWindow) {
  EXPECT_EQ(g_viewFixed.windowCount, 2);
  EXPECT_EQ(SheetWindowByFile(3), second);
  EXPECT_EQ(SheetWindowByFile(0), first);
  EXPECT_EQ(SheetWindowByFile(9), nullptr);
  EXPECT_EQ(WindowSlotOfFile(9), -1);
  EXPECT_EQ(WindowFileId(), 3);
  EXPECT_EQ(PaneCountGet(), 1);
}

TEST_F(OpenWindows, ActivationSwapsTheViewAndRecordsTheSwitchByName) {
  g_currentView.panelLines = 5;   // the second window's live view
  ViewLog().macros.clear();
  WindowActivateByFile(0);
  EXPECT_EQ(g_currentWindowFileId, 0);
  EXPECT_EQ(int{g_currentView.fileId}, 0);
  EXPECT_EQ(int{WindowSheetView(second)->view.panelLines}, 5);   // copied back when it lost activation
  // File 0 has no name: the switch is recorded with text 3387.
  const std::string want = "{<3754> \"" + Message(kMsgDefaultTitle) + "\"}";
  bool seen = false;
  for (const std::string& m : ViewLog().macros) seen = seen || m == want;
  EXPECT_TRUE(seen) << want;
  WindowActivateByFile(3);
  EXPECT_EQ(g_currentWindowFileId, 3);
  EXPECT_EQ(int{g_currentView.panelLines}, 5);
}

// A print or chart setting changed after a window switch goes into the
// file the user now works in, not the one made or shown last.
TEST_F(OpenWindows, TheChartAndPrintSettingsFollowTheActiveWindowsFile) {
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  int16_t other = -1;
  for (OpenFileRec* r = OpenFileList; r != nullptr; r = r->next)
    if (r->id != 0) other = r->id;
  ASSERT_GE(other, 0);
  ASSERT_NE(FileGetPrintSettings(other), nullptr);
  ASSERT_NE(FileGetPrintSettings(0), FileGetPrintSettings(other));
  uint16_t error = 1;
  WindowRec* third = SheetWindowCreate("C", other, &error);
  ASSERT_NE(third, nullptr);
  ASSERT_EQ(error, 0);
  struct Step {
    int16_t file;
  };
  const Step steps[] = {{0}, {other}, {0}, {other}};
  for (const Step& s : steps) {
    WindowActivateByFile(s.file);
    EXPECT_EQ(CurrentSettingsFile(), s.file);
    EXPECT_EQ(static_cast<void*>(CurrentPrintSettings()), FileGetPrintSettings(s.file)) << s.file;
    EXPECT_EQ(static_cast<void*>(CurrentChartRecord), FileGetChartList(s.file)) << s.file;
  }
  // A window whose file is not open leaves the settings where they are.
  WindowActivateByFile(3);
  EXPECT_EQ(CurrentSettingsFile(), other);
  EXPECT_EQ(static_cast<void*>(CurrentPrintSettings()), FileGetPrintSettings(other));
}

TEST_F(OpenWindows, ANarrowWindowLosesItsPerspectiveUnlessResizingIsSuspended) {
  const SheetWindowChildren* c = second->children;
  ASSERT_NE(c, nullptr);
  ASSERT_GT(c->charWidth, 0);
  auto narrow = [&]() {
    second->width = static_cast<int16_t>(6 * c->charWidth);
    second->children->textColumns = 6;
    return WorksheetWindowSize(second);
  };
  g_currentView.paneCount = 3;
  WindowResizeSuspend();
  EXPECT_EQ(narrow(), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 3);
  WindowResizeResume();
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
  EXPECT_EQ(narrow(), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 1);
  EXPECT_NE(g_currentView.flags[2] & kView3Changed, 0);
  // Seven columns keep it.
  g_currentView.paneCount = 3;
  second->children->textColumns = 7;
  EXPECT_EQ(WorksheetWindowSize(second), 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 3);
}

TEST_F(OpenWindows, AResizeReadsTheMetricsAgainAndRepaintsASplitWindowWhole) {
  ASSERT_EQ(DisplayStarted(), 1);
  const HWND area = second->children->area;
  ASSERT_NE(area, HWND(0));
  auto redraw = []() { return (DisplayStateBytes()[1] & kState1Redraw) != 0; };
  auto clearRedraw = []() { DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw); };
  struct Case {
    int width, height, panes;
    bool whole;
  } cases[] = {{420, 260, 1, false}, {380, 240, 3, true}, {360, 230, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    g_currentView.paneCount = static_cast<uint8_t>(c.panes);
    clearRedraw();
    MoveWindow(second->window, 0, 0, c.width, c.height, TRUE);
    RECT rc{};
    GetClientRect(area, &rc);
    // The display layer keeps the metrics of the area as it is now.
    EXPECT_EQ(DisplayMetricsGet().clientWidth, rc.right);
    EXPECT_EQ(DisplayMetricsGet().clientHeight, rc.bottom);
    // The same size again reads nothing new but still repaints a split.
    clearRedraw();
    EXPECT_EQ(WorksheetWindowSize(second), 0);
    EXPECT_EQ(redraw(), c.whole);
  }
  g_currentView.paneCount = 1;
  clearRedraw();
  // An inactive window's resize leaves the active window's metrics alone.
  const DisplayMetrics before = DisplayMetricsGet();
  MoveWindow(first->window, 0, 0, 200, 150, TRUE);
  EXPECT_EQ(DisplayMetricsGet().clientWidth, before.clientWidth);
  EXPECT_EQ(CurrentWorksheetWindow(), second);
}

TEST_F(OpenWindows, InsertedSheetsRenumberTheSheetsOfOtherWindows) {
  WorksheetViewRecord* other = WindowSheetView(first);
  ASSERT_NE(other, nullptr);
  other->view.panes[0].sheet = 7;
  other->view.panes[1].sheet = 4;
  g_currentView.panes[0].sheet = 7;
  EXPECT_EQ(WindowsShiftSheets(5, 2, 0), 2);
  EXPECT_EQ(int{other->view.panes[0].sheet}, 9);
  EXPECT_EQ(int{other->view.panes[1].sheet}, 4);   // before the first inserted one
  EXPECT_EQ(int{g_currentView.panes[0].sheet}, 7);    // the current window only when asked
  WindowsShiftSheets(5, -2, 1);
  EXPECT_EQ(int{other->view.panes[0].sheet}, 7);
  EXPECT_EQ(int{g_currentView.panes[0].sheet}, 5);
}

TEST_F(OpenWindows, AWindowThatCannotBeDestroyedKeepsItsSlot) {
  EXPECT_EQ(WindowCloseRec(nullptr, 3), kMsgOutOfMemory);
  EXPECT_EQ(SheetWindowByFile(3), second);
  EXPECT_EQ(g_viewFixed.windowCount, 2);
  EXPECT_EQ(WindowCloseByFile(3), 0);
  EXPECT_EQ(SheetWindowByFile(3), nullptr);
  EXPECT_EQ(g_viewFixed.windowCount, 1);
  EXPECT_EQ(WindowCloseByFile(3), 0);   // no window: nothing
  EXPECT_EQ(WorksheetWindowCount(), 1);
  WorksheetWindowReactivate();
  EXPECT_EQ(WindowServiceActive(), first);
}

TEST_F(OpenWindows, FreezingTwiceRedisplaysOnceAndThawingClearsEveryWindow) {
  // Every redisplay runs the status hook once.
  ASSERT_EQ(RedisplayHookSet(kHookStatus, CountingStatusHook), 0u);
  g_statusRuns = 0;
  EXPECT_EQ(DisplayFreezeWindows(1), 2);
  EXPECT_EQ(DisplayFreezeWindows(1), 2);
  EXPECT_EQ(g_statusRuns, 1);
  RedisplayHookSet(kHookStatus, StatusHookDefault);
  WorksheetViewRecord* other = WindowSheetView(first);
  EXPECT_NE(other->view.flags[2] & kView3Frozen, 0);
  EXPECT_NE(other->view.flags[3] & kView4FreezePending, 0);
  EXPECT_NE(g_currentView.flags[2] & kView3Frozen, 0);
  WindowsPendingClear();
  EXPECT_EQ(other->view.flags[3] & kView4FreezePending, 0);
  EXPECT_NE(other->view.flags[2] & kView3Frozen, 0);
  WindowsPendingSet();
  EXPECT_EQ(DisplayThawWindows(1), 2);
  EXPECT_EQ(other->view.flags[2] & (kView3Frozen), 0);
  EXPECT_EQ(other->view.flags[3] & kView4FreezePending, 0);
  EXPECT_EQ(g_currentView.flags[2] & kView3Frozen, 0);
  EXPECT_EQ(g_currentView.flags[3] & kView4FreezePending, 0);
}

TEST_F(OpenWindows, TitlesAreSetAndReadByFile) {
  EXPECT_EQ(WindowTitleSetByFile(3, "Budget \"93\" 100%s"), 0);
  EXPECT_EQ(Title(second), "Budget \"93\" 100%s");
  char cut[7];
  EXPECT_EQ(FileWindowTitleGet(3, cut, sizeof cut), 1);
  EXPECT_STREQ(cut, "Budget");
  WindowTitleFromFile(3);   // no name: the default title
  EXPECT_EQ(Title(second), Message(kMsgDefaultTitle));
  EXPECT_STREQ(FileTitleText(3), Message(kMsgDefaultTitle).substr(0, 24).c_str());
}

TEST_F(OpenWindows, ClosingAllButTheCurrentLeavesItAsFileZeroInSlotZero) {
  EXPECT_EQ(WindowsCloseAllButCurrent(), 0);
  EXPECT_EQ(g_viewFixed.windowCount, 1);
  EXPECT_EQ(OpenWindowTable[0].window, second);
  EXPECT_EQ(OpenWindowTable[0].fileId, 0);
  EXPECT_EQ(g_currentWindowFileId, 0);
  EXPECT_EQ(int{g_currentView.fileId}, 0);
  EXPECT_EQ(int{g_currentView.paneCount}, 1);
  EXPECT_EQ(Title(second), Message(kMsgDefaultTitle));
  for (int i = 1; i < kOpenWindowSlots; ++i) EXPECT_EQ(OpenWindowTable[i].fileId, 0xFFFF) << i;
}

TEST_F(OpenWindows, TheViewRectangleLeavesTheRowBorderOut) {
  RECT r{};
  ViewRectGet(&r);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, +g_currentView.totalColumns - 4);
  EXPECT_EQ(r.bottom, +g_currentView.totalRows);
  ViewRectFull(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, +g_currentView.totalColumns - 4);
}

}  // namespace
