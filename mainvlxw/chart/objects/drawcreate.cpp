// Drawing new objects with the mouse. A drawing tool takes the presses,
// moves and releases on the sheet area: lines and arrows, rectangles,
// rounded rectangles, ellipses and arcs, buttons and text blocks are
// dragged out; polylines and polygons take a point at every click and end
// with a double click; a freehand line takes a point whenever the mouse has
// moved far enough. The shape follows the mouse as a rubber band drawn in
// exclusive-or on the sheet area, and the finished object is linked on top,
// selected, anchored to its cells and recorded as macro text.
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cellmetrics.h"
#include "command.h"
#include "ctlobject.h"
#include "displayer.h"
#include "drawtool.h"
#include "inplace.h"
#include "fmtstate.h"
#include "objlist.h"
#include "objname.h"
#include "objpaint.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "undo.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint16_t kKeywordSelect = 3797, kTextDrawnObject = 7447;
constexpr uint16_t kPromptPolyline = 3904, kPromptPolygon = 3906;
constexpr int kPointsMax = 500;          // the point buffer while drawing
constexpr int kPointsFull = 498;
constexpr int kPointApart = 5;           // a new point lies further than this from the last
constexpr int kBoxLeast = 6;             // a box dragged this far or less makes nothing
constexpr int kControlLeast = 40;        // a button or text block this small takes its default size
constexpr int kNameBytes = 40;
constexpr int kCursorFirst = 56, kCursorCount = 6, kCursorCalls = 4;
constexpr uint8_t kSubLine = 1, kSubPolyline = 2, kSubPolygon = 3, kSubArc = 4, kSubFreehand = 5,
                  kSubRectangle = 6, kSubRoundRect = 7, kSubEllipse = 8;

enum class Kind { None, Line, Clicks, Freehand, Box, Control };

struct Creation {
  Kind kind = Kind::None;
  uint8_t tool = 0;
  std::vector<POINT> points;   // area pixels
  POINT current{};             // where the mouse is
  int firstAxis = 0;           // 1 across, 2 down: how an arc's drag first left its start
  bool shown = false;          // the rubber band is on the screen
  bool shift = false;
} g_make;

Kind KindOf(uint8_t tool) {
  switch (tool) {
    case kToolLine: case kToolArrowFirst: case kToolArrowLast: case kToolArrowBoth: return Kind::Line;
    case kToolPolyline: case kToolPolygon: return Kind::Clicks;
    case kToolFreehand: return Kind::Freehand;
    case kToolRectangle: case kToolRoundRect: case kToolEllipse: case kToolArc: return Kind::Box;
    case kToolButton: case kToolTextBlock: return Kind::Control;
    default: return Kind::None;
  }
}

int Apart(POINT a, POINT b) { return std::abs(int(a.x) - int(b.x)) + std::abs(int(a.y) - int(b.y)); }

HWND Area() {
  WindowRec* w = CurrentWorksheetWindow();
  return w != nullptr && w->children != nullptr ? w->children->area : HWND(0);
}

// Shift keeps a line horizontal, vertical or at 45 degrees.
POINT Constrained(POINT from, POINT to) {
  if (!g_make.shift) return to;
  const int dx = to.x - from.x, dy = to.y - from.y;
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax * 2 < ay) return POINT{from.x, to.y};
  if (ay * 2 < ax) return POINT{to.x, from.y};
  const int m = std::min(ax, ay);
  return POINT{int16_t(from.x + (dx < 0 ? -m : m)), int16_t(from.y + (dy < 0 ? -m : m))};
}

// The arc's corner: the drag's first axis decides which coordinate of the
// start the middle point keeps.
POINT ArcCorner(POINT a, POINT c) {
  return g_make.firstAxis == 2 ? POINT{a.x, c.y} : POINT{c.x, a.y};
}

