// Reference fix-up of copied and moved formulas: the operands of a copy are
// rewritten for its new place (new range records, a use more of name
// records), those of a formula that moved by rows are shifted in place.
#include <cstring>

#include "argref.h"
#include "cellwrite.h"
#include "extfile.h"
#include "fcode.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "linksvc.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "rangecopy.h"
#include "sheetname.h"

RefFixupState g_refFixup = {0, 0, 0, 0, 0};

namespace {
// A copy made references into a linked file that is not open: the links
// are refreshed when the copy ends.
bool g_copyReachedLinkedFile = false;
}  // namespace

namespace {

constexpr uint8_t kRelativeCorners = kRdStartColumn | kRdStartRow | kRdStartSheet | kRdEndColumn | kRdEndRow | kRdEndSheet;

uint8_t RelOfCell(uint32_t operand) {
  return uint8_t(((operand & kRefRelColumn) ? 1 : 0) | ((operand & kRefRelRow) ? 2 : 0) |
                 ((operand & kRefRelSheet) ? 4 : 0));
}

// Moves one corner: relative parts by the offsets, an absolute sheet by the
// sheet base difference (0 within one file). False when it leaves the
// worksheet.
bool MoveCorner(CellAddr a, uint8_t rel, int dc, int dr, int ds, int base, CellAddr* out) {
  int col = int(CellAddrColumn(a)), row = int(CellAddrRow(a)), sheet = int(CellAddrSheet(a));
  if (rel & 1) col += dc;
  if (rel & 2) row += dr;
  sheet += (rel & 4) ? ds : base;
  if (col < 0 || col >= kColumnCount || row < 0 || row >= kRowCount || sheet < 0 || sheet >= kSheetCount) return false;
  *out = MakeCellAddr(unsigned(col), unsigned(sheet), unsigned(row));
  return true;
}

void MarkDeleted(uint8_t* p, uint8_t code) {
  p[0] = code;
  CodePutLong(p + 1, 0);
}

// A copy into another open file: the source's file, else -1.
int16_t CrossFileSource() {
  const RefFixupState& st = g_refFixup;
  return st.baseDifference != 0 && st.sourceFile >= 0 ? st.sourceFile : int16_t(-1);
}

// The element becomes a reference by the name: the name's shared record, a
// use more. False when memory ran out.
bool ToNameOperand(uint8_t* p, void* item, int16_t file, unsigned sheet, uint8_t flags) {
  void* rec = NameRefRecordGet(item, file, int(sheet), flags);
  if (rec == nullptr) return false;
  RefRetain(rec, 1);
  p[0] = kFcRange;
  CodePutLong(p + 1, PoolFarOf(rec));
  return true;
}

// A fully absolute range of the source file that a defined name of that
// file covers exactly: the copy keeps referring into the source file, by
// the name. Null when the copy stays in one file or no name fits.
NameItemData* SourceNameOf(int16_t source, CellAddr start, CellAddr end) {
  if (source < 0 || FileBySheet(int(CellAddrSheet(start))) != source) return nullptr;
  return RangeNameForRange(source, start, end);
}

// The code ends at the element; what it holds up to there is given back.
int CutAt(uint8_t* p, uint8_t* code) {
  *p = kFcEnd;
  FormulaFreeOperands(0, code);
  return kMsgNoMemory;
}

}  // namespace

