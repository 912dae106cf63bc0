// Presses on the sheet that are not selections: a column or row border is
// dragged to a new width or height (a double click fits it, a drag far
// enough to the left hides the column), a split box is dragged to split the
// window, and the selection's border is dragged to move the cells (with
// Ctrl, to copy them), and its lower-right corner (the fill handle) is
// dragged to stretch the block, which fill by example continues (or to
// shrink it, which clears the cells given up). While the press is tracked a line or an outline is
// drawn by inverting the pixels under it, and the pointer keeps the shape of
// what is dragged; otherwise the shape follows what lies under the pointer.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "attrstore.h"
#include "cellmetrics.h"
#include "command.h"
#include "dispwork.h"
#include "error.h"
#include "fillexample.h"
#include "fmtrange.h"
#include "fmtutil.h"
#include "menus.h"
#include "openfile.h"
#include "panel.h"
#include "rangecopy.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "ritext.h"
#include "selection.h"
#include "settings.h"
#include "sheetmouse_internal.h"
#include "structcmds.h"
#include "shell.h"
#include "tasks.h"
#include "undo.h"
#include "view.h"
#include "viewrec.h"
#include "windowcmds.h"

namespace {

// The pointer shapes of the resource module.
constexpr uint16_t kCursorSelBorder = 28, kCursorSelBorderCtrl = 51, kCursorSelBorderCtrlShift = 54,
                   kCursorSelCorner = 49, kCursorDragCopy = 35, kCursorDragMove = 36, kCursorColumnBorder = 30,
                   kCursorRowBorder = 31;
// Keywords and texts of the recorded macro text.
constexpr uint16_t kKwColumnWidth = 3925, kKwColumnFit = 3927, kKwColumnHide = 3974, kKwRowHeight = 3973,
                   kKwRowFit = 3990, kKwCopy = 3730, kKwMove = 3731, kKwSet = 3900,
                   kKwColumnsInsert = 3877, kKwRowsInsert = 3878, kKwColumnsDelete = 3982, kKwRowsDelete = 3983;
// Whole columns or rows dropped onto themselves.
constexpr uint16_t kMsgLinesOverlap = 9450;
constexpr uint16_t kTextWindow = 7041, kTextWindowColumn = 7044, kTextWindowLine = 7042, kTextSplitSide = 7313,
                   kTextSplitStacked = 7312, kTextSplitClear = 7315;
constexpr uint16_t kTextWidthLabel = 10772, kTextHeightLabel = 10773;
constexpr uint16_t kKeyShift = MK_SHIFT, kKeyCtrl = MK_CONTROL;
constexpr uint16_t kMsgLeftDouble = WM_LBUTTONDBLCLK;
// How near a border a press means the border: 2 pixels of a column's, 1 of
// a row's; a move this far (or the double-click time) makes a press on a
// border a drag.
constexpr int kColumnBorderNear = 2, kRowBorderNear = 1;
constexpr int kColumnDragFar = 3, kRowDragFar = 2;
constexpr int kSelectionEdge = 3;
constexpr int kWidthMost = 240, kHeightMost = 255;
constexpr uint16_t kRowHeightOwn = 0x8000;
constexpr int kLastRowIndex = kRowsWithHeights - 1;
// Flags of the tracking line: one line instead of three, no pointer shape.
constexpr int kLineSingle = 4, kLineNoCursor = 8;
// The split's bounds in text columns and lines of the window.
constexpr int kSplitColumnLeast = 6, kSplitColumnRoom = 9, kSplitColumnTabsRoom = 6;
constexpr int kSplitLineLeast = 2, kSplitLineRoom = 5, kSplitLineTabsRoom = 4;

enum class Track { None, BorderWait, Resize, Split, Move, Fill };
enum Axis : int { kAxisColumns = 1, kAxisRows = 2 };
enum SplitBox : int { kNoBox = 0, kStackedBox = 1, kSideBox = 2 };

struct TrackState {
  Track kind = Track::None;
  int axis = 0;           // kAxisColumns or kAxisRows
  int index = 0;          // the column or row resized
  int16_t startX = 0, startY = 0;
  DWORD startTick = 0;
  bool lineShown = false;
  int lineAt = 0;         // where the line was drawn
  int box = kNoBox;       // the split box dragged
  RangeDesc source{};     // the dragged selection
  CellAddr grab = 0;      // the cell of the source under the press
  CellAddr pointerOffset = 0;
  bool fromPointer = false;   // the pointer's cell alone was dragged
  bool outlineShown = false;
  RangeDesc outline{};
  uint16_t shape = 0;     // the pointer shape kept while tracking
} g_t;

// Cursor overrides of add-ins: a cursor of a module by id, or a handle.
struct CursorOverride {
  bool kept = false;
  HINSTANCE module = 0;
  uint16_t id = 0;
} g_override;
struct HandleOverride {
  bool kept = false;
  HCURSOR handle = 0;
} g_handle;

HCURSOR Shape(uint16_t id) {
  HCURSOR c = g_frameHandles.resources ? LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(id)) : 0;
  return c ? c : LoadCursor(0, IDC_ARROW);
}

HWND Area() {
  WindowRec* w = CurrentWorksheetWindow();
  return w && w->children ? w->children->area : 0;
}

