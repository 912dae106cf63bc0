// Building the picture of a chart of 23 series of 8,192 points each, as a
// line chart and as a bar chart, from cells through the whole engine run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "celladdr.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartengine.h"
#include "chartset.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "undo.h"
#include "valstack.h"

namespace {

constexpr int kSeries = 23, kPoints = 8192;

struct Sheet {
  ChartSettings rec{};
  ChartOutputArea output{0, 639, 0, 479, nullptr, 1, 0, 0};
  ChartDrawRequest request{};
  Sheet() {
    UndoInit();
    NameDictInit();
    FileListReset(0);
    CellStoreInit();
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    GraphRecordReset(&rec);
    rec.index = 1;
    // The global points into this object, so the destructor sets it back to null before rec goes.
    CurrentChartRecord = &rec;
    for (int s = 0; s < kSeries; ++s) {
      // Series from kGraphSeriesFirstWide on get an entry in the record before their range name is
      // made.
      if (s >= kGraphSeriesFirstWide) ChartSeriesEntryAdd(&rec, s);
      for (int i = 0; i < kPoints; ++i) {
        // Values stay within 0 to 499: row 20 of series 1 holds (740 + 11) % 500 = 251. The number
        // reaches its cell through the value stack, so each push is paired with one
        // CellPutStackNumber.
        long double v = (i * 37 + s * 11) % 500;
        VsPushFloat10(&v);
        CellPutStackNumber(MakeCellAddr(unsigned(s + 1), 0, unsigned(i)));
      }
      RangeDesc r;
      MakeRangeDesc(&r, MakeCellAddr(unsigned(s + 1), 0, 0), MakeCellAddr(unsigned(s + 1), 0, kPoints - 1));
      NameItemCreateRange(kRefRangeName, GraphRangeNameMake(ChartItemSlot(s, kGraphSubData), &rec), 0, &r);
    }
    request.settings = &rec;
  }
  ~Sheet() {
    ChartPictureFree(request.picture);
    CurrentChartRecord = nullptr;
    CellStoreClearAll();
    UndoShutdown();
  }
  // Posts and updates in one call, so each timed pass covers both.
  void Draw() {
    request.output = &output;
    ChartDrawRequestPost(&request);
    ChartWindowUpdate();
  }
};

void Build(benchmark::State& state, uint8_t type) {
  Sheet sheet;
  // Set after the constructor, which zeroes and resets the record and would wipe an earlier type.
  // One sheet serves the whole loop, so filling the cells is not timed.
  sheet.rec.image[kChartImageType] = type;
  for (auto _ : state) {
    sheet.Draw();
    benchmark::DoNotOptimize(sheet.request.picture);
  }
  state.SetItemsProcessed(state.iterations() * kSeries * kPoints);
}

void BM_LineChart23x8192(benchmark::State& state) { Build(state, 0); }
void BM_BarChart23x8192(benchmark::State& state) { Build(state, 1); }

BENCHMARK(BM_LineChart23x8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChart23x8192)->Unit(benchmark::kMillisecond);

}  // namespace

