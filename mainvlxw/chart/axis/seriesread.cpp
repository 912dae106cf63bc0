// The value reader of the plot steps: one cursor per series over its data
// range, each value classified for the series' axis.
#include "chartaxis.h"
#include "chartengine.h"
#include "chartset.h"
#include "nameitem.h"
#include "refrecord.h"
#include "valstack.h"

namespace {

constexpr int kEngineXY = 2;
constexpr int kSettingLabelDisplay = 70;
constexpr uint8_t kLabelsHidden = 254;
constexpr int kChartTextXTitle = 9;

struct SeriesCursor {
  bool open;
  CellAddr start, end;
  unsigned sheet, col, row;
  uint32_t read;
};
SeriesCursor g_cursors[kChartSeriesCount + 1];
uint8_t g_class = kValueEnd;

bool NameCorners(int s, int role, CellAddr* start, CellAddr* end) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return false;
  const NameItemData* name = GraphNameLookup(ChartItemSlot(s, role), c->ownerFile, c);
  if (name == nullptr || name->record == nullptr) return false;
  const uint8_t kind = name->record->kind & kRefKindMask;
  if (kind != kRefRange && kind != kRefRangeName) return false;
  *start = name->record->start;
  *end = name->record->end;
  return true;
}

}  // namespace

int SeriesRangeOf(int s, int role, CellAddr* start, CellAddr* end) {
  if (s < 0 || s > kChartSeriesCount) return 0;
  const ChartSettings* c = ChartEngineSettings();
  if (role == kSeriesRoleLabels && c != nullptr && c->image[kSettingLabelDisplay] == kLabelsHidden) return 0;
  // In XY charts series A is plotted against the X range and has none
  // without it.
  if (role == kSeriesRoleData && s == 0 && ChartEngine().axisLayout == kEngineXY) {
    CellAddr a, b;
    if (!NameCorners(kGraphSeriesX, kGraphSubData, &a, &b)) return 0;
  }
  return NameCorners(s, role, start, end) ? 1 : 0;
}

int SeriesCursorNext(int s) {
  if (s < 0 || s > kChartSeriesCount) return kValueEnd;
  SeriesCursor& k = g_cursors[s];
  if (!k.open || k.read >= kSeriesPointsMax || k.sheet > CellAddrSheet(k.end)) return kValueEnd;
  CellPushValueAt(MakeCellAddr(k.col, k.sheet, k.row));
  ++k.read;
  // Down the column, then the next column, then the next sheet.
  if (++k.row > CellAddrRow(k.end)) {
    k.row = CellAddrRow(k.start);
    if (++k.col > CellAddrColumn(k.end)) {
      k.col = CellAddrColumn(k.start);
      ++k.sheet;
    }
  }
  uint8_t type = VsTopType();
  if (type & kVsMaskErrNa) {
    VsDropOne();
    VsPushBlank();
    type = kVsBlank;
  }
  return type;
}

void SeriesValueRead(int s, int category) {
  if (s < 0 || s > kChartSeriesCount) {
    g_class = kValueNoRange;
    VsPushZero();
    return;
  }
  SeriesCursor& k = g_cursors[s];
  if (category == 0) {
    k = SeriesCursor{};
    CellAddr a, b;
    if (!SeriesRangeOf(s, kSeriesRoleData, &a, &b)) {
      g_class = kValueNoRange;
      VsPushZero();
      return;
    }
    k.open = true;
    k.start = a;
    k.end = b;
    k.sheet = CellAddrSheet(a);
    k.col = CellAddrColumn(a);
    k.row = CellAddrRow(a);
    if (s != kChartSeriesCount) SeriesColours(s);
  }
  const int type = SeriesCursorNext(s);
  if (type == kValueEnd) {
    g_class = kValueEnd;
    VsPushZero();
    return;
  }
  long double v = 0;
  if ((type & ~kVsFromCell) == kVsNumber) VsPopFloat10(&v);
  else VsDropOne();
  const ChartEngineState& e = ChartEngine();
  const uint16_t mode = s < kChartSeriesCount ? AxisModeOf(e.axis[s]) : AxisModeOf(0);
  const bool area = s < kChartSeriesCount && e.style[s] == kSeriesStyleArea;
  g_class = ValueClassOf(uint8_t(type), &v, mode, area);
  VsPushFloat10(&v);
}

