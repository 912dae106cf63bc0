// The database statistics @functions typed into cells through the formula
// compiler and read after a recalculation, over a small database on the
// sheet of the started program.
#include <cstdio>
#include <string>

#include "query_fixture.h"
#include "recalc.h"
#include "valstack.h"

namespace {

// The cell's value as text: a number to 15 digits, ERR, NA or the text.
std::string ValueText(CellAddr a) {
  CellPushValueAt(a);
  const uint8_t t = VsTopType();
  std::string s;
  if (t == kVsErr) {
    s = "ERR";
  } else if (t == kVsNa) {
    s = "NA";
  } else if (t & kVsMaskText) {
    const char* p = static_cast<const char*>(VsPeekSlot(0));
    s = std::string("'") + (p ? p : "");
  } else if (t == kVsNumber) {
    long double v = 0;
    VsPopFloat10(&v);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15Lg", v);
    return buffer;
  } else {
    s = "type " + std::to_string(t);
  }
  VsDropOne();
  return s;
}

class DbStatisticsTest : public QueryProgram {
 protected:
  // A1:C7 the database: NAME, AMOUNT (cy's blank, eve's a label), REGION.
  // E1:E2 REGION N, G1:G2 REGION S, I1:I2 NAME bob, M1:M2 REGION W (no
  // record), O1:O2 NAME cy; K1:K3 a second input, BONUS 1 and 2.
  void SetUp() override {
    QueryProgram::SetUp();
    PutLabel(Cell(0, 0), "NAME");
    PutLabel(Cell(1, 0), "AMOUNT");
    PutLabel(Cell(2, 0), "REGION");
    struct Row {
      const char* name;
      const char* amount;
      const char* region;
    } rows[] = {{"ann", "10", "N"}, {"bob", "20", "S"}, {"cy", "", "N"},
                {"dee", "30", "N"}, {"eve", "x", "S"},  {"fay", "40", "S"}};
    unsigned r = 1;
    for (const Row& row : rows) {
      PutLabel(Cell(0, r), row.name);
      const std::string amount = row.amount;
      if (amount == "x") PutLabel(Cell(1, r), "x");
      else if (!amount.empty()) PutNumber(Cell(1, r), std::stoi(amount));
      PutLabel(Cell(2, r), row.region);
      ++r;
    }
    const struct {
      unsigned column;
      const char* field;
      const char* condition;
    } criteria[] = {{4, "REGION", "N"}, {6, "REGION", "S"}, {8, "NAME", "bob"}, {12, "REGION", "W"},
                   {14, "NAME", "cy"}};
    for (const auto& c : criteria) {
      PutLabel(Cell(c.column, 0), c.field);
      PutLabel(Cell(c.column, 1), c.condition);
    }
    PutLabel(Cell(10, 0), "BONUS");
    PutNumber(Cell(10, 1), 1);
    PutNumber(Cell(10, 2), 2);
  }

  struct Case {
    const char* formula;
    const char* value;
  };
  // Types each formula into its own cell of column P, recalculates and
  // checks every value.
  void Check(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) PutFormula(Cell(15, unsigned(i)), cases[i].formula);
    const int depth = VsDepth();
    RecalcMarkAll();
    RecalcNow(1);
    EXPECT_EQ(VsDepth(), depth);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(ValueText(Cell(15, unsigned(i))), cases[i].value) << cases[i].formula;
  }
};

TEST_F(DbStatisticsTest, EachStatisticOverTheMatchingRecords) {
  const Case cases[] = {
      // REGION N: 10, a blank that no statistic sees, 30.
      {"@DSUM(A1..C7,\"AMOUNT\",E1..E2)", "40"},
      {"@DAVG(A1..C7,\"AMOUNT\",E1..E2)", "20"},
      {"@DCOUNT(A1..C7,\"AMOUNT\",E1..E2)", "2"},
      {"@DMIN(A1..C7,\"AMOUNT\",E1..E2)", "10"},
      {"@DMAX(A1..C7,\"AMOUNT\",E1..E2)", "30"},
      {"@DVAR(A1..C7,\"AMOUNT\",E1..E2)", "100"},
      {"@DVARS(A1..C7,\"AMOUNT\",E1..E2)", "200"},
      {"@DSTD(A1..C7,\"AMOUNT\",E1..E2)", "10"},
      {"@DSTDS(A1..C7,\"AMOUNT\",E1..E2)", "14.142135623731"},
      {"@PUREDCOUNT(A1..C7,\"AMOUNT\",E1..E2)", "2"},
      // REGION S: 20, the label x (0 in arithmetic, counted but not as a
      // number), 40.
      {"@DSUM(A1..C7,\"AMOUNT\",G1..G2)", "60"},
      {"@DAVG(A1..C7,\"AMOUNT\",G1..G2)", "20"},
      {"@DCOUNT(A1..C7,\"AMOUNT\",G1..G2)", "3"},
      {"@PUREDCOUNT(A1..C7,\"AMOUNT\",G1..G2)", "2"},
      {"@DMIN(A1..C7,\"AMOUNT\",G1..G2)", "0"},
      {"@DMAX(A1..C7,\"AMOUNT\",G1..G2)", "40"},
      // A field by number (0 is the first column) and by another name.
      {"@DSUM(A1..C7,1,E1..E2)", "40"},
      {"@DCOUNT(A1..C7,2,G1..G2)", "3"},
      {"@DCOUNT(A1..C7,\"name\",E1..E2)", "3"},
      // No criteria: every record.
      {"@DSUM(A1..C7,\"AMOUNT\")", "100"},
      {"@DCOUNT(A1..C7,\"AMOUNT\")", "5"},
      {"@PUREDCOUNT(A1..C7,\"AMOUNT\")", "4"},
      {"@DAVG(A1..C7,\"AMOUNT\")", "20"},
      {"@DMAX(A1..C7,\"AMOUNT\")", "40"},
      {"@DCOUNT(A1..C7,\"REGION\")", "6"},
      // Two inputs: each record of the first with both of the second.
      {"@DSUM(A1..C7,K1..K3,\"AMOUNT\",E1..E2)", "80"},
      {"@DCOUNT(A1..C7,K1..K3,\"BONUS\",E1..E2)", "6"},
      {"@DSUM(A1..C7,K1..K3,\"BONUS\",E1..E2)", "9"},
      {"@DMAX(A1..C7,K1..K3,\"BONUS\",G1..G2)", "2"},
  };
  Check(cases, std::size(cases));
}

