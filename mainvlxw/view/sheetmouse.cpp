// The worksheet's mouse: the window procedures hand every mouse message of
// the sheet area to the dispatch here, which keeps the last one in the
// pending-event record and asks the scheduler for the idle step; the poll
// from there hands the event to the sheet's mouse handler, which moves the
// cell pointer, selects cells, whole columns, rows or the sheet, and points
// at cells while a formula or a range is typed. A press held at the pane's
// edges scrolls it on every tick of the capture timer.
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "dialogpoint.h"
#include "displayer.h"
#include "drawtool.h"
#include "dispprint.h"
#include "dispwork.h"
#include "drawobj.h"
#include "editfield.h"
#include "events.h"
#include "recorder.h"
#include "rangedesc.h"
#include "sheetmouse_internal.h"
#include "shell.h"
#include "tasks.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

constexpr uint16_t kMsgMove = WM_MOUSEMOVE, kMsgLeftDown = WM_LBUTTONDOWN, kMsgLeftUp = WM_LBUTTONUP,
                   kMsgLeftDouble = WM_LBUTTONDBLCLK, kMsgRightDown = WM_RBUTTONDOWN, kMsgRightUp = WM_RBUTTONUP,
                   kMsgRightDouble = WM_RBUTTONDBLCLK;
constexpr uint16_t kKeyShift = MK_SHIFT, kKeyCtrl = MK_CONTROL, kKeyLeft = MK_LBUTTON;
constexpr uint8_t kButtonLeft = 0x01, kButtonRight = 0x02, kButtonDouble = 0x04, kButtonRightDouble = 0x08;
constexpr uint8_t kOptionExtend = 0x04, kOptionAdd = 0x08;
constexpr uint16_t kTimerAutoScroll = kMouseCaptureTimer;
constexpr UINT kTimerInterval = 55;
constexpr uint16_t kKeyInternalEnterCode = 11;
constexpr uint16_t kKeyMousePoint = 6294;   // the edit line starts pointing (or enters) for a click
constexpr uint16_t kKeyReadMouse = 6282;
// Mode codes the handler dispatches by.
constexpr int16_t kModeReady = 1, kModeLabel = 2, kModeValue = 4, kModePointCode = 5, kModeEditCode = 6,
                  kModeFindCode = 8, kModeEleven = 11, kModeTwelve = 12;
constexpr uint16_t kIndicatorPointMode = 5;
// Frame hit zones: a press this near a column (row) border means the
// border, which this window does not drag.
constexpr int kColumnBorderNear = 2, kRowBorderNear = 1;
constexpr int kEdgeZone = 3;

MouseEventSlot g_event{0, 0, 0, 0, 0, 0, 0, kMouseNoEvent, 0};
uint16_t g_drag = 0;          // kDrag* bits
HWND g_capture = 0;
int16_t g_captureW = 0, g_captureH = 0;
bool g_capturing = false;
bool g_timer = false;
CellAddr g_anchor = 0;        // the tracked range's fixed corner
CellAddr g_last = 0;          // the cell the tracked range reached
bool g_added = false;         // the tracked range is one added with Ctrl
MouseHit g_hit{};
int g_awaitTries = 0;
bool g_fieldAwait = false;    // the awaited press points for a dialog's range field
int g_dragPointMode = 0;      // pointing from a dialog (DragPointSet)
bool g_dragRecord = true;     // a pointed range is recorded when its drag ends
// A right-button press the handler has not seen yet (its release may have
// come since).
bool g_rightClick = false;
constexpr int kAwaitTriesMost = 8;
constexpr int kPointedTextBytes = 128;

bool InCells(int x, int y) { return PointInCells(x, y); }

int Sheet() { return CurrentSheet(); }

void Repaint() {
  PanesInvalidate(0xFFFF, nullptr);
  ScheduleTask(kTaskRedisplay);
}

DWORD g_lastTick = 0;
bool g_oneShot = false;
bool g_animation = false;

HWND AreaWindow() {
  WindowRec* w = CurrentWorksheetWindow();
  return w && w->children ? w->children->area : 0;
}

}  // namespace

