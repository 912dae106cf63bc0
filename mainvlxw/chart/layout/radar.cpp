// The radar step of the chart engine: a spoke per category with its label,
// rings of tick marks across the spokes with the value axis' scale labels,
// and every series as a closed figure of lines, markers or areas around
// the centre.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chartpart.h"
#include "layout_internal.h"
#include "valstack.h"

using namespace chartlayout;

namespace {

constexpr uint8_t kOpLine = 144, kOpPolygon = 153, kOpMarker = 156, kOpLineColour = 131, kOpHatchWord = 141,
                  kOpMarkerSymbol = 14, kOpLineWidth = 133;
constexpr uint16_t kMarkerWord = 460;
// The two flag bytes differ in bit 0x20 alone, which kHidden leaves clear.
constexpr uint8_t kShown = 0xA0, kHidden = 0x80;
constexpr int kSlotSpokes = 187, kKindSpokes = 20;
constexpr int kSlotMajor = 15, kKindMajor = 38, kSlotMinor = 18, kKindMinor = 39;
constexpr int kSlotSpokeLabels = 195, kSlotScaleLabels = 188, kKindScaleLabels = 21;
constexpr int kSlotAxisTitle = 190;
constexpr int kValueAxis = 1;
constexpr int kPlacePlot = 3;
constexpr uint8_t kAlignLeftOf = 27, kAlignRightOf = 11, kAlignTitle = 13;
constexpr int kPicRight = 65534;

// What one series carries from spoke to spoke. The three pointers are write cursors into its
// blocks, moved on after each record; a null one means nothing is written there.
struct RadarSeries {
  bool points;
  // An area series sets this even where its value is missing, so that its polygon goes on without
  // a gap.
  bool prevPresent;
  int32_t prevX, prevY;
  int32_t belowX, belowY;   // this series' point at the previous spoke, for the area above it
  // Number for the next element record of the body. It alternates between 1 and 25 + 3 * s, so
  // series 2 writes 1, 31, 1, 31 and so on.
  uint16_t segment;
  uint8_t* body;
  uint8_t* markers;
  uint8_t* labels;
};

// State shared by the helpers here. RadarChartRun clears it and fills in the geometry before
// RadarPlot reads it; the radius and tick are in vertical units.
struct RadarRun {
  int32_t cx, cy, r, tick;
  // Width of the output over its height. Horizontal offsets are divided by it, so with 2 a radius
  // of 1000 reaches 500 units sideways and 1000 upwards.
  long double aspect;
  uint16_t top;
  RadarSeries s[kChartSeriesCount];
  // Series drawn in this colour would not stand out from the plot, so their lines and markers are
  // left out and their polygons hidden.
  uint8_t plotFill;
};
RadarRun g_radar;

// Gives up the whole run by exception when n bytes are not free, so callers ask for a group's full
// size before writing its first record.
void Need(uint32_t n) {
  if (!Room(n)) throw ChartEngineExit{};
}

void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t flags) {
  Need(10);
  PicFourWords(kOpLine, Clamp16(x0), Clamp16(y0), Clamp16(x1), Clamp16(y1), flags);
}

// Writes at the engine's current write position. The caller points e.write into a block first and
// takes the advanced position back afterwards.
void LineFormat(int part, int index) {
  uint8_t colour, style, width;
  PartLine(part, index, &colour, &style, &width);
  Need(9);
  PicByteRecord(kOpLineColour, colour, kShown);
  // The flags come out as 0x20 here, since the mask removes the top bit of 0xA0.
  PicShort(4, style, kShown & ~0x80);
  PicWordRecord(kOpLineWidth, width, kShown);
}

// The point at radius r on the spoke of angle theta.
void At(long double r, long double theta, int32_t* x, int32_t* y) {
  // An aspect of zero counts as 1, which keeps the division below defined.
  const long double a = g_radar.aspect == 0 ? 1 : g_radar.aspect;
  *x = g_radar.cx + int32_t(std::lround(double(r * std::cos(theta) / a)));
  *y = g_radar.cy + int32_t(std::lround(double(r * std::sin(theta))));
}

bool Marks(uint8_t bit) { return (Setting(kChartSetAxisFlags + kValueAxis) & bit) != 0; }

