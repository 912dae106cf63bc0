// Data labels at the points of a series, and the data table under the plot:
// its row height, its cells and its grid.
#include "chartaxis.h"
#include "chartengine.h"
#include "chartlayout.h"
#include "chartpart.h"
#include "chartset.h"

namespace {

constexpr int kEnginePie = 4;
constexpr int kLabelInset = 256;
constexpr uint8_t kAlignCentred = 19;
constexpr int kChartTextXTitle = 9;
constexpr int kSlotTableGrid = 1, kKindTableGrid = 19;
constexpr uint16_t kKeyCapHeight = 6145, kKeyCap = 3072;

// Gives the same turn as CoordExchange but in 32 bits, so a point outside 0-65535 stays outside
// instead of wrapping. In a horizontal chart (1000, 20000) becomes x 20000, y 64535.
int32_t Page(bool horizontal, int32_t x, int32_t y, int32_t* py) {
  if (!horizontal) {
    *py = y;
    return x;
  }
  *py = 65535 - x;
  return y;
}

// Narrowing alone would wrap: -1 would turn into 65535 and put the point at the opposite edge.
uint16_t Clamp(int32_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }

bool HasPoints(int s) { return ChartEngineWorkRecord()->pointCount[s] != 0; }

// Leaves this text style selected, so a caller that needs another one must set it again
// afterwards.
int LineHeightOf(int textClass, int index) {
  ChartTextStyle(textClass, index);
  return ChartLineHeight();
}

}  // namespace

// Sets the engine's write position to `at` and returns where it stands afterwards. A series out of
// range or a source with no more text returns before the text record is written. Pie labels skip
// the fitting and keep the placement's anchor.
uint8_t* DataLabelWrite(uint8_t* at, uint16_t left, uint16_t right, uint16_t y, int s, int position, bool hidden) {
  ChartEngineState& e = ChartEngine();
  e.write = at;
  if (s < 0 || s >= kChartSeriesCount) return e.write;
  const bool pie = e.engineType == kEnginePie;
  // In 3-D the labels stand at the front, with 3-D rows at their row's.
  int32_t dx = 0, dy = 0;
  // The two shifts add up when both flags are set, and they are taken off the anchor and the label
  // area alike, so both move to the front together.
  if (e.effect3d) dx += e.depthX, dy += e.depthY;
  if (e.rows3d) dx += e.rowX, dy += e.rowY;
  const bool bars = e.plotType == 1 || e.plotType == 5;
  const LabelPlacement place = DataLabelPlacement(position, e.horizontal, bars, SeriesValueSign() < 0);
  // Bars centre the label between their edges: left 10000 and right 14000 give 12000. For other
  // series only `left` counts, with the offset of the placement.
  int32_t ax = bars ? (int32_t(left) + right) / 2 : int32_t(left) + place.dx;
  int32_t ay = int32_t(y) + place.dy;
  ax -= dx, ay -= dy;

  ChartTextStyle(kChartTextClassDataLabel, s);
  e.text.angle = int16_t(ChartTextAngle(kChartPlacementDataLabels));
  e.text.alignment = place.alignment;
  e.text.x = Clamp(ax);
  e.text.y = Clamp(ay);
  e.text.limit = kChartTextNoLimit;
  // The width is needed before the fit, which compares it with the room on each side of the
  // anchor.
  const int width = ChartTextSource(0, s, e.text.angle, kChartTextClassDataLabel);
  const uint8_t status = ChartTextStatus();
  if (status == kChartTextEnd || status == kChartTextNoRange) return e.write;
  e.text.width = width;
  if (pie) {
    e.text.drawn = status != kChartTextEmpty && width > 0;
    ChartTextWrite(kChartTextClassDataLabel, s, 1, 1);
    return e.write;
  }

  // The label area and the anchor as the page has them.
  int32_t a0y, a1y, px, py;
  // Y grows upwards here, so the inset is added at the bottom and subtracted at the top. Both
  // corners then go through the same turn as the anchor.
  const int32_t a0x = Page(e.horizontal, int32_t(e.plotLeft) + kLabelInset - dx, int32_t(e.plotBottom) + kLabelInset - dy, &a0y);
  const int32_t a1x = Page(e.horizontal, int32_t(e.plotRight) - kLabelInset - dx, int32_t(e.plotTop) - kLabelInset - dy, &a1y);
  // The turn reverses one direction, so the corners are sorted again. Plot x from 10000 to 50000
  // becomes page y from 55535 down to 15535, and DataLabelShown expects the smaller value first.
  const int32_t area[4] = {a0x < a1x ? a0x : a1x, a0y < a1y ? a0y : a1y, a0x < a1x ? a1x : a0x, a0y < a1y ? a1y : a0y};
  px = Page(e.horizontal, ax, ay, &py);

  // Only the page's x range is passed, since the fit works along the text line; y is checked later
  // in DataLabelShown.
  LabelFit fit{place.alignment, px, width, area[0], area[2], 0};
  DataLabelFit(&fit);
  e.text.alignment = fit.alignment;
  e.text.limit = fit.limit;
  // Must follow the fit, which can change both anchor and alignment. The values are tested before
  // clamping, as a clamped anchor could seem to lie inside the area.
  const bool shown = DataLabelShown(fit.anchor, py, area, ChartLineHeight(), fit.alignment, hidden);
  uint16_t tx = Clamp(fit.anchor), ty = Clamp(py);
  // The text record takes plot coordinates, so Page's turn is undone here; alignment and limit
  // stay as fitted on the page.
  if (e.horizontal) CoordExchangeBack(&tx, &ty);
  e.text.x = tx;
  e.text.y = ty;
  e.text.drawn = shown;
  ChartTextWrite(kChartTextClassDataLabel, s, 1, 1);
  return e.write;
}

