// Row heights that follow the fonts of a row's styles, the setting of
// heights over a row or a range, and the small table services of the store.
#include <cstring>

#include "attrs_internal.h"
#include "linksvc.h"
#include "rangedesc.h"
#include "error.h"
#include "msgnum.h"
#include "openfile.h"
#include "view.h"

using namespace attrs;

namespace {
// The links that show cells of the rows hear of the new heights.
void tellLinks(unsigned s0, unsigned s1, unsigned r0, unsigned r1) {
  // The bounds run from the first column to the last, since a height belongs to whole rows. They
  // are passed by address and live for this call only.
  RangeBounds b{0, uint8_t(s0), uint16_t(r0), uint8_t(kAttrColumns - 1), uint8_t(s1), uint16_t(r1)};
  LinksRangeChanged(kLinkChangeCells, reinterpret_cast<intptr_t>(&b));
}
void tellLinks(const RangeDesc* range) {
  tellLinks(CellAddrSheet(range->start), CellAddrSheet(range->end), CellAddrRow(range->start), CellAddrRow(range->end));
}
}  // namespace

namespace {

// Shows an error at once, for a caller that returns nothing and so cannot hand it back.
void showNow(int code) {
  SetError(int16_t(code));
  ReportError();
}

}  // namespace

// The heights are replaced whole if their mask is nonzero, while flags and spare are merged bit by
// bit. The value's flag bits are not cut to the mask, so bits outside it are set as well.
void RowHeaderApply(const AttrScratchHeader& mask, const AttrScratchHeader& value) {
  AttrScratchHeader& h = g_attrs.scratch;
  if (mask.height) h.height = value.height;
  if (mask.second) h.second = value.second;
  h.flags = uint8_t((h.flags & ~mask.flags) | value.flags);
  h.spare = uint8_t((h.spare & ~mask.spare) | value.spare);
}

void RowHeightSetOne(int sheet, unsigned row, uint16_t height, uint16_t descent) {
  EnsureReady();
  if (row >= kAttrRows || sheet < 0 || sheet >= kAttrSheets) return;
  // An equal height ends the call before the seal test, so asking for what is already there shows
  // no message.
  if (RowHeightGet(sheet, int(row)) == height) return;
  const int16_t file = FileBySheet(sheet);
  if (file >= 0 && FileSealTest(file)) {
    showNow(kMsgFileSealed);
    return;
  }
  // Selecting the row changes the current sheet, which is put back at the end.
  const int keptSheet = g_attrs.currentSheet;
  CellAttrRowSelect(sheet, row);
  uint32_t w[kAttrColumns];
  AttrRowExpand(0, kAttrColumns, w);
  const AttrScratchHeader mask{0xFFFF, 0xFFFF, uint8_t(kAttrRowAutoHeight | kAttrRowLargeFont), 0};
  // The second height is the height less the descent: 20 with a descent of 4 gives 16. The
  // automatic flag is set, and the large-font flag, which is in the mask alone, is cleared.
  const AttrScratchHeader value{height, uint16_t(height - descent), kAttrRowAutoHeight, 0};
  RowHeaderApply(mask, value);
  // The 0 keeps the heights just written; a recomputation could replace them.
  AttrRow* r = AttrRowFindOrCreate(w, kAttrColumns, 0);
  // The search is limited to the row itself, so other rows that share the stored row keep their
  // heights.
  const unsigned first = row, last = AttrRowRunEnd(sheet, row, row);
  int e = r ? AttrRowsAssign(sheet, first, last, r) : msg::kOutOfMemory;
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  if (e) showNow(e);
  else tellLinks(sheet, sheet, first, last);
  SheetAttrSelect(keptSheet);
}

namespace {

// With set false the height is ignored and the run is just recomputed.
struct HeightChange {
  bool set;
  uint16_t height;
};

// One run of rows that hold one row: the change applied, the result found
// with its heights recomputed, and assigned to the run.
int heightRun(int sheet, unsigned, unsigned, unsigned firstRow, unsigned lastRow, void* data) {
  const auto* c = static_cast<const HeightChange*>(data);
  CellAttrRowSelect(sheet, firstRow);
  uint32_t w[kAttrColumns];
  AttrRowExpand(0, kAttrColumns, w);
  if (c->set) {
    // The flag mask is 0, so a row keeps its automatic flag, and RowAutoHeight replaces the height
    // of a row that has it.
    const AttrScratchHeader mask{0xFFFF, 0xFFFF, 0, 0};
    const AttrScratchHeader value{c->height, 0xFFFF, 0, 0};
    RowHeaderApply(mask, value);
  }
  AttrRow* r = AttrRowFindOrCreate(w, kAttrColumns, 1);
  if (!r) return msg::kOutOfMemory;
  return AttrRowsAssign(sheet, firstRow, lastRow, r);
}

}  // namespace

