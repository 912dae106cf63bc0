// The pie step of the chart engine: the slices of series A, coloured and
// exploded by series B, their labels (value, percentage from series C's
// switch, X label) and, for a 3-D pie, each slice's side band, edges and
// radial walls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "attrstore.h"
#include "chartpart.h"
#include "layout_internal.h"
#include "numfmt.h"
#include "valstack.h"

using namespace chartlayout;

namespace {

constexpr uint8_t kOpDimming = 8, kOpBoxOutline = 146, kOpLine = 144, kOpPolygon = 153, kOpPieSector = 150,
                  kOpEllipseSector = 163, kOpSideBand = 166, kOpHiddenPoint = 168;
constexpr uint8_t kShown = 0xA0, kHidden = 0x80, kDrawable = 0x20;
constexpr uint16_t kSliceDrawable = 0x8000;
constexpr int kSliceColourSeries = 1, kSliceSwitchSeries = 2;
constexpr long double kExplodedMark = 100;
constexpr int kSlotCentre = 4, kKindCentre = 37;
constexpr uint8_t kAlignLeftOf = 27, kAlignRightOf = 11;
constexpr uint16_t kFormatPercent1 = 49, kFormatPercent0 = 48;
constexpr int kValueWidth = 14;
constexpr int kPicRight = 65534;
constexpr int kPlacePlot = 3;
constexpr uint8_t kExplosionModeBits = 0x03, kExplosionModeFlip = 2;
constexpr int kExplodeBySeriesB = 2;
constexpr int kWordExplosionPercent = 293;

// A 3-D slice fills a block of fixed size, so that the reordering can
// trade whole slices, or their walls and top faces, in place.
constexpr size_t kSliceBlockBytes = 294;
constexpr int kSliceFirstWallAt = 66, kSliceFirstEdgeAt = 122, kSliceCentreYAt = 120;
constexpr int kSliceSecondWallAt = 136, kSliceSecondEdgeAt = 192;
constexpr int kSliceTopFaceAt = 216, kSliceStartAt = 244, kSliceEndAt = 246;
constexpr int kSliceTailAt = 248, kSliceTailFaceAt = 262, kSliceWallOrderAt = 292;
constexpr size_t kSliceWallBodyBytes = 56, kSliceWallEdgeBytes = 14, kSliceTopFaceBytes = 32;
constexpr size_t kSliceTailGap = 22, kSliceFillerBytes = 10;

// The pie options the step reads: which label parts are shown, whether the
// percentage of each slice is switched by series C, the turn and the
// explosion.
struct PieOptions {
  bool values, percentages, xLabels, perSliceSwitch, clockwise, explodeMode2;
  int explosionPercent;
};

PieOptions Options() {
  const ChartEngineWork& w = W();
  PieOptions o{};
  // The chart's pie bit asks for the values beside the percentages; the X
  // labels are shown whenever the X range has them.
  o.values = E().pieOption != 0;
  o.percentages = true;
  o.xLabels = true;
  o.perSliceSwitch = w.pointCount[kSliceSwitchSeries] != 0;
  o.clockwise = false;
  // The explosion: bits 0-1 of the options byte hold the mode, stored
  // flipped so that a cleared record explodes by series B; the percentage
  // is the chart word the mode's command sets.
  const int mode = (Setting(kChartSetOptions) & kExplosionModeBits) ^ kExplosionModeFlip;
  o.explodeMode2 = mode == kExplodeBySeriesB && w.pointCount[kSliceColourSeries] != 0;
  o.explosionPercent = SettingWord(kWordExplosionPercent);
  return o;
}

struct PieRun {
  int32_t cx, cy, rx, ry, depth;
  int32_t ex, ey, amax, roomX, roomY;
  int32_t lx, ly;
  int bands;
  long double total;
  bool labelsOff;
  PieOptions opt;
  uint8_t plotFill;
  uint8_t* body;
  uint8_t* labels;
  int32_t firstStart, firstEnd;
};
PieRun g_pie;

// Cell i of a range: down its column, then the next column.
bool RangeCell(CellAddr a, CellAddr b, int i, CellAddr* out) {
  const int rows = int(CellAddrRow(b)) - int(CellAddrRow(a)) + 1;
  const int columns = int(CellAddrColumn(b)) - int(CellAddrColumn(a)) + 1;
  if (rows <= 0 || columns <= 0 || i < 0 || i >= rows * columns) return false;
  *out = MakeCellAddr(unsigned(int(CellAddrColumn(a)) + i / rows), CellAddrSheet(a), unsigned(int(CellAddrRow(a)) + i % rows));
  return true;
}

struct Value {
  uint8_t cls;
  long double v;
};
Value Read(int s, int c) {
  Value r{};
  SeriesValueRead(s, c);
  r.cls = SeriesValueClass();
  VsPopFloat10(&r.v);
  return r;
}

double Radians(int32_t tenths) { return double(tenths) * M_PI / 1800.0; }
int32_t CosScaled(int32_t r, int32_t a) { return int32_t(std::lround(r * std::cos(Radians(a)))); }
int32_t SinScaled(int32_t r, int32_t a) { return int32_t(std::lround(r * std::sin(Radians(a)))); }

// The writers check their room first: a block that is full leaves the run
// through the engine's exit.
void Need(uint32_t n) {
  if (!Room(n)) throw ChartEngineExit{};
}

void Style(const uint8_t style[6], uint8_t flags) {
  Need(18);
  PicStyle(style, flags);
}

void Words(uint8_t op, std::initializer_list<int32_t> words, uint8_t flags) {
  Need(uint32_t(2 + 2 * words.size()));
  uint8_t* at = E().write;
  *at++ = op;
  *at++ = uint8_t(flags | (2 * words.size()));
  for (int32_t w : words) {
    const uint16_t v = Clamp16(w);
    *at++ = uint8_t(v);
    *at++ = uint8_t(v >> 8);
  }
  E().write = at;
}

void PartCode(uint16_t code, uint8_t flags) {
  Need(4);
  PicElementRecord(code, flags);
}

void Dimming(bool on) {
  Need(2);
  PicShort(kOpDimming, on ? 1 : 0, kShown);
}

// PieValueSum: the sum of the non-negative numbers of series A; answers the
// cells read.
int PieValueSum(long double* total) {
  *total = 0;
  int cells = 0;
  for (int c = 0; c < 32767; ++c) {
    const Value v = Read(0, c);
    if (v.cls == kValueEnd || v.cls == kValueNoRange) break;
    ++cells;
    if (v.cls == kValueNumber && v.v >= 0) *total += v.v;
  }
  return cells;
}

}  // namespace

