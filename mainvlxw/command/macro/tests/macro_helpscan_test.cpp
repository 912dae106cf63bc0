// The help-context scanner over the loaded @function names and macro
// keywords: F1's topic while an entry is typed, the items F3 and F4 act on,
// and the dialog manager's keyword topics.
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "command.h"
#include "helpscan.h"
#include "keyboard.h"
#include "kwtable.h"
#include "macro_fixture.h"
#include "intl.h"

namespace {

class HelpScan : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    EditFieldFlagsSet(0);
    IntlPunctuationApply(0);
  }
  void TearDown() override {
    IntlPunctuationApply(0);
    MacroTest::TearDown();
  }
  static uint16_t FunctionTopic(const char* name) {
    const int index = FunctionNameIndex(name);
    EXPECT_GE(index, 0) << name;
    return HelpFunctionTopic(index + 1);
  }
};

constexpr uint16_t kModeReady = 1, kModeLabel = 2, kModeValue = 4;
constexpr uint16_t kBeepTopic = 8037, kLetTopic = 8035;

TEST_F(HelpScan, TheTopicComesFromTheLastItemBeforeTheCursor) {
  struct Case {
    const char* text;
    int cursor;  // -1: the end
    uint16_t mode;
    const char* function;  // the @function whose topic it is, or null
    uint16_t topic;        // else this topic
  } cases[] = {
      {"+@SUM(", -1, kModeValue, "SUM", 0},         // '(' starts no item
      {"+@sum(", -1, kModeValue, "SUM", 0},         // names are upper-cased
      {"+@SUM(A1", -1, kModeValue, nullptr, kHelpTopicValue},  // the last item is a reference
      {"+@SUM(A1,@AVG(B1", 9, kModeValue, nullptr, kHelpTopicValue},  // cursor after the ','
      {"+@SUM(A1,@AVG(B1", 14, kModeValue, "AVG", 0},
      {"+@SUMMIT(", -1, kModeValue, nullptr, kHelpTopicFunctions},  // no such @function
      {"+@", -1, kModeValue, nullptr, kHelpTopicFunctions},
      {"+@SUM(\"@AVG(\"", -1, kModeValue, "SUM", 0},  // a quoted string holds no item
      {"{BEEP 2}", -1, kModeLabel, nullptr, kBeepTopic},
      {"abc {LET A1", -1, kModeLabel, nullptr, kLetTopic},
      {"abc {LET A1", 3, kModeLabel, nullptr, kHelpTopicLabel},   // before the brace
      {"{NOSUCHWORD}", -1, kModeLabel, nullptr, kKeywordHelpNone},
      {"\"x {BEEP}\"", -1, kModeLabel, nullptr, kHelpTopicLabel},  // only inside quotes
      {"plain label", -1, kModeLabel, nullptr, kHelpTopicLabel},
      {"", 0, kModeReady, nullptr, kHelpTopicLabel},
      {"+A1*2", -1, kModeValue, nullptr, kHelpTopicValue},
      {"+A1*2", -1, kModeCodeEdit, nullptr, kHelpTopicEditMode},
      {"plain label", -1, kModeCodeEdit, nullptr, kHelpTopicEditMode},
      {"+@SUM(", -1, kModeCodeEdit, "SUM", 0},      // the @function before the mode
  };
  for (const Case& c : cases) {
    const int cursor = c.cursor < 0 ? static_cast<int>(std::strlen(c.text)) : c.cursor;
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(cursor) + " mode " + std::to_string(c.mode));
    const uint16_t want = c.function ? FunctionTopic(c.function) : c.topic;
    EXPECT_EQ(HelpContextScanInMode(c.text, cursor, c.mode), want);
  }
}

TEST_F(HelpScan, TheFunctionTopicTableComesFromTheResourceModule) {
  char dos[300];
  ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR "/Z5WHEAP.DLL", dos, sizeof dos), 0);
  const HINSTANCE module = LoadLibrary(dos);
  ASSERT_GE(module, 32);
  ASSERT_EQ(HelpFunctionTopicsLoad(module), 0);
  FreeLibrary(module);
  // Until the help file supplies the others, every entry is the general
  // topic; an entry out of range reads entry 0.
  for (int entry : {0, 1, 262, 263, -1}) EXPECT_EQ(HelpFunctionTopic(entry), kHelpTopicFunctions) << entry;
  EXPECT_EQ(HelpFunctionTopicsLoad(0), -1);
}

