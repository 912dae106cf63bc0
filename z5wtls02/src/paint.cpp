// Painting an instance: directly through its server, or through a cached
// bitmap of its picture; and cropping, where the user drags the picture
// inside its rectangle and the cache redraws it at every move.
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>

#include "tls.h"

namespace {

// A class whose objects draw well on banding devices of few colours.
constexpr uint16_t kCapDrawsOnBands = 0x10;
constexpr int kFewColours = 2;

// Ordered edges in full integers, for code that must not care which way an ObtkRect16 runs.
struct Box {
  int left, top, right, bottom;
};

Box Normal(const ObtkRect16& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

bool Inside(const ObtkRect16& r, ObtkPoint16 p) {
  Box b = Normal(r);
  // The right and bottom edges are outside: with edges 0 and 10, 9 is inside and 10 is not. A
  // rectangle running from 10 to 0 gives the same answer.
  return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

void PaintDirect(ObtkInstance* i, const ObtkRect16& area, uint16_t phase) {
  ObtkActivate(i);
  i->Server().Paint(area, phase);
}

void PaintAllDirect(ObtkInstance* i, const ObtkRect16& area) {
  // The phases run in order, as the host would call them one by one.
  for (uint16_t phase = 0; phase <= 2; ++phase) PaintDirect(i, area, phase);
}

// A memory context that maps like the reference context, with `bitmap`
// selected into it.
struct MemoryContext {
  HDC dc = 0;
  HGDIOBJ old = 0;
  MemoryContext(ObtkSessionRec* s, HDC reference, HBITMAP bitmap) {
    dc = CreateCompatibleDC(reference);
    if (dc == 0) ObtkFail(s, kObtkErrMemory);
    // The map mode comes first because extents set under a fixed mode are ignored, and the window
    // extent comes before the viewport extent, as an isotropic mode needs.
    SetMapMode(dc, GetMapMode(reference));
    SIZE ext{};
    POINT org{};
    GetWindowExtEx(reference, &ext);
    SetWindowExtEx(dc, ext.cx, ext.cy, nullptr);
    GetViewportExtEx(reference, &ext);
    SetViewportExtEx(dc, ext.cx, ext.cy, nullptr);
    GetViewportOrgEx(reference, &org);
    SetViewportOrgEx(dc, org.x, org.y, nullptr);
    GetWindowOrgEx(reference, &org);
    SetWindowOrgEx(dc, org.x, org.y, nullptr);
    if (SetBkColor(dc, GetBkColor(reference)) == CLR_INVALID) {
      // A constructor that throws gets no destructor call, so the context has to be deleted by
      // hand here and below.
      DeleteDC(dc);
      ObtkFail(s, kObtkErrGeneral);
    }
    SetBkMode(dc, GetBkMode(reference));
    old = SelectObject(dc, bitmap);
    if (old == 0) {
      DeleteDC(dc);
      ObtkFail(s, kObtkErrSelectBitmap);
    }
  }
  ~MemoryContext() {
    // The bitmap belongs to the cache and must be out of the context before another context
    // selects it or the cache deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;
};

void Fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  // Empty and reversed areas are skipped; DrawCache relies on this for bands the picture leaves no
  // room for.
  if (r <= l || b <= t) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush == 0) return;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, l, t, r - l, b - t, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
}

// The picture's size in device pixels: the scaling through the reference
// context.
void PictureSize(const ObtkInstance* i, int& width, int& height) {
  // Converting the size together with the origin and subtracting removes any offset of the
  // context, and abs removes flipped axes. With a mapping in twips at 96 pixels an inch, 1440
  // gives 96.
  POINT p[2] = {{static_cast<int16_t>(i->scaleX), static_cast<int16_t>(i->scaleY)}, {0, 0}};
  LPtoDP(i->device[0], p, 2);
  width = std::abs(p[0].x - p[1].x);
  height = std::abs(p[0].y - p[1].y);
}

// Copies the cached bitmap to the drawn area of the drawing context.
void CopyCache(ObtkInstance* i, ObtkPictureCache* c, const ObtkRect16& drawn) {
  MemoryContext memory(i->session, i->device[0], c->bitmap);
  POINT origin{0, 0};
  // The memory context maps like the reference one, so the bitmap's first pixel need not be at
  // logical 0, 0; BitBlt wants its logical place.
  DPtoLP(memory.dc, &origin, 1);
  if (!BitBlt(i->device[1], drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, memory.dc,
              origin.x, origin.y, SRCCOPY))
    ObtkFail(i->session, kObtkErrDrawing);
}

// Paints the picture into the cache's bitmap: the server draws into the
// memory context as if it were the instance's own place.
void FillCache(ObtkInstance* i, ObtkPictureCache* c, int width, int height) {
  ObtkSessionRec* s = i->session;
  MemoryContext memory(s, i->device[0], c->bitmap);
  // The bitmap's pixel corners turned into logical units, in which both the background fill and
  // the server draw.
  POINT corners[2] = {{0, 0}, {static_cast<int16_t>(width), static_cast<int16_t>(height)}};
  DPtoLP(memory.dc, corners, 2);
  Fill(memory.dc, std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
       std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y), i->background);
  const ObtkPoint16 point = i->point;
  const ObtkRect16 rect = i->rect;
  const uint16_t reference = i->device[0], drawing = i->device[1];
  // The server reads its place and contexts from the instance, so these are swapped for the
  // painting and put back even when it throws. Otherwise the instance would keep a deleted
  // context.
  struct PutBack {
    ObtkInstance* i;
    ObtkPoint16 point;
    ObtkRect16 rect;
    uint16_t reference, drawing;
    ~PutBack() {
      i->point = point;
      i->rect = rect;
      i->device[0] = reference;
      i->device[1] = drawing;
    }
  } putBack{i, point, rect, reference, drawing};
  // The cache holds the whole picture without the crop offset, which is applied only when it is
  // copied. Cropping therefore never makes the cache stale.
  i->point = {0, 0};
  i->rect = {static_cast<int16_t>(corners[0].x), static_cast<int16_t>(corners[0].y),
             static_cast<int16_t>(corners[1].x), static_cast<int16_t>(corners[1].y)};
  i->device[0] = i->device[1] = memory.dc;
  PaintAllDirect(i, i->rect);
  // Noted after the painting, so the cache is marked current only for a picture that was really
  // drawn.
  c->value23 = ObtkPresentValue23(i);
  c->pictureFlag = i->pictureFlag;
}

ObtkPictureCache* CacheOf(ObtkInstance* i) {
  // One cache per instance, made on first use with no bitmap; DrawCache fills it.
  if (i->pictureCache != nullptr) return i->pictureCache;
  auto* c = new ObtkPictureCache;
  c->session = i->session;
  c->owner = i;
  c->InsertAfter(i->session->instanceList);
  i->pictureCache = c;
  return c;
}

void DrawCache(ObtkInstance* i) {
  ObtkPictureCache* c = CacheOf(i);
  c->InsertAfter(i->session->instanceList);
  int width = 0, height = 0;
  PictureSize(i, width, height);
  const ObtkRect16 drawn = ObtkDrawnArea(i);
  // The bands of the rectangle the picture leaves uncovered.
  {
    Box r = Normal(i->rect), d = Normal(drawn);
    HDC dc = i->device[1];
    // The clamps keep the bands inside the rectangle and apart from each other. With a rectangle
    // from 0 to 100 and a picture from 30 to 150, top is 30 and bottom 100: the upper band is 0 to
    // 30 and the lower one is empty.
    int top = std::clamp(d.top, r.top, r.bottom), bottom = std::clamp(d.bottom, r.top, r.bottom);
    Fill(dc, r.left, r.top, r.right, top, i->background);
    Fill(dc, r.left, bottom, r.right, r.bottom, i->background);
    Fill(dc, r.left, top, std::clamp(d.left, r.left, r.right), bottom, i->background);
    Fill(dc, std::clamp(d.right, r.left, r.right), top, r.right, bottom, i->background);
  }
  try {
    // A discarded, outdated or wrongly sized bitmap is not copied. The crop point is left out on
    // purpose, as it does not change the bitmap's content.
    bool valid = c->bitmap != 0 && c->value23 == ObtkPresentValue23(i) && c->width == width &&
                 c->height == height && (c->pictureFlag != 0) == (i->pictureFlag != 0);
    if (!valid) {
      // Only a change of size needs a new bitmap; otherwise the old one is painted over.
      if (c->bitmap != 0 && (c->width != width || c->height != height)) {
        DeleteObject(c->bitmap);
        c->bitmap = 0;
      }
      if (c->bitmap == 0) {
        c->bitmap = CreateDiscardableBitmap(i->device[0], width, height);
        if (c->bitmap == 0) ObtkFail(i->session, kObtkErrMemory);
        c->width = static_cast<uint16_t>(width);
        c->height = static_cast<uint16_t>(height);
      }
      FillCache(i, c, width, height);
    }
    CopyCache(i, c, drawn);
  } catch (const ObtkFailure&) {
    // The cache is only a help: on failure its bitmap is dropped, the next draw starts afresh, and
    // the server paints directly. A failure of that painting goes to the caller.
    if (c->bitmap != 0) DeleteObject(c->bitmap);
    c->bitmap = 0;
    PaintAllDirect(i, i->rect);
  }
}

// Draws from the cache inside the instance's rectangle of the drawing
// context, which is put back as it was whatever happens.
void DrawCacheClipped(ObtkInstance* i) {
  HDC dc = i->device[1];
  int saved = SaveDC(dc);
  try {
    Box r = Normal(i->rect);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    DrawCache(i);
  } catch (...) {
    RestoreDC(dc, saved);
    throw;
  }
  RestoreDC(dc, saved);
}

}  // namespace

