// The chart engine: turns one chart's settings into a chart picture made of
// a chain of element slots, each pointing at a block of picture records.
// Everything is computed in picture units (0-65535, y upward); the engine
// never draws on a device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chartrec.h"

// Picture units of the chart frame. The right edge is the ones' complement
// of the left inset, so it is one more than the top.
constexpr uint16_t kChartFrameInset = 2048;
constexpr uint16_t kChartFrameLeft = 2048;
constexpr uint16_t kChartFrameBottom = 2048;
constexpr uint16_t kChartFrameTop = 63486;
constexpr uint16_t kChartFrameRight = 63487;
constexpr uint16_t kChartPlotMinimum = 5376;
constexpr uint16_t kChartBandLimitStart = 0xC000;

// Step results.
constexpr int kChartStepNext = 0;
constexpr int kChartStepDone = 1;
constexpr int kChartStepRetry = 2;
constexpr int kChartStepStop = 255;

// Request flags.
constexpr uint8_t kChartRequestPending = 0x01;
constexpr uint8_t kChartRequestView = 0x40;
constexpr uint8_t kChartCompletionAbandoned = 0x04;
constexpr uint8_t kChartCompletionPlayed = 0x80;

// The positions of the settings image the engine reads.
constexpr int kChartSetOrientation = 62;
constexpr int kChartSetStacked = 65;
constexpr int kChartSetChartFlags = 66;
constexpr int kChartSetOptions = 67;
constexpr int kChartSetPlacement = 71;   // placement bytes 71-74
constexpr uint8_t kChartPlacedByUser = 0x30;
constexpr uint8_t kChartAlignEnd = 0x04;

// Events.
constexpr uint16_t kEventChartDraw = 520;
constexpr uint16_t kEventChartElement = 536;

// Messages.
constexpr uint16_t kMsgChartNoMemory = 9334;

// The element slot chain.
constexpr int kChartSlotCount = 251;
constexpr int kChartSlotBytes = 6;
constexpr int kChartSlotTableBytes = kChartSlotCount * kChartSlotBytes;   // 1506
constexpr int kChartHookWords = 17;
constexpr int kChartSeriesCount = 23;
constexpr int kChartEngineTypeMax = 11;
constexpr int kChartStepRows = 11;
constexpr int kChartStepPositions = 18;

// Picture record opcodes and flags the engine writes.
constexpr uint8_t kPicOpLink = 129;
constexpr uint8_t kPicOpGap = 130;
constexpr uint8_t kPicOpPartCode = 137;
constexpr uint8_t kPicOpSlotMark = 160;
constexpr uint8_t kPicOpRect = 167;
constexpr uint8_t kPicOpEnd = 127;
constexpr uint8_t kPicDrawn = 0xA0;
constexpr uint8_t kPicLinkEmpty = 4;
constexpr uint8_t kPicLinkActive = 0xA4;
constexpr uint8_t kPicPartCodeFlags = 162;
constexpr uint8_t kPicSlotMarkFlags = 0xA2;

// Block allocation modes.
constexpr int kChartBlockSlotTable = 12;

// Element kinds whose previous block is freed when they are begun again.
constexpr int kChartKindText = 8;
constexpr int kChartKindCategoryLabels = 9;
constexpr int kChartKindZeroPlane = 11;
constexpr int kChartKindRadarSeries = 17;
constexpr int kChartKindPlaceholder = 18;
constexpr int kChartKindBox = 22;
constexpr int kChartKindPlotFrame = 32;

// SeriesStyle code of an area series.
constexpr uint8_t kSeriesStyleArea = 4;

// A picture reference as the link records carry it: the block's number in
// the high word, the byte offset into its data in the low word. This flat
// build keeps the picture's byte layout and names blocks by number instead
// of by address.
using ChartPicRef = uint32_t;

#pragma pack(push, 1)
struct ChartOutputArea {
  int16_t x0, x1, y0, y1;
  void* display;
  uint8_t kind;            // 0 the chart view, 1 a chart object on a sheet
  uint16_t textStyle;
  uint16_t textTurned;
};

struct ChartDrawRequest {
  uint8_t flags;
  ChartSettings* settings;
  struct ChartEngineWork* work;
  uint16_t engineType;
  uint8_t* picture;        // the slot table's data; null when none
  uint32_t pictureWord;
  uint8_t completion;
  ChartOutputArea* output;
};

