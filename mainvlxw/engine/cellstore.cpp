// The cell store: table, per-sheet records, lookup, insertion and removal,
// bodies and queries. Walks, tidy and marks are in their own files.
//
// A record is rebuilt whole whenever it grows (more columns, or a longer
// block array for one column): the new layout is computed from the old one
// and the old block is freed, so every offset inside it is correct by
// construction. Growth is rare (at most 32 column groups and 16 blocks per
// column), while lookups never pay for it.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "vlxassert.h"
#include "cellstore.h"
#include "cellstore_internal.h"
#include "engine_deps.h"
#include "pool.h"
#include "undo.h"

namespace {
SheetCellTableEntry s_table[kSheetCount];
void* s_lastBody = nullptr;
// Few formulas yield text; the rest pay nothing for a pointer they never use.
std::unordered_map<const FormulaCellHeader*, char*> s_resultTexts;
}  // namespace

SheetCellTableEntry* g_sheetCellTable = s_table;
int16_t g_cellHighestSheetWithRecord = -1;
int16_t g_cellHighestSheetInUse = -1;
uint8_t g_cellStoreSwitched = 0;
CellStoreCache g_cellCache{kNoSheet, -1, nullptr};

namespace cs_detail {

ColumnDesc* g_currentColumn = nullptr;

void EmptyEntry(SheetCellTableEntry& e) {
  e.record = nullptr;
  e.fileIndex = 0;
  e.poolId = 0;
  e.nameBlock = nullptr;
  e.sheetBlock = nullptr;
  e.changeBox[0] = kNoRow;
  e.changeBox[1] = e.changeBox[2] = e.changeBox[3] = 0;
  e.neededBox[0] = e.neededBox[1] = kNoRow;
  e.neededBox[2] = e.neededBox[3] = 0;
}

uint16_t SheetPool(unsigned sheet) {
  SheetCellTableEntry& e = g_sheetCellTable[sheet];
  if (e.poolId) return e.poolId;
  uint16_t* filePool = FileTableCellPoolId(e.fileIndex);
  uint16_t id = filePool ? *filePool : 0;
  if (!id) {
    id = PoolCreate(kCellPoolFlags, kCellPoolGrain);
    if (!id) return 0;
    if (filePool) *filePool = id;
  }
  e.poolId = id;
  return id;
}

void CacheUpdate(unsigned sheet) {
  if (g_cellCache.sheet != sheet) return;
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  g_cellCache.record = r;
  g_cellCache.highestColumn = r ? r->highestColumn : -1;
}

namespace {

unsigned ColumnCount(const SheetCellRecord* r) { return r ? unsigned(r->highestColumn) + 1 : 0; }

}  // namespace

// Rebuilds the sheet's record for newColumns columns, giving column
// growColumn (or none: -1) a block array of newBlocks headers. The old
// record's descriptors, headers and mark groups are carried over; new ones
// start empty. False when memory is out (the old record then stays).
bool Relayout(unsigned sheet, unsigned newColumns, int growColumn, unsigned newBlocks) {
  return RelayoutBlocks(sheet, newColumns, growColumn, newBlocks, nullptr);
}

// Relayout where each column c may also ask for highest[c] + 1 block
// headers (highest null: none asks).
bool RelayoutBlocks(unsigned sheet, unsigned newColumns, int growColumn, unsigned newBlocks, const uint8_t* highest) {
  SheetCellTableEntry& e = g_sheetCellTable[sheet];
  SheetCellRecord* old = e.record;
  unsigned oldColumns = ColumnCount(old);
  if (newColumns < oldColumns) newColumns = oldColumns;
  // Columns come in whole mark groups of 8, and a column's block index is
  // one byte: the layout below relies on both.
  VLX_ASSERT(newColumns <= kColumnCount && newColumns % 8 == 0, "cell record columns out of range");
  uint16_t pool = SheetPool(sheet);
  if (!pool) return false;

  unsigned blocks[kColumnCount];
  unsigned totalBlocks = 0;
  for (unsigned c = 0; c < newColumns; ++c) {
    blocks[c] = c < oldColumns ? unsigned(CellRecordColumn(old, c)->highestBlock) + 1 : 1;
    if (int(c) == growColumn && newBlocks > blocks[c]) blocks[c] = newBlocks;
    if (highest && unsigned(highest[c]) + 1 > blocks[c]) blocks[c] = unsigned(highest[c]) + 1;
    VLX_ASSERT(blocks[c] >= 1 && blocks[c] <= 256, "cell record column with too many blocks");
    totalBlocks += blocks[c];
  }
  unsigned groups = newColumns / 8;
  size_t descStart = sizeof(SheetCellRecord);
  size_t blockStart = descStart + newColumns * sizeof(ColumnDesc);
  size_t marksStart = blockStart + totalBlocks * sizeof(RowBlock);
  size_t size = marksStart + groups * sizeof(RecalcMarks);
  if (size > kBlockSizeMax) return false;

  auto* r = static_cast<SheetCellRecord*>(PoolAlloc(pool, uint16_t(size), kTagSheetRecord));
  if (!r) return false;
  std::memset(r, 0, size);
  r->totalSize = uint16_t(size);
  r->zero = old ? old->zero : 0;
  r->highestColumn = uint16_t(newColumns - 1);
  r->marksOffset = uint16_t(marksStart);
  size_t at = blockStart;
  for (unsigned c = 0; c < newColumns; ++c) {
    ColumnDesc* d = CellRecordColumn(r, c);
    size_t descAt = descStart + c * sizeof(ColumnDesc);
    if (c < oldColumns) {
      ColumnDesc* od = CellRecordColumn(old, c);
      *d = *od;
      std::memcpy(reinterpret_cast<uint8_t*>(r) + at, CellColumnBlock(od, 0),
                  (size_t(od->highestBlock) + 1) * sizeof(RowBlock));
    } else {
      d->highestRow = kNoRow;
      d->highestBlock = 0;
      d->flags = 0;
      d->walkCursor = 0;
    }
    d->blocksOffset = uint16_t(at - descAt);
    d->highestBlock = uint8_t(blocks[c] - 1);
    at += blocks[c] * sizeof(RowBlock);
  }
  VLX_ASSERT(at == marksStart, "cell record blocks overlap the marks");
  if (old) {
    unsigned oldGroups = oldColumns / 8;
    std::memcpy(reinterpret_cast<uint8_t*>(r) + marksStart, CellRecordMarks(old, 0), oldGroups * sizeof(RecalcMarks));
    PoolFree(old->totalSize, old);
  }
  e.record = r;
  if (int(sheet) > g_cellHighestSheetWithRecord) g_cellHighestSheetWithRecord = int16_t(sheet);
  CacheUpdate(sheet);
  return true;
}

// Grows a run (slot array of width `width` bytes per row) to cover `row` by
// the eight-row rule: downward to the multiple of 8 at or below the row,
// upward to that multiple plus 8. While the longer run stays in its array's
// size class the array is reused: the rows move up when the run grows
// upward and the rows it gains are cleared. False when memory is out.
bool GrowRun(unsigned sheet, uint16_t& first, uint16_t& count, uint8_t*& data, unsigned row, size_t width, uint8_t tag) {
  unsigned base = row & ~unsigned(kRunStep - 1);
  unsigned newFirst = base, newEnd = base + kRunStep;
  if (count) {
    if (first < newFirst) newFirst = first;
    if (unsigned(first) + count > newEnd) newEnd = unsigned(first) + count;
  }
  const unsigned newCount = newEnd - newFirst;
  const size_t bytes = RunBytes(newCount, width);
  if (count && bytes == RunBytes(count, width)) {
    const size_t shift = (first - newFirst) * width, kept = count * width;
    if (shift) {
      std::memmove(data + shift, data, kept);
      std::memset(data, 0, shift);
    }
    std::memset(data + shift + kept, 0, newCount * width - shift - kept);
    first = uint16_t(newFirst);
    count = uint16_t(newCount);
    return true;
  }
  if (bytes > kBlockSizeMax) return false;
  // An array with free room beside it grows there (the old array's place
  // and the free block before it make room for the next array of a column
  // filled after it).
  auto* grown = count ? static_cast<uint8_t*>(PoolGrowIntoNeighbours(uint16_t(RunBytes(count, width)), uint16_t(bytes), data)) : nullptr;
  if (grown) {
    data = grown;
    const size_t shift = (first - newFirst) * width, kept = count * width;
    if (shift) {
      std::memmove(data + shift, data, kept);
      std::memset(data, 0, shift);
    }
    std::memset(data + shift + kept, 0, bytes - shift - kept);
    first = uint16_t(newFirst);
    count = uint16_t(newCount);
    return true;
  }
  uint16_t pool = SheetPool(sheet);
  if (!pool) return false;
  auto* fresh = static_cast<uint8_t*>(PoolAlloc(pool, uint16_t(bytes), tag));
  if (!fresh) return false;
  // The old rows are copied in and every other byte of the array cleared.
  const size_t before = count ? (first - newFirst) * width : 0, kept = count * width;
  std::memset(fresh, 0, before);
  if (count) {
    std::memcpy(fresh + before, data, kept);
    PoolFree(uint16_t(RunBytes(count, width)), data);
  }
  std::memset(fresh + before + kept, 0, bytes - before - kept);
  data = fresh;
  first = uint16_t(newFirst);
  count = uint16_t(newCount);
  return true;
}

// Gives a slot array back: to the undo journal (kind 63, with the run's
// place and old header) when undo records and the store is not switched,
// else to the pool at once.
void RetireSlots(unsigned sheet, unsigned col, const RowBlock& old) {
  if (!old.count) return;
  uint16_t bytes = uint16_t(RunBytes(old.count, sizeof(CellSlot)));
  if (!g_cellStoreSwitched && UndoRecording()) {
    CellRunUndo u;
    u.at = MakeCellAddr(col, sheet, old.first);
    u.header = old;
    if (UndoSaveBlock(kUndoKindCellRun, &u, sizeof u) == 0 && UndoDeferFree(old.slots, bytes) == 0) return;
  }
  PoolFree(bytes, old.slots);
}

void ReleaseRun(unsigned sheet, unsigned col, RowBlock* b) {
  if (!b->count) return;
  RowBlock old = *b;
  b->first = 0;
  b->count = 0;
  b->slots = nullptr;
  RetireSlots(sheet, col, old);
}

bool RangeCorners(const void* desc, unsigned& s0, unsigned& s1, unsigned& c0, unsigned& c1, unsigned& r0,
                  unsigned& r1) {
  if (!desc) return false;
  CellAddr a, b;
  std::memcpy(&a, static_cast<const uint8_t*>(desc) + 2, 4);
  std::memcpy(&b, static_cast<const uint8_t*>(desc) + 6, 4);
  if (a == 0xFFFFFFFFu || b == 0xFFFFFFFFu) return false;
  auto order = [](unsigned x, unsigned y, unsigned& lo, unsigned& hi) {
    lo = x < y ? x : y;
    hi = x < y ? y : x;
  };
  order(CellAddrSheet(a), CellAddrSheet(b), s0, s1);
  order(CellAddrColumn(a), CellAddrColumn(b), c0, c1);
  order(CellAddrRow(a), CellAddrRow(b), r0, r1);
  if (r1 >= unsigned(kRowCount)) r1 = kRowCount - 1;
  return r0 <= r1;
}

}  // namespace cs_detail

