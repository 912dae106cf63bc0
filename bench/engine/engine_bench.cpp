// Engine benchmarks: CellFind over a full 256-column by 8,192-row sheet,
// memory per stored number (inline packed and with a number body), and the
// arithmetic operations in the coprocessor and software modes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "pool.h"
#include "valstack.h"

namespace {

constexpr unsigned kFullSheet = 0;

void FillFullSheet() {
  static bool done = false;
  if (done) return;
  done = true;
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
  CellStoreInit();
  for (unsigned c = 0; c < unsigned(kColumnCount); ++c)
    for (unsigned r = 0; r < unsigned(kRowCount); ++r)
      CellSlotInsert(MakeCellAddr(c, kFullSheet, r), CellSlotFromPacked(uint16_t(((r + c) & 0x3FFF) << 1)));
  CellStoreTidyNow();
}

void BM_CellFindSequential(benchmark::State& state) {
  FillFullSheet();
  uint64_t sum = 0;
  for (auto _ : state) {
    for (unsigned c = 0; c < unsigned(kColumnCount); ++c)
      for (unsigned r = 0; r < unsigned(kRowCount); ++r) sum += CellFind(MakeCellAddr(c, kFullSheet, r));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kColumnCount * kRowCount);
  state.SetLabel("lookups per second over 256 x 8192 cells, column by column");
}
BENCHMARK(BM_CellFindSequential)->Unit(benchmark::kMillisecond);

void BM_CellFindRandom(benchmark::State& state) {
  FillFullSheet();
  std::mt19937 g(5);
  std::vector<CellAddr> addrs(1 << 20);
  for (auto& a : addrs) a = MakeCellAddr(g() % kColumnCount, kFullSheet, g() % kRowCount);
  uint64_t sum = 0;
  for (auto _ : state) {
    for (CellAddr a : addrs) sum += CellFind(a);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(addrs.size()));
  state.SetLabel("lookups per second at random cells of the full sheet");
}
BENCHMARK(BM_CellFindRandom)->Unit(benchmark::kMillisecond);

void BM_CellFindOtherSheets(benchmark::State& state) {
  FillFullSheet();
  // Alternating sheets reloads the cache on every lookup.
  uint64_t sum = 0;
  for (auto _ : state) {
    for (unsigned r = 0; r < unsigned(kRowCount); ++r) {
      sum += CellFind(MakeCellAddr(r & 255, kFullSheet, r));
      sum += CellFind(MakeCellAddr(r & 255, 7, r));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRowCount * 2);
}
BENCHMARK(BM_CellFindOtherSheets);

// Bytes of the sheet's cell pool (records, slot arrays, bodies) per stored
// number, over a block of 64 columns by 8,192 rows filled column by column,
// or row by row as the file reader fills it.
void MemoryPerNumber(benchmark::State& state, bool bodied, bool byRow) {
  for (auto _ : state) {
    state.PauseTiming();
    CellStoreClearAll();
    state.ResumeTiming();
    const unsigned sheet = 20;
    unsigned cells = 0;
    for (unsigned i = 0; i < 64u * unsigned(kRowCount); ++i, ++cells) {
      const unsigned c = byRow ? i % 64 : i / unsigned(kRowCount);
      const unsigned r = byRow ? i / 64 : i % unsigned(kRowCount);
      CellSlot s;
      if (bodied) {
        long double v = 1.0L / (r + 3);
        void* body = CellBodyAlloc(sheet, kNumberBodySize, kCellNumber);
        std::memcpy(body, &v, kNumberBodySize);
        s = CellSlotFromBody(body);
      } else {
        s = CellSlotFromPacked(EncodePackedNumber(r % 1000 + 0.5L));
      }
      CellSlotInsert(MakeCellAddr(c, sheet, r), s);
    }
    CellStoreTidyNow();
    DWORD total, used;
    PoolStatsOf(g_sheetCellTable[sheet].poolId, &total, &used);
    state.counters["bytes_per_number"] = double(used) / cells;
    state.counters["pool_bytes_per_number"] = double(total) / cells;
    // The least the layouts allow: the slot (and a body of 10 bytes rounded
    // to even with its 2-byte pool header), and the row's recalculation mark
    // byte shared by eight columns.
    state.counters["floor_bytes"] = double(sizeof(CellSlot)) + (bodied ? 12.0 : 0.0) + 1.0 / 8;
  }
  CellStoreClearAll();
}
void BM_MemoryPerNumberPacked(benchmark::State& state) { MemoryPerNumber(state, false, false); }
void BM_MemoryPerNumberBodied(benchmark::State& state) { MemoryPerNumber(state, true, false); }
void BM_MemoryPerNumberPackedByRow(benchmark::State& state) { MemoryPerNumber(state, false, true); }
void BM_MemoryPerNumberBodiedByRow(benchmark::State& state) { MemoryPerNumber(state, true, true); }
BENCHMARK(BM_MemoryPerNumberPacked)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerNumberBodied)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerNumberPackedByRow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerNumberBodiedByRow)->Iterations(1)->Unit(benchmark::kMillisecond);

