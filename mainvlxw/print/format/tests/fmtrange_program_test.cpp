// The formatting module's range services in the started program: widths
// and hidden columns, fitting widths and heights to the painted texts, the
// row attribute bits, one attribute laid on ranges, the changed marks, and
// the module's small host routines.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "cellstore.h"
#include "celltext.h"
#include "cellwrite.h"
#include "dispsvc.h"
#include "error.h"
#include "devops.h"
#include "fmtrange.h"
#include "fmtsample.h"
#include "fmtsheet.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "hostenv.h"
#include "hostgate.h"
#include "hs_format.h"
#include "numfmt.h"
#include "panepaint.h"
#include "printfmt_fixture.h"
#include "program_start.h"
#include "redisplay.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "shell.h"
#include "undo.h"
#include "view.h"
#include "viewcmds.h"
#include "viewrec.h"

namespace {

using fmttest::g_shown;
using fmttest::kRecordingUi;

// Runs each test on a freshly started program with a file loaded, sheet 0 as the working sheet,
// undo enabled and messages collected in g_shown, so a test can check both what a routine returns
// and what it reported.
class FmtRange : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wrapper is needed because a fatal failure inside a called function only returns from
    // that function; without it the set-up would go on with a program that did not start.
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    ASSERT_EQ(WorkSheetSelect(0), 0);
    ASSERT_EQ(UndoEnable(), 0);
    kept_ = ErrorUiSet(&kRecordingUi);
    g_shown.clear();
  }
  void TearDown() override {
    // The former error interface goes back before the shutdown, so nothing reported while the
    // program closes lands in g_shown.
    ErrorUiSet(kept_);
    ShutdownByStage();
  }
  // The column's stored width in characters; a hidden column reads as 0.
  static int width(int column, int sheet = 0) { return SheetPositionSelect(sheet, 0)->widths[column]; }
  // The low byte is the height itself. The top bits of the same word are flags, 0x8000 for a
  // height the user set and 0x4000 for a page break, and have to be masked off before comparing.
  static int height(int row) { return RowHeightGet(0, row) & 0xFF; }
  // Both corners belong to the range and all numbers count from 0. The helper takes column before
  // row, while MakeCellAddr wants column, sheet, row.
  static RangeDesc range(int c0, int r0, int c1, int r1, int sheet = 0) {
    RangeDesc d{};
    MakeRangeDesc(&d, MakeCellAddr(unsigned(c0), unsigned(sheet), unsigned(r0)),
                  MakeCellAddr(unsigned(c1), unsigned(sheet), unsigned(r1)));
    return d;
  }
  // Runs from row 0 to the last row, which is what makes it a whole column: RangeColumnWidthSet
  // passes over a range with fewer rows.
  static RangeDesc column(int c, int sheet = 0) { return range(c, 0, c, kFmtRowLast, sheet); }
  // A failed assertion here returns from this helper alone; it marks the test as failed, but the
  // test's next line still runs.
  static void label(int c, int r, const char* text) {
    ASSERT_EQ(CellPutLabel(MakeCellAddr(unsigned(c), 0, unsigned(r)), text, '\''), 0);
  }
  // A style field changed on a range: bits of byte n set to value.
  static void styleByte(const RangeDesc& d, int n, uint8_t bits, uint8_t value) {
    // keep says which old bits survive and set which bits are added. For n = 6, bits = 1 and value
    // = 1, byte 6 of keep is 0xFE and of set 0x01, while the other bytes keep 0xFF and add 0. The
    // value must lie within bits.
    StyleRecord keep, set;
    std::memset(&keep, 0xFF, sizeof keep);
    std::memset(&set, 0, sizeof set);
    keep.b[n] = uint8_t(~bits);
    set.b[n] = value;
    ASSERT_EQ(RangeApplyStyle(&d, keep, set), 0);
  }
  // Callers give column, then row; the store's routine takes sheet, row, column, so the two are
  // swapped here.
  static StyleRecord styleAt(int c, int r) {
    StyleRecord s;
    CellStyleRecordGet(0, unsigned(r), unsigned(c), &s);
    return s;
  }
  // The width fitting gives the text of one cell of the working sheet: its
  // painted width in whole characters.
  static int labelChars(int c, int r) {
    int charWidth = 0;
    const int w = ColumnWidthNeeded(c, r, r, &charWidth);
    // Held to at least 1 because it is the divisor below.
    const int unit = std::max<int>(1, ZoomUnitsGet().columnUnit);
    // Rounds up to whole columns units, with the larger of the cell font's character width and the
    // unit as the rounding step. With a unit of 8, a text 50 wide and a character width of 8 this
    // is 57 / 8 = 7; a character width of 16 makes it 65 / 8 = 8.
    return (w + std::max(charWidth, unit) - 1) / unit;
  }
  // The error interface that was in force before the test, held for TearDown.
  const ErrorUi* kept_ = nullptr;
};