using namespace cs_detail;

void CellStoreInit() {
  g_sheetCellTable = s_table;
  for (auto& e : s_table) EmptyEntry(e);
  g_cellHighestSheetWithRecord = -1;
  g_cellHighestSheetInUse = -1;
  g_cellStoreSwitched = 0;
  CellCacheReset();
  TidyStateReset();
  CellMarkCacheClear();
}

void CellCacheReset() {
  g_cellCache.sheet = kNoSheet;
  g_cellCache.highestColumn = -1;
  g_cellCache.record = nullptr;
}

void CellStoreClearAll() {
  for (unsigned s = 0; s < kSheetCount; ++s) {
    uint16_t id = g_sheetCellTable[s].poolId;
    if (id) {
      for (unsigned t = s; t < kSheetCount; ++t)
        if (g_sheetCellTable[t].poolId == id) {
          g_sheetCellTable[t].poolId = 0;
          g_sheetCellTable[t].record = nullptr;
        }
      uint16_t* filePool = FileTableCellPoolId(g_sheetCellTable[s].fileIndex);
      if (filePool && *filePool == id) *filePool = 0;
      PoolDestroy(id);
    }
    g_sheetCellTable[s].record = nullptr;
  }
  g_cellHighestSheetWithRecord = -1;
  CellCacheReset();
  TidyStateReset();
  CellMarkCacheClear();
  FormulaChainForget();  // its links pointed into the pools just destroyed
  s_resultTexts.clear();  // so did its keys
}

