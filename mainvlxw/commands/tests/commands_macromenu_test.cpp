// Menus built by macros, in the started program: a bar of the macro's own in
// place of the worksheet's, pop-ups and items added to the worksheet's menu,
// items grayed, enabled and deleted, and the worksheet's menu put back. A
// picked item reaches the frame as WM_COMMAND and runs its macro.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cell_typed.h"
#include "command.h"
#include "macro_cells.h"
#include "macromenu.h"
#include "menus.h"
#include "shell.h"
#include "tasks.h"
#include "wincontext.h"

namespace {

HMENU Bar() { return GetMenu(g_frameHandles.frame); }

std::string Text(HMENU menu, int position) {
  char buffer[128] = {};
  GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

std::vector<std::string> Texts(HMENU menu) {
  std::vector<std::string> texts;
  for (int p = 0; p < GetMenuItemCount(menu); ++p) texts.push_back(Text(menu, p));
  return texts;
}

// The command entries of the current context that carry the id.
int EntriesWithId(uint16_t id) {
  int n = 0;
  WindowContext* c = ContextCurrentInEffect();
  for (DlgListNode* e = MenuDefinitionEntries(c->menuDefinition)->first; e != nullptr; e = e->next)
    if (MenuCommandEntryId(e) == id) ++n;
  return n;
}

UINT State(HMENU menu, int position) { return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION); }

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

// One entry at (column, row): text, help text, state row, items or macro.
void Entry(unsigned column, unsigned row, const std::string& text, const std::string& help, const std::string& state,
           const std::string& last) {
  PutLabel(Cell(column, row), text.c_str());
  if (!help.empty()) PutLabel(Cell(column, row + 1), help.c_str());
  CellPutTyped(Cell(column, row + 2), state);
  CellPutTyped(Cell(column, row + 3 + (last.empty() || last[0] == '{' ? 1 : 0)), last);
}

// Items from C20 on: Look (checked, its code dropped), a separator,
// Later (grayed by its "("), Never (grayed by NA).
void Items() {
  Entry(2, 19, "&Look/D", "Looks at the key", "1", "{LOOK A50}");
  Entry(3, 19, "-", "", "", "");
  Entry(4, 19, "Later(", "", "", "{LOOK A51}");
  Entry(5, 19, "Never", "", "NA", "{LOOK A52}");
}

class MacroMenus : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    MacroMenuReset();
    Items();
    standard_ = Texts(Bar());
    ASSERT_GT(standard_.size(), 2u);
  }
  void TearDown() override {
    MacroMenuRestore();
    ExchangeProgram::TearDown();
  }
  std::vector<std::string> standard_;
};

TEST_F(MacroMenus, ARowOfTwelveMakesABarOfNinePopups) {
  for (unsigned c = 0; c < 12; ++c) Entry(c, 0, "P" + std::to_string(c + 1), "", c == 1 ? "NA" : "", "C20");
  EXPECT_EQ(RunText("{MENUBAR-SET A1}"), 0);
  const HMENU bar = Bar();
  EXPECT_EQ(Texts(bar), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}));
  EXPECT_EQ(MenuRecHandle(MacroMenuCustomBar()), bar);
  EXPECT_NE(State(bar, 1) & MF_GRAYED, 0u);
  EXPECT_EQ(State(bar, 0) & MF_GRAYED, 0u);
  const HMENU popup = GetSubMenu(bar, 0);
  EXPECT_EQ(Texts(popup), (std::vector<std::string>{"&Look", "", "Later", "Never"}));
  EXPECT_NE(State(popup, 0) & MF_CHECKED, 0u);
  EXPECT_EQ(State(popup, 0) & MF_GRAYED, 0u);
  EXPECT_NE(State(popup, 1) & MF_SEPARATOR, 0u);
  EXPECT_NE(State(popup, 2) & MF_GRAYED, 0u);
  EXPECT_NE(State(popup, 3) & MF_GRAYED, 0u);
  EXPECT_EQ(State(popup, 3) & MF_CHECKED, 0u);
  const uint16_t id = static_cast<uint16_t>(GetMenuItemID(popup, 0));
  EXPECT_GE(id, kFreeIdsFirst);
  EXPECT_LT(id, kFreeIdsFirst + kFreeIdsCount);
  EXPECT_TRUE(MacroMenuIdOwned(id));
  EXPECT_FALSE(MacroMenuIdOwned(static_cast<uint16_t>(kFreeIdsFirst + kFreeIdsCount)));

  const std::string picture = std::string(VLX_TEST_TMP) + "/macromenu_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, picture.c_str()));
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

