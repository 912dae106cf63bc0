// The cell painter and the pane repaint in the started program: the device
// table's calls of a painted pane are logged (the direct table still draws),
// and the painted window is compared with its golden picture.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "attrstore.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "cellstore.h"
#include "dispwork.h"
#include "celltext.h"
#include "cellwrite.h"
#include "devops.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "fonttable.h"
#include "drawstream.h"
#include "drawxform.h"
#include "panepaint.h"
#include "printjob.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "sheetdisp.h"
#include "shell.h"
#include "valstack.h"
#include "view.h"
#include "view_fixture.h"

namespace {

// ------------------------------------------------------------ the log
struct Call {
  // The kind decides how the number fields are read: for a text, x1 is the width and y1 the mode,
  // so the tests below check a mode as y1. A rectangle has no text of its own; there the text
  // field holds "line" when bit 0 of its flags was set and is empty for a fill.
  std::string kind;   // "rect" or "text"
  int x0, y0, x1, y1;  // rect corners; text: x, y, width, mode
  int a, b, c;         // rect: fill, background, pattern; text: colour, vmode, font
  std::string text;
  int16_t clip[4];
};
// Shared by the logging hooks and the tests. It grows until it is cleared, so a test that calls
// PanePaint itself clears it first to see just that paint.
std::vector<Call> g_log;
// The selection's active range as the picture wants it.
// The lines drawn, as "x0,y0-x1,y1".
std::vector<std::string> g_lines;
// A lineTo call brings its end point only, so the start is kept here from the last moveTo.
int16_t g_moveX = 0, g_moveY = 0;
// Like the other hooks, it notes the call and hands it on to GdiDevice with the same arguments, so
// the window still gets its picture and the caller the device's own answer.
int LogMove(int16_t x, int16_t y) {
  g_moveX = x;
  g_moveY = y;
  return GdiDevice.moveTo(x, y);
}
int LogLine(int16_t x, int16_t y) {
  g_lines.push_back(std::to_string(g_moveX) + "," + std::to_string(g_moveY) + "-" + std::to_string(x) + "," +
                    std::to_string(y));
  return GdiDevice.lineTo(x, y);
}
// The list is cleared before the range is added, so the given range is the whole selection
// afterwards.
void SelectRange(CellAddr a, CellAddr b) {
  RangeDesc d{};
  MakeRangeDesc(&d, a, b);
  SelectionListClear();
  SelectionRangeAdd(&d);
}
// A rectangle call brings no colours or pattern. These keep what the last setting calls gave, for
// LogRect to store with the rectangle.
int16_t g_fill = 0, g_bg = 0, g_pattern = 0;

int LogBackground(int16_t c) {
  g_bg = c;
  return GdiDevice.setBackground(c);
}
// Setting a fill also puts the noted pattern back to 2, so a rectangle is logged with another
// pattern only when setPattern comes between setFill and the rectangle.
int LogFill(int16_t c) {
  g_fill = c;
  g_pattern = 2;
  return GdiDevice.setFill(c);
}
int LogPattern(int16_t p) {
  g_pattern = p;
  return GdiDevice.setPattern(p);
}
int LogRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  Call c{"rect", x0, y0, x1, y1, g_fill, g_bg, g_pattern, flags & 1 ? "line" : "", {}};
  // The clip is read at the moment of the call, since the painter changes it from cell to cell and
  // the tests judge by it how far a text may reach.
  ClipGet(c.clip);
  g_log.push_back(c);
  return GdiDevice.rectangle(x0, y0, x1, y1, flags);
}
int LogText(int16_t font, int16_t x, int16_t y, int16_t colour, int16_t mode, int16_t valign, int16_t width, int16_t r,
            int16_t attrs, char* text) {
  // A null text is logged as an empty one, because a std::string must not be made from a null
  // pointer. The arguments r and attrs are passed on but not logged.
  Call c{"text", x, y, width, mode, colour, valign, font, text ? text : "", {}};
  ClipGet(c.clip);
  g_log.push_back(c);
  return GdiDevice.text(font, x, y, colour, mode, valign, width, r, attrs, text);
}

// Starts from a copy of the direct table, so entries that are not replaced still draw. The moveTo
// and lineTo hooks are not put in here; the page break test installs them itself.
DeviceOps Logging() {
  DeviceOps o = GdiDevice;
  o.setBackground = LogBackground;
  o.setFill = LogFill;
  o.setPattern = LogPattern;
  o.rectangle = LogRect;
  o.text = LogText;
  return o;
}

// The cells' texts (the frame's are in stock fonts).
std::vector<Call> Texts(const std::string& which = "") {
  // Returns copies, so a result stays valid when g_log is cleared or grows. The test c >= 0 leaves
  // out the frame's letters and row numbers, whose stock fonts have negative numbers.
  std::vector<Call> out;
  for (const Call& c : g_log)
    if (c.kind == "text" && c.c >= 0 && (which.empty() || c.text == which)) out.push_back(c);
  return out;
}

// ------------------------------------------------------------ the sheet
CellAddr At(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }
// Both corners belong to the range: Range(0, 0, 0, 1) is A1:A2. Columns and rows count from 0, on
// sheet 0.
RangeDesc Range(int c0, int r0, int c1, int r1) { return RangeDesc{kRangeDescType, 0, At(c0, r0), At(c1, r1)}; }

// A failed ASSERT leaves only this helper, not the test that called it; the failure is recorded
// and the test runs on. The same holds for Number, Format and Style.
void Label(int column, int row, const char* text, char prefix = '\'') {
  ASSERT_EQ(CellPutLabel(At(column, row), text, prefix), 0);
}
void Number(int column, int row, double v) {
  // The value goes by way of the value stack: it is pushed first, and the cell write takes it from
  // there.
  VsPushFloat8(&v);
  ASSERT_EQ(CellPutStackNumber(At(column, row)), 0);
}
// Only the attribute bits in the mask change. The default 0x37F covers bits 0-6, which hold the
// format, and bits 8 and 9; bit 7 is left as it was unless a caller gives a mask of its own.
void Format(int column, int row, uint32_t word, uint32_t mask = 0x37F) {
  RangeDesc r = Range(column, row, column, row);
  ASSERT_EQ(RangeChangeAttrs(&r, mask, word), 0);
}
void Style(int c0, int r0, int c1, int r1, const StyleRecord& set) {
  // The keep record of zeros retains no bit of the old style, so the given record replaces it
  // whole. Font, fill and alignment for one cell must therefore come in one call; a second call
  // would undo the first.
  StyleRecord keep{};
  RangeDesc r = Range(c0, r0, c1, r1);
  ASSERT_EQ(RangeApplyStyle(&r, keep, set), 0);
}
StyleRecord Aligned(int horizontal) {
  StyleRecord s{};
  // The alignment stands from bit 2 of byte 5 upwards: 2 (right) gives 8, 3 (centre) gives 12 and
  // 5 (even) gives 20.
  s.b[5] = static_cast<uint8_t>(horizontal << 2);
  return s;
}

class Painter : public ViewProgram {
 protected:
  // Borrowed from the program in SetUp; the fixture does not free it.
  WindowRec* w = nullptr;
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    // A style table is attached only when the sheet has none, since Style needs one to write to.
    if (!SheetFormatTable(0)) {
      ASSERT_EQ(StyleTableAttach(0), 0);
    }
    w = CurrentWorksheetWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->children, nullptr);
    // The log is a global and outlives a test, so calls left by an earlier test in the same
    // process are dropped here.
    g_log.clear();
  }
  // Gives the live record, not a copy: tests write widths, topRow or pointerRow straight into it.
  // Such a write paints nothing by itself; the next PanePaint finds the change and picks its way
  // of repainting from it.
  SheetViewPos* Position() { return SheetPositionSelect(0, 0); }
  // Selects the area as the device with the logging table, as the sheet
  // painter pass does with the direct one.
  void Select() {
    // The logging table goes in after the area is selected and stays in force until
    // DeviceOpsInstall(false, false). PaintAll does that itself; a test that calls Select directly
    // has to do it at its end.
    ViewAreaSelect(w);
    Ops() = Logging();
  }
  // A whole repaint of pane 0, logged.
  void PaintAll() {
    Select();
    ViewRedrawMark();
    // Cleared after the selection and the mark, so the log holds the calls of this one paint.
    g_log.clear();
    uint16_t flags = 0;
    PanePaint(0, &flags);
    // What the sheet painter pass clears after its panes.
    DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw);
    // The redraw mark and this one are taken back together, so that a later PanePaint is free to
    // scroll or update instead of painting the whole pane again.
    g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
    DeviceOpsInstall(false, false);
  }
  // The file's format set with its fonts, as a file read in place gets it.
  void FileFonts() {
    // Must run before a test copies FontRecordById(0), which is dereferenced without a check
    // there. Callers wrap it in ASSERT_NO_FATAL_FAILURE, because the ASSERTs here end only this
    // helper.
    ASSERT_EQ(ViewEventListener(kViewEventReadInPlace, 1, 0, nullptr, 0), 0);
    ASSERT_NE(FontRecordById(0), nullptr);
  }
  // Rests on the pane's metrics, which a paint sets, so tests paint before they ask for a place.
  int X(int column) { return ColumnLeftX(column); }
  // This is the first unit past the column, equal to the left edge of the next one; the last unit
  // inside the column is Right(column) - 1, which is what the clip checks compare with.
  int Right(int column) { return ColumnLeftX(column) + ColumnWidthUnits(column); }
};

