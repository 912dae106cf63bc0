// The drawing transform: the current matrix in 16.16 fixed point, its save
// stack, classification, axis directions, point mapping and the clip
// rectangle of the drawing.
#include "drawxform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "devops.h"
#include "devops_internal.h"
#include "fmtutil.h"

namespace {

// One level of the save stack. The pattern mode is held twice, and a restore writes attrs first
// and then word.
struct SavedState {
  GraphicsState state;
  int16_t word;      // the line-pattern mode, saved with the state
  DrawAttrs attrs;   // colours, pattern and line of the drawing
};

GraphicsState g_gs{};
SavedState g_stack[kGraphicsStackDepth];
// Counts open saves, also those beyond kGraphicsStackDepth that had no entry to go to, so it can
// exceed the size of g_stack.
int g_depth = 0;
int16_t g_width = 0, g_height = 0;
// Left, top, right, bottom in device pixels, all four inclusive. A right edge below the left one
// means an empty clip, as here before the first reset.
int16_t g_clip[4] = {0, 0, -1, -1};
int16_t g_update[4] = {-16384, -16384, 16384, 16384};
// The x axis direction, then the y axis direction, as vectors in which 4096 stands for a length of
// one.
int16_t g_axes[4] = {4096, 0, 0, 4096};
int g_quadrant = 0;

// The quadrant entry of each pair of dominant directions (x axis, y axis).
constexpr uint8_t kQuadrant[4][4] = {{0, 1, 0, 2}, {3, 0, 4, 0}, {0, 5, 0, 6}, {7, 0, 8, 0}};

// Gives the nearest axis of a vector: 0 for +x, 1 for +y, 2 for -x, 3 for -y. A tie goes to x, so
// (5, -5) gives 0.
int dominant(int x, int y) {
  if (std::abs(x) >= std::abs(y)) return x >= 0 ? 0 : 2;
  return y >= 0 ? 1 : 3;
}

int16_t clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

void DrawingWindowSize(int16_t* width, int16_t* height) {
  *width = g_width;
  *height = g_height;
}

GraphicsState& Graphics() { return g_gs; }

// Multiplies the magnitudes and puts the sign back afterwards, so the result is cut towards zero
// for both signs. The raw value -1 times one half gives 0, where shifting a negative product would
// give -1.
Fixed FixedMul(Fixed a, Fixed b) {
  bool negative = (a < 0) != (b < 0);
  uint64_t m = uint64_t(std::llabs(int64_t(a))) * uint64_t(std::llabs(int64_t(b)));
  int64_t r = int64_t(m >> 16);
  return Fixed(negative ? -r : r);
}

void DrawingBoundsSet(int16_t width, int16_t height) {
  g_width = width;
  g_height = height;
}

void UpdateRectSet(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  g_update[0] = x0, g_update[1] = y0, g_update[2] = x1, g_update[3] = y1;
}

// The clip becomes the overlap of the update rectangle and the drawing. With a width of 640 the
// right edge is at most 639, because edges are inclusive.
void ClipRestore() {
  g_clip[0] = std::max<int16_t>(0, g_update[0]);
  g_clip[1] = std::max<int16_t>(0, g_update[1]);
  g_clip[2] = std::min<int16_t>(int16_t(g_width - 1), g_update[2]);
  g_clip[3] = std::min<int16_t>(int16_t(g_height - 1), g_update[3]);
}

// Takes the corners in any order. The result lies within both the drawing and the update
// rectangle; a rectangle wholly outside them leaves right below left or bottom below top, which is
// an empty clip.
void ClipSetDevice(int x0, int y0, int x1, int y1) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  g_clip[0] = clamp16(std::max({x0, 0, int(g_update[0])}));
  g_clip[1] = clamp16(std::max({y0, 0, int(g_update[1])}));
  g_clip[2] = clamp16(std::min({x1, g_width - 1, int(g_update[2])}));
  g_clip[3] = clamp16(std::min({y1, g_height - 1, int(g_update[3])}));
}

void ClipSet(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  int16_t ax, ay, bx, by;
  PointTransform(x0, y0, &ax, &ay);
  PointTransform(x1, y1, &bx, &by);
  // Made inclusive: the far corner itself is the last pixel inside.
  int l = std::min(ax, bx), r = std::max(ax, bx), t = std::min(ay, by), b = std::max(ay, by);
  // Corners mapped to 10 and 20 clip to 10..19. When both fall on one pixel the clip keeps that
  // pixel instead of turning empty.
  ClipSetDevice(l, t, r - 1 < l ? l : r - 1, b - 1 < t ? t : b - 1);
}

void ClipGet(int16_t out[4]) { std::memcpy(out, g_clip, sizeof g_clip); }

// Path mode keeps its own wide clip while the path is collected.
void ClipReplace(const int16_t in[4]) { std::memcpy(g_clip, in, sizeof g_clip); }

