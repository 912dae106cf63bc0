// Work tables in the started program: the external sort of 200,000
// one-number records (about 290 pages, merged in pairs through spill files)
// and the cross product of two tables of two pages each.
#include <benchmark/benchmark.h>

#include <cstring>

#include "arena.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "query_work.h"
#include "shell.h"
#include "valstack.h"

namespace {

struct Work {
  uint16_t arena = kArenaNone;
  FieldValueList* list = nullptr;
  QueryTable* table = nullptr;
  QueryCursor* cursor = nullptr;
};

// A table of `records` numbers, filled pseudo-randomly.
Work Filled(uint16_t arena, uint32_t records, uint32_t seed) {
  // The list's single value v doubles as the record buffer: the cursor is opened on that list, the
  // loop overwrites v, and append takes the next record from it. The cursor is closed but not
  // destroyed, because the callers go on to sort or join through it.
  Work w;
  w.arena = arena;
  w.list = FieldValueListNew(arena);
  auto* f = static_cast<QueryField*>(QueryAlloc(arena, sizeof(QueryField)));
  f->id = QueryFieldIdNext();
  f->flags = kFieldBound;
  FieldValue* v = FieldValueAppend(w.list, f);
  w.table = WorkTableCreate(w.list, arena);
  QueryCursorOpen(w.table, w.list, nullptr, 0, &w.cursor);
  w.cursor->ops->begin(w.cursor);
  uint32_t x = seed;
  for (uint32_t i = 0; i < records; ++i) {
    // The product wraps modulo 2^32, which the unsigned type allows, and the shift drops the low
    // bits, the least random ones of such a generator. Seed 1 gives 1103527590, shifted 4310654,
    // so the first number is 10654. Equal seeds give equal tables.
    x = x * 1103515245u + 12345u;
    long double n = (x >> 8) % 100000;
    v->type = kVsNumber;
    // An x87 long double has 10 bytes of value; the rest of its storage is padding.
    std::memcpy(v->value, &n, 10);
    w.cursor->ops->append(w.cursor);
  }
  w.cursor->ops->close(w.cursor);
  return w;
}

// The program is started once for both benchmark files.
struct Started {
  Started() {
    // Each benchmark has its own static Started, so this constructor can run twice in a process;
    // the stage test keeps the second from starting the program again.
    if (StartupStage != kStageComplete) QueryProgramStart();
  }
};

void BM_SpillSort200000(benchmark::State& state) {
  static Started started;
  for (auto _ : state) {
    // Every round fills a new table outside the timing, so the sort never meets records that it
    // has already put in order.
    state.PauseTiming();
    uint16_t arena = ArenaOpen();
    g_query.arena = arena;
    Work w = Filled(arena, 200000, 7);
    QueryKeyList* keys = QueryKeyListNew(arena);
    QueryKeyAdd(keys, 0, 0, &w.list->first->v, arena);
    // WorkTableSort is given only the cursor, so the key list has to be attached to it before the
    // call.
    w.cursor->uniqueKeys = keys;
    state.ResumeTiming();
    if (WorkTableSort(w.cursor) != 0) state.SkipWithError("sort failed");
    state.PauseTiming();
    // The cursor goes first, while the arena that holds its list and keys is still open, and the
    // global arena is reset before the close so that it never names a closed one.
    w.cursor->ops->destroy(w.cursor);
    g_query.arena = kArenaNone;
    ArenaClose(arena);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SpillSort200000)->Unit(benchmark::kMillisecond)->Iterations(2);

void Rebind(void*, QueryTable*, QueryTable*) {}

void BM_CrossProductTwoPagesEach(benchmark::State& state) {
  static Started started;
  for (auto _ : state) {
    state.PauseTiming();
    uint16_t arena = ArenaOpen();
    g_query.arena = arena;
    Work a = Filled(arena, 900, 1);
    Work b = Filled(arena, 900, 2);
    FieldValueList* both = FieldValueListNew(arena);
    // The output reuses the field of each input instead of making new ones. With 900 records on
    // each side the product has 810,000 records of two numbers.
    FieldValueAppend(both, FieldValueField(&a.list->first->v));
    FieldValueAppend(both, FieldValueField(&b.list->first->v));
    QueryTable* out = WorkTableCreate(both, arena);
    QueryCursor* co = nullptr;
    QueryCursorOpen(out, both, nullptr, 0, &co);
    co->ops->begin(co);
    state.ResumeTiming();
    try {
      WorkJoinCross(&a.cursor, &b.cursor, &co, nullptr, Rebind, nullptr, arena);
    } catch (const QueryError&) {
      state.SkipWithError("cross product failed");
    }
    state.PauseTiming();
    // The page count must be read here, before the work buffers of the arena are released.
    state.counters["pages"] = double(WorkTableBuffer(out)->pagesWritten);
    QueryCursorsRelease();
    WorkBuffersReleaseIn(arena);
    g_query.arena = kArenaNone;
    ArenaClose(arena);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrossProductTwoPagesEach)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
