// The current output device: selection, set-up and tear-down for screen,
// printer and metafile targets, pens, brushes, clipping and the text colour.
#include <win/user.h>

#include <cstring>
#include <utility>
#include <new>

#include "devops.h"
#include "devops_internal.h"
#include "dispsvc.h"
#include "drawxform.h"
#include "fonttable.h"
#include "preview.h"
#include "printdev.h"

namespace {

// Keeps one current output device in g_dev, with the pen, brush and clip region it owns, and in
// g_attrs the attributes that decide how pen and brush are made. DeviceSelect switches devices: it
// tears the old one down, sets the new one up and hands back the set-up's error. PenApply,
// BrushApply, ClipRectApply and TextColorApply then bring the DC into line with what is wanted,
// and skip the GDI calls when a cached value already matches. Code that changes the DC behind
// these caches must call DeviceReset or clear the cached state.
DeviceState g_dev{};
DrawAttrs g_attrs{};
int g_saveDepth = 0;
int16_t g_charWidth = 8, g_rowHeight = 16;
bool g_metafileCompatible = false;
bool g_patternLines = false;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kClipMax = 32767;

// Skips a null handle and clears the variable passed in. Callers pass a local HGDIOBJ copy of a
// typed handle, so the field itself has to be cleared or replaced separately.
void deleteIfOwned(HGDIOBJ& obj) {
  if (obj) DeleteObject(obj);
  obj = 0;
}

}  // namespace

void PatternMemoryTemplate(uint8_t* m) {
  std::memset(m, 0, kPatternMemorySize);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 8;
  h.biHeight = 8;
  h.biPlanes = 1;
  h.biBitCount = 1;
  h.biCompression = BI_RGB;
  h.biClrUsed = 2;
  std::memcpy(m, &h, sizeof h);
}

DeviceState& Device() { return g_dev; }
DrawAttrs& DeviceAttrs() { return g_attrs; }

bool DeviceIsPrinter() { return (g_dev.mode & kModePrinter) != 0; }
bool DeviceIsScreen() { return (g_dev.mode & kModeScreenMask) != 0; }
bool DeviceIsMetafile() { return (g_dev.mode & kModeMetafile) != 0; }

void DeviceWindowMetricsSet(int16_t charWidth, int16_t rowHeight) {
  g_charWidth = charWidth;
  g_rowHeight = rowHeight;
}
void DeviceMetafileCompatibleSet(bool on) { g_metafileCompatible = on; }
void DevicePatternLinesSet(bool on) { g_patternLines = on; }
bool DevicePatternLines() { return g_patternLines; }
// Only the handle is kept, so the region must stay alive while it is set; tear-down does not
// delete it. ClipRectApply reads it for printers alone, which is why only a printer gets a pending
// clip here.
void DeviceExtraClipSet(HRGN rgn) {
  g_dev.extraClip = rgn;
  g_dev.clipPending = DeviceIsPrinter();
}

namespace {

// A screen showing a print preview: the preview's palette (the format set's)
// mapped to the screen's nearest colours, used when they all come out gray,
// and the preview's printer language.
PALETTEENTRY g_previewPalette[kPaletteSize];
// Keeps its last value after a preview ends; that does no harm because DeviceLineRgb asks for it
// on a screen only while grayPreview is set.
uint8_t g_previewLanguage = 0;

// The palette of a screen set up while a print preview owns it.
void previewPaletteApply(DeviceState& d) {
  d.grayPreview = false;
  if (DeviceIsPrinter() || DeviceIsMetafile() || !d.dc) return;
  d.palette = BuiltinPalette();
  const PreviewRecord* preview = PreviewRecordGet();
  if (!preview) return;
  const PALETTEENTRY* own = FormatSetPaletteCurrent();
  const PALETTEENTRY* in = own ? own : BuiltinPalette();
  g_previewLanguage = preview->language;
  // The map fills g_previewPalette in either case, but a result with any real colour in it is left
  // unused and the built-in palette stays.
  if (!PreviewPaletteMap(d.dc, in, g_previewPalette)) return;
  d.grayPreview = true;
  d.palette = preview->language == kPrinterPostScript ? in : g_previewPalette;
}

// The language the colour rules of lines read: the printer's, or on a
// screen the previewed printer's.
uint8_t lineLanguage(const DeviceState& d) { return DeviceIsPrinter() ? d.printerLanguage : g_previewLanguage; }

}  // namespace

