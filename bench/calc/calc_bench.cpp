// Recalculation speed: formulas per second for a 100,000-formula dependency
// chain, 1,000,000 independent formulas +A{r}*2+1 entered as text over a
// column of numbers, and one changed cell feeding 100,000 formulas; and the
// latency of one time slice of the recalculation task; and, with the
// formula layer's compiler, the natural-order rebuild and recalculation of
// 2,000 formulas that all sum one shared range of 2,000 formulas.
#include <benchmark/benchmark.h>

#include <win/kernel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arith.h"
#include "calc_fixture.h"
#include "cellstore.h"
#ifdef VLX_CALC_WITH_FORMULA
#include <win/dos.h>

#include "cellwrite.h"
#include "formula.h"
#include "ritext.h"
#endif
#include "recalc.h"
#include "valstack.h"

CellAddr Cell(const char* name, unsigned sheet) {
  unsigned col = 0;
  const char* p = name;
  while (*p >= 'A' && *p <= 'Z') col = col * 26 + unsigned(*p++ - 'A' + 1);
  return MakeCellAddr(col - 1, sheet, unsigned(std::atoi(p)) - 1);
}

namespace {

std::string Name(CellAddr a) {
  const unsigned c = CellAddrColumn(a);
  std::string s;
  if (c >= 26) s += char('A' + c / 26 - 1);
  s += char('A' + c % 26);
  return s + std::to_string(CellAddrRow(a) + 1);
}

void Reset() {
  ArithModeSelect(kArithModeCoprocessor);
  ValueStackInit();
  CellStoreClearAll();
  CellStoreInit();
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  RecalcStateReset();
  CellMarksClearAll();
}

void Number(CellAddr a, long double v) {
  void* body = CellBodyAlloc(CellAddrSheet(a), 10, kCellNumber);
  std::memcpy(body, &v, 10);
  CellSlotInsert(a, CellSlotFromBody(body));
  CellNoteChanged(a);
}

bool Formula(CellAddr a, const std::string& expr) {
  uint8_t code[64];
  const int len = CompileExpr(expr, code);
  auto* h = static_cast<FormulaCellHeader*>(
      CellBodyAlloc(CellAddrSheet(a), uint16_t(sizeof(FormulaCellHeader) + len), kCellFormula));
  if (!h) return false;
  std::memset(h, 0, sizeof *h);
  std::memcpy(h + 1, code, size_t(len));
  h->codeLengthState = uint16_t(len);
  h->addr = a;
  h->flags = kFormulaNeedsEval;
  FormulaResultSetSpecial(h->result, kResultKindNone);
  if (CellSlotInsert(a, CellSlotFromBody(h)) != 0) return false;
  FormulaChainAppend(h);
  return true;
}

void Settle() {
  RecalcOrderRebuildRequest(1);
  RecalcMarkAll();
  RecalcNow(1);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The fastest of a few runs of fn, in seconds: on a loaded machine the
// fastest run is the one least disturbed.
template <typename Fn>
double BestSeconds(int runs, Fn fn) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    fn();
    const double t = Seconds(t0);
    if (t < best) best = t;
  }
  return best;
}

// The engine's best time against its plain-loop twin's, per item.
void RatioCounters(benchmark::State& state, double engine, double loop, double items) {
  state.counters["ns_per_item"] = engine * 1e9 / items;
  state.counters["loop_ns_per_item"] = loop * 1e9 / items;
  state.counters["ratio_to_loop"] = engine / loop;
}

// A chain: each formula adds one to the one before it.
void BuildChain(int n) {
  Reset();
  CellAddr prev = MakeCellAddr(0, 0, 0);
  Number(prev, 1);
  for (int i = 1; i <= n; ++i) {
    const CellAddr a = MakeCellAddr(unsigned(i / 8000), 0, unsigned(i % 8000));
    Formula(a, Name(prev) + "+1");
    prev = a;
  }
  Settle();
}

// Where the chain's formulas lie against 64-byte cache lines: how many
// cached results straddle two lines, and how many bodies (header and code)
// do. A 10-byte result across two lines costs its loads and stores twice.
struct ChainLayout {
  double resultSplits = 0, bodySplits = 0;
};
ChainLayout LayoutOfChain() {
  ChainLayout l;
  for (const FormulaCellHeader* f = g_formulaHead; f; f = f->next) {
    const auto at = reinterpret_cast<uintptr_t>(f->result.bytes);
    if ((at & 63) > 64 - sizeof f->result.bytes) ++l.resultSplits;
    const auto start = reinterpret_cast<uintptr_t>(f);
    const uintptr_t end = start + sizeof *f + FormulaCodeLength(f) - 1;
    if ((start >> 6) != (end >> 6)) ++l.bodySplits;
  }
  return l;
}

