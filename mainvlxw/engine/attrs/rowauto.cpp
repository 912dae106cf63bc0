// The automatic row height: a row is as high as the largest font of its
// styles, and its second height is that less the largest descent.
#include <bitset>

#include "attrs_internal.h"
#include "fonttable.h"

using namespace attrs;

namespace {

constexpr uint16_t kHeightMax = 255;
constexpr uint8_t kStyleTallFlag = 0x01;    // byte 6 bit 0: counts as a large font
constexpr uint8_t kStyleRowFlag = 0x10;     // byte 6 bit 4: row flag bit 2
constexpr unsigned kFontIds = 4096;

struct Metrics {
  int16_t height, descent, third;
};

// The height, descent and third metric of a font of the current format
// set; false when the font cannot be had.
bool fontMetrics(unsigned font, Metrics* m) {
  if (!FontRecordById(int(font))) return false;
  FontInfo info{};
  info.number = int16_t(font);
  FontInfoFill(&info);
  m->height = info.lineSpacing;
  m->descent = info.descent;
  m->third = info.halfAverage;
  return true;
}

bool fontIsLarge(unsigned font) {
  const FontDescription* r = FontRecordById(int(font));
  return r && r->size > 31;
}

uint16_t effectiveHeight(uint16_t h) { return h == 0xFFFF ? g_attrs.defaultHeight : h; }

}  // namespace

void RowAutoHeight(const uint32_t* words, unsigned count, AttrScratchHeader* header) {
  EnsureReady();
  static std::bitset<kFontIds> seen;
  seen.reset();
  int16_t maxHeight = 0, maxDescent = 0, maxThird = 0;
  bool defaultFont = false, large = false, rowFlag = false;
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0 && words[i] == words[i - 1]) continue;
    static const StyleRecord kNone{};
    const unsigned id = (words[i] & kAttrStyleField) >> kAttrStyleShift;
    const StyleRecord* s = g_sheetStyleHook ? g_sheetStyleHook(g_attrs.currentSheet, id) : &kNone;
    const uint8_t b6 = s->b[6];
    if (b6 & kStyleRowFlag) rowFlag = true;
    const unsigned font = StyleFontId(*s);
    if (font == 0) {
      defaultFont = true;
      continue;
    }
    if (seen.test(font) && !(b6 & kStyleTallFlag)) continue;
    if ((b6 & kStyleTallFlag) || fontIsLarge(font)) {
      large = true;
    } else {
      Metrics m;
      if (!fontMetrics(font, &m)) {
        header->second = 0xFFFF;
        return;
      }
      if (m.height > maxHeight) maxHeight = m.height;
      if (m.descent > maxDescent) maxDescent = m.descent;
      if (m.third > maxThird) maxThird = m.third;
    }
    seen.set(font);
  }
  // The two flags are only ever added here: the height word and the window
  // layer clear them.
  if (rowFlag) header->flags |= kAttrRowStyleFlag;
  if (large) header->flags |= kAttrRowLargeFont;
  Metrics base{};
  if (defaultFont && !fontMetrics(0, &base)) {
    header->second = 0xFFFF;
    return;
  }
  if (header->flags & kAttrRowAutoHeight) {
    uint16_t h = maxHeight > 0 ? uint16_t(maxHeight > kHeightMax ? kHeightMax : maxHeight) : 0xFFFF;
    if (defaultFont && h != 0xFFFF && int16_t(h) < base.height) h = 0xFFFF;
    header->height = h;
  }
  if (defaultFont && base.descent > maxDescent) maxDescent = base.descent;
  header->second = header->height == 0xFFFF ? 0xFFFF : uint16_t(header->height - maxDescent);
}

void RowHeightRefresh(const uint32_t* words, unsigned count, int recompute) {
  EnsureReady();
  const uint16_t before = effectiveHeight(g_attrs.scratch.height);
  if (recompute == 1) RowAutoHeight(words, count, &g_attrs.scratch);
  if (effectiveHeight(g_attrs.scratch.height) != before) g_attrs.state |= kStateHeightsChanged;
}

bool AttrHeightsChangedTake() {
  const bool was = (g_attrs.state & kStateHeightsChanged) != 0;
  g_attrs.state = uint8_t(g_attrs.state & ~kStateHeightsChanged);
  return was;
}

