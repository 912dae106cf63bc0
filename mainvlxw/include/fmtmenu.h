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

// ---------------------------------------------------------------- display
// The module's own display state: the reverse-colour flag and the two
// colour bytes the colour commands set, the palette of the colour menus,
// the display flags and the palette lock the key filter reads, the font
// chosen with the sizes asked for it, the rows count and the font
// directory.
constexpr int kFmtPaletteBytes = 18, kFmtPaletteEntries = 8, kFmtFontDirectoryMost = 54;
constexpr uint16_t kFmtDisplayKeysFiltered = 0x0002;
struct FmtDisplayState {
  uint8_t reverseColours;
  uint8_t colour68;       // colour target 68
  uint8_t colour168;      // colour target 168
  uint8_t palette[kFmtPaletteBytes];   // the entries' values first, by their colour
  uint8_t paletteLock;
  uint16_t flags;
  uint16_t font;          // the font FontChoose kept
  uint16_t sizeKind;      // the size item chosen
  int16_t sizes[2];       // the sizes FontSizeAsk asked for (0: none)
  uint16_t rows;          // 16-60
  char fontDirectory[kFmtFontDirectoryMost + 1];
};
FmtDisplayState& FmtDisplayStateGet();
// The colours of the colour menus, in their order.
extern const uint8_t kFmtMenuColours[kFmtPaletteEntries];

// ColourSwap: 15 and 255 exchanged while the colours are reversed.
uint8_t ColourSwap(uint8_t colour);
// DisplayModeSet: the sheet window's display mode (frame kind), saved for
// undo, the panes laid out again. DisplayModeChoose: the same, but modes 1
// and 2 and the current mode change nothing. FrameStyleSet: 0 chooses mode
// 2, 1-4 the ruler frame in that style (characters, inches, centimetres,
// points).
int DisplayModeSet(uint32_t mode);
int DisplayModeChoose(uint32_t mode);
int FrameStyleSet(uint32_t n);
// PanesRelayoutMark: the panes are laid out anew at the next redisplay.
void PanesRelayoutMark();
// WindowsRefresh: every worksheet window painted again.
void WindowsRefresh();
// DisplayColourSet: the argument's high byte the target and its low byte
// the colour, or, with a high byte of 0, the low byte the target and the
// colour chosen from the colour menu (-2 when it is left). Targets 0 (the
// sheet's display colour), 68 and 168 (the module's colour bytes) are
// stored, saved for undo; the others store nothing. -2 while a picture is
// recorded, else 0.
int DisplayColourSet(uint32_t argument);
// PaletteJournal: the palette as it is, recorded before it changes.
// PaletteEntryAsk: the value (0-255) of the entry of colour n.
int PaletteJournal(uint32_t);
int PaletteEntryAsk(uint32_t n);
// FontChoose: keeps font n (0-7) and runs the size menu. FontSizeAsk: one
// or two sizes (3-128) into the size buffer, the font's size offered; the
// error tone without a format set.
int FontChoose(uint32_t n);
int FontSizeAsk(uint32_t kind);
// RowsCountAsk: the rows count (16-60). FontDirAsk: the font directory (at
// most 54 characters). Both -2 when cancelled.
int RowsCountAsk(uint32_t);
int FontDirAsk(uint32_t);
// DisplayKeyFilter: 1 when the key may pass; while the display keys are
// filtered and the palette is not locked only keys 1, 2, 43 and 45 pass
// and the others sound the error tone.
int DisplayKeyFilter(uint32_t key);
// PaginateCommand: the pages counted again. PaginateCommandEx: the same
// after the display is brought up to date. Both 0.
int PaginateCommand(uint32_t);
int PaginateCommandEx(uint32_t);
// DisplayMenuDispatch: the display menu's items by their code (the low
// word; an item's argument in the high word): 1 the display menu, 2 the
// size (zoom) menu, 5 the colour of the argument, 6 the mode menu, 7 the
// palette, 8 nothing, 9 the colour menu, 10 the options, 11 the frames,
// 12 and 13 the layout library request.
int DisplayMenuDispatch(uint32_t item);
