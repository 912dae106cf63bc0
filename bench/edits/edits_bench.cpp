// Structural edits and copies at worksheet scale: a row inserted (and
// deleted again) above 100,000 formulas that each refer to a cell of their
// row, and one cell copied over a whole sheet.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "openfile.h"
#include "pool.h"
#include "rangecopy.h"
#include "rangedesc.h"
#include "ritext.h"
#include "structedit.h"
#include "valstack.h"
#include "win/dos.h"

namespace {

constexpr unsigned kFormulaColumns = 13;   // 13 x 8,000 rows: 104,000 formulas
constexpr unsigned kFormulaRows = 8000;

// The flag is set before the work, so this runs once per process and both benchmarks share the
// same store, arithmetic mode and file list.
void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  char dos[260];
  if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
  if (LoadMainTextFile("Z5WTXT1.RI") != 0) std::fprintf(stderr, "Z5WTXT1.RI not loaded\n");
  MemoryInit();
  ArithModeSelect(0);
  ValueStackInit();
  CellStoreInit();
  CellWritersInit();
  FileListReset(0);
}

RangeDesc Box(CellAddr s, CellAddr e) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = s;
  d.end = e;
  return d;
}

// A positive count moves the rows from first down, and a negative one moves the rows below the
// deleted ones back up. Rows(10, 1) takes rows 10 to 8191 to row 11. Rows(10, -1) subtracts
// unsigned(-1), which wraps round to add 1, so rows 11 to 8191 go to row 10.
int Rows(unsigned first, int count) {
  const unsigned from = count > 0 ? first : first - unsigned(count);
  const unsigned to = count > 0 ? first + unsigned(count) : first;
  const RangeDesc s = Box(MakeCellAddr(0, 0, from), MakeCellAddr(255, 0, 8191));
  const RangeDesc d = Box(MakeCellAddr(0, 0, to), MakeCellAddr(255, 0, 8191));
  return StructEditRun(&s, &d, count > 0 ? kEditRowsInserted : kEditRowsDeleted);
}

void BM_RowInsertUnderFormulas(benchmark::State& state) {
  Start();
  // The library may call this function more than once, and the flag keeps the formulas from being
  // entered again.
  static bool filled = false;
  if (!filled) {
    filled = true;
    char text[32];
    for (unsigned c = 1; c <= kFormulaColumns; ++c)
      for (unsigned r = 0; r < kFormulaRows; ++r) {
        // Rows are counted from 0 but written from 1, so r = 0 gives A1*2. The formulas start in
        // column 1, which leaves column A free and keeps them from referring to themselves.
        std::snprintf(text, sizeof text, "A%u*2", r + 1);
        uint16_t pos = 0;
        CellPutFormulaText(MakeCellAddr(c, 0, r), text, &pos);
      }
  }
  // The delete undoes the insert, so each round starts from the same layout. Only 8,000 of the
  // 8,192 rows are filled, which leaves room for the last formulas to move down.
  for (auto _ : state) {
    benchmark::DoNotOptimize(Rows(10, 1));
    benchmark::DoNotOptimize(Rows(10, -1));
  }
  state.counters["formulas"] = double(kFormulaColumns * kFormulaRows);
}
BENCHMARK(BM_RowInsertUnderFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneCellOverASheet(benchmark::State& state) {
  Start();
  long double v = 7;
  VsPushFloat10(&v);
  CellPutStackNumber(MakeCellAddr(0, 0, 0));
  const RangeDesc src = Box(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  // The target takes in the source cell and the columns the row benchmark fills, so that benchmark
  // has to run first: its flag would not let the formulas be entered again.
  const RangeDesc dst = Box(MakeCellAddr(0, 0, 0), MakeCellAddr(255, 0, 8191));
  for (auto _ : state) benchmark::DoNotOptimize(RangeCopyMove(&src, &dst, kCopyContents));
  state.counters["cells"] = 256.0 * 8192.0;
}
BENCHMARK(BM_OneCellOverASheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
