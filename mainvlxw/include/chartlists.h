// The lists of the chart-ranges dialog: one line per series of the current
// chart (with an X line or a closing group line, by list), filled from the
// chart's ranges and legends, and the edits that turn what the user typed
// into a line back into line contents. The dialog's OK handler writes the
// lists back through the graph range assignment.
#pragma once

#include <cstdint>

#include "chain.h"

// Item ids.
constexpr uint16_t kChartListGroupId = 7352;
constexpr uint16_t kChartListSeriesId = 7353;   // + series 0-22
constexpr uint16_t kChartListXId = 7376;

// Label messages.
constexpr uint16_t kMsgListLabelNoLabels = 2393;
constexpr uint16_t kMsgListLabelX = 2394;
constexpr uint16_t kMsgListLabelXY = 2395;
constexpr uint16_t kMsgListLabelSlices = 2396;
constexpr uint16_t kMsgListLabelSeries = 2397;   // + series
constexpr uint16_t kMsgListLabelPie = 2420;      // + series 0-2
constexpr uint16_t kMsgListLabelHloc = 2423;     // + series 0-4
constexpr uint16_t kMsgListNoRange = 2428;
constexpr uint16_t kMsgListGroup = 2429;

constexpr int kChartListDisplayBytes = 80;
constexpr int kChartListRangeBytes = 211;
constexpr int kChartListFixedBytes = 40;

#pragma pack(push, 1)
struct ChartRangeListItem {
  char display[kChartListDisplayBytes];
  uint16_t id;
  char range[kChartListRangeBytes];
};
struct ChartColourHatchItem {
  ChartRangeListItem head;
  char range2[kChartListRangeBytes];
};
struct ChartLegendItem {
  ChartRangeListItem head;
  uint16_t rangeFlag;
};
struct ChartLabelItem {
  ChartRangeListItem head;
  uint16_t position;
  uint16_t flag;
};
struct ChartDataRangeItem {
  ChartRangeListItem head;
  uint16_t formatClass;
  uint16_t secondY;
  uint16_t flag;
};
#pragma pack(pop)
static_assert(sizeof(ChartRangeListItem) == 293 && sizeof(ChartColourHatchItem) == 504);
static_assert(sizeof(ChartLegendItem) == 295 && sizeof(ChartLabelItem) == 297 && sizeof(ChartDataRangeItem) == 299);

// Fill routines of list sources 8-14 and 25; each appends to the list's end
// and answers 0 or 9218 (the items appended so far stay).
int ChartColourHatchList(ChainList* list);   // 8
int ChartLegendList(ChainList* list);        // 9
int ChartLabelList(ChainList* list);         // 10
int ChartDataRangeList(ChainList* list);     // 11
int ChartFixedTextListA(ChainList* list);    // 12
int ChartFixedTextListB(ChainList* list);    // 13
int ChartFixedTextListC(ChainList* list);    // 14
int ChartFixedTextListD(ChainList* list);    // 25

// Line texts.
int SlotRangeText(int slot, char* buffer);   // 1 when the slot has a range
int SeriesSubRangeText(int series, int sub, char* buffer);
int SeriesDataUsable(int series);
// ChartItemLabelBuild: the label of the item's series, then the text (when
// given, or when there is no range) or the first cell of the range.
void ChartItemLabelBuild(int flag, const char* rangeText, const char* text, ChartRangeListItem* item);

// Edits.
int ChartGroupItemSpread(ChainList* list);            // data-label list
int ChartItemRangeEdit(ChainList* list, int n);       // legend list
int ChartItemLegendShow(ChainList* list, int n);

// ChartListSourcesRegister: the fill routines into the dialog manager's
// table of list sources.
void ChartListSourcesRegister();
