// A font number becomes a selected GDI font: the variant from the number's
// bits, the escapement from the drawing's transform, the GDI font cache of
// the format set (32 fonts, most recently used last), and the fallbacks to
// the plain variant and the default font.
#include <algorithm>
#include <cstring>

#include "cellmetrics.h"
#include "devops.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "dispsvc.h"
#include "view.h"

namespace {

HFONT g_selected = 0;

uint16_t faceSum(const char* face) {
  uint16_t s = 0;
  for (int i = 0; i < 32 && face[i]; ++i) s = uint16_t(s + uint8_t(face[i]));
  return s;
}

int variantOf(int number, const FontDescription* r, uint8_t overrides) {
  int v = 0;
  if (number < kFontFirstFree) {
    if (number & kFontBoldBit) v |= kFontBold;
    if (number & kFontItalicBit) v |= kFontItalic;
  } else {
    v = r->style & (kFontBold | kFontItalic);
  }
  return v | (overrides & (kFontBold | kFontItalic));
}

int16_t transformEscapement() {
  const GraphicsState& g = Graphics();
  if (g.kind == kKindIdentityScale && g.tx == 0 && g.ty == 0) return 0;
  if (g.b == 0 && g.c == 0 && g.a > 0) return 0;
  int16_t x = int16_t(std::clamp<int32_t>(g.a >> 4, -32767, 32767));
  int16_t y = int16_t(std::clamp<int32_t>(-(g.c >> 4), -32767, 32767));
  return int16_t(AngleOfVector(x, y) % 3600);
}

// On the screen a cell's font is made at the zoom of the pane it is drawn
// in, as its row heights are; a printer's and a metafile's at their own
// resolution.
int16_t deviceZoom() {
  if (!DeviceIsScreen() || DeviceIsPrinter() || DeviceIsMetafile()) return 0;
  return ZoomUnitsGet().rowUnit;
}

// Finds or makes the GDI font of (base number, variant, escapement).
HFONT cachedFont(FormatSet* t, int base, const FontDescription* r, int variant, int16_t escapement) {
  uint16_t sum = faceSum(r->face);
  const int16_t zoom = deviceZoom();
  for (int i = FontSetStateOf(t)->cacheCount - 1; i >= 0; --i) {
    FontCacheEntry e = FontSetStateOf(t)->cache[i];
    if (e.number != base || e.variant != variant || e.size != r->size || e.escapement != escapement ||
        e.orientation != r->orientation || e.zoom != zoom || e.faceSum != sum ||
        std::strncmp(e.face, r->face, 32) != 0)
      continue;
    std::memmove(&FontSetStateOf(t)->cache[i], &FontSetStateOf(t)->cache[i + 1], sizeof(FontCacheEntry) * size_t(FontSetStateOf(t)->cacheCount - i - 1));
    FontSetStateOf(t)->cache[FontSetStateOf(t)->cacheCount - 1] = e;
    return e.font;
  }
  FontDescription desc = *r;
  desc.style = uint8_t((desc.style & ~(kFontBold | kFontItalic)) | variant);
  desc.escapement = int16_t(desc.escapement + escapement);
  desc.orientation = int16_t(desc.orientation + escapement);
  int failed = 0;
  HFONT f = FontCreateZoomed(&desc, Device().dc, zoom, &failed);
  if (failed || !f) return 0;
  if (FontSetStateOf(t)->cacheCount == kFontCacheSize) {
    HFONT oldest = FontSetStateOf(t)->cache[0].font;
    if (oldest && oldest == g_selected) FontSelectionDrop();  // a selected font cannot be deleted
    if (oldest) DeleteObject(oldest);
    std::memmove(&FontSetStateOf(t)->cache[0], &FontSetStateOf(t)->cache[1], sizeof(FontCacheEntry) * (kFontCacheSize - 1));
    --FontSetStateOf(t)->cacheCount;
  }
  FontCacheEntry& e = FontSetStateOf(t)->cache[FontSetStateOf(t)->cacheCount++];
  e.font = f;
  e.number = int16_t(base);
  e.size = r->size;
  e.escapement = escapement;
  e.orientation = r->orientation;
  e.variant = int16_t(variant);
  e.zoom = zoom;
  std::memcpy(e.face, r->face, 32);
  e.faceSum = sum;
  return f;
}

void fillMetrics(CellFontMetrics* m) {
  if (!m) return;
  TEXTMETRIC tm{};
  if (Device().dc && GetTextMetrics(Device().dc, &tm)) {
    m->height = int16_t(tm.tmHeight + tm.tmExternalLeading);
    m->ascent = tm.tmAscent;
    m->avgWidth = tm.tmAveCharWidth;
  } else {
    *m = CellFontMetrics{0, 0, 0};
  }
}

bool selectFont(HFONT f) {
  DeviceState& d = Device();
  if (!d.dc || !f) return false;
  if (f == g_selected) return true;
  if (!SelectObject(d.dc, f)) return false;
  g_selected = f;
  return true;
}

}  // namespace

