// An input-range run in the started program, by keys alone: the macro
// hands the keyboard to the user inside a range, the arrow keys step over
// its protected cells, typed entries land in the unprotected ones, a key of
// the call table runs its macro, and Enter hands the keyboard back to the
// macro, which then goes to another cell through the classic macro letters
// ("/XG").
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "cellwrite.h"
#include "command.h"
#include "dialog_driving.h"
#include "inputrange.h"
#include "macro.h"
#include "panel.h"
#include "program_keys.h"
#include "run_bound.h"
#include "tasks.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using dialog_driving::At;

void Label(CellAddr a, const char* text) { ASSERT_EQ(CellPutLabel(a, text, '\''), 0); }

void RunAt(CellAddr a, const char* text) {
  Label(a, text);
  ASSERT_EQ(MacroStartAt(a), 0);
  RequestTask4();
  Settle();
}

TEST(EntryInputRange, KeysReachOnlyTheUnprotectedCellsUntilEnterEndsTheRun) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  // B2, D2 and C3 of B2..D3 take entries; a call-table key q marks F1.
  RunAt(At(20, 50), "{RANGE-UNPROTECT B2}{RANGE-UNPROTECT D2}{RANGE-UNPROTECT C3}");
  Label(At(7, 0), "q");
  Label(At(8, 0), "{LOOK F1}");
  Label(At(10, 0), "{LOOK F3}");
  RunAt(At(20, 40), "{FORM B2..D3;H1}{LOOK F2}/XGK1~");
  ASSERT_EQ(MacroKeyHandlerGet(), InputRangeKeyHandler);
  EXPECT_EQ(CellPointerAddress(), At(1, 1));
  EXPECT_STREQ(PanelAddressText(), "A:B2") << "the run starts at its first unprotected cell";
  {
    SCOPED_TRACE("typed entries go to the unprotected cells the arrows find");
    Chars("Ann");
    Keys({VK_RIGHT});
    EXPECT_EQ(Contents(At(1, 1)), "'Ann");
    EXPECT_EQ(CellPointerAddress(), At(3, 1));
    EXPECT_STREQ(PanelAddressText(), "A:D2");
    Chars("42");
    // Down goes down the column, then on to the next one and back to the
    // first: D3 is protected.
    Keys({VK_DOWN});
    EXPECT_EQ(Contents(At(3, 1)), "42");
    EXPECT_EQ(CellPointerAddress(), At(1, 1));
    Keys({VK_UP});
    EXPECT_EQ(CellPointerAddress(), At(3, 1));
    Keys({VK_HOME});
    EXPECT_EQ(CellPointerAddress(), At(1, 1));
    Keys({VK_LEFT});
    EXPECT_EQ(CellPointerAddress(), At(2, 2));
    EXPECT_STREQ(PanelAddressText(), "A:C3") << "the address box follows the run's moves";
    Chars("x");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(At(2, 2)), "'x");
  }
  {
    SCOPED_TRACE("a call-table key runs its macro and the run waits again");
    Chars("q");
    EXPECT_NE(CellContentClass(At(5, 0)), 0);
    EXPECT_EQ(MacroKeyHandlerGet(), InputRangeKeyHandler);
  }
  const std::string picture = std::string(VLX_TEST_TMP) + "/inputrange_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, picture.c_str())) << picture;
  if (std::getenv("INPUTRANGE_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
  {
    SCOPED_TRACE("Enter with no entry ends the run; the macro branches with /XG");
    Keys({VK_RETURN});
    EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
    EXPECT_NE(CellContentClass(At(5, 1)), 0);
    EXPECT_NE(CellContentClass(At(5, 2)), 0);
    EXPECT_FALSE(MacroRunning());
    EXPECT_TRUE(ModeIsReady());
  }
  ViewProgramEnd();
}

}  // namespace
