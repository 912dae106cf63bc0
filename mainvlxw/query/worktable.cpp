// Work tables: the intermediate results of a query, kept one page in
// memory with full pages written to a temporary spill file, read and
// written through the same cursor operations as any other table. Also the
// release lists through which the sort and the joins give back what they
// took, whichever way they end.
#include <cstddef>
#include <cstring>
#include <new>

#include "arena.h"
#include "fscall.h"
#include "query_internal.h"
#include "query_work.h"
#include "slots.h"
#include "valstack.h"

namespace {

// Head of a chain, through nextLive, of buffers that hold a page. The release at the end of a
// query finds them here, whether or not a cursor still refers to them.
WorkBuffer* g_liveBuffers = nullptr;

WorkCursor* WC(QueryCursor* c) { return reinterpret_cast<WorkCursor*>(c); }

bool IsTextType(uint8_t t) { return t == kVsLabel || t == kVsStringRef || t == kVsOwnedString; }

// Walks the links themselves, so the head needs no case of its own. A buffer that is not in the
// chain is left as it is, which lets callers unlink without checking first.
void Unlink(WorkBuffer* b) {
  for (WorkBuffer** p = &g_liveBuffers; *p; p = &(*p)->nextLive) {
    if (*p == b) {
      *p = b->nextLive;
      b->nextLive = nullptr;
      return;
    }
  }
}

// A page from the large buffer chain; when the chain has none left, a
// general-pool block of the same size (growing the chain could release
// the pages other tables hold).
uint8_t* PageTake(uint16_t* owned) {
  // owned records where the page came from, and PageReturn has to be given the same value to hand
  // it back to the right place.
  uint16_t size = 0;
  if (void* p = LargeBufferTake(&size)) {
    *owned = 0;
    return static_cast<uint8_t*>(p);
  }
  *owned = 1;
  return static_cast<uint8_t*>(MemAlloc(kWorkBlockBytes));
}

void PageReturn(uint8_t* page, uint16_t owned) {
  if (!page) return;
  if (owned) MemFree(page, kWorkBlockBytes);
  else LargeBufferReturn(page);
}

uint16_t FieldCount(const WorkBuffer* b) { return uint16_t(b->recordSize / kWorkSlot); }

uint16_t Hnd(const SpillFile& s) { return uint16_t(s.handle.handle); }

}  // namespace

// --- buffers -------------------------------------------------------------------------

WorkBuffer* WorkBufferCreate(uint16_t arena) {
  // The fields not set below, such as spill.exists and pagesWritten, are expected to be zero as
  // allocated. The caller still has to set recordSize and start the page before records can be
  // stored.
  auto* b = static_cast<WorkBuffer*>(QueryAlloc(arena, sizeof(WorkBuffer)));
  if (!b) return nullptr;
  b->page = PageTake(&b->pageOwned);
  if (!b->page) return nullptr;
  std::memset(b->page, 0, kWorkBlockBytes);
  FileHandleSetClosed(&b->spill.handle);
  b->pageSize = kWorkPageSize;
  b->dataBoundary = kWorkDataTop;
  b->arena = arena;
  // Linked in last, so a buffer whose page could not be had never enters the chain.
  b->nextLive = g_liveBuffers;
  g_liveBuffers = b;
  return b;
}

// Gives back the page and the file but not the WorkBuffer, which lives in its arena. A second call
// does no harm: the page is null, the file no longer exists and the buffer is out of the chain.
void WorkBufferRelease(WorkBuffer* b) {
  if (!b) return;
  Unlink(b);
  WorkSpillDelete(&b->spill);
  PageReturn(b->page, b->pageOwned);
  b->page = nullptr;
  b->pagesWritten = 0;
}

// Takes the cursor's buffer out of the chain, so that the release by arena passes it by.
// WorkBufferRelink puts it back.
void WorkBufferUnlink(QueryCursor* cursor) {
  WorkBuffer* b = cursor ? WC(cursor)->buffer : nullptr;
  if (!b) return;
  Unlink(b);
  // The chain is freed when the query ends; a buffer that outlives the
  // query keeps its page in a block of its own.
  if (b->page && !b->pageOwned) {
    auto* own = static_cast<uint8_t*>(MemAlloc(kWorkBlockBytes));
    if (own) {
      std::memcpy(own, b->page, kWorkBlockBytes);
      LargeBufferReturn(b->page);
      b->page = own;
      b->pageOwned = 1;
    }
  }
}