int RangeRowHeightSet(const RangeDesc* range, uint16_t height) {
  HeightChange c{true, height};
  int e = AttrRangeRunsApply(range, heightRun, &c);
  // Runs finished before a failure stay assigned, but the links are told only when the whole range
  // went through.
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  if (e == 0) tellLinks(range);
  return e;
}

int RangeRowHeightsRefresh(const RangeDesc* range) {
  HeightChange c{false, 0};
  int e = AttrRangeRunsApply(range, heightRun, &c);
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  if (e == 0) tellLinks(range);
  return e;
}

int RowIsDefault(int sheet, unsigned row) {
  EnsureReady();
  // Compares the stored row itself, not its contents, with the default row.
  return CellAttrRowSelect(sheet, row) == g_attrs.defaultRow ? 1 : 0;
}

void SheetAttrEntrySet(int sheet, SheetAttrRecord* record) {
  EnsureReady();
  if (sheet < 0 || sheet >= kAttrSheets) return;
  // A null record stands for the shared default, so the table entry itself does not become null.
  g_attrs.sheets[sheet] = record ? record : &g_attrs.defaultRecord;
  // The caches may hold rows found through the old record.
  cachesClearAll();
}

// A move that would reach past the table on either side does nothing. Entries the move does not
// overwrite keep their values: moving 4 entries from 2 to 3 leaves entry 2 as it was, for the
// caller to fill.
void SheetAttrEntriesMove(int to, int from, int count) {
  EnsureReady();
  if (count <= 0 || to < 0 || from < 0 || to + count > kAttrSheets || from + count > kAttrSheets) return;
  // The two spans may overlap, which memmove allows and memcpy does not.
  std::memmove(&g_attrs.sheets[to], &g_attrs.sheets[from], size_t(count) * sizeof g_attrs.sheets[0]);
  std::memmove(&g_attrs.displays[to], &g_attrs.displays[from], size_t(count) * sizeof g_attrs.displays[0]);
  cachesClearAll();
}

// The sheets of the span all point to the same record, and their display blocks are forgotten, not
// freed. Sheets outside the table are skipped.
void SheetAttrEntriesFill(int first, SheetAttrRecord* record, int count) {
  EnsureReady();
  for (int s = first; s < first + count && s < kAttrSheets; ++s) {
    if (s < 0) continue;
    g_attrs.sheets[s] = record ? record : &g_attrs.defaultRecord;
    g_attrs.displays[s] = nullptr;
  }
  cachesClearAll();
}

void* SheetDisplayBlockGet(int sheet) { return sheet >= 0 && sheet < kAttrSheets ? g_attrs.displays[sheet] : nullptr; }
void SheetDisplayBlockSet(int sheet, void* block) {
  if (sheet >= 0 && sheet < kAttrSheets) g_attrs.displays[sheet] = block;
}

void AttrWordsFill(uint32_t* out, uint32_t word, unsigned count) {
  for (unsigned i = 0; i < count; ++i) out[i] = word;
}
void AttrWordsFillUncovered(uint32_t* out, unsigned count) { AttrWordsFill(out, kAttrUnformatted, count); }

namespace {
int notifyRun(int sheet, void*, uint16_t first, uint16_t last) {
  // The rows of a run share one stored row, so the flag of the first answers for them all.
  if (!(CellAttrRowSelect(sheet, first)->flags & kAttrRowWindowWork)) return 0;
  for (unsigned r = first; r <= last; ++r) WindowRowRoutine(1, r);
  return 0;
}
}  // namespace

void SheetRowFlagsNotify(int sheet) {
  EnsureReady();
  if (sheet < 0 || sheet >= kAttrSheets) return;
  SheetRowRunsEnum(sheet, notifyRun, nullptr);
}
