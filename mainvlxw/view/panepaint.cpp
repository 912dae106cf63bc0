// The pane repaint. A small scroll moves the picture with ScrollDC and paints
// only what it uncovered; everything else is a full repaint, the update
// rectangle alone, or an update of the rows with content. The frame (column
// letters and row numbers, or rulers) and the grid are drawn here, the cells
// by the cell painter.
#include "panepaint.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "celladdr.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "celltext.h"
#include "devops.h"
#include "displayer.h"
#include "dispdefaults.h"
#include "dispsvc.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "openfile.h"
#include "printjob.h"
#include "redisplay.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Redraws one pane of the current worksheet window. PanePaint computes the layout, compares the
// view position with the one stored at the last paint and picks a repaint kind; the scroll
// functions may then narrow the PaintRegion that the frame and cell painters work from. Rows and
// columns in a region are indexes within the pane, titles first, which RowAt and ColumnAt turn
// into sheet positions and IndexTop and IndexLeft into device coordinates. The helpers read the
// shared g_paneLayoutMetrics, so PaneLayoutCompute has to run for the pane before them.
constexpr int kBigIndex = 0x7FFF;

struct RepaintState {
  // Left, top, right, bottom. A left of -1 means that no rectangle has been added, and the other
  // three values then count for nothing.
  int16_t update[4] = {-1, 0, 0, 0};
  bool forced = false;
  // 0 nothing painted, 1 whole pane, 2 rows scrolled, 3 columns scrolled, 4 update rectangle, 5
  // cells only without erasing.
  int lastKind = 0;
} g_p;

const PaneDrawRec& Draw() { return PaneDrawRecords()[std::clamp<int>(g_paneLayoutMetrics.pane, 0, 3)]; }

// Title rows take the first indexes and the scrolled rows follow. With 2 title rows from row 0 and
// top row 10, index 1 is row 1, index 2 is row 10 and index 5 is row 13.
int RowAt(int index) {
  const PaneDrawRec& d = Draw();
  return index < d.titleRows ? d.firstTitleRow + index : d.topRow + (index - d.titleRows);
}
int ColumnAt(int index) {
  const PaneDrawRec& d = Draw();
  return index < d.titleColumns ? d.firstTitleColumn + index : d.leftColumn + (index - d.titleColumns);
}
// Rows past the end of the sheet have no height, so a walk that runs beyond it adds nothing.
int RowHeight(int row) { return row >= kRowCount ? 0 : WorkRowHeightUnits(row); }
int ColumnWidth(int column) { return column > kLastColumn ? 0 : ColumnWidthUnits(column); }

// The top of a row index within the pane.
int IndexTop(int index) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  int y = m.yc;
  // The bound on y ends the walk once it is far below the pane, so a huge end index yields a
  // coordinate past the bottom and does not grow without limit.
  for (int k = 0; k < index && y < m.y1 + 0x4000; ++k) {
    // The scrolled rows begin at ys, wherever the title rows ended.
    if (k == d.titleRows) y = m.ys;
    y += RowHeight(RowAt(k));
  }
  // For index equal to titleRows the loop stops before its own jump to ys, so the jump is made up
  // for here.
  if (index >= d.titleRows) y = std::max<int>(y, m.ys);
  return y;
}
int IndexLeft(int index) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  int x = m.xc;
  for (int k = 0; k < index && x < m.x1 + 0x4000; ++k) {
    if (k == d.titleColumns) x = m.xs;
    x += ColumnWidth(ColumnAt(k));
  }
  if (index >= d.titleColumns) x = std::max<int>(x, m.xs);
  return x;
}

void Fill(int x0, int y0, int x1, int y1, int16_t colour) {
  // An empty or inverted rectangle draws nothing, so callers can pass clamped edges without
  // testing them first.
  if (x1 <= x0 || y1 <= y0) return;
  DeviceOps& o = Ops();
  o.setBackground(colour);
  o.setFill(colour);
  o.setPattern(2);
  o.rectangle(static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1), static_cast<int16_t>(y1), 0);
}

