// Cell records 20 to 26.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "cellstore.h"
#include "fcode.h"
#include "filerec_neighbours.h"
#include "wkssave.h"

namespace {

// Writes the stored cells of the saved range as records, one per cell, with a second one for a
// formula whose result is a string. WksWriteCells walks sheets, columns and rows and hands each
// filled slot to WksCellRecordWrite, which picks the record by the slot's type. Addresses are
// written relative to the first cell of the range. The range, the file handle and the choice
// between formulas and plain results come from g_wksSave, which must be set before the walk; the
// first nonzero result stops it.
int put(uint16_t type, uint16_t n, const uint8_t* data) {
  return FileWriteRecord(type, g_wksSave.handle, n, data, nullptr);
}

// Writes the relative address in 4 bytes, low byte first.
void putAddr(uint8_t* p, CellAddr a) {
  CellAddr r = WksAddrRelative(a);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(r >> (8 * i));
}

// Address and zero-terminated text, the text cut to fit one record.
int textRecord(uint16_t type, CellAddr a, const char* prefix, const char* text) {
  uint8_t rec[kWksRecordDataMax];
  putAddr(rec, a);
  size_t n = 4;
  // One byte is held back for the closing zero, so even a text that is cut ends properly. The cut
  // counts the prefix and the address too.
  size_t room = sizeof rec - 1;
  for (const char* t : {prefix, text}) {
    if (!t) continue;
    size_t len = std::strlen(t);
    if (len > room - n) len = room - n;
    std::memcpy(rec + n, t, len);
    n += len;
  }
  rec[n++] = 0;
  return put(type, uint16_t(n), rec);
}

}  // namespace

// Subtracts part by part: with first at B2, cell B3 becomes row 1, column 0. An address before
// first wraps round instead of turning negative.
CellAddr WksAddrRelative(CellAddr a) {
  CellAddr f = g_wksSave.first;
  return MakeCellAddr(CellAddrColumn(a) - CellAddrColumn(f), CellAddrSheet(a) - CellAddrSheet(f),
                      uint16_t(CellAddrRow(a) - CellAddrRow(f)));
}

int WksCellRecordWrite(CellSlot slot, CellAddr a) {
  uint8_t rec[kWksRecordDataMax];
  switch (CellSlotType(slot)) {
    case kCellLabel:
      return textRecord(kRecLabel, a, nullptr, static_cast<const char*>(CellSlotBody(slot)));
    case kCellLabelAlt:
      // This kind of label body has 4 bytes ahead of its text.
      return textRecord(kRecLabel, a, nullptr, static_cast<const char*>(CellSlotBody(slot)) + 4);
    case kCellNumber:
      putAddr(rec, a);
      std::memcpy(rec + 4, CellSlotBody(slot), kNumberBodySize);
      return put(kRecNumber, 14, rec);
    case kCellNumberAlt:
      putAddr(rec, a);
      // The packed word is already kept at byte 4 of this body, so the record is the same as that
      // of a packed cell.
      std::memcpy(rec + 4, static_cast<const uint8_t*>(CellSlotBody(slot)) + 4, 2);
      return put(kRecPacked, 6, rec);
    case kCellPacked: {
      putAddr(rec, a);
      uint16_t w = CellSlotPackedWord(slot);
      rec[4] = uint8_t(w);
      rec[5] = uint8_t(w >> 8);
      return put(kRecPacked, 6, rec);
    }
    case kCellErrNa: {
      putAddr(rec, a);
      uint16_t code = 0;
      std::memcpy(&code, CellSlotBody(slot), 2);
      // Any code other than the ERR one is written as NA.
      return put(code == kCellCodeErr ? kRecErr : kRecNa, 4, rec);
    }
    case kCellFormula:
      break;
    // Other slot types write nothing and do not stop the walk.
    default:
      return 0;
  }
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(slot));
  const char* text = nullptr;
  if (g_wksSave.fullFormulas) {
    putAddr(rec, a);
    std::memcpy(rec + 4, h->result.bytes, 10);
    // Goes in as the room for the code and comes back as its length, from which the record's size
    // is made.
    uint16_t size = kWksFormulaFileMax;
    uint16_t mode = g_wksSave.extract ? kExportFileRelative : kExportFile;
    if (uint16_t e = FormulaCodeExport(h, rec + 14, &size, g_wksSave.first, mode)) return e;
    if (int e = put(kRecFormula, uint16_t(14 + size), rec)) return e;
    // Has to follow its formula record at once, with no other cell between them.
    if (FormulaCellResult(slot, &text) == kResultKindString) return textRecord(kRecFormulaString, a, nullptr, text);
    return 0;
  }
  switch (FormulaCellResult(slot, &text)) {
    case kResultKindString:
      return textRecord(kRecLabel, a, "'", text);
    case 1:
      putAddr(rec, a);
      std::memcpy(rec + 4, h->result.bytes, 10);
      return put(kRecNumber, 14, rec);
    case kResultKindErr:
      putAddr(rec, a);
      return put(kRecErr, 4, rec);
    case kResultKindNa:
      putAddr(rec, a);
      return put(kRecNa, 4, rec);
    default:
      return 0;
  }
}

// The cells of the saved range, sheet by sheet, column by column, rows
// going down: the order of the range walk over stored cells, read straight
// from the column's runs. A record write may run an event hook, so the run
// is looked up again after each cell.
int WksWriteCells(FileHandleRec*) {
  constexpr unsigned kPrefetchRows = 16;
  const CellAddr first = g_wksSave.first, last = g_wksSave.last;
  const unsigned s1 = CellAddrSheet(last), r0 = CellAddrRow(first), r1 = CellAddrRow(last);
  for (unsigned s = CellAddrSheet(first); s <= s1; ++s) {
    // Jumps over sheets that have no cell record; the check below ends the walk when none is left
    // in the range.
    s = CellNextSheetWithRecord(s);
    if (s > s1 || s >= unsigned(kSheetCount)) break;
    for (unsigned c = CellAddrColumn(first); c <= CellAddrColumn(last); ++c) {
      // Rows are kept in blocks of 512. Rows 500 to 1030 touch blocks 0 to 2, and block 1 is
      // entered at row 512.
      for (unsigned blk = r0 >> 9; blk <= (r1 >> 9); ++blk) {
        for (unsigned row = std::max(r0, blk << 9);;) {
          ColumnDesc* d = CellColumnDesc(s, c);
          if (!d || d->highestRow == kNoRow || blk > d->highestBlock) break;
          const RowBlock* b = CellColumnBlock(d, blk);
          // One past the last row to write: the end of the block's run or of the saved range,
          // whichever comes first.
          const unsigned end = std::min(unsigned(b->first) + b->count, r1 + 1);
          if (row < b->first) row = b->first;
          CellSlot slot = 0;
          while (row < end && (slot = CellSlotLoad(b->slots, row - b->first)) == 0) ++row;
          if (row >= end) break;
          // Bodies lie where the pool found room, far from each other: the
          // ones a few rows down are fetched while this one is written.
          if (row + kPrefetchRows < end) {
            CellSlot ahead = CellSlotLoad(b->slots, row + kPrefetchRows - b->first);
            if (ahead != 0 && !CellSlotIsPacked(ahead))
              __builtin_prefetch(static_cast<const uint8_t*>(CellSlotBody(ahead)) - 2);
          }
          if (int e = WksCellRecordWrite(slot, MakeCellAddr(c, s, row))) return e;
          ++row;
        }
      }
    }
  }
  return 0;
}