int RefFixupCode(unsigned sheet, CellAddr formula, uint8_t* code) {
  (void)formula;
  const RefFixupState& st = g_refFixup;
  const int16_t source = CrossFileSource();
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p == kFcCell) {
      uint32_t a = CodeLong(p + 1);
      if (RelOfCell(a) == 0) {
        const CellAddr cell = a & ~kRefRelMask;
        if (NameItemData* item = SourceNameOf(source, cell, cell)) {
          if (!ToNameOperand(p, item, source, sheet, 0)) return CutAt(p, code);
          continue;
        }
      }
      CellAddr moved;
      if (!MoveCorner(a & ~kRefRelMask, RelOfCell(a), st.columns, st.rows, st.sheets, st.baseDifference, &moved)) {
        MarkDeleted(p, kFcBadCell);
        continue;
      }
      CodePutLong(p + 1, moved | (a & kRefRelMask));
      continue;
    }
    if (*p != kFcRange) continue;
    // The element still names the source formula's record, which stays
    // with the source.
    void* rec = CodeRecord(p);
    uint8_t kind = rec ? uint8_t(static_cast<const uint8_t*>(rec)[0] & kRefKindMask) : 0;
    if (kind == kRefIndirect) {
      const auto* ind = static_cast<const IndirectRecord*>(rec);
      if (source >= 0 && ind->item != nullptr && NameItemKey(ind->item) == source) {
        // A name of the source file: the copy takes the destination file's
        // name of that text, made (undefined) when that file has none.
        const int16_t dest = FileBySheet(int(sheet));
        const char* text = NameItemText(ind->item);
        auto* there = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, text, dest));
        if (there == nullptr) there = NameItemCreate(kRefUndefined, dest, text);
        if (there == nullptr || !ToNameOperand(p, there, dest, sheet, uint8_t(ind->flags & 0x3F)))
          return CutAt(p, code);
        continue;
      }
      // A name: the copy refers to the same name and takes a use of it.
      RefRetain(rec, 1);
      continue;
    }
    RangeDesc d{};
    if (kind != kRefRange || !RefRecordCorners(rec, &d)) {
      MarkDeleted(p, kFcBadCell);
      continue;
    }
    int16_t file = static_cast<const RangeRecord*>(rec)->fileIndex;
    if (file >= 0 && (d.flags & kRelativeCorners) == 0) {
      if (NameItemData* item = SourceNameOf(source, d.start, d.end)) {
        if (!ToNameOperand(p, item, source, sheet, 0)) return CutAt(p, code);
        continue;
      }
    }
    // A range of a file that is not open keeps its own sheet numbers.
    int base = file < 0 ? 0 : st.baseDifference;
    if (file < 0 && !ExtFileIsOpen(file)) g_copyReachedLinkedFile = true;
    CellAddr s, e;
    if (!MoveCorner(d.start, d.flags & 7, st.columns, st.rows, st.sheets, base, &s) ||
        !MoveCorner(d.end, (d.flags >> 3) & 7, st.columns, st.rows, st.sheets, base, &e)) {
      MarkDeleted(p, kFcBadRange);
      continue;
    }
    d.start = s;
    d.end = e;
    d.type = kRangeDescType;
    void* fresh = RangeRecordGet(&d, file, int(sheet), (d.flags & kRdTwoCorners) ? 1 : 0);
    if (!fresh) return CutAt(p, code);
    CodePutLong(p + 1, PoolFarOf(fresh));
  }
  return 0;
}

int RefFixup(unsigned sheet, CellAddr formula, FormulaCellHeader* body) {
  return RefFixupCode(sheet, formula, reinterpret_cast<uint8_t*>(body + 1));
}

void RefFixupShift(int rowDistance, FormulaCellHeader* body) {
  if (!body || rowDistance == 0) return;
  uint8_t* code = reinterpret_cast<uint8_t*>(body + 1);
  for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p == kFcCell) {
      uint32_t a = CodeLong(p + 1);
      if (!(a & kRefRelRow)) continue;
      CellAddr moved;
      if (!MoveCorner(a & ~kRefRelMask, 2, 0, rowDistance, 0, 0, &moved)) {
        MarkDeleted(p, kFcBadCell);
        continue;
      }
      CodePutLong(p + 1, moved | (a & kRefRelMask));
      continue;
    }
    if (*p != kFcRange) continue;
    auto* rec = static_cast<RangeRecord*>(CodeRecord(p));
    // Only a record with relative parts is the formula's own (absolute ones
    // are shared and have no relative row to shift).
    if (!rec || (rec->kind & kRefKindMask) != kRefRange || (rec->kind & kRefShared)) continue;
    uint8_t rows = rec->flags & (kRdStartRow | kRdEndRow);
    if (!rows) continue;
    CellAddr s = rec->start, e = rec->end;
    if (!MoveCorner(rec->start, (rec->flags & kRdStartRow) ? 2 : 0, 0, rowDistance, 0, 0, &s) ||
        !MoveCorner(rec->end, (rec->flags & kRdEndRow) ? 2 : 0, 0, rowDistance, 0, 0, &e)) {
      FormulaOperandRelease(rec);
      MarkDeleted(p, kFcBadRange);
      continue;
    }
    rec->start = s;
    rec->end = e;
  }
}

void CopyFileBaseSet(int destSheet, int16_t sourceFile) {
  const int16_t destFile = FileBySheet(destSheet);
  g_refFixup.sourceFile = sourceFile;
  g_refFixup.baseDifference =
      sourceFile >= 0 && destFile >= 0 && destFile != sourceFile
          ? int16_t(FileFirstSheet(destFile) - FileFirstSheet(sourceFile))
          : 0;
}

void CopyFileBaseEnd() {
  g_refFixup.baseDifference = 0;
  g_refFixup.sourceFile = 0;
  if (g_copyReachedLinkedFile) {
    g_copyReachedLinkedFile = false;
    LinkedFileRefresh();
  }
}