::testing::AssertionResult WindowMatchesGolden(HWND window, const char* name) {
  // The capture is kept in the temporary directory under the golden picture's name, so both can be
  // compared by eye after a failure.
  const std::string actual = std::string(VLX_TEST_TMP) + "/" + name + ".png";
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  if (!UserCaptureWindowPng(window, actual.c_str())) return ::testing::AssertionFailure() << "no capture";
  const char* update = getenv("VLX_UPDATE_GOLDEN");
  // With VLX_UPDATE_GOLDEN set to 1 the capture replaces the golden picture before the comparison,
  // which then compares the capture with its own copy and passes.
  if (update != nullptr && std::string(update) == "1")
    std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
  std::ifstream a(actual, std::ios::binary), b(golden, std::ios::binary);
  if (!b) return ::testing::AssertionFailure() << "no golden picture; the capture is " << actual;
  // The two PNG files are compared byte for byte, so a single changed pixel fails the test.
  std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
  if (got != want) return ::testing::AssertionFailure() << "differs from the golden picture; see " << actual;
  return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------ labels

TEST_F(Painter, ALabelRunsOverEmptyCellsAndStopsAtAValue) {
  Label(0, 0, "A label far too long for its cell");
  PaintAll();
  auto t = Texts("A label far too long for its cell");
  ASSERT_EQ(t.size(), 1u);
  // A left-aligned text starts one unit inside its cell.
  EXPECT_EQ(t[0].x0, X(0) + 1);
  EXPECT_EQ(t[0].y1, kTextLeft);
  // The rest of row 1 is empty, so the room of the text runs on beyond column B.
  EXPECT_GT(t[0].clip[2], Right(1));   // past B1 and C1
  Number(2, 0, 5);
  PaintAll();
  t = Texts("A label far too long for its cell");
  ASSERT_EQ(t.size(), 1u);
  // The value in C1 ends the run. The clip's right edge is the last unit of B1, hence the 1 taken
  // off.
  EXPECT_EQ(t[0].clip[2], Right(1) - 1);   // cut at the end of B1
  EXPECT_EQ(t[0].clip[0], X(0));
}

TEST_F(Painter, LabelPrefixesChooseTheirModes) {
  // Bit 0 of byte 6 marks a wrapped cell. In G3 it keeps a text that begins with a quote within
  // the cell, in the mode kTextRightIn, where the same start in D3 gives kTextEndsAt.
  StyleRecord wrapped = Aligned(0);
  wrapped.b[6] = 0x01;
  Style(6, 2, 6, 2, wrapped);
  struct Case {
    int column, row;
    const char* text;
    char prefix;
    int16_t mode;
    int x;   // 0 the cell's left, 1 its right, 2 its middle, 3 left + 1
  } cases[] = {
      {1, 2, "left", '\'', kTextLeft, 3},       {2, 2, "right", '"', kTextRightIn, 0},
      {3, 2, "\"hard right", '"', kTextEndsAt, 1}, {4, 2, "mid", '^', kTextCentreIn, 0},
      {5, 2, "^on mid", '^', kTextCentreOn, 2},  {6, 2, "\"wrapped", '"', kTextRightIn, 0},
      {7, 2, "bar", '|', kTextLeft, 3},
  };
  for (const Case& c : cases) Label(c.column, c.row, c.text, c.prefix);
  PaintAll();
  for (const Case& c : cases) {
    std::string shown = c.text;
    // In the two modes that place a text by its end or its middle, the first character is taken as
    // a sign and not drawn: "^on mid" is looked up as "on mid". The wrapped label keeps its quote
    // and is looked up whole.
    if (c.mode == kTextEndsAt || c.mode == kTextCentreOn) shown = shown.substr(1);
    const auto t = Texts(shown);
    ASSERT_EQ(t.size(), 1u) << c.text;
    EXPECT_EQ(t[0].y1, c.mode) << c.text;
    // The place means something different in each mode: the cell's left for texts laid out within
    // the width, its right edge for a text that ends there, its middle for a text centred on a
    // point.
    const int want = c.x == 0 ? X(c.column) : c.x == 1 ? Right(c.column) : c.x == 2 ? (X(c.column) + Right(c.column)) / 2 : X(c.column) + 1;
    EXPECT_EQ(t[0].x0, want) << c.text;
  }
}

TEST_F(Painter, AQuotedLabelSpillsLeftOverEmptyCells) {
  Label(3, 1, "\"a right-aligned label", '"');
  PaintAll();
  const auto t = Texts("a right-aligned label");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].y1, kTextEndsAt);
  // In this mode x is where the text ends, so the label is pinned to the right edge of D2 and
  // grows to the left.
  EXPECT_EQ(t[0].x0, Right(3));
  EXPECT_EQ(t[0].clip[0], g_paneLayoutMetrics.xc);   // nothing drawn before it in the row
}

TEST_F(Painter, ARightAlignedLabelRightOfTheWindowShowsIntoView) {
  // The first paint sets the metrics that X and the pane's right edge depend on in the search
  // below.
  PaintAll();
  int beyond = 0;
  while (X(beyond) < g_paneLayoutMetrics.x1) ++beyond;
  // The search stops at the first column that starts at or past the pane's right edge; two more
  // columns put the label's cell well outside the view.
  beyond += 2;
  Style(beyond, 3, beyond, 3, Aligned(2));
  Label(beyond, 3, "from far right, a long label", '"');
  PaintAll();
  const auto t = Texts("from far right, a long label");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0].y1, kTextEndsAt);
  EXPECT_GT(t[0].x0, g_paneLayoutMetrics.x1);   // ends at its own cell's right edge
  EXPECT_LT(t[0].clip[0], g_paneLayoutMetrics.x1);   // and is clipped into the pane
}

TEST_F(Painter, ARepeatLabelFillsItsCellOrItsTextRange) {
  // Column B gets five characters of width, so that the repeated text has a small room that
  // differs from the range's below.
  Position()->widths[1] = 5;
  Label(1, 4, "ab", '\\');
  StyleRecord range{};
  // Bit 3 of byte 6 joins cells to a text range. Set on B6:D6 it gives the label in B6 the width
  // of all three columns, where B5 has only its own.
  range.b[6] = 0x08;
  Style(1, 5, 3, 5, range);
  Label(1, 5, "ab", '\\');
  PaintAll();
  const auto t = Texts("ab");
  // The calls are in painting order, row by row from the top, so t[0] is the label of row 5 and
  // t[1] that of row 6.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].y1, kTextRepeat);
  EXPECT_EQ(t[0].x1, ColumnWidthUnits(1));
  EXPECT_EQ(t[0].clip[2], Right(1) - 1);
  EXPECT_EQ(t[1].x1, ColumnWidthUnits(1) + ColumnWidthUnits(2) + ColumnWidthUnits(3));
  EXPECT_EQ(t[1].clip[2], Right(3) - 1);
}

TEST_F(Painter, EvenAlignmentJustifiesUnlessTheTextEndsAParagraph) {
  Style(0, 6, 0, 7, Aligned(5));
  Label(0, 6, "spread these words out");
  Label(0, 7, "a sentence.");
  PaintAll();
  ASSERT_EQ(Texts("spread these words out").size(), 1u);
  EXPECT_EQ(Texts("spread these words out")[0].y1, kTextJustify);
  ASSERT_EQ(Texts("a sentence.").size(), 1u);
  // The text ends in a full stop, so it counts as the end of a paragraph and is not spread,
  // although the cell has the same even alignment.
  EXPECT_EQ(Texts("a sentence.")[0].y1, kTextLeft);
}

// ------------------------------------------------------------ numbers

TEST_F(Painter, NumbersAreRightAlignedAndTooWideOnesBecomeAsterisks) {
  // Four characters of width cannot hold the six digits of 123456.
  Position()->widths[0] = 4;
  Number(0, 0, 123456);
  Number(1, 0, 42);
  PaintAll();
  // What A1 hands on is drawn as a row of asterisks filling the cell.
  const Call* a1 = nullptr;
  // The painter hands on the number with the width it may fill, so the cell is found by its place
  // and not by a text of asterisks.
  for (const Call& c : g_log)
    if (c.kind == "text" && c.c >= 0 && c.x0 == X(0)) a1 = &c;
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->y1, kTextNumberRight);
  EXPECT_LT(a1->x1, ColumnWidthUnits(0));
  TextLayoutInfo info{};
  // The switch to asterisks is made in the layout. The logged font, mode and width are run through
  // it again: the mode becomes kTextRepeat and the text a single "*", repeated across the cell.
  TextLayout(static_cast<int16_t>(a1->c), a1->y1, static_cast<int16_t>(a1->x1), a1->text.c_str(), false, &info);
  EXPECT_EQ(info.mode, kTextRepeat);
  EXPECT_STREQ(info.text, "*");
  ASSERT_EQ(Texts("42").size(), 1u);
  EXPECT_EQ(Texts("42")[0].y1, kTextNumberRight);
  EXPECT_EQ(Texts("42")[0].x0, X(1));
}

