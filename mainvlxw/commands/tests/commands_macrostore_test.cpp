// The macro commands' store of the value on top of the stack (a text
// becomes ERR; the written flag is raised), and the end of a chart view a
// macro command opened.
#include <gtest/gtest.h>

#include "cellstore.h"
#include "cellwrite.h"
#include "commands.h"
#include "commands_fakes.h"
#include "macro.h"
#include "macronames.h"
#include "attrstore.h"
#include <cstring>
#include <string>
#include "valstack.h"

namespace {

class MacroStore : public ::testing::Test {
 protected:
  // The cell store is emptied and set up again before each test, so the cells the tests write
  // start out empty. Zeroing errorFlags also lowers the written flag, as the first test checks.
  void SetUp() override {
    FakesReset();
    CellStoreClearAll();
    CellStoreInit();
    g_macroErrors.errorFlags = 0;
  }
};

TEST_F(MacroStore, TheTopOfTheStackIsStoredAndATextBecomesErr) {
  struct Case {
    const char* name;
    void (*push)();
    int cellClass;
  };
  // A number keeps its class 2, while the label ends in class 4, the same class as the pushed ERR.
  const Case cases[] = {
      {"a number", [] { VsPushShort(7); }, 2},
      {"a label", [] { VsPushStringCopy("seven"); }, 4},
      {"ERR", [] { VsPushErr(); }, 4},
  };
  int row = 0;
  for (const Case& c : cases) {
    const CellAddr cell = MakeCellAddr(1, 0, static_cast<uint16_t>(row++));
    // Without this the flag raised by the case before would still stand, and the check after the
    // store would prove nothing.
    g_macroErrors.errorFlags = 0;
    EXPECT_EQ(MacroCellWrittenFlag(), 0);
    c.push();
    EXPECT_EQ(MacroCellStoreTop(cell), 0) << c.name;
    EXPECT_EQ(CellContentClass(cell), c.cellClass) << c.name;
    EXPECT_EQ(MacroCellWrittenFlag(), 1) << c.name;
  }
}

// Copies the first n bytes at value into an otherwise zeroed entry, so n must fit the entry's
// value field. For a text those bytes are the pointer itself, not the characters, so the string
// must outlive the entry.
MacroArgEntry Entry(uint16_t type, const void* value, size_t n) {
  MacroArgEntry e{};
  e.type = type;
  std::memcpy(e.value, value, n);
  return e;
}

TEST_F(MacroStore, AnArgumentIsStoredAsItsKindOfValue) {
  const char* text = "forty";
  // Negative, so its width matters: the two bytes read as a wider number over the zeroed rest
  // would give 65524, not -12.
  const int16_t shortValue = -12;
  // Too large for 16 bits: cut to its low half it would come back as 4464.
  const int32_t longValue = 70000;
  const long double real = 2.5L;
  struct Case {
    const char* name;
    MacroArgEntry entry;
    int cellClass;
    long double number;
  };
  const Case cases[] = {
      {"a text", Entry(kArgString, &text, sizeof text), 1, 0},
      {"a literal", Entry(kArgLiteral, &text, sizeof text), 1, 0},
      {"ERR", Entry(0x82, "", 0), 4, 0},
      {"NA", Entry(0x102, "", 0), 5, 0},
      {"a 16-bit number", Entry(0x84, &shortValue, sizeof shortValue), 2, -12},
      {"a 32-bit number", Entry(0x104, &longValue, sizeof longValue), 2, 70000},
      {"a real", Entry(kArgNumber, &real, 10), 2, 2.5L},
      {"a forced real", Entry(kArgNumber | kArgForced, &real, 10), 2, 2.5L},
  };
  int row = 0;
  for (const Case& c : cases) {
    const CellAddr cell = MakeCellAddr(2, 0, static_cast<uint16_t>(row++));
    g_macroErrors.errorFlags = 0;
    // Taken before the store, to show that whatever the store pushes it also takes off again.
    const int depth = VsDepth();
    EXPECT_EQ(MacroCellStoreArg(cell, &c.entry), 0) << c.name;
    EXPECT_EQ(VsDepth(), depth) << c.name;
    EXPECT_EQ(CellContentClass(cell), c.cellClass) << c.name;
    EXPECT_EQ(MacroCellWrittenFlag(), 1) << c.name;
    // Unlike a text taken from the stack, a text argument stays a label, and its body gains the
    // apostrophe prefix.
    if (c.cellClass == 1) {
      EXPECT_EQ(std::string(CellLabelBody(cell)), "'forty") << c.name;
    } else if (c.cellClass == 2) {
      // The push and the pop pair up, so the next case starts at the same depth. The exact
      // comparison holds because -12, 70000 and 2.5 have exact binary forms.
      CellPushValueAt(cell);
      long double v = 0;
      VsPopFloat10(&v);
      EXPECT_EQ(v, c.number) << c.name;
    }
  }
}

TEST_F(MacroStore, AProtectedCellTakesNoArgumentAndTheStackStaysAsItWas) {
  // Kept so that the sheet's default attributes can be put back at the end.
  const uint32_t defaults = SheetDefaultAttrGet(0);
  ASSERT_EQ(SheetDefaultAttrSet(0, defaults | kAttrProtected), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  const CellAddr cell = MakeCellAddr(0, 0, 0);
  const long double real = 4;
  const char* text = "x";
  const MacroArgEntry number = Entry(kArgNumber, &real, 10), label = Entry(kArgString, &text, sizeof text);
  const int depth = VsDepth();
  g_macroErrors.errorFlags = 0;
  // A refused store must leave no trace: stack depth, cell and written flag are all checked after
  // both kinds of argument.
  EXPECT_EQ(MacroCellStoreArg(cell, &number), 9284);
  EXPECT_EQ(MacroCellStoreArg(cell, &label), 9284);
  EXPECT_EQ(VsDepth(), depth);
  EXPECT_EQ(CellContentClass(cell), 0);
  EXPECT_EQ(MacroCellWrittenFlag(), 0);
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
  ASSERT_EQ(SheetDefaultAttrSet(0, defaults), 0);
}

TEST_F(MacroStore, TheChartViewEndsOnlyWhenAMacroCommandOpenedIt) {
  // Clears this one bit and leaves the other state bits alone.
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~kMacStateChartView);
  MacroChartViewEnd();
  EXPECT_FALSE(g_macroErrors.stateWord & kMacStateChartView);
  g_macroErrors.stateWord |= kMacStateChartView;
  MacroChartViewEnd();
  EXPECT_FALSE(g_macroErrors.stateWord & kMacStateChartView) << "the mark goes with the view";
}

}  // namespace
