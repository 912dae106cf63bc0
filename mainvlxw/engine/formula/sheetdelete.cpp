// Sheets leaving the worksheet or coming into it: the cells of sheets that
// go are freed, the later sheets move down (or up, for new sheets), and
// every reference in the program is told where its sheet went.
#include <cstddef>
#include <cstring>
#include <utility>

#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetedit.h"
#include "undo.h"

namespace {

constexpr int kMsgBadRange = 9313;
constexpr int kMsgTooManySheets = 9499;
constexpr int kUndoNotRecorded = 9491;
constexpr CellAddr kNoAddr = 0xFFFFFFFFu;

FormulaCellHeader* FormulaOf(CellSlot s) { return static_cast<FormulaCellHeader*>(CellSlotBody(s)); }

void FreeBody(CellSlot s) {
  if (s == 0 || CellSlotIsPacked(s)) return;
  if (CellSlotType(s) == kCellFormula) {
    FormulaCellHeader* h = FormulaOf(s);
    FormulaChainUnlink(h);
    FormulaBodyFree(h);
    return;
  }
  CellBodyFree(CellSlotBody(s));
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
};

// The cell references of one formula; the formula's own cell has already
// moved with the table.
int AdjustFormula(CellAddr a, CellSlot s, void* ctx) {
  auto* rm = static_cast<Removal*>(ctx);
  FormulaCellHeader* h = FormulaOf(s);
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

int SheetCellsRemove(unsigned first, unsigned last, uint16_t flags) {
  (void)flags;
  if (first > last || last >= unsigned(kSheetCount)) return kMsgBadRange;
  // Addresses of the recent changes must not outlive their cells.
  RecalcFlushRecent();
  for (unsigned sheet = first; sheet <= last; ++sheet) {
    SheetCellRecord* r = g_sheetCellTable[sheet].record;
    if (!r) continue;
    const unsigned columns = unsigned(r->highestColumn) + 1;
    for (unsigned c = 0; c < columns; ++c) {
      ColumnDesc* d = CellRecordColumn(r, c);
      const unsigned blocks = unsigned(d->highestBlock) + 1;
      for (unsigned k = 0; k < blocks; ++k) {
        RowBlock* b = CellColumnBlock(d, k);
        const uint16_t count = b->count;
        uint8_t* slots = b->slots;
        for (unsigned i = 0; i < count; ++i) {
          CellSlot s = CellSlotLoad(slots, i);
          if (s == 0) continue;
          CellSlotStore(slots, i, 0);
          FreeBody(s);
        }
      }
      d->highestRow = kNoRow;
    }
    CellSheetRecordFree(sheet);
  }
  EvalResultCacheClear();
  return 0;
}

int SheetTableDelete(unsigned position, unsigned count, int16_t fileId) {
  (void)fileId;
  if (count == 0 || position >= unsigned(kSheetCount) || position + count > unsigned(kSheetCount))
    return kMsgBadRange;
  RecalcFlushRecent();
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
void ReleaseFileCells(void* data, uint16_t size) {
  int16_t entry = 0;
  if (data == nullptr || size < sizeof entry) return;
  std::memcpy(&entry, data, sizeof entry);
  for (int16_t e = entry < 0 ? 0 : entry; e < kSheetCount && (entry < 0 || e == entry); ++e) {
    CellFilePoolLetGo(e);
    FileCellDataRelease(e, nullptr, 0);
  }
}

void RegisterInsertReplay() {
  static bool done = false;
  if (done) return;
  done = true;
  UndoTypeHandlerSet(kUndoSheetsInserted, ReplaySheetsInserted);
  UndoCleanupSet(kCleanupFileCells, ReleaseFileCells);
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
  return 0;
}

int FileSheetsRemove(int16_t fileId, unsigned firstSheet, unsigned count, uint16_t flags) {
  if (count == 0 || firstSheet + count > unsigned(kSheetCount)) return kMsgBadRange;
  if (int e = SheetCellsRemove(firstSheet, firstSheet + count - 1, flags)) return e;
  if (int e = SheetTableDelete(firstSheet, count, fileId)) return e;
  // The file's entry goes once the journal lets go of what it keeps of the
  // file's cells (at once while undo is off).
  RegisterInsertReplay();
  UndoDeferCleanup(kCleanupFileCells, &fileId, sizeof fileId);
  return 0;
}
