// Internal model of the drawing half: the object table, device contexts and
// the pixel layer. Only raster.cpp, blit.cpp and text.cpp touch pixels.
#pragma once
#include <win/gdi.h>
#include <win/gdidriver.h>
#include <win/rgncore.h>
#include <win/surface.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Dc, MetaFile };

struct Obj {
  Kind kind;
  bool stock = false;
  int selected = 0;  // how many DCs have it selected
  explicit Obj(Kind k) : kind(k) {}
  virtual ~Obj() = default;
};

struct Pen : Obj {
  LOGPEN lp{};
  Pen() : Obj(Kind::Pen) {}
};

// A realised 8x8 pattern: colour per pixel, or for monochrome patterns the
// bit (1 = background colour) resolved against the DC at use.
struct Brush : Obj {
  LOGBRUSH lb{};
  bool mono = false;               // pattern bits take the DC's text/bk colours
  std::array<uint32_t, 64> pat{};  // colours, or 0/1 bits when mono
  std::vector<uint8_t> dib;        // packed DIB of DIB pattern brushes (for metafiles)
  Brush() : Obj(Kind::Brush) {}
};

struct Bitmap : Obj {
  int w = 1, h = 1, planes = 1, bpp = 1;
  std::vector<uint32_t> px;  // 0x00RRGGBB, mono bitmaps hold 0 or 0xFFFFFF
  int16_t dimx = 0, dimy = 0;
  HDC in_dc = 0;
  Bitmap() : Obj(Kind::Bitmap) {}
};

struct Region : Obj {
  rgn::Region r;
  Region() : Obj(Kind::Region) {}
};

struct Palette : Obj {
  std::vector<PALETTEENTRY> e;
  Palette() : Obj(Kind::Palette) {}
};

struct FaceInfo;  // text.cpp
struct Font : Obj {
  LOGFONT lf{};
  Font() : Obj(Kind::Font) {}
};

struct MetaRecorder;  // metafile.cpp
struct MetaRecorderDelete {
  void operator()(MetaRecorder* m) const;
};
struct MetaFile : Obj {
  std::vector<uint8_t> bytes;  // header and records
  MetaFile() : Obj(Kind::MetaFile) {}
};

enum class DcKind { Display, Memory, Info, Printer, Meta };

struct DcState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HPALETTE pal = 0;
  HBITMAP bitmap = 0;
  COLORREF bk = 0xFFFFFF, text = 0;
  int bkmode = OPAQUE, rop2 = R2_COPYPEN, polyfill = ALTERNATE, stretch = BLACKONWHITE;
  UINT align = 0;
  int charextra = 0, brk_extra = 0, brk_count = 0, brk_rem = 0;
  DWORD mapper = 0;
  int brx = 0, bry = 0;
  int cpx = 0, cpy = 0;
  int mapmode = MM_TEXT;
  int wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
  std::optional<rgn::Region> clip;  // device coordinates
};

struct Dc : Obj {
  DcKind dk = DcKind::Memory;
  DcState s;
  std::vector<DcState> saved;
  WinSurface* surface = nullptr;
  int ox = 0, oy = 0;
  std::optional<rgn::Region> vis;  // surface coordinates
  HWND hwnd = 0;
  int bits_pixel = 24;  // of the device (memory DCs: of the selected bitmap)
  const GDIDRIVER* drv = nullptr;
  void* drv_data = nullptr;
  bool info_only = false;  // an information context: measures, draws nothing
  int page_w = 0, page_h = 0, dpi_x = 96, dpi_y = 96;
  std::unique_ptr<MetaRecorder, MetaRecorderDelete> meta;
  // composite clip in canvas coordinates
  rgn::Region eff;
  bool eff_dirty = true;
  const uint32_t* eff_px = nullptr;  // the canvas the composite was made for
  int eff_w = -1, eff_h = -1;
  Dc() : Obj(Kind::Dc) {}
};

// ---------------------------------------------------------------- table
HANDLE add(std::unique_ptr<Obj> o);
Obj* get(HANDLE h);
template <class T>
T* as(HANDLE h, Kind k) {
  Obj* o = get(h);
  return (o && o->kind == k) ? static_cast<T*>(o) : nullptr;
}
inline Dc* dc_of(HDC h) { return as<Dc>(h, Kind::Dc); }
inline Pen* pen_of(HANDLE h) { return as<Pen>(h, Kind::Pen); }
inline Brush* brush_of(HANDLE h) { return as<Brush>(h, Kind::Brush); }
inline Bitmap* bitmap_of(HANDLE h) { return as<Bitmap>(h, Kind::Bitmap); }
inline Region* region_of(HANDLE h) { return as<Region>(h, Kind::Region); }
inline Palette* palette_of(HANDLE h) { return as<Palette>(h, Kind::Palette); }
inline Font* font_of(HANDLE h) { return as<Font>(h, Kind::Font); }
inline MetaFile* metafile_of(HANDLE h) { return as<MetaFile>(h, Kind::MetaFile); }
void destroy(HANDLE h);
void ensure_stock();
HGDIOBJ stock(int index);
HBITMAP default_mono_bitmap();
void reset_state(Dc& d);  // default attributes and stock objects
HDC new_dc(DcKind k);

