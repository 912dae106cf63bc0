// The reference record store: record lists in blocks of 64 with free
// chains, shared records for fully absolute ranges and name references,
// walks over every record.
#include <cstring>

#include "../engine_deps.h"
#include "argref.h"
#include "cellstore.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "refrecord.h"
#include "sheetname.h"
#include "refs_neighbours.h"
#include "slots.h"

#pragma pack(push, 1)
// Reference records live in fixed-size slots cut from pool blocks of 64, and each list chains its
// free slots for reuse. The first byte of a slot holds its kind, and kRefDesc there marks the slot
// as free, which is how walks know to skip it. Relative ranges and ranges with a negative file
// index get a record of their own in a file's list, while other ranges and name references are
// looked up in one shared list and reused. Name records have a third list. A record does not know
// its list, so releasing one searches the blocks by address.
struct RefRecordBlock {
  RefRecordBlock* next;
  uint16_t recordSize;
  // 64 records follow
};
#pragma pack(pop)

RefRecordList g_sharedRefList = {nullptr, nullptr};
RefRecordList g_nameRefList = {nullptr, nullptr};

namespace {
RefRecordList g_fileLists[256] = {};

uint8_t* Records(RefRecordBlock* b) { return reinterpret_cast<uint8_t*>(b) + sizeof(RefRecordBlock); }
uint32_t BlockBytes(uint16_t size) { return uint32_t(sizeof(RefRecordBlock)) + uint32_t(kRefBlockRecords) * size; }

// Tests by address, not by content, so it works for free and used slots alike. With 20-byte
// records a block covers 64 * 20 = 1280 bytes from its first record.
bool Contains(RefRecordList* l, const void* rec) {
  for (RefRecordBlock* b = l->blocks; b != nullptr; b = b->next) {
    const uint8_t* r = Records(b);
    const auto* p = static_cast<const uint8_t*>(rec);
    if (p >= r && p < r + size_t(kRefBlockRecords) * b->recordSize) return true;
  }
  return false;
}

// The sheet is only a hint that lets its file's list be tried before all 256; a wrong or negative
// sheet costs time but still finds the record.
RefRecordList* ListOf(int sheet, const void* rec) {
  if (Contains(&g_nameRefList, rec)) return &g_nameRefList;
  if (Contains(&g_sharedRefList, rec)) return &g_sharedRefList;
  if (sheet >= 0) {
    RefRecordList* l = RefRecordFileList(FileBySheet(sheet));
    if (l != nullptr && Contains(l, rec)) return l;
  }
  for (RefRecordList& l : g_fileLists)
    if (Contains(&l, rec)) return &l;
  return nullptr;
}

// Only the fields of FreeRecord are overwritten here; the rest of the old contents stays until
// RefRecordAlloc zeroes the slot.
void PushFree(RefRecordList* l, void* rec) {
  auto* f = static_cast<FreeRecord*>(rec);
  f->kind = kRefDesc;
  f->flags = 0;
  f->prev = nullptr;
  f->next = l->freeHead;
  if (l->freeHead != nullptr) l->freeHead->prev = f;
  l->freeHead = f;
}

// The record must be in this list's chain: a null prev is taken to mean that it is the head, so
// the head is replaced by its next.
void UnlinkFree(RefRecordList* l, FreeRecord* f) {
  if (f->prev != nullptr) f->prev->next = f->next;
  else l->freeHead = f->next;
  if (f->next != nullptr) f->next->prev = f->prev;
  f->next = f->prev = nullptr;
}

// Visits used slots, newest block first, and stops at the first nonzero answer, which it returns.
// The callback may release the record it is given, since that leaves the blocks in place, but it
// must not free the list.
template <typename Fn>
int ForEach(RefRecordList* l, Fn fn) {
  for (RefRecordBlock* b = l->blocks; b != nullptr; b = b->next) {
    uint8_t* r = Records(b);
    for (int i = 0; i < kRefBlockRecords; ++i) {
      uint8_t* rec = r + size_t(i) * b->recordSize;
      if ((rec[0] & kRefKindMask) == kRefDesc) continue;
      if (int v = fn(rec)) return v;
    }
  }
  return 0;
}
}  // namespace

