// The value stack: pushes and pops of every type, text ownership, the
// rearrangements, comparisons and argument tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cellstore.h"
#include "engine_deps.h"
#include "engine_test_util.h"
#include "pool.h"
#include "slots.h"
#include "valstack.h"

namespace {

// Exercises the value stack through its public calls and, where flags matter, through the type and
// origin arrays directly. Each test starts on a fresh stack and cell store in coprocessor mode,
// pushes operands, runs one operation and then checks result, type and depth. The helpers build
// label cells, packed-number cells and range descriptors for tests that push values from cells.
// Tests drop what they push, because the depth checks count from an empty stack, and TearDown
// clears what a failed assertion left behind.
class ValueStack : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMode(kArithModeCoprocessor);
    CellStoreInit();
  }
  void TearDown() override {
    // Dropping the leftovers frees their owned texts, so a test that stopped early does not upset
    // the pool figures of a later one.
    VsDropMany(VsDepth());
    CellStoreClearAll();
  }
  static DWORD GeneralUsed() {
    DWORD total, used;
    PoolStatsOf(kPoolGeneral, &total, &used);
    return used;
  }
  // A label cell with its prefix character.
  static void PutLabel(CellAddr a, const char* text) {
    // Two bytes more than the text: the prefix character and the terminating zero. "hello" takes 7
    // bytes, of which the copy below moves 6, the zero included.
    size_t n = std::strlen(text) + 2;
    char* body = static_cast<char*>(CellBodyAlloc(CellAddrSheet(a), uint16_t(n), kCellLabel));
    ASSERT_NE(body, nullptr);
    body[0] = '\'';
    std::memcpy(body + 1, text, n - 1);
    ASSERT_EQ(CellSlotInsert(a, CellSlotFromBody(body)), 0);
  }
  static void PutNumber(CellAddr a, long double v) {
    uint16_t w = EncodePackedNumber(v);
    // A zero word means the value has no packed form, so this helper suits only numbers that the
    // 16-bit encoding can hold.
    ASSERT_NE(w, 0);
    ASSERT_EQ(CellSlotInsert(a, CellSlotFromPacked(w)), 0);
  }
  // Two header bytes and two 4-byte addresses make up the ten bytes. VsPushRange keeps the
  // pointer, so the array must outlive the stack entry.
  static void Range(uint8_t desc[10], CellAddr s, CellAddr e) {
    desc[0] = 15;
    desc[1] = 255;
    std::memcpy(desc + 2, &s, 4);
    std::memcpy(desc + 6, &e, 4);
  }
};

TEST_F(ValueStack, PopsOfBlankErrAndNa) {
  int cls;
  VsPushBlank();
  EXPECT_EQ(PopNumber(&cls), 0);
  EXPECT_EQ(cls, 1);
  VsPushErr();
  EXPECT_EQ(PopNumber(&cls), 0);
  EXPECT_EQ(cls, kVsClassErr);
  VsPushNa();
  PopNumber(&cls);
  EXPECT_EQ(cls, kVsClassNa);
  VsPushStringRef("text");
  // Text read as a number gives 0 with the ordinary class 1, not an error.
  EXPECT_EQ(PopNumber(&cls), 0);
  EXPECT_EQ(cls, 1);
}

