// The plot steps of the charts drawn against a category axis or a numeric
// X axis: lines, symbols and areas, bars, stacks, 3-D rows and the mixed
// chart, with the zero lines their bars grow from.
#include <algorithm>
#include <cstring>

#include "chartpart.h"
#include "layout_internal.h"
#include "nameitem.h"
#include "refrecord.h"
#include "valstack.h"
#include "vsreal.h"

using namespace chartlayout;
using namespace vsreal;

namespace {

constexpr uint8_t kOpLine = 144, kOpBoxFilledOutlined = 147, kOpPolygonArea = 154, kOpMarker = 156,
                  kOpLineColour = 131, kOpHatchWord = 141, kOpMarkerSymbol = 14, kOpLineWidth = 133;
constexpr uint16_t kMarkerWord = 460;
constexpr uint8_t kShown = 0xA0, kHidden = 0x80;
constexpr int kSlotZeroPlane = 20, kSlotZeroLine = 184;
constexpr int kKindZeroLine = 7;
// Indexes into SeriesRun::pos, equal to the element numbers SeriesPlotLoop passes to
// ChartSeriesElementSlot.
constexpr int kBody = 0, kLabels = 1, kMarkers = 2;

// What one series remembers between categories, cleared at the start of SeriesPlotLoop. A null
// position means that the series writes nothing of that kind.
struct SeriesRun {
  uint8_t* pos[3];      // body, labels, markers
  bool started;
  bool prevPresent;
  uint16_t prevX, prevY;
  uint16_t firstX, firstY;
  // Kept beside prevY because clipping starts from the value itself, not from a coordinate already
  // held at the plot's edge.
  long double prevValue;
  bool prevNumber;
  int32_t rowAddX, rowAddY;   // 3-D rows: how far the row stands from the plot's front
  uint16_t prevTop;     // the top of the previous category's segment (joining lines)
  uint16_t closeCoord;  // open-close boxes: the close series' coordinate
  AreaFrame area;       // an area series' first, previous and current points with their bases
};

// State of one plot run, cleared by CategoryPlotRun. ZeroLinesPlot then sets the bases,
// SeriesPlotLoop restarts the stacks at each category, and AxisValueToCoord moves them on point by
// point.
struct PlotRun {
  SeriesRun s[kChartSeriesCount];
  // Per axis 1-2 (index 0 unused, 3 for the X axis of XY charts): the
  // stacking sums in value space and the running tops in plot units, by
  // sign and by kind (area or other).
  long double sum[3][2][2];
  // Wider than a coordinate, so a stack may run past the 16-bit range and is cut down when a point
  // is placed.
  int32_t top[3][2][2];
  uint16_t base[3];
  long double scale[3], origin[3];
  bool percent;
  long double totalPos[3][2], totalNeg[3][2];
  int category;
  uint16_t barX;
  uint16_t pointX;
  uint8_t plotFill;
  int firstOfAxis[3];
  int toggle;
  bool stacked3d;
  uint16_t depthX, depthY;   // 3-D rows: the depth of one row
  // Points at the body cursor of the first series on each axis, not at a copy, so all the stack's
  // series move the same cursor on.
  uint8_t** shared[3];       // 3-D stacks: the block each value axis' boxes go into
  // Overwritten by each AxisValueToCoord call, so it has to be read before the next value is
  // placed.
  uint16_t lastBase;         // the base the last placed value stands on
};
PlotRun g_run;

bool UserLimits(int a) { return (Setting(kChartSetAxisFlags + a) & (kAxisUserMin | kAxisUserMax)) != 0; }
bool IsLog(int a) { return AxisModeOf(a) == kAxisLogarithmic; }
bool IsPercent(int a) { return AxisModeOf(a) == kAxisPercent; }
// Open-close boxes (plot type 5) do not count as stacked, whatever their spacing type.
bool Stacked() { return E().spacingType == 3 && E().plotType != 5; }

const ChartSeriesEntry* Entry(int s) { return ChartFindEntry(ChartEngineSettings(), s); }

// The six style values of a series: lines take the line format, the others
// the fill format.
void SeriesStyle6(int s, bool lines, uint8_t out[6]) {
  uint8_t line[3];
  SeriesFormats(s, line, out, nullptr);
  if (lines) std::memcpy(out, line, 3);
  if (!SeriesHasPointColours(s)) return;
  // The point's own colour and hatch (from its cells of the colour and
  // hatch ranges) stand for the line's or the fill's, as the series reader
  // took them.
  const ChartEngineState& e = E();
  // Flat line styles carry colour and hatch in the first two values; filled shapes and 3-D charts
  // in the last two.
  if (!e.effect3d && e.style[s] <= 3) {
    out[0] = e.colour[s];
    out[1] = e.hatch[s];
  } else {
    out[4] = e.colour[s];
    out[5] = e.hatch[s];
  }
}

// Whether every point of the series writes its drawing attributes again:
// it has colour or hatch ranges, or it is one of the open-close series.
bool PointColoured(int s) {
  const ChartEngineState& e = E();
  return SeriesHasPointColours(s) || (e.openCloseBoxes && (s == 2 || s == 3));
}

// Plot coordinates of a value on axis a (0 only on the numeric X axis).
uint16_t MapValue(int a, long double v) {
  // Applies the transform set up by AxisTransformSetup, which must have run for this axis. With an
  // origin of 0, 200 units per value and a base of 5000, value 50 lands on 15000.
  const ChartEngineState& e = E();
  const bool x = a == 0;
  const long double base = x ? e.plotLeftReal : e.plotBottomReal;
  long double r;
  if (IsLog(a)) {
    // A value of zero or less has no logarithm and goes to the axis' low edge.
    if (v <= 0) return x ? e.plotLeft : e.plotBottom;
    r = Add(Mul(Sub(Log10(v), g_run.origin[a]), g_run.scale[a]), base);
  } else {
    r = Add(Mul(Sub(v, g_run.origin[a]), g_run.scale[a]), base);
  }
  const long c = Whole(r, 0, 65535);
  // Results at or below zero are held at 0 by Whole and then moved to the low edge, so 0 is not
  // taken for a real position.
  if (c == 0) return x ? e.plotLeft : e.plotBottom;
  return uint16_t(c);
}

// The transform of axis a: origin and units per value.
void AxisTransformSetup(int a) {
  const ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  const bool x = a == 0;
  const long double lo = x ? e.plotLeftReal : e.plotBottomReal, hi = x ? e.plotRightReal : e.plotTopReal;
  const long double span = Sub(w.scaleMax[a], w.scaleMin[a]);
  g_run.origin[a] = w.scaleMin[a];
  // Edges 5000 and 25000 with limits 0 and 100 give 200 units per value. Equal limits give 0, so
  // values land on the low edge. On a logarithmic axis the limits are exponents, which MapValue
  // compares with the value's logarithm.
  g_run.scale[a] = span == 0 ? 0 : Div(Sub(hi, lo), span);
}

// The category's totals on the percent axes.
void PercentTotals(int c) {
  const ChartEngineState& e = E();
  // Cleared first, since each category has totals of its own. Positive and negative values are
  // added apart, and so are areas and other styles, just as AxisValueToCoord looks them up.
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 2; ++k) g_run.totalPos[a][k] = g_run.totalNeg[a][k] = 0;
  const int end = std::min<int>(e.endSeries, kChartSeriesCount);
  for (int s = e.firstSeries; s < end; ++s) {
    if (W().pointCount[s] <= c) continue;
    const int a = e.axis[s];
    if (!IsPercent(a)) continue;
    CellAddr from, to;
    if (!SeriesRangeOf(s, kSeriesRoleData, &from, &to)) continue;
    const unsigned rows = CellAddrRow(to) - CellAddrRow(from) + 1;
    // Value numbers run down a column before moving to the next: with 3 rows, c = 4 gives the
    // second column and second row.
    const unsigned col = CellAddrColumn(from) + unsigned(c) / rows, row = CellAddrRow(from) + unsigned(c) % rows;
    CellPushValueAt(MakeCellAddr(col, CellAddrSheet(from), row));
    long double v = 0;
    // Each pushed value is taken off again, popped if it is a number and dropped if not.
    if ((VsTopType() & ~kVsFromCell) == kVsNumber) VsPopFloat10(&v);
    else VsDropOne();
    const int k = e.style[s] == kSeriesStyleArea ? 1 : 0;
    if (v >= 0) g_run.totalPos[a][k] = Add(g_run.totalPos[a][k], v);
    else g_run.totalNeg[a][k] = Add(g_run.totalNeg[a][k], v);
  }
}