// Fills in the engine's text state and writes the text at e.write, which the caller must already
// have set. With fromSource the text is fetched through ChartTextSource, otherwise the one already
// in the layout state's label is measured.
void TextAt(int slot, int textClass, int index, int32_t x, int32_t y, uint8_t alignment, int32_t limit, bool drawn,
            bool fromSource, int notFirst) {
  ChartEngineState& e = E();
  uint8_t* block = ChartElementData(slot);
  if (block == nullptr) return;
  (void)block;
  ChartTextStyle(textClass, index);
  e.text.angle = 0;
  e.text.alignment = alignment;
  e.text.x = Clamp16(x);
  e.text.y = Clamp16(y);
  e.text.limit = std::max<int32_t>(limit, 0);
  int width = 0;
  if (fromSource) {
    width = ChartTextSource(notFirst, index, 0, textClass);
    // At the end of the texts, or without a range for them, no text is written.
    if (ChartTextStatus() == kChartTextEnd || ChartTextStatus() == kChartTextNoRange) return;
  } else {
    width = ChartTextMeasure(L().label, L().labelLength);
  }
  e.text.width = width;
  // Read after the text has been fetched. An empty text, or one the caller wants suppressed, is
  // still written but marked as not drawn.
  e.text.drawn = drawn && L().labelLength > 0;
  // Too little room drops this one text and lets the chart go on, unlike Need.
  if (Room(64)) ChartTextWrite(textClass, index, 1, 1);
}

// Repeats colour, hatch, symbol and width before each marker, so a point with its own colour needs
// no special case.
void MarkerWrite(int s, int32_t x, int32_t y) {
  RadarSeries& r = g_radar.s[s];
  if (r.markers == nullptr) return;
  ChartEngineState& e = E();
  e.write = r.markers;
  uint8_t line[3], fill[6], symbol;
  SeriesFormats(s, line, fill, &symbol);
  if (!Room(20)) throw ChartEngineExit{};
  PicByteRecord(kOpLineColour, SeriesHasPointColours(s) ? e.colour[s] : line[0], kShown);
  PicWordRecord(kOpHatchWord, kMarkerWord, kShown);
  PicShort(kOpMarkerSymbol, symbol, kShown);
  PicWordRecord(kOpLineWidth, 0, 0);
  // Symbol 0 stands for no marker: the record is written with its flags at zero.
  PicTwoWords(kOpMarker, Clamp16(x), Clamp16(y), symbol != 0 ? kShown : 0);
  r.markers = e.write;
}

