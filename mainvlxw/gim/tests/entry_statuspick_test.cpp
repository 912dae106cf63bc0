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
#include "statusbar.h"

namespace {

struct Guard {
  Guard() { alarm(120); }
} g_guard;

int Item(uint16_t kind) { return StatusItemFind(kind, true); }

// A click in the middle of an item's cell; the keys given first wait in the
// queue for the list the click opens. The program then runs until it rests.
void Pick(int item, std::initializer_list<BYTE> keys) {
  for (BYTE k : keys) Press(k);
  int x = kSbCellFirst;
  for (int i = 0; i < item; ++i) x += StatusItemWidth(i) + 2 * kSbCellPad + kSbCellGap;
  x += (StatusItemWidth(item) + 2 * kSbCellPad) / 2;
  RECT r{};
  GetClientRect(StatusBarWindow(), &r);
  SendMessage(StatusBarWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(x, r.bottom / 2));
  Settle();
}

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
    Pick(Item(kSbListSize), {VK_END, VK_RETURN});
    EXPECT_FALSE(MacroRunning()) << "the command ran to its end";
    EXPECT_NE(A1Style(), 0u) << "the cell has a style of its own";
  }
  ViewProgramEnd();
}
