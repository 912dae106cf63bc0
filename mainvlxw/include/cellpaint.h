// The cell painter: one rectangular region of a pane (a run of rows, each
// across a run of columns) drawn onto the current output device through the
// device table: backgrounds and patterns, grid, every cell's text (labels by
// prefix and alignment, running over empty neighbours; numbers by format,
// red when negative, asterisks when they do not fit), drop shadows, and the
// borders merged with the neighbours' facing borders. The same painter
// serves the screen and, through the recording table, printing.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "rangedesc.h"

constexpr int kPaintCachedRows = 100, kPaintCachedColumns = 25;

// Region kinds.
constexpr uint16_t kRegionToBottom = 0x02, kRegionFromTitles = 0x08, kRegionFromX = 0x10, kRegionForced = 0x20,
                   kRegionForcedB = 0x80;
// Paint flags.
constexpr uint8_t kPaintFrameA = 0x01, kPaintFrameB = 0x02, kPaintGridWhereDrawn = 0x04, kPaintErased = 0x08;
constexpr uint8_t kCornerFill = 3;

// PaintRegion: the painter's request record (built by the pane repaint or
// RegionPaint). Indices count within the pane, title columns and rows first.
struct PaintRegion {
  int16_t firstColumn, firstRow;
  int16_t endColumn, endRow;
  int16_t words[4];           // the pane repaint's own
  uint16_t kind;
  int16_t givenX, givenColumns;
  uint8_t everyRow;           // 0: rows with nothing visible are skipped
  uint8_t paintFlags;
  uint8_t onAfterFirst;       // once a row is painted, every later one is
  uint8_t bytes[2];           // [1] the frame-corner kind
  uint8_t noUsedRangeTest;
  uint8_t rowsCached;
  uint8_t columnsCached;      // 1 valid, 255 not
  int16_t pane;
  int16_t rowHeights[kPaintCachedRows];
  int16_t columnWidths[kPaintCachedColumns];
  int16_t baselines[kPaintCachedRows];
};

// CellRowsPaint: paints the region in the pane laid out last; 1 when
// something was painted.
int CellRowsPaint(PaintRegion* region);
// RegionPaint: a region of the kind over the cell range corners, every row.
int RegionPaint(uint16_t kind, CellAddr first, CellAddr last, PaintRegion* region);
// TextRangeWidth: the cell's width plus, in a text range, the following
// empty text-range cells (to column 255); scaled: each width is
// MulDivRound(scale, width in characters, 64).
int TextRangeWidth(const StyleRecord* style, int column, int row, int start, int scale, int scaled);
// LeftOverflowFind: the label left of the first column index (within 500
// characters) whose text runs into view: 1 with its column and the width
// between, else 0.
int LeftOverflowFind(int row, int firstIndex, int* outColumn, int* outBetween);
// The current sheet's own text and background colours, else the display
// defaults (text 255, background 15).
uint8_t SheetTextColor();
uint8_t SheetBackgroundColor();
// CursorCellFormatText: the current cell as the format would show it;
// answers the length.
int CursorCellFormatText(char* out, uint16_t format, int width, uint16_t attributes);
// CellShownText: a cell's contents as text in at most `width` characters
// (out holds kFormatBufferMax bytes): a label without its prefix, a text
// result, a number or value in the cell's own format; an empty cell, an
// error or NA give the empty text. Answers the length.
int CellShownText(CellAddr cell, char* out, int width);
// CellDisplayContent: what the painter draws of a cell. The answer has the
// content kind in bits 0-2 (0 empty, 1 a label or text, 2 a number held in
// the slot, 3 a number or a formula's number, 6 ERR or NA), the negatives'
// colour and parentheses flags in bits 4-5, the hidden format in bit 6, the
// cell's protection in bit 7 and the display format in the high byte (the
// sheet default put in for 0x7F). A text comes with its prefix character and
// the text after it (valid until the next call); a number held in the slot
// with its word, another number with its 10 bytes.
struct CellDisplayOut {
  char prefix;
  const char* text;
  uint16_t word;
  uint8_t number[10];
};
uint16_t CellDisplayContent(int sheet, int column, int row, CellDisplayOut* out);
// RangeRedrawForFont: when the range's first cell wraps its text or has a
// turned or vertical font, the range is marked changed on its sheets and
// repainted (1); otherwise nothing (0).
int RangeRedrawForFont(const RangeDesc* range);

// Borders: a side's line style (0-8) and basic colour (0-15).
struct BorderSide {
  uint8_t style, colour;
};
int BorderStrength(int style);
int BorderColorStrength(int colour);
// BorderMerge: the side that wins between the cell's own border and the
// neighbour's facing one (the neighbour on a tie).
BorderSide BorderMerge(BorderSide own, BorderSide neighbour);
// The four sides of a style record.
struct CellBorders {
  BorderSide top, bottom, left, right;
};
CellBorders StyleBorders(const StyleRecord& s);

// HighlightUpdate: the pane's highlight built anew (the selected ranges on
// its sheet, the range being pointed, the cell pointer's frame and, with the
// standard frame, its column letter and row number) and only what differs
// from the kept region inverted; the pane keeps the new region.
// HighlightErase: the kept region inverted once and emptied. HighlightCut:
// a rectangle taken out of the kept region without drawing (it was painted
// over). HighlightToggleAll: the selection cleared when asked, then every
// pane's highlight erased, the current pane's last. HighlightOff: no
// highlight until HighlightOn, which draws it again and asks for a full
// repaint of the next paint.
void HighlightUpdate(int pane);
void HighlightErase(int pane);
void HighlightCut(const RECT* rect, int pane);
void HighlightToggleAll(int clear);
void HighlightOff();
void HighlightOn();
// RangePixelRect: the device rectangle of columns c1-c2 and rows r1-r2 in
// the pane as laid out (whole rows from the row numbers, whole columns from
// the column letters); with `order` the corners are sorted first.
// RangeInPane: the working sheet lies in the range's sheets and the range
// overlaps the rows and columns the laid-out pane shows.
void RangePixelRect(RECT* rect, int pane, int c1, int r1, int c2, int r2, int order);
int RangeInPane(const RangeDesc* desc);
// HighlightRegion: the current window's highlight region of a pane (what
// shows highlighted on the screen), 0 without one. HighlightRegionScroll:
// the region moved with a scroll of the picture and cut to the scrolled area.
HRGN HighlightRegion(int pane);
void HighlightRegionScroll(int pane, int dx, int dy, const RECT& area);
// SelectionActiveRange: the active range of the multi-range selection; 0
// when none is held (only the pointer is shown).
struct RangeBounds;
int SelectionActiveRange(RangeBounds* out);
// RowsHoldRotatedText: some styled cell of the rows has a rotated font (a
// pane with such rows is not scrolled, it is painted again).
int RowsHoldRotatedText(int sheet, int firstRow, int count);