int PieExplodedAny() {
  if (W().pointCount[kSliceColourSeries] == 0) return 0;
  for (int c = 0; c < 32767; ++c) {
    const Value v = Read(kSliceColourSeries, c);
    if (v.cls == kValueEnd || v.cls == kValueNoRange) break;
    if (v.cls == kValueNumber && v.v >= kExplodedMark) return 1;
  }
  return 0;
}

namespace {

// The label of the current slice into the label buffer: up to three parts
// split by a blank. `narrow` asks for the percentage without decimals.
void PieSliceLabelText(CellAddr valueCell, bool hasValueCell, long double value, bool percentShown,
                       CellAddr xCell, bool hasX, bool narrow) {
  const PieOptions& o = g_pie.opt;
  char text[kLabelBufferBytes] = {};
  size_t n = 0;
  auto append = [&](const char* part, size_t len) {
    if (len == 0) return;
    if (n > 0 && n + 1 < sizeof text) text[n++] = ' ';
    len = std::min(len, sizeof text - 1 - n);
    std::memcpy(text + n, part, len);
    n += len;
  };
  const int parts = int(o.values) + int(o.percentages && percentShown) + int(o.xLabels && hasX);
  const int width = parts >= 3 ? kValueWidth / 3 + 4 : parts == 2 ? kValueWidth / 2 + 4 : kValueWidth;
  if (o.values) {
    uint32_t word = 0x71;
    uint8_t currency = 0;
    if (hasValueCell) CellNumFormatEffective(valueCell, &word, &currency);
    char buffer[64] = {};
    int16_t offset = 0;
    long double v = value;
    VsPushFloat10(&v);
    int len = NumberFormatText(&offset, std::min(width, 40), buffer, 0, currency, uint16_t(word));
    len = std::clamp(len, 0, 63);
    int skip = 0;
    while (skip < len && buffer[skip] == ' ') ++skip;
    append(buffer + skip, size_t(len - skip));
  }
  if (o.percentages && percentShown) {
    char buffer[64] = {};
    int16_t offset = 0;
    long double share = g_pie.total == 0 ? 0 : value / g_pie.total;
    VsPushFloat10(&share);
    int len = NumberFormatText(&offset, 12, buffer, 0, 0, narrow ? kFormatPercent0 : kFormatPercent1);
    len = std::clamp(len, 0, 60);
    int skip = 0;
    while (skip < len && buffer[skip] == ' ') ++skip;
    char wrapped[64] = "(";
    std::memcpy(wrapped + 1, buffer + skip, size_t(len - skip));
    wrapped[1 + len - skip] = ')';
    append(wrapped, size_t(len - skip + 2));
  }
  if (o.xLabels && hasX && CellLabelText(xCell) && L().labelLength > 0) {
    char copy[kLabelBufferBytes];
    const size_t len = std::min<size_t>(L().labelLength, sizeof copy - 1);
    std::memcpy(copy, L().label, len);
    append(copy, len);
  }
  LabelSet(text, int(n));
}

// The slice's visibility: hidden when it would not show on the plot frame's
// fill.
bool SliceShown(const uint8_t style[6]) {
  if (style[0] != g_pie.plotFill) return true;
  if (style[5] == 2 && style[4] == g_pie.plotFill) return false;
  if (style[5] == 1 && style[3] == g_pie.plotFill) return false;
  return true;
}

void FlatSlice(int slice, const uint8_t style[6], uint8_t flags, int32_t x0, int32_t y0, int32_t start, int32_t end) {
  PartCode(uint16_t(slice | kSliceDrawable), kPicPartCodeFlags);
  Style(style, kShown);
  Words(kOpPieSector, {g_pie.ry, x0, y0, start, end}, flags);
}

void Slice3D(int slice, const uint8_t style[6], uint8_t flags, int32_t x0, int32_t y0, int32_t start, int32_t end) {
  const int32_t rx = g_pie.rx, ry = g_pie.ry, d = g_pie.depth;
  const uint8_t hiddenOr = flags == kShown ? kShown : kHidden;
  auto vis = [&](bool shown) { return shown ? hiddenOr : kHidden; };
  Need(kSliceBlockBytes);
  PartCode(uint16_t(slice | kSliceDrawable), kPicPartCodeFlags);
  Style(style, kShown);
  // The side band below the top face.
  Dimming(true);
  Words(kOpSideBand, {rx, ry, x0, y0 + d, start, end, d}, vis(!(start < 900 && end < 900)));
  Dimming(false);
  // The left silhouette edge.
  const bool leftEdge = end > 1800 && (start < 1800 || start == 4500);
  Dimming(true);
  Words(kOpBoxOutline, {x0 - rx, y0, x0 - rx + 256, y0 + d}, vis(leftEdge));
  Dimming(false);
  Words(kOpLine, {x0 - rx, y0, x0 - rx, y0 + d}, vis(leftEdge));
  // The radial walls, the one whose rim point lies higher first.
  const int32_t xs = x0 + CosScaled(rx, start), ys = y0 + SinScaled(ry, start);
  const int32_t xe = x0 + CosScaled(rx, end), ye = y0 + SinScaled(ry, end);
  auto wall = [&](bool isEnd) {
    PartCode(uint16_t(slice | kSliceDrawable), kPicPartCodeFlags);
    Style(style, kShown);
    Dimming(true);
    const bool polygonShown = isEnd || !(start >= 900 && start < 2700);
    Need(2 + 2 + 16);
    uint8_t* at = E().write;
    *at++ = kOpPolygon;
    *at++ = vis(polygonShown);
    *at++ = 16;
    *at++ = 0;
    const int32_t pts[8] = {x0, y0,
                            isEnd ? xe : x0, isEnd ? ye : y0 + d,
                            isEnd ? xe : xs, (isEnd ? ye : ys) + d,
                            isEnd ? x0 : xs, isEnd ? y0 + d : ys};
    for (int32_t p : pts) {
      const uint16_t v = Clamp16(p);
      *at++ = uint8_t(v);
      *at++ = uint8_t(v >> 8);
    }
    E().write = at;
    Dimming(false);
    bool bottom = true;
    if (!isEnd && ((start >= 900 && start < 2700) || (start > 2700 && y0 == g_pie.cy))) bottom = false;
    if (isEnd && ((start < 900 && end < 900) || end > 2700)) bottom = false;
    const int32_t rimX = isEnd ? xe : xs, rimY = isEnd ? ye : ys;
    Words(kOpLine, {rimX, rimY, x0, y0}, vis(bottom));
    PartCode(uint16_t(slice | (isEnd || flags == kShown ? kSliceDrawable : 0)), kPicPartCodeFlags);
    const bool vertical = !(isEnd && start < 900 && end < 900);
    Words(kOpLine, {rimX, rimY, rimX, rimY + d}, vis(vertical));
  };
  const bool endFirst = ye > ys;
  wall(endFirst);
  wall(!endFirst);
  Words(kOpLine, {x0, y0, x0, y0 + d}, flags);
  // The top face.
  Style(style, kShown);
  Words(kOpEllipseSector, {rx, ry, x0, y0 + d, start, end}, flags);
  if (g_pie.opt.clockwise) {
    const bool rightEdge = start < 3600 && 3600 < end;
    Dimming(true);
    Words(kOpBoxOutline, {x0 + rx, y0, x0 + rx - 256, y0 + d}, vis(rightEdge));
    Dimming(false);
    Words(kOpLine, {x0 + rx, y0, x0 + rx, y0 + d}, vis(rightEdge));
    // The rest of the block stays zero, which the player steps over.
    Need(kSliceTailGap);
    std::memset(E().write, 0, kSliceTailGap);
    E().write += kSliceTailGap;
  } else {
    // A tail the player steps over: the reordering trades a wall and the
    // top face into it when a slice must be painted in two parts.
    PartCode(uint16_t(slice | kSliceDrawable), uint8_t(kPicPartCodeFlags & ~kDrawable));
    Need(kSliceFillerBytes);
    std::memset(E().write, 0, kSliceFillerBytes);
    E().write[1] = kOpDimming;
    E().write += kSliceFillerBytes;
    Style(style, kHidden);
    Words(kOpEllipseSector, {0, 0, 0, 0, 0, endFirst ? 1 : 0}, 0);
  }
}

// Reading and trading the slice blocks in place.
int32_t BlockWord(const uint8_t* block, int at) { return int32_t(block[at] | (block[at + 1] << 8)); }
void BytesSwap(uint8_t* a, uint8_t* b, size_t n) { std::swap_ranges(a, a + n, b); }

// Clockwise, the slices after the first one that starts on the left half
// (counted from a slice that has width) are painted from the last back,
// so that the slices of the near side come last.
void ReorderClockwise(uint8_t* blocks, int count) {
  bool widthSeen = false;
  for (int k = 0; k < count; ++k) {
    const uint8_t* b = blocks + size_t(k) * kSliceBlockBytes;
    int32_t start = BlockWord(b, kSliceStartAt);
    const int32_t end = BlockWord(b, kSliceEndAt);
    if (end != start) widthSeen = true;
    if (start > 3600) start -= 3600;
    if (!widthSeen || start < 900 || start > 2699) continue;
    for (int lo = k, hi = count - 1; lo < hi; ++lo, --hi)
      BytesSwap(blocks + size_t(lo) * kSliceBlockBytes, blocks + size_t(hi) * kSliceBlockBytes, kSliceBlockBytes);
    return;
  }
}

// Counter-clockwise, pairs of slices are traded until the far ones come
// first; a slice that reaches across the far side from the near right is
// split: its far wall and top face move into the later slice's tail.
void ReorderCounterClockwise(uint8_t* blocks, int count) {
  bool secondPass = false;
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2 && !secondPass) break;
    for (int i = 0; i + 1 < count; ++i) {
      uint8_t* bi = blocks + size_t(i) * kSliceBlockBytes;
      int32_t si = 0, ei = 0, yi = 0, fi = 0;
      auto readI = [&] {
        si = BlockWord(bi, kSliceStartAt);
        ei = BlockWord(bi, kSliceEndAt);
        yi = int16_t(BlockWord(bi, kSliceCentreYAt));
        fi = BlockWord(bi, kSliceWallOrderAt);
      };
      readI();
      for (int j = i + 1; j < count; ++j) {
        uint8_t* bj = blocks + size_t(j) * kSliceBlockBytes;
        const int32_t sj = BlockWord(bj, kSliceStartAt), ej = BlockWord(bj, kSliceEndAt);
        const int32_t yj = int16_t(BlockWord(bj, kSliceCentreYAt));
        if (pass == 1 && ej == 3600 && sj < 900) secondPass = true;
        const bool wrap = pass == 2 && ei == 3600 && sj == 0;
        const bool trade = (ei > 2700 && sj > 2700) || (yi < yj && ei > sj && sj < 1800 && ej <= 2700) ||
                           (si < sj && sj < 900) || wrap;
        if (!trade) continue;
        if (wrap || (si < 900 && ei > 2700 && sj > 2700)) {
          BytesSwap(bi + (fi != 0 && !wrap ? kSliceFirstWallAt : kSliceSecondWallAt), bj + kSliceSecondWallAt,
                    kSliceWallBodyBytes);
          BytesSwap(bi + kSliceTopFaceAt, bj + kSliceTailFaceAt, kSliceTopFaceBytes);
          BytesSwap(bi + (fi != 0 ? kSliceFirstEdgeAt : kSliceSecondEdgeAt), bj + kSliceTailAt, kSliceWallEdgeBytes);
        } else {
          BytesSwap(bi, bj, kSliceBlockBytes);
        }
        readI();
      }
    }
  }
}

}  // namespace

