// The status bar along the bottom of the frame: its items show the number
// format, decimal places, named style, font, point size, cell size (or the
// date and time), the indicators and the mode of the cell pointer's cell,
// and follow the commands that change them; the bar can be hidden and the
// hiding undone.
//
// One test only: the test processes of one executable share a desktop.
#include <family/zkvsb03.h>
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <string>

#include "addinprop.h"
#include "attrstore.h"
#include "formatcmds.h"
#include "neighbours.h"
#include "program_keys.h"
#include "settings.h"
#include "statusbar.h"
#include "undo.h"
#include "wincontext.h"

namespace {

struct Guard {
  Guard() { alarm(120); }
} g_guard;

int Format() { return StatusItemFind(kSbListFormat, true); }
int Decimals() { return StatusItemFind(kSbListDecimals, true); }
int Style() { return StatusItemFind(kSbListStyle, true); }
int Face() { return StatusItemFind(kSbListFace, true); }
int Size() { return StatusItemFind(kSbListSize, true); }
int CellSize() { return StatusItemFind(kSbTypeCellSize, false); }
int Indicators() { return StatusItemFind(kSbTypeIndicators, false); }
int Mode() { return StatusItemFind(kSbTypeMode, false); }
int Calc() { return StatusItemFind(kSbTypeCommand, false); }
std::string Shown(int item) { return StatusItemShownText(item); }

// Every item drawn now, as the bar's timer would at its next tick.
void Refresh() {
  StatusBarUpdate(1);
  UserFlushPaint();
}

// A click in the middle of an item's cell, where the library lays it out.
void Click(int item) {
  int x = kSbCellFirst;
  for (int i = 0; i < item; ++i) x += StatusItemWidth(i) + 2 * kSbCellPad + kSbCellGap;
  x += (StatusItemWidth(item) + 2 * kSbCellPad) / 2;
  RECT r{};
  GetClientRect(StatusBarWindow(), &r);
  SendMessage(StatusBarWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(x, r.bottom / 2));
}

RangeDesc A1() {
  const CellAddr a = MakeCellAddr(0, 0, 0);
  return RangeDesc{kRangeDescType, 0, a, a};
}

void At(WORD year, BYTE month, BYTE day, BYTE hour, BYTE minute) {
  WinLayerDateTime t{year, month, day, 0, hour, minute, 0, 0};
  WinLayerTestSetLocalTime(&t, 0);
}

}  // namespace