TEST_F(FmtRange, TheChangedMarksAreOneBitASheet) {
  // 0 and 255 are the ends of the sheet range, and 15 and 16 lie on the two sides of a byte and
  // word boundary, where a wrong bit index would show.
  for (int s : {0, 15, 16, 200, 255}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(SheetFormatChanged(s), 0);
    SheetMarkFormatChanged(s);
    EXPECT_EQ(SheetFormatChanged(s), 1);
    EXPECT_EQ(SheetLayoutChanged(s), 0) << "the two marks are apart";
    SheetMarkLayoutChanged(s);
    EXPECT_EQ(SheetLayoutChanged(s), 1);
    // Each mark is cleared while the other is still set or already checked, so clearing one must
    // leave the other as it was.
    SheetClearFormatChanged(s);
    EXPECT_EQ(SheetFormatChanged(s), 0);
    EXPECT_EQ(SheetLayoutChanged(s), 1);
    SheetClearLayoutChanged(s);
    EXPECT_EQ(SheetLayoutChanged(s), 0);
  }
  // Sheet 14 shares its byte with sheet 15, which the loop has marked and cleared.
  EXPECT_EQ(SheetFormatChanged(14), 0) << "a neighbour keeps its bit";
  // Sheets 256 and -1 lie just outside the range; marking them must be harmless, and asking for
  // 256 still answers 0.
  SheetMarkFormatChanged(256);
  SheetMarkFormatChanged(-1);
  EXPECT_EQ(SheetFormatChanged(256), 0);
  // 1 counts up and 0 counts down, and the new count is returned. Calls have to be paired, since
  // RangeFitColumnWidths acts on the other pane's sheet as long as the count is up.
  EXPECT_EQ(OtherPaneCount(1), 1);
  EXPECT_EQ(OtherPaneCount(0), 0);
  EXPECT_EQ(OtherPaneCount(0), 0) << "never below 0";
}

TEST_F(FmtRange, ColumnWidthsAndHiddenColumnsOfTheWorkingSheet) {
  // Read before anything is changed, as the width that later checks expect back.
  const int standard = width(1);
  struct Case {
    int set, want;
  };
  // A width above 240 is cut to 240, and 0 stands for the standard width rather than for hiding
  // the column.
  for (const Case& c : {Case{5, 5}, Case{30, 30}, Case{300, 240}, Case{0, standard}}) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(ColumnWidthSetChars(1, c.set), 0);
    EXPECT_EQ(width(1), c.want);
  }
  EXPECT_EQ(ColumnWidthSetChars(256, 5), 0) << "past the last column nothing";
  // Hiding is stored as a width of 0. The last case left column 1 at the standard width, and
  // showing it gives that width again.
  EXPECT_EQ(ColumnHide(1), 0);
  EXPECT_EQ(width(1), 0);
  EXPECT_EQ(SheetLayoutChanged(0), 1);
  EXPECT_EQ(ColumnShow(1), 0);
  EXPECT_EQ(width(1), standard);

  // Width n + 1 for whole columns only.
  RangeDesc whole = range(2, 0, 3, kFmtRowLast);
  // The argument is one less than the width that results: 11 gives 12, and 7 gives 8 for the
  // selection below.
  EXPECT_EQ(RangeColumnWidthSet(&whole, 11), 0);
  EXPECT_EQ(width(2), 12);
  EXPECT_EQ(width(3), 12);
  RangeDesc part = range(4, 0, 4, 20);
  // Rows 0 to 20 are not a whole column, so the call reports success and leaves the width alone.
  EXPECT_EQ(RangeColumnWidthSet(&part, 11), 0);
  EXPECT_EQ(width(4), standard);
  ASSERT_EQ(SelectionListClear() >= 0, true);
  RangeDesc sel = column(5);
  ASSERT_NE(SelectionRangeAdd(&sel), -1);
  EXPECT_EQ(SelectionColumnWidthSet(7), 0);
  EXPECT_EQ(width(5), 8);
  EXPECT_EQ(SelectionColumnsHide(), 0);
  EXPECT_EQ(width(5), 0);
}

TEST_F(FmtRange, FittingAColumnMeasuresThePaintedTexts) {
  const int standard = width(0);
  label(0, 0, "short");
  label(0, 1, "A label a good deal wider than the column");
  label(0, 2, "medium text");
  // The expected width is measured apart from the fitting routine's result, and the two checks
  // after it make sure that the label really needs more than the standard width and is the widest
  // of the three.
  const int want = labelChars(0, 1);
  ASSERT_GT(want, standard);
  ASSERT_GT(want, labelChars(0, 2)) << "a longer label paints wider";
  // Opens the undo step that the fitted width is recorded in, so that UndoPerform has exactly this
  // change to take back.
  UndoBeginCommand();
  RangeDesc a = column(0);
  EXPECT_EQ(RangeFitColumnWidths(&a), 0);
  EXPECT_EQ(width(0), want) << "the widest label, in whole characters, none to spare";
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(width(0), standard) << "the fitted width is undone";

  // Only the rows of the range count.
  RangeDesc top = range(0, 0, 0, 0);
  // The range holds row 0 alone, so the long label in row 1 must not count and the column fits
  // just "short".
  EXPECT_EQ(RangeFitColumnWidths(&top), 0);
  EXPECT_EQ(width(0), labelChars(0, 0));

  // A number in the general format counts its characters with one to spare.
  ASSERT_EQ(CellPutNumber(MakeCellAddr(1, 0, 3), 1234567.25L), 0);
  ASSERT_EQ(RangeChangeAttrs(&a, kAttrFormatMask, 0x71), 0);
  RangeDesc b = column(1);
  ASSERT_EQ(RangeChangeAttrs(&b, kAttrFormatMask, 0x71), 0);
  char shown[kFormatBufferMax] = "";
  // The number is formatted with the widest width fitting may give, so the length is that of the
  // full text and not of one cut to the present column.
  const int length = CellShownText(MakeCellAddr(1, 0, 3), shown, kFitColumnsMost);
  ASSERT_GT(length, 0);
  EXPECT_EQ(ColumnFitWidth(1), 0);
  const ZoomUnits& z = ZoomUnitsGet();
  // One character of the cell's font in column units: the unit scaled by font size over default
  // size. With a unit of 8, an 18-point font and a 12-point default it is 12. Both the result and
  // the divisor are held to at least 1.
  const int charUnits = std::max(1, z.columnUnit * FontSizeOf(0) / std::max<int>(1, z.defaultFontSize));
  // One character to spare, then rounded up to whole columns units. For 10 characters at 8 units
  // each and a unit of 8: (11 * 8 + 7) / 8 = 11.
  EXPECT_EQ(width(1), ((length + 1) * charUnits + charUnits - 1) / std::max<int>(1, z.columnUnit));

  // An empty column keeps its width; a hidden cell does not count.
  RangeDesc c = column(2);
  const int before = width(2);
  EXPECT_EQ(RangeFitColumnWidths(&c), 0);
  EXPECT_EQ(width(2), before);
  label(3, 0, "A hidden label that is much wider than its column");
  RangeDesc d = column(3);
  // 0x76 is the hidden format, in the place of the general format 0x71 used above.
  ASSERT_EQ(RangeChangeAttrs(&d, kAttrFormatMask, 0x76), 0);
  EXPECT_EQ(RangeFitColumnWidths(&d), 0);
  // The width of column 2 serves as the reference for column 3 too, since neither has been changed
  // from the standard.
  EXPECT_EQ(width(3), before);

  // The width never passes 240 characters.
  std::string wide(500, 'W');
  label(4, 0, wide.c_str());
  EXPECT_EQ(ColumnFitWidth(4), 0);
  // 500 wide letters need far more than the limit, so the result is the limit itself.
  EXPECT_EQ(width(4), 240);
}

