// Device contexts: kinds, attributes, saved states, mapping modes, clipping,
// device capabilities and object selection.
#include <strings.h>
#include <win/kernel.h>

#include <algorithm>
#include <cmath>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Keeps the state behind each device context and answers questions about it. new_dc builds a
// context with stock objects; surfaces, memory bitmaps and printer drivers then give it something
// to draw on. Logical coordinates pass through the window and viewport values in DcState, while
// clips are stored in device coordinates and merged on demand by effective_clip. Code that changes
// the clip, surface or bitmap must call clip_changed so that the merged clip is rebuilt. Selected
// pens, brushes, fonts and palettes are counted, for the current state and for saved ones.
int g_screen_w = 1024, g_screen_h = 768;
HDC g_escape_dc = 0;  // the printer context whose driver escape runs
// Kept as a plain pointer, so the surface must outlive the contexts placed on it. While it is
// null, CreateDC("DISPLAY") makes a private screen.
WinSurface* g_screen_surface = nullptr;

// The name is held in the form driver_key returns; the table is not owned and must stay valid
// while registered.
struct DriverEntry {
  std::string name;
  const GDIDRIVER* drv;
};
// Built on first use, so a driver may register before this file's other statics are set up.
std::vector<DriverEntry>& drivers() {
  static std::vector<DriverEntry> d;
  return d;
}
// Makes names comparable: "abc.drv" and "ABC" both become "ABC", and null becomes an empty string.
// A bare ".DRV" is too short to lose its ending.
std::string driver_key(const char* n) {
  std::string s = n ? n : "";
  for (auto& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  if (s.size() > 4 && s.compare(s.size() - 4, 4, ".DRV") == 0) s.resize(s.size() - 4);
  return s;
}

// Stands for "no limit": it spans the 16-bit coordinates, with right and bottom one past 32767
// because boxes exclude those edges.
constexpr rgn::Box kHuge{-32768, -32768, 32768, 32768};

int region_type(const rgn::Region& r) {
  return r.empty() ? NULLREGION : r.boxes().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Rounded a * b / c, as MulDiv does.
int muldiv(long long a, long long b, long long c) {
  // A zero divisor yields 0 instead of a fault, so a zero extent maps distances to 0.
  if (c == 0) return 0;
  long long n = a * b;
  // Half the divisor is added to the magnitudes and the sign applied afterwards, so halves round
  // away from zero: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3.
  long long q = (n >= 0) == (c > 0) ? (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c)
                                    : -((std::llabs(n) + std::llabs(c) / 2) / std::llabs(c));
  return static_cast<int>(q);
}

// Wraps instead of clamping: 40000 becomes -25536, as in a 16-bit field.
int16_t w16(int v) { return static_cast<int16_t>(v); }
DWORD pack(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Memory contexts carry their own resolution because CreateCompatibleDC may copy a printer's into
// them; other non-printers count as 96.
int dc_dpi_x(const Dc& d) { return d.dk == DcKind::Printer || d.dk == DcKind::Memory ? d.dpi_x : 96; }
int dc_dpi_y(const Dc& d) { return d.dk == DcKind::Printer || d.dk == DcKind::Memory ? d.dpi_y : 96; }

// Makes both axes use the same scale by shrinking the viewport side with the larger one, keeping
// its sign. A 100 by 100 window on a 200 by -100 viewport has scales 2 and 1, so vex becomes 100.
// It never enlarges, so an extent trimmed once stays trimmed until it is set again.
void fix_isotropic(DcState& s) {
  if (s.mapmode != MM_ISOTROPIC || s.wex == 0 || s.wey == 0 || s.vex == 0 || s.vey == 0) return;
  double sx = std::fabs(double(s.vex) / s.wex), sy = std::fabs(double(s.vey) / s.wey);
  if (sx < sy) {
    int v = muldiv(std::abs(s.vex), std::abs(s.wey), std::abs(s.wex));
    s.vey = s.vey < 0 ? -v : v;
  } else if (sy < sx) {
    int v = muldiv(std::abs(s.vey), std::abs(s.wex), std::abs(s.wey));
    s.vex = s.vex < 0 ? -v : v;
  }
}

// Window extents are the units in an inch and viewport extents the pixels in an inch, so the
// quotient is pixels per unit. At 96 dpi, 254 units of MM_LOMETRIC cover 96 pixels.
void set_metric_extents(const Dc& d, DcState& s, int mode) {
  int per_inch;
  switch (mode) {
    case MM_LOMETRIC: per_inch = 254; break;
    case MM_HIMETRIC: per_inch = 2540; break;
    case MM_LOENGLISH: per_inch = 100; break;
    case MM_HIENGLISH: per_inch = 1000; break;
    case MM_TWIPS: per_inch = 1440; break;
    default:
      // MM_TEXT comes here: one unit is one pixel and y grows downwards.
      s.wex = s.wey = s.vex = s.vey = 1;
      return;
  }
  s.wex = per_inch;
  s.wey = per_inch;
  s.vex = dc_dpi_x(d);
  // The minus sign makes y grow upwards in the metric modes.
  s.vey = -dc_dpi_y(d);
}

template <class F>
void with_selected(HGDIOBJ h, F f) {
  // A handle that no longer names an object is skipped, so counts can be adjusted after a
  // deletion.
  if (Obj* o = get(h)) f(*o);
}

void sel_inc(HGDIOBJ h) { with_selected(h, [](Obj& o) { o.selected++; }); }
// The count stops at zero, so a surplus release can't make it negative.
void sel_dec(HGDIOBJ h) { with_selected(h, [](Obj& o) { if (o.selected > 0) o.selected--; }); }

// The bitmap is left out on purpose: its single owner is tracked by in_dc instead of a count.
void take_state_refs(DcState& s) {
  for (HGDIOBJ h : {s.pen, s.brush, s.font, s.pal}) sel_inc(h);
}
void drop_state_refs(DcState& s) {
  for (HGDIOBJ h : {s.pen, s.brush, s.font, s.pal}) sel_dec(h);
}

}  // namespace



HDC new_dc(DcKind k) {
  ensure_stock();
  text_init();
  auto d = std::make_unique<Dc>();
  d->dk = k;
  // add takes over the owner, so the plain pointer is kept for the reset that follows.
  Dc* raw = d.get();
  HDC h = add(std::move(d));
  if (!h) return 0;
  reset_state(*raw);
  return h;
}

void reset_state(Dc& d) {
  drop_state_refs(d.s);
  // The bitmap outlives a reset: it stays selected, and its in_dc mark remains true.
  HBITMAP bm = d.s.bitmap;
  d.s = DcState{};
  d.s.bitmap = bm;
  d.saved.clear();
  d.s.pen = stock(BLACK_PEN);
  d.s.brush = stock(WHITE_BRUSH);
  d.s.font = stock(SYSTEM_FONT);
  d.s.pal = stock(DEFAULT_PALETTE);
  // The new stock handles are counted just as objects chosen through SelectObject are.
  take_state_refs(d.s);
  clip_changed(d);
}

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin. In MM_LOMETRIC at 96 dpi with zero origins, x = 254 gives 96 and y = 254 gives -96.
int lx_to_dx(const DcState& s, int x) { return muldiv(x - s.wox, s.vex, s.wex) + s.vox; }
int ly_to_dy(const DcState& s, int y) { return muldiv(y - s.woy, s.vey, s.wey) + s.voy; }
// The inverse, with the extents exchanged. Rounding loses detail: in that mode logical 1 maps to
// pixel 0, which maps back to 0.
int dx_to_lx(const DcState& s, int x) { return muldiv(x - s.vox, s.wex, s.vex) + s.wox; }
int dy_to_ly(const DcState& s, int y) { return muldiv(y - s.voy, s.wey, s.vey) + s.woy; }
// A width comes back as a magnitude while the height below keeps its sign; callers that need a
// horizontal direction must restore it.
int lw_to_dw(const DcState& s, int w) { return std::abs(muldiv(w, s.vex, s.wex)); }
int lh_to_dh(const DcState& s, int h) { return muldiv(h, s.vey, s.wey); }

rgn::Box lrect_to_dbox(const DcState& s, int l, int t, int r, int b) {
  int x0 = lx_to_dx(s, l), x1 = lx_to_dx(s, r), y0 = ly_to_dy(s, t), y1 = ly_to_dy(s, b);
  // Sorted after mapping, since a negative extent swaps the edges.
  return rgn::Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Gives the pixels a context draws on, and the offset from device to canvas coordinates. On false,
// c, ox and oy are left untouched, which is why callers set the offsets to 0 beforehand.
bool canvas_of(Dc& d, Canvas& c, int& ox, int& oy) {
  if (d.dk == DcKind::Display && d.surface && d.surface->pixels) {
    c = Canvas{d.surface->pixels, d.surface->width, d.surface->height, d.surface->stride, false};
    ox = d.ox;
    oy = d.oy;
    return true;
  }
  if (d.dk == DcKind::Memory) {
    Bitmap* b = bitmap_of(d.s.bitmap);
    if (!b) return false;
    // Points straight into the bitmap's storage, so the canvas must not be kept once that storage
    // is replaced. Rows have no padding, hence width as stride.
    c = Canvas{b->px.data(), b->w, b->h, b->w, b->bpp == 1};
    ox = oy = 0;
    return true;
  }
  return false;
}

// Returns the region that drawing may touch, in canvas coordinates where there is a canvas and
// device coordinates otherwise. The result is cached in the context, and the reference shows new
// contents after a later rebuild, so copy it before changing anything.
const rgn::Region& effective_clip(Dc& d) {
  Canvas c;
  int ox = 0, oy = 0;
  bool has = canvas_of(d, c, ox, oy);
  // A surface may change size under a DC: the composite follows the canvas.
  if (!d.eff_dirty && (!has || (c.px == d.eff_px && c.w == d.eff_w && c.h == d.eff_h))) return d.eff;
  d.eff_dirty = false;
  // The canvas address and size are remembered as part of the cache key, so a moved or resized
  // surface forces a rebuild without a clip_changed call.
  d.eff_px = has ? c.px : nullptr;
  d.eff_w = has ? c.w : -1;
  d.eff_h = has ? c.h : -1;
  if (!has) {
    // Devices without pixels (printers) clip in device coordinates.
    rgn::Region r(d.dk == DcKind::Printer ? rgn::Box{0, 0, d.page_w, d.page_h} : kHuge);
    if (d.s.clip) r = rgn::Region::Combine(r, *d.s.clip, rgn::Op::And);
    d.eff = r;
    return d.eff;
  }
  rgn::Region r(rgn::Box{0, 0, c.w, c.h});
  // The visible region is already in canvas coordinates and is used without an offset.
  if (d.dk == DcKind::Display && d.vis) r = rgn::Region::Combine(r, *d.vis, rgn::Op::And);
  if (d.s.clip) {
    // The clip is shifted in a copy; shifting the stored one would move it again at every rebuild.
    rgn::Region cl = *d.s.clip;
    cl.offset(ox, oy);
    r = rgn::Region::Combine(r, cl, rgn::Op::And);
  }
  d.eff = r;
  return d.eff;
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------- surfaces

WINLAYER_API HDC GdiCreateSurfaceDC(WinSurface* surface, int origin_x, int origin_y, HRGN visible, HWND hwnd) {
  HDC h = new_dc(DcKind::Display);
  Dc* d = dc_of(h);
  if (!d) return 0;
  d->hwnd = hwnd;
  // Uses the same routine as a later move, so placing and creating agree on the visible region.
  GdiSetSurfaceDCPlace(h, surface, origin_x, origin_y, visible);
  return h;
}

WINLAYER_API void GdiSetSurfaceDCPlace(HDC dc, WinSurface* surface, int origin_x, int origin_y, HRGN visible) {
  Dc* d = dc_of(dc);
  if (!d || d->dk != DcKind::Display) return;
  // The surface is referenced, not copied, and its pixels are looked up again on each use.
  d->surface = surface;
  d->ox = origin_x;
  d->oy = origin_y;
  // The region's contents are copied, so the caller may change or delete its handle. No valid
  // region means the whole surface is visible.
  if (Region* r = region_of(visible)) d->vis = r->r;
  else d->vis.reset();
  clip_changed(*d);
}

WINLAYER_API void GdiResetDC(HDC dc) {
  if (Dc* d = dc_of(dc)) reset_state(*d);
}

WINLAYER_API void GdiDeleteSurfaceDC(HDC dc) {
  Dc* d = dc_of(dc);
  // Refuses other kinds, whose driver, bitmap or metafile needs the work done in DeleteDC.
  if (!d || d->dk != DcKind::Display) return;
  drop_state_refs(d->s);
  destroy(dc);
}

WINLAYER_API HWND GdiWindowOfDC(HDC dc) {
  Dc* d = dc_of(dc);
  return d ? d->hwnd : 0;
}

WINLAYER_API void GdiSetScreenSize(int width, int height) {
  // Sizes outside 1 to 32767 are ignored and the old ones stay. Private screens that already exist
  // keep their size.
  if (width > 0 && height > 0 && width <= 32767 && height <= 32767) g_screen_w = width, g_screen_h = height;
}

WINLAYER_API void GdiSetScreenSurface(WinSurface* screen) { g_screen_surface = screen; }

WINLAYER_API BOOL GdiRegisterDriver(const char* name, const GDIDRIVER* driver) {
  std::string k = driver_key(name);
  auto& t = drivers();
  auto it = std::find_if(t.begin(), t.end(), [&](const DriverEntry& e) { return e.name == k; });
  // A null table removes the entry; removing an unknown name still counts as success.
  if (!driver) {
    if (it != t.end()) t.erase(it);
    return TRUE;
  }
  // A known name gets the new table. Contexts opened earlier hold their own pointer and go on
  // using the old one.
  if (it != t.end()) it->drv = driver;
  else if (t.size() >= 64) return FALSE;
  else t.push_back({k, driver});
  return TRUE;
}

// Lets a driver find the context it is serving; it is 0 outside a call to the driver's Escape.
WINLAYER_API HDC GdiDriverEscapeDC() { return g_escape_dc; }

WINLAYER_API void* GdiDriverData(HDC dc) {
  Dc* d = dc_of(dc);
  return d && d->dk == DcKind::Printer ? d->drv_data : nullptr;
}

// ---------------------------------------------------------------- creation

namespace {
// The private screen of CreateDC("DISPLAY"): drawing there is kept but shown nowhere.
struct OwnSurface {
  std::vector<uint32_t> px;
  // Its pixel pointer refers to px above, so px must not be resized after set-up.
  WinSurface s{};
};
// Ties each private screen to its context until DeleteDC. The surfaces sit behind pointers, so
// their addresses hold when the vector grows.
std::vector<std::pair<HDC, std::unique_ptr<OwnSurface>>>& own_surfaces() {
  static std::vector<std::pair<HDC, std::unique_ptr<OwnSurface>>> v;
  return v;
}

HDC create_dc(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode, bool info) {
  std::string k = driver_key(driver);
  // "DISPLAY" is accepted as the driver or, with an empty driver name, as the device.
  if (k == "DISPLAY" || (k.empty() && device && driver_key(device) == "DISPLAY")) {
    // An information context gets no surface, so canvas_of fails for it and nothing can be drawn.
    if (info) return new_dc(DcKind::Info);
    HDC h = new_dc(DcKind::Display);
    if (g_screen_surface) {
      GdiSetSurfaceDCPlace(h, g_screen_surface, 0, 0, 0);
      return h;
    }
    auto os = std::make_unique<OwnSurface>();
    // A private screen starts out white.
    os->px.assign(static_cast<size_t>(g_screen_w) * g_screen_h, 0xFFFFFF);
    os->s = WinSurface{os->px.data(), g_screen_w, g_screen_h, g_screen_w};
    Dc* d = dc_of(h);
    d->surface = &os->s;
    clip_changed(*d);
    own_surfaces().emplace_back(h, std::move(os));
    return h;
  }
  auto& t = drivers();
  auto it = std::find_if(t.begin(), t.end(), [&](const DriverEntry& e) { return e.name == k; });
  // An unregistered name is tried as a module file, if it fits the eight characters of a DOS file
  // name.
  if (it == t.end() && !k.empty() && k.size() <= 8) {
    // A driver module of the program directory, kept loaded once found.
    HINSTANCE m = LoadLibrary((k + ".DRV").c_str());
    // Values below 32 are LoadLibrary's error codes, not modules.
    if (m < 32) return 0;
    auto table = reinterpret_cast<GDIDRIVERTABLEPROC>(GetProcAddress(m, "GdiDriverTable"));
    const GDIDRIVER* drv = table ? table() : nullptr;
    if (!drv) {
      FreeLibrary(m);
      return 0;
    }
    GdiRegisterDriver(k.c_str(), drv);
    // The search is repeated because registering may have grown the vector, which invalidates the
    // earlier iterator. The module stays loaded since the table lives inside it.
    it = std::find_if(t.begin(), t.end(), [&](const DriverEntry& e) { return e.name == k; });
  }
  if (it == t.end()) return 0;
  // Defaults that Open may overwrite: 2400 by 3300 dots at 300 dpi is a page of 8 by 11 inches.
  GDIDEVICECAPS caps{2400, 3300, 300, 300, DT_RASPRINTER, 1, 1, 2, RC_BITBLT | RC_BANDING | RC_GDI20_OUTPUT};
  void* data = it->drv->Open ? it->drv->Open(device, output, devmode, &caps) : nullptr;
  // A null result from Open means failure, but a driver without Open is allowed to have no data.
  if (it->drv->Open && !data) return 0;
  HDC h = new_dc(DcKind::Printer);
  Dc* d = dc_of(h);
  if (!d) {
    // Open has already succeeded, so its data must be handed back to the driver when no context
    // can be made.
    if (it->drv->Close) it->drv->Close(data);
    return 0;
  }
  d->drv = it->drv;
  d->drv_data = data;
  d->page_w = caps.width;
  d->page_h = caps.height;
  // A resolution of zero would later be a divisor in GetDeviceCaps, so it is replaced here.
  d->dpi_x = caps.dpi_x > 0 ? caps.dpi_x : 300;
  d->dpi_y = caps.dpi_y > 0 ? caps.dpi_y : 300;
  d->bits_pixel = caps.bits_pixel;
  d->info_only = info;
  clip_changed(*d);
  return h;
}
}  // namespace

WINLAYER_API HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode) {
  return create_dc(driver, device, output, devmode, false);
}

WINLAYER_API HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode) {
  return create_dc(driver, device, output, devmode, true);
}

WINLAYER_API HDC CreateCompatibleDC(HDC dc) {
  Dc* src = dc ? dc_of(dc) : nullptr;
  // Handle 0 asks for a screen-compatible context; any other handle must be valid.
  if (dc && !src) return 0;
  HDC h = new_dc(DcKind::Memory);
  Dc* d = dc_of(h);
  if (!d) return 0;
  // A new memory context starts on the default monochrome bitmap and has one bit per pixel until
  // another bitmap is selected.
  HBITMAP mono = default_mono_bitmap();
  d->s.bitmap = mono;
  d->bits_pixel = 1;
  // Taking over the printer's resolution makes metric modes map to the same pixel counts in both
  // contexts.
  if (src && src->dk == DcKind::Printer) {
    d->dpi_x = src->dpi_x;
    d->dpi_y = src->dpi_y;
  }
  clip_changed(*d);
  return h;
}

WINLAYER_API BOOL DeleteDC(HDC dc) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (d->dk == DcKind::Meta) {
    // A recording is ended through CloseMetaFile, which yields a metafile handle, and that result
    // is then discarded.
    HMETAFILE mf = CloseMetaFile(dc);
    DeleteMetaFile(mf);
    return TRUE;
  }
  if (d->dk == DcKind::Printer && d->drv && d->drv->Close) d->drv->Close(d->drv_data);
  // Clears the mark while the context still exists; otherwise the bitmap could not be selected
  // anywhere else later.
  if (Bitmap* b = bitmap_of(d->s.bitmap); b && !b->stock) b->in_dc = 0;
  drop_state_refs(d->s);
  auto& os = own_surfaces();
  // Frees the private screen, if this context had one.
  os.erase(std::remove_if(os.begin(), os.end(), [&](auto& e) { return e.first == dc; }), os.end());
  destroy(dc);
  return TRUE;
}

// ---------------------------------------------------------------- saved states

WINLAYER_API int SaveDC(HDC dc) {
  Dc* d = dc_of(dc);
  if (!d) return 0;
  if (is_meta(*d)) meta_record(*d, META_SAVEDC, {});
  d->saved.push_back(d->s);
  // A saved state holds its own references, so its objects still count as selected after others
  // replace them.
  take_state_refs(d->saved.back());
  // The level is the stack depth after the push, so the first save returns 1.
  return static_cast<int>(d->saved.size());
}

WINLAYER_API BOOL RestoreDC(HDC dc, int level) {
  Dc* d = dc_of(dc);
  if (!d) return FALSE;
  if (is_meta(*d)) {
    meta_record(*d, META_RESTOREDC, {level});
    return TRUE;
  }
  int n = static_cast<int>(d->saved.size());
  // Negative levels count back from the newest. With three saved states, -1 gives index 2, 1 gives
  // index 0, and 0 gives -1, which is refused.
  int target = level < 0 ? n + level : level - 1;  // index of the state to restore
  if (target < 0 || target >= n) return FALSE;
  // States newer than the target are thrown away too, so their references go first.
  for (int i = n - 1; i > target; --i) drop_state_refs(d->saved[static_cast<size_t>(i)]);
  DcState st = d->saved[static_cast<size_t>(target)];
  drop_state_refs(d->saved[static_cast<size_t>(target)]);
  d->saved.resize(static_cast<size_t>(target));
  // Objects deleted meanwhile fall back to the stock ones.
  if (!pen_of(st.pen)) st.pen = stock(BLACK_PEN);
  if (!brush_of(st.brush)) st.brush = stock(WHITE_BRUSH);
  if (!font_of(st.font)) st.font = stock(SYSTEM_FONT);
  if (!palette_of(st.pal)) st.pal = stock(DEFAULT_PALETTE);
  HBITMAP bm = st.bitmap;
  // The current bitmap is kept for the moment and exchanged through SelectObject below, because a
  // plain copy would bypass in_dc and the bit depth.
  st.bitmap = d->s.bitmap;
  drop_state_refs(d->s);
  d->s = st;
  take_state_refs(d->s);
  if (d->dk == DcKind::Memory && bm != d->s.bitmap && bitmap_of(bm)) SelectObject(dc, bm);
  clip_changed(*d);
  // The font may differ from the one in use before, so the text code is told again.
  font_selected(*d);
  return TRUE;
}

// ---------------------------------------------------------------- capabilities

WINLAYER_API int GetDeviceCaps(HDC dc, int index) {
  Dc* d = dc_of(dc);
  if (!d) return 0;
  bool printer = d->dk == DcKind::Printer;
  if (printer && d->drv && d->drv->DeviceCaps) {
    int v = 0;
    // The driver is asked first; an index it doesn't answer falls through to the general values.
    if (d->drv->DeviceCaps(d->drv_data, index, &v)) return v;
  }
  // Non-printers report the screen size, memory contexts included, whatever bitmap they hold.
  int w = printer ? d->page_w : g_screen_w, h = printer ? d->page_h : g_screen_h;
  int dx = dc_dpi_x(*d), dy = dc_dpi_y(*d);
  int bpp = d->dk == DcKind::Memory ? d->bits_pixel : printer ? d->bits_pixel : 24;
  switch (index) {
    case DRIVERVERSION: return 0x30A;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : d->dk == DcKind::Meta ? DT_METAFILE : DT_RASDISPLAY;
    // Millimetres from pixels and resolution: 1024 pixels at 96 dpi give 271.
    case HORZSIZE: return static_cast<int>(std::lround(w * 25.4 / dx));
    case VERTSIZE: return static_cast<int>(std::lround(h * 25.4 / dy));
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    // Depths other than 1 and 4 report 256 colours, so a 24-bit screen does too.
    case NUMCOLORS: return bpp == 1 ? 2 : bpp == 4 ? 16 : 256;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7A00 | 0x0004 | 0x0002;  // raster text at any size, rotation by 90s and any
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return printer ? (RC_BITBLT | RC_BANDING | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_STRETCHDIB)
                     : (RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                        RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB);
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspect values: the root of 36² + 36² is about 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dx;
    case LOGPIXELSY: return dy;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    default: return 0;
  }
}

WINLAYER_API DWORD GetDCOrg(HDC dc) {
  Dc* d = dc_of(dc);
  return d ? pack(d->ox, d->oy) : 0;
}

WINLAYER_API int Escape(HDC dc, int escape, int in_size, LPCSTR in_data, void* out_data) {
  Dc* d = dc_of(dc);
  if (!d) return 0;
  if (is_meta(*d)) {
    // The record starts with the function and the byte count, which lets an odd length be
    // recovered from whole words.
    std::vector<uint16_t> w{static_cast<uint16_t>(escape), static_cast<uint16_t>(in_size)};
    for (int i = 0; i < in_size; i += 2) {
      uint16_t v = static_cast<uint8_t>(in_data[i]);
      // Bytes are packed low first, and an odd last byte gets a zero high half: 1, 2, 3 become
      // 0x0201 and 0x0003. in_data must hold in_size bytes.
      if (i + 1 < in_size) v |= static_cast<uint16_t>(static_cast<uint8_t>(in_data[i + 1]) << 8);
      w.push_back(v);
    }
    meta_record_words(*d, META_ESCAPE, w);
    return 1;
  }
  if (d->dk == DcKind::Printer && d->drv && d->drv->Escape) {
    // The previous value is restored afterwards, so a driver that calls Escape on another context
    // finds its own handle again.
    const HDC outer = g_escape_dc;
    g_escape_dc = dc;
    const int r = d->drv->Escape(d->drv_data, escape, in_size, in_data, out_data);
    g_escape_dc = outer;
    return r;
  }
  if (escape == QUERYESCSUPPORT) return 0;
  return 0;
}

// ---------------------------------------------------------------- attributes

#define DC_OR(ret)          \
  Dc* d = dc_of(dc);        \
  if (!d) return ret;

WINLAYER_API COLORREF SetBkColor(HDC dc, COLORREF c) {
  DC_OR(CLR_INVALID);
  // A metafile context records the call and also updates its state, so the getter and the returned
  // old value work while recording.
  if (is_meta(*d)) meta_record(*d, META_SETBKCOLOR, {int(c & 0xFFFF), int(c >> 16)});
  COLORREF o = d->s.bk;
  d->s.bk = c;
  return o;
}
WINLAYER_API COLORREF GetBkColor(HDC dc) { DC_OR(CLR_INVALID); return d->s.bk; }
WINLAYER_API int SetBkMode(HDC dc, int mode) {
  DC_OR(0);
  // A bad mode is refused before recording, so it reaches neither the metafile nor the state.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  if (is_meta(*d)) meta_record(*d, META_SETBKMODE, {mode});
  int o = d->s.bkmode;
  d->s.bkmode = mode;
  return o;
}
WINLAYER_API int GetBkMode(HDC dc) { DC_OR(0); return d->s.bkmode; }
WINLAYER_API COLORREF SetTextColor(HDC dc, COLORREF c) {
  DC_OR(CLR_INVALID);
  if (is_meta(*d)) meta_record(*d, META_SETTEXTCOLOR, {int(c & 0xFFFF), int(c >> 16)});
  COLORREF o = d->s.text;
  d->s.text = c;
  return o;
}
WINLAYER_API COLORREF GetTextColor(HDC dc) { DC_OR(CLR_INVALID); return d->s.text; }
WINLAYER_API int SetROP2(HDC dc, int rop2) {
  DC_OR(0);
  // Valid modes form one unbroken range, so two comparisons are enough.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  if (is_meta(*d)) meta_record(*d, META_SETROP2, {rop2});
  int o = d->s.rop2;
  d->s.rop2 = rop2;
  return o;
}
WINLAYER_API int GetROP2(HDC dc) { DC_OR(0); return d->s.rop2; }
WINLAYER_API int SetPolyFillMode(HDC dc, int mode) {
  DC_OR(0);
  if (mode != ALTERNATE && mode != WINDING) return 0;
  if (is_meta(*d)) meta_record(*d, META_SETPOLYFILLMODE, {mode});
  int o = d->s.polyfill;
  d->s.polyfill = mode;
  return o;
}
WINLAYER_API int GetPolyFillMode(HDC dc) { DC_OR(0); return d->s.polyfill; }
WINLAYER_API int SetStretchBltMode(HDC dc, int mode) {
  DC_OR(0);
  if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  if (is_meta(*d)) meta_record(*d, META_SETSTRETCHBLTMODE, {mode});
  int o = d->s.stretch;
  d->s.stretch = mode;
  return o;
}
WINLAYER_API int GetStretchBltMode(HDC dc) { DC_OR(0); return d->s.stretch; }
WINLAYER_API UINT SetTextAlign(HDC dc, UINT align) {
  DC_OR(0);
  if (is_meta(*d)) meta_record(*d, META_SETTEXTALIGN, {int(align)});
  UINT o = d->s.align;
  d->s.align = align;
  return o;
}
WINLAYER_API UINT GetTextAlign(HDC dc) { DC_OR(0); return d->s.align; }
WINLAYER_API int SetTextCharacterExtra(HDC dc, int extra) {
  // The failure value is 0x8000 because 0 is an ordinary spacing.
  DC_OR(0x8000);
  if (is_meta(*d)) meta_record(*d, META_SETTEXTCHAREXTRA, {extra});
  int o = d->s.charextra;
  d->s.charextra = extra;
  return o;
}
WINLAYER_API int GetTextCharacterExtra(HDC dc) { DC_OR(0x8000); return d->s.charextra; }
WINLAYER_API int SetTextJustification(HDC dc, int extra, int count) {
  DC_OR(0);
  if (is_meta(*d)) meta_record(*d, META_SETTEXTJUSTIFICATION, {count, extra});
  int dev = lw_to_dw(d->s, extra);
  // The device width is shared among the breaks with the remainder kept apart: 10 pixels over 3
  // breaks give 3 each and 1 left over. A count of zero or less turns justification off.
  d->s.brk_extra = count > 0 ? dev / count : 0;
  d->s.brk_rem = count > 0 ? dev % count : 0;
  d->s.brk_count = count > 0 ? count : 0;
  return 1;
}
WINLAYER_API DWORD SetMapperFlags(HDC dc, DWORD flags) {
  DC_OR(0x80000000u);
  if (is_meta(*d)) meta_record(*d, META_SETMAPPERFLAGS, {int(flags & 0xFFFF), int(flags >> 16)});
  DWORD o = d->s.mapper;
  d->s.mapper = flags;
  return o;
}
WINLAYER_API DWORD SetBrushOrg(HDC dc, int x, int y) {
  DC_OR(0);
  DWORD o = pack(d->s.brx, d->s.bry);
  // The mask handles negative origins as well: -1 becomes 7.
  d->s.brx = x & 7;  // kept modulo 8, as Windows does
  d->s.bry = y & 7;
  return o;
}
WINLAYER_API DWORD GetBrushOrg(HDC dc) { DC_OR(0); return pack(d->s.brx, d->s.bry); }
WINLAYER_API DWORD GetCurrentPosition(HDC dc) { DC_OR(0); return pack(d->s.cpx, d->s.cpy); }

// ---------------------------------------------------------------- mapping

WINLAYER_API int SetMapMode(HDC dc, int mode) {
  DC_OR(0);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  if (is_meta(*d)) meta_record(*d, META_SETMAPMODE, {mode});
  int o = d->s.mapmode;
  // Isotropic mode starts from the MM_LOMETRIC extents, which the caller may then change;
  // anisotropic mode keeps whatever extents were in force.
  if (mode == MM_ISOTROPIC) set_metric_extents(*d, d->s, MM_LOMETRIC);
  else if (mode != MM_ANISOTROPIC) set_metric_extents(*d, d->s, mode);
  d->s.mapmode = mode;
  return o;
}
WINLAYER_API int GetMapMode(HDC dc) { DC_OR(0); return d->s.mapmode; }

WINLAYER_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  DC_OR(FALSE);
  // The old origin is written before the change, while it is still known.
  if (old) *old = POINT{w16(d->s.wox), w16(d->s.woy)};
  if (is_meta(*d)) meta_record(*d, META_SETWINDOWORG, {y, x});
  d->s.wox = w16(x);
  // Origins are cut to 16 bits, so values out of range wrap.
  d->s.woy = w16(y);
  return TRUE;
}
WINLAYER_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = POINT{w16(d->s.vox), w16(d->s.voy)};
  if (is_meta(*d)) meta_record(*d, META_SETVIEWPORTORG, {y, x});
  d->s.vox = w16(x);
  d->s.voy = w16(y);
  return TRUE;
}
WINLAYER_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  DC_OR(FALSE);
  if (old) *old = SIZE{w16(d->s.wex), w16(d->s.wey)};
  if (is_meta(*d)) {
    meta_record(*d, META_SETWINDOWEXT, {y, x});
    // Extents are recorded but not applied, unlike origins, so a metafile context keeps its own
    // extents.
    return TRUE;
  }
  // Fixed modes ignore the request yet report success.
  if (d->s.mapmode != MM_ISOTROPIC && d->s.mapmode != MM_ANISOTROPIC) return TRUE;  // fixed extents
  // Extents serve as divisors in both directions of the mapping, so zero is refused.
  if (x == 0 || y == 0) return FALSE;
  d->s.wex = w16(x);
  d->s.wey = w16(y);
  fix_isotropic(d->s);
  return TRUE;
}
WINLAYER_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  DC_OR(FALSE);
  if (old) *old = SIZE{w16(d->s.vex), w16(d->s.vey)};
  if (is_meta(*d)) {
    meta_record(*d, META_SETVIEWPORTEXT, {y, x});
    return TRUE;
  }
  if (d->s.mapmode != MM_ISOTROPIC && d->s.mapmode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  d->s.vex = w16(x);
  d->s.vey = w16(y);
  // In isotropic mode the stored viewport may be smaller than requested; GetViewportExtEx returns
  // the trimmed size.
  fix_isotropic(d->s);
  return TRUE;
}
WINLAYER_API BOOL GetWindowOrgEx(HDC dc, POINT* p) { DC_OR(FALSE); if (p) *p = POINT{w16(d->s.wox), w16(d->s.woy)}; return TRUE; }
WINLAYER_API BOOL GetViewportOrgEx(HDC dc, POINT* p) { DC_OR(FALSE); if (p) *p = POINT{w16(d->s.vox), w16(d->s.voy)}; return TRUE; }
WINLAYER_API BOOL GetWindowExtEx(HDC dc, SIZE* s) { DC_OR(FALSE); if (s) *s = SIZE{w16(d->s.wex), w16(d->s.wey)}; return TRUE; }
WINLAYER_API BOOL GetViewportExtEx(HDC dc, SIZE* s) { DC_OR(FALSE); if (s) *s = SIZE{w16(d->s.vex), w16(d->s.vey)}; return TRUE; }
WINLAYER_API BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = POINT{w16(d->s.wox), w16(d->s.woy)};
  if (is_meta(*d)) meta_record(*d, META_OFFSETWINDOWORG, {dy, dx});
  // The sum wraps at 16 bits like a directly set origin.
  d->s.wox = w16(d->s.wox + dx);
  d->s.woy = w16(d->s.woy + dy);
  return TRUE;
}
WINLAYER_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = POINT{w16(d->s.vox), w16(d->s.voy)};
  if (is_meta(*d)) meta_record(*d, META_OFFSETVIEWPORTORG, {dy, dx});
  d->s.vox = w16(d->s.vox + dx);
  d->s.voy = w16(d->s.voy + dy);
  return TRUE;
}
WINLAYER_API BOOL ScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, SIZE* old) {
  DC_OR(FALSE);
  if (old) *old = SIZE{w16(d->s.wex), w16(d->s.wey)};
  if (is_meta(*d)) {
    meta_record(*d, META_SCALEWINDOWEXT, {yd, yn, xd, xn});
    return TRUE;
  }
  if (d->s.mapmode != MM_ISOTROPIC && d->s.mapmode != MM_ANISOTROPIC) return TRUE;
  if (xd == 0 || yd == 0) return FALSE;
  // Multiplies before dividing and drops the fraction: 100 scaled by 3/7 gives 42.
  int nx = d->s.wex * xn / xd, ny = d->s.wey * yn / yd;
  // A small extent can scale down to 0, which is refused with both axes unchanged.
  if (nx == 0 || ny == 0) return FALSE;
  d->s.wex = w16(nx);
  d->s.wey = w16(ny);
  fix_isotropic(d->s);
  return TRUE;
}
WINLAYER_API BOOL ScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, SIZE* old) {
  DC_OR(FALSE);
  if (old) *old = SIZE{w16(d->s.vex), w16(d->s.vey)};
  if (is_meta(*d)) {
    meta_record(*d, META_SCALEVIEWPORTEXT, {yd, yn, xd, xn});
    return TRUE;
  }
  if (d->s.mapmode != MM_ISOTROPIC && d->s.mapmode != MM_ANISOTROPIC) return TRUE;
  if (xd == 0 || yd == 0) return FALSE;
  // The same arithmetic on the viewport; a mirrored axis keeps its negative sign if the factor is
  // positive.
  int nx = d->s.vex * xn / xd, ny = d->s.vey * yn / yd;
  if (nx == 0 || ny == 0) return FALSE;
  d->s.vex = w16(nx);
  d->s.vey = w16(ny);
  fix_isotropic(d->s);
  return TRUE;
}

