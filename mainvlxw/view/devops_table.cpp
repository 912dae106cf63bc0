// The direct device table: every entry draws on the current device
// context. Also the table in place, the line hooks of the display layer,
// the window services and marker drawing.
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "celltext.h"
#include "chartplay.h"
#include "devops.h"
#include "devops_internal.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "fonttable.h"

namespace {

// Carries out drawing operations by forwarding them to the transform, path, text and GDI routines,
// and holds the table through which callers reach either these entries or the recorder. Ops
// returns that table, filled with GdiDevice on first use; DeviceOpsInstall overwrites it and
// DeviceOpsRestore puts back a kept copy. The path helpers draw through Ops, so they are recorded
// whenever the recorder is in place. Inverted markers need a MarkerDrawBegin first, which sets up
// the shared memory context and colours that dMarker uses and that the matching MarkerDrawEnd
// releases.
DeviceOps g_inPlace;
// Room for one table only: a second install with keep set overwrites the first kept one.
DeviceOps g_kept;
bool g_haveKept = false;
bool g_installed = false;
// The hooks are null until DeviceLineHookSet has run.
DeviceLineHooks g_hooks{};
HWND g_paintWindow = 0;
// Kept so that DrawingBoundsReset can return to the full window later.
int16_t g_windowW = 0, g_windowH = 0;
int16_t g_textPos = 0;
int16_t g_unitWidth = 80;

// Marker drawing state.
int g_markerDepth = 0;
// Exists only between the outermost MarkerDrawBegin and MarkerDrawEnd; dMarker draws no inverted
// marker while it is null.
HDC g_markerDC = 0;
HBITMAP g_markerBitmap = 0;
int g_markerLoaded = -1;
COLORREF g_markerText = 0, g_markerBk = 0;
// The bitmap the memory context was created with. It is selected again before the context is
// deleted, which frees the marker bitmap for deletion.
HGDIOBJ g_markerOld = 0;

constexpr int kMarkerFirst = 20, kMarkerLast = 25;
// Indexed by number - kMarkerFirst, so this array and the next need one element for each number
// from 20 to 25. The size 0 of marker 20 means that nothing is drawn.
constexpr int kMarkerSize[] = {0, 5, 9, 7, 11, 15};
// Half the size, rounded down, which centres the square on its point: size 9 has offset 4, leaving
// 4 pixels on either side.
constexpr int kMarkerOffset[] = {0, 2, 4, 3, 5, 7};
constexpr int kOwnCursorLast = 100;

int dWindowBegin() { return DrawingBoundsReset(); }
// The routine called returns nothing, so the entry itself answers 0. The recorder ORs this answer
// into its own result, where any other value would look like a failed record.
int dInit(int16_t w, int16_t h, int16_t v) {
  GraphicsInit(w, h, v);
  return 0;
}
int dReset(int16_t keep) {
  GraphicsReset(keep != 0);
  return 0;
}
int dSave() {
  GraphicsSave();
  return 0;
}
int dRestore() {
  GraphicsRestore();
  return 0;
}
int dRectMap(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  const int16_t r[4] = {x0, y0, x1, y1};
  RectMapMirrored(r, int16_t(x1 - x0), int16_t(y1 - y0), flags);
  return 0;
}
// Takes the kind from the matrix as it stands, so it belongs after the matrix changes; dKindSelect
// takes the kind from its caller.
int dKindChoose() {
  TransformKindSelect(TransformKindOfMatrix());
  return 0;
}
int dTranslate(int16_t dx, int16_t dy) {
  MatrixTranslate(dx, dy);
  return 0;
}
int dScale(int16_t xn, int16_t yn, int16_t xd, int16_t yd) {
  MatrixScale(xn, yn, xd, yd);
  return 0;
}
int dConcat(const int32_t m[6]) {
  MatrixConcat(m);
  return 0;
}
int dClipRestore() {
  ClipRestore();
  return 0;
}
int dClipSet(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  ClipSet(x0, y0, x1, y1);
  return 0;
}
int dRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  RectDraw(x0, y0, x1, y1, flags);
  return 0;
}
int dArrow(int16_t size, int16_t tx, int16_t ty, int16_t bx, int16_t by) {
  ArrowheadDraw(size, tx, ty, bx, by);
  return 0;
}
int dPoint(int16_t x, int16_t y) {
  PointPlot(x, y);
  return 0;
}
int dCurve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  PathCurveTo(x1, y1, x2, y2, x3, y3);
  return 0;
}
int dLineUnit() {
  // An unset resolution counts as 96, which gives 6 * 96 / 72 = 8.
  int16_t dpi = Device().dpiY ? Device().dpiY : 96;
  Graphics().lineUnit = MulDivRound(6, dpi, 72);
  return 0;
}
// The line unit is computed again with every new unit size, so a separate lineUnit call is not
// needed after it.
int dUnitSize(int16_t w, int16_t h) {
  Graphics().unitW = w;
  Graphics().unitH = h;
  return dLineUnit();
}

