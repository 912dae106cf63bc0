// The commands that change how sheets are viewed rather than what they
// hold: column widths (of a range, interactively, reset, the sheet
// default), hidden columns, frozen titles and the status bar's clock
// display. Each records its undo entry (undo kind 4) before it changes
// anything; ReplayChangeRecords replays every entry of that kind.
#pragma once

#include <cstdint>

#include "view.h"
#include "viewrec.h"

struct RangeDesc;

// The view's undo entries are told apart by their first word.
constexpr uint16_t kViewSubColumnShown = 0, kViewSubColumnHidden = 1, kViewSubDefaultWidth = 2,
                   kViewSubColumnWidth = 3, kViewSubTitles = 4, kViewSubClock = 24, kViewSubWidths = 27;

constexpr uint16_t kMsgHiddenColumnsLimit = 9232;   // too many hidden, or into the title columns
constexpr uint16_t kMsgTitleColumnHidden = 9264;
constexpr uint16_t kMsgViewNotRange = 9313;
constexpr uint16_t kMsgViewFileSealed = 9361;
constexpr uint16_t kMsgWidthsNoMemory = 9218;
constexpr int kColumnWidthMost = 240;

// The saved widths of a width change: blocks of at most 1018 data bytes
// after their head, one run of bytes per sheet of the range (the sheet's
// explicit-width set, then the effective width of each column).
// The blocks come from the pool, which aligns them to two bytes only.
#pragma pack(push, 1)
struct ColumnWidthBlock {
  ColumnWidthBlock* next;
  uint16_t size;   // the whole block, head included
};
#pragma pack(pop)
constexpr uint16_t kWidthBlockData = 1018;

// The sub-kind 27 entry, filled in place and recorded whole.
#pragma pack(push, 1)
struct ColumnWidthUndo {
  uint16_t subKind;
  uint16_t firstSheet, lastSheet, firstColumn, lastColumn;
  ColumnWidthBlock* blocks;
  uint16_t blockSize, bytesPerSheet, sheetsPerBlock, blockCount;
  uint16_t paneFlag;
};
#pragma pack(pop)
static_assert(sizeof(ColumnWidthUndo) == 20 + sizeof(void*));

// Column widths. A null range is the current pane's sheet at the cell
// pointer's column. 0 or a message (9313 not a range, 9361 a sealed file,
// 9218 no memory for the saved widths); RangeColWidthSet answers -1 for a
// width above 240 and changes nothing.
// RangeColWidthSet (host service 710), RangeColWidthReset (709) and
// SheetDefaultColWidthSet (117) are declared in view.h.
// Interactive width: Begin keeps the range, the view position and the old
// widths and moves the pointer to the range's first cell; Set applies a
// width unrecorded; Commit records the change and puts the view back;
// Cancel puts the old widths and the view back.
int ColWidthInteractiveBegin(const RangeDesc* range);
int ColWidthInteractiveSet(uint16_t width);
int ColWidthInteractiveCommit();
void ColWidthInteractiveCancel();

// Hidden columns (939, 940; RangeColumnsHide in view.h).
int RangeColumnsShow(const RangeDesc* range);

// Hidden sheets (744, 743): 0 or a message (9361, 9524 when no sheet of
// the file would stay visible); events 154 and 153 around them.
constexpr uint16_t kMsgNoVisibleSheet = 9524;
int SheetsHide(const RangeDesc* range);
int SheetsUnhide(const RangeDesc* range);

// Frozen titles of the current sheet (189-192); 0 or a message, -1 when
// no row (column) lies before the cell pointer.
int TitlesBothSet();
int TitlesHorizontalSet();
int TitlesVerticalSet();
int TitlesClear();
// TitleCountsGet (203) is declared in view.h.

// Group mode: every sheet of the current sheet's file shares that sheet's
// view settings (115) and has its own again (116); 0 or a message (9361);
// events 162 and 161 around them. FilesGroupModeOff: every open file leaves
// group mode (the workspace reset).
int FileGroupModeEnable();
int FileGroupModeDisable();
int FilesGroupModeOff();
// The records given up by sheets that came to share one, kept for the
// sheets that get their own again; freed at the end.
void PositionFreeListEnd();

// The clock area of the status bar: mode 0 or 1 the clock, 2 the current
// file's name (130-132, recorded for undo); the setting (418); the clock
// type (133, 134).
int ClockDisplayMode0();
int ClockDisplayMode1();
int ClockDisplaySet();
int ClockDisplayGet();
int ClockTypeSet1();
int ClockTypeSet0();

// PaneSelectByWord: in a two-pane window, word 1 makes the second pane
// current and 0 the first; a window of one or three panes keeps its pane.
void PaneSelectByWord(uint16_t word);
// The pane word recorded in the entries: 1 when the current pane is the
// second of a two-pane window.
uint16_t CurrentPaneWord();

// SheetRecordSave: the whole position record of a sheet in a table (0 main,
// 1 second) recorded for undo as the sub-kind (9 before columns are
// inserted, 10 before they are deleted); 0 or the journal's error, 0 also
// when the slot holds no record.
int SheetRecordSave(uint16_t subKind, int sheet, int table);

// ReplayChangeRecords: the replay routine of undo kind 4.
int ReplayChangeRecords(void* data, uint16_t size);
// The view entries of sheet runs and window blocks (openwin.cpp), handed on
// by ReplayChangeRecords.
int ReplaySheetRunEntry(void* data, uint16_t size);

