// Data parse in the started program: data lines split by their format
// lines into numbers, dates, times and labels, the cuts at the field edges,
// the refusals, the guessed and created format lines, the dialog's set-up,
// the services, hooks and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "attrstore.h"
#include "datacmd_fixture.h"
#include "dataparse.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "nodeargs.h"
#include "openfile.h"
#include "undo.h"

using namespace datacmd;

namespace {

// Types lines into a column, parses them into cells further right and compares what landed there.
// PutLines tells format lines from data by a leading bar, Parse stores the input and output ranges
// and runs in one call, and Row reads a stretch of one output row back as text. Their defaults fit
// together: input from A1 down, output from F1. The ranges stay stored between calls, so a later
// DataParseCommand, or a set call with null ranges, works on what an earlier call left. The last
// tests go through the dialog's texts, the host services, undo and the hooks instead of Parse
// alone.
class DataParse : public DataCommandTest {};

// The input lines from A1 down: a text starting with "|" is a format line,
// others are typed as labels.
void PutLines(const std::vector<std::string>& lines, unsigned col = 0, unsigned row = 0) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const CellAddr a = At(col, row + unsigned(i));
    // The bar goes in as the label's prefix and not as part of its text: "|V>" is stored with the
    // prefix '|' and the text "V>". An empty string is still put as a label, so it stands for an
    // empty line and not for an empty cell.
    if (!lines[i].empty() && lines[i][0] == '|') ASSERT_EQ(CellPutLabel(a, lines[i].c_str() + 1, '|'), 0);
    else ASSERT_EQ(CellPutLabel(a, lines[i].c_str(), '\''), 0);
  }
}

int Parse(CellAddr in0, CellAddr in1, CellAddr out0, CellAddr out1) {
  // The last argument makes the call run the parse at once, so the result is that of the run.
  // kNoFormatLineCell asks for no format line to be made; the input has to bring its own.
  return DataParseSet(Hidden("\x19" "I", in0, in1), Hidden("\x19" "O", out0, out1), kNoFormatLineCell, true);
}
// The count includes the format lines: Parse(2) reads A1..A2, one format line and one data line.
// It must be at least 1, as lines - 1 is unsigned.
int Parse(unsigned lines, CellAddr out = At(5, 0)) { return Parse(At(0, 0), At(0, lines - 1), out, out); }

// Column 5 is F, where Parse writes by default. The row is the sheet's row counted from 0, which
// is also the output line as long as the output starts in row 1.
std::vector<std::string> Row(unsigned row, unsigned from = 5, unsigned count = 4) {
  std::vector<std::string> out;
  for (unsigned c = from; c < from + count; ++c) out.push_back(Get(At(c, row)));
  return out;
}

