// The display layer's services in the started program: cell reference texts,
// the panel's output and its cell line, the classic window, the pane
// measuring answers, the highlight region kept through a scroll, and the
// layer's menu and second hook.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "celladdr.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "cellwrite.h"
#include "devops.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispsvc.h"
#include "longprompt.h"
#include "namedobj.h"
#include "numfmt.h"
#include "panelmenu.h"
#include "classicpanel.h"
#include "panelout.h"
#include "panepaint.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "undo.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "hostgate.h"
#include "filehandle.h"
#include "fmtside.h"
#include "openfile.h"
#include "shell.h"
#include "valstack.h"
#include "view.h"
#include "view_fixture.h"
#include "viewrec.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

// Empties the selection list before adding the range, so the selection is exactly this one range
// whatever an earlier step left in it.
void SelectRange(CellAddr a, CellAddr b) {
  RangeDesc d{};
  MakeRangeDesc(&d, a, b);
  SelectionListClear();
  SelectionRangeAdd(&d);
}

// Column and row count from zero and the sheet is fixed at 0, so At(1, 2) is the cell shown as
// A:B3. MakeCellAddr takes the sheet between the two, which is easy to get wrong when calling it
// directly.
CellAddr At(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }
// An ASSERT in a void helper leaves only the helper: the failure is recorded, but the calling test
// goes on with the cell unfilled. The same holds for the three helpers below.
void Label(int column, int row, const char* text, char prefix = '\'') {
  ASSERT_EQ(CellPutLabel(At(column, row), text, prefix), 0);
}
// The number reaches the cell by way of the value stack, so the push has to come right before the
// store.
void Number(int column, int row, double v) {
  VsPushFloat8(&v);
  ASSERT_EQ(CellPutStackNumber(At(column, row)), 0);
}
// The mask 0x37F leaves out bit 0x80, the one the cell line test clears to unprotect a cell. A
// format given here therefore does not disturb the protection. Word 0x02 shows 1234.5 as 1234.50,
// and 0x22 is told as (C2).
void Format(int column, int row, uint32_t word) {
  RangeDesc r{kRangeDescType, 0, At(column, row), At(column, row)};
  ASSERT_EQ(RangeChangeAttrs(&r, 0x37F, word), 0);
}

// Applies the style to the whole rectangle of corners on sheet 0, both corners included. The keep
// record is passed all zero, so a caller fills in just the bytes it wants set.
void Style(int c0, int r0, int c1, int r1, const StyleRecord& set) {
  StyleRecord keep{};
  RangeDesc r{kRangeDescType, 0, At(c0, r0), At(c1, r1)};
  ASSERT_EQ(RangeApplyStyle(&r, keep, set), 0);
}

// ------------------------------------------------------------ a logged panel
struct PanelCall {
  std::string kind;
  // The meaning of value depends on kind: a fill packs its width and mode, a text carries the
  // colour then in force, a clear carries its count of lines, and an end has 0.
  int column, line, value;
  std::string text;
};
std::vector<PanelCall> g_panel;
// Holds the colour between LogColour and the texts that follow, since a text call brings no colour
// itself. SetUp does not reset it, so a test has to cause a colour call before it relies on the
// value.
int g_colour = -1;
void LogColour(int c) { g_colour = c; }
// Packs two numbers into one: a width of 24 in mode 1 is logged as 241. The remainder by 10 gives
// the mode back, which holds as long as modes stay below 10.
void LogFill(int column, int line, int width, int mode) { g_panel.push_back({"fill", column, line, width * 10 + mode, ""}); }
// The length decides, not a terminator, and the characters are copied, so an entry stays valid
// after the caller's buffer is reused.
void LogText(int column, int line, const char* text, int n) {
  g_panel.push_back({"text", column, line, g_colour, std::string(text, static_cast<size_t>(n))});
}
// A fixed 8 per character, whatever the text, lets the tests work out columns exactly: "abc" is 24
// wide on any machine.
int LogMeasure(const char*, int n) { return 8 * n; }
void LogEnd() { g_panel.push_back({"end", 0, 0, 0, ""}); }
void LogClear(int first, int count) { g_panel.push_back({"clear", 0, first, count, ""}); }
// The entries are matched by position, so their order must follow the members of PanelOutputOps.
// The table's address is handed to the panel, which is why it has static storage and not a place
// in a test.
const PanelOutputOps kLogged{LogColour, LogFill, LogText, LogMeasure, nullptr, LogEnd, nullptr, LogClear, nullptr};

// Each test starts with a fresh log and the logging routines installed, on a view file whose
// window has been checked. A test that wants real drawing swaps the routines out itself, and
// TearDown resets them in either case.
class Services : public ViewProgram {
 protected:
  WindowRec* w = nullptr;
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    // Attaches a style table just when sheet 0 has none yet, so one that is already there is kept.
    if (!SheetFormatTable(0)) {
      ASSERT_EQ(StyleTableAttach(0), 0);
    }
    w = CurrentWorksheetWindow();
    // The window is checked before its children are read through it. A fatal failure in SetUp
    // skips the test body but still runs TearDown, so TearDown must not use w.
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->children, nullptr);
    g_panel.clear();
    PanelOutputOpsSet(&kLogged);
  }
  void TearDown() override {
    // The capture is dropped as well as the routines because tests capture into buffers on their
    // own stack. A test left early by an ASSERT would otherwise leave the panel writing to a
    // buffer that is gone.
    PanelOutputOpsSet(nullptr);
    PanelCaptureSet(nullptr, 0);
    SelectionListClear();
    ViewProgram::TearDown();
  }
  SheetViewPos* Position() { return SheetPositionSelect(0, 0); }
  void Select() {
    // PanePaint is called directly by these tests, so the view's area and the paint window are
    // both pointed at the same child window first.
    ViewAreaSelect(w);
    PaintWindowSet(w->children->area);
  }
  // With whole set, everything is marked for redrawing. Without it the painter may choose a
  // cheaper way, which is how the highlight test gets a scroll.
  void Paint(bool whole) {
    Select();
    if (whole) ViewRedrawMark();
    w->updateLeft = -1;
    uint16_t flags = 0;
    PanePaint(0, &flags);
    // The redraw marks are cleared by hand after the paint. If they stayed, a following
    // Paint(false) would still carry the request of the earlier whole paint, and the scroll test
    // could not expect repaint kind 2.
    DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw);
    g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
  }
};

// ------------------------------------------------------------ cell references

TEST_F(Services, ACellReferenceGivesTheCellsTextOtherTextsStayAsTheyAre) {
  Label(0, 0, "Quarterly report");
  Number(1, 0, 1234.5);
  Format(1, 0, 0x02);
  Label(3, 0, "|Left|Centre");
  // E1 does hold a number. Its empty text in the table below comes from the hidden format, while
  // C1 is empty because nothing was put there.
  Number(4, 0, 7);
  Format(4, 0, kNumFmtHidden);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  struct Case {
    const char* text;
    const char* want;
    bool same;  // the very text comes back
  } cases[] = {
      {"\\A1", "Quarterly report", false}, {"\\B1", "1234.50", false}, {"\\C1", "", false},
      {"\\D1", "Left|Centre", false},      {"\\E1", "", false},        {"\\A1 and more", nullptr, true},
      {"Plain text", nullptr, true},       {"\\", nullptr, true},      {"\\Q", nullptr, true},
  };
  // For a text that is not a reference, EXPECT_EQ compares the two pointers, so an equal copy
  // would fail. EXPECT_STREQ compares characters. "\A1 and more" counts as plain text because
  // something follows the address.
  for (const Case& c : cases) {
    const char* got = CellRefText(c.text);
    ASSERT_NE(got, nullptr) << c.text;
    if (c.same)
      EXPECT_EQ(got, c.text) << c.text;
    else
      EXPECT_STREQ(got, c.want) << c.text;
  }
  EXPECT_EQ(CellRefText(nullptr), nullptr);
}

