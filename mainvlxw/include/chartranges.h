// Where a chart's data comes from: the block of filled cells around the
// cell pointer, the layout of a chosen range (where the numbers start, which
// way the series run, X labels, legends and titles), and the assignment of
// ranges to a chart's graph range slots, one slot at a time, as one group
// range spread over the series, or from a selection of several ranges.
//
// Every assignment works on the current chart record (chartset.h) through
// the chart journal (undo kind 2), keeps the slot's range watch in step and
// reports the change while notification is on. All operations return 0 or
// a message number and stop at the first failure; the journal entries
// written before it stay, so the command's undo takes the partial change
// back.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

struct NameItemData;

// ------------------------------------------------ data block detection

// Parts of a detected block.
enum DataBlockPartIndex : int {
  kBlockWhole = 0,
  kBlockData = 1,
  kBlockXLabels = 2,
  kBlockHeadings = 3,
  kBlockTitle1 = 4,
  kBlockTitle2 = 5,
};
constexpr int kBlockPartCount = 6;

// The one detection result of the program; valid from a successful split
// until DataBlockReset.
struct DataBlockResult {
  RangeDesc* parts[kBlockPartCount];   // each points at its own range below
  RangeDesc ranges[kBlockPartCount];
  uint16_t xLabelsFound;
  uint16_t headingFound;
  uint16_t title1Found;
  uint16_t title2Found;
  uint16_t rowsKeep;      // DataRowsKeep
  uint16_t columnsKeep;   // DataColumnsKeep
  uint16_t columns;       // of the whole block
  uint16_t rows;
};

// DataBlockReset: the next DataBlockDetect looks again.
void DataBlockReset();
// DataBlockDetect: unless a result is valid, finds the block around the
// cell pointer and splits it. An empty neighbourhood leaves no result.
void DataBlockDetect();
// DataBlockDetectAt: the same from a given cell (the cell pointer's for
// DataBlockDetect).
void DataBlockDetectAt(CellAddr pointer);
// DataBlockRange: detects; selector 0 answers part 0 (null without a valid
// result); any other selector copies the data part into `out` and answers
// it (null without one).
RangeDesc* DataBlockRange(RangeDesc* out, int selector);
// DataBlockPart: part n (0-5); null without a valid result or for n above 5.
RangeDesc* DataBlockPart(int n);
int DataBlockHasXLabels();
int DataBlockHasHeadings();
// The result record itself (for the chart commands that read its counts).
const DataBlockResult& DataBlockResultGet();

// Strip tests on a range of one sheet (both corners on its sheet). A strip
// that lies wholly or partly outside the sheet is read only where it is
// inside.
int StripEmpty(const RangeDesc* strip);
int StripCount(const RangeDesc* strip);          // filled cells
int TextLikeStrip(const RangeDesc* strip);       // filled, and every filled cell text-like
int RuleStripTest(const RangeDesc* strip);       // two rule labels, or one in one column
int TextStripTest(const RangeDesc* strip);       // filled, no rule strip, text-like
// LabelPrefixOf: the prefix character of the strip's first filled cell (down
// the columns) when it is a label, else 0.
char LabelPrefixOf(const RangeDesc* strip);
// BlockRow, BlockColumn: row or column n of a block (counted from 0 inside
// it) across the block's width or height, into `out`; n may lie past the
// block.
RangeDesc* BlockRow(RangeDesc* out, const RangeDesc* block, int n);
RangeDesc* BlockColumn(RangeDesc* out, const RangeDesc* block, int n);
// StripKeepCount: how many leading cells of a row or column strip stay data
// when its last cell totals the strip (0: no cut).
int StripKeepCount(const RangeDesc* strip, int columnStrip);

// The cell tests of the detection: filled (any content), text-like (a label,
// or a number in one of the date and time formats), a rule label (prefix
// '\'), and the date and time format test.
int CellFilled(CellAddr a);
int DetectTextLikeCell(CellAddr a);
int RuleLabelTest(CellAddr a);
int DateTimeFormatTest(uint8_t formatCode);
// CellFormatCodeOf: the 7-bit number format code of the cell.
uint8_t CellFormatCodeOf(CellAddr a);

// ------------------------------------------------ analysis of a range

// ChartRangeAnalysis: the caller's record; the analysis moves the start to
// the data corner and fills the other cells for the flags it sets.
struct ChartRangeAnalysis {
  CellAddr start;
  CellAddr end;
  CellAddr xStart, xEnd;
  CellAddr legendStart, legendEnd;
  CellAddr title;
  CellAddr title2;
};

// ChartRangeFlags.
constexpr uint16_t kRangeRowwise = 1;
constexpr uint16_t kRangeFirstLineX = 4;
constexpr uint16_t kRangeTitle = 8;
constexpr uint16_t kRangeLegends = 16;
constexpr uint16_t kRangeXLabels = 32;
constexpr uint16_t kRangeTitle2 = 64;