void CellSheetsFileEntrySet(unsigned first, unsigned count, int16_t entry) {
  if (entry < 0 || entry >= kSheetCount) return;
  for (unsigned s = first; s < first + count && s < unsigned(kSheetCount); ++s) s_table[s].fileIndex = uint16_t(entry);
}

void CellFilePoolLetGo(int16_t entry) {
  if (entry < 0 || entry >= kSheetCount) return;
  uint16_t* pool = FileTableCellPoolId(uint16_t(entry));
  if (pool == nullptr || *pool == 0) return;
  for (unsigned s = 0; s < unsigned(kSheetCount); ++s)
    if (s_table[s].poolId == *pool && s_table[s].record != nullptr) {
      *pool = 0;
      return;
    }
}

void CellSheetRecordInstall(unsigned sheet, SheetCellRecord* record, uint16_t fileIndex) {
  if (sheet >= kSheetCount) return;
  g_sheetCellTable[sheet].record = record;
  g_sheetCellTable[sheet].fileIndex = fileIndex;
  if (record && int(sheet) > g_cellHighestSheetWithRecord) g_cellHighestSheetWithRecord = int16_t(sheet);
  if (g_cellCache.sheet == sheet) g_currentColumn = nullptr;
  CellCacheReset();
  CellMarkCacheClear();
}

void CellSheetRecordFree(unsigned sheet) { CellSheetRecordRelease(CellSheetRecordDetach(sheet)); }

SheetCellRecord* CellSheetRecordDetach(unsigned sheet) {
  if (sheet >= kSheetCount) return nullptr;
  SheetCellTableEntry& e = g_sheetCellTable[sheet];
  SheetCellRecord* r = e.record;
  if (!r) return nullptr;
  e.record = nullptr;
  while (g_cellHighestSheetWithRecord >= 0 && g_sheetCellTable[g_cellHighestSheetWithRecord].record == nullptr)
    --g_cellHighestSheetWithRecord;
  if (g_currentColumn && g_cellCache.sheet == sheet) g_currentColumn = nullptr;
  // A tidy or walk under way may hold a column of the record.
  TidyStateReset();
  CellCacheReset();
  CellMarkCacheClear();
  return r;
}

