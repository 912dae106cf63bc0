// The object table, stock objects, pens, brushes, bitmaps and palettes.
#include <win/kernel.h>

#include "gdi_internal.h"

#include <algorithm>

namespace gdi {
namespace {

// Keeps drawing objects in one table and gives callers small integer handles for them. The
// creation calls build an object, pass ownership to add and return its handle; later calls turn
// the handle back into a pointer, and DeleteObject frees the slot for reuse. Stock objects are
// built once, on first need, through the same creation calls, then marked so that they can't be
// deleted. Bitmaps hold one 0x00RRGGBB value per pixel whatever their nominal depth, and packed
// device rows exist only while bits are copied in or out. Colour lookups and the 4 and 8 bit
// formats rest on the 20-entry default palette.
constexpr HANDLE kFirst = 0x20;
std::vector<std::unique_ptr<Obj>>& table() {
  static std::vector<std::unique_ptr<Obj>> t;
  return t;
}
// Handles whose slots are empty. destroy puts them in at the front and add takes them from the
// back, so a handle rests as long as possible before it names a new object.
std::vector<HANDLE>& free_list() {
  static std::vector<HANDLE> f;
  return f;
}
// Indexed by the stock object constants. Slot 9 has no object and stays 0.
HGDIOBJ g_stock[17];
HBITMAP g_mono1 = 0;
bool g_stock_made = false;

// Windows' hatch patterns: set bits are hatch lines, rows top down.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal (/)
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

HFONT stock_font(int h, int weight, BYTE pitch, BYTE charset, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(h);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfPitchAndFamily = pitch;
  lf.lfCharSet = charset;
  // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long face name is cut
  // but still ends in a null.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

}  // namespace

// Takes ownership of o. A return of 0 means the table is full, and o is then destroyed with the
// parameter, so a raw pointer kept by the caller is dead.
HANDLE add(std::unique_ptr<Obj> o) {
  auto& t = table();
  HANDLE h;
  if (!free_list().empty()) {
    h = free_list().back();
    free_list().pop_back();
  } else {
    // Handles are slot number plus kFirst: slot 0 is 0x20 and the highest handle given out is
    // 0xFFEF. Values below kFirst are never issued, which leaves 0 free to mean failure.
    if (t.size() + kFirst >= 0xFFF0) return 0;
    h = static_cast<HANDLE>(t.size() + kFirst);
    t.emplace_back();
  }
  t[h - kFirst] = std::move(o);
  return h;
}

// The pointer is borrowed and lasts until destroy. Growing the table moves the owning pointers,
// not the objects, so a later add doesn't invalidate it. A freed slot holds null and gives the
// same answer as a handle out of range.
Obj* get(HANDLE h) {
  auto& t = table();
  if (h < kFirst || h - kFirst >= static_cast<int>(t.size())) return nullptr;
  return t[h - kFirst].get();
}

void destroy(HANDLE h) {
  auto& t = table();
  if (!get(h)) return;
  t[h - kFirst].reset();
  free_list().insert(free_list().begin(), h);  // reuse the oldest freed first
}

void ensure_stock() {
  if (g_stock_made) return;
  // Set before anything is built, because the pen, brush and palette creators call back into this
  // function. With the flag set last, the first CreateSolidBrush would recurse without end.
  g_stock_made = true;
  const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
  // Slots 0 to 4 are the white, light grey, grey, dark grey and black brushes, so the order of
  // greys matters.
  for (int i = 0; i < 5; ++i) g_stock[i] = CreateSolidBrush(greys[i]);
  LOGBRUSH nb{BS_NULL, 0, 0};
  g_stock[NULL_BRUSH] = CreateBrushIndirect(&nb);
  g_stock[WHITE_PEN] = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
  g_stock[BLACK_PEN] = CreatePen(PS_SOLID, 0, 0);
  g_stock[NULL_PEN] = CreatePen(PS_NULL, 0, 0);
  g_stock[OEM_FIXED_FONT] = stock_font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET, "Terminal");
  g_stock[ANSI_FIXED_FONT] = stock_font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Courier");
  g_stock[ANSI_VAR_FONT] = stock_font(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif");
  g_stock[SYSTEM_FONT] = stock_font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "System");
  g_stock[DEVICE_DEFAULT_FONT] = stock_font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "System");
  g_stock[SYSTEM_FIXED_FONT] = stock_font(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Fixedsys");
  // The twenty static colours of a 256-colour display.
  static const BYTE kStatic[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  auto pal = std::make_unique<Palette>();
  // The order is relied on elsewhere: entries 0 to 9 stand for display indexes 0 to 9, and entries
  // 10 to 19 for 246 to 255. Flags are 0, so AnimatePalette leaves these entries alone.
  for (auto& c : kStatic) pal->e.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  g_stock[DEFAULT_PALETTE] = add(std::move(pal));
  g_mono1 = CreateBitmap(1, 1, 1, 1, nullptr);
  // Marking comes last, once the handles exist. The empty slot 9 holds 0, for which get returns
  // null.
  for (HGDIOBJ h : g_stock)
    if (Obj* o = get(h)) o->stock = true;
  if (Obj* o = get(g_mono1)) o->stock = true;
}

HGDIOBJ stock(int index) {
  ensure_stock();
  if (index < 0 || index > SYSTEM_FIXED_FONT || index == 9) return 0;
  return g_stock[index];
}

HBITMAP default_mono_bitmap() {
  ensure_stock();
  return g_mono1;
}

// Turns a COLORREF into plain RGB by its top byte. With no palette selected, 0x01000002 picks
// entry 2 of the default palette, (0, 128, 0). An index past the end gives black.
COLORREF resolve_color(Dc& d, COLORREF c) {
  BYTE kind = static_cast<BYTE>(c >> 24);
  if (kind == 1) {  // PALETTEINDEX
    Palette* p = palette_of(d.s.pal ? d.s.pal : stock(DEFAULT_PALETTE));
    WORD i = static_cast<WORD>(c & 0xFFFF);
    if (!p || i >= p->e.size()) return 0;
    return RGB(p->e[i].peRed, p->e[i].peGreen, p->e[i].peBlue);
  }
  // PALETTERGB on a true-colour device is the colour itself.
  return c & 0xFFFFFF;
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------- entries

WINLAYER_API HGDIOBJ GetStockObject(int index) { return stock(index); }

WINLAYER_API int GdiObjectType(HGDIOBJ h) {
  Obj* o = get(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::MetaFile: return OBJ_METAFILE;
    case Kind::Dc: {
      auto* d = static_cast<Dc*>(o);
      return d->dk == DcKind::Meta ? OBJ_METADC : d->dk == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
  }
  return 0;
}

// Metafiles share the handle table but don't count as GDI objects here, so their handles give
// FALSE just as unknown ones do.
WINLAYER_API BOOL IsGDIObject(HGDIOBJ h) {
  int t = GdiObjectType(h);
  return t != 0 && t != OBJ_METAFILE;
}

WINLAYER_API HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return 0;
  // Builds the stock set first, so the stock pens and brushes have their handles before this pen
  // gets one.
  ensure_stock();
  auto p = std::make_unique<Pen>();
  p->lp = *lp;
  // Odd input is normalised, not refused: an unknown style becomes solid, a width of -3 becomes 3,
  // and the unused y is cleared so that GetObject returns a tidy LOGPEN.
  if (p->lp.lopnStyle > PS_INSIDEFRAME) p->lp.lopnStyle = PS_SOLID;
  if (p->lp.lopnWidth.x < 0) p->lp.lopnWidth.x = static_cast<int16_t>(-p->lp.lopnWidth.x);
  p->lp.lopnWidth.y = 0;
  return add(std::move(p));
}

WINLAYER_API HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp{static_cast<UINT>(style), POINT{static_cast<int16_t>(width), 0}, color};
  return CreatePenIndirect(&lp);
}

// Fills the 8x8 pattern according to the style. An unknown style or hatch number returns 0, and
// the half-built brush is freed on the way out.
WINLAYER_API HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  ensure_stock();
  auto b = std::make_unique<Brush>();
  b->lb = *lb;
  switch (lb->lbStyle) {
    case BS_SOLID:
      // Stored as given, without resolve_color: no DC is known here, so a palette-index colour
      // can't be looked up yet.
      b->pat.fill(COLORREF{lb->lbColor});
      break;
    case BS_NULL:
      break;
    case BS_HATCHED: {
      int hs = lb->lbHatch;
      if (hs < 0 || hs > HS_DIAGCROSS) return 0;
      // A hatched pattern holds 1 for line and 0 for gap, not colours; the colour stays in lb. The
      // top bit is the leftmost pixel: row 0 of the forward diagonal is 0x80, so only x = 0 is
      // set.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b->pat[y * 8 + x] = (kHatch[hs][y] >> (7 - x)) & 1;
      break;
    }
    case BS_PATTERN:
      // For this style lbHatch carries a bitmap handle, and the brush b made above is dropped in
      // favour of the one returned.
      return CreatePatternBrush(static_cast<HBITMAP>(lb->lbHatch));
    default:
      return 0;
  }
  return add(std::move(b));
}

WINLAYER_API HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

WINLAYER_API HBRUSH CreateHatchBrush(int style, COLORREF color) {
  LOGBRUSH lb{BS_HATCHED, color, static_cast<int16_t>(style)};
  return CreateBrushIndirect(&lb);
}

// Copies the pixels, so the brush's pattern doesn't depend on the bitmap afterwards; lb merely
// records the handle.
WINLAYER_API HBRUSH CreatePatternBrush(HBITMAP bmp) {
  Bitmap* bm = bitmap_of(bmp);
  if (!bm) return 0;
  auto b = std::make_unique<Brush>();
  b->lb = LOGBRUSH{BS_PATTERN, 0, static_cast<int16_t>(bmp)};
  b->mono = bm->bpp == 1;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The modulo repeats small bitmaps and crops large ones to their top left 8x8. A bitmap 3
      // wide supplies columns 0 1 2 0 1 2 0 1.
      uint32_t p = bm->px[(y % bm->h) * bm->w + (x % bm->w)];
      // A mono pattern stores 0 or 1 in place of colours, and b->mono tells the two forms apart.
      b->pat[y * 8 + x] = b->mono ? (p ? 1u : 0u) : from_px(p);
    }
  return add(std::move(b));
}

