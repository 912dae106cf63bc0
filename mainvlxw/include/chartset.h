// Services on the chart settings record (chartrec.h): the settings by
// number, the range slots of a chart and the hidden range names that hold
// them, the series entries and the font slots.
//
// A chart's graph ranges are not kept in its record: each is a hidden range
// name of the owning file, named from the chart's identity and the range's
// slot number, so that the ranges move with insertions and deletions like
// every other range name. Such names begin with byte 25, which no name a
// user types can contain.
#pragma once

#include <cstdint>

#include "chartrec.h"
#include "chartsvc.h"
#include "pool.h"

struct NameItemData;

// Range slots (GraphParam), 0-180.
constexpr int kGraphParamCount = 181;
constexpr int kGraphSlotColour = 3;        // 3-8 colour ranges of series A-F
constexpr int kGraphSlotHatch = 10;        // 10-15 hatch ranges
constexpr int kGraphSlotSixth = 16;        // 16-21
constexpr int kGraphSlotData = 25;         // 25-30 data ranges
constexpr int kGraphSlotX = 31;            // the X range
constexpr int kGraphSlotLabels = 32;       // 32-37 data-label ranges
constexpr int kGraphSlotText = 38;         // 38-53 text n as a cell reference
constexpr int kGraphSlotSource = 59;       // the range a named chart was made from
constexpr int kGraphSlotSeriesG = 66;      // 66-150 series G-W, five slots each
constexpr int kGraphSeriesFirstWide = 6;   // series G
constexpr int kGraphSeriesX = 23;          // ChartItemSlot's series number of the X range

// Sub-ranges of a series.
constexpr int kGraphSubData = 0, kGraphSubLabels = 1, kGraphSubColour = 2, kGraphSubHatch = 3,
              kGraphSubLegend = 4, kGraphSubSixth = 5;

// Positions of the settings image (setting numbers).
constexpr int kChartSetFace = 0;           // 0-2 face and style of text groups 0-2
constexpr int kChartSetColour = 3;         // 3-8 colour choice of series A-F
constexpr int kChartSetHatch = 10;         // 10-15 hatch choice
constexpr int kChartSetSixth = 16;         // 16-21
constexpr int kChartSetSize = 22;          // 22-24 size choice of text groups
constexpr int kChartSetAxisFlags = 75;     // 75-77 axis flag bytes
constexpr int kChartSetValueAxis = 43;     // 43-48
constexpr int kChartSetKind = 49;          // 49-54 series kind of A-F
constexpr int kChartSetLabelPos = 55;      // 55-60
constexpr int kChartSetNewKind = 78;       // kind of a new entry of series G-W
constexpr int kChartSetTexts = 199;        // 199-262: 16 texts, pool far pointers
constexpr int kChartTextCount = 16;
constexpr int kChartSetFormatWords = 263;  // 3 x 32 bits
constexpr int kChartSetWords = 275;        // word n at 275 + 2n
constexpr uint32_t kChartFormatGeneral = 113;

// Font slots.
constexpr int kChartFontSlotSeriesLabel = 5;   // copied into a new series entry
constexpr int kChartFontSlotSeries = 17;       // 17 + s: the entry of series s

// ChartTypeCode values that choose formats.
constexpr uint8_t kChartTypeCount = 12;

// The current chart record: the one the chart commands, the ranges dialog,
// the chart engine and the property service read and change. Null when none.
extern ChartSettings* CurrentChartRecord;

// Settings by number. Byte n (0-330), word n at 275 + 2n, real n at
// 79 + 10n, format word n at 263 + 4n.
uint8_t ChartSettingByte(const ChartSettings* c, int n);
void ChartSettingByteStore(ChartSettings* c, int n, uint8_t value);
uint16_t ChartSettingWord(const ChartSettings* c, int n);
void ChartSettingWordStore(ChartSettings* c, int n, uint16_t value);
long double ChartSettingReal(const ChartSettings* c, int n);
void ChartSettingRealStore(ChartSettings* c, int n, long double value);
uint32_t ChartFormatWord(const ChartSettings* c, int n);
void ChartFormatWordStore(ChartSettings* c, int n, uint32_t value);
// Text n (0-15) of the image; null when none.
char* ChartTextGet(const ChartSettings* c, int n);
void ChartTextStore(ChartSettings* c, int n, char* text);

// GraphRecordReset: chartsvc.h.

// ChartFlagTest: 1 when the current record's flag byte of axis n has any
// bit of the mask.
int ChartFlagTest(int axis, uint8_t mask);
// ChartItemSlot: the range slot of sub-range k of series s (s 23 and k 0:
// the X range).
int ChartItemSlot(int series, int sub);
ChartSeriesEntry* ChartFindEntry(const ChartSettings* c, int series);

