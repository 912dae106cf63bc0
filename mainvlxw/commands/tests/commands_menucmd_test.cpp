// Menu commands run from a macro by their row number, in the started
// program: the rows that name a menu item follow the item's state in the
// current context's menu, which the tests set here.
#include <gtest/gtest.h>
#include <win/user.h>

#include <string>

#include "cell_typed.h"
#include "command.h"
#include "macro_cells.h"
#include "menucmds.h"
#include "menus.h"
#include "settings.h"
#include "wincontext.h"

namespace {

// A pop-up of the current context's menu, 0 when it has none of that id.
HMENU Popup(uint16_t id) {
  ZCO_TOOLINST* active = FrameRec()->active;
  MenuRec* record = active != nullptr ? MenuRecFind(active->inEffect, id) : nullptr;
  return record != nullptr ? MenuRecHandle(record) : HMENU(0);
}

// An item of that id put into the pop-up, greyed when asked.
void ItemPut(uint16_t menu, uint16_t item, bool greyed = false, const char* text = "Probe") {
  const HMENU popup = Popup(menu);
  ASSERT_NE(popup, HMENU(0)) << menu;
  ASSERT_TRUE(AppendMenu(popup, MF_STRING | (greyed ? MF_GRAYED : 0), item, text));
}

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

class MenuCommandsByNumber : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    DebugDialogLockReset();
  }
};

TEST_F(MenuCommandsByNumber, RowsNameItemsOfTheMenusOrCommandsDirectly) {
  struct Case {
    int row;
    uint16_t menu, item;   // 0: a command id itself
    int id;
  };
  const Case cases[] = {
      {0, 500, 520, 0}, {7, 500, 519, 0}, {10, 501, 560, 0}, {17, 502, 582, 0}, {38, 504, 605, 0},
      {43, 505, 636, 0}, {58, 506, 655, 0}, {73, 507, 672, 0}, {74, 0, 0, 522}, {80, 0, 0, 679},
      {82, 0, 0, 901},  {91, 0, 0, 910}, {92, 500, 521, 0}, {101, 504, 602, 0},
  };
  for (const Case& c : cases) {
    if (c.menu == 0) {
      EXPECT_EQ(MenuCommandResolve(c.row), c.id) << c.row;
      continue;
    }
    // Not in the menu, then greyed there, then there and enabled.
    EXPECT_EQ(MenuCommandResolve(c.row), -1) << c.row;
    ItemPut(c.menu, c.item, true);
    EXPECT_EQ(MenuCommandResolve(c.row), -1) << c.row;
    EnableMenuItem(Popup(c.menu), c.item, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_EQ(MenuCommandResolve(c.row), c.item) << c.row;
  }
  EXPECT_EQ(MenuCommandResolve(-1), -1);
  EXPECT_EQ(MenuCommandResolve(105), -1);
}

TEST_F(MenuCommandsByNumber, AnItemTakenOutIsFoundByItsText) {
  // The table's item was taken out of the Edit menu: the item that holds
  // its text now answers for it, and none when no item holds the text.
  ItemPut(501, 545, false, "&Copy\tCtrl+C");
  const HMENU edit = Popup(501);
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(edit, GetMenuItemCount(edit) - 1), 545), 1);
  EXPECT_EQ(MenuCommandResolve(8), 1042);
  ItemPut(501, 550, false, "No such text");
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(edit, GetMenuItemCount(edit) - 1), 550), 1);
  EXPECT_EQ(MenuCommandResolve(9), -1);
}

TEST_F(MenuCommandsByNumber, WhatCannotRunFromAMacroIsRefused) {
  struct Case {
    const char* macro;
    int result;
  };
  const Case cases[] = {
      // Item 560 of menu 501 is greyed.
      {"{MENU-COMMAND 10}", 9337},
      {"{MENU-COMMAND 105}", 9337},
      {"{MENU-COMMAND -1}", 9337},
      // The direct commands of rows 74 to 91 cannot run this way.
      {"{MENU-COMMAND 80}", 9324},
      {"{MENU-COMMAND 91}", 9324},
  };
  ItemPut(501, 560, true);
  for (const Case& c : cases) EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
  // Outside a macro nothing runs.
  EXPECT_EQ(MenuCommandByNumber(), 9218);
}

TEST_F(MenuCommandsByNumber, TheLockedGateStaysLockedUntilTheProgramEnds) {
  // No setting: locked, whatever the row.
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 74}"), 9292);
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 500}"), 9292);
  // The setting added while the program runs does not open it.
  IniPutString("Build String", "debug_dialog", DebugBuildText());
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 74}"), 9292);
  // Read afresh (as at the next start) it opens: what it refuses now is the
  // row, not the lock.
  DebugDialogLockReset();
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 105}"), 9337);
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 92}"), 9337);
  // Command 603 is not run through the gate.
  ItemPut(504, 603);
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 102}"), 9324);
  // A value that only differs in letter case keeps it shut.
  std::string other = DebugBuildText();
  other[0] = char(other[0] ^ 0x20);
  IniPutString("Build String", "debug_dialog", other.c_str());
  DebugDialogLockReset();
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 74}"), 9292);
}

}  // namespace