WINLAYER_API HBRUSH GdiCreateDIBPatternBrushPt(const void* packed, UINT usage) {
  if (!packed) return 0;
  int w, h, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  // The size of a packed DIB is not given: read only what its header claims.
  if (!dib_header(packed, 1u << 20, w, h, bpp, comp, hs, ncol, core)) return 0;
  // Colour table entries are 2-byte palette indexes with DIB_PAL_COLORS, 3 bytes after a core
  // header and 4 otherwise. For 256 entries that is 512, 768 or 1024 bytes.
  size_t csize = ncol * (usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4));
  // A negative height marks a top-down DIB, so its magnitude gives the row count. The result holds
  // for uncompressed rows only, which is why other compressions are turned away next.
  size_t bits = dib_stride(w, bpp) * static_cast<size_t>(h < 0 ? -h : h);
  if (comp != BI_RGB) return 0;
  auto* p = static_cast<const uint8_t*>(packed);
  Dib dib;
  if (!dib_decode(p, hs + csize, p + hs + csize, bits, nullptr, usage, dib)) return 0;
  auto b = std::make_unique<Brush>();
  b->lb = LOGBRUSH{BS_DIBPATTERN, usage, 0};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->pat[y * 8 + x] = from_px(dib.px[(y % dib.h) * dib.w + (x % dib.w)]);
  // Keeps the whole packed DIB (header, colour table and bits) beside the 8x8 pattern, so the
  // caller's memory isn't needed after return.
  b->dib.assign(p, p + hs + csize + bits);
  return add(std::move(b));
}

