// Sheet names and range names by range.
//
// A sheet can carry a name of at most 15 bytes, shown on its tab and usable
// in references instead of its letters; the name and the sheet's display
// word live in the sheet's entry of the cell table, with undo. A range that
// is exactly the range of a defined name is shown as that name; two sorted
// tables of the defined names' records (names of the open files, names of
// other files) make that a bisection search.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "namedict.h"   // kMsgNameTooLong

struct NameItemData;
struct NameRecord;

constexpr int16_t kUndoKindSheetName = 61;
constexpr int16_t kUndoKindSheetDisplayWord = 101;
constexpr int kSheetNameMax = 15;
constexpr uint16_t kMsgSheetNameInvalid = 9616;
constexpr uint8_t kTagSheetName = 16;
constexpr uint8_t kTagRangeNameTable = 56;

// SheetNamesUndoInit: registers the replays of undo kinds 61 and 101.
void SheetNamesUndoInit();

// SheetSetName: the sheet's name becomes the text (leading blanks skipped;
// an empty text removes the name), with undo. 0, 9333 for more than 15
// bytes, 9616 for a name that cannot be told from a reference (a first '@',
// '!' or '$', a name delimiter or ':', or a text that reads as a cell or
// range address), 9218 without memory, or the journal's error. Host service
// 1099.
int SheetSetName(int sheet, const char* text);
// SheetNameRemove: removes the sheet's name, with undo, when it has one.
int SheetNameRemove(int sheet);
// SheetNameOf: the name of a global sheet; null when it has none.
const char* SheetNameOf(int globalSheet);
// SheetNameFind: the first sheet of first..first+count-1 whose name equals
// the text without regard to case; -1 when none.
int SheetNameFind(const char* text, int firstSheet, int count);
// SheetFindByName: the sheet a text names within a file (file -1: every
// open sheet from sheet 0): sheet letters first ("C" is the file's third
// sheet even when another sheet is named C), then the sheets' names. The
// result is the absolute sheet, relative to the file for an external file
// id; -1 when none. Host service 1100.
int SheetFindByName(int16_t file, const char* text);
// SheetDisplayWordSet: replaces the sheet's display word with undo and
// marks the sheet changed; 0, 9218 or the journal's error.
int SheetDisplayWordSet(int sheet, uint16_t word);
// SheetDisplayWord: the word; *present 0 when the sheet has none.
uint16_t SheetDisplayWord(int sheet, int* present);
// SheetBlocksRelease: drops the name and display word of a deleted sheet.
void SheetBlocksRelease(int sheet);
// SheetBlocksDetach: the name and display word leave the sheet's entry
// whole, for the journal to keep (*name, *word; null when none).
// SheetBlocksInstall: they come back into the entry (the undo of a
// deletion). SheetBlocksFree: detached blocks are given back.
void SheetBlocksDetach(int sheet, void** name, void** word);
void SheetBlocksInstall(int sheet, void* name, void* word);
void SheetBlocksFree(void* name, void* word);
// SheetBlocksHighest: the highest sheet with a name or a display word; -1
// when none.
int SheetBlocksHighest();
// SheetNamesForget: no sheet counts as named any more (the blocks go with
// the pools at the program's end; the cell table is emptied at the next
// start).
void SheetNamesForget();

// Range-name tables. RangeNameTableAdd: adds a defined name's record to the
// table of its file (key 0 or more: the open files' table, else the other
// files'), at its place when the table is sorted and `sorted` asks for it,
// else appended with the table marked for sorting; 0 or 9218.
int RangeNameTableAdd(NameRecord* record, int16_t key, int sorted);
// RangeNameTableStale: the table of the file's names is gathered again
// before its next search (a record changed kind or range).
void RangeNameTableStale(int16_t file);
// RangeNameTablesStale: both tables are gathered again (name items were
// freed).
void RangeNameTablesStale();
// RangeNameTableFree: the pointer array of the key's table (as for
// RangeNameTableAdd) is freed (the worksheet is replaced); the table is
// gathered again before its next search. RangeNameTablesFree: both tables'.
void RangeNameTableFree(int16_t key);
void RangeNameTablesFree();
// RangeNameForRange: the defined name whose range is exactly start..end of
// the file (file 0 or more: the file of the start sheet); the name that
// sorts first wins; names of hidden items are never answered. Null when
// none. Host service 810.
NameItemData* RangeNameForRange(int16_t file, CellAddr start, CellAddr end);
// RangeNameForCell / RangeNameForCellRef: the same for one cell (its
// relative flags in row bits 13-15); without `force` only for references
// whose three relative flags are all clear or all set. Answer the name.
const char* RangeNameForCell(CellAddr a);
const char* RangeNameForCellRef(CellAddr a, int force);
// RangeNameForRef: the name of a range record whose parts are all relative
// or all absolute (any with `force`); a record of another file only when it
// has flag 0x40; an indirect record gives its name item's name. Host
// service 825 with force 128.
const char* RangeNameForRef(const void* record, int force);
