// Stand-ins for the chart steps of the layout, axes, scaling, series
// plotting and picture modules until they are built: each step lays out and
// draws nothing, and the data scan only counts the points of the graph
// ranges.
#include <algorithm>

#include "chartengine.h"
#include "chartset.h"
#include "nameitem.h"
#include "refrecord.h"
#include "standin.h"

VLX_STANDIN(chart) int ValueAxisTitlesStep() { return 0; }
VLX_STANDIN(chart) int SecondAxisTitlesStep() { return 0; }
VLX_STANDIN(chart) int ValueAxesStep() { return 0; }
VLX_STANDIN(chart) int TitleStep() { return 0; }
VLX_STANDIN(chart) int SubtitleStep() { return 0; }
VLX_STANDIN(chart) int SecondCaptionStep() { return 0; }
VLX_STANDIN(chart) int CaptionStep() { return 0; }
VLX_STANDIN(chart) int LegendStep() { return 0; }
VLX_STANDIN(chart) int XValueAxisStep() { return 0; }
VLX_STANDIN(chart) int CategoryAxisTitlesStep() { return 0; }
VLX_STANDIN(chart) int CategoryLabelsStep() { return 0; }
VLX_STANDIN(chart) int PlotAreaStep() { return 0; }
VLX_STANDIN(chart) int CategoryPlotStep() { return 0; }
VLX_STANDIN(chart) int MixedPlotStep() { return 0; }
VLX_STANDIN(chart) int PieChartStep() { return 0; }
VLX_STANDIN(chart) int RadarChartStep() { return 0; }
VLX_STANDIN(chart) int PlotEdgesKeepStep() { return 0; }
VLX_STANDIN(chart) int LegendSecondPassStep() { return 0; }
VLX_STANDIN(chart) int ChartAxisScale(int) { return 0; }
VLX_STANDIN(chart) int ChartCategoryAxisDraw() { return 0; }

// A series runs along the longer side of its data range.
VLX_STANDIN(chart) int ChartDataScan() {
  const ChartSettings* c = ChartEngineSettings();
  ChartEngineWork* w = ChartEngineWorkRecord();
  if (c == nullptr) return 0;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    const NameItemData* item = GraphNameLookup(ChartItemSlot(s, kGraphSubData), c->ownerFile, c);
    uint16_t n = 0;
    if (item != nullptr && item->record != nullptr && item->record->kind == kRefRange) {
      const unsigned rows = CellAddrRow(item->record->end) - CellAddrRow(item->record->start) + 1;
      const unsigned cols = CellAddrColumn(item->record->end) - CellAddrColumn(item->record->start) + 1;
      n = uint16_t(std::min(8192u, std::max(rows, cols)));
    }
    w->pointCount[s] = n;
    w->largestPointCount = std::max(w->largestPointCount, n);
  }
  return 0;
}
