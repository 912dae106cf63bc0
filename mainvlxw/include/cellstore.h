// The cell store: the contents of every cell of every open sheet (256 sheets
// of 256 columns by 8,192 rows), reached through one 32-bit-style slot per
// present row: empty, an inline packed number, or a pointer to a tagged cell
// body from the per-file cell pool.
//
// Layout (only this store interprets it): a table of 256 entries, one per
// sheet; per sheet one resizable record holding a 16-byte header, a column
// descriptor per column (columns come in groups of eight), each column's
// array of 512-row block headers, and one recalculation mark group per eight
// columns. A block's run of slots covers whole groups of eight rows and
// never leaves its block.
//
// Records are pool blocks with 2-byte alignment, so their structures are
// packed and slot arrays are read with unaligned loads.
#pragma once

#include <cstdint>
#include <cstring>

#include "celltypes.h"

constexpr uint16_t kCellPoolFlags = 3;     // 2-byte headers, no zero fill
constexpr uint16_t kCellPoolGrain = 1024;
constexpr uint8_t kTagSheetRecord = 16;
constexpr uint8_t kTagSlotArray = 17;
constexpr uint8_t kTagMarkBytes = 18;
constexpr int kRowBlockRows = 512;
constexpr int kRowBlocksPerColumn = 16;
constexpr int kRunStep = 8;
constexpr uint16_t kNoRow = 0xFFFF;
constexpr uint16_t kNoSheet = 0xFFFF;
constexpr int16_t kUndoKindCellRun = 63;

// Column flags.
constexpr uint8_t kColHasSlots = 1;
constexpr uint8_t kColHasMarks = 2;
constexpr uint8_t kColNeedsTidy = 4;

// Walk flags.
constexpr uint16_t kWalkFormulasOnly = 4;
constexpr uint16_t kWalkTimeSliced = 2;
constexpr uint16_t kWalkResume = 0x200;

// Filter bits of CellNextInColumn.
constexpr uint16_t kSeekEmpty = 1;
constexpr uint16_t kSeekFormulasOnly = 4;
constexpr uint16_t kSeekLabelsAsEmpty = 0x800;

#pragma pack(push, 1)
struct SheetCellRecord {
  uint16_t totalSize;      // bytes of the whole record
  uint16_t zero;           // set to 0 at creation
  uint16_t highestColumn;  // always 8k + 7
  uint16_t marksOffset;    // from the record's start
  uint8_t reserved[8];     // the header is 16 bytes
};
struct ColumnDesc {
  uint16_t blocksOffset;  // from this descriptor to its RowBlock array
  uint16_t highestRow;    // 0xFFFF: the column is empty
  uint8_t highestBlock;   // the array has highestBlock + 1 headers
  uint8_t flags;          // kColHasSlots, kColHasMarks, kColNeedsTidy
  uint16_t walkCursor;    // next row of a row-order walk
};
struct RowBlock {
  uint16_t first;   // first row of the run
  uint16_t count;   // rows in the run, 0 = no slots
  uint8_t* slots;   // count CellSlots (unaligned)
};
struct RecalcMarks {
  uint16_t first;
  uint16_t count;
  uint8_t* bytes;  // one byte per row; bit (column & 7)
};
#pragma pack(pop)
static_assert(sizeof(SheetCellRecord) == 16, "record header");
static_assert(sizeof(ColumnDesc) == 8, "column descriptor");

struct SheetCellTableEntry {
  SheetCellRecord* record;  // null: no cells, no record
  uint16_t fileIndex;       // entry of the sheet's file in the per-file table
  uint16_t poolId;          // 0 until the first allocation
  void* nameBlock;          // the sheet-name layer's
  void* sheetBlock;         // the sheet layer's second block
  uint16_t changeBox[4];    // first row, first column, last row, last column; 0xFFFF empty
  // In a linked file's private table: the box its formulas need read (the
  // change box then holds the box read); unused in the open files' table.
  uint16_t neededBox[4];
};