void WorkBufferRelink(QueryCursor* cursor) {
  WorkBuffer* b = cursor ? WC(cursor)->buffer : nullptr;
  if (!b) return;
  // Unlinking first keeps a buffer that is still in the chain from being entered twice, which
  // would turn the chain into a loop.
  Unlink(b);
  b->nextLive = g_liveBuffers;
  g_liveBuffers = b;
}

int WorkBuffersReleaseIn(uint16_t arena) {
  for (WorkBuffer** p = &g_liveBuffers; *p;) {
    // The release makes *p the next buffer, so p moves on only past a buffer that is kept.
    if ((*p)->arena == arena) WorkBufferRelease(*p);  // unlinks it
    else p = &(*p)->nextLive;
  }
  return 0;
}

int WorkBuffersLive() {
  int n = 0;
  for (WorkBuffer* b = g_liveBuffers; b; b = b->nextLive) ++n;
  return n;
}

int WorkTablesRelease() {
  // The second arena is skipped when it is unset or the same as the first, which is released just
  // below.
  if (g_query.secondArena != kArenaNone && g_query.secondArena != g_query.arena)
    WorkBuffersReleaseIn(g_query.secondArena);
  if (g_query.arena != kArenaNone) WorkBuffersReleaseIn(g_query.arena);
  return 0;
}

// --- spill files ---------------------------------------------------------------------

int WorkSpillCreate(SpillFile* s) {
  // The handle is marked closed before the attempt and again after a failure, so it never appears
  // open while exists is 0.
  FileHandleSetClosed(&s->handle);
  if (FileTempCreate(0, &s->handle, &s->path) != 0) {
    FileHandleSetClosed(&s->handle);
    return kQmSpillFailed;
  }
  s->exists = 1;
  return 0;
}

void WorkSpillDelete(SpillFile* s) {
  // exists guards both the handle and the path, so deleting a file that was never created, or
  // deleting it twice, does nothing.
  if (!s->exists) return;
  FileHandleClose(&s->handle);
  FileDelete(&s->path);
  FileHandleSetClosed(&s->handle);
  s->exists = 0;
}

// Makes the page empty: slots will grow up from the start and values down from kWorkDataTop.
// recordSize must be set before, because the field count kept in the trailer is derived from it,
// and WorkPageCheck compares the two on reading.
void WorkPageStart(WorkBuffer* b, uint32_t firstRecord) {
  uint8_t* p = b->page;
  PgWr32(p + kTrailerFirst, firstRecord);
  PgWr16(p + kTrailerCount, 0);
  PgWr16(p + kTrailerFields, FieldCount(b));
  p[kTrailerFlag] = kPageFilling;
  if (b->recordSize) p[kSlotType] = kWorkEndMark;
  b->position = 0;
  b->mergePosition = 0;
  b->dataBoundary = kWorkDataTop;
  b->dirty = 0;
}

// Writes the page at its place in the file, creating the file on the first write; a table that
// fits in one page may thus never need one. The flag is set in the page in memory as well.
int SpillWritePage(SpillFile* s, uint32_t index, uint8_t* page, uint8_t flag) {
  page[kTrailerFlag] = flag;
  if (!s->exists)
    if (int e = WorkSpillCreate(s)) return e;
  uint32_t at = 0;
  uint16_t put = 0;
  // The byte offset is passed as a signed 32-bit number, so indexes whose offset would exceed it
  // are refused before the multiplication.
  if (index > 0x7FFFFFFF / kWorkPageSize) return kQmSpillFailed;
  if (OsSeek(Hnd(*s), int32_t(index * kWorkPageSize), 0, &at) != 0 ||
      OsWrite(Hnd(*s), page, kWorkPageSize, &put) != 0 || put != kWorkPageSize)
    return kQmSpillFailed;
  return 0;
}