WINLAYER_API HBRUSH CreateDIBPatternBrush(HGLOBAL packed, UINT usage) {
  void* p = GlobalLock(packed);
  if (!p) return 0;
  HBRUSH b = GdiCreateDIBPatternBrushPt(p, usage);
  // Unlocking is possible at once because the brush holds its own copy of the data.
  GlobalUnlock(packed);
  return b;
}

WINLAYER_API BOOL UnrealizeObject(HGDIOBJ h) {
  // Brushes are realised at each use against the brush origin, and palettes
  // map straight to the true-colour screen: nothing is cached to drop.
  Obj* o = get(h);
  return o && (o->kind == Kind::Brush || o->kind == Kind::Palette);
}

WINLAYER_API BOOL DeleteObject(HGDIOBJ h) {
  Obj* o = get(h);
  // DCs and metafiles live in the same table but aren't deleted through this call.
  if (!o || o->kind == Kind::Dc || o->kind == Kind::MetaFile) return FALSE;
  if (o->stock) return FALSE;
  // Deleting an object still selected into a DC would leave the DC drawing
  // with a dead handle: refused, the DC keeps a sound object.
  if (o->selected > 0) return FALSE;
  if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->in_dc) return FALSE;
  // Runs before destroy, while h still resolves to the object. Afterwards the number may be given
  // to a different object.
  meta_deleted(h);
  destroy(h);
  return TRUE;
}