// ------------------------------------------------------------ panel output

TEST_F(Services, PanelTextGoesOutByClassOrIntoTheCaptureBuffer) {
  PanelClassAttrSet(2, 0x0C);  // colour 4, fill mode 1
  // Three characters at 8 each make a fill 24 wide from column 16, so the position ends at 40. Of
  // the attribute 0x0C, the 4 comes back as the text's colour and the 0x08 as the highlight fill.
  PanelTextWriteClass(16, 1, 2, "abc");
  ASSERT_EQ(g_panel.size(), 2u);
  EXPECT_EQ(g_panel[0].kind, "fill");
  EXPECT_EQ(g_panel[0].value, 24 * 10 + kPanelFillHighlight);
  EXPECT_EQ(g_panel[1].kind, "text");
  EXPECT_EQ(g_panel[1].value, 4);
  EXPECT_EQ(g_panel[1].column, 16);
  EXPECT_EQ(PanelPositionGet().column, 16 + 24);
  EXPECT_EQ(PanelOutputPending(), 1);
  // The texts above leave output pending, and it takes the flush to send the end call and clear
  // the mark.
  PanelFlush();
  EXPECT_EQ(g_panel.back().kind, "end");
  EXPECT_EQ(PanelOutputPending(), 0);

  // Pairs of (character, class): one run per class.
  g_panel.clear();
  const uint8_t pairs[] = {'a', 0, 'b', 0, 'C', 1, 'd', 0};
  // The count is in pairs, not bytes: 8 bytes are 4 pairs. The d has class 0 like a and b but
  // still starts a run of its own, because the class 1 of C stands between them.
  PanelRunsWrite(0, 0, pairs, 4);
  std::vector<std::string> runs;
  for (const PanelCall& c : g_panel)
    if (c.kind == "text") runs.push_back(c.text);
  EXPECT_EQ(runs, (std::vector<std::string>{"ab", "C", "d"}));

  // Captured text never reaches the panel, and stays within its buffer.
  g_panel.clear();
  char buffer[6];
  PanelCaptureSet(buffer, sizeof buffer);
  PanelTextWrite("12");
  // Six bytes hold five characters and the terminator. "12" takes two, so just "345" of the second
  // text fits, and the cursor stops on the terminator at offset 5.
  PanelTextWrite("3456789");
  EXPECT_STREQ(buffer, "12345");
  EXPECT_EQ(PanelCaptureCursor(), buffer + 5);
  EXPECT_TRUE(g_panel.empty());
  PanelCaptureSet(nullptr, 0);
}

// Characters put one by one, as a text or repeated follow each other at the
// position; a repeat longer than one run comes out whole.
TEST_F(Services, PanelCharactersFollowEachOther) {
  char buffer[200];
  PanelCaptureSet(buffer, sizeof buffer);
  // The buffer grows by A, then bc, then three dashes. The null text and the repeat of zero add
  // nothing and do not end the capture.
  PanelCharPut('A');
  PanelTextPut("bc");
  PanelTextPut(nullptr);
  PanelCharRepeat('-', 3);
  PanelCharRepeat('x', 0);
  EXPECT_STREQ(buffer, "Abc---");
  // Setting the same buffer again starts at its beginning, so the 150 signs replace "Abc---"
  // instead of following it. With 200 bytes there is room for all of them and the terminator.
  PanelCaptureSet(buffer, sizeof buffer);
  PanelCharRepeat('=', 150);
  EXPECT_EQ(std::string(buffer), std::string(150, '='));
  PanelCaptureSet(nullptr, 0);

  g_panel.clear();
  // An empty text places the position without drawing a character, so the Q put next is the only
  // text in the log.
  PanelTextWriteClass(0, 1, 0, "");
  PanelCharPut('Q');
  std::string drawn;
  for (const PanelCall& c : g_panel)
    if (c.kind == "text") drawn += c.text;
  EXPECT_EQ(drawn, "Q");
}

TEST_F(Services, PanelLinesAreClearedOnlyWhileThePanelIsFree) {
  uint8_t* state = DisplayStateBytes();
  state[2] = static_cast<uint8_t>(state[2] | kState2ClearPanel);
  PanelClear();
  ASSERT_EQ(g_panel.size(), 1u);
  EXPECT_EQ(g_panel[0].kind, "clear");
  EXPECT_EQ(g_panel[0].line, 0);
  EXPECT_EQ(g_panel[0].value, kClassicLinesMax);
  EXPECT_EQ(state[2] & kState2ClearPanel, 0);
  g_panel.clear();
  state[1] = static_cast<uint8_t>(state[1] | kState1PanelTaken);
  EXPECT_EQ(PanelFreeTest(), 0);
  // Both clears are refused while the panel is taken, and they are not kept for later: once the
  // panel is free, the log holds just the one clear asked for then.
  PanelClearFrom(0, 2);
  PanelClearFrom(3, 1);
  EXPECT_TRUE(g_panel.empty());
  state[1] = static_cast<uint8_t>(state[1] & ~kState1PanelTaken);
  EXPECT_EQ(PanelFreeTest(), 1);
  PanelClearFrom(3, 1);
  EXPECT_EQ(g_panel.size(), 1u);
}

// ------------------------------------------------------------ classic panel

TEST_F(Services, TheClassicWindowShowsAndHidesWithThePanelStyle) {
  HWND classic = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr))->window;
  ASSERT_NE(classic, 0);
  // The panel style is global and not reset by the fixture's own code here, so the test puts the
  // old value back at its end.
  const uint16_t savedStyle = g_viewFixed.panelStyle;
  g_viewFixed.panelStyle = 1;
  // Showing turns style 1 into 2, a second show leaves it at 2 and does not count further, and
  // hiding brings back 1.
  ClassicWindowShow(1);
  EXPECT_EQ(ClassicWindowShown(), 1);
  EXPECT_EQ(ClassicWindowState(), 1);
  EXPECT_TRUE(IsWindowVisible(classic));
  EXPECT_EQ(g_viewFixed.panelStyle, 2);
  ClassicWindowShow(1);  // no change
  EXPECT_EQ(g_viewFixed.panelStyle, 2);
  ClassicWindowShow(0);
  EXPECT_EQ(ClassicWindowShown(), 0);
  EXPECT_FALSE(IsWindowVisible(classic));
  EXPECT_EQ(g_viewFixed.panelStyle, 1);
  // Without a panel style the style stays unset.
  g_viewFixed.panelStyle = 0;
  ClassicWindowShow(1);
  EXPECT_EQ(g_viewFixed.panelStyle, 0);
  ClassicWindowShow(0);
  EXPECT_EQ(ClassicWindowFullSize(), 0);
  ClassicWindowResize(0, 5);
  EXPECT_EQ(ClassicWindowFullSize(), 1);
  g_viewFixed.panelStyle = savedStyle;
}