// Asks for kChartSlotBytes beyond the n bytes to be written, and answers false for a null
// position.
bool PointRoom(uint8_t* at, uint32_t n) { return at != nullptr && ChartBlockReadable(at) >= n + kChartSlotBytes; }

}  // namespace

// Any other axis number gets the base of axis 1. The bases hold after ZeroLinesPlot has run.
uint16_t AxisBase(int axis) { return g_run.base[axis < 0 || axis > 2 ? 1 : axis]; }

// Answers 0 for a value inside the limits, 1 for one raised to the minimum and 2 for one lowered
// to the maximum, changing the value in the last two cases.
int AxisClampValue(int axis, bool logarithmic, long double* value) {
  const ChartEngineWork& w = W();
  long double v = *value;
  long double cmp = v;
  int result = 0;
  // The limits of a logarithmic axis are exponents. A value without a logarithm is put just under
  // the minimum, so it is raised like any value that is too small.
  if (logarithmic) cmp = v > 0 ? Log10(v) : w.scaleMin[axis] - 1;
  if (cmp < w.scaleMin[axis]) {
    cmp = w.scaleMin[axis];
    result = 1;
  } else if (cmp > w.scaleMax[axis]) {
    cmp = w.scaleMax[axis];
    result = 2;
  }
  // Turned back from the exponent: with logarithmic limits 1 to 3, a value of 5 becomes 10.
  if (result != 0) *value = logarithmic ? Pow10(cmp) : cmp;
  return result;
}

