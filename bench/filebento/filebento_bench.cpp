// One full sheet saved through the save path into a file of kind 4098 (the
// records inside the container) and read back through the container, with
// kind 4096 (no container) beside it for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arith.h"
#include "bento.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "fscall.h"
#include "openfile.h"
#include "pathobj.h"
#include "recalc.h"
#include "valstack.h"
#include "wksread.h"
#include "wkssave.h"

namespace {

// The Windows layer runs headless with its drives under the build's folder.
const bool g_environment = [] {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_BIN_DIR "/../benchtmp", 0);
  return true;
}();

constexpr unsigned kColumns = 256;
constexpr unsigned kRows = 8192;

int16_t g_file = -1;

void clearStore() {
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  CellStoreClearAll();
  CellStoreInit();
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
}

void fillSheet() {
  clearStore();
  uint16_t pos = 0;
  for (unsigned r = 0; r < kRows; ++r)
    for (unsigned c = 0; c < kColumns; ++c) {
      CellAddr a = MakeCellAddr(c, 0, r);
      unsigned n = r * kColumns + c;
      if (n % 16 == 5 && c >= 2) {
        CellPutFormulaText(a, "+A1*2+B1", &pos);
      } else if (n % 8 == 3) {
        CellPutLabel(a, ("'row " + std::to_string(r)).c_str(), 0);
      } else {
        long double v = n % 4 == 1 ? (long double)(n % 1000) : n / 7.0L;
        VsPushFloat10(&v);
        CellPutStackNumber(a);
      }
    }
}

void setUp() {
  (void)g_environment;
  static bool done = [] {
    ArithModeSelect(0);
    ValueStackInit();
    CellStoreInit();
    CellWritersInit();
    FileListReset(0);
    FileOpenDesc desc{};
    FileRecordCreate(&desc, 1);
    g_file = CurrentFile();
    if (!BentoSessionStart()) std::fprintf(stderr, "the container session did not start\n");
    fillSheet();
    return true;
  }();
  (void)done;
}

PathObj pathOf(uint16_t kind) {
  PathObj p{};
  PathFromText(&p, kind == 4098 ? "C:\\FBBENCH.WK4" : "C:\\FBBENCH.WK3");
  return p;
}

uint32_t sizeOf(const PathObj& p) {
  FileStatRec st{};
  return PathStatInfo(&st, &p) == 0 ? st.size : 0;
}

void save(benchmark::State& state) {
  setUp();
  const uint16_t kind = uint16_t(state.range(0));
  PathObj p = pathOf(kind);
  for (auto _ : state) {
    if (int e = WksSaveToPath(g_file, &p, kind)) {
      state.SkipWithError(("save failed: " + std::to_string(e)).c_str());
      return;
    }
  }
  const uint32_t size = sizeOf(p);
  state.counters["bytes"] = double(size);
  state.counters["bytes/s"] = benchmark::Counter(double(size) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(save)->Arg(4096)->Arg(4098)->Unit(benchmark::kMillisecond)->Iterations(3);

void read(benchmark::State& state) {
  setUp();
  const uint16_t kind = uint16_t(state.range(0));
  PathObj p = pathOf(kind);
  if (int e = WksSaveToPath(g_file, &p, kind)) {
    state.SkipWithError(("save failed: " + std::to_string(e)).c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    clearStore();
    FileHandleRec h;
    FileHandleSetClosed(&h);
    FileOpenRead(&p, &h, 0);
    CurrentFileHandle = h;
    PathCopy(&CurrentFilePath, &p);
    state.ResumeTiming();
    int r = WksReadFile(&h, g_file, 0, 1);
    FileHandleClose(&h);
    state.PauseTiming();
    FileHandleSetClosed(&CurrentFileHandle);
    state.ResumeTiming();
    if (r) {
      state.SkipWithError(("read failed: " + std::to_string(r)).c_str());
      break;
    }
  }
  const uint32_t size = sizeOf(p);
  state.counters["bytes"] = double(size);
  state.counters["bytes/s"] = benchmark::Counter(double(size) * double(state.iterations()), benchmark::Counter::kIsRate);
  fillSheet();
}
BENCHMARK(read)->Arg(4096)->Arg(4098)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
