// Editing inside an open chart frame. The frame of the chart object open
// for editing shows its named display object's elements; a press there
// picks an element or one of its handles, follows the button until the
// mouse has gone far enough, then runs a drag loop of its own on the
// window system's queue, drawing the moved outlines by inverting. The
// release applies the move or resize to every selected element as one
// command (Edit > Undo puts them back). An opened chart picture element
// shows the parts its picture recorded: they are picked and dragged the
// same way, and a dragged title, note, legend or plot frame gets its new
// place in the chart's settings.
#include "frameedit.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chartcurrent.h"
#include "chartpart.h"
#include "chartset.h"
#include "command.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "inplace.h"
#include "objects_internal.h"
#include "objname.h"
#include "objpaint.h"
#include "objplace.h"
#include "objselect.h"
#include "shell.h"
#include "undo.h"

// Handles are numbered from 1, clockwise from the top left: 1 top left, 2 top centre, 3 top right,
// 4 right centre, 5 bottom right, 6 bottom centre, 7 bottom left, 8 left centre. Handle n is row n
// - 1, and 0 stands for no handle. ElementDragTable keeps the same order, so the two tables must
// change together.
const ElementHandle ElementHandleTable[8] = {
    {kSideLeft, kSideTop, 0},         {kSideLeft, kSideTop, kCentreX},  {kSideRight, kSideTop, 0},
    {kSideRight, kSideTop, kCentreY}, {kSideRight, kSideBottom, 0},     {kSideLeft, kSideBottom, kCentreX},
    {kSideLeft, kSideBottom, 0},      {kSideLeft, kSideTop, kCentreY},
};

// Each row names the sides a handle moves and the opposite sides that stay as the fixed point of
// the scaling. A 0 for a side means that the axis is not resized, as for the top centre handle,
// which leaves x alone.
const ElementHandleDrag ElementDragTable[8] = {
    {kSideLeft, kSideTop, 0, kSideRight, kSideBottom, 3},
    {0, kSideTop, kCentreX, 0, kSideBottom, 0},
    {kSideRight, kSideTop, 0, kSideLeft, kSideBottom, 3},
    {kSideRight, 0, kCentreY, kSideLeft, 0, 0},
    {kSideRight, kSideBottom, 0, kSideLeft, kSideTop, 3},
    {0, kSideBottom, kCentreX, 0, kSideTop, 0},
    {kSideLeft, kSideBottom, 0, kSideRight, kSideTop, 3},
    {kSideLeft, 0, kCentreY, kSideRight, 0, 0},
};

// ChartPartNameText takes the first row that agrees, so a row with kPartAny must stand after any
// narrower row for the same part. The row with part id 255 ends the search and has to stay last.
const ChartPartName ChartPartNames[] = {
    {6, 4, kPartAny, 0, 3931},   {1, 6, kPartAny, 0, 3932},   {0, kPartAny, kPartAny, 0, 3933},
    {28, kPartAny, kPartAny, 0, 3933},
    {10, 3, 0, 0, 3934},         {10, 2, 1, 0, 3935},         {10, 3, 2, 0, 3936},
    {4, 1, 0, 0, 3937},          {4, 1, 1, 0, 3938},          {4, 1, 2, 0, 3939},
    {36, 1, 0, 0, 3940},         {36, 1, 1, 0, 3941},         {36, 1, 2, 0, 3942},
    {41, 1, 0, 0, 3943},         {41, 1, 1, 0, 3944},         {41, 1, 2, 0, 3945},
    {42, 1, 0, 0, 3946},         {42, 1, 1, 0, 3947},         {42, 1, 2, 0, 3948},
    {11, 1, 0, 0, 3949},         {11, 1, 1, 0, 3950},         {11, 1, 2, 0, 3951},
    {7, 1, 0, 0, 3952},          {7, 1, 1, 0, 3953},          {7, 1, 2, 0, 3954},
    {3, 6, 0, 0, 3955},          {3, 6, 1, 0, 3956},          {3, 6, 2, 0, 3957},
    {9, 6, 0, 0, 3955},
    {30, 6, 0, 0, 3958},         {30, 6, 1, 0, 3959},         {30, 6, 2, 0, 3960},
    {31, 6, 0, 0, 3961},         {31, 6, 1, 0, 3962},         {31, 6, 2, 0, 3963},
    {35, 1, 0, 0, 3964},         {35, 1, 1, 0, 3965},         {35, 1, 2, 0, 3966},
    {24, 6, 0, 0, 3967},         {24, 6, 1, 0, 3968},
    {26, 6, 0, 0, 3969},         {26, 6, 1, 0, 3970},
    {29, 6, kPartAny, 0, 3971},
    {23, 2, 0, 0, 3972},         {25, 2, 0, 0, 3973},         {27, 2, 0, 0, 3974},
    {255, 0, 0, 0, 0},
};

