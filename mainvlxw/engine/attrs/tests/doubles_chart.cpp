// Test doubles of the chart layer, whose owner sits above this library: its
// own tests link without it. No chart takes a sub-record.
#include "chartnamed.h"
#include "standin.h"

VLX_TEST_DOUBLE int ChartSubRecordRead(const uint8_t*, uint16_t) { return 0; }

#include <cstring>

#include "drawobj.h"

// The selected object's font as a test sets it: face, size, styled, bold,
// italic and underline by their types, and its line and fill bytes;
// without them no object answers.
struct AttrTestObjectFont {
  bool set;
  char face[32];
  int16_t words[9];
  bool attrsSet;
  int16_t attrs[9];   // the line and fill bytes and the arrowheads
};
AttrTestObjectFont g_attrTestObjectFont{};
VLX_TEST_DOUBLE int DrawPropertyGet(uint32_t property, void* out) {
  const AttrTestObjectFont& f = g_attrTestObjectFont;
  if ((property >> 16) == kDrawPropertyAttrs) {
    if (!f.attrsSet || (property & 0xFFFF) >= 9) return 1;
    std::memcpy(out, &f.attrs[property & 0xFFFF], sizeof(int16_t));
    return 0;
  }
  if (!f.set || (property >> 16) != kDrawPropertyFont || (property & 0xFFFF) >= 9) return 1;
  if ((property & 0xFFFF) == 0) std::memcpy(out, f.face, std::strlen(f.face) + 1);
  else std::memcpy(out, &f.words[property & 0xFFFF], sizeof(int16_t));
  return 0;
}