// Turns a value into a coordinate and, for stacks and areas, adds it to the category's running
// stack. Call it once per point, in series order: a second call would stack the value twice.
int AxisValueToCoord(int axis, long double value, bool number, int s, uint16_t* coord) {
  const ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  const bool area = s >= 0 && s < kChartSeriesCount && e.style[s] == kSeriesStyleArea;
  const bool stacks = axis != 0 && (Stacked() || area);
  // With user limits or logarithms, coordinate heights cannot simply be added, because clamping
  // and logarithms do not carry over to sums. The values are added first and the sum is mapped.
  const bool valueSpace = UserLimits(axis) || IsLog(axis) || (e.axisLayout == 2 && UserLimits(0));
  const int k = area ? 1 : 0;
  // A missing value stacks as zero, so the series above stands on the same base.
  long double v = number ? value : 0;
  const int sign = v < 0 ? 1 : 0;
  long double below = 0;
  // The sum before this value is kept as the foot of the new piece; positive and negative values
  // grow separate stacks.
  if (stacks && valueSpace) {
    below = g_run.sum[axis][sign][k];
    g_run.sum[axis][sign][k] = Add(g_run.sum[axis][sign][k], v);
    v = g_run.sum[axis][sign][k];
  }
  g_run.lastBase = g_run.base[axis];
  // With nothing below yet, the piece stands on the axis base set just above.
  if (stacks && valueSpace && below != 0) {
    long double b = below;
    if (UserLimits(axis) || IsLog(axis)) AxisClampValue(axis, IsLog(axis), &b);
    g_run.lastBase = MapValue(axis, b);
  }
  int result = 0;
  if ((UserLimits(axis) || !number) && !IsPercent(axis)) {
    result = AxisClampValue(axis, IsLog(axis), &v);
    // A missing value was not cut off by a limit, so the answer does not claim it was.
    if (!number) result = 0;
  }
  if (IsPercent(axis)) {
    const long double total = v >= 0 ? g_run.totalPos[axis][k] : g_run.totalNeg[axis][k];
    // Scales the value so that the full total reaches the limit on its side: 30 out of 120 on a
    // scale up to 100 gives 25. An empty total gives 0.
    v = total == 0 ? 0 : Mul(v, Div(v >= 0 ? w.scaleMax[axis] : w.scaleMin[axis], total));
    if (UserLimits(axis)) result = AxisClampValue(axis, false, &v);
  }
  uint16_t c = MapValue(axis, v);
  if (stacks && !valueSpace) {
    const int32_t previous = g_run.top[axis][sign][k];
    // Adds the value's height above the base to the previous top. With base 1000, values mapped to
    // 1300 and 1500 reach 1300 and then 1800, the second standing on 1300.
    const int32_t next = previous + (int32_t(c) - g_run.base[axis]);
    g_run.top[axis][sign][k] = next;
    g_run.lastBase = Clamp16(previous);
    c = Clamp16(next);
  }
  *coord = c;
  return result;
}

// ------------------------------------------------------------ zero lines

void ZeroLinesPlot() {
  // Sets the coordinate that bars and stacks grow from on each axis, which AxisValueToCoord relies
  // on, and draws the zero line where the scale runs from below zero up to zero or beyond.
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const ChartEngineWork& w = W();
  for (int a = 0; a < 3; ++a) {
    const bool xAxis = a == 0;
    // Without a numeric X axis there is no zero to find, so the left edge serves as the base.
    if (xAxis && e.axisLayout != 2) {
      g_run.base[0] = e.plotLeft;
      continue;
    }
    if (!xAxis && (a < l.axisFirst || a >= l.axisEnd)) continue;
    AxisTransformSetup(a);
    const uint16_t low = xAxis ? e.plotLeft : e.plotBottom;
    const bool below = w.scaleMin[a] < 0, maxBelow = w.scaleMax[a] < 0;
    // Limits -50 to 50 put the base at zero, -50 to -10 at the value -10, nearest to zero, and 0
    // to 100 or a logarithmic axis at the low edge.
    if (!below || IsLog(a)) g_run.base[a] = low;
    else if (!maxBelow) g_run.base[a] = MapValue(a, 0);
    else g_run.base[a] = MapValue(a, w.scaleMax[a]);
    if (IsLog(a) || !below || maxBelow || w.numberLabels[a] == 0) continue;
    const uint16_t z = MapValue(a, 0);
    uint16_t x0 = e.plotLeft, y0 = z, x1 = e.plotRight, y1 = z;
    // The zero line of the X axis is upright, from the plot's bottom to its top.
    if (xAxis) x0 = x1 = z, y0 = e.plotBottom, y1 = e.plotTop;
    uint8_t colour, style, width;
    if (e.effect3d) {
      PartLine(kChartPart7, a, &colour, &style, &width);
      // In 3-D this draws the zero plane's back edge, shifted by the depth, and the two sides that
      // join it to the front line below.
      if (ChartElementBegin(kSlotZeroLine + a, kKindZeroLine) != nullptr) {
        const int16_t dx = int16_t(E().depthX), dy = int16_t(E().depthY);
        LineElementWrite(Clamp16(x0 + dx), Clamp16(y0 + dy), Clamp16(x1 + dx), Clamp16(y1 + dy), colour, style, width,
                         e.horizontal, true, true);
        PicElementRecord(1, kPicPartCodeFlags);
        LineElementWrite(x0, y0, Clamp16(x0 + dx), Clamp16(y0 + dy), colour, style, width, e.horizontal, false, true);
        LineElementWrite(x1, y1, Clamp16(x1 + dx), Clamp16(y1 + dy), colour, style, width, e.horizontal, false, true);
      }
    } else {
      PartLine(kChartPart11, a, &colour, &style, &width);
    }
    // The front line is drawn in flat charts too, with the line format picked by whichever branch
    // ran above.
    if (ChartElementBegin(kSlotZeroPlane + a, kChartKindZeroPlane) != nullptr)
      LineElementWrite(x0, y0, x1, y1, colour, style, width, e.horizontal, true, true);
  }
}