// A missing file and a read of no bytes both mean the end of the records; a partial page or one
// that fails the check is an error. The memory at page may have been overwritten even when an
// error is returned.
int SpillReadPage(SpillFile* s, uint32_t index, uint8_t* page, uint16_t recordSize) {
  if (!s->exists) return kQmEndOfRecords;
  uint32_t moved = 0;
  uint16_t got = 0;
  if (index > 0x7FFFFFFF / kWorkPageSize) return kQmSpillFailed;
  if (OsSeek(Hnd(*s), int32_t(index * kWorkPageSize), 0, &moved) != 0) return kQmSpillFailed;
  if (OsRead(Hnd(*s), page, kWorkPageSize, &got) != 0) return kQmSpillFailed;
  if (got == 0) return kQmEndOfRecords;
  if (got != kWorkPageSize || WorkPageCheck(page, recordSize) != 0) return kQmSpillFailed;
  return 0;
}

bool WorkBufferEmpty(const WorkBuffer* b) {
  return !b || !b->page || (b->pagesWritten == 0 && PgRd16(b->page + kTrailerCount) == 0);
}

// Builds a record from one or two stored ones; map names the side and slot for each output field.
// It returns false before changing anything if there is no room, so the caller can write the page
// out and try again.
bool PageAppendRecord(WorkBuffer* out, const uint8_t* const pages[2], const uint16_t records[2],
                      const SlotSource* map, uint16_t fields) {
  uint8_t* p = out->page;
  int32_t start = out->position;
  int32_t recordEnd = start + out->recordSize;
  int32_t total = 0;
  for (uint16_t i = 0; i < fields; ++i) {
    if (map[i].slot == 0xFFFF || !pages[map[i].side]) continue;
    total += PgRd16(pages[map[i].side] + records[map[i].side] + map[i].slot + kSlotLength);
  }
  int32_t boundary = int32_t(out->dataBoundary) - total;
  // The gap left after the record must hold one more slot, where the end mark goes.
  if (boundary - recordEnd < int32_t(kWorkSlot)) return false;
  std::memset(p + start, 0, out->recordSize);
  uint16_t at = out->dataBoundary;
  // Output field i goes to slot i; map entries beyond the record's size are dropped.
  for (uint16_t i = 0; i < fields && (i + 1u) * kWorkSlot <= out->recordSize; ++i) {
    if (map[i].slot == 0xFFFF || !pages[map[i].side]) continue;
    const uint8_t* from = pages[map[i].side];
    const uint8_t* s = from + records[map[i].side] + map[i].slot;
    uint8_t* d = p + start + i * kWorkSlot;
    // The slot is copied whole, with its type and attributes. Its offset still refers to the
    // source page and is replaced below when there is a value.
    std::memcpy(d, s, kWorkSlot);
    uint16_t len = PgRd16(s + kSlotLength);
    if (len == 0) continue;
    // Values are stacked downwards: with the boundary at 1000, values of 10 and 6 bytes go to 990
    // and 984, and 984 becomes the new boundary.
    at = uint16_t(at - len);
    std::memcpy(p + at, from + PgRd16(s + kSlotOffset), len);
    PgWr16(d + kSlotOffset, at);
  }
  out->dataBoundary = at;
  out->position = uint16_t(recordEnd);
  if (recordEnd + kWorkSlot <= at) p[recordEnd + kSlotType] = kWorkEndMark;
  PgWr16(p + kTrailerCount, uint16_t(PgRd16(p + kTrailerCount) + 1));
  out->dirty = 1;
  return true;
}

// Writes the page behind those already in the file and starts an empty one. once, if given, lets
// one page be written per record: a second attempt for the same record means that it does not fit
// an empty page.
int WorkPageWrite(WorkBuffer* b, uint16_t* once, uint8_t flag) {
  if (once && *once) return kQmRecordTooBig;
  uint8_t* p = b->page;
  uint16_t count = PgRd16(p + kTrailerCount);
  uint32_t end = uint32_t(count) * b->recordSize;
  if (end + kWorkSlot <= b->dataBoundary) p[end + kSlotType] = kWorkEndMark;
  if (int e = SpillWritePage(&b->spill, b->pagesWritten, p, flag)) return e;
  ++b->pagesWritten;
  b->dirty = 0;
  if (once) ++*once;
  // The next page's first record number is worked out from the old trailer before WorkPageStart
  // overwrites it: first 100 and count 30 give 130.
  WorkPageStart(b, PgRd32(p + kTrailerFirst) + count);
  return 0;
}