void CellSheetRecordRelease(SheetCellRecord* r) {
  if (!r) return;
  // Straight to the pool: a journalled run would be put back into a sheet
  // number that another sheet holds once the table has moved.
  const unsigned columns = unsigned(r->highestColumn) + 1;
  for (unsigned c = 0; c < columns; ++c) {
    ColumnDesc* d = CellRecordColumn(r, c);
    const unsigned blocks = unsigned(d->highestBlock) + 1;
    for (unsigned k = 0; k < blocks; ++k) {
      RowBlock* b = CellColumnBlock(d, k);
      const uint16_t count = b->count;
      uint8_t* slots = b->slots;
      if (count && slots) PoolFree(uint16_t(RunBytes(count, sizeof(CellSlot))), slots);
      b->count = 0;
      b->slots = nullptr;
    }
  }
  for (unsigned g = 0; g < columns / 8; ++g) {
    RecalcMarks* m = CellRecordMarks(r, g);
    const uint16_t count = m->count;
    uint8_t* bytes = m->bytes;
    if (count && bytes) PoolFree(uint16_t(RunBytes(count, 1)), bytes);
    m->count = 0;
    m->bytes = nullptr;
  }
  PoolFree(r->totalSize, r);
}

void CellSheetTableRemove(unsigned position, unsigned count) {
  if (position >= unsigned(kSheetCount) || count == 0) return;
  if (position + count > unsigned(kSheetCount)) count = unsigned(kSheetCount) - position;
  for (unsigned s = position; s + count < unsigned(kSheetCount); ++s) g_sheetCellTable[s] = g_sheetCellTable[s + count];
  for (unsigned s = unsigned(kSheetCount) - count; s < unsigned(kSheetCount); ++s) EmptyEntry(g_sheetCellTable[s]);
  g_cellHighestSheetWithRecord = -1;
  for (int s = kSheetCount - 1; s >= 0; --s)
    if (g_sheetCellTable[s].record) {
      g_cellHighestSheetWithRecord = int16_t(s);
      break;
    }
  if (g_cellHighestSheetInUse >= int(position + count)) g_cellHighestSheetInUse = int16_t(g_cellHighestSheetInUse - int(count));
  else if (g_cellHighestSheetInUse >= int(position)) g_cellHighestSheetInUse = int16_t(position) - 1;
  g_currentColumn = nullptr;
  TidyStateReset();
  CellCacheReset();
  CellMarkCacheClear();
}

void CellSheetTableInsert(unsigned position, unsigned count) {
  if (position >= unsigned(kSheetCount) || count == 0) return;
  if (position + count > unsigned(kSheetCount)) count = unsigned(kSheetCount) - position;
  for (unsigned s = unsigned(kSheetCount) - 1; s >= position + count; --s) g_sheetCellTable[s] = g_sheetCellTable[s - count];
  for (unsigned s = position; s < position + count; ++s) EmptyEntry(g_sheetCellTable[s]);
  if (g_cellHighestSheetWithRecord >= int(position))
    g_cellHighestSheetWithRecord = int16_t(std::min(g_cellHighestSheetWithRecord + int(count), kSheetCount - 1));
  if (g_cellHighestSheetInUse >= int(position))
    g_cellHighestSheetInUse = int16_t(std::min(g_cellHighestSheetInUse + int(count), kSheetCount - 1));
  g_currentColumn = nullptr;
  TidyStateReset();
  CellCacheReset();
  CellMarkCacheClear();
}

CellSlot CellFindReload(CellAddr a) {
  unsigned sheet = (a >> 16) & 0xFF;
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  g_cellCache.sheet = uint16_t(sheet);
  g_cellCache.record = r;
  g_cellCache.highestColumn = r ? r->highestColumn : -1;
  return CellFind(a);
}

CellSlot CellFindEntry(CellAddr a) { return CellFind(a); }

uint8_t CellSlotTypeRemember(CellSlot s) {
  s_lastBody = (s && !CellSlotIsPacked(s)) ? CellSlotBody(s) : nullptr;
  return CellSlotType(s);
}

void* CellLastBody() { return s_lastBody; }

ColumnDesc* CellColumnDesc(unsigned sheet, unsigned col) {
  if (sheet >= kSheetCount || col >= kColumnCount) return nullptr;
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  if (!r || col > r->highestColumn) return nullptr;
  return CellRecordColumn(r, col);
}

ColumnDesc* CellColumnDescCreate(unsigned sheet, unsigned col) {
  if (sheet >= kSheetCount || col >= kColumnCount) return nullptr;
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  if (!r || col > r->highestColumn) {
    if (!Relayout(sheet, (col | 7) + 1, -1, 0)) return nullptr;
    r = g_sheetCellTable[sheet].record;
  }
  return CellRecordColumn(r, col);
}

