// Pages of a work table's spill file read back from arbitrary bytes: the
// first byte gives the table's field count (1 to 8), the rest is written
// as the file's pages (the last one padded). Every record is read, then the
// table is sorted and read again. Nothing may read outside a page or
// crash, and every buffer, file and cursor is given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arena.h"
#include "error.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "query_work.h"
#include "valstack.h"

namespace {

int Quiet(const ErrorShowRequest*) { return 0; }
const ErrorUi kQuietUi = {Quiet, nullptr, nullptr, nullptr, nullptr};

struct Program {
  Program() {
    QueryProgramStart();
    ErrorUiSet(&kQuietUi);
  }
};

void ReadAll(QueryCursor* c) {
  if (c->ops->position(c, 0) != 0) return;
  for (int n = 0; n < 100000 && c->ops->next(c) == 0; ++n) {
    // Touch every text read: it must lie in the page and be terminated.
    for (FieldValueNode* v = c->fields->first; v; v = v->next) {
      if (v->v.type != kVsLabel && v->v.type != kVsStringRef) continue;
      const char* s = nullptr;
      std::memcpy(&s, v->v.value, sizeof s);
      if (s && std::strlen(s) > kWorkPageSize) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  if (size < 1 || size > 4 * kWorkPageSize) return 0;
  uint16_t arena = ArenaOpen();
  if (arena == kArenaNone) std::abort();
  g_query.arena = arena;
  int fields = 1 + data[0] % 8;
  FieldValueList* list = FieldValueListNew(arena);
  for (int i = 0; i < fields; ++i) {
    auto* f = static_cast<QueryField*>(QueryAlloc(arena, sizeof(QueryField)));
    f->id = QueryFieldIdNext();
    f->flags = kFieldBound;
    FieldValueAppend(list, f);
  }
  QueryTable* table = WorkTableCreate(list, arena);
  QueryCursor* c = nullptr;
  if (!table || QueryCursorOpen(table, list, nullptr, 0, &c) != 0) std::abort();
  WorkBuffer* b = WorkTableBuffer(table);
  std::vector<uint8_t> page(kWorkBlockBytes);
  size_t at = 1;
  uint32_t pages = 0;
  while (at < size) {
    std::fill(page.begin(), page.end(), 0);
    size_t n = std::min<size_t>(kWorkPageSize, size - at);
    std::memcpy(page.data(), data + at, n);
    at += n;
    if (SpillWritePage(&b->spill, pages++, page.data(), page[kTrailerFlag]) != 0) std::abort();
  }
  b->pagesWritten = pages;
  // The page in memory is no page of the file: a rewind reads the first.
  PgWr32(b->page + kTrailerFirst, pages ? 1 : 0);
  ReadAll(c);
  QueryKeyList* keys = QueryKeyListNew(arena);
  for (int i = 0; i < fields; ++i) QueryKeyAdd(keys, uint16_t(i & 1), uint16_t(i), FieldValueAt(list, i), arena);
  c->uniqueKeys = keys;
  WorkTableSort(c);
  ReadAll(c);
  c->ops->destroy(c);
  QueryCursorsRelease();
  g_query.arena = kArenaNone;
  ArenaClose(arena);
  if (WorkBuffersLive() != 0 || g_query.openCursors) std::abort();
  while (VsDepth() > 0) VsDropOne();
  return 0;
}
