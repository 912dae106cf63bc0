// Writers of the chart's larger parts: framed boxes, the plot's edges and
// 3-D walls, the closing of area polygons, and the bottom-up order of the
// boxes of 3-D stacks.
#include <cstring>

#include "chartaxis.h"
#include "chartengine.h"
#include "chartpart.h"
#include "chartset.h"

namespace {

constexpr uint8_t kOpBoxOutline = 146, kOpBoxOutlined = 147, kOpPolygonOutline = 153, kOpPolygonFilled = 154,
                  kOpDimmed = 8, kOpFrameDesign = 42, kOpFrameColour = 171, kOpFrame = 172, kOpEnd = 127;
constexpr uint8_t kUndrawn = 0x80;
constexpr uint8_t kShortDrawn = kPicDrawn & ~0x80;
constexpr int kPartAxis = 35;
constexpr uint16_t kIdAxisEdge = 256, kIdSideWall = 259, kIdBackWall = 260, kIdFloor = 261;
// Where a box group keeps its front face's first corner: after the style
// records (18 bytes), the fill pattern (3) and the part code (4), the box
// record's two header bytes.
constexpr uint32_t kGroupFrontCorner = 18 + 3 + 4 + 2;
constexpr uint32_t kTableCellBytes = kBoxGroupTableBytes - kBoxGroupBytes;

uint16_t Clamp(int32_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }

void Put(uint8_t v) { *ChartEngine().write++ = v; }
void Put16(uint16_t v) {
  Put(uint8_t(v));
  Put(uint8_t(v >> 8));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The part formats are the chart being built's, whichever chart is current.
int PartFormat(int part, int index, ChartFormatDescriptor* out) {
  ChartSettings* const saved = CurrentChartRecord;
  if (ChartSettings* c = ChartEngineSettings()) CurrentChartRecord = c;
  const int r = ChartPartFormatGet(part, index, out);
  CurrentChartRecord = saved;
  return r;
}

void StyleOf(const ChartFormatDescriptor& f) {
  const uint8_t six[6] = {f.lineColour, f.lineStyle, f.lineWidth, f.fillPattern, f.fillColour, f.hatch};
  PicStyle(six, kPicDrawn);
}

// A point of the engine's coordinates as written: turned for horizontal
// charts, in 3-D optionally moved to the front first.
void Turned(uint16_t* x, uint16_t* y) {
  if (ChartEngine().horizontal) CoordExchange(x, y);
}
void Front(uint16_t* x, uint16_t* y) {
  const ChartEngineState& e = ChartEngine();
  if (!e.effect3d) return;
  *x = Clamp(*x - e.depthX);
  *y = Clamp(*y - e.depthY);
}

void FaceWrite(uint16_t part, uint16_t p[8], uint8_t flags) {
  for (int i = 0; i < 4; ++i) Turned(&p[2 * i], &p[2 * i + 1]);
  PicElementRecord(part, kPicPartCodeFlags);
  PicShort(kOpDimmed, 1, kShortDrawn);
  Polygon4Write(kOpPolygonFilled, p, flags);
  PicShort(kOpDimmed, 0, kShortDrawn);
}

// The polygon record of an area series' body: the first record with a
// length word after the element's style records.
const uint8_t* AreaPolygonOf(int s, uint16_t* count) {
  const uint8_t* at = ChartElementData(ChartSeriesElementSlot(s, 0));
  if (at == nullptr) return nullptr;
  uint32_t left = ChartBlockReadable(at);
  while (left >= 2) {
    const uint8_t op = at[0];
    if (op == 0) {
      ++at, --left;
      continue;
    }
    if (op == kOpEnd || op == kPicOpLink) return nullptr;
    uint32_t size = 2;
    if (op & 0x80) {
      const uint32_t n = at[1] & 0x1F;
      if (n == 0) {
        if (left < 4) return nullptr;
        const uint16_t length = Get16(at + 2);
        if (op == kOpPolygonFilled) {
          if (uint32_t(length) + 4 > left) return nullptr;
          *count = uint16_t(length / 4);
          return at + 4;
        }
        size = 4 + uint32_t(length);
      } else {
        size = 2 + n;
      }
    }
    if (size > left) return nullptr;
    at += size;
    left -= size;
  }
  return nullptr;
}

}  // namespace

void FramedBoxWrite(int part, uint16_t x0, uint16_t y0, bool drawn, uint16_t x1, uint16_t y1) {
  ChartFormatDescriptor f{};
  PartFormat(part, 0, &f);
  StyleOf(f);
  uint16_t box[4] = {x0, y0, x1, y1};
  PointPairTransform(box, ChartEngine().horizontal);
  const uint8_t flags = drawn ? kPicDrawn : kUndrawn;
  PicFourWords(kOpBoxOutlined, box[0], box[1], box[2], box[3], flags);
  // The frame format's seventh byte is the designer frame's colour, its
  // eighth the design (the plot frame's default 0 has none).
  PicShort(kOpFrameDesign, f.frame[1], uint8_t(flags & ~0x80));
  PicByteRecord(kOpFrameColour, f.frame[0], flags);
  PicFourWords(kOpFrame, box[0], box[1], box[2], box[3], flags);
}

void PlotEdgeWrite(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, int axis, uint16_t id, bool drawn,
                   bool onAxis) {
  const ChartEngineState& e = ChartEngine();
  ChartFormatDescriptor f{};
  uint16_t code = id;
  if (onAxis && axis >= 0 && axis < kAxisCount && AxisInUse(axis)) {
    PartFormat(kPartAxis, axis, &f);
  } else {
    PartFormat(kChartPartPlotFrame, 0, &f);
    if (!e.effect3d) code = kIdBackWall;
  }
  PicElementRecord(code, kPicPartCodeFlags);
  LineElementWrite(x0, y0, x1, y1, f.lineColour, f.lineStyle, f.lineWidth, e.horizontal, true, drawn);
}

void WallsWrite3D(const uint16_t corners[4], int part) {
  const ChartEngineState& e = ChartEngine();
  const uint16_t l = corners[0], b = corners[1], r = corners[2], t = corners[3];
  // The plot's rectangle is the back; its front is moved by the depth.
  const uint16_t bl = Clamp(l + e.depthX), bb = Clamp(b + e.depthY), fr = Clamp(r - e.depthX), ft = Clamp(t - e.depthY);
  ChartFormatDescriptor f{};
  PartFormat(part, 0, &f);
  StyleOf(f);
  // Horizontal charts turn the side wall into the floor and back.
  const uint16_t side = e.horizontal ? kIdFloor : kIdSideWall, floor = e.horizontal ? kIdSideWall : kIdFloor;
  uint16_t wall[8] = {l, b, l, ft, bl, t, bl, bb};
  uint16_t ground[8] = {l, b, fr, b, r, bb, bl, bb};
  for (int i = 0; i < 4; ++i) {
    Turned(&wall[2 * i], &wall[2 * i + 1]);
    Turned(&ground[2 * i], &ground[2 * i + 1]);
  }
  PicElementRecord(side, kPicPartCodeFlags);
  PicShort(kOpDimmed, 1, kShortDrawn);
  Polygon4Write(kOpPolygonOutline, wall, kPicDrawn);
  PicShort(kOpDimmed, 0, kShortDrawn);
  PicElementRecord(floor, kPicPartCodeFlags);
  Polygon4Write(kOpPolygonOutline, ground, kPicDrawn);
  PicElementRecord(kIdBackWall, kPicPartCodeFlags);
  uint16_t back[4] = {bl, bb, r, t};
  PointPairTransform(back, e.horizontal);
  PicFourWords(kOpBoxOutline, back[0], back[1], back[2], back[3], kPicDrawn);
  const ChartSettings* c = ChartEngineSettings();
  const uint8_t hide = c != nullptr ? c->image[kChartSetChartFlags] : 0;
  // The back edges in the order of the bits 6, 4, 5, 7: the X axis' along
  // the floor, the two value axes', and the top.
  if (!(hide & kPlotEdgeHideBottom)) PlotEdgeWrite(bl, bb, r, bb, 0, kIdAxisEdge, true, true);
  if (!(hide & kPlotEdgeHideTop)) PlotEdgeWrite(bl, t, r, t, -1, kIdBackWall, true, false);
  if (!(hide & kPlotEdgeHideRight)) PlotEdgeWrite(r, bb, r, t, 2, kIdAxisEdge + 2, true, true);
  if (!(hide & kPlotEdgeHideLeft)) PlotEdgeWrite(bl, bb, bl, t, 1, kIdAxisEdge + 1, true, true);
  PlotEdgeWrite(l, b, fr, b, -1, kIdFloor, true, false);
  PlotEdgeWrite(fr, b, r, bb, -1, kIdFloor, true, false);
}

void AreaPointWrite(uint16_t x, uint16_t y) {
  Front(&x, &y);
  Turned(&x, &y);
  Put16(x);
  Put16(y);
}

uint16_t AreaPolygonPoints(int s) {
  if (s < 0 || s >= kChartSeriesCount) return 0;
  const uint16_t n = ChartEngineWorkRecord()->pointCount[s];
  int below = 0;
  return uint16_t(AreaSeriesBelow(s, &below) ? 2 * n : n + 3);
}

void AreaSectionWrite(const AreaFrame* a, int s, uint8_t flags) {
  AreaPointWrite(a->x, a->base);
  AreaPointWrite(a->firstX, a->firstBase);
  AreaPointWrite(a->firstX, a->firstY);
  if (!ChartEngine().effect3d) return;
  // The last section's top: its front edge to its back edge.
  uint16_t top[8] = {a->prevX, a->prevY, a->x, a->y, a->x, a->y, a->prevX, a->prevY};
  Front(&top[0], &top[1]);
  Front(&top[2], &top[3]);
  FaceWrite(uint16_t(24 + 3 * s), top, flags);
}

void AreaEndWrite(const AreaFrame* a, int below, int s, uint8_t flags) {
  const uint16_t n = s >= 0 && s < kChartSeriesCount ? ChartEngineWorkRecord()->pointCount[s] : 0;
  uint16_t have = 0;
  const uint8_t* points = below >= 0 && below < kChartSeriesCount ? AreaPolygonOf(below, &have) : nullptr;
  if (points == nullptr) have = 0;
  // The series below already carries its outline as written; the points it
  // lacks are this series' own base.
  for (int i = int(n) - 1; i >= 0; --i) {
    if (i < have) {
      Put16(Get16(points + 4 * i));
      Put16(Get16(points + 4 * i + 2));
    } else {
      AreaPointWrite(a->x, a->base);
    }
  }
  if (!ChartEngine().effect3d) return;
  // The end face stands between the last point's top and its base.
  uint16_t end[8] = {a->x, a->y, a->x, a->y, a->x, a->base, a->x, a->base};
  Front(&end[0], &end[1]);
  Front(&end[6], &end[7]);
  FaceWrite(uint16_t(24 + 3 * s), end, flags);
}

void StackBoxesSort3D(int axis) {
  const ChartEngineState& e = ChartEngine();
  const ChartEngineWork* w = ChartEngineWorkRecord();
  const int end = e.endSeries > kChartSeriesCount ? kChartSeriesCount : e.endSeries;
  int withPoints = 0;
  for (int s = e.firstSeries; s < end; ++s) withPoints += e.axis[s] == axis && w->pointCount[s] != 0;
  int first = 0;
  if (withPoints < 2 || !NextSeriesOnAxis(e.firstSeries, axis, &first)) return;
  uint8_t* at = ChartElementData(ChartSeriesElementSlot(first, 0));
  if (at == nullptr) return;
  const uint32_t group = e.dataTable ? kBoxGroupTableBytes : kBoxGroupBytes;
  const uint32_t corner = (e.dataTable ? kTableCellBytes : 0) + kGroupFrontCorner;
  uint32_t left = ChartBlockReadable(at);
  // Along the value axis: y in vertical charts; turned, x.
  const uint32_t along = e.horizontal ? 0 : 2;
  for (uint16_t c = 0; c < w->largestPointCount; ++c) {
    int n = 0;
    for (int s = e.firstSeries; s < end; ++s) n += e.axis[s] == axis && w->pointCount[s] > c;
    if (uint32_t(n) * group > left) return;
    // Only whole groups are exchanged: a category whose groups are not
    // boxes as the writer writes them ends the sort.
    for (int i = 0; i < n; ++i)
      if (at[i * group + corner - 2] != kOpBoxOutlined) return;
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        uint8_t* gi = at + i * group;
        uint8_t* gj = at + j * group;
        if (Get16(gj + corner + along) < Get16(gi + corner + along)) HugeBlockSwap(gi, gj, group);
      }
    }
    at += n * group;
    left -= n * group;
  }
}