struct ChartEngineWork {
  uint16_t numberLabels[3];
  uint16_t pointCount[kChartSeriesCount];
  uint16_t categoryLabels;
  uint16_t seriesWithPoints;
  uint8_t byte;
  uint16_t largestPointCount;
  uint16_t word;
  uint16_t dataLabels[kChartSeriesCount];
  long double dataMin[3], dataMax[3], scaleMin[3], scaleMax[3], step[3], minor[3];
  uint16_t plotLeft, plotTop, plotRight, plotBottom;
};
#pragma pack(pop)

// The data table under the plot: its row height, the row-label column's
// left edge, the header row's height, the plot bottom it needs (the lowest
// row's top) and each series' row top (0: no row yet).
struct ChartTableState {
  uint16_t rowHeight;
  uint16_t left;
  uint16_t headerHeight;
  uint16_t bottom;
  uint16_t leftReserve;
  uint16_t rowTop[kChartSeriesCount];
};

// The text being placed: its angle (0 or 900), alignment (text record 10's
// value), anchor in the engine's coordinates, width limit (kChartTextNoLimit
// for none), measured width, text style id and whether it is drawn.
constexpr int32_t kChartTextNoLimit = -2;
struct ChartTextLayout {
  int16_t angle;
  uint8_t alignment;
  uint16_t x, y;
  int32_t limit;
  int32_t width;
  uint16_t style;
  bool drawn;
  bool placing;
};

// The engine's state, one instance for the program.
struct ChartEngineState {
  uint16_t plotTop, plotBottom, plotLeft, plotRight;
  uint16_t plotWidth, plotHeight, centreX, centreY;
  long double plotBottomReal, plotTopReal, plotLeftReal, plotRightReal;
  uint16_t bandHorizontal, bandVertical;
  uint16_t pixelScale[2];
  uint16_t engineType, plotType, axisLayout, seriesStyleType, spacingType;
  bool horizontal, stacked, effect3d, rows3d, dataTable, axesPresent;
  bool legendRight, legendByUser, plotFrameByUser, joiningLines, openCloseBoxes;
  uint8_t pieOption;
  uint8_t seriesKinds;      // series element kinds to create: 2 (0-1) or 3 (0-2)
  uint8_t firstSeries, endSeries;
  uint8_t style[kChartSeriesCount];
  uint8_t axis[kChartSeriesCount];
  uint8_t colour[kChartSeriesCount];
  uint8_t hatch[kChartSeriesCount];
  uint8_t order[kChartSeriesCount];
  int16_t scaleCode[3];
  int16_t scalePower[3];     // the power of ten of each axis' scale indicator
  uint16_t hookBits[2][kChartHookWords];
  bool hookArmed, hookPending, hooksApplying;
  uint8_t* write;           // the picture write position
  uint8_t* elementStart;
  // 3-D: the depth offsets, and the offsets of the 3-D row being plotted.
  int16_t depthX, depthY;
  int16_t rowX, rowY;
  // The category pitch of the layout: the pitch, the first category's
  // offset from the plot's left edge, the bar group's and one bar's width.
  uint16_t categoryPitch, firstCategoryOffset, barGroupWidth, barWidth;
  uint16_t category;         // the category being plotted
  ChartTableState table;
  ChartTextLayout text;
};
ChartEngineState& ChartEngine();

// The chart being built: its request, settings and work record.
ChartDrawRequest* ChartCurrentRequest();
void ChartCurrentRequestSet(ChartDrawRequest* request);
// ChartViewRequest: the chart view's own request.
ChartDrawRequest* ChartViewRequest();
ChartSettings* ChartEngineSettings();
ChartEngineWork* ChartEngineWorkRecord();
// ChartEngineRunning: the program-wide word marking the engine as running.
uint16_t ChartEngineRunning();

// Entry and control.
int ChartEngineRun();
int ChartEngineSetup();
int ChartStepDriver();
int ChartWindowUpdate();
int ChartDrawRequestPost(ChartDrawRequest* request);    // host service 1046
void ChartElementHookArm();                             // host service 334
int ChartDrawAbandon(int code, int outOfMemory);
int ChartDrawAbandonNoMemory(int code);

