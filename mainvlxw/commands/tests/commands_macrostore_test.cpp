// The macro commands' store of the value on top of the stack (a text
// becomes ERR; the written flag is raised), and the end of a chart view a
// macro command opened.
#include <gtest/gtest.h>

#include "cellstore.h"
#include "cellwrite.h"
#include "commands.h"
#include "commands_fakes.h"
#include "valstack.h"

namespace {

class MacroStore : public ::testing::Test {
 protected:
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
  const Case cases[] = {
      {"a number", [] { VsPushShort(7); }, 2},
      {"a label", [] { VsPushStringCopy("seven"); }, 4},
      {"ERR", [] { VsPushErr(); }, 4},
  };
  int row = 0;
  for (const Case& c : cases) {
    const CellAddr cell = MakeCellAddr(1, 0, static_cast<uint16_t>(row++));
    g_macroErrors.errorFlags = 0;
    EXPECT_EQ(MacroCellWrittenFlag(), 0);
    c.push();
    EXPECT_EQ(MacroCellStoreTop(cell), 0) << c.name;
    EXPECT_EQ(CellContentClass(cell), c.cellClass) << c.name;
    EXPECT_EQ(MacroCellWrittenFlag(), 1) << c.name;
  }
}

TEST_F(MacroStore, TheChartViewEndsOnlyWhenAMacroCommandOpenedIt) {
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~kMacStateChartView);
  MacroChartViewEnd();
  EXPECT_FALSE(g_macroErrors.stateWord & kMacStateChartView);
  g_macroErrors.stateWord |= kMacStateChartView;
  MacroChartViewEnd();
  EXPECT_FALSE(g_macroErrors.stateWord & kMacStateChartView) << "the mark goes with the view";
}

}  // namespace
