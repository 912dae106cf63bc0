// Range names redefined: formulas naming the name and formulas holding its
// old range follow it; a single-cell name takes the plain references to
// its old cell along; undo puts the old range back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../../refs/refs_standin.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula_fixture.h"
#include "namedict.h"
#include "nameitem.h"
#include "recalc.h"
#include "refrecord.h"
#include "structedit.h"
#include "undo.h"
#include "valstack.h"

namespace {

long double Value(CellAddr a) {
  const CellSlot s = CellFind(a);
  if (s == 0 || CellSlotType(s) != kCellFormula) return NAN;
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
  long double v = 0;
  std::memcpy(&v, h->result.bytes, 10);
  return v;
}

class RangeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart();
    CellWritersInit();
    ASSERT_EQ(NameDictInit(), 0);
    NameItemUndoInit();
    ASSERT_EQ(UndoInit(), 0);
    StructEditUndoInit();
    StandInReset();
  }
  void TearDown() override {
    UndoShutdown();
    CellStoreClearAll();
    g_formulaHead = g_formulaTail = nullptr;
    g_formulaCount = 0;
    while (g_nameDictHead != nullptr) NameDictRelease(g_nameDictHead);
    g_rangeNameDict = nullptr;
    RefRecordsFreeAll();
  }
};

TEST_F(RangeNames, ARedefinedNameTakesItsFormulasAndItsOldRangesAlong) {
  for (unsigned r = 0; r < 5; ++r) {
    PutNumber(MakeCellAddr(0, 0, r), 1);
    PutNumber(MakeCellAddr(1, 0, r), 2);
  }
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("A1"), At("A5"), 0, nullptr), 0);
  PutFormula(At("C1"), "@SUM(SALES)");
  PutFormula(At("C2"), "@SUM(A1..A5)");
  PutFormula(At("C3"), "@SUM(A1..A4)");
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C1")), 5);
  EXPECT_EQ(Value(At("C2")), 5);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("B1"), At("B5"), kNameDefineRedefine, nullptr), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Text(At("C1")), "@SUM(SALES)");
  EXPECT_EQ(Value(At("C1")), 10);
  EXPECT_EQ(Value(At("C2")), 10);
  EXPECT_EQ(Value(At("C3")), 4);   // not the old range exactly: it stays
  EXPECT_EQ(UndoPerform(), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C2")), 5);
}

TEST_F(RangeNames, ASingleCellNameTakesThePlainReferencesAlong) {
  PutNumber(At("A1"), 3);
  PutNumber(At("B1"), 8);
  ASSERT_EQ(RangeNameDefine(0, "TOP", At("A1"), At("A1"), 0, nullptr), 0);
  PutFormula(At("D1"), "A1*2");
  PutFormula(At("D2"), "A2*2");
  ASSERT_EQ(RangeNameDefine(0, "TOP", At("B1"), At("B1"), kNameDefineRedefine, nullptr), 0);
  EXPECT_EQ(Text(At("D1")), "+TOP*2");   // B1, printed as the name it now is
  EXPECT_EQ(Text(At("D2")), "+A2*2");
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("D1")), 16);
}

TEST_F(RangeNames, AnEmptyNameDoesNothing) {
  EXPECT_EQ(RangeNameDefine(0, "", At("A1"), At("A1"), 0, nullptr), 0);
  NameItemData* item = nullptr;
  EXPECT_EQ(RangeNameFind("", 0, &item), 0);
}

}  // namespace
