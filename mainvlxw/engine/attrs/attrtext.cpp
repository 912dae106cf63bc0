// The format indicator of the control panel: a cell's format in a few
// characters, and its protection.
#include <cstring>

#include "attrs_internal.h"
#include "attrstore.h"
#include "ritext.h"

using namespace attrs;

namespace {
constexpr uint16_t kTextProtected = 1812;
constexpr uint16_t kTextKindLetters = 1813;
constexpr uint16_t kTextSpecialCodes = 1814;
constexpr uint16_t kTextUnprotected = 1815;
constexpr uint16_t kTextModifier8 = 1816;
constexpr uint16_t kTextModifier9 = 1817;
constexpr uint32_t kOwnCodeShown = 0x80000000u;   // bit 31
constexpr uint32_t kModifier8 = 0x100, kModifier9 = 0x200;

struct Out {
  char* p;
  char* end;
  void put(char c) {
    if (p < end) *p++ = c;
  }
  void put(const char* t) {
    for (; t != nullptr && *t != 0; ++t) put(*t);
  }
};

// A text's character at a place, 0 past its end.
char CharOf(uint16_t id, unsigned at) {
  const char* t = TextById(id);
  if (t == nullptr || std::strlen(t) <= at) return 0;
  return t[at];
}

void Describe(uint32_t word, Out& o) {
  const unsigned code = word & kAttrFormatMask;
  if ((code & 0x70) == 0x70) {
    const unsigned at = 2 * (code - 0x70);
    if (char c = CharOf(kTextSpecialCodes, at); c != 0 && c != ' ') o.put(c);
    if (char c = CharOf(kTextSpecialCodes, at + 1); c != 0 && c != ' ') o.put(c);
  } else {
    if (char c = CharOf(kTextKindLetters, (code >> 4) & 7); c != 0) o.put(c);
    const unsigned places = code & 0x0F;
    if (places >= 10) {
      o.put('1');
      o.put(char('0' + places - 10));
    } else {
      o.put(char('0' + places));
    }
  }
  if (word & kModifier8) o.put(TextById(kTextModifier8));
  if (word & kModifier9) o.put(TextById(kTextModifier9));
}

// The word whose code the indicator shows: the cell's own when it has a
// format of its own, else the sheet default's with the cell's modifiers.
bool OwnFormat(CellAddr a, uint32_t* shown) {
  const uint32_t w = CellAttrWordResolved(a);
  if ((w & kAttrFormatMask) != kAttrSheetDefaultCode || (w & kAttrFormatBits) || (w & kOwnCodeShown)) {
    *shown = w;
    return true;
  }
  *shown = (SheetDefaultAttrGet(int(CellAddrSheet(a))) & ~kAttrModifiers) | (w & kAttrModifiers);
  return false;
}
}  // namespace

int CellFormatText(CellAddr a, char* out) {
  Out o{out, out + kFormatIndicatorMax - 1};
  uint32_t shown = 0;
  OwnFormat(a, &shown);
  Describe(shown, o);
  *o.p = 0;
  return int(o.p - out);
}

int CellStatusText(CellAddr a, char* out) {
  Out o{out, out + kFormatIndicatorMax - 1};
  uint32_t shown = 0;
  if (OwnFormat(a, &shown)) {
    o.put('(');
    Describe(shown, o);
    o.put(')');
    o.put(' ');
  }
  uint32_t raw = 0;
  CellAttrWordsRead(a, 1, &raw);
  const bool sheetProtected = SheetDefaultAttrGet(int(CellAddrSheet(a))) & kAttrProtected;
  if (!(raw & kAttrProtected)) o.put(TextById(kTextUnprotected));
  else if (sheetProtected) o.put(TextById(kTextProtected));
  *o.p = 0;
  return int(o.p - out);
}