TEST_F(DataParse, LinesSplitByTheirFormatLine) {
  struct Case {
    const char* what;
    std::string format, data;
    std::vector<std::string> cells;  // the output row, four cells
  };
  // Fields are cut by character position. In the second case L>> covers characters 1 to 3 and its
  // stars 4 to 6, so "ab cde" is the label; S>> drops "fgh" and V>> reads " 12". In "abcdefg"
  // under L>>*V>> the word runs on beyond the single star, so the label ends at its width with
  // "abc" and the next field begins at "d", giving "defg". After V>* the rest starts at the star's
  // own position, which is why " extra words" keeps its blank.
  const Case cases[] = {
      {"a value then a label", "V>>*L>>>>", "123 word", {"123", "word", "", ""}},
      {"a label then a skip field takes words to the end of its stars", "L>>***S>>V>>", "ab cdefgh 12",
       {"ab cde", "12", "", ""}},
      {"a longer line: the rest goes into the next cell", "V>*", "12 extra words", {"12", " extra words", "", ""}},
      {"a value field that reads no number keeps the text", "V>>>>*L>>", "abc   xy", {"abc", "xy", "", ""}},
      {"a word running past the width into the stars stays whole", "L>>**V>>", "abcd 42", {"abcd", "42", "", ""}},
      {"a word running past the stars is cut at the width", "L>>*V>>", "abcdefg", {"abc", "defg", "", ""}},
      {"the last label takes the rest of the line", "V>*L>", "7 the rest of it", {"7", "the rest of it", "", ""}},
      {"a skip field in the middle", "L>*S>>>*L>", "ab zzzz cd", {"ab", "cd", "", ""}},
      {"blanks before the field's letter", "**V>>*L>", "  12 ab", {"12", "ab", "", ""}},
      {"an empty field leaves its cell", "V>>*V>>*V>>", "1       3", {"1", "", "3", ""}},
      {"a lone > counts as a label", ">>>>", "abcd", {"abcd", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutLines({"|" + c.format, c.data});
    ASSERT_EQ(Parse(2), 0);
    EXPECT_EQ(Row(0), c.cells);
    // Clears input and output alike, since text left from one case could be read as the result of
    // the next.
    ASSERT_EQ(RangeEraseBox(At(0, 0), At(10, 10)), 0);
  }
}

TEST_F(DataParse, FieldsBecomeNumbersDatesAndTimesByTheirLetters) {
  // V covers characters 1 to 4, D 6 to 15, T 17 to 21 and L starts at 23; both data lines are
  // spaced to meet these positions. The last date is longer than its six-character label field but
  // is kept whole, because the last label takes the rest of the line.
  PutLines({"|V>>>*D>>>>>>>>>*T>>>>*L>>>>>", "-4.5 1-jan-2000 13:45 1-jan-2000", "abc  12:00      9     13:45"});
  ASSERT_EQ(Parse(3), 0);
  // Class 2 is a number and class 1 a label. The class tells a parsed value from text that merely
  // looks like one.
  EXPECT_EQ(CellContentClass(At(5, 0)), 2);
  EXPECT_EQ(Value(At(5, 0)), -4.5L);
  EXPECT_EQ(Value(At(6, 0)), 36526) << "the date";
  // A time is a fraction of a day: 13:45 is 13.75 hours, about 0.5729. It has no exact binary
  // form, hence the tolerance, while the date is a whole day number and is compared exactly.
  EXPECT_NEAR(double(Value(At(7, 0))), 13.75 / 24, 1e-12) << "the time";
  EXPECT_EQ(Get(At(8, 0)), "1-jan-2000") << "a label field keeps a date as text";
  // Texts their readers do not take whole stay labels.
  EXPECT_EQ(Get(At(5, 1)), "abc");
  EXPECT_EQ(Get(At(6, 1)), "12:00") << "a time is no date";
  EXPECT_EQ(Get(At(7, 1)), "9") << "a plain number is no time";
  EXPECT_EQ(CellContentClass(At(7, 1)), 1);
  EXPECT_EQ(Get(At(8, 1)), "13:45");
}

TEST_F(DataParse, EachFormatLineGovernsTheLinesBelowIt) {
  PutLines({"|V>*V>", "1 2", "3 4", "|L>>>", "5 6", "7 8"});
  // Format lines take no output row and the row count runs on across them: the four data lines
  // land in rows 1 to 4 and row 5 stays empty.
  ASSERT_EQ(Parse(6), 0);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "2", "", ""}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"3", "4", "", ""}));
  // The same kind of text that gave two numbers under V>*V> is now one label, as L>>> has no
  // second field to split at the blank.
  EXPECT_EQ(Row(2), (std::vector<std::string>{"5 6", "", "", ""}));
  EXPECT_EQ(CellContentClass(At(5, 2)), 1);
  EXPECT_EQ(Row(3), (std::vector<std::string>{"7 8", "", "", ""}));
  EXPECT_EQ(Get(At(5, 4)), "");
}