// One operation on the value stack, in the mode given by the argument:
// push the operands, run the operation, pop the result.
void ArithOp(benchmark::State& state, int op, long double y, long double x, bool binary) {
  ArithModeSelect(uint16_t(state.range(0)));
  ValueStackInit();
  long double out = 0;
  for (auto _ : state) {
    if (binary) VsPushFloat10(&y);
    VsPushFloat10(&x);
    ArithCall(op);
    VsPopFloat10(&out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "coprocessor" : "software");
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
}
void BM_Add(benchmark::State& s) { ArithOp(s, kArithAdd, 1.25L, 3.0L / 7, true); }
void BM_Mul(benchmark::State& s) { ArithOp(s, kArithMul, 1.25L, 3.0L / 7, true); }
void BM_Div(benchmark::State& s) { ArithOp(s, kArithDiv, 1.25L, 3.0L / 7, true); }
void BM_Sqrt(benchmark::State& s) { ArithOp(s, kArithSqrt, 0, 2.0L / 3, false); }
void BM_PowInteger(benchmark::State& s) { ArithOp(s, kArithPow, 1.0001L, 37, true); }
void BM_Exp(benchmark::State& s) { ArithOp(s, kArithExp, 0, 2.5L, false); }
void BM_Ln(benchmark::State& s) { ArithOp(s, kArithLn, 0, 2.5L, false); }
void BM_Sin(benchmark::State& s) { ArithOp(s, kArithSin, 0, 2.5L, false); }
BENCHMARK(BM_Add)->Arg(0)->Arg(2);
BENCHMARK(BM_Mul)->Arg(0)->Arg(2);
BENCHMARK(BM_Div)->Arg(0)->Arg(2);
BENCHMARK(BM_Sqrt)->Arg(0)->Arg(2);
BENCHMARK(BM_PowInteger)->Arg(0)->Arg(2);
BENCHMARK(BM_Exp)->Arg(0)->Arg(2);
BENCHMARK(BM_Ln)->Arg(0)->Arg(2);
BENCHMARK(BM_Sin)->Arg(0)->Arg(2);

// A formula-like mix: (a + b) * c / d - sqrt(e).
void BM_FormulaMix(benchmark::State& state) {
  ArithModeSelect(uint16_t(state.range(0)));
  ValueStackInit();
  long double a = 1.5L, b = 2.25L, c = 3.125L, d = 7, e = 2, out;
  for (auto _ : state) {
    VsPushFloat10(&a);
    VsPushFloat10(&b);
    ArithCall(kArithAdd);
    VsPushFloat10(&c);
    ArithCall(kArithMul);
    VsPushFloat10(&d);
    ArithCall(kArithDiv);
    VsPushFloat10(&e);
    ArithCall(kArithSqrt);
    ArithCall(kArithSub);
    VsPopFloat10(&out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "coprocessor" : "software");
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
}
BENCHMARK(BM_FormulaMix)->Arg(0)->Arg(2);

}  // namespace