// What the screen's pane gets painted over loses its highlight there.
void PaintedOver(int x0, int y0, int x1, int y1) {
  if (x1 <= x0 || y1 <= y0 || !DeviceIsScreen()) return;
  const RECT r{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  HighlightCut(&r, g_paneLayoutMetrics.pane);
}

uint8_t FrameKind() {
  // Without a view record the standard frame is assumed.
  const WorksheetViewRecord* wv = WindowSheetView(CurrentWorksheetWindow());
  return wv ? wv->options.frameKind : kFrameStandard;
}

int16_t FrameTextColour() { return Device().mono ? kPaletteBlack : DisplayColoursGet().frameText; }
int16_t FrameFillColour() { return DisplayColoursGet().frameFill; }

void ClipTo(int x0, int y0, int x1, int y1) {
  // Callers give right and bottom edges just outside the area, while the clip includes its last
  // unit: 10 to 20 becomes 10 to 19.
  ClipSetDevice(x0, y0, x1 - 1, y1 - 1);
  ClipRectApply();
}

int16_t GridColour() {
  const WorksheetViewRecord* wv = WindowSheetView(CurrentWorksheetWindow());
  int c = wv ? wv->options.gridColour : kPaletteBlack;
  const DeviceState& d = Device();
  // Colour depth is bits per pixel times planes, so 4 planes of 1 bit give 4 and the colour is
  // reduced. Without a device context 24 is assumed and the colour stays as it is.
  const int depth = d.dc ? GetDeviceCaps(d.dc, BITSPIXEL) * std::max<int>(1, d.planes) : 24;
  if (depth <= 4) c = PaletteReduce(c);
  return static_cast<int16_t>(c);
}

// The ruler units of the view (1/800 inch across, 1/720 inch down).
void RulerUnits(int* across, int* down) {
  const WorksheetViewRecord* wv = WindowSheetView(CurrentWorksheetWindow());
  // The defaults are a tenth of an inch in both directions: 80/800 across and 72/720 down.
  uint16_t pair[2] = {80, 72};
  if (wv) RulerDivisions(wv->options.frameType, pair);
  *across = std::max<int>(1, pair[0]);
  *down = std::max<int>(1, pair[1]);
}

void RulerAcross(int left, int top, int right, int bottom) {
  const PaneDrawRec& d = Draw();
  int unit = 0, down = 0;
  RulerUnits(&unit, &down);
  const int cu = std::max<int>(1, g_paneLayoutMetrics.columnUnit);
  // One ruler unit is unit/800 inch; a character of width is 80/800 inch.
  const int perUnit = std::max(1, unit * cu / 80);
  const int step = RulerStep(perUnit, kRulerMinStep);
  // The ruler is measured from column 0 of the sheet, not from the pane's edge, so its numbers
  // carry on when the pane is scrolled.
  const long start = static_cast<long>(ColumnSpanChars(0, d.leftColumn)) * 80;
  long n = (start + unit - 1) / unit;
  // The first tick is rounded up to a multiple of the step. With unit 80, columnUnit 8 and 10
  // characters to the left, start is 800 and n is 10; a step of 4 makes n 12, and its tick lies
  // (960 - 800) * 8 / 80 = 16 device units right of left.
  n = ((n + step - 1) / step) * step;
  for (;; n += step) {
    const long at = (n * unit - start) * cu / 80 + left;
    if (at >= right) break;
    PaneLine(static_cast<int>(at), bottom - 4, static_cast<int>(at), bottom - 1, kFrameShadow);
    char text[8];
    char* p = text;
    // Labels keep two digits from 100 on, so 112 shows as 12 and 100 as 0. The limit of text + 7
    // leaves room for the terminating zero.
    EmitUnsigned(&p, text + 7, static_cast<uint16_t>(n >= 100 ? n % 100 : n));
    *p = 0;
    CellTextOut(kFrameNumberFont, static_cast<int16_t>(at), static_cast<int16_t>((top + bottom) / 2), FrameTextColour(),
                kTextEndsAtB, 0, kTextMiddle, 0, text);
  }
}

// The vertical ruler: one unit is `down`/720 inch, a point 10/720 inch; the
// step is at least one default row height.
void RulerDown(int left, int top, int right, int bottom) {
  const PaneDrawRec& d = Draw();
  int across = 0, down = 0;
  RulerUnits(&across, &down);
  const int rowUnit = std::max<int>(1, WorkRowMetricsGet().rowUnit);
  const int perUnitTimes1000 = down * rowUnit;   // device units x 1000 per ruler unit
  const int minimum = std::max<int>(1, WorkRowHeightUnits(-1));
  // Rounded up, so that the labels stay at least a row apart. With down 72, rowUnit 133 and a
  // default row of 16 device units, a ruler unit is 9576 thousandths and the step is (16000 +
  // 9575) / 9576 = 2, about 19 device units.
  const int step = std::max(1, (minimum * 1000 + perUnitTimes1000 - 1) / std::max(1, perUnitTimes1000));
  const long start = static_cast<long>(RowSpanHeight(0, d.topRow)) * 10;   // in 1/720 inch
  long n = (start + down - 1) / down;
  n = ((n + step - 1) / step) * step;
  const int y0 = std::max<int>(top, g_paneLayoutMetrics.ys);
  for (int guard = 0; guard < 4096; ++guard, n += step) {
    const long at = (n * down - start) * rowUnit / 1000 + g_paneLayoutMetrics.ys;
    if (at >= bottom) break;
    // Ticks are counted from the top row even when the repaint starts lower, and those above it
    // are skipped. A partial repaint therefore puts its ticks where a full one does.
    if (at < y0) continue;
    PaneLine(right - 4, static_cast<int>(at), right - 1, static_cast<int>(at), kFrameShadow);
    char text[8];
    char* p = text;
    EmitUnsigned(&p, text + 7, static_cast<uint16_t>(n >= 100 ? n % 100 : n));
    *p = 0;
    CellTextOut(kFrameNumberFont, static_cast<int16_t>(right - 5), static_cast<int16_t>(at), FrameTextColour(),
                kTextEndsAtB, 0, kTextMiddle, 0, text);
  }
  (void)left;
}

// A saved width of 255 marks a hidden column that is shown for the time being. A null position or
// a column off the sheet answers false.
bool HiddenShown(const SheetViewPos* p, int column) {
  return p && column >= 0 && column <= kLastColumn && p->savedWidths[column] == 255;
}

const SheetViewPos* PanePosition() {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneRec& pr = g_currentView.panes[std::clamp<int>(m.pane, 0, kPaneCount - 1)];
  // A pane without a sheet has no position, so callers must be ready for null.
  if (!(pr.flags & kPaneShowsSheet)) return nullptr;
  return SheetPositionSelect(pr.sheet, m.secondOfTwo);
}

}  // namespace

