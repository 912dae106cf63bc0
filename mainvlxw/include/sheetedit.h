// Sheets leaving the worksheet (a closing file's run of sheets, or sheets
// deleted from a file) and coming into it (a file opened or made before or
// between others). Sheets are numbered across all open files, so every
// later sheet moves down and every reference follows it; a reference to a
// sheet that went becomes a deleted reference.
#pragma once

#include <cstdint>

// SheetCellsRemove flags: the sheets' names and display words go too.
constexpr uint16_t kSheetCellsWithNames = 1;

// SheetCellsRemove: the cells of the sheets first to last leave with the
// sheets' records. While the journal records, each sheet's entry goes to
// it whole (undo kind 62; its formulas leave the recalculation chain) and
// is freed when the journal is discarded; else every cell is freed at once
// (formulas give their range operands back). 0, 9313 when the sheets are
// not a run of the worksheet, or the journal's 9218.
int SheetCellsRemove(unsigned first, unsigned last, uint16_t flags);

// SheetTableDelete: the per-sheet entries after the count sheets from
// position move down by count and the freed entries at the end are
// emptied; then every reference is adjusted for the sheets that went:
// formula cell references into them become deleted cells (ERR), range
// records wholly inside them error references (a range name undefined), a
// range with one end inside them shrinks to the sheets left, and
// everything beyond moves down by count. The sheets' cells must be gone.
// Journalled (undo kind 51, after what the references lose): the undo
// moves the sheets back in and every reference with them. 0, 9313 for a
// bad run, or the journal's 9218. `fileId` names the file the sheets
// belonged to.
int SheetTableDelete(unsigned position, unsigned count, int16_t fileId);

// SheetTableInsert: count empty sheets come in at position: the per-sheet
// entries from there move up by count, and every formula (its own address
// and its cell references) and range record on those sheets moves with
// them; a range that runs across the position takes the new sheets in.
// `fileId` and `direction` (1 after, -1 before, 0 a new file) say whose
// sheets they are. Journalled (undo kind 50: the sheets leave again). 0,
// 9313 for a bad run, 9499 when a sheet with cells would be pushed past the
// last, or the journal's message.
int SheetTableInsert(unsigned position, unsigned count, int16_t fileId, int direction);

// SheetsInsert: count empty sheets come into the file that holds sheet
// `position`, after it (after 1) or before it, with event 496 before and
// after; a failure takes every step back. 0, 9499 when the session would
// hold more than 256 sheets, or a message. Host service 219.
int SheetsInsert(int position, int count, int after);

// FileSheetsRemove: a whole file's run of sheets goes (the file is being
// closed): its cells, then the table and the references. The run's length
// is the file layer's, which keeps the per-file table.
int FileSheetsRemove(int16_t fileId, unsigned firstSheet, unsigned count, uint16_t flags);

// RefListsSaveAndClear: the shared range records and the name records are
// emptied before the whole worksheet is replaced. While the journal
// records, both lists go to it whole (undo kind 74: an undo puts them
// back) and are freed when it is discarded; else they are freed at once.
// The range-name tables are gathered again. 0, or the journal's 9218.
int RefListsSaveAndClear();
