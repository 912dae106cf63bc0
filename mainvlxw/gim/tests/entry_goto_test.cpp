// Go To in the started program, driven by keys alone: F5 at ready, and
// Edit > Go To, open the go-to prompt in the control panel, whose answer the
// cell pointer goes to; the prompt and the address typed after it stand on
// the panel's prompt line, which the character window shows while the
// prompt waits; F5 with the address typed straight after it and Enter goes
// there without the prompt.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include <string>

#include "classicpanel.h"
#include "command.h"
#include "program_keys.h"
#include "view.h"
#include "view_fixture.h"
#include "viewstate.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

// The panel's prompt line as it stands, without the blanks after it.
std::string PromptLine() {
  std::string s = PanelLineText(1);
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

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
    EXPECT_TRUE(ClassicWindowShown()) << "the window of the panel's prompt lines is up";
    EXPECT_EQ(PromptLine(), "Enter address to go to:");
    Chars("B3");
    EXPECT_EQ(PromptLine(), "Enter address to go to: B3") << "what is typed stands after the prompt";
    Press(VK_RETURN);
    Settle();
    EXPECT_TRUE(PointerAt(1, 2));
    EXPECT_TRUE(ModeIsReady());
    EXPECT_FALSE(ClassicWindowShown()) << "back at ready, the window goes";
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
    EXPECT_TRUE(ClassicWindowShown());
    Chars("C");
    EXPECT_EQ(PromptLine(), "Enter address to go to: C");
    Chars("7");
    EXPECT_EQ(PromptLine(), "Enter address to go to: C7");
    Keys({VK_BACK});
    EXPECT_EQ(PromptLine(), "Enter address to go to: C");
    Chars("7");
    Press(VK_RETURN);
    Settle();
    EXPECT_TRUE(PointerAt(2, 6));
    EXPECT_TRUE(ModeIsReady());
    EXPECT_FALSE(ClassicWindowShown());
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
    EXPECT_FALSE(ClassicWindowShown());
  }
  ViewProgramEnd();
}

}  // namespace
