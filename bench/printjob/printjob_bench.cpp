/*
 * Times the two halves of printing on a fake sheet: splitting a large range into pages, and
 * drawing one page of numbers with borders on all four edges. Each benchmark sets up its sheet,
 * fixture and print state before the loop, so only the print call and a little upkeep are timed.
 * The print code works on shared state, so each function passes null to PrintSheetOpsSet before
 * its local fakes go away.
 */
#include <benchmark/benchmark.h>

#include "fmtutil.h"
#include "printjob_internal.h"
#include "printjob_support.h"

namespace {

void PaginateFullSheet(benchmark::State& state) {
  FakeSheet sheet;
  sheet.install();
  PrintFixtureSet fixture;
  fixture.addRange(0, 0, 0, 255, 0, 8191);
  for (auto _ : state) {
    PaginateAll();
    benchmark::DoNotOptimize(fixture.set.rowPageCount);
  }
  PrintSheetOpsSet(nullptr);
}
BENCHMARK(PaginateFullSheet)->Unit(benchmark::kMillisecond);

void RenderBorderedPage(benchmark::State& state) {
  FakeSheet sheet;
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 8; ++c) {
      PrintCellStyle& s = sheet.style(0, c, r);
      for (int e = 0; e < 4; ++e) s.edgeStyle[e] = 1;
      sheet.cells[{0, c, r}].cell.kind = kContentNumber;
      sheet.cells[{0, c, r}].text = "1234.5";
    }
  sheet.install();
  PrintFixtureSet fixture;
  LogDevice device;
  device.logAttributes = false;
  device.install();
  LineStateBlock block{};
  PrintPageState& ps = PageState();
  ps.job = *CurrentPageSettings();
  ps.printScale = ScaleRound(5120, kDefaultCharWidth, kDefaultCharHeight);
  ps.firstOutputPage = 1;
  ps.lastOutputPage = 9999;
  ps.pageCounter = 1;
  ps.lineStates[0] = &block;
  for (auto _ : state) {
    device.calls.clear();
    benchmark::DoNotOptimize(PageBodyPrint(0, 0, 8, 49, 0, kTargetRanges, 0));
  }
  // The page state outlives this function but the block is a local, so the pointer must not stay
  // behind.
  ps.lineStates[0] = nullptr;
  device.remove();
  PrintSheetOpsSet(nullptr);
}
BENCHMARK(RenderBorderedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