// ---------------------------------------------------------------- colours
COLORREF resolve_color(Dc& d, COLORREF c);  // palette-relative and indices to RGB
inline uint32_t to_px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF from_px(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
inline uint32_t mono_of(uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 12800 ? 0xFFFFFFu : 0u;
}

// ---------------------------------------------------------------- coordinates
int lx_to_dx(const DcState& s, int x);
int ly_to_dy(const DcState& s, int y);
int dx_to_lx(const DcState& s, int x);
int dy_to_ly(const DcState& s, int y);
int lw_to_dw(const DcState& s, int w);  // a length along x
int lh_to_dh(const DcState& s, int h);  // a length along y, signed
inline POINT lp_to_dp(const DcState& s, int x, int y) {
  return POINT{static_cast<int16_t>(lx_to_dx(s, x)), static_cast<int16_t>(ly_to_dy(s, y))};
}
// a logical rectangle to a normalised device box
rgn::Box lrect_to_dbox(const DcState& s, int l, int t, int r, int b);

// ---------------------------------------------------------------- pixel layer
struct Canvas {
  uint32_t* px = nullptr;
  int w = 0, h = 0, stride = 0;
  bool mono = false;
};
// The pixels a DC draws into and the origin of device (0,0) in them.
bool canvas_of(Dc& d, Canvas& c, int& ox, int& oy);
// The DC's composite clip in canvas coordinates.
const rgn::Region& effective_clip(Dc& d);
inline void clip_changed(Dc& d) { d.eff_dirty = true; }

// What to paint: P comes from a pen colour or a brush, combined with D (and
// S for blits) by a ternary operation code (the high byte of a ROP3).
struct Paint {
  uint8_t rop = 0xF0;
  bool pattern = false;           // else solid
  uint32_t solid = 0;             // canvas pixel value
  std::array<uint32_t, 64> pat{}; // canvas pixel values
  uint64_t mask = ~0ull;          // pattern pixels painted (transparent hatch)
  int orgx = 0, orgy = 0;         // canvas position of pattern (0,0)
};
uint8_t rop3_of_rop2(int rop2);
uint32_t rop3_eval(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);
bool paint_for_brush(Dc& d, const Canvas& c, HBRUSH br, uint8_t rop, Paint& out);
Paint paint_solid(const Canvas& c, uint32_t px, uint8_t rop);
// Spans in canvas coordinates, clipped to `clip`.
void fill_span(const Canvas& c, const rgn::Region& clip, int y, int x0, int x1, const Paint& p);
void fill_region(const Canvas& c, const rgn::Region& clip, const rgn::Region& area, const Paint& p);
void set_pixel(const Canvas& c, const rgn::Region& clip, int x, int y, const Paint& p);

// A DC's pixels with its origin and clip, for one drawing call.
struct Target {
  Canvas c;
  int ox = 0, oy = 0;
  const rgn::Region* clip = nullptr;
};
bool target_of(Dc& d, Target& t);
// Maps a region in logical coordinates to device coordinates.
rgn::Region region_to_device(const DcState& s, const rgn::Region& r);

// ---------------------------------------------------------------- printer drivers
struct DrvCall {
  std::vector<RECT> clip;
  GDIDRVSTATE st{};
  GDIDRVPEN pen{};
  GDIDRVBRUSH brush{};
  std::array<uint32_t, 64> pat{};
};
// Fills the driver's view of the DC's state, pen and brush (brush 0: the selected one).
void drv_prepare(Dc& d, DrvCall& call, HBRUSH br = 0);
inline bool is_printer(Dc& d) { return d.dk == DcKind::Printer && d.drv && !d.info_only; }

// ---------------------------------------------------------------- shapes (device coordinates)
// Pixels of shapes, as regions in device coordinates.
// The pixels of the polygons; `within` (may be null) keeps only those in that
// box, as drawing needs.
rgn::Region polygon_region(const std::vector<std::vector<POINT>>& polys, int mode,
                           const rgn::Box* within = nullptr);
rgn::Region ellipse_region(int l, int t, int r, int b);
rgn::Region roundrect_region(int l, int t, int r, int b, int ew, int eh);

// ---------------------------------------------------------------- metafile recording
bool is_meta(Dc& d);
void meta_record(Dc& d, WORD func, std::initializer_list<int> params);
void meta_record_words(Dc& d, WORD func, const std::vector<uint16_t>& words);
// records an object selection (creating the object record on first use)
void meta_select(Dc& d, HGDIOBJ obj);
// the index of an object in the recording's handle table (recording its creation on first use)
int meta_object(Dc& d, HGDIOBJ obj);
void meta_deleted(HGDIOBJ obj);
// a palette changed: recordings with it selected note the change
void meta_palette(HPALETTE pal, WORD func, const std::vector<uint16_t>& words);
void meta_text(Dc& d, int x, int y, UINT opts, const RECT* r, const char* s, int n, const int16_t* dx, bool ext);
void meta_blt(Dc& d, int x, int y, int w, int h, Dc* src, int sx, int sy, int sw, int sh, DWORD rop, bool stretch);  // an object deleted: every recorder forgets it

// ---------------------------------------------------------------- text
void text_init();
void font_selected(Dc& d);

// ---------------------------------------------------------------- DIBs
// Decodes a packed DIB (header, colours, bits) into 0x00RRGGBB rows top down.
struct Dib {
  int w = 0, h = 0, bpp = 0;
  std::vector<uint32_t> px;
};
bool dib_header(const void* info, size_t avail, int& w, int& h, int& bpp, DWORD& comp, size_t& header_size,
                size_t& colors, bool& core);
bool dib_decode(const void* info, size_t info_size, const void* bits, size_t bits_size, Dc* dc, UINT usage,
                Dib& out, int first_line = 0, int lines = -1);
size_t dib_stride(int w, int bpp);
std::vector<uint8_t> dib_encode(const std::vector<uint32_t>& px, int w, int h, int bpp);  // packed, 40-byte header
HBITMAP bitmap_from_dib(const Dib& dib);
// A transfer from a picture in memory, in device coordinates (corners may run backwards).
BOOL blit_pixels(Dc& d, int dx0, int dy0, int dx1, int dy1, const Dib& pic, int sx0, int sy0, int sx1, int sy1,
                 uint8_t rop);

}  // namespace gdi