TEST_F(FmtRange, ALargerFontFitsWider) {
  // The same text in both cells leaves the font as the one cause of a difference in width.
  label(0, 0, "Same text");
  label(1, 0, "Same text");
  RangeDesc b = range(1, 0, 1, 0);
  // Font entry 2 is the 24-point one of the default set.
  ASSERT_EQ(FmtAttrApply(kAttrCodeFont, 2, &b), 0);
  RangeDesc both = range(0, 0, 1, 0);
  // Both columns are fitted by one call, yet each gets a width of its own.
  EXPECT_EQ(RangeFitColumnWidths(&both), 0);
  EXPECT_GT(width(1), width(0));
  EXPECT_EQ(width(1), labelChars(1, 0));
}

TEST_F(FmtRange, RowHeightsFollowWrappedTexts) {
  const int standard = height(4);
  // Six characters is narrower than the label, so once wrapping is on the text takes several
  // lines.
  ASSERT_EQ(ColumnWidthSetChars(0, 6), 0);
  label(0, 4, "several words that wrap over a narrow column");
  RangeDesc cell = range(0, 4, 0, 4);
  // Bit 0 of style byte 6 turns wrapping on for the cell; it is what makes RowHasTallText and
  // RowFitHeight look at the label.
  ASSERT_NO_FATAL_FAILURE(styleByte(cell, 6, 0x01, 0x01));
  EXPECT_EQ(RowHasTallText(4), 1);
  EXPECT_EQ(RowHasTallText(5), 0);
  UndoBeginCommand();
  EXPECT_EQ(RowFitHeight(4), 0);
  // Kept for the later check that a row made automatic again comes to the same height.
  const int fitted = height(4);
  EXPECT_GT(fitted, standard);
  EXPECT_EQ(RowHeightGet(0, 4) & 0x8000, 0) << "a fitted row stays automatic";
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(height(4), standard);

  // A row the user sized is made automatic first; keep leaves it alone.
  ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, 4), uint16_t(0x8000 | 20)), 0);
  RangeDesc row = range(0, 4, kFmtColumnLast, 4);
  // The last argument of 1 keeps heights the user set, so the row stays at its 20 points.
  // RangeFitRowHeights below drops the user's height and fits the row.
  EXPECT_EQ(RangeFitRowHeightsEx(&row, 0, 1), 0);
  EXPECT_EQ(height(4), 20);
  EXPECT_EQ(RangeFitRowHeights(&row), 0);
  EXPECT_EQ(height(4), fitted);

  // Never more than 255 points.
  ASSERT_EQ(ColumnWidthSetChars(1, 1), 0);
  // 120 words in a column one character wide need more height than the byte can hold. The height
  // has to stop at 255, because anything more would run into the flag bits above it.
  std::string words;
  for (int i = 0; i < 120; ++i) words += "word ";
  label(1, 6, words.c_str());
  RangeDesc tall = range(1, 6, 1, 6);
  ASSERT_NO_FATAL_FAILURE(styleByte(tall, 6, 0x01, 0x01));
  EXPECT_EQ(RowFitHeight(6), 0);
  EXPECT_EQ(height(6), 255);
}

TEST_F(FmtRange, RowAttributeBits) {
  struct Case {
    uint16_t row, set, clear;
    int result;
    bool breakAfter;
  };
  // Rows are numbered from 0 to 8191, so 8192 is the first one refused, with a result of 1.
  // Setting a bit that is already set counts as success.
  const Case cases[] = {
      {3, 0x4000, 0, 0, true},       // the page break set
      {3, 0x4000, 0, 0, true},       // already set: nothing changes
      {3, 0, 0x4000, 0, false},      // taken away
      {8192, 0x4000, 0, 1, false},   // past the last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Row 3 is read in each case, also in the one for row 8192, which must not touch it.
    const uint16_t before = RowHeightGet(0, 3);
    // Cleared before each call so that the mark found afterwards comes from this call alone.
    SheetClearFormatChanged(0);
    EXPECT_EQ(RowSetAttrBits(c.row, c.set, c.clear), c.result);
    EXPECT_EQ((RowHeightGet(0, 3) & 0x4000) != 0, c.breakAfter);
    EXPECT_EQ(SheetFormatChanged(0), RowHeightGet(0, 3) != before ? 1 : 0) << "only a change marks the sheet";
  }
  RangeDesc rows = range(0, 10, kFmtColumnLast, 12);
  EXPECT_EQ(RangeRowAttrSet(&rows, 0x4000, 0), 0);
  for (int r = 10; r <= 12; ++r) EXPECT_NE(RowHeightGet(0, r) & 0x4000, 0) << r;
  RangeDesc part = range(1, 14, 3, 14);
  // Columns 1 to 3 are not a whole row, so the call returns 0 without setting the bit.
  EXPECT_EQ(RangeRowAttrSet(&part, 0x4000, 0), 0);
  EXPECT_EQ(RowHeightGet(0, 14) & 0x4000, 0) << "only whole rows";
}

