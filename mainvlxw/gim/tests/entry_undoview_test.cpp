// Edit > Undo in the started program puts back the view the undone command
// was given: the sheet, the pane's top-left cell and the cell pointer, also
// after the user went elsewhere since. And a command that fails after it
// changed something leaves the view where the command found it.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <string>

#include "cellwrite.h"
#include "dialog_driving.h"
#include "file_windows.h"
#include "undo.h"

// From pointermove.h, whose limits clash with the cell metrics' own.
int SheetGoTo(int sheet);

namespace {

constexpr WPARAM kEditClear = 1044, kSheetInsert = 1100;
constexpr int kInsSheets = 403, kInsCount = 406, kInsAfter = 407;
constexpr int kSheetA = 0, kSheetB = 1;

struct Where {
  int sheet, column, row, left, top;
};

Where Now() {
  const SheetViewPos* p = CurrentPositionSelect();
  return {CurrentSheet(), p->pointerColumn, p->pointerRow, p->leftColumn, p->topRow};
}

::testing::AssertionResult Same(const Where& got, const Where& want) {
  if (got.sheet == want.sheet && got.column == want.column && got.row == want.row && got.left == want.left &&
      got.top == want.top)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "sheet " << got.sheet << " pointer " << got.column << "," << got.row
                                       << " top-left " << got.left << "," << got.top << "; wanted sheet "
                                       << want.sheet << " pointer " << want.column << "," << want.row
                                       << " top-left " << want.left << "," << want.top;
}

// On sheet B: the pointer taken down and right far enough that the pane
// scrolls, so that its top-left cell is not A1.
Where GoDeepIntoB() {
  SheetGoTo(kSheetB);
  Settle();
  Press(VK_HOME);
  for (int i = 0; i < 3; ++i) Press(VK_RIGHT);
  for (int i = 0; i < 2; ++i) Press(VK_NEXT);
  for (int i = 0; i < 3; ++i) Press(VK_DOWN);
  Settle();
  return Now();
}

// Elsewhere: sheet A, its pointer moved off A1.
void GoToA() {
  SheetGoTo(kSheetA);
  Settle();
  Press(VK_HOME);
  Press(VK_RIGHT);
  Press(VK_DOWN);
  Settle();
}

void Undo() {
  Menu('E', 'U');
  Settle();
}

TEST(EntryUndoView, UndoBringsBackTheViewOfTheUndoneCommand) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Sheet > Insert makes sheet B");
    DlgHeader* h = dialog_driving::MenuDialog(kSheetInsert);
    ASSERT_NE(h, nullptr);
    dialog_driving::Click(h, kInsSheets);
    dialog_driving::TypeInto(h, kInsCount, "1");
    dialog_driving::Click(h, kInsAfter);
    dialog_driving::Click(h, IDOK);
    Settle();
    ASSERT_GE(LastSheetOfAll(), kSheetB) << "the file has no second sheet";
  }
  {
    SCOPED_TRACE("a typed entry");
    const Where typed = GoDeepIntoB();
    ASSERT_EQ(typed.sheet, kSheetB);
    ASSERT_GT(typed.top, 0) << "the pane did not scroll";
    const CellAddr cell = MakeCellAddr(static_cast<unsigned>(typed.column), kSheetB, static_cast<unsigned>(typed.row));
    Type("42");
    Press(VK_RETURN);
    Settle();
    ASSERT_EQ(Contents(cell), "42");
    GoToA();
    ASSERT_EQ(CurrentSheet(), kSheetA);
    Undo();
    EXPECT_EQ(Contents(cell), "");
    EXPECT_TRUE(Same(Now(), typed));
    Capture("entry_undoview_typed");
  }
  {
    SCOPED_TRACE("a command run from the menu");
    const Where cleared = GoDeepIntoB();
    const CellAddr cell =
        MakeCellAddr(static_cast<unsigned>(cleared.column), kSheetB, static_cast<unsigned>(cleared.row));
    Type("7");
    Press(VK_RETURN);
    Settle();
    ASSERT_EQ(Contents(cell), "7");
    // Back on the cell (Enter may have moved the pointer) and Edit > Clear.
    SheetGoTo(kSheetB);
    Settle();
    const Where before = GoDeepIntoB();
    ASSERT_TRUE(Same(before, cleared));
    Menu(kEditClear);
    ASSERT_EQ(Contents(cell), "");
    GoToA();
    Undo();
    EXPECT_EQ(Contents(cell), "7");
    EXPECT_TRUE(Same(Now(), cleared));
    Capture("entry_undoview_menu");
  }
  {
    SCOPED_TRACE("a command that fails after its first change");
    const Where start = GoDeepIntoB();
    const CellAddr cell = MakeCellAddr(static_cast<unsigned>(start.column), kSheetB, static_cast<unsigned>(start.row));
    const std::string kept = Contents(cell);
    // What the command engine does for a command: the start marked; the
    // command changes a cell, moves the view, then fails and rolls back.
    UndoMarkCommandStart();
    ASSERT_EQ(CellPutNumber(cell, 99), 0);
    ASSERT_EQ(Contents(cell), "99");
    SheetGoTo(kSheetA);
    ASSERT_EQ(CurrentSheet(), kSheetA);
    UndoRestoreView();
    Settle();
    EXPECT_EQ(Contents(cell), kept);
    EXPECT_TRUE(Same(Now(), start));
    Capture("entry_undoview_failed");
  }
  ViewProgramEnd();
}

}  // namespace