TEST_F(MacroMenus, APickedItemRunsItsMacro) {
  Entry(0, 0, "&Tools", "Tool things", "", "C20");
  ASSERT_EQ(RunText("{MENUBAR-SET A1}"), 0);
  const UINT id = GetMenuItemID(GetSubMenu(Bar(), 0), 0);
  SendMessage(g_frameHandles.frame, WM_COMMAND, id, 0);
  ASSERT_TRUE(MacroRunning());
  // The engine's task, as the main loop runs it, reads the macro.
  for (int n = 0; n < 400 && MacroRunning(); ++n) RunTask(kTaskEngine);
  EXPECT_FALSE(MacroRunning());
  // Its macro looked at the waiting key: A50 holds a label now.
  EXPECT_EQ(CellContentClass(Cell(0, 49)), 1);
}

TEST_F(MacroMenus, ASecondBarReplacesTheFirstAndTheResetBringsBackTheSheetsMenu) {
  Entry(0, 0, "One", "", "", "C20");
  Entry(0, 10, "Two", "", "", "C20");
  Entry(1, 10, "Three", "", "", "C20");
  ASSERT_EQ(RunText("{MENUBAR-SET A1}"), 0);
  const UINT firstItem = GetMenuItemID(GetSubMenu(Bar(), 0), 0);
  const HMENU firstBar = Bar();
  ASSERT_EQ(RunText("{MENUBAR-SET-ALT A11}"), 0);
  EXPECT_EQ(Texts(Bar()), (std::vector<std::string>{"Two", "Three"}));
  EXPECT_FALSE(IsMenu(firstBar));
  // The first bar's items are gone with their commands.
  EXPECT_EQ(EntriesWithId(static_cast<uint16_t>(firstItem)), 0);
  EXPECT_EQ(EntriesWithId(static_cast<uint16_t>(GetMenuItemID(GetSubMenu(Bar(), 1), 0))), 1);

  ASSERT_EQ(RunText("{MENU-RESET}"), 0);
  EXPECT_EQ(Texts(Bar()), standard_);
  EXPECT_EQ(MacroMenuCustomBar(), nullptr);
  EXPECT_FALSE(MacroMenuIdOwned(static_cast<uint16_t>(firstItem)));
  // The ids went back: a new bar numbers its items as the first did.
  ASSERT_EQ(RunText("{MENUBAR-SET A1}"), 0);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(Bar(), 0), 0), firstItem);
  ASSERT_EQ(RunText("{MENU-RESET-ALT}"), 0);
  EXPECT_EQ(Texts(Bar()), standard_);
}

TEST_F(MacroMenus, TheResetKeepsTheRecentFiles) {
  ASSERT_EQ(RecentFileAdd("C:\\W\\ONE.WK4"), 0);
  ASSERT_EQ(RecentFileAdd("C:\\W\\TWO.WK4"), 0);
  const int shown = RecentFilesShown();
  ASSERT_GT(shown, 0);
  const std::vector<std::string> file = Texts(GetSubMenu(Bar(), 0));
  Entry(0, 0, "One", "", "", "C20");
  ASSERT_EQ(RunText("{MENUBAR-SET A1}"), 0);
  ASSERT_EQ(RunText("{MENU-RESET}"), 0);
  EXPECT_EQ(RecentFilesShown(), shown);
  EXPECT_EQ(Texts(GetSubMenu(Bar(), 0)), file);
}

