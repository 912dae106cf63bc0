// Elliptical arcs as cubic Bezier pieces, one per quadrant, in 16-bit
// integers with 32-bit intermediates: the same pieces on every device, so a
// pie slice looks alike on the screen, the printer and a recorded picture.
#include <cstdlib>

#include "chartplay.h"
#include "devops.h"
#include "fmtutil.h"
#include "playdev.h"

namespace {

constexpr int16_t kFullTurn = 3600;

bool Fits16(int32_t v) { return v >= -32768 && v <= 32767; }

struct Offset {
  int16_t x, y;
};

// Quadrant of an offset from the centre, the forward walk running through
// 0, 1, 2, 3 in the direction of increasing angle.
int Quadrant(Offset p) {
  if (p.x >= 0 && p.y >= 0) return 0;
  if (p.x < 0 && p.y > 0) return 1;
  if (p.x < 0) return 2;
  return 3;
}

// The axis point that ends quadrant q on the forward walk.
Offset AxisPoint(int q, int16_t rx, int16_t ry) {
  switch (q & 3) {
    case 0: return {0, ry};
    case 1: return {int16_t(-rx), 0};
    case 2: return {0, int16_t(-ry)};
    default: return {rx, 0};
  }
}

Offset AngleOffset(int16_t a, int16_t rx, int16_t ry) {
  const uint16_t turn = uint16_t(ScaleRound(a, 0x4000, kFullTurn) * 4);
  return {ScaleRound(rx, CosQ14(turn), 0x4000), ScaleRound(ry, SinQ14(turn), 0x4000)};
}

// The points of a forward walk from s to e: s, the axis points crossed, e.
int WalkPoints(Offset s, Offset e, int16_t a1, int16_t a2, bool full, int16_t rx, int16_t ry, Offset out[6]) {
  const int qs = Quadrant(s), qe = Quadrant(e);
  int crossed = (qe - qs + 4) % 4;
  if (full) {
    crossed = 4;
  } else if (crossed == 0) {
    const int64_t cross = int64_t(s.x) * e.y - int64_t(s.y) * e.x;
    bool ahead;
    if (cross != 0) ahead = cross > 0;
    else ahead = ((a2 - a1 + kFullTurn) % kFullTurn) < kFullTurn / 2;
    crossed = ahead ? 0 : 4;
  }
  int n = 0;
  out[n++] = s;
  for (int i = 0; i < crossed; ++i) out[n++] = AxisPoint(qs + i, rx, ry);
  out[n++] = e;
  return n;
}

}  // namespace

int16_t AngleNormalize(int16_t a) {
  int r = a % kFullTurn;
  if (r < 0) r += kFullTurn;
  if (r == 0 && a != 0) r = kFullTurn;
  return int16_t(r);
}

int32_t MulDivRound32(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  int64_t n = int64_t(a) * b;
  const bool negative = (n < 0) != (c < 0);
  const int64_t an = n < 0 ? -n : n, ac = c < 0 ? -int64_t(c) : c;
  const int64_t q = (2 * an + ac) / (2 * ac);
  return int32_t(negative ? -q : q);
}

int32_t DivRoundSigned(int32_t a, int32_t b) { return MulDivRound32(a, 1, b); }

void ArcPieceDraw(int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (ry == 0 || rx == 0) return;
  if (x0 == x1 && y0 == y1) return;
  // On the circle of radius rx.
  const int32_t Y0 = MulDivRound32(y0, rx, ry), Y1 = MulDivRound32(y1, rx, ry);
  if (!Fits16(Y0) || !Fits16(Y1)) return;
  const int32_t chordX = (int32_t(x0) + x1) / 2, chordY = (Y0 + Y1) / 2;
  const uint16_t r = HypotInt(int16_t(chordX), int16_t(chordY));
  if (r == 0) return;
  const int32_t mx = MulDivRound32(chordX, rx, r), my = MulDivRound32(chordY, rx, r);
  // Tangents at the two ends (the radius turned a quarter forward); the
  // controls P0 + k T0 and P1 - k T1 average (4M - C) / 3, so
  // k (T0 - T1) = 8 (M - C) / 3.
  const int32_t t0x = -Y0, t0y = x0, t1x = -Y1, t1y = x1;
  const int32_t dx = t0x - t1x, dy = t0y - t1y;
  int32_t num, den;
  if (std::abs(dx) >= std::abs(dy)) {
    num = 8 * (mx - chordX);
    den = 3 * dx;
  } else {
    num = 8 * (my - chordY);
    den = 3 * dy;
  }
  if (den == 0) return;
  const int32_t c1x = x0 + MulDivRound32(num, t0x, den), c1y = Y0 + MulDivRound32(num, t0y, den);
  const int32_t c2x = x1 - MulDivRound32(num, t1x, den), c2y = Y1 - MulDivRound32(num, t1y, den);
  if (!Fits16(c1x) || !Fits16(c1y) || !Fits16(c2x) || !Fits16(c2y)) return;
  const int32_t b1y = MulDivRound32(c1y, ry, rx), b2y = MulDivRound32(c2y, ry, rx);
  const int32_t px[3] = {cx + c1x, cx + c2x, int32_t(cx) + x1};
  const int32_t py[3] = {cy + b1y, cy + b2y, int32_t(cy) + y1};
  for (int i = 0; i < 3; ++i) {
    if (!Fits16(px[i]) || !Fits16(py[i])) return;
  }
  Ops().curveTo(int16_t(px[0]), int16_t(py[0]), int16_t(px[1]), int16_t(py[1]), int16_t(px[2]), int16_t(py[2]));
}

void ArcWalkForward(int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey) {
  Offset points[6];
  const int n = WalkPoints(Offset{sx, sy}, Offset{ex, ey}, 0, 0, false, rx, ry, points);
  for (int i = 0; i + 1 < n; ++i)
    ArcPieceDraw(rx, ry, cx, cy, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

void ArcDraw(int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t a1, int16_t a2, int16_t flags) {
  a1 = AngleNormalize(a1);
  a2 = AngleNormalize(a2);
  const bool full = (a1 == 0 && a2 == kFullTurn) || (a1 == kFullTurn && a2 == 0);
  if (full) flags = int16_t(flags & ~kArcPie);
  const Offset s = AngleOffset(a1, rx, ry), e = AngleOffset(a2, rx, ry);
  DeviceOps& o = Ops();
  if (!(flags & kArcOpened)) o.pathNew();
  const int32_t sx = int32_t(cx) + s.x, sy = int32_t(cy) + s.y;
  if (Fits16(sx) && Fits16(sy)) {
    if (flags & kArcReverse) o.lineTo(int16_t(sx), int16_t(sy));
    else o.moveTo(int16_t(sx), int16_t(sy));
  }
  if (a1 != a2 || full) {
    Offset points[6];
    if (!(flags & kArcReverse)) {
      const int n = WalkPoints(s, e, a1, a2, full, rx, ry, points);
      for (int i = 0; i + 1 < n; ++i)
        ArcPieceDraw(rx, ry, cx, cy, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    } else {
      // Backwards: the forward walk from the end to the start, drawn from
      // its far end.
      const int n = WalkPoints(e, s, a2, a1, full, rx, ry, points);
      for (int i = n - 1; i > 0; --i)
        ArcPieceDraw(rx, ry, cx, cy, points[i].x, points[i].y, points[i - 1].x, points[i - 1].y);
    }
  }
  if (flags & kArcPie) {
    o.lineTo(cx, cy);
    o.pathClose();
  }
  if (!(flags & kArcOpened)) o.pathPaint(PainterFigureFlags(flags));
}