TEST_F(FmtRange, AttributeCodesChangeTheirFields) {
  // A case names an attribute code and its value, the field of the style record it lands in, as
  // word, lowest bit and number of bits, and what that field should then hold.
  struct Case {
    uint8_t code, value;
    int word, shift, bits;
    unsigned want;
  };
  // The stored number is not always the given one. The line codes go through a map in which 1
  // stays 1, 2 becomes 3 and 3 becomes 2, and the pattern code turns 1 into 30 and 70 into 6.
  const Case cases[] = {
      {kAttrCodeUnderlineWord, 2, 0, 13, 3, 2}, {kAttrCodeFlag105, 1, 5, 12, 1, 1},
      {kAttrCodeFlag121, 1, 3, 1, 1, 1},        {kAttrCodeColour131, 9, 1, 8, 8, 9},
      {kAttrCodePattern, 1, 2, 2, 6, 30},       {kAttrCodePattern, 70, 2, 2, 6, 6},
      {kAttrCodeFlag169, 1, 3, 4, 1, 1},        {kAttrCodeFlag185, 1, 3, 3, 1, 1},
      {kAttrCodeLine194, 2, 5, 8, 4, 3},        {kAttrCodeLine210, 1, 5, 4, 4, 1},
      {kAttrCodeLine226, 3, 5, 0, 4, 2},        {kAttrCodeLine242, 2, 4, 10, 4, 3},
  };
  int column = 0;
  // Each case has a column of its own, 0 to 11, so no attribute is laid over an earlier one; the
  // checks after the loop use columns 20 to 22.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    label(column, 0, "x");
    RangeDesc d = range(column, 0, column, 0);
    EXPECT_EQ(FmtAttrApply(c.code, c.value, &d), 0);
    const StyleRecord s = styleAt(column, 0);
    // Shifts the field down and masks it to its width. For word 5, shift 8 and 4 bits the mask is
    // 15, so a word of 0x0300 gives 3.
    EXPECT_EQ((StyleRecordWord(s, c.word) >> c.shift) & ((1u << c.bits) - 1), c.want);
    ++column;
  }
  // All four lines take the line style map of the value.
  RangeDesc d = range(20, 0, 20, 0);
  EXPECT_EQ(FmtAttrApply(kAttrCodeLinesAll, 2, &d), 0);
  const StyleRecord s = styleAt(20, 0);
  // Three of the lines sit in word 5, four bits each, and the fourth in bits 10 to 13 of word 4. A
  // value of 2 maps to 3, hence 0x333 and 3.
  EXPECT_EQ(StyleRecordWord(s, 5) & 0x0FFF, 0x333);
  EXPECT_EQ((StyleRecordWord(s, 4) >> 10) & 0xF, 3);
  // An explicit range takes a command; an invalid one is passed by.
  RangeDesc g = range(22, 0, 22, 0);
  EXPECT_EQ(RangeFormatApply(FmtAttrCommandOf(kAttrCodeFlag185, 1), &g), 0);
  EXPECT_NE(StyleRecordWord(styleAt(22, 0), 3) & 0x08, 0);
  RangeDesc none{kRangeDescType, 0xFF, 0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(RangeFormatApply(FmtAttrCommandOf(kAttrCodeFlag185, 1), &none), 0);
  // Bold on and off through the font.
  RangeDesc e = range(21, 0, 21, 0);
  EXPECT_EQ(FmtAttrApply(kAttrCodeBold, 1, &e), 0);
  // Boldness is kept in the font record and not in the style, so the style's font number has to be
  // looked up first.
  const FontDescription* f = FontRecordById(StyleFontNumber(styleAt(21, 0)));
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->style & kFontBold, 0);
  EXPECT_EQ(FmtAttrApply(kAttrCodeBold, 0, &e), 0);
  // Looked up again, since changing the attribute can give the cell another font number. A cell
  // without a font record counts as not bold.
  f = FontRecordById(StyleFontNumber(styleAt(21, 0)));
  EXPECT_TRUE(f == nullptr || (f->style & kFontBold) == 0);
}