namespace {
// The block headers a column of highestBlock + 1 of them takes to reach
// block blk: the array at least doubles, so that a column filled downwards
// rebuilds the record four times rather than once per block.
unsigned BlocksWanted(unsigned highestBlock, unsigned blk) {
  return std::max(blk + 1, std::min(2u * (highestBlock + 1), unsigned(kRowBlocksPerColumn)));
}

// While a file is read: the last row it announces (kNoRow when none).
uint16_t s_readReach = kNoRow;

// A run at least this long, most of whose rows hold cells, that grows into
// the rows just past its end while a read announces more, is filled row by
// row: it takes the announced rows of its block at once.
constexpr unsigned kReachRunRows = 32;

// The row a run that must cover `row` grows to: the row itself, or the
// announced last row within the run's block when the run is filled
// densely at its end. Leaving out the growth through every size class
// between spares copying the array at each.
unsigned ReachFor(const RowBlock& b, unsigned row) {
  const unsigned end = unsigned(b.first) + b.count;
  if (s_readReach == kNoRow || b.count < kReachRunRows || row < end || row >= end + kRunStep) return row;
  const unsigned blockLast = row | unsigned(kRowBlockRows - 1);
  const unsigned reach = s_readReach < blockLast ? s_readReach : blockLast;
  if (reach < end + kRunStep) return row;
  // A run of a few scattered cells is no fill: it grows step by step.
  unsigned held = 0;
  for (unsigned i = 0; i < b.count; ++i) held += CellSlotLoad(b.slots, i) != 0;
  return 4 * held >= 3 * unsigned(b.count) ? reach : row;
}

// The run that holds the row, made (with its column descriptor, block
// header and mark bytes) when missing; null when memory is out.
RowBlock* SlotRoom(unsigned sheet, unsigned col, unsigned row, ColumnDesc** column) {
  ColumnDesc* d = CellColumnDescCreate(sheet, col);
  if (!d) return nullptr;
  unsigned blk = row >> 9;
  if (blk > d->highestBlock) {
    unsigned want = BlocksWanted(d->highestBlock, blk);
    if (!Relayout(sheet, ColumnCount(g_sheetCellTable[sheet].record), int(col), want)) return nullptr;
    d = CellColumnDesc(sheet, col);
  }
  RowBlock* b = CellColumnBlock(d, blk);
  if (!b->count || row < b->first || row >= unsigned(b->first) + b->count) {
    SheetCellRecord* r = g_sheetCellTable[sheet].record;
    RecalcMarks* m = CellRecordMarks(r, col >> 3);
    // The run reaches `reach` (at or above the row); the group's marks
    // cover every row of its columns' runs. Packed headers are copied out
    // and back: their fields are unaligned.
    unsigned reach = ReachFor(*b, row);
    auto growMarks = [&](unsigned to) {
      if (m->count && to >= m->first && to < unsigned(m->first) + m->count) return true;
      uint16_t first = m->first, count = m->count;
      uint8_t* bytes = m->bytes;
      if (!GrowRun(sheet, first, count, bytes, to, 1, kTagMarkBytes)) return false;
      m->first = first;
      m->count = count;
      m->bytes = bytes;
      return true;
    };
    if (!growMarks(row)) return nullptr;
    // Room past the row that memory does not give is left for later.
    if (reach != row && !growMarks(reach)) reach = row;
    uint16_t first = b->first, count = b->count;
    uint8_t* slots = b->slots;
    if (reach != row && !GrowRun(sheet, first, count, slots, reach, sizeof(CellSlot), kTagSlotArray)) reach = row;
    if (reach == row && !GrowRun(sheet, first, count, slots, row, sizeof(CellSlot), kTagSlotArray)) return nullptr;
    b->first = first;
    b->count = count;
    b->slots = slots;
    d->flags |= kColHasSlots;
    // Rows the file announced but did not fill go back with the tidy.
    if (reach != row) {
      d->flags |= kColNeedsTidy;
      CellStoreTidyRequest();
    }
  }
  *column = d;
  return b;
}
}  // namespace

void CellStoreReadReach(uint16_t lastRow) { s_readReach = lastRow < unsigned(kRowCount) ? lastRow : kNoRow; }

int CellSlotReserve(CellAddr a) {
  unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a), row = CellAddrRow(a);
  if (row >= unsigned(kRowCount)) return 1;
  ColumnDesc* d = nullptr;
  if (!SlotRoom(sheet, col, row, &d)) return 1;
  // An unused run is given back by the tidy task.
  d->flags |= kColNeedsTidy;
  CellStoreTidyRequest();
  return 0;
}

int CellStoreRowsReady(CellAddr columnAndSheet, unsigned firstRow, unsigned lastRow) {
  constexpr int kNoMemory = 9218;
  if (lastRow >= unsigned(kRowCount)) lastRow = kRowCount - 1;
  const CellAddr column = columnAndSheet & ~CellAddr(0xFFFF);
  // A run is one stretch of rows within its block: room for the first and
  // the last row a block is asked for is room for every row between.
  for (unsigned row = firstRow; row <= lastRow;) {
    const unsigned blockLast = (row | (kRowBlockRows - 1)) < lastRow ? (row | (kRowBlockRows - 1)) : lastRow;
    if (CellSlotReserve(column | row) != 0 || CellSlotReserve(column | blockLast) != 0) return kNoMemory;
    row = blockLast + 1;
  }
  return 0;
}

