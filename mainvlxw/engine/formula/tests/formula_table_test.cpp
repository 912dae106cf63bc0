// The formula table: every row is compiled, evaluated and printed, and the
// printed text compiled again must print the same and give the same value.
// Columns (tab-separated): formula, expected value (a number, ERR, NA, a
// quoted text, or !n for a compiler answer n), expected printed text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "formula_fixture.h"
#include "valstack.h"

namespace {

struct Row {
  int line;
  std::string formula, expected, printed;
};

std::vector<Row> LoadTable() {
  std::vector<Row> rows;
  std::ifstream in(std::string(VLX_TEST_DATA) + "/tests/formula_table.tsv");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    Row r{n, {}, {}, {}};
    std::getline(ss, r.formula, '\t');
    std::getline(ss, r.expected, '\t');
    std::getline(ss, r.printed, '\t');
    rows.push_back(r);
  }
  return rows;
}

// A1 = 7, A2 = -2.5, A3 the label 'abc, A4 ERR, A5 NA; formulas live at C10.
void FillCells() {
  long double v = 7;
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
  v = -2.5L;
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 1)), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 2), "abc", '\''), 0);
  VsPushErr();
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 3)), 0);
  VsPushNa();
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 4)), 0);
}

const CellAddr kHome = MakeCellAddr(2, 0, 9);

// Evaluates code and checks the value against the expectation.
void CheckValue(const uint8_t* code, const Row& r, const char* what) {
  int depth = VsDepth();
  g_evalHome = kHome;
  FormulaEval(code);
  ASSERT_EQ(VsDepth(), depth + 1) << what << " line " << r.line << ": " << r.formula;
  uint8_t t = VsTopType();
  const std::string& e = r.expected;
  if (e == "ERR" || e == "NA") {
    EXPECT_EQ(t, e == "ERR" ? kVsErr : kVsNa) << what << " line " << r.line << ": " << r.formula;
    VsDropOne();
    return;
  }
  if (e.size() >= 2 && e.front() == '"') {
    ASSERT_TRUE(t == kVsStringRef || t == kVsOwnedString || t == kVsLabel)
        << what << " line " << r.line << ": " << r.formula << " type " << int(t);
    EXPECT_STREQ(static_cast<const char*>(VsPeekSlot(0)), e.substr(1, e.size() - 2).c_str())
        << what << " line " << r.line;
    VsDropOne();
    return;
  }
  ASSERT_EQ(t, kVsNumber) << what << " line " << r.line << ": " << r.formula << " type " << int(t);
  if (t != kVsNumber) {
    VsDropOne();
    return;
  }
  long double got = 0;
  VsPopFloat10(&got);
  long double want = std::strtold(e.c_str(), nullptr);
  long double tol = std::fabs(want) * 1e-13L + 1e-15L;
  EXPECT_NEAR(double(got), double(want), double(tol)) << what << " line " << r.line << ": " << r.formula;
}

class FormulaTable : public ::testing::TestWithParam<int> {};

TEST_P(FormulaTable, CompilesEvaluatesAndPrints) {
  FormulaTestStart(GetParam());
  FillCells();
  std::vector<Row> rows = LoadTable();
  ASSERT_GE(rows.size(), 300u);
  for (const Row& r : rows) {
    uint8_t code[kFormulaCodeMax];
    uint16_t length = 0;
    int answer = CompileText(r.formula, code, &length, kHome);
    if (r.expected[0] == '!') {
      EXPECT_EQ(answer, std::atoi(r.expected.c_str() + 1)) << "line " << r.line << ": " << r.formula;
      continue;
    }
    ASSERT_EQ(answer, 0) << "line " << r.line << ": " << r.formula;
    CheckValue(code, r, "compiled");
    std::string printed = PrintCode(code, length, kHome);
    EXPECT_EQ(printed, r.printed) << "line " << r.line << ": " << r.formula;
    // The printed text is a formula of its own that prints the same.
    uint8_t again[kFormulaCodeMax];
    uint16_t length2 = 0;
    ASSERT_EQ(CompileText(printed, again, &length2, kHome), 0) << "line " << r.line << ": " << printed;
    CheckValue(again, r, "reprinted");
    EXPECT_EQ(PrintCode(again, length2, kHome), printed) << "line " << r.line;
    FormulaFreeOperands(0, again);
    FormulaFreeOperands(0, code);
    ASSERT_EQ(VsDepth(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, FormulaTable, ::testing::Values(0, 2));

}  // namespace
