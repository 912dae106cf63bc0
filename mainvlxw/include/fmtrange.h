// The formatting module's range services: column widths and hidden columns,
// fitting widths and heights to the painted cell texts, row attribute bits,
// one formatting attribute applied to ranges, the sheets' "changed" marks,
// and the small host routines of the module (labels, the cell pointer, the
// default font, the range text of a selection).
//
// They work on the display layer's working sheet and the current format
// set; the widths and heights go through the display layer and the engine,
// so undo puts them back.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

struct StyleRecord;
struct FontDescription;

constexpr int kFitColumnsMost = 240;   // characters
constexpr int kFitRowMost = 255;       // points
constexpr int kFmtRowLast = 8191;
constexpr int kFmtColumnLast = 255;

// ------------------------------------------------------------ changed marks
// One bit a sheet. The format mark asks the display to rebuild the sheet's
// objects and cells; the layout mark says its hidden columns changed.
// SheetMarkFormatChanged is declared in fmtsheet.h (host service 368).
void SheetMarkLayoutChanged(int sheet);
void SheetClearFormatChanged(int sheet);
void SheetClearLayoutChanged(int sheet);
int SheetFormatChanged(int sheet);
int SheetLayoutChanged(int sheet);

// OtherPaneCount: raise (non-zero) or lower (0) the other-pane counter;
// while it is above 0 a fitted width or height is made in the other pane's
// sheet too. Answers the counter, never below 0.
int OtherPaneCount(int raise);
int OtherPaneCountGet();

// ------------------------------------------------------------ columns
// Columns 0-255 of the working sheet; 0 or a message.
int ColumnHide(int column);
int ColumnShow(int column);
// ColumnWidthSetChars: width 0 gives the column the sheet's default width.
int ColumnWidthSetChars(int column, int width);
// Width n + 1 to every whole column of the selection or of the range.
int SelectionColumnWidthSet(int width);
int RangeColumnWidthSet(const RangeDesc* range, int width);
int SelectionColumnsHide();
int RangeColumnsHideWhole(const RangeDesc* range);

// ------------------------------------------------------------ fitting
// ColumnWidthNeeded: the widest painted text of a column over rows
// firstRow..lastRow of the working sheet, in device units; *charWidth the
// character width it was counted in (0 when the column part is empty).
int ColumnWidthNeeded(int column, int firstRow, int lastRow, int* charWidth);
// RangeFitColumnWidthsEx: each column of the range as wide as its widest
// painted text needs, on every sheet of the range; with the selection flag
// only for a range of whole columns. RangeFitColumnWidths (host service
// 430) is the same without the flag.
int RangeFitColumnWidthsEx(const RangeDesc* range, int selection);
int RangeFitColumnWidths(const RangeDesc* range);
int SelectionFitColumnWidths();
int ColumnFitWidth(int column);
// RowHeightNeeded: the points a row of the working sheet needs over columns
// firstColumn..lastColumn for its wrapped and turned texts (0 for none);
// spacing is the row's height less its baseline.
int RowHeightNeeded(int row, int firstColumn, int lastColumn, int spacing);
// RowHasTallText: some cell of the row needs more than one line.
int RowHasTallText(int row);
// RowHeightMarkAuto: the row of the working sheet takes its height from its
// fonts again (the page-break bit stays).
int RowHeightMarkAuto(int row);
// RangeFitRowHeightsEx: each row of the range as high as its texts need;
// with the selection flag only for whole rows; unless kept, each row is
// made automatic first, and with keep only automatic rows are fitted.
// RangeFitRowHeights (host service 431) resets every row first.
int RangeFitRowHeightsEx(const RangeDesc* range, int selection, int keep);
int RangeFitRowHeights(const RangeDesc* range);
int SelectionFitRowHeights();
int RowFitHeight(int row);

// ------------------------------------------------------------ row attributes
// RowSetAttrBits (host service 363): the working sheet's row height word
// becomes set OR (old AND NOT clear); 0 when unchanged or done, 1 for a row
// above 8191 or an engine error (shown at once).
int RowSetAttrBits(uint16_t row, uint16_t set, uint16_t clear);
int SelectionRowAttrSet(uint16_t set, uint16_t clear);
int RangeRowAttrSet(const RangeDesc* range, uint16_t set, uint16_t clear);
// RowRangeAttrApply: the packed attribute set on rows first..first + count
// of one column of the working sheet (last row at most 8191); answers count.
int RowRangeAttrApply(int column, int firstRow, uint32_t packed, int count);
// RangeSetAttrFlags (host service 421): the packed words' fields that the
// change bits name; bold (bit 3) and italic (bit 4) through the font.
int RangeSetAttrFlags(const RangeDesc* range, uint32_t value, uint32_t change);