void MouseMovePost(HWND window) {
  if (!window) return;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  uint16_t keys = 0;
  if (GetKeyState(VK_LBUTTON) & 0x8000) keys |= kKeyLeft;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= kKeyShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= kKeyCtrl;
  MouseEventPost((static_cast<uint32_t>(kMsgMove) << 16) | keys, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
}

void MouseCaptureTick() {
  if (!g_capturing || !g_capture) return;
  // The ticks count on the program's clock: a timer message that comes
  // early moves nothing.
  const DWORD now = GetTickCount();
  if (now - g_lastTick < kTimerInterval) return;
  g_lastTick = now;
  MouseMovePost(g_capture);
}

void AnimationTimerStart() {
  if (g_animation || !g_frameHandles.frame) return;
  SetTimer(g_frameHandles.frame, kMouseAnimationTimer, kTimerInterval, nullptr);
  g_animation = true;
}

void AnimationTimerStop() {
  if (!g_animation) return;
  KillTimer(g_frameHandles.frame, kMouseAnimationTimer);
  g_animation = false;
}

void MouseTimerTick(uint16_t timer) {
  if (timer == kMouseCaptureTimer) {
    MouseCaptureTick();
    return;
  }
  if (timer != kMouseAnimationTimer || !g_animation) return;
  // Only while the pointer lies over the sheet area.
  HWND area = AreaWindow();
  if (!area) return;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(area, &p);
  RECT rc{};
  GetClientRect(area, &rc);
  if (p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom) MouseMovePost(area);
}

int CaptureServiceBegin(int kind, int mode, HWND named) {
  if (g_capturing) return 1;
  HWND window = kind == kCaptureNamedWindow ? named : AreaWindow();
  if (!window) return 0;
  RECT rc{};
  GetClientRect(window, &rc);
  g_capture = window;
  g_captureW = static_cast<int16_t>(rc.right);
  g_captureH = static_cast<int16_t>(rc.bottom);
  SetCapture(window);
  g_capturing = true;
  if (mode == kCaptureAutoScroll && g_frameHandles.frame) {
    SetTimer(g_frameHandles.frame, kTimerAutoScroll, kTimerInterval, nullptr);
    g_lastTick = GetTickCount();
    g_timer = true;
  }
  MouseMovePost(window);
  return 1;
}

void AutoScrollTimerStop() {
  if (g_timer) KillTimer(g_frameHandles.frame, kTimerAutoScroll);
  g_timer = false;
}

void CaptureServiceEnd(int) {
  // The timer goes with the capture whatever the mode: a timer left running
  // would move nothing, but would tick for ever.
  AutoScrollTimerStop();
  if (!g_capturing) return;
  HWND window = g_capture;
  ReleaseCapture();
  g_capturing = false;
  g_capture = 0;
  MouseMovePost(window);
}

int OneShotTest(int set) {
  const bool was = g_oneShot;
  g_oneShot = set != 0;
  return was ? 1 : 0;
}

namespace {

void CaptureBegin(bool autoScroll) { CaptureServiceBegin(kCaptureSheetArea, autoScroll ? kCaptureAutoScroll : 0, 0); }

void CaptureEnd() { CaptureServiceEnd(g_timer ? kCaptureAutoScroll : 0); }

void PaneReady() { MousePaneLayout(); }

CellAddr PointerCell() { return CellPointerAddress(); }

// Scrolling at the pane's edges while a press is tracked: one column or
// row per event; the cell reached is the one that came into view.
void EdgeScroll(int x, int y, int* column, int* row) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  int dc = 0, dr = 0;
  if (x + kEdgeZone >= m.x1) dc = 1;
  else if (x < m.xc) dc = -1;
  if (y < m.yc) dr = -1;
  else if (y + kEdgeZone >= m.y1) dr = 1;
  if (!dc && !dr) return;
  if (g_drag & kDragColumnsFixed) dc = 0;
  if (g_drag & kDragRowsFixed) dr = 0;
  if (!dc && !dr) return;
  SheetViewPos* p = CurrentPositionSelect();
  if (!p) return;
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosKeepView);
  ViewScrollBy(dc, dr);
  p = CurrentPositionSelect();
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosKeepView);
  PaneReady();
  // The newly shown column or row at the edge is the one reached.
  if (dc > 0) {
    int c = ColumnAtX(m.x1 - 1);
    if (c > kLastColumn) c = kLastColumn;
    *column = c;
  } else if (dc < 0) {
    *column = ColumnAtX(m.xc);
  }
  if (dr > 0) {
    int r = RowAtY(m.y1 - 1);
    if (r >= kRowsWithHeights) r = kRowsWithHeights - 1;
    *row = r;
  } else if (dr < 0) {
    *row = RowAtY(m.yc);
  }
  Repaint();
}

