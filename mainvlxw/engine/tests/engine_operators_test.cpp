// The operators' type rules: a table of (left, right, operator) with the
// expected result, run in both arithmetic modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cellstore.h"
#include "engine_test_util.h"
#include "operators.h"
#include "valstack.h"

namespace {

// An operand: n number, t text, l label of a cell, b blank, e ERR, a NA,
// r one-cell range (A1 holds 7), R two-cell range.
struct Operand {
  char kind;
  long double v;
  std::string s;
};

Operand N(long double v) { return {'n', v, {}}; }
Operand T(std::string s) { return {'t', 0, std::move(s)}; }
const Operand kBlank{'b', 0, {}}, kErrV{'e', 0, {}}, kNaV{'a', 0, {}}, kLabel{'l', 0, {}}, kRange1{'r', 0, {}},
    kRange2{'R', 0, {}};

uint8_t g_one[10], g_two[10];

void PushOperand(const Operand& o) {
  switch (o.kind) {
    case 'n': Push(o.v); break;
    case 't': VsPushStringCopy(o.s.c_str()); break;
    case 'l': CellPushValueAt(MakeCellAddr(1, 0, 0)); break;
    case 'b': VsPushBlank(); break;
    case 'e': VsPushErr(); break;
    case 'a': VsPushNa(); break;
    case 'r': VsPushRange(g_one); break;
    default: VsPushRange(g_two); break;
  }
}

struct Case {
  Operand left, right;
  uint8_t code;
  uint8_t type;  // expected result type
  long double v;
  std::string s;
};

class Operators : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    StartMode(GetParam());
    CellStoreInit();
    CellAddr a1 = MakeCellAddr(0, 0, 0), a2 = MakeCellAddr(0, 0, 1);
    ASSERT_EQ(CellSlotInsert(a1, CellSlotFromPacked(EncodePackedNumber(7))), 0);
    char* label = static_cast<char*>(CellBodyAlloc(0, 7, kCellLabel));
    std::memcpy(label, "'label", 7);
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(1, 0, 0), CellSlotFromBody(label)), 0);
    for (auto [d, e] : {std::pair{g_one, a1}, std::pair{g_two, a2}}) {
      d[0] = 15;
      d[1] = 255;
      std::memcpy(d + 2, &a1, 4);
      std::memcpy(d + 6, &e, 4);
    }
  }
  void TearDown() override {
    VsDropMany(VsDepth());
    CellStoreClearAll();
    ArithModeSelect(kArithModeCoprocessor);
    ValueStackInit();
  }
};

