// The crosstab in the started program: which database ranges and field
// names are refused, the macro text the builder writes for a small table,
// the source that plays it, and the macro command that starts it.
#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "cellwrite.h"
#include "crosstab.h"
#include "error.h"
#include "macro.h"
#include "macromode.h"
#include "openfile.h"
#include "pointermove.h"
#include "query_fixture.h"
#include "rangelayout.h"
#include "recorder.h"
#include "sheetedit.h"
#include "view.h"

namespace {

using Strings = std::vector<std::string>;

// A grid of labels ('x, or ^x for a centred one), formulas (+ or @),
// numbers, or blanks ("") from the column and row given.
void Grid(const std::vector<Strings>& rows, unsigned sheet = 0, unsigned column0 = 0, unsigned row0 = 0) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& v = rows[r][c];
      const CellAddr a = Cell(column0 + unsigned(c), row0 + unsigned(r), sheet);
      // A blank leaves the cell as it is rather than clearing it, so a test that reuses a sheet
      // must erase it first.
      if (v.empty()) continue;
      // The first character picks the kind of cell; anything unmarked goes to std::stold, which
      // throws on text that is no number, so labels need their mark.
      if (v[0] == '\'') PutLabel(a, v.c_str() + 1);
      else if (v[0] == '^') ASSERT_EQ(CellPutLabel(a, v.c_str() + 1, '^'), 0);
      else if (v[0] == '+' || v[0] == '@') PutFormula(a, v.c_str());
      else PutNumber(a, std::stold(v));
    }
}

// The sales table of the tests: region, product, sales, on A1..C5.
void SalesTable(unsigned sheet = 0) {
  Grid({{"'Region", "'Product", "'Sales"},
        {"'East", "'Nuts", "10"},
        {"'West", "'Nuts", "20"},
        {"'East", "'Bolts", "5"},
        {"'West", "'Bolts", "7"}},
       sheet);
}

// A build's macro as the source hands it out, block by block, and the
// source abandoned again (its end frees the blocks).
Strings Played() {
  Strings out;
  // Asking with 0 hands out the current block; asking with 1 moves on and returns null. The blocks
  // come in the order 1, 2, 3, 0, so index 3 of the result is block 0.
  for (int n = 0; n < 4; ++n) {
    const char* text = CrosstabSourceNext(0);
    out.push_back(text != nullptr ? text : "<null>");
    EXPECT_EQ(CrosstabSourceNext(1), nullptr);
  }
  EXPECT_EQ(CrosstabSourceNext(0), nullptr) << "nothing past the fourth block";
  // Clears the mode bits and frees the blocks, so that nothing of this build is left for the next
  // one.
  MacroSourceDone(0);
  return out;
}


using CrosstabChecks = QueryProgram;

TEST_F(CrosstabChecks, SheetLettersFollowTheSheetsIndex) {
  const struct {
    unsigned index;
    const char* letters;
  } cases[] = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}};
  for (const auto& c : cases) {
    char out[4];
    EXPECT_STREQ(ColumnLetters(c.index, out), c.letters) << c.index;
  }
}

