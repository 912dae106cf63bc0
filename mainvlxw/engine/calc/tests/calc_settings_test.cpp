// The recalculation settings: each change journaled before it is made, the
// texts that name them, and their undo.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cstring>

#include "calc_fixture.h"
#include "cellstore.h"
#include "recalc.h"
#include "undo.h"

// Checks the recalculation settings through their setters and through g_recalcSettings, g_recalc
// and g_indicatorFlags, which outlive a single test. The fixture therefore starts each test from
// reset state with an undo command already open and closes the journal afterwards. Setters called
// in a test add their entries to that command, and UndoPerform takes them back as a unit. Some
// tests make the journal run out of memory, or write calculation state by hand, to reach cases the
// setters alone do not give.
extern uint16_t g_indicatorFlags;

namespace {

class RecalcSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcTestReset();
    ASSERT_EQ(UndoInit(), 0);
    RecalcSettingsUndoInit();
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
  }
  void TearDown() override {
    // Allocation failure is a global switch, and an assertion that stops a test early can leave it
    // on, so it is turned off before anything else is torn down.
    KernelTestFailAllocAfter(-1);
    UndoShutdown();
    RecalcStateReset();
  }
};

TEST_F(RecalcSettingsTest, NewWorksheetDefaultsAndTheirTexts) {
  EXPECT_EQ(RecalcIsAutomatic(), 1);
  // Unary plus hands the macro a plain int value; EXPECT_EQ takes its arguments by reference and
  // would otherwise bind to the field itself.
  EXPECT_EQ(+g_recalcSettings.order, 0);
  EXPECT_EQ(RecalcGetIterations(), 1);
  EXPECT_EQ(RecalcModeTextId(), 6677);
  EXPECT_EQ(RecalcOrderTextId(), 6679);
  EXPECT_EQ(RecalcCircularCell(), 0xFFFFFFFFu);
  ASSERT_EQ(RecalcSetManual(), 0);
  EXPECT_EQ(RecalcModeTextId(), 6678);
  const struct {
    int (*set)();
    uint16_t text;
  } orders[] = {{RecalcSetOrder1, 6680}, {RecalcSetOrder2, 6681}, {RecalcSetOrder0, 6679}};
  for (const auto& o : orders) {
    ASSERT_EQ(o.set(), 0);
    EXPECT_EQ(RecalcOrderTextId(), o.text);
  }
}

TEST_F(RecalcSettingsTest, UndoPutsEverySettingBack) {
  ASSERT_EQ(RecalcSetManual(), 0);
  ASSERT_EQ(RecalcSetOrder(2), 0);
  ASSERT_EQ(RecalcSetIterations(7), 0);
  EXPECT_EQ(RecalcIsAutomatic(), 0);
  EXPECT_EQ(+g_recalcSettings.iterations, 7);
  EXPECT_EQ(RecalcGetIterations(), 7);
  // No new command was begun since SetUp, so this one undo covers all three setters.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(RecalcIsAutomatic(), 1);
  EXPECT_EQ(+g_recalcSettings.order, 0);
  EXPECT_EQ(+g_recalcSettings.iterations, 1);
  EXPECT_EQ(RecalcGetIterations(), 1);
  // Back to automatic: the manual CALC indicator is off.
  EXPECT_EQ(g_indicatorFlags & kRecalcIndicatorManual, 0);
}

TEST_F(RecalcSettingsTest, TheSameOrderAgainSavesNothing) {
  const int before = UndoEntryCount();
  ASSERT_EQ(RecalcSetOrder(0), 0);
  EXPECT_EQ(UndoEntryCount(), before);
  ASSERT_EQ(RecalcSetOrder(1), 0);
  EXPECT_EQ(UndoEntryCount(), before + 1);
}

