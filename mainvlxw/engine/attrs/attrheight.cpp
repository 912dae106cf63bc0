// Row heights as the store keeps them in each row's header.
#include "attrs_internal.h"

using namespace attrs;

uint16_t RowHeightGet(int sheet, int row) {
  EnsureReady();
  if (row < 0 || row >= kAttrRows || sheet < 0 || sheet >= kAttrSheets) {
    g_attrs.secondValue = g_attrs.defaultSecond;
    return g_attrs.defaultHeight;
  }
  const AttrRow* r = CellAttrRowSelect(sheet, unsigned(row));
  uint16_t h = r->height == 0xFFFF ? g_attrs.defaultHeight : r->height;
  uint16_t excess = 0;
  // A stored height above 255 is capped, and what it loses comes off the second value too: 300
  // answers 255, with the second value lowered by 45.
  if (h >= 256 && h <= 0x80FE) {
    excess = uint16_t(h - 255);
    h = 255;
  }
  g_attrs.secondValue = r->second == 0xFFFF ? g_attrs.defaultSecond : uint16_t(r->second - excess);
  // The top four bits carry row flags beside the height. Flag 0x02 is inverted, so 0x8000 means
  // that it is clear.
  if (!(r->flags & 0x02)) h |= 0x8000;
  if (r->flags & 0x04) h |= 0x1000;
  if (r->flags & 0x10) h |= 0x4000;
  if (r->flags & 0x08) h |= 0x2000;
  return h;
}
// Each RowHeightGet overwrites this value, so read it straight after the call it belongs to.
uint16_t RowHeightSecondValue() { return g_attrs.secondValue; }

const uint8_t* RowHeightBlock(int sheet, unsigned row) {
  if (row >= kAttrRows) return nullptr;
  static_assert(offsetof(AttrRow, second) == offsetof(AttrRow, height) + 2 &&
                    offsetof(AttrRow, flags) == offsetof(AttrRow, height) + 4 &&
                    offsetof(AttrRow, spare) == offsetof(AttrRow, height) + 5,
                "the row header's height fields lie together");
  return reinterpret_cast<const uint8_t*>(&CellAttrRowSelect(sheet, row)->height);
}

