// The format layer's data that is addressed by cells, kept in step with
// inserted and deleted rows, columns and sheets: the format ranges of each
// file's format set, the set's print range and title ranges, the sheets'
// manual column breaks and the anchors of drawn objects. A range moves,
// shrinks or disappears with the edit; every change goes through the format
// journal, so that undoing the edit puts the formats back.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

struct SheetDisplayRec;

// Edit kinds.
constexpr uint16_t kFmtEditSheets = 0;
constexpr uint16_t kFmtEditRowsInsert = 4;
constexpr uint16_t kFmtEditColumnsInsert = 8;
constexpr uint16_t kFmtEditRowsDelete = 64;
constexpr uint16_t kFmtEditColumnsDelete = 128;
constexpr uint16_t kFmtEditRowMask = 0x44;
constexpr uint16_t kFmtEditColumnMask = 0x88;
constexpr uint16_t kFmtEditDeleteMask = 0xC0;

constexpr int kFmtLastColumn = 255;
constexpr int kFmtLastRow = 8191;
constexpr int kFmtLastSheet = 255;
constexpr int kFmtSheetSpanEnd = 256;
constexpr int kFmtRangeListMax = 255;

// The edit being applied (program-wide while an adjustment runs): its kind,
// its first row, column or sheet, the signed count (positive inserts), the
// sheets [spanFirst, spanEnd) whose data follow it, and the engine's edit
// range.
struct FmtEditDesc {
  uint16_t kind;
  int16_t first;
  int16_t count;
  int16_t spanFirst;
  int16_t spanEnd;
  CellAddr rangeStart;
  CellAddr rangeEnd;
};
extern FmtEditDesc FmtEdit;

// FmtCoordMove: a position at or after the edit's first one on a sheet of
// the span moves by the count (1); any other is left (0).
int FmtCoordMove(int* position, int sheet);

// FmtRangeAdjust flags: 1 marks a range that may span sheets (an edit at
// position 0 then keeps its start), 2 saves the old bounds in the journal.
constexpr int kFmtAdjustSheetMarker = 1;
constexpr int kFmtAdjustJournal = 2;
// FmtRangeAdjust: the range after the edit; 1 when it disappears (it is
// then cleared), else 0. An empty range is left.
int FmtRangeAdjust(RangeBounds* range, int flags);

// FmtRangesAdjust: applies the edit of FmtEdit (with this kind) to the
// sheets [first, end): each file's format range list (at most 255 ranges;
// one that disappears is freed and the later ones move up), its print and
// title ranges, and the drawn objects of every sheet. The working sheet is
// restored. A sheet the working sheet cannot become ends the walk.
void FmtRangesAdjust(uint16_t kind, int first, int end);

// DrawObjectsAdjust: the sheet's record and its drawn objects after the
// edit: an object whose anchor disappears is unlinked and freed, one whose
// anchor moved is placed on its new cells and redrawn. The sheets of an
// inserted run (the working sheet is the one walked) are left alone.
void DrawObjectsAdjust(SheetDisplayRec* record, uint16_t kind);

// FmtEditRangeKeep: the engine's edit range (the rows, columns or sheets
// inserted or deleted) that the next FmtStructuralEdit reads.
void FmtEditRangeKeep(const RangeDesc* range);
// FmtStructuralEdit: after rows or columns (kinds 4, 8, 64, 128) or sheets
// (kind 0, an insertion) of the kept edit range were inserted or deleted:
// the column breaks of the sheets shift with columns, and the format data
// of the sheets follow the edit (the whole file's sheets in group mode;
// every sheet from the first for sheets). With the before flag only the
// edit is taken: the cell formats themselves move with the attribute
// store's own shift. 0, or 1 when no edit range is kept.
int FmtStructuralEdit(uint16_t kind, int before);
// FmtSheetsDelete: the sheets [first, first + count) go: their drawn
// objects and column breaks are released and their records leave the
// display table, the last flag also empties the format range list of the
// file that holds the first sheet, then every sheet follows the deletion
// and the drawn-object selection is re-evaluated.
void FmtSheetsDelete(int first, int count, int last);
// FmtSheetsRemoved: the sheets [first, first + count) already left the
// display table: the first sheet's column breaks are released and every
// sheet follows the deletion.
void FmtSheetsRemoved(int first, int count);
// FmtSheetCountToFileEnd: the sheets from this one to its file's last; 0
// for a sheet no file holds.
int FmtSheetCountToFileEnd(int sheet);
// FmtStateReset: the workspace is reset: no import span and no edit kept
// (the files' format sets are ended and made again by the display layer).
void FmtStateReset();
// The import span of the format side-file reader (sheets, -1 when none).
void FmtImportSpanSet(int first, int last);
void FmtImportSpanGet(int* first, int* last);
// FmtNamedObjectsClear: every named display object of the current format
// set is deleted; FmtNamedObjectsClearAll: those of the working sheet's set,
// or with the all flag of every file's set.
void FmtNamedObjectsClear();
void FmtNamedObjectsClearAll(int all);

// FormatColumnRowEvent: the format layer's listener of the structural-edit
// events: 144 columns inserted, 145 rows inserted, 146 columns deleted, 147
// rows deleted, with the range of the edit; the before phase (0) keeps the
// range, the after phase (1) applies the edit when it succeeded (status
// 0). Other events answer 0 and change nothing.
int FormatColumnRowEvent(uint16_t event, uint16_t phase, int status, const RangeDesc* range);