TEST_F(Services, TheClassicCellLineHoldsTheAddressTheWidthAndTheContents) {
  Label(1, 2, "Total");
  char text[80];
  // The answer is the length of the text written, here 6 with the trailing space. The contents of
  // the cell are not part of it; the cell line adds them later.
  EXPECT_EQ(PanelCellText(At(1, 2), text, sizeof text), static_cast<int>(std::strlen("A:B3: ")));
  EXPECT_STREQ(text, "A:B3: ");
  // A width set for the column by itself is told.
  SheetViewPos* p = Position();
  // The number alone does not make the width show: the column must also be in the set of explicit
  // widths. That set is changed in a copy and stored back whole.
  p->widths[1] = 14;
  ColumnSet own = p->explicitWidths;
  ColumnSetPut(own, 1, true);
  p->explicitWidths = own;
  PanelCellText(At(1, 2), text, sizeof text);
  EXPECT_STREQ(text, "A:B3: [W14] ");
  // The engine describes a cell with a format of its own, and an
  // unprotected one, before the width.
  Label(2, 2, "Price");
  Format(2, 2, 0x22);
  // Column C was given no width of its own, so no [W..] part follows the format.
  PanelCellText(At(2, 2), text, sizeof text);
  EXPECT_STREQ(text, "A:C3: (C2) ");
  RangeDesc unprotect{kRangeDescType, 0, At(2, 2), At(2, 2)};
  // Mask 0x80 with a word of 0 clears that one bit and leaves the format alone, so (C2) stays and
  // U is added after it.
  ASSERT_EQ(RangeChangeAttrs(&unprotect, 0x80, 0), 0);
  PanelCellText(At(2, 2), text, sizeof text);
  EXPECT_STREQ(text, "A:C3: (C2) U ");
  // A buffer too small keeps what fits.
  char small[4];
  // Four bytes hold three characters and the terminator, so "A:B3: ..." is cut to "A:B" and still
  // ends properly.
  PanelCellText(At(1, 2), small, sizeof small);
  EXPECT_STREQ(small, "A:B");

  g_panel.clear();
  ClassicCellLineWrite(At(1, 2));
  std::string line;
  for (const PanelCall& c : g_panel)
    if (c.kind == "text" && c.line == 0) line += c.text;
  EXPECT_EQ(line, "A:B3: [W14] Total");
  // The stored line goes on beyond the text, so just the first 17 characters are compared, the
  // length of "A:B3: [W14] Total".
  EXPECT_EQ(std::string(PanelLineText(0)).substr(0, 17), "A:B3: [W14] Total") << "the panel's characters too";
  EXPECT_EQ(g_panel.back().kind, "end");
}

TEST_F(Services, TheClassicModeTextStandsRightAlignedAndHighlighted) {
  PanelClassAttrSet(1, 0x08);
  char ready[32];
  // The expected word is read from message 2 and not written here, so the test follows the text of
  // the program.
  ASSERT_GT(MessageText(2, ready, sizeof ready), 0);
  ClassicModeTextWrite(1, 0);
  const PanelCall* text = nullptr;
  for (const PanelCall& c : g_panel)
    if (c.kind == "text") text = &c;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, ready);
  int cw = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr))->cellWidth;
  if (cw <= 0) cw = 8;
  // The wider of the measured text and its character cells counts. Five characters in cells 9 wide
  // take the larger of 40 and 45, so on a line of 80 cells the text starts at 720 - 45 = 675.
  const int width = std::max<int>(8 * static_cast<int>(std::strlen(ready)), static_cast<int>(std::strlen(ready)) * cw);
  EXPECT_EQ(text->column, 80 * cw - width) << "right-aligned by its width";
  EXPECT_EQ(g_panel[0].kind, "fill");
  EXPECT_EQ(g_panel[0].value % 10, kPanelFillHighlight);
  // The error mode is not highlighted, and the old text is blanked first.
  const int readyAt = text->column;
  // The column was copied out first because text points into g_panel, and clearing the log leaves
  // that pointer dangling.
  g_panel.clear();
  ClassicModeTextWrite(7, 1);
  // The log runs in pairs here: entries 0 and 1 fill and blank the old text at its old place,
  // entries 2 and 3 fill and write the new one. Blanking with the old length matters because the
  // new word may be shorter.
  ASSERT_GE(g_panel.size(), 4u);
  EXPECT_EQ(g_panel[1].column, readyAt);
  EXPECT_EQ(g_panel[1].text, std::string(std::strlen(ready), ' '));
  EXPECT_EQ(g_panel[2].value % 10, kPanelFillBackground);
  EXPECT_EQ(g_panel[3].text, "ERROR");
}

TEST_F(Services, TheClassicWindowShowsTheCellLineAndTheMode) {
  auto* screen = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  ASSERT_NE(screen->window, 0);
  const uint16_t savedStyle = g_viewFixed.panelStyle;
  g_viewFixed.panelStyle = 1;
  ClassicWindowShow(1);
  // The paint that showing the window causes is handled before the panel is drawn and its pixels
  // are read.
  UserFlushPaint();
  PanelOutputOpsSet(nullptr);  // the classic window's own routines
  Label(0, 0, "Sales");
  PanelClear();
  ClassicCellLineWrite(At(0, 0));
  ClassicModeTextWrite(1, 0);
  const std::string shot = std::string(VLX_TEST_TMP) + "/classic_panel.png";
  EXPECT_TRUE(UserCaptureWindowPng(screen->window, shot.c_str()));
  ASSERT_NE(screen->dc, 0);
  const int cw = screen->cellWidth, ch = screen->cellHeight;
  // Looks along the top line only, from x0 up to but not including x1, and one pixel of the ink is
  // enough. The mask leaves just the three colour bytes for the comparison.
  auto inked = [&](int x0, int x1, COLORREF ink) {
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < ch; ++y)
        if ((GetPixel(screen->dc, x, y) & 0xFFFFFF) == ink) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 10 * cw, RGB(0, 0, 0))) << "the cell line in black on the panel";
  EXPECT_TRUE(inked(75 * cw, 80 * cw, RGB(0, 0, 0))) << "the mode's highlight";
  EXPECT_TRUE(inked(75 * cw, 80 * cw, RGB(255, 255, 255))) << "the mode's text in the highlight";
  // Columns 30 to 60 lie between the 11 characters of the cell line on the left and the mode at
  // the right end, so ink there would mean that one of them has spilled over.
  EXPECT_FALSE(inked(30 * cw, 60 * cw, RGB(0, 0, 0))) << "nothing between";
  EXPECT_EQ(std::string(screen->cells, 11), "A:A1: Sales");
  ClassicWindowShow(0);
  g_viewFixed.panelStyle = savedStyle;
}

TEST_F(Services, TheEnlargedWindowShowsTheFormsLinesAndTheGraphicFrame) {
  auto* screen = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  ASSERT_NE(screen->window, 0);
  const uint16_t savedStyle = g_viewFixed.panelStyle;
  g_viewFixed.panelStyle = 1;
  ClassicWindowShow(1);
  PanelOutputOpsSet(nullptr);
  ClassicWindowResize(0, 24);
  UserFlushPaint();
  PanelClear();
  const int cw = screen->cellWidth, ch = screen->cellHeight;
  auto pixel = [&](int x, int y) { return GetPixel(screen->dc, x, y) & 0xFFFFFF; };
  // Takes a line and columns counted in characters and turns them into pixels with the cell size.
  // The end column is not included, so "Margins" written at column 4 is looked for in 4 to 11.
  auto inked = [&](int line, int c0, int c1) {
    for (int x = c0 * cw; x < c1 * cw; ++x)
      for (int y = line * ch; y < (line + 1) * ch; ++y)
        if (pixel(x, y) == RGB(0, 0, 0)) return true;
    return false;
  };
  // A form's line below the panel's three is drawn as it is written; a
  // panel line only when it is shown.
  PanelCursorMove(10, 4);
  PanelTextWrite("Margins");
  EXPECT_TRUE(inked(10, 4, 11)) << "the form's text in the window";
  PanelCursorMove(1, 4);
  PanelTextWrite("Prompt");
  EXPECT_FALSE(inked(1, 4, 10)) << "the panel's own lines are their owner's to draw";
  // The characters of "Prompt" were stored when they were written, and PanelLineShow draws the
  // line from them.
  PanelLineShow(1);
  EXPECT_TRUE(inked(1, 4, 10));
  // The graphic frame: the outer one in colour 15 where a box's corner
  // character would stand, the inner one in 168 half a character inside.
  ASSERT_EQ(PanelFrameDraw(3, 12, 20, 4), 0);
  const int left = 2 * cw, top = 12 * ch;
  // The frame asked for at column 3 has its outer edge at 2 * cw. With cells 8 wide that is x =
  // 16, and the inner edge is at 16 + 4 = 20. Each is tested below the frame's top, where only the
  // side can be hit.
  EXPECT_EQ(pixel(left, top + ch), PaletteColorGet(15) & 0xFFFFFF);
  EXPECT_EQ(pixel(left + cw / 2, top + 2 * ch), PaletteColorGet(168) & 0xFFFFFF);
  // The search for a character other than a blank finds none, so the stored line is still empty
  // although the frame is drawn across it.
  EXPECT_EQ(std::string(PanelLineText(12)).find_first_not_of(' '), std::string::npos)
      << "the characters under the frame stay as they are";
  ClassicWindowResize(1, 0);
  ClassicWindowShow(0);
  g_viewFixed.panelStyle = savedStyle;
}