// Makes a monochrome square with every pixel set; the caller owns the bitmap and must delete it.
HBITMAP markerBitmap(int n) {
  int s = kMarkerSize[n - kMarkerFirst];
  if (s == 0) return 0;
  // CreateBitmap expects rows padded to 16 bits: 5 pixels take 2 bytes, and so do 15. The largest
  // marker fills 15 * 2 = 30 of the 64 bytes in the buffer.
  int rowBytes = ((s + 15) / 16) * 2;
  uint8_t bits[2 * 2 * 16];
  std::memset(bits, 0, sizeof bits);
  // The leftmost pixel is the high bit of its byte, so x = 8 sets 0x80 in the second byte.
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) bits[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
  return CreateBitmap(s, s, 1, 1, bits);
}

int dMarker(int16_t number, int16_t x, int16_t y, int16_t flags) {
  const DeviceState& d = Device();
  // Flags 0 only changes the mouse cursor. Numbers up to 100 are loaded from the module's
  // resources, higher ones from the system's.
  if (flags == 0) {
    HCURSOR c = number <= kOwnCursorLast ? LoadCursor(GetModuleHandle("Z5WHEAP"), MAKEINTRESOURCE(number))
                                         : LoadCursor(0, MAKEINTRESOURCE(number));
    if (c) SetCursor(c);
    return 0;
  }
  if (!d.dc || !g_markerDC || number < kMarkerFirst || number > kMarkerLast) return 0;
  if (number != g_markerLoaded) {
    HBITMAP made = markerBitmap(number);
    if (made) {
      // The new bitmap displaces the previous one here, before the DeleteObject below, because GDI
      // does not delete a bitmap that is selected. Only the first one displaced, the context's
      // own, is remembered.
      HGDIOBJ prev = SelectObject(g_markerDC, made);
      if (!g_markerOld) g_markerOld = prev;
    }
    if (g_markerBitmap) DeleteObject(g_markerBitmap);
    g_markerBitmap = made;
    g_markerLoaded = number;
  }
  if (!g_markerBitmap) return 0;
  int16_t px, py;
  PointTransform(x, y, &px, &py);
  int s = kMarkerSize[number - kMarkerFirst], o = kMarkerOffset[number - kMarkerFirst];
  ClipRectApply();
  // The set bits take the white background colour, and SRCINVERT then inverts the pixels beneath.
  // Drawing the same marker again at the same place removes it.
  BitBlt(d.dc, px - o, py - o, s, s, g_markerDC, 0, 0, SRCINVERT);
  return 0;
}