namespace {
template <bool kFresh>
int InsertSlot(CellAddr a, CellSlot s) {
  unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a), row = CellAddrRow(a);
  if (row >= unsigned(kRowCount)) return 1;
  ColumnDesc* d = nullptr;
  RowBlock* b = nullptr;
  // Most cells land in a run that already holds their row.
  if (SheetCellRecord* r = g_sheetCellTable[sheet].record; r && col <= r->highestColumn) {
    d = CellRecordColumn(r, col);
    if ((row >> 9) <= d->highestBlock) {
      b = CellColumnBlock(d, row >> 9);
      if (row - b->first >= b->count) b = nullptr;
      // (A row outside every run holds nothing.)
      else if (kFresh && CellSlotLoad(b->slots, row - b->first) != 0) return 2;
    }
  }
  if (!b) b = SlotRoom(sheet, col, row, &d);
  if (!b) return 1;
  CellSlotStore(b->slots, row - b->first, s);
  if (d->highestRow == kNoRow || row > d->highestRow) d->highestRow = uint16_t(row);
  CellStoreTidyRequest();
  CellMarkCacheClear();
  return 0;
}
}  // namespace

int CellSlotInsert(CellAddr a, CellSlot s) { return InsertSlot<false>(a, s); }
int CellSlotInsertFresh(CellAddr a, CellSlot s) { return InsertSlot<true>(a, s); }

namespace {
// The growth GrowRun gives a run whose next eight rows start at `row` while
// the longer run stays in its array's size class: the array is kept and the
// rows it gains are cleared. False, with nothing changed, in every other
// case (GrowRun then does the work).
bool GrowAtEnd(uint16_t first, uint16_t& count, uint8_t* data, unsigned row, size_t width) {
  const unsigned end = unsigned(first) + count;
  if (count == 0 || end % kRunStep != 0 || (row & ~unsigned(kRunStep - 1)) != end) return false;
  if (RunBytes(count + kRunStep, width) != RunBytes(count, width)) return false;
  std::memset(data + size_t(count) * width, 0, kRunStep * width);
  count = uint16_t(count + kRunStep);
  return true;
}

// The record the cells of the list in the sheet will have asked for once
// stored one by one (each column's blocks grown as SlotRoom grows them),
// made in one rebuild; up to the first row out of range. Growth that fails
// is left to SlotRoom, cell by cell.
void RecordReadyFor(unsigned sheet, const CellAddr* cells, unsigned n) {
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  const unsigned oldColumns = ColumnCount(r);
  unsigned columns = oldColumns;
  uint8_t highest[kColumnCount];
  for (unsigned c = 0; c < oldColumns; ++c) highest[c] = CellRecordColumn(r, c)->highestBlock;
  bool grows = false;
  for (unsigned i = 0; i < n; ++i) {
    const CellAddr a = cells[i];
    const unsigned row = CellAddrRow(a), col = CellAddrColumn(a);
    if (row >= unsigned(kRowCount)) break;
    if (CellAddrSheet(a) != sheet) continue;
    if (col >= columns) {
      const unsigned more = (col | 7) + 1;
      for (unsigned c = columns; c < more; ++c) highest[c] = 0;
      columns = more;
      grows = true;
    }
    const unsigned blk = row >> 9;
    if (blk > highest[col]) {
      highest[col] = uint8_t(BlocksWanted(highest[col], blk) - 1);
      grows = true;
    }
  }
  if (grows) RelayoutBlocks(sheet, columns, -1, 0, highest);
}
}  // namespace