// RadarPlot: 1 without drawing when there are fewer than three spokes.
int RadarPlot() {
  ChartEngineState& e = E();
  const ChartEngineWork& w = W();
  const int n = w.largestPointCount;
  if (n < 3) return 1;
  const bool labels = ChartRangePresent(kGraphSeriesX) != 0;
  if (labels) ChartElementBegin(kSlotSpokeLabels, kChartKindCategoryLabels);
  // At least 1, because the category number is divided by it further down.
  const int interval = std::max<int>(1, SettingWord(kWordSkipX));
  const long double lo = w.scaleMin[kValueAxis], hi = w.scaleMax[kValueAxis], step = w.step[kValueAxis];
  const bool logarithmic = AxisModeOf(kValueAxis) == kAxisLogarithmic;
  const bool percent = AxisModeOf(kValueAxis) == kAxisPercent;
  // Number of scale steps between the limits: 0 to 100 in steps of 20 gives 5. When it is 0, tick
  // marks, scale labels and the axis title are all left out.
  const int k = step > 0 ? int(std::lround(double((hi - lo) / step))) : 0;
  // Units of radius per unit of value. Equal limits give 0, which puts all points at the centre
  // instead of dividing by zero.
  const long double f = hi == lo ? 0 : g_radar.r / (hi - lo);
  const long double turn = 2 * M_PI / n;
  const int32_t R = g_radar.r, T = g_radar.tick;
  if (k > 0) {
    if (Marks(kMarkMajorTicks)) ChartElementBegin(kSlotMajor, kKindMajor);
    if (Marks(kMarkMinorTicks)) ChartElementBegin(kSlotMinor, kKindMinor);
    ChartElementBegin(kSlotScaleLabels, kKindScaleLabels);
  }
  // Records for different blocks are interleaved in the loop below, so each block has its own
  // cursor, loaded into e.write before writing and saved after.
  uint8_t* spokes = ChartElementBegin(kSlotSpokes, kKindSpokes);
  if (spokes != nullptr) {
    e.write = spokes;
    LineFormat(kChartPartAxis35, kValueAxis);
    spokes = e.write;
  }
  uint8_t* labelAt = nullptr;
  uint8_t* major = ChartElementData(kSlotMajor);
  uint8_t* minor = ChartElementData(kSlotMinor);
  // The commas keep all three actions under the one condition; as separate statements the last two
  // would also run for a null block.
  if (major != nullptr) e.write = major, LineFormat(kChartPartAxis4, kValueAxis), major = e.write;
  if (minor != nullptr) e.write = minor, LineFormat(kChartPartAxis36, kValueAxis), minor = e.write;
  // The series' blocks and their style.
  for (int s = 0; s < kChartSeriesCount; ++s) {
    RadarSeries& rs = g_radar.s[s];
    rs = RadarSeries{};
    rs.points = w.pointCount[s] != 0;
    if (!rs.points) continue;
    rs.segment = 1;
    // Markers and labels get their cursors here, while the body is opened at the first spoke,
    // where its style is written.
    rs.markers = ChartElementData(ChartSeriesElementSlot(s, 2));
    rs.labels = ChartElementData(ChartSeriesElementSlot(s, 1));
  }
  // One pass more than there are spokes: at i == n the angle and category are those of spoke 0
  // again. The tests for i < n keep spokes, ticks, labels and markers from being written twice.
  for (int i = 0; i <= n; ++i) {
    // Starts straight up and goes clockwise. With four categories the spokes point up, right, down
    // and left.
    const long double theta = M_PI / 2 - (i == n ? 0 : i) * turn;
    e.category = uint16_t(i == n ? 0 : i);
    int32_t ex, ey;
    At(R, theta, &ex, &ey);
    if (i < n && spokes != nullptr) {
      e.write = spokes;
      Line(g_radar.cx, g_radar.cy, ex, ey, kShown);
      spokes = e.write;
    }
    if (i < n && labels && i < w.categoryLabels) {
      int32_t lx, ly;
      At(R + 3 * T, theta, &lx, &ly);
      // Labels left of the centre end at their point and may use the room from the left edge; the
      // others start there and may run to the right edge, so lx = 40000 leaves 25534 units.
      const bool left = lx < g_radar.cx;
      // Fetched once; later spokes go on from the saved cursor.
      if (i == 0) labelAt = ChartElementData(kSlotSpokeLabels);
      if (labelAt != nullptr) {
        e.write = labelAt;
        // Labels passed over by the interval also go through here, marked not drawn, so the text
        // source is asked once for each category. Interval 3 shows categories 0, 3 and 6.
        TextAt(kSlotSpokeLabels, kTextCategoryLabel, 0, lx, ly, left ? kAlignLeftOf : kAlignRightOf,
               left ? lx : kPicRight - lx, i % interval == 0, true, i != 0);
        labelAt = e.write;
      }
    }
    // Rings of tick marks across the spoke, from its end inwards.
    if (k > 0 && i < n) {
      // Direction at right angles to the spoke, along which the tick marks lie.
      const long double cs = std::cos(theta + M_PI / 2), sn = std::sin(theta + M_PI / 2);
      for (int u = k; u >= 1; --u) {
        int32_t tx, ty;
        At(static_cast<long double>(u) * R / k, theta, &tx, &ty);
        // Rings alternate from the outer end inwards: with k = 5, rings 5, 3 and 1 are major, 4
        // and 2 minor. The centre gets no mark.
        const bool isMajor = (k - u) % 2 == 0;
        uint8_t** block = isMajor ? &major : &minor;
        if (*block == nullptr) continue;
        const int32_t half = (isMajor ? 2 : 1) * T;
        const long double a = g_radar.aspect == 0 ? 1 : g_radar.aspect;
        // The sideways part is divided by the aspect as in At, so marks keep their length on the
        // output whatever the spoke's angle.
        const int32_t dx = int32_t(std::lround(double(half * cs / a))), dy = int32_t(std::lround(double(half * sn)));
        e.write = *block;
        Line(tx - dx, ty - dy, tx + dx, ty + dy, kShown);
        *block = e.write;
      }
    }
    // Title and scale labels belong to the first spoke, so they are written once.
    if (k > 0 && i == 0) {
      const char* title = nullptr;
      if (ChartTextPresent(kTextAxisTitle, kValueAxis, &title) && ChartElementBegin(kSlotAxisTitle, kChartKindText)) {
        e.write = ChartElementData(kSlotAxisTitle);
        TextAt(kSlotAxisTitle, kTextAxisTitle, kValueAxis, e.plotLeft, g_radar.top, kAlignTitle, kPicRight - e.plotLeft,
               true, true, 0);
      }
      const uint16_t labelInterval = SettingWord(kWordSkipY);
      uint8_t* block = ChartElementData(kSlotScaleLabels);
      // Counts the major rings still to come, reaching 0 at the innermost one, so that ring is
      // labelled for any interval. With k = 10 and interval 3 the count runs 4, 3, 2, 1, 0 and
      // labels rings 8 and 2.
      int countdown = (k + 1) / 2 - 1;
      for (int u = k; u >= 1 && block != nullptr && labelInterval != 0; --u) {
        const bool isMajor = (k - u) % 2 == 0;
        if (!isMajor && !logarithmic) continue;
        // The outermost ring takes the limit itself, free of the rounding that adding up steps
        // could bring.
        long double value = u == k ? hi : lo + u * step;
        // Logarithmic limits and steps are exponents, so 2 is labelled as 100.
        if (logarithmic) value = std::pow(10.0L, value);
        const int power = E().scalePower[kValueAxis];
        // With a scale power of 3, 45000 is labelled as 45.
        if (power != 0) value /= std::pow(10.0L, power);
        const bool shown = countdown % labelInterval == 0;
        --countdown;
        if (!shown) continue;
        int32_t tx, ty;
        At(static_cast<long double>(u) * R / k, theta, &tx, &ty);
        // Has to be set before the call, since TextAt takes no value of its own.
        L().labelValue = value;
        e.write = block;
        TextAt(kSlotScaleLabels, kTextNumberLabel, kValueAxis, tx + 3 * T, ty, kAlignRightOf, R, true, true, 0);
        block = e.write;
      }
    }
    // The series at this spoke.
    long double areaSum = 0, stackSum = 0, totalPos[2] = {0, 0}, totalNeg[2] = {0, 0};
    if (percent) {
      for (int s = 0; s < kChartSeriesCount; ++s) {
        if (!g_radar.s[s].points || i >= w.pointCount[s]) continue;
        CellAddr from, to;
        if (!SeriesRangeOf(s, kSeriesRoleData, &from, &to)) continue;
        const unsigned rows = CellAddrRow(to) - CellAddrRow(from) + 1;
        const int c = i == n ? 0 : i;
        // Values run down the rows of a column before going on to the next one: in a range of 3
        // rows, value 4 is in the second column, second row.
        CellPushValueAt(MakeCellAddr(CellAddrColumn(from) + unsigned(c) / rows, CellAddrSheet(from),
                                     CellAddrRow(from) + unsigned(c) % rows));
        long double v = 0;
        // The from-cell flag is masked out before comparing types. Whatever is not a number is
        // dropped, so the value stack ends at its former height.
        if ((VsTopType() & ~kVsFromCell) == kVsNumber) VsPopFloat10(&v);
        else VsDropOne();
        const int kind = e.style[s] == kSeriesStyleArea ? 1 : 0;
        if (v >= 0) totalPos[kind] += v;
        else totalNeg[kind] += v;
      }
    }
    int32_t belowX, belowY, belowPrevX = 0, belowPrevY = 0;
    // Floor of the lowest area: the radius of value zero, or the centre if the scale starts above
    // zero. With limits -50 to 50 and a radius of 1000 that is 500.
    At(lo > 0 ? 0 : (std::max<long double>(lo, 0) - lo) * f, theta, &belowX, &belowY);
    bool haveBelow = false;
    for (int s = 0; s < kChartSeriesCount; ++s) {
      RadarSeries& rs = g_radar.s[s];
      if (!rs.points) continue;
      const bool area = e.style[s] == kSeriesStyleArea;
      // The closing pass reads the first value again from its own cursor.
      SeriesValueRead(s, i == n ? 0 : i);
      const uint8_t cls = SeriesValueClass();
      long double v = 0;
      VsPopFloat10(&v);
      // The series ends here for this spoke and all later ones. The value has been popped already,
      // so leaving early does not unbalance the stack.
      if (cls == kValueEnd || cls == kValueNoRange) {
        rs.points = false;
        continue;
      }
      bool present = true;
      if (cls == kValueNumber) {
        // Areas stack whether or not the chart is stacked; lines and markers do so in stacked
        // charts with values of zero or more.
        if (area) v = areaSum = areaSum + v;
        else if (e.stacked && v >= 0) v = stackSum = stackSum + v;
        if (percent) {
          const int kind = area ? 1 : 0;
          const long double total = v >= 0 ? totalPos[kind] : totalNeg[kind];
          // Share of the total of the same sign: 30 out of 120 gives 25, and -30 out of -60 gives
          // 50.
          v = total == 0 ? 0 : v / total * 100;
          if (v < 0 && total != 0) v = -v;
        } else {
          if (logarithmic) v = v > 0 ? std::log10(v) : lo;
          // Stacked and area values are held at the scale's limits, while a free-standing value
          // outside them counts as missing.
          if (area || (e.stacked && v >= 0)) v = std::clamp(v, lo, hi);
          else if (v < lo || v > hi) present = false;
        }
      } else if (area) {
        // A gap adds nothing to the running sum, yet the polygon still needs a point at this
        // spoke.
        v = areaSum;
        if (logarithmic) v = v > 0 ? std::log10(v) : lo;
        v = std::clamp(v, lo, hi);
      } else {
        present = false;
      }
      int32_t x = 0, y = 0;
      if (present || area) {
        At((v - lo) * f, theta, &x, &y);
        // A line or marker point that falls on the centre counts as missing, so no line is drawn
        // to it or from it.
        if (!area && x == g_radar.cx && y == g_radar.cy) {
          x = y = 0;
          present = false;
        }
      }
      uint8_t line[3], fill[6], symbol;
      SeriesFormats(s, line, fill, &symbol);
      const uint8_t colour = area ? fill[4] : line[0];
      // A line needs both its ends, so a missing value removes the segments on either side of it.
      const bool visible = colour != g_radar.plotFill && present && rs.prevPresent;
      uint8_t style[6];
      std::memcpy(style, fill, sizeof style);
      // Lines keep the fill's last three style values and replace the first three with their own.
      if (!area) std::memcpy(style, line, 3);
      const uint8_t st = e.style[s];
      if (i == 0) {
        rs.body = ChartElementBegin(ChartSeriesElementSlot(s, 3), kChartKindRadarSeries);
        if (rs.body != nullptr) {
          e.write = rs.body;
          Need(18);
          PicStyle(style, kShown);
          rs.body = e.write;
        }
      } else if (rs.body != nullptr) {
        e.write = rs.body;
        if ((st == 0 || st == 1) && visible) {
          Need(4 + 18 + 10);
          PicElementRecord(rs.segment, kPicPartCodeFlags);
          PicStyle(style, kShown);
          Line(x, y, rs.prevX, rs.prevY, kShown);
        } else if (st == kSeriesStyleArea && rs.prevPresent) {
          // Room for the whole group: element record 4, style 18, polygon 24 (a 4-byte head and
          // five points of 4 bytes), element record 4 and two lines of 10.
          Need(4 + 18 + 24 + 4 + 20);
          PicElementRecord(rs.segment, kPicPartCodeFlags);
          PicStyle(style, kShown);
          uint8_t* at = e.write;
          *at++ = kOpPolygon;
          *at++ = colour != g_radar.plotFill ? kShown : kHidden;
          *at++ = 20;
          *at++ = 0;
          // Goes from the previous point to this one and back along the floor, whose point at this
          // spoke is given twice to make five. The floor is the area below if there is one,
          // otherwise the base stored at the previous spoke.
          const int32_t pts[10] = {rs.prevX, rs.prevY, x, y, belowX, belowY, belowX, belowY,
                                   haveBelow ? belowPrevX : rs.belowX, haveBelow ? belowPrevY : rs.belowY};
          for (int32_t p : pts) {
            const uint16_t q = Clamp16(p);
            *at++ = uint8_t(q);
            *at++ = uint8_t(q >> 8);
          }
          e.write = at;
          PicElementRecord(1, kPicPartCodeFlags);
          Line(x, y, rs.prevX, rs.prevY, kShown);
          Line(belowX, belowY, haveBelow ? belowPrevX : rs.belowX, haveBelow ? belowPrevY : rs.belowY, kShown);
        }
        rs.body = e.write;
        rs.segment = rs.segment == 1 ? uint16_t(25 + 3 * s) : 1;
      }
      if ((st == 0 || st == 2) && present && colour != g_radar.plotFill && i < n) MarkerWrite(s, x, y);
      if (i < n && i < w.dataLabels[s] && rs.labels != nullptr) {
        // A point has no width, so x serves as both left and right edge. A null answer leaves the
        // label cursor where it was.
        uint8_t* next = DataLabelWrite(rs.labels, Clamp16(x), Clamp16(x), Clamp16(y), s, 0, !present);
        if (next != nullptr) rs.labels = next;
      }
      if (area) {
        // This series is the floor of the next area series at this spoke.
        belowPrevX = rs.prevX;
        belowPrevY = rs.prevY;
        rs.belowX = belowX;
        rs.belowY = belowY;
        belowX = x;
        belowY = y;
        haveBelow = i > 0;
      }
      rs.prevX = x;
      rs.prevY = y;
      rs.prevPresent = present || area;
    }
  }
  return 0;
}

}  // namespace

