// Fills of a 1,000 x 800 target through the device table (solid, a fill
// pattern, a gradient of 32 bands), FontFindOrAdd on a full table, and
// cell text output on its fast and its full path.
#include <benchmark/benchmark.h>
#include <win/gdi.h>

#include <cstdlib>
#include <cstring>

#include "../common/devtarget.h"
#include "celltext.h"
#include "dispsvc.h"
#include "devops.h"
#include "fmtstate.h"
#include "fonttable.h"

namespace {

constexpr int W = 1000, H = 800;

struct Target : benchsheet::DeviceTarget {
  Target() : DeviceTarget(W, H, kModePane, true) {}
};

void fill(benchmark::State& state, int16_t pattern, bool gradient) {
  Target t;
  Ops().setBackground(15);
  Ops().setFill(168);
  Ops().setPattern(pattern);
  Device().gradient = gradient ? 1 : 0;
  for (auto _ : state) {
    Ops().rectangle(0, 0, W, H, 0);
    benchmark::ClobberMemory();
  }
  Device().gradient = 0;
  state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}

void BM_FillSolid(benchmark::State& s) { fill(s, 2, false); }
void BM_FillPattern(benchmark::State& s) { fill(s, 27, false); }
void BM_FillGradient(benchmark::State& s) { fill(s, 60, true); }
BENCHMARK(BM_FillSolid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillGradient)->Unit(benchmark::kMicrosecond);

// A full table: every lookup of a missing record walks all 4,096 entries.
void BM_FontFindOrAddFullTable(benchmark::State& state) {
  FormatSet set;
  FormatSetInit(&set);
  FontTableCreate(&set);
  FormatSet* saved = CurrentFormatSet;
  CurrentFormatSet = &set;
  FontDescription r{};
  std::strcpy(r.face, "Arial");
  for (int i = 0;; ++i) {
    r.size = uint16_t(6 + i % 90);
    r.escapement = int16_t(i);
    if (FontFindOrAdd(&r, false) < 0) break;
  }
  FontDescription hit = r;
  hit.escapement = 2000;
  FontDescription miss = r;
  miss.escapement = 9999;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FontFindOrAdd(&hit, false));
    benchmark::DoNotOptimize(FontFindOrAdd(&miss, false));
  }
  CurrentFormatSet = saved;
  FontTableFree(&set);
}
BENCHMARK(BM_FontFindOrAddFullTable);

// Cell text output: a plain label in the current font and colour (the fast
// path straight to ExtTextOut), and the same label with a bold sequence and
// an underline kind (the full renderer with its runs).
void cellText(benchmark::State& state, const char* text, uint16_t attrs) {
  Target t;
  FormatSet set;
  FormatSetInit(&set);
  FontTableCreate(&set);
  FormatSet* saved = CurrentFormatSet;
  CurrentFormatSet = &set;
  CellTextColourForget();
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "seed");
  for (auto _ : state) {
    CellTextOut(0, 20, 40, 255, kTextCentreIn, 300, kTextTop, attrs, text);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  FontCacheReset();
  CurrentFormatSet = saved;
  FontTableFree(&set);
}
void BM_CellTextFast(benchmark::State& s) { cellText(s, "Quarterly revenue 1994", 0); }
void BM_CellTextFull(benchmark::State& s) { cellText(s, "Quarterly \x01\x1e" "brevenue\x01\x1f 1994", 2); }
BENCHMARK(BM_CellTextFast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellTextFull)->Unit(benchmark::kMicrosecond);

}  // namespace