TEST(EntryStatusBar, TheItemsShowTheCellPointersCellAndFollowTheCommands) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_EQ(StatusBarStateGet(), 1);
  const HWND bar = StatusBarWindow();
  ASSERT_NE(bar, static_cast<HWND>(0));
  EXPECT_TRUE(IsWindowVisible(bar));
  {
    SCOPED_TRACE("the bar takes the bottom of the frame and the worksheets the rest");
    RECT b{}, m{}, client{};
    GetWindowRect(bar, &b);
    GetWindowRect(g_frameHandles.mdiClient, &m);
    GetClientRect(g_frameHandles.frame, &client);
    EXPECT_LE(m.bottom, b.top + 1);
    EXPECT_GT(b.bottom - b.top, 10);
    POINT corner{0, client.bottom};
    ClientToScreen(g_frameHandles.frame, &corner);
    EXPECT_EQ(b.bottom, corner.y);
  }
  Refresh();
  EXPECT_EQ(Shown(Format()), "General");
  EXPECT_EQ(Shown(Decimals()), "");
  EXPECT_EQ(Shown(Style()), "");
  EXPECT_EQ(Shown(Face()), "Arial");
  EXPECT_EQ(Shown(Size()), "12");
  EXPECT_EQ(Shown(CellSize()), "14 pt x 9");
  EXPECT_EQ(Shown(Mode()), "READY");
  EXPECT_EQ(Shown(Calc()), "");

  {
    SCOPED_TRACE("the commands' changes to the cell");
    RangeDesc a1 = A1();
    ASSERT_EQ(NamedStyleSet(CurrentFile(), 1, CellAttrWordResolved(a1.start), "Heading", ""), 1);
    struct Case {
      const char* what;
      int (*change)(RangeDesc*);
      int (*item)();
      const char* shown;
    };
    const Case cases[] = {
        {"fixed, two places", [](RangeDesc* r) { return RangeChangeAttrs(r, kAttrFormatMask, 0x02); }, Format, "Fixed"},
        {"its places", [](RangeDesc*) { return 0; }, Decimals, "2"},
        {"scientific, one place", [](RangeDesc* r) { return RangeChangeAttrs(r, kAttrFormatMask, 0x11); }, Format,
         "Scientific"},
        {"its place", [](RangeDesc*) { return 0; }, Decimals, "1"},
        {"a taller row", [](RangeDesc*) { return RowHeightSetOne(0, 0, 20, 4), 0; }, CellSize, "20 pt x 9"},
        {"a named style", [](RangeDesc* r) { return NamedStyleApply(0, r, 1); }, Style, "Heading"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(c.change(&a1), 0);
      Refresh();
      EXPECT_EQ(Shown(c.item()), c.shown);
    }
  }
  {
    SCOPED_TRACE("the mode item follows an entry at once");
    Chars("12");
    EXPECT_EQ(Shown(Mode()), "VALUE");
    Keys({VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(Shown(Mode()), "READY");
  }
  {
    SCOPED_TRACE("the indicators go on and off as they are told");
    struct Case {
      uint16_t code;
      int on;
      uint16_t bits;
      const char* shown;
    };
    const Case cases[] = {
        {618, 1, 0x10, "Cmd "},
        {610, 1, 0x04, "Calc Cmd "},
        // A recalculation that runs takes the place of the one that waits.
        {617, 1, 0x08, "Recalc Cmd "},
        // Waiting is not told while one runs.
        {610, 1, 0x04, "Recalc Cmd "},
        {617, 0, 0x08, "Cmd "},
        // Step comes before Cmd, which is always last.
        {613, 1, 0x20, "Step Cmd "},
        {613, 0, 0x20, "Cmd "},
        {618, 0, 0x10, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      StatusIndicatorChange(c.code, c.on, 1, c.bits);
      EXPECT_EQ(Shown(Indicators()), c.shown);
    }
    StatusIndicatorChange(604, 1, 1, 0);
    EXPECT_EQ(Shown(Calc()), "Calc");
    StatusIndicatorChange(604, 0, 1, 0);
    EXPECT_EQ(Shown(Calc()), "");
  }
  {
    SCOPED_TRACE("an unlocked cell says so");
    RangeDesc a1 = A1();
    ASSERT_EQ(RangeChangeAttrs(&a1, kAttrProtected, 0), 0);
    Refresh();
    uint16_t state = 0;
    CellProtectionState(a1.start, &state);
    EXPECT_EQ(Shown(Indicators()), state == 2 ? "U " : "") << "protection state " << state;
  }
  {
    SCOPED_TRACE("a click switches the cell size to the date and time and back");
    struct Case {
      WinLayerDateTime at;
      const char* shown;
    };
    // The year shows as the year less 1900; midnight and noon are 12.
    const Case cases[] = {
        {{2000, 1, 1, 0, 0, 5, 30, 0}, "01/01/100 12:05 AM"},
        {{1994, 6, 15, 0, 12, 30, 30, 0}, "06/15/94 12:30 PM"},
        {{1994, 6, 15, 0, 13, 7, 30, 0}, "06/15/94  1:07 PM"},
        {{1994, 6, 15, 0, 11, 59, 30, 0}, "06/15/94 11:59 AM"},
    };
    At(1994, 1, 1, 9, 0);
    const std::string size = Shown(CellSize());
    Click(CellSize());
    for (const Case& c : cases) {
      WinLayerTestSetLocalTime(&c.at, 0);
      StatusIndicatorChange(606, 1, 1, 0);
      EXPECT_EQ(Shown(CellSize()), c.shown);
    }
    Click(CellSize());
    EXPECT_EQ(Shown(CellSize()), size);
    WinLayerTestRealClock();
  }
  {
    SCOPED_TRACE("a change within the hold time waits for the bar's timer");
    RangeDesc a1 = A1();
    WinLayerTestSetTicks(1000000, 0);
    Refresh();
    // The named style gave the cell the general format again.
    EXPECT_EQ(Shown(Format()), "General");
    WinLayerTestSetTicks(1000050, 0);
    ASSERT_EQ(RangeChangeAttrs(&a1, kAttrFormatMask, 0x02), 0);
    StatusBarUpdate(0);
    EXPECT_EQ(Shown(Format()), "General") << "drawn within the hold";
    WinLayerTestRealClock();
    // The bar's timer runs on the window system's clock: its tick is the
    // message that draws what waited, so the test waits for messages.
    while (Shown(Format()) != "Fixed") {
      Settle();
      WaitMessage();
    }
    EXPECT_EQ(Shown(Format()), "Fixed");
  }
  const std::string out = std::string(VLX_TEST_TMP) + "/statusbar_" + std::to_string(getpid()) + ".png";
  UserFlushPaint();
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
  {
    SCOPED_TRACE("hidden, the bar leaves its rows to the worksheets, and the hiding is undone");
    UndoBeginCommand();
    StatusBarShow(0, 1);
    EXPECT_EQ(StatusBarStateGet(), 0);
    EXPECT_EQ(StatusBarWindow(), static_cast<HWND>(0));
    EXPECT_EQ(IniGetInt("STATUS BAR", "state", 1), 0);
    RECT m{}, client{};
    GetWindowRect(g_frameHandles.mdiClient, &m);
    GetClientRect(g_frameHandles.frame, &client);
    POINT corner{0, client.bottom};
    ClientToScreen(g_frameHandles.frame, &corner);
    EXPECT_EQ(m.bottom, corner.y);
    EXPECT_EQ(UndoPerform(), 0);
    EXPECT_EQ(StatusBarStateGet(), 1);
    EXPECT_NE(StatusBarWindow(), static_cast<HWND>(0));
    // The undo shows the bar without writing the setting; the exit does.
    EXPECT_EQ(IniGetInt("STATUS BAR", "state", 1), 0);
    Refresh();
    EXPECT_EQ(Shown(Format()), "Fixed");
  }
  {
    SCOPED_TRACE("the full-screen state hides the bar and gives it back");
    FullScreenRequest rq{"Preview", {nullptr, nullptr, nullptr}, {0, 1, 1, 1}};
    UiService(5, 0, &rq);
    EXPECT_EQ(StatusBarWindow(), static_cast<HWND>(0));
    UiService(6, 0, nullptr);
    EXPECT_NE(StatusBarWindow(), static_cast<HWND>(0));
    EXPECT_EQ(StatusBarStateGet(), 1);
  }
  ViewProgramEnd();
}
