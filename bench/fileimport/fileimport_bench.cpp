// A 50 MB fixed-width report imported by its columns in the started
// program: about 550,000 lines of a name, a number, an amount and a date,
// with a page header every 60 lines, spread over the sheets the import adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileopen.h"
#include "import_fixture.h"
#include "textimport.h"

namespace {

__attribute__((constructor(101))) void Environment() {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_BENCH_TMP, 0);
  setenv("WINLAYER_DESKTOP", "fileimport_bench", 0);
}

constexpr size_t kReportBytes = 50u << 20;

std::string Report() {
  std::string text;
  text.reserve(kReportBytes + 256);
  char line[128];
  for (unsigned i = 0; text.size() < kReportBytes; ++i) {
    if (i % 60 == 0) {
      text += "Customer                 Account      Amount   Date\r\n";
      text += "------------------------ -------- ---------- --------\r\n";
    }
    std::snprintf(line, sizeof line, "%-24s %8u %10.2f %02u/%02u/%02u\r\n",
                  ("Customer " + std::to_string(i % 977)).c_str(), 10000 + i % 90000, (i % 100000) / 7.0,
                  1 + i % 12, 1 + i % 28, 90 + i % 10);
    text += line;
  }
  return text;
}

void BM_ColumnsImportOf50MB(benchmark::State& state) {
  static const std::string report = Report();
  for (auto _ : state) {
    ImportProgramStart();
    WriteTextFile("REPORT.TXT", report);
    TextImportTypeSet(nullptr, kTextImportColumns, 1);
    const int r = TextImportRun("REPORT.TXT");
    if (r != 0) state.SkipWithError("the import failed");
    ImportProgramEnd();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(report.size()));
}
BENCHMARK(BM_ColumnsImportOf50MB)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