// Draws the line as a filled rectangle. The ends may come in either order and both belong to the
// line, which is why callers pass an exclusive edge less 1.
void PaneLine(int x0, int y0, int x1, int y1, int16_t colour) {
  DeviceOps& o = Ops();
  o.setBackground(colour);
  o.setFill(colour);
  o.setPattern(2);
  o.rectangle(static_cast<int16_t>(std::min(x0, x1)), static_cast<int16_t>(std::min(y0, y1)),
              static_cast<int16_t>(std::max(x0, x1)), static_cast<int16_t>(std::max(y0, y1)), 1);
}

int RulerStep(int unitDevice, int minimum) {
  if (unitDevice <= 0) return 1;
  // Rounds up: units of 7 with a minimum of 25 give (25 + 6) / 7 = 4, so marks are 28 apart.
  return std::max(1, (minimum + unitDevice - 1) / unitDevice);
}

// Grows the collected rectangle to the bounding box of all those added since the last reset; the
// first one is copied as it is.
void UpdateRectAdd(const int16_t r[4]) {
  if (g_p.update[0] == -1) {
    std::memcpy(g_p.update, r, sizeof g_p.update);
    return;
  }
  g_p.update[0] = std::min(g_p.update[0], r[0]);
  g_p.update[1] = std::min(g_p.update[1], r[1]);
  g_p.update[2] = std::max(g_p.update[2], r[2]);
  g_p.update[3] = std::max(g_p.update[3], r[3]);
}

void UpdateRectClip() {
  int16_t c[4];
  ClipGet(c);
  if (g_p.update[0] == -1) return;
  int16_t out[4] = {std::max(c[0], g_p.update[0]), std::max(c[1], g_p.update[1]), std::min(c[2], g_p.update[2]),
                    std::min(c[3], g_p.update[3])};
  // With no overlap the clip becomes 0, 0, -1, -1, which is empty because its edges are inclusive.
  // A clip ending at 99 and an update starting at 120 end up here.
  if (out[0] > out[2] || out[1] > out[3]) {
    out[0] = out[1] = 0;
    out[2] = out[3] = -1;
  }
  ClipReplace(out);
}

void UpdateRectGet(int16_t out[4]) { std::memcpy(out, g_p.update, sizeof g_p.update); }
void UpdateRectReset() { g_p.update[0] = -1; }
void PaneRepaintForce() { g_p.forced = true; }
int PaneRepaintKindLast() { return g_p.lastKind; }

// ------------------------------------------------------------ the frame

