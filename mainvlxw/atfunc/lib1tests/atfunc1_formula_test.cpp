// End to end: formula text compiled, evaluated through the @function table
// with this library bound, the result read from the value stack.
#include <cstring>
#include <string>

#include "arith.h"
#include "atfunc_lib1.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "lib1_fixture.h"
#include "ritext.h"
#include "slots.h"
#include "valstack.h"
#include "win/dos.h"

namespace {
class FormulaLib1Test : public Lib1FormulaTest {};

TEST_F(FormulaLib1Test, ExamplesThroughTheCompiler) {
  PutNumber(0, 0, 1);
  PutLabel(0, 1, "x");
  PutNumber(0, 2, 2);
  EXPECT_NUM(Eval("@SUM(A1..A3)"), 3);
  EXPECT_NUM(Eval("@AVG(A1..A3)"), 1);
  EXPECT_NUM(Eval("@DDB(1000,100,5,5)"), 29.6);
  EXPECT_NUM(Eval("@VDB(2400,300,10,0.5,1.5)"), 432);
  EXPECT_NUM(Eval("@DATE(1900,2,29)"), 60);
  EXPECT_NUM(Eval("@DAYS360(36950,36981)"), 30);
  EXPECT_NUM(Eval("@D360(36950,36981)"), 32);
  EXPECT_TEXT(Eval("@PROPER(\"hELLO wORLD-x\")"), "Hello World-X");
  EXPECT_NUM(Eval("@HEXTONUM(\"FFFFFFFF\")"), -1);
  EXPECT_TEXT(Eval("@NUMTOHEX(-1)"), "FFFFFFFF");
  PutNumber(1, 0, -100);
  PutNumber(1, 1, 110);
  EXPECT_NUM(Eval("@IRR(0.1,B1..B2)"), 0.1);
  EXPECT_NUM(Eval("@MEDIAN(4,1,3,2)"), 2.5);
  EXPECT_NUM(Eval("@PERCENTILE(A1..A3,1)"), 2);
  Result cum = Eval("@CUMIPMT(100000,0.01,360,1,12)");
  EXPECT_NEAR(double(cum.number), 11980.471816, 5e-7);
  // ERR and NA cells among the values.
  PutErr(2, 0);
  PutNa(2, 1);
  EXPECT_ERR(Eval("@MEDIAN(1,C1)"));
  EXPECT_ERR(Eval("@MEDIAN(1,C1..C2)"));
  EXPECT_NA(Eval("@MEDIAN(1,C2)"));
  EXPECT_NA(Eval("@SUM(1,C2)"));
}
// Empty cells among cash flows are zero flows: a range with gaps gives what
// the same flows with written zeros give. A vast, mostly empty range is
// taken as runs, not cell by cell, so it answers at once: here ERR, as two
// million trailing zero periods carry the flows' polynomial past the range
// of reals.
TEST_F(FormulaLib1Test, EmptyCellsAreZeroFlowsTakenAsRuns) {
  PutNumber(3, 0, -100);
  PutNumber(3, 3, 133.1);
  PutNumber(4, 0, -100);
  PutNumber(4, 1, 0);
  PutNumber(4, 2, 0);
  PutNumber(4, 3, 133.1);
  PutNumber(4, 5, 0);
  EXPECT_NUM(Eval("@IRR(0.2,D1..D4)"), 0.1);
  EXPECT_NUM(Eval("@IRR(0.05,D1..D6)"), 0.1);
  EXPECT_ERR(Eval("@IRR(0.1,D1..IV8192)"));
  EXPECT_NUM(Eval("@IRR(0.1,D1..D300)"), 0.1);
  struct Pair {
    const char* sparse;
    const char* dense;
  } pairs[] = {
      {"@NPV(0.1,D1..D6)", "@NPV(0.1,E1..E6)"},
      {"@IRR(0.3,D1..D6)", "@IRR(0.3,E1..E6)"},
      {"@MIRR(D1..D6,0.08,0.12)", "@MIRR(E1..E6,0.08,0.12)"},
  };
  for (const Pair& p : pairs) {
    Result a = Eval(p.sparse), b = Eval(p.dense);
    ASSERT_EQ(a.type, kVsNumber) << p.sparse;
    ASSERT_EQ(b.type, kVsNumber) << p.dense;
    EXPECT_NEAR(double(a.number), double(b.number), 1e-12) << p.sparse;
  }
  EXPECT_NEAR(double(Eval("@NPV(0.1,D1..D4)").number), 0, 1e-12);
}

TEST_F(FormulaLib1Test, GrandTotalSumsTheSubtotalCellsOnly) {
  PutNumber(0, 0, 1);
  PutNumber(0, 1, 2);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, 0, 0), "@SUBTOTAL(A1..A2)", &pos), 0);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, 0, 1), "@SUM(A1..A2)", &pos), 0);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, 0, 2), "@SUBTOTAL(A1)+10", &pos), 0);
  // The cached results, as a recalculation would leave them.
  for (unsigned row = 0; row < 3; ++row) {
    FormulaEval(CellFormulaCode(MakeCellAddr(1, 0, row)));
    ASSERT_EQ(FormulaResultSet(MakeCellAddr(1, 0, row)), 0);
  }
  PutNumber(1, 3, 100);
  EXPECT_NUM(Eval("@SUBTOTAL(A1..A2)"), 3);
  EXPECT_NUM(Eval("@GRANDTOTAL(B1..B4)"), 3 + 11);
  EXPECT_NUM(Eval("@GRANDTOTAL(B2..B4)"), 11);
  EXPECT_ERR(Eval("@GRANDTOTAL(5)"));
}
TEST_F(FormulaLib1Test, ConversionsThroughTheCompiler) {
  EXPECT_NUM(Eval("@VALUE(\" 12.5 \")"), 12.5);
  EXPECT_ERR(Eval("@VALUE(\"12x\")"));
  EXPECT_TEXT(Eval("@STRING(1234.5,1002)"), "1,234.50");
  EXPECT_ERR(Eval("@STRING(1,117)"));
  EXPECT_NUM(Eval("@DATEVALUE(\"1-Jan-2000\")"), 36526);
  EXPECT_NUM(Eval("@TIMEVALUE(\"12:30\")"), 12.5 / 24);
  EXPECT_TEXT(Eval("@DATESTRING(36526)"), "01/01/2000");
  EXPECT_TEXT(Eval("@NUMBERTEXT(12,1)"), "12");
  EXPECT_NUM(Eval("@DATEVALUE(@DATESTRING(60))"), 60);
  PutLabel(0, 0, "7");
  EXPECT_NUM(Eval("@VALUE(A1)+1"), 8);
}
}  // namespace