namespace {
// Packs x in the low word and y in the high one. Failure gives 0, which looks the same as the
// point (0, 0).
DWORD pt_ret(BOOL ok, const POINT& p) { return ok ? pack(p.x, p.y) : 0; }
DWORD sz_ret(BOOL ok, const SIZE& s) { return ok ? pack(s.cx, s.cy) : 0; }
}  // namespace

WINLAYER_API DWORD SetWindowOrg(HDC dc, int x, int y) { POINT p{}; return pt_ret(SetWindowOrgEx(dc, x, y, &p), p); }
WINLAYER_API DWORD SetViewportOrg(HDC dc, int x, int y) { POINT p{}; return pt_ret(SetViewportOrgEx(dc, x, y, &p), p); }
WINLAYER_API DWORD SetWindowExt(HDC dc, int x, int y) { SIZE s{}; return sz_ret(SetWindowExtEx(dc, x, y, &s), s); }
WINLAYER_API DWORD SetViewportExt(HDC dc, int x, int y) { SIZE s{}; return sz_ret(SetViewportExtEx(dc, x, y, &s), s); }
WINLAYER_API DWORD GetWindowOrg(HDC dc) { POINT p{}; return pt_ret(GetWindowOrgEx(dc, &p), p); }
WINLAYER_API DWORD GetViewportOrg(HDC dc) { POINT p{}; return pt_ret(GetViewportOrgEx(dc, &p), p); }
WINLAYER_API DWORD GetWindowExt(HDC dc) { SIZE s{}; return sz_ret(GetWindowExtEx(dc, &s), s); }
WINLAYER_API DWORD GetViewportExt(HDC dc) { SIZE s{}; return sz_ret(GetViewportExtEx(dc, &s), s); }
WINLAYER_API DWORD OffsetWindowOrg(HDC dc, int dx, int dy) { POINT p{}; return pt_ret(OffsetWindowOrgEx(dc, dx, dy, &p), p); }
WINLAYER_API DWORD OffsetViewportOrg(HDC dc, int dx, int dy) { POINT p{}; return pt_ret(OffsetViewportOrgEx(dc, dx, dy, &p), p); }
// Returns the extent after scaling, read back by a second call; the setters above return the
// previous one.
WINLAYER_API DWORD ScaleWindowExt(HDC dc, int a, int b, int c, int e) { SIZE s{}; return ScaleWindowExtEx(dc, a, b, c, e, &s) ? GetWindowExt(dc) : 0; }
WINLAYER_API DWORD ScaleViewportExt(HDC dc, int a, int b, int c, int e) { SIZE s{}; return ScaleViewportExtEx(dc, a, b, c, e, &s) ? GetViewportExt(dc) : 0; }