std::vector<POINT> ShapePoints(POINT a, POINT c) {
  if (g_make.tool == kToolArc) return {a, ArcCorner(a, c), c};
  return {a, POINT{c.x, a.y}, c, POINT{a.x, c.y}};
}

// The rubber band in exclusive-or: drawn twice it is gone.
void Band() {
  HWND area = Area();
  if (area == 0 || g_make.points.empty()) return;
  HDC dc = GetDC(area);
  const int rop = SetROP2(dc, R2_NOT);
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const POINT a = g_make.points.front();
  const POINT c = g_make.current;
  switch (g_make.kind) {
    case Kind::Line: {
      const POINT pts[2] = {a, Constrained(a, c)};
      Polyline(dc, pts, 2);
      break;
    }
    case Kind::Clicks:
    case Kind::Freehand: {
      std::vector<POINT> pts = g_make.points;
      pts.push_back(c);
      Polyline(dc, pts.data(), int(pts.size()));
      break;
    }
    case Kind::Box:
      if (g_make.tool == kToolEllipse) {
        Ellipse(dc, std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
      } else if (g_make.tool == kToolArc) {
        const std::vector<POINT> pts = ShapePoints(a, c);
        Polyline(dc, pts.data(), int(pts.size()));
      } else {
        Rectangle(dc, std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
      }
      break;
    case Kind::Control:
      Rectangle(dc, std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
      break;
    default: break;
  }
  SelectObject(dc, brush);
  SetROP2(dc, rop);
  ReleaseDC(area, dc);
  g_make.shown = !g_make.shown;
}

void BandHide() {
  if (g_make.shown) Band();
}

void BandShow() {
  if (!g_make.shown) Band();
}

void Reset() {
  BandHide();
  g_make.kind = Kind::None;
  g_make.points.clear();
  g_make.shown = false;
  g_make.firstAxis = 0;
  MouseCaptureStop(0);
}

// The pane's cell area in area pixels.
RECT CellArea() {
  MousePaneLayout();
  const PaneMetrics& m = g_paneLayoutMetrics;
  return RECT{m.xc, m.yc, m.x1, m.y1};
}

uint8_t LineEnds(uint8_t tool) {
  switch (tool) {
    case kToolArrowFirst: return kLineArrowFirst;
    case kToolArrowLast: return kLineArrowLast;
    case kToolArrowBoth: return kLineArrowFirst | kLineArrowLast;
    default: return 0;
  }
}

int Record(DrawObject* o) {
  char name[kNameBytes + 1] = {0};
  if (const char* n = DrawObjectName(o)) std::strncpy(name, n, kNameBytes);
  RecordMacro("{%m \"%s\";;\"%c\"}", 0, int(kKeywordSelect), name, int(kTextDrawnObject));
  return 0;
}

// The drawing of the current tool ends; nothing was made: the tool goes.
int Finish() {
  const uint8_t tool = g_make.tool;
  const Kind kind = g_make.kind;
  std::vector<POINT> pts = g_make.points;
  const POINT c = g_make.current;
  Reset();
  // The new object is a command of its own for undo.
  UndoBeginCommand();
  if (LayerWorkBegin(kWorkCommand)) {
    ToolCancel();
    return 0;
  }
  DrawObject* made = nullptr;
  switch (kind) {
    case Kind::Line: {
      const POINT a = pts.front(), b = Constrained(a, c);
      if (Apart(a, b) > kPointApart) {
        const POINT two[2] = {a, b};
        made = LineShapeMake(two, 2, LineEnds(tool), 0, kSubLine);
      }
      break;
    }
    case Kind::Clicks:
    case Kind::Freehand: {
      if (kind == Kind::Freehand && Apart(pts.back(), c) > kPointApart && int(pts.size()) < kPointsMax - 1)
        pts.push_back(c);
      if (pts.size() >= 2) {
        const bool polygon = tool == kToolPolygon;
        const uint8_t sub = kind == Kind::Freehand ? kSubFreehand
                            : polygon             ? kSubPolygon
                            : pts.size() == 2     ? kSubLine
                                                  : kSubPolyline;
        made = LineShapeMake(pts.data(), int(pts.size()), polygon ? kLineClosed : 0, 0, sub);
      }
      break;
    }
    case Kind::Box: {
      const POINT a = pts.front();
      if (std::max(std::abs(c.x - a.x), std::abs(c.y - a.y)) > kBoxLeast) {
        const std::vector<POINT> corners = ShapePoints(a, c);
        if (tool == kToolArc) {
          made = LineShapeMake(corners.data(), 3, kLineArc, 2, kSubArc);
        } else {
          const uint8_t smoothing = tool == kToolRectangle ? 0 : tool == kToolRoundRect ? 1 : 2;
          const uint8_t sub = tool == kToolRectangle ? kSubRectangle : tool == kToolRoundRect ? kSubRoundRect : kSubEllipse;
          made = LineShapeMake(corners.data(), 4, kLineClosed, smoothing, sub);
        }
      }
      break;
    }
    case Kind::Control: {
      POINT a = pts.front(), b = c;
      if (std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) <= kControlLeast) {
        // A click: the default size from the start point, inside the pane.
        const RECT cells = CellArea();
        const int w = tool == kToolButton ? kButtonWidth : kTextBlockSide;
        const int h = tool == kToolButton ? kButtonHeight : kTextBlockSide;
        a.x = int16_t(std::max<int>(cells.left, std::min<int>(a.x, cells.right - w)));
        a.y = int16_t(std::max<int>(cells.top, std::min<int>(a.y, cells.bottom - h)));
        b = POINT{int16_t(a.x + w), int16_t(a.y + h)};
      }
      made = ControlObjectMake(tool == kToolButton ? kSubButton : kSubTextBlock, std::min(a.x, b.x), std::min(a.y, b.y),
                               std::max(a.x, b.x), std::max(a.y, b.y));
      if (made != nullptr) Record(made);
      break;
    }
    default: break;
  }
  // The tool has done its work (or made nothing): the layer goes back to
  // picking objects.
  ToolCancel();
  DrawSelectionEvaluate(1);
  LayerWorkEnd(0, kWorkCommand);
  // A new text block opens for typing.
  if (made != nullptr && made->kind == kDrawControl && made->subKind == kSubTextBlock) {
    InPlaceCaretAtEndSet();
    DrawObjectActivate(made, kActivateOpen);
  }
  return made != nullptr ? 1 : 0;
}

void Start(uint8_t tool, POINT at, bool shift) {
  g_make.kind = KindOf(tool);
  g_make.tool = tool;
  g_make.points.assign(1, at);
  g_make.current = at;
  g_make.shift = shift;
  g_make.firstAxis = 0;
  g_make.shown = false;
  MouseCaptureStart(0, 1);
  if (tool == kToolPolyline) DrawPromptShow(kPromptPolyline);
  if (tool == kToolPolygon) DrawPromptShow(kPromptPolygon);
  BandShow();
}

void MoveTo(POINT p, bool shift) {
  BandHide();
  g_make.shift = shift;
  g_make.current = p;
  const POINT a = g_make.points.front();
  if (g_make.firstAxis == 0 && Apart(a, p) > 0) g_make.firstAxis = std::abs(p.x - a.x) >= std::abs(p.y - a.y) ? 1 : 2;
  if (g_make.kind == Kind::Freehand && Apart(g_make.points.back(), p) > kPointApart &&
      int(g_make.points.size()) < kPointsFull)
    g_make.points.push_back(p);
  BandShow();
}

}  // namespace

int DrawCursorNext() {
  // Each of the six cursors for four calls in turn.
  static int counter = 0;
  const int cursor = kCursorFirst + counter / kCursorCalls;
  counter = (counter + 1) % (kCursorCount * kCursorCalls);
  return cursor;
}

namespace {

// The last clicked point taken back, or with none the drawing given up.
int TakeBackOrGiveUp() {
  if (g_make.kind == Kind::Clicks && g_make.points.size() > 1) {
    BandHide();
    g_make.points.pop_back();
    BandShow();
    return 1;
  }
  Reset();
  ToolCancel();
  return 1;
}

}  // namespace

int DrawToolDragKey(uint16_t vk) {
  if (g_make.kind == Kind::None) return 0;
  // Esc takes the last clicked point back, or gives the drawing up.
  if (vk == VK_ESCAPE) return TakeBackOrGiveUp();
  int dx = 0, dy = 0;
  if (const int taken = DragArrowKey(vk, &dx, &dy); taken >= 0) return taken;
  // An arrow moves the point a pixel, as the mouse would.
  const POINT p{int16_t(g_make.current.x + dx), int16_t(g_make.current.y + dy)};
  if (HWND area = Area()) {
    POINT screen = p;
    ClientToScreen(area, &screen);
    SetCursorPos(screen.x, screen.y);
  }
  MoveTo(p, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
  return 1;
}

int DrawCreateActive() { return g_make.kind != Kind::None ? 1 : 0; }

void DrawCreateCancel() {
  if (g_make.kind != Kind::None) Reset();
}

void ShapeOriginSet(DrawObject* o, int x, int y) {
  DrawObjectTransform t;
  std::memcpy(&t, o->transform, sizeof t);
  t.translate[0] = int32_t(uint32_t(x) << 16);
  t.translate[1] = int32_t(uint32_t(y) << 16);
  t.transformClass = 1;
  std::memcpy(o->transform, &t, sizeof t);
}

int ShapeObjectFinish(DrawObject* o, uint8_t subKind) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (o == nullptr || d == nullptr) return 0;
  LayerJournalAll(d);
  // The new object alone is selected.
  for (DrawObject* x = d->objects; x != nullptr; x = x->next) x->flags = uint8_t(x->flags & ~kDrawSelected);
  DrawObjectLink(o, kDrawSelected, 1);
  // The points are kept from the first one, which the transform's origin
  // takes (measured from the box's corner, where the anchors put the
  // object).
  int16_t x0, y0;
  LineShapePoint(o, 0, &x0, &y0);
  const int n = LineShapePointCount(o);
  uint8_t* p = reinterpret_cast<uint8_t*>(&o->objectBox[2]);
  for (int i = 0; i < n; ++i) {
    int16_t x, y;
    LineShapePoint(o, i, &x, &y);
    x = int16_t(x - x0);
    y = int16_t(y - y0);
    std::memcpy(p + 4 * i, &x, 2);
    std::memcpy(p + 4 * i + 2, &y, 2);
  }
  ShapeOriginSet(o, x0 - o->box[0], y0 - o->box[1]);
  o->attrs[5] = 0;   // no fill
  DrawObjectAdd(o, subKind, 1 | 2);
  DrawObjectBoundsUpdate(d, o);
  DisplayRecordInvalidate(d, 3);
  LayerChangedNote();
  return Record(o);
}

DrawObject* LineShapeMake(const POINT* points, int count, uint8_t endFlags, uint8_t smoothing, uint8_t subKind) {
  if (points == nullptr || count < 2 || count >= kPointsMax) return nullptr;
  // Room for one point more than drawn: the painter closes a polygon there.
  const size_t size = offsetof(DrawObject, objectBox) + 4 + 4 * size_t(count + 1);
  DrawObject* o = DrawObjectAlloc(uint16_t(std::max(size, sizeof(DrawObject))));
  if (o == nullptr) return nullptr;
  o->kind = kDrawLineShape;
  const int16_t n = int16_t(count);
  const uint16_t details = uint16_t(endFlags | (smoothing << 8));
  std::memcpy(&o->objectBox[0], &n, 2);
  std::memcpy(&o->objectBox[1], &details, 2);
  uint8_t* p = reinterpret_cast<uint8_t*>(&o->objectBox[2]);
  for (int i = 0; i < count; ++i) {
    const int16_t x = int16_t(points[i].x), y = int16_t(points[i].y);
    std::memcpy(p + 4 * i, &x, 2);
    std::memcpy(p + 4 * i + 2, &y, 2);
  }
  ShapeObjectFinish(o, subKind);
  return o;
}

DrawObject* ControlObjectMake(uint8_t subKind, int left, int top, int right, int bottom) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return nullptr;
  DrawObject* o = DrawObjectAlloc(kControlRecordSize);
  if (o == nullptr) return nullptr;
  o->kind = kDrawControl;
  ControlTail* t = ControlTailOf(o);
  t->serial = ObjectSerialCounter++;
  const int16_t box[4] = {0, 0, int16_t(right - left), int16_t(bottom - top)};
  std::memcpy(o->objectBox, box, sizeof box);
  if (subKind == kSubButton) {
    o->attrs[0] = kButtonLineColour;
    t->data = static_cast<uint8_t*>(FmtAllocJournaled(2));
    if (t->data != nullptr) std::memset(t->data, 0, 2);
  } else {
    t->reformat = 1;
  }
  LayerJournalAll(d);
  for (DrawObject* x = d->objects; x != nullptr; x = x->next) x->flags = uint8_t(x->flags & ~kDrawSelected);
  DrawObjectLink(o, kDrawSelected, 0);
  // The box is the object's own; the anchors put its corner where it was
  // drawn.
  const int16_t at[4] = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
  std::memcpy(o->box, at, sizeof at);
  DrawObjectAdd(o, subKind, 1 | 2);
  if (subKind == kSubButton) {
    // The label names the button by its number.
    char label[64];
    const char* form = FormatTextById(kButtonLabelText);
    NameFormat(label, sizeof label, form != nullptr ? form : "Button %U", unsigned(o->number));
    ControlObjectTextSet(o, label);
  }
  DrawObjectBoundsUpdate(d, o);
  DisplayRecordInvalidate(d, 3);
  LayerChangedNote();
  return o;
}