unsigned CellSlotsInsertFresh(const CellAddr* cells, const CellSlot* slots, unsigned n, int* outcome) {
  int result = 0;
  unsigned i = 0;
  unsigned readySheet = kSheetCount;  // whose record was made ready for the rest of the list
  // The record of the sheet in hand and its column count, kept while no
  // growth rebuilds it.
  unsigned sheet = kSheetCount, columns = 0;
  SheetCellRecord* r = nullptr;
  for (; i < n; ++i) {
    const CellAddr a = cells[i];
    const unsigned col = CellAddrColumn(a), row = CellAddrRow(a);
    if (row >= unsigned(kRowCount)) {
      result = 1;
      break;
    }
    if (CellAddrSheet(a) != sheet) {
      sheet = CellAddrSheet(a);
      r = g_sheetCellTable[sheet].record;
      columns = ColumnCount(r);
    }
    ColumnDesc* d = nullptr;
    RowBlock* b = nullptr;
    bool recordGrows = true;
    if (col < columns) {
      d = CellRecordColumn(r, col);
      if ((row >> 9) <= d->highestBlock) {
        recordGrows = false;
        b = CellColumnBlock(d, row >> 9);
        const uint16_t first = b->first, count = b->count;
        uint8_t* const data = b->slots;
        if (row - first < count) {
          if (CellSlotLoad(data, row - first) != 0) {
            result = 2;
            break;
          }
        } else {
          // A column growing at its end: the run and, when needed, the mark
          // run of its group gain eight rows in the arrays they have.
          RecalcMarks* m = CellRecordMarks(r, col >> 3);
          uint16_t grown = count, marks = m->count;
          const bool marked = marks && row - m->first < marks;
          if ((marked || GrowAtEnd(m->first, marks, m->bytes, row, 1)) && GrowAtEnd(first, grown, data, row, sizeof(CellSlot))) {
            m->count = marks;
            b->count = grown;
            d->flags |= kColHasSlots;
          } else {
            b = nullptr;
          }
        }
      }
    }
    if (!b) {
      if (recordGrows && sheet != readySheet) {
        RecordReadyFor(sheet, cells + i, n - i);
        readySheet = sheet;
      }
      b = SlotRoom(sheet, col, row, &d);
      r = g_sheetCellTable[sheet].record;
      columns = ColumnCount(r);
      if (!b) {
        result = 1;
        break;
      }
    }
    CellSlotStore(b->slots, row - b->first, slots[i]);
    const uint16_t highest = d->highestRow;
    if (highest == kNoRow || row > highest) d->highestRow = uint16_t(row);
    // The cells after it in the next columns of its row (a row read left
    // to right) whose runs already hold the row and whose slots are empty:
    // their descriptors follow one another and their block is this one's.
    // The first that is not such a cell takes the steps above.
    const unsigned blk = row >> 9;
    unsigned more = columns - 1 - col;
    CellAddr next = a + (1u << 24);
    ColumnDesc* e = d;
    for (; more != 0 && i + 1 < n && cells[i + 1] == next; --more, ++i, next += 1u << 24) {
      ++e;
      if (blk > e->highestBlock) break;
      RowBlock* const nb = CellColumnBlock(e, blk);
      const unsigned idx = row - nb->first;
      if (idx >= nb->count) break;
      uint8_t* const data = nb->slots;
      if (CellSlotLoad(data, idx) != 0) break;
      CellSlotStore(data, idx, slots[i + 1]);
      const uint16_t top = e->highestRow;
      if (top == kNoRow || row > top) e->highestRow = uint16_t(row);
    }
  }
  if (i) {
    TidyRequests(i);
    CellMarkCacheClear();
  }
  *outcome = result;
  return i;
}

namespace {
// The highest non-empty row of a column below `row`, or 0xFFFF.
uint16_t HighestBelow(ColumnDesc* d, unsigned row) {
  for (int blk = int(row >> 9); blk >= 0; --blk) {
    if (blk > d->highestBlock) continue;
    RowBlock* b = CellColumnBlock(d, unsigned(blk));
    if (!b->count) continue;
    int last = int(b->first) + b->count - 1;
    if (last >= int(row)) last = int(row) - 1;
    for (int r = last; r >= int(b->first); --r)
      if (CellSlotLoad(b->slots, unsigned(r - b->first))) return uint16_t(r);
  }
  return kNoRow;
}
}  // namespace

CellSlot CellSlotRemove(CellAddr a, int tidy) {
  unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a), row = CellAddrRow(a);
  ColumnDesc* d = CellColumnDesc(sheet, col);
  if (!d) return 0;
  unsigned blk = row >> 9;
  if (blk > d->highestBlock) return 0;
  RowBlock* b = CellColumnBlock(d, blk);
  unsigned idx = row - b->first;
  if (idx >= b->count) return 0;
  CellSlot old = CellSlotLoad(b->slots, idx);
  if (!old) return 0;
  d->flags |= kColNeedsTidy;
  CellSlotStore(b->slots, idx, 0);
  if (row == d->highestRow) d->highestRow = HighestBelow(d, row);
  ++g_cellTidyErasures;
  if (tidy && d->highestRow == kNoRow) {
    for (unsigned k = 0; k <= d->highestBlock; ++k) ReleaseRun(sheet, col, CellColumnBlock(d, k));
    d->flags &= uint8_t(~kColHasSlots);
    CellStoreTidyRequest();
  }
  return old;
}

void* CellBodyAlloc(unsigned sheet, uint16_t size, uint8_t type) {
  if (sheet >= kSheetCount) return nullptr;
  uint16_t pool = SheetPool(sheet);
  if (!pool) return nullptr;
  return PoolAlloc(pool, size, type);
}

unsigned CellBodyAllocRun(unsigned sheet, uint16_t size, uint8_t type, void** out, unsigned count) {
  if (sheet >= kSheetCount) return 0;
  uint16_t pool = SheetPool(sheet);
  if (!pool) return 0;
  return PoolAllocRun(pool, size, type, out, count);
}

uint16_t CellBodySize(const void* body) {
  const auto* b = static_cast<const uint8_t*>(body);
  switch (b[-1]) {
    case kCellLabel:
    case kCellLabelAlt:
      return uint16_t(std::strlen(reinterpret_cast<const char*>(b)) + 1);
    case kCellFormula:
      return uint16_t(sizeof(FormulaCellHeader) +
                      FormulaCodeLength(reinterpret_cast<const FormulaCellHeader*>(b)));
    case kCellErrNa:
      return 2;
    default:
      return kNumberBodySize;
  }
}