TEST_F(DataParse, UnderAnEmptyFormatLineEachLineIsOneLabelInARowOfItsOwn) {
  PutLines({"|", "a b", "12", "c"});
  ASSERT_EQ(Parse(4), 0);
  EXPECT_EQ(Row(0, 5, 2), (std::vector<std::string>{"a b", ""}));
  EXPECT_EQ(Row(1, 5, 2), (std::vector<std::string>{"12", ""}));
  EXPECT_EQ(CellContentClass(At(5, 1)), 1) << "the rest of a line is a label";
  EXPECT_EQ(Row(2, 5, 2), (std::vector<std::string>{"c", ""}));
}

TEST_F(DataParse, AnEmptyLineLeavesAnEmptyRowUnlessTheLineBeginsWithASkip) {
  PutLines({"|V>*V>", "1 2", "", "3 4"});
  ASSERT_EQ(Parse(4), 0);
  EXPECT_EQ(Row(0, 5, 2), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Row(1, 5, 2), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Row(2, 5, 2), (std::vector<std::string>{"3", "4"}));
  ASSERT_EQ(RangeEraseBox(At(0, 0), At(10, 10)), 0);
  // S> drops the first two characters and V> reads the third, so "xx1" gives 1. With the skip
  // first, the empty line does not move the output down and "yy3" follows directly in the second
  // row.
  PutLines({"|S>V>", "xx1", "", "yy3"});
  ASSERT_EQ(Parse(4), 0);
  EXPECT_EQ(Row(0, 5, 1), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Row(1, 5, 1), (std::vector<std::string>{"3"})) << "the empty line took no row";
}

TEST_F(DataParse, CellsThatAreNoLabelsAreSkippedOnceAFormatLineIsThere) {
  PutLines({"|V>*V>", "1 2"});
  // A number between two data lines. It is passed over without using up an output row, so "3 4"
  // lands right below "1 2".
  Put(At(0, 2), "99");
  PutLines({"3 4"}, 0, 3);
  ASSERT_EQ(Parse(4), 0);
  EXPECT_EQ(Row(1, 5, 2), (std::vector<std::string>{"3", "4"}));
  // A "|" label that starts with "::" is data, not a format line.
  ASSERT_EQ(RangeEraseBox(At(0, 0), At(10, 10)), 0);
  // Both cells are stored with the bar as prefix; only the text after it tells them apart.
  PutLines({"|L>>>>", "|::ab"});
  ASSERT_EQ(Parse(2), 0);
  EXPECT_EQ(Get(At(5, 0)), "::ab");
}

TEST_F(DataParse, Refusals) {
  PutLines({"data first", "|V>"});
  EXPECT_EQ(Parse(2), kMsgParseNoFormatLine);
  // Replaces the label in A1 with a number; the format line in A2 still comes too late.
  Put(At(0, 0), "12");
  EXPECT_EQ(Parse(2), kMsgParseNoFormatLine) << "a number before the format line";
  PutLines({"|V>Q>", "1 2"});
  EXPECT_EQ(Parse(2), kMsgParseBadFormatLine);
  PutLines({"|v>*l>", "1 a"});
  EXPECT_EQ(Parse(2), 0) << "letters in either case";
  EXPECT_EQ(Row(0, 5, 2), (std::vector<std::string>{"1", "a"}));
  // Unset ranges, and an input through two sheets.
  ASSERT_EQ(DataParseReset(), 0);
  // The reset has dropped the ranges stored by the Parse calls above. The input is looked at
  // before the output, so this message comes first while both are unset.
  EXPECT_EQ(DataParseCommand(), kMsgParseNoInput);
  ASSERT_EQ(DataParseSet(Hidden("\x19" "I", At(0, 0), At(0, 1)), nullptr, kNoFormatLineCell, false), 0);
  EXPECT_EQ(DataParseCommand(), kMsgParseNoOutput);
  // Gives the file a second sheet, so that the input range below can run from sheet 0 to sheet 1.
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  EXPECT_EQ(Parse(At(0, 0, 0), At(0, 1, 1), At(5, 0), At(5, 0)), kMsgParseInputSheets);
}