ObtkRect16 ObtkDrawnArea(const ObtkInstance* i) {
  const ObtkRect16& r = i->rect;
  auto x = static_cast<int16_t>(r.left + i->point.x);
  auto y = static_cast<int16_t>(r.top + i->point.y);
  auto sx = static_cast<int16_t>(i->scaleX), sy = static_cast<int16_t>(i->scaleY);
  // The area grows in the rectangle's own direction: from left 100 to right 0 with a scale of 80
  // and no offset, x is 100 and x2 is 20. Equal edges count as reversed.
  auto x2 = static_cast<int16_t>(r.left < r.right ? x + sx : x - sx);
  auto y2 = static_cast<int16_t>(r.top < r.bottom ? y + sy : y - sy);
  return {x, y, x2, y2};
}

void ObtkPaint(ObtkInstance* i, const ObtkRect16& area, uint16_t phase, bool direct) {
  // Set while the server draws, so a nested request is dropped.
  if (i->busy) return;
  bool useDirect = direct || i->printFlag == 1;
  if (!useDirect && i->pictureFlag != 0) {
    if (i->cls == nullptr) i->Server();
    ObtkClass* cls = i->cls;
    HDC ref = i->device[0];
    bool banding = (GetDeviceCaps(ref, RASTERCAPS) & RC_BANDING) != 0;
    bool fewColours = GetDeviceCaps(ref, NUMCOLORS) <= kFewColours;
    // An instance with the picture flag goes through the cache only on a banding device of at most
    // two colours whose class lacks the capability. One without the flag uses the cache unless it
    // is printing or direct painting is asked for.
    useDirect = !(banding && cls != nullptr && (cls->capabilities & kCapDrawsOnBands) == 0 && fewColours);
  }
  if (useDirect) {
    PaintDirect(i, area, phase);
    return;
  }
  // The cached bitmap holds all three phases.
  if (phase != 1) return;
  DrawCacheClipped(i);
}