// A null out asks for the full size of the structure. Otherwise at most size bytes are copied and
// the count returned, so a short buffer gets the leading part.
WINLAYER_API int GetObject(HGDIOBJ h, int size, void* out) {
  Obj* o = get(h);
  if (!o || size < 0) return 0;
  auto put = [&](const void* src, int n) {
    if (!out) return n;
    int k = std::min(size, n);
    std::memcpy(out, src, static_cast<size_t>(k));
    return k;
  };
  switch (o->kind) {
    case Kind::Pen: return put(&static_cast<Pen*>(o)->lp, sizeof(LOGPEN));
    case Kind::Brush: return put(&static_cast<Brush*>(o)->lb, sizeof(LOGBRUSH));
    case Kind::Font: return put(&static_cast<Font*>(o)->lf, sizeof(LOGFONT));
    case Kind::Palette: {
      // A palette reports only its entry count, as one 2-byte value; the colours come from
      // GetPaletteEntries.
      WORD n = static_cast<WORD>(static_cast<Palette*>(o)->e.size());
      return put(&n, 2);
    }
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = static_cast<int16_t>(b->w);
      bm.bmHeight = static_cast<int16_t>(b->h);
      // Rows are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2
      // words, or 4 bytes. This has to agree with ddb_stride, which callers' buffers are read and
      // written by.
      bm.bmWidthBytes = static_cast<int16_t>(((b->w * b->bpp + 15) / 16) * 2);
      bm.bmPlanes = static_cast<BYTE>(b->planes);
      bm.bmBitsPixel = static_cast<BYTE>(b->bpp);
      bm.bmBits = nullptr;
      return put(&bm, sizeof(BITMAP));
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------- bitmaps

namespace {
// Folds planes and bits into one of four depths, rounding up: 4 planes of 1 bit become 4. The row
// helpers below handle just these depths.
int norm_bpp(UINT planes, UINT bits) {
  int b = static_cast<int>(planes * bits);
  if (b <= 1) return 1;
  if (b <= 4) return 4;
  if (b <= 8) return 8;
  return 24;
}
size_t ddb_stride(int w, int bpp) { return static_cast<size_t>(((w * bpp + 15) / 16) * 2); }

// Device-dependent bits: rows top down, WORD aligned; 1 bit per pixel
// (set = white), 4 and 8 bits index the default palette, 24 bits B,G,R.
uint32_t ddb_read(const uint8_t* row, int x, int bpp) {
  switch (bpp) {
    case 1: return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFu : 0u;
    case 4:
    case 8: {
      int i = bpp == 4 ? ((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15) : row[x];
      // The entry lookups below count on 20 entries in a fixed order. That holds because
      // DeleteObject, SetPaletteEntries and ResizePalette all refuse stock objects.
      Palette* p = palette_of(stock(DEFAULT_PALETTE));
      // Maps a device index to one of the 20 static entries. At 4 bits, 0 to 7 map directly and 8
      // to 15 skip four entries, so 9 becomes 13, red. At 8 bits, 249 becomes 249 - 236 = 13, the
      // same red, while 10 to 245 have no entry.
      int k = bpp == 4 ? (i < 8 ? i : i + 4) : (i < 10 ? i : i >= 246 ? i - 236 : -1);
      if (k < 0) return 0;  // not a static colour
      auto& e = p->e[static_cast<size_t>(k)];
      return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
    }
    default: {
      const uint8_t* q = row + x * 3;
      return (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
    }
  }
}
// Finds the device index with the smallest squared RGB distance, the inverse of the mapping in
// ddb_read. Pure red at 8 bits matches entry 13 and returns 249; at 4 bits it returns 9. On a tie
// the lower index wins, since only a strictly smaller distance replaces the best.
int nearest_static(uint32_t px, int bpp) {
  Palette* p = palette_of(stock(DEFAULT_PALETTE));
  int best = 0;
  long bestd = -1;
  for (int i = 0; i < (bpp == 4 ? 16 : 20); ++i) {
    int k = bpp == 4 ? (i < 8 ? i : i + 4) : i;
    auto& e = p->e[static_cast<size_t>(k)];
    long dr = long((px >> 16) & 255) - e.peRed, dg = long((px >> 8) & 255) - e.peGreen,
         db = long(px & 255) - e.peBlue;
    long dd = dr * dr + dg * dg + db * db;
    if (bestd < 0 || dd < bestd) bestd = dd, best = bpp == 4 ? i : (i < 10 ? i : i + 236);
  }
  return best;
}
// Writes one pixel and keeps its neighbours in a shared byte. At 1 bit there is no brightness
// threshold: whatever isn't exactly black sets the bit.
void ddb_write(uint8_t* row, int x, int bpp, uint32_t px) {
  switch (bpp) {
    case 1:
      if (px & 0xFFFFFF) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      else row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
      break;
    case 4: {
      int i = nearest_static(px, 4);
      // Even x uses the high nibble and odd x the low one: x = 3 changes the low half of row[1].
      row[x >> 1] = static_cast<uint8_t>((x & 1) ? ((row[x >> 1] & 0xF0) | i) : ((row[x >> 1] & 0x0F) | (i << 4)));
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(nearest_static(px, 8)); break;
    default:
      row[x * 3] = px & 255;
      row[x * 3 + 1] = (px >> 8) & 255;
      row[x * 3 + 2] = (px >> 16) & 255;
  }
}
}  // namespace

WINLAYER_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits) {
  if (width < 0 || height < 0 || width > 32767 || height > 32767) return 0;
  if (width == 0 || height == 0) width = height = 1;  // as Windows: a 1x1 monochrome bitmap
  // Caps the pixel count at 2^26. The side limit above keeps the product below 2^31, so it fits
  // even a 32-bit long.
  if (static_cast<long>(width) * height > (1L << 26)) return 0;
  auto b = std::make_unique<Bitmap>();
  b->w = width;
  b->h = height;
  b->bpp = norm_bpp(planes ? planes : 1, bits_pixel ? bits_pixel : 1);
  b->planes = 1;
  b->px.assign(static_cast<size_t>(width) * height, 0);
  Bitmap* raw = b.get();
  HBITMAP h = add(std::move(b));
  // raw may be read only when h is nonzero, since a failed add has already destroyed the bitmap.
  // Without bits the pixels stay 0, black.
  if (h && bits) SetBitmapBits(h, static_cast<DWORD>(ddb_stride(width, raw->bpp) * height), bits);
  return h;
}

WINLAYER_API HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return 0;
  HBITMAP h = CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, nullptr);
  // The caller's rows may be wider than ours (bmWidthBytes); copy row by row.
  Bitmap* b = bitmap_of(h);
  if (b && bm->bmBits && bm->bmWidthBytes > 0) {
    size_t need = ddb_stride(b->w, b->bpp);
    // Rows too short to hold the pixels are not read; the caller still gets the blank bitmap.
    if (static_cast<size_t>(bm->bmWidthBytes) < (static_cast<size_t>(b->w) * b->bpp + 7) / 8) return h;
    std::vector<uint8_t> rows(need * b->h, 0);
    // Repacks into rows of our stride. Three 8-bit pixels in 3-byte rows are copied into 4-byte
    // rows with a zero pad byte; from wider rows the excess is skipped.
    for (int y = 0; y < b->h; ++y)
      std::memcpy(&rows[y * need], static_cast<const uint8_t*>(bm->bmBits) + y * bm->bmWidthBytes,
                  std::min<size_t>(need, static_cast<size_t>(bm->bmWidthBytes)));
    SetBitmapBits(h, static_cast<DWORD>(rows.size()), rows.data());
  }
  return h;
}

WINLAYER_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Dc* d = dc_of(dc);
  if (!d) return 0;
  // Only a memory DC passes on its own depth; other DCs, metafile ones included, get 24 bits.
  int bpp = d->dk == DcKind::Memory ? d->bits_pixel : 24;
  if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  return CreateBitmap(width, height, 1, static_cast<UINT>(bpp), nullptr);
}

WINLAYER_API HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height) {
  return CreateCompatibleBitmap(dc, width, height);
}