TEST_F(Painter, NegativesAreRedAndZeroShowsTheSheetsZeroText) {
  StyleRecord red{};
  // Bit 1 of byte 6 asks for negatives in red. A2 has the same style but holds 5, which shows that
  // the sign decides and not the style alone.
  red.b[6] = 0x02;
  Style(0, 0, 0, 1, red);
  Number(0, 0, -5);
  Number(0, 1, 5);
  Number(1, 0, 0);
  ASSERT_EQ(SheetSetDefaultText(0, 1, "nil"), 0);
  PaintAll();
  const auto neg = Texts("-5");
  ASSERT_EQ(neg.size(), 1u);
  // 129 is the colour index of red.
  EXPECT_EQ(neg[0].a, 129);
  ASSERT_EQ(Texts("5").size(), 1u);
  EXPECT_NE(Texts("5")[0].a, 129);
  EXPECT_EQ(Texts("nil").size(), 1u);
}

TEST_F(Painter, ParenthesisedNegativesLineUpWithPositives) {
  Number(0, 0, -12.5);
  Number(0, 1, 12.5);
  // Currency shows negatives in parentheses.
  Format(0, 0, 0x22);
  Format(0, 1, 0x22);
  PaintAll();
  const Call* neg = nullptr;
  const Call* pos = nullptr;
  // Both pointers reach into g_log and hold only while nothing is added to it; no paint may come
  // between this search and the checks.
  for (const Call& c : g_log) {
    if (c.kind != "text") continue;
    if (c.text.find('(') != std::string::npos) neg = &c;
    if (c.text.find("12.50") != std::string::npos && c.text.find('(') == std::string::npos) pos = &c;
  }
  ASSERT_NE(neg, nullptr);
  ASSERT_NE(pos, nullptr);
  // The text in parentheses ends with a closing parenthesis and the two control bytes 01 and 1B.
  // Place and width are the same for both numbers, so what lines up their digits lies in the text
  // itself.
  EXPECT_EQ(neg->text.substr(neg->text.size() - 3), std::string(")\x01\x1B"));
  EXPECT_EQ(neg->x0, pos->x0);
  EXPECT_EQ(neg->x1, pos->x1);
}

// ------------------------------------------------------------ borders

