// Attribute queries over a selection: one numbered property, merged over
// every cell, answered with a mixed value when the cells differ.
#include <cstring>
#include <utility>

#include "attrs_internal.h"
#include "cellstore.h"
#include "displayer.h"
#include "drawobj.h"
#include "fmtstate.h"
#include "view.h"

using namespace attrs;

namespace {

constexpr uint16_t kMsgBadProperty = 9324;
constexpr unsigned kPropFaceNameObject = 65;
constexpr unsigned kMergeMask = 0x0E00;
constexpr uint16_t kContextObject = 1, kContextChart = 2;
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

// The 49 bytes of a cell's font, or null when the file's font table has
// none at that number.
const uint8_t* fontBytes(int sheet, unsigned font) { return g_sheetFontHook ? g_sheetFontHook(sheet, font) : nullptr; }
constexpr unsigned kFontHeightAt = 0, kFontAngleAt = 4, kFontOrientationAt = 8, kFontColourSetAt = 9,
                   kFontFlagsAt = 12, kFontColourAt = 16, kFontFaceAt = 17, kFontFaceBytes = 32;
constexpr uint8_t kFontFlagBold = 0x01, kFontFlagItalic = 0x02, kFontFlagUnderline = 0x04;
constexpr unsigned kOrientationAngle = 4;

bool isBold(unsigned font, const uint8_t* f) {
  if (font >= 1 && font <= 31) return font & 0x08;
  return font >= 32 && f && (f[kFontFlagsAt] & kFontFlagBold);
}
bool isItalic(unsigned font, const uint8_t* f) {
  if (font >= 1 && font <= 31) return font & 0x10;
  return font >= 32 && f && (f[kFontFlagsAt] & kFontFlagItalic);
}

// A colour of the cell's own (bit 8 of a 9-bit value set), else the low
// byte of the sheet's default metric, else the display's default.
int16_t colourOr(bool own, uint8_t value, int sheet, unsigned metric, uint8_t display, bool metricMustBeSet) {
  if (own) return value;
  const SheetAttrRecord* rec = sheet >= 0 && sheet < kAttrSheets ? SheetAttrRecordGet(sheet) : nullptr;
  if (!rec) return display;
  const uint16_t m = rec->metrics[metric];
  if (metricMustBeSet && !(m & 0x100)) return display;
  return int16_t(m & 0xFF);
}

// The first side with a line: second vertical, first vertical, top, bottom.
int firstLineSide(const StyleRecord& r) {
  if (r.b[11] & 0x0F) return 0;
  if (r.b[10] & 0xF0) return 1;
  if (r.b[10] & 0x0F) return 2;
  if (r.b[9] & 0x3C) return 3;
  return -1;
}

// The value a property takes from one cell; false for a property outside
// the table.
bool cellValue(unsigned property, int sheet, uint32_t word, const StyleRecord& r, int16_t* v) {
  const unsigned font = fontId(r);
  const uint8_t* f = fontBytes(sheet, font);
  const DisplayColours& display = DisplayColoursGet();
  switch (property) {
    case 529: *v = f ? int16_t(f[kFontHeightAt] | (f[kFontHeightAt + 1] << 8)) : 0; return true;
    case 530:
    case 870: {
      const unsigned code = f ? unsigned(f[kFontOrientationAt] >> 5) & 7 : 0;
      *v = int16_t(code);
      if (property == 530 && code == kOrientationAngle) {
        const int16_t angle = int16_t(f[kFontAngleAt] | (f[kFontAngleAt + 1] << 8));
        *v = angle ? int16_t(angle / 10) : int16_t(45);
      }
      return true;
    }
    case 801: *v = isBold(font, f) ? 1 : 0; return true;
    case 802: *v = isItalic(font, f) ? 1 : 0; return true;
    case 805:
    case 807: {
      const bool own = f && (f[kFontColourSetAt] & 1);
      *v = colourOr(own, own ? f[kFontColourAt] : 0, sheet, 0, display.defaultText, property == 807);
      return true;
    }
    case 806: {
      const bool underlined = (f && (f[kFontFlagsAt] & kFontFlagUnderline)) || underlineKind(r);
      *v = (!isBold(font, f) && !isItalic(font, f) && !underlined) ? 1 : 0;
      return true;
    }
    case 861: {
      static const int16_t kinds[4] = {874, 875, 877, 876};
      const int side = firstLineSide(r);
      if (side < 0) {
        *v = 0;
        return true;
      }
      return cellValue(unsigned(kinds[side]), sheet, word, r, v);
    }
    case 866: {
      static const int16_t colours[4] = {878, 879, 880, 881};
      const int side = firstLineSide(r);
      if (side < 0) {
        *v = 0;
        return true;
      }
      return cellValue(unsigned(colours[side]), sheet, word, r, v);
    }
    case 862:
    case 871: *v = (r.b[4] & 0x02) ? int16_t(r.b[2]) : int16_t(display.defaultText); return true;
    case 863:
    case 872: *v = colourOr(r.b[4] & 0x01, r.b[3], sheet, 1, display.sheetBackground, property == 872); return true;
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
bool firstCellOnly(unsigned property) {
  switch (property) {
    case 807: case 861: case 866: case 871: case 872: case 873: return true;
    default: return false;
  }
}
// The mixed answer: 2 for the flags, -1 for the values.
int16_t mixedValue(unsigned property) {
  switch (property) {
    case 801: case 802: case 803: case 806: case 849: case 850: case 851: case 852: case 853: case 854:
    case 855: case 857: case 859: case 865:
      return 2;
    default:
      return -1;
  }
}

constexpr unsigned kPropAlignment = 856;

// 867-869: the line-box settings of the selection belong to the window
// layer, which keeps none: they answer as unavailable.
constexpr int16_t kLineBoxUnavailable = 2, kLineBoxValueUnavailable = -1;
bool lineBoxAnswer(unsigned property, int16_t* out) {
  if (property < 867 || property > 869) return false;
  *out = property == 867 ? kLineBoxUnavailable : kLineBoxValueUnavailable;
  return true;
}

// What a selected drawn object or chart is asked about its text font and
// its lines and fills goes to the drawing layer. The font's face, height,
// bold, italic, underline and plainness have their font types there; an
// object that cannot answer, and the line and fill settings, answer 2 for
// the switches, -1 for the values and nothing for the face name.
constexpr uint16_t kObjectProperties[] = {65,  529, 801, 802, 803, 804, 805, 806, 856, 860, 862, 863, 864,
                                          867, 868, 869, 881, 882, 883, 884, 885, 886, 889, 890, 891, 892};
constexpr uint16_t kFontFace = 0, kFontSize = 1, kFontStyled = 2, kFontBold = 3, kFontItalic = 4,
                   kFontUnderline = 7;

bool objectFont(uint16_t type, void* out) {
  return DrawPropertyGet(kDrawPropertyFont << 16 | type, out) == 0;
}
bool objectFontWord(uint16_t type, int16_t* v) {
  int16_t w = 0;
  if (!objectFont(type, &w)) return false;
  *v = w;
  return true;
}

// The answer from the object's font; false when it cannot say.
bool objectFontAnswer(unsigned property, int16_t* out) {
  int16_t v = 0, u = 0;
  switch (property) {
    case 65: {
      char face[kFontFaceBytes] = {};
      if (!objectFont(kFontFace, face)) return false;
      face[kFontFaceBytes - 1] = 0;
      std::memcpy(out, face, std::strlen(face) + 1);
      return true;
    }
    case 529: if (!objectFontWord(kFontSize, &v)) return false; *out = v; return true;
    case 801: if (!objectFontWord(kFontBold, &v)) return false; *out = v ? 1 : 0; return true;
    case 802: if (!objectFontWord(kFontItalic, &v)) return false; *out = v ? 1 : 0; return true;
    case 803: if (!objectFontWord(kFontUnderline, &v)) return false; *out = v ? 1 : 0; return true;
    case 804: if (!objectFontWord(kFontUnderline, &v)) return false; *out = int16_t(v ? v - 1 : 0); return true;
    case 806:
      if (!objectFontWord(kFontStyled, &v) || !objectFontWord(kFontUnderline, &u)) return false;
      *out = (!v && !u) ? 1 : 0;
      return true;
    default: return false;
  }
}

int objectQuery(unsigned property, int16_t* out) {
  for (uint16_t p : kObjectProperties) {
    if (p != property) continue;
    if (objectFontAnswer(property, out)) return 0;
    if (property == kPropFaceNameObject) return 0;
    if (!lineBoxAnswer(property, out)) *out = mixedValue(property);
    return 0;
  }
  *out = 0;
  return kMsgBadProperty;
}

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

namespace {

// Property 65: the face name of the cells' font, when every cell has the
// same one; nothing written otherwise.
constexpr unsigned kPropFaceName = 65;
int faceNameQuery(char* out, const RangeDesc* ranges, unsigned count, const StyleTable* table) {
  auto faceOf = [&](int sheet, uint32_t w, char* face) {
    const uint8_t* f = fontBytes(sheet, fontId(*StyleRecordById(table, styleOf(w))));
    std::memset(face, 0, kFontFaceBytes);
    if (f) std::memcpy(face, f + kFontFaceAt, kFontFaceBytes - 1);
    return f != nullptr;
  };
  const CellAddr first = ranges[0].start;
  char face0[kFontFaceBytes];
  if (!faceOf(int(CellAddrSheet(first)), CellAttrWordResolved(first), face0)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    const RangeDesc& d = ranges[i];
    for (unsigned s = CellAddrSheet(d.start); s <= CellAddrSheet(d.end); ++s)
      for (unsigned row = CellAddrRow(d.start); row <= CellAddrRow(d.end) && row < kAttrRows; ++row) {
        const unsigned end = AttrRowRunEnd(int(s), row, CellAddrRow(d.end));
        for (unsigned c = CellAddrColumn(d.start); c <= CellAddrColumn(d.end) && c < kAttrColumns; ++c) {
          char face[kFontFaceBytes];
          if (!faceOf(int(s), CellAttrWordResolved(MakeCellAddr(c, s, row)), face) || std::strcmp(face, face0) != 0)
            return 0;
        }
        row = end;
      }
  }
  std::memcpy(out, face0, std::strlen(face0) + 1);
  return 0;
}

}  // namespace

int AttrQueryRanges(uint32_t selector, int16_t* out, const RangeDesc* ranges, unsigned count,
                    const StyleTable* table) {
  const unsigned property = (selector >> 16) & 0x0FFF;
  if (!out || !ranges || count == 0) return 0;
  if (lineBoxAnswer(property, out)) return 0;
  if (property == kPropFaceName) return faceNameQuery(reinterpret_cast<char*>(out), ranges, count, table);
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
  if (!out) return 0;
  // Without fonts nothing can be said of a look.
  if (!CurrentFormatSet || !CurrentFormatSet->fontTable) return 0;
  const unsigned merge = selector & kMergeMask;
  if (merge != 0x0A00 && merge != 0x0C00 && merge != 0x0E00) return DisplayOptionGet(out, selector, context);
  if (context == kContextObject || context == kContextChart) return objectQuery((selector >> 16) & 0x0FFF, out);
  if (context != 0 && context != 3) return 0;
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