// The area's place in its worksheet window (below the tab strip when one
// shows over the panes).
POINT AreaOrigin() {
  POINT p{0, 0};
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || !w->children || !w->children->area) return p;
  ClientToScreen(w->children->area, &p);
  ScreenToClient(w->window, &p);
  return p;
}

int Sheet() { return CurrentSheet(); }

bool Locked() { return FileSealTest(FileBySheet(Sheet())) != 0; }

bool Within(const int16_t* rect, int x, int y) { return x >= rect[0] && x < rect[2] && y >= rect[1] && y < rect[3]; }

// The split box under a point of the area.
int SplitBoxAt(int x, int y) {
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || !w->children) return kNoBox;
  const POINT o = AreaOrigin();
  const int px = x + o.x, py = y + o.y;
  if (Within(w->children->hSplitRect, px, py)) return kSideBox;
  if (g_currentView.paneCount != 3 && Within(w->children->vSplitRect, px, py)) return kStackedBox;
  return kNoBox;
}

// The column (row) before one in the pane, skipping hidden ones; -1 when it
// is the pane's first.
int PreviousShown(int axis, int index) {
  int previous = -1;
  for (int i = 0; i <= (axis == kAxisColumns ? kLastColumn : kLastRowIndex); ++i) {
    const int at = axis == kAxisColumns ? ColumnOfIndex(i) : RowOfIndex(i);
    if (at == index) return previous;
    if (at < 0 || at > (axis == kAxisColumns ? kLastColumn : kLastRowIndex)) break;
    if ((axis == kAxisColumns ? ColumnWidthUnits(at) : WorkRowHeightUnits(at)) > 0) previous = at;
  }
  return previous;
}

RangeDesc ColumnRange(int first, int last) {
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(static_cast<unsigned>(first), static_cast<unsigned>(Sheet()), 0),
                MakeCellAddr(static_cast<unsigned>(last), static_cast<unsigned>(Sheet()), kLastRowIndex));
  return d;
}

RangeDesc RowRange(int first, int last) {
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(0, static_cast<unsigned>(Sheet()), static_cast<unsigned>(first)),
                MakeCellAddr(kLastColumn, static_cast<unsigned>(Sheet()), static_cast<unsigned>(last)));
  return d;
}

void RangeNormalize(RangeDesc* d) {
  const CellAddr a = d->start, b = d->end;
  d->start = MakeCellAddr(std::min(CellAddrColumn(a), CellAddrColumn(b)), std::min(CellAddrSheet(a), CellAddrSheet(b)),
                          std::min(CellAddrRow(a), CellAddrRow(b)));
  d->end = MakeCellAddr(std::max(CellAddrColumn(a), CellAddrColumn(b)), std::max(CellAddrSheet(a), CellAddrSheet(b)),
                        std::max(CellAddrRow(a), CellAddrRow(b)));
}

bool WholeColumns(const RangeDesc& d) { return CellAddrRow(d.start) == 0 && CellAddrRow(d.end) == kLastRowIndex; }
bool WholeRows(const RangeDesc& d) {
  return CellAddrColumn(d.start) == 0 && CellAddrColumn(d.end) == kLastColumn;
}

// What a resize of one column (row) changes: every selected range of whole
// columns (rows) when the column lies in one of them, else the column alone.
constexpr int kTargetsMost = 32;
int ResizeTargets(int axis, int index, RangeDesc* out) {
  RangeDesc all[kTargetsMost];
  int n = 0;
  bool holds = false;
  uint16_t cursor = 0;
  RangeDesc d{};
  for (int start = 1; n < kTargetsMost && SelectionRangeNext(start, &cursor, &d); start = 0) {
    RangeNormalize(&d);
    const bool whole = axis == kAxisColumns ? WholeColumns(d) && !WholeRows(d) : WholeRows(d) && !WholeColumns(d);
    if (!whole || CellAddrSheet(d.start) > static_cast<unsigned>(Sheet()) ||
        CellAddrSheet(d.end) < static_cast<unsigned>(Sheet()))
      continue;
    const int first = axis == kAxisColumns ? static_cast<int>(CellAddrColumn(d.start)) : static_cast<int>(CellAddrRow(d.start));
    const int last = axis == kAxisColumns ? static_cast<int>(CellAddrColumn(d.end)) : static_cast<int>(CellAddrRow(d.end));
    if (index >= first && index <= last) holds = true;
    all[n++] = d;
  }
  if (holds) {
    std::copy(all, all + n, out);
    return n;
  }
  out[0] = axis == kAxisColumns ? ColumnRange(index, index) : RowRange(index, index);
  return 1;
}

// ------------------------------------------------------------ the line

HDC AreaDc() {
  HWND area = Area();
  return area ? GetDC(area) : 0;
}

void Invert(HDC dc, int x, int y, int w, int h) {
  if (w > 0 && h > 0) PatBlt(dc, x, y, w, h, DSTINVERT);
}

}  // namespace