RefRecordList* RefRecordFileList(int16_t fileEntry) {
  return fileEntry >= 0 && fileEntry < 256 ? &g_fileLists[fileEntry] : nullptr;
}

// The size counts only when a new block is cut; a slot from the chain has the size its block was
// made with. Each list must therefore be used with one record size. The record comes back zeroed,
// and the caller sets its kind.
void* RefRecordAlloc(uint16_t size, RefRecordList* list) {
  if (list == nullptr) return nullptr;
  if (list->freeHead == nullptr) {
    uint32_t bytes = BlockBytes(size);
    if (bytes > kBlockSizeMax) return nullptr;
    auto* b = static_cast<RefRecordBlock*>(PoolAlloc(kPoolGeneral, uint16_t(bytes), kTagRefBlock));
    if (b == nullptr) return nullptr;
    std::memset(static_cast<void*>(b), 0, bytes);
    b->recordSize = size;
    b->next = list->blocks;
    list->blocks = b;
    // Pushed from last to first, so slot 0 ends up at the head and a new block is handed out in
    // rising address order.
    for (int i = kRefBlockRecords - 1; i >= 0; --i) PushFree(list, Records(b) + size_t(i) * size);
  }
  FreeRecord* f = list->freeHead;
  UnlinkFree(list, f);
  std::memset(static_cast<void*>(f), 0, size);
  return f;
}

void* RangeRecordGet(RangeDesc* range, int16_t fileIndex, int sheet, int sharedOption) {
  // The caller's descriptor is changed too, and the flag set here takes part in the comparison
  // with shared records below.
  if (sharedOption) range->flags |= kRdTwoCorners;
  else range->flags &= uint8_t(~kRdTwoCorners);
  bool relative = (range->flags & (kRdStartColumn | kRdStartRow | kRdEndColumn | kRdEndRow)) != 0;
  if (relative || fileIndex < 0) {
    RefRecordList* l = RefRecordFileList(FileBySheet(sheet));
    // A sheet whose file has no list puts the record in the list of file 0.
    if (l == nullptr) l = RefRecordFileList(0);
    auto* r = static_cast<RangeRecord*>(RefRecordAlloc(kFileRecordSize, l));
    if (r == nullptr) return nullptr;
    r->kind = kRefRange;
    r->flags = range->flags;
    r->start = range->start;
    r->end = range->end;
    r->fileIndex = fileIndex;
    return r;
  }
  void* hit = nullptr;
  ForEach(&g_sharedRefList, [&](uint8_t* rec) {
    auto* s = reinterpret_cast<SharedRangeRecord*>(rec);
    // Only the kind bits within 0x4F are compared, so a record with other high bits set is still
    // reused.
    if ((s->kind & 0x4F) == (kRefRange | kRefShared) && s->flags == range->flags && s->start == range->start &&
        s->end == range->end && s->fileIndex == fileIndex) {
      hit = s;
      return 1;
    }
    return 0;
  });
  if (hit != nullptr) return hit;
  auto* s = static_cast<SharedRangeRecord*>(RefRecordAlloc(kSharedRecordSize, &g_sharedRefList));
  if (s == nullptr) return nullptr;
  s->kind = kRefRange | kRefShared;
  s->flags = range->flags;
  s->start = range->start;
  s->end = range->end;
  s->fileIndex = fileIndex;
  return s;
}

void* NameRefRecordGet(void* item, int16_t fileIndex, int, uint8_t flags) {
  // Both top bits are forced on before the search as well as the store, so flags 0x01 look for and
  // store 0xC1.
  uint8_t f = uint8_t(flags | 0xC0);
  void* hit = nullptr;
  ForEach(&g_sharedRefList, [&](uint8_t* rec) {
    auto* s = reinterpret_cast<IndirectRecord*>(rec);
    if ((s->kind & 0x4F) == (kRefIndirect | kRefShared) && s->flags == f && s->item == item &&
        s->fileIndex == fileIndex) {
      hit = s;
      return 1;
    }
    return 0;
  });
  if (hit != nullptr) return hit;
  auto* s = static_cast<IndirectRecord*>(RefRecordAlloc(kSharedRecordSize, &g_sharedRefList));
  if (s == nullptr) return nullptr;
  s->kind = kRefIndirect | kRefShared;
  s->flags = f;
  s->item = item;
  s->fileIndex = fileIndex;
  return s;
}

