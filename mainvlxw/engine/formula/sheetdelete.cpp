// Sheets leaving the worksheet or coming into it: the cells of sheets that
// go are freed, the later sheets move down (or up, for new sheets), and
// every reference in the program is told where its sheet went.
#include <cstddef>
#include <cstring>
#include <utility>

#include "cellstore.h"
#include "../engine_deps.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetedit.h"
#include "sheetname.h"
#include "structedit.h"
#include "undo.h"

namespace {

constexpr int kMsgBadRange = 9313;
constexpr int kMsgTooManySheets = 9499;
constexpr int kUndoNotRecorded = 9491;
constexpr CellAddr kNoAddr = 0xFFFFFFFFu;

FormulaCellHeader* FormulaOf(CellSlot s) { return static_cast<FormulaCellHeader*>(CellSlotBody(s)); }

// The body of a cell whose formula (if it is one) is out of the chain.
void FreeUnlinkedBody(CellSlot s) {
  if (s == 0 || CellSlotIsPacked(s)) return;
  if (CellSlotType(s) == kCellFormula) FormulaBodyFree(FormulaOf(s));
  else CellBodyFree(CellSlotBody(s));
}

void FreeBody(CellSlot s) {
  if (s != 0 && !CellSlotIsPacked(s) && CellSlotType(s) == kCellFormula) FormulaChainUnlink(FormulaOf(s));
  FreeUnlinkedBody(s);
}

// Where a sheet number goes when count sheets from position are removed:
// -1 when it was one of them.
int SheetAfter(unsigned sheet, unsigned position, unsigned count) {
  if (sheet < position) return int(sheet);
  if (sheet < position + count) return -1;
  return int(sheet - count);
}

CellAddr WithSheet(CellAddr a, unsigned sheet) { return (a & ~0x00FF0000u) | (CellAddr(sheet & 0xFF) << 16); }

struct Removal {
  unsigned position;
  unsigned count;
  int changed;
  // Set for the pass before the change that journals what the change will
  // do and changes nothing; the journal's answer when it fails.
  bool journal = false;
  int failed = 0;
};

bool Recorded(int r) { return r == 0 || r == kUndoNotRecorded; }

// The cell references of one formula; the formula's own cell has already
// moved with the table.
int AdjustFormula(CellAddr a, CellSlot s, void* ctx) {
  auto* rm = static_cast<Removal*>(ctx);
  FormulaCellHeader* h = FormulaOf(s);
  if (rm->journal) {
    // A reference into the sheets that go keeps its four bytes: the undo
    // only makes it a cell reference again, once the sheets are back and
    // the formula is at this address once more.
    const uint8_t* code = reinterpret_cast<const uint8_t*>(h + 1);
    for (const uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
      if (*p != kFcCell || SheetAfter(CellAddrSheet(CodeLong(p + 1)), rm->position, rm->count) >= 0) continue;
      uint8_t entry[6];
      const uint16_t offset = uint16_t(p - code);
      std::memcpy(entry, &h->addr, 4);
      std::memcpy(entry + 4, &offset, 2);
      const int r = UndoSaveBlock(kUndoKindRefDeleted, entry, sizeof entry);
      if (!Recorded(r)) return rm->failed = r;
    }
    return 0;
  }
  CellAddr home = h->addr;
  int homeSheet = SheetAfter(CellAddrSheet(home), rm->position, rm->count);
  h->addr = homeSheet >= 0 ? WithSheet(home, unsigned(homeSheet)) : a;
  bool lost = false;
  uint8_t* code = reinterpret_cast<uint8_t*>(h + 1);
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p != kFcCell) continue;
    const uint32_t operand = CodeLong(p + 1);
    const int sheet = SheetAfter(CellAddrSheet(operand), rm->position, rm->count);
    if (sheet < 0) {
      // The deleted cell keeps its four bytes; it evaluates to ERR.
      p[0] = kFcBadCell;
      lost = true;
    } else if (unsigned(sheet) != CellAddrSheet(operand)) {
      CodePutLong(p + 1, WithSheet(operand, unsigned(sheet)));
    }
  }
  if (lost) {
    h->flags |= kFormulaFlagNeedsEval;
    CellMarkSet(a);
    rm->changed = 1;
  }
  return 0;
}

