// The panel format printer's directives and boxes, and the number, list and
// width prompts driven by a list of keys and typed texts.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "classicpanel.h"
#include "panelprint.h"

namespace {

// substr clips at the end of the line, so a short line gives fewer than n characters, but it
// throws if the column lies beyond the line's end.
std::string at(int line, int column, size_t n) { return std::string(PanelLineText(line)).substr(size_t(column), n); }

class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    ClassicWindowResize(0, 24);
    // The panel's text and attribute live outside the fixture, so what one test leaves must be
    // wiped before the next.
    PanelClear();
    PanelAttributeSet(0);
  }
  void TearDown() override { ClassicWindowResize(1, 0); }
};

TEST_F(Panel, APositionedTextStartsAtItsColumnAndLine) {
  // The number before the dot is the column and the one after it the line, both from 0.
  PanelPrintf("%58.6@%fs", {"Top"});
  EXPECT_EQ(at(6, 58, 4), "Top ");
  EXPECT_EQ(at(6, 55, 3), "   ");
}

TEST_F(Panel, DirectivesTable) {
  struct Case {
    const char* format;
    std::vector<PanelArg> args;
    const char* want;
  };
  // The cut text is ten characters plus three dots, 13 in all, so the width limits the text and
  // not the result. A star takes the width from the arguments: 8 leaves five fill dots after Abc.
  // An integer directive with no argument left prints 0.
  const Case cases[] = {
      {"%10~fs", {"ABCDEFGHIJKLMN"}, "ABCDEFGHIJ..."},
      {"%10~fs", {"ABCDEFGH"}, "ABCDEFGH"},
      {"[%zd]", {0}, "[]"},
      {"[%zd]", {42}, "[42]"},
      {"%d", {-7}, "-7"},
      {"%u", {65535}, "65535"},
      {"%ld!", {70000}, "70000!"},
      {"%*_fs|", {8, "Abc"}, "Abc.....|"},
      {"%3wx", {'-'}, "---x"},
      {"%c%c", {'o', 'k'}, "ok"},
      {"%2b", {"xyz"}, "xy"},
      {"%k%%", {}, "%"},
      {"%d %d", {5}, "5 0"},
  };
  for (const Case& c : cases) {
    PanelClear();
    PanelPrintfArgs(c.format, c.args.data(), c.args.size());
    // One more column than the text is compared, so a stray character right after it fails the
    // case too.
    EXPECT_EQ(at(0, 0, std::string(c.want).size() + 1), std::string(c.want) + " ") << c.format;
  }
}

TEST_F(Panel, FlagRightEndsTheTextAtTheCurrentColumn) {
  PanelPrintf("%20.3@%-fs", {"abc"});
  // The text occupies columns 17 to 19, ending just before the current column 20; the blanks at 16
  // and 20 prove both edges.
  EXPECT_EQ(at(3, 16, 5), " abc ");
}

TEST_F(Panel, TheRoutineDirectiveGetsItsNumbersAndTakesItsOwnArgument) {
  // Static because the lambda has to convert to a plain function pointer and so cannot capture a
  // local.
  static int seen[3];
  PanelRoutine r = [](int n1, int n2, uint16_t flags, PanelArgCursor* args, const char**) {
    seen[0] = n1;
    seen[1] = n2;
    seen[2] = flags;
    // The routine takes "xy" from the shared cursor itself. If it did not, the following %d would
    // get the text in place of 9.
    PanelTextWrite(static_cast<const char*>(args->take().pointer));
  };
  PanelPrintf("%4.2-^|%d", {r, "xy", 9});
  EXPECT_EQ(seen[0], 4);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[2], kPanelFlagRight);
  EXPECT_EQ(at(0, 0, 4), "xy|9");
}

TEST_F(Panel, ANewlinePastTheLastLineWrapsToLineFour) {
  ClassicWindowResize(1, 0);
  PanelPrintf("%0.2@a\nb");
  EXPECT_EQ(at(2, 0, 1), "a");
  EXPECT_EQ(at(4, 0, 1), "b");
  PanelPrintf("%0.0@c\nd");
  EXPECT_EQ(at(1, 0, 1), "d");
}

TEST_F(Panel, AttributeDirectiveColoursWhatFollows) {
  PanelPrintf("a%2ab%0ac");
  // The directive takes up no column, so a, b and c stand at 0, 1 and 2.
  EXPECT_EQ(PanelAttributeAt(0, 0), 0);
  EXPECT_EQ(PanelAttributeAt(0, 1), 2);
  EXPECT_EQ(PanelAttributeAt(0, 2), 0);
}

