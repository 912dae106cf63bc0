// The mouse over the drawing layer: a press on a drawn object selects it
// (Shift adds it, or takes it away again), a drag moves the selection and a
// drag from a handle sizes it. The drag runs on the sheet's mouse events:
// each one erases the feedback drawn for the last point and draws it at the
// new one; the release applies the move or resize as one undoable command.
// Also the boxes and handles of the objects around the pane's paint.
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cellmetrics.h"
#include "devops.h"
#include "drawobj.h"
#include "frameedit.h"
#include "inplace.h"
#include "objlist.h"
#include "objects_internal.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "undo.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr int kMoveThreshold = 4;
constexpr int kTurnStartOffset = 20;
constexpr int kPromptTurnPoint = 3892;
constexpr uint16_t kResizeDragFlags = 0x1D0;

enum class Drag { None, Pending, Moving, Sizing, Turning, Band };
Drag g_state = Drag::None;
DragPoint g_start{0, 0}, g_last{0, 0};
uint16_t g_flags = 0;
bool g_shown = false;
HWND g_captured = 0;

using drawobj::AreaOf;
using drawobj::ScreenDraw;
using drawobj::SheetRecord;

// The boxes of a chain of objects measured on the pane, a group's members
// first (picking and the handles go by the members' boxes too).
void ChainBoxes(SheetDisplayRec* d, DrawObject* o, int depth) {
  for (int guard = 0; o != nullptr && guard < 0x10000; o = LinkLoad(&o->next), ++guard) {
    if (!DrawObjectVisible(o)) continue;
    if (o->kind == kDrawGroup && depth < kDrawGroupDepthMax) {
      uint16_t id;
      std::memcpy(&id, &DrawGroupTailOf(o)->groupId, sizeof id);
      if (DrawGroupRec* g = DrawObjectFindById(d, id)) ChainBoxes(d, LinkLoad(&g->members), depth + 1);
    }
    DrawObjectBoundsUpdate(d, o);
  }
}

void BoxesRefresh(SheetDisplayRec* d) {
  if (d != nullptr) ChainBoxes(d, LinkLoad(&d->objects), 0);
}

void BandFeedback(DragPoint at) { FeedbackRectDraw(g_start, at); }

void Feedback() {
  if (g_state == Drag::Moving || g_state == Drag::Sizing || g_state == Drag::Turning)
    RubberBandDraw(0, g_last, FeedbackMove);
  else if (g_state == Drag::Band)
    RubberBandDraw(0, g_last, BandFeedback);
}

// The selection tool's rubber band: every visible object whose box lies
// wholly inside it is selected (Shift keeps what was selected).
void BandFinish(DragPoint at, uint16_t keys) {
  SheetDisplayRec* d = SheetRecord();
  if (d == nullptr) return;
  const int l = std::min(g_start.x, at.x), r = std::max(g_start.x, at.x);
  const int t = std::min(g_start.y, at.y), b = std::max(g_start.y, at.y);
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next)) {
    if (!DrawObjectVisible(o) || o->kind == kDrawRangeFrame) continue;
    int16_t box[4];
    std::memcpy(box, o->box, sizeof box);
    const bool inside = box[0] >= l && box[2] <= r && box[1] >= t && box[3] <= b;
    if (inside) o->flags |= kDrawSelected;
    else if (!(keys & MK_SHIFT)) o->flags = uint8_t(o->flags & ~kDrawSelected);
  }
  DrawHandlesRefresh(0);
  DrawSelectionEvaluate(1);
}

void CaptureBegin() {
  g_captured = AreaOf();
  if (g_captured != 0) SetCapture(g_captured);
}

void CaptureEnd() {
  if (g_captured != 0 && GetCapture() == g_captured) ReleaseCapture();
  g_captured = 0;
}

uint8_t KeyFlags(uint16_t keys) {
  return uint8_t(((keys & MK_LBUTTON) ? kMouseLeft : 0) | ((keys & MK_RBUTTON) ? kMouseRight : 0) |
                 ((keys & MK_SHIFT) ? kMouseShift : 0) | ((keys & MK_CONTROL) ? kMouseControl : 0));
}