int AdjustRecord(void* record, void* ctx) {
  auto* rm = static_cast<Removal*>(ctx);
  auto* bytes = static_cast<uint8_t*>(record);
  const uint8_t kind = bytes[0] & kRefKindMask;
  if (kind == kRefRange) {
    int16_t file;
    std::memcpy(&file, bytes + offsetof(RangeRecord, fileIndex), sizeof file);
    if (file < 0) return 0;  // a linked file's range: its own sheets
  } else if (kind != kRefRangeName) {
    return 0;
  }
  CellAddr start, end;
  std::memcpy(&start, bytes + offsetof(RangeRecord, start), sizeof start);
  std::memcpy(&end, bytes + offsetof(RangeRecord, end), sizeof end);
  if (start == kNoAddr || end == kNoAddr) return 0;
  unsigned s0 = CellAddrSheet(start), s1 = CellAddrSheet(end);
  bool swapped = s0 > s1;
  if (swapped) std::swap(s0, s1);
  int n0 = SheetAfter(s0, rm->position, rm->count);
  int n1 = SheetAfter(s1, rm->position, rm->count);
  if (rm->journal) {
    // A record that loses a sheet is kept whole (kind, flags and range):
    // moving the sheets back in cannot tell what it named.
    if (n0 >= 0 && n1 >= 0) return 0;
    const int r = UndoSaveFar(record, uint16_t(offsetof(RangeRecord, end) + sizeof end));
    return Recorded(r) ? 0 : (rm->failed = r);
  }
  if (n0 < 0 && n1 < 0) {
    // Nothing it named is left.
    if (kind == kRefRangeName) {
      bytes[0] = uint8_t((bytes[0] & ~kRefKindMask) | kRefUndefined);
    } else {
      bytes[0] = uint8_t((bytes[0] & ~kRefKindMask) | kRefInvalid);
      std::memcpy(bytes + offsetof(RangeRecord, start), &kNoAddr, sizeof kNoAddr);
    }
    RefRecordChanged(record);
    rm->changed = 1;
    return 0;
  }
  bool treated = false;
  // One end inside the block: it moves onto the block's edge on the side of
  // the other end.
  if (n0 < 0) n0 = int(rm->position), treated = true;
  if (n1 < 0) n1 = int(rm->position) - 1, treated = true;
  if (n0 == int(s0) && n1 == int(s1)) return 0;
  if (swapped) std::swap(n0, n1);
  start = WithSheet(start, unsigned(n0));
  end = WithSheet(end, unsigned(n1));
  std::memcpy(bytes + offsetof(RangeRecord, start), &start, sizeof start);
  std::memcpy(bytes + offsetof(RangeRecord, end), &end, sizeof end);
  bytes[0] |= kRefTouched;
  if (treated) {
    RefRecordChanged(record);
    rm->changed = 1;
  }
  return 0;
}

// Sheets coming in at a position: every sheet from there moves up by count,
// references to those sheets with it. A range that runs across the position
// takes the new sheets in, as a range does with rows inserted inside it.
int SheetUp(unsigned sheet, unsigned position, unsigned count) {
  return sheet < position ? int(sheet) : int(sheet + count);
}

int InsertFormula(CellAddr, CellSlot s, void* ctx) {
  auto* in = static_cast<Removal*>(ctx);
  FormulaCellHeader* h = FormulaOf(s);
  h->addr = WithSheet(h->addr, unsigned(SheetUp(CellAddrSheet(h->addr), in->position, in->count)));
  uint8_t* code = reinterpret_cast<uint8_t*>(h + 1);
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p != kFcCell) continue;
    const uint32_t operand = CodeLong(p + 1);
    const unsigned sheet = CellAddrSheet(operand);
    if (sheet >= in->position) CodePutLong(p + 1, WithSheet(operand, sheet + in->count));
  }
  return 0;
}

