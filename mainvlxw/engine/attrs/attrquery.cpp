// Attribute queries over a selection: one numbered property, merged over
// every cell, answered with a mixed value when the cells differ.
#include <cstring>
#include <utility>

#include "attrs_internal.h"
#include "cellstore.h"
#include "view.h"

using namespace attrs;

namespace {

constexpr uint16_t kMsgBadProperty = 9324;
constexpr unsigned kMergeMask = 0x0E00;
// The ranges of a multi-range selection that a query merges over.
constexpr unsigned kQuerySelectionMax = 64;

void ordered(RangeDesc* d) {
  unsigned c0 = CellAddrColumn(d->start), c1 = CellAddrColumn(d->end);
  unsigned s0 = CellAddrSheet(d->start), s1 = CellAddrSheet(d->end);
  unsigned r0 = CellAddrRow(d->start), r1 = CellAddrRow(d->end);
  if (c0 > c1) std::swap(c0, c1);
  if (s0 > s1) std::swap(s0, s1);
  if (r0 > r1) std::swap(r0, r1);
  d->start = MakeCellAddr(c0, s0, r0);
  d->end = MakeCellAddr(c1, s1, r1);
}

unsigned styleOf(uint32_t w) { return (w & kAttrStyleField) >> kAttrStyleShift; }
unsigned fontId(const StyleRecord& r) { return StyleFontId(r); }
unsigned underlineKind(const StyleRecord& r) { return unsigned(r.b[1] >> 5) & 7; }

// The value a property takes from one cell; false for a property outside
// the table.
bool cellValue(unsigned property, int sheet, uint32_t word, const StyleRecord& r, int16_t* v) {
  const unsigned font = fontId(r);
  switch (property) {
    case 801: *v = (font >= 1 && font <= 31 && (font & 0x08)) ? 1 : 0; return true;
    case 802: *v = (font >= 1 && font <= 31 && (font & 0x10)) ? 1 : 0; return true;
    case 803: *v = underlineKind(r) ? 1 : 0; return true;
    case 804: *v = int16_t(underlineKind(r) ? underlineKind(r) - 1 : 0); return true;
    case 849: {
      uint32_t w = word;
      if ((w & kAttrFormatMask) == kAttrSheetDefaultCode) w |= SheetDefaultAttrGet(sheet) & kAttrModifiers;
      *v = (w & 0x100) ? 1 : 0;
      return true;
    }
    case 850:
    case 865: *v = ((r.b[11] & 0x0F) || (r.b[10] & 0xF0) || (r.b[10] & 0x0F) || (r.b[9] & 0x3C)) ? 2 : 0; return true;
    case 851: *v = (r.b[11] & 0x0F) ? 1 : 0; return true;
    case 852: *v = (r.b[10] & 0xF0) ? 1 : 0; return true;
    case 853: *v = (r.b[10] & 0x0F) ? 1 : 0; return true;
    case 854: *v = (r.b[9] & 0x3C) ? 1 : 0; return true;
    case 855: *v = (r.b[6] & 0x10) ? 1 : 0; return true;
    case 856: {
      static const int16_t map[8] = {0, 1, 3, 2, 0, 4, 0, 0};
      *v = map[(r.b[5] >> 2) & 7];
      return true;
    }
    case 857: *v = (r.b[6] & 0x08) ? 1 : 0; return true;
    case 858: {
      const unsigned f = r.b[5] & 3;
      *v = int16_t(f == 1 || f == 2 ? f : 0);
      return true;
    }
    case 859: *v = (r.b[6] & 0x01) ? 1 : 0; return true;
    case 864:
    case 873: {
      const unsigned f = unsigned(r.b[4] >> 2) & 0x3F;
      *v = int16_t(f ? f : 2);
      return true;
    }
    case 874: *v = int16_t(r.b[11] & 0x0F) - 1; return true;
    case 875: *v = int16_t(r.b[10] >> 4) - 1; return true;
    case 876: *v = int16_t((r.b[9] >> 2) & 0x0F) - 1; return true;
    case 877: *v = int16_t(r.b[10] & 0x0F) - 1; return true;
    case 878: *v = int16_t((r.b[9] << 8 | r.b[8]) >> 5 & 0x1F); return true;
    case 879: *v = int16_t(r.b[8] & 0x1F); return true;
    case 880: *v = int16_t((r.b[7] >> 2) & 0x1F); return true;
    case 881: *v = int16_t(((r.b[7] << 8 | r.b[6]) >> 5) & 0x1F); return true;
    default: return false;
  }
}

// Properties read from the first cell only.
bool firstCellOnly(unsigned property) { return property == 873; }
// The mixed answer: 2 for the flags, -1 for the values.
int16_t mixedValue(unsigned property) {
  switch (property) {
    case 801: case 802: case 803: case 849: case 850: case 851: case 852: case 853: case 854:
    case 855: case 857: case 859: case 865:
      return 2;
    default:
      return -1;
  }
}

constexpr unsigned kPropAlignment = 856;

struct LabelCheck {
  const StyleTable* table;
  bool disagree;
};

// A label's prefix must say what its style's alignment says: the double
// quote right (2), "^" centred (3), the apostrophe left, none or 5; a label
// whose second character is "|" goes with any alignment.
int LabelAgrees(CellAddr a, CellSlot s, void* ctx) {
  auto* c = static_cast<LabelCheck*>(ctx);
  const uint8_t type = CellSlotType(s);
  if ((type != kCellLabel && type != kCellLabelAlt) || CellSlotIsPacked(s)) return 0;
  const auto* text = static_cast<const char*>(CellSlotBody(s));
  if (text[0] == 0 || text[1] == '|') return 0;
  const unsigned align = (StyleRecordById(c->table, styleOf(CellAttrWordResolved(a)))->b[5] >> 2) & 7;
  bool ok = true;
  switch (text[0]) {
    case '"': ok = align == 2; break;
    case '^': ok = align == 3; break;
    case '\'': ok = align == 0 || align == 1 || align == 5; break;
    default: break;
  }
  if (ok) return 0;
  c->disagree = true;
  return 1;
}

bool LabelsAgree(const RangeDesc* ranges, unsigned count, const StyleTable* table) {
  LabelCheck c{table, false};
  for (unsigned i = 0; i < count && !c.disagree; ++i) RangeCellWalk(&ranges[i], 0, LabelAgrees, &c);
  return !c.disagree;
}

}  // namespace

