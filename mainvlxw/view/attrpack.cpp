// The packed attribute word of add-ins and the older side files: one 32-bit
// word for a cell's font, colours, shading, flags and lines, made from a
// style record of the working sheet and turned back into a style change.
// The change is a data record and a keep mask (a style field changes where
// the mask's bits are clear), the pair the range style services apply.
#include <algorithm>
#include <bit>
#include <cstring>

#include "attrstore.h"
#include "cellpaint.h"
#include "devops.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "fonttable.h"

namespace {

// Fields of the packed word.
constexpr uint32_t kPackFontNumber = 0x0F;     // bits 0-3: the font (bit 3 bold)
constexpr uint32_t kPackSlot = 0x07;
constexpr uint32_t kPackBold = 0x08;
constexpr uint32_t kPackItalic = 0x10;
constexpr int kPackUnderlineShift = 5;         // bits 5-6
constexpr int kPackTextColourShift = 8;        // bits 8-10
constexpr uint32_t kPackFlagByte11 = 1u << 13;
constexpr uint32_t kPackNegativeRed = 1u << 15;
constexpr int kPackBackgroundShift = 16;       // bits 16-18
constexpr int kPackShadeShift = 19;            // bits 19-20
constexpr uint32_t kPackShadow = 1u << 21;
constexpr uint32_t kPackTextRange = 1u << 23;
constexpr int kPackLeftShift = 24, kPackRightShift = 26, kPackTopShift = 28, kPackBottomShift = 30;
constexpr uint32_t kPackColourDefault = 7;
// The fields whose change goes through the font.
constexpr uint32_t kPackFontFields = kPackSlot | kPackBold | kPackItalic | (7u << kPackTextColourShift);

// Fields of the style record.
constexpr unsigned kStyleUnderlineShift = 13;
constexpr unsigned kStyleUnderlineMask = 3u << kStyleUnderlineShift;   // the two bits the word carries
constexpr unsigned kFontVariantFirst = 1, kFontVariantLast = 31, kFontItalicBitId = 0x10;
constexpr uint8_t kShadeBackgroundSet = 0x01, kShadePatternSet = 0x02;
constexpr int kShadePatternShift = 2;
constexpr uint8_t kFlagsNegativeRed = 0x02, kFlagsTextRange = 0x08, kFlagsShadow = 0x10;
constexpr uint8_t kByte11Flag = 0x10;
constexpr uint8_t kLineStyleHighest = 3;   // thicker kinds count as thin (1)
constexpr uint8_t kPatternSolid = 0;
constexpr uint8_t kPaletteDefaultText = kPaletteBlack;

// Shading of the older formats: 0 none, 1 light, 2 dark, 3 solid. Each fill
// pattern counts by how much of it is set (patterns 0-2 are solid brushes).
constexpr int kShadeLightMost = 24, kShadeDarkMost = 48;
struct ShadeTables {
  uint8_t ofPattern[kFillPatterns];
  uint8_t pattern[4];
};
const ShadeTables& shades() {
  static const ShadeTables t = [] {
    ShadeTables s{};
    for (int p = 0; p < kFillPatterns; ++p) {
      int ones = 0;
      const uint8_t* bits = FillPatternBits(p, false);
      for (int r = 0; bits && r < 8; ++r) ones += std::popcount(static_cast<unsigned>(bits[r]));
      s.ofPattern[p] = p <= 2 ? 3 : uint8_t(ones <= kShadeLightMost ? 1 : ones <= kShadeDarkMost ? 2 : 3);
    }
    s.pattern[0] = kPatternSolid;
    s.pattern[3] = kPatternSolid;
    for (int shade = 1; shade <= 2; ++shade)
      for (int p = 3; p < kFillPatterns; ++p)
        if (s.ofPattern[p] == shade) {
          s.pattern[shade] = uint8_t(p);
          break;
        }
    return s;
  }();
  return t;
}

uint32_t colourCode(uint8_t colour, uint8_t byDefault) {
  if (colour == byDefault || colour == kPaletteDefaultText) return kPackColourDefault;
  return uint32_t(UserColorNearest(colour)) & 7;
}
uint32_t backgroundCode(uint8_t colour) {
  if (colour == SheetBackgroundColor() || colour == kPaletteWhite) return kPackColourDefault;
  return uint32_t(UserColorNearest(colour)) & 7;
}
uint8_t paletteOfCode(uint32_t code) {
  uint8_t list[kUserColorCount];
  UserColorsGet(list);
  return list[code & 7];
}
uint32_t lineCode(unsigned style) { return style > kLineStyleHighest ? 1 : style; }

struct PackCache {
  bool enabled = false, valid = false;
  uint32_t a = 0, b = 0;
  StyleRecord data{}, keep{};
  int result = 0;
};
PackCache g_cache;

// The font of the change: the slot's font with the bold and italic of the
// word; a colour of its own only when the word names one, which may add a
// font to the table.
int fontOfPacked(uint32_t a, uint32_t b, unsigned* id) {
  const unsigned slot = a & kPackSlot;
  *id = slot | (a & kPackBold) | (a & kPackItalic);
  const uint32_t code = (a >> kPackTextColourShift) & 7;
  if (!(b & (7u << kPackTextColourShift)) || code == kPackColourDefault) return 0;
  const FontDescription* base = CurrentFormatSet != nullptr ? FontRecordById(int(slot)) : nullptr;
  if (base == nullptr) return 0;
  FontDescription f = *base;
  f.style = uint8_t(f.style & ~(kFontBold | kFontItalic));
  if (a & kPackBold) f.style |= kFontBold;
  if (a & kPackItalic) f.style |= kFontItalic;
  f.underlineStyle = paletteOfCode(code);
  const int n = FontFindOrAdd(&f, true);
  if (n < 0) return kErrFontTableFull;
  *id = unsigned(n) & kStyleFontMask;
  return 0;
}

void setBits(StyleRecord* data, StyleRecord* keep, int byte, uint8_t mask, uint8_t value) {
  keep->b[byte] = uint8_t(keep->b[byte] & ~mask);
  data->b[byte] = uint8_t((data->b[byte] & ~mask) | (value & mask));
}

int fromPacked(uint32_t a, uint32_t b, StyleRecord* data, StyleRecord* keep) {
  std::memset(data->b, 0, sizeof data->b);
  std::memset(keep->b, 0xFF, sizeof keep->b);
  if (b & kPackFontFields) {
    unsigned id = 0;
    if (const int e = fontOfPacked(a, b, &id); e != 0) return e;
    setBits(data, keep, 0, 0xFF, uint8_t(id));
    setBits(data, keep, 1, 0x0F, uint8_t(id >> 8));
  }
  if (b & (3u << kPackUnderlineShift))
    setBits(data, keep, 1, uint8_t(kStyleUnderlineMask >> 8),
            uint8_t(((a >> kPackUnderlineShift) & 3) << (kStyleUnderlineShift - 8)));
  if (b & kPackFlagByte11) setBits(data, keep, 11, kByte11Flag, (a & kPackFlagByte11) ? kByte11Flag : 0);
  if (b & kPackNegativeRed) setBits(data, keep, 6, kFlagsNegativeRed, (a & kPackNegativeRed) ? kFlagsNegativeRed : 0);
  if (b & kPackShadow) setBits(data, keep, 6, kFlagsShadow, (a & kPackShadow) ? kFlagsShadow : 0);
  if (b & kPackTextRange) setBits(data, keep, 6, kFlagsTextRange, (a & kPackTextRange) ? kFlagsTextRange : 0);
  if (b & (7u << kPackBackgroundShift)) {
    const uint32_t code = (a >> kPackBackgroundShift) & 7;
    const bool own = code != kPackColourDefault;
    setBits(data, keep, 3, 0xFF, own ? paletteOfCode(code) : 0);
    setBits(data, keep, 4, kShadeBackgroundSet, own ? kShadeBackgroundSet : 0);
  }
  if (b & (3u << kPackShadeShift)) {
    const uint32_t shade = (a >> kPackShadeShift) & 3;
    const uint8_t pattern = shades().pattern[shade];
    setBits(data, keep, 4, uint8_t(0xFC | kShadePatternSet),
            uint8_t((pattern << kShadePatternShift) | (shade != 0 ? kShadePatternSet : 0)));
    setBits(data, keep, 2, 0xFF, shade != 0 ? kPaletteDefaultText : 0);
  }
  struct Line {
    int shift, byte;
    uint8_t mask;
    int at;
  } lines[] = {{kPackBottomShift, 9, 0x3C, 2}, {kPackTopShift, 10, 0x0F, 0}, {kPackRightShift, 10, 0xF0, 4},
               {kPackLeftShift, 11, 0x0F, 0}};
  for (const Line& l : lines)
    if (b & (3u << l.shift)) setBits(data, keep, l.byte, l.mask, uint8_t(((a >> l.shift) & 3) << l.at));
  return 0;
}

}  // namespace

