// The fixture of the library's tests: memory, the value stack and an empty
// cell store; cell writers; and a caller that pushes arguments, runs a body
// and reads back its one result.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "atfunc.h"
#include "celltypes.h"
#include "rangedesc.h"

// One argument: a number, a text, a range of cells, ERR, NA or a blank.
struct Arg {
  enum Kind { kNumber, kText, kRange, kErr, kNa, kBlank } kind = kNumber;
  long double number = 0;
  std::string text;
  RangeDesc* range = nullptr;
  Arg(long double v) : number(v) {}          // NOLINT: tables read better
  Arg(int v) : number(v) {}                  // NOLINT
  Arg(double v) : number(v) {}               // NOLINT
  Arg(const char* s) : kind(kText), text(s) {}  // NOLINT
  Arg(RangeDesc* r) : kind(kRange), range(r) {}  // NOLINT
  static Arg Err() { Arg a(0); a.kind = kErr; return a; }
  static Arg Na() { Arg a(0); a.kind = kNa; return a; }
  static Arg Blank() { Arg a(0); a.kind = kBlank; return a; }
};

// One result.
struct Result {
  uint8_t type = 0;     // flag 0x10 removed
  long double number = 0;
  std::string text;
  bool IsErr() const { return type == 0x40; }
  bool IsNa() const { return type == 0x80; }
};

class Lib1Test : public ::testing::Test {
 public:
  // Pushes the arguments, calls the body and pops the result; checks that
  // the stack depth grew by exactly one.
  Result Call(AtFnBody body, const std::vector<Arg>& args);

 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a number or a label into the cell at (column, row) of sheet 0.
  void PutNumber(unsigned col, unsigned row, long double v);
  void PutLabel(unsigned col, unsigned row, const char* text);
  void PutErr(unsigned col, unsigned row);
  void PutNa(unsigned col, unsigned row);
  // A range of sheet 0 (kept alive by the fixture).
  RangeDesc* Range(unsigned c0, unsigned r0, unsigned c1, unsigned r1);
  // A column range A<row0>.. filled with the numbers.
  RangeDesc* Column(unsigned col, std::initializer_list<long double> values);

 private:
  std::vector<RangeDesc*> ranges_;
};

// The same with the program's message texts loaded (month names, time
// texts, currency names), once per process from the build's program folder.
class Lib1TextsTest : public Lib1Test {
 protected:
  void SetUp() override;
};

// The first library bound into the function table: formulas are compiled
// and evaluated, and their result read as the fixture reads it.
class Lib1FormulaTest : public Lib1TextsTest {
 protected:
  void SetUp() override;
  Result Eval(const std::string& text);
};

#define EXPECT_NUM(r, v) \
  do { Result r_ = (r); ASSERT_EQ(r_.type, 1) << "not a number"; EXPECT_NEAR(double(r_.number), double(v), 1e-9); } while (0)
#define EXPECT_ERR(r) EXPECT_EQ((r).type, 0x40)
#define EXPECT_NA(r) EXPECT_EQ((r).type, 0x80)
#define EXPECT_TEXT(r, s) \
  do { Result r_ = (r); ASSERT_TRUE(r_.type == 4 || r_.type == 6 || r_.type == 2) << int(r_.type); EXPECT_EQ(r_.text, s); } while (0)