// Looks at the four matrix factors and not at the translation, so an identity matrix with any
// offset counts as kXformTranslate.
int16_t TransformKindOfMatrix() {
  const GraphicsState& s = g_gs;
  if (s.b == 0 && s.c == 0) return (s.a == kFixedOne && s.d == kFixedOne) ? kXformTranslate : kXformScale;
  if (s.a == 0 && s.d == 0) return kXformExchange;
  return kXformAffine;
}

void TransformKindSelect(int16_t kind) { g_gs.deviceKind = kind; }

// Has to follow each change of the matrix: kind, deviceKind and the axis directions are all
// derived from it, and MatrixConcat and MatrixTranslate choose their arithmetic by kind.
void MatrixClassify() {
  GraphicsState& s = g_gs;
  if (s.b != 0 || s.c != 0)
    s.kind = (s.a != 0 || s.d != 0) ? kKindGeneral : kKindExchanged;
  else
    s.kind = (s.a == kFixedOne && s.d == kFixedOne) ? kKindIdentityScale : kKindScale;
  TransformKindSelect(TransformKindOfMatrix());
  AxisDirectionsSet(256, 0, 0, 256);
}

void TransformReset() {
  GraphicsState& s = g_gs;
  s.a = s.d = kFixedOne;
  s.b = s.c = 0;
  s.tx = s.ty = 0;
  MatrixClassify();
}

// Bounds and update rectangle come first, because GraphicsReset takes the starting extent and the
// clip from them.
void GraphicsInit(int16_t width, int16_t height, int16_t value) {
  DrawingBoundsSet(width, height);
  UpdateRectSet(0, 0, int16_t(width - 1), int16_t(height - 1));
  g_gs.value = value;
  GraphicsReset(false);
}

void GraphicsReset(bool keepDepth) {
  GraphicsState& s = g_gs;
  // The extent starts inside out, maximum at 0 and minimum at the far edge, so that the first
  // point drawn sets both.
  s.maxX = s.maxY = 0;
  s.minX = g_width;
  s.minY = g_height;
  std::memset(s.lastRect, 0, sizeof s.lastRect);
  TransformReset();
  if (!keepDepth) g_depth = 0;
  DrawAttrsReset();
  Device().brushValid = false;
  ClipRestore();
}

void GraphicsSave() {
  if (g_depth < kGraphicsStackDepth) {
    SavedState& e = g_stack[g_depth];
    e.state = g_gs;
    e.word = DeviceAttrs().linePatternMode;
    e.attrs = DeviceAttrs();
  }
  // Counted even when the stack is full and nothing was stored. The matching restore then just
  // counts down, so the outer saves still pair with their own entries.
  ++g_depth;
}

void GraphicsRestore() {
  if (g_depth == 0) return;
  --g_depth;
  if (g_depth >= kGraphicsStackDepth) return;
  const SavedState& e = g_stack[g_depth];
  g_gs = e.state;
  DeviceAttrs() = e.attrs;
  DeviceAttrs().linePatternMode = e.word;
  Device().brushValid = false;
}

int GraphicsDepth() { return g_depth; }

void DrawingStatePush() { GraphicsSave(); }

int DrawingStatePop(int value) {
  GraphicsRestore();
  return value;
}

void DrawingStateSave(DrawingStateBlock* block) {
  if (block == nullptr) return;
  block->state = g_gs;
  block->attrs = DeviceAttrs();
}

// Works from the caller's block and leaves the stack and its depth alone. The brush is marked
// invalid because the attributes may have changed.
void DrawingStateLoad(const DrawingStateBlock* block) {
  if (block == nullptr) return;
  g_gs = block->state;
  DeviceAttrs() = block->attrs;
  Device().brushValid = false;
}

void MatrixConcat(const Fixed m[6]) {
  GraphicsState& s = g_gs;
  const Fixed ma = m[0], mb = m[1], mc = m[2], md = m[3], mtx = m[4], mty = m[5];
  Fixed a = FixedMul(ma, s.a) + FixedMul(mb, s.c);
  Fixed b = FixedMul(ma, s.b) + FixedMul(mb, s.d);
  Fixed c = FixedMul(mc, s.a) + FixedMul(md, s.c);
  Fixed d = FixedMul(mc, s.b) + FixedMul(md, s.d);
  // The new offset goes through the old matrix: an offset of 10 under a scale of 2 moves by 20.
  // The cross terms below are needed just for the kinds in which b or c can be non-zero.
  Fixed tx = FixedMul(s.a, mtx) + s.tx, ty = FixedMul(s.d, mty) + s.ty;
  if (s.kind == kKindExchanged || s.kind == kKindGeneral) {
    tx += FixedMul(s.b, mty);
    ty += FixedMul(s.c, mtx);
  }
  // Stored after all six results are known, since each is computed from the old values.
  s.a = a, s.b = b, s.c = c, s.d = d, s.tx = tx, s.ty = ty;
  MatrixClassify();
}