TEST_P(Operators, TypeRules) {
  const std::string s300(300, 'x'), s600(600, 'y'), s255(255, 'z'), s256(256, 'w');
  const Case cases[] = {
      {kLabel, N(1), 15, kVsNumber, 1, {}},
      {kBlank, N(5), 17, kVsNumber, 0, {}},
      {kErrV, kNaV, 15, kVsErr, 0, {}},
      {kNaV, kErrV, 15, kVsErr, 0, {}},
      {kNaV, N(1), 15, kVsNa, 0, {}},
      {T("a"), N(2), 16, kVsNumber, -2, {}},
      {N(1), N(0), 18, kVsErr, 0, {}},
      {N(7), N(2), 18, kVsNumber, 3.5L, {}},
      {N(0), N(0), 19, kVsErr, 0, {}},
      {N(-2), N(3), 19, kVsNumber, -8, {}},
      {kRange1, N(1), 15, kVsNumber, 8, {}},
      {kRange2, N(1), 15, kVsErr, 0, {}},
      {T("text"), N(0), 20, kVsNumber, 1, {}},
      {T("abc"), T("abc"), 20, kVsNumber, 1, {}},
      {T("abc"), T("abd"), 24, kVsNumber, 1, {}},
      {N(2), N(1), 25, kVsNumber, 1, {}},
      {N(1), N(2), 23, kVsNumber, 0, {}},
      {N(2), N(2), 22, kVsNumber, 1, {}},
      {N(1), N(1), 21, kVsNumber, 0, {}},
      {kErrV, N(1), 20, kVsErr, 0, {}},
      {kNaV, N(1), 24, kVsNa, 0, {}},
      {kRange2, N(1), 20, kVsErr, 0, {}},
      {N(1), N(0), 26, kVsNumber, 0, {}},
      {N(0), N(2), 27, kVsNumber, 1, {}},
      {kBlank, T("t"), 30, kVsErr, 0, {}},
      {N(1), T("t"), 30, kVsErr, 0, {}},
      {kNaV, T("t"), 30, kVsNa, 0, {}},
      {T("ab"), T("cd"), 30, kVsOwnedString, 0, "abcd"},
      {kLabel, T("!"), 30, kVsOwnedString, 0, "label!"},
      {T(s300), T(s300), 30, kVsErr, 0, {}},
      {T(s600), T(""), 30, kVsErr, 0, {}},
      {T(s255), T(s256), 30, kVsOwnedString, 0, s255 + s256},
      {N(1), N(1), 217, kVsNumber, 1, {}},
      {T("a"), N(0), 217, kVsNumber, 0, {}},
      {kErrV, kErrV, 217, kVsNumber, 0, {}},
      {kBlank, kBlank, 217, kVsNumber, 0, {}},
      {T("abc"), T("ABC"), 219, kVsNumber, 0, {}},
      {T("abc"), T("abd"), 219, kVsNumber, 1, {}},
      {N(1), T("1"), 219, kVsNumber, 0, {}},
  };
  for (const Case& c : cases) {
    PushOperand(c.left);
    PushOperand(c.right);
    OperatorBody body = OperatorForCode(c.code);
    ASSERT_NE(body, nullptr);
    body();
    ASSERT_EQ(VsDepth(), 1) << "code " << int(c.code);
    EXPECT_EQ(VsTopType(), c.type) << "code " << int(c.code) << " " << c.left.kind << " " << c.right.kind;
    if (c.type == kVsNumber) {
      EXPECT_EQ(PopNumber(), c.v) << "code " << int(c.code);
    } else if (c.type == kVsOwnedString) {
      EXPECT_EQ(std::string(static_cast<const char*>(VsPeekSlot(0))), c.s);
      VsDropOne();
    } else {
      VsDropOne();
    }
  }
}

TEST_P(Operators, UnaryOperators) {
  struct U {
    Operand x;
    uint8_t code;
    uint8_t type;
    long double v;
  } cases[] = {
      {N(3), 14, kVsNumber, -3}, {kLabel, 14, kVsNumber, 0}, {kErrV, 14, kVsErr, 0},
      {N(0), 28, kVsNumber, 1},  {N(5), 28, kVsNumber, 0},   {kNaV, 28, kVsNa, 0},
      {kRange1, 14, kVsNumber, -7},
  };
  for (const U& c : cases) {
    PushOperand(c.x);
    OperatorForCode(c.code)();
    EXPECT_EQ(VsTopType(), c.type) << int(c.code);
    long double v = PopNumber();
    if (c.type == kVsNumber) {
      EXPECT_EQ(v, c.v) << int(c.code);
    }
  }
  Push(2);
  Push(0.5L);
  VsPow();
  EXPECT_NEAR(double(PopNumber()), std::sqrt(2.0), 1e-15);
  Push(6);
  VsMulLong(-7);
  EXPECT_EQ(PopNumber(), -42);
  Push(3);
  VsMulByNth(0);
  EXPECT_EQ(PopNumber(), 9);
  Push(3);
  VsIncrement();
  VsDecrement();
  VsDecrement();
  EXPECT_EQ(PopNumber(), 2);
  Push(3);
  Push(-4);
  VsMin();
  EXPECT_EQ(PopNumber(), -4);
  EXPECT_EQ(OperatorForCode(29), nullptr);
  EXPECT_EQ(OperatorForCode(4), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Operators, ::testing::Values(int(kArithModeCoprocessor), int(kArithModeSoftware)));

}  // namespace
