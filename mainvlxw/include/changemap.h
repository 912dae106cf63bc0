// The change maps: which sheets and which cells changed since the display
// last caught up, so that redisplay repaints only what changed and links
// learn which ranges changed.
//
// - The changed-sheet bitmap: 256 bits, sheet s at byte s >> 3, bit s & 7;
//   a file counts as changed while any of its sheets' bits is set.
// - The changed-cell map: the rows redisplay tracks (celladdr.h), each with a
//   256-bit column mask. A change in a row that is not tracked is lost there;
//   such a row reads as changed in every column anyway.
// - Per-sheet change rectangles: the bounds of what changed on each sheet.
// - The map-changed word: bit 0 set by every change.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct RangeDesc;

// SheetMarkChanged: sets the sheet's bit (far form: host service 241).
void SheetMarkChanged(int sheet);
void SheetMarkChangedFar(int sheet);
constexpr int kChangedSheetBitmapBytes = 32;
// ChangedSheetBitmap: the 32 bytes of the changed-sheet bitmap.
uint8_t* ChangedSheetBitmap();
// Run operations on the bitmap. SheetBitsClear (host service 242) clears the
// bits of `count` sheets from `first`, SheetBitsAny (243) answers 1 when any
// of them is set; neither looks past sheet 255. SheetBitsShift (244): `count`
// sheets were inserted (> 0) or deleted (< 0) at sheet `at`; the bits of the
// sheets after them move along, inserted sheets start clear and deleted
// sheets' bits go.
void SheetBitsClear(int first, int count);
int SheetBitsAny(int first, int count);
void SheetBitsShift(int at, int count);
// SheetsChangedSinceRepaint: 1 when a cell or sheet changed since it was
// last asked; the display hooks ask it and then repaint the other windows.
int SheetsChangedSinceRepaint();
// ChangeMapChangedWord: the map-changed word (bit 0: something changed).
uint16_t ChangeMapChangedWord();

// CellMarkChanged: sets the cell's bit in the changed-cell map and widens
// its sheet's rectangle (far form: host service 881).
void CellMarkChanged(CellAddr a);
// CellMarkChanged for each of n cells.
void CellMarksChangedList(const CellAddr* cells, unsigned n);
// CellBitmapSetRange (host service 883) is declared with the tracked rows in
// celladdr.h. CellsMarkChanged: the same for a range descriptor's corners.
void CellsMarkChanged(const RangeDesc* range);
// ChangeMapsReset: every rectangle empty, the map-changed word cleared.
void ChangeMapsReset();
// ChangeRectGet: the sheet's rectangle (first column, first row, last
// column, last row); 1 when it is not empty.
int ChangeRectGet(unsigned sheet, uint16_t out[4]);
// ChangeMapNextRow: steps *cursor (start at 0) through the tracked keys,
// skipping free ones; 1 with the key's row and sheet, 0 at the end.
int ChangeMapNextRow(uint16_t* cursor, uint16_t* row, uint16_t* sheet);
// ChangeMapRowsShift (host service 240) and ChangeMapColumnsShift (239):
// rows or columns were inserted (count > 0) or deleted (count < 0) at the
// edit row or column of the sheets firstSheet to lastSheet.
void ChangeMapRowsShift(int firstSheet, int lastSheet, int editRow, int count);
void ChangeMapColumnsShift(int firstSheet, int lastSheet, int editColumn, int count);
// BitmapSeekDown (host service 573): the highest set bit at or below `bit`
// of a 256-bit bitmap; BitmapSeekUp (574): the lowest at or above it. -1
// when none.
int BitmapSeekDown(const uint8_t* bitmap, int bit);
int BitmapSeekUp(const uint8_t* bitmap, int bit);

// CellEdgeFind: the END-key target from `a` in direction 1 left, 2 down, 3
// right, 4 up, 6 previous sheet or 8 next sheet. With the filled flag of
// CellFindBlockEdge set it seeks the last filled cell before an empty one,
// else the next filled cell; a search that finds nothing stops at its limit
// (column 0 or 255, row 0 or 8,191, the current file's first or last sheet).
CellAddr CellEdgeFind(int direction, CellAddr a);

// Boxes of four 16-bit values: first row, first column, last row, last
// column.
// BoxIntersect: narrows `box` to its intersection with `other`; 1 when the
// result is not empty.
int BoxIntersect(uint16_t box[4], const uint16_t other[4]);
// BoxContains: 1 when `inner` lies inside `outer`.
int BoxContains(const uint16_t outer[4], const uint16_t inner[4]);
// BoxWidenReport: widens the box by the range start..end; 1 when a bound
// moved.
int BoxWidenReport(uint16_t box[4], CellAddr start, CellAddr end);
// A bounds record: each corner a 16-bit row, an 8-bit sheet and an 8-bit
// column (the CellAddr layout). A record whose first 32 bits are all set is
// empty.
struct BoundsRecord {
  CellAddr first;
  CellAddr last;
};
// BoxWiden: widens a bounds record by start..end (an empty one takes the
// range as it is).
void BoxWiden(BoundsRecord* bounds, CellAddr start, CellAddr end);
// BoxHasAddr: 1 when `a` lies in the box given by its rows and its
// sheet-column words (sheet in the high byte, column in the low byte).
int BoxHasAddr(CellAddr a, uint16_t firstRow, uint16_t lastRow, uint16_t firstSheetColumn,
               uint16_t lastSheetColumn);

// 32-bit arithmetic of the window layer; none of them traps.
// Abs32: the absolute value; the argument's high word is left in
// g_abs32HighWord for the caller.
int32_t Abs32(int32_t v);
extern uint16_t g_abs32HighWord;
// Mul32By16: signed 32 x 16 bits, the low 32 bits of the product.
int32_t Mul32By16(int32_t a, int16_t b);
// Div32By16: signed 32 / 16 bits, truncated; a divisor of 0 gives 0x10000,
// a dividend of 0 gives 0.
int32_t Div32By16(int32_t a, int16_t b);
// FixDiv16: a x 65,536 / b through Div32By16.
int32_t FixDiv16(int16_t a, int16_t b);
