// Each benchmark times the program's own path and, in the same run, a plain
// loop doing the least the same work needs (the same records walked, the
// same reals converted, the same arithmetic in long double). The counter
// x_plain is their ratio: the distance to what this machine can do, which
// holds on any machine where the absolute times do not.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "filehandle.h"
#include "fullsheet.h"
#include "openfile.h"
#include "pathobj.h"
#include "pool.h"
#include "recalc.h"
#include "valstack.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"

namespace {

const bool g_environment = [] {
  benchsheet::UseHeadlessLayer(VLX_BIN_DIR "/../benchtmp");
  return true;
}();

constexpr unsigned kColumns = 256;
constexpr unsigned kNumberRows = 4096;   // 1,048,576 numbers
constexpr uint16_t kRecNumber = 23;
constexpr uint16_t kRecEnd = 1;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

int16_t g_file = -1;
void Start() {
  (void)g_environment;
  static bool done = [] {
    g_file = benchsheet::OpenOneFile();
    return true;
  }();
  (void)done;
}

long double NumberAt(unsigned c, unsigned r) { return (long double)(r * kColumns + c) / 7.0L; }

void Record(std::vector<uint8_t>& out, uint16_t type, const void* data, uint16_t length) {
  uint8_t h[4] = {uint8_t(type), uint8_t(type >> 8), uint8_t(length), uint8_t(length >> 8)};
  out.insert(out.end(), h, h + 4);
  auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + length);
}

// A worksheet image of 256 columns by 4,096 rows of numbers in ten-byte
// reals, row by row as a file written elsewhere has them.
const std::vector<uint8_t>& NumbersImage() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> m;
    m.reserve(size_t(kColumns) * kNumberRows * 18 + 64);
    uint8_t header[26] = {};
    header[0] = 0x00; header[1] = 0x10;
    header[2] = 4;
    header[8] = 0xFF; header[9] = 0x0F; header[11] = 0xFF;
    header[14] = 32; header[16] = 1; header[17] = 8;
    Record(m, 0, header, 26);
    for (unsigned r = 0; r < kNumberRows; ++r)
      for (unsigned c = 0; c < kColumns; ++c) {
        uint8_t d[14];
        CellAddr a = MakeCellAddr(c, 0, r);
        std::memcpy(d, &a, 4);
        long double v = NumberAt(c, r);
        std::memcpy(d + 4, &v, 10);
        Record(m, kRecNumber, d, 14);
      }
    Record(m, kRecEnd, nullptr, 0);
    return m;
  }();
  return image;
}

// The plain read: walk the records, convert each real, keep it by column.
double PlainRead(const std::vector<uint8_t>& m, std::vector<long double>& cells) {
  auto t0 = Clock::now();
  size_t at = 0;
  while (at + 4 <= m.size()) {
    uint16_t type = uint16_t(m[at] | (m[at + 1] << 8));
    uint16_t len = uint16_t(m[at + 2] | (m[at + 3] << 8));
    const uint8_t* d = m.data() + at + 4;
    at += 4 + len;
    if (type == kRecEnd) break;
    if (type != kRecNumber || len != 14) continue;
    CellAddr a;
    std::memcpy(&a, d, 4);
    long double v = 0;
    std::memcpy(&v, d + 4, 10);
    cells[size_t(CellAddrColumn(a)) * kNumberRows + CellAddrRow(a)] = v;
  }
  benchmark::DoNotOptimize(cells.data());
  return Seconds(t0, Clock::now());
}

uint32_t PoolUsedOfSheet(unsigned sheet) {
  DWORD total = 0, used = 0;
  PoolStatsOf(g_sheetCellTable[sheet].poolId, &total, &used);
  return used;
}

int ReadImage(const std::vector<uint8_t>& m) {
  FileMemImage = {};
  FileMemImage.mode = 1;
  FileMemImage.base = const_cast<uint8_t*>(m.data());
  FileMemImage.limit = uint32_t(m.size());
  FileMemImage.end = FileMemImage.limit;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  int r = WksReadFile(&h, g_file, 0, 1);
  FileMemImage = {};
  return r;
}