// ------------------------------------------------------------ pane measuring

TEST_F(Services, ThePaneMeasuringAnswersFollowTheLayout) {
  int out = -1;
  // With 1 as the last argument the call answers 0 and leaves the result alone, which the -1 put
  // in beforehand makes visible.
  EXPECT_EQ(VisibleRowsCount(&out, 1), 0);
  EXPECT_EQ(out, -1);
  EXPECT_EQ(VisibleRowsCount(&out, 0), 1);
  const int unit = WorkRowHeightUnits(Position()->pointerRow);
  // A pane 200 high with rows of 20 gives 10 - 1 = 9. One of 30 would give 0, so the result is
  // raised to 1.
  EXPECT_EQ(out, std::max(1, g_paneLayoutMetrics.cellHeight / unit - 1));
  EXPECT_EQ(VisibleColumnsCount(&out, 0), 1);
  // Widths are divided into columns first and then 4 is taken off: 400 at 8 a column gives 46. A
  // pane of 800 gives 96, which is held to 71.
  EXPECT_EQ(out, std::clamp(g_paneLayoutMetrics.cellWidth / g_paneLayoutMetrics.columnUnit - 4, 1, 71));

  // The pane's laid-out origin against the one it was last painted from.
  Paint(true);
  int dc = -1, dr = -1;
  EXPECT_EQ(PaneOriginOffsets(0, &dc, &dr, 1), 0);
  EXPECT_EQ(PaneOriginOffsets(0, &dc, &dr, 0), 1);
  EXPECT_EQ(dc, 0);
  EXPECT_EQ(dr, 0);
  EXPECT_EQ(PaneOriginTest(&out, 0), 1);
  EXPECT_EQ(out, 1);
  // Only the view's position moves and nothing is painted, so the difference from the last painted
  // origin is 3 columns and 5 rows and the origin test turns to 0.
  Position()->leftColumn = 3;
  Position()->topRow = 5;
  PaneOriginOffsets(0, &dc, &dr, 0);
  EXPECT_EQ(dc, 3);
  EXPECT_EQ(dr, 5);
  PaneOriginTest(&out, 0);
  EXPECT_EQ(out, 0);
  // Range justification's line length: the columns' characters less one.
  Position()->widths[0] = 9;
  Position()->widths[1] = 12;
  // Widths of 9 and 12 add up to 21, less one is 20.
  EXPECT_EQ(JustifyWidth(0, 0, 1), 20);
  EXPECT_EQ(JustifyWidth(300, 0, 1), -1);
  // A pane outside the window's answers nothing.
  PaneOriginOffsets(5, &dc, &dr, 0);
  // The variables still held 3 and 5 from the call before, so the zeros show that they are written
  // for a pane that is not there.
  EXPECT_EQ(dc, 0);
  EXPECT_EQ(dr, 0);
  DeviceOpsInstall(false, false);
}

TEST_F(Services, TheWindowsMetricsGiveTheDeviceItsCellSize) {
  DisplayMetricsRead();
  const DisplayMetrics& m = DisplayMetricsGet();
  HDC dc = GetDC(w->children->area);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(w->children->area, dc);
  // Adding 48 before dividing by 96 rounds to the nearest: at 96 dots an inch the height is 8, and
  // at 106 it is 848 / 96 = 8.83, which gives 9 instead of 8.
  EXPECT_EQ(m.rowHeight, (8 * dpi + 48) / 96);
  EXPECT_EQ(m.charWidth, w->children->charWidth);
  RECT rc;
  GetClientRect(w->children->area, &rc);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and the height.
  EXPECT_EQ(m.clientWidth, rc.right);
  EXPECT_EQ(m.clientHeight, rc.bottom);
  // The device keeps them with its selection.
  DeviceSaveRec save{};
  DeviceSelectionSave(&save);
  EXPECT_EQ(save.charWidth, m.charWidth);
  EXPECT_EQ(save.rowHeight, m.rowHeight);
  DeviceSelectionRestore(&save);
}

// ------------------------------------------------------------ highlight

TEST_F(Services, TheHighlightRegionMovesWithAScroll) {
  for (int r = 0; r < 80; ++r) Number(0, r, r);
  SelectRange(MakeCellAddr(1, 0, 3), MakeCellAddr(2, 0, 5));  // B4..C6
  // The pointer stands on B4, the first cell of the range, so its frame falls inside the range and
  // does not widen the box.
  Position()->pointerColumn = 1;
  Position()->pointerRow = 3;
  Paint(true);
  // The part over the cells: the range, the pointer's frame inside it.
  auto cellsBox = [&](RECT* box) {
    const PaneMetrics& m = g_paneLayoutMetrics;
    HRGN cells = CreateRectRgn(m.xc, m.yc, m.x1, m.y1);
    // The highlight region is cut to the cells, leaving out any part over the pane's edges. The
    // result goes into the test's own region, so the layer's region is not changed and only the
    // copy is deleted.
    CombineRgn(cells, cells, HighlightRegion(0), RGN_AND);
    const int kind = GetRgnBox(cells, box);
    DeleteObject(cells);
    return kind;
  };
  RECT before{};
  ASSERT_NE(HighlightRegion(0), 0);
  ASSERT_NE(cellsBox(&before), NULLREGION);
  EXPECT_EQ(before.left, ColumnLeftX(1));
  EXPECT_EQ(before.top, RowTopY(3));
  // One row down: the region moves up by that row with the picture.
  const int rowH = WorkRowHeightUnits(0);
  Position()->topRow = 1;
  // No whole redraw is asked for, so a shift of one row is painted as repaint kind 2. The box then
  // stands higher by the height of row 0, the row that left the view.
  Paint(false);
  EXPECT_EQ(PaneRepaintKindLast(), 2);
  RECT after{};
  ASSERT_NE(cellsBox(&after), NULLREGION);
  EXPECT_EQ(after.top, before.top - rowH);
  EXPECT_EQ(after.left, before.left);
  // The range goes: only the pointer's frame stays highlighted.
  SelectionListClear();
  Paint(true);
  ASSERT_NE(cellsBox(&after), NULLREGION);
  // With the range gone the box is that of B4 alone, and its frame starts one pixel below the
  // row's top. While the range was selected, the box began at the top itself.
  EXPECT_EQ(after.top, RowTopY(3) + 1);
  EXPECT_EQ(after.bottom, RowTopY(4));
  EXPECT_EQ(after.right, ColumnLeftX(2));
  DeviceOpsInstall(false, false);
}

