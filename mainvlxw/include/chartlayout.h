// The chart engine's layout, axes and series plotting.
//
// Layout works by subtraction: the plot rectangle starts as the chart frame
// and every placed text takes a band from one side of it; what is left is
// the plot area. Every text of the engine goes through the placement here:
// whether it exists, its angle, alignment and anchor, the records that draw
// it and the band it takes. The axes place their titles, indicators and
// labels the same way and draw tick marks and grid lines; the series steps
// turn every data point into picture elements. Coordinates are picture
// units (chartengine.h).
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "chartaxis.h"
#include "chartengine.h"

// Placement kinds: one word per kind for vertical (row 0) and horizontal
// charts (row 1).
constexpr int kPlaceKinds = 16;
extern const uint16_t ChartPlacementKind[2][kPlaceKinds];
constexpr uint16_t kPlaceAlignMask = 0x001F;
constexpr uint16_t kPlaceTurned = 0x0020;
constexpr uint16_t kPlaceSideMask = 0x00C0;
constexpr uint16_t kPlaceFirstPass = 0x0100;
constexpr uint16_t kPlaceWidest = 0x0200;
constexpr uint16_t kPlaceAlways = 0x8000;
constexpr int kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3;
inline int PlaceSide(uint16_t w) { return (w & kPlaceSideMask) >> 6; }
inline int PlaceAnchorX(uint16_t w) { return (w >> 11) & 3; }
inline int PlaceAnchorY(uint16_t w) { return (w >> 13) & 3; }

constexpr int kKindFirstTitle = 0, kKindSecondTitle = 1, kKindSecondCaption = 2, kKindFirstCaption = 3,
              kKindXTitle = 4, kKindYTitle = 5, kKindY2Title = 6, kKindLegend = 7, kKindCategoryLabels = 8,
              kKindXIndicator = 9, kKindYIndicator = 10, kKindY2Indicator = 11, kKindXNumbers = 12,
              kKindYNumbers = 13, kKindY2Numbers = 14, kKindDataLabels = 15;

// Text classes.
constexpr int kTextFirstTitle = 0, kTextSecondTitle = 1, kTextSecondCaption = 2, kTextFirstCaption = 3,
              kTextAxisTitle = 4, kTextLegend = 5, kTextCategoryLabel = 6, kTextNumberLabel = 7,
              kTextDataLabel = 8, kTextIndicator = 9;

// ChartTextStatus.
constexpr uint8_t kTextNoMore = 3, kTextNoRange = 4, kTextProduced = 5, kTextNumber = 6, kTextEmpty = 11;
// The same under the names the plot primitives use.
constexpr int kChartTextClassAxisTitle = kTextAxisTitle, kChartTextClassLegend = kTextLegend,
              kChartTextClassCategory = kTextCategoryLabel, kChartTextClassNumber = kTextNumberLabel,
              kChartTextClassDataLabel = kTextDataLabel;
constexpr int kChartPlacementDataLabels = kKindDataLabels;
constexpr uint8_t kChartTextEnd = kTextNoMore, kChartTextNoRange = kTextNoRange, kChartTextProduced = kTextProduced,
                  kChartTextNumber = kTextNumber, kChartTextEmpty = kTextEmpty;

// Alignment bits 3-4 across the text line: 1 start, 2 centred, 3 end.
constexpr uint8_t kAlignModeMask = 0x18;
constexpr uint8_t kAlignModeStart = 0x08, kAlignModeCentred = 0x10, kAlignModeEnd = 0x18;

// A width limit of none.
constexpr int32_t kNoWidthLimit = kChartTextNoLimit;
constexpr uint16_t kTitleWidthLimit = 61438;

// The group colour bytes of the three text groups; 254 hides a group.
constexpr int kChartSetTextGroupColour = 68;
constexpr uint8_t kTextGroupHidden = 254;

// Text record opcodes.
constexpr uint8_t kPicOpAlign = 10, kPicOpDirection = 139, kPicOpFont = 140, kPicOpText = 155;
constexpr int kLabelBufferBytes = 514;

