// Cell writers: the protection check of stored values and the flags of new
// formulas.
#include <gtest/gtest.h>

#include <cstring>

#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "fcode.h"
#include "formula_fixture.h"
#include "nameitem.h"
#include "refrecord.h"
#include "valstack.h"

// The attribute store's answer, as the tests set it: one protected cell.
static CellAddr g_protectedCell = 0xFFFFFFFFu;
uint16_t CellCheckProtected(CellAddr a) { return a == g_protectedCell ? 9284 : 0; }

namespace {

const CellAddr kA1 = MakeCellAddr(0, 0, 0);
const CellAddr kC3 = MakeCellAddr(2, 0, 2);

void PushNum(long double v) { VsPushFloat10(&v); }

class CellWriters2 : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
    g_protectedCell = kC3;
  }
  void TearDown() override {
    g_protectedCell = 0xFFFFFFFFu;
    g_cellStoreSwitched = 0;
  }
};

TEST_F(CellWriters2, ProtectedCellRefusesEveryKindOfValue) {
  PushNum(4);
  ASSERT_EQ(CellPutStackNumber(kC3), 0);  // other writers do not check
  char text[] = "abc";
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    if (kind == 0) PushNum(5);
    if (kind == 1) VsPushStringRef(text);
    if (kind == 2) VsPushErr();
    if (kind == 3) VsPushBlank();
    EXPECT_EQ(CellPutStackValue(kC3), 9284);
    EXPECT_EQ(VsDepth(), 0);  // the value is dropped
    EXPECT_EQ(CellContentClass(kC3), 2);
  }
  // An unprotected cell takes the value.
  PushNum(5);
  EXPECT_EQ(CellPutStackValue(kA1), 0);
  EXPECT_EQ(CellContentClass(kA1), 2);
}

TEST_F(CellWriters2, SwitchedStoreIsNotChecked) {
  g_cellStoreSwitched = 1;
  PushNum(6);
  EXPECT_EQ(CellPutStackValue(kC3), 0);
  g_cellStoreSwitched = 0;
  EXPECT_EQ(CellContentClass(kC3), 2);
}

TEST_F(CellWriters2, CompareOptionIsUsedUpByARefusal) {
  g_compareBeforeStore = 1;
  PushNum(1);
  EXPECT_EQ(CellPutStackValue(kC3), 9284);
  EXPECT_EQ(g_compareBeforeStore, 0);
}

// The element of a code at position n among the reference operands (codes
// 1, 2, 9 and 10), null when there are fewer.
const uint8_t* Operand(const uint8_t* code, int n) {
  for (const uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p == kFcCell || *p == kFcRange || *p == kFcBadCell || *p == kFcBadRange) {
      if (n-- == 0) return p;
    }
  }
  return nullptr;
}

std::string Text(CellAddr a) {
  char buf[128];
  const char* t = CellFormulaText(a, buf, sizeof buf);
  return t ? t : "";
}

TEST_F(CellWriters2, CopiedFormulaGetsItsOwnRangesAndSharesAbsoluteOnes) {
  const CellAddr b1 = MakeCellAddr(1, 0, 0), b3 = MakeCellAddr(1, 0, 2), c4 = MakeCellAddr(2, 0, 3);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(b1, "@SUM($A$1..$A$2)+@SUM(A1..A2)", &pos), 0);
  ASSERT_EQ(CellCopyTo(b1, b3, 0), 0);
  ASSERT_EQ(CellCopyTo(b1, c4, 0), 0);
  EXPECT_EQ(Text(b1), "@SUM($A$1..$A$2)+@SUM(A1..A2)");
  EXPECT_EQ(Text(b3), "@SUM($A$1..$A$2)+@SUM(A3..A4)");
  EXPECT_EQ(Text(c4), "@SUM($A$1..$A$2)+@SUM(B4..B5)");
  const uint8_t* src = CellFormulaCode(b1);
  for (CellAddr copy : {b3, c4}) {
    const uint8_t* c = CellFormulaCode(copy);
    // One record for the absolute range, a record of its own for the other.
    EXPECT_EQ(CodeRecord(Operand(c, 0)), CodeRecord(Operand(src, 0)));
    EXPECT_NE(CodeRecord(Operand(c, 1)), CodeRecord(Operand(src, 1)));
  }
  EXPECT_NE(CodeRecord(Operand(CellFormulaCode(b3), 1)), CodeRecord(Operand(CellFormulaCode(c4), 1)));
}