uint32_t CellAttrPack(const StyleRecord& s) {
  const unsigned word0 = unsigned(s.b[0] | (s.b[1] << 8));
  const unsigned font = word0 & kStyleFontMask;
  const FontDescription* f = CurrentFormatSet != nullptr ? FontRecordById(int(font)) : nullptr;
  uint32_t p = 0;
  if (font >= kFontVariantFirst && font <= kFontVariantLast) {
    p |= font & kPackFontNumber;
    if (font & kFontItalicBitId) p |= kPackItalic;
  } else if (font >= unsigned(kFontFirstFree) && f != nullptr) {
    if (f->style & kFontBold) p |= kPackBold;
    if (f->style & kFontItalic) p |= kPackItalic;
  }
  p |= ((word0 & kStyleUnderlineMask) >> kStyleUnderlineShift) << kPackUnderlineShift;
  if (f != nullptr && f->underlineStyle != 0) p |= colourCode(f->underlineStyle, SheetTextColor()) << kPackTextColourShift;
  if (s.b[11] & kByte11Flag) p |= kPackFlagByte11;
  if (s.b[6] & kFlagsNegativeRed) p |= kPackNegativeRed;
  if (s.b[4] & kShadeBackgroundSet) p |= backgroundCode(s.b[3]) << kPackBackgroundShift;
  // The shading is the pattern drawn in its own colour over the background.
  if (s.b[4] & kShadePatternSet) p |= uint32_t(shades().ofPattern[s.b[4] >> kShadePatternShift]) << kPackShadeShift;
  if (s.b[6] & kFlagsShadow) p |= kPackShadow;
  if (s.b[6] & kFlagsTextRange) p |= kPackTextRange;
  p |= lineCode((s.b[9] >> 2) & 0x0F) << kPackBottomShift;
  p |= lineCode(s.b[10] & 0x0F) << kPackTopShift;
  p |= lineCode(s.b[10] >> 4) << kPackRightShift;
  p |= lineCode(s.b[11] & 0x0F) << kPackLeftShift;
  return p;
}

int CellStyleFromPacked(uint32_t value, uint32_t change, StyleRecord* data, StyleRecord* keep) {
  StyleRecord d{}, k{};
  if (g_cache.enabled && g_cache.valid && g_cache.a == value && g_cache.b == change) {
    d = g_cache.data;
    k = g_cache.keep;
  } else {
    const int e = fromPacked(value, change, &d, &k);
    if (e != 0) return e;
    if (g_cache.enabled) g_cache = PackCache{true, true, value, change, d, k, 0};
  }
  if (data != nullptr) *data = d;
  if (keep != nullptr) *keep = k;
  return 0;
}

void PackCacheReset() { g_cache.valid = false; }
void PackCacheEnable(int on) {
  g_cache.enabled = on != 0;
  g_cache.valid = false;
}

uint32_t CellFontIdGet(int column, int row) {
  const int sheet = WorkSheetNumber();
  if (sheet < 0 || column < 0 || column >= kColumnCount || row < 0 || row >= kRowCount) return 0;
  StyleRecord s{};
  CellStyleRecordGet(sheet, unsigned(row), unsigned(column), &s);
  return CellAttrPack(s);
}