// ------------------------------------------------------------ elements of a point

namespace {

// Writes at a series' block position and keeps the new one.
struct At {
  uint8_t** pos;
  explicit At(uint8_t** p) : pos(p) { E().write = *p; }
  // The cursor is saved when the object goes out of scope, early returns included. Two of these
  // must not overlap, since they share the engine's one write position.
  ~At() { *pos = E().write; }
};

// Leaves the point alone unless the chart has 3-D rows, so callers need no test of their own.
void RowShift(const SeriesRun& r, uint16_t* x, uint16_t* y) {
  if (!E().rows3d) return;
  *x = Clamp16(int32_t(*x) + r.rowAddX);
  *y = Clamp16(int32_t(*y) + r.rowAddY);
}

// Writes one box or line of a series into its body. Without a block or enough room the element is
// dropped and the plot goes on.
void PointElementEmit(int s, bool visible, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint8_t opcode) {
  ChartEngineState& e = E();
  SeriesRun& r = g_run.s[s];
  // The boxes of a 3-D stack all go into one block of their axis, a group
  // of fixed size each, so that the stack can be sorted from its bottom.
  uint8_t** pos = &r.pos[kBody];
  if (g_run.stacked3d && opcode != kOpLine && g_run.shared[e.axis[s]] != nullptr) pos = g_run.shared[e.axis[s]];
  if (*pos == nullptr) return;
  RowShift(r, &x0, &y0);
  RowShift(r, &x1, &y1);
  const bool lines = opcode == kOpLine;
  if (!PointRoom(*pos, kBoxGroupTableBytes + 24)) return;
  At at(pos);
  uint8_t style[6];
  SeriesStyle6(s, lines, style);
  const bool grouped = g_run.stacked3d && !lines;
  // One style record at the start serves the whole series unless its points differ. Boxes of a 3-D
  // stack get none here, because a record between the groups would upset their fixed size.
  if ((!r.started || PointColoured(s)) && !grouped) PicStyle(style, kPicDrawn);
  r.started = true;
  if (e.dataTable) {
    // The data table's cell goes into the same block, ahead of the box; a null answer leaves the
    // position unchanged.
    uint8_t* next = DataTableCellWrite(s, x1, e.write, g_run.category == 0);
    if (next != nullptr) e.write = next;
  }
  // In 3-D rows a box is as deep as its own row, not as the whole plot.
  const int16_t dx = int16_t(e.rows3d ? g_run.depthX : e.depthX), dy = int16_t(e.rows3d ? g_run.depthY : e.depthY);
  BoxElementWrite(e.effect3d, grouped, e.horizontal, s, visible, x0, y0, x1, y1, style, opcode, dx, dy);
}

// AreaPolygonEmit: opens the polygon of an area series at its first point
// and appends a point at every category.
void AreaPolygonEmit(int s, bool visible, uint16_t x, uint16_t y) {
  ChartEngineState& e = E();
  SeriesRun& r = g_run.s[s];
  if (r.pos[kBody] == nullptr) return;
  RowShift(r, &x, &y);
  if (!PointRoom(r.pos[kBody], 40)) return;
  At at(&r.pos[kBody]);
  // The head of the polygon is written once, before its points.
  if (!r.started) {
    uint8_t style[6];
    SeriesStyle6(s, false, style);
    PicStyle(style, kPicDrawn);
    r.started = true;
    // A long record: its length word counts the points' bytes.
    const uint16_t bytes = uint16_t(4 * AreaPolygonPoints(s));
    *e.write++ = kOpPolygonArea;
    *e.write++ = visible ? kShown : kHidden;
    *e.write++ = uint8_t(bytes);
    *e.write++ = uint8_t(bytes >> 8);
  }
  AreaPointWrite(x, y);
}

void MarkerElementEmit(int s, bool visible, uint16_t x, uint16_t y) {
  ChartEngineState& e = E();
  SeriesRun& r = g_run.s[s];
  if (r.pos[kMarkers] == nullptr || !PointRoom(r.pos[kMarkers], 24)) return;
  RowShift(r, &x, &y);
  At at(&r.pos[kMarkers]);
  uint8_t line[3], fill[6], symbol;
  SeriesFormats(s, line, fill, &symbol);
  // Attributes go out at the first category and hold for the series, or are repeated for each
  // point that may differ.
  if (g_run.category == 0 || PointColoured(s)) {
    PicByteRecord(kOpLineColour, SeriesHasPointColours(s) ? E().colour[s] : line[0], kShown);
    PicWordRecord(kOpHatchWord, kMarkerWord, kShown);
    PicShort(kOpMarkerSymbol, symbol, kShown);
    PicWordRecord(kOpLineWidth, 0, 0);
  }
  // Axes are exchanged after the row shift, which works in unturned plot coordinates.
  if (e.horizontal) CoordExchange(&x, &y);
  // A hidden point keeps its record with flags 0.
  PicTwoWords(kOpMarker, x, y, visible && symbol != 0 ? kShown : 0);
}

// The colour of the plot frame's fill: a point of that colour would not show.
bool Invisible(int s, bool area) {
  const ChartEngineState& e = E();
  uint8_t line[3], fill[6];
  SeriesFormats(s, line, fill, nullptr);
  const bool lines = !e.effect3d && e.style[s] <= 3;
  const uint8_t colour = SeriesHasPointColours(s) ? e.colour[s] : lines ? line[0] : fill[4];
  if (colour != g_run.plotFill) return false;
  // In flat charts the one colour decides. 3-D shapes and areas must match in their line colour as
  // well, since an outline in another colour would still show.
  if (!e.effect3d && !area) return true;
  return line[0] == g_run.plotFill;
}

// SegmentClipToAxis: the part of the segment inside [low, high] along y;
// false when nothing of it is.
bool SegmentClipToAxis(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t low, int32_t high) {
  // Finds x where the line crosses the height at: from (0, 0) to (100, 200), height 100 gives 50.
  // The product is taken in 64 bits so that far-off points do not overflow, and level lines skip
  // the division.
  auto cut = [](int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t at, int32_t* ox) {
    *ox = by == ay ? ax : ax + int32_t(int64_t(bx - ax) * (at - ay) / (by - ay));
  };
  // With both ends beyond the same edge nothing is visible. Otherwise each end outside is moved
  // along the line onto the edge it crosses.
  if ((*y0 > high && *y1 > high) || (*y0 < low && *y1 < low)) return false;
  int32_t nx;
  if (*y0 > high) cut(*x0, *y0, *x1, *y1, high, &nx), *x0 = nx, *y0 = high;
  else if (*y0 < low) cut(*x0, *y0, *x1, *y1, low, &nx), *x0 = nx, *y0 = low;
  if (*y1 > high) cut(*x1, *y1, *x0, *y0, high, &nx), *x1 = nx, *y1 = high;
  else if (*y1 < low) cut(*x1, *y1, *x0, *y0, low, &nx), *x1 = nx, *y1 = low;
  return true;
}

// The unclamped coordinate of a value on axis a, for clipping.
int32_t RawCoord(int a, long double v) {
  const ChartEngineState& e = E();
  const long double base = a == 0 ? e.plotLeftReal : e.plotBottomReal;
  long double r;
  if (IsLog(a)) r = v > 0 ? Add(Mul(Sub(Log10(v), g_run.origin[a]), g_run.scale[a]), base) : base;
  else r = Add(Mul(Sub(v, g_run.origin[a]), g_run.scale[a]), base);
  // Bounded so that the difference of two results still fits 32 bits, which SegmentClipToAxis
  // depends on.
  return int32_t(Whole(r, -0x3FFFFFFF, 0x3FFFFFFF));
}

// The current point's value: read, classified, left on nothing.
struct Point {
  uint8_t cls;
  long double value;
  bool number, present, label;
};
// Reads a series' value at a category and takes it off the value stack whatever its class, so
// callers have nothing to clean up. Labels count as present, though they are not numbers.
Point PointRead(int s, int c) {
  Point p{};
  SeriesValueRead(s, c);
  p.cls = SeriesValueClass();
  VsPopFloat10(&p.value);
  p.number = p.cls == kValueNumber;
  p.label = p.cls == kValueLabel;
  p.present = p.number || p.label;
  return p;
}

// Plots one category of a line, symbol, area or high-low series. It leans on what the previous
// category left in SeriesRun, so categories must come in order, starting with 0.
void LinePointPlot(int s, int c) {
  ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  SeriesRun& r = g_run.s[s];
  const bool area = e.style[s] == kSeriesStyleArea;
  const int a = e.axis[s];
  if (c == 0) {
    AxisTransformSetup(a);
    r.prevPresent = false;
    r.prevY = g_run.base[a];
  }
  const Point p = PointRead(s, c);
  uint16_t y = 0;
  // Called for missing values too, since stacks and areas need a position at every category.
  const int clamped = AxisValueToCoord(a, p.value, p.number, s, &y);
  // The high-low line is drawn for series 0, so the low series takes over that series' colour and
  // hatch.
  if (e.seriesStyleType == 5 && s == 1) {
    e.colour[1] = e.colour[0];
    e.hatch[1] = e.hatch[0];
  }
  const uint16_t x = g_run.pointX;
  const uint8_t st = e.style[s];
  bool markerShown = p.present && st != 1;
  // A line needs a value at both ends. Style 1 has no markers and style 2 no lines.
  bool lineShown = p.present && r.prevPresent && st != 2;
  if (Invisible(s, area)) markerShown = lineShown = false;
  const uint16_t x0 = c == 0 ? x : r.prevX, y0 = c == 0 ? y : r.prevY;
  if (e.seriesStyleType == 5) {
    // High-low-close-open: a line from the high to the low, ticks for close
    // and open.
    const uint16_t tick = e.pixelScale[0];
    // Series 0 has already handled this category, so its prevY is the current high. The line goes
    // into its block, as series 1 has none for its body.
    if (s == 1 && g_run.s[0].pos[kBody] != nullptr) {
      const SeriesRun& high = g_run.s[0];
      const bool shown = p.present && high.prevNumber;
      PointElementEmit(0, shown, x, high.prevY, x, y, kOpLine);
    } else if (s == 2 || s == 3) {
      // A tick whose value lies outside the user's limits is hidden instead of being shown at the
      // edge.
      const bool shown = p.present && clamped == 0;
      const uint16_t x1 = s == 2 ? Clamp16(x + tick) : Clamp16(int32_t(x) - tick);
      PointElementEmit(s, shown, x, y, x1, y, kOpLine);
    } else if (s != 0) {
      PointElementEmit(s, lineShown, x0, y0, x, y, kOpLine);
    }
  } else if (area) {
    AreaFrame& f = r.area;
    // The frame keeps the last two points with their bases; the old one is moved along before the
    // new one goes in.
    f.prevX = f.x, f.prevY = f.y, f.prevBase = f.base;
    f.x = x, f.y = y, f.base = g_run.lastBase;
    if (c == 0) f.firstX = x, f.firstY = y, f.firstBase = g_run.lastBase;
    AreaPolygonEmit(s, true, x, y);
  } else if (c > 0) {
    int32_t cx0 = x0, cy0 = y0, cx1 = x, cy1 = y;
    bool inside = true;
    if (UserLimits(a) && lineShown) {
      // The segment between the unclamped points, cut at the plot's edges.
      cy0 = RawCoord(a, r.prevValue);
      cy1 = RawCoord(a, p.value);
      inside = SegmentClipToAxis(&cx0, &cy0, &cx1, &cy1, e.plotBottom, e.plotTop);
    }
    PointElementEmit(s, lineShown && inside, Clamp16(cx0), Clamp16(cy0), Clamp16(cx1), Clamp16(cy1), kOpLine);
  }
  if (r.pos[kMarkers] != nullptr) {
    if (area && e.effect3d) {
      // In 3-D areas the markers block holds the lines along the top, which need a previous point
      // and so begin at the second category.
      if (c > 0 && PointRoom(r.pos[kMarkers], 24)) {
        At at(&r.pos[kMarkers]);
        LineElementWrite(r.prevX, r.prevY, x, y, e.colour[s], 1, 0, e.horizontal, c == 1, true);
      }
    } else {
      MarkerElementEmit(s, markerShown, x, y);
    }
  }
  if (c < w.dataLabels[s] && r.pos[kLabels] != nullptr) {
    const ChartSeriesEntry* entry = Entry(s);
    // A series without a settings entry uses label position 0. A missing value still passes
    // through, flagged as not present.
    uint8_t* next = DataLabelWrite(r.pos[kLabels], x, x, y, s, entry != nullptr ? entry->labelPosition : 0, !p.present);
    if (next != nullptr) r.pos[kLabels] = next;
  }
  // Saved last, because the segment, the area's top line and the high-low line all use the
  // previous values.
  r.prevX = x;
  r.prevY = y;
  r.prevPresent = p.present;
  r.prevNumber = p.number;
  r.prevValue = p.number ? p.value : 0;
  if (c == 0) {
    r.firstX = x;
    r.firstY = y;
  }
  // The last point of an area finishes its shape: down to the series below if there is one,
  // otherwise as a section of its own.
  if (area && c + 1 == w.pointCount[s] && r.pos[kBody] != nullptr) {
    int below = 0;
    At at(&r.pos[kBody]);
    if (AreaSeriesBelow(s, &below)) AreaEndWrite(&r.area, below, s, 0);
    else AreaSectionWrite(&r.area, s, 0);
  }
}

// Plots one category of a bar, stack or open-close box at g_run.barX, which SeriesPlotLoop has set
// beforehand.
void BarPointPlot(int s, int c) {
  ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  SeriesRun& r = g_run.s[s];
  const int a = e.axis[s];
  if (c == 0) {
    AxisTransformSetup(a);
    if (g_run.firstOfAxis[a] < 0) g_run.firstOfAxis[a] = s;
  }
  const Point p = PointRead(s, c);
  uint16_t top = 0;
  const int clamped = AxisValueToCoord(a, p.value, p.number, s, &top);
  // Read right after placing the value: in a stack it is the top of the piece below, otherwise the
  // axis base.
  const int32_t base = g_run.lastBase;
  const uint16_t left = g_run.barX, right = Clamp16(int32_t(g_run.barX) + E().barWidth);
  bool shown = p.number;
  if (Invisible(s, false)) {
    uint8_t line[3], fill[6];
    SeriesFormats(s, line, fill, nullptr);
    // A bar in the plot's own colour goes out of sight if the first value of its fill format
    // matches that colour too.
    if (fill[0] == g_run.plotFill) shown = false;
  }
  // A piece cut to no height by the limits is hidden, as when a stack has passed the maximum and
  // its foot and top both lie on the edge.
  if (UserLimits(a) && clamped != 0 && top == Clamp16(base)) shown = false;
  if (e.plotType == 5) {
    // Open-close boxes: the open series draws the box between the close
    // coordinate and its own, into the block of the rising or falling one.
    if (s == 2) {
      // Series 2 just stores its coordinate and series 3 draws the box, so series 2 must come
      // first in each category.
      g_run.s[2].closeCoord = top;
    } else if (s == 3) {
      const uint16_t close = g_run.s[2].closeCoord;
      const bool rise = top < close;
      // The box goes into the block of series 2 if that series' coordinate is the higher one,
      // otherwise, ties included, into that of series 3.
      const int owner = rise ? 2 : 3;
      PointElementEmit(owner, shown, left, close, right, top, kOpBoxFilledOutlined);
    }
  } else {
    PointElementEmit(s, shown, left, Clamp16(base), right, top, kOpBoxFilledOutlined);
  }
  if (c < w.dataLabels[s] && r.pos[kLabels] != nullptr) {
    const ChartSeriesEntry* entry = Entry(s);
    uint8_t* next = DataLabelWrite(r.pos[kLabels], left, right, top, s, entry != nullptr ? entry->labelPosition : 0, !p.number);
    if (next != nullptr) r.pos[kLabels] = next;
  }
  if (e.joiningLines) {
    // Right edge of the previous category's bar: left 5000, width 600 and pitch 1000 give 4600. At
    // the first category the line is written as not visible.
    const uint16_t from = Clamp16(int32_t(left) + E().barWidth - E().categoryPitch);
    PointElementEmit(s, c > 0, from, r.prevTop, left, top, kOpLine);
  }
  r.prevTop = top;
}

// StackSideShift: in a stacked bar chart with series on both value axes
// the second axis' stack stands one bar width beside the first's; answers
// the bar position of series s.
uint16_t StackSideShift(int s, uint16_t categoryLeft) {
  const ChartEngineState& e = E();
  if (!Stacked() || e.plotType != 1) return categoryLeft;
  bool first = false, second = false;
  int lead = 0;
  const int end = std::min<int>(e.endSeries, kChartSeriesCount);
  for (int t = e.firstSeries; t < end; ++t) {
    if (W().pointCount[t] == 0) continue;
    // The first series with points decides which axis' stack stays at the category's left edge, so
    // axis 2 can lead as well. Series without points are ignored.
    if (lead == 0) lead = e.axis[t];
    if (e.axis[t] == 2) second = true;
    else first = true;
  }
  if (!(first && second)) return categoryLeft;
  return e.axis[s] == lead ? categoryLeft : Clamp16(int32_t(categoryLeft) + E().barWidth);
}

}  // namespace