// Checks a page read from the file before it is used. PushSlot and ReadRecord follow slot offsets
// without checking them, so they depend on this.
int WorkPageCheck(const uint8_t* page, uint16_t recordSize) {
  uint8_t flag = page[kTrailerFlag];
  if (flag != kPageWritten && flag != kPageRunEnd && flag != kPageFilling) return kQmSpillFailed;
  if (uint32_t(PgRd16(page + kTrailerFields)) * kWorkSlot != recordSize) return kQmSpillFailed;
  uint32_t count = PgRd16(page + kTrailerCount);
  // Both factors have 16 bits, so the product fits in 32 even at 65535 times 65535.
  uint32_t slotsEnd = count * recordSize;
  if (slotsEnd > kWorkDataTop || (count && recordSize == 0)) return kQmSpillFailed;
  for (uint32_t at = 0; at < slotsEnd; at += kWorkSlot) {
    const uint8_t* s = page + at;
    uint8_t t = s[kSlotType];
    uint16_t len = PgRd16(s + kSlotLength), off = PgRd16(s + kSlotOffset);
    switch (t) {
      case kVsNumber:
        if (len != 10) return kQmSpillFailed;
        break;
      case kVsLabel:
        // The shortest label is its prefix and the terminating zero.
        if (len < 2) return kQmSpillFailed;
        break;
      case kVsStringRef:
        if (len == 0) return kQmSpillFailed;
        break;
      case 0:
      case kVsBlank:
      case kVsErr:
      case kVsNa:
        if (len != 0) return kQmSpillFailed;
        break;
      default:
        return kQmSpillFailed;
    }
    if (len == 0) continue;
    // A value may neither overlap the record slots nor reach into the trailer.
    if (off < slotsEnd || uint32_t(off) + len > kWorkDataTop) return kQmSpillFailed;
    // The last byte of a text must be zero, so that reading it as a C string stops within its
    // page.
    if (t != kVsNumber && page[off + len - 1] != 0) return kQmSpillFailed;
  }
  return 0;
}

// Reads the next page of src into dst. The place is kept in src->readAt, or in *position for a
// caller with a place of its own; either moves on only after a successful read. At the end of the
// records dst keeps its page.
int WorkPageRead(WorkBuffer* dst, WorkBuffer* src, uint32_t* position) {
  if (!src->spill.exists) return kQmEndOfRecords;
  uint32_t at = position ? *position : src->readAt;
  int e = SpillReadPage(&src->spill, at / kWorkPageSize, dst->page, dst->recordSize);
  if (e == kQmSpillFailed) {
    // What was read is no page: the buffer reads as empty.
    WorkPageStart(dst, 0);
    // With this flag the empty page does not pass for the last one: the next attempt reads the
    // same place again and does not report a plain end of records.
    dst->page[kTrailerFlag] = kPageWritten;
  }
  if (e) return e;
  if (position) *position += kWorkPageSize;
  else src->readAt += kWorkPageSize;
  dst->position = 0;
  dst->mergePosition = 0;
  dst->dirty = 0;
  return 0;
}

// --- release lists -------------------------------------------------------------------

struct ReleaseBlock {
  // Blocks are chained from newest to oldest. The list's used counts the items of the newest
  // block, and the older ones are full.
  ReleaseBlock* previous;
  struct {
    ReleaseRoutine routine;
    void* argument;
    uint16_t slot;
  } items[8];
};

namespace {
// The pool's blocks are only 2-byte aligned and these records hold native
// pointers: each is placed on its own alignment inside a block a little
// larger, the distance kept in the byte before it.
constexpr uint16_t kAlignSlack = alignof(std::max_align_t);

void* AlignedTake(uint16_t size) {
  auto* raw = static_cast<uint8_t*>(MemAllocZero(uint16_t(size + kAlignSlack)));
  if (raw == nullptr) return nullptr;
  // Rounds up from one byte past raw, so the distance is 1 to kAlignSlack and there is room for
  // the byte that stores it. With a slack of 16, a block at 0x02 gives 0x10, distance 14; one at
  // 0x10 gives 0x20, distance 16.
  uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 1 + kAlignSlack - 1) & ~uintptr_t(kAlignSlack - 1);
  auto* p = reinterpret_cast<uint8_t*>(at);
  p[-1] = uint8_t(p - raw);
  return p;
}

