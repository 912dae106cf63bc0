// The range-name tables: the records of the defined range names, sorted by
// range, so that a range that is exactly a name's range is printed as that
// name with a bisection search. One table holds the names of the open
// files, the other the names of files of the external-file table.
//
// A table is a cache of the name dictionary: whatever changes a name's kind
// or range marks it stale, and a stale table is gathered again from the
// dictionary before its next search.
#include <cstdlib>
#include <cstring>

#include "celladdr.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "refrecord.h"
#include "refs_neighbours.h"
#include "sheetname.h"

namespace {
constexpr uint16_t kGrowEntries = 32;
constexpr CellAddr kRelMaskOfRow = 0xE000;   // the relative flags of a cell reference
constexpr uint8_t kRelBits = 0x3F;           // both corners' three relative flags
constexpr uint8_t kOtherFileNamed = 0x40;    // a record of another file that may print as a name

struct RangeNameTable {
  NameRecord** entries;
  uint16_t capacity;
  uint16_t count;
  uint16_t singles;     // single-cell entries first, while sorted
  uint8_t needsSort;
  uint8_t purgeDue;
};
RangeNameTable g_tables[2] = {{nullptr, 0, 0, 0, 0, 1}, {nullptr, 0, 0, 0, 0, 1}};

int TableOf(int16_t key) { return key >= 0 ? 0 : 1; }
bool Kept(int16_t key) { return key >= 0 || key < -2; }   // -1 and -2 name no file

bool Single(const NameRecord* r) { return r->start == r->end; }

const char* TextOf(const NameRecord* r) { return r->item ? NameItemText(r->item) : ""; }

// Single cells first by address, then ranges by start and end (unsigned),
// then the names' texts without regard to case.
int Compare(const NameRecord* a, const NameRecord* b) {
  const bool sa = Single(a), sb = Single(b);
  if (sa != sb) return sa ? -1 : 1;
  if (a->start != b->start) return a->start < b->start ? -1 : 1;
  if (a->end != b->end) return a->end < b->end ? -1 : 1;
  return StrCompareNoCase(TextOf(a), TextOf(b));
}

// Where start..end would sit among the entries: compares the range only.
int CompareRange(const NameRecord* r, bool single, CellAddr start, CellAddr end) {
  const bool s = Single(r);
  if (s != single) return s ? -1 : 1;
  if (r->start != start) return r->start < start ? -1 : 1;
  if (r->end != end) return r->end < end ? -1 : 1;
  return 0;
}

int Grow(RangeNameTable& t) {
  if (t.count < t.capacity) return 0;
  const uint32_t cap = uint32_t(t.capacity) + kGrowEntries;
  const uint32_t bytes = cap * sizeof(NameRecord*);
  if (bytes > kBlockSizeMax) return msg::kOutOfMemory;
  // Native memory: the entries are pointers, which pool blocks (2-byte
  // aligned) cannot carry.
  void* p = std::realloc(t.entries, bytes);
  if (p == nullptr) return msg::kOutOfMemory;
  t.entries = static_cast<NameRecord**>(p);
  t.capacity = uint16_t(cap);
  return 0;
}

void Free(RangeNameTable& t) {
  std::free(t.entries);
  t = {nullptr, 0, 0, 0, 0, 1};
}

// Shell sort with the gap halved from count / 2 down to 1; then the end of
// the single-cell entries by bisection.
void Sort(RangeNameTable& t) {
  for (unsigned gap = t.count / 2u; gap > 0; gap /= 2u)
    for (unsigned i = gap; i < t.count; ++i)
      for (unsigned j = i; j >= gap && Compare(t.entries[j - gap], t.entries[j]) > 0; j -= gap) {
        NameRecord* x = t.entries[j];
        t.entries[j] = t.entries[j - gap];
        t.entries[j - gap] = x;
      }
  unsigned lo = 0, hi = t.count;
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (Single(t.entries[mid])) lo = mid + 1;
    else hi = mid;
  }
  t.singles = uint16_t(lo);
  t.needsSort = 0;
}

bool Defined(const NameRecord* r) {
  const auto* item = static_cast<const NameItemData*>(r->item);
  return (r->kind & kRefKindMask) == kRefRangeName && item && item->record == r;
}

int GatherOne(void* data, int16_t key) {
  auto* item = static_cast<NameItemData*>(data);
  if (!Kept(key) || item->kind != kRefRangeName || !item->record || !Defined(item->record)) return 0;
  RangeNameTable& t = g_tables[TableOf(key)];
  if (Grow(t) != 0) return 1;
  t.entries[t.count++] = item->record;
  return 0;
}