TEST_F(Panel, BoxesInTheSingleAndDoubleSets) {
  EXPECT_EQ(PanelBox(2, 1, 3, 1, 0, 2), 0);
  const std::string top = at(1, 1, 5), middle = at(2, 1, 5), bottom = at(3, 1, 5);
  // The bytes are the line-drawing characters of code page 437.
  EXPECT_EQ(top, std::string("\xDA\xC4\xC4\xC4\xBF"));
  EXPECT_EQ(middle, std::string("\xB3   \xB3"));
  EXPECT_EQ(bottom, std::string("\xC0\xC4\xC4\xC4\xD9"));
  EXPECT_EQ(PanelAttributeAt(1, 1), 2);
  // The box was drawn in attribute 2, yet the panel's current attribute is what it was before.
  EXPECT_EQ(PanelAttributeGet(), 0);
  // With no inner lines the bottom edge follows the top directly.
  PanelBox(10, 1, 2, 0, kPanelBoxDouble, 0);
  EXPECT_EQ(at(1, 9, 4), std::string("\xC9\xCD\xCD\xBB"));
  EXPECT_EQ(at(2, 9, 4), std::string("\xC8\xCD\xCD\xBC"));
}

// ------------------------------------------------------------ prompts
std::deque<uint32_t> g_keys;
// A null entry plays a cancelled text input, and so does an empty queue.
std::deque<const char*> g_typed;
int g_beeps = 0;
std::vector<int> g_widths;
uint16_t g_widthFlags = 0;

// The entries are positional and must follow the member order of PanelPromptSeams. The lambdas
// capture nothing, as function pointers require, and so work on the globals above.
const PanelPromptSeams kSeams = {
    []() -> uint32_t {
      // A 0 tells the prompt that the keys have run out, which it treats as a cancel; a script
      // that is too short therefore ends the prompt.
      if (g_keys.empty()) return 0;
      const uint32_t k = g_keys.front();
      g_keys.pop_front();
      return k;
    },
    [](const char*, char* buffer, int size, int) -> char* {
      if (g_typed.empty() || !g_typed.front()) {
        // The null is used up, so it cancels one input and not those after it.
        if (!g_typed.empty()) g_typed.pop_front();
        return nullptr;
      }
      snprintf(buffer, size_t(size), "%s", g_typed.front());
      g_typed.pop_front();
      return buffer;
    },
    [] { ++g_beeps; },
    nullptr,
    []() -> uint16_t { return g_widthFlags; },
    [](int w) { g_widths.push_back(w); }};

class Prompts : public Panel {
 protected:
  void SetUp() override {
    Panel::SetUp();
    g_keys.clear();
    g_typed.clear();
    g_beeps = 0;
    g_widths.clear();
    g_widthFlags = 0;
    PanelPromptSeamsSet(&kSeams);
  }
  void TearDown() override {
    // Taken out before the base class tears down, so that no later test reads keys from these
    // queues.
    PanelPromptSeamsSet(nullptr);
    Panel::TearDown();
  }
};

TEST_F(Prompts, TheListLeavesOutZerosAndRepeatsOfTheFirst) {
  const int16_t v[] = {10, 0, 10, 12};
  char text[64];
  PanelNumbersText(v, 4, text, sizeof text);
  EXPECT_STREQ(text, "10;12");
  int16_t w[] = {10, 0, 10, 12};
  g_keys = {12};
  PanelNumbersPrompt("Pages:", w, 4, 1, 100);
  EXPECT_NE(std::string(PanelLineText(1)).find("Pages: 10;12"), std::string::npos);
}

TEST_F(Prompts, AStepPastTheMaximumBeepsAndKeepsTheValue) {
  int16_t v[] = {95, 3};
  // 19 steps by ten: 95 + 10 = 105 is over 100, so it beeps. A refused step does not clear the
  // other values either, and the 3 survives the Enter, 11.
  g_keys = {19, 11};
  EXPECT_EQ(PanelNumbersPrompt("", v, 2, 1, 100), 0);
  EXPECT_EQ(g_beeps, 1);
  EXPECT_EQ(v[0], 95);
  EXPECT_EQ(v[1], 3);
}

TEST_F(Prompts, StepsTable) {
  struct Case {
    std::vector<uint32_t> keys;
    int16_t first;
    int beeps;
  };
  // From 50, key 4 adds one, 3 takes one off, 19 adds ten and 20 takes ten off. Four of the last
  // reach the minimum of 10 exactly; a fifth would give 0 and beeps.
  const Case cases[] = {
      {{4, 11}, 51, 0},  {{3, 3, 11}, 48, 0}, {{19, 11}, 60, 0},
      {{20, 20, 20, 20, 11}, 10, 0},          {{20, 20, 20, 20, 20, 11}, 10, 1},
      {{6151, 6162}, 51, 0},  // the program's own key codes of Right and Enter
  };
  for (const Case& c : cases) {
    int16_t v[] = {50, 7, 9};
    g_keys.assign(c.keys.begin(), c.keys.end());
    g_beeps = 0;
    EXPECT_EQ(PanelNumbersPrompt("", v, 3, 10, 100), 0);
    EXPECT_EQ(v[0], c.first);
    EXPECT_EQ(v[1], 0) << "a step clears the other values";
    EXPECT_EQ(g_beeps, c.beeps);
  }
}