// size must be the one given to AlignedTake, since the slack is added to it again for the pool.
void AlignedGive(void* block, uint16_t size) {
  auto* p = static_cast<uint8_t*>(block);
  MemFree(p - p[-1], uint16_t(size + kAlignSlack));
}
}  // namespace

// The block comes zeroed, so the list starts with no newest block and no items.
ReleaseList* ReleaseListCreate() { return static_cast<ReleaseList*>(AlignedTake(sizeof(ReleaseList))); }

// Hands the argument over to the list in any case: if it cannot be entered, the routine runs at
// once and an error is returned, so the caller must not release it again.
int ReleaseListAdd(ReleaseList* list, ReleaseRoutine routine, void* argument, uint16_t slot) {
  if (!list) {
    if (routine) routine(argument, slot);
    return kQmNoMemory;
  }
  if (!list->newest || list->used == 8) {
    auto* b = static_cast<ReleaseBlock*>(AlignedTake(sizeof(ReleaseBlock)));
    if (!b) {
      if (routine) routine(argument, slot);
      return kQmNoMemory;
    }
    // The ninth item starts a second block, which points back to the first.
    b->previous = list->newest;
    list->newest = b;
    list->used = 0;
  }
  auto& item = list->newest->items[list->used++];
  item.routine = routine;
  item.argument = argument;
  item.slot = slot;
  return 0;
}

// Runs the routines in reverse order of adding, freeing each block once it is empty, and then
// frees the list itself; the pointer must not be used afterwards.
void ReleaseListRun(ReleaseList* list, uint16_t slot) {
  if (!list) return;
  while (ReleaseBlock* b = list->newest) {
    while (list->used > 0) {
      auto& item = b->items[--list->used];
      if (item.routine) item.routine(item.argument, slot);
    }
    list->newest = b->previous;
    // An older block was left only when it was full, so it is taken up again at eight items.
    list->used = 8;
    AlignedGive(b, sizeof(ReleaseBlock));
  }
  AlignedGive(list, sizeof(ReleaseList));
}

// --- cursor operations -----------------------------------------------------------------