// The tracking line, drawn by inverting: a vertical line at x from the
// frame's top to its bottom (axis columns) or a horizontal one at y from the
// frame's left to its right, three side by side unless one is asked for;
// the pointer then takes the border's shape unless asked not to.
void TrackLineDraw(int axis, int at, int flags, bool wholeArea) {
  HDC dc = AreaDc();
  if (!dc) return;
  const PaneMetrics& m = g_paneLayoutMetrics;
  RECT rc{};
  GetClientRect(Area(), &rc);
  const int top = wholeArea ? 0 : m.y0, bottom = wholeArea ? rc.bottom : m.y1;
  const int left = wholeArea ? 0 : m.x0, right = wholeArea ? rc.right : m.x1;
  const int lines = (flags & kLineSingle) ? 1 : 3;
  const int first = at - lines / 2;
  if (axis == kAxisColumns)
    Invert(dc, first, top, lines, bottom - top);
  else
    Invert(dc, left, first, right - left, lines);
  ReleaseDC(Area(), dc);
  if (!(flags & kLineNoCursor)) SetCursor(Shape(axis == kAxisColumns ? kCursorColumnBorder : kCursorRowBorder));
}

namespace {

void LineShow(int at) {
  const bool split = g_t.kind == Track::Split;
  const int axis = split ? (g_t.box == kSideBox ? kAxisColumns : kAxisRows) : g_t.axis;
  TrackLineDraw(axis, at, split ? 0 : kLineSingle, split);
  g_t.lineShown = true;
  g_t.lineAt = at;
}

void LineHide() {
  if (!g_t.lineShown) return;
  const bool split = g_t.kind == Track::Split;
  const int axis = split ? (g_t.box == kSideBox ? kAxisColumns : kAxisRows) : g_t.axis;
  TrackLineDraw(axis, g_t.lineAt, (split ? 0 : kLineSingle) | kLineNoCursor, split);
  g_t.lineShown = false;
}

// The outline of the dragged cells at their drop place.
void OutlineDraw(const RangeDesc& d) {
  HDC dc = AreaDc();
  if (!dc) return;
  const PaneMetrics& m = g_paneLayoutMetrics;
  const int c1 = static_cast<int>(CellAddrColumn(d.end)), r1 = static_cast<int>(CellAddrRow(d.end));
  const int left = std::max<int>(ColumnLeftX(static_cast<int>(CellAddrColumn(d.start))), m.xc);
  const int top = std::max<int>(RowTopY(static_cast<int>(CellAddrRow(d.start))), m.yc);
  const int right = std::min<int>(ColumnLeftX(c1) + ColumnWidthUnits(c1), m.x1);
  const int bottom = std::min<int>(RowTopY(r1) + WorkRowHeightUnits(r1), m.y1);
  if (right - left > 4 && bottom - top > 4) {
    Invert(dc, left, top, right - left, 2);
    Invert(dc, left, bottom - 2, right - left, 2);
    Invert(dc, left, top + 2, 2, bottom - top - 4);
    Invert(dc, right - 2, top + 2, 2, bottom - top - 4);
  }
  ReleaseDC(Area(), dc);
}

void OutlineShow(const RangeDesc& d) {
  OutlineDraw(d);
  g_t.outline = d;
  g_t.outlineShown = true;
}

void OutlineHide() {
  if (!g_t.outlineShown) return;
  OutlineDraw(g_t.outline);
  g_t.outlineShown = false;
}

// The panel shows the width (characters) or height (points) a resize
// reaches.
void PanelMeasureShow(int axis, int value) {
  char label[40] = "";
  if (MessageText(axis == kAxisColumns ? kTextWidthLabel : kTextHeightLabel, label, sizeof label) < 0) label[0] = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%s%d", label, value);
  PanelContentsSet(text);
}

int ColumnWidthAt(int x) {
  const int left = ColumnLeftX(g_t.index);
  const int unit = std::max<int>(1, g_paneLayoutMetrics.columnUnit);
  return std::clamp((x - left) / unit, 1, kWidthMost);
}

int RowHeightAt(int y) {
  const int units = WorkRowHeightUnits(g_t.index);
  const int16_t unit = std::max<int16_t>(1, ZoomUnitsGet().rowUnit);
  const int px = y + units - g_t.startY;
  return std::clamp<int>(MulDivRound(static_cast<int16_t>(std::clamp(px, -32767, 32767)), 100, unit), 1, kHeightMost);
}

void TrackEnd() {
  LineHide();
  OutlineHide();
  g_t.kind = Track::None;
  g_t.shape = 0;
  MouseAreaCaptureEnd();
}

// ------------------------------------------------------------ resizing

void ColumnsHide(int x) {
  // The column is hidden, and so is every column before it that the drag
  // passed by more than its own width.
  RangeDesc targets[kTargetsMost];
  const int n = ResizeTargets(kAxisColumns, g_t.index, targets);
  int first = g_t.index;
  for (int c = PreviousShown(kAxisColumns, g_t.index); c >= 0 && x < ColumnLeftX(c) - ColumnWidthUnits(c);
       c = PreviousShown(kAxisColumns, c))
    first = c;
  for (int i = 0; i < n; ++i) {
    if (RangeColumnsHide(&targets[i]) != 0) return;
    RecordMacro("{%m %r}", 0, kKwColumnHide, &targets[i]);
  }
  if (first < g_t.index) {
    RangeDesc passed = ColumnRange(first, g_t.index - 1);
    if (RangeColumnsHide(&passed) == 0) RecordMacro("{%m %r}", 0, kKwColumnHide, &passed);
  }
}

void ColumnResizeFinish(int x) {
  MousePaneLayout();
  const int left = ColumnLeftX(g_t.index);
  const int width = ColumnWidthUnits(g_t.index);
  if (x < left - width) {
    ColumnsHide(x);
    return;
  }
  const int chars = ColumnWidthAt(x);
  if (chars == ColumnWidthChars(g_t.index)) return;
  RangeDesc targets[kTargetsMost];
  const int n = ResizeTargets(kAxisColumns, g_t.index, targets);
  for (int i = 0; i < n; ++i) {
    if (RangeColWidthSet(&targets[i], static_cast<uint16_t>(chars)) != 0) return;
    RecordMacro("{%m %d;%r}", 0, kKwColumnWidth, chars, &targets[i]);
  }
}

void RowResizeFinish(int y) {
  MousePaneLayout();
  const int points = RowHeightAt(y);
  if (points == WorkRowHeightGet(g_t.index)) return;
  RangeDesc targets[kTargetsMost];
  const int n = ResizeTargets(kAxisRows, g_t.index, targets);
  // The height is set as the row's own (bit 15), on the range's rows.
  for (int i = 0; i < n; ++i) {
    const RangeDesc& d = targets[i];
    for (unsigned s = CellAddrSheet(d.start); s <= CellAddrSheet(d.end); ++s)
      for (unsigned r = CellAddrRow(d.start); r <= CellAddrRow(d.end); ++r)
        if (RowHeightSet(MakeCellAddr(0, s, r), static_cast<uint16_t>(kRowHeightOwn | points)) != 0) return;
    RecordMacro("{%m %d;%r}", 0, kKwRowHeight, points, &targets[i]);
  }
}

// A double click on a border fits the column's width to its entries, or the
// row's height to its fonts.
void BorderFit(int axis, int index) {
  if (Locked()) return;
  UndoBeginCommand();
  RangeDesc targets[kTargetsMost];
  const int n = ResizeTargets(axis, index, targets);
  for (int i = 0; i < n; ++i) {
    if (axis == kAxisColumns) {
      if (RangeColWidthFit(&targets[i]) != 0) return;
    } else {
      if (RangeFitRowHeights(&targets[i]) != 0) return;
    }
  }
  RecordMacro("{%m}", 0, axis == kAxisColumns ? kKwColumnFit : kKwRowFit);
  ViewChangedMark();
  MouseRepaint();
}

// ------------------------------------------------------------ split boxes

void SplitFinish(int x, int y) {
  WindowRec* w = CurrentWorksheetWindow();
  if (!w || !w->children) return;
  const SheetWindowChildren* c = w->children;
  const bool tabs = AreaOrigin().y > 0;
  if (g_t.box == kSideBox) {
    const int column = x / std::max<int>(1, c->charWidth);
    const int room = g_currentView.totalColumns - kSplitColumnRoom + (tabs ? 0 : kSplitColumnTabsRoom);
    if (column >= kSplitColumnLeast && column < room) {
      if (SplitAtColumn(column) != 0) return;
      RecordMacro("{%m \"%i\";\"%i\"}", 0, kKwSet, kTextWindow, kTextSplitSide);
      RecordMacro("{%m \"%i\";%d}", 0, kKwSet, kTextWindowColumn, x);
      return;
    }
  } else {
    const int line = y / std::max<int>(1, c->lineHeight);
    const int room = g_currentView.totalRows - kSplitLineRoom + (tabs ? 0 : kSplitLineTabsRoom);
    if (line >= kSplitLineLeast && line < room) {
      if (SplitAtLine(line) != 0) return;
      RecordMacro("{%m \"%i\";\"%i\"}", 0, kKwSet, kTextWindow, kTextSplitStacked);
      RecordMacro("{%m \"%i\";%d}", 0, kKwSet, kTextWindowLine,
                  y + AreaOrigin().y + GetSystemMetrics(SM_CYCAPTION));
      return;
    }
  }
  SplitClearAndRefresh();
  RecordMacro("{%m \"%i\";\"%i\"}", 0, kKwSet, kTextWindow, kTextSplitClear);
}

// ------------------------------------------------------------ moving cells

RangeDesc DropRange(int x, int y) {
  const CellAddr at = MouseCellAt(x, y);
  const RangeDesc& s = g_t.source;
  const int width = static_cast<int>(CellAddrColumn(s.end)) - static_cast<int>(CellAddrColumn(s.start));
  const int height = static_cast<int>(CellAddrRow(s.end)) - static_cast<int>(CellAddrRow(s.start));
  int column = static_cast<int>(CellAddrColumn(at)) - (static_cast<int>(CellAddrColumn(g_t.grab)) -
                                                        static_cast<int>(CellAddrColumn(s.start)));
  int row = static_cast<int>(CellAddrRow(at)) - (static_cast<int>(CellAddrRow(g_t.grab)) -
                                                 static_cast<int>(CellAddrRow(s.start)));
  // Whole columns keep their rows and whole rows their columns.
  if (WholeColumns(s)) row = 0;
  if (WholeRows(s)) column = 0;
  column = std::clamp(column, 0, kLastColumn - width);
  row = std::clamp(row, 0, kLastRowIndex - height);
  const unsigned sheet = static_cast<unsigned>(Sheet());
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(static_cast<unsigned>(column), sheet, static_cast<unsigned>(row)),
                MakeCellAddr(static_cast<unsigned>(column + width), sheet, static_cast<unsigned>(row + height)));
  return d;
}