// A stale table is gathered again from the dictionary (both tables at once:
// one walk serves them).
void Ready(RangeNameTable& t) {
  if (g_tables[0].purgeDue || g_tables[1].purgeDue) {
    for (RangeNameTable& each : g_tables) {
      each.count = 0;
      each.purgeDue = 0;
      each.needsSort = 1;
    }
    if (g_rangeNameDict && NameEnumerateAll(g_rangeNameDict, GatherOne) != 0)
      for (RangeNameTable& each : g_tables) each.purgeDue = 1;   // out of memory: try again next time
  }
  if (t.needsSort) Sort(t);
}

// The first entry, in table order, whose range is start..end and whose name
// may be shown; for a file of 0 or more only that file's names.
NameRecord* Find(int which, int16_t file, CellAddr start, CellAddr end) {
  RangeNameTable& t = g_tables[which];
  Ready(t);
  if (t.count == 0) return nullptr;
  const bool single = start == end;
  unsigned lo = single ? 0 : t.singles, hi = single ? t.singles : t.count;
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (CompareRange(t.entries[mid], single, start, end) < 0) lo = mid + 1;
    else hi = mid;
  }
  for (unsigned i = lo; i < t.count && CompareRange(t.entries[i], single, start, end) == 0; ++i) {
    NameRecord* r = t.entries[i];
    if (!Defined(r)) continue;
    const char* text = TextOf(r);
    if (uint8_t(text[0]) == kTempNameMark) continue;
    if (NameItemKey(r->item) != file) continue;
    return r;
  }
  return nullptr;
}

const char* NameOf(int16_t file, CellAddr start, CellAddr end) {
  NameRecord* r = Find(TableOf(file), file, start, end);
  return r ? TextOf(r) : nullptr;
}
}  // namespace

int RangeNameTableAdd(NameRecord* record, int16_t key, int sorted) {
  if (record == nullptr || !Kept(key)) return 0;
  RangeNameTable& t = g_tables[TableOf(key)];
  if (t.purgeDue) return 0;   // the next gathering finds it
  if (int r = Grow(t)) return r;
  if (sorted && !t.needsSort) {
    unsigned lo = 0, hi = t.count;
    while (lo < hi) {
      const unsigned mid = (lo + hi) / 2;
      if (Compare(t.entries[mid], record) <= 0) lo = mid + 1;
      else hi = mid;
    }
    std::memmove(t.entries + lo + 1, t.entries + lo, (t.count - lo) * sizeof(NameRecord*));
    t.entries[lo] = record;
    ++t.count;
    if (Single(record)) ++t.singles;
    return 0;
  }
  t.entries[t.count++] = record;
  t.needsSort = 1;
  return 0;
}

void RangeNameTableStale(int16_t file) { g_tables[TableOf(file)].purgeDue = 1; }

void RangeNameTablesStale() {
  for (RangeNameTable& t : g_tables) t.purgeDue = 1;
}

void RangeNameTableFree(int16_t key) { Free(g_tables[TableOf(key)]); }

void RangeNameTablesFree() {
  RangeNameTableFree(0);
  RangeNameTableFree(-1);
}

NameItemData* RangeNameForRange(int16_t file, CellAddr start, CellAddr end) {
  if (file >= 0) file = FileBySheet(int(CellAddrSheet(start)));
  NameRecord* r = Find(TableOf(file), file, start, end);
  return r ? static_cast<NameItemData*>(r->item) : nullptr;
}

const char* RangeNameForCell(CellAddr a) {
  const CellAddr plain = a & ~kRelMaskOfRow;
  return NameOf(FileBySheet(int(CellAddrSheet(plain))), plain, plain);
}

const char* RangeNameForCellRef(CellAddr a, int force) {
  const CellAddr rel = a & kRelMaskOfRow;
  if (!force && rel != 0 && rel != kRelMaskOfRow) return nullptr;
  return RangeNameForCell(a);
}

const char* RangeNameForRef(const void* record, int force) {
  const auto* b = static_cast<const uint8_t*>(record);
  if (!b) return nullptr;
  const uint8_t kind = b[0] & kRefKindMask;
  if (kind == kRefIndirect) {
    const auto* ind = static_cast<const IndirectRecord*>(record);
    return ind->item ? NameItemText(ind->item) : nullptr;
  }
  if (kind != kRefRange) return nullptr;
  const auto* r = static_cast<const RangeRecord*>(record);
  const uint8_t rel = r->flags & kRelBits;
  if (!force && rel != 0 && rel != kRelBits) return nullptr;
  if (r->fileIndex < 0) {
    if (!(r->flags & kOtherFileNamed)) return nullptr;
    return NameOf(r->fileIndex, r->start, r->end);
  }
  return NameOf(FileBySheet(int(CellAddrSheet(r->start))), r->start, r->end);
}