// The cell under a point of the cells (or, for a point beyond an edge, the
// last one shown there).
CellAddr CellAt(int x, int y) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  int c = ColumnAtX(std::clamp<int>(x, m.xc, m.x1 - 1));
  int r = RowAtY(std::clamp<int>(y, m.yc, m.y1 - 1));
  if (c > kLastColumn) c = kLastColumn;
  if (r >= kRowsWithHeights) r = kRowsWithHeights - 1;
  return MakeCellAddr(static_cast<unsigned>(c), static_cast<unsigned>(Sheet()), static_cast<unsigned>(r));
}

void SelectRange(CellAddr a, CellAddr b, bool add) {
  RangeDesc d{};
  MakeRangeDesc(&d, a, b);
  if (add) SelectionRangeAdd(&d);
  else SelectionActiveReplace(&d);
  Repaint();
}

void PointerTo(CellAddr cell) {
  const CellAddr at = PointerCell();
  if (cell == at) return;
  CellPointerMoveByMouse(static_cast<int>(CellAddrColumn(cell)) - static_cast<int>(CellAddrColumn(at)),
                         static_cast<int>(CellAddrRow(cell)) - static_cast<int>(CellAddrRow(at)), 0, 2);
}

// Whole columns, rows or the sheet from the frame (kind 1 a column, 2 a
// row, 3 the sheet); with Shift from the pointer's column or row.
void FrameSelect(int kind, int column, int row, uint16_t keys) {
  const unsigned sheet = static_cast<unsigned>(Sheet());
  const CellAddr at = PointerCell();
  CellAddr a = 0, b = 0;
  if (kind == 1) {
    const unsigned from = (keys & kKeyShift) ? CellAddrColumn(at) : static_cast<unsigned>(column);
    a = MakeCellAddr(from, sheet, 0);
    b = MakeCellAddr(static_cast<unsigned>(column), sheet, kRowsWithHeights - 1);
  } else if (kind == 2) {
    const unsigned from = (keys & kKeyShift) ? CellAddrRow(at) : static_cast<unsigned>(row);
    a = MakeCellAddr(0, sheet, from);
    b = MakeCellAddr(kLastColumn, sheet, static_cast<unsigned>(row));
  } else {
    a = MakeCellAddr(0, sheet, 0);
    b = MakeCellAddr(kLastColumn, sheet, kRowsWithHeights - 1);
  }
  const bool add = (keys & kKeyCtrl) != 0;
  if (!add) SelectionListClear();
  // The pointer goes to the first cell of the new columns or rows.
  if (!(keys & kKeyShift)) PointerTo(kind == 3 ? a : MakeCellAddr(CellAddrColumn(a), sheet, CellAddrRow(a)));
  SelectRange(a, b, add);
  g_drag = static_cast<uint16_t>(g_drag | kDragFrame);
  g_anchor = a;
  g_last = b;
}

// Ready mode: a press, a move with the button held, or a release.
void ReadyEvent(uint16_t keys, bool pressed, int16_t x, int16_t y) {
  // A drawing tool takes the event before the cells do.
  if (!MouseTrackActive() && !(g_drag & (kDragSelect | kDragFrame)) &&
      DrawToolMouse(g_event.message, g_event.keys, x, y)) {
    g_rightClick = false;
    return;
  }
  if (MouseTrackActive()) {
    MouseTrackEvent(x, y, pressed, g_event.message, g_event.keys);
    return;
  }
  // Drawn objects lie over the cells: a press on one is the drawing
  // layer's, and so is every event of the drag it starts.
  if (!(g_drag & (kDragSelect | kDragFrame)) && LayerMouseEvent(g_event.message, g_event.keys, x, y)) {
    if (g_event.message == kMsgRightDown) g_rightClick = false;
    return;
  }
  if (!pressed) {
    if (g_drag & (kDragSelect | kDragFrame)) {
      g_drag = static_cast<uint16_t>(g_drag & ~(kDragSelect | kDragFrame));
      CaptureEnd();
    }
    return;
  }
  SheetButtonDown(x, y, (g_event.buttons & kButtonDouble) ? 1 : 0);
  (void)keys;
}