// Whole columns or rows moved: the target's lines are inserted first, the
// cells moved into them, and the source's lines deleted, so the lines
// between close up around the moved ones. Lines dropped onto themselves are
// refused. A step that fails takes back the steps before it, so a refused
// move changes nothing.
int LinesMove(int axis, RangeDesc* target, const RangeDesc& sourceAsDragged) {
  const bool columns = axis == kAxisColumns;
  const auto first = [columns](const RangeDesc& d) {
    return static_cast<int>(columns ? CellAddrColumn(d.start) : CellAddrRow(d.start));
  };
  const auto last = [columns](const RangeDesc& d) {
    return static_cast<int>(columns ? CellAddrColumn(d.end) : CellAddrRow(d.end));
  };
  const auto shifted = [columns](const RangeDesc& d, int by) {
    RangeDesc r{};
    const auto at = [columns, by](CellAddr a) {
      return columns ? MakeCellAddr(static_cast<unsigned>(static_cast<int>(CellAddrColumn(a)) + by), CellAddrSheet(a),
                                    CellAddrRow(a))
                     : MakeCellAddr(CellAddrColumn(a), CellAddrSheet(a),
                                    static_cast<unsigned>(static_cast<int>(CellAddrRow(a)) + by));
    };
    MakeRangeDesc(&r, at(d.start), at(d.end));
    return r;
  };
  const RangeDesc dropped = *target;
  if (first(dropped) <= last(sourceAsDragged) && first(sourceAsDragged) <= last(dropped)) return kMsgLinesOverlap;
  const int count = last(dropped) - first(dropped) + 1;
  const bool recording = UndoRecording() != 0;
  void* mark = recording ? UndoJournalHead() : nullptr;
  if (int e = columns ? ColumnsInsert(&dropped, 0) : RowsInsert(&dropped, 0)) return e;
  // Lines inserted before the source push it on.
  const bool before = first(dropped) < first(sourceAsDragged);
  const RangeDesc source = before ? shifted(sourceAsDragged, count) : sourceAsDragged;
  const auto takeBack = [&](int e) {
    if (recording) {
      UndoRollbackTo(mark);
    } else if (columns) {
      ColumnsDelete(&dropped, 0);
    } else {
      RowsDelete(&dropped, 0);
    }
    return e;
  };
  if (int e = RangeMove(&source, &dropped)) return takeBack(e);
  if (int e = columns ? ColumnsDelete(&source, 0) : RowsDelete(&source, 0)) {
    if (recording) UndoRollbackTo(mark);
    return e;
  }
  RecordMacro("{%m %r}", 0, columns ? kKwColumnsInsert : kKwRowsInsert, &dropped);
  RecordMacro("{%m %r;%r}", 1, kKwMove, &dropped, &source);
  RecordMacro("{%m %r}", 0, columns ? kKwColumnsDelete : kKwRowsDelete, &source);
  // The source's lines closed up before a target that lay after them.
  *target = before ? dropped : shifted(dropped, -count);
  return 0;
}