void FrameColumnsPaint(const PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const uint8_t kind = FrameKind();
  // Nothing is drawn when the frame is switched off or its band has no height.
  if (kind == kFrameNone || m.yc <= m.y0) return;
  const PaneDrawRec& d = Draw();
  const SheetViewPos* p = PanePosition();
  const bool keep = r && r->bytes[0] != 0;
  ClipTo(m.x0, m.y0, m.x1, m.yc);
  PaintedOver(m.x0, m.y0, m.x1, m.yc);
  Ops().setLine(kFrameShadow);
  if (!keep) {
    Fill(m.x0, m.y0, m.x1, m.yc, FrameFillColour());
    PaneLine(m.x0, m.y0, m.x1 - 1, m.y0, kFrameHighlight);
    PaneLine(m.x0, m.y0, m.x0, m.yc - 1, kFrameHighlight);
    PaneLine(m.x0, m.yc - 1, m.x1 - 1, m.yc - 1, kFrameShadow);
    PaneLine(m.xc - 1, m.y0, m.xc - 1, m.yc - 1, kFrameShadow);
  }
  if (kind == kFrameRuler) {
    // The ruler replaces the letters altogether. The clip leaves out the corner, and the ticks are
    // counted from xs, right of the title columns.
    ClipTo(m.xc, m.y0, m.x1, m.yc);
    RulerAcross(m.xs, m.y0, m.x1, m.yc);
    return;
  }
  // The corner: the pane's sheet letter.
  char text[8];
  char* t = text;
  const int sheet = std::clamp<int>(d.sheet, 0, kSheetCount - 1);
  const int16_t file = FileBySheet(sheet);
  const int first = file >= 0 ? FileFirstSheet(file) : 0;
  // The letter counts from the file's first sheet: sheet 5 of a file that starts at sheet 3 gets
  // the letter of column 2. Stopping at text + 6 leaves room for the star and the terminating
  // zero.
  EmitColumnLetters(&t, text + 6, static_cast<uint16_t>(std::max(0, sheet - first)));
  const PaneRec& pr = g_currentView.panes[std::clamp<int>(m.pane, 0, kPaneCount - 1)];
  if (pr.flags & kPaneHiddenShown) *t++ = '*';
  *t = 0;
  const int16_t middle = static_cast<int16_t>((m.y0 + m.yc) / 2);
  CellTextOut(kFrameLetterFont, static_cast<int16_t>(m.x0), middle, FrameTextColour(), kTextCentreIn,
              static_cast<int16_t>(m.xc - m.x0), kTextMiddle, 0, text);
  // The letters of every visible column.
  int x = m.xc;
  const int titles = d.titleColumns;
  for (int i = 0; x < m.x1 && i <= kColumnCount; ++i) {
    if (i == titles) x = m.xs;
    const int column = ColumnAt(i);
    if (column > kLastColumn) {
      Fill(x, m.y0 + 1, m.x1, m.yc - 1, FrameFillColour());
      break;
    }
    const int w = ColumnWidth(column);
    if (w == 0) continue;
    // Each letter is clipped to its own column, so that in a narrow one it cannot run into the
    // neighbour. The whole band is the clip again before the edges are drawn.
    ClipTo(std::max<int>(x, m.xc), m.y0, std::min<int>(x + w, m.x1), m.yc);
    t = text;
    EmitColumnLetters(&t, text + 6, static_cast<uint16_t>(column));
    if (HiddenShown(p, column)) *t++ = '*';
    *t = 0;
    CellTextOut(kFrameLetterFont, static_cast<int16_t>(x), middle, FrameTextColour(), kTextCentreIn,
                static_cast<int16_t>(w), kTextMiddle, 0, text);
    ClipTo(m.x0, m.y0, m.x1, m.yc);
    PaneLine(x, m.y0 + 1, x, m.yc - 2, kFrameShadow);
    PaneLine(x + 1, m.y0 + 1, x + 1, m.yc - 2, kFrameHighlight);
    x += w;
  }
}

void FrameRowsGridPaint(const PaintRegion* r) {
  if (!r) return;
  const PaneMetrics& m = g_paneLayoutMetrics;
  const uint8_t kind = FrameKind();
  const int top = IndexTop(r->firstRow);
  const int left = IndexLeft(r->firstColumn);
  // With kRegionToBottom set, endRow is ignored and the region runs to the bottom of the pane.
  const bool toBottom = (r->kind & kRegionToBottom) != 0;
  int bottom = toBottom ? m.y1 : std::min<int>(m.y1, IndexTop(r->endRow));
  const int right = m.x1;
  if ((r->paintFlags & (kPaintFrameA | kPaintFrameB)) && kind != kFrameNone && m.xc > m.x0) {
    // The clip starts no higher than yc, so that the row frame cannot overwrite the corner and the
    // column letters.
    ClipTo(m.x0, std::max<int>(top, m.yc), m.xc, bottom);
    PaintedOver(m.x0, std::max<int>(top, m.yc), m.xc, bottom);
    Fill(m.x0, top, m.xc, bottom, FrameFillColour());
    int y = top;
    int lastBottom = top;
    for (int index = r->firstRow; y < bottom && (toBottom || index < r->endRow); ++index) {
      if (index == Draw().titleRows) y = std::max<int>(y, m.ys);
      const int row = RowAt(index);
      if (row >= kRowCount) break;
      const int h = RowHeight(row);
      // A hidden row takes no space and gets no number, but it still uses up an index.
      if (h <= 0) continue;
      if (kind == kFrameStandard) {
        PaneLine(m.x0, y, m.xc - 1, y, kFrameShadow);
        PaneLine(m.x0, y + 1, m.xc - 2, y + 1, kFrameHighlight);
        if (r->paintFlags & kPaintFrameB) {
          PaneLine(m.x0, y, m.x0, y + h - 1, kFrameHighlight);
          PaneLine(m.xc - 1, y, m.xc - 1, y + h - 1, kFrameShadow);
        }
        char text[8];
        char* t = text;
        EmitUnsigned(&t, text + 7, static_cast<uint16_t>(row + 1));
        *t = 0;
        CellTextOut(kFrameNumberFont, static_cast<int16_t>((m.x0 + m.xc) / 2), static_cast<int16_t>(y + h / 2),
                    FrameTextColour(), kTextCentreOn, 0, kTextMiddle, 0, text);
      }
      y += h;
      lastBottom = y;
    }
    // Each row draws just its top edge, so the last one needs a closing line when the rows end
    // above the pane's bottom.
    if (kind == kFrameStandard && lastBottom < m.y1) PaneLine(m.x0, lastBottom, m.xc - 1, lastBottom, kFrameShadow);
    if (kind == kFrameRuler) RulerDown(m.x0, top, m.xc, bottom);
    // A region that ends at a row must not be erased below the last row walked here, since what
    // lies there is kept.
    if (!toBottom) bottom = std::min(bottom, lastBottom);
  }
  if (r->paintFlags & kPaintErased) {
    ClipTo(m.xc, m.yc, m.x1, m.y1);
    PaintedOver(std::max<int>(left, m.xc), std::max<int>(top, m.yc), right, bottom);
    Fill(std::max<int>(left, m.xc), std::max<int>(top, m.yc), right, bottom, SheetBackgroundColor());
  }
  ClipTo(m.xc, m.yc, m.x1, m.y1);
}

