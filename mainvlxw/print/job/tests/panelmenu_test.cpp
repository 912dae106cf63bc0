/*
 * Feeds queued key codes to PanelMenuRun and checks what it answers. An item without a routine
 * answers its own number; an item with one passes that number to the routine, whose answer closes
 * the menu or keeps it open. Queue, routine answer and last argument are globals, since key source
 * and routine are plain functions.
 */
#include <gtest/gtest.h>

#include <deque>

#include "keyboard.h"
#include "panelmenu.h"

namespace {

std::deque<uint32_t> g_keys;
uint32_t nextKey() {
  if (g_keys.empty()) return 0;
  const uint32_t k = g_keys.front();
  g_keys.pop_front();
  return k;
}
uint32_t g_called = 0;
int routineAnswer = 0;
int routine(uint32_t argument) {
  g_called = argument;
  return routineAnswer;
}

struct PanelMenu : ::testing::Test {
  const PanelMenuItem menu[4] = {{"Cancel", nullptr, nullptr, 1},
                                 {"Replace", nullptr, nullptr, 2},
                                 {"Go", nullptr, routine, 0x30007},
                                 {nullptr, nullptr, nullptr, 0}};
  void SetUp() override { PanelMenuKeysSet(nextKey); }
  void TearDown() override {
    PanelMenuKeysSet(nullptr);
    g_keys.clear();
  }
};

TEST_F(PanelMenu, KeysChooseAnItem) {
  struct Case {
    std::deque<uint32_t> keys;
    // Left on the first item wraps to the last, so two of them reach the second. A letter chooses
    // at once, without Enter.
    int answer;
  } cases[] = {
      {{key::kEnter}, 1},
      {{key::kRight, key::kEnter}, 2},
      {{key::kLeft, key::kLeft, key::kEnter}, 2},
      {{key::kEnd, key::kHome, key::kEnter}, 1},
      {{'r'}, 2},
      {{key::kEsc}, kMenuEscape},
  };
  for (const Case& c : cases) {
    g_keys = c.keys;
    EXPECT_EQ(PanelMenuRun(menu), c.answer);
  }
}

TEST_F(PanelMenu, RoutineAnswersDecideWhetherTheMenuStays) {
  struct Case {
    int routine;
    int answer;
    // When the routine's answer ends the menu, Home stays in the queue, which shows that no
    // further key was read.
    size_t keysLeft;
  } cases[] = {{7, 7, 1}, {kMenuClose, -2, 1}, {kMenuAgain, 1, 0}};
  for (const Case& c : cases) {
    routineAnswer = c.routine;
    g_called = 0;
    // G runs the routine; when it keeps the menu open, Home and Enter leave
    // it by the first item.
    g_keys = {'g', key::kHome};
    if (c.routine == kMenuAgain) g_keys.push_back(key::kEnter);
    EXPECT_EQ(PanelMenuRun(menu), c.answer);
    EXPECT_EQ(g_called, 0x30007u);
    EXPECT_EQ(g_keys.size(), c.keysLeft);
    g_keys.clear();
  }
}

}  // namespace
