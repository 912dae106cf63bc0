// One full sheet saved by the save walk into a memory image and read back
// from it: the save and the read side by side, in records per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "filehandle.h"
#include "fullsheet.h"
#include "openfile.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"
#include "pathobj.h"

namespace {

// The Windows layer runs headless with its drives under the build's folder.
const bool g_environment = [] {
  benchsheet::UseHeadlessLayer(VLX_BIN_DIR "/../benchtmp");
  return true;
}();

int16_t g_file = -1;
uint32_t g_records = 0;
int g_saveResult = 0;

void setUp() {
  (void)g_environment;
  static bool done = [] {
    g_file = benchsheet::OpenOneFile();
    if (!FileIdExists(g_file)) std::fprintf(stderr, "no open file (%d)\n", g_file);
    benchsheet::FillMixedSheet();
    return true;
  }();
  (void)done;
}

// Saves the sheet into the benchmark's file; its size, 0 on failure.
PathObj g_path;
uint32_t saveToFile() {
  PathFromText(&g_path, "C:\\FRBENCH.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  int r = FileCreateExclusive(&g_path, &h);
  if (r == 0) r = WksSaveStateForFile(g_file, 4096);
  if (r == 0) r = FileWriteBuffered(&h, WksSaveWalkEntry);
  uint32_t size = 0;
  if (r == 0) r = FileTell(FileHandleValue(&h), &size);
  FileHandleClose(&h);
  g_saveResult = r;
  return r ? 0 : size;
}

// The records of the saved file, counted once.
void countRecords(uint32_t size) {
  g_records = 0;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (size && FileOpenRead(&g_path, &h, 0) == 0) {
    uint32_t at = 0;
    uint8_t head[4];
    uint16_t got = 0;
    while (at + 4 <= size && FileSeek(FileHandleValue(&h), int32_t(at), 0) == 0 &&
           FileRead(FileHandleValue(&h), head, 4, &got) == 0 && got == 4) {
      ++g_records;
      at += 4 + uint32_t(head[2] | (head[3] << 8));
    }
    FileHandleClose(&h);
  }
}

void BM_SaveFullSheet(benchmark::State& state) {
  setUp();
  uint32_t size = 0;
  for (auto _ : state) {
    size = saveToFile();
    if (!size) {
      state.SkipWithError(("save failed: " + std::to_string(g_saveResult)).c_str());
      break;
    }
  }
  countRecords(size);
  state.counters["records/s"] =
      benchmark::Counter(double(g_records) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SaveFullSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadSavedFullSheet(benchmark::State& state) {
  setUp();
  uint32_t size = saveToFile();
  if (!size) {
    state.SkipWithError(("save failed: " + std::to_string(g_saveResult)).c_str());
    return;
  }
  countRecords(size);
  for (auto _ : state) {
    state.PauseTiming();
    benchsheet::ClearSheet();
    FileHandleRec h;
    FileHandleSetClosed(&h);
    FileOpenRead(&g_path, &h, 0);
    state.ResumeTiming();
    int r = WksReadFile(&h, g_file, 0, 1);
    state.PauseTiming();
    FileHandleClose(&h);
    state.ResumeTiming();
    if (r) {
      state.SkipWithError(("read failed: " + std::to_string(r)).c_str());
      break;
    }
  }
  state.counters["records/s"] =
      benchmark::Counter(double(g_records) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(size);
  benchsheet::FillMixedSheet();
}
BENCHMARK(BM_ReadSavedFullSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