// The arrays x, w and columns run in parallel with count entries. A row draws its top and left
// edges and the right edge of each visible column; its lower edge is the next row's top.
void RowGridPaint(int top, int height, int left, int right, const int16_t* x, const int16_t* w, const int16_t* columns,
                  int count) {
  if (height <= 0 || right <= left) return;
  const int16_t c = GridColour();
  PaneLine(left, top, right - 1, top, c);
  PaneLine(left, top, left, top + height - 1, c);
  for (int i = 0; i < count; ++i) {
    if (columns[i] > kLastColumn) {
      break;
    }
    if (w[i] == 0) continue;
    const int edge = x[i] + w[i];
    if (edge > g_paneLayoutMetrics.x1) break;
    PaneLine(edge, top, edge, top + height - 1, c);
  }
}

// ------------------------------------------------------------ scrolling

int ScrollRowsUp(int n, PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const SheetViewPos* p = PanePosition();
  // The rows that leave are counted from the old top row: going from 10 to 13 moves the picture by
  // the heights of rows 10, 11 and 12. PanePaint must therefore store the new position only after
  // this call.
  const int oldTop = p ? p->lastPaintTop : 0;
  int h = 0;
  for (int k = 0; k < n; ++k) h += RowHeight(oldTop + k);
  const PaneDrawRec& d = Draw();
  // When the shift is as large as the scrolling area nothing can be reused, so the region stays as
  // it was passed in and no picture is moved.
  if (h >= m.y1 - m.ys) return d.titleRows;
  // The rectangle starts at x0 so that the row numbers move with their rows, and at ys so that the
  // column letters and title rows stay put.
  RECT rc{m.x0, m.ys, m.x1, m.y1};
  ScrollRect(&rc, 0, -h, 0);
  HighlightRegionScroll(m.pane, 0, -h, rc);
  int y = m.ys;
  for (int index = d.titleRows;; ++index) {
    const int row = RowAt(index);
    if (row >= kRowCount) return index;
    y += RowHeight(row);
    // Painting starts at the first row that reaches into the uncovered strip, including one that
    // was cut off at the old bottom. With ys 20, y1 220, rows of 16 and h 32 the limit is 188, and
    // the 11th scrolling row, from 180 to 196, is the first.
    if (y > m.y1 - h) {
      if (r) r->firstRow = static_cast<int16_t>(index);
      return index;
    }
  }
}

int ScrollRowsDown(int n, PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  int h = 0;
  // Here the heights are those of the rows coming into view, so they are counted from the new top
  // row.
  for (int k = 0; k < n; ++k) h += RowHeight(d.topRow + k);
  if (h >= m.y1 - m.ys) return d.titleRows;
  RECT rc{m.x0, m.ys, m.x1, m.y1};
  ScrollRect(&rc, 0, h, 0);
  HighlightRegionScroll(m.pane, 0, h, rc);
  if (r) {
    r->firstRow = static_cast<int16_t>(d.titleRows);
    r->endRow = static_cast<int16_t>(d.titleRows + n);
    // The flag has to go, or endRow would be ignored. With 1 title row and n of 3 the region is
    // indexes 1 up to but not including 4.
    r->kind = static_cast<uint16_t>(r->kind & ~kRegionToBottom);
  }
  return d.titleRows;
}