TEST_F(DataParse, OutputPastTheSheetsEdgeIsRefusedAndEarlierRowsStay) {
  PutLines({"|V>*V>", "1 2", "3 4"});
  // Cells are written as the fields are read: "1" is already in the last column when the second
  // field finds no column to its right, and it stays there.
  EXPECT_EQ(Parse(3, At(255, 0)), kMsgParseOffSheet) << "the second field past column 255";
  EXPECT_EQ(Get(At(255, 0)), "1");
  // Rows count from 0, so 8191 is the last one. The first data line fills A8192 and B8192, and the
  // second has no row left.
  EXPECT_EQ(Parse(3, At(0, 8191)), kMsgParseOffSheet) << "the second line past row 8,191";
  EXPECT_EQ(Get(At(1, 8191)), "2");
}

TEST_F(DataParse, AProtectedOutputCellStopsTheParse) {
  PutLines({"|V>*V>", "1 2"});
  RangeDesc open{};
  // Only F1 is opened. Once the sheet is protected, the first field can be written and the second
  // meets the protected G1, which shows that the check is made cell by cell.
  MakeRangeDesc(&open, At(5, 0), At(5, 0));
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, 0), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(Parse(2), kMsgCellProtected);
  EXPECT_EQ(Get(At(5, 0)), "1");
  EXPECT_EQ(Get(At(6, 0)), "");
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(DataParse, GuessedFormatLines) {
  struct Case {
    const char* text;
    const char* line;
  };
  // The guess puts a letter over the first character of each block, > over its further characters
  // and * over each blank outside a block. "123 apple 4.5" gives V>>, *, L>>>>, *, V>>. The blank
  // in "12:30 AM" belongs to the time, so one T field spans eight characters. "12abc" is no number
  // as a whole and becomes a label.
  const Case cases[] = {
      {"123 apple 4.5", "V>>*L>>>>*V>>"},
      {"  lead", "**L>>>"},
      {"1-jan-2000 13:45 x", "D>>>>>>>>>*T>>>>*L"},
      {"12:30 AM end", "T>>>>>>>*L>>"},
      {"a  b", "L**L"},
      {"", ""},
      {"12abc", "L>>>>"},
  };
  for (const Case& c : cases) {
    char line[kParseLineMax + 1];
    FormatLineGuess(c.text, line);
    EXPECT_STREQ(line, c.line) << c.text;
  }
}

TEST_F(DataParse, AFormatLineIsMadeAboveASampleLine) {
  PutLines({"header"}, 0, 0);
  PutLines({"123 apple 4.5"}, 0, 1);
  Put(At(3, 1), "beside");
  ASSERT_EQ(FormatLineCreateAt(At(0, 1)), 0);
  EXPECT_STREQ(CellLabelBody(At(0, 1)), "|V>>*L>>>>*V>>");
  EXPECT_EQ(Get(At(0, 2)), "123 apple 4.5") << "the sample moved down a row";
  EXPECT_EQ(Get(At(3, 2)), "beside") << "the whole row was inserted";
  EXPECT_EQ(Get(At(0, 0)), "header");
  char text[64];
  // The call takes no address and gives the line just made, without its bar; the result is its
  // length, 3 + 1 + 5 + 1 + 3 = 13.
  EXPECT_EQ(FormatLineCellText(text, sizeof text), 13);
  EXPECT_STREQ(text, "V>>*L>>>>*V>>");
  // The line parses its own sample.
  ASSERT_EQ(Parse(At(0, 1), At(0, 2), At(5, 0), At(5, 0)), 0);
  EXPECT_EQ(Row(0, 5, 3), (std::vector<std::string>{"123", "apple", "4.5"}));
  // Nothing to guess from.
  Put(At(0, 5), "42");
  // A number, a label without text and an empty cell are tried in turn; a sample has to be a label
  // with text in it.
  EXPECT_EQ(FormatLineCreateAt(At(0, 5)), kMsgParseNoSample);
  PutLines({""}, 0, 6);
  EXPECT_EQ(FormatLineCreateAt(At(0, 6)), kMsgParseNoSample);
  EXPECT_EQ(FormatLineCreateAt(At(0, 7)), kMsgParseNoSample);
  EXPECT_EQ(Get(At(0, 8)), "") << "no row inserted";
}