void chartlayout::PieSliceReorder(uint8_t* blocks, int count, bool clockwise) {
  if (blocks == nullptr || count < 2) return;
  if (clockwise) ReorderClockwise(blocks, count);
  else ReorderCounterClockwise(blocks, count);
}

namespace {

// PieSlicesDraw: every slice of series A in order; 1 when the values sum
// to 0.
int PieSlicesDraw() {
  ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  const int cells = PieValueSum(&g_pie.total);
  if (g_pie.total == 0) return 1;
  CellAddr xa = 0, xb = 0, va = 0, vb = 0;
  const bool xRange = SeriesRangeOf(kGraphSeriesX, kSeriesRoleData, &xa, &xb) != 0;
  const bool valueRange = SeriesRangeOf(0, kSeriesRoleData, &va, &vb) != 0;
  uint8_t line[3], fill[6];
  SeriesFormats(kSliceColourSeries, line, fill, nullptr);
  const bool coloured = w.pointCount[kSliceColourSeries] != 0;
  long double running = 0;
  int slice = 0;
  uint8_t* const firstBlock = g_pie.body;
  for (int c = 0; c < cells; ++c) {
    e.category = uint16_t(c);
    const Value v = Read(0, c);
    if (v.cls == kValueEnd || v.cls == kValueNoRange) break;
    // The slice's colours, hatch and explosion from series B.
    uint8_t style[6];
    std::memcpy(style, fill, sizeof style);
    bool exploded = false;
    if (coloured) {
      const Value b = Read(kSliceColourSeries, c);
      const bool number = b.cls == kValueNumber;
      long double bv = b.v;
      if (number && bv >= kExplodedMark) {
        exploded = true;
        bv -= kExplodedMark;
      }
      style[4] = SeriesPointColour(number, bv, fill[4], fill[4], false);
      style[5] = SeriesPointColour(number, bv, fill[5], fill[5], true);
    }
    bool percentShown = true;
    if (g_pie.opt.perSliceSwitch) {
      const Value sw = Read(kSliceSwitchSeries, c);
      if (sw.cls == kValueNumber && sw.v == 0) percentShown = false;
    }
    if (v.cls != kValueNumber || v.v < 0) continue;
    const long double before = running;
    running += v.v;
    int32_t start = int32_t(3600.0L * before / g_pie.total);
    int32_t end = int32_t(3600.0L * running / g_pie.total);
    const bool single = start == 0 && end == 3600;
    if (g_pie.opt.clockwise && !single) {
      const int32_t s = 4500 - end, t = 4500 - start;
      start = s;
      end = t;
    }
    const bool last = slice + 1 == w.pointCount[0] || running == g_pie.total;
    if (slice == 0) {
      g_pie.firstStart = start;
      g_pie.firstEnd = end;
    } else if (last) {
      if (g_pie.opt.clockwise) start = g_pie.firstEnd;
      else end = g_pie.firstStart + 3600;
    }
    const int32_t mid = start + (end - start) / 2;
    // Explosion: the slice's own amount, else the chart's.
    int32_t x0 = g_pie.cx, y0 = g_pie.cy, spareX = g_pie.roomX, spareY = g_pie.roomY;
    const uint16_t own = ChartPartValueGet(uint16_t(slice));
    if (own != 0 && g_pie.amax > 0) {
      const int32_t a = std::min<int32_t>(own, g_pie.amax);
      const int32_t hx = g_pie.ry == 0 ? 0 : int32_t(int64_t(g_pie.rx) * a / g_pie.ry);
      x0 += CosScaled(hx, mid);
      y0 += SinScaled(a, mid);
      spareX -= hx;
      spareY -= a;
    } else if (g_pie.opt.explosionPercent != 0 || (g_pie.opt.explodeMode2 && exploded)) {
      x0 += CosScaled(g_pie.ex, mid);
      y0 += SinScaled(g_pie.ey, mid);
      spareX -= g_pie.ex;
      spareY -= g_pie.ey;
    }
    // The label, from the pie's own centre.
    CellAddr xCell = 0, vCell = 0;
    const bool hasX = xRange && RangeCell(xa, xb, c, &xCell);
    const bool hasV = valueRange && RangeCell(va, vb, c, &vCell);
    if (!g_pie.labelsOff && g_pie.labels != nullptr) {
      PieSliceLabelText(vCell, hasV, v.v, percentShown, xCell, hasX, false);
      if (L().labelLength > 0) {
        const int32_t px = g_pie.cx + CosScaled(g_pie.lx - spareX, mid);
        const int32_t py = g_pie.cy + g_pie.depth / 2 + SinScaled(g_pie.ly - spareY, mid);
        const bool leftSide = mid > 900 && mid <= 2700;
        ChartTextStyle(kChartTextClassDataLabel, 0);
        int32_t width = ChartTextMeasure(L().label, L().labelLength);
        const int32_t room = leftSide ? px : kPicRight - px;
        if (room < width) {
          PieSliceLabelText(vCell, hasV, v.v, percentShown, xCell, hasX, true);
          width = ChartTextMeasure(L().label, L().labelLength);
          if (width > room) {
            // What still does not fit is cut at the picture's edge.
            uint16_t used = 0;
            const int keep = room > 0 ? ChartTextFitCount(L().label, L().labelLength, room, &used) : 0;
            char cut[kLabelBufferBytes];
            const int n = std::clamp(keep, 0, int(sizeof cut) - 1);
            std::memcpy(cut, L().label, size_t(n));
            LabelSet(cut, n);
            width = used;
          }
        }
        e.write = g_pie.labels;
        e.text.angle = 0;
        e.text.alignment = leftSide ? kAlignLeftOf : kAlignRightOf;
        e.text.x = Clamp16(px);
        e.text.y = Clamp16(py);
        e.text.limit = std::max<int32_t>(room, 0);
        e.text.width = width;
        e.text.drawn = true;
        if (Room(64)) ChartTextWrite(kChartTextClassDataLabel, 0, 1, 1);
        g_pie.labels = e.write;
      }
    }
    // The slice.
    const uint8_t flags = SliceShown(style) ? kShown : kHidden;
    e.write = g_pie.body;
    if (g_pie.depth == 0) FlatSlice(slice, style, flags, x0, y0, start, end);
    else Slice3D(slice, style, flags, x0, y0, start, end);
    g_pie.body = e.write;
    ++slice;
  }
  if (g_pie.depth != 0) PieSliceReorder(firstBlock, slice, g_pie.opt.clockwise);
  return 0;
}

// The device size of a span of picture units across or up.
int32_t DeviceUnits(int32_t span, bool across) {
  const ChartDrawRequest* r = ChartCurrentRequest();
  const ChartOutputArea* out = r != nullptr ? r->output : nullptr;
  if (out == nullptr) return span;
  const int32_t d = across ? out->x1 - out->x0 : out->y1 - out->y0;
  return int32_t(int64_t(span) * d / 65536);
}

}  // namespace