int InsertRecord(void* record, void* ctx) {
  auto* in = static_cast<Removal*>(ctx);
  auto* bytes = static_cast<uint8_t*>(record);
  const uint8_t kind = bytes[0] & kRefKindMask;
  if (kind == kRefRange) {
    int16_t file;
    std::memcpy(&file, bytes + offsetof(RangeRecord, fileIndex), sizeof file);
    if (file < 0) return 0;
  } else if (kind != kRefRangeName) {
    return 0;
  }
  CellAddr start, end;
  std::memcpy(&start, bytes + offsetof(RangeRecord, start), sizeof start);
  std::memcpy(&end, bytes + offsetof(RangeRecord, end), sizeof end);
  if (start == kNoAddr || end == kNoAddr) return 0;
  const unsigned s0 = CellAddrSheet(start), s1 = CellAddrSheet(end);
  if (s0 < in->position && s1 < in->position) return 0;
  start = WithSheet(start, unsigned(SheetUp(s0, in->position, in->count)));
  end = WithSheet(end, unsigned(SheetUp(s1, in->position, in->count)));
  std::memcpy(bytes + offsetof(RangeRecord, start), &start, sizeof start);
  std::memcpy(bytes + offsetof(RangeRecord, end), &end, sizeof end);
  bytes[0] |= kRefTouched;
  return 0;
}

}  // namespace

