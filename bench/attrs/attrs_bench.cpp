// Formatting whole columns of 256 sheets: each distinct row is built once
// and shared by every sheet and every row of a run.
#include <benchmark/benchmark.h>

#include "attrstore.h"
#include "undo.h"

static void BM_FormatWholeColumns(benchmark::State& state) {
  UndoClear(kUndoOff);
  for (auto _ : state) {
    state.PauseTiming();
    AttrStoreReset();
    state.ResumeTiming();
    for (unsigned column = 0; column < unsigned(state.range(0)); ++column) {
      RangeDesc r{kRangeDescType, 0, MakeCellAddr(column, 0, 0), MakeCellAddr(column, 255, 8191)};
      benchmark::DoNotOptimize(RangeChangeAttrs(&r, 0x7F, 0x20 + column % 16));
    }
  }
  AttrStoreReset();
}
BENCHMARK(BM_FormatWholeColumns)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
