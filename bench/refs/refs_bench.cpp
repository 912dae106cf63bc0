// Name dictionary speed over 100,000 names (inserts and lookups per
// second, and the upkeep's merge after most names lost their items), and
// the address reader and reference writer.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "celladdr.h"
#include "namedict.h"
#include "pool.h"
#include "rangedesc.h"

namespace {
constexpr int kNames = 100000;

std::vector<std::string> MakeNames(bool shuffled) {
  std::vector<std::string> v;
  v.reserve(kNames);
  char buf[24];
  for (int i = 0; i < kNames; ++i) {
    // A multiplier prime to the count gives every name once, in a scattered order.
    int k = shuffled ? int((long long)i * 7919 % kNames) : i;
    // The zero padding makes alphabetical order equal numeric order, so the unshuffled list
    // arrives fully sorted. Shuffled, i = 1 gives NAME_007919 and i = 13 gives NAME_002947, since
    // 102947 is reduced by the count.
    std::snprintf(buf, sizeof buf, "NAME_%06d", k);
    v.emplace_back(buf);
  }
  return v;
}

void BM_NameInsert(benchmark::State& state) {
  MemoryInit();
  std::vector<std::string> names = MakeNames(state.range(0) != 0);
  for (auto _ : state) {
    // Each round starts from a null dictionary, which NameInsert receives by address and creates;
    // a dictionary kept between rounds would already hold every name. Its release is left out of
    // the timing.
    NameDict* d = nullptr;
    for (const std::string& n : names) {
      void* out = nullptr;
      NameInsert(&d, n.c_str(), 0, 10, &out);
      benchmark::DoNotOptimize(out);
    }
    state.PauseTiming();
    NameDictRelease(d);
    state.ResumeTiming();
  }
  // The counter holds the names of all rounds together, and kIsRate divides that total by the
  // measured time.
  state.counters["inserts/s"] = benchmark::Counter(double(kNames) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NameInsert)->Arg(0)->Arg(1)->ArgNames({"scattered"})->Unit(benchmark::kMillisecond);

void BM_NameLookup(benchmark::State& state) {
  MemoryInit();
  std::vector<std::string> names = MakeNames(true);
  NameDict* d = nullptr;
  for (const std::string& n : names) {
    void* out = nullptr;
    NameInsert(&d, n.c_str(), 0, 10, &out);
  }
  std::vector<std::string> lower = MakeNames(false);
  // The names were inserted in capitals and scattered, but are looked up in small letters and in
  // sorted order, so the lookup has to deal with the case as part of the timed work.
  for (std::string& n : lower)
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The sum makes every result count, so the compiler can't drop the lookups.
  size_t found = 0;
  for (auto _ : state) {
    for (const std::string& n : lower) found += NameLookup(d, n.c_str(), 0) != nullptr;
  }
  benchmark::DoNotOptimize(found);
  state.counters["lookups/s"] = benchmark::Counter(double(kNames) * double(state.iterations()), benchmark::Counter::kIsRate);
  NameDictRelease(d);
}
BENCHMARK(BM_NameLookup)->Unit(benchmark::kMillisecond);

// The upkeep over 100,000 scattered names of which two in three lost their
// item: every block run to the end, blocks handled per second.
void BM_NameUpkeep(benchmark::State& state) {
  MemoryInit();
  std::vector<std::string> names = MakeNames(true);
  // This is a global switch, not a setting of one dictionary: it is off for the removals below and
  // must be set to 1 again after the loop, or later code in the process would run with it off.
  g_nameRemoveUndo = 0;
  double blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NameDict* d = nullptr;
    std::vector<void*> items;
    items.reserve(names.size());
    for (const std::string& n : names) {
      void* out = nullptr;
      NameInsert(&d, n.c_str(), 0, 10, &out);
      items.push_back(out);
    }
    for (size_t i = 0; i < items.size(); ++i)
      if (i % 3 != 0) NameItemRemove(d, items[i]);
    // Blocks are counted before the upkeep, because merging lowers their number; the rate
    // therefore refers to the blocks the upkeep was given. Levels run from 1 up to and including
    // depth, and the sum grows over all rounds.
    for (int level = 1; level <= d->depth; ++level) blocks += NameDictBlockCount(d, level);
    state.ResumeTiming();
    // The call names no dictionary, so the block count fits its work only if d is the sole one
    // alive; that is why every benchmark here releases its own.
    NameDictUpkeepAll(1);
    state.PauseTiming();
    NameDictRelease(d);
    state.ResumeTiming();
  }
  g_nameRemoveUndo = 1;
  state.counters["blocks/s"] = benchmark::Counter(blocks, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NameUpkeep)->Unit(benchmark::kMillisecond);

void BM_RangeParseAndWrite(benchmark::State& state) {
  MemoryInit();
  const char* texts[] = {"B5", "$A$1..$IV$8192", "A:B5..C:D7", "$B5..C$9"};
  char out[64];
  for (auto _ : state) {
    for (const char* t : texts) {
      RangeDesc d;
      // Parser and writer both move the pointer they are given, so each gets a copy; the text and
      // the start of the buffer stay fixed for the next round.
      const char* p = t;
      RangeParse(&p, 0, &d, -1);
      char* q = out;
      RangeRefWriteText(&d, 0, 0, &q, out + sizeof out, 0);
      benchmark::DoNotOptimize(out);
    }
  }
  // The 4 is the number of entries in texts and has to change with it.
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_RangeParseAndWrite);
}  // namespace