int RefRecordNew(uint8_t kind, NameRecord** out) {
  auto* r = static_cast<NameRecord*>(RefRecordAlloc(kNameRecordSize, &g_nameRefList));
  *out = r;
  if (r == nullptr) return msg::kOutOfMemory;
  r->kind = kind;
  return 0;
}

void RefRecordRelease(int sheet, void* record) {
  auto* r = static_cast<uint8_t*>(record);
  // Shared records stay, as other formulas may hold the same pointer. A slot that is already free
  // is left alone, since chaining it twice would corrupt the chain.
  if (r == nullptr || (r[0] & kRefShared) || (r[0] & kRefKindMask) == kRefDesc) return;
  RefRecordList* l = ListOf(sheet, record);
  if (l == nullptr) return;
  PushFree(l, record);
  // A name's record may sit in a range-name table.
  if (l == &g_nameRefList) RangeNameTablesStale();
}

// Moves a free record to the head of its chain, so that the next allocation from that list returns
// this very slot: with A, B, C chained, reclaiming C gives C, A, B.
void RefRecordReclaim(int sheet, void* record) {
  auto* f = static_cast<FreeRecord*>(record);
  if (f == nullptr || (f->kind & kRefKindMask) != kRefDesc) return;
  RefRecordList* l = ListOf(sheet, record);
  if (l == nullptr || l->freeHead == f) return;
  UnlinkFree(l, f);
  f->next = l->freeHead;
  if (l->freeHead != nullptr) l->freeHead->prev = f;
  l->freeHead = f;
}

// Leaves the descriptor's type as it was, unlike NameRecordRange, and needs a record that is not
// null.
void RangeRecordCopy(RangeDesc* out, const void* record) {
  const auto* r = static_cast<const RangeRecord*>(record);
  out->flags = r->flags;
  out->start = r->start;
  out->end = r->end;
}

void NameRecordRange(const void* record, RangeDesc* out) {
  out->type = kRangeDescType;
  // Without a record the range is built with both corners 0xFFFFFFFF.
  if (record == nullptr) {
    out->flags = kRdBuilt;
    out->start = out->end = 0xFFFFFFFFu;
    return;
  }
  const auto* r = static_cast<const NameRecord*>(record);
  out->flags = r->flags;
  out->start = r->start;
  out->end = r->end;
}

// ---------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------

namespace {
// Flag 1 leaves out kind 2 and flag 2 leaves out kinds 5, 7, 8 and 10; with flags 3 only kinds 3,
// 4 and 6 pass.
bool PassSixteen(uint8_t kind, uint16_t flags) {
  switch (kind) {
    case 3: case 4: case 6: return true;
    case 9: return false;
    case 5: case 7: case 8: case 10: return (flags & 2) == 0;
    case 2: return (flags & 1) == 0;
    default: return false;
  }
}
}  // namespace

// Flag 4 picks the name records instead of the shared ones; one call walks one list.
int RefRecordsWalkShared(RefWalkFn fn, uint16_t flags, void* ctx) {
  RefRecordList* l = (flags & 4) ? &g_nameRefList : &g_sharedRefList;
  return ForEach(l, [&](uint8_t* rec) { return PassSixteen(rec[0] & kRefKindMask, flags) ? fn(rec, ctx) : 0; });
}