int DrawToolMouse(uint16_t message, uint16_t keys, int16_t x, int16_t y) {
  const POINT p{x, y};
  const bool shift = (keys & MK_SHIFT) != 0;
  if (g_make.kind == Kind::None) {
    const uint8_t tool = LayerToolCurrent();
    const Kind kind = KindOf(tool);
    if (kind == Kind::None) return 0;
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) return message == WM_MOUSEMOVE ? 1 : 0;
    const RECT cells = CellArea();
    if (x < cells.left || y < cells.top || x >= cells.right || y >= cells.bottom) {
      // A press outside the cells leaves the tool.
      ToolCancel();
      return 0;
    }
    Start(tool, p, shift);
    return 1;
  }
  switch (message) {
    case WM_MOUSEMOVE: MoveTo(p, shift); return 1;
    case WM_RBUTTONDOWN: return TakeBackOrGiveUp();
    case WM_LBUTTONDOWN:
      if (g_make.kind == Kind::Clicks) {
        MoveTo(p, shift);
        if (Apart(g_make.points.back(), p) > kPointApart) {
          BandHide();
          g_make.points.push_back(p);
          BandShow();
        }
        if (int(g_make.points.size()) > kPointsFull) Finish();
      }
      return 1;
    case WM_LBUTTONDBLCLK:
      if (g_make.kind == Kind::Clicks) {
        g_make.current = g_make.points.back();
        Finish();
      }
      return 1;
    case WM_LBUTTONUP:
      if (g_make.kind == Kind::Clicks) {
        // A drag from the last point draws the segment to where it ends.
        MoveTo(p, shift);
        if (Apart(g_make.points.back(), p) > kPointApart) {
          BandHide();
          g_make.points.push_back(p);
          BandShow();
        }
        return 1;
      }
      MoveTo(p, shift);
      Finish();
      return 1;
    default: return 1;
  }
}