std::vector<std::vector<int>> g_boxes;
// Notes the box and passes the call on to the GDI device, so the mapping is still set and the pane
// paints as usual.
int LogBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  g_boxes.push_back({x0, y0, x1, y1, flags});
  return GdiDevice.rectMap(x0, y0, x1, y1, flags);
}

TEST_F(Services, ThePaneIsTheDrawingsBox) {
  Select();
  Ops().rectMap = LogBox;
  g_boxes.clear();
  ViewRedrawMark();
  w->updateLeft = -1;
  uint16_t flags = 0;
  PanePaint(0, &flags);
  const PaneMetrics& m = g_paneLayoutMetrics;
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], (std::vector<int>{m.x0, m.y0, m.x1, m.y1, -1}));
  // Puts the device's own routines back over LogBox, which would otherwise stay in the live table
  // for the tests that follow.
  DeviceOpsInstall(false, false);
}

TEST_F(Services, TheViewDefaultsAreTakenAgainByTheWindow) {
  WorksheetViewRecord* wv = WindowSheetView(w);
  ASSERT_NE(wv, nullptr);
  WindowDisplayOptions want = wv->options;
  // The expected options are made on a copy of the window's record, so the test needs no fixed
  // values for the defaults.
  ViewDefaultsApply(&want);
  // Each of the three options is set to something sure to differ from what is expected. Adding one
  // to the colour works for 255 too: it becomes 0.
  wv->options.gridFlags = static_cast<uint8_t>(want.gridFlags ^ kGridLines);
  wv->options.frameKind = static_cast<uint8_t>(want.frameKind == 0 ? 4 : 0);
  wv->options.gridColour = static_cast<uint8_t>(want.gridColour + 1);
  // The options hold region handles next to the plain settings. Copying the defaults over the
  // whole record would replace them, so the handle is remembered and compared at the end.
  HRGN scratch = wv->options.scratch[0];
  ViewDefaultsReapply();
  EXPECT_EQ(wv->options.gridFlags, want.gridFlags);
  EXPECT_EQ(wv->options.frameKind, want.frameKind);
  EXPECT_EQ(wv->options.gridColour, want.gridColour);
  EXPECT_EQ(wv->options.scrollBarsShown, want.scrollBarsShown);
  EXPECT_EQ(wv->options.tabsShown, want.tabsShown);
  EXPECT_EQ(+wv->options.scratch[0], +scratch) << "the window's regions stay its own";
  EXPECT_NE(DisplayStateBytes()[1] & kState1Redraw, 0) << "the view is drawn again";
}

// ------------------------------------------------------------ layer menu, hook

uint32_t g_hookSaw = 0;
int g_hookRuns = 0;
uint32_t SecondHook(uint32_t v) {
  g_hookSaw = v;
  ++g_hookRuns;
  return 0;
}
int g_keyStep = 0;
uint32_t MenuKeys() {
  // While the menu runs, 6166 beeps and gives no key.
  EXPECT_EQ(KeyFilterPanel(6166, 0), 0);
  // The first call gives 6162, the Enter key, which takes the menu's first item, and later calls
  // give 0. The counter is not reset, so another menu run in the same process would get no Enter.
  return g_keyStep++ == 0 ? 6162u : 0u;
}

TEST_F(Services, TheLayersMenuKeepsItsChoiceUntilItEnds) {
  // The item with a null name ends the list. The last number of an item is what the menu returns,
  // here 11 for Alpha.
  const PanelMenuItem menu[] = {{"Alpha", "", nullptr, 11}, {"Beta", "", nullptr, 12}, {nullptr, nullptr, nullptr, 0}};
  PanelMenuKeysSet(MenuKeys);
  int choice = -5;
  // There is no choice before the menu has run. After it the choice stays readable until
  // LayerMenuEnd, although the menu itself is over and key 6166 passes again.
  EXPECT_EQ(LayerMenuChoice(&choice), 0);
  EXPECT_EQ(LayerMenuRun(menu), 11);
  PanelMenuKeysSet(nullptr);
  EXPECT_EQ(LayerMenuChoice(&choice), 1);
  EXPECT_EQ(choice, 11);
  EXPECT_EQ(KeyFilterPanel(6166, 0), 6166);
  LayerMenuEnd();
  EXPECT_EQ(LayerMenuChoice(&choice), 0);

  SecondHookSet(SecondHook);
  // The two values differ in their lowest bit: with it set the hook is not called. The answer
  // tells whether the hook ran and not what it returned, since SecondHook returns 0 while the
  // second call gives 1.
  EXPECT_EQ(SecondHookRun(0x00050001u), 0);
  EXPECT_EQ(g_hookRuns, 0);
  EXPECT_EQ(SecondHookRun(0x00050000u), 1);
  EXPECT_EQ(g_hookSaw, 0x00050000u);
  SecondHookSet(nullptr);
  EXPECT_EQ(SecondHookRun(0x00050000u), 0);
}

TEST_F(Services, OnlyWrappedOrTurnedTextAsksForARangeToBeRedrawn) {
  StyleRecord wrapped{};
  wrapped.b[6] = 0x01;
  Style(0, 0, 0, 0, wrapped);
  StyleRecord red{};
  red.b[6] = 0x02;
  Style(1, 0, 1, 0, red);
  RangeDesc r{kRangeDescType, 0, At(0, 0), At(2, 3)};
  EXPECT_EQ(RangeRedrawForFont(&r), 1);
  // Moving the start one column right leaves wrapped A1 outside, so the range holds the styled B1
  // and no wrap. One further, at C1, it holds no styled cell at all.
  r.start = At(1, 0);
  EXPECT_EQ(RangeRedrawForFont(&r), 0) << "a style without wrap or a turned font";
  r.start = At(2, 0);
  EXPECT_EQ(RangeRedrawForFont(&r), 0) << "an unstyled cell";
  EXPECT_EQ(RangeRedrawForFont(nullptr), 0);
}

TEST_F(Services, ACellsTextIsCapturedAndItsFormulaTextCut) {
  Label(0, 0, "Net");
  char buffer[8];
  char* cursor = buffer;
  // The cursor moves on by the characters stored and stops on the terminator, so the next call
  // writes over it and the texts join into "NetNet".
  EXPECT_EQ(CellTextCapture(At(0, 0), &cursor, buffer + sizeof buffer), 3);
  EXPECT_EQ(cursor, buffer + 3);
  EXPECT_EQ(CellTextCapture(At(0, 0), &cursor, buffer + sizeof buffer), 3);
  EXPECT_STREQ(buffer, "NetNet");
  // Only what fits before the end.
  EXPECT_EQ(CellTextCapture(At(0, 0), &cursor, buffer + sizeof buffer), 1);
  // Six of the eight bytes were used and one is needed for the terminator, so a single N fits and
  // the answer is 1.
  EXPECT_STREQ(buffer, "NetNetN");
  char formula[16];
  EXPECT_EQ(CellFormulaTextCut(0, 1, formula, sizeof formula), nullptr);
}

