// The graph setting operations: single settings of the current chart
// changed from the pending registers (chartjournal.h) by the graph commands
// and the add-in host services, each journaled first and reported while
// notification is on.
#pragma once

#include <cstdint>

#include "chartrec.h"

struct RangeDesc;

// Host-service numbers.
constexpr uint16_t kHsChartWordSet = 297;
constexpr uint16_t kHsSeriesFormatChoose = 299;
constexpr uint16_t kHsChartResetCommand = 300;
constexpr uint16_t kHsLabelGroupAssign = 301;
constexpr uint16_t kHsSeriesColourChoose = 302;
constexpr uint16_t kHsAxisFormatWordStore = 420;
constexpr uint16_t kHsSeriesAxisChoose = 780;
constexpr uint16_t kHsSeriesColourFromRange = 782;
constexpr uint16_t kHsLabelRangeAssign = 788;
constexpr uint16_t kHsChartRealSet = 911;
constexpr uint16_t kHsChartTextSet = 1067;

// Reset items of ChartResetCommand.
constexpr int kChartResetAll = 0;
constexpr int kChartResetX = 1;
constexpr int kChartResetRanges = 8;
constexpr int kChartResetOptions = 9;

int SeriesSettingSetAll();
int ChartWordSet();
int ChartRealSet();
int AxisStyleApply();
int ChartTextSet(const char* text);
int SeriesColourChoose();
int SeriesColourFromRange();
int SeriesAxisChoose();
int SeriesFormatChoose();
int LabelRangeAssign();
int LabelGroupAssign();
int ChartDepthFlag0Set();
int ChartDepthFlag1Set();
int ChartDepthFlag2Set();
int ChartDepthStyleSet();
int LabelRangeClear(int series);
int ChartResetCommand();
// ChartRecordClear: the record's watches, hidden names, texts and blocks
// gone, each handed to the journal first.
int ChartRecordClear(ChartSettings* c, int16_t file);
// ChartSlotClearJournaled: the pending slot := n, operation 3 journaled, a
// notification when the slot had a range, then ChartSlotClear.
int ChartSlotClearJournaled(int slot);

// The pending attribute change of the style commands, applied to an axis
// label format word: (value & ~mask) | (bits & mask), then the high byte.
struct ChartAttributeChange {
  uint32_t mask;
  uint32_t bits;
  int16_t highByte;   // -1: unchanged
};
ChartAttributeChange& ChartPendingAttribute();

// The host services: the caller's value goes into its register for the
// call and the register's old value is put back afterwards.
int HsChartWordSet(uint16_t word);
int HsSeriesFormatChoose(uint16_t item);
int HsChartResetCommand(uint16_t item);
int HsLabelGroupAssign(uint16_t item);
int HsSeriesColourChoose(uint16_t item);
int HsAxisFormatWordStore(uint32_t value);
int HsSeriesAxisChoose(uint16_t item);
int HsSeriesColourFromRange(const RangeDesc* range);
int HsLabelRangeAssign(uint16_t item, const RangeDesc* range);
int HsChartRealSet(const uint8_t* real);
int HsChartTextSet(const char* text);

// ChartTextEntry: a text the user entered for chart text n stored under
// the hidden name: a text beginning with a backslash names a cell (the
// name's range; the literal text goes), another text becomes the literal
// text (a copy) and the name's definition goes.
int ChartTextEntry(const char* text, const char* hiddenName, int textNumber);
