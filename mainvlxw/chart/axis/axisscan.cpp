// The scan of the chart's series for each axis' data range and the point
// counts of every series: plain values per series, and per category the
// sums of the stacked series (positive and negative parts apart).
#include <vector>

#include "celladdr.h"
#include "chartaxis.h"
#include "chartengine.h"
#include "chartset.h"
#include "nameitem.h"
#include "refrecord.h"
#include "valstack.h"
#include "vsreal.h"

using namespace vsreal;

namespace {

// Each kind is a bit of its own, so that the scan can keep the set of stacked kinds in one mask.
constexpr uint8_t kKindBar = 8, kKindArea = 4, kKindOther = 1;
constexpr int kEnginePie = 4, kEngineHlco = 5, kEngineXY = 2;

uint8_t Setting(int n) {
  const ChartSettings* c = ChartEngineSettings();
  return c != nullptr && n >= 0 && n < kChartImageBytes ? c->image[n] : 0;
}

// One cell of a series: a value, or nothing (blank, ERR, NA).
struct Point {
  bool value;
  long double v;
};

// The cells of a series' data range, at most 32,766; false when the series
// has no plain cell range. Reversed corners read nothing.
bool SeriesPoints(int item, std::vector<Point>* out) {
  out->clear();
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return false;
  const NameItemData* name = GraphNameLookup(ChartItemSlot(item, kGraphSubData), c->ownerFile, c);
  if (name == nullptr || name->record == nullptr) return false;
  const uint8_t kind = name->record->kind & kRefKindMask;
  if (kind != kRefRange && kind != kRefRangeName && kind != kRefCallerRange) return false;
  // Down each column, column by column, sheet by sheet.
  const CellAddr a = name->record->start, b = name->record->end;
  for (unsigned sheet = CellAddrSheet(a); sheet <= CellAddrSheet(b); ++sheet) {
    for (unsigned col = CellAddrColumn(a); col <= CellAddrColumn(b); ++col) {
      for (unsigned row = CellAddrRow(a); row <= CellAddrRow(b); ++row) {
        // A range that is too long is cut off here and still counts as present.
        if (out->size() >= kSeriesPointsMax) return true;
        // Each push is matched by the Pop or the VsDropOne below, so the value stack keeps its
        // depth however many cells are read.
        CellPushValueAt(MakeCellAddr(col, sheet, row));
        const uint8_t type = uint8_t(VsTopType() & ~kVsFromCell);
        Point p{false, 0};
        if (type == kVsNumber) {
          p.value = true;
          p.v = Pop();
        } else {
          VsDropOne();
          // A label counts as 0; blanks, ERR and NA are no values.
          if (type & kVsMaskText) p.value = true;
        }
        // A cell without a value keeps its place in the list, because the index is the category
        // under which the series are stacked.
        out->push_back(p);
      }
    }
  }
  return true;
}

// The flag marks the first value; without it the initial 0 would slip into a range such as 5 to 9.
struct Range {
  bool any = false;
  long double lo = 0, hi = 0;
  void Take(long double v) {
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
};

// Bars stack with bars and areas with areas; series of the remaining styles form one common stack.
uint8_t StackKind(int s) {
  const uint8_t style = ChartEngine().style[s];
  return style == kKindBar ? kKindBar : style == kSeriesStyleArea ? kKindArea : kKindOther;
}

// One user limit is enough. Limits on the X axis count only in XY charts, the only ones that scale
// it.
bool UserLimits(int a) {
  if (a == 0 && ChartEngine().engineType != kEngineXY) return false;
  return (Setting(kChartSetAxisFlags + a) & (kAxisUserMin | kAxisUserMax)) != 0;
}

long double UserValue(int a, int k) {
  const ChartSettings* c = ChartEngineSettings();
  return c != nullptr ? ChartSettingReal(c, 3 * k + a) : 0;
}

}  // namespace

// Fills the data ranges and point counts that AxisScale and AxisInUse read, so it has to run
// before them. The slot after the last series holds the X range. The answer is 1 when a user
// maximum lies below the user minimum, but the scan is completed all the same.
int AxisDataScan() {
  ChartEngineState& e = ChartEngine();
  ChartEngineWork* w = ChartEngineWorkRecord();
  std::vector<Point> series[kChartSeriesCount + 1];
  bool present[kChartSeriesCount + 1];
  for (int s = 0; s <= kChartSeriesCount; ++s) present[s] = SeriesPoints(s, &series[s]);
  // In XY charts the X axis takes series A's range when the X range is
  // missing.
  if (e.engineType == kEngineXY && !present[kChartSeriesCount] && present[0]) {
    series[kChartSeriesCount] = series[0];
    present[kChartSeriesCount] = true;
  }
  // Spacing type 3 stacks every kind present. Area series also stack under the other types unless
  // the chart has 3D rows, so a bar and an area series there set only the area bit.
  uint8_t stacking = 0;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    if (!present[s] || series[s].empty()) continue;
    const uint8_t kind = StackKind(s);
    if (e.spacingType == 3) stacking |= kind;
    if (!e.rows3d && kind == kKindArea) stacking |= kKindArea;
  }
  int answer = 0;
  for (int a = 0; a < kAxisCount; ++a) {
    const uint16_t mode = AxisModeOf(a);
    const bool log = mode == kAxisLogarithmic, percent = mode == kAxisPercent;
    Range r;
    if (UserLimits(a)) {
      const uint8_t flags = Setting(kChartSetAxisFlags + a);
      const long double mn = UserValue(a, 0), mx = UserValue(a, 1);
      r.any = true;
      // User limits take the place of the data, which is then not looked at. A single limit gives
      // both ends: a maximum of 50 alone gives 50 to 50, and AxisScaleCompute, finding equal ends,
      // lets the linear minimum start at 0.
      r.lo = (flags & kAxisUserMin) ? mn : (flags & kAxisUserMax ? mx : 0);
      r.hi = (flags & kAxisUserMax) ? mx : r.lo;
      if ((flags & kAxisUserMin) && (flags & kAxisUserMax) && mx < mn) answer = 1;
    } else if (a == 0) {
      if (e.engineType == kEngineXY) {
        for (const Point& p : series[kChartSeriesCount])
          if (p.value) r.Take(p.v);
      }
    } else if (e.engineType != kEnginePie) {
      for (int s = 0; s < kChartSeriesCount; ++s) {
        if (e.axis[s] != a || !present[s]) continue;
        const uint8_t kind = StackKind(s);
        // Stacked kinds are measured by their sums further down. A percent axis needs no sums,
        // since AxisScaleCompute looks only at the signs of its data range.
        if (!percent && (stacking & kind)) continue;
        for (const Point& p : series[s]) {
          if (!p.value) continue;
          if ((log || kind == kKindArea) && p.v <= 0) continue;
          r.Take(p.v);
        }
      }
      if (!percent) {
        for (const uint8_t kind : {kKindBar, kKindArea, kKindOther}) {
          if (!(stacking & kind)) continue;
          size_t longest = 0;
          for (int s = 0; s < kChartSeriesCount; ++s)
            if (e.axis[s] == a && present[s] && StackKind(s) == kind && series[s].size() > longest)
              longest = series[s].size();
          // Shorter series simply add nothing to the later categories.
          for (size_t i = 0; i < longest; ++i) {
            long double up = 0, down = 0;
            bool any = false;
            for (int s = 0; s < kChartSeriesCount; ++s) {
              if (e.axis[s] != a || !present[s] || StackKind(s) != kind || i >= series[s].size()) continue;
              const Point& p = series[s][i];
              if (!p.value) continue;
              // Positive and negative parts grow away from zero separately: 3, -2 and 4 give 7 and
              // -2. Negative values of area series are left out.
              if (p.v > 0) up = Add(up, p.v);
              else if (!log && kind != kKindArea) down = Add(down, p.v);
              any = true;
            }
            // A category of blanks must not bring a 0 into the range.
            if (!any) continue;
            if (!log || up > 0) r.Take(up);
            // With no negative part this takes 0, so a stacked range on a linear axis reaches
            // zero: 3 and 4 give 0 to 7.
            if (!log) r.Take(down);
          }
        }
      }
    }
    w->dataMin[a] = r.any ? r.lo : 0;
    w->dataMax[a] = r.any ? r.hi : 0;
  }
  // Point counts.
  const uint16_t xCount = uint16_t(series[kChartSeriesCount].size());
  w->largestPointCount = 0;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    uint16_t n = 0;
    if (e.engineType == kEnginePie) {
      // A pie has no slice for a blank or a negative value; in the other charts such cells are
      // counted, as they hold a position.
      for (const Point& p : series[s])
        if (p.value && p.v >= 0) ++n;
    } else {
      n = uint16_t(series[s].size());
    }
    // A point without an X partner has no place in an XY chart.
    if (e.engineType == kEngineXY && n > xCount) n = xCount;
    w->pointCount[s] = n;
  }
  if (e.engineType == kEngineHlco) {
    // The first two series are used in pairs, so 12 and 10 points both become 10.
    const uint16_t n = w->pointCount[0] < w->pointCount[1] ? w->pointCount[0] : w->pointCount[1];
    w->pointCount[0] = w->pointCount[1] = n;
  }
  // Taken last, so that it sees the counts after the cuts above.
  for (int s = 0; s < kChartSeriesCount; ++s)
    if (w->pointCount[s] > w->largestPointCount) w->largestPointCount = w->pointCount[s];
  w->categoryLabels = xCount;
  return answer;
}

// The engine's name for the scan of its prepare step.
int ChartDataScan() { return AxisDataScan(); }