namespace {

constexpr int16_t kUndoSheetCellsRemoved = 62;
constexpr int16_t kUndoSheetsDeleted = 51;

#pragma pack(push, 1)
// A sheet's entry of the cell table, taken out whole while the journal can
// still bring the sheet back.
struct SheetCellsRemovedEntry {
  SheetCellRecord* record;
  void* nameBlock;
  void* sheetBlock;
  uint16_t changeBox[4];
  uint16_t fileIndex;
  uint16_t poolId;
  uint16_t sheet;
  uint16_t flags;
};
// What is freed when the journal lets the sheet go.
struct SheetTableKept {
  SheetCellRecord* record;
  void* nameBlock;
  void* sheetBlock;
};
struct SheetsDeletedEntry {
  uint16_t position;
  uint16_t count;
  int16_t fileId;
};
#pragma pack(pop)

// Every slot of a record, the record being out of the table or in it.
template <typename Fn>
void ForEachSlot(SheetCellRecord* r, Fn fn) {
  if (!r) return;
  const unsigned columns = unsigned(r->highestColumn) + 1;
  for (unsigned c = 0; c < columns; ++c) {
    ColumnDesc* d = CellRecordColumn(r, c);
    const unsigned blocks = unsigned(d->highestBlock) + 1;
    for (unsigned k = 0; k < blocks; ++k) {
      RowBlock* b = CellColumnBlock(d, k);
      for (unsigned i = 0; i < b->count; ++i) {
        CellSlot s = CellSlotLoad(b->slots, i);
        if (s != 0) fn(b->slots, i, s);
      }
    }
  }
}

// The journal lets a deleted sheet go: its cells, its record and its
// blocks. Its formulas left the recalculation chain when it was deleted.
void ReleaseSheetTable(void* data, uint16_t size) {
  SheetTableKept k{};
  if (data == nullptr || size < sizeof k) return;
  std::memcpy(&k, data, sizeof k);
  ForEachSlot(k.record, [](uint8_t* slots, unsigned i, CellSlot s) {
    CellSlotStore(slots, i, 0);
    FreeUnlinkedBody(s);
  });
  CellSheetRecordRelease(k.record);
  SheetBlocksFree(k.nameBlock, k.sheetBlock);
}

// Undo: the sheet's entry is back in its place (the table has made room
// for it), and its formulas join the chain again.
int ReplaySheetCellsRemoved(void* data, uint16_t size) {
  SheetCellsRemovedEntry e;
  if (data == nullptr || size < sizeof e) return 0;
  std::memcpy(&e, data, sizeof e);
  if (e.sheet >= unsigned(kSheetCount) || g_sheetCellTable[e.sheet].record != nullptr) {
    // No place for it: let it go rather than lose it.
    SheetTableKept k{e.record, e.nameBlock, e.sheetBlock};
    ReleaseSheetTable(&k, sizeof k);
    return 0;
  }
  SheetCellTableEntry& t = g_sheetCellTable[e.sheet];
  t.poolId = e.poolId;
  std::memcpy(t.changeBox, e.changeBox, sizeof t.changeBox);
  if (e.flags & kSheetCellsWithNames) SheetBlocksInstall(e.sheet, e.nameBlock, e.sheetBlock);
  CellSheetRecordInstall(e.sheet, e.record, e.fileIndex);
  ForEachSlot(e.record, [](uint8_t*, unsigned, CellSlot s) {
    if (CellSlotIsPacked(s) || CellSlotType(s) != kCellFormula) return;
    FormulaCellHeader* h = FormulaOf(s);
    FormulaChainAppend(h);
    h->flags |= kFormulaFlagNeedsEval;
  });
  EvalResultCacheClear();
  RecalcMarkAll();
  RecalcOrderRebuildRequest(1);
  RecalcNoteChange();
  return 0;
}

// Undo: the deleted sheets' places come back empty, every later sheet and
// every reference moves up again; the newer entries of the deletion then
// put back the sheets themselves and what lost its sheet.
int ReplaySheetsDeleted(void* data, uint16_t size) {
  SheetsDeletedEntry e;
  if (data == nullptr || size < sizeof e) return 0;
  std::memcpy(&e, data, sizeof e);
  if (e.count == 0 || unsigned(e.position) + e.count > unsigned(kSheetCount)) return 0;
  const int r = SheetTableInsert(e.position, e.count, e.fileId, 0);
  RecalcMarkAll();
  RecalcNoteChange();
  return r;
}

// One sheet's entry handed to the journal: the entry that puts it back,
// then the clean-up that frees it when the journal goes. 9491 when the
// journal takes nothing (the caller frees the sheet at once).
int KeepSheetForUndo(unsigned sheet, uint16_t flags) {
  SheetCellTableEntry& t = g_sheetCellTable[sheet];
  const bool names = (flags & kSheetCellsWithNames) != 0;
  if (!t.record && !(names && (t.nameBlock || t.sheetBlock))) return 0;
  SheetTableKept k{t.record, names ? t.nameBlock : nullptr, names ? t.sheetBlock : nullptr};
  SheetCellsRemovedEntry e{t.record, k.nameBlock, k.sheetBlock, {}, t.fileIndex, t.poolId, uint16_t(sheet), flags};
  std::memcpy(e.changeBox, t.changeBox, sizeof e.changeBox);
  if (int r = UndoSaveBlock(kUndoSheetCellsRemoved, &e, sizeof e)) return r;
  // Recorded just after an entry went in, the clean-up cannot be run at
  // once: it is journalled or it fails.
  if (int r = UndoDeferCleanup(kCleanupSheetTable, &k, sizeof k)) {
    UndoRevertLast();
    return r;
  }
  // The formulas stay whole but leave the chain: nothing recalculates them
  // on a sheet that is not there.
  ForEachSlot(t.record, [](uint8_t*, unsigned, CellSlot s) {
    if (!CellSlotIsPacked(s) && CellSlotType(s) == kCellFormula) FormulaChainUnlink(FormulaOf(s));
  });
  CellSheetRecordDetach(sheet);
  if (names) {
    void *name = nullptr, *word = nullptr;
    SheetBlocksDetach(int(sheet), &name, &word);
  }
  return 0;
}

void RegisterDeleteReplay() {
  UndoTypeHandlerSet(kUndoSheetCellsRemoved, ReplaySheetCellsRemoved);
  UndoTypeHandlerSet(kUndoSheetsDeleted, ReplaySheetsDeleted);
  UndoCleanupSet(kCleanupSheetTable, ReleaseSheetTable);
}

}  // namespace

int SheetCellsRemove(unsigned first, unsigned last, uint16_t flags) {
  RegisterDeleteReplay();
  if (first > last || last >= unsigned(kSheetCount)) return kMsgBadRange;
  // Addresses of the recent changes must not outlive their cells.
  RecalcFlushRecent();
  for (unsigned sheet = first; sheet <= last; ++sheet) {
    if (UndoRecording() && !g_cellStoreSwitched) {
      const int kept = KeepSheetForUndo(sheet, flags);
      if (kept == 0) continue;
      if (kept != kUndoNotRecorded) return kept;
    }
    SheetCellRecord* r = g_sheetCellTable[sheet].record;
    if (r) {
      ForEachSlot(r, [](uint8_t* slots, unsigned i, CellSlot s) {
        CellSlotStore(slots, i, 0);
        FreeBody(s);
      });
      const unsigned columns = unsigned(r->highestColumn) + 1;
      for (unsigned c = 0; c < columns; ++c) CellRecordColumn(r, c)->highestRow = kNoRow;
      CellSheetRecordFree(sheet);
    }
    if (flags & kSheetCellsWithNames) SheetBlocksRelease(int(sheet));
  }
  EvalResultCacheClear();
  return 0;
}