// Takes the tallest line among the labels of series with points, a non-empty X title and the
// legends. The result is also stored in the table state, where DataTableCellWrite and
// DataTableGridWrite read it, so it has to be worked out before they run.
uint16_t DataTableRowHeight() {
  ChartEngineState& e = ChartEngine();
  const ChartSettings* c = ChartEngineSettings();
  int height = 0, legend = 0;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    if (!HasPoints(s)) continue;
    const int h = LineHeightOf(kChartTextClassDataLabel, s);
    if (h > height) height = h;
  }
  const char* title = c != nullptr ? ChartTextGet(c, kChartTextXTitle) : nullptr;
  if (title != nullptr && title[0] != '\0') {
    const int h = LineHeightOf(kChartTextClassAxisTitle, 0);
    if (h > height) height = h;
  }
  for (int s = 0; s < kChartSeriesCount; ++s) {
    if (!SeriesHasLegend(s)) continue;
    const int h = LineHeightOf(kChartTextClassLegend, s);
    if (h > legend) legend = h;
  }
  if (legend > height) height = legend;
  if (e.plotType != 0 && legend > 0) {
    // The legend's key is half its line, kept small in tall lines.
    int key = legend / 2;
    if (legend > kKeyCapHeight && key > kKeyCap) key = kKeyCap;
    // Only low rows are raised. With a legend and row of 800 the key is 400, and 800 is below 912,
    // so the row becomes 1424; with 2000 the key is 1000 and the row stays.
    if (height < key + 512) height = key + 1024;
  }
  e.table.rowHeight = Clamp(height);
  return e.table.rowHeight;
}