TEST_F(FmtRange, ACommandTakesEveryPendingRange) {
  const RangeBounds list[3] = {{0, 0, 0, 0, 0, 0}, {2, 0, 5, 3, 0, 6}, {7, 0, 1, 7, 0, 1}};
  // The ranges are set aside here, and the FmtAttrCommand that follows works on them instead of
  // the selection.
  ASSERT_EQ(FmtAttrRangesPend(list, 3), 3);
  EXPECT_EQ(FmtAttrCommand(FmtAttrCommandOf(kAttrCodeFlag185, 1)), 0);
  for (const RangeBounds& b : list)
    EXPECT_NE(StyleRecordWord(styleAt(b.startColumn, b.startRow), 3) & 0x08, 0) << int(b.startColumn);
  // Column 1 lies between the first two ranges and must stay untouched.
  EXPECT_EQ(StyleRecordWord(styleAt(1, 0), 3) & 0x08, 0) << "outside the ranges";
  EXPECT_TRUE(g_shown.empty());

  // An empty range ends the command with its message.
  const RangeBounds empty[1] = {{0, 0, 0xFFFF, 0, 0, 0xFFFF}};
  ASSERT_EQ(FmtAttrRangesPend(empty, 1), 1);
  // The message number comes back as the result and is also shown once; g_shown was checked to be
  // empty just before.
  EXPECT_EQ(FmtAttrCommand(FmtAttrCommandOf(kAttrCodeFlag185, 0)), kMsgFmtRangeEmpty);
  EXPECT_EQ(g_shown, std::vector<uint16_t>{kMsgFmtRangeEmpty});

  // Through the host-service gate, the selection's range.
  ASSERT_GE(SelectionListClear(), 0);
  RangeDesc sel = range(9, 9, 9, 9);
  ASSERT_NE(SelectionRangeAdd(&sel), -1);
  // The command is packed as the attribute code in the high byte and its value in the low byte.
  hostcall::Pack<uint16_t> args(uint16_t((kAttrCodeFlag121 << 8) | 1));
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kFmtAttrCommandCurrent), args.count, args.words), 0u);
  // 0x02 is bit 1 of word 3, the field that the table of attribute cases gives for this code.
  EXPECT_NE(StyleRecordWord(styleAt(9, 9), 3) & 0x02, 0);
}

TEST_F(FmtRange, PackedAttributeChanges) {
  label(0, 0, "x");
  RangeDesc d = range(0, 0, 0, 0);
  // Bold (bit 3) and italic (bit 4) go through the font.
  EXPECT_EQ(RangeSetAttrFlags(&d, 0x08, 0x18), 0);
  const FontDescription* f = FontRecordById(StyleFontNumber(styleAt(0, 0)));
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->style & kFontBold, 0);
  EXPECT_EQ(f->style & kFontItalic, 0);
  // Lays bold on column 2 from row 0 to row 3, both included, as the loop below checks.
  EXPECT_EQ(RowRangeAttrApply(2, 0, 0x08, 3), 3);
  for (int r = 0; r <= 3; ++r) {
    const FontDescription* g = FontRecordById(StyleFontNumber(styleAt(2, r)));
    EXPECT_TRUE(g != nullptr && (g->style & kFontBold)) << r;
  }
}

TEST_F(FmtRange, LabelsPutAndErased) {
  struct Case {
    const char* text;
    bool stored;
  };
  // A prefix with nothing after it, or with only a bar, leaves the cell empty; a prefix with text
  // is stored.
  for (const Case& c : {Case{"'abc", true}, Case{"'|", false}, Case{"^x", true}, Case{"'", false}}) {
    SCOPED_TRACE(c.text);
    // The cell is filled before each case, so an empty cell afterwards shows that the old content
    // was erased and not merely left unwritten.
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "before", '\''), 0);
    EXPECT_EQ(CellLabelPut(0, 0, c.text), 0);
    EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)) != 0, c.stored);
  }
  EXPECT_EQ(SheetDefaultProtection(0), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(SheetDefaultProtection(0), 1);
  // Turned off again, so that the cell pointer check below runs on an unprotected sheet.
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
  const CellAddr to = MakeCellAddr(4, 0, 7);
  EXPECT_EQ(CellPointerTo(&to), 0);
  EXPECT_EQ(CellPointerAddress(), to);
}

TEST_F(FmtRange, ARangeTextJoinsTheSelection) {
  ASSERT_GE(SelectionListClear(), 0);
  // The typed address counts rows from 1 and the descriptor from 0, so B2..C4 becomes columns 1 to
  // 2 and rows 1 to 3.
  EXPECT_GT(RangeSelectText("B2..C4"), 0);
  RangeDesc d{};
  ASSERT_EQ(SelectionFirstRange(&d), 1);
  EXPECT_EQ(CellAddr(d.start), MakeCellAddr(1, 0, 1));
  EXPECT_EQ(CellAddr(d.end), MakeCellAddr(2, 0, 3));
  const int count = SelectionCount();
  // Here 0 means that nothing was selected, whereas the valid text above gives a result greater
  // than 0.
  EXPECT_EQ(RangeSelectText("not a range at all"), 0);
  EXPECT_EQ(SelectionCount(), count) << "a text that is no range changes nothing";
}

TEST_F(FmtRange, TheFitServicesThroughTheGate) {
  label(6, 0, "A label a good deal wider than the column");
  // Measured before the call, so the service reached through the gate is held to the same width as
  // a direct call would be.
  const int want = labelChars(6, 0);
  RangeDesc d = column(6);
  hostcall::Pack<const RangeDesc*> args(&d);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kRangeFitColumnWidths), args.count, args.words), 0u);
  EXPECT_EQ(width(6), want);
}

}  // namespace