int SheetTableDelete(unsigned position, unsigned count, int16_t fileId) {
  RegisterDeleteReplay();
  if (count == 0 || position >= unsigned(kSheetCount) || position + count > unsigned(kSheetCount))
    return kMsgBadRange;
  RecalcFlushRecent();
  if (UndoRecording() && !g_cellStoreSwitched) {
    // Replayed newest first: the sheets come back (kind 51), then what
    // lost its sheet is put back as it was.
    Removal dry{position, count, 0, true, 0};
    if (int r = UndoSaveFar(&g_recalc.circularCell, sizeof g_recalc.circularCell); !Recorded(r)) return r;
    for (int s = 0; s <= CellHighestSheetWithRecord() && dry.failed == 0; ++s)
      SheetCellWalk(unsigned(s), 0, kWalkFormulasOnly, AdjustFormula, &dry);
    if (dry.failed == 0) RefRecordsWalk(AdjustRecord, 2, &dry);
    if (dry.failed) return dry.failed;
    const SheetsDeletedEntry entry{uint16_t(position), uint16_t(count), fileId};
    if (int r = UndoSaveBlock(kUndoSheetsDeleted, &entry, sizeof entry); !Recorded(r)) return r;
  }
  CellSheetTableRemove(position, count);
  Removal rm{position, count, 0};
  for (int s = 0; s <= CellHighestSheetWithRecord(); ++s)
    SheetCellWalk(unsigned(s), 0, kWalkFormulasOnly, AdjustFormula, &rm);
  RefRecordsWalk(AdjustRecord, 2, &rm);
  if (g_recalc.circularCell != kNoAddr) {
    int s = SheetAfter(CellAddrSheet(g_recalc.circularCell), position, count);
    g_recalc.circularCell = s < 0 ? kNoAddr : WithSheet(g_recalc.circularCell, unsigned(s));
  }
  EvalResultCacheClear();
  RecalcOrderRebuildRequest(1);
  if (rm.changed) RecalcNoteChange();
  // A running macro's cells and the command's own addresses follow too.
  SheetAddressesAdjust(int(position), -int(count));
  return 0;
}

