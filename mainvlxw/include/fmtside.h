// The format layer's services around the display records: the format side
// files of a worksheet file and the display data of runs of sheets. The
// display layer's event listener calls them as files and sheets come and go.
#pragma once

#include <cstdint>

struct FormatSet;
// FileFormatSet: the format set the display layer started for an open file
// (as it was opened or created); null for none.
FormatSet* FileFormatSet(int16_t id);
// FormatSetsEndAll: ends and frees every file's format set (a session reset,
// the program's end).
void FormatSetsEndAll();

// FormatSideFileLoad: reads the format side file (the display layer's
// format file name) into the sheets [first, first + count); 0 or a message.
int FormatSideFileLoad(int first, int count);
// FormatNamedRead: the named format data into the load range; 0 or a message.
int FormatNamedRead(int first, int count);
// FormatSheetsInserted: a new run of sheets; FormatSheetsCopy: the
// drawing-layer data of sheet `from` copied to the run.
void FormatSheetsInserted(int first, int count);
void FormatSheetsCopy(int from, int first, int count);
// FormatEraseCheck: before a worksheet file is erased on disk, its format
// side file is checked; 0 or 9289 to refuse.
int FormatEraseCheck(const char* path);
// FormatRequestWords: the two words of a request of kind 5; the three of
// kind 3 of the output requests.
int FormatRequestWords(uint16_t a, uint16_t b);
int FormatRequestThree(uint16_t a, uint16_t b, uint16_t c);
// FormatRequestRecord: the format layer's own request record (kind 2) and
// another request with a record (kind 4).
int FormatRequestRecord(const void* record);
int FormatRequestOther(const void* record);
// FormatSideFileSave: the format data of a worksheet being saved (the
// current save's file and sheets), into its container's format value when
// the worksheet keeps its formats there, else into its side file (`name`,
// or the worksheet's own side-file name for null); 0, 9610 when it cannot
// be written, -1 for a kind that holds one sheet only.
int FormatSideFileSave(const char* name);
// FormatDisplayDataWrite: the display data of the working sheets into the
// format side file being saved; 0 or a message.
int FormatDisplayDataWrite(int first, int count);
// FormatSetRangesClear: the format set's two range fields become -1.
void FormatSetRangesClear();
// RangeFormatApply: an attribute command (code in bits 24-31, value in
// bits 16-23; 0xFFFFFFFF none) applied to the range, the links told that it
// changed; 0 or an error.
struct RangeDesc;
int RangeFormatApply(uint32_t command, const RangeDesc* range);

// PrintScaleShifts: the print layer's two scale shifts (device units of the
// page to the drawing's), each 0 when it does not scale.
void PrintScaleShifts(int* x, int* y);