TEST_F(HelpScan, TheItemAtTheCursor) {
  struct Case {
    const char* text;
    int cursor;
    uint16_t key;
    int kind;
    const char* item;
  } cases[] = {
      {"+B2", 3, 0, kItemReference, "B2"},
      {"+B2", 1, 0, kItemReference, "B2"},                 // the cursor at the item's start
      {"+B2+", 4, 0, kItemNone, ""},
      {"+B2+", 4, key::kF4, kItemReference, "B2"},         // F4 just after an operator
      {"+B2+", 4, key::kF3, kItemName, ""},                // F3 there: a place for a name
      {"+@SUM(", 6, key::kF3, kItemName, ""},
      {"+@SUM(A1,", 9, key::kF3, kItemName, ""},
      {"+@SUM(A1)", 9, key::kF3, kItemNone, ""},           // not after an operator
      {"+@SUM(A1..B3)", 5, 0, kItemFunction, "SUM"},
      {"+@SUM(A1..B3)", 8, 0, kItemReference, "A1..B3"},   // '..' stays in the range
      {"+\"x+y\"&C4", 4, 0, kItemNone, ""},                // inside a quoted string
      {"+\"x+y\"&C4", 9, 0, kItemReference, "C4"},
      {"+<<BUDGET.VW3>>A:B2*2", 17, 0, kItemName, "<<BUDGET.VW3>>A:B2"},  // the file part kept
      {"+SALES*3", 3, 0, kItemName, "SALES"},
      {"+A1..", 5, 0, kItemName, "A1.."},                  // not a complete reference
      {"{DOWN 3}", 3, 0, kItemKeyword, "DOWN"},            // a label's keyword
      {"abc", 2, 0, kItemNone, ""},
      {"abc", 3, key::kF3, kItemNone, ""},                 // a label has no place for a name
      {"", 0, key::kF4, kItemNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.cursor) + " key " + std::to_string(c.key));
    int at = c.cursor, length = -1, parsed = -2;
    RangeDesc range{};
    EXPECT_EQ(ItemAtCursor(c.text, &at, &length, &range, &parsed, c.key), c.kind);
    if (c.kind != kItemNone) {
      EXPECT_EQ(std::string(c.text + at, static_cast<size_t>(length)), c.item);
    }
  }
}

TEST_F(HelpScan, AReferenceComesBackParsed) {
  int at = 4, length = 0, parsed = -2;
  RangeDesc range{};
  ASSERT_EQ(ItemAtCursor("+B2+", &at, &length, &range, &parsed, key::kF4), kItemReference);
  EXPECT_EQ(parsed, kParseCell);
  EXPECT_EQ(CellAddr(range.start), MakeCellAddr(1, 0, 1));
  at = 3;
  ASSERT_EQ(ItemAtCursor("+A1..C3", &at, &length, &range, &parsed, 0), kItemReference);
  EXPECT_EQ(parsed, kParseRange);
  EXPECT_EQ(CellAddr(range.start), MakeCellAddr(0, 0, 0));
  EXPECT_EQ(CellAddr(range.end), MakeCellAddr(2, 0, 2));
}

TEST_F(HelpScan, ADotArgumentSeparatorEndsAnItemButTwoDotsDoNot) {
  IntlPunctuationApply(1);  // ',' decimals, '.' between arguments
  int at = 8, length = 0;
  EXPECT_EQ(ItemAtCursor("+@MAX(A1.B2..C3)", &at, &length, nullptr, nullptr, 0), kItemReference);
  EXPECT_EQ(std::string("+@MAX(A1.B2..C3)" + at, static_cast<size_t>(length)), "A1");
  at = 10;
  EXPECT_EQ(ItemAtCursor("+@MAX(A1.B2..C3)", &at, &length, nullptr, nullptr, 0), kItemReference);
  EXPECT_EQ(std::string("+@MAX(A1.B2..C3)" + at, static_cast<size_t>(length)), "B2..C3");
  EXPECT_EQ(ItemBeforeCursor("+@MAX(A1.B2..C", 14), 5);
  EXPECT_EQ(HelpContextScanInMode("+@MAX(A1.", 9, kModeValue), kHelpTopicValue);
}

TEST_F(HelpScan, TheItemBeforeTheCursorEndsThere) {
  EXPECT_EQ(ItemBeforeCursor("+SALES*3", 6), 5);
  EXPECT_EQ(ItemBeforeCursor("+SALES*3", 4), 3);  // the scan stops at the cursor
  EXPECT_EQ(ItemBeforeCursor("+SALES*3", 7), 0);  // an operator ends at the cursor
  EXPECT_EQ(ItemBeforeCursor("+@SU", 4), 2);
  EXPECT_EQ(ItemBeforeCursor("", 0), 0);
}

TEST_F(HelpScan, TheDialogManagersKeywordTopics) {
  // The list boxes ask with "@" or "{" before an item's text; the text is
  // taken to `count` bytes only.
  EXPECT_EQ(KeywordHelpTopic("@SUM", 4, kModeCodeEdit), FunctionTopic("SUM"));
  EXPECT_EQ(KeywordHelpTopic("{BEEP", 5, kModeLabel), kBeepTopic);
  EXPECT_EQ(KeywordHelpTopic("{BEEPXYZ", 5, kModeLabel), kBeepTopic);
  EXPECT_EQ(KeywordHelpTopic("abc", 3, kModeCodeEdit), kHelpTopicEditMode);
  EXPECT_EQ(KeywordHelpTopic(nullptr, 3, kModeLabel), kHelpTopicLabel);
}

}  // namespace