TEST_F(RecalcSettingsTest, AChangeThatCannotBeJournaledChangesNothing) {
  KernelTestFailAllocAfter(0);
  int r = 0;
  // Failing allocations is not enough by itself, since the journal may still have room in memory
  // it holds. Entries of 40 bytes use that room up until 9218, the out-of-memory result, comes
  // back; 400 rounds bound the loop.
  for (int i = 0; i < 400 && r == 0; ++i) r = UndoSaveBlock(10, "0123456789012345678901234567890123456789", 40);
  ASSERT_EQ(r, 9218);
  EXPECT_EQ(RecalcSetManual(), 9218);
  EXPECT_EQ(RecalcSetOrder(2), 9218);
  EXPECT_EQ(RecalcSetIterations(9), 9218);
  KernelTestFailAllocAfter(-1);
  EXPECT_EQ(RecalcIsAutomatic(), 1);
  EXPECT_EQ(+g_recalcSettings.order, 0);
  EXPECT_EQ(+g_recalcSettings.iterations, 1);
}

TEST_F(RecalcSettingsTest, ManualWithAPendingRecalculationFinishesItFirst) {
  PutNumber(Cell("A1"), 2);
  PutFormula(Cell("B1"), "A1*3");
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(ValueOf(Cell("B1")), 6);
  PutNumber(Cell("A1"), 5);
  // Without a pending recalculation here, the 15 expected below (5*3) would not show that the
  // switch to manual did the work.
  ASSERT_NE(g_recalc.pending, 0);
  ASSERT_EQ(RecalcSetManual(), 0);
  EXPECT_EQ(ValueOf(Cell("B1")), 15);
  EXPECT_EQ(g_recalc.pending, 0);
  EXPECT_EQ(RecalcDueForSave(), 0);
  // Pending under manual recalculation: due before a save; dropped by the
  // switch to automatic: still due.
  PutNumber(Cell("A1"), 4);
  ASSERT_NE(g_recalc.pending, 0);
  EXPECT_EQ(RecalcDueForSave(), 1);
  ASSERT_EQ(RecalcSetAutomatic(), 0);
  EXPECT_EQ(g_recalc.pending, 0);
  EXPECT_EQ(RecalcDueForSave(), 1);
  RecalcStateReset();
  EXPECT_EQ(RecalcDueForSave(), 0);
}

TEST_F(RecalcSettingsTest, WhileLoadingTheOrderChangesQuietly) {
  RecalcLoadingSettings(1);
  ASSERT_EQ(RecalcSetManual(), 0);
  ASSERT_EQ(RecalcSetOrder(1), 0);
  RecalcNoteModeChange();
  RecalcLoadingSettings(0);
  // Inside the loading bracket RecalcSetManual returns 0, yet the mode is automatic at the end,
  // while the order does change. A zero result there is no proof of a new mode.
  EXPECT_EQ(RecalcIsAutomatic(), 1);
  EXPECT_EQ(+g_recalcSettings.order, 1);
  EXPECT_EQ(g_recalcLoadingSettings, 0);
}

TEST_F(RecalcSettingsTest, CircularCellAndItsClearing) {
  // The circle is planted by hand; no formula is evaluated. Changing the order must hide or show
  // the indicator without losing the cell.
  g_recalc.circular = 1;
  g_recalc.circularCell = Cell("C3");
  EXPECT_EQ(RecalcCircularCell(), Cell("C3"));
  ASSERT_EQ(RecalcSetOrder(1), 0);
  EXPECT_EQ(g_indicatorFlags & kRecalcIndicatorCircular, 0);   // shown for natural order only
  ASSERT_EQ(RecalcSetOrder(0), 0);
  EXPECT_NE(g_indicatorFlags & kRecalcIndicatorCircular, 0);
  RecalcCircularClear();
  EXPECT_EQ(RecalcCircularCell(), 0xFFFFFFFFu);
  EXPECT_EQ(g_indicatorFlags & kRecalcIndicatorCircular, 0);
}

