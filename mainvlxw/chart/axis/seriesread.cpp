// The value reader of the plot steps: one cursor per series over its data
// range, each value classified for the series' axis.
#include "chartaxis.h"
#include "chartengine.h"
#include "chartlayout.h"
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
  CellAddr last;     // the cell read last
  uint8_t colour, hatch;   // the series' own, from its style entry
};
SeriesCursor g_cursors[kChartSeriesCount + 1];
uint8_t g_class = kValueEnd;
int g_sign = 0;

bool NameCorners(int s, int role, CellAddr* start, CellAddr* end) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return false;
  const NameItemData* name = GraphNameLookup(ChartItemSlot(s, role), c->ownerFile, c);
  if (name == nullptr || name->record == nullptr) return false;
  const uint8_t kind = name->record->kind & kRefKindMask;
  // A range the range assignment made for the chart is a caller's range.
  if (kind != kRefRange && kind != kRefRangeName && kind != kRefCallerRange) return false;
  *start = name->record->start;
  *end = name->record->end;
  return true;
}

// The n-th cell of a range in the cursor's order: down each column, then
// the next column, then the next sheet; false past its end.
bool CellOfRange(CellAddr a, CellAddr b, uint32_t n, CellAddr* out) {
  if (CellAddrRow(b) < CellAddrRow(a) || CellAddrColumn(b) < CellAddrColumn(a) || CellAddrSheet(b) < CellAddrSheet(a))
    return false;
  const uint32_t rows = CellAddrRow(b) - CellAddrRow(a) + 1, cols = CellAddrColumn(b) - CellAddrColumn(a) + 1;
  const uint32_t sheet = n / (rows * cols), rest = n % (rows * cols);
  if (sheet > CellAddrSheet(b) - CellAddrSheet(a)) return false;
  *out = MakeCellAddr(CellAddrColumn(a) + rest / rows, CellAddrSheet(a) + sheet, CellAddrRow(a) + rest % rows);
  return true;
}

// A point's colour or hatch from cell c of the series' colour or hatch
// range; the entry's own when the range has none there.
bool PointColourFromRange(int s, int sub, uint32_t c, uint8_t entry, bool hatch, uint8_t* out) {
  CellAddr a, b, cell;
  if (!NameCorners(s, sub, &a, &b)) return false;
  if (!CellOfRange(a, b, c, &cell)) {
    *out = entry;
    return true;
  }
  CellPushValueAt(cell);
  long double v = 0;
  const bool number = (VsTopType() & ~kVsFromCell) == kVsNumber;
  if (number) VsPopFloat10(&v);
  else VsDropOne();
  *out = SeriesPointColour(number, v, entry, entry, hatch);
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
  k.last = MakeCellAddr(k.col, k.sheet, k.row);
  CellPushValueAt(k.last);
  ++k.read;
  // Down the column, then the next column, then the next sheet.
  if (++k.row > CellAddrRow(k.end)) {
    k.row = CellAddrRow(k.start);
    if (++k.col > CellAddrColumn(k.end)) {
      k.col = CellAddrColumn(k.start);
      ++k.sheet;
    }
  }
  // A value read from a cell carries its origin flag: its type is the rest.
  uint8_t type = uint8_t(VsTopType() & ~kVsFromCell);
  if (type & kVsMaskErrNa) {
    VsDropOne();
    VsPushBlank();
    type = kVsBlank;
  }
  return type;
}

bool SeriesHasPointColours(int s) {
  CellAddr a, b;
  return s >= 0 && s < kChartSeriesCount &&
         (NameCorners(s, kGraphSubColour, &a, &b) || NameCorners(s, kGraphSubHatch, &a, &b));
}

void SeriesValueRead(int s, int category) {
  g_sign = 0;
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
    if (s != kChartSeriesCount) {
      SeriesColours(s);
      k.colour = ChartEngine().colour[s];
      k.hatch = ChartEngine().hatch[s];
    }
  }
  const int type = SeriesCursorNext(s);
  if (type == kValueEnd) {
    g_class = kValueEnd;
    VsPushZero();
    return;
  }
  ChartEngineState& e = ChartEngine();
  // The data table shows the value as the cell does (a single value as it
  // stands).
  if (e.dataTable && s < kChartSeriesCount) {
    if (k.start == k.end) CellLabelTextPlain();
    else CellLabelText(k.last);
  }
  // Each point takes its colour and hatch from its cell of the series'
  // colour and hatch ranges.
  if (s < kChartSeriesCount) {
    PointColourFromRange(s, kGraphSubColour, uint32_t(category), k.colour, false, &e.colour[s]);
    PointColourFromRange(s, kGraphSubHatch, uint32_t(category), k.hatch, true, &e.hatch[s]);
  }
  long double v = 0;
  if ((type & ~kVsFromCell) == kVsNumber) VsPopFloat10(&v);
  else VsDropOne();
  const uint16_t mode = s < kChartSeriesCount ? AxisModeOf(e.axis[s]) : AxisModeOf(0);
  const bool area = s < kChartSeriesCount && e.style[s] == kSeriesStyleArea;
  g_class = ValueClassOf(uint8_t(type), &v, mode, area);
  if (g_class == kValueNumber) g_sign = v < 0 ? -1 : v > 0 ? 1 : 0;
  VsPushFloat10(&v);
}

int SeriesValueSign() { return g_sign; }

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
