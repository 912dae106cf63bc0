// The number-format, named-style, column-width and protection commands in
// the started program: the attribute words they leave, their targets and
// their refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "attrstore.h"
#include "cellwrite.h"
#include "command.h"
#include "currency.h"
#include "displayer.h"
#include "error.h"
#include "exchange_fixture.h"
#include "macro_cells.h"
#include "formatcmds.h"
#include "macro.h"
#include "openfile.h"
#include "pointermove.h"
#include "view.h"

namespace {

// Format keeps only the format bits of this word, so a test can compare them exactly whatever the
// flags, the protection or the style number are.
uint32_t Word(CellAddr a) { return CellAttrWordResolved(a); }
uint32_t Format(CellAddr a) { return Word(a) & kAttrFormatMask; }

// Commands given no range work on the selection, so ranges left over from another test would
// become targets. The list is cleared while the program is up: after the base class has started it
// and before it is taken down.
class FormatCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    SelectionListClear();
  }
  void TearDown() override {
    SelectionListClear();
    ExchangeProgram::TearDown();
  }
};

TEST_F(FormatCommands, NumberFormatsBySelector) {
  const RangeDesc r = Range(Cell(0, 0), Cell(1, 1));
  struct Case {
    // For fixed, percent and similar formats the low four bits of the code are the decimal places:
    // selector 9 with 1 place gives 0x31, and selector 6 with 15 places gives 0x4F. The 0x7x codes
    // have no places, so the 2 passed with them leaves no trace.
    uint8_t selector;
    int places;
    uint32_t format;
  } cases[] = {{4, 3, 0x03}, {5, 0, 0x10}, {9, 1, 0x31}, {6, 15, 0x4F}, {7, 2, 0x71}, {11, 2, 0x76},
               {0, 2, 0x7E}, {13, 2, 0x72}, {21, 2, 0x7C}, {0x75, 2, 0x75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.selector));
    NumberFormatRequest q;
    q.selector = c.selector;
    q.places = c.places;
    ASSERT_EQ(NumberFormatTargets(q, &r, 0), 0);
    EXPECT_EQ(Format(Cell(0, 0)), c.format);
    EXPECT_EQ(Format(Cell(1, 1)), c.format);
  }
  NumberFormatRequest q;
  q.selector = 4;
  // Fifteen is the most that four bits can hold, so 16 is refused, and a negative count has an
  // error of its own. Both must leave the 0x75 of the last case in the loop.
  q.places = 16;
  EXPECT_EQ(NumberFormatTargets(q, &r, 0), 9250);
  q.places = -1;
  EXPECT_EQ(NumberFormatTargets(q, &r, 0), 9251);
  EXPECT_EQ(Format(Cell(0, 0)), 0x75u) << "a refused format changes nothing";
  q.selector = 2;
  q.places = 2;
  EXPECT_EQ(NumberFormatTargets(q, &r, 0), 0) << "a selector without a code";
  EXPECT_EQ(Format(Cell(0, 0)), 0x75u);
}

