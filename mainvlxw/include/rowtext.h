// Sheet rows as text: a row of the current pane's sheet laid out in text
// columns with the view's column widths (two text columns each in map
// view), labels spilling into empty neighbours, for text files, the text
// clipboard form and chart labels; and the column-letter line of the
// classic screen.
#pragma once

#include <cstdint>

#include "celltypes.h"

// One cell of the walk: the columns it covers, where it starts in text
// columns and how wide it is there, the columns it spills into after its
// own, and the attribute word of its column in the row.
struct CellSpan {
  CellAddr cell;
  uint8_t firstColumn, lastColumn;
  int16_t position;
  int16_t width;
  int16_t overflow;
  uint32_t attribute;
};

// The walk's state, handed to both routines: the columns laid out, their
// text positions (entry i + 1 - entry i is the width of column first + i),
// and the caller's own data.
struct RowWalk {
  int sheet, row;
  int firstColumn, lastColumn;
  int16_t positions[257];
  int spill;        // labels spill into empty neighbours
  void* context;
};

// NextCellFn: the next cell to show from `column` on: 1 and the span
// filled (the cell, its columns), or 0 when there is none.
using NextCellFn = int (*)(RowWalk* walk, int column, CellSpan* span);
// CellRoutineFn: one cell; a non-zero answer ends the walk and is answered.
using CellRoutineFn = int (*)(RowWalk* walk, const CellSpan* span);

// SheetCellsWalk: count columns of the row from the column of the sheet
// (the second pane's positions for the second pane of a two-pane split),
// each cell given to the cell routine; null routines are the defaults. The
// last routine's answer.
int SheetCellsWalk(int column, int sheet, int row, int count, NextCellFn next, CellRoutineFn cell, void* context);
// The default next-cell routine: with walk->spill a label covers the empty
// columns its text reaches (up to a non-empty cell, a column of width 0 or a
// hidden column shown for the time being); a label begun left of the first
// column comes first when its text reaches into it. Without spilling every
// non-empty cell covers its own column.
int NextCellDefault(RowWalk* walk, int column, CellSpan* span);
// The default cell routine: the cell's text (its label alignment, or the
// value in its format; the content symbol in map view) written into the
// RowTextLine of walk->context at the span's position, cut to the span.
struct RowTextLine {
  char* text;   // size bytes, blank-filled by RowTextBuild
  int size;
};
int CellTextDefault(RowWalk* walk, const CellSpan* span);
// RowTextBuild: the row as one line of text (terminated, trailing blanks
// kept); the line's length.
int RowTextBuild(int column, int sheet, int row, int count, char* out, int size);

// LabelPrefixAppend: the map view's symbol of the cell's content (labels,
// numbers, formulas; a blank for anything else) appended to the text
// (host service 405); the text.
char* LabelPrefixAppend(char* text, CellAddr cell);
// MapViewSymbol: the symbol of a content class (cellwrite.h's classes).
char MapViewSymbol(int contentClass);

// ColumnLettersText: the letters of a column ("A" to "IV"), terminated;
// their count.
int ColumnLettersText(int column, char* out);
// ColumnLettersLine: the column-letter line of count columns from first of
// the sheet, each column's letters centred in its width (2 in map view; a
// hidden column shown while pointing has an asterisk instead), blank-filled
// to width characters and terminated.
void ColumnLettersLine(int sheet, int first, int count, int width, char* out);
// TextFitCount: how many bytes of the text fit width text columns.
int TextFitCount(const char* text, int width);

// ------------------------------------------------ the classic screen's boxes
// Positions on the classic character window's grid: a line (panel lines 0
// to 3, sheet lines from 4) and a text column.
// GridFill: width characters from the cell filled in the colour and fill
// mode of the attribute (colour in bits 0-2, fill mode in bits 3-4).
void GridFill(int column, int line, int width, uint8_t attribute);
// GridSpanInvert: the columns from (fromColumn) up to before (toColumn) of
// every line from fromLine to toLine turned over. A position packs its line
// in the high byte and its column in the low one.
void GridSpanInvert(uint16_t from, uint16_t to);
inline uint16_t GridPosition(int line, int column) {
  return static_cast<uint16_t>(((line & 0xFF) << 8) | (column & 0xFF));
}
// CaretPlace: the classic window's caret at the text column of the line.
void CaretPlace(int line, int position);
// PointerBoxDraw: the classic window's box of the cell pointer in the
// current pane (the pointer's row number and column letter turned over with
// it, the caret at the pointer); a box already drawn moves, turning over
// only the cells that differ. Nothing while the classic window is hidden.
void PointerBoxDraw();
// PointerBoxErase: the pane's box (and, for the current pane, the row
// number and column letter) turned back; PointerBoxEraseAll: every pane's.
void PointerBoxErase(int pane);
void PointerBoxEraseAll();
// PointedRangeBoxDraw: the box of the range pointed from the anchor to the
// free corner, in the current pane, or in perspective in every pane whose
// sheet lies between the two corners' sheets (the other panes' boxes go);
// a box already drawn moves.
void PointedRangeBoxDraw(CellAddr anchor, CellAddr free);
// BandBoxDraw: under the find's confinement, the box of the band's columns
// on the pointer's row (PointerBoxDraw draws it while the band is on).
void BandBoxDraw();