TEST(Borders, StrengthsAndTheColourTieRule) {
  // Each pair is a style and a colour. The style is settled first by its strength; the colours
  // decide only when the styles are equally strong.
  struct Case {
    BorderSide own, neighbour, won;
  } cases[] = {
      {{3, 2}, {1, 4}, {3, 2}},    // thick over thin
      {{1, 4}, {3, 2}, {3, 2}},
      {{2, 0}, {3, 0}, {2, 0}},    // double is the strongest
      {{1, 2}, {1, 4}, {1, 4}},    // equal: blue (29) over red (23)
      {{1, 4}, {1, 2}, {1, 4}},    // equal: the stronger colour of either
      {{1, 3}, {1, 3}, {1, 3}},
      {{4, 5}, {0, 0}, {4, 5}},
      {{0, 9}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    // A side without a style loses its colour too: {0, 9} against {0, 0} gives {0, 0}.
    const BorderSide w = BorderMerge(c.own, c.neighbour);
    EXPECT_EQ(w.style, c.won.style) << int(c.own.style) << "/" << int(c.neighbour.style);
    EXPECT_EQ(w.colour, c.won.colour) << int(c.own.colour) << "/" << int(c.neighbour.colour);
  }
  // The index is the style, the value its strength. Thin (1) has 6, thick (3) has 7 and double (2)
  // has 8, so thick wins over thin and double over thick, though 3 is the larger style number.
  const int order[9] = {0, 6, 8, 7, 2, 1, 5, 4, 3};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(BorderStrength(s), order[s]);
  EXPECT_EQ(BorderStrength(15), 0);   // a damaged style draws nothing
  EXPECT_EQ(BorderColorStrength(0), 32);
  EXPECT_EQ(BorderColorStrength(31), BorderColorStrength(15));
}

TEST_F(Painter, AThickTopOverAThinBottomIsOneThickLine) {
  StyleRecord below{}, above{};
  below.b[10] = 3;                 // top thick
  // Colours and styles sit in separate bytes. The top colour starts at bit 2 of byte 7, so 2 << 2
  // is red for the thick line set in the low half of byte 10.
  below.b[7] = static_cast<uint8_t>(2 << 2);   // top colour red
  above.b[9] = static_cast<uint8_t>(1 << 2);   // bottom thin
  Style(1, 3, 1, 3, below);
  Style(1, 2, 1, 2, above);
  PaintAll();
  const int top = RowTopY(3);
  int lines = 0;
  // A thick line comes as two flat rectangles flagged as lines, one at the row's top and one a
  // unit lower. Both cells claim this edge, and two in the winner's colour show that the merged
  // side was drawn.
  for (const Call& c : g_log)
    if (c.kind == "rect" && c.text == "line" && c.x0 >= X(1) && c.x1 <= Right(1) && c.y0 == c.y1 &&
        (c.y0 == top || c.y0 == top + 1) && c.a == BasicColorIndex(2))
      ++lines;
  EXPECT_EQ(lines, 2);
}

TEST_F(Painter, ADamagedStyleDrawsWithinItsTables) {
  StyleRecord bad;
  // With all bits set, each field of the record holds its largest value, past the styles and fonts
  // that exist. The painter must bound its lookups and still draw the label in the middle.
  std::memset(bad.b, 0xFF, sizeof bad.b);
  Style(0, 0, 2, 2, bad);
  Label(1, 1, "still here");
  PaintAll();
  EXPECT_EQ(Texts("still here").size(), 1u);
}

// ------------------------------------------------------------ the repaint

TEST_F(Painter, OneRowDownScrollsAndPaintsOneRowAPageDownPaintsAll) {
  for (int r = 0; r < 80; ++r) Number(0, r, r + 1000);
  PaintAll();
  // The repaint kinds seen in these tests are 0 nothing painted, 1 whole pane, 2 scrolled, 4 one
  // rectangle and 5 a plain update.
  ASSERT_EQ(PaneRepaintKindLast(), 1);
  Select();
  g_log.clear();
  // With -1 no rectangle is pending, so the change of topRow alone decides how the pane is
  // repainted.
  w->updateLeft = -1;
  Position()->topRow = 1;
  uint16_t flags = 0;
  PanePaint(0, &flags);
  EXPECT_EQ(PaneRepaintKindLast(), 2);
  // Only the rows that the scroll uncovered at the bottom are painted: the
  // new row and the one that was cut by the pane's edge before.
  const int h = WorkRowHeightUnits(0);
  int numbers = 0;
  for (const Call& c : Texts()) {
    ++numbers;
    // Three row heights up from the pane's bottom leave room for the new row and the formerly cut
    // one; a number logged higher up would mean that rows moved by the scroll were painted again.
    EXPECT_GT(c.y0, g_paneLayoutMetrics.y1 - 3 * h) << c.text;
  }
  EXPECT_GE(numbers, 1);
  EXPECT_LE(numbers, 2);
  int shown = 0;
  // Counts the rows from row index 1 down to the pane's bottom, a cut one included. Topping the
  // view at 1 + shown leaves none of them in it, so nothing can be kept by scrolling and the whole
  // pane is painted.
  for (int y = g_paneLayoutMetrics.ys, r = 1; y < g_paneLayoutMetrics.y1; ++r) {
    y += WorkRowHeightUnits(r);
    ++shown;
  }
  g_log.clear();
  Position()->topRow = static_cast<uint16_t>(1 + shown);
  PanePaint(0, &flags);
  EXPECT_EQ(PaneRepaintKindLast(), 1);
  DeviceOpsInstall(false, false);
}

// Turned text reaches beyond its row, so a pane showing some is painted
// afresh instead of scrolled.
TEST_F(Painter, ARowWithTurnedTextIsPaintedAgainNotScrolled) {
  ASSERT_NO_FATAL_FAILURE(FileFonts());
  for (int r = 0; r < 80; ++r) Number(0, r, r + 1000);
  FontDescription f = *FontRecordById(0);
  f.escapement = 450;
  const int turned = FontFindOrAdd(&f, false);
  ASSERT_GE(turned, 0);
  StyleRecord s = Aligned(0);
  // The font number takes twelve bits: the low eight in byte 0, the next four in the lower half of
  // byte 1. Font 300 is 0x12C and becomes 0x2C and 0x01. The upper bits of byte 1 hold the
  // underline, so they are masked off.
  s.b[0] = static_cast<uint8_t>(turned & 0xFF);
  s.b[1] = static_cast<uint8_t>((turned >> 8) & 0x0F);
  Style(1, 5, 1, 5, s);
  Label(1, 5, "Slanted");
  PaintAll();
  Select();
  g_log.clear();
  w->updateLeft = -1;
  Position()->topRow = 1;
  uint16_t flags = 0;
  PanePaint(0, &flags);
  EXPECT_EQ(PaneRepaintKindLast(), 1) << "a full repaint";
  // One call shows that the turned label was drawn afresh in its new place.
  EXPECT_EQ(Texts("Slanted").size(), 1u);
  // Once the turned row has left the pane, a one-row step scrolls again.
  Position()->topRow = 6;
  // This paint only brings the view to where the turned row is out of sight. The step from 6 to 7
  // after it is the one that is judged.
  PanePaint(0, &flags);
  g_log.clear();
  Position()->topRow = 7;
  PanePaint(0, &flags);
  EXPECT_EQ(PaneRepaintKindLast(), 2) << "scrolled";
  DeviceOpsInstall(false, false);
}

TEST_F(Painter, TheLastRowsAndColumnsAreNeverPaintedPast8192And256) {
  Label(255, 8191, "last");
  // From row index 8185 and column index 250 only seven rows and six columns are left, fewer than
  // the pane has room for, so the painter meets both ends of the sheet.
  Position()->topRow = 8185;
  Position()->leftColumn = 250;
  PaintAll();
  EXPECT_EQ(Texts("last").size(), 1u);
  bool iv = false;
  for (const Call& c : g_log) {
    // The frame's texts are looked at here, told by their negative stock fonts. IV is column index
    // 255; IW or 8193 would name a column or row that does not exist.
    if (c.kind != "text" || c.c >= 0) continue;
    if (c.text == "IV") iv = true;
    EXPECT_NE(c.text, "IW");
    EXPECT_NE(c.text, "8193");
  }
  EXPECT_TRUE(iv);
}

TEST_F(Painter, ARegionAskingPastTheCachesPaintsWithinBounds) {
  for (int r = 0; r < 3; ++r) Number(0, r, r + 1);
  PaintAll();
  Select();
  g_log.clear();
  PaintRegion r{};
  r.firstColumn = 0;
  r.firstRow = 0;
  // The ends lie far beyond both the caches and the sheet, so the painter has to look up sizes
  // past the cached ones itself and stop at the sheet's last row and column.
  r.endColumn = 0x7FFF;
  r.endRow = 0x7FFF;
  r.everyRow = 1;
  r.rowsCached = 1;       // valid for the first 100 rows only
  r.columnsCached = 1;    // and the first 25 columns
  for (int i = 0; i < kPaintCachedRows; ++i) {
    r.rowHeights[i] = static_cast<int16_t>(WorkRowHeightUnits(i));
    // The baseline must lie within the row; three units above its bottom will do, as the test
    // looks only at which texts are drawn.
    r.baselines[i] = static_cast<int16_t>(WorkRowHeightUnits(i) - 3);
  }
  for (int i = 0; i < kPaintCachedColumns; ++i) r.columnWidths[i] = static_cast<int16_t>(ColumnWidthUnits(i));
  EXPECT_EQ(CellRowsPaint(&r), 1);
  EXPECT_EQ(Texts("1").size(), 1u);
  // A first row and column far past the sheet paint nothing and stop.
  g_log.clear();
  // 0x7000 is 28672, past the 8192 rows and the 256 columns. The start then lies beyond the sheet,
  // and the loops must end without reading a cell.
  r.firstRow = 0x7000;
  r.firstColumn = 0x7000;
  CellRowsPaint(&r);
  EXPECT_TRUE(Texts().empty());
  DeviceOpsInstall(false, false);
}

TEST_F(Painter, AHiddenColumnShownForNowHasAStarInTheFrame) {
  // A saved width of 255 marks a hidden column, while its width in use stays as it was and shows
  // it. The frame's letter carries a star for this.
  Position()->savedWidths[2] = 255;
  PaintAll();
  bool starred = false;
  for (const Call& c : g_log)
    if (c.kind == "text" && c.c < 0 && c.text == "C*") starred = true;
  EXPECT_TRUE(starred);
}

TEST_F(Painter, EqualFillsMakeOneRectangleAndZeroWidthColumnsArePassed) {
  StyleRecord shaded{};
  shaded.b[3] = 50;
  // Bit 0 of byte 4 says that the background colour in byte 3 counts; without it the 50 would have
  // no effect.
  shaded.b[4] = 0x01;
  Style(0, 2, 3, 2, shaded);
  Position()->widths[1] = 0;   // B hidden inside the run
  Label(0, 3, "runs over the hidden column and on");
  PaintAll();
  int fills = 0;
  for (const Call& c : g_log)
    if (c.kind == "rect" && c.text.empty() && c.a == 50) {
      // One rectangle has to span A3 to D3. A painter that broke the run at the hidden column B
      // would log two, and neither would have both of these edges.
      ++fills;
      EXPECT_EQ(c.x0, X(0));
      EXPECT_EQ(c.x1, Right(3));
    }
  EXPECT_EQ(fills, 1);
  // The erased region draws no sheet background over the plain cells again.
  const int top = RowTopY(3);
  // Row 4 has no fill of its own. A fill that starts at its top would be the background painted a
  // second time over the area already erased.
  for (const Call& c : g_log)
    if (c.kind == "rect" && c.text.empty() && c.y0 == top) ADD_FAILURE() << "a fill at row 4: " << c.a;
  const auto t = Texts("runs over the hidden column and on");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_GT(t[0].clip[2], Right(2));
}

TEST_F(Painter, UnprotectedCellsShowInBlue) {
  Label(0, 0, "open");
  Label(0, 1, "kept");
  // The mask names the protection bit but the word 0x71 leaves it clear, so it is taken away. With
  // the default mask, which does not hold that bit, the cell would stay protected.
  Format(0, 0, 0x71, kAttrFormatMask | kAttrProtected);   // protection bit clear
  PaintAll();
  ASSERT_EQ(Texts("open").size(), 1u);
  EXPECT_EQ(Texts("open")[0].a, 168);
  ASSERT_EQ(Texts("kept").size(), 1u);
  EXPECT_EQ(Texts("kept")[0].a, SheetTextColor());
}

TEST_F(Painter, AStyledCellsFontAlignmentAndColourReachItsText) {
  ASSERT_NO_FATAL_FAILURE(FileFonts());
  FontDescription bold = *FontRecordById(0);
  bold.style = static_cast<uint8_t>(bold.style | kFontBold | kFontItalic);
  // In a font record the field underlineStyle holds the font's colour.
  bold.underlineStyle = 50;   // the font's own colour
  const int number = FontFindOrAdd(&bold, false);
  ASSERT_GT(number, 0);
  StyleRecord styled = Aligned(2);
  styled.b[0] = static_cast<uint8_t>(number & 0xFF);
  styled.b[1] = static_cast<uint8_t>((number >> 8) & 0x0F);
  Style(1, 1, 1, 1, styled);
  Label(1, 1, "Styled");
  Label(1, 2, "Plain");
  PaintAll();
  // Drawn in its own cell, and from the empty cell on its left that its
  // right-aligned text may reach.
  const auto t = Texts("Styled");
  ASSERT_FALSE(t.empty());
  // The text may be logged more than once, but each call must bring the place, font and colour of
  // B2, not those of the cell it was drawn from.
  for (const Call& c : t) {
    EXPECT_EQ(c.c, number);
    EXPECT_EQ(c.a, 50);
    EXPECT_EQ(c.y1, kTextRightIn);
    EXPECT_EQ(c.x0, X(1));
  }
  ASSERT_EQ(Texts("Plain").size(), 1u);
  EXPECT_EQ(Texts("Plain")[0].c, 0);
  // The font selected for the cell is the bold italic one.
  Select();
  // The log shows only the font's number. Here the font is really selected, and the device context
  // is asked for its metrics to see that the number leads to a bold italic face.
  CellFontMetrics fm{};
  CellFontSelect(static_cast<int16_t>(number), &fm, 0);
  TEXTMETRIC tm{};
  GetTextMetrics(Device().dc, &tm);
  EXPECT_GE(tm.tmWeight, FW_BOLD);
  EXPECT_NE(tm.tmItalic, 0);
  DeviceOpsInstall(false, false);
}

TEST_F(Painter, TheSheetDefaultsNegativeColourReachesCellsOfTheDefaultFormat) {
  // The bit 0x100 in the sheet's default attributes is the counterpart of the red negatives in a
  // cell's style. It serves A1, which has no format of its own, and is taken back at the end.
  ASSERT_EQ(SheetDefaultAttrChange(0, 0x100, 0x100), 0);
  Number(0, 0, -3);
  PaintAll();
  const auto t = Texts("-3");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].a, 129);
  ASSERT_EQ(SheetDefaultAttrChange(0, 0x100, 0), 0);
}

TEST_F(Painter, ASheetsOwnColoursComeFromItsRecord) {
  Label(0, 0, "own");
  SheetAttrRecord* rec = SheetAttrRecordGet(0);
  ASSERT_NE(rec, nullptr);
  // The record is the sheet's own, so both words are kept and put back after the test.
  const uint16_t kept[2] = {rec->metrics[0], rec->metrics[1]};
  PaintAll();
  ASSERT_EQ(Texts("own").size(), 1u);
  EXPECT_EQ(Texts("own")[0].a, DisplayColoursGet().defaultText) << "no colour of its own";
  // Entry 0 is the text colour and entry 1 the background. Bit 8 says that the sheet has a colour
  // of its own, and the low byte is its index: 0x104 is colour 4, 0x132 is colour 50.
  rec->metrics[0] = 0x100 | 4;
  rec->metrics[1] = 0x100 | 50;
  PaintAll();
  ASSERT_EQ(Texts("own").size(), 1u);
  EXPECT_EQ(Texts("own")[0].a, 4);
  bool filled = false;
  // Asks for a fill wider than columns A and B together, so that the sheet's background is meant
  // and not the fill of a single cell.
  for (const Call& c : g_log) filled |= c.kind == "rect" && c.text.empty() && c.a == 50 && c.x1 - c.x0 > Right(1) - X(0);
  EXPECT_TRUE(filled) << "the cells filled in the sheet's background";
  rec->metrics[0] = 4;   // bit 8 clear: not its own
  EXPECT_EQ(SheetTextColor(), DisplayColoursGet().defaultText);
  rec->metrics[0] = kept[0];
  rec->metrics[1] = kept[1];
}