TEST_F(DataParse, FormatLinesAreToldApartAndGuessedWithoutWritingAnything) {
  PutLines({"|L>>*V", "|", "||L>>", "|::L", "L>>*V", "Ann 7"});
  Put(At(0, 6), "42");
  // One entry per row from A1. PutLines takes off only the first bar, so row 3 holds the text
  // "|L>>" and row 4 "::L"; neither is a format line. Row 5 has the right text but the wrong
  // prefix, and row 8 is empty.
  const bool formatLine[] = {true, true, false, false, false, false, false, false};
  for (unsigned r = 0; r < 8; ++r) EXPECT_EQ(CellIsFormatLine(At(0, r)), formatLine[r]) << "row " << r + 1;
  char line[kParseLineMax + 1] = "x";
  ASSERT_EQ(FormatLineGuessAt(At(0, 5), line), 0);
  EXPECT_STREQ(line, "L>>*V");
  EXPECT_EQ(Get(At(0, 5)), "Ann 7") << "nothing inserted, nothing stored";
  EXPECT_STREQ(CellLabelBody(At(0, 0)), "|L>>*V");
  for (unsigned r : {6u, 7u}) {
    // Filled again before each call, so that the empty string checked below must come from the
    // refused call itself.
    std::strcpy(line, "x");
    EXPECT_EQ(FormatLineGuessAt(At(0, r), line), kMsgParseNoSample);
    EXPECT_STREQ(line, "") << "row " << r + 1;
  }
}

TEST_F(DataParse, TheDialogsTextsSetTheRangesAndTheFormatLine) {
  PutLines({"1 2", "3 4"});
  EXPECT_EQ(ParseRangesSet("A1..A2", "F1", ""), kMsgParseBadFormatLine) << "no format line";
  EXPECT_EQ(ParseRangesSet("A1..A2", "F1", "V>X"), kMsgParseBadFormatLine);
  EXPECT_EQ(Get(At(0, 0)), "1 2") << "nothing inserted";
  // The format line goes into a new row at A1, which pushes the data down to A2..A3. The stored
  // input has to grow from A1..A2 to A1..A3 or it would lose "3 4".
  ASSERT_EQ(ParseRangesSet("A1..A2", "F1", "V>*V>"), 0);
  EXPECT_STREQ(CellLabelBody(At(0, 0)), "|V>*V>");
  EXPECT_EQ(Get(At(0, 2)), "3 4");
  EXPECT_EQ(Corners(NodeArgGet(kDataParseInputName)), std::make_pair(At(0, 0), At(0, 2))) << "grown by a row";
  EXPECT_EQ(Corners(NodeArgGet(kDataParseOutputName)), std::make_pair(At(5, 0), At(5, 0)));
  ASSERT_EQ(DataParseCommand(), 0);
  EXPECT_EQ(Row(1, 5, 2), (std::vector<std::string>{"3", "4"}));
  // A format line already in the first cell is replaced in place.
  ASSERT_EQ(ParseRangesSet("A1..A3", "F1", "L>>>"), 0);
  EXPECT_STREQ(CellLabelBody(At(0, 0)), "|L>>>");
  EXPECT_EQ(Get(At(0, 1)), "1 2");
  EXPECT_EQ(Corners(NodeArgGet(kDataParseInputName)), std::make_pair(At(0, 0), At(0, 2)));
}