// Packs the pixels row by row into device format and may stop inside a row. With a stride of 2 and
// a count of 5 it copies 2, 2 and 1 bytes and returns 5.
WINLAYER_API LONG GetBitmapBits(HBITMAP h, LONG count, void* bits) {
  Bitmap* b = bitmap_of(h);
  if (!b || count < 0 || !bits) return 0;
  size_t stride = ddb_stride(b->w, b->bpp);
  auto* out = static_cast<uint8_t*>(bits);
  LONG done = 0;
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < b->h && done < count; ++y) {
    // Clears the previous row's data, so the padding after the last pixel is zero.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < b->w; ++x) ddb_write(row.data(), x, b->bpp, b->px[y * b->w + x]);
    LONG k = std::min<LONG>(static_cast<LONG>(stride), count - done);
    std::memcpy(out + done, row.data(), static_cast<size_t>(k));
    done += k;
  }
  return done;
}

WINLAYER_API LONG SetBitmapBits(HBITMAP h, DWORD count, const void* bits) {
  Bitmap* b = bitmap_of(h);
  if (!b || !bits) return 0;
  size_t stride = ddb_stride(b->w, b->bpp);
  auto* in = static_cast<const uint8_t*>(bits);
  // Unlike GetBitmapBits, takes whole rows only: 5 bytes at a stride of 2 set two rows and return
  // 4. Rows beyond the data keep their old pixels.
  size_t rows = std::min<size_t>(static_cast<size_t>(b->h), count / stride);
  for (size_t y = 0; y < rows; ++y)
    for (int x = 0; x < b->w; ++x) b->px[y * b->w + x] = ddb_read(in + y * stride, x, b->bpp);
  return static_cast<LONG>(rows * stride);
}

