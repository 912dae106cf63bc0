// Style > Protection in the started program, opened from the menu as the
// frame hears it: Lock locks the cells of the selection, Unlock unlocks
// them, Cancel and Escape change nothing; each closes the dialog. A locked
// cell of a protected sheet then refuses an entry.
// A picture of the dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include "attrstore.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "pointermove.h"
#include "program_keys.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kStyleProtect = 1075;
constexpr int kUnlock = 513;

bool Locked(CellAddr a) { return (CellAttrWordResolved(a) & kAttrProtected) != 0; }

}  // namespace

TEST(EntryProtectDialog, StyleProtectionLocksAndUnlocksTheSelection) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const bool b2 = Locked(At(1, 1));
  {
    SCOPED_TRACE("Unlock unlocks the cell pointer's cell and closes the dialog");
    Menu(kStyleProtect);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h->window));
    Capture(h, "protection_dialog");
    Click(h, kUnlock);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_FALSE(Locked(At(0, 0)));
    EXPECT_TRUE(ContextDialogActive());
  }
  {
    SCOPED_TRACE("Cancel and Escape change nothing");
    Menu(kStyleProtect);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    Menu(kStyleProtect);
    ASSERT_NE(OpenDialog(), nullptr);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_FALSE(Locked(At(0, 0)));
  }
  {
    SCOPED_TRACE("Lock locks it again; the cell beside it keeps its own");
    Menu(kStyleProtect);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_TRUE(Locked(At(0, 0)));
    EXPECT_EQ(Locked(At(1, 1)), b2);
  }
  ViewProgramEnd();
}