void MoveFinish(int x, int y, uint16_t keys) {
  RangeDesc target = DropRange(x, y);
  const RangeDesc source = g_t.source;
  if (target.start == source.start && target.end == source.end) return;
  const bool copy = (keys & kKeyCtrl) != 0;
  const int lines = WholeColumns(source) && !WholeRows(source)   ? kAxisColumns
                    : WholeRows(source) && !WholeColumns(source) ? kAxisRows
                                                                 : 0;
  UndoBeginCommand();
  int e = 0;
  if (copy) {
    e = RangeCopyCells(&source, &target);
    if (e == 0) RecordMacro("{%m %r;%r}", 1, kKwCopy, &target, &source);
  } else if (lines) {
    e = LinesMove(lines, &target, source);
  } else {
    e = RangeMove(&source, &target);
    if (e == 0) RecordMacro("{%m %r;%r}", 1, kKwMove, &target, &source);
  }
  if (e != 0) {
    SetErrorMessage(static_cast<uint16_t>(e), nullptr);
    MouseRepaint();
    return;
  }
  SetCursor(LoadCursor(0, IDC_ARROW));
  if (!g_t.fromPointer) {
    SelectionListClear();
    SelectionRangeAdd(&target);
  }
  const CellAddr at =
      MakeCellAddr(CellAddrColumn(target.start) + CellAddrColumn(g_t.pointerOffset), CellAddrSheet(target.start),
                   CellAddrRow(target.start) + CellAddrRow(g_t.pointerOffset));
  const CellAddr pointer = CellPointerAddress();
  CellPointerMoveByMouse(static_cast<int>(CellAddrColumn(at)) - static_cast<int>(CellAddrColumn(pointer)),
                         static_cast<int>(CellAddrRow(at)) - static_cast<int>(CellAddrRow(pointer)), 0, 0);
  ViewChangedMark();
  MouseRepaint();
}

// ------------------------------------------------------------ the fill handle

