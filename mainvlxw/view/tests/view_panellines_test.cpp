// The control panel's prompt lines in the started program: a prompt's text
// with the typed text after it, a long text scrolling to keep its cursor in
// the field, a popped level clearing its line, the wrapped lines of the
// long-prompt area with the cursor moved between them, and the override.
#include <gtest/gtest.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "classicpanel.h"
#include "longprompt.h"
#include "panellines.h"
#include "redisplay.h"
#include "shell.h"
#include "ritext.h"
#include "view_fixture.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

std::string Line(int n) {
  std::string s = PanelLineText(n);
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// The column the cursor was drawn on in a line, -1 none there.
int CursorColumn(int line) {
  int at = -1;
  const int column = PanelLineCursorAt(&at);
  return at == line ? column : -1;
}

class PanelLines : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    while (PanelLineLevel() > 0) PanelLinePop();
    PanelClear();
  }
  void TearDown() override {
    while (PanelLineLevel() > 0) PanelLinePop();
    if (LongPromptAreaIsOpen()) LongPromptAreaClose();
    PanelClear();
    ViewProgram::TearDown();
  }
};

TEST_F(PanelLines, APromptShowsItsTextWithTheTypedTextAndTheCursorAfterIt) {
  PanelLinePush(kPanelLineFarText, 0, "Enter print range: ", 1, 0, 80, 0);
  EXPECT_EQ(PanelLineLevel(), 1);
  EXPECT_EQ(RedisplayLevelGet(), 10) << "the next pass of the panel's hook draws the lines";
  PanelLineRecordSet("A1..B", 0, 5);
  PanelLinesDraw();
  EXPECT_EQ(Line(1), "Enter print range: A1..B");
  EXPECT_EQ(CursorColumn(1), 24) << "the cursor stands after the typed text";
  EXPECT_TRUE(g_currentView.flags[1] & kView2PromptDrawn);

  // A shorter text leaves nothing of the longer one behind.
  PanelLineRecordSet("A", 0, 1);
  PanelLinesDraw();
  EXPECT_EQ(Line(1), "Enter print range: A");
  // No cursor: none is shown.
  PanelLineRecordSet("A1", 0, -1);
  PanelLinesDraw();
  EXPECT_EQ(Line(1), "Enter print range: A1");
  EXPECT_EQ(CursorColumn(1), -1);
}

