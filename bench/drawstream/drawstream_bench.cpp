// Recording a long page of cells (a text per cell and a rule under each row)
// through the recording table into a memory sink that grows from nothing
// past 64 KB, and replaying the stream through the direct table.
#include <benchmark/benchmark.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <cstdlib>
#include <cstdio>

#include "../common/devtarget.h"
#include "devops.h"
#include "drawstream.h"
#include "exchange.h"

namespace {

ExchangeSinkRecord g_sink;

struct Target : benchsheet::DeviceTarget {
  Target() : DeviceTarget(200, 200, kModeMetafile, false) {}
};

void recordPage() {
  char text[32];
  for (int row = 0; row < 240; ++row) {
    for (int col = 0; col < 20; ++col) {
      std::snprintf(text, sizeof text, "R%dC%d", row, col);
      Ops().text(1, int16_t(col * 80), int16_t(row * 12), 255, 1, 0, 78, 0, 0, text);
    }
    Ops().setLine(168);
    Ops().moveTo(0, int16_t(row * 12 + 11));
    Ops().lineTo(1600, int16_t(row * 12 + 11));
  }
}

void startSink() {
  if (g_sink.block) GlobalFree(g_sink.block);
  g_sink = ExchangeSinkRecord{};
  g_sink.block = GlobalAlloc(GMEM_MOVEABLE, 16);
  g_sink.data = static_cast<uint8_t*>(GlobalLock(g_sink.block));
  DrawStreamSinkSet(&g_sink);
  DrawStreamStateSet(2);
}

void BM_RecordPage(benchmark::State& state) {
  Target t;
  DeviceOpsInstall(true, true);
  for (auto _ : state) {
    startSink();
    Ops().pageBegin(nullptr, nullptr, 200, 200);
    recordPage();
    Ops().documentEnd();
    if (DrawStreamStateGet() == kDrawStreamFailed) state.SkipWithError("the sink failed");
  }
  state.counters["bytes"] = double(g_sink.used);
  state.SetBytesProcessed(int64_t(state.iterations()) * g_sink.used);
  DrawStreamStateSet(kDrawStreamFile);
}
BENCHMARK(BM_RecordPage);

void BM_ReplayPage(benchmark::State& state) {
  Target t;
  DeviceOpsInstall(true, true);
  startSink();
  Ops().pageBegin(nullptr, nullptr, 200, 200);
  recordPage();
  DeviceOpsInstall(false, false);
  DrawStreamStateSet(kDrawStreamFile);
  for (auto _ : state) benchmark::DoNotOptimize(DrawStreamPlay(g_sink.data, g_sink.used, 255));
  state.SetBytesProcessed(int64_t(state.iterations()) * g_sink.used);
}
BENCHMARK(BM_ReplayPage);

}  // namespace

// The exchange layer's growing of its block, for the benchmark's sink.
void* ExchangeBlockGrow(uint16_t block, uint32_t newSize) {
  if (!GlobalReAlloc(block, newSize, GMEM_MOVEABLE)) return nullptr;
  return GlobalLock(block);
}