// The block the fill handle has reached: the source stretched along the one
// axis the point went farther past its last column or row, or shrunk along
// the axis it came back farther into; never before the source's first cell.
RangeDesc FillTarget(int x, int y, int columnReached, int rowReached) {
  const RangeDesc& s = g_t.source;
  const CellAddr at = MouseCellAt(x, y);
  const int c0 = static_cast<int>(CellAddrColumn(s.start)), c1 = static_cast<int>(CellAddrColumn(s.end));
  const int r0 = static_cast<int>(CellAddrRow(s.start)), r1 = static_cast<int>(CellAddrRow(s.end));
  const int column = std::max(c0, columnReached >= 0 ? columnReached : static_cast<int>(CellAddrColumn(at)));
  const int row = std::max(r0, rowReached >= 0 ? rowReached : static_cast<int>(CellAddrRow(at)));
  int lastColumn = c1, lastRow = r1;
  const int columnsPast = column - c1, rowsPast = row - r1;
  if (columnsPast > 0 || rowsPast > 0) {
    if (rowsPast >= columnsPast) lastRow = row;
    else lastColumn = column;
  } else if (columnsPast < 0 || rowsPast < 0) {
    if (rowsPast <= columnsPast) lastRow = row;
    else lastColumn = column;
  }
  RangeDesc d{};
  MakeRangeDesc(&d, s.start, MakeCellAddr(static_cast<unsigned>(lastColumn), CellAddrSheet(s.end),
                                          static_cast<unsigned>(lastRow)));
  return d;
}

void FillFinish(const RangeDesc& target) {
  const RangeDesc source = g_t.source;
  if (target.start == source.start && target.end == source.end) return;
  UndoBeginCommand();
  const int e = FillHandleDrag(&source, &target);
  if (e != 0) {
    // A refused fill (protected cells) leaves the selection as it was.
    SetErrorMessage(static_cast<uint16_t>(e), nullptr);
    MouseRepaint();
    return;
  }
  // The block reached is the selection, even when the pointer's cell alone
  // was dragged (no range was selected to be replaced).
  RangeDesc active{};
  if (SelectionCount() != 1 || !SelectionActiveGet(&active, 1) || active.start != target.start ||
      active.end != target.end) {
    SelectionListClear();
    SelectionRangeAdd(&target);
  }
  ViewChangedMark();
  MouseRepaint();
}

}  // namespace

// ------------------------------------------------------------ shapes

int MouseCursorOverride(uint16_t type, HINSTANCE module, uint16_t cursor) {
  switch (type) {
    case 0:
      g_override = {};
      return 0;
    case 1:
      g_override.kept = true;
      g_override.module = module;
      g_override.id = cursor;
      return 0;
    case 2:
      if (!g_override.kept) return 0;
      if (HCURSOR c = LoadCursor(g_override.module, MAKEINTRESOURCE(g_override.id))) SetCursor(c);
      return 0;
    default:
      return 0;
  }
}

int MouseCursorHandleOverride(uint16_t type, HCURSOR handle) {
  switch (type) {
    case 0:
      g_handle = {};
      return 0;
    case 1:
      g_handle.kept = true;
      g_handle.handle = handle;
      SetCursor(handle);
      return 0;
    case 2:
      if (g_handle.kept) SetCursor(g_handle.handle);
      return 0;
    default:
      return 0;
  }
}

int MouseCursorHeld() {
  if (g_override.kept) {
    MouseCursorOverride(2, 0, 0);
    return 1;
  }
  if (g_handle.kept) {
    MouseCursorHandleOverride(2, 0);
    return 1;
  }
  return 0;
}

uint16_t MouseStateFlags() { return DragStateGet(); }

int SelectionBorderHit(int16_t x, int16_t y, RangeDesc* out, int* kind) {
  *kind = 0;
  if (ModeCodeGet() != kModeReady) return 0;
  const int setting = ConfigKeyIndex("DRAGDROP");
  if (setting >= 0 && ConfigInt(setting) == 0) return 0;
  MousePaneLayout();
  if (!PointInCells(x, y)) return 0;
  RangeDesc d{};
  const int count = SelectionCount();
  if (count == 1) {
    if (!SelectionActiveGet(&d, 1)) return 0;
  } else if (count == 0) {
    MakeRangeDesc(&d, CellPointerAddress(), CellPointerAddress());
  } else {
    return 0;
  }
  if (WholeColumns(d) && WholeRows(d)) return 0;
  const unsigned sheet = static_cast<unsigned>(Sheet());
  if (CellAddrSheet(d.start) > sheet || CellAddrSheet(d.end) < sheet) return 0;
  const int c0 = static_cast<int>(CellAddrColumn(d.start)), c1 = static_cast<int>(CellAddrColumn(d.end));
  const int r0 = static_cast<int>(CellAddrRow(d.start)), r1 = static_cast<int>(CellAddrRow(d.end));
  const int left = ColumnLeftX(c0), right = ColumnLeftX(c1) + ColumnWidthUnits(c1);
  const int top = RowTopY(r0), bottom = RowTopY(r1) + WorkRowHeightUnits(r1);
  if (x < left || x >= right || y < top || y >= bottom) return 0;
  const bool edge = x - left < kSelectionEdge || right - 1 - x < kSelectionEdge || y - top < kSelectionEdge ||
                    bottom - 1 - y < kSelectionEdge;
  if (!edge) return 0;
  const int lastLeft = ColumnLeftX(c1), lastTop = RowTopY(r1);
  const bool corner = x >= lastLeft + ColumnWidthUnits(c1) / 2 && y >= lastTop + WorkRowHeightUnits(r1) / 2 &&
                      CellAddrSheet(d.start) == CellAddrSheet(d.end);
  if (out) *out = d;
  *kind = corner ? 2 : 1;
  return *kind;
}

