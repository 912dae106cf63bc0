// The formatting module's own menu commands in the control panel: manual
// page breaks, row heights and column widths, the zoom, the grid lines and
// page-break display of the sheet, the import and export of formats through
// side files, and the layout libraries. Menu routines take the item's
// argument and answer -2 (keep the menu), -3 (the command was refused or
// left) or 0.
#pragma once

#include <cstdint>

constexpr uint16_t kMsgFormatFileLocked = 4415;
constexpr uint16_t kMsgFormatSheetProtected = 4416;
constexpr uint16_t kMsgFormatWorksheetBusy = 4398;
constexpr uint16_t kMsgLayoutNotRead = 4406;
constexpr uint16_t kMsgLayoutNotWritten = 4405;
constexpr uint16_t kMsgNoDisplayRecord = 4356;
constexpr int kFmtMenuAgain = -2, kFmtMenuLeave = -3;

// SideFileNameFix: the name upper-cased, each '?' made '3' (an export to
// "SALES.FM?" writes SALES.FM3).
void SideFileNameFix(char* name);
// FileReplaceConfirm: 0 when no such file can be opened; else the answer
// of the menu that asks whether to replace it (-3 leaves the command, 0
// replaces it).
int FileReplaceConfirm(const char* name);

// The page breaks at the cell pointer over the sheets of the selection (the
// whole file in group mode): a row break above its row, a column break left
// of its column, or both deleted; the pages are counted again. 0, or -3
// when refused (no display record 4356, a sealed file 9361).
int RowBreakInsert(uint32_t);
int ColumnBreakInsert(uint32_t);
int PageBreaksDelete(uint32_t);
// RowHeightCommand: 1 asks for a range and a height (1-255), 2 makes the
// range's heights automatic. ColumnWidthCommand: the value prompt of the
// column widths (1 set, 2 fit).
int RowHeightCommand(uint32_t mode);
int ColumnWidthCommand(uint32_t mode);
// GridLinesSet (host service 380) and PageBreakDisplaySet: the sheet
// window's grid lines and page-break lines on (non-zero) or off.
int GridLinesSet(uint32_t on);
int PageBreakDisplaySet(uint32_t value);
// ZoomSet: 1 and 2 change nothing, 3 asks for a percentage (25-400), any
// other value is the percentage.
int ZoomSet(uint32_t n);
// The import and export: FormatExportTo writes the working sheet's file's
// formats into the side file of that name, FormatImportFrom reads the
// groups of `mask` from one (-1 all); 0 or the message shown. The commands
// ask for the name first (-2 when cancelled).
int FormatExportTo(const char* name);
int FormatImportFrom(const char* name, int mask);
int FormatExportCommand(uint32_t);
int FormatImportCommand(uint32_t mask);
// SpecialMenuDispatch: 2 the worksheet menu (columns, rows, pages), 3 the
// zoom menu, 4 the zoom presets, 6 the page-break display, 7 the import
// menu, 8 the export, 9 the column widths, 10 the row heights.
int SpecialMenuDispatch(uint32_t item);