TEST_F(FormatCommands, TheMacroKeywordsTakeTheirArgumentsByPlace) {
  {
    SCOPED_TRACE("no selector and no flags change nothing");
    const uint32_t before = Word(Cell(2, 2));
    // Empty arguments keep their place: the range is the seventh argument, after six semicolons.
    // C3 is Cell(2, 2), as columns and rows count from 0.
    ASSERT_EQ(RunMacro("{RANGE-FORMAT ;;;;;;C3}"), 0);
    EXPECT_EQ(Word(Cell(2, 2)), before);
  }
  {
    SCOPED_TRACE("the currency selector takes the currency's own places");
    ASSERT_EQ(RunMacro("{RANGE-FORMAT 1;;;;;;C3}"), 0);
    // The code is built from the current default currency, so the test holds whatever that
    // currency is; one with 2 places would give 0x22.
    EXPECT_EQ(Format(Cell(2, 2)), uint32_t(0x20 | CurrencyPlaces(CurrencyDefaultIndex())));
  }
  {
    SCOPED_TRACE("keyword 3923 with only its flag 9 leaves the format alone");
    const uint32_t format = Format(Cell(2, 2));
    // The third argument sets or clears bit 0x200 on its own; with the format name left empty, the
    // format bits must come through unchanged.
    ASSERT_EQ(RunMacro("{RANGE-NUMBER-FORMAT ;;\"Yes\";C3}"), 0);
    EXPECT_TRUE(Word(Cell(2, 2)) & 0x200u);
    EXPECT_EQ(Format(Cell(2, 2)), format);
    ASSERT_EQ(RunMacro("{RANGE-NUMBER-FORMAT ;;\"No\";C3}"), 0);
    EXPECT_FALSE(Word(Cell(2, 2)) & 0x200u);
  }
  {
    SCOPED_TRACE("keyword 3923 names its format as the format list does");
    struct Case {
      const char* text;
      int result;
      uint32_t format;
    };
    const uint32_t currency = uint32_t(0x20 | CurrencyPlaces(CurrencyDefaultIndex()));
    // The order of the rows matters: the two refused ones expect the format left by the Currency
    // row just before them.
    const Case cases[] = {
        {"{RANGE-NUMBER-FORMAT \"Fixed\";3;;C3}", 0, 0x03},
        {"{RANGE-NUMBER-FORMAT \"percent\";1;;C3}", 0, 0x31},
        {"{RANGE-NUMBER-FORMAT \"Date (DD-MMM)\";;;C3}", 0, 0x73},
        {"{RANGE-NUMBER-FORMAT \"General\";;;C3}", 0, 0x71},
        {"{RANGE-NUMBER-FORMAT \"Currency\";;;C3}", 0, currency},
        {"{RANGE-NUMBER-FORMAT \"No Such Format\";2;;C3}", 9324, currency},
        {"{RANGE-NUMBER-FORMAT 4;2;;C3}", 9324, currency},
    };
    {
      SCOPED_TRACE("a currency by its code");
      ASSERT_EQ(RunMacro("{RANGE-NUMBER-FORMAT \"Currency\";1;;C3;\"GBP\"}"), 0);
      uint32_t word = 0;
      uint8_t index = 0;
      // The word holds only the currency format and its places, 0x20 | 1. Which currency it is
      // comes back separately, as the index.
      CellNumFormatEffective(Cell(2, 2), &word, &index);
      EXPECT_EQ(Format(Cell(2, 2)), 0x21u);
      EXPECT_EQ(int(index), 6) << "the pound's row";
      const int shown = RunMacro("{RANGE-NUMBER-FORMAT \"Currency\";1;;C3;\"Crowns\"}");
      // A refusal can show up in either of two places: as the macro's result or, when that is 0,
      // as the command error kept in the run state.
      EXPECT_EQ(shown != 0 ? shown : int(MacroRunState().commandError), 9324) << "no currency of that code";
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      // A refused argument ends the command with its error.
      const int shown = RunMacro(c.text);
      EXPECT_EQ(shown != 0 ? shown : int(MacroRunState().commandError), c.result);
      EXPECT_EQ(Format(Cell(2, 2)), c.format);
    }
  }
  {
    SCOPED_TRACE("keyword 3921's flag 8 and a fixed format together");
    // The third argument sets bit 0x100, which lies outside the format bits, so the format still
    // reads as fixed with 1 place.
    ASSERT_EQ(RunMacro("{RANGE-FORMAT 4;1;1;;;;C3}"), 0);
    EXPECT_EQ(Format(Cell(2, 2)), 0x01u);
    EXPECT_TRUE(Word(Cell(2, 2)) & 0x100u);
  }
  {
    SCOPED_TRACE("the reset gives the sheet's default format back");
    ASSERT_EQ(RunMacro("{RANGE-FORMAT-RESET C3}"), 0);
    EXPECT_EQ(Format(Cell(2, 2)), 0x7Fu);
  }
  {
    SCOPED_TRACE("protection set and cleared");
    ASSERT_EQ(RunMacro("{RANGE-UNPROTECT C3..D4}"), 0);
    EXPECT_FALSE(Word(Cell(3, 3)) & kAttrProtected);
    ASSERT_EQ(RunMacro("{CELL-PROTECT C3..D4}"), 0);
    EXPECT_TRUE(Word(Cell(3, 3)) & kAttrProtected);
  }
}

