// Runs of sheets leaving the view in the started program: their position
// records go (and come back with undo) while the later sheets' records
// and hidden marks move down, the workspace keeps sheet 0's slot, and the
// undo of a sheet insertion takes the current pane off the sheets that go.
#include <cstring>

#include "openfile.h"
#include "pointermove.h"
#include "filesave.h"
#include "sheetedit.h"
#include "undo.h"
#include "view_fixture.h"
#include "viewrec.h"

namespace {

class SheetRuns : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    if (UndoState() == kUndoOff) {
      ASSERT_EQ(UndoEnable(), 0);
    }
  }
  // Records in slots 0 to n - 1 and none after them.
  static void Records(int n) {
    for (int s = 0; s < n; ++s) {
      if (g_positionTableMain[s] == nullptr) {
        ASSERT_EQ(SheetPositionCreate(&g_positionTableMain[s]), 0);
      }
    }
    for (int s = n; s < 256; ++s) {
      ASSERT_EQ(g_positionTableMain[s], nullptr) << "slot " << s;
    }
  }
};

TEST_F(SheetRuns, DroppedRecordsMoveTheLaterOnesDownAndComeBackWithUndo) {
  Records(5);
  SheetViewPos* kept[5];
  for (int s = 0; s < 5; ++s) kept[s] = g_positionTableMain[s];
  ColumnSetPut(g_hiddenSheets, 2, true);
  ColumnSetPut(g_hiddenSheets, 3, true);
  UndoBeginCommand();
  ASSERT_EQ(SheetRecordsDelete(1, 2, 0), 0);
  EXPECT_EQ(g_positionTableMain[0], kept[0]);
  EXPECT_EQ(g_positionTableMain[1], kept[3]);
  EXPECT_EQ(g_positionTableMain[2], kept[4]);
  EXPECT_EQ(g_positionTableMain[3], nullptr);
  EXPECT_TRUE(ColumnSetTest(g_hiddenSheets, 1)) << "the hidden mark of sheet 3 moves with it";
  EXPECT_FALSE(ColumnSetTest(g_hiddenSheets, 2));
  EXPECT_FALSE(ColumnSetTest(g_hiddenSheets, 3));
  EXPECT_EQ(UndoPerform(), 0);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(g_positionTableMain[s], kept[s]) << "slot " << s;
  EXPECT_EQ(g_positionTableMain[5], nullptr);
  EXPECT_TRUE(ColumnSetTest(g_hiddenSheets, 2));
  EXPECT_TRUE(ColumnSetTest(g_hiddenSheets, 3));
  EXPECT_FALSE(ColumnSetTest(g_hiddenSheets, 1));
  ColumnSetPut(g_hiddenSheets, 2, false);
  ColumnSetPut(g_hiddenSheets, 3, false);
}

TEST_F(SheetRuns, DroppingEverySheetKeepsSheetZerosSlotAsNew) {
  Records(3);
  SheetViewPos* zero = g_positionTableMain[0];
  zero->topRow = 40;
  zero->pointerRow = 45;
  UndoBeginCommand();
  ASSERT_EQ(SheetRecordsDelete(0, 3, 0), 0);
  ASSERT_EQ(g_positionTableMain[0], zero);
  EXPECT_EQ(zero->topRow, 0);
  EXPECT_EQ(zero->pointerRow, 0);
  EXPECT_EQ(g_positionTableMain[1], nullptr);
  EXPECT_EQ(g_positionTableMain[2], nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(g_positionTableMain[0], zero);
  EXPECT_EQ(zero->topRow, 40) << "undo gives sheet 0 its position back";
  EXPECT_NE(g_positionTableMain[1], nullptr);
  EXPECT_NE(g_positionTableMain[2], nullptr);
}

TEST_F(SheetRuns, OutsideTheTableNothingIsDropped) {
  Records(2);
  SheetViewPos* one = g_positionTableMain[1];
  EXPECT_EQ(SheetRecordsDelete(-1, 2, 0), 0);
  EXPECT_EQ(SheetRecordsDelete(1, 0, 0), 0);
  EXPECT_EQ(SheetRecordsDelete(256, 1, 0), 0);
  EXPECT_EQ(g_positionTableMain[1], one);
}

TEST_F(SheetRuns, SheetsInsertedBeforeThePointerMoveItAndUndoTakesThemBack) {
  const int16_t file = CurrentFile();
  ASSERT_EQ(FileSheetCount(file), 1);
  UndoBeginCommand();
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);   // two sheets after sheet 0
  ASSERT_EQ(FileSheetCount(file), 3);
  EXPECT_NE(g_positionTableMain[1], nullptr);
  EXPECT_NE(g_positionTableMain[2], nullptr);
  // The pointer goes to the last new sheet without a journal entry of its
  // own: the undo takes the insertion back and the pane off the sheet.
  PaneSheetSet(CurrentPaneIndex(), 2);
  ASSERT_EQ(CurrentSheet(), 2);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileSheetCount(file), 1);
  EXPECT_EQ(CurrentSheet(), 0) << "the pane stays on a sheet that went";
  EXPECT_EQ(g_positionTableMain[1], nullptr);
  EXPECT_EQ(g_positionTableMain[2], nullptr);

  // Sheets inserted before the pointer's sheet: it stays on that sheet,
  // under its new number.
  UndoBeginCommand();
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  PaneSheetSet(CurrentPaneIndex(), 1);
  SheetViewPos* onOne = g_positionTableMain[1];
  UndoBeginCommand();
  ASSERT_EQ(SheetsInsert(1, 2, 0), 0);   // two sheets before sheet 1
  EXPECT_EQ(CurrentSheet(), 3);
  EXPECT_EQ(g_positionTableMain[3], onOne);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(CurrentSheet(), 1) << "undo brings the pointer back to the sheet's old number";
  EXPECT_EQ(g_positionTableMain[1], onOne);
}

}  // namespace

namespace {

TEST_F(SheetRuns, TheWorkspaceResetLeavesOneWindowOnSheetZeroAsNew) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_NE(g_positionTableMain[2], nullptr);
  SheetViewPos* zero = g_positionTableMain[0];
  zero->pointerRow = 49;
  zero->topRow = 30;
  ColumnSetPut(g_hiddenSheets, 2, true);
  PaneSheetSet(CurrentPaneIndex(), 1);
  ASSERT_EQ(SessionReset(), 0);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(g_positionTableMain[0], zero);
  EXPECT_EQ(zero->pointerRow, 0);
  EXPECT_EQ(zero->topRow, 0);
  EXPECT_EQ(g_positionTableMain[1], nullptr) << "the closed file's sheets keep their positions";
  EXPECT_EQ(g_positionTableMain[2], nullptr);
  EXPECT_FALSE(ColumnSetTest(g_hiddenSheets, 2));
  EXPECT_EQ(CurrentSheet(), 0);
  EXPECT_EQ(g_currentView.paneCount, 1);
  EXPECT_EQ(int{g_currentView.fileId}, int{CurrentFile()});
  EXPECT_EQ(WorksheetWindowCount(), 1);
}

}  // namespace