// Lays out the square the radar stands in, runs RadarPlot and puts the engine's plot edges back.
// Without an output, or with a right or top edge of 0xFFFF, it draws nothing and reports the step
// done.
int chartlayout::RadarChartRun() {
  ChartEngineState& e = E();
  ChartEngineWork& w = W();
  const ChartDrawRequest* request = ChartCurrentRequest();
  const ChartOutputArea* out = request != nullptr ? request->output : nullptr;
  if (out == nullptr || uint16_t(out->x1) == 0xFFFF || uint16_t(out->y1) == 0xFFFF) return kChartStepDone;
  g_radar = RadarRun{};
  e.firstSeries = 0;
  e.endSeries = kChartSeriesCount;
  e.plotType = e.axisLayout = e.seriesStyleType = 0;
  if (SeriesElementsBegin() == 0) {
    bool any = false;
    for (int s = 0; s < kChartSeriesCount; ++s) any |= w.pointCount[s] != 0;
    if (!any) return kChartStepDone;
  }
  uint8_t frame[6];
  PartStyle(kChartPartPlotFrame, 0, frame);
  g_radar.plotFill = frame[4];
  if (ChartTextPresent(kTextAxisTitle, kValueAxis, nullptr)) {
    ChartTextStyle(kTextAxisTitle, kValueAxis);
    // Makes room for the axis title by lowering the top edge by a line height, at most 16384.
    e.plotTop = Clamp16(int32_t(e.plotTop) - std::min(ChartLineHeight(), 16384));
  }
  // Edges placed by the user replace all four, including the top just lowered for the title.
  if (PlacedByUser(kPlacePlot)) e.plotLeft = w.plotLeft, e.plotBottom = w.plotBottom, e.plotRight = w.plotRight, e.plotTop = w.plotTop;
  ChartPlotMetrics();
  // Taken before squaring, so the title stays at the top of the full plot area.
  g_radar.top = e.plotTop;
  const uint16_t keep[4] = {e.plotLeft, e.plotBottom, e.plotRight, e.plotTop};
  uint16_t r[4] = {e.plotLeft, e.plotBottom, e.plotRight, e.plotTop};
  PieRectSquare(r);
  // The square stays in the work area's edges, while the engine's own edges return to the kept
  // ones at the end.
  w.plotLeft = r[0], w.plotBottom = r[1], w.plotRight = r[2], w.plotTop = r[3];
  g_radar.cx = r[0] + (r[2] - r[0]) / 2;
  g_radar.cy = r[1] + (r[3] - r[1]) / 2;
  const bool heightCut = (r[3] - r[1]) < (keep[3] - keep[1]);
  // Either way the radius is at most half the square's height, because At uses it unscaled for the
  // vertical direction.
  g_radar.r = heightCut ? (r[3] - r[1]) / 2 : (r[2] - r[0]) / 2;
  if (!heightCut) g_radar.r = std::min<int32_t>(g_radar.r, (r[3] - r[1]) / 2);
  // A thirty-second of the radius: 3200 gives 100.
  g_radar.tick = g_radar.r >> 5;
  const int32_t dx = out->x1 - out->x0, dy = out->y1 - out->y0;
  g_radar.aspect = dy == 0 ? 1 : (long double)dx / dy;
  const int result = RadarPlot();
  e.plotType = e.axisLayout = e.seriesStyleType = 8;
  e.plotLeft = keep[0], e.plotBottom = keep[1], e.plotRight = keep[2], e.plotTop = keep[3];
  ChartPlotMetrics();
  // Fewer than three categories stop the chart; otherwise it goes on to the next step.
  return result == 1 ? kChartStepStop : kChartStepNext;
}