TEST_F(FormatCommands, EveryRangeOfTheSelectionOrElseThePointersCell) {
  // Three separate ranges, the last two of them away from column A, so that a walk over the first
  // range alone, or over a block around them all, would be noticed; B2 lies in that block but in
  // no range.
  RangeDesc a = Range(Cell(0, 0), Cell(0, 1)), b = Range(Cell(3, 3), Cell(3, 3)), c = Range(Cell(5, 0), Cell(6, 0));
  for (RangeDesc* r : {&a, &b, &c}) ASSERT_TRUE(SelectionRangeAdd(r));
  NumberFormatRequest q;
  q.selector = 5;
  q.places = 2;
  ASSERT_EQ(NumberFormatTargets(q, nullptr, 0), 0);
  for (CellAddr at : {Cell(0, 1), Cell(3, 3), Cell(6, 0)}) EXPECT_EQ(Format(at), 0x12u);
  EXPECT_NE(Format(Cell(1, 1)), 0x12u);
  ASSERT_EQ(TargetRangesPrepare(nullptr), 0);
  EXPECT_EQ(TargetRangeCount(), 3);
  // Ranges are picked by an index from 0, in the order they were added, and going back from 2 to 1
  // works too. With three ranges, index 3 is already past the end.
  ASSERT_EQ(TargetRangeSelect(2), 0);
  EXPECT_TRUE(TargetRangeCurrent()->start == c.start);
  ASSERT_EQ(TargetRangeSelect(1), 0);
  EXPECT_TRUE(TargetRangeCurrent()->start == b.start);
  EXPECT_EQ(TargetRangeSelect(3), 9558);
  SelectionListClear();
  // With neither a range nor a selection, the pointer's cell is the target. I10 below it is never
  // touched and still has the protection that cells start with.
  ASSERT_EQ(CellPointerGoTo(Cell(8, 8)), 0);
  ASSERT_EQ(RunMacro("{RANGE-PROTECT}"), 0);
  ASSERT_EQ(RunMacro("{RANGE-UNPROTECT}"), 0);
  EXPECT_FALSE(Word(Cell(8, 8)) & kAttrProtected);
  EXPECT_TRUE(Word(Cell(8, 9)) & kAttrProtected) << "only the pointer's cell";
}

TEST_F(FormatCommands, NamedStylesByTheirExactName) {
  ASSERT_EQ(NamedStyleSet(0, 3, 0, "Heading", "Big and bold"), 1);
  ASSERT_EQ(NamedStyleSet(0, 9, 0, "Total", ""), 1);
  // The result is the number the style was stored under; 0 stands for not found.
  EXPECT_EQ(NamedStyleFind(0, "Heading"), 3);
  EXPECT_EQ(NamedStyleFind(0, "Total"), 9);
  EXPECT_EQ(NamedStyleFind(0, "HEADING"), 0) << "letter case counts";
  PutLabel(Cell(1, 1), "title");
  ASSERT_EQ(RunMacro("{STYLE-NAMED-APPLY \"Heading\";A1..B2}"), 0);
  // The style number sits in 16 bits of the attribute word, above the shift; a separate bit tells
  // that a style is set at all.
  EXPECT_EQ((Word(Cell(1, 1)) >> kAttrStyleShift) & 0xFFFFu, 3u);
  EXPECT_TRUE(Word(Cell(0, 0)) & kAttrStyleSet);
  RunMacro("{STYLE-NAMED-APPLY \"heading\";D4}");
  EXPECT_FALSE(Word(Cell(3, 3)) & kAttrStyleSet) << "no style of that name: nothing applied";
}

TEST_F(FormatCommands, TheSheetsDisplayHookIsBackAfterTheWalk) {
  // A result of 0 means that a hook is in place. The state is taken before the first command, so
  // each later check compares with what the program started with.
  const int sheetEmpty = HookEmptyTest(2), panelEmpty = HookEmptyTest(1);
  EXPECT_EQ(sheetEmpty, 0) << "the started program draws its sheet through the hook";
  ASSERT_EQ(RunMacro("{RANGE-PROTECT A1..B2}"), 0);
  EXPECT_EQ(HookEmptyTest(2), sheetEmpty);
  const RangeDesc r = Range(Cell(0, 0), Cell(1, 0));
  EXPECT_EQ(ColWidthTargets(241, &r), 9250);
  EXPECT_EQ(HookEmptyTest(2), sheetEmpty) << "also after a refusal";
  EXPECT_EQ(HookEmptyTest(1), panelEmpty);
}

TEST_F(FormatCommands, SealedFilesAndColumnWidths) {
  const RangeDesc r = Range(Cell(0, 0), Cell(1, 0));
  EXPECT_EQ(ColWidthTargets(241, &r), 9250);
  EXPECT_EQ(ColWidthTargets(12, &r), 0);
  EXPECT_EQ(ColWidthTargets(0, &r), 0);
  // Width 12 was accepted just above for the same columns, so the refusals that follow come from
  // the seal. Each command gives the same error, and so does preparing the targets, which works
  // again once the seal is lifted.
  ASSERT_EQ(FileSetSealed(0, 1, "pw", 0), 0);
  EXPECT_EQ(ColWidthTargets(12, &r), 9361);
  EXPECT_EQ(ColWidthFitTargets(&r), 9361);
  EXPECT_EQ(TargetRangesPrepare(&r), 9361);
  EXPECT_EQ(NamedStyleApply(0, &r, 1), 9361);
  ASSERT_EQ(FileSetSealed(0, 0, "pw", 0), 0);
  EXPECT_EQ(TargetRangesPrepare(&r), 0);
}

}  // namespace