WINLAYER_API DWORD GetBitmapDimension(HBITMAP h) {
  Bitmap* b = bitmap_of(h);
  return b ? MAKELONG(static_cast<WORD>(b->dimx), static_cast<WORD>(b->dimy)) : 0;
}

// Stores a caller-defined size that has no effect on the pixel width and height, and returns the
// previous pair with x in the low word and y in the high word.
WINLAYER_API DWORD SetBitmapDimension(HBITMAP h, int x, int y) {
  Bitmap* b = bitmap_of(h);
  if (!b) return 0;
  DWORD old = MAKELONG(static_cast<WORD>(b->dimx), static_cast<WORD>(b->dimy));
  b->dimx = static_cast<int16_t>(x);
  b->dimy = static_cast<int16_t>(y);
  return old;
}

// ---------------------------------------------------------------- palettes

WINLAYER_API HPALETTE CreatePalette(const LOGPALETTE* lp) {
  // Entry counts from 1 to 1024 are accepted, the same range as in ResizePalette, so a palette
  // made here is never empty.
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0 || lp->palNumEntries > 1024) return 0;
  ensure_stock();
  auto p = std::make_unique<Palette>();
  p->e.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return add(std::move(p));
}

WINLAYER_API UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, PALETTEENTRY* out) {
  Palette* p = palette_of(h);
  if (!p) return 0;
  if (!out) return static_cast<UINT>(p->e.size());
  if (start >= p->e.size()) return 0;
  // The request is clipped to the end of the palette: start 18 and count 5 on 20 entries copies 2.
  // The subtraction can't wrap, because start was checked first.
  UINT n = static_cast<UINT>(std::min<size_t>(count, p->e.size() - start));
  std::copy_n(p->e.begin() + start, n, out);
  return n;
}

namespace {
// Lays out metafile parameters: start, count, then two words per entry, with red and green in the
// first and blue and flags in the second. (255, 128, 0) with no flags gives 0x80FF, 0x0000.
std::vector<uint16_t> palette_words(UINT start, UINT n, const PALETTEENTRY* e) {
  std::vector<uint16_t> w{static_cast<uint16_t>(start), static_cast<uint16_t>(n)};
  for (UINT i = 0; i < n; ++i) {
    w.push_back(static_cast<uint16_t>(e[i].peRed | (e[i].peGreen << 8)));
    w.push_back(static_cast<uint16_t>(e[i].peBlue | (e[i].peFlags << 8)));
  }
  return w;
}
}  // namespace