TEST_F(DbStatisticsTest, OneRecordNoRecordAndTheSingleValue) {
  const Case cases[] = {
      // NAME bob: one record.
      {"@DGET(A1..C7,\"AMOUNT\",I1..I2)", "20"},
      {"@DGET(A1..C7,\"NAME\",I1..I2)", "'bob"},
      {"@DVAR(A1..C7,\"AMOUNT\",I1..I2)", "0"},
      {"@DSTD(A1..C7,\"AMOUNT\",I1..I2)", "0"},
      {"@DVARS(A1..C7,\"AMOUNT\",I1..I2)", "ERR"},
      {"@DSTDS(A1..C7,\"AMOUNT\",I1..I2)", "ERR"},
      // Two records, or one whose field is blank (NAME cy).
      {"@DGET(A1..C7,\"AMOUNT\",E1..E2)", "ERR"},
      {"@DGET(A1..C7,\"AMOUNT\",O1..O2)", "ERR"},
      {"@DGET(A1..C7,\"NAME\",O1..O2)", "'cy"},
      // REGION W: no record.
      {"@DSUM(A1..C7,\"AMOUNT\",M1..M2)", "0"},
      {"@DCOUNT(A1..C7,\"AMOUNT\",M1..M2)", "0"},
      {"@PUREDCOUNT(A1..C7,\"AMOUNT\",M1..M2)", "0"},
      {"@DAVG(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@DMIN(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@DMAX(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@DVAR(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@DVARS(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@DSTD(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@DGET(A1..C7,\"AMOUNT\",M1..M2)", "ERR"},
      {"@LASTARG(1,2,3)", "3"},
      {"@LASTARG(\"a\")", "'a"},
  };
  Check(cases, std::size(cases));
}

TEST_F(DbStatisticsTest, UnusableArgumentsAreRefused) {
  const Case cases[] = {
      {"@DSUM(A1..C7,\"PRICE\",E1..E2)", "ERR"},
      {"@DSUM(5,\"AMOUNT\",E1..E2)", "ERR"},
      {"@DSUM(A1..C7,\"AMOUNT\",@NA)", "NA"},
      {"@DVAR(A1..C7,\"AMOUNT\",@NA)", "NA"},
      {"@DSUM(A1..C7,\"AMOUNT\",@ERR)", "ERR"},
      {"@DSUM(A1..C7,K1..K3,1,E1..E2)", "ERR"},
      {"@DSUM(A1..C7,5,\"AMOUNT\",E1..E2)", "ERR"},
      // The numeric count takes one input and a criteria range only.
      {"@PUREDCOUNT(A1..C7,\"AMOUNT\",\"N\")", "ERR"},
      {"@PUREDCOUNT(A1..C7,K1..K3,\"AMOUNT\",E1..E2)", "ERR"},
      {"@DCOUNT(A1..C7,\"AMOUNT\",\"N\")", "ERR"},
  };
  Check(cases, std::size(cases));
}

// A criterion formula may run a database @function of its own while the
// outer one walks: each keeps its own first value.
TEST_F(DbStatisticsTest, ANestedFunctionInTheCriteriaKeepsTheOuterWalkState) {
  PutLabel(Cell(13, 0), "ANY");
  PutFormula(Cell(13, 1), "+AMOUNT>@DMIN(A1..C7,\"AMOUNT\",I1..I2)");
  const Case cases[] = {
      {"@DMIN(A1..C7,\"AMOUNT\",N1..N2)", "30"},
      {"@DMAX(A1..C7,\"AMOUNT\",N1..N2)", "40"},
      {"@DCOUNT(A1..C7,\"AMOUNT\",N1..N2)", "2"},
  };
  Check(cases, std::size(cases));
}

}  // namespace