namespace {
// The columns between two left columns, hidden ones shown for now counted by
// their saved width.
int ColumnsWidth(int from, int count, const SheetViewPos* p) {
  int w = 0;
  for (int k = 0; k < count; ++k) {
    const int c = from + k;
    if (c > kLastColumn) break;
    int cw = ColumnWidth(c);
    if (cw == 0 && HiddenShown(p, c)) cw = g_paneLayoutMetrics.columnUnit * kWidthNoSheet;
    w += cw;
  }
  return w;
}
}  // namespace

int ScrollColumnsLeft(int n, PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  const SheetViewPos* p = PanePosition();
  const int oldLeft = p ? p->lastPaintLeft : 0;
  const int w = ColumnsWidth(oldLeft, n, p);
  if (w >= m.x1 - m.xs) return d.titleColumns;
  // From y0, so that the column letters move with their columns; from xs, so that title columns
  // and row numbers stay.
  RECT rc{m.xs, m.y0, m.x1, m.y1};
  ScrollRect(&rc, -w, 0, 0);
  HighlightRegionScroll(m.pane, -w, 0, rc);
  int x = m.xs;
  for (int index = d.titleColumns; index <= kColumnCount + d.titleColumns; ++index) {
    const int column = ColumnAt(index);
    if (column > kLastColumn) return index;
    x += ColumnWidth(column);
    // As with rows, painting begins at the first column whose right edge passes into the uncovered
    // strip.
    if (x > m.x1 - w) {
      if (r) r->firstColumn = static_cast<int16_t>(index);
      return index;
    }
  }
  return d.titleColumns;
}

int ScrollColumnsRight(int n, PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  const int w = ColumnsWidth(d.leftColumn, n, PanePosition());
  if (w >= m.x1 - m.xs) return d.titleColumns;
  RECT rc{m.xs, m.y0, m.x1, m.y1};
  ScrollRect(&rc, w, 0, 0);
  HighlightRegionScroll(m.pane, w, 0, rc);
  if (r) {
    r->firstColumn = static_cast<int16_t>(d.titleColumns);
    r->endColumn = static_cast<int16_t>(d.titleColumns + n);
  }
  return d.titleColumns;
}

// ------------------------------------------------------------ the pane

namespace {

int VisibleRows(int* count) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  int y = m.ys, n = 0;
  // Counts a row cut off at the bottom, and hidden rows too, since these add no height.
  for (int row = d.topRow; row < kRowCount && y < m.y1; ++row, ++n) y += RowHeight(row);
  *count = n;
  return n;
}
int VisibleColumns() {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = Draw();
  int x = m.xs, n = 0;
  for (int c = d.leftColumn; c <= kLastColumn && x < m.x1; ++c) {
    const int w = ColumnWidth(c);
    // Hidden columns are left out, unlike the hidden rows in VisibleRows.
    if (w) ++n;
    x += w;
  }
  return n;
}
// Visible columns between two left columns.
int ColumnsBetween(int a, int b) {
  int n = 0;
  // The order of the two does not matter and the larger is excluded: 5 and 8 look at columns 5, 6
  // and 7.
  for (int c = std::min(a, b); c < std::max(a, b) && c <= kLastColumn; ++c)
    if (ColumnWidth(c)) ++n;
  return n;
}

bool RowsRotated(int rows) {
  const PaneDrawRec& d = Draw();
  return RowsHoldRotatedText(d.sheet, d.topRow, rows + 1) != 0;
}

void RegionWhole(PaintRegion* r) {
  std::memset(r, 0, sizeof *r);
  r->firstColumn = 0;
  r->firstRow = 0;
  // An end index beyond any row or column of the pane stands for no limit; the scroll functions
  // put real ends in its place.
  r->endColumn = kBigIndex;
  r->endRow = kBigIndex;
  r->kind = kRegionToBottom;
  r->everyRow = 1;
  r->onAfterFirst = 1;
  r->paintFlags = kPaintFrameA | kPaintFrameB | kPaintErased;
  r->columnsCached = 255;
  r->pane = g_paneLayoutMetrics.pane;
}

void NoSheetPaint() {
  const PaneMetrics& m = g_paneLayoutMetrics;
  PaintedOver(m.x0, m.y0, m.x1, m.y1);
  ClipTo(m.x0, m.y0, m.x1, m.y1);
  Fill(m.x0, m.y0, m.x1, m.yc, FrameFillColour());
  Fill(m.x0, m.yc, m.xc, m.y1, FrameFillColour());
  if (FrameKind() != kFrameStandard) Fill(m.x0, m.y0, m.xc, m.yc, kFrameCorner);
  Fill(m.xc, m.yc, m.x1, m.y1, SheetBackgroundColor());
}

