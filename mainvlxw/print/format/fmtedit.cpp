// Format ranges, column breaks and drawn-object anchors through inserted
// and deleted rows, columns and sheets. The cell formats themselves live in
// the engine's attribute store, which shifts them with the edit; what is
// kept here is what the format layer addresses by cells of its own.
#include "fmtedit.h"

#include <algorithm>
#include <cstring>

#include "dispsvc.h"
#include "drawobj.h"
#include "fmtside.h"
#include "fmtsheet.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "namedobj.h"
#include "openfile.h"
#include "pagesettings.h"
#include "sheetdisp.h"
#include "view.h"

FmtEditDesc FmtEdit = {kFmtEditSheets, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};

namespace {

constexpr CellAddr kNoCell = 0xFFFFFFFFu;
constexpr uint16_t kEventColumnsInsert = 144, kEventRowsInsert = 145, kEventColumnsDelete = 146,
                   kEventRowsDelete = 147;
constexpr int kColumnBreakBytes = 32;
// Objects whose cell extent is kept within a page-sized block when placed
// again: lines, groups, range frames and embedded objects.
constexpr int kSpanLimitColumns = 500, kSpanLimitRows = 100;
constexpr uint8_t kDrawKeptFlag = 0x01;

bool g_rangeKept = false;
int g_importFirst = -1, g_importLast = -1;

template <typename T>
T* ptrLoad(T* const* at) {
  T* p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

bool rangeEmpty(const RangeBounds& b) { return b.startRow == 0xFFFF; }

RangeBounds boundsOfDesc(const RangeDesc& d) {
  RangeBounds b;
  if (d.start == kNoCell) {
    RangeRecClear(&b);
    return b;
  }
  b.startColumn = uint8_t(CellAddrColumn(d.start));
  b.startSheet = uint8_t(CellAddrSheet(d.start));
  b.startRow = uint16_t(CellAddrRow(d.start));
  b.endColumn = uint8_t(CellAddrColumn(d.end));
  b.endSheet = uint8_t(CellAddrSheet(d.end));
  b.endRow = uint16_t(CellAddrRow(d.end));
  return b;
}

// The start and end of one dimension adjusted by the rule of the edit; 1
// when the range disappears. `c` is the range's marker. Only a side that
// the edit moves is limited: one before the edit stays as it is.
int adjustAxis(uint8_t* startField8, uint16_t* startField16, uint8_t* endField8, uint16_t* endField16,
               int startSheet, int endSheet, int limit, int& c) {
  const int first = FmtEdit.first;
  int s = startField8 ? *startField8 : *startField16;
  if (FmtCoordMove(&s, startSheet)) {
    if (s > limit) return 1;
    if (s < first) {
      s = first;
      c |= 1;
    }
    if (c != 3) {
      if (startField8) *startField8 = uint8_t(s);
      else *startField16 = uint16_t(s);
    }
  }
  int e = endField8 ? *endField8 : *endField16;
  if (FmtCoordMove(&e, endSheet)) {
    if ((c & 1) && e < first) return 1;
    e = std::clamp(e, first - 1, limit);
    if (endField8) *endField8 = uint8_t(e);
    else *endField16 = uint16_t(e);
  }
  return 0;
}

void pagesRangesAdjust(PageSettings* page, bool journal) {
  if (!page) return;
  const int flags = journal ? kFmtAdjustJournal : 0;
  RangeBounds* ranges[] = {&page->printRange, &page->titleRows, &page->titleColumns};
  for (RangeBounds* r : ranges) FmtRangeAdjust(r, flags);
}

// The format range list of the working sheet's set: a range that
// disappears is freed and the later ones move up.
void rangeListAdjust(FormatSet* set) {
  void** table = set->printRanges;
  if (!table) return;
  int n = 0;
  while (n < kFmtRangeListMax && PrintRangeSlot(table, n)) ++n;
  for (int i = 0; i < n;) {
    auto* d = static_cast<RangeDesc*>(PrintRangeSlot(table, i));
    RangeDesc was;
    std::memcpy(&was, d, sizeof was);
    RangeBounds b = boundsOfDesc(was);
    if (rangeEmpty(b)) {
      ++i;
      continue;
    }
    if (FmtRangeAdjust(&b, 0)) {
      FmtBlockRelease(d);
      for (int k = i; k + 1 < n; ++k) FmtSetPtrJournaled(&table[k], PrintRangeSlot(table, k + 1));
      FmtSetPtrJournaled(&table[n - 1], nullptr);
      --n;
      continue;
    }
    RangeDesc now = was;
    now.start = MakeCellAddr(b.startColumn, b.startSheet, b.startRow);
    now.end = MakeCellAddr(b.endColumn, b.endSheet, b.endRow);
    if (std::memcmp(&now, &was, sizeof now) != 0) FmtSetBytesJournaled(d, &now, sizeof now);
    ++i;
  }
}

// The working sheet's file's own set (a file without one leaves another
// file's set in force, which is not adjusted twice). The print engine's
// working copy of the page layout belongs to the set in force when the walk
// began: it follows with that set.
void setRangesAdjust(int sheet, const FormatSet* walkSet) {
  FormatSet* set = CurrentFormatSet;
  if (!set || set != FileFormatSet(FileBySheet(sheet))) return;
  rangeListAdjust(set);
  pagesRangesAdjust(&set->page, true);
  if (set == walkSet) pagesRangesAdjust(CurrentPageSettings(), true);
}

// An object placed on the cells of `b`: the cells it starts and ends in,
// its offsets inside them kept.
void anchorRebuild(DrawObject* o, const RangeBounds& b) {
  DrawObjectPlacement p;
  std::memcpy(&p, &o->placement, sizeof p);
  int columns = int(b.endColumn) - int(b.startColumn);
  int rows = int(b.endRow) - int(b.startRow);
  if (o->kind == kDrawLine || o->kind == kDrawGroup || o->kind == kDrawFrame || o->kind == kDrawEmbedded) {
    columns = std::min(columns, kSpanLimitColumns);
    rows = std::min(rows, kSpanLimitRows);
  }
  int endColumn = int(b.startColumn) + columns;
  int endRow = int(b.startRow) + rows;
  // The extent names the cell after the last one when the object stops at
  // a cell's edge.
  if (p.endX <= 0 && columns > 0) ++endColumn;
  if (p.endY <= 0 && rows > 0) ++endRow;
  if (endColumn <= int(b.startColumn) && p.endX <= 0) endColumn = int(b.startColumn) + 1;
  if (endRow <= int(b.startRow) && p.endY <= 0) endRow = int(b.startRow) + 1;
  p.startColumn = b.startColumn;
  p.startRow = b.startRow;
  p.endColumn = uint8_t(std::min(endColumn, kFmtLastColumn));
  p.endRow = uint16_t(std::min(endRow, kFmtLastRow));
  p.sheet = b.startSheet;
  std::memcpy(&o->placement, &p, sizeof p);
}

void groupMembersSheet(SheetDisplayRec* record, DrawObject* group, uint8_t sheet) {
  DrawGroupRec* g = DrawObjectFindById(record, DrawGroupTailOf(group)->groupId);
  if (!g) return;
  for (DrawObject* m = ptrLoad(&g->members); m; m = ptrLoad(&m->next)) {
    if (m->placement.sheet == sheet) continue;
    FmtSetBytesJournaled(&m->placement.sheet, &sheet, 1);
  }
}

// The sheets of a range kept by the listener, as the edit's first position
// and count in its dimension.
void editFromRange(uint16_t kind) {
  const CellAddr s = FmtEdit.rangeStart, e = FmtEdit.rangeEnd;
  int a, b;
  if (kind & kFmtEditRowMask) {
    a = int(CellAddrRow(s));
    b = int(CellAddrRow(e));
  } else if (kind & kFmtEditColumnMask) {
    a = int(CellAddrColumn(s));
    b = int(CellAddrColumn(e));
  } else {
    a = int(CellAddrSheet(s));
    b = int(CellAddrSheet(e));
  }
  int count = std::abs(b - a) + 1;
  FmtEdit.kind = kind;
  FmtEdit.first = int16_t(std::min(a, b));
  FmtEdit.count = int16_t((kind & kFmtEditDeleteMask) ? -count : count);
}

// The manual column breaks of a sheet follow its columns: inserted columns
// have none, deleted ones take theirs away and the later ones move up.
void columnBreaksShift(int sheet) {
  SheetDisplayBlock* block = SheetDisplayBlockOf(sheet);
  if (!block) return;
  uint8_t was[kColumnBreakBytes], now[kColumnBreakBytes] = {};
  std::memcpy(was, block->format, sizeof was);
  const int first = FmtEdit.first, count = FmtEdit.count;
  for (int c = 0; c <= kFmtLastColumn; ++c) {
    if (!BitTest(c, was)) continue;
    int to = c;
    if (c >= first) {
      if (count < 0 && c < first - count) continue;
      to = c + count;
    }
    if (to >= 0 && to <= kFmtLastColumn) BitSet(to, 1, now);
  }
  if (std::memcmp(was, now, sizeof now) != 0) FmtSetBytesJournaled(block->format, now, sizeof now);
}

void columnBreaksRelease(int sheet) {
  SheetDisplayBlock* block = SheetDisplayBlockOf(sheet);
  if (!block) return;
  const uint8_t none[kColumnBreakBytes] = {};
  if (std::memcmp(block->format, none, sizeof none) != 0) FmtSetBytesJournaled(block->format, none, sizeof none);
}

// Every sheet follows a deletion of count sheets at first.
void sheetsDeletedAdjust(int first, int count) {
  FmtEdit.kind = kFmtEditSheets;
  FmtEdit.first = int16_t(first);
  FmtEdit.count = int16_t(-count);
  FmtRangesAdjust(kFmtEditSheets, 0, kFmtSheetSpanEnd);
  DrawSelectionEvaluate(1);
}

}  // namespace

int FmtCoordMove(int* position, int sheet) {
  if (*position < FmtEdit.first || sheet < FmtEdit.spanFirst || sheet >= FmtEdit.spanEnd) return 0;
  *position += FmtEdit.count;
  return 1;
}

int FmtRangeAdjust(RangeBounds* r, int flags) {
  if (!r || rangeEmpty(*r)) return 0;
  if (flags & kFmtAdjustJournal) FmtJournalSaveBytes(r, sizeof *r);
  int c = (flags & kFmtAdjustSheetMarker) && FmtEdit.first == 0 && r->startSheet != r->endSheet ? 2 : 0;
  int gone;
  if (FmtEdit.kind & kFmtEditColumnMask)
    gone = adjustAxis(&r->startColumn, nullptr, &r->endColumn, nullptr, r->startSheet, r->endSheet,
                      kFmtLastColumn, c);
  else if (FmtEdit.kind & kFmtEditRowMask) {
    uint16_t start = r->startRow, end = r->endRow;
    gone = adjustAxis(nullptr, &start, nullptr, &end, r->startSheet, r->endSheet, kFmtLastRow, c);
    r->startRow = start;
    r->endRow = end;
  } else {
    const uint8_t startSheet = r->startSheet, endSheet = r->endSheet;
    gone = adjustAxis(&r->startSheet, nullptr, &r->endSheet, nullptr, startSheet, endSheet, kFmtLastSheet, c);
  }
  if (gone) {
    RangeRecClear(r);
    return 1;
  }
  if (c == 3) ++r->startSheet;
  return 0;
}

void FmtRangesAdjust(uint16_t kind, int first, int end) {
  FmtEdit.kind = kind;
  FmtEdit.spanFirst = int16_t(first);
  FmtEdit.spanEnd = int16_t(end);
  const int working = WorkSheetNumber();
  const FormatSet* walkSet = CurrentFormatSet;
  for (int s = std::max(first, 0); s < std::min(end, kFmtSheetSpanEnd); ++s) {
    if (kind == kFmtEditColumnsDelete) SheetMarkFormatChanged(s);
    const int r = WorkSheetSelect(s);
    if (r == -1) break;
    if (r != 0) continue;
    if (s == first || SheetIsFirstOfFile()) setRangesAdjust(s, walkSet);
    if (kind & kFmtEditColumnMask) columnBreaksShift(s);
    DrawObjectsAdjust(SheetDisplayRecord(s), kind);
  }
  WorkSheetSelect(working);
}

void DrawObjectsAdjust(SheetDisplayRec* record, uint16_t kind) {
  if (!record) return;
  if (kind == kFmtEditSheets && FmtEdit.count > 0) {
    const int s = WorkSheetNumber();
    if (s >= FmtEdit.first && s < FmtEdit.first + FmtEdit.count) return;
  }
  RangeBounds whole{0, record->sheet, 0, uint8_t(kFmtLastColumn), record->sheet, uint16_t(kFmtLastRow)};
  if (!FmtRangeAdjust(&whole, 0) && whole.startSheet != record->sheet)
    FmtSetBytesJournaled(&record->sheet, &whole.startSheet, 1);
  bool changed = false;
  DrawObject** link = &record->objects;
  for (DrawObject* o = ptrLoad(link); o; o = ptrLoad(link)) {
    RangeBounds was;
    ObjectExtentToBounds(&o->placement, &was);
    // The record's sheet is the one the object lies on.
    was.startSheet = was.endSheet = o->placement.sheet;
    RangeBounds b = was;
    if (!(o->kind == kDrawMap && (o->flags & kDrawKeptFlag))) FmtJournalSaveBytes(&o->placement, sizeof o->placement);
    if (FmtRangeAdjust(&b, 0)) {
      DrawObjectUnlinkFree(link, record);
      changed = true;
      continue;
    }
    if (std::memcmp(&b, &was, sizeof b) != 0) {
      anchorRebuild(o, b);
      if (o->kind == kDrawGroup) groupMembersSheet(record, o, o->placement.sheet);
      changed = true;
    }
    link = &o->next;
  }
  if (changed) DisplayRecordInvalidate(record, 1);
}

void FmtEditRangeKeep(const RangeDesc* range) {
  if (!range || range->start == kNoCell) {
    g_rangeKept = false;
    return;
  }
  FmtEdit.rangeStart = range->start;
  FmtEdit.rangeEnd = range->end;
  g_rangeKept = true;
}

int FmtStructuralEdit(uint16_t kind, int before) {
  if (!g_rangeKept) return 1;
  editFromRange(kind);
  // The formats of the cells move with the attribute store's own shift.
  if (before) return 0;
  if (FmtEdit.count == 0) return 0;
  if (kind == kFmtEditSheets) {
    // Inserted sheets: every later sheet moves.
    FmtRangesAdjust(kind, FmtEdit.first, kFmtSheetSpanEnd);
  } else {
    RangeBounds sheets{0, uint8_t(CellAddrSheet(FmtEdit.rangeStart)), 0, 0, uint8_t(CellAddrSheet(FmtEdit.rangeEnd)), 0};
    RangeExpandGroup(&sheets);
    FmtRangesAdjust(kind, std::min(sheets.startSheet, sheets.endSheet), std::max(sheets.startSheet, sheets.endSheet) + 1);
  }
  DrawSelectionEvaluate(1);
  return 0;
}

void FmtSheetsDelete(int first, int count, int last) {
  if (first < 0 || first >= kFmtSheetSpanEnd || count <= 0) return;
  count = std::min(count, kFmtSheetSpanEnd - first);
  const int working = WorkSheetNumber();
  // The run's file (that of its first sheet: a file read in place of the
  // run may hold fewer sheets) gives up its format ranges.
  if (last && WorkSheetSelect(first) == 0 && CurrentFormatSet &&
      CurrentFormatSet == FileFormatSet(FileBySheet(first)) && CurrentFormatSet->printRanges)
    FmtSlotsRelease(CurrentFormatSet->printRanges);
  WorkSheetSelect(working);
  // The records go with their objects and breaks, unjournaled: nothing may
  // be replayed into a record that no longer exists.
  SheetDisplayRunRemove(first, count);
  sheetsDeletedAdjust(first, count);
}

void FmtSheetsRemoved(int first, int count) {
  if (first < 0 || first >= kFmtSheetSpanEnd || count <= 0) return;
  columnBreaksRelease(first);
  sheetsDeletedAdjust(first, count);
}

int FmtSheetCountToFileEnd(int sheet) {
  if (sheet < 0 || sheet >= kFmtSheetSpanEnd) return 0;
  const int16_t file = FileBySheet(sheet);
  if (file < 0) return 0;
  const int last = FileLastSheet(file);
  return last >= sheet ? last - sheet + 1 : 0;
}

void FmtStateReset() {
  g_importFirst = g_importLast = -1;
  g_rangeKept = false;
  FmtEdit = FmtEditDesc{kFmtEditSheets, 0, 0, 0, 0, kNoCell, kNoCell};
}

void FmtImportSpanSet(int first, int last) {
  g_importFirst = first;
  g_importLast = last;
}

void FmtImportSpanGet(int* first, int* last) {
  if (first) *first = g_importFirst;
  if (last) *last = g_importLast;
}

void FmtNamedObjectsClear() {
  NamedObjectsEach(CurrentFormatSet, [](NamedDisplayObject* o) { NamedObjectDelete(o, kNamedObjectRing); });
}

void FmtNamedObjectsClearAll(int all) {
  if (!all) {
    FmtNamedObjectsClear();
    return;
  }
  const int working = WorkSheetNumber();
  for (int s = 0; s < kFmtSheetSpanEnd; ++s) {
    const int r = WorkSheetSelect(s);
    if (r == -1) break;
    if (r == 0 && SheetIsFirstOfFile()) FmtNamedObjectsClear();
  }
  WorkSheetSelect(working);
}

int FormatColumnRowEvent(uint16_t event, uint16_t phase, int status, const RangeDesc* range) {
  uint16_t kind;
  switch (event) {
    case kEventColumnsInsert: kind = kFmtEditColumnsInsert; break;
    case kEventRowsInsert: kind = kFmtEditRowsInsert; break;
    case kEventColumnsDelete: kind = kFmtEditColumnsDelete; break;
    case kEventRowsDelete: kind = kFmtEditRowsDelete; break;
    default: return 0;
  }
  if (phase == 0) {
    FmtEditRangeKeep(range);
    FmtStructuralEdit(kind, 1);
    return 0;
  }
  if (status == 0) {
    if (range) FmtEditRangeKeep(range);
    FmtStructuralEdit(kind, 0);
  }
  g_rangeKept = false;
  return 0;
}
