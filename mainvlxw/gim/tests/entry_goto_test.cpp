// Go To in the started program, driven by keys alone: F5 at ready, and
// Edit > Go To, open the go-to prompt in the control panel, whose answer the
// cell pointer goes to; F5 with the address typed straight after it and
// Enter goes there without the prompt.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include "command.h"
#include "program_keys.h"
#include "view.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

::testing::AssertionResult PointerAt(unsigned column, unsigned row) {
  const CellAddr p = CellPointerAddress();
  if (CellAddrColumn(p) == column && CellAddrRow(p) == row) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the pointer is at column " << CellAddrColumn(p) << " row " << CellAddrRow(p);
}

TEST(EntryGoTo, F5AndTheEditMenuAskWhereAndThePointerGoesThere) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Edit > Go To, then the address in the prompt");
    UserInjectKey(VK_MENU, TRUE);
    Press('E');
    UserInjectKey(VK_MENU, FALSE);
    Press('G');
    Settle();
    EXPECT_FALSE(ModeIsReady()) << "the prompt waits for the address";
    Type("B3");
    Press(VK_RETURN);
    Settle();
    EXPECT_TRUE(PointerAt(1, 2));
    EXPECT_TRUE(ModeIsReady());
    Type("7");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(Contents(MakeCellAddr(1, 0, 2)), "7") << "what is typed next goes into the cell gone to";
  }
  {
    SCOPED_TRACE("F5, then the address in the prompt");
    Press(VK_F5);
    Settle();
    EXPECT_FALSE(ModeIsReady()) << "the prompt waits for the address";
    Type("C7");
    Press(VK_RETURN);
    Settle();
    EXPECT_TRUE(PointerAt(2, 6));
    EXPECT_TRUE(ModeIsReady());
  }
  {
    SCOPED_TRACE("F5 with the address typed ahead and Enter");
    Press(VK_F5);
    Type("D9");
    Press(VK_RETURN);
    Settle();
    EXPECT_TRUE(PointerAt(3, 8));
    EXPECT_TRUE(ModeIsReady());
  }
  {
    SCOPED_TRACE("Esc in the prompt leaves the pointer where it was");
    Press(VK_F5);
    Settle();
    Press(VK_ESCAPE);
    Settle();
    EXPECT_TRUE(PointerAt(3, 8));
    EXPECT_TRUE(ModeIsReady());
  }
  ViewProgramEnd();
}

}  // namespace
