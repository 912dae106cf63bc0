// Cell writers and readers with the undo journal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "formula_fixture.h"
#include "pool.h"
#include "undo.h"
#include "valstack.h"

namespace {

const CellAddr kA1 = MakeCellAddr(0, 0, 0);
const CellAddr kB2 = MakeCellAddr(1, 0, 1);

void PushNum(long double v) { VsPushFloat10(&v); }

class CellWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
  }
  void TearDown() override { UndoShutdown(); }
  void StartUndo() {
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoJournalHead();
    ASSERT_TRUE(UndoRecording());
  }
};

TEST_F(CellWriters, LabelIsCutAtWholeCharacters) {
  std::string text(600, 'x');
  ASSERT_EQ(CellPutLabel(kA1, text.c_str(), '\''), 0);
  const char* body = CellLabelBody(kA1);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body[0], '\'');
  EXPECT_EQ(std::strlen(body), 512u);
  // A two-byte character across the cut is dropped whole.
  std::string mb(510, 'y');
  mb += "\x01\x41zz";
  ASSERT_EQ(CellPutLabel(kA1, mb.c_str(), '"'), 0);
  EXPECT_EQ(std::strlen(CellLabelBody(kA1)), 511u);
  EXPECT_EQ(CellContentClass(kA1), 1);
}

TEST_F(CellWriters, NumbersPackedInPlaceAndBodies) {
  StartUndo();
  PushNum(1);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);
  EXPECT_TRUE(CellSlotIsPacked(CellFind(kA1)));
  int before = UndoEntryCount();
  PushNum(2);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);  // kind 18, slot rewritten
  EXPECT_EQ(UndoEntryCount(), before + 1);
  PushNum(1.0L / 3);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);
  EXPECT_EQ(CellSlotType(CellFind(kA1)), kCellNumber);
  EXPECT_EQ(CellContentClass(kA1), 2);
  VsPushErr();
  ASSERT_EQ(CellPutStackNumber(kB2), 0);
  EXPECT_EQ(CellContentClass(kB2), 4);
  VsPushNa();
  ASSERT_EQ(CellPutStackNumber(kB2), 0);
  EXPECT_EQ(CellContentClass(kB2), 5);
  // Undo puts everything back: A1 and B2 empty again.
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(CellFind(kA1), 0u);
  EXPECT_EQ(CellFind(kB2), 0u);
}

TEST_F(CellWriters, NumberBodyOverwrittenInPlaceWithoutUndo) {
  PushNum(1.0L / 3);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);
  CellSlot s = CellFind(kA1);
  PushNum(2.0L / 3);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);
  EXPECT_EQ(CellFind(kA1), s);
  long double v = 0;
  std::memcpy(&v, CellSlotBody(s), 10);
  EXPECT_EQ(v, 2.0L / 3);
  g_storeNumbersUnpacked = 0;
  PushNum(5);
  ASSERT_EQ(CellPutNumberUnpacked(kB2), 0);
  EXPECT_EQ(CellSlotType(CellFind(kB2)), kCellNumber);
}

TEST_F(CellWriters, StackValueKindsAndCompareOption) {
  VsPushStringCopy("text");
  ASSERT_EQ(CellPutStackValue(kA1), 0);
  EXPECT_STREQ(CellLabelBody(kA1), "'text");
  // A label read from a cell keeps its own prefix.
  ASSERT_EQ(CellPutLabel(kA1, "right", '"'), 0);
  CellPushValueAt(kA1);
  ASSERT_EQ(CellPutStackValue(kB2), 0);
  EXPECT_STREQ(CellLabelBody(kB2), "\"right");
  // The same number with the compare option changes nothing.
  PushNum(4);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);
  CellSlot s = CellFind(kA1);
  StartUndo();
  int before = UndoEntryCount();
  g_compareBeforeStore = 1;
  PushNum(4);
  ASSERT_EQ(CellPutStackValue(kA1), 0);
  EXPECT_EQ(CellFind(kA1), s);
  EXPECT_EQ(UndoEntryCount(), before);
  EXPECT_EQ(g_compareBeforeStore, 0);
  EXPECT_EQ(VsDepth(), 0);
  // A blank erases.
  VsPushBlank();
  ASSERT_EQ(CellPutStackValue(kA1), 0);
  EXPECT_EQ(CellFind(kA1), 0u);
  EXPECT_EQ(CellErase(kA1), 0);  // empty: nothing to do
}

