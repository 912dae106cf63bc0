// The database @functions' evaluation core: the argument step's forms of
// inputs, field and criterion, and the run step with a counting step
// routine of the test's own (the @function bodies are not part of it).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "arena.h"
#include "atfunc.h"
#include "formula.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "valstack.h"

namespace {

void DropStep() { VsDropOne(); }

class DbFunctionTest : public QueryProgram {
 protected:
  // A1:B8: AMOUNT 1..7 (A5 blank) and NAME n1..n7; D1 holds "AMOUNT".
  void SetUp() override {
    QueryProgram::SetUp();
    PutLabel(Cell(0, 0), "AMOUNT");
    PutLabel(Cell(1, 0), "NAME");
    for (unsigned r = 1; r <= 7; ++r) {
      if (r != 4) PutNumber(Cell(0, r), r);
      PutLabel(Cell(1, r), ("n" + std::to_string(r)).c_str());
    }
    PutLabel(Cell(3, 0), "AMOUNT");
    input_ = Range(0, 0, 1, 7);
    fieldCell_ = Range(3, 0, 3, 0);
    depth_ = VsDepth();
    nesting_ = DbNestingCount;
  }
  void TearDown() override {
    EXPECT_EQ(VsDepth(), depth_);
    EXPECT_EQ(DbNestingCount, nesting_);
    EXPECT_EQ(g_query.openCursors, nullptr);
    QueryProgram::TearDown();
  }
  // Runs the two steps over the arguments pushed; -1 when the argument step
  // gave ERR.
  int32_t Run(int n, bool twoArgs) {
    ++DbNestingCount;
    DbQueryPrepare(n, twoArgs ? 1 : 0);
    if (VsTopType() == kVsErr) {
      DbQueryFinish();
      VsDropOne();
      return -1;
    }
    VsInsertZeroBelow(3);
    int32_t c = DbQueryWalk(DropStep);
    uint8_t t = VsTopType();
    VsDropOne();
    return t == kVsErr ? -2 : c;
  }
  long double Evaluate(const char* text) {
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    EXPECT_EQ(FormulaCompile(text, Cell(9, 9), code, &read, &length, 0), 0) << text;
    FormulaEval(code);
    long double v = NAN;
    if (VsTopType() == kVsNumber) VsPopFloat10(&v);
    else VsDropOne();
    FormulaFreeOperands(0, code);
    return v;
  }
  RangeDesc input_{}, fieldCell_{};
  int depth_ = 0;
  uint8_t nesting_ = 0;
};

TEST_F(DbFunctionTest, TwoArgumentsCountTheNonBlankValuesOfEachFieldForm) {
  struct Case {
    const char* what;
    int32_t count;
  };
  const Case cases[] = {{"name", 6}, {"cell", 6}, {"column0", 6}, {"column1", 7}, {"blank", 6}, {"other", 7}};
  for (const Case& c : cases) {
    VsPushRange(&input_);
    std::string w = c.what;
    if (w == "name") VsPushStringRef("amount");
    else if (w == "cell") VsPushRange(&fieldCell_);
    else if (w == "column0") VsPushShort(0);
    else if (w == "column1") VsPushShort(1);
    else if (w == "blank") VsPushBlank();
    else VsPushStringRef("NAME");
    EXPECT_EQ(Run(2, true), c.count) << c.what;
  }
}

TEST_F(DbFunctionTest, UnusableArgumentsGiveErr) {
  RangeDesc second = Range(5, 0, 5, 3);
  PutLabel(Cell(5, 0), "OTHER");
  RangeDesc criteria = Range(3, 0, 3, 1);
  PutNumber(Cell(3, 1), 2);
  // A column number with two inputs.
  VsPushRange(&input_);
  VsPushRange(&second);
  VsPushShort(0);
  VsPushRange(&criteria);
  EXPECT_EQ(Run(4, false), -1);
  // An unknown field, a text input (no outside table is known) and a
  // criteria range over two sheets.
  VsPushRange(&input_);
  VsPushStringRef("PRICE");
  EXPECT_EQ(Run(2, true), -1);
  VsPushStringRef("TABLE1");
  VsPushStringRef("AMOUNT");
  EXPECT_EQ(Run(2, true), -1);
  RangeDesc sheets = Range(3, 0, 3, 1);
  sheets.end = MakeCellAddr(3, 1, 1);
  VsPushRange(&input_);
  VsPushStringRef("AMOUNT");
  VsPushRange(&sheets);
  EXPECT_EQ(Run(3, false), -1);
}

// The query assistant's tables named by text: what it resolves a name to
// stands for the input.
const RangeDesc* g_named = nullptr;
std::vector<std::pair<std::string, int16_t>> g_asked;
uint16_t TableByName(const char* name, int16_t file, const void** ref) {
  g_asked.push_back({name, file});
  if (std::strcmp(name, "SALES") != 0) return 11332;
  *ref = g_named;
  return 0;
}
void* ResolveTables(int library, int ordinal) {
  return library == kLibraryAssistant && ordinal == 104 ? reinterpret_cast<void*>(&TableByName) : nullptr;
}

TEST_F(DbFunctionTest, ATableNamedByTextIsTheAssistantsTable) {
  g_named = &input_;
  g_asked.clear();
  CriteriaLibraryResolverSet(ResolveTables);
  struct Case {
    const char* table;
    int32_t count;
  } cases[] = {{"SALES", 6}, {"OTHER", -1}, {"SALES_OF_THE_YEAR", -1}};
  for (const Case& c : cases) {
    VsPushStringRef(c.table);
    VsPushStringRef("AMOUNT");
    EXPECT_EQ(Run(2, true), c.count) << c.table;
  }
  CriteriaLibraryResolverSet(nullptr);
  // A name longer than 16 characters is not asked for.
  ASSERT_EQ(g_asked.size(), 2u);
  EXPECT_EQ(g_asked[0].first, "SALES");
  EXPECT_EQ(g_asked[0].second, 0);
}

// Two inputs that no criterion links give every pair of their records;
// a criterion on one input's field keeps only the pairs it holds for.
TEST_F(DbFunctionTest, TwoInputsCountThePairsTheCriteriaRangeSelects) {
  // F1:F4: OTHER x, y and a blank.
  PutLabel(Cell(5, 0), "OTHER");
  PutLabel(Cell(5, 1), "x");
  PutLabel(Cell(5, 2), "y");
  RangeDesc second = Range(5, 0, 5, 3);
  struct Case {
    const char* field;
    const char* name;       // D1: the criteria range's field
    const char* condition;  // D2: a label, or a number when it reads as one
    int32_t count;
  };
  const Case cases[] = {
      {"AMOUNT", "AMOUNT", "2", 3},  // one record of the first input, three of the second
      {"AMOUNT", "AMOUNT", ">4", 9},  // 5, 6, 7
      {"NAME", "NAME", "n4", 3},     // the record of the blank AMOUNT
      {"AMOUNT", "NAME", "n4", 0},   // its AMOUNT is blank
      {"OTHER", "OTHER", "x", 7},    // x with each record of the first input
      {"AMOUNT", "OTHER", "y", 6},
      {"AMOUNT", "OTHER", "z", 0},
  };
  for (const Case& c : cases) {
    PutLabel(Cell(3, 0), c.name);
    if (c.condition[0] >= '0' && c.condition[0] <= '9') PutNumber(Cell(3, 1), std::atoi(c.condition));
    else PutLabel(Cell(3, 1), c.condition);
    RangeDesc criteria = Range(3, 0, 3, 1);
    VsPushRange(&input_);
    VsPushRange(&second);
    VsPushStringRef(c.field);
    VsPushRange(&criteria);
    EXPECT_EQ(Run(4, false), c.count) << c.field << " " << c.condition;
  }
}

TEST_F(DbFunctionTest, ACriteriaRangeSelects) {
  RangeDesc criteria = Range(3, 0, 3, 1);
  PutLabel(Cell(3, 1), ">4");
  VsPushRange(&input_);
  VsPushStringRef("NAME");
  VsPushRange(&criteria);
  EXPECT_EQ(Run(3, false), 3);
  // A value cell compares for equality, also before any query command ran.
  PutNumber(Cell(3, 1), 2);
  VsPushRange(&input_);
  VsPushStringRef("NAME");
  VsPushRange(&criteria);
  EXPECT_EQ(Run(3, false), 1);
}

TEST_F(DbFunctionTest, AnInlineCriterionSelects) {
  EXPECT_EQ(Evaluate("@DCOUNT(A1..B8,\"AMOUNT\",AMOUNT>5)"), 2);
  // The blank AMOUNT counts as 0, below 3.
  EXPECT_EQ(Evaluate("@DCOUNT(A1..B8,\"NAME\",AMOUNT<3#OR#NAME=\"n7\")"), 4);
  EXPECT_EQ(Evaluate("@DCOUNT(A1..B8,\"NAME\")"), 7);
}

TEST_F(DbFunctionTest, ANestedFunctionUsesItsOwnOccurrence) {
  // F1:F4: X 1, 2, 3: the inner count of X>1 is 2; AMOUNT>2 then selects
  // 3, 5, 6, 7.
  PutLabel(Cell(5, 0), "X");
  for (unsigned r = 1; r <= 3; ++r) PutNumber(Cell(5, r), r);
  EXPECT_EQ(Evaluate("@DCOUNT(A1..B8,\"AMOUNT\",AMOUNT>@DCOUNT(F1..F4,\"X\",X>1))"), 4);
  EXPECT_EQ(Evaluate("@DCOUNT(F1..F4,\"X\",X>1)+@DCOUNT(A1..B8,\"AMOUNT\",AMOUNT>6)"), 3);
}

TEST_F(DbFunctionTest, AFunctionInsideAQueryLeavesTheQueryRunning) {
  // A criterion formula of an extract holds a database @function, which
  // runs while the extract's query is set up; the extract goes on.
  PutLabel(Cell(5, 0), "X");
  for (unsigned r = 1; r <= 3; ++r) PutNumber(Cell(5, r), r);
  PutLabel(Cell(7, 0), "AMOUNT");
  PutLabel(Cell(3, 0), "ANY");
  PutFormula(Cell(3, 1), "AMOUNT>@DCOUNT(F1..F4,\"X\",X>1)");
  RangeDesc criteria = Range(3, 0, 3, 1);
  RangeDesc output = Range(7, 0, 7, 0);
  SetRanges(&input_, &criteria, &output);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 4);
  EXPECT_EQ(NumberAt(Cell(7, 1)), 3);
  EXPECT_EQ(NumberAt(Cell(7, 4)), 7);
  EXPECT_EQ(g_query.arena, kArenaNone);
}

TEST_F(DbFunctionTest, AFailingRunReplacesTheRunningResult) {
  VsPushRange(&input_);
  VsPushStringRef("AMOUNT");
  ++DbNestingCount;
  DbQueryPrepare(2, 1);
  ASSERT_NE(VsTopType(), kVsErr);
  VsInsertZeroBelow(3);
  // A step that breaks the stack's balance ends the run.
  int32_t c = DbQueryWalk([] {});
  EXPECT_EQ(c, 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
}

}  // namespace
