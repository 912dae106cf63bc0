// One full sheet saved through the save path into a file of kind 4098 (the
// records inside the container) and read back through the container, with
// kind 4096 (no container) beside it for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bento.h"
#include "fscall.h"
#include "fullsheet.h"
#include "openfile.h"
#include "pathobj.h"
#include "wksread.h"
#include "wkssave.h"

namespace {

// The Windows layer runs headless with its drives under the build's folder.
const bool g_environment = [] {
  // Runs while the globals are initialised, so the layer is set up before a benchmark makes its
  // first call into it.
  benchsheet::UseHeadlessLayer(VLX_BIN_DIR "/../benchtmp");
  return true;
}();

int16_t g_file = -1;

void setUp() {
  (void)g_environment;
  // A static initialiser runs once, so save and read share one open file and one filled sheet. The
  // file must be open before the sheet is filled. If the container session does not start, only a
  // message is printed and the benchmarks go on.
  static bool done = [] {
    g_file = benchsheet::OpenOneFile();
    if (!BentoSessionStart()) std::fprintf(stderr, "the container session did not start\n");
    benchsheet::FillMixedSheet();
    return true;
  }();
  (void)done;
}

// Each kind has a file of its own, so the two arguments do not overwrite each other's output.
PathObj pathOf(uint16_t kind) {
  PathObj p{};
  PathFromText(&p, kind == 4098 ? "C:\\FBBENCH.WK4" : "C:\\FBBENCH.WK3");
  return p;
}

// Gives 0 when the file's details can't be had, so the counters then show 0 bytes.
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
  // Writes its own input outside the timed loop, so read can be run without save.
  if (int e = WksSaveToPath(g_file, &p, kind)) {
    state.SkipWithError(("save failed: " + std::to_string(e)).c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied with the clock stopped, so each round reads into a bare sheet and the clearing is
    // not measured.
    benchsheet::ClearSheet();
    FileHandleRec h;
    FileHandleSetClosed(&h);
    FileOpenRead(&p, &h, 0);
    // The global gets a copy of the handle. Closing h does not change that copy, so it is marked
    // closed separately afterwards.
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
  // The sheet now holds what the last read left, perhaps only part of it after a failure. setUp
  // will not fill it again, so it is done here for the next benchmark.
  benchsheet::FillMixedSheet();
}
BENCHMARK(read)->Arg(4096)->Arg(4098)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