namespace {

// The samples are drawn by the drawing layer's painters into a control's
// rectangle, and the device in use before comes back after.
TEST_F(FmtRange, SamplesDrawALineWithArrowheadsAndAMarker) {
  // Without a SampleDrawBegin there is no rectangle to draw in, and the result is 1 instead of 0.
  EXPECT_EQ(SampleLineDraw(kSampleArrowBoth, 0, 1, 2, 0), 1) << "nothing outside a sample drawing";
  HWND control = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 90, 0, 0, 0, nullptr);
  ASSERT_NE(control, HWND(0));
  HDC dc = GetDC(control);
  // The two samples use separate bands of the control, so ink found in one cannot come from the
  // other.
  const RECT line{0, 0, 160, 40}, marker{0, 50, 160, 90};
  const RECT all{0, 0, 160, 90};
  // The pixel checks below count whatever is not white as ink, so the background has to be white
  // first.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const HDC before = Device().dc;
  // Makes the control's device context the current one; SampleDrawEnd has to follow, as it puts
  // back the context held in before.
  ASSERT_EQ(SampleDrawBegin(dc, &line), 0);
  EXPECT_EQ(Device().dc, dc);
  EXPECT_EQ(SampleLineDraw(kSampleArrowBoth, 255, 1, 2, 255), 0);
  SampleDrawEnd();
  ASSERT_EQ(SampleDrawBegin(dc, &marker), 0);
  EXPECT_EQ(SampleMarkerDraw(3, 255, 1), 0);
  SampleDrawEnd();
  EXPECT_EQ(Device().dc, before) << "the device in use before is back";
  const COLORREF white = RGB(255, 255, 255);
  EXPECT_NE(GetPixel(dc, 80, 20), white) << "the line crosses the middle";
  EXPECT_EQ(GetPixel(dc, 5, 20), white) << "an arrowed line keeps 15 pixels clear";
  int arrowInk = 0;
  for (int y = 12; y <= 28; ++y)
    if (y != 20 && GetPixel(dc, 18, y) != white) ++arrowInk;
  EXPECT_GT(arrowInk, 0) << "the arrowhead widens the start of the line";
  int markerInk = 0;
  // The marker's band spans y 50 to 90 and x 0 to 160, so its centre is (80, 70) and the scan
  // covers 10 pixels to each side. Row 70 is left out, so a bare horizontal line would not pass
  // for a marker.
  for (int y = 60; y <= 80; ++y)
    for (int x = 70; x <= 90; ++x)
      if (y != 70 && GetPixel(dc, x, y) != white) ++markerInk;
  EXPECT_GT(markerInk, 0) << "the marker sits at the centre";
  UserCaptureWindowPng(control, (std::string(VLX_TEST_TMP) + "/samples.png").c_str());
  ReleaseDC(control, dc);
  DestroyWindow(control);
}

}  // namespace

namespace {

// Looks the record up at each call, so a check made after a change or an undo reads the current
// entry 0 of the format set.
const FontDescription* defaultFont() { return FontRecordIn(CurrentFormatSet, 0); }

TEST_F(FmtRange, TheDefaultFontByClassAndBySize) {
  ASSERT_NE(defaultFont(), nullptr);
  // Size and face are copied out, since the record may be changed by the calls that follow.
  const uint16_t size = defaultFont()->size;
  const std::string face = defaultFont()->face;
  // The display layer's set-up turns the format journal on.
  FormatJournalSwitch(1);
  UndoBeginCommand();
  EXPECT_EQ(DefaultFontSize(18), 0);
  EXPECT_EQ(int(defaultFont()->size), 18);
  EXPECT_EQ(std::string(defaultFont()->face), face);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(int(defaultFont()->size), int(size)) << "undo puts the old default back";

  struct Case {
    int code, variant;
    uint8_t faceClass;
  };
  // The code picks the face class, except that variant 2 gives the symbol class even with code 32,
  // which is otherwise sans. Code 80 is 0x50, the family bits expected in pitchFamily below.
  const Case cases[] = {{16, 0, kFaceSerif}, {32, 0, kFaceSans}, {48, 0, kFaceCourier}, {64, 0, kFaceOther},
                        {80, 0, kFaceOther}, {96, 0, kFaceOther}, {32, 2, kFaceSymbol}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DefaultFontByClass("Sample Face", c.code, c.variant), 0);
    EXPECT_STREQ(defaultFont()->face, "Sample Face");
    EXPECT_EQ(int(defaultFont()->faceClass), int(c.faceClass));
    if (c.code == 80) {
      EXPECT_EQ(defaultFont()->pitchFamily & 0xF0, 0x50);
    }
  }
  // The refusal comes back as an error code, kErrNoFormatSet, also though a format set exists.
  EXPECT_EQ(DefaultFontSize(0), kErrNoFormatSet) << "a size of 0 is refused";
}

}  // namespace

namespace {

// While the other-pane counter is up, a fitted width is made on the sheet
// the other pane shows as well; down again, only on the range's sheet.
TEST_F(FmtRange, TheOtherPaneTakesTheFittedWidthWhileCounted) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  ASSERT_EQ(WindowPerspective(), 0);
  ASSERT_GE(PaneCountGet(), 2);
  // Picks whichever of the first two panes is not the current one; the next check makes sure that
  // it shows a sheet other than 0.
  const int other = WindowPaneSheet(CurrentWorksheetWindow(), CurrentPaneIndex() == 0 ? 1 : 0);
  ASSERT_GT(other, 0);
  label(0, 0, "A label a good deal wider than the column");
  const int want = labelChars(0, 0);
  const int standard = width(0, other);
  RangeDesc a = column(0);
  EXPECT_EQ(RangeFitColumnWidths(&a), 0);
  EXPECT_EQ(width(0), want);
  EXPECT_EQ(width(0, other), standard) << "the counter is down";
  // Back to the standard width, so the second fitting has to widen sheet 0 anew and is not met by
  // the first result.
  ASSERT_EQ(ColumnWidthSetChars(0, 0), 0);
  EXPECT_EQ(OtherPaneCount(1), 1);
  EXPECT_EQ(RangeFitColumnWidths(&a), 0);
  // Counted down again at once, as the count would otherwise carry into later fittings.
  EXPECT_EQ(OtherPaneCount(0), 0);
  EXPECT_EQ(width(0), want);
  EXPECT_EQ(width(0, other), want);
}

}  // namespace