// Engine type and shared routines.
int ChartTypeResolve(uint16_t* flagsOut);
constexpr uint16_t kChartOrderHorizontal = 0x01;
constexpr uint16_t kChartOrderStacked = 0x08;
constexpr uint16_t kChartNotDrawn = 0xFFFF;
int ChartPixelScale();
void ChartPlotMetrics();
int ChartRangePresent(int item);
uint8_t SeriesAxisOf(int s);
uint8_t SeriesStyleOf(int s);
void SeriesOrderSort();
void SeriesColours(int s);
// SeriesPointColour: the colour (hatch false) or hatch of a point from the
// next cell of a colour or hatch range: not a number gives `entry`, a number
// its integer part modulo 15 (0 the default, 1-14 the table).
uint8_t SeriesPointColour(bool isNumber, long double value, uint8_t entry, uint8_t deflt, bool hatch);
// SeriesPointExploded: a pie slice number of 100 or more is exploded and
// taken down by 100.
bool SeriesPointExploded(long double* value);
int HlcoVolumePresent();

// The step table.
using ChartStep = int (*)();
extern const ChartStep kChartStepTable[kChartStepRows][kChartStepPositions];
extern const uint8_t kChartStepOrders[2][kChartStepPositions];
int ChartStepRow(int engineType);   // -1 when not drawn

// Steps of this module.
int ChartPrepareStep();
int ChartFinishStep();
int HlcoPlotStep();
int ChartNopStep();
int ChartBeepStep();

// Steps of the layout, axes, scaling, series plotting and picture modules.
int ValueAxisTitlesStep();
int SecondAxisTitlesStep();
int ValueAxesStep();
int TitleStep();
int SubtitleStep();
int SecondCaptionStep();
int CaptionStep();
int LegendStep();
int XValueAxisStep();
int CategoryAxisTitlesStep();
int CategoryLabelsStep();
int PlotAreaStep();
int CategoryPlotStep();
int MixedPlotStep();
int PieChartStep();
int RadarChartStep();
int PlotEdgesKeepStep();
int LegendSecondPassStep();
// ChartDataScan: fills the work record's point counts; 0, or non-zero to
// stop. ChartAxisScale: scales one axis.
int ChartDataScan();
int ChartAxisScale(int axis);
// ChartCategoryAxisDraw: the category axis over the whole plot.
int ChartCategoryAxisDraw();

// Element slots and blocks.
uint8_t* ChartElementBegin(int slot, int kind);
void ChartElementFree(int slot);
uint8_t* ChartElementData(int slot);
void ChartSlotSeek(int slot);
int ChartSlotEntry(int slot);   // the table entry after the drawing order
int ChartSeriesElementSlot(int series, int role);
int ChartSeriesOfSlot(int slot);
struct ChartItem {
  uint8_t itemClass;
  uint16_t index;
};
ChartItem ChartElementItem(int n);
uint32_t ChartElementBudget(int slot, int kind);
uint8_t* ChartBlockAlloc(uint32_t size, int mode);
// ChartBlockRelease also gives back the text block of every text record
// (opcode 155) of the block.
void ChartBlockRelease(uint8_t* block);
// The allocation mode of a text block of a text record.
constexpr int kTextBlockTag = 39;
// ElementTextsRelease: the text blocks of the text records from `from` up
// to `to` are given back and their pointers cleared.
void ElementTextsRelease(uint8_t* from, uint8_t* to);
void ChartPictureFree(uint8_t* table);
void ChartElementsFreeAll();
void ChartElementHooksApply();

// Picture references: a block's data and a byte offset into it.
ChartPicRef ChartPicRefOf(const uint8_t* at);
uint8_t* ChartPicRefTarget(ChartPicRef ref);
uint32_t ChartBlockSize(const uint8_t* block);
// ChartBlockReadable: the bytes from `at` to the end of the live block it
// lies in (a slot table's closing record included); 0 when it lies in none.
uint32_t ChartBlockReadable(const uint8_t* at);
size_t ChartBlocksLive();

// Record writers at the picture write position.
void PicLink(uint8_t flags, ChartPicRef target);
void PicShort(uint8_t op, uint8_t param, uint8_t flags);
void PicByteRecord(uint8_t op, uint8_t byte, uint8_t flags);
void PicWordRecord(uint8_t op, uint16_t word, uint8_t flags);
void PicTwoWords(uint8_t op, uint16_t w1, uint16_t w2, uint8_t flags);
void PicFourWords(uint8_t op, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4, uint8_t flags);
void PicElementRecord(uint16_t id, uint8_t flags);

// The exception that leaves a step when an element block cannot be had.
struct ChartEngineExit {};
