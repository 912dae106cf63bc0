// The control panel's menu line in the started program: the names laid out
// with two blanks between them, the highlighted one standing out, its
// description below, a menu too long for the line shown by halves, the
// steps wrapping round, and the mode and an outer menu put back after a run.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "classicpanel.h"
#include "keyboard.h"
#include "panellines.h"
#include "panelmenu.h"
#include "redisplay.h"
#include "view_fixture.h"
#include "viewkeys.h"

namespace {

std::string Line(int n) {
  std::string s = PanelLineText(n);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}
// The highlighted cells of the menu line, as text.
std::string Highlighted() {
  std::string s;
  for (int i = 0; i < kPanelMenuCells; ++i)
    if (PanelMenuLine()[i].attribute == kPanelMenuHighlight) s += PanelMenuLine()[i].character;
  return s;
}

std::deque<uint32_t> g_keys;
uint32_t NextKey() {
  if (g_keys.empty()) return 0;
  const uint32_t k = g_keys.front();
  g_keys.pop_front();
  return k;
}

const PanelMenuItem kPrint[] = {{"Range", "Specify a range to print", nullptr, 1},
                                {"Line", "Advance the paper one line", nullptr, 2},
                                {"Page", "Advance the paper to the top of the next page", nullptr, 3},
                                {"Options", "Change the print settings", nullptr, 4},
                                {"Quit", "Return to READY mode", nullptr, 5},
                                {nullptr, nullptr, nullptr, 0}};
constexpr int kPrintCount = 5;

class PanelMenuShown : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    PanelClear();
    PanelMenuKeysSet(NextKey);
    g_keys.clear();
  }
  void TearDown() override {
    PanelMenuKeysSet(nullptr);
    PanelClear();
    ViewProgram::TearDown();
  }
};

TEST_F(PanelMenuShown, NamesStandTwoBlanksApartWithTheHighlightedOnesDescriptionBelow) {
  struct Case {
    int position;
    const char* highlighted;
    int column;
    const char* description;
  } cases[] = {
      {0, "Range", 0, "Specify a range to print"},
      {2, "Page", 13, "Advance the paper to the top of the next page"},
      {4, "Quit", 28, "Return to READY mode"},
      {9, "Quit", 28, "Return to READY mode"},  // past the end: the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlighted);
    PanelMenuStart(kPrint, kPrintCount, c.position);
    EXPECT_EQ(Line(1), "Range  Line  Page  Options  Quit");
    EXPECT_EQ(Line(2), c.description);
    EXPECT_EQ(Highlighted(), c.highlighted);
    EXPECT_EQ(PanelMenuLine()[c.column].attribute, kPanelMenuHighlight);
    EXPECT_EQ(PanelMenuFirstShown(), 0);
    EXPECT_EQ(PanelMenuShownCount(), kPrintCount);
  }
}

TEST_F(PanelMenuShown, StepsWrapRoundAndRedrawTheDescription) {
  PanelMenuStart(kPrint, kPrintCount, 0);
  struct Case {
    int (*step)();
    int index;
    const char* description;
  } cases[] = {
      {PanelMenuPrev, 4, "Return to READY mode"},  // left of the first: the last
      {PanelMenuNext, 0, "Specify a range to print"},
      {PanelMenuNext, 1, "Advance the paper one line"},
      {PanelMenuLast, 4, "Return to READY mode"},
      {PanelMenuFirst, 0, "Specify a range to print"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.step(), c.index);
    EXPECT_EQ(PanelMenuChosen(), c.index);
    EXPECT_EQ(Line(2), c.description);
  }
  PanelMenuStart(nullptr, 0, 0);
  EXPECT_EQ(PanelMenuNext(), -1) << "no items, no step";
  EXPECT_EQ(Line(1), "");
}

TEST_F(PanelMenuShown, AMenuTooLongForTheLineShowsTheHalfHoldingTheHighlight) {
  // Eight names of 11 characters and their gaps take 102 columns.
  std::string names[8];
  PanelMenuItem items[8];
  for (int i = 0; i < 8; ++i) {
    names[i] = std::string(1, char('A' + i)) + "-long-name";
    items[i] = PanelMenuItem{names[i].c_str(), nullptr, nullptr, 0};
  }
  PanelMenuStart(items, 8, 1);
  EXPECT_EQ(PanelMenuFirstShown(), 0);
  EXPECT_EQ(PanelMenuShownCount(), 4);
  EXPECT_EQ(Line(1), "A-long-name  B-long-name  C-long-name  D-long-name");
  EXPECT_EQ(PanelMenuNext(), 2);
  EXPECT_EQ(PanelMenuNext(), 3);
  EXPECT_EQ(PanelMenuNext(), 4);
  EXPECT_EQ(PanelMenuFirstShown(), 4) << "the highlight left the first half";
  EXPECT_EQ(Line(1), "E-long-name  F-long-name  G-long-name  H-long-name");
  EXPECT_EQ(Highlighted(), "E-long-name");
  EXPECT_EQ(PanelMenuNext(), 5);
  EXPECT_EQ(PanelMenuLast(), 7);
  EXPECT_EQ(PanelMenuNext(), 0) << "wraps round to the first half";
  EXPECT_EQ(Line(1), "A-long-name  B-long-name  C-long-name  D-long-name");
  // A single name longer than the panel is cut at its edge.
  const std::string wide(120, 'W');
  const PanelMenuItem one{wide.c_str(), nullptr, nullptr, 0};
  PanelMenuStart(&one, 1, 0);
  EXPECT_EQ(Line(1), std::string(kClassicColumns, 'W'));
}