namespace {

const QueryField* EntryField(const FieldValue* v) {
  const QueryField* f = FieldValueField(v);
  return f ? f : static_cast<const QueryField*>(PoolNear(v->boundField));
}

// Which slot each entry of the cursor's list reads and writes: the table's
// field of the same id (items of computed and aggregate columns have none).
uint16_t* Slots(WorkCursor* c) {
  FieldValueList* list = c->base.fields;
  uint16_t n = list ? list->count : 0;
  // The map is kept as long as the cursor has the same list with the same count. A join that lends
  // a cursor another list gets a new map through this test.
  if (c->slots && c->slotCount == n && c->slotsFor == list) return c->slots;
  delete[] c->slots;
  c->slots = new (std::nothrow) uint16_t[n + 1];
  if (!c->slots) {
    c->slotCount = 0;
    QueryRaise(kQmNoMemory);
  }
  c->slotCount = n;
  c->slotsFor = list;
  uint16_t i = 0;
  for (FieldValueNode* p = list ? list->first : nullptr; p; p = p->next, ++i) {
    c->slots[i] = 0xFFFF;
    if (p->v.flags & 0xFC) continue;
    const QueryField* ef = EntryField(&p->v);
    const auto* bf = static_cast<const QueryField*>(PoolNear(p->v.boundField));
    for (QueryField* f = c->table->fields; f && ef; f = f->next) {
      // Fields match by identity or by id; WorkTableCreate copies the ids of the source fields, so
      // the list a table was made from finds its fields again.
      if (f == ef || f == bf || f->id == ef->id) {
        c->slots[i] = f->column;
        break;
      }
    }
  }
  return c->slots;
}

// Turns a raised error into a code, as the cursor operations report failures by return value.
int SlotsOrError(WorkCursor* c, uint16_t** out) {
  try {
    *out = Slots(c);
  } catch (const QueryError& e) {
    return e.code;
  }
  return 0;
}

// Drops what the table held, in memory and in the file, and begins again at record 0.
int BeginWrite(QueryCursor* qc) {
  WorkCursor* c = WC(qc);
  WorkBuffer* b = c->buffer;
  qc->begun = 1;
  WorkSpillDelete(&b->spill);
  b->pagesWritten = 0;
  b->readAt = 0;
  b->keysUnique = 0;
  WorkPageStart(b, 0);
  return 0;
}

// A label is stored with its prefix, the byte before its text, which the
// value stack's store of a label reads.
uint16_t ValueLength(const FieldValue* v) {
  if (v->type == kVsNumber) return 10;
  if (IsTextType(v->type)) {
    const char* s = nullptr;
    std::memcpy(&s, v->value, sizeof s);
    // The text ab takes three bytes with its zero, or four as a label; a null text counts as
    // empty.
    size_t n = (s ? std::strlen(s) + 1 : 1) + (v->type == kVsLabel ? 1 : 0);
    // A length capped here is larger than the room in any page, so the record is refused as too
    // big instead of being stored with a wrapped length.
    return n > 0xFFFF ? 0xFFFF : uint16_t(n);
  }
  return 0;
}

// Stores the values of the cursor's list as one record. The first append after opening or closing
// starts the table afresh.
int Append(QueryCursor* qc) {
  WorkCursor* c = WC(qc);
  WorkBuffer* b = c->buffer;
  if (!b || !b->page) return kQmNoMemory;
  if (!qc->begun) BeginWrite(qc);
  uint16_t* slots = nullptr;
  if (int e = SlotsOrError(c, &slots)) return e;
  FieldValueList* list = qc->fields;
  uint16_t once = 0;
  for (;;) {
    uint8_t* p = b->page;
    int32_t start = b->position;
    int32_t recordEnd = start + b->recordSize;
    int32_t total = 0;
    uint16_t i = 0;
    for (FieldValueNode* n = list ? list->first : nullptr; n; n = n->next, ++i)
      if (slots[i] != 0xFFFF) total += ValueLength(&n->v);
    // The same test as in PageAppendRecord: the record, its values and one spare slot for the end
    // mark must fit between position and boundary.
    int32_t boundary = int32_t(b->dataBoundary) - total;
    if (boundary - recordEnd < int32_t(kWorkSlot)) {
      // The page is full: written out, the record starts again in an empty
      // page; a record that an empty page cannot hold never fits.
      if (PgRd16(p + kTrailerCount) == 0) return kQmRecordTooBig;
      if (int e = WorkPageWrite(b, &once, kPageWritten)) return e;
      continue;
    }
    std::memset(p + start, 0, b->recordSize);
    uint16_t at = b->dataBoundary;
    i = 0;
    for (FieldValueNode* n = list ? list->first : nullptr; n; n = n->next, ++i) {
      if (slots[i] == 0xFFFF || slots[i] + kWorkSlot > b->recordSize) continue;
      FieldValue* v = &n->v;
      uint8_t* s = p + start + slots[i];
      uint8_t type = uint8_t(v->type & ~kVsFromCell);
      if (type == kVsOwnedString) type = kVsStringRef;
      uint16_t len = ValueLength(v);
      PgWr32(s + kSlotAttr, v->attr);
      PgWr32(s + kSlotCell, v->cell);
      s[kSlotType] = type;
      PgWr16(s + kSlotLength, len);
      if (len == 0) continue;
      at = uint16_t(at - len);
      PgWr16(s + kSlotOffset, at);
      if (type == kVsNumber) {
        std::memcpy(p + at, v->value, 10);
      } else {
        const char* text = nullptr;
        std::memcpy(&text, v->value, sizeof text);
        const uint16_t prefix = type == kVsLabel ? 1 : 0;
        if (text) {
          // The prefix of a label lies just before its text in memory, so the copy starts there
          // and takes prefix, text and zero in one go.
          std::memcpy(p + at, text - prefix, len);
        } else {
          std::memset(p + at, 0, len);
          // A label without text is stored as an apostrophe and a zero, the two bytes ValueLength
          // counted for it.
          if (prefix) p[at] = '\'';
        }
        if (v->ownedText) {
          // The stored copy replaces the owned text.
          FieldValueTextFree(v);
          const char* stored = reinterpret_cast<const char*>(p + at + prefix);
          // The list entry now points into the page, and so holds good only until that page is
          // overwritten.
          std::memcpy(v->value, &stored, sizeof stored);
          v->type = type;
        }
      }
    }
    b->dataBoundary = at;
    b->position = uint16_t(recordEnd);
    if (recordEnd + kWorkSlot <= at) p[recordEnd + kSlotType] = kWorkEndMark;
    PgWr16(p + kTrailerCount, uint16_t(PgRd16(p + kTrailerCount) + 1));
    b->dirty = 1;
    return 0;
  }
}

// Copies the stored record at `record` into the cursor's list.
void ReadRecord(WorkCursor* c, const uint8_t* page, uint16_t record, const uint16_t* slots) {
  uint16_t i = 0;
  for (FieldValueNode* n = c->base.fields ? c->base.fields->first : nullptr; n; n = n->next, ++i) {
    // List entries without a slot in this table keep the value they had.
    if (slots[i] == 0xFFFF || slots[i] + kWorkSlot > c->buffer->recordSize) continue;
    FieldValue* v = &n->v;
    // Text owned from an earlier value is freed before its pointer is overwritten below.
    FieldValueTextFree(v);
    const uint8_t* s = page + record + slots[i];
    v->type = s[kSlotType];
    v->attr = PgRd32(s + kSlotAttr);
    v->cell = PgRd32(s + kSlotCell);
    std::memset(v->value, 0, sizeof v->value);
    uint16_t len = PgRd16(s + kSlotLength), off = PgRd16(s + kSlotOffset);
    if (len == 0) continue;
    if (v->type == kVsNumber) {
      std::memcpy(v->value, page + off, 10);
    } else {
      const char* text = reinterpret_cast<const char*>(page + off + (v->type == kVsLabel ? 1 : 0));
      // Text is not copied: the entry points into the page, past the prefix of a label, and is
      // good until another page is read into that memory.
      std::memcpy(v->value, &text, sizeof text);
    }
  }
}

// Reads the next record that passes the cursor's test into its list, moving from page to page as
// needed. The end of the records comes back as kQmEndOfRecords.
int Next(QueryCursor* qc) {
  WorkCursor* c = WC(qc);
  WorkBuffer* b = c->buffer;
  if (!b || !b->page || b->recordSize == 0) return kQmEndOfRecords;
  uint16_t* slots = nullptr;
  if (int e = SlotsOrError(c, &slots)) return e;
  for (;;) {
    const uint8_t* p = b->page;
    uint32_t count = PgRd16(p + kTrailerCount);
    if (uint32_t(b->position) / b->recordSize >= count) {
      // The page being filled is always the last one.
      if (p[kTrailerFlag] == kPageFilling) return kQmEndOfRecords;
      if (int e = WorkPageRead(b, b, nullptr)) return e;
      continue;
    }
    uint16_t record = b->position;
    // The position moves on before the test runs, so a rejected record is not read again.
    b->position = uint16_t(b->position + b->recordSize);
    ReadRecord(c, p, record, slots);
    if (qc->test && !qc->test(qc)) continue;
    return 0;
  }
}

int Refuse(QueryCursor*) { return kQmUnsupported; }
int RefuseBy(QueryCursor*, int32_t) { return kQmUnsupported; }
int Bracket(QueryCursor*, int) { return 0; }

// Closing keeps the contents and goes back to the first record, which is how a finished output
// becomes an input. With begun cleared, a later append would empty the table first.
int Close(QueryCursor* qc) {
  int e = WorkCursorRewind(WC(qc));
  qc->begun = 0;
  return e;
}

// The position asked for is ignored; the cursor goes to the first record.
int Position(QueryCursor* qc, int32_t) { return WorkCursorRewind(WC(qc)); }

int Destroy(QueryCursor* qc) {
  WorkCursor* c = WC(qc);
  // The buffer is the table's own, so the stored records go with the cursor.
  if (c->buffer) WorkBufferRelease(c->buffer);
  QueryCursorUnlink(qc);
  delete[] c->slots;
  delete c;
  return 0;
}

// --- table operations ------------------------------------------------------------------

int OpenCursor(QueryTable* tables, FieldValueList* fields, CriteriaNode* tree, uint32_t, void* unique, void* group,
               CriteriaTestFn test, QueryCursor** out) {
  // The braces zero the new cursor, so Slots finds no map and builds one at first use.
  auto* c = new (std::nothrow) WorkCursor{};
  if (!c) return kQmNoMemory;
  QueryCursorBaseInit(&c->base, tables, fields, tree, unique, group, test, &kWorkCursorOps);
  c->table = tables;
  c->buffer = WorkTableBuffer(tables);
  WorkBuffer* b = c->buffer;
  // The record size is taken from the page itself, and records already stored stay readable
  // through the new cursor.
  b->recordSize = uint16_t(PgRd16(b->page + kTrailerFields) * kWorkSlot);
  b->mergePosition = 0;
  if (PgRd16(b->page + kTrailerCount) == 0 && b->pagesWritten == 0) b->dataBoundary = kWorkDataTop;
  *out = &c->base;
  return 0;
}

int FindField(uint32_t, const char*, QueryTable*, QueryField**) { return kQmFieldNotFound; }

int FieldName(QueryTable* table, int index, const char** out) {
  int i = 0;
  for (QueryField* f = table->fields; f; f = f->next, ++i) {
    if (i != index) continue;
    if (!f->name) return kQmFieldNotFound;
    *out = f->name;
    return 0;
  }
  return kQmFieldNotFound;
}

uint16_t Capabilities(QueryTable*) { return kCapWorkTable; }
int BuildFieldList(QueryTable*, QueryTable*, FieldValueList*) { return kQmUnsupported; }
int PrepareOutput(QueryCursor*) { return 0; }

}  // namespace