// ------------------------------------------------------------ colours and output
TEST_F(Services, TheTextNeverTakesTheBackgroundAndTheGridAvoidsTheText) {
  struct Case {
    uint8_t background, text, wantText, wantGrid;
  } cases[] = {
      {0xFF, 255, 15, 255},   // unset background with the default text: white text, grid apart from it
      {15, 15, 255, 15},      // equal colours: the text becomes the default
      {15, 255, 255, 15},     // as they are
      {50, 60, 60, 15},
  };
  for (const Case& c : cases) {
    // The colours are reset for each case so that a grid or text fixed in one does not reach the
    // next.
    DisplayColoursReset();
    DisplayColoursGet().sheetBackground = c.background;
    DisplayColoursGet().defaultText = c.text;
    // The text is settled before the grid. With 15 on 15 the text first becomes 255, which leaves
    // 15 free for the grid. In the first case the text becomes 15, so the grid has to move to 255.
    ColourDefaultsFix();
    // The int casts make the message show numbers, since a uint8_t would be printed as a
    // character.
    EXPECT_EQ(DisplayColoursGet().defaultText, c.wantText) << int(c.background) << "/" << int(c.text);
    EXPECT_EQ(DisplayColoursGet().grid, c.wantGrid) << int(c.background) << "/" << int(c.text);
  }
  // Without a grid the grid colour is 255, flipped away from a text of 255.
  WorksheetViewRecord* v = WindowSheetView(w);
  ASSERT_NE(v, nullptr);
  const uint8_t grid = v->options.gridFlags;
  v->options.gridFlags = static_cast<uint8_t>(grid & ~kGridLines);
  DisplayColoursReset();
  ColourDefaultsFix();
  EXPECT_EQ(DisplayColoursGet().grid, 0x0F);
  // The flags belong to the window and not to the colours, so the reset below would not bring the
  // grid lines back.
  v->options.gridFlags = grid;
  DisplayColoursReset();
}