namespace {

// What the painter hands the text output, and what the text output makes
// of it: a number that does not fit its width becomes a row of asterisks.
struct Drawn {
  // The left edge, width and alignment mode as the painter passed them, before the layout has
  // changed anything.
  int x, width, mode;
  std::string text;
  bool stars;
  int inkRight;  // where the text ends (before a hanging parenthesis)
};
// Filled by LogText and emptied by PaintPane before each repaint, so pointers into it hold only
// until the next one.
std::vector<Drawn> g_drawn;

// Takes the place of the device's text routine, notes what it is given and passes the call on
// unchanged, so the pane is still drawn as usual.
int LogText(int16_t font, int16_t x, int16_t y, int16_t colour, int16_t mode, int16_t valign, int16_t width, int16_t r,
            int16_t attrs, char* text) {
  // Calls without a text or with a negative font are handed on but not noted.
  if (text != nullptr && font >= 0) {
    TextLayoutInfo info{};
    TextLayout(font, mode, width, text, false, &info);
    // A number too wide for its cell is laid out as a single asterisk to be repeated, which is how
    // it is recognised here.
    const bool stars = info.mode == kTextRepeat && std::string(info.text) == "*";
    // A closing parenthesis drawn with the back-step hangs past the
    // alignment edge into the space kept clear there, whatever the width:
    // the text up to it is what the width has to hold.
    std::string whole = text;
    if (whole.size() >= 2 && whole.substr(whole.size() - 2) == "\x01\x1B") whole.resize(whole.size() - 2);
    // A right-aligned number starts where its own width leaves off from the right edge: with x =
    // 10, width 80 and a text 50 wide it starts at 40 and ends at 90. Other texts are measured
    // from x.
    const int start = mode == kTextNumberRight ? x + width - info.width : x;
    g_drawn.push_back({x, width, mode, whole, stars, start + info.width});
  }
  return GdiDevice.text(font, x, y, colour, mode, valign, width, r, attrs, text);
}

// The painter's texts of a whole repaint of pane 0.
void PaintPane() {
  WindowRec* w = CurrentWorksheetWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->children, nullptr);
  const HWND area = w->children->area;
  // A pane without a device context of its own borrows one for the repaint and gives it back at
  // the end; a context the pane owns must not be released here.
  const bool own = w->children->areaDc == 0;
  const HDC dc = own ? GetDC(area) : w->children->areaDc;
  ASSERT_NE(dc, 0);
  DeviceSaveRec saved{};
  // Saved before DeviceSelect replaces the selection, so that the program's own painting finds it
  // unchanged afterwards.
  DeviceSelectionSave(&saved);
  RECT rc;
  GetClientRect(area, &rc);
  DeviceSelect(dc, kModePane);
  WindowSizeSet(static_cast<int16_t>(rc.right), static_cast<int16_t>(rc.bottom));
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(static_cast<int16_t>(rc.right), static_cast<int16_t>(rc.bottom), 0);
  // A copy of the device table with just the text entry exchanged. It is put in after
  // DeviceOpsInstall and graphicsInit, as the installing would replace it.
  DeviceOps logging = GdiDevice;
  logging.text = LogText;
  Ops() = logging;
  g_drawn.clear();
  // Asks for a full repaint; otherwise cells thought to be up to date could be skipped and be
  // missing from the log.
  ViewRedrawMark();
  uint16_t flags = 0;
  PanePaint(0, &flags);
  // The redraw request has been met by the paint above, so its two flags are taken back and do not
  // reach later painting.
  DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] & ~kState1Redraw);
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Changed);
  // Installs the normal device table in place of the logging one before the saved selection
  // returns.
  DeviceOpsInstall(false, false);
  DeviceSelectionRestore(&saved);
  if (own) ReleaseDC(area, dc);
}

// Each case: the default font's size, the cell's font (-1 the style's
// default font, else an entry of the format set), its number format and
// parentheses flag, and a number or a label. Fitted alone in column A,
// with a label in B1 that a long text in A1 may not run over, the column
// shows the whole text.
TEST_F(FmtRange, AFittedColumnShowsItsNumbersAndLabelsWhole) {
  struct Case {
    int defaultSize, font;
    uint32_t format;
    bool parens;
    // Used only where label is null; otherwise the case puts the label in the cell.
    double value;
    const char* label;
  };
  constexpr uint32_t kGeneral = kNumFmtGeneral, kCurrency2 = kNumFmtCurrency | 2, kComma0 = kNumFmtComma,
                     kComma2 = kNumFmtComma | 2, kPercent1 = kNumFmtPercent | 1, kFixed2 = 2;
  // Three default sizes by nine font choices, each with 5 values in 6 formats with and without
  // parentheses and 4 labels: 27 * (60 + 4) = 1728 cases.
  std::vector<Case> cases;
  for (int size : {12, 8, 18})
    for (int font : {-1, 0, 1, 2, 3, 4, 5, 6, 7}) {
      for (double v : {300.0, 7.0, 1234567.25, -42.0, 98765432.0})
        for (uint32_t f : {kGeneral, kCurrency2, kComma0, kComma2, kPercent1, kFixed2})
          for (bool p : {false, true}) cases.push_back({size, font, f, p, v, nullptr});
      for (const char* text : {"Total", "WWWWWWWW", "A label a good deal wider than the column", "i"})
        cases.push_back({size, font, kGeneral, false, 0, text});
    }
  const CellAddr a1 = MakeCellAddr(0, 0, 0);
  label(1, 0, "next");
  RangeDesc cell = range(0, 0, 0, 0);
  RangeDesc a = column(0);
  // Starts at a size no case has, so the first case sets the default font.
  int lastSize = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "default " << c.defaultSize << "pt, font " << c.font << ", format 0x"
                                    << std::hex << c.format << std::dec << (c.parens ? " in parentheses, " : ", ")
                                    << (c.label ? c.label : std::to_string(c.value)));
    // The cases are grouped by size, so the default changes just three times. The zoom units
    // depend on it and are computed again before anything is measured.
    if (c.defaultSize != lastSize) {
      ASSERT_EQ(DefaultFontSize(c.defaultSize), 0);
      ZoomUnitsCompute();
      lastSize = c.defaultSize;
    }
    ASSERT_EQ(CellErase(a1), 0);
    StyleRecord none{};
    // With both records zero nothing of the old style is kept and nothing is added, which clears
    // the font left by the case before.
    ASSERT_EQ(RangeApplyStyle(&cell, none, none), 0);
    if (c.font >= 0) {
      ASSERT_EQ(FmtAttrApply(kAttrCodeFont, c.font, &cell), 0);
    }
    // 0x200 is the parentheses flag. It is part of the mask in both cases, so a case without
    // parentheses also removes it.
    ASSERT_EQ(RangeChangeAttrs(&cell, kAttrFormatMask | 0x200, c.format | (c.parens ? 0x200 : 0)), 0);
    if (c.label != nullptr) {
      label(0, 0, c.label);
    } else {
      ASSERT_EQ(CellPutNumber(a1, static_cast<long double>(c.value)), 0);
    }
    // Starts from a single character, so a width left by the case before cannot make the check
    // pass.
    ASSERT_EQ(ColumnWidthSetChars(0, 1), 0);
    ASSERT_EQ(RangeFitColumnWidths(&a), 0);
    char whole[kFormatBufferMax] = "";
    ASSERT_GT(CellShownText(a1, whole, kFitColumnsMost), 0);
    ASSERT_NO_FATAL_FAILURE(PaintPane());
    const int x0 = ColumnLeftX(0), right = x0 + ColumnWidthUnits(0);
    const Drawn* shown = nullptr;
    // Takes the last text that begins inside column A; the label in B1 begins at or beyond its
    // right edge and is passed over.
    for (const Drawn& d : g_drawn)
      if (d.x >= x0 && d.x < right) shown = &d;
    ASSERT_NE(shown, nullptr) << "A1 is painted";
    const std::string& text = shown->text;
    EXPECT_FALSE(shown->stars) << "A1 is " << int(SheetPositionSelect(0, 0)->widths[0]) << " characters wide";
    EXPECT_EQ(text, whole) << "the whole text, not one cut to the width";
    EXPECT_LE(shown->inkRight, right) << "the text ends within its cell";
  }
}