TEST_F(ValueStack, DepthLimitsNeverLeaveTheArrays) {
  EXPECT_EQ(VsDepth(), 0);
  for (int i = 0; i < 100; ++i) VsPushShort(int16_t(i));
  EXPECT_EQ(VsDepth(), 100);
  EXPECT_EQ(g_vsOverflow, 0);
  // The push beyond the hundredth entry does not grow the stack. It turns the top entry into ERR
  // and raises the flag.
  VsPushOne();
  EXPECT_EQ(VsDepth(), 100);
  EXPECT_EQ(g_vsOverflow, 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropMany(100);
  EXPECT_EQ(VsDepth(), 0);
  // The flag stays set until someone clears it, so it is reset here to show that the drop on an
  // empty stack raises it again.
  g_vsOverflow = 0;
  int cls;
  PopNumber(&cls);
  EXPECT_EQ(cls, kVsClassErr);
  VsDropOne();
  EXPECT_EQ(VsDepth(), 0);
  EXPECT_EQ(g_vsOverflow, 1);
}

TEST_F(ValueStack, OwnedStringsAreCopiedAndFreedOnce) {
  DWORD before = GeneralUsed();
  VsPushStringCopy("owned text");
  VsDup();
  // A duplicate of an owned text needs a block of its own, otherwise dropping both entries would
  // free one block twice. The pool figure below shows that both blocks went back.
  EXPECT_NE(VsPeekSlot(0), VsPeekSlot(1));
  EXPECT_STREQ(static_cast<const char*>(VsPeekSlot(0)), "owned text");
  VsDropTwo();
  EXPECT_EQ(GeneralUsed(), before);
  VsPushStringCopy(nullptr);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
}

TEST_F(ValueStack, PopStringOfACellLabelCopiesIt) {
  CellAddr a = MakeCellAddr(1, 0, 1);
  PutLabel(a, "hello");
  CellPushValueAt(a);
  EXPECT_EQ(g_vsTypes[g_vsTop], kVsLabel | kVsFromCell);
  EXPECT_EQ(g_vsOrigins[g_vsTop], a);
  char* s = VsPopString();
  ASSERT_NE(s, nullptr);
  const char* body = static_cast<const char*>(CellSlotBody(CellFind(a)));
  // The slot points into the cell body just past the prefix. The popped text is a separate block
  // that the caller frees, and the cell keeps its label unchanged.
  EXPECT_NE(s, body + 1);
  EXPECT_STREQ(s, "hello");
  EXPECT_STREQ(body, "'hello");
  StrFree(s);
}

TEST_F(ValueStack, SwapDupAndStoreKeepValuesAndTypes) {
  Push(2.5L);
  VsPushStringRef("str");
  VsSwap();
  EXPECT_EQ(VsTopType(), kVsNumber);
  EXPECT_EQ(VsEntry(1).type, kVsStringRef);
  EXPECT_STREQ(static_cast<const char*>(VsPeekSlot(1)), "str");
  EXPECT_EQ(PopNumber(), 2.5L);
  VsDropOne();

  // Sinking keeps the order of the entries passed over.
  Push(1);
  Push(2);
  Push(3);
  // Top first, 3 2 1 becomes 2 1 3.
  VsSinkTop(2);
  EXPECT_EQ(PopNumber(), 2);
  EXPECT_EQ(PopNumber(), 1);
  EXPECT_EQ(PopNumber(), 3);

  Push(10);
  VsPushStringCopy("gone");
  Push(30);
  // The number 30 replaces the text one place below and the old top disappears, so three entries
  // become two and the replaced text is freed.
  VsStoreBelow(1);
  EXPECT_EQ(VsDepth(), 2);
  EXPECT_EQ(PopNumber(), 30);
  EXPECT_EQ(PopNumber(), 10);

  Push(1);
  Push(2);
  Push(3);
  VsDropBelowTop(2);
  EXPECT_EQ(VsDepth(), 1);
  EXPECT_EQ(PopNumber(), 3);

  CellAddr a = MakeCellAddr(0, 0, 4);
  PutNumber(a, 4);
  CellPushValueAt(a);
  VsDupNthKeepOrigin(0);
  EXPECT_EQ(g_vsTypes[g_vsTop], kVsNumber | kVsFromCell);
  EXPECT_EQ(g_vsOrigins[g_vsTop], a);
  // A plain duplicate loses the from-cell flag that the call above kept.
  VsDup();
  EXPECT_EQ(g_vsTypes[g_vsTop], kVsNumber);
  VsDropMany(3);

  // On an empty stack with nothing to pass over, this is a plain push of zero.
  VsInsertZeroBelow(0);
  EXPECT_EQ(PopNumber(), 0);
}

TEST_F(ValueStack, PopAnyAndTheFourteenDigitSwitch) {
  VsAnyValue out;
  Push(2.75L);
  EXPECT_EQ(VsPopAny(&out), 1);
  EXPECT_EQ(out.number, 2.75L);
  VsPushStringRef("ref");
  EXPECT_EQ(VsPopAny(&out), kVsClassString);
  // A text comes back as a new block even when the entry only referred to it, hence the StrFree. A
  // range, further down, comes back as the very pointer that was pushed.
  EXPECT_STREQ(static_cast<char*>(out.pointer), "ref");
  StrFree(static_cast<char*>(out.pointer));
  uint8_t desc[10] = {15, 255};
  VsPushRange(desc);
  EXPECT_EQ(VsPopAny(&out), kVsClassRange);
  EXPECT_EQ(out.pointer, desc);
  VsPushErr();
  EXPECT_EQ(VsPopAny(&out), kVsClassErr);

  long double v = 1.23456789012345678L;
  ValueRoundIfSwitch(&v);
  EXPECT_EQ(v, 1.23456789012345678L);  // switch off: untouched
  RoundTo14Switch = 1;
  ValueRoundIfSwitch(&v);
  // The switch is global and would otherwise change the rounding in the tests that follow.
  RoundTo14Switch = 0;
  // 14 significant digits of a number whose leading digit is a unit: 13
  // places.
  Push(1.23456789012345678L);
  ArithRoundPlaces(13);
  EXPECT_TRUE(SameBits(v, PopNumber()));
  EXPECT_NE(v, 1.23456789012345678L);
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(ValueStack, TypedPushes) {
  long double v = 6.5L;
  EXPECT_EQ(VsPushTyped(kVsNumber, &v), 10);
  EXPECT_EQ(PopNumber(), 6.5L);
  const char* text = "abc";
  // For texts the payload is the address of a pointer, not the characters. The answer 4 is the
  // length of "abc" with its terminating zero.
  EXPECT_EQ(VsPushTyped(kVsOwnedString, &text), 4);
  EXPECT_EQ(VsTopType(), kVsOwnedString);
  EXPECT_NE(VsPeekSlot(0), text);
  VsDropOne();
  EXPECT_EQ(VsPushTyped(kVsNa, nullptr), 0);
  EXPECT_EQ(VsTopType(), kVsNa);
  VsDropOne();
  // An unknown type code becomes a blank and is counted as a ten-byte payload.
  EXPECT_EQ(VsPushTyped(0x33, nullptr), 10);
  EXPECT_EQ(VsTopType(), kVsBlank);
  VsDropOne();
}

TEST_F(ValueStack, CellValuesByReference) {
  CellPushValue(0);
  EXPECT_EQ(g_vsTypes[g_vsTop], kVsBlank | kVsFromCell);
  EXPECT_EQ(VsTopType(), kVsBlank);
  VsDropOne();
  CellPushValue(CellSlotFromPacked(EncodePackedNumber(0.05L)));
  EXPECT_EQ(g_vsTypes[g_vsTop], kVsNumber | kVsFromCell);
  EXPECT_EQ(PopNumber(), 0.05L);

  auto* err = static_cast<uint16_t*>(CellBodyAlloc(0, 2, kCellErrNa));
  *err = kCellCodeNa;
  CellPushValueBody(err);
  EXPECT_EQ(VsTopType(), kVsNa);
  VsDropOne();

  auto* f = static_cast<FormulaCellHeader*>(CellBodyAlloc(0, sizeof(FormulaCellHeader), kCellFormula));
  FormulaResultSetSpecial(f->result, kResultKindString);
  char cached[] = "cached";
  FormulaResultTextKeep(f, cached);
  CellPushValueBody(f);
  EXPECT_EQ(g_vsTypes[g_vsTop], kVsStringRef | kVsFromCell);
  // The entry points at the kept text itself, without a copy, so the formula must hold on to that
  // text as long as the entry lives.
  EXPECT_EQ(VsPeekSlot(0), cached);
  VsDropOne();
  // The text is detached before the result kind changes, since it lives in a local array.
  FormulaResultTextKeep(f, nullptr);
  FormulaResultSetSpecial(f->result, kResultKindNone);
  CellPushValueBody(f);
  EXPECT_EQ(VsTopType(), kVsBlank);
  VsDropOne();
  long double num = 1.0L / 3;
  // Writing the ten number bytes over the result also replaces the special marker, after which the
  // cell pushes as a number.
  std::memcpy(f->result.bytes, &num, 10);
  CellPushValueBody(f);
  EXPECT_EQ(PopNumber(), num);
}

TEST_F(ValueStack, ArgumentTests) {
  VsPushStringRef("text");
  VsPushBlank();
  // Text and blank arguments are accepted and rewritten in place as the number 0.
  EXPECT_EQ(ArgTestNumeric(2), 1);
  EXPECT_EQ(VsEntry(0).type, kVsNumber);
  EXPECT_EQ(VsEntry(1).type, kVsNumber);
  EXPECT_EQ(PopNumber(), 0);
  EXPECT_EQ(PopNumber(), 0);

  struct Case {
    void (*first)();
    void (*second)();
    uint8_t result;
  } cases[] = {
      {VsPushNa, VsPushErr, kVsErr},
      {VsPushErr, VsPushNa, kVsErr},
      {VsPushNa, VsPushOne, kVsNa},
      {VsPushOne, VsPushNa, kVsNa},
  };
  // A failed test replaces its arguments by one error value. ERR wins over NA in either order, and
  // NA wins over a number.
  for (const Case& c : cases) {
    c.first();
    c.second();
    EXPECT_EQ(ArgTestNumeric(2), 0);
    EXPECT_EQ(VsDepth(), 1);
    EXPECT_EQ(VsTopType(), c.result);
    VsDropOne();
  }

  CellAddr a1 = MakeCellAddr(0, 0, 0), a2 = MakeCellAddr(0, 0, 1);
  PutNumber(a1, 7);
  uint8_t one[10], two[10];
  Range(one, a1, a1);
  Range(two, a1, a2);
  VsPushRange(one);
  Push(1);
  // A range of one cell is replaced by that cell's value, with the from-cell flag set. A range of
  // two cells has no single value and ends as ERR.
  EXPECT_EQ(ArgTestValues2(), 1);
  EXPECT_EQ(VsEntry(1).type, kVsNumber | kVsFromCell);
  VsDropOne();
  EXPECT_EQ(PopNumber(), 7);
  VsPushRange(two);
  EXPECT_EQ(ArgTestAll(1, kVsMaskValue), 0);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  // A range of two cells fails also where an ERR value would pass.
  VsPushRange(two);
  Push(1);
  EXPECT_EQ(ArgTestPair(), 0);
  EXPECT_EQ(VsDepth(), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();

  CellPushValueAt(MakeCellAddr(5, 0, 5));  // an empty cell
  EXPECT_EQ(ArgTestText1(), 0);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();

  VsPushNa();
  VsPushOne();
  // The quiet test reports the failure but leaves both arguments in place, so the depth is still 2
  // and ArgTestPair can examine the same entries, NA included.
  EXPECT_EQ(ArgTestQuiet(2, kVsMaskNotNa), 0);
  EXPECT_EQ(VsDepth(), 2);
  EXPECT_EQ(ArgTestPair(), 1);
  VsDropTwo();
  VsPushOne();
  VsPushOne();
  VsPushOne();
  EXPECT_EQ(ArgTestRangeValues(5 - 2), 0);  // the first must be a range
  EXPECT_EQ(VsDepth(), 1);
  VsDropOne();
}

TEST_F(ValueStack, DatabaseArgumentPreparation) {
  uint8_t desc[10];
  Range(desc, MakeCellAddr(0, 0, 0), MakeCellAddr(3, 0, 9));
  uint8_t nesting = DbNestingCount;
  // Input range, field, criteria range: passes the tests and goes to the
  // database engine (which answers ERR while it is not built).
  VsPushRange(desc);
  VsPushStringRef("FIELD");
  VsPushRange(desc);
  // The three arguments are used up in either outcome and exactly one result remains, whose type
  // is also the return value.
  uint8_t t = DbArgsPrepare(3);
  EXPECT_EQ(VsDepth(), 1);
  EXPECT_EQ(t, VsTopType());
  VsDropOne();
  // A number where the input must be a text or range fails with ERR; an NA
  // as the last argument fails too (its mask excludes NA).
  Push(1);
  VsPushStringRef("FIELD");
  VsPushRange(desc);
  EXPECT_EQ(DbArgsPrepare(3), kVsErr);
  VsDropOne();
  VsPushRange(desc);
  VsPushStringRef("FIELD");
  VsPushNa();
  // The NA argument comes out as NA rather than turning into ERR.
  EXPECT_EQ(DbArgsPrepare(3), kVsNa);
  EXPECT_EQ(VsDepth(), 1);
  VsDropOne();
  EXPECT_GE(DbNestingCount, nesting);
}

TEST_F(ValueStack, CompareModes) {
  struct Side {
    int kind;  // 0 number, 1 text, 2 blank, 3 ERR, 4 NA
    long double v;
    const char* s;
  };
  // Only the field that belongs to the kind is read: v for numbers, s for texts.
  auto push = [](const Side& x) {
    switch (x.kind) {
      case 0: Push(x.v); break;
      case 1: VsPushStringRef(x.s); break;
      case 2: VsPushBlank(); break;
      case 3: VsPushErr(); break;
      default: VsPushNa(); break;
    }
  };
  // The wanted sign is that of the top against the entry below: "abd" over "abc" gives 1. In mode
  // 0 a text counts as 0 against a number, so "x" over 0 is equal and "x" over 5 gives -1. Two ERR
  // values are equal in mode 1, but mode 4 answers 1 for them.
  struct Case {
    Side below, top;
    int mode, want;
  } cases[] = {
      {{1, 0, "abc"}, {1, 0, "ABC"}, 2, 0},   {{1, 0, "abc"}, {1, 0, "abd"}, 0, 1},
      {{0, 0, nullptr}, {1, 0, "x"}, 0, 0},   {{0, 5, nullptr}, {1, 0, "x"}, 0, -1},
      {{0, 5, nullptr}, {1, 0, "x"}, 1, -1},  {{2, 0, nullptr}, {1, 0, "x"}, 1, 1},
      {{4, 0, nullptr}, {0, 1, nullptr}, 1, 1}, {{3, 0, nullptr}, {0, 1, nullptr}, 3, -1},
      {{3, 0, nullptr}, {3, 0, nullptr}, 1, 0}, {{3, 0, nullptr}, {3, 0, nullptr}, 4, 1},
      {{2, 0, nullptr}, {2, 0, nullptr}, 4, 1}, {{0, 2, nullptr}, {0, 3, nullptr}, 4, 1},
      // Mode 3: 0 when the top text (the pattern) matches, as equal.
      {{1, 0, "abcd"}, {1, 0, "ABCD"}, 3, 0}, {{1, 0, "abcd"}, {1, 0, "abce"}, 3, 1},
  };
  for (const Case& c : cases) {
    push(c.below);
    push(c.top);
    EXPECT_EQ(VsCompare(c.mode), c.want) << "mode " << c.mode << " kinds " << c.below.kind << "/" << c.top.kind;
    // Comparing leaves both operands on the stack, so each case has to drop them.
    EXPECT_EQ(VsDepth(), 2);
    VsDropTwo();
  }
}

}  // namespace