TEST_F(Painter, DropShadowsFallOnTheCellsBelowAndRight) {
  const uint8_t shadow = 100;
  // A colour that nothing else on this sheet is filled with, so the shadow's rectangles can be
  // picked out of the log by it.
  ASSERT_EQ(DisplayOptionSet(&shadow, 0, 899), 0);
  StyleRecord cast{};
  cast.b[6] = 0x10;
  Style(1, 1, 1, 1, cast);   // B2
  PaintAll();
  const int dx = g_currentView.shadowDx, dy = g_currentView.shadowDy;
  ASSERT_GT(dx, 0);
  ASSERT_GT(dy, 0);
  std::vector<Call> fills;
  for (const Call& c : g_log)
    if (c.kind == "rect" && c.text.empty() && c.a == shadow) fills.push_back(c);
  const int top2 = RowTopY(1), top3 = RowTopY(2), bottom2 = top3;
  // The shadow is the rectangle of B2 moved by dx and dy. What sticks out falls on three
  // neighbours, and each paints its own part: C2 from dy below its top, B3 from dx to the right of
  // its left edge, C3 the corner between them.
  struct Want {
    int x0, y0, x1, y1;
  } want[] = {
      {X(2), top2 + dy, X(2) + dx, bottom2},        // C2: a strip along its left
      {X(1) + dx, top3, Right(1), top3 + dy},       // B3: a strip along its top
      {X(2), top3, X(2) + dx, top3 + dy},           // C3: the corner
  };
  // The number is checked as well as the places, so an additional shadow anywhere in the pane
  // fails too.
  ASSERT_EQ(fills.size(), std::size(want));
  for (const Want& w : want) {
    bool found = false;
    for (const Call& c : fills) found |= c.x0 == w.x0 && c.y0 == w.y0 && c.x1 == w.x1 && c.y1 == w.y1;
    EXPECT_TRUE(found) << w.x0 << "," << w.y0 << "-" << w.x1 << "," << w.y1;
  }
  // The cell that casts the shadow draws none on itself; off, none at all.
  for (const Call& c : fills) EXPECT_FALSE(c.x0 >= X(1) && c.x1 <= Right(1) && c.y0 >= top2 && c.y1 <= bottom2);
  // The switch and the colours are shared by the program, so both are put back once the paint
  // without shadows has been checked.
  g_currentView.shadowSwitch = 0;
  PaintAll();
  for (const Call& c : g_log) EXPECT_FALSE(c.kind == "rect" && c.text.empty() && c.a == shadow);
  g_currentView.shadowSwitch = 1;
  DisplayColoursReset();
}

TEST_F(Painter, ColumnsAndRowsFitThePaneAndBringAnItemIntoView) {
  PaintAll();
  Select();
  const PaneMetrics& m = g_paneLayoutMetrics;
  const int space = m.x1 - m.xc, unit = ColumnWidthUnits(0);
  ASSERT_GT(unit, 0);
  PaintRegion r{};
  const int n = ColumnsFit(&r, 0);
  // The division rounds up so that a column cut by the edge counts: a space of 100 with columns of
  // 30 gives (100 + 29) / 30 = 4.
  EXPECT_EQ(n, (space + unit - 1) / unit) << "the last column shown in part counts";
  EXPECT_EQ(r.columnsCached, 1);
  for (int i = 0; i < n; ++i) EXPECT_EQ(r.columnWidths[i], unit) << i;
  // A column past the last whole one becomes the last whole one.
  ColumnsFit(&r, 40);
  const int left = Position()->leftColumn;
  // From left to 40 there are 40 - left + 1 columns. They fit, and one more would not, so the view
  // moved no further than it had to. This works because the columns all have the same width.
  EXPECT_LE((40 - left + 1) * unit, space);
  EXPECT_GT((40 - left + 2) * unit, space);
  // One left of the view brings the left column back to it.
  ColumnsFit(&r, 3);
  EXPECT_EQ(Position()->leftColumn, 3);
  // Rows: heights and baselines cached, a far row shown whole at the bottom.
  const int rowSpace = m.y1 - m.yc, h = WorkRowHeightUnits(0);
  const int rows = RowsFit(0, &r);
  // ColumnsFit moved the view to column 3; it goes back to the first column before the rows are
  // tested.
  Position()->leftColumn = 0;
  EXPECT_EQ(rows, (rowSpace + h - 1) / h);
  EXPECT_EQ(r.rowsCached, 1);
  EXPECT_EQ(r.rowHeights[1], h);
  EXPECT_GT(r.baselines[1], 0);
  EXPECT_LT(r.baselines[1], h);
  RowsFit(500, &r);
  const int top = Position()->topRow;
  // The same pair of bounds as for the columns: row 500 is shown whole, and there is no room for
  // one more row above.
  EXPECT_LE((500 - top + 1) * h, rowSpace);
  EXPECT_GT((500 - top + 2) * h, rowSpace);
  Position()->topRow = 0;
  DeviceOpsInstall(false, false);
}

TEST_F(Painter, ARectangleCoversTheIndicesOfItsCells) {
  PaintAll();
  Select();
  const PaneMetrics& m = g_paneLayoutMetrics;
  PaintRegion r{};
  // Inside B2:C3.
  RECT inside{static_cast<int16_t>(X(1) + 2), static_cast<int16_t>(RowTopY(1) + 1), static_cast<int16_t>(Right(2) - 2),
              static_cast<int16_t>(RowTopY(3) - 1)};
  // The flag is set by hand so that the test can see whether RegionFromRect clears it. It stays
  // for a rectangle inside the cells and is cleared for one that touches the frame, which then has
  // to be drawn again.
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] | kView1FrameDrawn);
  EXPECT_EQ(RegionFromRect(&inside, &r), 1);
  EXPECT_EQ(r.firstColumn, 1);
  // The ends are one past the last cell: B2:C3 has columns 1 to 2 and rows 1 to 2, so both ends
  // are 3.
  EXPECT_EQ(r.endColumn, 3);
  EXPECT_EQ(r.firstRow, 1);
  EXPECT_EQ(r.endRow, 3);
  EXPECT_NE(g_currentView.flags[0] & kView1FrameDrawn, 0) << "the frame was not reached";
  // From the frame's corner into A1.
  RECT corner{m.x0, m.y0, static_cast<int16_t>(X(0) + 1), static_cast<int16_t>(RowTopY(0) + 1)};
  EXPECT_EQ(RegionFromRect(&corner, &r), 1);
  EXPECT_EQ(r.firstColumn, 0);
  EXPECT_EQ(r.endColumn, 1);
  EXPECT_EQ(r.endRow, 1);
  EXPECT_EQ(g_currentView.flags[0] & kView1FrameDrawn, 0);
  // Only the frame: no cells.
  RECT frame{m.x0, m.y0, static_cast<int16_t>(m.xc - 1), m.y1};
  // Zero means that there are no cells to paint, either because the rectangle lies in the frame
  // alone or because there is no rectangle.
  EXPECT_EQ(RegionFromRect(&frame, &r), 0);
  EXPECT_EQ(RegionFromRect(nullptr, &r), 0);
  DeviceOpsInstall(false, false);
}

