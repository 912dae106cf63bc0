// The multi-range selection of the current worksheet window: its list of
// ranges (the record is MultiRangeSel, viewrec.h), the summary state word
// that commands and menus test, saving and putting back a whole selection,
// and the cell pointer's movement inside it. The simple walks (add, first,
// next, clear, count) are declared with the window services in view.h.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct RangeDesc;
struct RangeBounds;
struct SelBlock;
struct SelEntry;
struct MultiRangeSel;

// The state word.
constexpr uint16_t kSelManyRows = 0x01;
constexpr uint16_t kSelManyColumns = 0x02;
constexpr uint16_t kSelManySheets = 0x04;
constexpr uint16_t kSelRowsAndColumns = 0x08;
constexpr uint16_t kSelWholeRows = 0x10;      // all 256 columns
constexpr uint16_t kSelWholeColumns = 0x20;   // all 8192 rows
constexpr uint16_t kSelWholeSheets = 0x40;
constexpr uint16_t kSelSeveralRanges = 0x80;
constexpr uint16_t kSelProtected = 0x100;     // answered by SelectionStateGet only
constexpr uint16_t kSelSingleCell = 0x400;

// The keys that move the pointer inside the selection.
constexpr uint16_t kKeySelEnter = 6162;
constexpr uint16_t kKeySelTab = 6274;
constexpr uint16_t kKeySelShiftTab = 6295;
constexpr uint16_t kKeySelShiftEnter = 6296;

// The current window's selection (a spare one while no worksheet window is
// current).
MultiRangeSel* SelectionCurrent();

// The bits one range gives the state word.
uint16_t SelectionRangeState(CellAddr start, CellAddr end);

// SelectionActiveGet: the active range, normalised when asked; 0 when none.
// SelectionActiveRaw: its two corners as stored, or -1s (answers 0).
// SelectionActiveBounds: the active range in a fixed record, every byte 255
// when none.
int SelectionActiveGet(RangeDesc* out, int normalise);
int SelectionActiveRaw(CellAddr* start, CellAddr* end);
const RangeBounds* SelectionActiveBounds();

// SelectionActiveClear: the active entry freed. SelectionRangeReplace: the
// entry equal to `old` (exact) or holding both its corners gets `replacement`;
// a replacement starting at -1 deletes it, the pointer first going to the
// previous range (whose range `old` then receives). 0 when none matched.
void SelectionActiveClear();
int SelectionRangeReplace(RangeDesc* old, const RangeDesc* replacement, int exact);

// The state word (host service 823): plus kSelProtected when a selected
// range (without an active range: the pointer's cell) holds a protected cell.
uint16_t SelectionStateWord();
void SelectionStateRecompute(int clearWhenEmpty);

// A saved selection. SelectionCopy: 0 when memory ran out (nothing kept).
struct RangeListCopy {
  SelBlock* first;
  SelEntry* lastUsed;
  SelEntry* active;
};
int SelectionCopy(RangeListCopy* out);
void SelectionRestore(RangeListCopy* copy);   // the copy is used up
void RangeListFree(RangeListCopy* copy);   // null: nothing
// The selection a dialog keeps while it is open (null: none).
RangeListCopy* DialogKeptSelection();

// SelectionMoveInside: Enter, Shift+Enter, Tab and Shift+Tab inside the
// selection; 0 when it did not apply (the caller moves as Enter would).
int SelectionMoveInside(uint16_t key);

int ColumnWhollySelected(int column);
int RowWhollySelected(int row);