uint8_t SeriesValueClass() { return g_class; }

int SeriesLabelCount(int s) {
  if (s < 0 || s >= kChartSeriesCount) return 0;
  if (ChartEngine().engineType == 4) return ChartEngineWorkRecord()->pointCount[s];
  CellAddr a, b;
  if (!SeriesRangeOf(s, kSeriesRoleLabels, &a, &b)) return 0;
  if (CellAddrSheet(b) < CellAddrSheet(a) || CellAddrColumn(b) < CellAddrColumn(a) || CellAddrRow(b) < CellAddrRow(a))
    return 0;
  const uint32_t n = (CellAddrSheet(b) - CellAddrSheet(a) + 1) * (CellAddrColumn(b) - CellAddrColumn(a) + 1) *
                     (CellAddrRow(b) - CellAddrRow(a) + 1);
  return int(n > kSeriesPointsMax ? kSeriesPointsMax : n);
}

int SeriesElementsBegin() {
  const ChartEngineState& e = ChartEngine();
  ChartEngineWork* w = ChartEngineWorkRecord();
  int bodies = 0;
  const int end = e.endSeries > kChartSeriesCount ? kChartSeriesCount : e.endSeries;
  for (int s = e.firstSeries; s < end; ++s) {
    const int labels = SeriesLabelCount(s);
    w->dataLabels[s] = uint16_t(labels < w->pointCount[s] ? labels : w->pointCount[s]);
    if (w->pointCount[s] == 0) continue;
    for (int kind = 0; kind < e.seriesKinds; ++kind) {
      if (kind == 0 && s == 1 && e.seriesStyleType == 5) continue;
      if (ChartElementBegin(ChartSeriesElementSlot(s, kind), kind) != nullptr && kind == 0) ++bodies;
    }
  }
  return bodies;
}

int AreaSeriesBelow(int s, int* out) {
  const ChartEngineState& e = ChartEngine();
  const ChartEngineWork* w = ChartEngineWorkRecord();
  if (e.rows3d || s <= 0 || s >= kChartSeriesCount) return 0;
  for (int t = s - 1; t >= e.firstSeries; --t) {
    if (e.style[t] != kSeriesStyleArea || e.axis[t] != e.axis[s]) continue;
    if (w->pointCount[t] < w->pointCount[s] || ChartElementData(ChartSeriesElementSlot(t, 0)) == nullptr) continue;
    if (out != nullptr) *out = t;
    return 1;
  }
  return 0;
}

int SeriesHasLegend(int s) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr || s < 0 || s >= kChartSeriesCount) return 0;
  if (s < kGraphSeriesFirstWide) {
    const char* t = ChartTextGet(c, s);
    if (t != nullptr && t[0] != '\0') return 1;
  } else {
    const ChartSeriesEntry* e = ChartFindEntry(c, s);
    if (e != nullptr && e->legend != nullptr && e->legend[0] != '\0') return 1;
  }
  CellAddr a, b;
  return SeriesRangeOf(s, kSeriesRoleLegend, &a, &b);
}

int DataTableHasRowLabels() {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return 0;
  const char* title = ChartTextGet(c, kChartTextXTitle);
  if (title != nullptr && title[0] != '\0') return 1;
  for (int s = 0; s < kChartSeriesCount; ++s)
    if (SeriesHasLegend(s)) return 1;
  return 0;
}

int DataTableHasHeader() { return ChartEngineWorkRecord()->categoryLabels != 0 ? 1 : 0; }