// The cached result of a formula cell (NaN when it has none).
double ResultOf(CellAddr a) {
  const CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellFormula) return NAN;
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
  if (FormulaResultIsSpecial(h->result)) return NAN;
  long double v;
  std::memcpy(&v, h->result.bytes, 10);
  return double(v);
}

void BM_DependencyChain100k(benchmark::State& state) {
  BuildChain(100000);
  long double v = 0;
  double best = 1e30;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Number(MakeCellAddr(0, 0, 0), v += 1);
    RecalcNow(1);
    best = std::min(best, Seconds(t0));
  }
  // The last formula holds the first cell's value plus 100,000.
  state.counters["last_minus_first"] = ResultOf(MakeCellAddr(12, 0, 100000 % 8000)) - double(v);
  // The plain-loop twin: the first value changes and each link adds one to
  // the one before it.
  std::vector<long double> links(100001);
  long double first = v;
  const double loop = BestSeconds(20, [&] {
    links[0] = first += 1;
    for (size_t i = 1; i < links.size(); ++i) links[i] = links[i - 1] + 1;
    benchmark::ClobberMemory();
  });
  RatioCounters(state, best, loop, 100000);
  const ChainLayout layout = LayoutOfChain();
  state.counters["result_line_splits"] = layout.resultSplits;
  state.counters["body_line_splits"] = layout.bodySplits;
  state.counters["formulas_per_s"] =
      benchmark::Counter(double(state.iterations()) * 100000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DependencyChain100k)->Unit(benchmark::kMillisecond);

