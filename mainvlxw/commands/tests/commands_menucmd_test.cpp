// Menu commands run from a macro by their row number, in the started
// program: the rows that name a menu item follow the item's state in the
// current context's menu, which the tests set here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "cell_typed.h"
#include "command.h"
#include "macro_cells.h"
#include "menucmds.h"
#include "settings.h"

namespace {

// The current context's menus: the items present and enabled, by menu and
// item, with the command each carries.
std::map<std::pair<uint16_t, uint16_t>, int> g_items;
int g_asked = 0;

}  // namespace

int ContextMenuCommand(uint16_t popup, uint16_t item) {
  ++g_asked;
  const auto found = g_items.find({popup, item});
  return found == g_items.end() ? -1 : found->second;
}

namespace {

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

class MenuCommandsByNumber : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    g_items.clear();
    g_asked = 0;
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
      {0, 500, 520, 0},  {7, 500, 519, 0},  {10, 501, 560, 0}, {31, 514, 618, 0}, {42, 510, 688, 0},
      {59, 517, 660, 0}, {73, 507, 672, 0}, {74, 0, 0, 522},   {80, 0, 0, 679},   {82, 0, 0, 901},
      {91, 0, 0, 910},   {92, 500, 521, 0}, {104, 516, 644, 0},
  };
  for (const Case& c : cases) {
    g_items.clear();
    if (c.menu == 0) {
      EXPECT_EQ(MenuCommandResolve(c.row), c.id) << c.row;
      continue;
    }
    EXPECT_EQ(MenuCommandResolve(c.row), -1) << c.row;
    g_items[{c.menu, c.item}] = 4321;
    EXPECT_EQ(MenuCommandResolve(c.row), 4321) << c.row;
  }
  EXPECT_EQ(MenuCommandResolve(-1), -1);
  EXPECT_EQ(MenuCommandResolve(105), -1);
}

TEST_F(MenuCommandsByNumber, WhatCannotRunFromAMacroIsRefused) {
  struct Case {
    const char* macro;
    int result;
  };
  const Case cases[] = {
      // Item 560 of menu 501 is greyed (not in the menu's enabled items).
      {"{MENU-COMMAND 10}", 9337},
      {"{MENU-COMMAND 105}", 9337},
      {"{MENU-COMMAND -1}", 9337},
      // The direct commands of rows 74 to 91 cannot run this way.
      {"{MENU-COMMAND 80}", 9324},
      {"{MENU-COMMAND 91}", 9324},
  };
  for (const Case& c : cases) EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
  // Row 80 asks no menu.
  g_asked = 0;
  EXPECT_EQ(RunText("{MENU-COMMAND 80}"), 9324);
  EXPECT_EQ(g_asked, 0);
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
  g_items[{504, 603}] = 603;
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 102}"), 9324);
  // A value that only differs in letter case keeps it shut.
  std::string other = DebugBuildText();
  other[0] = char(other[0] ^ 0x20);
  IniPutString("Build String", "debug_dialog", other.c_str());
  DebugDialogLockReset();
  EXPECT_EQ(RunText("{PROP-CHART-TITLE 74}"), 9292);
}

}  // namespace