// The layout's own state, one instance, cleared by the prepare step. The
// text being placed (ChartEngine().text), the category pitch, the depth
// offsets and the data table's measures are the engine's.
struct ChartLayoutState {
  // The text being placed.
  int styleSlot;
  bool fitting;
  bool measureOnly;        // value-axis labels of the first pass
  int textClass, textIndex;
  // Titles, data table and legend.
  uint16_t topBeforeTitle;
  uint16_t tableBottom;
  uint8_t legendRightFlag;   // bit 7: the reserving mode
  bool legendReserved;
  uint16_t overhang[2];      // left (bottom) and right (top)
  // Axes.
  bool firstPass;
  bool xFirstPass;
  int axisFirst, axisEnd;    // the axis range of the pass: first and end (exclusive)
  uint16_t halfExtent[3];
  uint16_t widest[3];
  uint8_t stagger[3];
  uint8_t markFlags[3];
  uint16_t minorMarks[3];
  uint16_t labelExtent;
  uint16_t xLimit;           // the X axis' limit of a horizontal XY chart
  bool xLimitKept;
  uint16_t savedLeft, savedRight;
  bool savedEdges;
  int16_t zeroCheck;
  long double labelValue;
  bool legendNarrow;
  int formattingAxis;        // the axis whose labels are formatted, -1 none
  uint8_t labelsAcross[3];
  // Category labels.
  uint16_t categorySlotWidth;
  uint16_t categoryRow[2];
  bool categoryOneRow;
  uint16_t categoryWidest;
  // The first bar of the category pitch.
  uint16_t firstBarLeft, firstBarRight;
  // Text sources.
  uint8_t status;
  char label[kLabelBufferBytes];
  uint16_t labelLength;
  // Label cursors: X range (23) and the data label ranges of the series.
  struct Cursor {
    bool open;
    CellAddr start, end;
    unsigned sheet, col, row;
  } cursors[kChartSeriesCount + 1];
};
ChartLayoutState& ChartLayout();
// ChartLayoutReset: the state back to its start (the prepare step).
void ChartLayoutReset();

// Text placement.
int ChartTextPlace(int slot, int textClass, int kind, int32_t widthLimit, int index);
// ChartCentredStart: where a centred text of width g anchored at f with the
// width limit h must start instead (2048, or to end at 63487); -1 when it
// can be centred.
int32_t ChartCentredStart(int32_t f, int32_t g, int32_t h, bool always2048);
int ChartTextPresent(int textClass, int index, const char** text);
int ChartTextAngle(int kind);
uint8_t ChartTextAlign(int kind);
uint16_t ChartTextAnchorX(int kind);
uint16_t ChartTextAnchorY(int kind);
void ChartTextBand(int kind, int slot);
// ChartTextWrite: the records of one text at the anchor (font, alignment
// and direction first when `first`), drawn as ChartEngine().text says;
// answers its width. Without notFirst the text is produced first
// (ChartTextSource); with it the text in the label buffer is written as it
// stands.
int ChartTextWrite(int textClass, int index, int notFirst, int first);
uint16_t ChartTextFit(int32_t limit, int textClass, int index, int16_t angle);
// ChartTextStyle: the style of a class and index becomes the current text
// style. ChartTextStyleSlot and ChartTextStyleFont: its font slot and the
// slot's font number.
void ChartTextStyle(int textClass, int index);
int ChartTextStyleSlot(int textClass, int index);
uint16_t ChartTextStyleFont(int textClass, int index);
int ChartCharWidth();
int ChartLineHeight();
// ChartTextMeasure: the width of n characters of a text in the current
// style along its angle, in picture units.
uint16_t ChartTextMeasure(const char* text, int n);
// ChartTextFitCount: how many characters of the text fit in the width.
int ChartTextFitCount(const char* text, int n, int32_t width, uint16_t* used);

// Category pitch; answers the first bar's left.
uint16_t CategoryPitch();
// LabelOverhangFit: half a label of width w must fit beside the plot.
void LabelOverhangFit(uint16_t w);
void LegendRightReserve();

// The text sources. ChartTextSource: the next text of a class into the
// label buffer (category labels step the X range's cursor by the skip
// factor unless first; data labels open the series' cursor at the engine's
// category 0 and step it after); answers its width.
int ChartTextSource(int notFirst, int index, int angle, int textClass);
uint8_t ChartTextStatus();
int NumberLabelFormat(uint32_t formatWord, uint8_t currency, int32_t width);
int CellLabelText(CellAddr cell);
int CellLabelTextPlain();
int AxisIndicatorCodeOf(int axis);
void AxisScaleMinPush(int axis);
void AxisScaleMaxPush(int axis);
// AxisLabelValue: the value of label i of n of an axis (divided by its
// indicator's power).
long double AxisLabelValue(int axis, int i, int n);

// Tick marks and grid lines.
int AxisLinesDraw();
void AxisMarkPosition(int axis, int index, int extent, int full, int row, uint16_t* x0, uint16_t* y0, uint16_t* x1,
                      uint16_t* y1, int count, int offset2, int offset0);

// Series plotting.
int SeriesPlotLoop();
int AxisValueToCoord(int axis, long double value, bool number, int s, uint16_t* coord);
int AxisClampValue(int axis, bool logarithmic, long double* value);
void ZeroLinesPlot();
// AxisBase: the coordinate bars and stacks of an axis grow from.
uint16_t AxisBase(int axis);

// Chart-picture helpers shared with the picture's neighbours.
// ChartTextBlock: a block of the picture holding a copy of n bytes of a
// text (null when memory is short).
uint8_t* ChartTextBlock(const char* text, int n);