TEST_F(Services, TheWindowsColoursBecomeTheSheetsWhenTheyAreInUse) {
  DisplayColoursReset();
  StyleDefaultsColoursUse(1);
  SystemColoursTake();
  // The expected index is computed from the same system colour, so the test holds under any
  // desktop colours.
  EXPECT_EQ(DisplayColoursGet().defaultText, NearestPaletteIndex(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(DisplayColoursGet().sheetBackground, NearestPaletteIndex(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(SheetBackgroundColor(), DisplayColoursGet().sheetBackground);
  // A marker value: with the switch at 0 taking the system colours must leave it alone, and any
  // overwriting would show.
  DisplayColoursGet().defaultText = 77;
  StyleDefaultsColoursUse(0);
  SystemColoursTake();
  EXPECT_EQ(DisplayColoursGet().defaultText, 77);
  StyleDefaultsColoursUse(1);
  DisplayColoursReset();
}

TEST_F(Services, LineAndShadowColoursAreDisplayOptions) {
  const uint8_t values[] = {10, 20, 30};
  // Options 897, 898 and 899 take 10, 20 and 30 in turn, each through a pointer to its byte.
  for (uint16_t p = 897; p <= 899; ++p) EXPECT_EQ(DisplayOptionSet(&values[p - 897], 0, p), 0);
  EXPECT_EQ(DisplayColoursGet().lineColour, 10);
  EXPECT_EQ(DisplayColoursGet().secondLine, 20);
  EXPECT_EQ(DisplayColoursGet().shadow, 30);
  // Neither the frame fill nor the unprotected colour was set, so both still have the values they
  // have after a reset.
  EXPECT_EQ(DisplayColoursGet().frameFill, 95);
  EXPECT_EQ(DisplayColoursGet().unprotected, 168);
  DisplayColoursReset();
}

struct Job {
  OutputRecord record{};
  int calls = 0;
  // The number of the call on which the routine clears busy. With 3, the first two calls leave the
  // record busy and the third ends the wait.
  int busyFor = 0;
  int pendingSeen = -1;
  uint16_t value = 0;
};
// A routine gets just the record and a value, so what it saw is handed to the test through this
// global.
Job g_job;
int JobRoutine(OutputRecord* r, uint16_t value) {
  ++g_job.calls;
  g_job.value = value;
  g_job.pendingSeen = OutputPending();
  // Clearing busy is what lets OutputBusyWait stop. The pending mark has to be read during the
  // call, because by then the wrapper should already have cleared it.
  if (g_job.calls >= g_job.busyFor) r->busy = 0;
  return 0;
}
// Leaves busy set on purpose, so it is the nonzero answer that must end the wait.
int JobFails(OutputRecord*, uint16_t) {
  ++g_job.calls;
  return 1;
}

TEST_F(Services, TheOutputRoutineIsWrappedAndWaitedOn) {
  g_job = Job{};
  g_job.record.routine = JobRoutine;
  g_job.record.busy = 1;
  g_job.busyFor = 3;
  DisplayOutputRecordSet(&g_job.record);
  EXPECT_NE(g_job.record.routine, JobRoutine);   // the wrapper stands in its place
  OutputPendingSet(1);
  OutputBusyWait(7);
  EXPECT_EQ(g_job.calls, 3);
  EXPECT_EQ(g_job.value, 7);
  EXPECT_EQ(g_job.pendingSeen, 0) << "the wrapper clears the pending mark first";
  EXPECT_EQ(OutputPending(), 0);
  // Wrapping again keeps one wrapper around the job's routine.
  OutputRoutineWrap();
  // The wrapper is still in place when it is asked to wrap again. It must not take itself for the
  // job's routine, as it would then call itself; one wait still reaches the job exactly once.
  g_job.calls = 0;
  g_job.record.busy = 1;
  g_job.busyFor = 1;
  OutputBusyWait(1);
  EXPECT_EQ(g_job.calls, 1);
  // A routine set anew by the job is wrapped again; a failing one ends the wait.
  g_job.record.routine = JobFails;
  OutputRoutineWrap();
  g_job.calls = 0;
  g_job.record.busy = 1;
  OutputBusyWait(1);
  EXPECT_EQ(g_job.calls, 1);
  DisplayOutputRecordSet(nullptr);
  OutputBusyWait(1);   // no record: nothing
  EXPECT_EQ(g_job.calls, 1);
}

TEST_F(Services, SwitchingThePanelOffWithItsFlagClearsTheLongPrompt) {
  ASSERT_EQ(LongPromptSet("Which range?"), 0);
  PanelDisplayOff(0);
  EXPECT_EQ(LongPromptKind(), kLongPromptText) << "without the flag the prompt stays";
  // The panel is switched on again so that the second switching off starts from the same state and
  // differs only in its flag.
  PanelDisplayOn();
  PanelDisplayOff(1);
  EXPECT_EQ(LongPromptKind(), kLongPromptNone);
  EXPECT_EQ(PanelPromptState(), 255);
  PanelDisplayOn();
}

// ------------------------------------------------------------ the selection as an argument

TEST_F(Services, TheSelectionIsACommandsArgument) {
  RangeDesc r{};
  uint16_t key = 0;
  // Keys left pending from before are taken out first, so a key found later can only come from the
  // calls under test.
  while (KeyPendingTake(&key, 0)) {}
  SelectionListClear();
  EXPECT_EQ(SelectionAsArgument(&r, 0, 1), 0);
  EXPECT_EQ(KeyPendingTake(&key, 0), 0) << "no range, no key";
  SelectRange(MakeCellAddr(1, 0, 2), MakeCellAddr(3, 0, 9));
  // The second argument makes the call a peek and the third says that a key is expected. A key is
  // made pending just when it is no peek and one is expected.
  ASSERT_EQ(SelectionAsArgument(&r, 1, 1), 1);
  // The plus hands over the member's value instead of a reference to the member itself.
  EXPECT_EQ(+r.start, MakeCellAddr(1, 0, 2));
  EXPECT_EQ(+r.end, MakeCellAddr(3, 0, 9));
  EXPECT_EQ(KeyPendingTake(&key, 0), 0) << "a peek makes no key pending";
  ASSERT_EQ(SelectionAsArgument(&r, 0, 0), 1);
  EXPECT_EQ(KeyPendingTake(&key, 0), 0) << "none expected";
  ASSERT_EQ(SelectionAsArgument(&r, 0, 1), 1);
  ASSERT_EQ(KeyPendingTake(&key, 0), 1);
  EXPECT_EQ(key, 6162) << "the internal Enter key, translated";
  // The range is still selected here, so the 0 is due to the missing place for the result.
  EXPECT_EQ(SelectionAsArgument(nullptr, 0, 1), 0);
  SelectionListClear();
}

// ------------------------------------------------------------ drawn objects over the cells

TEST_F(Services, APaintedPaneHasItsDrawnObjectsDrawnAgainOverIt) {
  SheetDisplayRec* record = SheetDisplayRecord(0);
  if (record == nullptr) {
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
    record = SheetDisplayRecord(0);
  }
  ASSERT_NE(record, nullptr);
  // DrawObjectLink is given no record, so the current one decides where the object goes. It is
  // unset again once the object is linked.
  CurrentDisplayRecordSet(record);
  Select();
  PaneLayoutCompute(1);
  // A copy is taken because the passes below lay the pane out again, while the box must keep its
  // coordinates.
  const PaneMetrics m = g_paneLayoutMetrics;
  const int16_t box[4] = {int16_t(m.xc + 4), int16_t(m.yc + 4), int16_t(m.xc + 40), int16_t(m.yc + 30)};
  // A filled closed outline over the box, so that its paint shows on the
  // pane's pixels.
  constexpr int kPoints = 4;
  constexpr uint8_t kFilled = 129;  // red: no cell of the pane has it
  // Four bytes per point are two 16-bit coordinates, so the object gets 16 bytes beyond its fixed
  // part for the four corners.
  DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 4 * kPoints));
  ASSERT_NE(o, nullptr);
  o->kind = 2;
  o->subKind = 1;
  const uint8_t attrs[8] = {255, 1, 0, 255, kFilled, 2, 255, 0};
  std::memcpy(o->attrs, attrs, sizeof attrs);
  const int16_t shape[2 + 2 * kPoints] = {kPoints, 0x04,   box[0], box[1], box[2], box[1],
                                          box[2],  box[3], box[0], box[3]};
  std::memcpy(o->objectBox, shape, sizeof shape);
  std::memcpy(o->box, box, sizeof box);
  DrawObjectLink(o, 0, 0);
  CurrentDisplayRecordSet(nullptr);
  // A band of rows: from the first row's top to the last row's bottom.
  PaneObjectsRowRange(0, 1, 2, 0);
  const RECT band = ObjectBandGet(0);
  EXPECT_EQ(band.top, RowTopY(1));
  // The band ends at the bottom of row 2, its top plus its own height, so the last row is included
  // whole.
  EXPECT_EQ(band.bottom, RowTopY(2) + WorkRowHeightUnits(2));
  EXPECT_EQ(band.left, m.xc);
  EXPECT_NE(record->flags & kDisplayChanged, 0) << "the sheet's record is marked changed";
  ObjectBandReset(0);
  // A left edge of -1 marks an empty band. The same value after the pass below tells that the
  // painter has used the band up.
  EXPECT_EQ(ObjectBandGet(0).left, -1);
  // The pane's pixels inside the box and beside it, after a pass.
  HWND area = w->children->area;
  const int midY = (box[1] + box[3]) / 2;
  // With the box from x = 54 to 90, the middle is 72 and the point beside it is 110. Both lie at
  // the box's middle height, so they differ only in being inside or outside.
  const int insideX = (box[0] + box[2]) / 2, besideX = box[2] + 20;
  auto pass = [&](COLORREF* in, COLORREF* out) {
    // Everything is painted anew in each pass. Otherwise the object's pixels from the first pass
    // could still be standing in the second, which has to show the bare cells.
    ViewRedrawMark();
    SheetPainterPass(0);
    HDC dc = GetDC(area);
    *in = GetPixel(dc, insideX, midY);
    *out = GetPixel(dc, besideX, midY);
    ReleaseDC(area, dc);
  };
  COLORREF withIn = 0, withOut = 0;
  pass(&withIn, &withOut);
  EXPECT_EQ(ObjectBandGet(0).left, -1) << "the pane's band is spent";
  // Newly linked objects stand at the head here, so moving the head on takes this one out. It may
  // be freed only after that, as the record's list would still lead to it.
  record->objects = o->next;
  COLORREF bareIn = 0, bareOut = 0;
  pass(&bareIn, &bareOut);
  EXPECT_NE(withIn, bareIn) << "the pass draws the object over the painted cells";
  EXPECT_EQ(withOut, bareOut) << "and nothing beside it";
  DispBlockFree(o);
}

TEST_F(Services, AnUndoPlacesTheDrawnObjectsAgain) {
  ASSERT_EQ(UndoEnable(), 0);
  // The command is begun and its journal started before the option is set, so that the change is
  // recorded and the undo has something to perform.
  UndoBeginCommand();
  UndoJournalHead();
  const uint8_t colour = 9;
  ASSERT_EQ(DisplayOptionSet(&colour, 0, 617), 0);   // anything recorded
  // The re-layout marks the file's named display objects changed: one in
  // the untitled file's set for the time being.
  FormatSet* const set = FileFormatSet(CurrentFile());
  ASSERT_NE(set, nullptr);
  const FmtRingNode keptRing = set->ring;
  NamedDisplayObject shown{};
  set->ring.next = set->ring.prev = &shown.link;
  // The object becomes the ring's only member, linked both ways. It lives on this test's stack, so
  // the old ring is put back before the test can end.
  shown.link.next = shown.link.prev = &set->ring;
  UndoPerform();
  set->ring = keptRing;
  EXPECT_EQ(shown.flags & 0x02, 0x02);
}

// A pass paints the current pane first, then the others from the last,
// each once.
TEST(PainterPass, TheCurrentPaneFirstThenTheOthersFromTheLastEachOnce) {
  struct Case {
    int current, count;
    std::vector<int> order;
  } cases[] = {
      {0, 1, {0}},       {0, 2, {0, 1}},       {1, 2, {1, 0}},
      {0, 3, {0, 2, 1}}, {1, 3, {1, 2, 0}},    {2, 3, {2, 1, 0}},
      {2, 2, {1, 0}},    // a current pane the window no longer has
  };
  for (const Case& c : cases) {
    // The answer is the number of panes placed. With current 1 of 3 the order is 1, then 2, then
    // 0. A current pane of 2 in a window of two is not placed at all, so just 1 and 0 remain.
    int out[kPaneCount] = {};
    const int n = PainterPaneOrder(c.current, c.count, out);
    EXPECT_EQ(std::vector<int>(out, out + n), c.order) << c.current << " of " << c.count;
  }
}

}  // namespace


// ------------------------------------------------------------ host services

// Every open file gets its format set (with its font table) as at the
// display's start, and the working sheet's set is current.
void FormatSetsForEveryFile() {
  DisplayRequest rq{};
  rq.kind = 4;
  rq.event = kViewEventStartUp;
  ASSERT_EQ(DisplayRequestRun(&rq), 0);
  WorkSheetSelect(0);
}

// Resetting the fonts of every file drops each file's made fonts (they are
// made again from the records at their next use) and leaves the selected
// file and the current set as they were.
TEST_F(Services, FontsOfEveryFileAreResetAndTheSelectionKept) {
  // File 1 is needed as a second open file and is created only if it is not there yet.
  if (!FileIdExists(1)) {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    // The descriptor is zeroed first, and then its reserve handle is marked closed, so the order
    // of the two steps matters.
    FileHandleSetClosed(&d.reserveHandle);
    ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  }
  FormatSetsForEveryFile();
  FormatSet* sets[2] = {FileFormatSet(0), FileFormatSet(1)};
  ASSERT_NE(sets[0], nullptr);
  ASSERT_NE(sets[1], nullptr);
  // With one set shared by both files, the second pass of the loop would replace the first font in
  // the cache and the check of every file would prove nothing.
  ASSERT_NE(sets[0], sets[1]);
  HFONT made[2];
  for (int i = 0; i < 2; ++i) {
    LOGFONT lf{};
    lf.lfHeight = -12 - i;
    std::strcpy(lf.lfFaceName, "Arial");
    made[i] = CreateFontIndirect(&lf);
    ASSERT_NE(made[i], HFONT(0));
    FontSetState* st = FontSetStateOf(sets[i]);
    ASSERT_NE(st, nullptr);
    // The cache is filled by hand with one known font, so that the handle can be tested after the
    // reset. The count has to be 1 for that entry to be part of the cache.
    st->cache[0] = FontCacheEntry{};
    st->cache[0].font = made[i];
    st->cache[0].number = 1;
    st->cacheCount = 1;
  }
  OpenFileRec* selected = FileLookup(1);
  ASSERT_NE(selected, nullptr);
  SelectedFileRec = selected;
  // File 1 is selected while the current set is that of file 0. Having the two disagree shows that
  // each is restored by itself.
  CurrentFormatSet = sets[0];
  FontsResetAllFiles();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(FontSetStateOf(sets[i])->cacheCount, 0) << "file " << i;
    LOGFONT back{};
    // GetObject answers 0 for a handle that no longer exists, which tells a deleted font from one
    // that was merely dropped from the cache.
    EXPECT_EQ(GetObject(made[i], sizeof back, &back), 0) << "the made font of file " << i << " is deleted";
  }
  EXPECT_EQ(SelectedFileRec, selected);
  EXPECT_EQ(CurrentFormatSet, sets[0]);
}

