// Menu items of the frame in the started program, as the frame hears them:
// Tools > Chart charts the selection as Graph > New does; Edit > Clear
// takes the contents of the selection and leaves the cells around it;
// Sheet > Insert and Sheet > Delete open their dialogs, whose OK inserts or
// deletes columns, rows or sheets and whose Escape changes nothing. A
// picture of each dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "attrstore.h"
#include "cell_typed.h"
#include "dialog_driving.h"
#include "cellmetrics.h"
#include "dlgmgr.h"
#include "drawobj.h"
#include "openfile.h"
#include "mouse_points.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "run_bound.h"
#include "sheetdisp.h"
#include "view.h"
#include "wincontext.h"

// From pointermove.h, whose limits clash with the cell metrics' own.
int SheetGoTo(int sheet);

namespace {

using namespace mouse_points;

using namespace dialog_driving;

constexpr WPARAM kEditClear = 1044, kToolsChart = 1081, kSheetInsert = 1100, kSheetDelete = 1101;
// The dialogs' controls: the kinds, the range, partial, count and after.
constexpr int kInsColumns = 401, kInsRows = 402, kInsSheets = 403, kInsRange = 404, kInsPartial = 405,
              kInsCount = 406, kInsAfter = 407;
constexpr int kDelColumns = 411, kDelRows = 412, kDelRange = 414;

int ChartCount() {
  int n = 0;
  SheetDisplayRec* d = SheetDisplayRecord(0);
  for (DrawObject* o = d != nullptr ? d->objects : nullptr; o != nullptr; o = o->next) n += o->kind == kDrawChart;
  return n;
}

TEST(EntryMenus, ChartClearInsertAndDeleteRunFromTheFrameMenu) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Tools > Chart charts the selected table");
    const char* labels[] = {"Q1", "Q2", "Q3"};
    const char* values[] = {"4", "7", "5"};
    CellPutTyped(At(1, 0), "North");
    for (unsigned r = 0; r < 3; ++r) {
      CellPutTyped(At(0, r + 1), labels[r]);
      CellPutTyped(At(1, r + 1), values[r]);
    }
    SelectCells(0, 0, 1, 3);
    Menu(kToolsChart);
    EXPECT_EQ(ChartCount(), 1);
  }
  {
    SCOPED_TRACE("Edit > Clear empties the selected cells and nothing else");
    SelectCells(1, 1, 1, 2);
    Menu(kEditClear);
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Cell(1, 3), "5");
    EXPECT_EQ(Cell(0, 1), "Q1");
    EXPECT_EQ(Cell(1, 0), "North");
    EXPECT_EQ(ChartCount(), 1) << "the chart beside the data stays";
    SCOPED_TRACE("with one cell selected, that cell");
    SelectCells(0, 3, 0, 3);
    Menu(kEditClear);
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_EQ(Cell(0, 2), "Q2");
    SCOPED_TRACE("Del at ready clears as Edit > Clear does");
    SelectCells(1, 3, 1, 3);
    Press(VK_DELETE);
    Settle();
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(1, 0), "North");
    SCOPED_TRACE("a protected sheet refuses, and every range keeps its cells");
    ASSERT_EQ(SheetSetProtection(0, 1), 0);
    SelectCells(0, 1, 0, 2);
    // The refusal's message waits for a key; the key is typed ahead.
    Press(VK_RETURN);
    Menu(kEditClear);
    Settle();
    EXPECT_EQ(Cell(0, 1), "Q1");
    EXPECT_EQ(Cell(0, 2), "Q2");
    ASSERT_EQ(SheetSetProtection(0, 0), 0);
  }
  {
    SCOPED_TRACE("Sheet > Insert opens its dialog; Escape inserts nothing");
    SelectCells(1, 0, 1, 0);
    DlgHeader* h = MenuDialog(kSheetInsert);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h->window));
    EXPECT_TRUE(Checked(h, kInsColumns)) << "columns to start with";
    EXPECT_FALSE(Checked(h, kInsRows));
    EXPECT_FALSE(Checked(h, kInsPartial));
    EXPECT_FALSE(Checked(h, kInsAfter));
    EXPECT_EQ(FieldText(h, kInsRange), "A:B1") << "the range proposed is the cell pointer's";
    EXPECT_EQ(FieldText(h, kInsCount), "1");
    Capture(h, "insert_dialog");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(1, 0), "North");
  }
  {
    SCOPED_TRACE("OK with columns: a column goes in before B");
    DlgHeader* h = MenuDialog(kSheetInsert);
    ASSERT_NE(h, nullptr);
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(Cell(2, 0), "North");
    EXPECT_EQ(Cell(0, 1), "Q1") << "column A stays";
  }
  {
    SCOPED_TRACE("rows: two rows go in at row 2");
    DlgHeader* h = MenuDialog(kSheetInsert);
    ASSERT_NE(h, nullptr);
    Click(h, kInsRows);
    EXPECT_TRUE(Checked(h, kInsRows));
    EXPECT_FALSE(Checked(h, kInsColumns));
    TypeInto(h, kInsRange, "A2..A3");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(0, 3), "Q1");
    EXPECT_EQ(Cell(2, 0), "North") << "the row above stays";
  }
  {
    SCOPED_TRACE("sheets: two sheets after the current one, which the view moves to");
    const int sheetsBefore = LastSheetOfAll();
    DlgHeader* h = MenuDialog(kSheetInsert);
    ASSERT_NE(h, nullptr);
    Click(h, kInsSheets);
    TypeInto(h, kInsCount, "2");
    Click(h, kInsAfter);
    EXPECT_TRUE(Checked(h, kInsAfter));
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(LastSheetOfAll(), sheetsBefore + 2);
    EXPECT_EQ(CurrentSheet(), 1);
    EXPECT_EQ(Cell(2, 0), "North") << "sheet A keeps its cells";
  }
  {
    SCOPED_TRACE("Sheet > Delete opens its dialog and deletes the column of the range");
    SheetGoTo(0);
    Settle();
    DlgHeader* h = MenuDialog(kSheetDelete);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, kDelColumns));
    Capture(h, "delete_dialog");
    TypeInto(h, kDelRange, "A:B1");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(1, 0), "North") << "column C moved left";
    EXPECT_EQ(Cell(0, 3), "Q1");
  }
  {
    SCOPED_TRACE("rows deleted: the two empty rows go again");
    DlgHeader* h = MenuDialog(kSheetDelete);
    ASSERT_NE(h, nullptr);
    Click(h, kDelRows);
    TypeInto(h, kDelRange, "A:A2..A:A3");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(0, 1), "Q1");
    EXPECT_EQ(Cell(1, 0), "North");
  }
  ViewProgramEnd();
}

}  // namespace