TEST_F(PanelMenuShown, ATreeMenuNamesItsItemsByTheTextsFromItsId) {
  // Texts 2, 3, 4 are mode texts; a letter finds the item it begins.
  MenuShow(2, nullptr, 3, 1);
  EXPECT_EQ(Line(1), "READY  LABEL  MENU");
  EXPECT_EQ(Highlighted(), "LABEL");
  EXPECT_EQ(Line(2), "");
  struct Case {
    char letter;
    int item;
  } cases[] = {{'r', 0}, {'L', 1}, {'m', 2}, {'Q', -1}};
  for (const Case& c : cases) EXPECT_EQ(MenuItemByLetter(2, 3, c.letter), c.item) << c.letter;
  const char* const list[] = {"Alpha", "Beta"};
  MenuShow(0, list, 2, 0);
  EXPECT_EQ(Line(1), "Alpha  Beta");
  EXPECT_EQ(Highlighted(), "Alpha");
  EXPECT_EQ(RedisplayLevelGet(), kLevelMenuToDraw) << "a pending refresh of the panel draws it again";
  // The highlighted item's description stands below the names.
  const char* const described[] = {"The first", "The second"};
  MenuShow(0, list, 2, 1, described);
  EXPECT_EQ(Line(2), "The second");
  EXPECT_EQ(PanelMenuPrev(), 0);
  EXPECT_EQ(Line(2), "The first");
  // The redisplay's completion draws the kept menu again.
  PanelClearFrom(1, 2);
  PanelMenuDraw(0);
  EXPECT_EQ(Line(1), "Alpha  Beta");
}

int g_innerAnswer = 0;
uint16_t g_modeInside = 0;
int Inner(uint32_t) {
  g_modeInside = ModeIndicatorGet();
  const PanelMenuItem inner[] = {{"Yes", "Go on", nullptr, 7}, {"No", "Stop", nullptr, 8}, {nullptr, nullptr, nullptr, 0}};
  g_innerAnswer = PanelMenuRun(inner);
  return g_innerAnswer;
}

TEST_F(PanelMenuShown, ARunShowsMenuModeAndPutsTheModeAndAnOuterMenuBack) {
  ModeIndicatorSet(kModeReady);
  const PanelMenuItem outer[] = {{"Copy", "Copy a range", nullptr, 1},
                                 {"Erase", "Erase a range", Inner, 2},
                                 {nullptr, nullptr, nullptr, 0}};
  // Space moves on; E runs the inner menu, whose Right and Enter take No.
  g_keys = {' ', key::kLeft, 'e', key::kRight, key::kEnter};
  EXPECT_EQ(PanelMenuRun(outer), 8);
  EXPECT_EQ(g_innerAnswer, 8);
  EXPECT_EQ(g_modeInside, 3) << "MENU while the menu runs";
  EXPECT_EQ(ModeIndicatorGet(), kModeReady);
  // Ctrl codes choose by number; Esc leaves.
  struct Case {
    std::deque<uint32_t> keys;
    int answer;
  } cases[] = {{{6913}, 1}, {{6914, key::kEnter}, 7}, {{6920, key::kEsc}, kMenuEscape}};
  for (const Case& c : cases) {
    g_keys = c.keys;
    EXPECT_EQ(PanelMenuRun(outer), c.answer);
  }
  // An outer menu's line and highlight come back after an inner run.
  PanelMenuStart(kPrint, kPrintCount, 3);
  g_keys = {key::kEnter};
  const PanelMenuItem inner[] = {{"Yes", nullptr, nullptr, 7}, {nullptr, nullptr, nullptr, 0}};
  EXPECT_EQ(PanelMenuRun(inner), 7);
  EXPECT_EQ(PanelMenuChosen(), 3);
  PanelMenuShow();
  EXPECT_EQ(Line(1), "Range  Line  Page  Options  Quit");
  EXPECT_EQ(Highlighted(), "Options");
}

}  // namespace