TEST_F(CellWriters2, CopyThatLeavesTheWorksheetDeletesTheReference) {
  const CellAddr b2 = MakeCellAddr(1, 0, 1), b1 = MakeCellAddr(1, 0, 0);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(b2, "A1+@SUM(A1..A2)+$A$1", &pos), 0);
  ASSERT_EQ(CellCopyTo(b2, b1, 0), 0);
  const uint8_t* c = CellFormulaCode(b1);
  ASSERT_NE(Operand(c, 2), nullptr);
  EXPECT_EQ(*Operand(c, 0), kFcBadCell);
  EXPECT_EQ(*Operand(c, 1), kFcBadRange);
  EXPECT_EQ(*Operand(c, 2), kFcCell);  // absolute: stays
  // The source keeps its references.
  EXPECT_EQ(Text(b2), "+A1+@SUM(A1..A2)+$A$1");
}

TEST_F(CellWriters2, CopyToAnotherSheetMovesRelativeSheets) {
  const CellAddr b1 = MakeCellAddr(1, 0, 0), b1s2 = MakeCellAddr(1, 2, 0);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(b1, "A1", &pos), 0);
  ASSERT_EQ(CellCopyTo(b1, b1s2, 0), 0);
  const uint8_t* c = CellFormulaCode(b1s2);
  ASSERT_EQ(*c, kFcCell);
  EXPECT_EQ(CodeLong(c + 1) & ~kRefRelMask, MakeCellAddr(0, 2, 0));
}

TEST_F(CellWriters2, MovedFormulaShiftsItsRowsInPlace) {
  const CellAddr b1 = MakeCellAddr(1, 0, 0), b4 = MakeCellAddr(1, 0, 3), b7 = MakeCellAddr(1, 0, 6);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(b1, "@SUM(A1..A2)+$A$1+B9", &pos), 0);
  const void* rec = CodeRecord(Operand(CellFormulaCode(b1), 0));
  ASSERT_EQ(CellMove(b1, b4), 0);
  EXPECT_EQ(Text(b4), "@SUM(A4..A5)+$A$1+B12");
  // The range record is the formula's own: changed where it is.
  EXPECT_EQ(CodeRecord(Operand(CellFormulaCode(b4), 0)), rec);
  // A detached body placed three rows further.
  CellSlot s = 0;
  ASSERT_EQ(CellDetach(b4, &s, 0), 0);
  ASSERT_EQ(CellPlace(b7, s, 3), 0);
  EXPECT_EQ(Text(b7), "@SUM(A7..A8)+$A$1+B15");
  // Up past the first row: the reference is deleted.
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(b7)));
  RefFixupShift(-7, h);
  EXPECT_EQ(*Operand(FormulaCode(h), 0), kFcBadRange);
  EXPECT_EQ(*Operand(FormulaCode(h), 1), kFcCell);
  EXPECT_EQ(*Operand(FormulaCode(h), 2), kFcCell);
}

TEST_F(CellWriters2, CopiedNameKeepsItsRecordWithAUseMore) {
  const CellAddr b1 = MakeCellAddr(1, 0, 0), b2 = MakeCellAddr(1, 0, 1);
  uint16_t pos = 0;
  // An undefined name: the code refers to it through an indirect record.
  ASSERT_EQ(CellPutFormulaText(b1, "@SUM(NOSUCH)", &pos), 0);
  const uint8_t* op = Operand(CellFormulaCode(b1), 0);
  ASSERT_NE(op, nullptr);
  auto* rec = static_cast<IndirectRecord*>(CodeRecord(op));
  ASSERT_EQ(rec->kind & kRefKindMask, kRefIndirect);
  auto* item = static_cast<NameItemData*>(rec->item);
  ASSERT_NE(item, nullptr);
  uint16_t before = item->record->uses;
  ASSERT_EQ(CellCopyTo(b1, b2, 0), 0);
  EXPECT_EQ(CodeRecord(Operand(CellFormulaCode(b2), 0)), rec);
  EXPECT_EQ(item->record->uses, before + 1);
  EXPECT_EQ(Text(b2), "@SUM(NOSUCH)");
  // Erasing the copy gives the use back.
  ASSERT_EQ(CellErase(b2), 0);
  EXPECT_EQ(item->record->uses, before);
}

}  // namespace
