// Plot primitives the series plotting builds on: the class of a series
// value, where a data label goes, the coordinate turns of horizontal
// charts, the value-to-plot arithmetic and the drawing order of 3-D stacked
// bars.
#include <cstring>

#include "chartaxis.h"
#include "valstack.h"
#include "vsreal.h"

using namespace vsreal;

uint8_t ValueClassOf(uint8_t type, long double* v, uint16_t mode, bool area) {
  type = uint8_t(type & ~kVsFromCell);
  if (type == kVsNumber) {
    if (*v <= 0 && (mode == kAxisLogarithmic || area)) {
      *v = 0;
      return kValueMissing;
    }
    return kValueNumber;
  }
  *v = 0;
  if (type & kVsMaskText) return mode == kAxisLogarithmic ? kValueMissing : kValueLabel;
  return kValueMissing;
}

namespace {

// By orientation (0 vertical, 1 horizontal chart) and position 0-4.
constexpr uint8_t kAlignLines[2][5] = {{19, 11, 17, 27, 21}, {19, 11, 17, 27, 21}};
constexpr uint8_t kAlignBars[2][5] = {{19, 11, 17, 27, 21}, {11, 11, 27, 11, 11}};
constexpr uint8_t kAlignBarsNegative[2][5] = {{19, 11, 21, 27, 17}, {11, 11, 11, 11, 27}};
constexpr int16_t kOffsetXLines[2][5] = {{0, 1024, 0, -1024, 0}, {0, 0, 1024, 0, -1024}};
constexpr int16_t kOffsetY[2][5] = {{0, 0, -1024, 0, 1024}, {0, 1024, 0, -1024, 0}};
constexpr int16_t kOffsetYBarsNegative[2][5] = {{0, 0, 1024, 0, -1024}, {0, 0, 1024, 0, -1024}};
constexpr int16_t kOffsetYBarsHorizontal[5] = {0, 0, -1024, 0, 1024};

}  // namespace

LabelPlacement DataLabelPlacement(int position, bool horizontal, bool bars, bool negative) {
  if (position < 0 || position > 4) position = 0;
  const int o = horizontal ? 1 : 0;
  LabelPlacement p{};
  if (!bars) {
    p.alignment = kAlignLines[o][position];
    p.dx = kOffsetXLines[o][position];
    p.dy = kOffsetY[o][position];
    return p;
  }
  // Bars: the anchor is the bar's middle across and its top along.
  p.dx = 0;
  if (negative) {
    p.alignment = kAlignBarsNegative[o][position];
    p.dy = kOffsetYBarsNegative[o][position];
  } else {
    p.alignment = kAlignBars[o][position];
    p.dy = horizontal ? kOffsetYBarsHorizontal[position] : kOffsetY[o][position];
  }
  return p;
}

void CoordExchange(uint16_t* x, uint16_t* y) {
  const uint16_t ox = *x;
  *x = *y;
  *y = uint16_t(65535 - ox);
}

void CoordExchangeBack(uint16_t* x, uint16_t* y) {
  const uint16_t ox = *x;
  *x = uint16_t(65535 - *y);
  *y = ox;
}

void CoordComplement(uint16_t* x, uint16_t* y) {
  *x = uint16_t(65535 - *x);
  *y = uint16_t(65535 - *y);
}

void PointPairTransform(uint16_t corners[4], bool horizontal) {
  if (!horizontal) return;
  CoordExchange(&corners[0], &corners[1]);
  CoordExchange(&corners[2], &corners[3]);
}

long double ValueRatio(long double p, long double q, long double r, long double s) {
  const long double d = Sub(p, q);
  if (d == 0) return 0;
  return Div(Sub(s, r), d);
}

long double ValueToPlotArith(long double v, long double origin, long double base, long double scale,
                             bool logarithmic) {
  if (logarithmic) {
    if (v <= 0) return base;
    v = Log10(v);
  }
  return Add(Mul(Sub(v, origin), scale), base);
}

void StackSeriesOrder3D(uint8_t* order, int count, const uint8_t* axis, const uint16_t* points) {
  auto has = [&](int s) { return points[s] != 0; };
  // First the axes: the series of the second Y axis after those of the Y
  // axis; then within an axis by series.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = count - 1; j > 0; --j) {
      for (int i = 0; i < j; ++i) {
        const int oi = order[i], oj = order[j];
        if (!has(oi) || !has(oj)) continue;
        const bool swap = pass == 0 ? axis[oj] < axis[oi] : (oj < oi && axis[oi] == axis[oj]);
        if (swap) {
          order[i] = uint8_t(oj);
          order[j] = uint8_t(oi);
        }
      }
    }
  }
}

void HugeBlockSwap(void* a, void* b, uint32_t n) {
  uint8_t* x = static_cast<uint8_t*>(a);
  uint8_t* y = static_cast<uint8_t*>(b);
  uint8_t buffer[256];
  while (n > 0) {
    const uint32_t k = n < sizeof buffer ? n : uint32_t(sizeof buffer);
    std::memcpy(buffer, x, k);
    std::memmove(x, y, k);
    std::memcpy(y, buffer, k);
    x += k;
    y += k;
    n -= k;
  }
}
