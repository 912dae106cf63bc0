// Macro commands that lay out ranges without a dialog: sum formulas next
// to numbers (GLINTSUM) and the quick sort of the data around the cell
// pointer (SORT-ASCENDING, SORT-DESCENDING).
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

// The kinds of cells the totals and the quick sort tell apart.
constexpr int kSumKindNumber = 1, kSumKindText = 6, kSumKindBlank = 32;
constexpr uint16_t kMsgTotalsNotRange = 9313, kMsgRegionUnusable = 9330;
// The summing @function's name.
constexpr uint16_t kTextSumFunction = 5425;

// CellKindForSum: 1 a number to be summed, 32 a blank cell, 6 text or a
// date or time; ERR and NA keep their value types. A formula cell takes the
// kind of its value.
int CellKindForSum(CellAddr a);
// SumFormulaText: "@SUM(first..last)" over the two corners (the upper or
// left one written first) into out (room bytes); the text's length.
int SumFormulaText(CellAddr p, CellAddr q, char* out, int room);

// The searches of the totals: the nearest number above or to the left
// (no farther than the top row or left column the pane shows), or
// kNoAddress; and the first row or column of the unbroken run of numbers
// that ends at a cell.
CellAddr NumberAboveFind(CellAddr a);
CellAddr NumberLeftFind(CellAddr a);
unsigned NumberRunTop(CellAddr a);
unsigned NumberRunLeft(CellAddr a);

// RangeTotals: sums into the blank last row and column of each range, or
// into a blank single cell; every target is checked for protection before
// anything is written. The range, or none for the selection (or the cell
// pointer's cell). 0 or the first message.
int RangeTotals(const RangeDesc* range);
int TotalsCheckTargets(CellAddr start, CellAddr end);
int TotalsWrite(CellAddr start, CellAddr end);
int TotalsForBlock(CellAddr start, int write, CellAddr end);
void TotalsRowSums(CellAddr start, CellAddr end);
void TotalsColumnSums(CellAddr start, CellAddr end);
int TotalsSingleCell(CellAddr a);
// Macro command 3932.
int RangeTotalsCommand();

// The quick sort: order 1 ascending, 2 descending.
constexpr int kQuickSortAscending = 1, kQuickSortDescending = 2;
int QuickSort(int order);
// SortRegionFind: widens a single cell or a one-column range to the data
// region around it (two blank lines in a row end it; heading rows of a
// region found from a single cell are left out).
void SortRegionFind(CellAddr* start, CellAddr* end);
// CellBoldAndColour: whether the cell's font is bold, and its text colour.
void CellBoldAndColour(CellAddr a, int* bold, int* colour);
// QuickSortMacroBuild: the macro text that sorts the region by the key
// column in the order, played as macro input; 0 or 9218.
int QuickSortMacroBuild(CellAddr start, CellAddr end, unsigned keyColumn, int order, int singleCell);
// QuickSortMacroText: the text QuickSortMacroBuild plays, into out.
int QuickSortMacroText(CellAddr start, CellAddr end, unsigned keyColumn, int order, char* out, int room);
// MacroTextPlay: plays a text once as macro input; 0 or 9218.
int MacroTextPlay(const char* text);
// MacroTextPlayStartup: nothing to play, as the program starts (a text an
// earlier run left died with its pool).
void MacroTextPlayStartup();
// ColumnLetters: "A" to "IV" into a 4-byte buffer; the first letter.
char* ColumnLetters(unsigned column, char* buffer);
int SortAscendingCommand();
int SortDescendingCommand();