void MatrixScale(int16_t xNum, int16_t yNum, int16_t xDen, int16_t yDen) {
  GraphicsState& s = g_gs;
  if (xDen == 0 || yDen == 0) return;
  // A ratio of 3 to 2 becomes 196608 / 2 = 98304, which is 1.5 in 16.16. The translation is left
  // as it is.
  Fixed sx = Fixed((int64_t(xNum) << 16) / xDen), sy = Fixed((int64_t(yNum) << 16) / yDen);
  s.a = FixedMul(s.a, sx);
  s.b = FixedMul(s.b, sx);
  s.c = FixedMul(s.c, sy);
  s.d = FixedMul(s.d, sy);
  MatrixClassify();
}

void MatrixTranslate(int16_t dx, int16_t dy) {
  GraphicsState& s = g_gs;
  // The test leans on the numeric order of the kind constants. Past kKindIdentityScale the offset
  // is put through the matrix in 64 bits and clamped to the range of Fixed.
  if (s.kind > kKindIdentityScale) {
    s.tx = Fixed(std::clamp<int64_t>(int64_t(s.tx) + int64_t(s.a) * dx + int64_t(s.b) * dy, INT32_MIN, INT32_MAX));
    s.ty = Fixed(std::clamp<int64_t>(int64_t(s.ty) + int64_t(s.c) * dx + int64_t(s.d) * dy, INT32_MIN, INT32_MAX));
  } else {
    s.tx += Fixed(dx) * kFixedOne;
    s.ty += Fixed(dy) * kFixedOne;
  }
  MatrixClassify();
}

// Maps a vector without the translation. A whole number times a 16.16 factor is already 16.16: 10
// times 98304 is 983040, which is 15.0.
static void deltaFixed(int32_t x, int32_t y, int64_t* ox, int64_t* oy) {
  const GraphicsState& s = g_gs;
  *ox = int64_t(s.a) * x + int64_t(s.b) * y;
  *oy = int64_t(s.c) * x + int64_t(s.d) * y;
}

void PointTransformFixed(int16_t x, int16_t y, Fixed* ox, Fixed* oy) {
  int64_t dx, dy;
  deltaFixed(x, y, &dx, &dy);
  *ox = Fixed(std::clamp<int64_t>(dx + g_gs.tx, INT32_MIN, INT32_MAX));
  *oy = Fixed(std::clamp<int64_t>(dy + g_gs.ty, INT32_MIN, INT32_MAX));
}

// Adds a half and rounds down, so 1.5 gives 2 and -1.5 gives -1. Values beyond 16 bits stop at the
// limit.
static int16_t roundFixed(Fixed v) { return clamp16((int64_t(v) + 0x8000) >> 16); }

void PointTransform(int16_t x, int16_t y, int16_t* dx, int16_t* dy) {
  Fixed fx, fy;
  PointTransformFixed(x, y, &fx, &fy);
  *dx = roundFixed(fx);
  *dy = roundFixed(fy);
}

// Replaces the vector by its mapped, rounded form and returns the length of that rounded form, so
// a vector that shrinks to less than half a pixel each way returns 0.
int32_t PointTransformDelta(int16_t* x, int16_t* y) {
  int64_t dx, dy;
  deltaFixed(*x, *y, &dx, &dy);
  *x = clamp16((dx + 0x8000) >> 16);
  *y = clamp16((dy + 0x8000) >> 16);
  return int32_t(std::lround(std::hypot(double(*x), double(*y))));
}

// Maps both vectors through the current matrix and brings them to length 4096. Under a scale of 2,
// (256, 0) maps to (512, 0) and doubles three times to (4096, 0).
void AxisDirectionsSet(int16_t xa, int16_t ya, int16_t xb, int16_t yb) {
  int16_t v[4] = {xa, ya, xb, yb};
  for (int k = 0; k < 2; ++k) {
    int16_t& x = v[2 * k];
    int16_t& y = v[2 * k + 1];
    int32_t len = PointTransformDelta(&x, &y);
    // A matrix that flattens the vector leaves no direction to scale, and dividing by its length
    // would fail, so the plain device axis is used.
    if (len == 0) {
      x = int16_t(k == 0 ? 4096 : 0), y = int16_t(k == 0 ? 0 : 4096);
      continue;
    }
    while (len < 4096 && std::abs(x) < 16384 && std::abs(y) < 16384) {
      x = int16_t(x * 2), y = int16_t(y * 2);
      len *= 2;
    }
    int16_t h = clamp16(len);
    x = MulDivRound(x, 4096, h);
    y = MulDivRound(y, 4096, h);
  }
  std::memcpy(g_axes, v, sizeof v);
  // The undistorted axes give dominant directions 0 and 1, hence entry 1. Pairs lying along the
  // same axis give 0.
  g_quadrant = kQuadrant[dominant(v[0], v[1])][dominant(v[2], v[3])];
  g_gs.axes = (v[0] == 4096 && v[1] == 0 && v[2] == 0 && v[3] == 4096) ? kAxesDevice : kAxesOther;
}

void AxisDirectionsDefault(int16_t kind) {
  (void)kind;
  AxisDirectionsSet(256, 0, 0, 256);
}

void AxisDirectionsGet(int16_t out[4]) { std::memcpy(out, g_axes, sizeof g_axes); }
int AxisQuadrant() { return g_quadrant; }
