// The lookup, reference and type functions: constants, type tests, CHOOSE,
// INDEX, the table lookups, range measures, reference text both ways,
// MATCHES, S and N, and the add-in tests.
#include <cstring>
#include <string>

#include "addinentry.h"
#include "addinhost.h"
#include "atfunc_lookup.h"
#include "cellwrite.h"
#include "lib1_fixture.h"
#include "lookup_doubles.h"
#include "slots.h"
#include "valstack.h"

#include "addindrv.h"

// The add-in host's @function names as this test knows them: MYFN alone.
int AddinFunctionNameText(const char** cursor, uint8_t*, uint16_t*, char** text) {
  *text = nullptr;
  // Four characters are compared, so a longer name that begins with MYFN matches too, with the
  // cursor left just behind those four. For other names the result is 0, text stays null and the
  // cursor does not move.
  if (std::strncmp(*cursor, "MYFN", 4) != 0) return 0;
  *text = static_cast<char*>(MemAlloc(6));
  // Six bytes: the @ sign, the four letters and the terminating zero.
  std::memcpy(*text, "@MYFN", 6);
  *cursor += 4;
  // The length returned counts the terminating zero.
  return 6;
}

namespace {

// Fixture that resets the doubles and the add-in switch before each test. Both are globals that
// outlive a test, so a value left by AddinTests would otherwise change what later tests see.
class LookupTest : public Lib1Test {
 protected:
  void SetUp() override {
    Lib1Test::SetUp();
    Doubles() = LookupDoubles{};
    AddinsEnabled = 0;
  }
  // A range over sheets s0..s1 of column c, rows r0..r1.
  RangeDesc* Sheets(unsigned c, unsigned r0, unsigned r1, unsigned s0, unsigned s1) {
    // Range() takes no sheet numbers, so a one-cell descriptor is fetched from it and then
    // overwritten with both corners, sheets included.
    auto* d = Range(0, 0, 0, 0);
    MakeRangeDesc(d, MakeCellAddr(c, s0, r0), MakeCellAddr(c, s1, r1));
    return d;
  }
};

TEST_F(LookupTest, ConstantsDropTheirArguments) {
  EXPECT_NA(Call(AtFnNa, {}));
  EXPECT_ERR(Call(AtFnErr, {}));
  EXPECT_NUM(Call(AtFnFalse, {}), 0);
  EXPECT_NUM(Call(AtFnTrue, {}), 1);
  // 0x20 is the type of a blank value; there is no number or text to compare, so the type alone is
  // checked.
  EXPECT_EQ(Call(AtFnBlank, {}).type, 0x20);
}

TEST_F(LookupTest, TypeTestsTakeErrAndNaAsValues) {
  PutLabel(0, 0, "x");
  PutNumber(0, 1, 5);
  RangeDesc* label = Range(0, 0, 0, 0);
  RangeDesc* number = Range(0, 1, 0, 1);
  RangeDesc* empty = Range(3, 3, 3, 3);
  RangeDesc* two = Range(0, 0, 0, 1);
  // One argument and the answers expected from the five type tests. Blank, ERR and NA count as
  // numbers too, besides answering their own test. A range of one cell is judged by that cell,
  // while a range of two cells gets 0 from all five.
  struct Case {
    Arg arg;
    int na, err, isNumber, isString, blank;
  } cases[] = {
      {Arg(1), 0, 0, 1, 0, 0},          {Arg("t"), 0, 0, 0, 1, 0},       {Arg::Blank(), 0, 0, 1, 0, 1},
      {Arg::Err(), 0, 1, 1, 0, 0},      {Arg::Na(), 1, 0, 1, 0, 0},      {Arg(label), 0, 0, 0, 1, 0},
      {Arg(number), 0, 0, 1, 0, 0},     {Arg(empty), 0, 0, 1, 0, 1},     {Arg(two), 0, 0, 0, 0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The rows have no names, so their position in the table identifies a failing one.
    SCOPED_TRACE(i++);
    EXPECT_NUM(Call(AtFnIsNa, {c.arg}), c.na);
    EXPECT_NUM(Call(AtFnIsErr, {c.arg}), c.err);
    EXPECT_NUM(Call(AtFnIsNumber, {c.arg}), c.isNumber);
    EXPECT_NUM(Call(AtFnIsString, {c.arg}), c.isString);
    EXPECT_NUM(Call(AtFnIsBlank, {c.arg}), c.blank);
  }
}

// The index counts from 0 and its fraction is cut off, not rounded: 2.99 picks the third value,
// 30. With three values an index of 3 is already past the end and gives ERR.
TEST_F(LookupTest, ChoosePicksByTheTruncatedIndex) {
  EXPECT_NUM(Call(AtFnChoose, {1, 10, 20, 30}), 20);
  EXPECT_NUM(Call(AtFnChoose, {0, 10, 20, 30}), 10);
  EXPECT_NUM(Call(AtFnChoose, {2.99, 10, 20, 30}), 30);
  EXPECT_NUM(Call(AtFnChoose, {1.9, 10, 20}), 20);
  EXPECT_ERR(Call(AtFnChoose, {3, 10, 20, 30}));
  EXPECT_ERR(Call(AtFnChoose, {-1, 10, 20}));
  EXPECT_ERR(Call(AtFnChoose, {1}));
  // An ERR or NA index is the result; the chosen value passes whatever it is.
  EXPECT_ERR(Call(AtFnChoose, {Arg::Err(), 10, 20}));
  EXPECT_NA(Call(AtFnChoose, {Arg::Na(), 10, 20}));
  EXPECT_NA(Call(AtFnChoose, {1, 10, Arg::Na()}));
  // An ERR among the values that were not chosen does not reach the result.
  EXPECT_NUM(Call(AtFnChoose, {0, 10, Arg::Err()}), 10);
  EXPECT_TEXT(Call(AtFnChoose, {1, "a", "b"}), "b");
  // A chosen range comes through as a range and is not reduced to the value of a cell.
  EXPECT_EQ(Call(AtFnChoose, {0, Range(0, 0, 1, 1), 1}).type, kVsRange);
}

TEST_F(LookupTest, IndexAddressesCellsInsideTheRange) {
  // Each cell holds ten times its column plus its row, so a result shows which cell was read: 20
  // is column 2, row 0. The middle cell is left empty on purpose.
  for (unsigned c = 0; c < 3; ++c)
    for (unsigned r = 0; r < 3; ++r)
      if (c != 1 || r != 1) PutNumber(c, r, 10 * c + r);
  RangeDesc* t = Range(0, 0, 2, 2);
  EXPECT_NUM(Call(AtFnIndex, {t, 2, 2}), 22);
  EXPECT_NUM(Call(AtFnIndex, {t, 0, 1}), 1);
  // Offsets are cut towards zero: 2.7 becomes 2 and -0.5 becomes 0, which is still inside, whereas
  // -1 below is outside.
  EXPECT_NUM(Call(AtFnIndex, {t, 2.7, -0.5}), 20);
  EXPECT_NUM(Call(AtFnIndex, {t, 1, 0, 0}), 10);
  EXPECT_EQ(Call(AtFnIndex, {t, 1, 1}).type, 0x20);   // the empty cell
  EXPECT_ERR(Call(AtFnIndex, {t, 3, 0}));
  EXPECT_ERR(Call(AtFnIndex, {t, 0, 3}));
  EXPECT_ERR(Call(AtFnIndex, {t, -1, 0}));
  EXPECT_ERR(Call(AtFnIndex, {t, 0, 0, 1}));          // one sheet only
  // A sheet offset of 256 has to be refused, not wrapped round to sheet 0 as an eight-bit value
  // would be.
  EXPECT_ERR(Call(AtFnIndex, {t, 0, 0, 256}));
  EXPECT_ERR(Call(AtFnIndex, {t, 0}));
  EXPECT_ERR(Call(AtFnIndex, {1, 0, 0}));
  EXPECT_NA(Call(AtFnIndex, {t, Arg::Na(), 0}));
}

TEST_F(LookupTest, IndexReachesLaterSheets) {
  PutNumber(0, 0, 1);
  // PutNumber has no sheet argument, so the value for the third sheet is pushed on the value stack
  // and stored from there.
  VsPushShort(7);
  ASSERT_EQ(CellPutStackValue(MakeCellAddr(0, 2, 1)), 0);
  RangeDesc* r = Sheets(0, 0, 1, 0, 2);
  // The arguments after the range are column, row and sheet, all counted from the first corner of
  // the range.
  EXPECT_NUM(Call(AtFnIndex, {r, 0, 1, 2}), 7);
  EXPECT_EQ(Call(AtFnIndex, {r, 0, 1, 1}).type, 0x20);
  EXPECT_ERR(Call(AtFnIndex, {r, 0, 0, 3}));
  EXPECT_NUM(Call(AtFnSheets, {r}), 3);
}

// Keys are 1, 4 and 7. Key 5 stops at 7 and takes the row before it, 400; key 9 runs off the end
// and takes the last row, 700; key 0 lies below the first key and gives ERR. Offset 0 returns the
// key column itself, and offset 2 is past the two columns of the range.
TEST_F(LookupTest, VerticalLookupFindsTheLargestKeyNotAbove) {
  PutNumber(0, 0, 1);
  PutNumber(0, 1, 4);
  PutNumber(0, 2, 7);
  PutNumber(1, 0, 100);
  PutNumber(1, 1, 400);
  PutNumber(1, 2, 700);
  RangeDesc* t = Range(0, 0, 1, 2);
  struct Case {
    Arg key;
    Arg offset;
    double want;  // -1: ERR
  } cases[] = {
      {5, 1, 400}, {4, 1, 400}, {0, 1, -1}, {9, 1, 700}, {1, 1, 100}, {7, 0, 7},
      {5, 2, -1},  {5, -1, -1}, {5, 1.9, 400}, {"x", 1, -1}, {Arg::Blank(), 1, -1},
  };
  for (const Case& c : cases) {
    Result r = Call(VLOOKUP, {c.key, t, c.offset});
    if (c.want < 0) EXPECT_ERR(r) << double(c.key.number);
    else EXPECT_NUM(r, c.want);
  }
  EXPECT_NA(Call(VLOOKUP, {Arg::Na(), t, 1}));
  EXPECT_ERR(Call(VLOOKUP, {5, 1, 1}));
}

// Text keys are searched for equality, so their order in the column does not matter, and a text
// that is not there gives ERR instead of a neighbour.
TEST_F(LookupTest, TextKeysNeedAnExactMatch) {
  PutLabel(0, 0, "apple");
  PutLabel(0, 1, "pear");
  PutNumber(0, 2, 3);
  PutNumber(1, 0, 10);
  PutNumber(1, 1, 20);
  PutNumber(1, 2, 30);
  RangeDesc* t = Range(0, 0, 1, 2);
  EXPECT_NUM(Call(VLOOKUP, {"pear", t, 1}), 20);
  // With offset 0 the answer is the 0-based position of the match.
  EXPECT_NUM(Call(VLOOKUP, {"pear", t, 0}), 1);
  EXPECT_ERR(Call(VLOOKUP, {"plum", t, 1}));
  // A number key passes the labels and takes the last entry when nothing
  // numeric stops it.
  EXPECT_NUM(Call(VLOOKUP, {9, t, 1}), 30);
}

TEST_F(LookupTest, ErrAndNaCellsInTheSearchColumn) {
  PutNumber(0, 0, 1);
  PutErr(0, 1);
  PutNumber(0, 2, 7);
  PutNumber(2, 0, 1);
  PutNa(2, 1);
  PutNumber(2, 2, 7);
  PutNumber(4, 0, 1);
  PutNumber(4, 1, 4);
  PutNa(4, 2);
  // The result columns hold 100, 200 and 300, so each answer names the row that the search settled
  // on.
  for (unsigned c : {1u, 3u, 5u})
    for (unsigned r = 0; r < 3; ++r) PutNumber(c, r, 100 * (r + 1));
  // ERR takes the entry before it; NA is passed; NA last takes the one before.
  EXPECT_NUM(Call(VLOOKUP, {5, Range(0, 0, 1, 2), 1}), 100);
  EXPECT_NUM(Call(VLOOKUP, {9, Range(2, 0, 3, 2), 1}), 300);
  EXPECT_NUM(Call(VLOOKUP, {9, Range(4, 0, 5, 2), 1}), 200);
  PutErr(6, 0);
  PutNumber(7, 0, 1);
  // With ERR in the first row there is no entry before it to fall back on.
  EXPECT_ERR(Call(VLOOKUP, {5, Range(6, 0, 7, 1), 1}));
}

TEST_F(LookupTest, HorizontalLookupWalksTheFirstRow) {
  PutNumber(0, 0, 1);
  PutNumber(1, 0, 4);
  PutNumber(2, 0, 7);
  PutNumber(0, 1, 100);
  PutNumber(1, 1, 400);
  PutNumber(2, 1, 700);
  RangeDesc* t = Range(0, 0, 2, 1);
  EXPECT_NUM(Call(HLOOKUP, {5, t, 1}), 400);
  EXPECT_NUM(Call(HLOOKUP, {9, t, 1}), 700);
  EXPECT_ERR(Call(HLOOKUP, {0, t, 1}));
  // The range has two rows, so offset 2 points below it.
  EXPECT_ERR(Call(HLOOKUP, {5, t, 2}));
  EXPECT_NUM(Call(HLOOKUP, {4, t, 0}), 4);
}

TEST_F(LookupTest, RangeMeasures) {
  // Both corners belong to the range: columns 1 to 3 make 3, rows 2 to 6 make 5.
  RangeDesc* r = Range(1, 2, 3, 6);
  EXPECT_NUM(Call(AtFnCols, {r}), 3);
  EXPECT_NUM(Call(AtFnRows, {r}), 5);
  EXPECT_NUM(Call(AtFnSheets, {r}), 1);
  EXPECT_ERR(Call(AtFnCols, {5}));
  EXPECT_ERR(Call(AtFnRows, {"A1"}));
  EXPECT_NA(Call(AtFnSheets, {Arg::Na()}));
  EXPECT_NUM(Call(AtFnIsRange, {r}), 1);
  EXPECT_NUM(Call(AtFnIsRange, {5}), 0);
  EXPECT_NUM(Call(AtFnIsRange, {"A1"}), 0);
  // ERR is tested like any other value here and answers 0, where most functions would pass the
  // error on.
  EXPECT_NUM(Call(AtFnIsRange, {Arg::Err()}), 0);
}

TEST_F(LookupTest, IndirectTurnsReferenceTextIntoValues) {
  PutNumber(1, 1, 42);
  PutLabel(0, 0, "top");
  EXPECT_NUM(Call(AtFnIndirect, {"B2"}), 42);
  EXPECT_TEXT(Call(AtFnIndirect, {"A1"}), "top");
  EXPECT_EQ(Call(AtFnIndirect, {"C9"}).type, 0x20);
  Result range = Call(AtFnIndirect, {"A1..B2"});
  // Text that names several cells gives a range value; text that names one cell gives that cell's
  // content.
  EXPECT_EQ(range.type, kVsRange);
  EXPECT_ERR(Call(AtFnIndirect, {"not a reference!"}));
  EXPECT_ERR(Call(AtFnIndirect, {5}));
  // The range value goes on to a function that measures it.
  VsPushStringCopy("A1..C4");
  AtFnIndirect(1);
  AtFnRows(1);
  long double rows = 0;
  VsPopFloat10(&rows);
  EXPECT_EQ(double(rows), 4.0);
}

// Sheet, column and row count from 1, up to 256, 256 and 8192, and the kind runs from 1 to 8. Kind
// 1 marks all three parts with $, kind 8 none, and kind 4 the sheet alone. Column 28 is written
// AB, as 26 + 2.
TEST_F(LookupTest, AddressTextMarksAbsolutePartsByKind) {
  struct Case {
    int sheet, column, row, kind;
    const char* want;  // null: ERR
  } cases[] = {
      {1, 1, 1, 1, "$A:$A$1"},      {1, 1, 1, 2, "$A:A$1"},  {1, 1, 1, 3, "$A:$A1"},  {1, 1, 1, 5, "A:$A$1"},
      {1, 1, 1, 8, "A:A1"},         {2, 28, 10, 4, "$B:AB10"}, {256, 256, 8192, 1, "$IV:$IV$8192"},
      {0, 1, 1, 1, nullptr},        {1, 257, 1, 1, nullptr}, {1, 1, 8193, 1, nullptr}, {1, 1, 1, 9, nullptr},
      {1, 1, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    Result r = Call(AtFnAddressText, {c.sheet, c.column, c.row, c.kind});
    if (c.want == nullptr) EXPECT_ERR(r) << c.sheet << " " << c.column << " " << c.row << " " << c.kind;
    else EXPECT_TEXT(r, c.want);
  }
  EXPECT_NA(Call(AtFnAddressText, {1, 1, Arg::Na(), 1}));
}

TEST_F(LookupTest, MatchesComparesTextsByPatternAndOthersByValue) {
  EXPECT_NUM(Call(AtFnMatches, {"abc", "ABC"}), 1);
  EXPECT_NUM(Call(AtFnMatches, {"abc", "abd"}), 0);
  EXPECT_NUM(Call(AtFnMatches, {2, 2}), 1);
  EXPECT_NUM(Call(AtFnMatches, {2, 3}), 0);
  // A blank compares as the number 0.
  EXPECT_NUM(Call(AtFnMatches, {Arg::Blank(), 0}), 1);
  PutNumber(0, 0, 2);
  PutNumber(0, 1, 3);
  EXPECT_NUM(Call(AtFnMatches, {Range(0, 0, 0, 0), 2}), 1);
  // A range of two cells is no value, though the test takes ERR values.
  EXPECT_ERR(Call(AtFnMatches, {Range(0, 0, 0, 1), 2}));
  EXPECT_ERR(Call(AtFnMatches, {2, Range(0, 0, 0, 1)}));
}

TEST_F(LookupTest, TextOfAndNumberOfReadTheFirstCell) {
  PutLabel(0, 0, "name");
  PutNumber(0, 1, 12);
  PutErr(0, 2);
  // The range covers a label and, below it, a number; "name" and 0 as the answers show that the
  // second cell is not consulted.
  RangeDesc* label = Range(0, 0, 0, 1);
  RangeDesc* number = Range(0, 1, 0, 1);
  RangeDesc* err = Range(0, 2, 0, 2);
  RangeDesc* empty = Range(5, 5, 6, 6);
  EXPECT_TEXT(Call(AtFnTextOf, {label}), "name");
  EXPECT_TEXT(Call(AtFnTextOf, {number}), "");
  EXPECT_TEXT(Call(AtFnTextOf, {empty}), "");
  EXPECT_ERR(Call(AtFnTextOf, {err}));
  EXPECT_NUM(Call(AtFnNumberOf, {label}), 0);
  EXPECT_NUM(Call(AtFnNumberOf, {number}), 12);
  // An empty first cell stays blank in AtFnNumberOf, while AtFnTextOf turns it into a text.
  EXPECT_EQ(Call(AtFnNumberOf, {empty}).type, 0x20);
  EXPECT_ERR(Call(AtFnNumberOf, {err}));
  EXPECT_ERR(Call(AtFnTextOf, {"name"}));
  EXPECT_ERR(Call(AtFnNumberOf, {12}));
}

TEST_F(LookupTest, AddinTests) {
  AddinRecord active{};
  active.flags = kAddinInUse;
  Doubles().addinFile = "SOLVER.DLL";
  // The doubles hold a pointer to the local record, so the changes to active.flags below are seen
  // by the next call without setting it again.
  Doubles().addin = &active;
  // File names are compared without regard to case.
  EXPECT_NUM(Call(AtFnIsAddinLoaded, {"solver.dll"}), 1);
  EXPECT_NUM(Call(AtFnIsAddinLoaded, {"other.dll"}), 0);
  active.flags = 0;
  EXPECT_NUM(Call(AtFnIsAddinLoaded, {"SOLVER.DLL"}), 0);
  // Hidden is not active: a loaded, in-use add-in answers 1 whether hidden
  // or not, and a hidden one that is not in use answers 0.
  active.flags = kAddinHidden;
  EXPECT_NUM(Call(AtFnIsAddinLoaded, {"SOLVER.DLL"}), 0);
  active.flags = kAddinHidden | kAddinInUse | kAddinRegistered;
  EXPECT_NUM(Call(AtFnIsAddinLoaded, {"SOLVER.DLL"}), 1);
  EXPECT_ERR(Call(AtFnIsAddinLoaded, {1}));
  // Registered @functions are looked up only while add-ins are enabled.
  EXPECT_NUM(Call(AtFnIsAddinFunction, {"MYFN"}), 0);
  // From here on the lookup reaches AddinFunctionNameText above, which knows MYFN alone; that is
  // why SUM still answers 0. A leading @ in the name makes no difference.
  AddinsEnabled = 1;
  EXPECT_NUM(Call(AtFnIsAddinFunction, {"MYFN"}), 1);
  EXPECT_NUM(Call(AtFnIsAddinFunction, {"@MYFN"}), 1);
  EXPECT_NUM(Call(AtFnIsAddinFunction, {"SUM"}), 0);
  EXPECT_NA(Call(AtFnIsAddinFunction, {Arg::Na()}));
}

}  // namespace