namespace {

using drawobj::AreaOf;
using drawobj::ScreenDraw;

constexpr int kUnitsMax = kFrameUnitSpan - 1;
// List walks give up after this many steps, so a damaged list that loops back on itself cannot
// hang the program.
constexpr int kListMax = 0x10000;
constexpr uint16_t kTextSelectKeyword = 3797;
constexpr uint16_t kMacroCategoryChartText = kMacroCategoryChart;
constexpr int kTextMarginX = 4, kTextMarginY = 2;
constexpr int kPartNameMax = 40;
constexpr uint8_t kTransformClassScaled = 2, kTransformClassTurned = 3;
// Part ids with a place of their own in the chart's settings: the plot
// frame (placement entry 3) and the boxes of the titles, the notes and the
// legend (entries 0, 1 and 2).
constexpr int kPartPlot = 32, kPartTitles = 23, kPartNotes = 25, kPartLegend = 27, kPartSlice = 6,
              kPartSliceCentre = 37;
constexpr uint8_t kPlacedByUser = 0x10;

// Width and height start at 1 because FrameUnitX and FrameUnitY divide by them.
FrameUnits g_frame{0, 0, 1, 1};
// The running drag: its mode and handle, the selection's box at the start, and the distance moved,
// all in frame units. The outline drawing and the final apply both read it, so what is applied is
// what was last drawn.
FrameDragState g_drag{};
// While this is set, presses go to the parts of this chart picture instead of to the elements of
// the frame.
GraphElement* g_openElement = nullptr;
// The current part and its partner belong to the open element's part list. They are cleared before
// that element is closed or its cache is freed, or they would point to records of something no
// longer open.
ChartPartRecord* g_currentPart = nullptr;
ChartPartRecord* g_partnerPart = nullptr;
// Set by FrameRecordEnter. The pick, handle and removal methods work on this record without
// checking that the same chart is still open.
NamedDisplayObject* g_record = nullptr;

// This is a copy; a change to it reaches the element only when it is written back, as Compose does
// through the journal.
DrawObjectTransform TransformOf(const GraphElement* e) {
  DrawObjectTransform t;
  std::memcpy(&t, e->transform, sizeof t);
  return t;
}

int16_t Sat(long v) { return int16_t(std::clamp<long>(v, -32768, 32767)); }

// A point through the element's transform, as the layer maps an object's.
void Map(const DrawObjectTransform& t, int x, int y, int* ox, int* oy) {
  // Matrix and translation are 16.16 fixed point, so the sums are made in 64 bits and rounded by
  // adding a half before the shift. With a factor of 0x8000 (one half), x = 101 gives 50.5 and
  // becomes 51.
  const int64_t fx = int64_t(t.matrix[0]) * x + int64_t(t.matrix[1]) * y + t.translate[0];
  const int64_t fy = int64_t(t.matrix[2]) * x + int64_t(t.matrix[3]) * y + t.translate[1];
  *ox = int(std::clamp<int64_t>((fx + 0x8000) >> 16, -32768, 32767));
  *oy = int(std::clamp<int64_t>((fy + 0x8000) >> 16, -32768, 32767));
}

// The stored count is limited to the points that fit in the element's size, at 4 bytes each. A
// tail that claims 10 points with 12 bytes behind it yields 3, so loops over this count stay
// inside the block.
int LinePointCount(GraphElement* e) {
  const GraphLineTail* l = GraphLineOf(e);
  const size_t first = kGraphElementHead + sizeof(GraphLineTail);
  const int room = e->size > first ? int((e->size - first) / 4) : 0;
  return std::min<int>(l->pointCount, room);
}

// The index is not checked; callers keep it below LinePointCount.
void LinePoint(GraphElement* e, int i, int* x, int* y) {
  int16_t px, py;
  std::memcpy(&px, GraphLinePoints(e) + 4 * i, 2);
  std::memcpy(&py, GraphLinePoints(e) + 4 * i + 2, 2);
  Map(TransformOf(e), px, py, x, y);
}

// The element's own box before its transform.
void BaseBox(GraphElement* e, int b[4]) {
  if (e->kind == kElementText) {
    const GraphTextTail* t = GraphTextOf(e);
    for (int i = 0; i < 4; ++i) b[i] = t->textBox[i];
    return;
  }
  if (e->kind == kElementLine) {
    // The box starts inside out so that the first point sets all four sides.
    b[0] = b[1] = 32767;
    b[2] = b[3] = -32768;
    const int n = LinePointCount(e);
    for (int i = 0; i < n; ++i) {
      int16_t px, py;
      std::memcpy(&px, GraphLinePoints(e) + 4 * i, 2);
      std::memcpy(&py, GraphLinePoints(e) + 4 * i + 2, 2);
      b[0] = std::min<int>(b[0], px), b[1] = std::min<int>(b[1], py);
      b[2] = std::max<int>(b[2], px), b[3] = std::max<int>(b[3], py);
    }
    // Without points the inverted start values would remain, so the box becomes empty at the
    // origin.
    if (n == 0) b[0] = b[1] = b[2] = b[3] = 0;
    return;
  }
  // Any other kind fills the whole frame, and its transform alone gives it place and size.
  b[0] = b[1] = 0;
  b[2] = b[3] = kUnitsMax;
}

// The box's corners through the transform, in order around it.
void Corners(GraphElement* e, POINT out[4]) {
  int b[4];
  BaseBox(e, b);
  const DrawObjectTransform t = TransformOf(e);
  // The order runs top left, top right, bottom right, bottom left. OutlineRegionCreate relies on
  // it, both for the polygon and for its tests of equal corners.
  const int xs[4] = {b[0], b[2], b[2], b[0]}, ys[4] = {b[1], b[1], b[3], b[3]};
  for (int i = 0; i < 4; ++i) {
    int x, y;
    Map(t, xs[i], ys[i], &x, &y);
    out[i] = {Sat(x), Sat(y)};
  }
}

bool Turned(const GraphElement* e) { return (TransformOf(e).transformClass & 0xFF) > kTransformClassScaled; }

template <typename F>
void EachElement(NamedDisplayObject* r, F&& f) {
  if (r == nullptr) return;
  int guard = 0;
  for (GraphElement* e = LinkLoad(&r->elements); e != nullptr && guard < kListMax; ++guard) {
    // The next link is read before the callback runs, so the callback may change or release the
    // element it is given.
    GraphElement* next = LinkLoad(&e->next);
    f(e);
    e = next;
  }
}

template <typename F>
void EachPart(GraphElement* g, F&& f) {
  if (g == nullptr) return;
  int guard = 0;
  // Here the next link is read after the callback, so a callback must not free the part it is
  // given.
  for (ChartPartRecord* p = g->parts; p != nullptr && guard < kListMax; p = p->next, ++guard) f(p);
}

// The nearest of the candidates offered within the pick limit; of two at
// one distance the later, drawn over the other, wins.
template <typename T>
struct Nearest {
  T* best = nullptr;
  int distance = kNotHit;
  void offer(T* candidate, int d) {
    // A candidate beyond the pick limit is refused even when it is the only one, and best then
    // stays null.
    if (d <= kElementPickLimit && d <= distance) best = candidate, distance = d;
  }
};

bool Selected(const GraphElement* e) { return (e->flags & kElementSelected) && !(e->flags & kElementRemoved); }

// ----------------------------------------------------------------- bounds

// The bounds of what a drag takes: the current part, else every selected
// element.
bool SelectionBox(int* l, int* t, int* r, int* b) {
  *l = *t = 32767;
  *r = *b = -32768;
  bool any = false;
  // A current part takes precedence over selected elements. With neither, the result is false and
  // the box is left inside out, so callers must test the result before they use the box.
  if (g_currentPart != nullptr) {
    *l = g_currentPart->xMin, *t = g_currentPart->yMin, *r = g_currentPart->xMax, *b = g_currentPart->yMax;
    return true;
  }
  EachElement(g_record, [&](GraphElement* e) {
    if (!Selected(e)) return;
    *l = std::min<int>(*l, e->box[0]), *t = std::min<int>(*t, e->box[1]);
    *r = std::max<int>(*r, e->box[2]), *b = std::max<int>(*b, e->box[3]);
    any = true;
  });
  return any;
}

// ----------------------------------------------------------------- feedback

int g_feedbackX = 0, g_feedbackY = 0;

// The displacement is added in frame units before the conversion to pixels, so the outline is
// rounded in the same way as the finished move.
void RectFrame(int l, int t, int r, int b, int dx, int dy) {
  FeedbackRectDraw({Sat(FramePixelX(l + dx)), Sat(FramePixelY(t + dy))}, {Sat(FramePixelX(r + dx)), Sat(FramePixelY(b + dy))});
}

// A box stretched by the resize drag: the sides its handle moves follow the
// mouse.
void StretchBySides(int* l, int* t, int* r, int* b) {
  const FrameDragState& d = g_drag;
  // Clamping keeps the row index inside the table when no handle is set, since handle 0 would read
  // row -1.
  const ElementHandleDrag& h = ElementDragTable[std::clamp(d.handle, 1, 8) - 1];
  // Dragging handle 1 by dx = 10, dy = 5 moves the left side by 10 and the top by 5; right and
  // bottom hold. A side may pass its opposite, so the box can come out inverted.
  if (h.movingX == kSideLeft) *l += d.dx;
  if (h.movingX == kSideRight) *r += d.dx;
  if (h.movingY == kSideTop) *t += d.dy;
  if (h.movingY == kSideBottom) *b += d.dy;
}

// The outlines the drag would leave: in a move every selected element (or
// the current part) displaced; in a resize the selection's box stretched.
void DragOutline(DragPoint) {
  const FrameDragState& d = g_drag;
  if (d.mode == kFrameDragResize) {
    int l = d.left, t = d.top, r = d.right, b = d.bottom;
    StretchBySides(&l, &t, &r, &b);
    RectFrame(l, t, r, b, 0, 0);
    return;
  }
  if (g_currentPart != nullptr) {
    RectFrame(g_currentPart->xMin, g_currentPart->yMin, g_currentPart->xMax, g_currentPart->yMax, d.dx, d.dy);
    return;
  }
  EachElement(g_record, [&](GraphElement* e) {
    if (!Selected(e)) return;
    // A line with more points than the limit is outlined by its box, which keeps the redraw for
    // each mouse move short.
    if (e->kind == kElementLine && LinePointCount(e) <= kElementLinePointsMax) {
      const int n = LinePointCount(e);
      for (int i = 1; i < n; ++i) {
        int x0, y0, x1, y1;
        LinePoint(e, i - 1, &x0, &y0);
        LinePoint(e, i, &x1, &y1);
        LineSegmentDraw({Sat(FramePixelX(x0 + d.dx)), Sat(FramePixelY(y0 + d.dy))},
                        {Sat(FramePixelX(x1 + d.dx)), Sat(FramePixelY(y1 + d.dy))});
      }
      return;
    }
    RectFrame(e->box[0], e->box[1], e->box[2], e->box[3], d.dx, d.dy);
  });
}

// Because the outline is drawn by inverting, a second call with the same g_drag and feedback point
// erases the first. Neither may change between the draw and the erase, or traces stay on the
// screen.
void Feedback(const ScreenDraw& screen) {
  if (screen.drawing()) RubberBandDraw(0, {Sat(g_feedbackX), Sat(g_feedbackY)}, DragOutline);
}

// ----------------------------------------------------------------- handles

// A handle's place on a box (frame units): a centred coordinate halfway.
void HandlePlace(int handle, int l, int t, int r, int b, int* x, int* y) {
  // The handle must be 1 to 8; there is no check.
  const ElementHandle& h = ElementHandleTable[handle - 1];
  *x = (h.centring & kCentreX) ? (l + r) / 2 : h.xSide == kSideLeft ? l : r;
  *y = (h.centring & kCentreY) ? (t + b) / 2 : h.ySide == kSideTop ? t : b;
}

// The point is in pixels and the box in frame units, so the reach of a handle stays the same on
// the screen at any frame size. On a small box where handles overlap, the lowest number wins.
int HandleOnBox(int px, int py, int l, int t, int r, int b) {
  for (int h = 1; h <= 8; ++h) {
    int x, y;
    HandlePlace(h, l, t, r, b, &x, &y);
    if (PointDistance(px, py, FramePixelX(x), FramePixelY(y)) < kHandleReach) return h;
  }
  return 0;
}

// The handles of a selected element, drawn inside the frame's mapping
// (frame units) by the layer's handle rules on its flag byte.
void HandlesDraw(const int16_t box[4], uint8_t flags) {
  // A rule applies when the flag bits under its mask equal its value. The walk does not stop at
  // the first match, so several rules can each draw their markers. A mask of 0 ends the table.
  for (const HandleRule* rule = HandleTable; rule->mask != 0; ++rule) {
    if ((flags & rule->mask) != rule->value) continue;
    for (int h = 1; h <= 8; ++h) {
      int x, y;
      HandlePlace(h, box[0], box[1], box[2], box[3], &x, &y);
      Ops().marker(rule->marker, Sat(x), Sat(y), kMarkerDraw);
    }
  }
}

// The frame painted again: the elements, their handles and the chart.
void FrameRepaint() {
  if (g_record != nullptr) ChartObjectRefresh(g_record, kRefreshRedraw);
  DrawObject* chart = FrameChartObject();
  if (chart == nullptr) return;
  if (HWND area = AreaOf()) {
    int16_t b[4];
    std::memcpy(b, chart->box, sizeof b);
    // The box corners may be stored in either order, hence the min and max. The far sides get 9
    // instead of 8 because a rectangle's right and bottom edges are not part of it: 100 to 200
    // becomes 92 to 209, and pixel 208 is the last one painted.
    RECT r{int16_t(std::min(b[0], b[2]) - 8), int16_t(std::min(b[1], b[3]) - 8), int16_t(std::max(b[0], b[2]) + 9),
           int16_t(std::max(b[1], b[3]) + 9)};
    InvalidateRect(area, &r, TRUE);
  }
}

// ----------------------------------------------------------------- the queue

// One input of the drag: a mouse message in pane pixels or a key.
struct Input {
  bool mouse = false;
  UINT message = 0;
  uint16_t keys = 0;
  int x = 0, y = 0;
  WPARAM key = 0;
  bool ended = false;   // the program is ending or cannot wait
};

// The next mouse message or key from the queue; what else comes is
// handled as the program would handle it.
Input NextInput() {
  Input in;
  HWND area = AreaOf();
  for (;;) {
    MSG m;
    if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      // The end of the program is looked for only when the queue is empty. Otherwise WaitMessage
      // sleeps until something arrives, so the loop does not spin.
      if (TaskTable.exitWord || g_frameHandles.frame == 0) {
        in.ended = true;
        return in;
      }
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // The quit message has been taken off the queue, so it is posted again for the program's
      // main loop, which would otherwise never see it.
      PostQuitMessage(int(m.wParam));
      in.ended = true;
      return in;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
      // The casts keep the sign: with the mouse captured, a point left of the window arrives as
      // 0xFFFB and must be read as -5. A message for another window is then mapped to the pane.
      POINT p{int16_t(LOWORD(m.lParam)), int16_t(HIWORD(m.lParam))};
      if (m.hwnd != 0 && area != 0 && m.hwnd != area) MapWindowPoints(m.hwnd, area, &p, 1);
      in.mouse = true;
      in.message = m.message;
      in.keys = uint16_t(m.wParam);
      in.x = p.x;
      in.y = p.y;
      return in;
    }
    if (m.message == WM_KEYDOWN) {
      in.key = m.wParam;
      // A key message carries no modifier state, so the same bits a mouse message has are built
      // from the keyboard. Callers can then treat both alike.
      in.keys = uint16_t(((GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0) |
                         ((GetKeyState(VK_CONTROL) & 0x8000) ? MK_CONTROL : 0));
      return in;
    }
    // Key releases, characters and system keys are dropped here so that they do not act on the
    // rest of the program during a drag. Other messages, such as painting and timers, are
    // dispatched as usual.
    if (m.message == WM_KEYUP || m.message == WM_CHAR || m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

int Modifiers(uint16_t keys) { return ((keys & MK_SHIFT) ? kDragShift : 0) | ((keys & MK_CONTROL) ? kDragControl : 0); }

// Follows the button from the press until the mouse has gone the distance:
// true to drag, false when it was released (or given up) first.
bool TrackPress(int x, int y, int distance) {
  // A distance of 0, used for handles, starts the drag at once without waiting for a message.
  if (distance == 0) return true;
  for (;;) {
    const Input in = NextInput();
    if (in.ended) return false;
    // Keys are ignored until the drag begins, Escape included.
    if (!in.mouse) continue;
    if (in.message == WM_LBUTTONUP || in.message == WM_RBUTTONDOWN) return false;
    if (in.message == WM_MOUSEMOVE && PointDistance(x, y, in.x, in.y) >= distance) {
      // The drag starts from the press: the point reached is its first move.
      PostMessage(AreaOf(), WM_MOUSEMOVE, in.keys, MAKELPARAM(in.x, in.y));
      return true;
    }
  }
}

// The pane's size for clamping: its client area, or the frame when there is
// no window.
void PaneSize(int* w, int* h) {
  RECT rc{0, 0, 0, 0};
  if (HWND area = AreaOf()) GetClientRect(area, &rc);
  *w = rc.right > 0 ? rc.right : g_frame.left + g_frame.width;
  *h = rc.bottom > 0 ? rc.bottom : g_frame.top + g_frame.height;
}

// ----------------------------------------------------------------- transforms

// The drag's matrix applied after the element's own: a scale about the
// fixed point (sx, sy 16.16) and a move.
void Compose(GraphElement* e, int32_t sx, int32_t sy, int fx, int fy, int dx, int dy) {
  DrawObjectTransform t = TransformOf(e);
  auto mul = [](int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>((a * b) >> 16, INT32_MIN, INT32_MAX)); };
  // The first matrix row produces x and the second y, so each row is scaled by its own axis ratio.
  t.matrix[0] = mul(t.matrix[0], sx);
  t.matrix[1] = mul(t.matrix[1], sx);
  t.matrix[2] = mul(t.matrix[2], sy);
  t.matrix[3] = mul(t.matrix[3], sy);
  const int64_t fX = int64_t(fx) << 16, fY = int64_t(fy) << 16;
  // The element's origin is scaled about the fixed point, then moved: new = (old - fixed) * scale
  // + fixed + move. With the fixed point at 100, a scale of 2 and an origin at 150, it lands at
  // 200.
  t.translate[0] = int32_t(std::clamp<int64_t>(((int64_t(t.translate[0]) - fX) * sx >> 16) + fX + (int64_t(dx) << 16),
                                               INT32_MIN, INT32_MAX));
  t.translate[1] = int32_t(std::clamp<int64_t>(((int64_t(t.translate[1]) - fY) * sy >> 16) + fY + (int64_t(dy) << 16),
                                               INT32_MIN, INT32_MAX));
  // Scaling raises a simpler transform to the scaled class and leaves a turned one as it is, since
  // Turned reads this byte. The high byte is kept, and a pure move changes no class.
  if ((sx != kFixedOne || sy != kFixedOne) && (t.transformClass & 0xFF) < kTransformClassScaled)
    t.transformClass = uint16_t((t.transformClass & 0xFF00) | kTransformClassScaled);
  // The whole transform is written in one journaled step, which is what lets Undo put it back.
  FmtSetBytesJournaled(e->transform, &t, sizeof t);
}

// The size ratio of one axis: the moving side's new distance from the
// fixed side over the old one (16.16, truncated).
int32_t Ratio(int oldSize, int newSize) {
  // A box of no size cannot give a ratio, so it stays at 1.0. From 200 to 300 gives 0x18000, or
  // 1.5. Distances are signed: a left side going from -200 to -150 gives 0.75, and a side dragged
  // past the fixed one gives a negative ratio, which mirrors the element.
  if (oldSize == 0) return kFixedOne;
  return int32_t(std::clamp<int64_t>((int64_t(newSize) << 16) / oldSize, -0x7FFFFFFF, 0x7FFFFFFF));
}

void EndDrawingMode() {
  g_drag.dx = g_drag.dy = 0;
}

// A press on the frame followed into a drag from the handle (none: a move);
// a drag released after the mouse moved is applied as one command.
template <typename F>
int PressDrag(const FramePress& press, int handle, F&& apply) {
  // The handle is stored before the loop starts because the outline drawing reads it from g_drag.
  g_drag.handle = handle;
  const int mode = handle != 0 ? kFrameDragResize : kFrameDragMove;
  // A resize starts with the press itself, while a move needs the mouse to travel first. A press
  // released before that is a plain click: it counts as handled and changes nothing.
  if (!TrackPress(press.x, press.y, handle != 0 ? 0 : kDragStartDistance)) return 1;
  // The loop runs no idle tasks: no automatic save starts during the drag.
  const int result = ElementDragLoop(press.x, press.y, mode);
  // The low byte tells how the drag ended; modifier bits are added to it, so it is masked before
  // the comparison. A drag that returned to its start is not applied and leaves no empty command
  // in Undo.
  if ((result & 0xFF) == kDragReleased && (g_drag.dx != 0 || g_drag.dy != 0)) {
    // The command is opened before the first journaled change, so that one Undo takes back the
    // whole drag.
    UndoBeginCommand();
    apply(mode);
  }
  // The distance is cleared after the apply step, which still reads it.
  EndDrawingMode();
  return 1;
}

// ----------------------------------------------------------------- parts

bool PartTakesPart(const ChartPartRecord* p, int mode) {
  // Line parts never take part. A box follows when it is the current part or its partner, or when
  // the mode is 2 or above. The kinds from polygon to marker follow a plain move only as the
  // current part. Whether a part then changes is decided in ChartPartMoveApply.
  if (p->type == kPartLine) return false;
  if (p->type == kPartBox) return mode >= 2 || p == g_currentPart || p == g_partnerPart;
  if (p->type >= kPartPolygon && p->type <= kPartMarker) {
    if (mode >= 2) return true;
    return mode == kFrameDragMove && p == g_currentPart;
  }
  return true;
}

int PartDistance(const ChartPartRecord* p, int x, int y) {
  // The gaps across and down are added, so a part lying diagonally away counts as farther than its
  // straight distance.
  return IntervalDistance(x, p->xMin, p->xMax) + IntervalDistance(y, p->yMin, p->yMax);
}

void PartNameShow() {
  ChartPartRecord* p = g_currentPart;
  if (p == nullptr) return;
  char part[kPartNameMax + 1];
  // A part with no name is not recorded in the macro.
  if (ChartPartNameText(p, part, sizeof part) == 0) return;
  DrawObject* chart = FrameChartObject();
  const char* name = chart != nullptr ? DrawObjectName(chart) : nullptr;
  RecordMacro("{%m \"%s\";\"%s\";\"%c\"}", 0, int(kTextSelectKeyword), name != nullptr ? name : "", part,
              int(kMacroCategoryChartText));
}

// The chart the open frame edits: its own record, made current while the
// frame is open.
ChartSettings* EditedChart() {
  return g_record != nullptr ? ObjectLinkTarget(g_record) : nullptr;
}

// The frame's chart shown everywhere again after its settings changed.
void EditedChartShownAgain() {
  ChartSettings* c = EditedChart();
  if (c == nullptr) return;
  int shown = 0;
  if (FormatSet* set = CurrentFormatSet)
    NamedObjectsEach(set, [&](NamedDisplayObject* n) {
      // Counts the shown display objects that use the same chart settings. With more than one, all
      // users of the chart are refreshed; otherwise refreshing the frame's own record is enough.
      if (n->shownBy != nullptr && ObjectLinkTarget(n) == c) ++shown;
    });
  if (shown > 1) ChartSourceRefresh(c);
  else if (g_record != nullptr) ChartObjectRefresh(g_record, kRefreshRedraw | kRefreshElements);
}

}  // namespace

// ------------------------------------------------------------------ frame units

const FrameUnits& FrameUnitsGet() { return g_frame; }

void FrameUnitsSet(const int16_t b[4]) {
  // The corners may come in either order. Width and height are kept at 1 or more because the
  // conversions to units divide by them.
  const int l = std::min(b[0], b[2]), r = std::max(b[0], b[2]);
  const int t = std::min(b[1], b[3]), bt = std::max(b[1], b[3]);
  g_frame = {int16_t(l), int16_t(t), int16_t(std::max(1, r - l)), int16_t(std::max(1, bt - t))};
}

// In a frame 200 pixels wide whose left edge is at 50, pixel 150 gives half of kFrameUnitSpan.
// Points outside the frame give values below 0 or beyond the span; nothing is clamped here.
int FrameUnitX(int pixel) { return (pixel - g_frame.left) * kFrameUnitSpan / g_frame.width; }
int FrameUnitY(int pixel) { return (pixel - g_frame.top) * kFrameUnitSpan / g_frame.height; }
// Both directions truncate, so a pixel taken to units and back can come out one lower.
int FramePixelX(int unit) { return g_frame.left + unit * g_frame.width / kFrameUnitSpan; }
int FramePixelY(int unit) { return g_frame.top + unit * g_frame.height / kFrameUnitSpan; }

DrawObject* FrameChartObject() { return ChartFrameOpened() ? OpenChartObject() : nullptr; }

// Has to run before the other frame methods are used: it sets the record they work on and the unit
// scale. The scale is taken anew from the chart's box on each call, so a chart that was moved or
// resized is measured correctly.
NamedDisplayObject* FrameRecordEnter() {
  DrawObject* chart = FrameChartObject();
  NamedDisplayObject* r = chart != nullptr ? drawobj::ChartShownBy(chart) : nullptr;
  if (r != g_record) {
    // Another chart's frame: what was open in the last one is forgotten.
    g_openElement = nullptr;
    g_currentPart = g_partnerPart = nullptr;
  }
  g_record = r;
  if (chart != nullptr) {
    int16_t b[4];
    std::memcpy(b, chart->box, sizeof b);
    FrameUnitsSet(b);
  }
  return r;
}

// ------------------------------------------------------------------ elements

HRGN OutlineRegionCreate(GraphElement* e) {
  // The region is in frame units and belongs to the caller, who must delete it. An element of null
  // gives 0.
  if (e == nullptr) return 0;
  POINT c[4];
  Corners(e, c);
  // A region of no width or height still covers its edge.
  if (c[0].x == c[1].x && c[1].x == c[2].x) c[1].x = c[2].x = int16_t(c[1].x + 1);
  // When all four corners share one y, the lower two go down by one unit so that a flat element
  // can still be hit.
  if (c[0].y == c[3].y && c[1].y == c[2].y && c[0].y == c[2].y) c[2].y = c[3].y = int16_t(c[2].y + 1);
  return CreatePolygonRgn(c, 4, WINDING);
}

void ElementMeasure(GraphElement* e) {
  if (e == nullptr) return;
  int l = 32767, t = 32767, r = -32768, b = -32768;
  auto take = [&](int x, int y) { l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y); };
  // A line is measured by its points. Anything else is measured by its four mapped corners, so a
  // turned element gets the upright box that encloses it. The result is stored without the
  // journal.
  if (e->kind == kElementLine && LinePointCount(e) > 0) {
    for (int i = 0; i < LinePointCount(e); ++i) {
      int x, y;
      LinePoint(e, i, &x, &y);
      take(x, y);
    }
  } else {
    POINT c[4];
    Corners(e, c);
    for (const POINT& p : c) take(p.x, p.y);
  }
  const int16_t box[4] = {Sat(l), Sat(t), Sat(r), Sat(b)};
  std::memcpy(e->box, box, sizeof box);
}

// The point is in frame units. With kPickHandle the method only reports the nearest element;
// without it the selection is replaced, and a press on nothing clears it.
GraphElement* ElementPick(int x, int y, int flags) {
  NamedDisplayObject* r = g_record;
  if (r == nullptr) return nullptr;
  Nearest<GraphElement> nearest;
  EachElement(r, [&](GraphElement* e) {
    if (e->flags & kElementRemoved) return;
    int distance;
    HRGN region = OutlineRegionCreate(e);
    // A point inside the outline counts as distance 0 for every kind, even for a line whose stroke
    // is farther away.
    const bool inside = region != 0 && PtInRegion(region, x, y);
    if (region != 0) DeleteObject(region);
    if (inside) {
      distance = 0;
    } else if (e->kind == kElementLine && LinePointCount(e) <= kElementLinePointsMax && LinePointCount(e) > 0) {
      distance = kNotHit;
      const int n = LinePointCount(e);
      for (int i = 0; i < n; ++i) {
        int x0, y0, x1, y1;
        LinePoint(e, i, &x0, &y0);
        // The last point is paired with itself, so a line with a single point still gets a
        // distance.
        LinePoint(e, i + 1 < n ? i + 1 : i, &x1, &y1);
        distance = std::min(distance, SegmentDistance(x, y, x0, y0, x1, y1));
      }
    } else {
      distance = IntervalDistance(x, e->box[0], e->box[2]) + IntervalDistance(y, e->box[1], e->box[3]);
    }
    nearest.offer(e, distance);
  });
  GraphElement* best = nearest.best;
  if (flags & kPickHandle) return best;
  ElementsDeselect();
  if (best == nullptr) return nullptr;
  best->flags |= kElementSelected;
  // Only a chart picture that is neither fixed nor turned opens.
  if (best->kind == kGraphElementKind && !(best->flags & kElementFixed) && !Turned(best)) {
    // The chart picture opens: its parts, as the player records them, are
    // what the next presses pick.
    g_openElement = best;
    // The parts are recorded once and kept; later openings use the same list. The same point then
    // picks a part, so one press both opens the picture and selects inside it.
    if (best->partsRecorded == 0) ChartPicturePlay(best, kPlayRecord);
    ChartPartPick(x, y, 0);
  }
  return best;
}

// The point is in pixels. The current part's handles hide those of the elements; otherwise the
// first selected element with a handle in reach decides.
int ElementHandleHit(int px, int py) {
  if (g_currentPart != nullptr)
    return HandleOnBox(px, py, g_currentPart->xMin, g_currentPart->yMin, g_currentPart->xMax, g_currentPart->yMax);
  int hit = 0;
  EachElement(g_record, [&](GraphElement* e) {
    if (hit != 0 || !Selected(e)) return;
    if (e->kind == kElementLine && LinePointCount(e) <= 2) {
      // A plain line is sized by its ends: the first end works as the
      // top-left handle, the other as the bottom-right one.
      for (int i = 0; i < LinePointCount(e) && hit == 0; ++i) {
        int x, y;
        LinePoint(e, i, &x, &y);
        if (PointDistance(px, py, FramePixelX(x), FramePixelY(y)) >= kHandleReach) continue;
        // The corner follows from the box sides the end lies on, not from its index. For a line
        // from (10,80) to (60,20) the first end is on the left but not on the top, giving 7, and
        // the second gives 3. This needs a box that ElementMeasure has brought up to date.
        const bool leftEnd = x == e->box[0], topEnd = y == e->box[1];
        hit = leftEnd ? (topEnd ? 1 : 7) : (topEnd ? 3 : 5);
      }
      return;
    }
    hit = HandleOnBox(px, py, e->box[0], e->box[1], e->box[2], e->box[3]);
  });
  return hit;
}

void ElementsDeselect() {
  EachElement(g_record, [](GraphElement* e) { e->flags = uint8_t(e->flags & ~kElementSelected); });
  // The parts are reached through g_openElement, so they are deselected before it is set to null.
  if (g_openElement != nullptr) ChartPartsDeselect();
  g_openElement = nullptr;
}

// The result is 0 when elements were removed and 1 when there was nothing to remove. For a part it
// is 1 when ChartPartDelete returned something other than 0.
int ElementsRemoveSelected() {
  NamedDisplayObject* r = g_record;
  if (r == nullptr) return 1;
  if (g_currentPart != nullptr) {
    // Id and index are copied first because deselecting sets g_currentPart to null.
    const int id = g_currentPart->partId, index = g_currentPart->partIndex;
    ChartPartsDeselect();
    const int result = ChartPartDelete(id, index);
    if (g_openElement != nullptr) ChartElementCacheFree(g_openElement);
    EditedChartShownAgain();
    return result != 0 ? 1 : 0;
  }
  int removed = 0;
  EachElement(r, [&](GraphElement* e) {
    if (!Selected(e) || (e->flags & kElementFixed)) return;
    // Both bits change in one journaled byte, so Undo brings the element back selected and no
    // longer marked as removed.
    const uint8_t flags = uint8_t((e->flags | kElementRemoved) & ~kElementSelected);
    FmtSetBytesJournaled(&e->flags, &flags, 1);
    ++removed;
  });
  if (removed == 0) return 1;
  // The removed elements leave the list; the journal keeps them for undo.
  GraphElement** link = &r->elements;
  int guard = 0;
  // The link is the place that points to the current element. After a removal it already leads to
  // the next one and stays put; it advances only past an element that is kept.
  for (GraphElement* e = LinkLoad(link); e != nullptr && guard < kListMax; e = LinkLoad(link), ++guard) {
    if (!(e->flags & kElementRemoved)) {
      link = &e->next;
      continue;
    }
    // The pointer is rewritten through the journal before the block is released, so the list never
    // leads to a released element.
    FmtSetPtrJournaled(reinterpret_cast<void**>(link), LinkLoad(&e->next));
    if (e == g_openElement) g_openElement = nullptr;
    FmtBlockRelease(e);
  }
  FrameRepaint();
  return 0;
}

void ElementTransformApply(GraphElement* e) {
  if (e == nullptr) return;
  const FrameDragState& d = g_drag;
  if (d.mode == kFrameDragResize) {
    const ElementHandleDrag& h = ElementDragTable[std::clamp(d.handle, 1, 8) - 1];
    int32_t sx = kFixedOne, sy = kFixedOne;
    // The fixed point comes from the box of the whole selection, not from this element, so several
    // selected elements keep their places relative to each other.
    int fx = d.left, fy = d.top;
    if (h.movingX != 0) {
      fx = h.fixedX == kSideLeft ? d.left : d.right;
      const int moving = h.movingX == kSideLeft ? d.left : d.right;
      // With left 100, right 300 and the right handle dragged by 50, the fixed side is 100 and the
      // size goes from 200 to 250, a ratio of 1.25.
      sx = Ratio(moving - fx, moving + d.dx - fx);
    }
    if (h.movingY != 0) {
      fy = h.fixedY == kSideTop ? d.top : d.bottom;
      const int moving = h.movingY == kSideTop ? d.top : d.bottom;
      sy = Ratio(moving - fy, moving + d.dy - fy);
    }
    Compose(e, sx, sy, fx, fy, 0, 0);
  } else {
    Compose(e, kFixedOne, kFixedOne, 0, 0, d.dx, d.dy);
  }
  // ElementMeasure overwrites the box directly. The old box is therefore put back and the new one
  // written through the journal, which then holds the old values for Undo.
  int16_t box[4];
  std::memcpy(box, e->box, sizeof box);
  ElementMeasure(e);
  int16_t measured[4];
  std::memcpy(measured, e->box, sizeof measured);
  std::memcpy(e->box, box, sizeof box);
  FmtSetBytesJournaled(e->box, measured, sizeof measured);
}

int ElementDragLoop(int16_t startX, int16_t startY, int mode) {
  g_drag.mode = mode;
  g_drag.dx = g_drag.dy = 0;
  // With nothing selected there is nothing to outline, and the drag ends before the mouse is
  // captured.
  if (!SelectionBox(&g_drag.left, &g_drag.top, &g_drag.right, &g_drag.bottom)) return kDragCancelled;
  int width, height;
  PaneSize(&width, &height);
  HWND area = AreaOf();
  // The capture is taken only when the pane does not have it yet, and only then released at the
  // end, so a capture held by the caller survives.
  const bool capture = area != 0 && GetCapture() != area;
  if (capture) SetCapture(area);
  int x = startX, y = startY, result = 0;
  uint16_t keys = 0;
  g_feedbackX = x, g_feedbackY = y;
  {
    ScreenDraw screen;
    // This first call draws the outline. Each later change erases and redraws it, and the call
    // after the loop erases it, so every way out has to pass through there.
    Feedback(screen);
  }
  while (result == 0) {
    const Input in = NextInput();
    int nx = x, ny = y;
    uint16_t nkeys = keys;
    if (in.ended) {
      result = kDragCancelled;
      break;
    }
    if (in.mouse) {
      nkeys = uint16_t(in.keys & (MK_SHIFT | MK_CONTROL));
      // The right button cancels, whether it is pressed now or already held during a move.
      if (in.message == WM_RBUTTONDOWN || (in.keys & MK_RBUTTON)) {
        result = kDragCancelled;
        break;
      }
      nx = in.x, ny = in.y;
      // The release does not leave the loop at once: its point is still taken over below, so the
      // last stretch of movement counts.
      if (in.message == WM_LBUTTONUP) result = kDragReleased | Modifiers(in.keys);
      else if (in.message == WM_LBUTTONDOWN || in.message == WM_LBUTTONDBLCLK) result = kDragPressed | Modifiers(in.keys);
    } else {
      switch (in.key) {
        case VK_UP: --ny; break;
        case VK_DOWN: ++ny; break;
        case VK_LEFT: --nx; break;
        case VK_RIGHT: ++nx; break;
        case VK_ESCAPE: result = kDragCancelled; break;
        case VK_SHIFT:
        case VK_CONTROL: nkeys = in.keys; break;
        default: MessageBeep(0); break;
      }
      if (result != 0) break;
      // The arrow keys move the drag by one pixel within the pane. The cursor is moved along, or
      // the next mouse message would pull the drag back to the old place.
      nx = std::clamp(nx, 0, width);
      ny = std::clamp(ny, 0, height);
      if (area != 0) {
        POINT p{int16_t(nx), int16_t(ny)};
        ClientToScreen(area, &p);
        SetCursorPos(p.x, p.y);
      }
    }
    nx = std::clamp(nx, 0, width);
    ny = std::clamp(ny, 0, height);
    // Nothing changed, so the outline is left alone. If the button was released, the loop
    // condition now ends the drag.
    if (nx == x && ny == y && nkeys == keys) continue;
    ScreenDraw screen;
    // The old outline is erased while g_drag still holds the values it was drawn with; only then
    // are the new ones stored.
    Feedback(screen);
    x = nx, y = ny, keys = nkeys;
    // Both points are converted and then subtracted. Converting the pixel difference would wrongly
    // take off the frame's left edge.
    g_drag.dx = FrameUnitX(x) - FrameUnitX(startX);
    g_drag.dy = FrameUnitY(y) - FrameUnitY(startY);
    g_feedbackX = x, g_feedbackY = y;
    Feedback(screen);
  }
  {
    ScreenDraw screen;
    Feedback(screen);
  }
  if (capture && GetCapture() == area) ReleaseCapture();
  return result;
}

// The result 0 means that the press was not taken and may be handled elsewhere; 1 means it was
// used, even if nothing moved.
int ChartEditClick(const FramePress& press) {
  if (press.message != WM_LBUTTONDOWN || (press.keys & MK_RBUTTON)) return 0;
  NamedDisplayObject* r = FrameRecordEnter();
  if (r == nullptr) return 0;
  if (g_openElement != nullptr) return ChartPartClick(press);
  const int fx = FrameUnitX(press.x), fy = FrameUnitY(press.y);
  // Handles are tested before elements, because picking replaces the selection and a handle can
  // lie over another element.
  int handle = ElementHandleHit(press.x, press.y);
  if (handle == 0) {
    ElementPick(fx, fy, 0);
    FrameRepaint();
    // A chart picture that opened hands the press on to its part.
    if (g_openElement != nullptr) {
      if (g_currentPart == nullptr) return 1;
      return ChartPartClick(press);
    }
  }
  return PressDrag(press, handle, [r](int) {
    EachElement(r, [](GraphElement* e) {
      // Fixed elements can be selected but stay where they are.
      if (Selected(e) && !(e->flags & kElementFixed)) ElementTransformApply(e);
    });
    ChartObjectRefresh(r, kRefreshElements);
    FrameRepaint();
  });
}

// ------------------------------------------------------------------ parts

GraphElement* OpenChartElement() { return g_openElement; }
ChartPartRecord* CurrentChartPart() { return g_currentPart; }
ChartPartRecord* PartnerChartPart() { return g_partnerPart; }

int32_t EditedChartPartId() {
  if (g_currentPart == nullptr) return -1;
  // The index goes in the high 16 bits and the part id in the low ones: part 10 with index 2 gives
  // 0x2000A. No current part gives -1.
  return int32_t((uint32_t(g_currentPart->partIndex) << 16) | g_currentPart->partId);
}

// Gives the part that frames the given one: the plot, the slice centre, or the box of the titles,
// notes or legend. The three boxes give their own id, so ChartPartPick has to exclude the picked
// record itself.
int ChartPartPartnerId(int id) {
  switch (id) {
    case 0: case 1: case 3: case 4: case 7: case 9: case 10: case 11: case 30: case 31: case 33: case 35:
    case 36: case 41: case 42: return kPartPlot;
    case kPartSlice: return kPartSliceCentre;
    case 23: case 24: return kPartTitles;
    case 25: case 26: return kPartNotes;
    case 27: case 28: case 29: return kPartLegend;
    default: return -1;
  }
}

ChartPartRecord* ChartPartPick(int x, int y, int flags) {
  if (g_openElement == nullptr) return nullptr;
  Nearest<ChartPartRecord> nearest;
  EachPart(g_openElement, [&](ChartPartRecord* p) { nearest.offer(p, PartDistance(p, x, y)); });
  ChartPartRecord* best = nearest.best;
  if (flags & kPickHandle) return best;
  // Deselecting clears the mark on every part and both pointers, so it has to come before the new
  // part is set.
  ChartPartsDeselect();
  if (best == nullptr) return nullptr;
  best->editing |= kElementSelected;
  g_currentPart = best;
  const int partner = ChartPartPartnerId(best->partId);
  EachPart(g_openElement, [&](ChartPartRecord* p) {
    // The first other record with the partner's id is taken.
    if (g_partnerPart == nullptr && partner >= 0 && p != best && p->partId == partner) g_partnerPart = p;
  });
  PartNameShow();
  return best;
}

int ChartPartClick(const FramePress& press) {
  if (press.message != WM_LBUTTONDOWN || (press.keys & MK_RBUTTON)) return 0;
  if (g_openElement == nullptr) return 0;
  const int fx = FrameUnitX(press.x), fy = FrameUnitY(press.y);
  int handle = g_currentPart != nullptr ? ElementHandleHit(press.x, press.y) : 0;
  if (handle == 0) {
    // This pick only looks, so the current part survives until it is known what was hit.
    ChartPartRecord* part = ChartPartPick(fx, fy, kPickHandle);
    if (part == nullptr) {
      // Away from every part the chart picture is picked as an element.
      ChartPartsDeselect();
      g_openElement = nullptr;
      ElementPick(fx, fy, 0);
      FrameRepaint();
      return 1;
    }
    // A press on the part that is already current does not pick it again, so its name is not
    // recorded in the macro twice.
    if (part != g_currentPart) ChartPartPick(fx, fy, 0);
    FrameRepaint();
  }
  if (g_currentPart == nullptr) return 1;
  return PressDrag(press, handle, [](int mode) {
    int changed = 0;
    // The parts are chosen before any of them is changed.
    std::vector<ChartPartRecord*> moving;
    EachPart(g_openElement, [&](ChartPartRecord* p) {
      if (PartTakesPart(p, mode)) moving.push_back(p);
    });
    // Must run before the parts are deselected, because ChartPartMoveApply compares each with
    // g_currentPart to know which one is stretched.
    for (ChartPartRecord* p : moving) changed |= ChartPartMoveApply(p);
    ChartPartsDeselect();
    // Stays 0 when none of the moved parts has a place in the chart's settings; the chart is then
    // only painted again.
    if (changed) {
      ChartChangedNotify();
      if (g_openElement != nullptr) ChartElementCacheFree(g_openElement);
      EditedChartShownAgain();
    }
    FrameRepaint();
  });
}

int ChartPartMoveApply(ChartPartRecord* p) {
  if (p == nullptr) return 0;
  // The index of the placement entry in the chart's settings. Any other part has no entry and is
  // left unchanged.
  int k = -1;
  switch (p->partId) {
    case kPartPlot: k = 3; break;
    case kPartTitles: k = 0; break;
    case kPartNotes: k = 1; break;
    case kPartLegend: k = 2; break;
    default: return 0;
  }
  const FrameDragState& d = g_drag;
  int l = p->xMin + d.dx, t = p->yMin + d.dy, r = p->xMax + d.dx, b = p->yMax + d.dy;
  // In a resize only the current part is stretched; any other part is displaced.
  if (d.mode == kFrameDragResize && p == g_currentPart) {
    l = p->xMin, t = p->yMin, r = p->xMax, b = p->yMax;
    StretchBySides(&l, &t, &r, &b);
  }
  // Chart coordinates run 0-65535 with y upward.
  auto cx = [](int v) { return uint16_t(std::clamp(v, 0, kUnitsMax) * 16); };
  auto cy = [](int v) { return uint16_t(-16 * std::clamp(v, 0, kUnitsMax) - 2); };
  // Frame y runs downward, so the smaller y gives the larger chart value: 0 becomes 65534 and 100
  // becomes 63934. Across, 100 becomes 1600.
  const uint16_t block[4] = {cx(std::min(l, r)), cy(std::min(t, b)), cx(std::max(l, r)), cy(std::max(t, b))};
  // The placement calls take no chart and work on CurrentChartRecord, so the edited chart is put
  // there for the two calls and the former one restored.
  ChartSettings* kept = CurrentChartRecord;
  if (ChartSettings* c = EditedChart()) CurrentChartRecord = c;
  const int bits = ChartPlacementGet(k, nullptr);
  // The low three bits are kept and the mark for a user's placing is added: 0x05 becomes 0x15.
  ChartPlacementSet(k, uint8_t((bits & 0x07) | kPlacedByUser), block);
  CurrentChartRecord = kept;
  return 1;
}

void ChartPartsDeselect() {
  EachPart(g_openElement, [](ChartPartRecord* p) { p->editing = uint8_t(p->editing & ~kElementSelected); });
  g_currentPart = g_partnerPart = nullptr;
}

int ChartPartNameText(const ChartPartRecord* p, char* out, int size) {
  if (p == nullptr || out == nullptr || size <= 0) return 0;
  // The buffer holds an empty string from here on, so a caller that gets 0 can still read it.
  out[0] = '\0';
  for (const ChartPartName* row = ChartPartNames; row->partId != 255; ++row) {
    if (row->partId != p->partId) continue;
    if (row->type != kPartAny && row->type != p->type) continue;
    if (row->index != kPartAny && row->index != kPartIndexAny && row->index != p->partIndex) continue;
    const char* form = FormatTextById(row->text);
    if (form == nullptr) return 0;
    NameFormat(out, size_t(size), form, unsigned(p->partIndex));
    return 1;
  }
  return 0;
}

// ------------------------------------------------------------------ painting

void GraphElementPaint(GraphElement* e) {
  if (e == nullptr || (e->flags & kElementRemoved)) return;
  DeviceOps& d = Ops();
  if (e->kind == kElementLine) {
    const GraphLineTail* l = GraphLineOf(e);
    // The limit matches the room for points in the static shape below.
    const int n = std::min(LinePointCount(e), 256);
    if (n < 2 || l->style == 0) return;
    // The line is drawn as a line shape of the frame's units, its points
    // through the element's transform.
    struct Shape {
      DrawObject o;
      int16_t points[2 * 256];
    };
    // The shape is shared between calls, so it is cleared each time to keep values of the last
    // line out of this one.
    static Shape shape;
    std::memset(&shape, 0, sizeof shape);
    shape.o.kind = kDrawLineShape;
    shape.o.recordSize = uint16_t(sizeof(DrawObject) + 4 + 4 * n);
    // The low byte holds the line ends and the high byte the smoothing.
    const int16_t count = int16_t(n), details = int16_t(l->ends | (l->smoothing << 8));
    std::memcpy(&shape.o.objectBox[0], &count, 2);
    std::memcpy(&shape.o.objectBox[1], &details, 2);
    uint8_t* at = reinterpret_cast<uint8_t*>(&shape.o.objectBox[2]);
    for (int i = 0; i < n; ++i) {
      int x, y;
      LinePoint(e, i, &x, &y);
      const int16_t px = Sat(x), py = Sat(y);
      std::memcpy(at + 4 * i, &px, 2);
      std::memcpy(at + 4 * i + 2, &py, 2);
    }
    const uint8_t colour = (e->attrBits & kElementLineGiven) ? e->lineColour : l->colour;
    shape.o.attrs[0] = colour;
    shape.o.attrs[1] = l->style;
    shape.o.attrs[2] = 0;
    d.setLine(colour);
    d.setLineStyle(l->style);
    d.setLineWidth(0);
    d.setPattern(0);
    if (e->attrBits & kElementFillGiven) d.setFill(e->fillColour);
    d.pathNew();
    LineShapeOutline(&shape.o);
    const bool closed = (l->ends & kLineClosed) != 0;
    if (closed) d.pathClose();
    // The outline is filled only when it is closed and the element has a fill colour of its own.
    d.pathPaint(int16_t(closed && (e->attrBits & kElementFillGiven) ? kPathStroke : kPathStroke | kPathNoFill));
    LineArrowheadsDraw(0, &shape.o);
    return;
  }
  if (e->kind == kElementText) {
    const GraphTextTail* t = GraphTextOf(e);
    if (t->text == nullptr || !DeviceIsScreen() || Device().dc == 0) return;
    HDC dc = Device().dc;
    // The text's font of the format set, made at the window's zoom as the
    // cells' are; the system's when the set has no such font.
    int stock = 0;
    // The flag tells whether the font is a shared one; only a font made for this call is deleted
    // at the end.
    HFONT made = CellEditFont(int16_t(t->font), &stock);
    HGDIOBJ font = SelectObject(dc, made != 0 ? HGDIOBJ(made) : GetStockObject(ANSI_VAR_FONT));
    {
      // The box is measured to the text first: its extent and a margin of
      // 4 pixels on each side across and 2 down, in frame units.
      SIZE extent{0, 0};
      GetTextExtentPoint(dc, t->text, int(std::strlen(t->text)), &extent);
      int16_t ox, oy, ux, uy;
      PointTransform(0, 0, &ox, &oy);
      PointTransform(kFrameUnitSpan, kFrameUnitSpan, &ux, &uy);
      // The size of the whole frame on the device, at least 1 since it is divided by below.
      const int across = std::max(1, std::abs(ux - ox)), down = std::max(1, std::abs(uy - oy));
      GraphTextTail* measured = GraphTextOf(e);
      // A text 92 pixels wide plus 8 of margin, in a frame 400 across, takes a quarter of
      // kFrameUnitSpan. Left and top stay; right and bottom are replaced at each painting, without
      // the journal.
      measured->textBox[2] = Sat(measured->textBox[0] + (extent.cx + 2 * kTextMarginX) * kFrameUnitSpan / across);
      measured->textBox[3] = Sat(measured->textBox[1] + (extent.cy + 2 * kTextMarginY) * kFrameUnitSpan / down);
      ElementMeasure(e);
    }
    int l, tp, r, b;
    {
      POINT c[4];
      Corners(e, c);
      l = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
      r = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
      tp = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
      b = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    }
    // The frame's units onto the device box the painter set.
    int16_t x0, y0, x1, y1;
    PointTransform(Sat(l), Sat(tp), &x0, &y0);
    PointTransform(Sat(r), Sat(b), &x1, &y1);
    RECT box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    if (e->attrBits & kElementFillGiven) {
      HBRUSH brush = CreateSolidBrush(PaletteColorGet(e->fillColour));
      FillRect(dc, &box, brush);
      DeleteObject(brush);
    }
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, (e->attrBits & kElementLineGiven) ? PaletteColorGet(e->lineColour)
                                                                                : RGB(0, 0, 0));
    RECT inner{int16_t(box.left + kTextMarginX), int16_t(box.top + kTextMarginY), box.right, box.bottom};
    DrawText(dc, t->text, -1, &inner, DT_LEFT | DT_TOP | DT_NOPREFIX);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    // The old font goes back into the device context first, because a font must not be deleted
    // while it is selected there.
    SelectObject(dc, font);
    if (made != 0 && !stock) DeleteObject(made);
  }
}