DragPoint Constrained(int16_t x, int16_t y, uint16_t keys) {
  int cx = x, cy = y;
  DragPointConstrain(&cx, &cy, KeyFlags(keys), g_flags);
  return {int16_t(cx), int16_t(cy)};
}

void DragBegin(DragPoint at) {
  if (SelectionBounds()) {
    g_state = Drag::None;
    return;
  }
  if (g_state == Drag::Sizing) {
    TransformModeSet(kTransformResize);
    ResizeReference();
    g_flags = uint16_t(HandleAxisMode() | kResizeDragFlags);
  } else {
    TransformModeSet(kTransformMove);
    SelectionReferenceSet(g_start.x, g_start.y);
    g_flags = 0;
  }
  g_last = at;
  Feedback();
  g_shown = true;
}

// The release: the move or resize applied to the selection as a command
// of its own, so that Edit > Undo puts the objects back.
void DragFinish(DragPoint at, uint16_t keys) {
  const DragPoint end = Constrained(at.x, at.y, keys);
  const SelectionGeometry& g = SelectionGeometryGet();
  if (TransformMode() == kTransformMove && end.x == g.refX && end.y == g.refY) return;
  if (TransformMode() == kTransformResize && end.x == g_start.x && end.y == g_start.y) return;
  UndoBeginCommand();
  TransformCompute(end.x, end.y);
  TransformApplySelection();
}

void Repaint() {
  if (SheetDisplayRec* d = SheetRecord()) DisplayRecordInvalidate(d, 1);
  HWND area = AreaOf();
  if (area != 0) InvalidateRect(area, nullptr, FALSE);
}

bool Press(uint16_t message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK; }

// A double click opens the object under it in place (a text block for
// typing, a button's label, a chart into its editing state, a map object's
// cell for its owner).
int OpenAt(DrawObject* hit, DragPoint at, uint16_t keys) {
  uint8_t pick = 0;
  if (keys & MK_RBUTTON) pick |= kMouseRight;
  if (keys & MK_SHIFT) pick |= kMouseShift;
  InPlacePickSet(at.x, at.y, pick);
  return DrawObjectActivate(hit, kActivateOpen);
}

// LayerPick: the object under a press selected (Shift toggles it), the
// others deselected unless it was selected already; the selection recorded
// as macro text.
void LayerPick(SheetDisplayRec* d, DrawObject* hit, uint16_t keys, uint16_t message, const drawobj::ScreenDraw& screen) {
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool was = (hit->flags & kDrawSelected) != 0;
  if (shift) {
    hit->flags = uint8_t(was ? hit->flags & ~kDrawSelected : hit->flags | kDrawSelected);
  } else if (!was) {
    for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next))
      o->flags = uint8_t(o->flags & ~kDrawSelected);
    hit->flags |= kDrawSelected;
  }
  DrawSelectionRecord(hit, kRecordClick | (shift ? kRecordToggle : 0) |
                               (message == WM_LBUTTONDBLCLK ? kRecordDouble : 0));
  if (screen.drawing()) DrawHandlesRefresh(0);
  DrawSelectionEvaluate(1);
}