void BM_NaturalOrderRebuild100kChain(benchmark::State& state) {
  BuildChain(100000);
  for (auto _ : state) {
    RecalcOrderRebuildRequest(1);
    RecalcOrderFinish();
  }
  state.counters["formulas_per_s"] =
      benchmark::Counter(double(state.iterations()) * 100000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NaturalOrderRebuild100kChain)->Unit(benchmark::kMillisecond);

#ifdef VLX_CALC_WITH_FORMULA
// Column A holds 8,192 numbers; 1,000,000 formulas +A{r}*2+1 fill the
// columns from B on, each entered as text through the cell writer, so the
// real compiler makes their code and every evaluation reads a cell.
constexpr unsigned kFullRows = 8192;
constexpr unsigned kFullFormulas = 1000000;
bool g_fullBuilt = false;
void BuildFullSheet() {
  if (g_fullBuilt) return;
  Reset();
  for (unsigned r = 0; r < kFullRows; ++r) Number(MakeCellAddr(0, 0, r), r + 0.5L);
  uint16_t pos = 0;
  for (unsigned i = 0; i < kFullFormulas; ++i) {
    const unsigned r = i % kFullRows, c = 1 + i / kFullRows;
    const std::string text = "+A" + std::to_string(r + 1) + "*2+1";
    if (CellPutFormulaText(MakeCellAddr(c, 0, r), text.c_str(), &pos) != 0) {
      std::fprintf(stderr, "formula entry failed at column %u row %u\n", c, r);
      return;
    }
  }
  Settle();
  g_fullBuilt = true;
}

void BM_FullSheetIndependent1M(benchmark::State& state) {
  BuildFullSheet();
  if (!g_fullBuilt) {
    state.SkipWithError("formula entry failed");
    return;
  }
  double best = 1e30;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    RecalcMarkAll();
    RecalcNoteChange();
    RecalcNow(1);
    best = std::min(best, Seconds(t0));
  }
  // The plain-loop twin: a*2+1 over the same column of long doubles into a
  // million results.
  std::vector<long double> column(kFullRows), results(kFullFormulas);
  for (unsigned r = 0; r < kFullRows; ++r) column[r] = r + 0.5L;
  const double loop = BestSeconds(5, [&] {
    for (unsigned i = 0; i < kFullFormulas; ++i) results[i] = column[i % kFullRows] * 2 + 1;
    benchmark::ClobberMemory();
  });
  RatioCounters(state, best, loop, kFullFormulas);
  const unsigned last = kFullFormulas - 1;
  state.counters["last_minus_loop"] =
      ResultOf(MakeCellAddr(1 + last / kFullRows, 0, last % kFullRows)) - double(results[last]);
  state.counters["formulas"] = double(g_formulaCount);
  state.counters["formulas_per_s"] =
      benchmark::Counter(double(state.iterations()) * double(g_formulaCount), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullSheetIndependent1M)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

// The latency of one slice of task 9 with the whole sheet to evaluate.
void BM_OneSliceLatency(benchmark::State& state) {
  BuildFullSheet();
  long evaluated = 0;
  for (auto _ : state) {
    RecalcMarkAll();
    RecalcNoteChange();
    const long before = g_recalcEvaluations;
    const auto t0 = std::chrono::steady_clock::now();
    RecalcSlice();
    const auto t1 = std::chrono::steady_clock::now();
    evaluated += g_recalcEvaluations - before;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.PauseTiming();
    RecalcNow(1);  // finish the rest outside the measurement
    state.ResumeTiming();
  }
  state.counters["formulas_per_slice"] = double(evaluated) / double(state.iterations());
}
BENCHMARK(BM_OneSliceLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OneCellFeeds100k(benchmark::State& state) {
  Reset();
  const CellAddr a1 = MakeCellAddr(0, 0, 0);
  Number(a1, 1);
  for (int i = 0; i < 100000; ++i)
    Formula(MakeCellAddr(1 + unsigned(i / 8000), 0, unsigned(i % 8000)), "A1+" + std::to_string(i % 13));
  Settle();
  long double v = 1;
  for (auto _ : state) {
    Number(a1, v += 1);
    RecalcNow(1);
  }
  state.counters["formulas_per_s"] =
      benchmark::Counter(double(state.iterations()) * 100000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneCellFeeds100k)->Unit(benchmark::kMillisecond);

#ifdef VLX_CALC_WITH_FORMULA
// A formula compiled by the formula layer (ranges and @functions).
bool Compiled(CellAddr a, const std::string& text) {
  uint8_t code[1100];
  uint16_t read = 0, len = 0;
  if (FormulaCompile(text.c_str(), a, code, &read, &len, 0) != 0) return false;
  auto* h = static_cast<FormulaCellHeader*>(
      CellBodyAlloc(CellAddrSheet(a), uint16_t(sizeof(FormulaCellHeader) + len), kCellFormula));
  if (!h) return false;
  std::memset(h, 0, sizeof *h);
  std::memcpy(h + 1, code, len);
  h->codeLengthState = len;
  h->addr = a;
  h->flags = kFormulaNeedsEval;
  FormulaResultSetSpecial(h->result, kResultKindNone);
  if (CellSlotInsert(a, CellSlotFromBody(h)) != 0) return false;
  FormulaChainAppend(h);
  return true;
}

// Column A: a chain of 2,000 formulas; column B: 2,000 formulas that each
// sum all of column A through one shared record.
constexpr int kSharedRows = 2000;
void BuildSharedRange() {
  // The compiler reads the @function names from the program's texts.
  static bool texts = false;
  if (!texts) {
    char dos[260];
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    texts = LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded;
  }
  Reset();
  Number(MakeCellAddr(0, 0, 0), 1);
  for (int i = 1; i < kSharedRows; ++i) Compiled(MakeCellAddr(0, 0, unsigned(i)), "A" + std::to_string(i) + "+1");
  for (int i = 0; i < kSharedRows; ++i)
    Compiled(MakeCellAddr(1, 0, unsigned(i)), "@SUM($A$1..$A$" + std::to_string(kSharedRows) + ")+" + std::to_string(i));
  Settle();
}

void BM_NaturalOrderRebuildSharedRange(benchmark::State& state) {
  BuildSharedRange();
  for (auto _ : state) {
    RecalcOrderRebuildRequest(1);
    RecalcOrderFinish();
  }
  state.counters["formulas_per_s"] =
      benchmark::Counter(double(state.iterations()) * 2 * kSharedRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NaturalOrderRebuildSharedRange)->Unit(benchmark::kMillisecond);

void BM_SharedRangeRecalc(benchmark::State& state) {
  BuildSharedRange();
  long double v = 1;
  for (auto _ : state) {
    Number(MakeCellAddr(0, 0, 0), v += 1);
    RecalcNow(1);
  }
  // B1 holds the sum of column A: 2,000 times A1 plus 0 + 1 + ... + 1,999.
  state.counters["b1_minus_expected"] =
      ResultOf(MakeCellAddr(1, 0, 0)) - (double(v) * kSharedRows + double(kSharedRows) * (kSharedRows - 1) / 2);
  state.counters["formulas_per_s"] =
      benchmark::Counter(double(state.iterations()) * 2 * kSharedRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SharedRangeRecalc)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