WINLAYER_API UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* in) {
  Palette* p = palette_of(h);
  if (!p || !in || p->stock || start >= p->e.size()) return 0;
  UINT n = static_cast<UINT>(std::min<size_t>(count, p->e.size() - start));
  std::copy_n(in, n, p->e.begin() + start);
  // Passes on the clipped count, so what is recorded matches what was changed. in must hold at
  // least n entries.
  meta_palette(h, META_SETPALENTRIES, palette_words(start, n, in));
  return n;
}

WINLAYER_API void AnimatePalette(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* in) {
  // Only entries made PC_RESERVED may be animated.
  Palette* p = palette_of(h);
  if (!p || !in || start >= p->e.size()) return;
  UINT n = static_cast<UINT>(std::min<size_t>(count, p->e.size() - start));
  for (UINT i = 0; i < n; ++i)
    if (p->e[start + i].peFlags & PC_RESERVED) p->e[start + i] = in[i];
  meta_palette(h, META_ANIMATEPALETTE, palette_words(start, n, in));
}

WINLAYER_API BOOL ResizePalette(HPALETTE h, UINT count) {
  Palette* p = palette_of(h);
  if (!p || p->stock || count == 0 || count > 1024) return FALSE;
  // Growing adds black entries without flags; shrinking drops the tail, and colours that refer to
  // the lost indexes then resolve to black.
  p->e.resize(count, PALETTEENTRY{0, 0, 0, 0});
  meta_palette(h, META_RESIZEPALETTE, {static_cast<uint16_t>(count)});
  return TRUE;
}

// Compares only the RGB bytes of c and ignores its top byte. The lowest index wins a tie, and 0 is
// also the answer for a bad handle.
WINLAYER_API UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  Palette* p = palette_of(h);
  if (!p || p->e.empty()) return 0;
  UINT best = 0;
  long bestd = -1;
  for (UINT i = 0; i < p->e.size(); ++i) {
    long dr = long(GetRValue(c)) - p->e[i].peRed, dg = long(GetGValue(c)) - p->e[i].peGreen,
         db = long(GetBValue(c)) - p->e[i].peBlue;
    long dd = dr * dr + dg * dg + db * db;
    if (bestd < 0 || dd < bestd) bestd = dd, best = i;
  }
  return best;
}

WINLAYER_API HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  Dc* d = dc_of(dc);
  Palette* p = palette_of(pal);
  if (!d || !p) return 0;
  // A DC whose pal is 0 uses the default palette, so that handle is returned and the caller always
  // has something to select back.
  HPALETTE old = d->s.pal ? d->s.pal : stock(DEFAULT_PALETTE);
  if (is_meta(*d)) meta_select(*d, pal);
  if (Palette* op = palette_of(old)) op->selected--;
  // This count is what makes DeleteObject refuse a palette in use. Selecting the current palette
  // again lowers and raises it, for no net change.
  p->selected++;
  d->s.pal = pal;
  return old;
}

WINLAYER_API UINT RealizePalette(HDC dc) {
  // The screen is true colour: every entry maps to itself, none is new to
  // a system palette.
  Dc* d = dc_of(dc);
  if (!d) return 0;
  if (is_meta(*d)) meta_record(*d, META_REALIZEPALETTE, {});
  return 0;
}

WINLAYER_API COLORREF GetNearestColor(HDC dc, COLORREF c) {
  Dc* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  COLORREF r = resolve_color(*d, c);
  // On a 1-bit DC the resolved colour is further reduced to black or white, the two colours such a
  // surface can hold.
  if (d->bits_pixel == 1) return (mono_of(to_px(r)) ? RGB(255, 255, 255) : 0);
  return r;
}

WINLAYER_API UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* out) {
  // A true-colour screen has no system palette: the answer is the static colours.
  Palette* p = palette_of(stock(DEFAULT_PALETTE));
  if (!out) return 0;
  UINT n = 0;
  // Stops at index 256 however large count is. Starting at 244, the first two entries are black
  // and the third is index 246, static entry 10.
  for (; n < count && start + n < 256; ++n) {
    UINT i = start + n;
    if (i < 10) out[n] = p->e[i];
    else if (i >= 246) out[n] = p->e[i - 236];
    else out[n] = PALETTEENTRY{0, 0, 0, 0};
  }
  return n;
}

WINLAYER_API UINT GetSystemPaletteUse(HDC) { return 1; /* SYSPAL_STATIC */ }
WINLAYER_API void UpdateColors(HDC) {}