void GraphElementsHandlesDraw(NamedDisplayObject* r) {
  if (r == nullptr || !HandlesDrawable()) return;
  MarkerDrawBegin();
  EachElement(r, [](GraphElement* e) {
    if (!Selected(e)) return;
    int16_t box[4];
    std::memcpy(box, e->box, sizeof box);
    HandlesDraw(box, e->flags);
    e->drawnState = 1;
  });
  if (g_record == r && g_currentPart != nullptr) {
    // A part has no element flags, so its handles are drawn as those of a plainly selected
    // element.
    const int16_t box[4] = {g_currentPart->xMin, g_currentPart->yMin, g_currentPart->xMax, g_currentPart->yMax};
    HandlesDraw(box, kElementSelected);
  }
  MarkerDrawEnd();
}

GraphElement* GraphLineElementMake(int count, const int16_t* points, uint8_t ends) {
  // The upper limit keeps the size of the block within its 16-bit field. The points are copied, so
  // the caller keeps its own array.
  if (count < 2 || count > 4096 || points == nullptr) return nullptr;
  const uint32_t size = uint32_t(kGraphElementHead + sizeof(GraphLineTail) + 4u * uint32_t(count));
  auto* e = static_cast<GraphElement*>(DispBlockAlloc(size));
  if (e == nullptr) return nullptr;
  e->size = uint16_t(size);
  e->kind = kElementLine;
  AttrBlockInit(e->transform);
  GraphLineTail* l = GraphLineOf(e);
  l->pointCount = uint16_t(count);
  l->style = 1;
  l->ends = ends;
  std::memcpy(GraphLinePoints(e), points, 4u * uint32_t(count));
  // Measured last, because it needs the kind, the count, the points and the transform to be in
  // place.
  ElementMeasure(e);
  return e;
}

GraphElement* GraphTextElementMake(const int16_t box[4], const char* text, uint16_t font) {
  if (box == nullptr || text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  const uint32_t size = uint32_t(kGraphElementHead + sizeof(GraphTextTail) + length + 1);
  // The size is stored in 16 bits, so a text too long for it gives null instead of a cut-off size.
  if (size > 0xFFF0) return nullptr;
  auto* e = static_cast<GraphElement*>(DispBlockAlloc(size));
  if (e == nullptr) return nullptr;
  e->size = uint16_t(size);
  e->kind = kElementText;
  AttrBlockInit(e->transform);
  GraphTextTail* t = GraphTextOf(e);
  std::memcpy(t->textBox, box, sizeof t->textBox);
  t->font = font;
  char* stored = reinterpret_cast<char*>(t + 1);
  std::memcpy(stored, text, length + 1);
  // The text pointer leads into the element's own block. A byte copy of the element would still
  // point to the original's text and needs its pointer set again.
  std::memcpy(&t->text, &stored, sizeof stored);
  ElementMeasure(e);
  return e;
}