TEST_F(Prompts, EscapeAfterStepsPutsEveryValueBack) {
  int16_t v[] = {50, 7, 9};
  // The two steps have already set the later values to 0, so Escape can only restore 7 and 9 from
  // a copy made before the first step.
  g_keys = {4, 4, 12};
  EXPECT_EQ(PanelNumbersPrompt("", v, 3, 1, 100), -1);
  EXPECT_EQ(v[0], 50);
  EXPECT_EQ(v[1], 7);
  EXPECT_EQ(v[2], 9);
}

TEST_F(Prompts, ATypedListIsParsedWithEmptyPartsTakingTheFirst) {
  struct Case {
    const char* typed;
    int result;
    std::vector<int16_t> want;
  };
  // Values not typed at all become 0, unlike an empty part between semicolons. A refused list must
  // leave the whole array as it was, so nothing may be stored until every part has passed.
  const Case cases[] = {
      {"5;;7", 0, {5, 3, 7, 0}},    // the empty part is the first value before the answer
      {"12", 0, {12, 0, 0, 0}},
      {"5;200", -1, {3, 4, 5, 6}},  // refused, then cancelled
      {"1;2;3;4;5", -1, {3, 4, 5, 6}},
      {"x", -1, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    int16_t v[] = {3, 4, 5, 6};
    g_keys = {'5'};
    // The null is reached only after a refusal, when the prompt asks again; it ends that second
    // round.
    g_typed = {c.typed, nullptr};
    g_beeps = 0;
    EXPECT_EQ(PanelNumbersPrompt("", v, 4, 1, 100), c.result) << c.typed;
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), c.want) << c.typed;
    EXPECT_EQ(g_beeps, c.result == 0 ? 0 : 1) << c.typed;
  }
}

TEST_F(Prompts, NumberPromptAnswers) {
  struct Case {
    std::vector<uint32_t> keys;
    std::vector<const char*> typed;
    int measurement;
    int result;
    int16_t value;
    int beeps;
  };
  // A result of 0 means a value was taken, 1 that an empty answer left it unchanged and -1 that
  // the prompt was cancelled. The limits are inclusive: 1in reads as 1000, the maximum, and
  // passes.
  const Case cases[] = {
      {{11}, {}, 0, 0, 40, 0},                       // Enter takes the shown value
      {{'7'}, {"75"}, 0, 0, 75, 0},
      {{'7'}, {"2000", "60"}, 0, 0, 60, 1},          // outside the limits: again
      {{'7'}, {"abc", "16"}, 0, 0, 16, 1},           // no number is not a zero
      {{12}, {""}, 0, 1, 40, 0},                     // Escape empties; empty is unchanged
      {{12}, {nullptr}, 0, -1, 40, 0},
      {{6, 12}, {nullptr}, 0, -1, 40, 1},            // a control key beeps
      {{'1'}, {"1in"}, 1, 0, 1000, 0},
      {{'1'}, {"9qq", "0.5in"}, 1, 0, 500, 1},
      {{}, {}, 0, -1, 40, 0},                        // no keys at all: cancelled
  };
  for (const Case& c : cases) {
    int16_t v = 40;
    g_keys.assign(c.keys.begin(), c.keys.end());
    g_typed.assign(c.typed.begin(), c.typed.end());
    g_beeps = 0;
    EXPECT_EQ(PanelNumberPrompt("Size:", &v, 15, 1000, c.measurement), c.result);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(g_beeps, c.beeps);
  }
}

TEST_F(Prompts, WidthStepsAreSetLiveAndPutBackOnEscape) {
  g_widthFlags = kWidthLive | kWidthUpDown;
  g_keys = {4, 2, 3, 11};
  const uint32_t r = PanelWidthPrompt("Width:", 9, 1, 240);
  // The high word is the width and the low word the outcome. Starting at 9, the steps give 10, 11
  // and 10, each set at once.
  EXPECT_EQ(r >> 16, 10u);
  EXPECT_EQ(r & 0xFFFF, 0u);
  EXPECT_EQ(g_widths, (std::vector<int>{10, 11, 10}));
  g_widths.clear();
  g_keys = {4, 4, 12};
  EXPECT_EQ(PanelWidthPrompt("Width:", 9, 1, 240) & 0xFFFF, 0xFFFFu);
  // After 10 and 11 the starting width 9 is set once more, since the live steps had already
  // changed it.
  EXPECT_EQ(g_widths, (std::vector<int>{10, 11, 9}));
  g_widthFlags = 0;
  g_widths.clear();
  g_keys = {1, 11};
  EXPECT_EQ(PanelWidthPrompt("Width:", 9, 1, 240), (9u << 16) | 1u) << "up steps only with the flag";
  // The count was not reset between the three prompts, so this also shows that the first two never
  // beeped.
  EXPECT_EQ(g_beeps, 1);
  EXPECT_TRUE(g_widths.empty());
}

}  // namespace