void CellBodyFree(void* body) {
  if (body) PoolFree(CellBodySize(body), body);
}

char* FormulaResultTextOf(const FormulaCellHeader* h) {
  if (s_resultTexts.empty()) return nullptr;
  auto it = s_resultTexts.find(h);
  return it == s_resultTexts.end() ? nullptr : it->second;
}

void FormulaResultTextKeep(const FormulaCellHeader* h, char* text) {
  if (text) s_resultTexts[h] = text;
  else if (!s_resultTexts.empty()) s_resultTexts.erase(h);
}

char* FormulaResultTextTake(const FormulaCellHeader* h) {
  if (s_resultTexts.empty()) return nullptr;
  auto it = s_resultTexts.find(h);
  if (it == s_resultTexts.end()) return nullptr;
  char* text = it->second;
  s_resultTexts.erase(it);
  return text;
}

// --- queries --------------------------------------------------------------------

int16_t CellHighestSheetWithRecord() { return g_cellHighestSheetWithRecord; }

uint16_t CellNextSheetWithRecord(unsigned sheet) {
  for (unsigned s = sheet; s < kSheetCount && (g_cellStoreSwitched || int(s) <= g_cellHighestSheetWithRecord); ++s)
    if (g_sheetCellTable[s].record) return uint16_t(s);
  return kSheetCount;
}

uint16_t CellSheetHighestColumn(unsigned sheet) {
  if (sheet >= kSheetCount || !g_sheetCellTable[sheet].record) return 0xFFFF;
  return g_sheetCellTable[sheet].record->highestColumn;
}

uint16_t CellFirstUsedColumn(unsigned sheet, unsigned col, unsigned limit) {
  for (unsigned c = col; c <= limit && c < kColumnCount; ++c) {
    ColumnDesc* d = CellColumnDesc(sheet, c);
    if (!d) break;
    if (d->highestRow != kNoRow) {
      g_currentColumn = d;
      return uint16_t(c);
    }
  }
  return 0xFFFF;
}

uint16_t CellLastUsedColumn(unsigned sheet, unsigned col, unsigned limit) {
  for (int c = int(col); c >= int(limit) && c >= 0; --c) {
    ColumnDesc* d = CellColumnDesc(sheet, unsigned(c));
    if (!d) continue;
    if (d->highestRow != kNoRow) {
      g_currentColumn = d;
      return uint16_t(c);
    }
  }
  return 0xFFFF;
}

ColumnDesc* CellCurrentColumn() { return g_currentColumn; }

int CellNextInColumn(unsigned sheet, unsigned col, uint16_t* row, uint16_t filter) {
  for (unsigned r = unsigned(*row) + 1; r < unsigned(kRowCount); ++r) {
    CellSlot s = CellFind(MakeCellAddr(col, sheet, r));
    uint8_t t = CellSlotType(s);
    bool empty = s == 0 || ((filter & kSeekLabelsAsEmpty) && (t == kCellLabel || t == kCellLabelAlt));
    bool ok;
    if (filter & kSeekEmpty) ok = empty;
    else ok = !empty && (!(filter & kSeekFormulasOnly) || t == kCellFormula);
    if (ok) {
      *row = uint16_t(r);
      return 1;
    }
    // Nothing non-empty lies above the column's highest row.
    if (!(filter & kSeekEmpty)) {
      ColumnDesc* d = CellColumnDesc(sheet, col);
      if (!d || d->highestRow == kNoRow || r >= d->highestRow) return 0;
    }
  }
  return 0;
}

CellSlot CellRowNext(unsigned sheet, uint16_t row, uint16_t* col, unsigned limit) {
  for (unsigned c = unsigned(*col) + 1; c <= limit && c < kColumnCount; ++c) {
    CellSlot s = CellFind(MakeCellAddr(c, sheet, row));
    if (s) {
      *col = uint16_t(c);
      return s;
    }
  }
  return 0;
}

CellSlot CellRowPrev(unsigned sheet, uint16_t row, uint16_t* col, unsigned limit) {
  for (int c = int(*col) - 1; c >= int(limit) && c >= 0; --c) {
    CellSlot s = CellFind(MakeCellAddr(unsigned(c), sheet, row));
    if (s) {
      *col = uint16_t(c);
      return s;
    }
  }
  return 0;
}

uint16_t CellSheetHighestRow(unsigned sheet, uint16_t* lastColumn) {
  uint16_t best = kNoRow, lastCol = 0xFFFF;
  SheetCellRecord* r = sheet < kSheetCount ? g_sheetCellTable[sheet].record : nullptr;
  for (unsigned c = 0; r && c <= r->highestColumn; ++c) {
    ColumnDesc* d = CellRecordColumn(r, c);
    d->walkCursor = 0;
    if (d->highestRow == kNoRow) continue;
    lastCol = uint16_t(c);
    if (best == kNoRow || d->highestRow > best) best = d->highestRow;
  }
  if (lastColumn) *lastColumn = lastCol;
  return best;
}
