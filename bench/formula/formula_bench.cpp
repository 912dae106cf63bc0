// Compiles and evaluations per second over a mix of 100,000 formulas
// (arithmetic, comparisons, cell references, @IF, math and rounding
// functions, extended functions, texts).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cellstore.h"
#include "formula.h"
#include "ritext.h"
#include "valstack.h"
#include "win/dos.h"

namespace {

// Also the divisor behind both rates: BM_Compile adds this many per pass, while BM_Evaluate adds
// the number of texts that compiled.
constexpr int kFormulas = 100000;

// Both benchmarks call this, so the static flag keeps the setup and the cell inserts to a single
// run per process.
void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  char dos[260];
  if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
  if (LoadMainTextFile("Z5WTXT1.RI") != 0) std::fprintf(stderr, "Z5WTXT1.RI not loaded\n");
  ArithModeSelect(0);
  ValueStackInit();
  CellStoreInit();
  // Puts 0 to 99 into A1 to A100, so A5 holds 4. The mix refers to rows 1 to 97 at most, so each
  // reference lands on a filled cell.
  for (unsigned r = 0; r < 100; ++r) CellSlotInsert(MakeCellAddr(0, 0, r), CellSlotFromPacked(EncodePackedNumber(r)));
}

const std::vector<std::string>& Mix() {
  static std::vector<std::string> texts;
  if (!texts.empty()) return texts;
  const char* shapes[] = {
      "%d+%d*%d",
      "(A%d+%d)/(%d+1)",
      "@IF(A%d>%d,@SQRT(%d),-1)",
      "@ROUND(%d/7,2)+@ABS(-%d)-%d",
      "@SIN(%d)^2+@COS(%d)^2+%d",
      "@ROUNDUP(%d/3,1)*@SINH(0.%d)+%d",
      "#NOT#A%d=%d#AND#%d<>0",
      "\"v\"&\"%d\"&\"%d%d\"",
      "@MOD(%d,7)+@LN(%d+1)*@EXP(0.%d)",
      "2^%d^0.5-A%d*1.5+%d",
  };
  texts.reserve(kFormulas);
  char buf[128];
  for (int i = 0; i < kFormulas; ++i) {
    // The divisors 1, 7 and 13 make the three operands change at different speeds, and the + 1
    // keeps them above zero. For i = 100 they are 4, 15 and 8, and shape 0 gives "4+15*8". Each
    // shape must take exactly three integers.
    int a = i % 97 + 1, b = (i / 7) % 89 + 1, c = (i / 13) % 83 + 1;
    std::snprintf(buf, sizeof buf, shapes[i % 10], a, b, c);
    texts.emplace_back(buf);
  }
  return texts;
}

void BM_Compile(benchmark::State& state) {
  Start();
  const auto& texts = Mix();
  uint8_t code[kFormulaCodeMax];
  int64_t n = 0;
  for (auto _ : state) {
    for (const std::string& t : texts) {
      uint16_t read = 0, length = 0;
      int r = FormulaCompile(t.c_str(), 0, code, &read, &length, 0);
      benchmark::DoNotOptimize(r);
    }
    n += kFormulas;
  }
  state.counters["compiles/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

void BM_Evaluate(benchmark::State& state) {
  Start();
  const auto& texts = Mix();
  std::vector<std::vector<uint8_t>> codes;
  codes.reserve(texts.size());
  for (const std::string& t : texts) {
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    // Compiling happens before the timed loop. Only texts that compile with result 0 are kept, cut
    // to the length the compiler reported.
    if (FormulaCompile(t.c_str(), 0, code, &read, &length, 0) == 0) codes.emplace_back(code, code + length);
  }
  int64_t n = 0;
  for (auto _ : state) {
    for (const auto& c : codes) {
      FormulaEval(c.data());
      // Takes the result off the value stack, so that results do not pile up over the passes.
      VsDropOne();
    }
    n += int64_t(codes.size());
  }
  state.counters["evaluations/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMillisecond);

}  // namespace
