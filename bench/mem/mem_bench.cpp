// Workloads of 1,000,000 requests of mixed sizes (most small, some of a few
// hundred bytes, a few of some kilobytes), run through PoolAlloc/PoolFree,
// BlockAlloc/BlockFree and malloc/free:
// - Churn: each request followed at random by a free of a live block, so
//   that about 2,000 blocks stay live; items count allocations and frees.
// - Alloc: all million blocks allocated (the frees are not timed).
// - Free: all million blocks freed in random order (the allocations are not
//   timed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "pool.h"

namespace {

constexpr int kRequests = 1000000;
constexpr int kLive = 2000;

// One recorded step. A free names its block by position, so the same list can be replayed on
// different allocators.
struct Op {
  bool alloc;
  uint16_t size;    // alloc: the size
  uint32_t victim;  // free: index into the live list
};

// Built once from a fixed seed, so each allocator gets the same steps. The list ends with the
// millionth allocation, which leaves blocks live for Run to free.
const std::vector<Op>& Workload() {
  static const std::vector<Op> ops = [] {
    std::vector<Op> v;
    std::mt19937 rng(1234);
    size_t live = 0;
    int allocs = 0;
    while (allocs < kRequests) {
      // Below 1,000 live blocks it must allocate, at 4,000 it must free, and in between a coin
      // decides. A free therefore finds at least 1,000 blocks, and the modulo below never divides
      // by zero.
      bool alloc = live < kLive / 2 || (live < kLive * 2 && rng() % 2 == 0);
      if (alloc) {
        uint32_t r = rng() % 100;
        // 75 percent get 4 to 63 bytes, 22 percent 64 to 511, and 3 percent 512 to 4,011.
        uint16_t size = r < 75 ? uint16_t(4 + rng() % 60) : r < 97 ? uint16_t(64 + rng() % 448)
                                                                   : uint16_t(512 + rng() % 3500);
        v.push_back({true, size, 0});
        ++live;
        ++allocs;
      } else {
        v.push_back({false, 0, uint32_t(rng() % live)});
        --live;
      }
    }
    return v;
  }();
  return ops;
}

struct Live {
  void* p;
  uint16_t size;
};

// Replays the workload on one allocator. The live list grows and shrinks in step with the count
// kept in Workload, which keeps each victim index in range.
template <typename Alloc, typename Free>
void Run(benchmark::State& state, Alloc alloc, Free free) {
  const std::vector<Op>& ops = Workload();
  std::vector<Live> live;
  // Twice the highest live count, so the list never reallocates while the clock runs.
  live.reserve(kLive * 4);
  for (auto _ : state) {
    for (const Op& op : ops) {
      if (op.alloc) {
        void* p = alloc(op.size);
        if (p == nullptr) {
          state.SkipWithError("out of memory");
          return;
        }
        // Touches the block, so that its memory is really used; the smallest request is 4 bytes.
        static_cast<char*>(p)[0] = 1;
        live.push_back({p, op.size});
      } else {
        Live l = live[op.victim];
        // The last entry fills the gap, so removal takes constant time. With five entries and
        // victim 2, entry 4 moves to position 2.
        live[op.victim] = live.back();
        live.pop_back();
        free(l.p, l.size);
      }
    }
    // Frees what the workload left live, so the next pass starts empty. This is timed but not
    // counted as items.
    for (const Live& l : live) free(l.p, l.size);
    live.clear();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ops.size()));
}

// The sizes of the workload's allocations, in their order and without the frees.
const std::vector<uint16_t>& Sizes() {
  static const std::vector<uint16_t> sizes = [] {
    std::vector<uint16_t> v;
    for (const Op& op : Workload())
      if (op.alloc) v.push_back(op.size);
    return v;
  }();
  return sizes;
}

// Allocates every size (timed when `timeAlloc`), then frees them in a fixed
// random order (timed otherwise).
template <typename Alloc, typename Free>
void Phases(benchmark::State& state, bool timeAlloc, Alloc alloc, Free free) {
  const std::vector<uint16_t>& sizes = Sizes();
  std::vector<Live> live(sizes.size());
  std::vector<uint32_t> order(sizes.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // The fixed seed gives each allocator the same order of frees, and shuffling happens before
  // timing starts.
  std::shuffle(order.begin(), order.end(), std::mt19937(99));
  for (auto _ : state) {
    if (!timeAlloc) state.PauseTiming();
    for (size_t i = 0; i < sizes.size(); ++i) {
      void* p = alloc(sizes[i]);
      if (p == nullptr) {
        state.SkipWithError("out of memory");
        return;
      }
      live[i] = {p, sizes[i]};
    }
    // Hands the clock from one phase to the other. In both modes it runs again by the end of the
    // pass, as the benchmark loop expects.
    if (!timeAlloc) state.ResumeTiming(); else state.PauseTiming();
    for (uint32_t i : order) free(live[i].p, live[i].size);
    if (timeAlloc) state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sizes.size()));
}

void BM_PoolAllocFree(benchmark::State& state) {
  MemoryInit();
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0);
  // PoolFree needs the block's size as well as its address, which is why Live keeps both.
  Run(state, [id](uint16_t n) { return PoolAlloc(id, n, 1); }, [](void* p, uint16_t n) { PoolFree(n, p); });
  PoolDestroy(id);
}

void BM_BlockAllocFree(benchmark::State& state) {
  MemoryInit();
  uint16_t id = PoolCreate(kPoolNoZeroFill, 0);
  // BlockFree takes the address alone, so the recorded size goes unused here.
  Run(state, [id](uint16_t n) { return BlockAlloc(id, n, 1); }, [](void* p, uint16_t) { BlockFree(p); });
  PoolDestroy(id);
}

void BM_SystemMallocFree(benchmark::State& state) {
  Run(state, [](uint16_t n) { return std::malloc(n); }, [](void* p, uint16_t) { std::free(p); });
}

void BM_PoolAlloc(benchmark::State& state) {
  MemoryInit();
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0);
  // The true flag times the allocations; BM_PoolFree passes false to time the frees of the same
  // blocks.
  Phases(state, true, [id](uint16_t n) { return PoolAlloc(id, n, 1); }, [](void* p, uint16_t n) { PoolFree(n, p); });
  PoolDestroy(id);
}

void BM_PoolFree(benchmark::State& state) {
  MemoryInit();
  uint16_t id = PoolCreate(kPoolHasSmallHeader | kPoolNoZeroFill, 0);
  Phases(state, false, [id](uint16_t n) { return PoolAlloc(id, n, 1); }, [](void* p, uint16_t n) { PoolFree(n, p); });
  PoolDestroy(id);
}

void BM_SystemMalloc(benchmark::State& state) {
  Phases(state, true, [](uint16_t n) { return std::malloc(n); }, [](void* p, uint16_t) { std::free(p); });
}

void BM_SystemFree(benchmark::State& state) {
  Phases(state, false, [](uint16_t n) { return std::malloc(n); }, [](void* p, uint16_t) { std::free(p); });
}

BENCHMARK(BM_PoolAllocFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockAllocFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemMallocFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolAlloc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemMalloc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFree)->Unit(benchmark::kMillisecond);

}  // namespace
