// End to end: the lookup and position functions compiled from formula text
// and evaluated through the @function table, the extended ones through the
// extended dispatcher.
#include <string>

#include "atfunc_lib1.h"
#include "formula.h"
#include "lib1_fixture.h"
#include "slots.h"
#include "valstack.h"

namespace {
// Fills a few cells, then hands formula text to Eval and checks the type and value that come back,
// so one expectation covers parsing, dispatch and the function body together. Cells are put by
// zero-based column and row while formulas use letters and one-based rows: PutLabel(1, 2, ...)
// fills B3. The cells must be in place before the formulas that read them are evaluated.
class LookupFormulaTest : public Lib1FormulaTest {};

TEST_F(LookupFormulaTest, LookupsThroughTheCompiler) {
  PutNumber(0, 0, 1);
  PutNumber(0, 1, 4);
  PutNumber(0, 2, 7);
  PutLabel(1, 0, "one");
  PutLabel(1, 1, "four");
  PutLabel(1, 2, "seven");
  // 5 is not among the keys 1, 4, 7, so the lookup settles on 4, the largest key not above it, and
  // offset 1 steps to column B. A key of 0 lies below the first key and gives ERR.
  EXPECT_TEXT(Eval("@VLOOKUP(5,A1..B3,1)"), "four");
  EXPECT_ERR(Eval("@VLOOKUP(0,A1..B3,1)"));
  EXPECT_NUM(Eval("@HLOOKUP(4,A2..B2,0)"), 4);
  // Positions count from 0: 2 picks the third choice, and column 0 with row 2 is A3.
  EXPECT_NUM(Eval("@CHOOSE(2,10,20,30)"), 30);
  EXPECT_NUM(Eval("@INDEX(A1..B3,0,2)"), 7);
  // The weights keep the counts apart: 2 columns + 3 rows * 10 + 1 sheet * 100 = 132.
  EXPECT_NUM(Eval("@COLS(A1..B3)+@ROWS(A1..B3)*10+@SHEETS(A1..B3)*100"), 132);
  EXPECT_NUM(Eval("@ISNUMBER(Z99)"), 1);
  EXPECT_NUM(Eval("@ISSTRING(B1)"), 1);
  EXPECT_NUM(Eval("@ISERR(@ERR)+@ISNA(@NA)*10"), 11);
  EXPECT_NUM(Eval("@ISEMPTY(Z99)"), 1);
  EXPECT_NUM(Eval("@ISEMPTY(@ERR)"), 0);
  EXPECT_NUM(Eval("@TRUE+@FALSE"), 1);
  EXPECT_NUM(Eval("@ISRANGE(A1..B3)"), 1);
  EXPECT_TEXT(Eval("@COORD(1,1,1,1)"), "$A:$A$1");
  EXPECT_NUM(Eval("@SUM(@@(\"A1..A3\"))"), 12);
  EXPECT_NUM(Eval("@@(\"A\"&\"2\")"), 4);
  EXPECT_TEXT(Eval("@S(B1..B3)"), "one");
  EXPECT_NUM(Eval("@N(A3..A3)"), 7);
  EXPECT_NUM(Eval("@MATCHES(\"abc\",\"ABC\")"), 1);
  // Extended codes.
  EXPECT_NUM(Eval("@MATCH(4,A1..A3,0)"), 1);
  EXPECT_NUM(Eval("@MATCH(5,A1..A3)"), 1);
  EXPECT_TEXT(Eval("@MAXLOOKUP(A1..A3)"), "$A:$A$3");
  EXPECT_TEXT(Eval("@MINLOOKUP(A1..A3)"), "$A:$A$1");
  EXPECT_TEXT(Eval("@COLUMNLETTERS(28)"), "AB");
  EXPECT_NUM(Eval("@COLUMNLETTERS(\"iv\")"), 256);
  EXPECT_ERR(Eval("@COLUMNLETTERS(257)"));
  EXPECT_NUM(Eval("@CELL(\"row\",B2..C3)"), 2);
  EXPECT_TEXT(Eval("@CELL(\"address\",B2)"), "$B$2");
  EXPECT_NUM(Eval("@CELLPOINTER(\"sheet\")"), 1);
  EXPECT_TEXT(Eval("@INFO(\"origin\")"), "$A:$A$1");
  // The dispatcher's rule: an NA argument is the result of an extended code.
  EXPECT_NA(Eval("@MATCH(@NA,A1..A3,0)"));
  // ERR outranks NA even when it stands in a later argument.
  EXPECT_ERR(Eval("@MATCH(@NA,A1..A3,@ERR)"));
}

TEST_F(LookupFormulaTest, HeaderLookupThroughTheCompiler) {
  PutLabel(1, 0, "q1");
  PutLabel(2, 0, "q2");
  PutLabel(0, 1, "east");
  PutLabel(0, 2, "west");
  PutNumber(1, 1, 11);
  PutNumber(2, 1, 21);
  PutNumber(1, 2, 12);
  PutNumber(2, 2, 22);
  EXPECT_NUM(Eval("@XINDEX(A1..C3,\"q2\",\"east\")"), 21);
  EXPECT_ERR(Eval("@XINDEX(A1..C3,\"q3\",\"east\")"));
}

}  // namespace
