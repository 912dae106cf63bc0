// The engine's bridge for the display layer's prompts, driven by queued
// keys: a range or a list of ranges typed into the control panel's field.
#include <gtest/gtest.h>
#include <win/dialogs.h>

#include <map>
#include <string>
#include <vector>

#include "celladdr.h"
#include "displayer.h"
#include "editfield.h"
#include "keyboard.h"
#include "prompt.h"
#include "tree_fixture.h"

namespace {
int g_tones = 0;
}  // namespace

extern "C" void MessageBeep(UINT) { ++g_tones; }

namespace {

int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }

const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key default node=keys
named 0 root
named 1 keys
)";

class DisplayPrompt : public TreeEngineTest {
 protected:
  void SetUp() override {
    g_tones = 0;
    StartEngine(kTree, "displayprompt.tree", {{"Ready", Ready}});
  }
  // The keys of a typed answer and the key that ends it, then the prompt.
  const DisplayPromptAnswer* Ask(uint16_t kind, const char* typed, uint32_t end = key::kEnter,
                                 const RangeBounds* offered = nullptr) {
    for (const char* p = typed; *p; ++p) KeyQueuePut(static_cast<uint8_t>(*p), 1, 0);
    if (end) KeyQueuePut(end, 1, 0);
    DisplayPromptRecord r{};
    r.kind = kind;
    r.prompt = "Ranges:";
    r.one = 1;
    if (offered) {
      r.options = kRangeOptDefault;
      r.defaultRange = *offered;
    }
    return DisplayPromptRun(&r);
  }
};

DisplayPromptRange Cells(unsigned c0, unsigned r0, unsigned c1, unsigned r1) {
  return DisplayPromptRange{uint16_t(r0), 0, uint8_t(c0), uint16_t(r1), 0, uint8_t(c1)};
}

bool Same(const DisplayPromptRange& a, const DisplayPromptRange& b) {
  return +a.firstRow == +b.firstRow && a.firstSheet == b.firstSheet && a.firstColumn == b.firstColumn &&
         +a.lastRow == +b.lastRow && a.lastSheet == b.lastSheet && a.lastColumn == b.lastColumn;
}

TEST_F(DisplayPrompt, AListOfRangesIsTypedWithSeparatorsAndBlanks) {
  struct Case {
    const char* typed;
    std::vector<DisplayPromptRange> want;
  };
  const Case cases[] = {
      {"A1..B2;C3", {Cells(0, 0, 1, 1), Cells(2, 2, 2, 2)}},
      {" A1 , D4..D9 ; B2", {Cells(0, 0, 0, 0), Cells(3, 3, 3, 8), Cells(1, 1, 1, 1)}},
      {"E5", {Cells(4, 4, 4, 4)}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const DisplayPromptAnswer* a = Ask(kPromptKindRangeList, c.typed);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->rangeCount, c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_TRUE(Same(a->ranges[i], c.want[i])) << i;
  }
}

TEST_F(DisplayPrompt, AListWithAnEmptyPartIsNoAnswer) {
  for (const char* typed : {"A1;", "A1;;B2", ";A1", "A1; ;B2", ";"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(Ask(kPromptKindRangeList, typed), nullptr);
  }
}

TEST_F(DisplayPrompt, TheOfferedCellIsTheAnswerOfEnterAndEscapeCancels) {
  const RangeBounds pointer{2, 0, 4, 2, 0, 4};  // C5
  const DisplayPromptAnswer* a = Ask(kPromptKindRangeList, "", key::kEnter, &pointer);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->rangeCount, 1);
  EXPECT_TRUE(Same(a->ranges[0], Cells(2, 4, 2, 4)));
  // A typed character replaces what was offered.
  a = Ask(kPromptKindRangeList, "A1;B1", key::kEnter, &pointer);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rangeCount, 2);
  EXPECT_EQ(Ask(kPromptKindRangeList, "A1", key::kEsc), nullptr);
  // With no key to come (the program ends) the prompt gives up.
  EXPECT_EQ(Ask(kPromptKindRangeList, "A1", 0), nullptr);
}

TEST_F(DisplayPrompt, AMovementKeyPointsAtCellsFromTheCellPointer) {
  // From the cell pointer (A1) the right arrow points at B1, '.' anchors
  // there, and the down arrow stretches the range to B2.
  KeyQueuePut(key::kRight, 1, 0);
  KeyQueuePut('.', 1, 0);
  const DisplayPromptAnswer* a = Ask(kPromptKindRange, "", key::kDown);
  EXPECT_EQ(a, nullptr) << "no Enter yet: the keys ran out";
  KeyQueuePut(key::kRight, 1, 0);
  KeyQueuePut('.', 1, 0);
  KeyQueuePut(key::kDown, 1, 0);
  a = Ask(kPromptKindRange, "");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Same(a->range, Cells(1, 0, 1, 1)));
  // In a list, pointing starts again after a separator.
  KeyQueuePut('A', 1, 0);
  KeyQueuePut('1', 1, 0);
  KeyQueuePut(';', 1, 0);
  KeyQueuePut(key::kRight, 1, 0);
  a = Ask(kPromptKindRangeList, "");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->rangeCount, 2);
  EXPECT_TRUE(Same(a->ranges[0], Cells(0, 0, 0, 0)));
  EXPECT_TRUE(Same(a->ranges[1], Cells(1, 0, 1, 0)));
}

TEST_F(DisplayPrompt, ASingleRangePromptStillTakesOneRange) {
  const DisplayPromptAnswer* a = Ask(kPromptKindRange, "B2..C3");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Same(a->range, Cells(1, 1, 2, 2)));
  EXPECT_EQ(Ask(kPromptKindRange, "B2;C3"), nullptr) << "a list is no single range";
}

}  // namespace