int SheetCursorSet(int16_t x, int16_t y, uint16_t keys) {
  if (MouseCursorHeld()) return 1;
  if (g_t.kind != Track::None && g_t.shape) {
    SetCursor(Shape(g_t.shape));
    return 1;
  }
  if (!CurrentWorksheetWindow() || Locked()) return 0;
  MousePaneLayout();
  uint16_t shape = 0;
  RangeDesc d{};
  int kind = 0;
  if (SelectionBorderHit(x, y, &d, &kind)) {
    if (kind == 2) {
      if (!(DragStateGet() & kDragSelect)) shape = kCursorSelCorner;
    } else if (keys & kKeyCtrl) {
      shape = (keys & kKeyShift) ? kCursorSelBorderCtrlShift : kCursorSelBorderCtrl;
    } else {
      shape = kCursorSelBorder;
    }
  }
  if (!shape) {
    const int box = SplitBoxAt(x, y);
    if (box == kStackedBox) shape = kCursorRowBorder;
    else if (box == kSideBox) shape = kCursorColumnBorder;
  }
  if (!shape) {
    const PaneMetrics& m = g_paneLayoutMetrics;
    if (y >= m.y0 && y < m.yc && x >= m.xc && x < m.x1) {
      const int c = ColumnAtX(x);
      const MouseHit& h = MouseHitLast();
      if (c <= kLastColumn && (h.toRight <= kColumnBorderNear ||
                               (h.toLeft <= kColumnBorderNear && PreviousShown(kAxisColumns, c) >= 0)))
        shape = kCursorColumnBorder;
    } else if (x >= m.x0 && x < m.xc && y >= m.yc && y < m.y1) {
      const int r = RowAtY(y);
      const MouseHit& h = MouseHitLast();
      if (r <= kLastRowIndex && (h.toBottom <= kRowBorderNear || (h.toTop <= kRowBorderNear && PreviousShown(kAxisRows, r) >= 0)))
        shape = kCursorRowBorder;
    }
  }
  if (!shape) return 0;
  SetCursor(Shape(shape));
  return 1;
}

void MouseKeyState(HWND area, uint16_t, int) {
  // Ctrl and Shift change the shape over the selection's border at once.
  if (!area || GetCapture()) return;
  POINT p{};
  GetCursorPos(&p);
  if (WindowFromPoint(p) != area) return;
  ScreenToClient(area, &p);
  uint16_t keys = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= kKeyShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= kKeyCtrl;
  if (!SheetCursorSet(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), keys)) SetCursor(LoadCursor(0, IDC_ARROW));
}

void MouseQuickMenu(int16_t x, int16_t y) {
  POINT p{x, y};
  ClientToScreen(Area(), &p);
  QuickMenuShow(static_cast<uint32_t>(MAKELONG(p.y, p.x)));
}

// ------------------------------------------------------------ the wait

int DoubleClickWait(int kind, int16_t x, int16_t y, uint16_t message, bool pressed) {
  if (message == kMsgLeftDouble) return 1;
  if (!pressed) return (GetTickCount() - g_t.startTick) < GetDoubleClickTime() ? 2 : 3;
  const bool far = kind == kAxisColumns ? std::abs(x - g_t.startX) > kColumnDragFar : std::abs(y - g_t.startY) > kRowDragFar;
  if (far || GetTickCount() - g_t.startTick >= GetDoubleClickTime()) return 3;
  return 0;
}

// ------------------------------------------------------------ the trackers

int MouseTrackActive() { return g_t.kind != Track::None ? 1 : 0; }

void MouseTrackCancel() {
  if (g_t.kind == Track::None) return;
  TrackEnd();
}