// Hands a range to the pointing: 1 taken. With `settle` a dialog's range
// field that is pointed for takes the range and its pointing ends.
bool PointAt(CellAddr from, CellAddr to, bool settle) {
  RangeDesc d{};
  MakeRangeDesc(&d, from, to);
  return PointModePosition(&d, settle ? 1 : 0) != 0;
}

// Pointing modes: the cell under the press becomes the pointed cell, a
// drag points at the range from there. The release of a gesture that points
// for a dialog's range field gives the field its range and the dialog comes
// back, as Enter would.
bool PointEvent(uint16_t keys, bool pressed, int16_t x, int16_t y) {
  if (!pressed && !(g_drag & kDragPoint)) return true;
  PaneReady();
  const PaneMetrics& m = g_paneLayoutMetrics;
  if (!(g_drag & kDragPoint)) {
    PaneAtPoint(x, y, 1);
    PaneReady();
    const bool dialog = PointingActive() != 0;
    if (!InCells(x, y)) {
      // The whole sheet from the corner, whole columns or rows from the
      // frame; refused while the field does not point yet (the press is
      // tried again once it does). Near a column's (row's) border the
      // frame grabs no line: the drag points from the column's (row's) cell
      // at the pane's edge.
      const int c = ColumnAtX(x), r = RowAtY(y);
      const MouseHit h = g_hit;
      const unsigned sheet = static_cast<unsigned>(Sheet());
      const bool letters = x >= m.xc && x < m.x1 && y >= m.y0 && y < m.yc && c <= kLastColumn;
      const bool numbers = y >= m.yc && y < m.y1 && x >= m.x0 && x < m.xc && r < kRowsWithHeights;
      int taken = -1;
      if (x >= m.x0 && x < m.xc && y >= m.y0 && y < m.yc) {
        taken = PointAt(MakeCellAddr(0, sheet, 0), MakeCellAddr(kLastColumn, sheet, kRowsWithHeights - 1), dialog);
      } else if (letters && h.toLeft > kColumnBorderNear && h.toRight > kColumnBorderNear) {
        taken = PointAt(MakeCellAddr(static_cast<unsigned>(c), sheet, 0),
                        MakeCellAddr(static_cast<unsigned>(c), sheet, kRowsWithHeights - 1), dialog);
      } else if (numbers && h.toTop > kRowBorderNear && h.toBottom > kRowBorderNear) {
        taken = PointAt(MakeCellAddr(0, sheet, static_cast<unsigned>(r)),
                        MakeCellAddr(kLastColumn, sheet, static_cast<unsigned>(r)), dialog);
      } else if (!letters && !numbers) {
        taken = 1;
      }
      if (taken >= 0) {
        ScheduleTask(kTaskRedisplay);
        return taken != 0;
      }
    }
    // Without Shift or Ctrl what was selected goes before the drag.
    if (!(keys & (kKeyShift | kKeyCtrl)) && SelectionCount() > 0) {
      SelectionListClear();
      Repaint();
    }
    const CellAddr cell = CellAt(x, y);
    const bool extend = (keys & kKeyShift) != 0;
    // Shift stretches what is pointed from its fixed corner.
    const CellAddr from = extend ? PointAnchor() : cell;
    if (!PointAt(from, cell, false)) return false;
    g_anchor = from;
    g_last = cell;
    g_drag = static_cast<uint16_t>(g_drag | kDragPoint);
    CaptureBegin(true);
    ScheduleTask(kTaskRedisplay);
    return true;
  }
  int column = -1, row = -1;
  if (pressed) EdgeScroll(x, y, &column, &row);
  const bool forced = column >= 0 || row >= 0;
  CellAddr cell = CellAt(x, y);
  if (column >= 0) cell = MakeCellAddr(static_cast<unsigned>(column), CellAddrSheet(cell), CellAddrRow(cell));
  if (row >= 0) cell = MakeCellAddr(CellAddrColumn(cell), CellAddrSheet(cell), static_cast<unsigned>(row));
  if (pressed && cell == g_last) return true;
  if (cell != g_last) g_drag = static_cast<uint16_t>(g_drag | kDragExtend);
  g_last = cell;
  if (!pressed && g_dragRecord && RecordingAllowed()) {
    RangeDesc d{};
    MakeRangeDesc(&d, g_anchor, cell);
    char text[kPointedTextBytes] = {};
    if (RangeTextFormat(text, sizeof text, &d, 1) > 0) RecordEditText(text);
  }
  const bool settle = !pressed && PointingActive();
  if (!PointAt(g_anchor, cell, settle) || !pressed) {
    DragCancel();
    ScheduleTask(kTaskRedisplay);
    return true;
  }
  if (forced || g_currentView.paneCount > 1) ScheduleTask(kTaskRedisplay);
  else SelectionRectUpdate();
  return true;
}

}  // namespace