void BM_ReadMillionNumbers(benchmark::State& state) {
  Start();
  const std::vector<uint8_t>& m = NumbersImage();
  std::vector<long double> plain(size_t(kColumns) * kNumberRows);
  double program = 0, loop = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchsheet::ClearSheet();
    state.ResumeTiming();
    auto t0 = Clock::now();
    int r = ReadImage(m);
    program += Seconds(t0, Clock::now());
    if (r) {
      state.SkipWithError(("read failed: " + std::to_string(r)).c_str());
      return;
    }
    state.PauseTiming();
    loop += PlainRead(m, plain);
    state.ResumeTiming();
  }
  state.counters["x_plain"] = program / loop;
  state.counters["plain_ms"] = 1000 * loop / double(state.iterations());
  state.counters["bytes_per_number"] = double(PoolUsedOfSheet(0)) / double(kColumns * kNumberRows);
}
BENCHMARK(BM_ReadMillionNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain save: the same records built from the numbers and written as
// the program writes them: packed into one block of the program's output
// size, each full block handed to the system as it fills, the file made
// anew and closed without a flush of its own.
double PlainSave(const std::vector<long double>& cells, const char* path) {
  auto t0 = Clock::now();
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  uint8_t block[kWksBlockData];
  size_t fill = 0;
  bool ok = true;
  auto put = [&](uint16_t type, const void* data, uint16_t length) {
    if (kWksBlockData - fill < size_t(length) + 4) {
      ok = ok && write(fd, block, fill) == ssize_t(fill);
      fill = 0;
    }
    uint8_t* at = block + fill;
    at[0] = uint8_t(type), at[1] = uint8_t(type >> 8), at[2] = uint8_t(length), at[3] = uint8_t(length >> 8);
    if (length) std::memcpy(at + 4, data, length);
    fill += 4 + size_t(length);
  };
  uint8_t header[26] = {};
  put(0, header, 26);
  for (unsigned c = 0; c < kColumns; ++c)
    for (unsigned r = 0; r < kNumberRows; ++r) {
      uint8_t d[14];
      CellAddr a = MakeCellAddr(c, 0, r);
      std::memcpy(d, &a, 4);
      std::memcpy(d + 4, &cells[size_t(c) * kNumberRows + r], 10);
      put(kRecNumber, d, 14);
    }
  put(kRecEnd, nullptr, 0);
  if (fill) ok = ok && write(fd, block, fill) == ssize_t(fill);
  ok = close(fd) == 0 && ok;
  auto t1 = Clock::now();
  return ok ? Seconds(t0, t1) : -1;
}

PathObj g_path;
int SaveSheet() {
  PathFromText(&g_path, "C:\\LIMITS.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  int r = FileCreateExclusive(&g_path, &h);
  if (r == 0) r = WksSaveStateForFile(g_file, 4096);
  if (r == 0) r = FileWriteBuffered(&h, WksSaveWalkEntry);
  FileHandleClose(&h);
  return r;
}

void BM_SaveMillionNumbers(benchmark::State& state) {
  Start();
  benchsheet::ClearSheet();
  if (int r = ReadImage(NumbersImage())) {
    state.SkipWithError(("read failed: " + std::to_string(r)).c_str());
    return;
  }
  std::vector<long double> plain(size_t(kColumns) * kNumberRows);
  for (unsigned c = 0; c < kColumns; ++c)
    for (unsigned r = 0; r < kNumberRows; ++r) plain[size_t(c) * kNumberRows + r] = NumberAt(c, r);
  // Both files in the folder of drive C:, each removed before it is
  // written, so that neither write pays for truncating the last one.
  const char* home = getenv("WINLAYER_HOME");
  const std::string folder = home && *home ? home : VLX_BIN_DIR "/../benchtmp";
  const std::string programPath = folder + "/LIMITS.WK4", plainPath = folder + "/limits_plain.bin";
  double program = 0, loop = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(programPath.c_str());
    state.ResumeTiming();
    auto t0 = Clock::now();
    int r = SaveSheet();
    program += Seconds(t0, Clock::now());
    if (r) {
      state.SkipWithError(("save failed: " + std::to_string(r)).c_str());
      return;
    }
    state.PauseTiming();
    std::remove(plainPath.c_str());
    const double plainSeconds = PlainSave(plain, plainPath.c_str());
    if (plainSeconds < 0) {
      state.SkipWithError("plain save failed");
      return;
    }
    loop += plainSeconds;
    state.ResumeTiming();
  }
  std::remove(plainPath.c_str());
  std::remove(programPath.c_str());
  state.counters["x_plain"] = program / loop;
  state.counters["plain_ms"] = 1000 * loop / double(state.iterations());
}
BENCHMARK(BM_SaveMillionNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr unsigned kFormulaRows = 8192;
constexpr unsigned kFormulas = 1000000;

std::string RowRef(unsigned r) { return "+A" + std::to_string(r + 1) + "*2+1"; }

// Column A numbers; 1,000,000 formulas +A{r}*2+1 from column B on, entered
// as text through the cell writer (the real compiler). Answers the seconds
// the entry took, or a negative number on failure.
double EnterFormulaSheet() {
  benchsheet::ClearSheet();
  for (unsigned r = 0; r < kFormulaRows; ++r) {
    long double v = r + 0.5L;
    VsPushFloat10(&v);
    CellPutStackNumber(MakeCellAddr(0, 0, r));
  }
  std::vector<std::string> texts(kFormulaRows);
  for (unsigned r = 0; r < kFormulaRows; ++r) texts[r] = RowRef(r);
  uint16_t pos = 0;
  auto t0 = Clock::now();
  for (unsigned i = 0; i < kFormulas; ++i) {
    unsigned r = i % kFormulaRows, c = 1 + i / kFormulaRows;
    if (CellPutFormulaText(MakeCellAddr(c, 0, r), texts[r].c_str(), &pos) != 0) return -1;
  }
  return Seconds(t0, Clock::now());
}

// The least formula entry needs: each text of EnterFormulaSheet read once
// (a column letter and row, whole constants, + - * / by precedence) into
// its postfix code, stored in a cell-sized record of one array. Answers the
// seconds, or a negative number when a text is not of that form.
double PlainEntry(std::vector<uint8_t>& cells) {
  std::vector<std::string> texts(kFormulaRows);
  for (unsigned r = 0; r < kFormulaRows; ++r) texts[r] = RowRef(r);
  constexpr unsigned kRecord = 64;
  cells.assign(size_t(kFormulas) * kRecord, 0);
  auto prec = [](char c) { return c == '*' || c == '/' ? 2 : 1; };
  auto code = [](char c) { return uint8_t(c == '+' ? 15 : c == '-' ? 16 : c == '*' ? 17 : 18); };
  auto t0 = Clock::now();
  for (unsigned i = 0; i < kFormulas; ++i) {
    const char* p = texts[i % kFormulaRows].c_str();
    uint8_t* out = cells.data() + size_t(i) * kRecord;
    char pending[4];
    int n = 0;
    if (*p == '+') ++p;
    for (;;) {
      if (*p >= 'A' && *p <= 'Z') {
        unsigned col = unsigned(*p++ - 'A'), row = 0;
        while (*p >= '0' && *p <= '9') row = row * 10 + unsigned(*p++ - '0');
        *out++ = 1;
        const uint32_t a = (row - 1) | 0xE000u | (col << 24);
        std::memcpy(out, &a, 4);
        out += 4;
      } else if (*p >= '0' && *p <= '9') {
        unsigned v = 0;
        while (*p >= '0' && *p <= '9') v = v * 10 + unsigned(*p++ - '0');
        *out++ = 5;
        *out++ = uint8_t(v << 1);
        *out++ = uint8_t(v >> 7);
      } else {
        return -1;
      }
      const char op = *p;
      while (n > 0 && (op == 0 || prec(pending[n - 1]) >= prec(op))) *out++ = code(pending[--n]);
      if (op == 0) break;
      if (n == 4) return -1;
      pending[n++] = op;
      ++p;
    }
    *out = 3;
  }
  return Seconds(t0, Clock::now());
}

void Settle() {
  RecalcOrderRebuildRequest(1);
  RecalcMarkAll();
  RecalcNow(1);
}

void BM_RecalcMillionFormulas(benchmark::State& state) {
  Start();
  RecalcTasksInstall();
  if (EnterFormulaSheet() < 0) {
    state.SkipWithError("formula entry failed");
    return;
  }
  Settle();
  std::vector<long double> a(kFormulaRows), out(kFormulas);
  for (unsigned r = 0; r < kFormulaRows; ++r) a[r] = r + 0.5L;
  double program = 0, loop = 0;
  for (auto _ : state) {
    RecalcMarkAll();
    RecalcNoteChange();
    auto t0 = Clock::now();
    RecalcNow(1);
    program += Seconds(t0, Clock::now());
    state.PauseTiming();
    auto t1 = Clock::now();
    for (unsigned i = 0; i < kFormulas; ++i) out[i] = a[i % kFormulaRows] * 2 + 1;
    benchmark::DoNotOptimize(out.data());
    loop += Seconds(t1, Clock::now());
    state.ResumeTiming();
  }
  state.counters["x_plain"] = program / loop;
  state.counters["ns_per_formula"] = 1e9 * program / double(state.iterations()) / kFormulas;
  state.counters["plain_ns"] = 1e9 * loop / double(state.iterations()) / kFormulas;
  state.counters["formulas"] = double(g_formulaCount);
}
BENCHMARK(BM_RecalcMillionFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FormulaEntry(benchmark::State& state) {
  Start();
  RecalcTasksInstall();
  double entry = 0, loop = 0;
  std::vector<uint8_t> plain;
  for (auto _ : state) {
    double s = EnterFormulaSheet();
    if (s < 0) {
      state.SkipWithError("formula entry failed");
      return;
    }
    entry += s;
    state.PauseTiming();
    const double l = PlainEntry(plain);
    benchmark::DoNotOptimize(plain.data());
    state.ResumeTiming();
    if (l < 0) {
      state.SkipWithError("plain entry failed");
      return;
    }
    loop += l;
  }
  uint32_t used = PoolUsedOfSheet(0);
  state.counters["ns_per_formula"] = 1e9 * entry / double(state.iterations()) / kFormulas;
  state.counters["x_plain"] = entry / loop;
  state.counters["plain_ns"] = 1e9 * loop / double(state.iterations()) / kFormulas;
  // The numbers of column A are a small share; counted in.
  state.counters["bytes_per_formula"] = double(used) / double(kFormulas + kFormulaRows);
  // What a body holds: the header and the compiled code of +A1*2+1.
  state.counters["header_bytes"] = double(sizeof(FormulaCellHeader));
  const CellSlot first = CellFind(MakeCellAddr(1, 0, 0));
  if (CellSlotType(first) == kCellFormula) {
    const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(first));
    const unsigned code = FormulaCodeLength(h);
    state.counters["code_bytes"] = double(code);
    // The twin wrote the same code.
    if (plain.size() < code || std::memcmp(plain.data(), FormulaCode(h), code) != 0)
      state.SkipWithError("the plain loop wrote other code");
    // The least the layouts allow: the body rounded to even with its 2-byte
    // pool header, its slot, and its row's recalculation mark byte shared by
    // eight columns.
    const unsigned body = ((unsigned(sizeof(FormulaCellHeader)) + code + 1) & ~1u) + 2;
    state.counters["floor_bytes"] = double(body < 10 ? 10 : body) + double(sizeof(CellSlot)) + 1.0 / 8;
  }
  benchsheet::ClearSheet();
}
BENCHMARK(BM_FormulaEntry)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr unsigned kChain = 100000;

std::string Name(unsigned c, unsigned r) {
  std::string s;
  if (c >= 26) s += char('A' + c / 26 - 1);
  s += char('A' + c % 26);
  return s + std::to_string(r + 1);
}

void BM_ChainAfterOneChange(benchmark::State& state) {
  Start();
  RecalcTasksInstall();
  benchsheet::ClearSheet();
  long double v = 1;
  VsPushFloat10(&v);
  CellPutStackNumber(MakeCellAddr(0, 0, 0));
  unsigned pc = 0, pr = 0;
  uint16_t pos = 0;
  for (unsigned i = 1; i <= kChain; ++i) {
    unsigned c = i / 8000, r = i % 8000;
    if (CellPutFormulaText(MakeCellAddr(c, 0, r), ("+" + Name(pc, pr) + "+1").c_str(), &pos) != 0) {
      state.SkipWithError("formula entry failed");
      return;
    }
    pc = c;
    pr = r;
  }
  Settle();
  std::vector<long double> links(kChain + 1);
  double program = 0, loop = 0;
  for (auto _ : state) {
    state.PauseTiming();
    v += 1;
    VsPushFloat10(&v);
    CellPutStackNumber(MakeCellAddr(0, 0, 0));
    state.ResumeTiming();
    auto t0 = Clock::now();
    RecalcNow(1);
    program += Seconds(t0, Clock::now());
    state.PauseTiming();
    auto t1 = Clock::now();
    links[0] = v;
    for (unsigned i = 1; i <= kChain; ++i) links[i] = links[i - 1] + 1;
    benchmark::DoNotOptimize(links.data());
    loop += Seconds(t1, Clock::now());
    state.ResumeTiming();
  }
  state.counters["x_plain"] = program / loop;
  state.counters["ns_per_link"] = 1e9 * program / double(state.iterations()) / kChain;
  state.counters["plain_ns"] = 1e9 * loop / double(state.iterations()) / kChain;
  benchsheet::ClearSheet();
}
BENCHMARK(BM_ChainAfterOneChange)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