TEST_F(MacroMenus, ItemsAddedGrayedEnabledAndDeletedInTheSheetsMenu) {
  const HMENU file = GetSubMenu(Bar(), 0);
  const int items = GetMenuItemCount(file);
  const UINT before = State(file, 0);
  // Not the macro's item: it may be deleted, never grayed or enabled.
  EXPECT_EQ(RunText("{MENU-DISABLE 1;1}"), 9324);
  EXPECT_EQ(RunText("{MENU-ENABLE 1;1}"), 9324);
  EXPECT_EQ(State(file, 0), before);

  ASSERT_EQ(RunText("{MENU-INSERT C20;1;1}"), 0);
  ASSERT_EQ(GetMenuItemCount(file), items + 1);
  EXPECT_EQ(Text(file, 0), "&Look");
  EXPECT_NE(State(file, 0) & MF_CHECKED, 0u);
  EXPECT_EQ(RunText("{MENU-DISABLE 1;1}"), 0);
  EXPECT_NE(State(file, 0) & MF_GRAYED, 0u);
  EXPECT_EQ(State(file, 0) & MF_CHECKED, 0u);
  ASSERT_EQ(RunText("{MENU-INSERT C20;1;1}"), 0);
  EXPECT_NE(State(file, 0) & MF_CHECKED, 0u);
  EXPECT_EQ(RunText("{MENU-ENABLE 1;1}"), 0);
  EXPECT_EQ(State(file, 0) & (MF_GRAYED | MF_CHECKED), 0u);
  // A macro item runs from the sheet's menu too.
  EXPECT_EQ(CellContentClass(Cell(0, 49)), 0);
  SendMessage(g_frameHandles.frame, WM_COMMAND, GetMenuItemID(file, 0), 0);
  for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_EQ(CellContentClass(Cell(0, 49)), 1);

  EXPECT_EQ(RunText("{MENU-DELETE 1;1}"), 0);
  EXPECT_EQ(RunText("{MENU-DELETE 1;1}"), 0);
  EXPECT_EQ(GetMenuItemCount(file), items);
  const std::string second = Text(file, 1);
  EXPECT_EQ(RunText("{MENU-DELETE 1;1}"), 0);   // the sheet's own first item
  EXPECT_EQ(GetMenuItemCount(file), items - 1);
  EXPECT_EQ(Text(file, 0), second);
  EXPECT_EQ(RunText("{MENU-DELETE 1;99}"), 9324);
}

TEST_F(MacroMenus, APopupGoesBeforeTheLastTwoEntries) {
  Entry(0, 0, "&Extra", "", "", "C20");
  const size_t n = standard_.size();
  struct Case {
    const char* macro;
    size_t at;
  };
  for (const Case& c : {Case{"{MENU-POPUP-ADD A1;99}", n - 2}, Case{"{MENU-POPUP-ADD A1}", n - 2},
                        Case{"{MENU-POPUP-ADD-ALT A1;2}", 1}}) {
    ASSERT_EQ(RunText(c.macro), 0) << c.macro;
    // Each addition starts from the sheet's own menu.
    const std::vector<std::string> texts = Texts(Bar());
    ASSERT_EQ(texts.size(), n + 1) << c.macro;
    EXPECT_EQ(texts[c.at], "&Extra") << c.macro;
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(Bar(), static_cast<int>(c.at))), 4) << c.macro;
  }
}

TEST_F(MacroMenus, RangesThatDescribeNoMenuAreRefused) {
  Entry(0, 0, "NoItems", "", "", "");
  Entry(0, 10, "Items", "", "", "C40");   // C40 is empty
  EXPECT_EQ(RunText("{MENUBAR-SET A1}"), 9460);
  EXPECT_EQ(RunText("{MENUBAR-SET A11}"), 9460);
  EXPECT_EQ(RunText("{MENUBAR-SET H1}"), 9460);
  EXPECT_EQ(RunText("{MENU-INSERT H1;1;1}"), 9460);
  EXPECT_EQ(Texts(Bar()), standard_);
  EXPECT_EQ(RunText("{MENU-INSERT C20;40;1}"), 9324);
}

}  // namespace