WINLAYER_API BOOL LPtoDP(HDC dc, POINT* pts, int count) {
  DC_OR(FALSE);
  // A count of 0 succeeds and changes nothing.
  if (!pts || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = lp_to_dp(d->s, pts[i].x, pts[i].y);
  return TRUE;
}
WINLAYER_API BOOL DPtoLP(HDC dc, POINT* pts, int count) {
  DC_OR(FALSE);
  if (!pts || count < 0) return FALSE;
  // Converts in place, and results beyond 16 bits wrap.
  for (int i = 0; i < count; ++i)
    pts[i] = POINT{w16(dx_to_lx(d->s, pts[i].x)), w16(dy_to_ly(d->s, pts[i].y))};
  return TRUE;
}

// ---------------------------------------------------------------- selection

WINLAYER_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ h) {
  DC_OR(0);
  Obj* o = get(h);
  if (!o) return 0;
  // Shared by pens, brushes and fonts. Reselecting the current object lowers and then raises the
  // same count, so it ends unchanged.
  auto swap = [&](HGDIOBJ& slot) {
    HGDIOBJ old = slot;
    if (is_meta(*d)) meta_select(*d, h);
    sel_dec(old);
    sel_inc(h);
    slot = h;
    return old;
  };
  switch (o->kind) {
    case Kind::Pen: return swap(d->s.pen);
    case Kind::Brush: return swap(d->s.brush);
    case Kind::Font: {
      HGDIOBJ old = swap(d->s.font);
      // Must follow the swap, since the text code looks at the font now in the state.
      font_selected(*d);
      return old;
    }
    // A region is copied into the clip rather than selected, so the result is a region type and
    // not a previous handle.
    case Kind::Region: return static_cast<HGDIOBJ>(SelectClipRgn(dc, h));
    case Kind::Bitmap: {
      // Other kinds draw on a surface or device of their own, so a bitmap is refused.
      if (d->dk != DcKind::Memory) return 0;
      auto* b = static_cast<Bitmap*>(o);
      if (!b->stock && b->in_dc && b->in_dc != dc) return 0;  // in another DC already
      HBITMAP old = d->s.bitmap;
      // The old bitmap is released before the new one is marked. In the other order, reselecting
      // the same bitmap would leave it unmarked.
      if (Bitmap* ob = bitmap_of(old); ob && !ob->stock) ob->in_dc = 0;
      if (!b->stock) b->in_dc = dc;
      d->s.bitmap = h;
      d->bits_pixel = b->bpp;
      // The canvas is now another bitmap, so the merged clip no longer fits it.
      clip_changed(*d);
      return old;
    }
    default: return 0;
  }
}