TEST_F(CellWriters, FormulaStoreEvaluatesAndUndoRestoresIt) {
  uint16_t pos = 0;
  EXPECT_EQ(CellPutFormulaText(kA1, "1+", &pos), -1);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(CellFind(kA1), 0u);
  ASSERT_EQ(CellPutFormulaText(kA1, "@ROUND(2.675,2)*2;kept", &pos), 0);
  EXPECT_EQ(CellContentClass(kA1), 3);
  char text[80];
  EXPECT_STREQ(CellFormulaText(kA1, text, sizeof text), "@ROUND(2.675,2)*2;kept");
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(kA1)));
  EXPECT_EQ(FormulaResultKind(h, nullptr), 1);
  long double v = 0;
  std::memcpy(&v, h->result.bytes, 10);
  EXPECT_EQ(v, 5.36L);
  // Replaced by a label under undo, then undone: the formula is back.
  StartUndo();
  ASSERT_EQ(CellPutLabel(kA1, "gone", '\''), 0);
  EXPECT_EQ(CellContentClass(kA1), 1);
  ASSERT_EQ(UndoPerform(), 0);
  ASSERT_EQ(CellContentClass(kA1), 3);
  EXPECT_STREQ(CellFormulaText(kA1, text, sizeof text), "@ROUND(2.675,2)*2;kept");
  // A string result survives the round trip too.
  ASSERT_EQ(CellPutFormulaText(kB2, "\"ab\"&\"c\"", &pos), 0);
  UndoBeginCommand();
  UndoJournalHead();
  ASSERT_EQ(CellErase(kB2), 0);
  ASSERT_EQ(UndoPerform(), 0);
  auto* hb = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(kB2)));
  const char* result = nullptr;
  EXPECT_EQ(FormulaResultKind(hb, &result), 0xE0);
  EXPECT_STREQ(result, "abc");
}

TEST_F(CellWriters, ResultStoreReportsChanges) {
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(kA1, "\"ab\"", &pos), 0);
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(kA1)));
  VsPushStringCopy("ab");
  EXPECT_EQ(FormulaResultStore(h), 0);
  VsPushZero();
  EXPECT_EQ(FormulaResultStore(h), 1);
  VsPushZero();
  EXPECT_EQ(FormulaResultStore(h), 0);
  VsPushErr();
  EXPECT_EQ(FormulaResultStore(h), 1);
  VsPushErr();
  EXPECT_EQ(FormulaResultStore(h), 0);
  VsPushNa();
  EXPECT_EQ(FormulaResultStore(h), 1);
  EXPECT_EQ(VsDepth(), 0);
}

DWORD GeneralPoolUsed() {
  DWORD total = 0, used = 0;
  PoolStatsOf(kPoolGeneral, &total, &used);
  return used;
}

const char* StringResult(CellAddr a) {
  const char* text = nullptr;
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(CellFind(a)));
  return FormulaResultKind(h, &text) == kResultKindString ? text : nullptr;
}

