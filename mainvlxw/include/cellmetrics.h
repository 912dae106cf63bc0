// Column widths, row heights and text measuring of the working sheet: the
// answers the painter, the pointer, the in-cell editor, printing and the
// chart and drawing layers share.
#pragma once
#include <win/wintypes.h>

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

constexpr int kWidthNoSheet = 9;  // the guard width and the width without a sheet
constexpr int kLastColumn = 255;
constexpr int kRowsWithHeights = 8192;
constexpr int kNoVisibleColumn = 256;

// WorkWidthsLoad: copies the working sheet's 256 column widths (characters,
// 0 hidden) into the working width table; null when no sheet is loaded.
void WorkWidthsLoad(const uint8_t* widths);
// The row metrics of the working sheet: the sheet, the default height in
// points, whether rows have individual heights, and the units of the zoom
// (device units per 100 points). The column unit is the pane layout's
// (g_paneLayoutMetrics.columnUnit).
struct WorkRowMetrics {
  int16_t sheet;
  int16_t defaultHeight;
  bool individual;
  int16_t rowUnit;
};
void WorkRowMetricsSet(const WorkRowMetrics& m);
const WorkRowMetrics& WorkRowMetricsGet();
// WorkRowHeightGet: a row's height in points (the default height for rows
// that keep it); WorkRowHeightUnits: in device units, at least 1, the last
// conversion reused for an equal height.
int16_t WorkRowHeightGet(int row);
int16_t WorkRowHeightUnits(int row);

int ColumnWidthChars(int column);
int ColumnWidthUnits(int column);
// ColumnSpanChars: the signed sum of the widths of the columns [first, last);
// negative when last < first. ColumnSpanUnits (declared with the window
// services, view.h): the columns [first, first + count) in device units.
int ColumnSpanChars(int first, int last);
// RowSpanHeight: the signed sum of the heights (points) of rows [first,
// last); rows from 8192 on count at the default height. RowSpanUnits
// (view.h): the rows [first, first + count) in device units, negative for a
// negative count.
int32_t RowSpanHeight(int first, int last);

// Where columns and rows lie in the current pane (its drawing record and the
// metrics of the last pane layout): the column or row at a pane index (title
// columns or rows first), the next column after an index with a width, a
// column's width there (the first after the titles cut to what is left),
// and screen positions counted from the title boundary, capped at the
// cells' right or bottom edge.
int ColumnOfIndex(int index);
int RowOfIndex(int index);
int NextVisibleColumn(int index);
int PaneColumnWidth(int index, int column);
int ColumnLeftX(int column);
int RowTopY(int row);
int RowIndexTopY(int index);
bool PointInFrame(int x, int y);
bool PointInCells(int x, int y);
// ColumnsFit / RowsFit: the columns (rows) of the pane from its first title
// column (row) on that show at least in part, at least one after the
// titles; the first 25 widths (100 heights and baselines) go into the
// region with its cache mark (255 when more were counted). The left column
// (top row) first comes back to a requested item left of (above) it unless
// the position keeps its view, and moves on so that an item past the last
// whole one is shown whole at the end.
struct PaintRegion;
int ColumnsFit(PaintRegion* region, int column);
int RowsFit(int row, PaintRegion* region);
// RegionFromRect: the column and row indices of the pane that a device
// rectangle covers, into the region ([first, end)); a rectangle that reaches
// into the frame clears the view's frame-drawn mark. 1 when it covers cells.
int RegionFromRect(const RECT* rect, PaintRegion* region);
// TextSpanRange: the columns a text of `width` device units covers from a
// cell: to the right for left alignment, starting the excess further left
// for 2 (right) and half of it for 3 (centre).
void TextSpanRange(CellAddr cell, int width, int alignment, RangeDesc* out);
// CellRectInvalidate: adds the cell's screen rectangle, cut to the cell
// area, to the update region of the current worksheet window's sheet area.
// Positions are those of the last pane layout, so a pane other than the one
// laid out last adds nothing; neither does a cell outside the pane.
void CellRectInvalidate(CellAddr cell, int pane);

// Line metrics of a measured text.
struct LineMetrics {
  int16_t left, top, right, bottom;  // ink extent, relative to the start point
  int16_t blanks;
  int16_t lines;  // words or lines
  int16_t chars;
  int16_t blankWidth;
  int16_t parenWidth;  // width of ')' (the standard character when none)
};
struct MeasureInfo {
  int16_t font, ascent, lineHeight;
  uint8_t breaks[512];  // byte i set when a line break follows character i
};
// TextWrapMeasure: the width of the text in a font (the widest line when
// wrapping). With a limit and no wrapping, measuring stops at the width that
// fits; with wrapping, lines break at the last blank or, in a word wider
// than the limit, inside it. Either out record may be null.
int TextWrapMeasure(int16_t font, MeasureInfo* info, LineMetrics* lm, const char* text, int limit, bool wrap);
// TextCharByte: the byte a font draws for one character of a text (its 1,
// 2 or 3 bytes): codes below 128 as they are; three-byte characters the
// placeholder '?'; in a font of the symbol character set the low byte of
// codes 128-511 and nothing (0) for others; in another created font the
// character through the program's conversion to the Windows character set
// (the low byte of what it gives); in a stock font (no record) a byte of
// 128 or more as it is, the second byte of a two-byte character when it is
// 128 or more, else the placeholder.
uint8_t TextCharByte(int16_t font, const uint8_t* bytes, int length);
// BaselineOffset: kind 0 the row's baseline less the ascent, 1 half of (row
// height - font height), 2 zero; less one.
int BaselineOffset(int kind, int rowHeight, int baseline, int fontHeight, int ascent);

// The font number of a cell's style record: bits 0-11 of its first word
// (0 the default font).
struct StyleRecord;
int StyleFontNumber(const StyleRecord& style);
// CellTextWidth: the width of a text in the font of a cell's style, measured
// as TextWrapMeasure does without wrapping; for a rotated font, the text's
// length along its line times the sine of the font's angle.
int CellTextWidth(CellAddr cell, const char* text, int limit);

// Angles in tenths of degrees 0-3599.
int AngleOfVector(int x, int y);
int LengthTimesSine(int angle, int length);
int LengthTimesCosine(int angle, int length);
