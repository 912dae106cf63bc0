// A pick on the status bar's selectors runs its command: the command text is
// expanded, recorded and played as macro input, and the cell changes.
//
// One test only: the test processes of one executable share a desktop.
#include <family/zkvsb03.h>
#include <unistd.h>
#include <win/user.h>

#include "attrstore.h"
#include "command.h"
#include "macro.h"
#include "neighbours.h"
#include "program_keys.h"
#include "status_clicks.h"
#include "statusbar.h"

namespace {

using namespace status_clicks;

struct Guard {
  Guard() { alarm(120); }
} g_guard;

uint32_t A1Style() { return (CellAttrWordResolved(MakeCellAddr(0, 0, 0)) >> 14) & 0xFFF; }

}  // namespace

TEST(EntryStatusPick, APickOnTheBarChangesTheCell) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(StatusBarWindow(), static_cast<HWND>(0));
  StatusBarUpdate(1);
  Settle();
  ASSERT_EQ(A1Style(), 0u) << "the cell starts with no style of its own";
  {
    SCOPED_TRACE("a point size");
    ClickWithKeys(Item(kSbListSize), {VK_END, VK_RETURN});
    EXPECT_FALSE(MacroRunning()) << "the command ran to its end";
    EXPECT_NE(A1Style(), 0u) << "the cell has a style of its own";
  }
  ViewProgramEnd();
}