// The capture services of the window layer: 400 begins the capture of the
// current window's sheet area (or of the window given), value 2 with the
// auto-scroll timer; 401 ends it, 402 stops the auto-scroll timer alone; 11
// answers the one-shot flag and sets it to the value.
uintptr_t MouseCaptureService(uint16_t code, uint16_t value, void* arg) {
  switch (code) {
    case kUiCaptureBegin: {
      const HWND named = static_cast<HWND>(reinterpret_cast<uintptr_t>(arg));
      return static_cast<uintptr_t>(CaptureServiceBegin(named ? kCaptureNamedWindow : kCaptureSheetArea, value, named));
    }
    case kUiCaptureEnd:
      CaptureServiceEnd(value);
      return 0;
    case kUiAutoScrollStop:
      AutoScrollTimerStop();
      return 0;
    case kUiOneShot:
      return static_cast<uintptr_t>(OneShotTest(value));
    default:
      return 0;
  }
}

int MouseCaptureStart(int, int timer) {
  if (g_capturing) return 0;
  return static_cast<int>(UiService(kUiCaptureBegin, timer ? kCaptureAutoScroll : 0, nullptr));
}
void MouseCaptureStop(int timer) { UiService(kUiCaptureEnd, timer ? kCaptureAutoScroll : 0, nullptr); }
void MouseCaptureEnd() {
  if (g_capturing) UiService(kUiAutoScrollStop, 0, nullptr);
}

void MouseAreaCaptureBegin(bool autoScroll) { MouseCaptureStart(0, autoScroll ? 1 : 0); }
void MouseAreaCaptureEnd() { MouseCaptureStop(0); }
void MouseEdgeScroll(int x, int y, int* column, int* row) { EdgeScroll(x, y, column, row); }
CellAddr MouseCellAt(int x, int y) { return CellAt(x, y); }
void MouseRepaint() { Repaint(); }

// ------------------------------------------------------------ the record

MouseEventSlot* MouseEventPending() { return &g_event; }
uint16_t DragStateGet() { return g_drag; }
const MouseHit& MouseHitLast() { return g_hit; }
int MouseCapturing() { return g_capturing ? 1 : 0; }

void MouseEventPost(uint32_t messageAndKeys, int16_t x, int16_t y) {
  const uint16_t m = static_cast<uint16_t>(messageAndKeys >> 16);
  const uint16_t keys = static_cast<uint16_t>(messageAndKeys & 0xFFFF);
  switch (m) {
    case kMsgLeftDown: g_event.buttons |= kButtonLeft; g_event.buttons &= static_cast<uint8_t>(~kButtonDouble); break;
    case kMsgLeftUp: g_event.buttons &= static_cast<uint8_t>(~(kButtonLeft | kButtonDouble)); break;
    case kMsgLeftDouble: g_event.buttons |= kButtonLeft | kButtonDouble; break;
    case kMsgRightDown:
      if (!(g_event.buttons & kButtonLeft)) {
        g_event.buttons |= kButtonRight;
        g_rightClick = true;
      }
      break;
    case kMsgRightUp: g_event.buttons &= static_cast<uint8_t>(~(kButtonRight | kButtonRightDouble)); break;
    case kMsgRightDouble: g_event.buttons |= kButtonRightDouble; break;
    default: break;
  }
  if (g_capturing) {
    x = std::clamp<int16_t>(x, 0, g_captureW);
    y = std::clamp<int16_t>(y, 0, g_captureH);
  }
  // A move does not wipe out a press or release the handler has not seen:
  // the press is handled first and the move's point goes with it.
  const bool buttonPending = g_event.pending != kMouseNoEvent && g_event.message != kMsgMove;
  g_event.moveX = static_cast<int16_t>(x - g_event.x);
  g_event.moveY = static_cast<int16_t>(y - g_event.y);
  g_event.x = x;
  g_event.y = y;
  if (!(buttonPending && m == kMsgMove)) {
    g_event.message = m;
    g_event.keys = keys;
  }
  g_event.options = static_cast<uint8_t>(((keys & kKeyShift) ? kOptionExtend : 0) | ((keys & kKeyCtrl) ? kOptionAdd : 0));
  g_event.pending = 0;
  ScheduleTask(kTaskAddinIdle);
}