// The table in use (switched while a walk reads another file's table).
extern SheetCellTableEntry* g_sheetCellTable;
extern int16_t g_cellHighestSheetWithRecord;  // -1 when none
extern int16_t g_cellHighestSheetInUse;
extern uint8_t g_cellStoreSwitched;

// The current-sheet cache. highestColumn is -1 when the sheet has no record.
struct CellStoreCache {
  uint16_t sheet;
  int32_t highestColumn;
  SheetCellRecord* record;
};
extern CellStoreCache g_cellCache;

inline ColumnDesc* CellRecordColumn(SheetCellRecord* r, unsigned col) {
  return reinterpret_cast<ColumnDesc*>(reinterpret_cast<uint8_t*>(r) + sizeof(SheetCellRecord)) + col;
}
inline RowBlock* CellColumnBlock(ColumnDesc* d, unsigned block) {
  return reinterpret_cast<RowBlock*>(reinterpret_cast<uint8_t*>(d) + d->blocksOffset) + block;
}
inline RecalcMarks* CellRecordMarks(SheetCellRecord* r, unsigned group) {
  return reinterpret_cast<RecalcMarks*>(reinterpret_cast<uint8_t*>(r) + r->marksOffset) + group;
}
inline CellSlot CellSlotLoad(const uint8_t* slots, unsigned i) {
  CellSlot s;
  std::memcpy(&s, slots + size_t(i) * sizeof(CellSlot), sizeof s);
  return s;
}
inline void CellSlotStore(uint8_t* slots, unsigned i, CellSlot s) {
  std::memcpy(slots + size_t(i) * sizeof(CellSlot), &s, sizeof s);
}

// Loads the cache for another sheet and finishes the lookup.
CellSlot CellFindReload(CellAddr a);

// The slot of a cell; 0 for an empty cell or one outside every record.
// Never fails and never touches memory outside the record.
inline CellSlot CellFind(CellAddr a) {
  unsigned sheet = (a >> 16) & 0xFF;
  if (sheet != g_cellCache.sheet) return CellFindReload(a);
  int col = int(a >> 24);
  if (col > g_cellCache.highestColumn) return 0;
  ColumnDesc* d = CellRecordColumn(g_cellCache.record, unsigned(col));
  unsigned row = a & 0xFFFF;
  unsigned blk = row >> 9;
  if (blk > d->highestBlock) return 0;
  const RowBlock* b = CellColumnBlock(d, blk);
  unsigned idx = row - b->first;
  if (idx >= b->count) return 0;
  return CellSlotLoad(b->slots, idx);
}
// The far entry of CellFind (host service 880).
CellSlot CellFindEntry(CellAddr a);

// 0 empty, 8 inline number, else the body's CellType (the tag byte the pool
// keeps just before the body).
inline uint8_t CellSlotType(CellSlot s) {
  if (s == 0) return kCellEmpty;
  if (CellSlotIsPacked(s)) return kCellPacked;
  return static_cast<const uint8_t*>(CellSlotBody(s))[-1];
}
// The same, remembering the body for CellLastBody (host service 1178).
uint8_t CellSlotTypeRemember(CellSlot s);
void* CellLastBody();