void FontSelectionDrop() {
  DeviceState& d = Device();
  if (d.dc && g_selected) SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
  g_selected = 0;
  d.fontRecord = nullptr;
  d.fontNumber = kFontNone;
}

void FontCacheInvalidate(FormatSet* t, int number) {
  if (!t) return;
  for (int i = 0; i < FontSetStateOf(t)->cacheCount; ++i) {
    FontCacheEntry& e = FontSetStateOf(t)->cache[i];
    if (e.number != number) continue;
    if (e.font && e.font == g_selected) FontSelectionDrop();
    if (e.font) DeleteObject(e.font);
    e.font = 0;
    e.number = kFontCacheInvalid;
  }
}

int16_t CellFontSelect(int16_t number, CellFontMetrics* metrics, uint8_t overrides) {
  DeviceState& d = Device();
  int16_t previous = int16_t(d.fontNumber);
  FormatSet* t = CurrentFormatSet;
  if (!t || number < 0) {
    // A stock font is the same whether a format set is loaded or not: the
    // frame's letters keep the fixed font while its numbers keep the system
    // one.
    int16_t stock = number == kFontStockFixed ? kFontStockFixed : kFontStockSystem;
    HFONT f = static_cast<HFONT>(GetStockObject(stock == kFontStockFixed ? SYSTEM_FIXED_FONT : SYSTEM_FONT));
    if (f && selectFont(f)) {
      d.fontRecord = nullptr;
      d.fontNumber = uint16_t(stock);
    }
    fillMetrics(metrics);
    return previous;
  }
  const FontDescription* r = FontRecordIn(t, number);
  int base = number < kFontFirstFree ? (number & 7) : number;
  if (!r) r = FontRecordIn(t, 0), base = 0;
  if (!r) {
    fillMetrics(metrics);
    return previous;
  }
  int variant = variantOf(number, r, overrides);
  int16_t escapement = transformEscapement();
  HFONT f = cachedFont(t, base, r, variant, escapement);
  if (!f && variant) f = cachedFont(t, base, r, 0, escapement);
  if (!f && FontRecordIn(t, 0)) {
    r = FontRecordIn(t, 0);
    base = 0;
    f = cachedFont(t, 0, r, 0, escapement);
  }
  if (!f || !selectFont(f)) {
    const FontDescription* def = FontRecordIn(t, 0);
    HFONT fd = def ? cachedFont(t, 0, def, 0, 0) : 0;
    if (!fd || !selectFont(fd)) {
      selectFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
      d.fontRecord = nullptr;
      d.fontNumber = uint16_t(kFontStockSystem);
      fillMetrics(metrics);
      return previous;
    }
    r = def;
    number = 0;
  }
  d.fontRecord = r;
  d.fontNumber = uint16_t(number);
  fillMetrics(metrics);
  return previous;
}

const FontDescription* CurrentCellFontRecord() { return static_cast<const FontDescription*>(Device().fontRecord); }

void FontDeselect() { CellFontSelect(kFontStockSystem, nullptr, 0); }

void FontCacheReset() {
  DeviceState& d = Device();
  if (d.dc) SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
  g_selected = 0;
  d.fontRecord = nullptr;
  d.fontNumber = kFontNone;
  FormatSet* t = CurrentFormatSet;
  if (!t) return;
  for (int i = 0; i < FontSetStateOf(t)->cacheCount; ++i)
    if (FontSetStateOf(t)->cache[i].font) DeleteObject(FontSetStateOf(t)->cache[i].font);
  FontSetStateOf(t)->cacheCount = 0;
}

void FontInfoFill(FontInfo* info) {
  const FontDescription* r = FontRecordById(info->number);
  int16_t size = r ? r->size : 12;
  info->lineSpacing = int16_t(size * 6 / 5);
  int16_t previous = CellFontSelect(info->number, nullptr, 0);
  TEXTMETRIC tm{};
  if (Device().dc && GetTextMetrics(Device().dc, &tm)) {
    info->ascent = tm.tmAscent;
    info->descent = tm.tmDescent;
    info->halfAverage = int16_t(tm.tmAveCharWidth / 2);
    info->extra = tm.tmExternalLeading;
  } else {
    info->ascent = info->descent = info->halfAverage = info->extra = 0;
  }
  if (previous != int16_t(kFontNone)) CellFontSelect(previous, nullptr, 0);
}

HFONT CellEditFont(int16_t number, int* stock) {
  FormatSet* t = CurrentFormatSet;
  const FontDescription* r = FontRecordIn(t, number);
  if (stock) *stock = 0;
  if (r) {
    // Made as the painter makes the cell's font on the screen (at the
    // window's zoom), so that the text does not change size when the entry
    // opens; unrotated, and the caller's to delete.
    FontDescription desc = *r;
    desc.style = uint8_t((desc.style & ~(kFontBold | kFontItalic)) | variantOf(number, r, 0));
    desc.escapement = desc.orientation = 0;
    int failed = 0;
    HFONT f = FontCreateZoomed(&desc, Device().dc, ZoomUnitsGet().rowUnit, &failed);
    if (f && !failed) return f;
  }
  if (stock) *stock = 1;
  return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}