// Hidden range names (at most 15 characters). GraphRangeNameMake and
// CurrentChartRangeName build into one fixed buffer that the next call
// overwrites.
constexpr int kGraphNameMax = 16;
constexpr char kGraphKindLetter = 'G';
constexpr uint8_t kHiddenNameByte = 25;
const char* GraphRangeNameMake(int slot, const ChartSettings* c);
const char* CurrentChartRangeName(int slot);
// GraphRangeNameIndexed: the indexed form with a kind letter; kind 25 is
// followed by the byte n + 1. The buffer takes kGraphNameMax bytes.
char* GraphRangeNameIndexed(uint8_t index, int slot, char kind, char* buffer);
// GraphRangeNameDecode: 1 and the index, slot and chart id (0 unless the
// index is 0) when the name is a chart's hidden range name, else 0.
int GraphRangeNameDecode(const char* name, uint8_t* index, int* slot, uint16_t* chartId);

// GraphNameLookup: the range item of slot n of the record in that file;
// null when the name does not exist or is undefined.
NameItemData* GraphNameLookup(int slot, int16_t file, const ChartSettings* c);
// ChartRangeLookup: the item of slot n of the current record in the file of
// the sheet in the current pane; null when unset.
NameItemData* ChartRangeLookup(int slot);
NameItemData* ChartSeriesRangeLookup(int series, int sub);

// Series entries.
int ChartSeriesEntryAdd(ChartSettings* c, int series);      // 0 or 9218
int ChartSeriesEntryRemove(ChartSettings* c, int series);   // 0 or 9218
int ChartSeriesAlwaysFilled(const ChartSettings* c, int series);
// ChartSeriesFormatClass: 2 fill format, 1 area, 0 line format.
int ChartSeriesFormatClass(const ChartSettings* c, uint8_t kind, int series);
// The colour table entry of a colour choice, and the hatch of a hatch choice.
uint8_t ChartSeriesColour(uint8_t choice, int series);
uint8_t ChartSeriesHatch(uint8_t choice);

// Font slots 0-16 of the block, 17 + s of series s's entry.
uint16_t ChartFontSlotGet(const ChartSettings* c, int slot);
int ChartFontSlotSet(ChartSettings* c, int slot, uint16_t font);
int ChartFontSlotsEnsure(ChartSettings* c);
int ChartPartFormatsEnsure(ChartSettings* c);

// ChartTextsDuplicate: each non-null text of n consecutive image text
// fields from text `first` becomes a copy of its own; 9218 when memory runs
// out, that field and every later one then null.
int ChartTextsDuplicate(ChartSettings* c, int first, int n);

// Neighbours in the chart layer, called by name.
// ChartTextGroupApply: gives every font slot of text group g (0-2) the face,
// style and size of settings g and 22 + g (chart setting changes).
int ChartTextGroupApply(ChartSettings* c, int group);
// ChartSeriesChoiceApply: the setting operation for setting n (the colour
// and hatch choices of series A-F) with its current value, so that the part
// formats agree with it.
int ChartSeriesChoiceApply(ChartSettings* c, int setting);
// ChartPartFormatsDefault: the default part formats; null when none.
const ChartPartFormats* ChartPartFormatsDefault();

// GraphOrientationSetting: the graph commands' orientation of new group
// ranges: 0 columnwise, 1 rowwise.
uint16_t GraphOrientationSetting();

// The chart engine and the chart window, called by name by the chart record
// services (chartsvc.h).
// The replay of undo kind 2 (ChartJournalReplay) is declared with the chart
// journal (chartjournal.h).
// ChartViewObject: not 0 while a chart view object exists.
int ChartViewObject();
// ChartEngineBusy: 1 while the chart engine draws.
int ChartEngineBusy();
// ChartEngineBusyWord: the busy word the refresh task holds at 1 while it
// runs.
uint16_t& ChartEngineBusyWord();
// ChartOpenWindow: the record of the open chart window; null when none.
ChartWindowRecord* ChartOpenWindow();
// ChartWindowRedraw: redraws the open chart window and clears its redraw
// bit.
void ChartWindowRedraw(int a, int b);
// ChartRangesNeedRedraw: 1 when one of the current chart's 23 ranges is set
// and needs the window redrawn.
int ChartRangesNeedRedraw();
// ChartOutputRelease: releases a pending chart output handle.
void ChartOutputRelease(void* handle);
// ChartEngineStateSize: the bytes of the chart engine's state block (33 at
// least); ChartEngineLayout: its four layout values.
uint16_t ChartEngineStateSize();
void ChartEngineLayout(uint16_t out[4]);
// NamedChartsWalk: the routine on every named chart of the file (its
// dictionary order) until it answers non-zero; answers that, 0 when none.
int NamedChartsWalk(int16_t file, int (*fn)(const ChartSettings* c));
// NamedChartName: the name of a named chart's record; null for a file's
// default record.
const char* NamedChartName(const ChartSettings* c);