// A string result's text is owned by its formula alone: each new result
// frees the old text, another formula's text is left alone, and erasing the
// cell gives the memory back.
TEST_F(CellWriters, StringResultTextsAreOwnedPerFormula) {
  uint16_t pos = 0;
  // What a first formula sets up for good is not counted.
  ASSERT_EQ(CellPutFormulaText(kB2, "\"warm\"", &pos), 0);
  ASSERT_EQ(CellErase(kB2), 0);
  const DWORD before = GeneralPoolUsed();
  ASSERT_EQ(CellPutFormulaText(kB2, "\"other\"", &pos), 0);
  ASSERT_EQ(CellPutFormulaText(kA1, "\"ab\"", &pos), 0);
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(kA1)));
  struct Step {
    const char* text;  // a string result, or null for the kind below
    int kind;          // 1 number, else an ERR or NA kind
  };
  const Step steps[] = {
      {"ab", 0}, {"longer text", 0}, {nullptr, 1}, {"x", 0}, {nullptr, kResultKindErr},
      {"", 0},   {nullptr, kResultKindNa}, {"again", 0},
  };
  for (const Step& s : steps) {
    if (s.text) VsPushStringCopy(s.text);
    else if (s.kind == 1) VsPushZero();
    else if (s.kind == kResultKindErr) VsPushErr();
    else VsPushNa();
    FormulaResultStore(h);
    const char* text = nullptr;
    const int kind = FormulaResultKind(h, &text);
    if (s.text) {
      EXPECT_EQ(kind, kResultKindString) << s.text;
      EXPECT_STREQ(text, s.text);
    } else {
      EXPECT_EQ(kind, s.kind);
      EXPECT_EQ(FormulaResultTextOf(h), nullptr) << s.kind;
    }
    EXPECT_STREQ(StringResult(kB2), "other");
  }
  // Copying the formula onto itself evaluates it again without keeping the
  // old text.
  ASSERT_EQ(CellCopyTo(kA1, kA1, 0), 0);
  EXPECT_STREQ(StringResult(kA1), "ab");
  ASSERT_EQ(CellErase(kA1), 0);
  ASSERT_EQ(CellErase(kB2), 0);
  EXPECT_EQ(GeneralPoolUsed(), before);
}

TEST_F(CellWriters, LabelPrefixChangeIsUndone) {
  ASSERT_EQ(CellPutLabel(kA1, "abc", '\''), 0);
  StartUndo();
  ASSERT_EQ(CellSetLabelPrefix(kA1, '^'), 0);
  EXPECT_STREQ(CellLabelBody(kA1), "^abc");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_STREQ(CellLabelBody(kA1), "'abc");
}

}  // namespace

namespace {

TEST_F(CellWriters, CopyMoveDetachAttach) {
  const CellAddr b1 = MakeCellAddr(1, 0, 0), b3 = MakeCellAddr(1, 0, 2), c5 = MakeCellAddr(2, 0, 4);
  PushNum(7);
  ASSERT_EQ(CellPutStackNumber(kA1), 0);
  PushNum(9);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 2)), 0);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(b1, "@IF(1,A1+$A$1,A1..A2)", &pos), 0);
  // Copied two rows down: the relative parts follow.
  ASSERT_EQ(CellCopyTo(b1, b3, 0), 0);
  char text[80];
  EXPECT_STREQ(CellFormulaText(b3, text, sizeof text), "@IF(1,A3+$A$1,A3..A4)");
  // Values only: the result as a number.
  ASSERT_EQ(CellCopyTo(b1, c5, 1), 0);
  EXPECT_EQ(CellContentClass(c5), 2);
  CellPushValueAt(c5);
  long double v = 0;
  VsPopFloat10(&v);
  EXPECT_EQ(v, 14);
  // A move shifts by the row distance and keeps the formula in the chain.
  ASSERT_EQ(CellMove(b3, MakeCellAddr(1, 0, 3)), 0);
  EXPECT_EQ(CellFind(b3), 0u);
  EXPECT_STREQ(CellFormulaText(MakeCellAddr(1, 0, 3), text, sizeof text), "@IF(1,A4+$A$1,A4..A5)");
  // Detach and attach elsewhere.
  CellSlot s = 0;
  ASSERT_EQ(CellDetach(kA1, &s, 0), 0);
  EXPECT_EQ(CellFind(kA1), 0u);
  ASSERT_EQ(CellAttach(MakeCellAddr(3, 0, 0), s), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(3, 0, 0)), 2);
  // The origin of a value read from a cell.
  CellPushValueAt(MakeCellAddr(3, 0, 0));
  EXPECT_EQ(VsTopOrigin(), MakeCellAddr(3, 0, 0));
  VsDropOne();
  VsPushOne();
  EXPECT_EQ(VsTopOrigin(), 0xFFFFFFFFu);
  VsDropOne();
  // A label copies with its prefix.
  ASSERT_EQ(CellPutLabel(kB2, "lab", '^'), 0);
  ASSERT_EQ(CellCopyTo(kB2, c5, 0), 0);
  EXPECT_STREQ(CellLabelBody(c5), "^lab");
}

}  // namespace
