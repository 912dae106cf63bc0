// The attribute store's services for add-ins and the data retriever: a
// cell's word, style and font read together, an attribute word made from a
// style and a font (and laid on a range), a word's font. The routines are
// reached by their host-service numbers.
#include <cstring>

#include "attrs_internal.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "hostgate.h"
#include "hs_engine.h"
#include "msgnum.h"
#include "openfile.h"

using namespace attrs;

namespace {

constexpr uint16_t kMakeApply = 0x01, kMakeWithUndo = 0x02;
constexpr uint32_t kWordLowBits = 0x7FF;   // format, protection, modifiers and the bit kept with them
constexpr uint16_t kStyleRecordSize = kStyleRecordBytes, kFontRecordSize = sizeof(FontDescription);
constexpr uint16_t kFixedApply = kMakeApply | kMakeWithUndo;

int16_t fileOfRange(const RangeDesc* range) {
  return range && range->type == kRangeDescType ? FileBySheet(int(CellAddrSheet(range->start))) : int16_t(-1);
}

FormatSet* fontsOf(int16_t file) {
  FormatSet* set = file >= 0 ? FileFormatSet(file) : nullptr;
  return set ? set : CurrentFormatSet;
}

int rangeApplyStyle(const RangeDesc* range, const StyleRecord* keep, const StyleRecord* set) {
  if (!keep || !set) return kMsgRangeExpected;
  return RangeApplyStyle(range, *keep, *set);
}

int attrApplyForStyle(const RangeDesc* range, uint32_t* word, StyleRecord* style, const FontDescription* font) {
  return AttrMakeForStyle(range, word, style, font, kFixedApply);
}

// Add-ins number the strips of service 411 their own way: 0 one cell, 1
// along the row, 2 down the column. The engine's kinds are kept for its own
// callers.
constexpr int kStripOneCell = 0, kStripAlongRow = 1, kStripDownColumn = 2;
int attrStripReadService(CellAddr a, uint16_t count, uint32_t* out, int16_t kind) {
  if (!out) return kMsgRangeExpected;
  switch (kind) {
    case kStripOneCell: return count ? AttrStripRead(a, 1, out, kAttrStripRow) : 0;
    case kStripAlongRow: return AttrStripRead(a, count, out, kAttrStripRow);
    case kStripDownColumn: return AttrStripRead(a, count, out, kAttrStripColumn);
    default: return kMsgRangeExpected;
  }
}

}  // namespace

int AttrMakeForStyle(const RangeDesc* range, uint32_t* word, StyleRecord* style, const FontDescription* font,
                     uint16_t flags) {
  if (!word || !style) return kMsgRangeExpected;
  const int16_t file = fileOfRange(range);
  if (file < 0) return kMsgRangeExpected;
  // The font takes its number in the file's font table, the record its id
  // in the file's style table.
  if (font) {
    const int n = FontFindOrAddIn(fontsOf(file), font, false);
    if (n < 0) return msg::kOutOfMemory;
    style->b[0] = uint8_t(n);
    style->b[1] = uint8_t((style->b[1] & 0xF0) | ((unsigned(n) >> 8) & 0x0F));
  }
  StyleTable* table = SheetFormatTableMade(int(CellAddrSheet(range->start)));
  if (!table) return msg::kOutOfMemory;
  uint16_t id = 0;
  if (int e = StyleFindOrAdd(table, *style, &id)) return e;
  *word = id ? (*word & ~kAttrStyleField) | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet
             : (*word & ~(kAttrStyleField | kAttrStyleSet));
  if (!(flags & kMakeApply)) return 0;
  const int withUndo = (flags & kMakeWithUndo) ? 1 : 0;
  if (int e = RangeChangeAttrsEx(range, kWordLowBits, *word, withUndo)) return e;
  const StyleRecord keep{};
  return RangeApplyStyleEx(range, keep, *style, withUndo);
}

int CellStyleAndFont(CellAddr a, int resolved, uint32_t* word, const StyleRecord** style,
                     const FontDescription** font, uint16_t* sizes) {
  const int sheet = int(CellAddrSheet(a));
  uint32_t w = kAttrUnformatted;
  if (resolved) w = CellAttrWordResolved(a);
  else CellAttrWordsRead(a, 1, &w);
  if (word) *word = w;
  const StyleRecord* r = StyleRecordById(SheetFormatTable(sheet), (w & kAttrStyleField) >> kAttrStyleShift);
  if (style) *style = r;
  if (font) *font = FontRecordIn(fontsOf(FileBySheet(sheet)), int(StyleFontId(*r)));
  if (sizes) {
    sizes[0] = kStyleRecordSize;
    sizes[1] = kFontRecordSize;
  }
  return 0;
}

uint16_t AttrFontGet(int16_t sheet, uint32_t word) {
  const unsigned id = (word & kAttrStyleField) >> kAttrStyleShift;
  StyleTable* t = sheet >= 0 ? SheetFormatTable(sheet) : nullptr;
  if (!t || id == 0) return 0;
  StyleMarkUsed(t, id);
  return uint16_t(StyleFontId(*StyleRecordById(t, id)));
}

void AttrServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kRangeChangeAttrs, HostService<&RangeChangeAttrs>},
      {hs::kRangeApplyStyle, HostService<&rangeApplyStyle>},
      {hs::kAttrMakeForStyle, HostService<&AttrMakeForStyle>},
      {hs::kAttrApplyForStyle, HostService<&attrApplyForStyle>},
      {hs::kCellStyleAndFont, HostService<&CellStyleAndFont>},
      {hs::kAttrFontGet, HostService<&AttrFontGet>},
      {hs::kCellStyleRecordGet, HostService<&CellStyleRecordGet>},
      {hs::kCellCheckProtected, HostService<&CellCheckProtected>},
      {hs::kAttrStripRead, HostService<&attrStripReadService>},
      {hs::kRangeApplyFontChange, HostService<&RangeApplyFontChange>},
  };
  HostServicesRegister(services);
}