// ------------------------------------------------------------ the loop

int SeriesPlotLoop() {
  // Sets up the write positions, then goes through the categories and, within each, through the
  // series in order. Stacks, high-low lines and open-close boxes build on the series before them,
  // so the two loops cannot change places.
  ChartEngineState& e = E();
  ChartLayoutState& l = L();
  const ChartEngineWork& w = W();
  const int16_t keepDx = e.depthX, keepDy = e.depthY;
  g_run.percent = IsPercent(1) || IsPercent(2);
  const int end = std::min<int>(e.endSeries, kChartSeriesCount);
  int withPoints = 0;
  for (int s = e.firstSeries; s < end; ++s) {
    SeriesRun& r = g_run.s[s];
    r = SeriesRun{};
    if (w.pointCount[s] == 0) continue;
    ++withPoints;
    r.pos[kBody] = ChartElementData(ChartSeriesElementSlot(s, 0));
    r.pos[kLabels] = ChartElementData(ChartSeriesElementSlot(s, 1));
    r.pos[kMarkers] = ChartElementData(ChartSeriesElementSlot(s, 2));
    // The low series draws into series 0's block, so it gets no body of its own.
    if (e.seriesStyleType == 5 && s == 1) r.pos[kBody] = nullptr;
    if (g_run.stacked3d && r.pos[kBody] != nullptr && g_run.shared[e.axis[s]] == nullptr)
      g_run.shared[e.axis[s]] = &r.pos[kBody];
  }
  // 3-D rows: the first series with points stands at the back, each
  // further one a row pitch nearer; the last row's front is the plot's.
  if (e.rows3d && withPoints > 0) {
    const int32_t n = withPoints;
    const int32_t dx = keepDx / n, dy = keepDy / n;
    // Rows take two thirds of their share of the depth and the rest becomes gaps. With depth 900
    // and 3 rows the share is 300, a row 200 deep and the pitch 350, so the rows are shifted by 0,
    // -350 and -700. A single row fills the depth, which also avoids dividing by n - 1.
    const int32_t depthX = n > 1 ? (dx / 3) * 2 : dx, depthY = n > 1 ? (dy / 3) * 2 : dy;
    const int32_t pitchX = n > 1 ? dx + (dx - depthX) / (n - 1) : dx;
    const int32_t pitchY = n > 1 ? dy + (dy - depthY) / (n - 1) : dy;
    g_run.depthX = uint16_t(depthX);
    g_run.depthY = uint16_t(depthY);
    int k = 0;
    for (int s = e.firstSeries; s < end; ++s) {
      if (w.pointCount[s] == 0) continue;
      g_run.s[s].rowAddX = -int32_t(keepDx) + (n - 1 - k) * pitchX + depthX;
      g_run.s[s].rowAddY = -int32_t(keepDy) + (n - 1 - k) * pitchY + depthY;
      ++k;
    }
  }
  const int categories = w.largestPointCount;
  uint16_t categoryLeft = l.firstBarLeft;
  g_run.pointX = l.firstBarLeft;
  for (int c = 0; c < categories; ++c) {
    g_run.category = c;
    e.category = uint16_t(c);
    // Totals must be ready before the category's first point is placed.
    if (g_run.percent) PercentTotals(c);
    // Stacks start again at each category, on the base in coordinates and from zero in value
    // space.
    for (int a = 0; a < 3; ++a)
      for (int sg = 0; sg < 2; ++sg)
        for (int k = 0; k < 2; ++k) {
          g_run.top[a][sg][k] = g_run.base[a];
          g_run.sum[a][sg][k] = 0;
        }
    if (e.axisLayout == 1) g_run.barX = categoryLeft;
    else g_run.barX = categoryLeft;
    if (e.axisLayout == 2) {
      // XY charts take their position from the X series' value at this category, so points need
      // not be evenly spaced. A cell that is not a number is placed as 0.
      SeriesValueRead(kGraphSeriesX, c);
      const uint8_t cls = SeriesValueClass();
      long double v = 0;
      VsPopFloat10(&v);
      AxisTransformSetup(0);
      if (UserLimits(0)) AxisClampValue(0, IsLog(0), &v);
      uint16_t x = MapValue(0, cls == kValueNumber ? v : 0);
      if (x == 0) x = e.plotLeft;
      g_run.pointX = x;
    }
    for (int s = e.firstSeries; s < end; ++s) {
      if (w.pointCount[s] == 0) continue;
      e.rowX = int16_t(std::clamp<int32_t>(g_run.s[s].rowAddX, -32768, 32767));
      e.rowY = int16_t(std::clamp<int32_t>(g_run.s[s].rowAddY, -32768, 32767));
      if (w.pointCount[s] > c) {
        if (e.plotType != 0) {
          // All the stack's series share the category's left edge, except those moved beside it
          // for the other value axis.
          if (e.rows3d || Stacked()) g_run.barX = StackSideShift(s, categoryLeft);
          BarPointPlot(s, c);
        } else {
          LinePointPlot(s, c);
        }
      }
      // Advances even where the series has no value in this category, so the bars after it stay in
      // their places.
      if (e.plotType != 0 && !Stacked() && !e.rows3d) g_run.barX = Clamp16(int32_t(g_run.barX) + E().barWidth);
    }
    // Bars and evenly spaced points move on by one pitch; XY points get a new position from their
    // value.
    if (e.plotType != 0) categoryLeft = Clamp16(int32_t(categoryLeft) + E().categoryPitch);
    else if (e.axisLayout != 2) g_run.pointX = Clamp16(int32_t(g_run.pointX) + E().categoryPitch);
  }
  e.depthX = keepDx;
  e.depthY = keepDy;
  // Cleared so that what is drawn later is not shifted by the last row's offset.
  e.rowX = e.rowY = 0;
  return 0;
}