TEST_F(RecalcSettingsTest, ANewWorksheetsDefaultsAreJournaled) {
  ASSERT_EQ(RecalcSetManual(), 0);
  ASSERT_EQ(RecalcSetOrder(2), 0);
  ASSERT_EQ(RecalcSetIterations(5), 0);
  g_recalc.circular = 1;
  g_recalc.circularCell = Cell("C3");
  // A separate command keeps the three setters above out of the undo below, which must take back
  // the reset alone.
  UndoBeginCommand();
  ASSERT_EQ(RecalcStateReset(), 0);
  EXPECT_EQ(RecalcIsAutomatic(), 1);
  EXPECT_EQ(+g_recalcSettings.order, 0);
  EXPECT_EQ(+g_recalcSettings.iterations, 1);
  EXPECT_EQ(RecalcGetIterations(), 1);
  EXPECT_EQ(RecalcCircularCell(), 0xFFFFFFFFu);
  EXPECT_EQ(g_indicatorFlags & (kRecalcIndicatorManual | kRecalcIndicatorCircular), 0);
  // Undo of the reset brings the settings the worksheet had.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(RecalcIsAutomatic(), 0);
  EXPECT_EQ(+g_recalcSettings.order, 2);
  EXPECT_EQ(+g_recalcSettings.iterations, 5);
  // A reset that cannot be journaled leaves the settings as they are.
  UndoBeginCommand();
  KernelTestFailAllocAfter(0);
  int r = 0;
  for (int i = 0; i < 400 && r == 0; ++i) r = UndoSaveBlock(10, "0123456789012345678901234567890123456789", 40);
  ASSERT_EQ(r, 9218);
  EXPECT_EQ(RecalcStateReset(), 9218);
  KernelTestFailAllocAfter(-1);
  // The settings still differ from the defaults (automatic, 0, 1), so a reset that went through in
  // spite of the error would show here.
  EXPECT_EQ(RecalcIsAutomatic(), 0);
  EXPECT_EQ(+g_recalcSettings.order, 2);
  EXPECT_EQ(+g_recalcSettings.iterations, 5);
}

TEST_F(RecalcSettingsTest, UndoOfAReplacedWorksheetBringsItsFormulasAndCircleBack) {
  PutNumber(Cell("A1"), 2);
  PutFormula(Cell("B1"), "A1*3");
  PutFormula(Cell("B2"), "B1+1");
  ASSERT_EQ(RecalcNow(1), 0);
  FormulaCellHeader* const head = g_formulaHead;
  FormulaCellHeader* const tail = g_formulaTail;
  const uint32_t count = g_formulaCount;
  // B1 and B2 are the formulas; A1 holds a number and is not counted.
  ASSERT_EQ(count, 2u);
  // What the sheet layer saves before it replaces the worksheet.
  WorksheetStateUndo saved{};
  saved.highestSheetWithRecord = g_cellHighestSheetWithRecord;
  saved.head = head;
  saved.tail = tail;
  saved.formulaCount = count;
  // B2 is not really circular (it is B1+1); it serves as an address to recognise after the undo.
  saved.circularCell = Cell("B2");
  saved.flags = kWorksheetStatePending | kWorksheetStateCircular;
  ASSERT_EQ(UndoSaveBlock(kUndoKindWorksheetState, &saved, sizeof saved), 0);
  // The new worksheet has no formulas and no circle.
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  RecalcCircularClear();
  // The cells still exist and stay linked, so the local head reaches them. Clearing the bit first
  // means that any mark found after the undo was set by the undo.
  for (FormulaCellHeader* h = head; h != nullptr; h = h->next) h->flags &= uint8_t(~kFormulaNeedsEval);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(g_formulaHead, head);
  EXPECT_EQ(g_formulaTail, tail);
  EXPECT_EQ(g_formulaCount, count);
  EXPECT_EQ(RecalcCircularCell(), Cell("B2"));
  EXPECT_NE(g_indicatorFlags & kRecalcIndicatorCircular, 0);
  // It was pending: every formula is due again.
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) EXPECT_NE(h->flags & kFormulaNeedsEval, 0);
  // Comparing with the whole mask requires all three bits; a test for non-zero would pass with
  // one.
  EXPECT_EQ(g_recalc.walkFlags & 0x1C, 0x1C);
  g_recalc.circular = 0;
  g_recalc.circularCell = 0xFFFFFFFFu;
}

}  // namespace