// Entry 20: the attribute-code renderer.
int dText(int16_t font, int16_t x, int16_t y, int16_t colour, int16_t just, int16_t valign, int16_t width, int16_t,
          int16_t attrs, char* text) {
  if (!Device().dc || !text) return 0;
  // The request takes width before valign, the reverse of the parameter order.
  TextOutRequest rq{font, x, y, uint16_t(colour), just, width, valign, uint16_t(attrs), text};
  return TextRender(&rq);
}
int dPageBegin(const char*, const uint8_t*, int16_t, int16_t) { return 0; }
int dNone() { return 0; }
// The GDI device realises fonts when it draws; a definition asks nothing.
int dFontDefine(int16_t, int16_t, int16_t, int16_t, const char*) { return 0; }
int dPathNew() {
  PathNew();
  return 0;
}
int dPathPaint(int16_t f) {
  PathPaint(f);
  return 0;
}
int dPathClose() {
  PathClose();
  return 0;
}
int dMoveTo(int16_t x, int16_t y) {
  PathMoveTo(x, y);
  return 0;
}
int dLineTo(int16_t x, int16_t y) {
  PathLineTo(x, y);
  return 0;
}
int dBackground(int16_t c) {
  DeviceAttrs().background = c;
  return 0;
}
// Setting a colour also sets pattern 2, so a pattern must be set after the colour it goes with.
// The cache test in rFill relies on this pairing.
int dFill(int16_t c) {
  DeviceAttrs().fill = c;
  DeviceAttrs().pattern = 2;
  return 0;
}
int dPattern(int16_t p) {
  DeviceAttrs().pattern = p;
  return 0;
}
// Resets style and width along with the colour, so those two must be set after it; rLine's cache
// follows the same rule.
int dLine(int16_t c) {
  DrawAttrs& a = DeviceAttrs();
  a.line = c;
  a.lineStyle = 1;
  a.lineWidth = 0;
  return 0;
}
int dLineStyle(int16_t s) {
  // Only the low three bits count: 10 is stored as 2.
  DeviceAttrs().lineStyle = int16_t(s & 7);
  return 0;
}
int dLineWidth(int16_t w) {
  DeviceAttrs().lineWidth = w;
  return 0;
}
int dKindSelect(int16_t k) {
  TransformKindSelect(k);
  return 0;
}
int dAxisSet(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t) {
  AxisDirectionsSet(xa, ya, xb, yb);
  return 0;
}
int dAxisDefault(int16_t k) {
  AxisDirectionsDefault(k);
  return 0;
}

constexpr int16_t kPictureMetafile = 5, kPictureDib = 6;
constexpr int kPictureFailed = -3;