int RefRecordsWalkFile(int16_t fileEntry, RefWalkFn fn, uint16_t flags, void* ctx) {
  RefRecordList* l = RefRecordFileList(fileEntry);
  if (l == nullptr) return 0;
  return ForEach(l, [&](uint8_t* rec) {
    uint8_t k = rec[0] & kRefKindMask;
    if (k == kRefRange && !(flags & 1)) return fn(rec, ctx);
    if (k == kRefIndirect && !(flags & 2)) return fn(rec, ctx);
    return 0;
  });
}

// Without flag 4 the order is file lists 0 to 255, shared records, then name records, and a
// nonzero answer ends the whole walk.
int RefRecordsWalk(RefWalkFn fn, uint16_t flags, void* ctx) {
  if (flags & 4) return RefRecordsWalkShared(fn, flags, ctx);
  for (int16_t f = 0; f < 256; ++f)
    if (int v = RefRecordsWalkFile(f, fn, flags, ctx)) return v;
  if (int v = RefRecordsWalkShared(fn, flags, ctx)) return v;
  return RefRecordsWalkShared(fn, uint16_t(flags | 4), ctx);
}

void RefRecordListClearBits(uint8_t mask, RefRecordList* list) {
  if (list == nullptr) return;
  ForEach(list, [&](uint8_t* rec) {
    // The mask is cut to the high four bits, so the low four survive: mask 0x8F turns 0x92 into
    // 0x12.
    rec[0] = uint8_t(rec[0] & ~(mask & 0xF0));
    return 0;
  });
}

void RefRecordsClearBits(uint8_t mask) {
  for (RefRecordList& l : g_fileLists) RefRecordListClearBits(mask, &l);
}

void RefRecordListFree(RefRecordList* list) {
  if (list == nullptr) return;
  RefRecordBlock* b = list->blocks;
  while (b != nullptr) {
    // Read before the block is freed, because the link lies inside it.
    RefRecordBlock* next = b->next;
    MemFree(b, uint16_t(BlockBytes(b->recordSize)));
    b = next;
  }
  list->blocks = nullptr;
  list->freeHead = nullptr;
}

void FileCellDataRelease(int16_t fileEntry, NameDict* dict, uint16_t flags) {
  RefRecordList* l = RefRecordFileList(fileEntry);
  if (l == nullptr) return;
  // The name uses are dropped while the records still exist, as the items are read from them; flag
  // 0x200 skips this step. The given dictionary stands in for the global one only during the walk.
  if (!(flags & 0x200)) {
    NameDict* saved = g_rangeNameDict;
    if (dict != nullptr) g_rangeNameDict = dict;
    ForEach(l, [&](uint8_t* rec) {
      if ((rec[0] & kRefKindMask) == kRefIndirect) RefUseDrop(reinterpret_cast<IndirectRecord*>(rec)->item, 4);
      return 0;
    });
    if (dict != nullptr) g_rangeNameDict = saved;
  }
  RefRecordListFree(l);
  // The file's cell pool holds every cell body and sheet record of the
  // file: destroying it frees them at once. The sheets that copied its id
  // must not keep pointers into it, nor hand the dead id to a new file.
  uint16_t* pool = FileTableCellPoolId(uint16_t(fileEntry));
  if (pool == nullptr || *pool == 0) return;
  uint16_t id = *pool;
  *pool = 0;
  for (int s = 0; s < kSheetCount; ++s) {
    SheetCellTableEntry& e = g_sheetCellTable[s];
    if (e.poolId != id) continue;
    e.poolId = 0;
    e.record = nullptr;
  }
  // Falls to the next lower sheet that still has a record, or to -1 when none has.
  while (g_cellHighestSheetWithRecord >= 0 && g_sheetCellTable[g_cellHighestSheetWithRecord].record == nullptr)
    --g_cellHighestSheetWithRecord;
  PoolDestroy(id);
  CellCacheReset();
  CellMarkCacheClear();
}

void RefRecordsFreeAll() {
  // Goes first because the tables hold pointers to name records freed below. No name uses are
  // dropped on this path.
  RangeNameTablesFree();
  for (RefRecordList& l : g_fileLists) RefRecordListFree(&l);
  RefRecordListFree(&g_sharedRefList);
  RefRecordListFree(&g_nameRefList);
}