// Runs a whole category chart: metrics, zero lines, series blocks, points, axis lines. Zero lines
// come before the points because they also set the bases the points stand on.
int chartlayout::CategoryPlotRun() {
  ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  // 3-D stacks put their series into drawing order first, working on a copy that is then written
  // back to the engine.
  if (e.effect3d && e.plotType == 1 && e.spacingType == 3) {
    uint8_t order[kChartSeriesCount];
    for (int s = 0; s < kChartSeriesCount; ++s) order[s] = e.order[s];
    StackSeriesOrder3D(order, kChartSeriesCount, e.axis, w.pointCount);
    for (int s = 0; s < kChartSeriesCount; ++s) e.order[s] = order[s];
  }
  ChartPlotMetrics();
  g_run = PlotRun{};
  // Clearing the state leaves 0, which is a valid series number, so -1 marks an axis without a
  // first series.
  g_run.firstOfAxis[0] = g_run.firstOfAxis[1] = g_run.firstOfAxis[2] = -1;
  g_run.stacked3d = e.effect3d && e.plotType == 1 && e.spacingType == 3;
  uint8_t frame[6];
  PartStyle(kChartPartPlotFrame, 0, frame);
  g_run.plotFill = frame[4];
  ZeroLinesPlot();
  // The run ends here if no series in the range has points; the zero lines are written by then.
  if (SeriesElementsBegin() == 0) {
    bool any = false;
    const int end = std::min<int>(e.endSeries, kChartSeriesCount);
    for (int s = e.firstSeries; s < end; ++s) any |= w.pointCount[s] != 0;
    if (!any) return kChartStepDone;
  }
  CategoryPitch();
  SeriesPlotLoop();
  AxisLinesDraw();
  // Sorting waits until all boxes are in their axis' shared block.
  if (g_run.stacked3d) {
    StackBoxesSort3D(1);
    StackBoxesSort3D(2);
  }
  return kChartStepDone;
}

