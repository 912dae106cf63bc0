// Pointing while typing a formula, in the started program and by keys
// alone: after an operator the arrow keys point at cells, the pointed
// address is written into the entry at the caret and replaced as the
// pointer moves on, and the next typed character keeps it. F4 at ready
// begins an entry in point mode whose pointed range becomes the selection.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include <string>

#include "cellentry.h"
#include "command.h"
#include "editline.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "view.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

TEST(EntryPointing, ArrowKeysAfterAnOperatorPointAtCells) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Right, Right after '+' from A1 points at C1; '*' keeps it");
    Chars("+");
    Keys({VK_RIGHT, VK_RIGHT});
    // The cell pointer shows the pointed cell meanwhile.
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(2, 0, 0));
    Chars("*2");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "+C1*2");
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0));
  }
  {
    SCOPED_TRACE("Enter while pointing enters the formula with the pointed cell");
    Keys({VK_DOWN});
    ASSERT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 1));
    Chars("7");
    Keys({VK_RETURN});
    Keys({VK_UP});
    Chars("1+");
    Keys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "1+A2");
    EXPECT_TRUE(FormulaValue(MakeCellAddr(0, 0, 0), 8));
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0));
  }
  {
    SCOPED_TRACE("'.' anchors a range inside an @function's parentheses");
    Chars("@SUM(");
    Keys({VK_DOWN});
    Chars(".");
    Keys({VK_DOWN, VK_DOWN});
    Chars(")");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "@SUM(A2..A4)");
    EXPECT_TRUE(FormulaValue(MakeCellAddr(0, 0, 0), 7));
  }
  {
    SCOPED_TRACE("Esc while pointing gives the entry back as it was before pointing");
    Keys({VK_RIGHT});
    Chars("5*");
    Keys({VK_DOWN, VK_DOWN, VK_ESCAPE});
    Chars("3");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(1, 0, 0)), "5*3");
    EXPECT_TRUE(FormulaValue(MakeCellAddr(1, 0, 0), 15));
  }
  {
    SCOPED_TRACE("F4 makes the reference before the caret absolute, step by step");
    Keys({VK_RIGHT});
    Chars("+A2");
    Keys({VK_F4});
    Chars("*2");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 0)), "+$A$2*2");
    EXPECT_TRUE(FormulaValue(MakeCellAddr(2, 0, 0), 14));
    // F4 again goes on to the next form.
    Chars("+A2");
    Keys({VK_F4, VK_F4, VK_F4, VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 0)), "+$A2");
  }
  {
    SCOPED_TRACE("Ctrl+Break while pointing gives up the whole entry");
    Keys({VK_RIGHT});
    ASSERT_EQ(CellPointerAddress(), MakeCellAddr(3, 0, 0));
    Chars("9+");
    Keys({VK_DOWN, VK_CANCEL});
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(3, 0, 0));
    Chars("1");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 0)), "1");
  }
  {
    SCOPED_TRACE("Pointing past the sheet's edge stays at the edge");
    Chars("+");
    Keys({VK_UP, VK_RIGHT, VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 0)), "+E1");
  }
  {
    SCOPED_TRACE("Pointing again after the next operator, then Enter, enters the formula with both cells");
    Keys({VK_DOWN});
    ASSERT_EQ(CellPointerAddress(), MakeCellAddr(3, 0, 1));
    Chars("+");
    Keys({VK_UP});
    Chars("+");
    Keys({VK_UP, VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 1)), "+D1+D1");
    EXPECT_TRUE(ModeIsReady()) << "the engine is back at ready";
  }
  {
    SCOPED_TRACE("F4 at ready points a range from the pointer's cell; Enter makes it the selection");
    ASSERT_EQ(CellPointerAddress(), MakeCellAddr(3, 0, 1));
    Keys({VK_F4});
    EXPECT_NE(EditLineWord(), 0) << "an entry in point mode";
    Keys({VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(EditLineWord(), 0);
    EXPECT_TRUE(ModeIsReady());
    RangeDesc selected{};
    ASSERT_TRUE(SelectionFirstRange(&selected));
    EXPECT_EQ(CellAddr(selected.start), MakeCellAddr(3, 0, 1));
    EXPECT_EQ(CellAddr(selected.end), MakeCellAddr(4, 0, 2));
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(3, 0, 1)) << "the pointer at the range's start";
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 1)), "+D1+D1") << "no cell is entered";
  }
  {
    SCOPED_TRACE("Esc gives the pointing up and changes no selection");
    const int before = SelectionCount();
    // The first Esc lets go of the anchor, the second ends the pointing.
    Keys({VK_F4, VK_DOWN, VK_ESCAPE});
    EXPECT_NE(EditLineWord(), 0);
    Keys({VK_ESCAPE});
    EXPECT_EQ(EditLineWord(), 0);
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(SelectionCount(), before);
  }
  ViewProgramEnd();
}

}  // namespace