uint8_t* DataTableCellWrite(int s, uint16_t x, uint8_t* at, bool first) {
  ChartEngineState& e = ChartEngine();
  e.write = at;
  if (s < 0 || s >= kChartSeriesCount) return e.write;
  ChartTableState& t = e.table;
  // Zero means the series has no row yet. Once set, the row is reused by the later cells of that
  // series, so the tops must be zero again before another table starts.
  if (t.rowTop[s] == 0) {
    // Rows go down from the plot's bottom in the order the series come to
    // their first cell.
    int taken = 0;
    for (int k = 0; k < kChartSeriesCount; ++k) taken += k != s && t.rowTop[k] != 0;
    // With the bottom at 20000, a row height of 1500 and two rows taken, this row's top is 17000.
    t.rowTop[s] = Clamp(int32_t(t.bottom) - taken * int32_t(t.rowHeight));
  }
  int32_t cx = x;
  // Plot type 0 uses the caller's x. Otherwise the cell stands in the middle of its category: plot
  // left 8000, pitch 4000 and category 2 give 18000 without an offset.
  if (e.plotType != 0)
    cx = int32_t(e.plotLeft) + int32_t(e.category) * e.categoryPitch + e.categoryPitch / 2 + e.firstCategoryOffset;
  if (e.effect3d) cx -= e.depthX;
  ChartTextStyle(kChartTextClassDataLabel, s);
  e.text.x = Clamp(cx);
  e.text.y = Clamp(int32_t(t.rowTop[s]) - t.rowHeight / 2);
  e.text.alignment = kAlignCentred;
  e.text.angle = 0;
  e.text.limit = kChartTextNoLimit;
  e.text.drawn = true;
  ChartTextWrite(kChartTextClassDataLabel, s, 1, first ? 1 : 0);
  return e.write;
}

// Draws the vertical lines from left to right, then the horizontal ones downwards. Nothing is
// written if the element can't be begun, and the result is 0 either way.
int DataTableGridWrite() {
  ChartEngineState& e = ChartEngine();
  const ChartEngineWork* w = ChartEngineWorkRecord();
  if (ChartElementBegin(kSlotTableGrid, kKindTableGrid) == nullptr) return 0;
  ChartFormatDescriptor f{};
  ChartSettings* const saved = CurrentChartRecord;
  // The plot frame's format has to come from the chart being built, so that chart is made current
  // for this one call and the former one is put back at once.
  if (ChartSettings* c = ChartEngineSettings()) CurrentChartRecord = c;
  ChartPartFormatGet(kChartPartPlotFrame, 0, &f);
  CurrentChartRecord = saved;
  const ChartTableState& t = e.table;
  const int32_t rows = w->seriesWithPoints;
  const uint16_t top = Clamp(int32_t(t.bottom) + t.headerHeight);
  const uint16_t bottom = Clamp(int32_t(t.bottom) - rows * t.rowHeight);
  const uint16_t right = Clamp(int32_t(e.plotRight) - (e.effect3d ? e.depthX : 0));
  const bool rowLabels = DataTableHasRowLabels() != 0;
  const uint16_t tableLeft = rowLabels ? kChartFrameLeft : e.plotLeft;
  // Only the first line carries the style records; the later ones rely on them, so whichever line
  // comes first must go through this lambda.
  bool first = true;
  auto line = [&](uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    LineElementWrite(x0, y0, x1, y1, f.lineColour, f.lineStyle, f.lineWidth, false, first, true);
    first = false;
  };
  if (rowLabels) line(kChartFrameLeft, top, kChartFrameLeft, bottom);
  line(e.plotLeft, top, e.plotLeft, bottom);
  const int32_t pitch = e.categoryPitch;
  const int32_t shift = e.plotType != 0 ? pitch / 2 : 0;
  // Draws one line fewer than there are categories, as the outer edges are drawn separately. A
  // pitch of zero or less draws none.
  for (int32_t c = 0; pitch > 0 && c + 1 < w->largestPointCount; ++c) {
    // The extra half pitch moves the line from the category's middle to its end: plot left 8000
    // and pitch 4000 give 12000 for the first one.
    const int32_t x = c * pitch + pitch / 2 + e.firstCategoryOffset + e.plotLeft + shift;
    if (x >= right) break;
    line(Clamp(x), top, Clamp(x), bottom);
  }
  line(right, top, right, bottom);
  line(tableLeft, top, right, top);
  // Without a header, the line for k = 0 would fall on the top line just drawn, so counting starts
  // at 1. With a header it parts the header from the first row.
  for (int32_t k = t.headerHeight != 0 ? 0 : 1; k <= rows; ++k) {
    const uint16_t y = Clamp(int32_t(t.bottom) - k * t.rowHeight);
    line(tableLeft, y, right, y);
  }
  return 0;
}