int dPicture(int16_t kind, const void* data, uint32_t size) {
  const DeviceState& d = Device();
  if (!data || size == 0) return kPictureFailed;
  // The picture is stretched into the last rectangle of the graphics state, so that has to be set
  // before this call.
  const int16_t* box = Graphics().lastRect;
  int x = box[0], y = box[1], w = box[2] - box[0], h = box[3] - box[1];
  if (kind == kPictureMetafile) {
    if (DeviceIsMetafile()) return 0;
    if (!d.dc) return kPictureFailed;
    HMETAFILE mf = GdiMetaFileFromBytes(data, size);
    if (!mf) return kPictureFailed;
    // Playback can change the mapping, the clipping and the selected objects; the saved state
    // undoes that afterwards.
    int saved = SaveDC(d.dc);
    int16_t c[4];
    ClipGet(c);
    // The right and bottom edges are exclusive for GDI, so 1 is added before scaling: a last
    // column of 99 with a shift of 1 gives 50.
    IntersectClipRect(d.dc, c[0] >> d.scaleShiftX, c[1] >> d.scaleShiftY, (c[2] + 1) >> d.scaleShiftX,
                      (c[3] + 1) >> d.scaleShiftY);
    SetMapMode(d.dc, MM_ANISOTROPIC);
    SetViewportOrg(d.dc, x, y);
    SetViewportExt(d.dc, w, h);
    SetWindowExt(d.dc, w, h);
    BOOL ok = PlayMetaFile(d.dc, mf);
    RestoreDC(d.dc, saved);
    DeleteMetaFile(mf);
    // Clip values remembered from before the playback are dropped.
    for (int16_t& v : Device().clipCache) v = -1;
    return ok ? 0 : kPictureFailed;
  }
  if (kind != kPictureDib || !d.dc || size < sizeof(BITMAPINFOHEADER)) return kPictureFailed;
  BITMAPINFOHEADER hdr;
  std::memcpy(&hdr, data, sizeof hdr);
  // Only uncompressed bits: the size of compressed ones is not known from
  // the header, and nothing read from a stream is trusted for a length.
  if (hdr.biSize < sizeof hdr || hdr.biSize > size || hdr.biCompression != BI_RGB || hdr.biPlanes != 1)
    return kPictureFailed;
  if (hdr.biBitCount != 1 && hdr.biBitCount != 4 && hdr.biBitCount != 8 && hdr.biBitCount != 24 &&
      hdr.biBitCount != 32)
    return kPictureFailed;
  // A zero biClrUsed stands for the full table at up to 8 bits per pixel, so 16 entries at 4 bits;
  // deeper pictures then have none.
  uint32_t colours = hdr.biClrUsed ? hdr.biClrUsed : (hdr.biBitCount <= 8 ? 1u << hdr.biBitCount : 0u);
  // Computed in 64 bits so that large header values cannot wrap. A 40-byte header with 256 colours
  // puts the bits at 40 + 1024 = 1064.
  uint64_t bitsAt = uint64_t(hdr.biSize) + uint64_t(colours) * 4;
  // A negative height marks rows stored top down. It is widened before the sign change because the
  // smallest 32-bit value has no positive counterpart.
  int64_t height = hdr.biHeight < 0 ? -int64_t(hdr.biHeight) : hdr.biHeight;
  uint64_t stride = ((uint64_t(hdr.biWidth) * hdr.biBitCount + 31) / 32) * 4;
  // Width, height and colour count are tested ahead of the sum, so a negative width, which makes
  // stride meaningless, is refused before stride is used.
  if (hdr.biWidth <= 0 || height == 0 || colours > 256 || bitsAt + stride * uint64_t(height) > size)
    return kPictureFailed;
  ClipRectApply();
  int mode = SetStretchBltMode(d.dc, COLORONCOLOR);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // A gray-only preview shows the picture in grays: a copy of its colour
  // table is turned gray, the bits stay where they are.
  std::vector<uint8_t> grayHeader;
  const uint8_t* header = bytes;
  if (d.grayPreview && colours > 0) {
    grayHeader.assign(bytes, bytes + bitsAt);
    for (uint32_t i = 0; i < colours; ++i) {
      uint8_t* q = grayHeader.data() + hdr.biSize + i * 4;   // blue, green, red, reserved
      // Green weighs 6, red 3 and blue 1 out of 10: pure green becomes 153, pure red 76, pure blue
      // 25.
      const uint8_t g = uint8_t((6 * q[1] + 3 * q[2] + q[0]) / 10);
      q[0] = q[1] = q[2] = g;
    }
    header = grayHeader.data();
  }
  // Header and bits are separate arguments, which lets the gray header go with the original
  // pixels.
  int rows = StretchDIBits(d.dc, x, y, w, h, 0, 0, hdr.biWidth, int(height), bytes + bitsAt,
                           reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(d.dc, mode);
  return rows > 0 ? 0 : kPictureFailed;
}
int dObject(int16_t, const void*, uint32_t) { return 0; }

void hookCopy(int x, int y, int w, int h, int sx, int sy) { DeviceCopyRect(x, y, w, h, sx, sy); }
void hookFill(int x0, int y0, int x1, int y1) { RectFill(x0, y0, x1, y1); }
// The hook receives y before x, while LineDraw wants x first.
void hookLine(int y0, int x0, int y1, int x1) { LineDraw(x0, y0, x1, y1); }

// Copies the table on first use; until then g_inPlace holds only null pointers, so each function
// that touches it calls this first.
void ensureInstalled() {
  if (!g_installed) {
    g_inPlace = GdiDevice;
    g_installed = true;
  }
}

}  // namespace

// Positional like RecorderDevice, and both tables must list the same operation in the same place,
// since one replaces the other at run time.
const DeviceOps GdiDevice = {
    dWindowBegin, dInit,      dReset,      dSave,      dRestore,     dRectMap,    dKindChoose, dTranslate,
    dScale,       dConcat,    dClipRestore, dClipSet,  MarkerEntry,  dRect,       dArrow,      dPoint,
    dCurve,       dUnitSize,  dLineUnit,   dMarker,    dText,        dPageBegin,  dNone,       dNone,
    dPathNew,     dPathPaint, dPathClose,  dMoveTo,    dLineTo,      dBackground, dFill,       dPattern,
    dLine,        dLineStyle, dLineWidth,  dKindSelect, dAxisSet,    dAxisDefault, dFontDefine, dPicture,
    DesignerFrameEntry, dObject};

// The reference stays valid across DeviceOpsInstall, which changes the contents and not the
// object, so a held reference follows the switch.
DeviceOps& Ops() {
  ensureInstalled();
  return g_inPlace;
}