WINLAYER_API HGDIOBJ GetCurrentObject(HDC dc, int type) {
  DC_OR(0);
  switch (type) {
    case OBJ_PEN: return d->s.pen;
    case OBJ_BRUSH: return d->s.brush;
    case OBJ_FONT: return d->s.font;
    case OBJ_PAL: return d->s.pal;
    case OBJ_BITMAP: return d->s.bitmap;
    default: return 0;
  }
}

WINLAYER_API int EnumObjects(HDC dc, int type, GOBJENUMPROC proc, LPARAM data) {
  DC_OR(0);
  if (!proc) return 0;
  // The device's own pens and brushes: solid ones in the sixteen standard colours.
  static const COLORREF kColors[16] = {0, 0x80, 0x8000, 0x8080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                       0x808080, 0xFF, 0xFF00, 0xFFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  int r = 1;
  for (COLORREF c : kColors) {
    if (type == OBJ_PEN) {
      LOGPEN lp{PS_SOLID, POINT{1, 0}, c};
      r = proc(&lp, data);
    } else if (type == OBJ_BRUSH) {
      LOGBRUSH lb{BS_SOLID, c, 0};
      r = proc(&lb, data);
    } else {
      return 0;
    }
    // The callback ends the listing by returning 0, and its last result is passed on.
    if (!r) break;
  }
  return r;
}

// ---------------------------------------------------------------- clipping

namespace {
int clip_result(Dc& d) {
  // The type of the clip as the caller sees it: within the visible part.
  return region_type(effective_clip(d));
}
// Gives the combining calls a region to work on when no clip is set; subtracting a box then leaves
// the rest of the coordinate range.
rgn::Region current_clip(Dc& d) { return d.s.clip ? *d.s.clip : rgn::Region(kHuge); }
}  // namespace

WINLAYER_API int SelectClipRgn(HDC dc, HRGN h) {
  DC_OR(ERROR);
  Region* r = region_of(h);
  // Handle 0 removes the clip, but a nonzero handle that isn't a region is an error and changes
  // nothing.
  if (h && !r) return ERROR;
  if (is_meta(*d)) {
    meta_select(*d, h);  // records META_SELECTCLIPREGION
    return SIMPLEREGION;
  }
  // Stores a copy, so later changes to the caller's region have no effect here.
  if (r) d->s.clip = r->r;
  else d->s.clip.reset();
  clip_changed(*d);
  return clip_result(*d);
}

WINLAYER_API int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  DC_OR(ERROR);
  if (is_meta(*d)) {
    meta_record(*d, META_INTERSECTCLIPRECT, {b, r, t, l});
    return SIMPLEREGION;
  }
  // The rectangle is mapped now and the clip kept in device coordinates, so a later change of
  // mapping doesn't move it.
  d->s.clip = rgn::Region::Combine(current_clip(*d), rgn::Region(lrect_to_dbox(d->s, l, t, r, b)), rgn::Op::And);
  clip_changed(*d);
  return clip_result(*d);
}

