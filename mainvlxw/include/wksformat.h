// Format records of worksheet files of the current kinds: the attribute
// rows of every sheet (record 19) and the type-27 sub-records (row heights,
// shared row groups, sheet names, chart settings), and the step that
// prepares the format data before a save.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "filehandle.h"
#include "wksrecord.h"

constexpr uint16_t kSubRowHeights = 2007;
constexpr uint16_t kSubSharedGroups = 6010;
constexpr uint16_t kSubSheetName = 14000;
constexpr uint16_t kSubSheetNameNumber = 14001;
// The chart family, in the order a chart writes them.
constexpr uint16_t kSubChartMain = 10800;
constexpr uint16_t kSubChartSeries = 10801;
constexpr uint16_t kSubChartLegend = 10802;
constexpr uint16_t kSubChartSeriesFont = 10803;
constexpr uint16_t kSubChartFontSlots = 10804;
constexpr uint16_t kSubChartPartFormats = 10805;
constexpr uint16_t kSubChartPartValues = 10806;
constexpr uint16_t kSubChartPointFormats = 10807;
constexpr uint16_t kEventFormatsPrepared = 9;
constexpr uint16_t kRowHeightFlushAt = 260;
constexpr uint32_t kAttrSideFileMask = 0x800007FF;
constexpr uint32_t kAttrDefaultWord = 255;

// Attribute row kinds of record 19.
enum : uint8_t { kAttrRowRuns = 0, kAttrRowDefault = 1, kAttrRowCopy = 2 };

// Save-walk entries 20 and 21.
int WksWriteStyles(FileHandleRec* handle);
int WksWriteColumnFormats(FileHandleRec* handle);

// AttrRowsWrite: the attribute rows, row heights, shared groups and sheet
// defaults of every sheet of the range; 0 or the writer's message.
int AttrRowsWrite(uint16_t type, FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr first,
                  CellAddr last);
// AttrRowRecordWrite: callback of SheetRowRunsEnum for one run of rows that
// share a non-default attribute row.
int AttrRowRecordWrite(int sheet, void* arg, uint16_t firstRow, uint16_t lastRow);
void RowHeightEntryAdd(int sheet, uint16_t row);
int RowHeightFlush();
int SharedGroupsWrite(int sheet, CellAddr first, CellAddr last);
int SheetDefaultRecordWrite(int sheet);
int AttrGroupWritable(int sheet, unsigned group);
// FormatDataSheetRecordRead: a 14000 or 14001 record of the format data
// (sub-kind first) for the sheets from firstSheet; 0 or a message.
int FormatDataSheetRecordRead(const uint8_t* data, uint16_t length, int firstSheet);
// SheetNamesWrite: 14000 and 14001 for each sheet of the range saved.
int SheetNamesWrite(FileHandleRec* handle);
// ChartSettingsRecordsWrite: the 10800 family of the file's current chart,
// then of each of its named charts in dictionary order, through the writer
// (FileWriteRecord when null); 0 or the first non-zero writer result, which
// ends the writing. 10803 and 10804 are written with the container flag
// only.
int ChartSettingsRecordsWrite(int16_t file, FileHandleRec* handle, WksRecordWriter writer);
// Type27SubWrite: the code into the buffer's first word, then record 27 of
// length + 6 bytes from the buffer (code, two chart words, payload).
int Type27SubWrite(uint16_t code, uint16_t length, uint8_t* buffer);
// SaveFormatsPrepare: run by the save paths before the walk; 0 or 9218.
int SaveFormatsPrepare(int16_t file);
