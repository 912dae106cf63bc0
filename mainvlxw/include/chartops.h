// The graph setting operations: single settings of the current chart
// changed from the pending registers (chartjournal.h) by the graph commands
// and the add-in host services, each journaled first and reported while
// notification is on.
#pragma once

#include <cstdint>

#include "chartrec.h"

int ChartTextSet(const char* text);
int LabelRangeClear(int series);
// ChartSlotClearJournaled: the pending slot := n, operation 3 journaled, a
// notification when the slot had a range, then ChartSlotClear.
int ChartSlotClearJournaled(int slot);