int MouseTrackPress(int16_t x, int16_t y, int flags, uint16_t keys) {
  if (!CurrentWorksheetWindow()) return 0;
  MousePaneLayout();
  // The selection's border: its cells are dragged to a new place.
  RangeDesc d{};
  int kind = 0;
  const int hit = (flags & 1) ? 0 : SelectionBorderHit(x, y, &d, &kind);
  if (hit == 2 && !Locked()) {
    // The fill handle: the block is stretched (or shrunk) from its first
    // cell, its outline following the pointer.
    g_t = TrackState{};
    g_t.kind = Track::Fill;
    RangeNormalize(&d);
    g_t.source = d;
    g_t.shape = kCursorSelCorner;
    SetCursor(Shape(g_t.shape));
    MouseAreaCaptureBegin(true);
    return 1;
  }
  if (hit == 1) {
    g_t = TrackState{};
    g_t.kind = Track::Move;
    g_t.source = d;
    const CellAddr pointer = CellPointerAddress();
    g_t.fromPointer = SelectionCount() == 0;
    const CellAddr at = MouseCellAt(x, y);
    g_t.grab = MakeCellAddr(std::clamp(CellAddrColumn(at), CellAddrColumn(d.start), CellAddrColumn(d.end)),
                            CellAddrSheet(at), std::clamp(CellAddrRow(at), CellAddrRow(d.start), CellAddrRow(d.end)));
    const unsigned pc = CellAddrColumn(pointer), pr = CellAddrRow(pointer);
    const bool inside = pc >= CellAddrColumn(d.start) && pc <= CellAddrColumn(d.end) && pr >= CellAddrRow(d.start) &&
                        pr <= CellAddrRow(d.end);
    g_t.pointerOffset = inside ? MakeCellAddr(pc - CellAddrColumn(d.start), 0, pr - CellAddrRow(d.start)) : 0;
    g_t.shape = (keys & kKeyCtrl) ? kCursorDragCopy : kCursorDragMove;
    SetCursor(Shape(g_t.shape));
    MouseAreaCaptureBegin(true);
    return 1;
  }
  const int box = SplitBoxAt(x, y);
  if (box != kNoBox) {
    if (flags & 1) return 1;
    if (ModeCodeGet() != kModeReady) return 1;
    g_t = TrackState{};
    g_t.kind = Track::Split;
    g_t.box = box;
    g_t.shape = box == kSideBox ? kCursorColumnBorder : kCursorRowBorder;
    MouseAreaCaptureBegin(false);
    LineShow(box == kSideBox ? x : y);
    return 1;
  }
  PaneAtPoint(x, y, 1);
  MousePaneLayout();
  const PaneMetrics& m = g_paneLayoutMetrics;
  int axis = 0, index = -1;
  if (y >= m.y0 && y < m.yc && x >= m.xc && x < m.x1) {
    const int c = ColumnAtX(x);
    const MouseHit h = MouseHitLast();
    if (c > kLastColumn) return 0;
    if (h.toRight <= kColumnBorderNear) index = c;
    else if (h.toLeft <= kColumnBorderNear) index = PreviousShown(kAxisColumns, c);
    axis = kAxisColumns;
  } else if (x >= m.x0 && x < m.xc && y >= m.yc && y < m.y1) {
    const int r = RowAtY(y);
    const MouseHit h = MouseHitLast();
    if (r > kLastRowIndex) return 0;
    if (h.toBottom <= kRowBorderNear) index = r;
    else if (h.toTop <= kRowBorderNear) index = PreviousShown(kAxisRows, r);
    axis = kAxisRows;
  }
  if (!axis || index < 0) return 0;
  if (flags & 1) {
    BorderFit(axis, index);
    return 1;
  }
  g_t = TrackState{};
  g_t.kind = Track::BorderWait;
  g_t.axis = axis;
  g_t.index = index;
  g_t.startX = x;
  g_t.startY = y;
  g_t.startTick = GetTickCount();
  g_t.shape = axis == kAxisColumns ? kCursorColumnBorder : kCursorRowBorder;
  MouseAreaCaptureBegin(false);
  return 1;
}

int MouseTrackEvent(int16_t x, int16_t y, bool pressed, uint16_t message, uint16_t keys) {
  switch (g_t.kind) {
    case Track::None:
      return 0;
    case Track::BorderWait: {
      const int answer = DoubleClickWait(g_t.axis, x, y, message, pressed);
      if (answer == 0) return 1;
      if (answer == 1) {
        const int axis = g_t.axis, index = g_t.index;
        TrackEnd();
        BorderFit(axis, index);
        return 1;
      }
      if (answer == 2 || ModeCodeGet() != kModeReady || Locked()) {
        TrackEnd();
        return 1;
      }
      g_t.kind = Track::Resize;
      MousePaneLayout();
      if (!pressed) {
        TrackEnd();
        return 1;
      }
      LineShow(g_t.axis == kAxisColumns ? x : y);
      PanelMeasureShow(g_t.axis, g_t.axis == kAxisColumns ? ColumnWidthAt(x) : RowHeightAt(y));
      return 1;
    }
    case Track::Resize: {
      LineHide();
      if (pressed) {
        LineShow(g_t.axis == kAxisColumns ? x : y);
        PanelMeasureShow(g_t.axis, g_t.axis == kAxisColumns ? ColumnWidthAt(x) : RowHeightAt(y));
        return 1;
      }
      const int axis = g_t.axis;
      TrackEnd();
      // The resize runs with the tracked column or row kept.
      g_t.axis = axis;
      UndoBeginCommand();
      if (axis == kAxisColumns) ColumnResizeFinish(x);
      else RowResizeFinish(y);
      PanelCellLineWrite(0);
      ViewChangedMark();
      MouseRepaint();
      return 1;
    }
    case Track::Split: {
      LineHide();
      if (pressed) {
        LineShow(g_t.box == kSideBox ? x : y);
        return 1;
      }
      const int box = g_t.box;
      TrackEnd();
      g_t.box = box;
      UndoBeginCommand();
      SplitFinish(x, y);
      g_t.box = kNoBox;
      MouseRepaint();
      return 1;
    }
    case Track::Move: {
      OutlineHide();
      if (pressed) {
        int column = -1, row = -1;
        MouseEdgeScroll(x, y, &column, &row);
        g_t.shape = (keys & kKeyCtrl) ? kCursorDragCopy : kCursorDragMove;
        SetCursor(Shape(g_t.shape));
        MousePaneLayout();
        OutlineShow(DropRange(x, y));
        return 1;
      }
      MousePaneLayout();
      TrackEnd();
      MoveFinish(x, y, keys);
      g_t = TrackState{};
      return 1;
    }
    case Track::Fill: {
      OutlineHide();
      int column = -1, row = -1;
      if (pressed) MouseEdgeScroll(x, y, &column, &row);
      MousePaneLayout();
      const RangeDesc target = FillTarget(x, y, column, row);
      if (pressed) {
        SetCursor(Shape(g_t.shape));
        OutlineShow(target);
        return 1;
      }
      TrackEnd();
      FillFinish(target);
      g_t = TrackState{};
      return 1;
    }
  }
  return 0;
}
