// An extract in the started program over a table of 8,191 rows by 50
// columns (a header row and 8,190 records) with a criteria range of three
// rows: each round reads every record through the criteria test and writes
// the matches (about a third) into an output of the same columns
// further right.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cellstore.h"
#include "cellwrite.h"
#include "query_fixture.h"
#include "shell.h"
#include "valstack.h"

namespace {

__attribute__((constructor(101))) void Environment() {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_BENCH_TMP, 0);
  setenv("WINLAYER_DESKTOP", "query_bench", 0);
}

constexpr unsigned kColumns = 50;
constexpr unsigned kRows = 8191;

void Number(CellAddr a, long double v) {
  void* body = CellBodyAlloc(CellAddrSheet(a), 10, kCellNumber);
  std::memcpy(body, &v, 10);
  CellSlotInsert(a, CellSlotFromBody(body));
}

struct Table {
  RangeDesc input, criteria, output;
  Table() {
    if (StartupStage != kStageComplete) QueryProgramStart();
    for (unsigned c = 0; c < kColumns; ++c) {
      std::string name = "F" + std::to_string(c);
      CellPutLabel(MakeCellAddr(c, 0, 0), name.c_str(), '\'');
      CellPutLabel(MakeCellAddr(100 + c, 0, 0), name.c_str(), '\'');
    }
    for (unsigned r = 1; r < kRows; ++r)
      for (unsigned c = 0; c < kColumns; ++c) Number(MakeCellAddr(c, 0, r), (r * 31 + c) % 97);
    // F0 below 20, or F1 from 60 up with F2 below 50, or F3 equal to 7.
    CellPutLabel(MakeCellAddr(60, 0, 0), "F0", '\'');
    CellPutLabel(MakeCellAddr(61, 0, 0), "F1", '\'');
    CellPutLabel(MakeCellAddr(62, 0, 0), "F2", '\'');
    CellPutLabel(MakeCellAddr(63, 0, 0), "F3", '\'');
    CellPutLabel(MakeCellAddr(60, 0, 1), "<20", '\'');
    CellPutLabel(MakeCellAddr(61, 0, 2), ">=60", '\'');
    CellPutLabel(MakeCellAddr(62, 0, 2), "<50", '\'');
    long double seven = 7;
    VsPushFloat10(&seven);
    CellPutStackNumber(MakeCellAddr(63, 0, 3));
    MakeRangeDesc(&input, MakeCellAddr(0, 0, 0), MakeCellAddr(kColumns - 1, 0, kRows - 1));
    MakeRangeDesc(&criteria, MakeCellAddr(60, 0, 0), MakeCellAddr(63, 0, 3));
    MakeRangeDesc(&output, MakeCellAddr(100, 0, 0), MakeCellAddr(100 + kColumns - 1, 0, 0));
  }
};

void BM_ExtractWithCriteria(benchmark::State& state) {
  static Table table;
  for (auto _ : state) {
    SetRanges(&table.input, &table.criteria, &table.output);
    int e = QueryExtractCommand();
    if (e != 0) state.SkipWithError("extract failed");
    benchmark::DoNotOptimize(g_query.recordsCounted);
  }
  state.counters["records"] = double(g_query.recordsCounted);
}
BENCHMARK(BM_ExtractWithCriteria)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
