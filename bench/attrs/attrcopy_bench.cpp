// Copying and stripping attributes over whole columns: a copy walks the
// runs of rows that share one row, a strip writes one row at a time.
#include <benchmark/benchmark.h>

#include "attrstore.h"
#include "undo.h"

namespace {

// Sheet 0: column 0 in four formats by quarters of the sheet.
void fillSource() {
  AttrStoreReset();
  for (unsigned q = 0; q < 4; ++q) {
    RangeDesc r{kRangeDescType, 0, MakeCellAddr(0, 0, q * 2048), MakeCellAddr(0, 0, q * 2048 + 2047)};
    RangeChangeAttrs(&r, 0x7F, 0x20 + q);
  }
}

void BM_CopyWholeColumns(benchmark::State& state) {
  UndoClear(kUndoOff);
  for (auto _ : state) {
    state.PauseTiming();
    fillSource();
    state.ResumeTiming();
    for (unsigned c = 1; c <= unsigned(state.range(0)); ++c)
      benchmark::DoNotOptimize(AttrRangeCopy(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 8191), MakeCellAddr(c, 0, 0), 1));
  }
  AttrStoreReset();
}
BENCHMARK(BM_CopyWholeColumns)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_StripWholeColumn(benchmark::State& state) {
  UndoClear(kUndoOff);
  uint32_t words[8192];
  for (unsigned i = 0; i < 8192; ++i) words[i] = 0x20 + (i / 64) % 8;
  for (auto _ : state) {
    state.PauseTiming();
    fillSource();
    state.ResumeTiming();
    benchmark::DoNotOptimize(AttrStripWrite(MakeCellAddr(3, 0, 0), 8192, words, 1));
    uint32_t back[8192];
    benchmark::DoNotOptimize(AttrStripRead(MakeCellAddr(3, 0, 0), 8192, back, 1));
  }
  AttrStoreReset();
}
BENCHMARK(BM_StripWholeColumn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
