// The style keywords of CELL and CELLPOINTER: the cell's style record (its
// font, colours, border lines, alignment and flags) and its font's entry
// of the format set's font table.
#include "atfunc_lookup.h"
#include "atlookup_internal.h"
#include "attrstore.h"
#include "fmtfont.h"
#include "fonttable.h"
#include "valstack.h"

namespace {

// A 9-bit colour value is set when its bit 8 (in byte 4) is.
bool ColourSet(const StyleRecord& r, int bit8) { return ((r.b[4] >> bit8) & 1) != 0; }

unsigned Word(const StyleRecord& r, int at) { return unsigned(r.b[at] | (r.b[at + 1] << 8)); }

// The alignment as the keyword numbers it: right and centre, and the two
// spread forms, trade places.
constexpr int8_t kAlignmentNumber[8] = {0, 1, 3, 2, 5, 4, 6, 7};

void StyleAttribute(int index, CellAddr a) {
  StyleRecord r{};
  CellStyleRecordGet(int(CellAddrSheet(a)), CellAddrRow(a), CellAddrColumn(a), &r);
  const unsigned fontId = StyleFontId(r);
  // Built-in faces below 32 have no entry of the font table.
  const FontDescription* font = fontId >= 32 ? FontRecordById(int(fontId)) : nullptr;
  if (index == 0) {
    VsPushStringCopy(font != nullptr ? font->face : "");
    return;
  }
  VsPushLong(atlookup::StyleKeywordValue(index, r, font));
}

}  // namespace

namespace atlookup {

int32_t StyleKeywordValue(int index, const StyleRecord& r, const FontDescription* font) {
  const unsigned fontId = StyleFontId(r);
  int32_t v = 0;
  switch (index) {
    case 1: v = font != nullptr ? (font->size > font->secondSize ? font->size : font->secondSize) : 0; break;
    case 2:
    case 3:
      // The two face attributes: bits 3 and 4 of a built-in face's id, the
      // style bits of a font table entry.
      if (fontId < 32) v = (fontId >> (index == 2 ? 3 : 4)) & 1;
      else if (font != nullptr) v = (font->style & (index == 2 ? kFontBold : kFontItalic)) ? 1 : 0;
      break;
    case 4: v = int32_t((Word(r, 0) >> 13) & 3); break;
    case 5: v = font != nullptr ? font->pitchFamily : 0; break;
    case 6: v = ColourSet(r, 0) ? r.b[3] : 0; break;
    case 7:
    case 22: v = (r.b[4] >> 2) & 0x3F; break;
    case 8: v = ColourSet(r, 1) ? r.b[2] : 255; break;
    case 9: v = r.b[11] & 0x0F; break;
    case 10: v = (r.b[10] >> 4) & 0x0F; break;
    case 11: v = r.b[10] & 0x0F; break;
    case 12: v = (r.b[9] >> 2) & 0x0F; break;
    case 13: v = int32_t((Word(r, 8) >> 5) & 0x1F); break;
    case 14: v = int32_t(Word(r, 8) & 0x1F); break;
    case 15: v = (r.b[7] >> 2) & 0x1F; break;
    case 16: v = int32_t((Word(r, 6) >> 5) & 0x1F); break;
    case 17: v = kAlignmentNumber[(r.b[5] >> 2) & 7]; break;
    case 18: v = r.b[5] & 3; break;
    case 19: v = (r.b[6] >> 3) & 1; break;
    case 20:
    case 21: v = r.b[6] & 1; break;
    default: v = 0; break;
  }
  return v;
}

}  // namespace atlookup

void AtFnStyleKeywordsRegister() { g_atFnStyleAttribute = StyleAttribute; }