uint16_t MouseEventTake(int always) {
  if (!always && g_event.pending == kMouseNoEvent) return kMouseNoEvent;
  g_event.pending = kMouseNoEvent;
  return g_event.keys;
}

void MouseEventPoll() {
  if (g_drag & kDragKeyRead) {
    KeyQueueAppend(kKeyReadMouse);
    return;
  }
  if (CurrentTask() == kTaskAddinTimer) return;
  if (g_event.pending == kMouseNoEvent) return;
  const uint16_t event = MouseEventTake(0);
  SheetMouseHandler handler = LayerMouseHandler();
  if (handler) handler(event, 0, ModeCodeGet(), g_event.x, g_event.y);
}

void MouseDispatch(HWND window, UINT msg, WPARAM wp, int16_t x, int16_t y) {
  (void)window;
  if (msg < WM_MOUSEFIRST || msg > kMsgRightDouble) return;
  MouseEventPost((static_cast<uint32_t>(msg) << 16) | static_cast<uint16_t>(wp & 0xFF), x, y);
}


// ------------------------------------------------------------ geometry

void MousePaneLayout() {
  WorkSheetOfCurrentView();
  const int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  const PaneRec& r = g_currentView.panes[pane];
  if (!(r.flags & kPaneShowsSheet)) return;
  if (SheetViewPos* p = SheetPositionSelect(r.sheet, g_paneLayoutMetrics.secondOfTwo)) WorkWidthsLoad(p->widths);
}

int ColumnAtX(int x) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const bool before = x < m.xc;
  const int at = before ? m.xc : x;
  int edge = m.xc;
  int previous = -1;
  for (int i = 0; i <= kLastColumn; ++i) {
    const int c = ColumnOfIndex(i);
    if (c > kLastColumn) break;
    const int w = ColumnWidthUnits(c);
    if (w <= 0) continue;
    if (at < edge + w) {
      g_hit.column = c;
      g_hit.toLeft = static_cast<int16_t>(x - edge);
      g_hit.toRight = static_cast<int16_t>(edge + w - x);
      if (before) {
        // Left of the cells: the column before the pane's first one, for
        // scrolling back.
        const PaneDrawRec& d = PaneDrawRecords()[m.pane];
        for (int b = d.leftColumn - 1; b >= 0; --b)
          if (ColumnWidthUnits(b) > 0) return b;
      }
      return c;
    }
    previous = c;
    edge += w;
  }
  (void)previous;
  g_hit.column = kNoVisibleColumn;
  g_hit.toLeft = static_cast<int16_t>(x - edge);
  g_hit.toRight = 0;
  return kNoVisibleColumn;
}

int RowAtY(int y) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const bool above = y < m.yc;
  const int at = above ? m.yc : y;
  int edge = m.yc;
  for (int i = 0; i < kRowsWithHeights; ++i) {
    const int r = RowOfIndex(i);
    if (r >= kRowsWithHeights) break;
    const int h = WorkRowHeightUnits(r);
    if (at < edge + h) {
      g_hit.row = r;
      g_hit.toTop = static_cast<int16_t>(y - edge);
      g_hit.toBottom = static_cast<int16_t>(edge + h - y);
      if (above) {
        const PaneDrawRec& d = PaneDrawRecords()[m.pane];
        if (d.topRow > 0) return d.topRow - 1;
      }
      return r;
    }
    edge += h;
    if (edge >= m.y1 + 32767) break;
  }
  g_hit.row = kRowsWithHeights;
  g_hit.toTop = static_cast<int16_t>(y - edge);
  g_hit.toBottom = 0;
  return kRowsWithHeights;
}

// ------------------------------------------------------------ the handler

void DragCancel() {
  MouseTrackCancel();
  g_drag = static_cast<uint16_t>(g_drag & ~(kDragSelect | kDragFrame | kDragPoint | kDragExtend | kDragKeep |
                                            kDragRowsFixed | kDragColumnsFixed));
  CaptureEnd();
  DragTimerStop();
}

void DragTimerStop() { AutoScrollTimerStop(); }

int DragPointSet(int mode) {
  const int was = g_dragPointMode;
  g_dragPointMode = mode;
  return was;
}