// ------------------------------------------------------------ attribute commands
// A command: the attribute code in bits 24-31, the value in bits 16-23;
// kFmtAttrNone asks for the range only.
constexpr uint32_t kFmtAttrNone = 0xFFFFFFFFu;
constexpr uint8_t kAttrCodeFont = 3, kAttrCodeBold = 25, kAttrCodeItalic = 33, kAttrCodeUnderlineWord = 42,
                  kAttrCodeUnderline = 67, kAttrCodeFlag105 = 105, kAttrCodeFlag121 = 121,
                  kAttrCodeColour131 = 131, kAttrCodePattern = 154, kAttrCodeFlag169 = 169,
                  kAttrCodeFlag185 = 185, kAttrCodeLinesAll = 192, kAttrCodeLine194 = 194, kAttrCodeLine210 = 210,
                  kAttrCodeLine226 = 226, kAttrCodeLine242 = 242;
constexpr uint16_t kMsgFmtRangeEmpty = 4397, kMsgFmtApplyFailed = 4356;
constexpr uint16_t kHelpFmtAttrRange = 7952, kHelpFmtAttr185 = 7968;
inline uint32_t FmtAttrCommandOf(uint8_t code, uint8_t value) { return (uint32_t(code) << 24) | (uint32_t(value) << 16); }
// FmtAttrStyleChange: the style pair and the font pair an attribute code
// gives (data all zero, masks all ones to start); answers whether the font
// pair changes anything and *markCells whether the cells around the range
// are to be repainted.
bool FmtAttrStyleChange(int code, int value, StyleRecord* data, StyleRecord* mask, FontDescription* fontData,
                        FontDescription* fontMask, bool* markCells);
// FmtAttrApply: one attribute code applied to a range; 0 or the engine's
// message (also handed to the repaint request).
int FmtAttrApply(int code, int value, const RangeDesc* range);
// FmtAttrRangesPend: ranges (at most 256) that the next attribute command
// takes in order instead of asking; FmtAttrRangeNext: the next range of the
// command, 0, -2 when the prompt was cancelled, or 4397 for an empty one.
constexpr int kFmtAttrPendingMost = 256;
int FmtAttrRangesPend(const RangeBounds* ranges, int count);
int FmtAttrRangeNext(RangeBounds* out);
// FmtAttrCommandRun: the command over its ranges; a callback takes the
// place of FmtAttrApply. 0, -2 cancelled, or the message shown.
using FmtAttrRoutine = int (*)(uint32_t command, const RangeDesc* range);
int FmtAttrCommandRun(uint32_t command, FmtAttrRoutine callback);
// FmtAttrCommand: the routine the formatting menus bind (the command as
// their argument); FmtAttrCommandCurrent (host service 369): the code in
// the high byte of the word, the value in its low byte.
int FmtAttrCommand(uint32_t command);
int FmtAttrCommandCurrent(uint16_t word);
// RangeFormatApply (fmtside.h): the code applied to an explicit range
// (nothing for an empty one), the display marked and the range's links told.
// FmtAttrCommandInProgress: the command being run, kFmtAttrNone between
// commands.
uint32_t FmtAttrCommandInProgress();

// ------------------------------------------------------------ host routines
// CellLabelPut: the text (its first byte the label prefix) as a label of
// the working sheet; a text with nothing after the prefix, or "|", erases
// the cell.
int CellLabelPut(int column, int row, const char* text);
int CellPointerTo(const CellAddr* address);
// SheetDefaultProtection: 1 when the sheet's default attribute word has its
// protection bit (0x80).
int SheetDefaultProtection(int sheet);
// RangeSelectText (host service 801): the range text added to the
// multi-range selection; a text that is no range leaves the selection.
int RangeSelectText(const char* text);

// DefaultFontByClass / DefaultFontSize: font entry 0 of the current format
// set with a new face (class codes 16 serif, 32 sans, 48 fixed, 64 and
// above none, 80 with the family bits 0x50; variant 2 the symbol class) or
// a new size, found or added in the font table, becomes the default font.
// 0, 9587 without a format set, 9586 when the table is full.
int DefaultFontByClass(const char* name, int classCode, int variant);
int DefaultFontSize(int size);

// FormatRangeServicesRegister: services 363, 368, 369, 421, 430, 431, 801.
void FormatRangeServicesRegister();