// Goes back to the first record. If the first page is the one in memory, resetting the position is
// enough; otherwise page 0 is read again.
int WorkCursorRewind(WorkCursor* c) {
  WorkBuffer* b = c->buffer;
  if (!b || !b->page) return 0;
  if (PgRd32(b->page + kTrailerFirst) != 0 || (b->pagesWritten && b->page[kTrailerFlag] == kPageFilling &&
                                             PgRd16(b->page + kTrailerCount) == 0)) {
    // Records not yet in the file are written before their page is replaced. With 250 records at
    // 100 a page, the last 50 become page 2 and then page 0 is read.
    if (b->dirty)
      if (int e = WorkPageWrite(b, nullptr, kPageWritten)) return e;
    b->readAt = 0;
    int e = WorkPageRead(b, b, nullptr);
    if (e && e != kQmEndOfRecords) return e;
  }
  b->position = 0;
  b->mergePosition = 0;
  return 0;
}

// Entries are matched by position with the members of QueryCursorOps; Next fills both the fourth
// and the tenth place.
const QueryCursorOps kWorkCursorOps = {Close, Refuse, Refuse, Next, Append, BeginWrite,
                                       Refuse, Position, RefuseBy, Next, Bracket, Destroy};
const QueryTableOps kWorkTableOps = {OpenCursor, FindField, FieldName, Capabilities, BuildFieldList, PrepareOutput};