int DragMacroRecordSet(int on) {
  const int was = g_dragRecord ? 1 : 0;
  g_dragRecord = on != 0;
  return was;
}

void SelectionRectUpdate() {
  if (!RedisplayAllowed()) return;
  PanesInvalidate(static_cast<uint16_t>(1u << CurrentPaneIndex()), nullptr);
  ScheduleTask(kTaskRedisplay);
}

int SheetButtonDown(int16_t x, int16_t y, int flags) {
  PaneReady();
  const PaneMetrics& m = g_paneLayoutMetrics;
  const uint16_t keys = g_event.keys;
  if (g_drag & kDragFrame) {
    // A press on the frame selected whole columns or rows; dragging on
    // stretches them.
    const unsigned sheet = static_cast<unsigned>(Sheet());
    int column = -1, row = -1;
    EdgeScroll(x, y, &column, &row);
    const bool columns = CellAddrRow(g_anchor) == 0 && CellAddrRow(g_last) == kRowsWithHeights - 1 &&
                         !(CellAddrColumn(g_anchor) == 0 && CellAddrColumn(g_last) == kLastColumn);
    const bool rows = CellAddrColumn(g_anchor) == 0 && CellAddrColumn(g_last) == kLastColumn &&
                      !(CellAddrRow(g_anchor) == 0 && CellAddrRow(g_last) == kRowsWithHeights - 1);
    CellAddr to = g_last;
    if (columns) {
      int c = column >= 0 ? column : ColumnAtX(std::clamp<int>(x, m.xc, m.x1 - 1));
      c = std::min(c, kLastColumn);
      to = MakeCellAddr(static_cast<unsigned>(c), sheet, kRowsWithHeights - 1);
    } else if (rows) {
      int r = row >= 0 ? row : RowAtY(std::clamp<int>(y, m.yc, m.y1 - 1));
      r = std::min(r, kRowsWithHeights - 1);
      to = MakeCellAddr(kLastColumn, sheet, static_cast<unsigned>(r));
    }
    if (to != g_last) {
      g_last = to;
      SelectRange(g_anchor, to, false);
    }
    return 1;
  }
  if (g_drag & kDragSelect) {
    int column = -1, row = -1;
    EdgeScroll(x, y, &column, &row);
    CellAddr cell = CellAt(x, y);
    if (column >= 0) cell = MakeCellAddr(static_cast<unsigned>(column), CellAddrSheet(cell), CellAddrRow(cell));
    if (row >= 0) cell = MakeCellAddr(CellAddrColumn(cell), CellAddrSheet(cell), static_cast<unsigned>(row));
    if (cell == g_last) return 1;
    g_last = cell;
    if (!g_added && cell == g_anchor) {
      SelectionListClear();
      Repaint();
    } else {
      SelectRange(g_anchor, cell, false);
    }
    return 1;
  }
  // A new press: a border, a split box or the selection's border is
  // tracked on its own; anything else selects.
  if (MouseTrackPress(x, y, flags, keys)) return 1;
  PaneAtPoint(x, y, 1);
  PaneReady();
  if (!InCells(x, y)) {
    const bool inFrame = x >= m.x0 && y >= m.y0 && x < m.x1 && y < m.y1;
    if (!inFrame) return 0;
    if (x < m.xc && y < m.yc) {
      FrameSelect(3, 0, 0, keys);
      return 1;
    }
    if (y < m.yc) {
      const int c = ColumnAtX(x);
      if (c > kLastColumn) return 0;
      // Near a border the press would size the column: not done here.
      if (g_hit.toLeft <= kColumnBorderNear || g_hit.toRight <= kColumnBorderNear) return 1;
      FrameSelect(1, c, 0, keys);
      CaptureBegin(true);
      return 1;
    }
    const int r = RowAtY(y);
    if (r >= kRowsWithHeights) return 0;
    if (g_hit.toTop <= kRowBorderNear || g_hit.toBottom <= kRowBorderNear) return 1;
    FrameSelect(2, 0, r, keys);
    CaptureBegin(true);
    return 1;
  }
  const CellAddr cell = CellAt(x, y);
  if ((flags & 1) && SelectionContains(cell)) return 1;
  const bool shift = (keys & kKeyShift) != 0, ctrl = (keys & kKeyCtrl) != 0;
  g_added = false;
  if (shift) {
    // Shift stretches the active range (or a new one) from the pointer.
    const CellAddr from = PointerCell();
    g_anchor = from;
    g_last = cell;
    if (from == cell) {
      if (!ctrl) SelectionListClear();
      Repaint();
    } else {
      SelectRange(from, cell, false);
    }
  } else if (ctrl) {
    // Ctrl keeps what is selected and adds a range at the cell; the
    // pointer alone counts as the first range when nothing is selected.
    RangeDesc first{};
    if (!SelectionFirstRange(&first)) {
      MakeRangeDesc(&first, PointerCell(), PointerCell());
      SelectionRangeAdd(&first);
    }
    PointerTo(cell);
    g_anchor = g_last = cell;
    g_added = true;
    SelectRange(cell, cell, true);
  } else {
    SelectionListClear();
    PointerTo(cell);
    g_anchor = g_last = cell;
    Repaint();
  }
  g_drag = static_cast<uint16_t>(g_drag | kDragSelect);
  CaptureBegin(true);
  return 1;
}

