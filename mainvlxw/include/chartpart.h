// Formats, fonts and deletion of the parts of a chart.
//
// A visible part of a chart (a series, a point, an axis line, grid lines, a
// title and its frame, the legend, the note texts) is named by its part id
// (0-42) and an index (series, point, axis or first/second). Its format is
// exchanged as a 10-byte ChartFormatDescriptor and changed by a keep mask
// and new bits: each byte becomes (old & keep) | new.
#pragma once

#include <cstdint>

#include "chartrec.h"
#include "chartset.h"
#include "fmtfont.h"

#pragma pack(push, 1)
struct ChartFormatDescriptor {
  uint8_t lineColour;
  uint8_t lineStyle;
  uint8_t lineWidth;
  uint8_t fillPattern;
  uint8_t fillColour;
  uint8_t hatch;
  uint8_t frame[2];
  uint8_t unused;
  uint8_t symbol;     // 0: no symbol
};
#pragma pack(pop)
static_assert(sizeof(ChartFormatDescriptor) == 10);

// Part ids.
constexpr int kChartPartSeries = 0;
constexpr int kChartPartLabels = 1;
constexpr int kChartPartLegendText = 3;
constexpr int kChartPartAxis4 = 4;
constexpr int kChartPartPoint = 6;
constexpr int kChartPart7 = 7;
constexpr int kChartPartXRange = 9;
constexpr int kChartPartPlotFrame = 10;
constexpr int kChartPart11 = 11;
constexpr int kChartPartTitleFrame = 23;
constexpr int kChartPartTitle = 24;
constexpr int kChartPartNoteFrame = 25;
constexpr int kChartPartNote = 26;
constexpr int kChartPartLegendFrame = 27;
constexpr int kChartPartSeriesToo = 28;
constexpr int kChartPartLegend = 29;
constexpr int kChartPartAxisTitle = 30;
constexpr int kChartPartAxisLabels = 31;
constexpr int kChartPartAxis35 = 35;
constexpr int kChartPartAxis36 = 36;
constexpr int kChartPartMajorGrid = 41;
constexpr int kChartPartMinorGrid = 42;

// Setting 67: the options of group 0x72 are stored inverted, bits 0-1 hold a
// three-way choice c stored as c ^ 2 (choice 3 changes nothing).
constexpr uint8_t kChartOptionInverted = 0x72;
constexpr uint8_t kChartChoiceMask = 0x03;

// ChartPartFormatsDefault (chartset.h): the default part formats.
// ChartPartFontSlot: the font slot of a part, -1 when it has none.
int ChartPartFontSlot(int part, int index);

int ChartPartFormatGet(int part, int index, ChartFormatDescriptor* out);
int ChartPartFormatSet(int part, int index, const ChartFormatDescriptor* keep, const ChartFormatDescriptor* set);
// ChartPartColourFromRange: -1 when the colour (q 0 line, 4 fill) or the
// hatch (q 5) of series part index 0 comes from a range; else the getter's
// answer.
int ChartPartColourFromRange(int part, int index, int query, ChartFormatDescriptor* out);
int ChartPartFontSet(const FontDescription* keep, const FontDescription* set, int index, int part);
// ChartPartFontCompare: 1 (equal) or -1 (different) in the high word for the
// text pairs (ids 23 and 25), with the font number in out; 0 and the part's
// font number for the others.
int32_t ChartPartFontCompare(int* out, int field, int index, int part);

// The series' colour and hatch choices with the formats they colour.
int ChartSeriesColourSet(ChartSeriesEntry* e, uint8_t choice);
int ChartSeriesHatchSet(ChartSeriesEntry* e, uint8_t choice);
void ChartSeriesFormatsDefault(ChartSeriesEntry* e);

// Point formats (slices).
uint8_t* ChartPointFormatFind(int point);
int ChartPointFormatAdd(int point, uint8_t** out);

int ChartAxisValueGet(int axis, int kindBit, uint8_t out[10]);
int ChartPlacementGet(int k, uint16_t block[4]);
int ChartPlacementSet(int k, uint8_t bits, const uint16_t* block);
int ChartPlacementModeGet();
int ChartPlacementModeSet(int mode);
int ChartOptionTest(uint8_t bits);
int ChartOptionSet(uint8_t bits, int on);
int ChartChoiceGet(uint16_t* word);
int ChartChoiceSet(int choice);
uint16_t ChartPartValueGet(uint16_t key);
int ChartPartValueSet(uint16_t key, uint16_t value);

int ChartPartDelete(int part, int index);

// The display layer's 14-colour cycle of points.
uint8_t DisplayPointColour(int n);
