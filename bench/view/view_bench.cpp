// Painting an inactive worksheet window swaps its 217-byte view record
// with the current view and back; this is the price of each such paint.
#include <benchmark/benchmark.h>

#include <cstring>

#include "view.h"

namespace {

void BM_InactivePaintViewSwap(benchmark::State& state) {
  WorksheetViewRecord record{};
  record.view.paneCount = 2;
  WindowRec window{};
  window.kind = kWindowWorksheet;
  window.view = &record;
  window.viewSize = kWorksheetViewBytes;
  WindowViewRec saved;
  for (auto _ : state) {
    ViewWindowSwapIn(&window, &saved);
    benchmark::DoNotOptimize(g_currentView.paneCount);
    ++g_currentView.panes[0].sheet;   // the paint changes what it draws
    ViewWindowSwapOut(&window, &saved);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InactivePaintViewSwap);

}  // namespace