TEST_F(Painter, ThePaneRecordsThroughTheRecordingTable) {
  Label(0, 0, "recorded label");
  Number(1, 1, 4242);
  const std::string host = std::string(VLX_TEST_TMP) + "/PANE.STR";
  char dos[260] = "";
  ASSERT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
  Select();
  // Replaces the logging table that Select has just put in, so this paint is recorded and g_log
  // gets nothing. The table, the stream state and the file must be in place before the paint.
  DeviceOpsInstall(true, false);
  DrawStreamStateSet(kDrawStreamFile);
  ASSERT_NE(StreamFileCreate(dos), 0);
  ViewRedrawMark();
  uint16_t flags = 0;
  PanePaint(0, &flags);
  // The file is closed before it is read, so that the last records are in it.
  EXPECT_EQ(StreamFileClose(), 0);
  DeviceOpsInstall(false, false);
  std::ifstream in(host, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The label and the number are in the stream as text records.
  EXPECT_NE(bytes.find("recorded label"), std::string::npos);
  EXPECT_NE(bytes.find("4242"), std::string::npos);
  EXPECT_GT(bytes.size(), 200u);
  std::filesystem::remove(host);
}

// ------------------------------------------------------------ golden streams

// The records of a recorded stream as lines of text: the opcode's name and
// its 16-bit arguments; a text record's place, room and text (bytes outside
// 32-126 as \xNN).
std::string StreamListing(const std::string& bytes) {
  static const std::map<int, const char*> names = {
      {0x62, "text-transform"}, {0x63, "text-angle"}, {0x64, "window-begin"}, {0x65, "reset"},
      {0x66, "save"}, {0x67, "restore"}, {0x68, "rect-map"}, {0x69, "kind"}, {0x6A, "translate"},
      {0x6B, "scale"}, {0x6C, "concat"}, {0x6D, "clip-restore"}, {0x6E, "clip-set"}, {0x71, "rectangle"},
      {0x74, "point"}, {0x76, "unit-size"}, {0x77, "line-unit"}, {0x79, "text"}, {0x7D, "path-new"},
      {0x7E, "path-paint"}, {0x7F, "path-close"}, {0x80, "move-to"}, {0x81, "line-to"}, {0x83, "background"},
      {0x84, "fill"}, {0x85, "pattern"}, {0x86, "line"}, {0x87, "line-style"}, {0x88, "line-width"},
      {0x89, "text-attrs"}};
  std::string out;
  size_t i = 0;
  // Each record is an opcode byte, a byte with the length of its body, and the body. At least two
  // bytes must be left to read the head of another one.
  while (i + 2 <= bytes.size()) {
    const int op = uint8_t(bytes[i]);
    const size_t n = uint8_t(bytes[i + 1]);
    // A body that runs past the end is reported and ends the listing, so a cut stream gives a
    // different listing instead of a read beyond the string.
    if (i + 2 + n > bytes.size()) {
      out += "cut record\n";
      break;
    }
    const char* body = bytes.data() + i + 2;
    auto word = [&](size_t k) {
      // The value is copied out because a body can start at an odd address, where an int16_t must
      // not be read directly.
      int16_t v;
      std::memcpy(&v, body + 2 * k, 2);
      return int(v);
    };
    const auto name = names.find(op);
    char head[32];
    std::snprintf(head, sizeof head, "%02x ", op);
    out += head;
    out += name != names.end() ? name->second : "?";
    // A text record has three words, six bytes, and then its text, so seven bytes are the least
    // with something to show. The text ends at a zero byte or at the end of the record.
    if (op == 0x79 && n >= 7) {
      out += " " + std::to_string(word(0)) + " " + std::to_string(word(1)) + " " + std::to_string(word(2)) + " \"";
      for (size_t k = 6; k < n && body[k]; ++k) {
        const uint8_t ch = uint8_t(body[k]);
        // The backslash is written as \x5C, so that one in the text cannot be mistaken for the
        // start of an escape.
        if (ch >= 32 && ch < 127 && ch != '\\') {
          out += char(ch);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", ch);
          out += hex;
        }
      }
      out += "\"";
    } else {
      // Steps through the body two bytes at a time: a body of 4 gives word(0) and word(1). The
      // condition k + 1 < n leaves out an odd byte at the end.
      for (size_t k = 0; k + 1 < n; k += 2) out += " " + std::to_string(word(k / 2));
    }
    out += "\n";
    // The length leads to the next record whatever the opcode, so a record listed as "?" does not
    // upset the ones after it.
    i += 2 + n;
  }
  return out;
}

class PainterStream : public Painter {
 protected:
  // Records a whole repaint of pane 0 through the recording table and
  // compares its listing with tests/golden/<name>.txt.
  ::testing::AssertionResult PaneStreamMatchesGolden(const char* name) {
    // The cases of this file run side by side in processes of their own:
    // each records into a stream file of its own.
    const std::string host = std::string(VLX_TEST_TMP) + "/S" + std::to_string(getpid() % 100000) + ".STR";
    char dos[260] = "";
    if (DosPathFromHost(host.c_str(), dos, sizeof dos) != 0) return ::testing::AssertionFailure() << "no path";
    Select();
    DeviceOpsInstall(true, false);
    // The record cache is emptied so that the listing does not depend on what was set or painted
    // before, as in the test that calls PaintAll first.
    RecordCacheReset();
    DrawStreamStateSet(kDrawStreamFile);
    if (StreamFileCreate(dos) == 0) return ::testing::AssertionFailure() << "no stream file";
    ViewRedrawMark();
    uint16_t flags = 0;
    PanePaint(0, &flags);
    StreamFileClose();
    DeviceOpsInstall(false, false);
    std::ifstream in(host, std::ios::binary);
    const std::string listing = StreamListing(std::string((std::istreambuf_iterator<char>(in)), {}));
    in.close();
    std::filesystem::remove(host);
    const std::string actual = std::string(VLX_TEST_TMP) + "/" + name + ".txt";
    const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".txt";
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete when it is copied below.
    std::ofstream(actual, std::ios::binary) << listing;
    const char* update = getenv("VLX_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
      std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    std::ifstream g(golden, std::ios::binary);
    if (!g) return ::testing::AssertionFailure() << "no golden stream; the listing is " << actual;
    const std::string want((std::istreambuf_iterator<char>(g)), {});
    if (want != listing) return ::testing::AssertionFailure() << "differs from the golden stream; see " << actual;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(PainterStream, ALabelOverEmptyB1StopsAtTheValueInC1) {
  Label(0, 0, "A label far too long for its cell");
  Number(2, 0, 5);
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_label_overflow"));
}

TEST_F(PainterStream, AQuotedLabelSpillsLeft) {
  Label(3, 1, "\"a right-aligned label", '"');
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_quoted_left"));
}

TEST_F(PainterStream, ARightAlignedLabelRightOfTheWindowShowsIntoView) {
  // Needed for the metrics that X uses in the search; it paints through the logging table, and
  // nothing of it gets into the recorded stream.
  PaintAll();
  int beyond = 0;
  while (X(beyond) < g_paneLayoutMetrics.x1) ++beyond;
  beyond += 2;
  Style(beyond, 3, beyond, 3, Aligned(2));
  Label(beyond, 3, "from far right, a long label", '"');
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_right_of_window"));
}

TEST_F(PainterStream, ARepeatedLabelAcrossFiveCharactersAndAcrossATextRange) {
  Position()->widths[1] = 5;
  Label(1, 4, "ab", '\\');
  StyleRecord range{};
  range.b[6] = 0x08;
  Style(1, 5, 3, 5, range);
  Label(1, 5, "ab", '\\');
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_repeat"));
}

TEST_F(PainterStream, ANumberTooWideForItsColumn) {
  Position()->widths[0] = 4;
  Number(0, 0, 123456);
  Number(1, 0, 42);
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_asterisks"));
}

TEST_F(PainterStream, ARedNegativeAndTheZeroText) {
  StyleRecord red{};
  red.b[6] = 0x02;
  Style(0, 0, 0, 1, red);
  Number(0, 0, -5);
  Number(0, 1, 5);
  Number(1, 0, 0);
  ASSERT_EQ(SheetSetDefaultText(0, 1, "nil"), 0);
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_red_zero"));
}

TEST_F(PainterStream, ParenthesisedNegativesLineUpWithPositives) {
  Number(0, 0, -12.5);
  Number(0, 1, 12.5);
  Format(0, 0, 0x22);
  Format(0, 1, 0x22);
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_parentheses"));
}

TEST_F(PainterStream, AThickOverThinBorderWithTheColourTieRule) {
  StyleRecord below{}, above{}, left{}, right{};
  below.b[10] = 3;                              // top thick, red
  below.b[7] = static_cast<uint8_t>(2 << 2);
  above.b[9] = static_cast<uint8_t>(1 << 2);    // bottom thin
  Style(1, 3, 1, 3, below);
  Style(1, 2, 1, 2, above);
  // Equal thin lines between D5 and E5: blue wins over red.
  left.b[10] = static_cast<uint8_t>(1 << 4);    // D5's right side thin
  left.b[8] = 2;                                // red
  right.b[11] = 1;                              // E5's left side thin
  // Byte 8 holds the right side's colour in its low bits and the left side's from bit 5 on, so 4
  // << 5 = 128 is blue on the left. D5 and E5 share this edge with equal thin lines, which leaves
  // the decision to the colours.
  right.b[8] = static_cast<uint8_t>(4 << 5);    // blue
  Style(3, 4, 3, 4, left);
  Style(4, 4, 4, 4, right);
  EXPECT_TRUE(PaneStreamMatchesGolden("stream_border_merge"));
}

TEST_F(Painter, TheRulerFrameLabelsEveryStepOfAtLeast160Units) {
  WorksheetViewRecord* v = WindowSheetView(w);
  ASSERT_NE(v, nullptr);
  v->options.frameKind = kFrameRuler;
  v->options.frameType = kRulerInches;
  PaintAll();
  std::vector<int> across;
  std::vector<int> down;
  for (const Call& c : g_log) {
    if (c.kind != "text" || c.c >= 0) continue;
    // A frame text above the first cell row belongs to the upper ruler and is kept by its x; one
    // left of the first cell column belongs to the side ruler and is kept by its y.
    if (c.y0 < g_paneLayoutMetrics.yc) across.push_back(c.x0);
    else if (c.x0 < g_paneLayoutMetrics.xc) down.push_back(c.y0);
  }
  ASSERT_GE(across.size(), 2u);
  const int inch = 10 * g_paneLayoutMetrics.columnUnit;   // ten characters of width
  // An inch narrower than the least distance is labelled in whole multiples: with 100 units
  // RulerStep gives 2 and the labels stand 200 apart.
  const int step = inch >= kRulerMinStep ? inch : RulerStep(inch, kRulerMinStep) * inch;
  for (size_t i = 1; i < across.size(); ++i) {
    EXPECT_GE(across[i] - across[i - 1], kRulerMinStep);
    EXPECT_EQ(across[i] - across[i - 1], step);
  }
  ASSERT_GE(down.size(), 2u);
  for (size_t i = 1; i < down.size(); ++i) EXPECT_GE(down[i] - down[i - 1], WorkRowHeightUnits(0));
  // No letters in a ruler frame.
  for (const Call& c : g_log) EXPECT_FALSE(c.kind == "text" && c.c < 0 && c.text == "A");
  // The options belong to the sheet's view, so the standard frame is put back.
  v->options.frameKind = kFrameStandard;
}

TEST_F(Painter, APendingRectangleIsAllThatIsPainted) {
  Label(0, 0, "here");
  PaintAll();
  Select();
  const PaneMetrics& m = g_paneLayoutMetrics;
  struct Case {
    int16_t left, top, right, bottom;
    int kind;
  } cases[] = {
      {static_cast<int16_t>(X(1)), static_cast<int16_t>(RowTopY(1)), static_cast<int16_t>(Right(2)),
       static_cast<int16_t>(RowTopY(3)), 4},
      {static_cast<int16_t>(m.x1 + 5), m.yc, static_cast<int16_t>(m.x1 + 20), m.y1, 0},   // right of the cells
      {0, 0, 1, 1, 5},   // the empty marker: a plain update
  };
  for (const Case& c : cases) {
    w->updateLeft = c.left;
    w->updateTop = c.top;
    w->updateRight = c.right;
    w->updateBottom = c.bottom;
    // The three rectangles run under one selected area, so the log is cleared for each to show
    // what that paint alone drew.
    g_log.clear();
    uint16_t flags = 0;
    PanePaint(0, &flags);
    EXPECT_EQ(PaneRepaintKindLast(), c.kind) << c.left;
    if (c.kind == 0) {
      EXPECT_TRUE(g_log.empty());
    }
  }
  // Takes back the last rectangle, so that none stays pending in the window.
  w->updateLeft = -1;
  DeviceOpsInstall(false, false);
}

TEST_F(Painter, PageBreaksAreDrawnOverThePaintedCellsWhenTheSheetShowsThem) {
  // Remembers whether the sheet already had a display record, so that the end of the test drops
  // only what this test made.
  const bool made = SheetDisplayRecord(0) == nullptr;
  if (made) {
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  }
  SheetDisplayRec* rec = SheetDisplayRecord(0);
  ASSERT_NE(rec, nullptr);
  RowBreakAdd(kBreakManual, 0, 3, 0);
  auto paint = [&] {
    Select();
    // Put in after Select, which installs a fresh logging table without these two entries.
    Ops().moveTo = LogMove;
    Ops().lineTo = LogLine;
    ViewRedrawMark();
    g_lines.clear();
    uint16_t flags = 0;
    PanePaint(0, &flags);
    DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw);
    DeviceOpsInstall(false, false);
  };
  // The places depend on the pane's metrics, which the paint sets.
  auto breakLines = [&] {
    // A logged line reads "x0,y0-x1,y1". With the first column at 40 and row 4 at 60, a break line
    // starts with "40," and contains ",60-"; the two parts are checked one after the other.
    const std::string atRow3 = "," + std::to_string(RowTopY(3)) + "-";
    int n = 0;
    for (const std::string& l : g_lines)
      if (l.find(atRow3) != std::string::npos && l.rfind(std::to_string(X(0)) + ",", 0) == 0) ++n;
    return n;
  };
  rec->flags = static_cast<uint8_t>(rec->flags & ~kDisplayPageBreaksShown);
  paint();
  EXPECT_EQ(breakLines(), 0) << "the sheet does not show its breaks";
  rec->flags = static_cast<uint8_t>(rec->flags | kDisplayPageBreaksShown);
  paint();
  EXPECT_EQ(breakLines(), 1) << "one line at the top of row 4 from the pane's first column";
  rec->flags = static_cast<uint8_t>(rec->flags & ~kDisplayPageBreaksShown);
  // The break added above is in a list that outlives the test; left there, it would show in later
  // paints.
  PageBreakListsFree();
  if (made) SheetDisplayBlocksDrop(0, 1);
}

TEST_F(Painter, ThePointersFrameFollowsItAndLeavesNothingBehind) {
  for (int r = 0; r < 80; ++r) Number(0, r, r);
  // The area's own device context is used when it has one, so that the pixels are read from where
  // the pane was painted.
  HDC dc = w->children->areaDc ? w->children->areaDc : GetDC(w->children->area);
  auto framed = [&](int column, int row) {
    // The frame's left edge, in the cell's middle height: inverted from white.
    const int x = X(column) + 1, y = RowTopY(row) + WorkRowHeightUnits(row) / 2;
    // The mask leaves the three colour bytes. The cells of column B are empty and white, so black
    // at this point can only come from the frame's inversion.
    return (GetPixel(dc, x, y) & 0xFFFFFF) == 0;
  };
  Position()->pointerColumn = 1;
  Position()->pointerRow = 1;
  PaintAll();
  EXPECT_TRUE(framed(1, 1));
  // Moved without a scroll: a plain update.
  Position()->pointerRow = 2;
  Select();
  w->updateLeft = -1;
  uint16_t flags = 0;
  PanePaint(0, &flags);
  EXPECT_EQ(PaneRepaintKindLast(), 5);
  // The frame is drawn by inverting, so the old one has to be inverted back at its old place
  // before the new one is drawn.
  EXPECT_FALSE(framed(1, 1));
  EXPECT_TRUE(framed(1, 2));
  // Moved with a one-row scroll: the old frame moved up with its row and goes.
  Position()->pointerRow = 3;
  Position()->topRow = 1;
  PanePaint(0, &flags);
  EXPECT_EQ(PaneRepaintKindLast(), 2);
  // After the scroll the old frame stands one row higher on the screen, so it must be removed at
  // its moved place, not where it was drawn.
  EXPECT_FALSE(framed(1, 2));
  EXPECT_TRUE(framed(1, 3));
  // Painted again unchanged, the frame stays.
  PanePaint(0, &flags);
  // A second inversion without taking the first one back would wipe the frame out, which is what
  // this check would show.
  EXPECT_TRUE(framed(1, 3));
  DeviceOpsInstall(false, false);
}

// Perspective on a file of one sheet: the upper panes show no sheet (their
// frame strips and an empty cell area), and what no pane covers, beside the
// indented upper panes and above the top one, is painted over: nothing of
// the one-pane view (row numbers, cells, the tab strip) is left there.
TEST_F(Painter, PerspectiveOfOneSheetLeavesNothingOfTheOnePaneViewBesideTheUpperPanes) {
  for (int r = 0; r < 60; ++r) Number(0, r, r);
  PaintAll();
  ASSERT_EQ(WindowPerspective(), 0);
  ASSERT_EQ(g_currentView.paneCount, 3);
  ASSERT_EQ(g_currentView.panes[1].flags & kPaneShowsSheet, 0) << "one sheet: the upper panes show none";
  Select();
  ViewRedrawMark();
  uint16_t flags = 0;
  for (int pane : {2, 1, 0}) PanePaint(pane, &flags);
  DeviceOpsInstall(false, false);
  HDC dc = w->children->areaDc ? w->children->areaDc : GetDC(w->children->area);
  for (int pane : {2, 1}) {
    PaneLayoutCompute(pane + 1);
    // A copy, because the layout of the next pane overwrites the shared metrics.
    const PaneMetrics m = g_paneLayoutMetrics;
    ASSERT_GT(m.x0, 0) << "the upper panes are indented";
    const int top = pane == 2 ? 0 : m.y0;
    // A point of the margin itself gives the colour to compare with, so the test does not depend
    // on a certain colour.
    const COLORREF margin = GetPixel(dc, 0, m.y0) & 0xFFFFFF;
    int stray = 0;
    // Beside the pane only the strip left of x0 is looked at; above it the whole width up to x1.
    // That second part has rows only for pane 2, where top is 0; for pane 1 the loop begins at its
    // own y0.
    for (int y = top; y < m.y1; ++y)
      for (int x = 0; x < (y < m.y0 ? m.x1 : m.x0); ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) != margin) ++stray;
    EXPECT_EQ(stray, 0) << "pane " << pane;
    // The pane's own frame strip has the same colour as the margin beside it.
    EXPECT_EQ(GetPixel(dc, m.x0 + 1, (m.yc + m.y1) / 2) & 0xFFFFFF, margin) << "pane " << pane;
  }
  ASSERT_EQ(WindowSplitClear(), 0);
}

TEST(Ruler, TheStepIsTheSmallestWholeNumberOfUnitsOfAtLeast160) {
  EXPECT_EQ(RulerStep(200, 160), 1);
  EXPECT_EQ(RulerStep(160, 160), 1);
  EXPECT_EQ(RulerStep(100, 160), 2);
  // Five units of 30 make 150, which is too little, so the step is 6, or 180. A unit of 0 has no
  // such multiple and gives 1, so callers get a usable step.
  EXPECT_EQ(RulerStep(30, 160), 6);
  EXPECT_EQ(RulerStep(0, 160), 1);
}

// ------------------------------------------------------------ the picture

TEST_F(Painter, APaintedPaneLooksAsItShould) {
  Label(0, 0, "Velox sheet");
  Label(2, 0, "\"Right", '"');
  Label(3, 0, "Centre", '^');
  Label(0, 1, "-", '\\');
  Number(0, 2, 1234.5);
  Number(1, 2, -42);
  Number(2, 2, 0.25);
  Format(1, 2, 0x22);
  Format(2, 2, 0x31);
  Number(3, 2, 36525);
  Format(3, 2, 0x72);
  StyleRecord shaded{};
  shaded.b[3] = 50;
  shaded.b[4] = 0x01;
  Style(0, 4, 2, 4, shaded);
  Label(0, 4, "Shaded");
  StyleRecord boxed{};
  // The halves of byte 10 are the top and right sides, so 0x33 makes both thick; byte 11 adds the
  // left side and byte 9, from bit 2, the bottom.
  boxed.b[10] = 0x33;
  boxed.b[11] = 3;
  boxed.b[9] = static_cast<uint8_t>(3 << 2);
  Style(1, 6, 1, 6, boxed);
  Label(1, 6, "Boxed", '^');
  StyleRecord red{};
  red.b[6] = 0x02;
  Style(3, 6, 3, 6, red);
  Number(3, 6, -7);
  SelectRange(MakeCellAddr(1, 0, 8), MakeCellAddr(2, 0, 10));
  Position()->pointerColumn = 2;
  Position()->pointerRow = 9;
  // The picture is made by the window's own paint message and not by PaintAll, so the program's
  // whole way from an invalid area to the drawn pane is tested.
  InvalidateRect(w->children->area, nullptr, TRUE);
  UserFlushPaint();
  // The result is kept until the selection has been cleared, so the clean-up comes before the
  // check. The find test does the same with its display mode.
  const auto same = WindowMatchesGolden(w->window, "view_painted_pane");
  SelectionListClear();
  EXPECT_TRUE(same);
}

TEST_F(Painter, FindModeShowsItsRecordAsOneInvertedRow) {
  Label(0, 0, "NAME");
  Label(1, 0, "CITY");
  Label(0, 1, "Smith");
  Label(1, 1, "York");
  Label(0, 2, "Jones");
  Label(1, 2, "Leeds");
  FindDisplayEnter();
  FindDisplayShow(At(0, 2), 2);
  // Showing a record also moves the pointer to its row.
  EXPECT_EQ(Position()->pointerRow, 2);
  InvalidateRect(w->children->area, nullptr, TRUE);
  UserFlushPaint();
  const auto same = WindowMatchesGolden(w->window, "view_find_row");
  FindDisplayLeave();
  EXPECT_TRUE(same);
  EXPECT_EQ(FindDisplayCurrent().active, 0);
}

TEST_F(Painter, AStyledPaneLooksAsItShould) {
  ASSERT_NO_FATAL_FAILURE(FileFonts());
  auto fontOf = [](uint8_t style, uint8_t colour) {
    FontDescription f = *FontRecordById(0);
    // The style bits are added to those of the default font, and FontFindOrAdd gives the number of
    // a matching font or a new one, so the same wish twice makes one font.
    f.style = static_cast<uint8_t>(f.style | style);
    f.underlineStyle = colour;
    return FontFindOrAdd(&f, false);
  };
  auto withFont = [](StyleRecord s, int number) {
    s.b[0] = static_cast<uint8_t>(number & 0xFF);
    s.b[1] = static_cast<uint8_t>((number >> 8) & 0x0F);
    return s;
  };
  Style(0, 0, 0, 0, withFont(Aligned(0), fontOf(kFontBold, 0)));
  Label(0, 0, "Bold");
  Style(1, 0, 1, 0, withFont(Aligned(0), fontOf(kFontItalic, 0)));
  Label(1, 0, "Italic");
  Style(2, 0, 2, 0, withFont(Aligned(2), fontOf(kFontBold | kFontItalic, 129)));
  Label(2, 0, "Red right");
  Style(3, 0, 3, 0, Aligned(3));
  Label(3, 0, "Mid");
  StyleRecord boxed{};
  boxed.b[6] = 0x10;   // a drop shadow
  boxed.b[10] = 0x11;
  boxed.b[11] = 1;
  boxed.b[9] = static_cast<uint8_t>(1 << 2);
  Style(1, 2, 2, 3, boxed);
  Label(1, 2, "Shadowed");
  Number(2, 3, 1234);
  InvalidateRect(w->children->area, nullptr, TRUE);
  UserFlushPaint();
  EXPECT_TRUE(WindowMatchesGolden(w->window, "view_styled_pane"));
}

// A label in a turned font stands along its angle, its underlined part with
// it, and the cells around it stay as they are.
TEST_F(Painter, ATurnedLabelStandsAlongItsAngle) {
  ASSERT_NO_FATAL_FAILURE(FileFonts());
  FontDescription f = *FontRecordById(0);
  f.escapement = 300;
  const int turned = FontFindOrAdd(&f, false);
  ASSERT_GE(turned, 0);
  StyleRecord s = Aligned(0);
  s.b[0] = static_cast<uint8_t>(turned & 0xFF);
  s.b[1] = static_cast<uint8_t>((turned >> 8) & 0x0F);
  Style(1, 4, 1, 4, s);
  // The row is made taller so that the turned label has room above its own line.
  RowHeightSetOne(0, 4, 40, 4);
  Label(1, 4, "Up \x01\x1E" "_Turned");
  Label(0, 0, "Level");
  Number(3, 4, 42);
  InvalidateRect(w->children->area, nullptr, TRUE);
  UserFlushPaint();
  EXPECT_TRUE(WindowMatchesGolden(w->window, "view_turned_label"));
}

}  // namespace


namespace {

// What the painter is given of a cell: the kind, the format, a label's
// prefix and text, a number's word or bytes.
TEST_F(Painter, TheDisplayContentOfEachKindOfCell) {
  Label(0, 0, "left", '"');
  Number(1, 0, 5);
  Number(2, 0, 123456.789);
  Format(2, 0, 0x02);   // fixed, two decimals
  CellDisplayOut out{};

  EXPECT_EQ(CellDisplayContent(0, 3, 0, &out), 0) << "empty";
  EXPECT_STREQ(out.text, "");

  const uint16_t label = CellDisplayContent(0, 0, 0, &out);
  // The low three bits give the kind: 0 empty, 1 label, 2 a number packed in the slot, 3 a number
  // in bytes. The kind says which part of the output holds the value.
  EXPECT_EQ(label & 7, 1);
  EXPECT_EQ(out.prefix, '"');
  EXPECT_STREQ(out.text, "left");

  const uint16_t small = CellDisplayContent(0, 1, 0, &out);
  EXPECT_EQ(small & 7, 2);
  EXPECT_TRUE(CellSlotIsPacked(CellFind(At(1, 0))));
  // A small whole number such as 5 is kept in the cell's slot itself and is handed over as that
  // packed word.
  EXPECT_EQ(out.word, CellSlotPackedWord(CellFind(At(1, 0))));

  const uint16_t big = CellDisplayContent(0, 2, 0, &out);
  EXPECT_EQ(big & 7, 3);
  // The high byte is the cell's display format; here it is the 0x02 set above.
  EXPECT_EQ(big >> 8, 0x02);
  EXPECT_EQ(std::memcmp(out.number, CellSlotBody(CellFind(At(2, 0))), sizeof out.number), 0);

  EXPECT_EQ(CellDisplayContent(-1, 0, 0, &out), 0) << "no such sheet";
  EXPECT_EQ(CellDisplayContent(0, 0, 9000, &out), 0) << "past the last row";
}

// A row's run is fetched once: the slots of its cells and their display
// formats, the sheet default's standing in for 0x7F; nothing past the last row.
TEST_F(Painter, ARowsCellsAreFetchedWithTheirFormats) {
  Label(1, 3, "x");
  Number(2, 3, 123456.789);
  Format(2, 3, 0x02);
  RowCellsFetchOnSheet(0, 3, 1, 3);
  // Slots and formats are asked for by their place in the run, not by column: the run starts at
  // column 1, so 0 is B4 and 2 is D4.
  EXPECT_EQ(RowCellSlot(0), CellFind(At(1, 3)));
  EXPECT_EQ(RowCellSlot(1), CellFind(At(2, 3)));
  EXPECT_EQ(RowCellSlot(2), 0u);
  EXPECT_EQ(RowCellSlot(3), 0u) << "outside the run";
  EXPECT_EQ(CellDisplayFormat(1), 0x02);
  EXPECT_EQ(CellDisplayFormat(0), SheetDefaultAttrGet(0) & 0x7F);
  Format(3, 3, 118);
  // The formats are taken at the fetch, so a change made afterwards needs another fetch to be
  // seen.
  RowCellsFetchOnSheet(0, 3, 1, 3);
  // An empty cell can still have a format. 118 is 0x76 and already has the bit 0x40, so the value
  // expected here is 118 itself.
  EXPECT_EQ(CellDisplayFormat(2), 118 | 0x40);

  RowCellsFetchOnSheet(0, 8192, 1, 3);
  // The fetch past the last row must also empty the run, or the slots of row 4 would still be
  // answered here.
  EXPECT_EQ(RowCellSlot(0), 0u);
  EXPECT_EQ(RowCellSlot(1), 0u);
}

}  // namespace