void SheetMouseEvent(uint16_t event, uint16_t, int mode, int16_t x, int16_t y) {
  if (!CurrentWorksheetWindow()) return;
  // Pointing from the edit line keeps the entry's text there: the engine
  // points, and so does the mouse.
  if (mode == kModeCodeEntry && ModeIndicatorGet() == kIndicatorPointMode) mode = kModePointCode;
  const bool left = (event & kKeyLeft) != 0;
  const bool press = g_event.message == kMsgLeftDown || g_event.message == kMsgLeftDouble;
  if (g_drag & kDragAwaitPoint) {
    // A press that began pointing from the edit line (or a dialog's range
    // field) comes back once the key has been taken: pointing runs now,
    // or the entry was entered and the press is spent.
    const bool pointed = mode == kModePointCode && PointEvent(g_event.keys, true, x, y);
    // The button may have come up while the press waited: the gesture ends.
    if (pointed && !(g_event.buttons & kButtonLeft)) PointEvent(g_event.keys, false, x, y);
    const bool waits = mode == kModePointCode || mode == kModeCodeEntry || (g_fieldAwait && !PointingActive());
    if (!pointed && waits && g_awaitTries++ < kAwaitTriesMost) {
      g_event.pending = 0;
      ScheduleTask(kTaskAddinIdle);
      return;
    }
    g_drag = static_cast<uint16_t>(g_drag & ~kDragAwaitPoint);
    g_awaitTries = 0;
    g_fieldAwait = false;
    return;
  }
  if (left && press && mode != kModePointCode && !PointingActive() && PointingAccepts(kKeyMousePoint)) {
    // A press on the sheet while a dialog's range field has the focus
    // points for the field: the field takes the key, and the press then
    // points at its cell.
    KeyQueuePushFront(kKeyMousePoint);
    g_event.pending = 0;
    g_event.message = kMsgLeftDown;
    ScheduleTask(kTaskAddinIdle);
    RequestTask4();
    g_drag = static_cast<uint16_t>(g_drag | kDragAwaitPoint);
    g_fieldAwait = true;
    return;
  }
  switch (mode) {
    case kModeReady:
      ReadyEvent(event, left, x, y);
      break;
    case kModeLabel:
      DragCancel();
      break;
    case kModeValue:
    case kModePointCode:
    case kModeEditCode:
      PointEvent(event, left, x, y);
      break;
    case kModeFindCode:
    case kModeEleven:
    case kModeTwelve:
      if (left && press) KeyQueueAppend(kKeyInternalEnterCode);
      break;
    case kModeCodeEntry:
      if (left && press) {
        // An entry where a reference may begin starts pointing, and the
        // press then points at its cell; any other entry is entered.
        KeyQueuePushFront(kKeyMousePoint);
        g_event.pending = 0;
        g_event.message = kMsgLeftDown;
        ScheduleTask(kTaskAddinIdle);
        g_drag = static_cast<uint16_t>(g_drag | kDragAwaitPoint);
      }
      break;
    default:
      break;
  }
  // A right-button click opens the quick menu where it was made, in ready
  // mode only; in any other mode it sounds the tone.
  if (g_rightClick) {
    g_rightClick = false;
    if (mode == kModeReady && ModeCodeGet() == kModeReady) {
      MouseQuickMenu(x, y);
    } else {
      MessageBeep(0);
    }
  }
  g_event.options = static_cast<uint8_t>(g_event.options & ~kOptionExtend);
}
