/*
 * Times global memory calls and a settings file read through the Windows kernel interface. The
 * memory benchmarks range from a block's whole life to a bare lock and unlock pair and a handle
 * lookup among many blocks. The settings benchmark fills a file in a temporary folder before its
 * timed loop and removes the folder afterwards.
 */
#include <win/kernel.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A pool segment's life: allocate, lock, grow in place, unlock, free.
void BM_SegmentLifecycle(benchmark::State& state) {
  for (auto _ : state) {
    HGLOBAL h = GlobalAlloc(GHND, 4080);
    void* p = GlobalLock(h);
    GlobalReAlloc(h, 8160, GMEM_MOVEABLE | GMEM_ZEROINIT);
    benchmark::DoNotOptimize(p);
    GlobalUnlock(h);
    GlobalFree(h);
  }
}
BENCHMARK(BM_SegmentLifecycle);

void BM_LockUnlock(benchmark::State& state) {
  HGLOBAL h = GlobalAlloc(GHND, 65280);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlobalLock(h));
    GlobalUnlock(h);
  }
  GlobalFree(h);
}
BENCHMARK(BM_LockUnlock);

void BM_GlobalHandleAmongMany(benchmark::State& state) {
  std::vector<HGLOBAL> blocks;
  for (int i = 0; i < state.range(0); ++i) blocks.push_back(GlobalAlloc(GHND, 64));
  // Points 10 bytes into the middle block, so the lookup starts from an address that is not a
  // block's start.
  char* inner = static_cast<char*>(GlobalLock(blocks[blocks.size() / 2])) + 10;
  for (auto _ : state) benchmark::DoNotOptimize(GlobalHandle(inner));
  for (HGLOBAL h : blocks) GlobalFree(h);
}
BENCHMARK(BM_GlobalHandleAmongMany)->Arg(16)->Arg(1024);

// One key of a WIN.INI-sized file.
void BM_ProfileRead(benchmark::State& state) {
  // The process id gives runs side by side separate folders.
  const std::string home = "/tmp/kernel_bench." + std::to_string(getpid());
  setenv("WINLAYER_HOME", home.c_str(), 1);
  std::system(("mkdir -p " + home).c_str());
  for (int s = 0; s < 20; ++s)
    for (int k = 0; k < 20; ++k)
      WritePrivateProfileString(("Section" + std::to_string(s)).c_str(), ("Key" + std::to_string(k)).c_str(),
                                "some value", "BENCH.INI");
  char buf[64];
  // Asks for the last of the 400 keys written; profile names compare without regard to case, so
  // "section19" finds "Section19".
  for (auto _ : state)
    benchmark::DoNotOptimize(GetPrivateProfileString("section19", "key19", "", buf, sizeof buf, "BENCH.INI"));
  std::system(("rm -rf " + home).c_str());
}
BENCHMARK(BM_ProfileRead);

}  // namespace
