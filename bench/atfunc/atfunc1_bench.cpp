// A percentile and a sum over a range of 100,000 cells (13 columns of 8,192
// rows, inline numbers), run through the bodies on the value stack.
#include <benchmark/benchmark.h>

#include "arith.h"
#include "atfunc_lib1.h"
#include "cellstore.h"
#include "pool.h"
#include "rangedesc.h"
#include "valstack.h"

namespace {
RangeDesc g_range;

bool Setup() {
  static bool done = false;
  if (done) return true;
  if (MemoryInit() != 0 || ArithModeSelect(0) != 0) return false;
  CellStoreInit();
  if (ValueStackInit() != 0) return false;
  for (unsigned i = 0; i < 100000; ++i) {
    // A scrambled order, so the sort has real work.
    int v = int((i * 7919u) % 100000u) % 16000;
    if (CellSlotInsert(MakeCellAddr(i / 8192, 0, i % 8192), CellSlotFromPacked(EncodePackedNumber(v))) != 0) return false;
  }
  MakeRangeDesc(&g_range, MakeCellAddr(0, 0, 0), MakeCellAddr(12, 0, 8191));
  done = true;
  return true;
}

void BM_Percentile100k(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("setup failed");
  for (auto _ : state) {
    VsPushRange(&g_range);
    long double p = 0.9L;
    VsPushFloat10(&p);
    AtFnArgBase = uint16_t(VsDepth() - 2);
    AtFnPercentile(2);
    long double r = 0;
    VsPopFloat10(&r);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Percentile100k)->Unit(benchmark::kMillisecond);

void BM_Sum100k(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("setup failed");
  for (auto _ : state) {
    VsPushRange(&g_range);
    SUM(1);
    long double r = 0;
    VsPopFloat10(&r);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Sum100k)->Unit(benchmark::kMillisecond);
}  // namespace