namespace {

constexpr int16_t kUndoSheetsInserted = 50;
#pragma pack(push, 1)
struct SheetsInsertedEntry {
  uint16_t position;
  uint16_t count;
  int16_t fileId;
  int16_t direction;
};
#pragma pack(pop)
static_assert(sizeof(SheetsInsertedEntry) == 8, "undo entry of inserted sheets");

// Undo of an insertion: whatever the new sheets hold by now has been put
// back by the newer entries; the sheets leave again.
int ReplaySheetsInserted(void* data, uint16_t size) {
  if (size < sizeof(SheetsInsertedEntry)) return 0;
  SheetsInsertedEntry e;
  std::memcpy(&e, data, sizeof e);
  if (e.count == 0 || unsigned(e.position) + e.count > unsigned(kSheetCount)) return 0;
  SheetCellsRemove(e.position, unsigned(e.position) + e.count - 1, 0);
  return SheetTableDelete(e.position, e.count, e.fileId);
}

// A file that closed gives up its entry: its range records and the pool
// that held its cells (a sheet handed on to another file keeps the pool).
// Entry -1: every file's.
void ReleaseEntryInPlace(int16_t entry) {
  CellFilePoolLetGo(entry);
  FileCellDataRelease(entry, nullptr, 0);
}

constexpr int16_t kUndoFileEntryRemoved = 103;

#pragma pack(push, 1)
// What a file's entry holds of the engine: the pool of its cells and the
// list of its range records. Taken out of the entry whole when the file
// closes while the journal records, so that nothing can reach it but the
// journal.
struct FileEntryKept {
  int16_t entry;
  uint16_t poolId;
  RefRecordList records;
};
struct FileEntryRemovedUndo {
  FileEntryKept kept;
  uint16_t firstSheet;
  uint16_t count;
  uint16_t flags;
};
#pragma pack(pop)

FileEntryKept EntryDetach(int16_t entry) {
  FileEntryKept k{entry, 0, {}};
  if (uint16_t* pool = FileTableCellPoolId(uint16_t(entry))) std::swap(k.poolId, *pool);
  if (RefRecordList* l = RefRecordFileList(entry)) std::swap(k.records, *l);
  return k;
}

// What EntryDetach took goes back into the entry's slot.
void EntryAttach(const FileEntryKept& k) {
  if (uint16_t* pool = FileTableCellPoolId(uint16_t(k.entry))) *pool = k.poolId;
  if (RefRecordList* l = RefRecordFileList(k.entry)) *l = k.records;
}

bool EntryEmpty(int16_t entry) {
  const uint16_t* pool = FileTableCellPoolId(uint16_t(entry));
  const RefRecordList* l = RefRecordFileList(entry);
  return (pool == nullptr || *pool == 0) && (l == nullptr || (l->blocks == nullptr && l->freeHead == nullptr));
}

// A detached entry is released through its slot: what holds the slot now
// steps aside meanwhile.
void ReleaseDetached(const FileEntryKept& k) {
  const FileEntryKept now = EntryDetach(k.entry);
  EntryAttach(k);
  ReleaseEntryInPlace(k.entry);
  EntryAttach(now);
}

// The journal lets go of a closed file: a detached entry, or (the whole
// worksheet going at once, which nothing brings back) entries in place.
void ReleaseFileCells(void* data, uint16_t size) {
  if (data == nullptr) return;
  if (size >= sizeof(FileEntryKept)) {
    FileEntryKept k;
    std::memcpy(&k, data, sizeof k);
    if (k.entry >= 0 && k.entry < kSheetCount) ReleaseDetached(k);
    return;
  }
  int16_t entry = 0;
  if (size < sizeof entry) return;
  std::memcpy(&entry, data, sizeof entry);
  for (int16_t e = entry < 0 ? 0 : entry; e < kSheetCount && (entry < 0 || e == entry); ++e) ReleaseEntryInPlace(e);
}

// Undo of a close: the file's entry gets its pool and range records back
// before its sheets come back into their places (older entries).
int ReplayFileEntryRemoved(void* data, uint16_t size) {
  FileEntryRemovedUndo u;
  if (data == nullptr || size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  if (u.kept.entry < 0 || u.kept.entry >= kSheetCount) return 0;
  // Ids are not handed out again while the journal holds a closed file;
  // should the entry be taken all the same, its owner keeps it and the
  // closed file's sheets come back empty rather than over another's pool.
  if (!EntryEmpty(u.kept.entry)) return 0;
  EntryAttach(u.kept);
  return 0;
}

constexpr int16_t kUndoRefListsCleared = 74;

// The two reference record lists of the whole worksheet (the shared range
// records and the name records), taken out whole.
struct RefListsKept {
  RefRecordList shared;
  RefRecordList names;
};

void ReleaseRefLists(void* data, uint16_t size) {
  RefListsKept k;
  if (data == nullptr || size < sizeof k) return;
  std::memcpy(&k, data, sizeof k);
  RefRecordListFree(&k.shared);
  RefRecordListFree(&k.names);
}

// Undo: what the lists gathered since they were cleared goes (the newer
// entries have taken back whoever held it), and the kept lists are back.
int ReplayRefListsCleared(void* data, uint16_t size) {
  RefListsKept k;
  if (data == nullptr || size < sizeof k) return 0;
  std::memcpy(&k, data, sizeof k);
  RangeNameTablesFree();
  RefRecordListFree(&g_sharedRefList);
  RefRecordListFree(&g_nameRefList);
  g_sharedRefList = k.shared;
  g_nameRefList = k.names;
  RangeNameTablesStale();
  return 0;
}

void RegisterInsertReplay() {
  static bool done = false;
  if (done) return;
  done = true;
  UndoTypeHandlerSet(kUndoSheetsInserted, ReplaySheetsInserted);
  UndoTypeHandlerSet(kUndoFileEntryRemoved, ReplayFileEntryRemoved);
  UndoTypeHandlerSet(kUndoRefListsCleared, ReplayRefListsCleared);
  UndoCleanupSet(kCleanupFileCells, ReleaseFileCells);
  UndoCleanupSet(kCleanupRefLists, ReleaseRefLists);
}

}  // namespace

int SheetTableInsert(unsigned position, unsigned count, int16_t fileId, int direction) {
  RegisterInsertReplay();
  if (count == 0 || position >= unsigned(kSheetCount) || position + count > unsigned(kSheetCount))
    return kMsgBadRange;
  // No sheet with cells may be pushed past the last one.
  if (CellHighestSheetWithRecord() >= 0 && unsigned(CellHighestSheetWithRecord()) + count >= unsigned(kSheetCount) &&
      unsigned(CellHighestSheetWithRecord()) >= position)
    return kMsgTooManySheets;
  const SheetsInsertedEntry entry{uint16_t(position), uint16_t(count), fileId, int16_t(direction)};
  const int u = UndoSaveBlock(kUndoSheetsInserted, &entry, sizeof entry);
  if (u != 0 && u != kUndoNotRecorded) return u;
  RecalcFlushRecent();
  CellSheetTableInsert(position, count);
  CellSheetsFileEntrySet(position, count, fileId);
  Removal in{position, count, 0};
  for (int s = 0; s <= CellHighestSheetWithRecord(); ++s)
    SheetCellWalk(unsigned(s), 0, kWalkFormulasOnly, InsertFormula, &in);
  RefRecordsWalk(InsertRecord, 2, &in);
  if (g_recalc.circularCell != kNoAddr)
    g_recalc.circularCell = WithSheet(g_recalc.circularCell,
                                      unsigned(SheetUp(CellAddrSheet(g_recalc.circularCell), position, count)));
  EvalResultCacheClear();
  RecalcOrderRebuildRequest(1);
  SheetAddressesAdjust(int(position + count), int(count));
  return 0;
}

int FileSheetsRemove(int16_t fileId, unsigned firstSheet, unsigned count, uint16_t flags) {
  if (count == 0 || firstSheet + count > unsigned(kSheetCount)) return kMsgBadRange;
  RegisterInsertReplay();
  if (int e = SheetCellsRemove(firstSheet, firstSheet + count - 1, flags)) return e;
  if (int e = SheetTableDelete(firstSheet, count, fileId)) return e;
  if (fileId >= 0 && fileId < kSheetCount && UndoRecording() && !g_cellStoreSwitched) {
    // The entry leaves the table for the journal: an undo puts it back
    // (kind 103), a discard releases it.
    const FileEntryRemovedUndo u{EntryDetach(fileId), uint16_t(firstSheet), uint16_t(count), flags};
    int r = UndoSaveBlock(kUndoFileEntryRemoved, &u, sizeof u);
    if (r == 0) {
      r = UndoDeferCleanup(kCleanupFileCells, &u.kept, sizeof u.kept);
      if (r != 0) UndoRevertLast();
    }
    if (r == 0) return 0;
    // Back into its slot: the caller rolls the removal back.
    EntryAttach(u.kept);
    if (r != kUndoNotRecorded) return r;
  }
  // Nothing journalled: the file's entry goes at once (or, for all files
  // at once, when the journal is discarded).
  UndoDeferCleanup(kCleanupFileCells, &fileId, sizeof fileId);
  return 0;
}

int RefListsSaveAndClear() {
  RegisterInsertReplay();
  // The range-name tables point into the name records: they go first and
  // are gathered again from whatever lists are in place.
  RangeNameTablesFree();
  if (UndoRecording() && !g_cellStoreSwitched) {
    const RefListsKept k{g_sharedRefList, g_nameRefList};
    int r = UndoSaveBlock(kUndoRefListsCleared, &k, sizeof k);
    if (r == 0) {
      r = UndoDeferCleanup(kCleanupRefLists, &k, sizeof k);
      if (r != 0) UndoRevertLast();
    }
    if (r == 0) {
      g_sharedRefList = RefRecordList{};
      g_nameRefList = RefRecordList{};
      return 0;
    }
    if (r != kUndoNotRecorded) return r;
  }
  RefRecordListFree(&g_sharedRefList);
  RefRecordListFree(&g_nameRefList);
  return 0;
}