// Start-up: an empty table, the cache emptied.
void CellStoreInit();
// Empties the cache (sheet 0xFFFF); after sheets move or the table changes.
void CellCacheReset();
// Destroys every sheet's cell pool and empties the table (the whole
// worksheet is replaced).
void CellStoreClearAll();
// Installs a sheet's record and file index (undo replay, sheet insertion).
void CellSheetRecordInstall(unsigned sheet, SheetCellRecord* record, uint16_t fileIndex);
// CellSheetsFileEntrySet: sheets coming into a file take its entry, whose
// cell pool their cells are made in (entries past the table are ignored).
void CellSheetsFileEntrySet(unsigned first, unsigned count, int16_t entry);
// CellFilePoolLetGo: when a sheet still holds cells in the entry's pool
// (a sheet handed on to another file), the entry lets go of the pool,
// which stays with the sheet; a release of the entry then leaves it.
void CellFilePoolLetGo(int16_t entry);
// Gives back a sheet's record with its slot arrays and mark bytes at once
// (nothing journalled); the cell bodies must be freed first. The entry keeps
// its pool and file index.
void CellSheetRecordFree(unsigned sheet);
// CellSheetRecordDetach: takes the sheet's record out of its entry whole
// (slots, bodies and marks kept) for the journal to keep; null when the
// sheet has none. CellSheetRecordRelease: gives back a detached record's
// slot arrays, mark bytes and the record; its bodies must be freed first.
SheetCellRecord* CellSheetRecordDetach(unsigned sheet);
void CellSheetRecordRelease(SheetCellRecord* r);
// The entries after position + count - 1 move down by count (their records,
// pools, blocks and change boxes with them); the last count entries are
// left empty. The highest sheets and the cache follow.
void CellSheetTableRemove(unsigned position, unsigned count);
// The entries from position move up by count and the count entries at the
// position are left empty; the caller makes sure the last count entries
// hold no record. The highest sheets and the cache follow.
void CellSheetTableInsert(unsigned position, unsigned count);

// Column descriptors: null when the sheet has no record or the column lies
// beyond it; the create form grows the record (null when memory is out).
ColumnDesc* CellColumnDesc(unsigned sheet, unsigned col);
ColumnDesc* CellColumnDescCreate(unsigned sheet, unsigned col);

// Stores a slot, growing the record, block array and run: 0, or 1 when
// memory ran out (the cell is then not stored).
int CellSlotInsert(CellAddr a, CellSlot s);
// CellSlotInsert into an empty cell: 2, with nothing stored, when the cell
// holds something.
int CellSlotInsertFresh(CellAddr a, CellSlot s);
// CellSlotInsertFresh of each cell in turn, up to the first that does not
// give 0: answers how many were stored, with that cell's answer (2 or 1)
// in *outcome, or 0 when all were stored.
unsigned CellSlotsInsertFresh(const CellAddr* cells, const CellSlot* slots, unsigned n, int* outcome);
// Makes room for a slot (column descriptor, block header, run) without
// storing one, so that a later CellSlotInsert there cannot fail: 0, or 1
// when memory ran out. The tidy task gives back room left unused.
int CellSlotReserve(CellAddr a);
// CellStoreReadReach: while a file is read, the last row it announces
// (kNoRow, or a row past the sheet, when the read ends or announces none).
// A column the read fills densely row by row then has each block's run
// made as long as the announced rows at once, rather than grown through
// every size class between; rows left empty go back with the tidy.
void CellStoreReadReach(uint16_t lastRow);
// CellStoreRowsReady: makes room in the column (of the address's column and
// sheet) for every row from first to last, so that bodies moved among them
// cannot run out of memory half-way: 0, or 9218 with nothing lost.
int CellStoreRowsReady(CellAddr columnAndSheet, unsigned firstRow, unsigned lastRow);
// Takes the slot out (null left) and returns it; with the tidy flag a
// column left empty gives its slot arrays back at once.
CellSlot CellSlotRemove(CellAddr a, int tidy);
// A body of `size` bytes tagged `type` in the sheet's cell pool; null when
// memory is out. Freed with CellBodyFree.
void* CellBodyAlloc(unsigned sheet, uint16_t size, uint8_t type);
// Up to `count` such bodies cut from one free block of the pool (pointers
// to out); how many were made, 0 when memory is out. Each is freed alone.
unsigned CellBodyAllocRun(unsigned sheet, uint16_t size, uint8_t type, void** out, unsigned count);
// The size freeing uses: label text with its NUL, formula header + code,
// number 10, ERR/NA 2.
uint16_t CellBodySize(const void* body);
void CellBodyFree(void* body);

// The owned copy of a formula's string result, kept beside its body (see
// FormulaCachedResult): the text the body owns, or null. Keep gives the body
// `text` (null: none) in place of what it held, without freeing that; Take
// answers the text and leaves the body owning none. Every body gone with
// its pool is forgotten by CellStoreClearAll.
char* FormulaResultTextOf(const FormulaCellHeader* h);
void FormulaResultTextKeep(const FormulaCellHeader* h, char* text);
char* FormulaResultTextTake(const FormulaCellHeader* h);