// Makes an empty table with one field per entry of the list, in the same order. It returns null
// for an empty list, for more slots than a page can hold beside the end mark, and when memory runs
// out.
QueryTable* WorkTableCreate(FieldValueList* fields, uint16_t arena) {
  if (!fields || fields->count == 0 || uint32_t(fields->count) * kWorkSlot > kWorkDataTop - kWorkSlot) return nullptr;
  auto* t = static_cast<QueryTable*>(QueryAlloc(arena, sizeof(QueryTable)));
  if (!t) return nullptr;
  t->kind = kTableWork;
  t->arena = arena;
  uint16_t i = 0;
  for (FieldValueNode* n = fields->first; n; n = n->next, ++i) {
    auto* f = static_cast<QueryField*>(QueryAlloc(arena, sizeof(QueryField)));
    if (!f) return nullptr;
    const QueryField* from = EntryField(&n->v);
    f->table = t;
    f->name = from ? from->name : nullptr;
    // An entry with no field behind it gets a new id, so that later lookups by id can tell it from
    // the others.
    f->id = from ? from->id : QueryFieldIdNext();
    f->flags = n->v.flags;
    f->column = uint16_t(i * kWorkSlot);
    if (t->lastField) t->lastField->next = f; else t->fields = f;
    t->lastField = f;
  }
  // The buffer is made last, so a failure while building the fields leaves no live buffer behind.
  WorkBuffer* b = WorkBufferCreate(arena);
  if (!b) return nullptr;
  b->recordSize = uint16_t(i * kWorkSlot);
  WorkPageStart(b, 0);
  t->source = b;
  return t;
}
