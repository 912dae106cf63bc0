// Cell writers: the protection check of stored values and the flags of new
// formulas.
#include <gtest/gtest.h>

#include <cstring>

#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "formula_fixture.h"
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

}  // namespace