// LayerClick: a press on the layer. A handle of a selected object sizes,
// an object is picked; a press on no object leaves the objects' selection
// and the cells take it.
int LayerClick(DragPoint at, uint16_t keys, uint16_t message) {
  SheetDisplayRec* d = SheetRecord();
  if (d == nullptr || LinkLoad(&d->objects) == nullptr || (d->flags & kDisplayObjectsHidden)) return 0;
  if (!PointInCells(at.x, at.y)) return 0;
  // A press inside the frame of the chart open for editing is the frame's:
  // it picks and drags what the chart shows. The chart's own handles still
  // size the chart.
  if (DrawObject* open = FrameChartObject();
      open != nullptr && message == WM_LBUTTONDOWN && HandleHitTest(open, at) != kHandleHit) {
    int16_t b[4];
    std::memcpy(b, open->box, sizeof b);
    if (at.x >= std::min(b[0], b[2]) && at.x <= std::max(b[0], b[2]) && at.y >= std::min(b[1], b[3]) &&
        at.y <= std::max(b[1], b[3])) {
      const FramePress press{at.x, at.y, message, keys};
      if (ChartEditClick(press)) return 1;
    }
  }
  ScreenDraw screen;
  BoxesRefresh(d);
  const bool shift = (keys & MK_SHIFT) != 0;
  // A handle of a selected object sizes (with Shift too: Shift then keeps
  // the proportions); the topmost object's handle wins.
  DrawObject* top = nullptr;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o))
    if (DrawObjectVisible(o) && HandleHitTest(o, at) == kHandleHit) top = o;
  if (top != nullptr) {
    HandleHitTest(top, at);
    g_state = Drag::Sizing;
    g_start = g_last = at;
    CaptureBegin();
    return 1;
  }
  DrawObject* hit = ObjectAtPoint(at);
  // A press away from the chart or map object being edited ends its
  // editing.
  OpenChartCloseOther(hit);
  OpenMapCloseOther(hit);
  OpenControlCloseOther(hit);
  if (hit == nullptr && LayerToolCurrent() == kLayerSelectTool) {
    g_state = Drag::Band;
    g_start = g_last = at;
    g_shown = false;
    CaptureBegin();
    return 1;
  }
  if (hit == nullptr) {
    if (SelectedObjectCount(CurrentSheet(), 1) > 0) {
      DrawSelectionSetAll(kSelectRefresh);
      DrawSelectionEvaluate(1);
    }
    return 0;
  }
  LayerPick(d, hit, keys, message, screen);
  // A text block or button opened takes the keys, not a drag; a chart or
  // map object opened may still be dragged.
  if (message == WM_LBUTTONDBLCLK && !shift && OpenAt(hit, at, keys) && hit->kind == kDrawControl) {
    g_state = Drag::None;
    return 1;
  }
  g_state = (hit->flags & kDrawSelected) ? Drag::Pending : Drag::None;
  g_start = g_last = at;
  if (g_state == Drag::Pending) CaptureBegin();
  return 1;
}

}  // namespace

int LayerDragActive() { return g_state != Drag::None ? 1 : 0; }

void LayerDragCancel() {
  if (g_state == Drag::None) return;
  if (g_shown) {
    ScreenDraw screen;
    if (screen.drawing()) Feedback();
  }
  g_shown = false;
  g_state = Drag::None;
  CaptureEnd();
}

int LayerMouseEvent(uint16_t message, uint16_t keys, int16_t x, int16_t y) {
  const DragPoint at{x, y};
  if (g_state == Drag::None) return Press(message) ? LayerClick(at, keys, message) : 0;
  if (g_state == Drag::Turning) {
    ScreenDraw screen;
    if (message == WM_RBUTTONDOWN || Press(message)) {
      if (g_shown && screen.drawing()) Feedback();
      g_shown = false;
      g_state = Drag::None;
      DrawPromptClear();
      // A press gives the point the selection turns towards; the right
      // button, or a press where the turn began, changes nothing.
      if (Press(message) && (x != g_start.x || y != g_start.y)) {
        UndoBeginCommand();
        TransformCompute(x, y);
        TransformApplySelection();
      }
      TransformModeSet(kTransformMove);
      Repaint();
      return 1;
    }
    if (g_shown && screen.drawing()) Feedback();
    g_last = at;
    if (screen.drawing()) Feedback();
    g_shown = true;
    return 1;
  }
  if (message == WM_RBUTTONDOWN) {
    // The right button gives the drag up.
    LayerDragCancel();
    Repaint();
    return 1;
  }
  if (g_state == Drag::Pending || (g_state == Drag::Sizing && !g_shown)) {
    const int moved = PointDistance(g_start.x, g_start.y, x, y);
    if (message == WM_LBUTTONUP) {
      g_state = Drag::None;
      CaptureEnd();
      return 1;
    }
    // A handle drags at the first move; an object once the mouse has gone
    // further than a shaking hand.
    if (moved == 0 || (g_state == Drag::Pending && moved <= kMoveThreshold)) {
      g_last = at;
      return 1;
    }
    if (g_state == Drag::Pending) g_state = Drag::Moving;
    ScreenDraw screen;
    DragBegin(Constrained(x, y, keys));
    return 1;
  }
  ScreenDraw screen;
  if (message == WM_LBUTTONUP) {
    if (g_shown && screen.drawing()) Feedback();
    g_shown = false;
    if (g_state == Drag::Band) BandFinish(at, keys);
    else DragFinish(at, keys);
    g_state = Drag::None;
    CaptureEnd();
    Repaint();
    return 1;
  }
  const DragPoint next = Constrained(x, y, keys);
  if (next.x == g_last.x && next.y == g_last.y) return 1;
  if (g_shown && screen.drawing()) Feedback();
  g_last = next;
  if (screen.drawing()) Feedback();
  g_shown = true;
  return 1;
}