WINLAYER_API int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  DC_OR(ERROR);
  if (is_meta(*d)) {
    meta_record(*d, META_EXCLUDECLIPRECT, {b, r, t, l});
    return SIMPLEREGION;
  }
  // Differs from IntersectClipRect just in the operator; the result may fall into many boxes.
  d->s.clip = rgn::Region::Combine(current_clip(*d), rgn::Region(lrect_to_dbox(d->s, l, t, r, b)), rgn::Op::Diff);
  clip_changed(*d);
  return clip_result(*d);
}

WINLAYER_API int OffsetClipRgn(HDC dc, int dx, int dy) {
  DC_OR(ERROR);
  if (is_meta(*d)) {
    meta_record(*d, META_OFFSETCLIPRGN, {dy, dx});
    return SIMPLEREGION;
  }
  if (d->s.clip) {
    // A distance is scaled without the origins, and its sign is kept. With no clip set there is
    // nothing to move.
    d->s.clip->offset(muldiv(dx, d->s.vex, d->s.wex), muldiv(dy, d->s.vey, d->s.wey));
    clip_changed(*d);
  }
  return clip_result(*d);
}

WINLAYER_API int GetClipBox(HDC dc, RECT* out) {
  DC_OR(ERROR);
  if (!out) return ERROR;
  Canvas c;
  int ox = 0, oy = 0;
  // The result is ignored: without a canvas the offsets stay 0, which suits a clip kept in device
  // coordinates.
  canvas_of(*d, c, ox, oy);
  const rgn::Region& e = effective_clip(*d);
  rgn::Box b = e.bounds();
  if (e.empty()) {
    *out = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The canvas offset comes off before mapping back to logical units; the corners are sorted
  // afterwards for flipped axes.
  int x0 = dx_to_lx(d->s, b.left - ox), x1 = dx_to_lx(d->s, b.right - ox);
  int y0 = dy_to_ly(d->s, b.top - oy), y1 = dy_to_ly(d->s, b.bottom - oy);
  // Clamped first because the unlimited box reaches 32768, which w16 alone would turn into -32768.
  auto clamp16 = [](int v) { return w16(std::clamp(v, -32768, 32767)); };
  *out = RECT{clamp16(std::min(x0, x1)), clamp16(std::min(y0, y1)), clamp16(std::max(x0, x1)),
              clamp16(std::max(y0, y1))};
  return region_type(e);
}

WINLAYER_API BOOL PtVisible(HDC dc, int x, int y) {
  DC_OR(FALSE);
  Canvas c;
  int ox = 0, oy = 0;
  canvas_of(*d, c, ox, oy);
  // The point is taken to canvas coordinates, the space in which the merged clip is kept for
  // contexts with pixels.
  return effective_clip(*d).contains(lx_to_dx(d->s, x) + ox, ly_to_dy(d->s, y) + oy);
}

WINLAYER_API BOOL RectVisible(HDC dc, const RECT* r) {
  DC_OR(FALSE);
  if (!r) return FALSE;
  Canvas c;
  int ox = 0, oy = 0;
  canvas_of(*d, c, ox, oy);
  rgn::Box b = lrect_to_dbox(d->s, r->left, r->top, r->right, r->bottom);
  b = rgn::Box{b.left + ox, b.top + oy, b.right + ox, b.bottom + oy};
  // True as soon as some part of the rectangle lies inside the clip.
  return effective_clip(*d).intersects(b);
}