void DrawAttrsReset() {
  // The values go to the fields by position, so a field added to or moved in DrawAttrs has to be
  // matched here.
  g_attrs = DrawAttrs{kPaletteWhite, kPaletteBlack, 2, kPaletteBlack, 1, 0, 0};
}

// Expects dc and mode to be in g_dev already. A missing clip region or pattern memory is reported
// only at the end, after everything else has been set up.
int DeviceSetUp() {
  DeviceState& d = g_dev;
  HDC dc = d.dc;
  d.clipRegion = CreateRectRgn(0, 0, kClipMax, kClipMax);
  // A cached rectangle of -1s differs from any clip with non-negative edges, so the next
  // ClipRectApply really sets the clip.
  for (int16_t& c : d.clipCache) c = -1;
  d.pen = CreatePen(PS_SOLID, 1, kBlack);
  d.penOwned = d.pen;
  d.penColor = kBlack;
  d.brush = CreateSolidBrush(kWhite);
  d.brushStyle = BS_SOLID;
  d.brushColor = kPaletteWhite;
  d.brushHatch = 0;
  d.brushRgbA = d.brushRgbB = kWhite;
  d.brushValid = false;
  d.patternInForce = 2;
  d.gradient = 0;
  d.scrollX = d.scrollY = 0;
  d.textColor = CLR_INVALID;

  HDC screen = GetDC(0);
  // A metafile target takes its resolution and colour counts from the screen.
  HDC ref = DeviceIsMetafile() ? screen : dc;
  d.dpiY = int16_t(GetDeviceCaps(ref, LOGPIXELSY));
  d.dpiX = int16_t(GetDeviceCaps(ref, LOGPIXELSX));
  d.screenDpiY = int16_t(GetDeviceCaps(screen, LOGPIXELSY));
  d.screenDpiX = int16_t(GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(0, screen);
  d.numColors = int16_t(GetDeviceCaps(ref, NUMCOLORS));
  d.planes = int16_t(GetDeviceCaps(ref, PLANES));
  d.mono = d.numColors < 4 ? 8 : 0;

  d.scaleShiftX = d.scaleShiftY = 0;
  d.printerLanguage = 0;
  d.clipPending = 0;
  if (DeviceIsPrinter()) {
    POINT shift{0, 0};
    // The factors are shift counts, not divisors: a shift of 1 halves a coordinate in
    // ClipRectApply. When the driver does not answer, both stay 0 and nothing is scaled.
    if (Escape(dc, GETSCALINGFACTOR, 0, nullptr, &shift) > 0) {
      d.scaleShiftX = int16_t(shift.x);
      d.scaleShiftY = int16_t(shift.y);
    }
    d.printerLanguage = uint8_t(PrinterLanguageOf(dc));
    d.clipPending = 1;
  }
  const PALETTEENTRY* own = DeviceIsPrinter() ? FormatSetPaletteCurrent() : nullptr;
  d.palette = own ? own : BuiltinPalette();
  previewPaletteApply(d);
  d.printerPatterns = DeviceIsPrinter();

  // A set-up again without a tear-down between (a page ended while no device
  // was current) keeps the block it has.
  if (!d.patternMemory) d.patternMemory = new (std::nothrow) uint8_t[kPatternMemorySize];
  if (d.patternMemory) PatternMemoryTemplate(d.patternMemory);
  // Must come after the pen and brush are made, since it selects them into the DC.
  DeviceReset();
  return (!d.clipRegion || !d.patternMemory) ? kErrNoMemory : 0;
}

// Needs the old dc still in g_dev. Stock objects are selected first because GDI does not delete a
// pen or brush properly while it is selected in a DC. The DC itself is not released here; that
// remains with whoever supplied it.
void DeviceTearDown() {
  DeviceState& d = g_dev;
  if (!d.dc) return;
  SelectClipRgn(d.dc, 0);
  HGDIOBJ rgn = d.clipRegion;
  deleteIfOwned(rgn);
  d.clipRegion = 0;
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
  // The next device starts with the system font: no cell font is in it.
  FontSelectionDrop();
  HGDIOBJ pen = d.penOwned, brush = d.brush, bmp = d.patternBitmap;
  deleteIfOwned(pen);
  deleteIfOwned(brush);
  deleteIfOwned(bmp);
  d.pen = d.penOwned = 0;
  d.brush = 0;
  d.patternBitmap = 0;
  delete[] d.patternMemory;
  d.patternMemory = nullptr;
  d.brushValid = false;
}

// Puts back into the DC the state that the caches describe, without making new objects: pen,
// brush, modes and black text. The clip is removed and its cache emptied, so the next drawing call
// sets it again.
void DeviceReset() {
  DeviceState& d = g_dev;
  if (!d.dc) return;
  SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
  // The cell font must be selected again, not taken as still in the device.
  FontSelectionDrop();
  SelectClipRgn(d.dc, 0);
  for (int16_t& c : d.clipCache) c = -1;
  if (d.pen) SelectObject(d.dc, d.pen);
  if (d.brush) SelectObject(d.dc, d.brush);
  SetBkMode(d.dc, TRANSPARENT);
  SetTextColor(d.dc, kBlack);
  d.textColor = kBlack;
  SetPolyFillMode(d.dc, WINDING);
  if (DeviceIsPrinter()) d.clipPending = 1;
}

// Selecting the DC already in use keeps its pen, brush and drawing attributes and only renews
// their selection. Another DC gets default attributes and a full set-up, and a null one just tears
// the old device down.
int DeviceSelect(HDC dc, uint16_t mode) {
  if (dc && dc == g_dev.dc) {
    g_dev.mode = mode;
    DeviceReset();
    // A preview that began or ended meanwhile changes the screen's palette.
    previewPaletteApply(g_dev);
    return 0;
  }
  if (g_dev.dc) DeviceTearDown();
  g_dev.dc = dc;
  g_dev.mode = mode;
  if (!dc) return 0;
  DrawAttrsReset();
  const int e = DeviceSetUp();
  // The cached fonts are made at the resolution of the device they were
  // made for: on a device of another one a printed page would get the
  // screen's sizes, and the screen the printer's.
  static int16_t fontsMadeAt = 0;
  if (e == 0) {
    // Going from a 96 dpi screen to a 600 dpi printer empties the font cache, and going back
    // empties it again; two devices of equal resolution share the fonts. The first device has
    // nothing to drop.
    if (fontsMadeAt != 0 && g_dev.dpiY != fontsMadeAt) FontCacheReset();
    fontsMadeAt = g_dev.dpiY;
  }
  return e;
}

void DeviceSelectionSave(DeviceSaveRec* s) {
  s->dc = g_dev.dc;
  s->mode = g_dev.mode;
  DrawingWindowSize(&s->windowWidth, &s->windowHeight);
  s->charWidth = g_charWidth;
  s->rowHeight = g_rowHeight;
  std::memcpy(s->drawingState, &Graphics(), sizeof s->drawingState);
  s->attrs = g_attrs;
  ++g_saveDepth;
}

// Only the outermost restore acts. After save A and save B, restoring B just lowers the depth from
// 2 to 1, and restoring A brings the depth to 0 and selects A's device, so nested users leave the
// device as it is between them.
int DeviceSelectionRestore(const DeviceSaveRec* s) {
  if (g_saveDepth > 0) --g_saveDepth;
  if (g_saveDepth > 0) return 0;
  // Comes before the other copies, because selecting another DC resets g_attrs and would wipe out
  // the restored attributes.
  int e = DeviceSelect(s->dc, s->mode);
  WindowSizeSet(s->windowWidth, s->windowHeight);
  g_charWidth = s->charWidth;
  g_rowHeight = s->rowHeight;
  std::memcpy(&Graphics(), s->drawingState, sizeof s->drawingState);
  g_attrs = s->attrs;
  // The next fill makes its brush anew instead of relying on a match with colours cached before
  // the restore.
  g_dev.brushValid = false;
  return e;
}

int DeviceSaveDepth() { return g_saveDepth; }

// ---------------------------------------------------------------- pens

COLORREF DeviceLineRgb() {
  const DeviceState& d = g_dev;
  ColorIndex c = ColorIndex(g_attrs.line);
  COLORREF rgb = ColorIndexRgb(c);
  bool reduce = d.mono || (d.grayPreview && lineLanguage(d) != kPrinterPostScript);
  // White keeps its colour, and the mask leaves flag bits out of the test. Any other line turns
  // black on a reduced screen; a printer without PostScript does so for language 1, or where the
  // nearest colour would be white and the line would vanish.
  if (reduce && (c & 255) != kPaletteWhite) {
    if (DeviceIsScreen()) return kBlack;
    if (DeviceIsPrinter() && d.printerLanguage != kPrinterPostScript &&
        (d.printerLanguage == 1 || (GetNearestColor(d.dc, rgb) & 0xFFFFFF) == kWhite))
      return kBlack;
  }
  return rgb;
}

void PenApply() {
  DeviceState& d = g_dev;
  if (!d.dc) return;
  COLORREF rgb = DeviceLineRgb();
  if (d.pen && rgb == d.penColor) return;
  HPEN pen = CreatePen(PS_SOLID, 1, rgb);
  // On failure the old pen and penColor both stay, so the next call tries again.
  if (!pen) return;
  // The new pen goes in before the old one is deleted, so that the deleted pen is no longer
  // selected.
  SelectObject(d.dc, pen);
  if (d.penOwned) DeleteObject(d.penOwned);
  d.pen = d.penOwned = pen;
  d.penColor = rgb;
}

// ---------------------------------------------------------------- brushes

void BrushColors(COLORREF* a, COLORREF* b) {
  *a = ColorIndexRgb(ColorIndex(g_attrs.background));
  *b = ColorIndexRgb(ColorIndex(g_attrs.fill));
  // Patterns 61 and 63 are 60 and 62 run the other way, which swapping the two end colours
  // achieves.
  if (g_dev.gradient && (g_attrs.pattern == 61 || g_attrs.pattern == 63)) std::swap(*a, *b);
}

// Pattern 1 is solid in a, 0 and 2 are solid in b; negative numbers are the bands of a gradient.
// The brush goes to the caller, which hands it on to BrushSelect.
HBRUSH PatternBrushCreate(int pattern, COLORREF a, COLORREF b) {
  DeviceState& d = g_dev;
  if (pattern >= 0 && pattern <= 2) return CreateSolidBrush(pattern == 1 ? a : b);
  // This brush holds no colours of its own: GDI takes them from the DC's text and background
  // colours at fill time, so the fill has to run under PrinterPatternColours.
  if (DeviceIsPrinter() && !d.mono && d.printerLanguage != kPrinterPostScript) {
    const uint8_t* bits = FillPatternBits(pattern, true);
    uint8_t rows[16];
    // Rows of a CreateBitmap bitmap are padded to 16 bits, so each pattern byte is followed by a
    // zero byte.
    for (int i = 0; i < 8; ++i) rows[2 * i] = bits[i], rows[2 * i + 1] = 0;
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, rows);
    if (!bmp) return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    HGDIOBJ old = d.patternBitmap;
    d.patternBitmap = bmp;
    deleteIfOwned(old);
    HBRUSH br = CreatePatternBrush(bmp);
    return br ? br : static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  if (!d.patternMemory) return CreateSolidBrush(b);
  uint8_t* m = d.patternMemory;
  RGBQUAD* colours = reinterpret_cast<RGBQUAD*>(m + sizeof(BITMAPINFOHEADER));
  // RGBQUAD stores blue first while a COLORREF has red in its low byte, hence the reversed order.
  colours[0] = RGBQUAD{GetBValue(a), GetGValue(a), GetRValue(a), 0};
  colours[1] = RGBQUAD{GetBValue(b), GetGValue(b), GetRValue(b), 0};
  const uint8_t* bits = FillPatternBits(pattern, d.printerPatterns);
  uint8_t* rows = m + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
  for (int i = 0; i < 8; ++i) {
    // Pattern row 0 lands at offset 28 of the 32 bytes. DIB rows are padded to four bytes, and
    // only the first holds pixels.
    uint8_t* row = rows + 4 * (7 - i);  // bottom-up
    row[0] = bits[i];
    row[1] = row[2] = row[3] = 0;
  }
  HBRUSH br = GdiCreateDIBPatternBrushPt(m, DIB_RGB_COLORS);
  return br ? br : CreateSolidBrush(b);
}

void BrushSelect(HBRUSH brush, int pattern) {
  DeviceState& d = g_dev;
  SelectObject(d.dc, brush);
  if (d.brush && d.brush != brush) DeleteObject(d.brush);
  d.brush = brush;
  d.brushStyle = int16_t(pattern >= 0 && pattern <= 2 ? BS_SOLID : BS_DIBPATTERN);
  d.brushColor = g_attrs.fill;
  d.brushHatch = int16_t(pattern);
  d.patternInForce = int16_t(pattern);
  bool follow = DeviceIsScreen() || (DeviceIsMetafile() && g_metafileCompatible);
  // Moves the pattern along with scrolled contents so that old and new areas join. The pattern
  // repeats every 8 pixels, so a scroll of 13 amounts to an origin of 5.
  if (follow && d.brushStyle != BS_SOLID) SetBrushOrg(d.dc, d.scrollX & 7, d.scrollY & 7);
}

void BrushApplyPattern(int pattern, COLORREF a, COLORREF b) {
  DeviceState& d = g_dev;
  // Besides pattern and colours brushValid must hold; ScrollRect clears it to force a new brush at
  // the moved origin.
  if (d.brushValid && d.patternInForce == pattern && d.brushRgbA == a && d.brushRgbB == b) return;
  HBRUSH br = PatternBrushCreate(pattern, a, b);
  if (!br) return;
  BrushSelect(br, pattern);
  d.brushRgbA = a;
  d.brushRgbB = b;
  d.brushValid = true;
}

void BrushApply() {
  COLORREF a, b;
  BrushColors(&a, &b);
  BrushApplyPattern(g_attrs.pattern, a, b);
}

// ---------------------------------------------------------------- clipping

void ClipRectApply() {
  DeviceState& d = g_dev;
  if (!d.dc || DeviceIsMetafile()) return;
  int16_t c[4];
  ClipGet(c);
  if (!d.clipPending && std::memcmp(c, d.clipCache, sizeof c) == 0) return;
  std::memcpy(d.clipCache, c, sizeof c);
  // The clip's right and bottom edges are inclusive while GDI's are exclusive: columns 0 to 99
  // become 0 to 100, and a scale shift of 1 makes that 0 to 50.
  int l = c[0], t = c[1], r = c[2] + 1, b = c[3] + 1;
  if (DeviceIsPrinter()) {
    l >>= d.scaleShiftX, r >>= d.scaleShiftX;
    t >>= d.scaleShiftY, b >>= d.scaleShiftY;
    HRGN rgn = CreateRectRgn(l, t, r, b);
    d.clipPending = 0;
    if (!rgn) {
      SelectClipRgn(d.dc, 0);  // unclipped rather than wrong
      return;
    }
    // Combined after the shifts, so the extra region has to be in the printer's scaled units.
    if (d.extraClip) CombineRgn(rgn, rgn, d.extraClip, RGN_AND);
    SelectClipRgn(d.dc, rgn);
    HGDIOBJ old = d.clipRegion;
    d.clipRegion = rgn;
    deleteIfOwned(old);
    return;
  }
  // IntersectClipRect can only narrow, so the former clip is removed first; otherwise the clip
  // could never grow again.
  SelectClipRgn(d.dc, 0);
  IntersectClipRect(d.dc, l, t, r, b);
}

void TextColorApply(COLORREF rgb) {
  DeviceState& d = g_dev;
  if (!d.dc) return;
  // White is recognised only in its PALETTERGB form; a plain RGB white differs in the high byte
  // and becomes black here.
  if ((d.mono || d.grayPreview) && rgb != PALETTERGB(255, 255, 255)) rgb = PALETTERGB(0, 0, 0);
  if (rgb == d.textColor) return;
  SetTextColor(d.dc, rgb);
  d.textColor = rgb;
}

// The magnitude goes into the low word and the sign into the high word: 5 gives 0x00000005, -5
// gives 0xFFFF0005. Widening before the negation lets -32768 give 32768 without overflow.
int32_t AbsWithSign(int16_t v) {
  uint16_t mag = uint16_t(v < 0 ? -int32_t(v) : v);
  return int32_t((uint32_t(v < 0 ? 0xFFFFu : 0u) << 16) | mag);
}

// Both arrays hold kPaletteSize entries. One coloured entry settles the result, but the loop runs
// on so that out is complete either way.
bool PreviewPaletteMap(HDC target, const PALETTEENTRY* in, PALETTEENTRY* out) {
  bool gray = true;
  for (int i = 0; i < kPaletteSize; ++i) {
    COLORREF c = GetNearestColor(target, RGB(in[i].peRed, in[i].peGreen, in[i].peBlue));
    out[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), in[i].peFlags};
    if (out[i].peRed != out[i].peGreen || out[i].peGreen != out[i].peBlue) gray = false;
  }
  return gray;
}