// Runs the category plot twice over the same series, first for bars and then for the rest. Series
// that are not wanted are hidden by a point count of 0, and the true counts come back at the end.
int chartlayout::MixedPlotRun() {
  ChartEngineState& e = E();
  ChartEngineWork& w = W();
  uint16_t counts[kChartSeriesCount];
  std::memcpy(counts, w.pointCount, sizeof counts);
  // Style 8 marks the bar series; the others are left out of the first pass.
  for (int s = 0; s < kChartSeriesCount; ++s)
    if (e.style[s] != 8) w.pointCount[s] = 0;
  bool bars = false;
  for (int s = 0; s < kChartSeriesCount; ++s) bars |= w.pointCount[s] != 0;
  e.plotType = e.axisLayout = e.seriesStyleType = 1;
  e.spacingType = e.stacked ? 3 : 1;
  if (bars) CategoryPlotRun();
  for (int s = 0; s < kChartSeriesCount; ++s) w.pointCount[s] = e.style[s] != 8 ? counts[s] : 0;
  e.plotType = 0;
  e.axisLayout = e.seriesStyleType = 7;
  e.spacingType = e.stacked ? 3 : 0;
  // Without bars the first run is skipped, so metrics, pitch and axis lines are done here under
  // the second pass' types.
  if (!bars) {
    ChartPlotMetrics();
    CategoryPitch();
    AxisLinesDraw();
  }
  CategoryPlotRun();
  std::memcpy(w.pointCount, counts, sizeof counts);
  // Opens the series range to all series again for the steps that follow.
  e.firstSeries = 0;
  e.endSeries = kChartSeriesCount;
  return kChartStepDone;
}