TEST_F(PanelLines, ThePromptsKindChoosesHowThePanelIsRedrawn) {
  // node kind -> redisplay level: a menu draws over the panel, the choice
  // list's prompt draws the list too, the others clear the lines first.
  const struct {
    uint8_t kind;
    uint16_t level;
  } cases[] = {{4, 10}, {5, 3}, {6, 3}, {11, 3}, {8, 12}, {7, 3}, {12, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(PanelLevelForPromptKind(c.kind), c.level);
    RedisplayLevelSet(4);
    PanelLinePush(kPanelLineFarText, 0, "Name: ", 1, 0, 80, 0, c.kind);
    EXPECT_EQ(RedisplayLevelGet(), c.level);
    PanelLinePop();
  }
  // A choice list already up keeps its own level.
  RedisplayLevelSet(9);
  PanelLinePush(kPanelLineFarText, 0, "Name: ", 1, 0, 80, 0, 5);
  EXPECT_EQ(RedisplayLevelGet(), 9);
  PanelLinePop();
  // A cleared level's prompt is drawn by the panel's pass.
  RedisplayLevelSet(4);
  PanelLinePush(kPanelLineFarText, 0, "Range: ", 1, 0, 80, 0, 6);
  PanelCompletion();
  EXPECT_EQ(Line(1), "Range:");
  EXPECT_EQ(RedisplayLevelGet(), 4);
}

TEST_F(PanelLines, AMessageNumberPromptAndANestedLevelPoppedAgain) {
  // Message 1 is a mode's text: any text of the table will do.
  const char* text = TextById(2);
  ASSERT_NE(text, nullptr);
  PanelLinePush(kPanelLineTextId, 2, nullptr, 1, 0, 255, 0);
  PanelLineRecordSet("", 0, 0);
  PanelLinePush(kPanelLineFarText, 0, "Name:", 2, 0, 255, 0);
  PanelLineRecordSet("ABC", 0, 3);
  PanelLinesDraw();
  EXPECT_EQ(Line(1), std::string(text));
  EXPECT_EQ(Line(2), "Name: ABC");
  EXPECT_EQ(CursorColumn(1), -1) << "only the current level shows its cursor";
  PanelLinePop();
  EXPECT_EQ(PanelLineLevel(), 1);
  PanelLinesDraw();
  EXPECT_EQ(Line(2), "") << "the popped level's line is cleared";
  EXPECT_EQ(Line(1), std::string(text));
  PanelLinePop();
  EXPECT_EQ(PanelLineLevel(), 0);
  PanelLinePop();  // nothing left: nothing happens
  EXPECT_EQ(PanelLineLevel(), 0);
}

TEST_F(PanelLines, PushesPastTheEighthLevelAreMatchedByTheirPops) {
  for (int i = 0; i < 10; ++i) PanelLinePush(kPanelLineFarText, 0, "P", 1, 0, 255, 0);
  EXPECT_EQ(PanelLineLevel(), 8);
  PanelLinePop();
  PanelLinePop();
  EXPECT_EQ(PanelLineLevel(), 8) << "the two pushes past the last record are popped first";
  PanelLinePop();
  EXPECT_EQ(PanelLineLevel(), 7);
}

TEST_F(PanelLines, ALongTextScrollsSoThatTheCursorStaysInTheField) {
  // A 40-character field at column 10: the prompt takes 6 of them.
  PanelLinePush(kPanelLineFarText, 0, "Text: ", 1, 10, 40, 0);
  std::string typed;
  for (int i = 0; i < 300; ++i) typed += static_cast<char>('a' + i % 26);
  struct Case {
    int cursor;
    int firstVisible;
  } cases[] = {{0, 0}, {33, 0}, {34, 1}, {120, 87}, {300, 267}, {100, 100}, {133, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    PanelLineRecordSet(typed.c_str(), 0xFFFF, static_cast<int16_t>(c.cursor));
    PanelLinesDraw();
    EXPECT_EQ(PanelLineFirstVisible(), c.firstVisible);
    const int cursorAt = CursorColumn(1);
    EXPECT_GE(cursorAt, 16);
    EXPECT_LT(cursorAt, 50) << "the cursor stays inside the field";
    EXPECT_EQ(cursorAt, 16 + c.cursor - c.firstVisible);
    const std::string line = PanelLineText(1);
    EXPECT_EQ(line.substr(16, 10), typed.substr(static_cast<size_t>(c.firstVisible), 10));
    EXPECT_EQ(line.substr(50), std::string(kClassicColumns - 50, ' ')) << "nothing past the field";
  }
}

TEST_F(PanelLines, TheLongPromptAreaWrapsTheTextAndTheCursorMovesBetweenItsLines) {
  PanelLinePush(kPanelLineFarText, 0, nullptr, 1, 0, 255, 1);
  std::string typed(200, 'x');
  typed[80] = 'Y';
  PanelLineRecordSet(typed.c_str(), 0, 10);
  EXPECT_EQ(PanelCursorLineMove(1), -1) << "the area is closed: no lines to move between";
  LongPromptAreaOpen();
  ASSERT_EQ(+g_currentView.panelLines, kLongPromptAreaChars / kClassicColumns + 3);
  EXPECT_EQ(PanelLineCount(), kLongPromptAreaChars / kClassicColumns + 3) << "the character window grew with it";
  PanelLineRecordSet(typed.c_str(), 0, 10);
  PanelLinesDraw();
  EXPECT_EQ(PanelLineWrappedCount(), 3);
  EXPECT_EQ(Line(1), typed.substr(0, 80));
  EXPECT_EQ(Line(2), typed.substr(80, 80));
  EXPECT_EQ(Line(3), typed.substr(160));
  EXPECT_EQ(PanelCursorLineMove(-1), -2) << "the first line has none above";
  EXPECT_EQ(PanelCursorLineMove(1), 90);
  PanelLineRecordSet(typed.c_str(), 0xFFFF, 170);
  EXPECT_EQ(PanelCursorLineMove(-1), 90);
  EXPECT_EQ(PanelCursorLineMove(1), -2) << "the last line has none below";
  PanelLineRecordSet(typed.c_str(), 0xFFFF, 150);
  EXPECT_EQ(PanelCursorLineMove(1), 200) << "the last line is shorter: its end";
  // Popping the last level closes the area.
  PanelLinePop();
  EXPECT_FALSE(LongPromptAreaIsOpen());
  EXPECT_EQ(+g_currentView.panelLines, 3);
  EXPECT_EQ(PanelLineCount(), 3);
}

std::string g_overridden;
void TakeRecordSet(const char* text, uint16_t, int16_t) { g_overridden = text; }

TEST_F(PanelLines, AnInstalledRoutineTakesTheTextInstead) {
  PanelLinePush(kPanelLineFarText, 0, "P: ", 1, 0, 255, 0);
  EXPECT_EQ(PanelLineOverrideSet(TakeRecordSet), nullptr);
  PanelLineRecordSet("taken", 0, 0);
  EXPECT_EQ(g_overridden, "taken");
  EXPECT_EQ(PanelLineOverrideSet(nullptr), TakeRecordSet);
  PanelLineRecordSet("shown", 0, 5);
  PanelLinesDraw();
  EXPECT_EQ(Line(1), "P: shown");
}


// The redisplay task's panel hook draws the lines into the character
// window; PANEL_CAPTURE=<folder> keeps a picture of the frame for a look.
TEST_F(PanelLines, TheRedisplayDrawsAPushedPromptIntoTheCharacterWindow) {
  ClassicWindowShow(1);
  PanelLinePush(kPanelLineFarText, 0, "Enter print range: ", 1, 0, 80, 0);
  PanelLineRecordSet("A1..B7", 0, 6);
  ViewRedisplayNow();
  EXPECT_EQ(Line(1), "Enter print range: A1..B7");
  EXPECT_EQ(RedisplayLevelGet(), 4) << "drawn";
  auto* screen = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  ASSERT_NE(screen, nullptr);
  if (screen->cells && screen->columns >= 25 && screen->lines > 1) {
    EXPECT_EQ(std::string(screen->cells + screen->columns, 25), "Enter print range: A1..B7");
  }
  UserFlushPaint();
  if (const char* dir = std::getenv("PANEL_CAPTURE"))
    UserCaptureWindowPng(g_frameHandles.frame, (std::string(dir) + "/panel.png").c_str());
  ClassicWindowShow(0);
}

}  // namespace