// In perspective the upper panes are indented and the top one may start
// below the top of the cell area: no pane covers what lies beside and above
// them, and the area's window has no background of its own, so that is
// filled with the frame colour before the pane is drawn; otherwise what an
// earlier layout (one pane, the tab strip) drew there stays.
void PerspectiveMarginsPaint(int pane) {
  if (g_currentView.paneCount != 3) return;
  const PaneMetrics& m = g_paneLayoutMetrics;
  // There is a margin to fill only beside an indented pane, or above pane 2 when it starts below
  // the top.
  if (m.x0 <= 0 && !(pane == 2 && m.y0 > 0)) return;
  int16_t kept[4];
  ClipGet(kept);
  if (m.x0 > 0) {
    ClipTo(0, m.y0, m.x0, m.y1);
    Fill(0, m.y0, m.x0, m.y1, FrameFillColour());
  }
  if (pane == 2 && m.y0 > 0) {
    ClipTo(0, 0, m.x1, m.y0);
    Fill(0, 0, m.x1, m.y0, FrameFillColour());
  }
  // The caller's clip is put back and applied, since the fills had to reach outside the pane.
  ClipReplace(kept);
  ClipRectApply();
}

}  // namespace

int PanePaint(int pane, uint16_t* outFlags) {
  if (outFlags) *outFlags = 0;
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || (w->window && IsIconic(w->window))) return 0;
  pane = std::clamp(pane, 0, kPaneCount - 1);
  // The layout call counts panes from 1, the pane array from 0.
  PaneLayoutCompute(pane + 1);
  const PaneMetrics& m = g_paneLayoutMetrics;
  PaneRec& pr = g_currentView.panes[pane];
  Ops().setBackground(SheetTextColor());
  // Other drawing may have changed the text colour since the last pane.
  CellTextColourForget();
  int16_t savedClip[4];
  ClipGet(savedClip);
  int painted = 0;
  PerspectiveMarginsPaint(pane);
  if (!(pr.flags & kPaneShowsSheet)) {
    NoSheetPaint();
    g_p.lastKind = 1;
    painted = 1;
  } else {
    SheetViewPos* p = SheetPositionSelect(pr.sheet, m.secondOfTwo);
    // The widths and row metrics of this pane's sheet are set before anything is measured, because
    // the visible counts, the scroll distances and the frame depend on them.
    WorkWidthsLoad(p->widths);
    WorkRowMetrics rm = WorkRowMetricsGet();
    rm.sheet = pr.sheet;
    rm.individual = true;
    WorkRowMetricsSet(rm);
    PaintRegion r;
    RegionWhole(&r);
    int rows = 0;
    VisibleRows(&rows);
    const int columns = VisibleColumns();
    // A last painted position of -1 means that there is no earlier picture to build on, so the
    // pane is painted whole.
    const bool marked = g_p.forced || (DisplayStateBytes()[1] & kState1Redraw) || RepaintFullPending() ||
                        p->lastPaintLeft == -1 || p->lastPaintTop == -1;
    // A left of -1 means no update rectangle, and the rectangle 0, 0, 1, 1 is treated as none as
    // well.
    const bool pending = w->updateLeft != -1 &&
                         !(w->updateLeft == 0 && w->updateTop == 0 && w->updateRight == 1 && w->updateBottom == 1);
    const int dTop = static_cast<int>(p->topRow) - p->lastPaintTop;
    const int dLeft = static_cast<int>(p->leftColumn) - p->lastPaintLeft;
    // Stays at 1 when no cheaper kind fits, for example when both the top row and the left column
    // have changed.
    int kind = 1;
    bool frameRows = true, frameColumns = true;
    if (marked) {
      kind = 1;
    } else if (dLeft == 0 && dTop != 0) {
      // Scrolling needs some of the old rows to remain visible. A pending update rules it out,
      // since the picture to be moved would itself be out of date, and so does rotated text in the
      // rows.
      if (std::abs(dTop) < rows && rows >= 2 && !pending && !RowsRotated(rows)) {
        kind = 2;
        if (dTop > 0)
          ScrollRowsUp(dTop, &r);
        else
          ScrollRowsDown(-dTop, &r);
        // A vertical move leaves the column letters as they are; a horizontal one likewise leaves
        // the row numbers.
        frameColumns = false;
      }
    } else if (dTop == 0 && dLeft != 0) {
      const int n = ColumnsBetween(p->leftColumn, p->lastPaintLeft);
      if (n < columns && columns >= 2 && !pending) {
        kind = 3;
        if (dLeft > 0)
          ScrollColumnsLeft(n, &r);
        else
          ScrollColumnsRight(n, &r);
        frameRows = false;
        r.paintFlags = static_cast<uint8_t>(r.paintFlags & ~(kPaintFrameA | kPaintFrameB));
      }
    } else if (dTop == 0 && dLeft == 0) {
      if (pending) {
        kind = 4;
        // An update lying wholly to the right of this pane leaves nothing to paint.
        if (w->updateLeft >= m.x1) kind = 0;
      } else {
        // Every row, so that what the pointer and the highlight left on a
        // row without content is painted over too.
        kind = 5;
        // Without the erase flag the background is not filled first; only the cell painter goes
        // over the area.
        r.paintFlags = 0;
        frameRows = frameColumns = false;
      }
    }
    g_p.lastKind = kind;
    if (kind == 1 && DeviceIsScreen()) {
      // Painted whole: nothing the pane showed inverted before is left, even
      // where an earlier layout had put it.
      const RECT all{-32767, -32767, 32767, 32767};
      HighlightCut(&all, pane);
    }
    // Stored after the scroll functions, which still need the old position, and before painting,
    // so the next call compares with this one.
    p->lastPaintLeft = p->leftColumn;
    p->lastPaintTop = static_cast<int16_t>(p->topRow);
    if (kind != 0) {
      if (kind == 4) {
        // Only what the update rectangle covers.
        ClipSetDevice(std::max<int>(m.x0, w->updateLeft), std::max<int>(m.y0, w->updateTop),
                      std::min<int>(m.x1, w->updateRight) - 1, std::min<int>(m.y1, w->updateBottom) - 1);
        ClipRectApply();
        // The frame bands are drawn only when the update rectangle reaches into them: letters if
        // it starts above yc, row numbers if it starts left of xc.
        frameColumns = w->updateTop < m.yc;
        frameRows = w->updateLeft < m.xc;
        if (!frameRows) r.paintFlags = static_cast<uint8_t>(r.paintFlags & ~(kPaintFrameA | kPaintFrameB));
      }
      if (frameColumns) FrameColumnsPaint(&r);
      // The pane is the drawing's box: what is drawn over the sheet (the
      // drawn objects) maps into it.
      Ops().rectMap(m.x0, m.y0, m.x1, m.y1, -1);
      // After a sideways scroll the row numbers are not drawn, but the call is still needed for
      // erasing the cell area.
      if (frameRows || (r.paintFlags & kPaintErased)) FrameRowsGridPaint(&r);
      if (kind == 4) {
        int16_t clip[4] = {static_cast<int16_t>(std::max<int>(m.xc, w->updateLeft)),
                           static_cast<int16_t>(std::max<int>(m.yc, w->updateTop)),
                           static_cast<int16_t>(std::min<int>(m.x1, w->updateRight) - 1),
                           static_cast<int16_t>(std::min<int>(m.y1, w->updateBottom) - 1)};
        ClipReplace(clip);
      } else if (kind == 2 || kind == 3) {
        // Only what the scroll uncovered: the rest moved with its cells.
        int x0 = m.xc, y0 = m.yc, x1 = m.x1, y1 = m.y1;
        // After a scroll down the sheet the clip starts at the first row to repaint and runs to
        // the bottom; after one up the sheet it runs from the top to the end of the new rows.
        if (kind == 2 && dTop > 0) y0 = IndexTop(r.firstRow);
        if (kind == 2 && dTop < 0) y1 = std::min<int>(m.y1, IndexTop(r.endRow));
        if (kind == 3 && dLeft > 0) x0 = IndexLeft(r.firstColumn);
        if (kind == 3 && dLeft < 0) x1 = std::min<int>(m.x1, IndexLeft(r.endColumn));
        ClipTo(x0, y0, x1, y1);
      } else {
        ClipTo(m.xc, m.yc, m.x1, m.y1);
      }
      {
        // The cells painted afresh are the clip's.
        int16_t c[4];
        ClipGet(c);
        // The clip's edges are inclusive and PaintedOver takes exclusive ones, hence the 1 added
        // on the right and below.
        PaintedOver(std::max<int>(c[0], m.xc), std::max<int>(c[1], m.yc), std::min<int>(c[2] + 1, m.x1),
                    std::min<int>(c[3] + 1, m.y1));
      }
      // The cell painter stands first so that it runs whatever the frame flags are; the result is
      // 1 if it or the frame painted something.
      painted = CellRowsPaint(&r) || frameColumns || frameRows;
      // The page breaks lie over the cells, under the pointer's inversion.
      PageBreakLinesDraw(p->topRow, p->topRow + rows);
      if (outFlags && (frameColumns || frameRows)) *outFlags |= kPaneFlagFrame;
      if (outFlags) *outFlags |= kPaneFlagCells;
      // The highlight comes last: painting has cut it out of the repainted areas, and it has to
      // lie over the finished cells.
      HighlightUpdate(pane);
    }
  }
  // Both branches changed the clip, so the one found on entry is put back for the next drawing.
  ClipReplace(savedClip);
  ClipRectApply();
  return painted;
}

// The format importers and the display layer's glue ask for a refresh from
// outside the windows through this entry.
void PaneRefreshForward() { DisplayRefreshRequest(); }
