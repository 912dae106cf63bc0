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
// A selector carries its merge bits here and its property number in bits 16 to 27: 0x03210A00 asks
// for property 801 with merge bits 0x0A00.
constexpr unsigned kMergeMask = 0x0E00;
constexpr uint16_t kContextObject = 1, kContextChart = 2;
// The ranges of a multi-range selection that a query merges over.
constexpr unsigned kQuerySelectionMax = 64;

// Each coordinate is swapped on its own, so any two opposite corners become the lowest and the
// highest: column 5 row 2 to column 3 row 9 becomes column 3 row 2 to column 5 row 9.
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
// Height and angle are 16-bit values with the low byte first. The face field starts at 17, and its
// 32 bytes run to the end of the 49-byte record.
constexpr unsigned kFontHeightAt = 0, kFontAngleAt = 4, kFontOrientationAt = 8, kFontColourSetAt = 9,
                   kFontFlagsAt = 12, kFontColourAt = 16, kFontFaceAt = 17, kFontFaceBytes = 32;
constexpr uint8_t kFontFlagBold = 0x01, kFontFlagItalic = 0x02, kFontFlagUnderline = 0x04;
constexpr unsigned kOrientationAngle = 4;

// Fonts 1 to 31 carry their look in the number itself, so no font bytes are needed: 24 is 0x18,
// both bold and italic. From 32 on the flags byte decides, and a font without bytes is neither.
// Font 0 is neither.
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
  // Bit 8 marks a metric as set. Properties 807 and 872 insist on it, so a metric of 0x005 gives
  // them the display's colour; 805 and 863 take its low byte, 5, all the same.
  if (metricMustBeSet && !(m & 0x100)) return display;
  return int16_t(m & 0xFF);
}