uint16_t OBTKPAINT(OBTKINSTANCE instance, ObtkRect16* area, uint16_t phase) {
  return ObtkGuard<uint16_t>(ObtkSessionOf(instance), 0, [&]() -> uint16_t {
    // A null area stands for the instance's whole rectangle.
    ObtkPaint(instance, area != nullptr ? *area : instance->rect, phase, false);
    return 1;
  });
}

// ---------------------------------------------------------------------------
// Cropping
// ---------------------------------------------------------------------------

uint16_t ObtkCropButtonDown(ObtkInstance* i, ObtkPoint16 position) {
  if (!Inside(i->rect, position)) return 0;
  i->mouseDown = 1;
  // The start offset and the press point are both kept, so each move is measured from the start of
  // the drag and no error adds up.
  i->cropOrigin = i->point;
  i->mouseDownPoint = position;
  // Keeps the moves and the release coming when the pointer leaves the window.
  SetCapture(i->device[4]);
  return 1;
}

uint16_t ObtkCropButtonUp(ObtkInstance* i) {
  i->mouseDown = 0;
  ReleaseCapture();
  return 1;
}

uint16_t ObtkCropMove(ObtkInstance* i, ObtkPoint16 position) {
  // During a drag, positions outside the rectangle still count; otherwise the move is left to
  // others.
  if (!i->mouseDown && !Inside(i->rect, position)) return 0;
  SetCursor(LoadCursor(0, IDC_CROSS));
  if (!i->mouseDown) return 1;
  CacheOf(i);
  // With a start offset of 5, 0, a press at 50, 50 and a move to 60, 45, the new offset is 15, -5.
  ObtkPoint16 point{static_cast<int16_t>(i->cropOrigin.x + (position.x - i->mouseDownPoint.x)),
                    static_cast<int16_t>(i->cropOrigin.y + (position.y - i->mouseDownPoint.y))};
  i->point = point;
  // The host is told after the instance has the new offset, and gets the address of a local that
  // is good only during the call.
  ObtkTellHost(i, kObtkRequestPointChanged, 0, reinterpret_cast<intptr_t>(&point));
  DrawCacheClipped(i);
  return 1;
}