// The orientation of an assignment in progress.
constexpr uint16_t kOrientColumnwise = 0;
constexpr uint16_t kOrientRowwise = 1;
constexpr uint16_t kOrientAutomatic = 2;
// ChartGroupOrientation: read by the analysis and replaced by the
// orientation it chooses when automatic.
extern uint16_t ChartGroupOrientation;

constexpr uint8_t kChartTypeXY = 2;

// ChartRangeOrientation: analyses the range of the record (start and end on
// one sheet, start above and left of end); reads cells only.
void ChartRangeOrientation(ChartRangeAnalysis* analysis, uint16_t* flags, int chartType);
// DataCornerFind: the first number cell of the range by the diagonal search,
// moved up and left over number cells; the start when it holds none.
CellAddr DataCornerFind(CellAddr start, CellAddr end);
// FirstFilledRight, FirstFilledDown: the first filled cell of the n cells
// from the cell; the cell itself when none is filled.
CellAddr FirstFilledRight(CellAddr a, int n);
CellAddr FirstFilledDown(CellAddr a, int n);
// LabelCornerSkip: the data corner of a range with a label row and a label
// column, else the start.
CellAddr LabelCornerSkip(CellAddr start, CellAddr end);
// The cell tests of the analysis: text-like (a label, a number in a date
// format, or a formula with a text result) and a number cell (filled and
// not text-like).
int TextLikeCell(CellAddr a);
int NumberCell(CellAddr a);

// ------------------------------------------------ range assignment

// Group-range slots and the setting that marks automatic ranges.
constexpr int kGraphSlotDataGroup = 54;
constexpr int kGraphSlotLabelGroup = 55;
constexpr int kGraphSlotLegendGroup = 56;
constexpr int kGraphSlotArgSave = 58;
constexpr int kGraphSlotAutoGroup = 59;
constexpr int kGraphSlotTitle = 50;      // text 12 from a cell
constexpr int kGraphSlotTitle2 = 51;     // text 13 from a cell
constexpr int kChartSetAutoRanges = 63;
constexpr int kChartSetOrientBits = 71;  // placement byte with the orientation bits 6-7
constexpr int kChartTextXTitle = 9;
constexpr int kChartTextYTitle = 10;
constexpr int kChartTextTitle = 12;

// Messages.
constexpr uint16_t kMsgChartTitleDefault = 2385;
constexpr uint16_t kMsgChartXTitleDefault = 2386;
constexpr uint16_t kMsgChartYTitleDefault = 2387;
constexpr uint16_t kMsgSeriesLegendWord = 2388;
constexpr uint16_t kMsgSeriesLetters = 2389;


// The range argument of the running graph command: a reference record (a
// range, a name, a temporary range item), null when none. The graph
// commands and the host services fill it; the record stays the caller's.
void ChartRangeArgSet(const void* record);
const void* ChartRangeArg();
// ChartCommandRangeSet: a range becomes the range argument; 0.
int ChartCommandRangeSet(const RangeDesc* range);

// ChartSlotAssignArg: the range argument to the pending slot (9484 for a
// name that holds a value, 9305 for anything that is no range).
int ChartSlotAssignArg();
int ChartSlotAssignArgJournaled();
// SeriesDataRangeAssign: the argument to a data range slot (series entry for
// A-F made), and the chart marked as ranged by hand.
int SeriesDataRangeAssign();
// ChartSlotRangeAssign: the box (in the source's file for a named source)
// to the pending slot, then both cells moved to the next line.
int ChartSlotRangeAssign(int named, int16_t file, CellAddr* first, CellAddr* last);
int RangeArgIsNamed(const void* value);
// GroupRangeAssign: mode 0 data ranges with the first line as X, 1 data
// ranges, above 1 data-label ranges; `fromArgument` takes the argument
// itself as the source; `automatic` analyses it.
int GroupRangeAssign(int mode, int fromArgument, int automatic);
int GroupRangeCommand(int automatic);
int GroupOrientationCommand();
int LegendRangeSpread();
// AutoRangesAssign: the detected data block (null: none) to a chart that
// has no ranges, with the X labels the detection found.
int AutoRangesAssign(const RangeDesc* dataBlock, const RangeDesc* xLabels);

// ------------------------------------------------ several ranges

constexpr int kMultiRangeMax = 50;
// MultiRangeChartAssign: the ranges of the multiple selection to the
// current chart; 0 or the first failing assignment's message.
int MultiRangeChartAssign();
// MultiRangeChartAssignList: the same over a list of ranges.
int MultiRangeChartAssignList(const RangeDesc* ranges, int count);
// SeriesDefaultLegend: message 2388, a blank and letter n of message 2389
// into the buffer (at least 513 bytes).
void SeriesDefaultLegend(int series, char* buffer);
constexpr int kSeriesLegendBuffer = 514;

// ------------------------------------------------ host services

// Services 777, 778, 779, 781: the range argument stored first.
int32_t ChartSlotAssignService(const void* range);
int32_t SeriesDataRangeService(const void* range);
int32_t LegendRangeSpreadService(const void* range);
int32_t GroupOrientationService(const void* range, uint16_t orientation);
// ChartRangeServicesInstall: the services into the host-service table.
void ChartRangeServicesInstall();