TEST_F(CrosstabChecks, DatabaseRangesAreCheckedBeforeAnythingIsBuilt) {
  // Gives the A:A1..B:C2 case a real second sheet to span.
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  const struct {
    const char* name;
    std::vector<Strings> grid;
    const char* range;
    int want;
  } cases[] = {
      {"a good range", {{"'a", "'b", "'c"}, {"1", "2", "3"}}, "A1..C2", 0},
      {"two columns", {{"'a", "'b"}, {"1", "2"}}, "A1..B2", kMsgCrosstabSmall},
      {"an empty field name", {{"'a", "", "'c"}, {"1", "2", "3"}}, "A1..C2", kMsgCrosstabSmall},
      {"no record", {{"'a", "'b", "'c"}}, "A1..C1", kMsgCrosstabSmall},
      {"a formula as a field name, even one not used",
       {{"'a", "'b", "'c", "+A2*2"}, {"1", "2", "3", "4"}},
       "A1..D2",
       kMsgCrosstabFormulaName},
      {"an @function as a field name", {{"'a", "'b", "@SUM(A2..B2)"}, {"1", "2", "3"}}, "A1..C2",
       kMsgCrosstabFormulaName},
      {"nothing in it", {}, "A1..C4", kMsgCrosstabEmpty},
      {"a double quote", {{"'a", "'b", "'c"}, {"1", "2", "3"}}, "A1..\"C2", kMsgCrosstabQuote},
      {"no range at all", {{"'a", "'b", "'c"}, {"1", "2", "3"}}, "A1..C2..", kMsgCrosstabBadRange},
      {"two sheets", {{"'a", "'b", "'c"}, {"1", "2", "3"}}, "A:A1..B:C2", kMsgCrosstabSheets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Grid only adds cells. Without erasing A1..F6, which covers every case's cells, the case with
    // nothing in it would find the labels of the case before.
    RangeEraseBox(Cell(0, 0), Cell(5, 5));
    Grid(c.grid);
    RangeDesc d{};
    EXPECT_EQ(CrosstabRangeCheck(c.range, &d), c.want);
    if (c.want == 0) {
      // The row count includes the field names: A1..C2 is one row of names and one record.
      EXPECT_EQ(Crosstab().rows, 2);
      EXPECT_EQ(Crosstab().columns, 3);
      EXPECT_EQ(CellAddr(d.start), Cell(0, 0));
      EXPECT_EQ(CellAddr(d.end), Cell(2, 1));
    }
  }
}

// A name of 46 characters still reaches the search and ends as not found; one of 47 is refused for
// its length.
TEST_F(CrosstabChecks, FieldNamesMatchTheFirstRowWithoutCaseOrPrefix) {
  Grid({{"'Region", "^Product", "'Sales"}, {"'East", "'Nuts", "10"}});
  const struct {
    const char* name;
    int want;
  } cases[] = {
      {"Region", 0},
      {"region", 0},
      {"PRODUCT", 0},   // behind a centring prefix
      {"Sales", 0},
      {"Price", kMsgCrosstabNoField},
      {"\"Sales", kMsgCrosstabQuote},
      {"abcdefghijabcdefghijabcdefghijabcdefghijabcdef", kMsgCrosstabNoField},   // 46: long enough
      {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefg", kMsgCrosstabNameLong},
  };
  for (const auto& c : cases) EXPECT_EQ(CrosstabFieldCheck(c.name, 3, Cell(0, 0)), c.want) << c.name;
  EXPECT_EQ(CrosstabFieldCheck("Sales", 2, Cell(0, 0)), kMsgCrosstabNoField) << "only the range's columns count";
}

using CrosstabMacro = QueryProgram;

// The expected text depends on the current sheet: with A current the new sheet is B, and the
// source is written as A:A1..A:C5 because the macro works on B while the data stays on A.
TEST_F(CrosstabMacro, TheFourBlocksOfASumAreWrittenByteForByte) {
  SalesTable();
  // C2 is the first value under Sales; its format, fixed with two places, is the one block 0 gives
  // the body as "Fixed";2.
  FormatCell(Cell(2, 1), 0x02);   // fixed, two places
  ASSERT_EQ(CrosstabBuild("A1..C5", "Region", "Product", "Sales", kCrosstabSum), 0);
  // Either bit of 0x0A is enough here, whereas the check after playing wants both clear.
  EXPECT_TRUE(MacroModeGet() & 0x0A);
  const Strings want = {
      // Block 1: the new sheet, then the distinct products down from A4.
      "{WINDOWSOFF}{PANELOFF}{INSERT-SHEET \"After\";1}{LET B:a4;\"Product\"}{LET B:a1;\"Product\"}"
      "{BLANK B:a2}{QUERY-RUN A:A1..A:C5;B:a1..B:b2;B:a4}{IF @ISBLANK(B:a5)}{DELETE-ROWS B:a5}",
      // Block 2: the products turned into column headings, then the regions.
      "{RANGE-TRANSPOSE B:a4;0;B:a4}{BLANK B:a4}{LET B:a4;\"Region\"}{LET B:a1;\"Region\"}{BLANK B:a2}"
      "{QUERY-RUN A:A1..A:C5;B:a1..B:b2;B:a4}{IF @ISBLANK(B:a5)}{DELETE-ROWS B:a5}",
      // Block 3: the criteria's field names and the summary formula.
      "{LET B:a1;\"Region\"}{LET B:b1;\"Product\"}{SELECT-GOTO B:a4}@DSUM(A:A1..A:C5,\"Sales\",B:a1..B:b2)~",
      // Block 0: the table, the body's format, the clearing and the title.
      "{SELECT-GOTO B:a4}{CALC}{QUERY-RUN TABLE;B:a2;B:b2}"
      "{SELECT-GOTO B:b5}{RANGE-NUMBER-FORMAT \"Fixed\";2;;ctxzxzxzxzxz}"
      "{BLANK B:a1}{BLANK B:a2}{BLANK B:b1}{BLANK B:a4}"
      "{LET B:A3;\"Sum of Sales by Region and Product\"}{STYLE-FONT-ATTRIBUTE 0;1;B:A3}{CALC}"
      "{PANELON}{WINDOWSON}",
  };
  EXPECT_EQ(Played(), want);
  EXPECT_FALSE(MacroModeGet() & 0x0A) << "the source's end clears the mode bits";
  EXPECT_EQ(Crosstab().block[0], nullptr) << "and frees the blocks";
  EXPECT_STREQ(Crosstab().lastRange, "A:A1..A:C5");
}

// Where no record matches, the @DCOUNT test puts 0 in place of an average, minimum or maximum; a
// count needs no such guard.
TEST_F(CrosstabMacro, EachKindHasItsFormulaTitleAndFormat) {
  SalesTable();
  const struct {
    uint16_t kind;
    const char* formula;
    const char* title;
    // False for the count alone, which gets neither a number format nor the {CALC} before
    // {PANELON}.
    bool formatted;
  } cases[] = {
      {kCrosstabAverage, "@IF(@DCOUNT(A:A1..A:C5,\"Sales\",B:a1..B:b2)=0,0,@DAVG(A:A1..A:C5,\"Sales\",B:a1..B:b2))",
       "Average of", true},
      {kCrosstabCount, "@DCOUNT(A:A1..A:C5,\"Sales\",B:a1..B:b2)", "Count of", false},
      {kCrosstabMinimum, "@IF(@DCOUNT(A:A1..A:C5,\"Sales\",B:a1..B:b2)=0,0,@DMIN(A:A1..A:C5,\"Sales\",B:a1..B:b2))",
       "Minimum of", true},
      {kCrosstabMaximum, "@IF(@DCOUNT(A:A1..A:C5,\"Sales\",B:a1..B:b2)=0,0,@DMAX(A:A1..A:C5,\"Sales\",B:a1..B:b2))",
       "Maximum of", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(CrosstabBuild("A1..C5", "Region", "Product", "Sales", c.kind), 0);
    const Strings got = Played();
    EXPECT_NE(got[2].find(c.formula), std::string::npos) << got[2];
    EXPECT_NE(got[3].find(std::string("\"") + c.title + " Sales by Region and Product\""), std::string::npos);
    EXPECT_EQ(got[3].find("RANGE-NUMBER-FORMAT") != std::string::npos, c.formatted) << got[3];
    EXPECT_EQ(got[3].find("{CALC}{PANELON}") != std::string::npos, c.formatted) << got[3];
  }
  EXPECT_EQ(CrosstabBuild("A1..C5", "Region", "Product", "Sales", 5), kMsgCrosstabBadKind);
  EXPECT_EQ(Crosstab().block[0], nullptr);
}

// Below 0x70 the high digit picks the format and the low one the places: 0x13 is Scientific with
// 3, 0x4F Comma with 15. Automatic, 0x55, is given 0 places all the same. From 0x70 on the low
// digit picks the format and the places are 0. For 0x75 no format command is written.
TEST_F(CrosstabMacro, TheValueFieldsFormatNamesTheBodysFormat) {
  SalesTable();
  const struct {
    uint32_t code;
    const char* want;   // null: no format given
  } cases[] = {
      {0x02, "\"Fixed\";2"},       {0x13, "\"Scientific\";3"},
      {0x20, "\"Currency\";0"},    {0x31, "\"Percent\";1"},
      {0x4F, "\"Comma\";15"},      {0x55, "\"Automatic\";0"},
      {0x70, "\"+/-\";0"},         {0x71, "\"General\";0"},
      {0x72, "\"Date (DD-MMM-YY)\";0"}, {0x74, "\"Date (MMM-YY)\";0"},
      {0x76, "\"Hidden\";0"},      {0x77, "\"Time (HH:MM:SS AM/PM)\";0"},
      {0x78, "\"Time (HH:MM AM/PM)\";0"}, {0x7A, "\"Date (international, short)\";0"},
      {0x7C, "\"Time (international, short)\";0"}, {0x7E, "\"Automatic\";0"},
      {0x75, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    FormatCell(Cell(2, 1), c.code);
    ASSERT_EQ(CrosstabBuild("A1..C5", "Region", "Product", "sales", kCrosstabSum), 0);
    const std::string block0 = Played()[3];
    if (c.want != nullptr)
      EXPECT_NE(block0.find(std::string("{RANGE-NUMBER-FORMAT ") + c.want + ";;ctxzxzxzxzxz}"), std::string::npos)
          << block0;
    else
      EXPECT_EQ(block0.find("ctxzxzxzxzxz"), std::string::npos) << block0;
  }
}

// The new sheet goes in right after the current one and moves those behind it by one letter, so
// the macro must name the source by its place after the insertion. With A current, C becomes D;
// with C current, the new sheet is D, and A and C keep their letters.
TEST_F(CrosstabMacro, TheRangeMovesWithTheSheetsBehindTheNewOne) {
  ASSERT_EQ(SheetsInsert(0, 3, 1), 0);
  SalesTable(2);
  SalesTable(0);
  const struct {
    int current;
    const char* range;
    const char* shifted;
    const char* cell;
  } cases[] = {
      {0, "C:A1..C:C5", "D:A1..D:C5", "{LET B:a4;"},   // on C, after A: C becomes D
      {2, "A:A1..A:C5", "A:A1..A:C5", "{LET D:a4;"},   // before the current sheet: kept
      {2, "C:A1..C:C5", "C:A1..C:C5", "{LET D:a4;"},   // on the current sheet itself: kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    // The build takes its place from the current sheet. Played only reads the macro text, so no
    // sheet is added between the cases.
    ASSERT_EQ(SheetGoTo(c.current), 0);
    ASSERT_EQ(CrosstabBuild(c.range, "Region", "Product", "Sales", kCrosstabSum), 0);
    const Strings got = Played();
    EXPECT_NE(got[0].find(std::string("{QUERY-RUN ") + c.shifted + ";"), std::string::npos) << got[0];
    EXPECT_NE(got[0].find(c.cell), std::string::npos) << got[0];
    EXPECT_STREQ(Crosstab().lastRange, c.shifted);
  }
}

TEST_F(CrosstabMacro, AfterSheetZTheNewSheetIsAA) {
  // With 25 sheets added, Z at index 25 is the last one; the new sheet gets index 26, AA, and the
  // source on Z keeps its letter.
  ASSERT_EQ(SheetsInsert(0, 25, 1), 0);
  SalesTable(25);
  ASSERT_EQ(SheetGoTo(25), 0);
  ASSERT_EQ(CrosstabBuild("Z:A1..Z:C5", "Region", "Product", "Sales", kCrosstabSum), 0);
  const Strings got = Played();
  EXPECT_NE(got[0].find("{LET AA:a4;\"Product\"}"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find(";AA:a1..AA:b2;"), std::string::npos) << got[0];
  EXPECT_NE(got[3].find("{LET AA:A3;"), std::string::npos) << got[3];
}

TEST_F(CrosstabMacro, QuotesInFieldNamesAreDoubledInsideTheQuotedTexts) {
  Grid({{"'Re\"gion", "'Product", "'Sales"}, {"'East", "'Nuts", "10"}});
  // The cell holds a single quote, but the name is passed with the quote already doubled, which is
  // also how it stands in the macro's quoted texts.
  ASSERT_EQ(CrosstabBuild("A1..C2", "Re\"\"gion", "Product", "Sales", kCrosstabCount), 0);
  const Strings got = Played();
  EXPECT_NE(got[1].find("{LET B:a4;\"Re\"\"gion\"}"), std::string::npos) << got[1];
  EXPECT_NE(got[3].find("\"Count of Sales by Re\"\"gion and Product\""), std::string::npos) << got[3];
}

TEST_F(CrosstabMacro, MissingNamesAndAFullSessionAreRefused) {
  SalesTable();
  EXPECT_EQ(CrosstabBuild("", "Region", "Product", "Sales", 0), kMsgCrosstabMissing);
  EXPECT_EQ(CrosstabBuild("A1..C5", nullptr, "Product", "Sales", 0), kMsgCrosstabMissing);
  EXPECT_EQ(CrosstabBuild("A1..C5", "Region", "", "Sales", 0), kMsgCrosstabMissing);
  // The build has its own code for a malformed range; CrosstabRangeCheck answers the same kind of
  // text with kMsgCrosstabBadRange.
  EXPECT_EQ(CrosstabBuild("A1..C5..", "Region", "Product", "Sales", 0), kMsgCrosstabNoParse);
  EXPECT_EQ(Crosstab().block[0], nullptr) << "a refused build keeps nothing";
  EXPECT_FALSE(MacroModeGet() & 0x0A);
  // Brings the file to 256 sheets, A to IV, which leaves no room for the sheet the crosstab needs.
  ASSERT_EQ(SheetsInsert(0, 255, 1), 0);
  EXPECT_EQ(CrosstabBuild("A1..C5", "Region", "Product", "Sales", 0), kMsgCrosstabNoSheet);
}

TEST_F(CrosstabMacro, TheBuildRecordsItsOwnMacroCommand) {
  SalesTable();
  TranscriptClearAll();
  ASSERT_EQ(CrosstabBuild("A1..C5", "Region", "Product", "Sales", kCrosstabMinimum), 0);
  Played();
  // The record holds the build's own reading of its arguments: the range with sheet letters added,
  // and the kind by name rather than by number.
  EXPECT_NE(std::string(TranscriptText()).find("{DATA-CROSSTAB \"A:A1..A:C5\";\"Region\";\"Product\";\"Sales\";\"Minimum\"}"),
            std::string::npos)
      << TranscriptText();
}

// The two-column range of the first case also leaves out Sales, yet the answer is about its size,
// so the range is judged before the field names.
TEST_F(CrosstabMacro, TheMacroCommandChecksItsArgumentsInOrder) {
  SalesTable();
  const struct {
    const char* text;
    int want;
  } cases[] = {
      {"{DATA-CROSSTAB A1..B5;\"Region\";\"Product\";\"Sales\";0}", kMsgCrosstabSmall},
      {"{DATA-CROSSTAB A1..C5;\"Area\";\"Product\";\"Sales\";0}", kMsgCrosstabNoField},
      {"{DATA-CROSSTAB A1..C5;\"Region\";\"Product\";\"Price\";0}", kMsgCrosstabNoField},
      {"{DATA-CROSSTAB A1..C5;\"Region\";\"Product\";\"Sales\";\"Median\"}", kMsgCrosstabBadKind},
      {"{DATA-CROSSTAB A1..C5;\"Region\";\"Product\";\"Sales\";7}", kMsgCrosstabBadKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RunMacro(c.text), c.want);
    // A refused command must also end the macro and leave no blocks behind.
    EXPECT_FALSE(MacroRunning());
    EXPECT_EQ(Crosstab().block[0], nullptr);
  }
}

TEST_F(CrosstabMacro, TheMacroCommandPlaysTheCrosstabAfterItself) {
  SalesTable();
  TranscriptClearAll();
  // Well away from A1..C5, so the macro's own label does not touch the table.
  const CellAddr at = Cell(20, 100);
  PutLabel(at, "{DATA-CROSSTAB A1..C5;\"region\";\"PRODUCT\";\"Sales\";\"count\"}");
  SetError(0);
  ASSERT_EQ(MacroStartAt(at), 0);
  // Each fetch moves the macro on. The loop ends as soon as the blocks exist, before they are
  // played out, and the limit of 400 turns a stuck macro into a failed test instead of a hang.
  for (int n = 0; n < 400 && Crosstab().block[0] == nullptr && MacroRunning(); ++n) MacroKeyFetch(0);
  ASSERT_NE(Crosstab().block[0], nullptr) << "the command built the blocks";
  EXPECT_TRUE(MacroModeGet() & 0x0A);
  EXPECT_EQ(Crosstab().kind, kCrosstabCount);
  EXPECT_EQ(std::string(TranscriptText()).find("DATA-CROSSTAB"), std::string::npos)
      << "a macro's own commands are not recorded";
  MacroAbortIfActive();
  // Further fetches let the aborted macro wind down before the blocks and mode bits are checked.
  for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_EQ(Crosstab().block[0], nullptr) << "an abandoned crosstab frees its blocks";
  EXPECT_FALSE(MacroModeGet() & 0x0A);
}

}  // namespace