// An add-in reaches the display through the host-service table by number
// only: each number must land on the routine it names, with its arguments
// taken from the words as the convention lays them out.
TEST_F(Services, TheDisplaysHostServicesAnswerByTheirNumbers) {
  // The words of a call are laid out from the types of the arguments, so the casts at the calls
  // below matter: a plain number of another width would be passed differently.
  auto call = [](int16_t n, auto... a) { return HostCall(&HostServiceDirect, n, a...); };
  // Palette and basic colours.
  EXPECT_EQ(call(433, COLORREF(RGB(255, 0, 0))), 129u);
  EXPECT_EQ(call(433, COLORREF(RGB(250, 2, 3))), uint64_t(NearestPaletteIndex(RGB(250, 2, 3))));
  EXPECT_EQ(call(434, COLORREF(RGB(0, 0, 255))), 4u);
  EXPECT_EQ(call(1181, int(2)), uint64_t(RGB(255, 0, 0)));
  EXPECT_EQ(call(1182, int(168)), uint64_t(PaletteColorGet(168)));
  // Fonts of the current format set: the record of a number, and an equal
  // record found again under the same number.
  FormatSetsForEveryFile();
  ASSERT_NE(CurrentFormatSet, nullptr);
  // The service returns a plain number wide enough for a pointer, which is turned back into the
  // record's address.
  auto* record = reinterpret_cast<FontDescription*>(uintptr_t(call(436, int(1))));
  ASSERT_EQ(record, FontRecordById(1));
  ASSERT_NE(record, nullptr);
  FontDescription bigger = *record;
  bigger.size = int16_t(bigger.size + 70);
  // The last argument says whether a record that is not found may be added. The second call passes
  // false and gets the same number, so the record was found and not added twice.
  const auto added = int(uint32_t(call(435, static_cast<const FontDescription*>(&bigger), true)));
  ASSERT_GE(added, kFontFirstFree);
  EXPECT_EQ(int(uint32_t(call(435, static_cast<const FontDescription*>(&bigger), false))), added);
  EXPECT_EQ(call(1157, CurrentFormatSet, int(added + 1), static_cast<const FontDescription*>(&bigger)), 0u);
  ASSERT_NE(FontRecordById(added + 1), nullptr);
  EXPECT_EQ(+FontRecordById(added + 1)->size, +bigger.size);
  EXPECT_EQ(call(1151, uint16_t(7)), 0u);
  // The switches: the panel off and on again, read back through 99.
  call(97, int(0));
  // Service 99 tells whether the panel is off: 1 after 97 and 0 after 96.
  EXPECT_EQ(call(99), 1u);
  call(96);
  EXPECT_EQ(call(99), 0u);
  // The mode indicator, the hooks and the long prompt.
  EXPECT_EQ(call(228), uint64_t(ModeIndicatorGet()));
  const DisplayHook before = DisplayHookGet(1);
  const DisplayHook mine = [](uint32_t) -> uint32_t { return 0; };
  // Setting the hook saves the routine it replaces, and service 235 brings that one back, so the
  // two calls must come in pairs.
  ASSERT_EQ(call(419, uint16_t(1), mine), 0u);
  EXPECT_EQ(DisplayHookGet(1), mine);
  call(235, uint16_t(1));
  EXPECT_EQ(DisplayHookGet(1), before) << "the restore pops the saved routine";
  ASSERT_EQ(call(1002, "Which file?"), 0u);
  EXPECT_STREQ(LongPromptText(), "Which file?");
  ASSERT_EQ(call(349), 0u);
  EXPECT_EQ(LongPromptKind(), kLongPromptNone);
}

TEST_F(Services, TheDisplaysRefusalsHaveTheirTexts) {
  // A setting's value, a range prompt's answer, a display routine that
  // cannot be replaced, a font table without room.
  for (int n : {9231, 9250, 9251, 9274, 9485, 9486, 9487, 9586}) {
    // Puts the message number into a failure's report. Since EXPECT is used inside, one missing
    // text does not hide the others.
    SCOPED_TRACE(n);
    char text[128] = {};
    EXPECT_GT(MessageText(n, text, sizeof text), 0);
  }
}

TEST_F(Services, TheViewWordsAreKeptAndTheCellLineWrittenAgain) {
  // Both flags are set beforehand, so the test can see that one is cleared and the other kept.
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] | kView1PanelCellLine | kView1PaneSync);
  ViewWordsSet(12, 345);
  EXPECT_EQ(+g_currentView.hScrollKept, 12);
  EXPECT_EQ(+g_currentView.vScrollKept, 345);
  EXPECT_FALSE(g_currentView.flags[0] & kView1PanelCellLine);
  EXPECT_TRUE(g_currentView.flags[0] & kView1PaneSync) << "the other flags stay";
}

TEST_F(Services, AFilesNamedChartsAndTheLayersBlockChain) {
  const int file = CurrentFileId();
  EXPECT_EQ(FileChartList(file), FileGetChartList(static_cast<int16_t>(file)));
  int list = 0;
  void* before = FileGetChartList(static_cast<int16_t>(file));
  // Only the address of the local variable is used, as a value that cannot be there already. The
  // old list must be put back before the test ends and the variable with it.
  FileSetChartList(static_cast<int16_t>(file), &list);
  EXPECT_EQ(FileChartList(file), &list);
  FileSetChartList(static_cast<int16_t>(file), before);

  BlockChainFree();
  // The chain is emptied first so that the count starts at 0. Kept blocks are freed by the chain
  // and not here, and a null block is not counted.
  BlockChainKeep(DispBlockAlloc(40));
  BlockChainKeep(DispBlockAlloc(8));
  BlockChainKeep(nullptr);
  EXPECT_EQ(BlockChainCount(), 2);
  BlockChainFree();
  EXPECT_EQ(BlockChainCount(), 0);
  BlockChainFree();
  EXPECT_EQ(BlockChainCount(), 0) << "an empty chain frees nothing";
}