TEST_F(DataParse, TheServicesKeepTheRangesAndRun) {
  PutLines({"7 8"}, 0, 1);
  const void* in = Hidden("\x19" "I", At(0, 1), At(0, 2));
  const void* out = Hidden("\x19" "O", At(5, 0));
  // Names A2 as the place for a format line but passes 0 as the run flag, so just the ranges are
  // stored.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDataParseSet, in, out, At(0, 1), uint16_t(0))), 0);
  EXPECT_EQ(Get(At(0, 1)), "7 8") << "not run: no format line made";
  const void* got[2] = {};
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDataParseGet, &got[0], &got[1])), 0);
  EXPECT_EQ(Corners(got[0]), Corners(in));
  EXPECT_EQ(Corners(got[1]), Corners(out));
  // Null ranges leave the stored ones in force. With the run flag set, a line is guessed from "7
  // 8" and inserted at A2, the sample moves to A3 and the input A2..A3 becomes A2..A4.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDataParseSet, nullptr, nullptr, At(0, 1), uint16_t(1))), 0);
  EXPECT_STREQ(CellLabelBody(At(0, 1)), "|V*V");
  EXPECT_EQ(Get(At(0, 2)), "7 8");
  EXPECT_EQ(Row(0, 5, 2), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(Corners(NodeArgGet(kDataParseInputName)), std::make_pair(At(0, 1), At(0, 3)))
      << "the input starts at its new format line";
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kFormatLineCreateAt, At(0, 9))), kMsgParseNoSample);
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDataParseReset)), 0);
  EXPECT_EQ(NodeArgGet(kDataParseInputName), nullptr);
  EXPECT_EQ(NodeArgGet(kDataParseOutputName), nullptr);
}

TEST_F(DataParse, UndoTakesTheParsedCellsAway) {
  PutLines({"|V>*L>", "1 a", "2 b"});
  // F2 is where the second data line writes its number, so undo must bring back an overwritten
  // cell as well as empty the new ones.
  Put(At(5, 1), "old");
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(Parse(3), 0);
  EXPECT_EQ(Row(1, 5, 2), (std::vector<std::string>{"2", "b"}));
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Row(0, 5, 2), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Row(1, 5, 2), (std::vector<std::string>{"old", ""}));
}

// What the hook answers before the command: 0 lets it go on, 1 says the hook has done the work and
// the command returns 0, and 9284 refuses and becomes the command's result.
int g_hookAnswer = 0;
int g_hookCalls = 0;
int Dispatch(EventRecord* record) {
  ++g_hookCalls;
  // Phase 0 is the call before the command. In the later call the hook hands the result it is
  // given straight back, so it changes nothing.
  return record->block->phase == 0 ? g_hookAnswer : int(record->block->value);
}

TEST_F(DataParse, HooksMayDoOrRefuseTheParseAndTheReset) {
  PutLines({"|V>", "1"});
  ASSERT_EQ(DataParseSet(Hidden("\x19" "I", At(0, 0), At(0, 1)), Hidden("\x19" "O", At(5, 0)), kNoFormatLineCell,
                         false),
            0);
  const HookDispatcher previous = HookDispatcherSet(&Dispatch);
  for (uint16_t event : {kEventDataParse, kEventDataParseReset}) ASSERT_EQ(HookBitsOr(event, 3), 1);
  g_hookAnswer = 1;
  EXPECT_EQ(DataParseCommand(), 0);
  EXPECT_EQ(Get(At(5, 0)), "");
  EXPECT_EQ(DataParseReset(), 0);
  // The reset reported success, but the hook had claimed it, so the stored range is still there
  // for the parses below.
  EXPECT_NE(NodeArgGet(kDataParseInputName), nullptr);
  g_hookAnswer = 9284;
  EXPECT_EQ(DataParseCommand(), 9284);
  g_hookAnswer = 0;
  g_hookCalls = 0;
  EXPECT_EQ(DataParseCommand(), 0);
  EXPECT_EQ(Get(At(5, 0)), "1");
  // One call before the parse and one after it; the counter was set to 0 just above to leave out
  // the earlier calls.
  EXPECT_EQ(g_hookCalls, 2);
  // The hook bits and the dispatcher are set for the whole program, so both are put back before
  // the test ends.
  for (uint16_t event : {kEventDataParse, kEventDataParseReset}) HookBitsClear(event, 3);
  HookDispatcherSet(previous);
}

}  // namespace