int AttrQueryRanges(uint32_t selector, int16_t* out, const RangeDesc* ranges, unsigned count,
                    const StyleTable* table) {
  const unsigned property = (selector >> 16) & 0x0FFF;
  if (!out || !ranges || count == 0) return 0;
  const CellAddr first = ranges[0].start;
  const int sheet0 = int(CellAddrSheet(first));
  const uint32_t word0 = CellAttrWordResolved(first);
  StyleRecord r0 = *StyleRecordById(table, styleOf(word0));
  int16_t v0 = 0;
  if (!cellValue(property, sheet0, word0, r0, &v0)) {
    *out = 0;
    return kMsgBadProperty;
  }
  if (!firstCellOnly(property)) {
    for (unsigned i = 0; i < count; ++i) {
      const RangeDesc& d = ranges[i];
      for (unsigned s = CellAddrSheet(d.start); s <= CellAddrSheet(d.end); ++s)
        for (unsigned row = CellAddrRow(d.start); row <= CellAddrRow(d.end) && row < kAttrRows; ++row) {
          const unsigned end = AttrRowRunEnd(int(s), row, CellAddrRow(d.end));
          uint32_t last = ~0u;
          for (unsigned c = CellAddrColumn(d.start); c <= CellAddrColumn(d.end) && c < kAttrColumns; ++c) {
            const uint32_t w = CellAttrWordResolved(MakeCellAddr(c, s, row));
            if (w == last) continue;
            last = w;
            int16_t v = 0;
            cellValue(property, int(s), w, *StyleRecordById(table, styleOf(w)), &v);
            if (v != v0) {
              *out = mixedValue(property);
              return 0;
            }
          }
          row = end;
        }
    }
  }
  if (property == kPropAlignment && !LabelsAgree(ranges, count, table)) {
    *out = mixedValue(property);
    return 0;
  }
  *out = v0;
  return 0;
}

int AttrQueryById(uint32_t selector, int16_t* out, uint16_t context) {
  const unsigned merge = selector & kMergeMask;
  if (merge != 0x0A00 && merge != 0x0C00 && merge != 0x0E00) return 0;   // direct properties
  if (context != 0 && context != 3) return 0;   // drawn objects answer for themselves
  // Every range of the selection, else the cell pointer's cell.
  RangeDesc ranges[kQuerySelectionMax];
  unsigned n = 0;
  uint16_t cursor = 0;
  for (int start = 1; n < kQuerySelectionMax && SelectionRangeNext(start, &cursor, &ranges[n]); start = 0) {
    ordered(&ranges[n]);
    ++n;
  }
  if (n == 0) {
    const CellAddr a = CellPointerAddress();
    ranges[0] = RangeDesc{kRangeDescType, 0, a, a};
    n = 1;
  }
  return AttrQueryRanges(selector, out, ranges, n, SheetFormatTable(int(CellAddrSheet(ranges[0].start))));
}