// Queries.
int16_t CellHighestSheetWithRecord();                // host service 359
uint16_t CellNextSheetWithRecord(unsigned sheet);    // host service 40; 256 when none
uint16_t CellSheetHighestColumn(unsigned sheet);     // 0xFFFF without a record
// First column from `col` up to `limit` (forward) or down to it (backward)
// that holds any cell; 0xFFFF when none. The found descriptor stays current.
uint16_t CellFirstUsedColumn(unsigned sheet, unsigned col, unsigned limit);  // host service 1154
uint16_t CellLastUsedColumn(unsigned sheet, unsigned col, unsigned limit);
ColumnDesc* CellCurrentColumn();
// Next row below *row in the column that passes the filter; writes it back
// and answers 1, else 0 (host service 852).
int CellNextInColumn(unsigned sheet, unsigned col, uint16_t* row, uint16_t filter);
// Next (previous) non-empty cell of a row after (before) *col, not beyond
// `limit`; writes the column back and answers the slot (0 when none).
CellSlot CellRowNext(unsigned sheet, uint16_t row, uint16_t* col, unsigned limit);
CellSlot CellRowPrev(unsigned sheet, uint16_t row, uint16_t* col, unsigned limit);
// Highest used row over all columns (0xFFFF when none) and the last
// non-empty column; also zeroes every column's walk cursor.
uint16_t CellSheetHighestRow(unsigned sheet, uint16_t* lastColumn);

// Walks: the callback gets the cell's address and slot and answers 0 to go
// on or a result that stops the walk and is returned.
using CellWalkFn = int (*)(CellAddr a, CellSlot s, void* ctx);
// All cells of a sheet by columns, or by rows (row order flag); flags
// kWalkFormulasOnly, kWalkTimeSliced (answers 1 when the recalculation
// deadline has passed, keeping its place) and kWalkResume. In the column
// order a callback result of 1 means: the store changed, go on at the next
// row. Host service 898.
int SheetCellWalk(unsigned sheet, int rowOrder, uint16_t flags, CellWalkFn fn, void* ctx);
// The cells of a range descriptor (10 bytes), sheet by sheet, column by
// column, rows from first to last. Host service 582.
int RangeCellWalk(const void* rangeDesc, uint16_t flags, CellWalkFn fn, void* ctx);
// Range walk for value lists: with kWalkFormulasOnly each formula cell goes
// to fn; without it the cells' values are pushed onto the value stack in
// batches of at most `batch` (CellPushValuesCounted).
int CellRangeWalkPush(const void* rangeDesc, uint16_t flags, CellWalkFn fn, void* ctx, int batch);
// Switches the store to another file's table for a walk: the cache is
// emptied, no undo is written while switched. Answers the table to restore.
SheetCellTableEntry* CellStoreSwitch(SheetCellTableEntry* other);
void CellStoreSwitchBack(SheetCellTableEntry* saved);

// Tidy: requested on changes that may leave empty slots; tasks 2 and 11 run
// it; CellStoreTidyNow runs it to the end (0 or 9218).
void CellStoreTidyRequest();
void CellStoreTidyTask(uint16_t task);
uint16_t CellStoreTidyNow();
extern uint16_t g_cellTidyRequests;
extern uint16_t g_cellTidyErasures;

// The data of a kind-63 undo entry: where a run was and its old header.
#pragma pack(push, 1)
struct CellRunUndo {
  CellAddr at;  // column, sheet and the block's first row
  RowBlock header;
};
#pragma pack(pop)

// Recalculation marks.
void CellMarkSet(CellAddr a);
// CellMarkSet of each cell in turn.
void CellMarkSetList(const CellAddr* cells, unsigned n);
int CellMarkTest(CellAddr a);
int CellMarkTestBox(const void* rangeDesc);
void CellMarksClearAll();
void CellMarkSetBox(const void* rangeDesc);
void CellMarkCacheClear();