int DragArrowKey(uint16_t vk, int* dx, int* dy) {
  switch (vk) {
    case VK_UP: *dy = -1; return -1;
    case VK_DOWN: *dy = 1; return -1;
    case VK_LEFT: *dx = -1; return -1;
    case VK_RIGHT: *dx = 1; return -1;
    case VK_SHIFT:
    case VK_CONTROL: return 0;
    default: MessageBeep(0); return 1;
  }
}

int DrawLayerDragKey(uint16_t vk) {
  if (g_state == Drag::None) return 0;
  if (vk == VK_ESCAPE) {
    const bool turning = g_state == Drag::Turning;
    LayerDragCancel();
    if (turning) {
      DrawPromptClear();
      TransformModeSet(kTransformMove);
    }
    Repaint();
    return 1;
  }
  // An arrow moves the point a pixel, as the mouse would.
  int dx = 0, dy = 0;
  if (const int taken = DragArrowKey(vk, &dx, &dy); taken >= 0) return taken;
  uint16_t keys = MK_LBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  const DragPoint at{int16_t(g_last.x + dx), int16_t(g_last.y + dy)};
  POINT p{at.x, at.y};
  if (HWND area = AreaOf()) {
    ClientToScreen(area, &p);
    SetCursorPos(p.x, p.y);
  }
  LayerMouseEvent(WM_MOUSEMOVE, keys, at.x, at.y);
  return 1;
}

int TransformModeCommand(int mode) {
  if (mode < kTransformRotate || mode > kTransformFlipY) return 1;
  SheetDisplayRec* d = SheetRecord();
  if (d == nullptr) return 1;
  ScreenDraw screen;
  BoxesRefresh(d);
  const uint8_t kept = TransformMode();
  TransformModeSet(uint8_t(mode));
  int16_t cx, cy;
  if (SelectionCentre(&cx, &cy)) {
    TransformModeSet(kept);
    return 1;
  }
  SelectionReferenceSet(cx, cy);
  if (mode == kTransformRotate) {
    // A free turn asks for the point the selection turns towards, starting
    // to the right of it; the mouse's moves show the turn and a press
    // gives the point.
    LayerDragCancel();
    const SelectionGeometry& g = SelectionGeometryGet();
    g_start = g_last = {int16_t(g.right + kTurnStartOffset), cy};
    POINT p{g_start.x, g_start.y};
    if (HWND area = AreaOf()) {
      ClientToScreen(area, &p);
      SetCursorPos(p.x, p.y);
    }
    DrawPromptShow(kPromptTurnPoint);
    g_state = Drag::Turning;
    if (screen.drawing()) Feedback();
    g_shown = true;
    return 0;
  }
  // The quarter turn and the flips turn about the selection's centre.
  UndoBeginCommand();
  TransformCompute(cx, cy);
  const int r = TransformApplySelection();
  TransformModeSet(kept);
  Repaint();
  return r;
}

void DrawLayerBoxesRefresh(SheetDisplayRec* d) { BoxesRefresh(d); }

void DrawLayerHandlesShow(SheetDisplayRec* d) {
  if (d == nullptr) return;
  // The paint drew the objects afresh, without handles.
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next)) {
    if (!DrawObjectVisible(o)) continue;
    o->drawnState = 0;
    o->flags = uint8_t(o->flags & ~kDrawRedraw);
  }
  LayerEnter(d, 0, 0);
  DrawHandlesRefresh(0);
  LayerLeave(0, 0);
}
