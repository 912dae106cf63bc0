// Resolving a DOS path lists every folder on the way (DOS names and aliases
// depend on the whole folder): these measure that cost in a folder of 2,000
// names, with and without aliases, and a full open/close.
#include <win/dos.h>

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Setup() {
  static std::string dir = [] {
    std::string home = std::string(VLX_BIN_DIR) + "/../benchtmp/dos";
    std::string cmd = "mkdir -p '" + home + "'";
    if (system(cmd.c_str()) != 0) abort();
    setenv("WINLAYER_HOME", home.c_str(), 1);
    std::string d = home + "/BIG";
    mkdir(d.c_str(), 0755);
    struct stat st{};
    if (stat((d + "/F999.DAT").c_str(), &st) != 0) {
      for (int i = 0; i < 1000; ++i) {
        std::ofstream(d + "/F" + std::to_string(i) + ".DAT") << i;
        std::ofstream(d + "/long file name number " + std::to_string(i) + ".data") << i;
      }
      sleep(3);  // listings are cached once a folder has settled; measure that state
    }
    return d;
  }();
  return dir;
}

void BM_ResolveShortName(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    WORD err = 0;
    benchmark::DoNotOptimize(DosPathToHostString("C:\\BIG\\F500.DAT", &err));
  }
}
BENCHMARK(BM_ResolveShortName);

void BM_ResolveAlias(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    WORD err = 0;
    benchmark::DoNotOptimize(DosPathToHostString("C:\\BIG\\LONGFI~9.DAT", &err));
  }
}
BENCHMARK(BM_ResolveAlias);

void BM_OpenReadClose(benchmark::State& state) {
  Setup();
  char buf[16];
  for (auto _ : state) {
    WORD h = 0;
    DWORD n = 0;
    if (DosOpenFile("C:\\BIG\\F500.DAT", DOS_ACCESS_READ | DOS_SHARE_DENY_WRITE, &h)) abort();
    DosReadFile(h, buf, sizeof buf, &n);
    DosCloseFile(h);
  }
}
BENCHMARK(BM_OpenReadClose);

}  // namespace
