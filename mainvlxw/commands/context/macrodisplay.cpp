// What the macro commands that change the screen undo again: the chart
// view a macro command opened ends before a message, a prompt or another
// view takes the screen.
#include "chartcurrent.h"
#include "commands.h"

void MacroChartViewEnd() {
  if (!(g_macroErrors.stateWord & kMacStateChartView)) return;
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~kMacStateChartView);
  ChartViewEnd();
}