void DeviceOpsInstall(bool recording, bool keep) {
  ensureInstalled();
  if (keep) {
    // The copy is taken before the table is replaced; afterwards the old contents would be gone.
    g_kept = g_inPlace;
    g_haveKept = true;
  }
  g_inPlace = recording ? RecorderDevice : GdiDevice;
}

void DeviceOpsRestore() {
  ensureInstalled();
  // Without a kept table nothing changes, so a second restore in a row has no effect.
  if (!g_haveKept) return;
  g_inPlace = g_kept;
  g_haveKept = false;
}

void DeviceLineHookSet() { g_hooks = DeviceLineHooks{hookCopy, hookFill, hookLine}; }
const DeviceLineHooks& LineHooks() { return g_hooks; }

void WindowSizeSet(int16_t width, int16_t height) {
  g_windowW = width;
  g_windowH = height;
  DrawingBoundsSet(width, height);
}

void PaintWindowSet(HWND window) { g_paintWindow = window; }
HWND PaintWindow() { return g_paintWindow; }

int DrawingBoundsReset() {
  DrawingBoundsSet(g_windowW, g_windowH);
  // The update rectangle has inclusive corners: a window of 640 by 480 gives 639 and 479.
  UpdateRectSet(0, 0, int16_t(g_windowW - 1), int16_t(g_windowH - 1));
  g_unitWidth = 80;
  g_textPos = 0;
  GraphicsReset(false);
  return 0;
}

// Draws three sides and leaves the fourth to pathClose. It neither starts nor paints a path; that
// is up to the caller.
void RectPath(POINT a, POINT b) {
  DeviceOps& o = Ops();
  o.moveTo(int16_t(a.x), int16_t(a.y));
  o.lineTo(int16_t(b.x), int16_t(a.y));
  o.lineTo(int16_t(b.x), int16_t(b.y));
  o.lineTo(int16_t(a.x), int16_t(b.y));
  o.pathClose();
}

void HorizontalLineTo(int16_t x0, int16_t y, int16_t x1) {
  Ops().moveTo(x0, y);
  Ops().lineTo(x1, y);
}

void VerticalLineTo(int16_t x, int16_t y0, int16_t y1) {
  Ops().moveTo(x, y0);
  Ops().lineTo(x, y1);
}

// Transforms each coordinate with the other one at 0 and keeps only its own axis, so x has no
// influence on the resulting y, nor y on the resulting x.
POINT PointMap(int16_t x, int16_t y) {
  int16_t px, py, qx, qy;
  PointTransform(x, 0, &px, &py);
  PointTransform(0, y, &qx, &qy);
  (void)py;
  (void)qx;
  return POINT{px, qy};
}

// Calls nest, and only the outermost one does the work. The depth also rises when there is no
// device context, so each call needs its MarkerDrawEnd.
void MarkerDrawBegin() {
  if (g_markerDepth++ > 0) return;
  const DeviceState& d = Device();
  if (!d.dc) return;
  g_markerDC = CreateCompatibleDC(d.dc);
  // GDI paints the 0 bits of a monochrome bitmap in the text colour and the 1 bits in the
  // background colour, so black and white give dMarker a true inversion. The old colours are kept
  // for the end.
  g_markerText = SetTextColor(d.dc, PALETTERGB(0, 0, 0));
  g_markerBk = SetBkColor(d.dc, PALETTERGB(255, 255, 255));
  g_markerLoaded = -1;
}

void MarkerDrawEnd() {
  if (g_markerDepth == 0 || --g_markerDepth > 0) return;
  const DeviceState& d = Device();
  if (d.dc) {
    SetTextColor(d.dc, g_markerText);
    SetBkColor(d.dc, g_markerBk);
    // Keeps the device's remembered text colour in step with the one just put back.
    Device().textColor = g_markerText;
  }
  // The order matters: the marker bitmap leaves the context, then the context is deleted, then the
  // bitmap.
  if (g_markerDC && g_markerOld) SelectObject(g_markerDC, g_markerOld);
  if (g_markerDC) DeleteDC(g_markerDC);
  if (g_markerBitmap) DeleteObject(g_markerBitmap);
  g_markerOld = 0;
  g_markerDC = 0;
  g_markerBitmap = 0;
  g_markerLoaded = -1;
}