// A sheet of fitted columns as the window shows it: every number and label
// whole, in fonts smaller and larger than the default and in the forms that
// add signs, separators and parentheses.
TEST_F(FmtRange, FittedColumnsAreDrawnWhole) {
  struct Column {
    int font;  // -1 the default font
    uint32_t format;
    bool parens;
  };
  const Column columns[] = {{-1, kNumFmtGeneral, false},       {6, kNumFmtGeneral, false},
                            {3, kNumFmtGeneral, true},         {1, kNumFmtCurrency | 2, true},
                            {4, kNumFmtComma | 2, false},      {2, kNumFmtPercent | 1, false},
                            {7, kNumFmtCurrency | 0, false}};
  const double values[] = {300, -42, 1234567.25, 0.5};
  for (int c = 0; c < int(std::size(columns)); ++c) {
    // Row 0 is left for the headings, so the four values go into rows 1 to 4.
    RangeDesc cells = range(c, 1, c, int(std::size(values)));
    if (columns[c].font >= 0) {
      ASSERT_EQ(FmtAttrApply(kAttrCodeFont, columns[c].font, &cells), 0);
    }
    // The parentheses flag is masked in for all columns, and the number after the bar in a format
    // is its count of decimals.
    ASSERT_EQ(RangeChangeAttrs(&cells, kAttrFormatMask | 0x200, columns[c].format | (columns[c].parens ? 0x200 : 0)), 0);
    for (int r = 0; r < int(std::size(values)); ++r)
      ASSERT_EQ(CellPutNumber(MakeCellAddr(unsigned(c), 0, unsigned(r + 1)), static_cast<long double>(values[r])), 0);
  }
  label(0, 0, "Plain");
  label(1, 0, "Serif");
  label(2, 0, "Small");
  label(3, 0, "Money");
  label(4, 0, "Commas");
  label(5, 0, "Big");
  label(6, 0, "Fixed");
  // The headings are part of the range, so a column is as wide as the wider of its heading and its
  // numbers.
  RangeDesc all = range(0, 0, int(std::size(columns)) - 1, int(std::size(values)));
  ASSERT_EQ(RangeFitColumnWidths(&all), 0);
  ASSERT_NO_FATAL_FAILURE(PaintPane());
  int numbers = 0;
  for (const Drawn& d : g_drawn) {
    SCOPED_TRACE(d.text);
    EXPECT_FALSE(d.stars);
    int column = 0;
    while (column < int(std::size(columns)) && ColumnLeftX(column) + ColumnWidthUnits(column) <= d.x) ++column;
    // A text that starts to the right of the seven columns has no column here and is not checked
    // against an edge.
    if (column < int(std::size(columns))) {
      EXPECT_LE(d.inkRight, ColumnLeftX(column) + ColumnWidthUnits(column)) << "within its cell";
    }
    if (d.mode == kTextNumberRight) ++numbers;
  }
  // Seven columns by four values make 28. Headings are labels and do not use the right-aligned
  // number mode, so they do not add to the count.
  EXPECT_EQ(numbers, int(std::size(columns) * std::size(values))) << "every number is drawn";
  // The cells are marked, a refresh requested and the pending paint carried out, in this order, so
  // that the window shows the fitted columns before its picture is taken.
  RangeMarkChanged(&all);
  DisplayRefreshRequest();
  UserFlushPaint();
  const std::string picture = std::string(VLX_TEST_TMP) + "/fitted_columns.png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, picture.c_str())) << picture;
}

}  // namespace