// The first side with a line: second vertical, first vertical, top, bottom.
int firstLineSide(const StyleRecord& r) {
  // The result indexes the property tables of 861 and 866 and agrees with the side numbers of
  // lineStyle and lineColour, so the order of these tests and those places must change together.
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
      // Only 530 turns orientation code 4 into an angle, stored in tenths: 300 answers 30, and a
      // stored 0 answers 45. Property 870 answers the bare code 4.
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
      // 877 stands before 876 because side 2 is the low half of byte 10, which 877 reads, while
      // 876 reads byte 9. The four cases named here are direct reads, so the call below goes one
      // level deep.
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
    // Kinds 0 and 1 both answer 0 here, so a caller needs 803 to tell no underline from the first
    // kind.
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
      // Codes 2 and 3 change places and 5 becomes 4: a byte 5 of 0x0C holds code 3 and answers 2.
      // Codes 4, 6 and 7 answer 0, as code 0 does.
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
    // Line styles answer one less than is stored, so style 1 gives 0 and a side without a line
    // gives -1.
    case 874: *v = int16_t(r.b[11] & 0x0F) - 1; return true;
    case 875: *v = int16_t(r.b[10] >> 4) - 1; return true;
    case 876: *v = int16_t((r.b[9] >> 2) & 0x0F) - 1; return true;
    case 877: *v = int16_t(r.b[10] & 0x0F) - 1; return true;
    // The five colour bits straddle two bytes: the top three bits of byte 8 are the low part, the
    // bottom two of byte 9 the high part. With 0xA0 in byte 8 and 0x01 in byte 9 the pair is
    // 0x1A0, which shifts down to 13. The mask drops the line style held higher in byte 9.
    case 878: *v = int16_t((r.b[9] << 8 | r.b[8]) >> 5 & 0x1F); return true;
    case 879: *v = int16_t(r.b[8] & 0x1F); return true;
    case 880: *v = int16_t((r.b[7] >> 2) & 0x1F); return true;
    case 881: *v = int16_t(((r.b[7] << 8 | r.b[6]) >> 5) & 0x1F); return true;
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
// On false the output is left alone, so callers can try this first and go on. 867 answers 2; 868
// and 869 answer -1.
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
                   kFontUnderline = 7, kFontLayout = 8;

bool objectFont(uint16_t type, void* out) {
  return DrawPropertyGet(kDrawPropertyFont << 16 | type, out) == 0;
}
bool objectFontWord(uint16_t type, int16_t* v) {
  int16_t w = 0;
  if (!objectFont(type, &w)) return false;
  *v = w;
  return true;
}

// The line and fill settings by the object's attribute bytes: the fill's
// colour, background and pattern where a cell has its colours A, B and its
// pattern; the line's colour, style and width; the frame's colour and
// style; the arrowheads.
bool objectAttrAnswer(unsigned property, int16_t* out) {
  // The second number picks the attribute in the request to the drawing layer. Properties that
  // objects accept but that are absent here, such as 883 and 891, come out false and get
  // mixedValue's answer in objectQuery.
  static constexpr struct {
    uint16_t property, type;
  } kAttrOf[] = {{862, 4}, {863, 3}, {864, 5}, {884, 0}, {885, 1}, {886, 2}, {889, 6}, {890, 7}, {892, 8}};
  for (const auto& a : kAttrOf) {
    if (a.property != property) continue;
    int16_t v = 0;
    if (DrawPropertyGet(kDrawPropertyAttrs << 16 | a.type, &v) != 0) return false;
    *out = v;
    return true;
  }
  return false;
}

// The answer from the object's font; false when it cannot say.
bool objectFontAnswer(unsigned property, int16_t* out) {
  int16_t v = 0, u = 0;
  switch (property) {
    case 65: {
      char face[kFontFaceBytes] = {};
      if (!objectFont(kFontFace, face)) return false;
      // The last byte is forced to zero so that strlen stops inside the buffer whatever came back.
      // The copy takes the name and its terminator, up to 32 bytes, so the caller's buffer must
      // hold that much although it is typed as 16-bit words.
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
      // Both reads must succeed, since plainness rests on the two together; if either fails,
      // objectQuery answers 2.
      if (!objectFontWord(kFontStyled, &v) || !objectFontWord(kFontUnderline, &u)) return false;
      *out = (!v && !u) ? 1 : 0;
      return true;
    case 856:
    case 860: {
      // The font's alignment bits (2-4): centred, right and justified.
      static const int16_t map[8] = {0, 0, 2, 1, 0, 3, 0, 0};
      // For codes 1, 2, 3 and 5 these answers are one lower than the cell table's: code 3 gives 1
      // here and 2 for a cell.
      if (!objectFontWord(kFontLayout, &v)) return false;
      *out = map[(v >> 2) & 7];
      return true;
    }
    default: return objectAttrAnswer(property, out);
  }
}

int objectQuery(unsigned property, int16_t* out) {
  // The list decides what an object may be asked at all. A property on it returns 0 even when the
  // object cannot answer, though a failed face name leaves the output unwritten; one outside it
  // gives 0 with the bad-property message.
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
  // Testing the first character before the second keeps an empty label from being read past its
  // end. A first character other than the three below goes with any alignment.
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
  // The flag is needed besides the return value: returning 1 ends the walk of one range, and
  // LabelsAgree looks at the flag before it starts the next.
  c->disagree = true;
  return 1;
}

bool LabelsAgree(const RangeDesc* ranges, unsigned count, const StyleTable* table) {
  LabelCheck c{table, false};
  for (unsigned i = 0; i < count && !c.disagree; ++i) RangeCellWalk(&ranges[i], 0, LabelAgrees, &c);
  return !c.disagree;
}

}  // namespace

// The selection walk: every range in turn with its sheet's style table,
// every run of rows (default rows too) and every run of equal words in it
// handed to the callback, which stops the walk when it finds a difference.
namespace {

struct Walk {
  AttrQueryRecord* q;
  AttrUniformFn fn;
  const StyleTable* table;
};

// One row speaks for the whole run, so only firstRow is read and the row count goes unnamed. This
// holds as long as the enumerator hands over runs of rows with the same attributes.
int walkRun(int sheet, unsigned firstColumn, unsigned columnCount, unsigned firstRow, unsigned, void* data) {
  auto* w = static_cast<Walk*>(data);
  uint32_t last = 0;
  for (unsigned c = firstColumn; c < firstColumn + columnCount; ++c) {
    const uint32_t word = CellAttrWordResolved(MakeCellAddr(c, unsigned(sheet), firstRow));
    // Neighbours with the same word would give the same verdict, so they are skipped. The first
    // column is exempt because last starts at 0, which could equal a real word.
    if (c != firstColumn && word == last) continue;
    last = word;
    const StyleRecord& r = *StyleRecordById(w->table, styleOf(word));
    if (w->fn(*w->q, sheet, word, r, fontBytes(sheet, fontId(r)))) {
      w->q->differs = true;
      return 1;
    }
  }
  return 0;
}

// The query record of the ranges' first cell, and the walk over them; a
// given table stands for every range's own.
void walkRanges(AttrQueryRecord* q, AttrUniformFn fn, const RangeDesc* ranges, unsigned count,
                const StyleTable* table) {
  // The start of the first range is the cell that all others are compared with, and its values are
  // what a uniform selection answers. The count must be at least 1, which the callers see to.
  const CellAddr first = ranges[0].start;
  q->sheet = int(CellAddrSheet(first));
  q->table = table ? table : SheetFormatTable(q->sheet);
  q->word = CellAttrWordResolved(first);
  q->style = StyleRecordById(q->table, styleOf(q->word));
  q->font = fontBytes(q->sheet, fontId(*q->style));
  q->differs = false;
  if (!fn) return;
  for (unsigned i = 0; i < count && !q->differs; ++i) {
    Walk w{q, fn, table ? table : SheetFormatTable(int(CellAddrSheet(ranges[i].start)))};
    AttrRangeRunsEnum(&ranges[i], walkRun, 1, &w);
  }
}

uintptr_t walkAnswer(const AttrQueryRecord& q, int mode) {
  // A word of 0 can be a real answer, so word mode marks a difference with 0xFFFFFFFF, while the
  // pointer modes can use null. The marker is 32 bits wide, so on a 64-bit build it is not the
  // same as -1.
  if (q.differs) return mode == kSelectionQueryWord ? uintptr_t(0xFFFFFFFFu) : 0;
  switch (mode) {
    case kSelectionQueryStyle: return reinterpret_cast<uintptr_t>(q.style);
    case kSelectionQueryFont: return reinterpret_cast<uintptr_t>(q.font);
    default: return q.word;
  }
}

// Every range of the selection, else the cell pointer's cell.
unsigned selectionRanges(RangeDesc* ranges) {
  unsigned n = 0;
  uint16_t cursor = 0;
  // The first call passes 1 to begin, the later ones 0 to continue from the cursor. The limit is
  // tested first, so the array is not written past its end; ranges after the 64th are left out of
  // the answer.
  for (int start = 1; n < kQuerySelectionMax && SelectionRangeNext(start, &cursor, &ranges[n]); start = 0) {
    ordered(&ranges[n]);
    ++n;
  }
  if (n == 0) {
    const CellAddr a = CellPointerAddress();
    ranges[0] = RangeDesc{kRangeDescType, 0, a, a};
    n = 1;
  }
  return n;
}

// ------------------------------------------------------ uniformity callbacks

unsigned lineStyle(const StyleRecord& r, int side) {
  switch (side) {
    case 0: return r.b[11] & 0x0F;
    case 1: return r.b[10] >> 4;
    case 2: return r.b[10] & 0x0F;
    default: return (r.b[9] >> 2) & 0x0F;
  }
}
unsigned lineColour(const StyleRecord& r, int side) {
  switch (side) {
    case 0: return ((r.b[9] << 8 | r.b[8]) >> 5) & 0x1F;
    case 1: return r.b[8] & 0x1F;
    case 2: return (r.b[7] >> 2) & 0x1F;
    default: return ((r.b[7] << 8 | r.b[6]) >> 5) & 0x1F;
  }
}
uint16_t fontWord(const uint8_t* f, unsigned at) { return f ? uint16_t(f[at] | f[at + 1] << 8) : 0; }
uint8_t fontByte(const uint8_t* f, unsigned at) { return f ? f[at] : 0; }
// A 9-bit colour: the value with its own-colour flag in bit 8.
unsigned colour9(bool own, uint8_t value) { return (own ? 0x100u : 0u) | value; }
// The number format with 0x7F resolved through the sheet's default.
uint32_t formatOf(int sheet, uint32_t w) {
  // Resolving first lets a cell on the sheet's default match a cell that holds the same format
  // outright, even on another sheet.
  return (w & kAttrFormatMask) == kAttrSheetDefaultCode ? SheetDefaultAttrGet(sheet) & kAttrFormatMask
                                                        : w & kAttrFormatMask;
}
uint32_t modifiersOf(int sheet, uint32_t w) {
  return (w & kAttrFormatMask) == kAttrSheetDefaultCode ? SheetDefaultAttrGet(sheet) & kAttrModifiers
                                                        : w & kAttrModifiers;
}

// Each function made here returns true when the cell differs from the query's first cell, in spite
// of the "same" in its name, because walkRun stops on true. Combined ones such as samePlain join
// their parts with "or", since one difference is enough. The casts to void quiet the parameters
// that an expression leaves unused.
#define VLX_UNIFORM(name, expr)                                                                         \
  bool name(const AttrQueryRecord& q, int sheet, uint32_t word, const StyleRecord& r, const uint8_t* f) { \
    (void)sheet, (void)word, (void)r, (void)f, (void)q;                                                  \
    return expr;                                                                                          \
  }

const StyleRecord& refStyle(const AttrQueryRecord& q) { return *q.style; }

// With one font missing the faces differ, and with both missing they match. Otherwise up to 31
// characters are compared, as many as a face answer copies.
VLX_UNIFORM(sameFace, !(f && q.font) ? f != q.font
                                     : std::strncmp(reinterpret_cast<const char*>(f + kFontFaceAt),
                                                    reinterpret_cast<const char*>(q.font + kFontFaceAt),
                                                    kFontFaceBytes - 1) != 0)
VLX_UNIFORM(sameHeight, fontWord(f, kFontHeightAt) != fontWord(q.font, kFontHeightAt))
VLX_UNIFORM(sameBold, isBold(fontId(r), f) != isBold(fontId(refStyle(q)), q.font))
VLX_UNIFORM(sameItalic, isItalic(fontId(r), f) != isItalic(fontId(refStyle(q)), q.font))
VLX_UNIFORM(sameUnderlined, (underlineKind(r) != 0) != (underlineKind(refStyle(q)) != 0))
VLX_UNIFORM(sameUnderlineKind, underlineKind(r) != underlineKind(refStyle(q)))
VLX_UNIFORM(samePlain, sameBold(q, sheet, word, r, f) || sameItalic(q, sheet, word, r, f) ||
                           sameUnderlineKind(q, sheet, word, r, f) ||
                           (fontByte(f, kFontFlagsAt) & kFontFlagUnderline) !=
                               (fontByte(q.font, kFontFlagsAt) & kFontFlagUnderline))
VLX_UNIFORM(samePattern, (r.b[4] & 0xFC) != (refStyle(q).b[4] & 0xFC))
VLX_UNIFORM(sameVertical, (r.b[5] & 0x03) != (refStyle(q).b[5] & 0x03))
VLX_UNIFORM(sameAlignment, ((r.b[5] >> 2) & 7) != ((refStyle(q).b[5] >> 2) & 7))
VLX_UNIFORM(sameByte6Bit0, (r.b[6] & 0x01) != (refStyle(q).b[6] & 0x01))
VLX_UNIFORM(sameByte6Bit3, (r.b[6] & 0x08) != (refStyle(q).b[6] & 0x08))
VLX_UNIFORM(sameByte6Bit4, (r.b[6] & 0x10) != (refStyle(q).b[6] & 0x10))
VLX_UNIFORM(sameLine0, lineStyle(r, 0) != lineStyle(refStyle(q), 0))
VLX_UNIFORM(sameLine1, lineStyle(r, 1) != lineStyle(refStyle(q), 1))
VLX_UNIFORM(sameLine2, lineStyle(r, 2) != lineStyle(refStyle(q), 2))
VLX_UNIFORM(sameLine3, lineStyle(r, 3) != lineStyle(refStyle(q), 3))
VLX_UNIFORM(sameLineColour0, lineColour(r, 0) != lineColour(refStyle(q), 0))
VLX_UNIFORM(sameLineColour1, lineColour(r, 1) != lineColour(refStyle(q), 1))
VLX_UNIFORM(sameLineColour2, lineColour(r, 2) != lineColour(refStyle(q), 2))
VLX_UNIFORM(sameLineColour3, lineColour(r, 3) != lineColour(refStyle(q), 3))
VLX_UNIFORM(sameLines, sameLine0(q, sheet, word, r, f) || sameLine1(q, sheet, word, r, f) ||
                           sameLine2(q, sheet, word, r, f) || sameLine3(q, sheet, word, r, f))
VLX_UNIFORM(sameColourA, colour9(r.b[4] & 0x02, r.b[2]) != colour9(refStyle(q).b[4] & 0x02, refStyle(q).b[2]))
VLX_UNIFORM(sameColourB, colour9(r.b[4] & 0x01, r.b[3]) != colour9(refStyle(q).b[4] & 0x01, refStyle(q).b[3]))
VLX_UNIFORM(sameFontColour, colour9(fontByte(f, kFontColourSetAt) & 1, fontByte(f, kFontColourAt)) !=
                                colour9(fontByte(q.font, kFontColourSetAt) & 1, fontByte(q.font, kFontColourAt)))
VLX_UNIFORM(sameFontByte8, fontByte(f, kFontOrientationAt) != fontByte(q.font, kFontOrientationAt))

#undef VLX_UNIFORM

// The callback that decides whether a property's answer is mixed; null
// for the properties read from the first cell only.
AttrUniformFn uniformFor(unsigned property) {
  // Properties that read the same bits share a callback, as 851 and 874 do. The default leaves
  // 807, 861, 866 and 871 to 873 to the first cell alone.
  switch (property) {
    case 65: return sameFace;
    case 529: return sameHeight;
    case 530: case 870: return sameFontByte8;
    case 801: return sameBold;
    case 802: return sameItalic;
    case 803: return sameUnderlined;
    case 804: return sameUnderlineKind;
    case 805: return sameFontColour;
    case 806: return samePlain;
    case 849: return AttrSameModifier8;
    case 850: case 865: return sameLines;
    case 851: case 874: return sameLine0;
    case 852: case 875: return sameLine1;
    case 853: case 877: return sameLine2;
    case 854: case 876: return sameLine3;
    case 855: return sameByte6Bit4;
    case 856: return sameAlignment;
    case 857: return sameByte6Bit3;
    case 858: return sameVertical;
    case 859: return sameByte6Bit0;
    case 862: return sameColourA;
    case 863: return sameColourB;
    case 864: return samePattern;
    case 878: return sameLineColour0;
    case 879: return sameLineColour1;
    case 880: return sameLineColour2;
    case 881: return sameLineColour3;
    default: return nullptr;
  }
}

// The alignment walk over given ranges: the first cell's style record when
// every cell shares the alignment and every label's prefix agrees with it.
const StyleRecord* alignQuery(const RangeDesc* ranges, unsigned count, const StyleTable* table) {
  AttrQueryRecord q{};
  walkRanges(&q, sameAlignment, ranges, count, table);
  // The alignment walk comes first: it fills q.table, which the label check needs, and a mixed
  // alignment makes the second walk unnecessary.
  if (q.differs || !LabelsAgree(ranges, count, q.table)) return nullptr;
  return q.style;
}

}  // namespace

bool AttrSameStyleBytes23(const AttrQueryRecord& q, int, uint32_t, const StyleRecord& r, const uint8_t*) {
  return colour9(r.b[4] & 0x02, r.b[2]) != colour9(q.style->b[4] & 0x02, q.style->b[2]) ||
         colour9(r.b[4] & 0x01, r.b[3]) != colour9(q.style->b[4] & 0x01, q.style->b[3]);
}

bool AttrSameNumberFormat(const AttrQueryRecord& q, int sheet, uint32_t word, const StyleRecord&, const uint8_t*) {
  // Each word is resolved against its own sheet, because the selection can span sheets with
  // different defaults.
  const uint32_t ref = formatOf(q.sheet, q.word), own = formatOf(sheet, word);
  // A general reference format has no places to share: the whole code counts.
  constexpr uint32_t kFormatWholeCode = 0x70, kFormatPlaces = 0x0F;
  // For other references only the places are compared: 0x22 and 0x32 share 2 places and count as
  // alike, while 0x22 and 0x23 differ.
  return ref == kFormatWholeCode ? own != ref : (own & kFormatPlaces) != (ref & kFormatPlaces);
}

bool AttrSameFormatKind(const AttrQueryRecord& q, int sheet, uint32_t word, const StyleRecord& r, const uint8_t*) {
  constexpr uint32_t kFormatKind = 0x70, kFormatCurrency = 0x20;
  constexpr unsigned kStyleCurrencyAt = 12;
  const uint32_t ref = formatOf(q.sheet, q.word) & kFormatKind, own = formatOf(sheet, word) & kFormatKind;
  if (own != ref) return true;
  // The kind ignores the places, so 0x32 and 0x34 agree. Two currency formats must also share byte
  // 12 of their style records.
  return own == kFormatCurrency && r.b[kStyleCurrencyAt] != q.style->b[kStyleCurrencyAt];
}

bool AttrSameModifier8(const AttrQueryRecord& q, int sheet, uint32_t word, const StyleRecord&, const uint8_t*) {
  return (modifiersOf(sheet, word) & 0x100) != (modifiersOf(q.sheet, q.word) & 0x100);
}

bool AttrSameModifier9(const AttrQueryRecord& q, int sheet, uint32_t word, const StyleRecord&, const uint8_t*) {
  return (modifiersOf(sheet, word) & 0x200) != (modifiersOf(q.sheet, q.word) & 0x200);
}

bool AttrSameProtection(const AttrQueryRecord& q, int, uint32_t word, const StyleRecord&, const uint8_t*) {
  return (word & kAttrProtected) != (q.word & kAttrProtected);
}

uintptr_t SelectionAttrQueryRanges(AttrUniformFn fn, int mode, const RangeDesc* ranges, unsigned count,
                                   const StyleTable* table) {
  if (!ranges || count == 0) return 0;
  AttrQueryRecord q{};
  walkRanges(&q, fn, ranges, count, table);
  return walkAnswer(q, mode);
}

uintptr_t SelectionAttrQuery(AttrUniformFn fn, int mode) {
  RangeDesc ranges[kQuerySelectionMax];
  const unsigned n = selectionRanges(ranges);
  return SelectionAttrQueryRanges(fn, mode, ranges, n, nullptr);
}

// Null means that the alignments are mixed or that a label's prefix contradicts its style.
const StyleRecord* SelectionAlignQuery() {
  RangeDesc ranges[kQuerySelectionMax];
  const unsigned n = selectionRanges(ranges);
  return alignQuery(ranges, n, nullptr);
}

int AttrQueryRanges(uint32_t selector, int16_t* out, const RangeDesc* ranges, unsigned count,
                    const StyleTable* table) {
  const unsigned property = (selector >> 16) & 0x0FFF;
  // A missing argument returns 0 with nothing written, so a result of 0 alone does not prove that
  // out was filled.
  if (!out || !ranges || count == 0) return 0;
  if (lineBoxAnswer(property, out)) return 0;
  AttrQueryRecord q{};
  walkRanges(&q, nullptr, ranges, count, table);
  if (property == kPropFaceNameObject) {
    // A face name has no mixed value: when the faces differ or the first cell has no font, out
    // stays as it was. The font is tested first, so a 0 from the font-mode query can then only
    // mean a difference.
    if (!q.font || SelectionAttrQueryRanges(sameFace, kSelectionQueryFont, ranges, count, table) == 0) return 0;
    char face[kFontFaceBytes] = {};
    // Only 31 bytes go into the zeroed buffer, so a name that fills its field still ends in a
    // zero. The caller must have room for 32 bytes.
    std::memcpy(face, q.font + kFontFaceAt, kFontFaceBytes - 1);
    std::memcpy(out, face, std::strlen(face) + 1);
    return 0;
  }
  int16_t v0 = 0;
  if (!cellValue(property, q.sheet, q.word, *q.style, &v0)) {
    *out = 0;
    return kMsgBadProperty;
  }
  bool mixed = false;
  // Alignment can be mixed through a label's prefix even when the styles agree, so it goes to
  // alignQuery instead of its uniformFor callback.
  if (property == kPropAlignment) mixed = alignQuery(ranges, count, table) == nullptr;
  else if (AttrUniformFn fn = uniformFor(property))
    mixed = SelectionAttrQueryRanges(fn, kSelectionQueryWord, ranges, count, table) == uintptr_t(0xFFFFFFFFu);
  *out = mixed ? mixedValue(property) : v0;
  return 0;
}

int AttrQueryById(uint32_t selector, int16_t* out, uint16_t context) {
  if (!out) return 0;
  // Without fonts nothing can be said of a look.
  if (!CurrentFormatSet || !CurrentFormatSet->fontTable) return 0;
  const unsigned merge = selector & kMergeMask;
  // These three merge values alone ask about a look; a selector with another, 0x0800 for instance,
  // is passed to the display options.
  if (merge != 0x0A00 && merge != 0x0C00 && merge != 0x0E00) return DisplayOptionGet(out, selector, context);
  if (context == kContextObject || context == kContextChart) return objectQuery((selector >> 16) & 0x0FFF, out);
  // Contexts 0 and 3 go on to the cells; the numbers left over return 0 and leave out unwritten.
  if (context != 0 && context != 3) return 0;
  RangeDesc ranges[kQuerySelectionMax];
  const unsigned n = selectionRanges(ranges);
  return AttrQueryRanges(selector, out, ranges, n, nullptr);
}
