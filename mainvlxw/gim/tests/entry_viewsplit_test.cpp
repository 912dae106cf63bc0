// View > Split in the started program, opened by its keys (Alt, V, S): the
// dialog starts at the window's own layout and pane sync; OK divides the
// window as the user chose, at the cell pointer, and Cancel and Escape
// change nothing. A split divides a window of one pane, as the Window
// menu's commands do. A picture of the dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include "dialog_driving.h"
#include "dlgmgr.h"
#include "program_keys.h"
#include "view.h"
#include "windowcmds.h"
#include "viewrec.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr int kOnePane = 531, kTopBottom = 532, kSideBySide = 533, kPerspective = 534, kSync = 535;

// Alt and V open the View menu, S chooses Split...
DlgHeader* SplitDialog() {
  UserInjectKey(VK_MENU, TRUE);
  Press('V');
  UserInjectKey(VK_MENU, FALSE);
  Press('S');
  Settle();
  return OpenDialog();
}

// The layout button that is on, or 0 when none or more than one is.
int LayoutShown(DlgHeader* h) {
  int on = 0;
  for (int id : {kOnePane, kTopBottom, kSideBySide, kPerspective}) {
    if (!Checked(h, id)) continue;
    if (on != 0) return 0;
    on = id;
  }
  return on;
}

}  // namespace

TEST(EntryViewSplit, ViewSplitDividesTheWindowAsChosen) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  for (int i = 0; i < 5; ++i) Press(VK_DOWN);
  for (int i = 0; i < 3; ++i) Press(VK_RIGHT);
  Settle();
  const bool sync = PaneSyncFlagGet() != 0;
  {
    SCOPED_TRACE("the dialog shows one pane and the window's sync; Top and bottom splits at the pointer's row");
    DlgHeader* h = SplitDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h->window));
    EXPECT_EQ(LayoutShown(h), kOnePane);
    EXPECT_EQ(Checked(h, kSync), sync);
    Capture(h, "split_dialog");
    Click(h, kTopBottom);
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(g_currentView.paneCount, 2);
    EXPECT_EQ(PaneLayoutKind(), 1);
    EXPECT_EQ(PaneSyncFlagGet() != 0, sync) << "the box left alone changes nothing";
  }
  {
    SCOPED_TRACE("Cancel and Escape keep the split");
    DlgHeader* h = SplitDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LayoutShown(h), kTopBottom) << "the window's own layout";
    Click(h, kOnePane);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    ASSERT_NE(SplitDialog(), nullptr);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(PaneLayoutKind(), 1);
  }
  {
    SCOPED_TRACE("One pane and OK: the window is one pane again");
    DlgHeader* h = SplitDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kOnePane);
    Click(h, IDOK);
    EXPECT_EQ(g_currentView.paneCount, 1);
  }
  {
    SCOPED_TRACE("Perspective with sync: three panes that scroll together");
    DlgHeader* h = SplitDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kPerspective);
    if (!Checked(h, kSync)) Click(h, kSync);
    Capture(h, "split_dialog_perspective");
    Click(h, IDOK);
    EXPECT_EQ(g_currentView.paneCount, 3);
    EXPECT_EQ(PaneLayoutKind(), 3);
    EXPECT_EQ(PaneSyncFlagGet(), 1);
    h = SplitDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LayoutShown(h), kPerspective);
    EXPECT_TRUE(Checked(h, kSync));
    Click(h, IDCANCEL);
  }
  {
    SCOPED_TRACE("back to one pane, then side by side at the pointer's column, the sync turned off");
    DlgHeader* h = SplitDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kOnePane);
    Click(h, IDOK);
    EXPECT_EQ(g_currentView.paneCount, 1);
    h = SplitDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kSideBySide);
    Click(h, kSync);
    Click(h, IDOK);
    EXPECT_EQ(g_currentView.paneCount, 2);
    EXPECT_EQ(PaneLayoutKind(), 2);
    EXPECT_EQ(PaneSyncFlagGet(), 0);
    h = SplitDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LayoutShown(h), kSideBySide);
    Click(h, kSync);
    Click(h, IDOK);
    EXPECT_EQ(PaneSyncFlagGet(), 1) << "the box turned on again";
    EXPECT_EQ(g_currentView.paneCount, 2);
  }
  ViewProgramEnd();
}