void PieRectSquare(uint16_t r[4]) {
  // r: left, bottom, right, top. The longer side on the device is cut to
  // the shorter, half on each side.
  const int32_t w = r[2] - r[0], h = r[3] - r[1];
  const int32_t dw = DeviceUnits(w, true), dh = DeviceUnits(h, false);
  if (dw <= 0 || dh <= 0) return;
  if (dw > dh) {
    const int32_t keep = int32_t(int64_t(w) * dh / dw);
    const int32_t cut = (w - keep) / 2;
    r[0] = Clamp16(r[0] + cut);
    r[2] = Clamp16(r[2] - cut);
  } else if (dh > dw) {
    const int32_t keep = int32_t(int64_t(h) * dw / dh);
    const int32_t cut = (h - keep) / 2;
    r[1] = Clamp16(r[1] + cut);
    r[3] = Clamp16(r[3] - cut);
  }
}

int chartlayout::PieChartRun() {
  ChartEngineState& e = E();
  ChartEngineWork& w = W();
  g_pie = PieRun{};
  g_pie.opt = Options();
  g_pie.labelsOff = Setting(kChartSetTextGroupColour + 2) == kTextGroupHidden;
  e.firstSeries = 0;
  e.endSeries = 1;
  SeriesElementsBegin();
  if (w.pointCount[0] == 0) return kChartStepDone;
  g_pie.body = ChartElementData(ChartSeriesElementSlot(0, 0));
  g_pie.labels = ChartElementData(ChartSeriesElementSlot(0, 1));
  if (g_pie.body == nullptr) return kChartStepDone;
  uint8_t frame[6];
  PartStyle(kChartPartPlotFrame, 0, frame);
  g_pie.plotFill = frame[4];
  // The pie's rectangle: the user's, else the layout's plot.
  uint16_t r[4] = {e.plotLeft, e.plotBottom, e.plotRight, e.plotTop};
  const bool byUser = PlacedByUser(kPlacePlot);
  if (byUser) r[0] = w.plotLeft, r[1] = w.plotBottom, r[2] = w.plotRight, r[3] = w.plotTop;
  PieRectSquare(r);
  const uint16_t keepBottom = e.plotBottom, keepTop = e.plotTop;
  w.plotLeft = r[0], w.plotBottom = r[1], w.plotRight = r[2], w.plotTop = r[3];
  g_pie.cx = r[0] + (r[2] - r[0]) / 2;
  g_pie.cy = r[1] + (r[3] - r[1]) / 2;
  int32_t ry = (r[3] - r[1]) / 2;
  if (e.effect3d) ry -= ry / 4;
  g_pie.ly = ry;
  const bool anyLabels = !g_pie.labelsOff && (g_pie.opt.values || g_pie.opt.percentages ||
                                              (g_pie.opt.xLabels && ChartRangePresent(kGraphSeriesX)));
  if (anyLabels) {
    ChartTextStyle(kChartTextClassDataLabel, 0);
    const int32_t h = ChartLineHeight();
    int n = 8;
    while (n > 2 && ry / n < h + h / 4) --n;
    g_pie.bands = n;
    ry -= ry / n;
    g_pie.ly -= (g_pie.ly - ry) / 2;
  }
  const int32_t ryBefore = ry;
  const int p = g_pie.opt.explosionPercent / 2;
  const bool explodedAny = g_pie.opt.explodeMode2 && PieExplodedAny();
  g_pie.ey = p != 0 ? (ry / 100) * p : explodedAny ? ry / 8 : 0;
  int32_t amax = 0;
  long double total = 0;
  const int cells = PieValueSum(&total);
  for (int c = 0; c < cells; ++c) amax = std::max<int32_t>(amax, ChartPartValueGet(uint16_t(c)));
  g_pie.amax = std::min<int32_t>(amax, ry / 2);
  ry -= std::max(g_pie.ey, g_pie.amax);
  if (e.effect3d) {
    g_pie.depth = ry / 4;
    ry -= g_pie.depth;
  }
  g_pie.ry = std::max<int32_t>(ry, 0);
  int32_t rx = (r[2] - r[0]) / 2;
  if (!byUser) {
    const int32_t widen = std::min<int32_t>({rx, w.plotLeft, kPicRight - w.plotRight});
    w.plotLeft = Clamp16(w.plotLeft - widen);
    w.plotRight = Clamp16(w.plotRight + widen);
  }
  g_pie.lx = rx;
  if (g_pie.bands > 0) {
    g_pie.lx = rx - (rx / g_pie.bands) / 2;
    rx -= rx / g_pie.bands;
  }
  g_pie.ex = p != 0 ? (rx / 100) * p : explodedAny ? rx / 8 : 0;
  const int32_t roomW = ryBefore == 0 ? 0 : int32_t(int64_t(rx) * g_pie.amax / ryBefore);
  rx -= std::max(g_pie.ex, roomW);
  g_pie.rx = std::max<int32_t>(rx, 0);
  g_pie.roomX = std::max(roomW, g_pie.ex);
  g_pie.roomY = std::max(g_pie.amax, g_pie.ey);
  // Only 3-D pies need the horizontal radius; a flat one is a circle on
  // the device.
  if (PieSlicesDraw() != 0) return kChartStepStop;
  if (ChartElementBegin(kSlotCentre, kKindCentre) != nullptr) Words(kOpHiddenPoint, {g_pie.cx, g_pie.cy}, kShown);
  if (!byUser) {
    w.plotBottom = keepBottom;
    w.plotTop = keepTop;
  }
  ChartPlotMetrics();
  return kChartStepNext;
}
