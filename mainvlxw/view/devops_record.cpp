// The recording device table: every entry writes one record of the recorded
// drawing stream (opcode, length byte, the entry's 16-bit parameters in
// order, little-endian, a 32-bit parameter high word first). Entries that
// keep drawing state also run the direct routine, so that recording is
// transparent to the code that draws. Attribute records are written only
// when their value changes.
#include <cstring>
#include <new>
#include <vector>

#include "devops.h"
#include "drawstream.h"
#include "drawxform.h"

namespace {

// Each call packs its parameters into an Args buffer and hands opcode, length and bytes to the
// stream through emit or emit0. Calls that change state, the matrix, the clip or the path also go
// on to the matching GdiDevice entry, while boxes, curves, text and pictures are only recorded.
// The attribute and text calls share g_cache, which decides whether a record would merely repeat
// the last one; rPageBegin clears it for a new recording. Pictures pass through recordPicture,
// which first turns a metafile into a bitmap. Callers reach these functions through the
// RecorderDevice table, whose order fixes which operation each one serves.
constexpr uint8_t kOpTextTransform = 0x62, kOpTextAngle = 0x63, kOpWindowBegin = 0x64, kOpReset = 0x65,
                  kOpSave = 0x66, kOpRestore = 0x67, kOpRectMap = 0x68, kOpKind = 0x69, kOpTranslate = 0x6A,
                  kOpScale = 0x6B, kOpConcat = 0x6C, kOpClipRestore = 0x6D, kOpClipSet = 0x6E,
                  kOpRectangle = 0x71, kOpChart = 0x72, kOpArrow = 0x73, kOpPoint = 0x74, kOpCurve = 0x75,
                  kOpUnitSize = 0x76, kOpLineUnit = 0x77, kOpMarker = 0x78, kOpText = 0x79,
                  kOpPathNew = 0x7D,
                  kOpPathPaint = 0x7E, kOpPathClose = 0x7F, kOpMoveTo = 0x80, kOpLineTo = 0x81,
                  kOpBackground = 0x83, kOpFill = 0x84, kOpPattern = 0x85, kOpLine = 0x86,
                  kOpLineStyle = 0x87, kOpLineWidth = 0x88, kOpTextAttrs = 0x89,
                  kOpDraw = 0x8B;
// The length of a text record must fit its single length byte: 6 bytes of position and width, 240
// of text and the closing zero make 247.
constexpr int kTextMax = 240;
constexpr int16_t kPictureDib = 6;
constexpr uint16_t kGradientBit = 0x8000;

// The attribute cache of the recording: the last value written for records
// 0x83 to 0x88 and three valid flags.
struct Cache {
  // A cached value counts only while the flag of its group is set; a cleared flag forces the next
  // record out even when the value is the same.
  int16_t background, fill, pattern, line, style, width;
  bool textValid, fillValid, lineValid;
  // Held in the order font, colour, just, valign, reserved, attrs, the same order in which rText
  // writes them, so one memcmp compares the whole set.
  int16_t text[6];
} g_cache{};

// Parameter bytes of one record, built by chained calls. Nothing checks the 64-byte limit, so a
// new record type must stay below it; the largest one here, rConcat, uses 6 * 4 = 24 bytes.
struct Args {
  uint8_t b[64];
  int n = 0;
  // The value 0x1234 is stored as 34 12. The cast to uint16_t keeps a negative value from being
  // shifted with its sign.
  Args& w(int16_t v) {
    b[n++] = uint8_t(v & 0xFF);
    b[n++] = uint8_t((uint16_t(v) >> 8) & 0xFF);
    return *this;
  }
  // Two w calls, so the words are swapped but the bytes inside each are not: 0x00010002 is stored
  // as 01 00 02 00.
  Args& l(int32_t v) { return w(int16_t(uint32_t(v) >> 16)).w(int16_t(uint32_t(v) & 0xFFFF)); }
};

// The results of head and bytes are ORed, so nonzero means that at least one of them failed,
// without telling which. The head announces a.n bytes, and exactly that many must follow or a
// reader of the stream loses its place.
int emit(uint8_t op, const Args& a) {
  int r = EmitRecordHead(op, uint8_t(a.n));
  if (a.n) r |= EmitRecordBytes(a.n, a.b);
  return r;
}
int emit0(uint8_t op) { return EmitRecordHead(op, 0); }

// The bitwise OR evaluates both sides, so the direct routine runs even when writing the record
// fails. C++ does not fix which side goes first, so neither may depend on the other; the same
// holds for the entries below that are built this way.
int rWindowBegin() { return emit0(kOpWindowBegin) | GdiDevice.windowBegin(); }
// Passed straight to the direct device; no record is written.
int rInit(int16_t w, int16_t h, int16_t v) { return GdiDevice.graphicsInit(w, h, v); }
int rReset(int16_t k) { return emit(kOpReset, Args().w(k)) | GdiDevice.graphicsReset(k); }
int rSave() { return emit0(kOpSave) | GdiDevice.graphicsSave(); }
int rRestore() {
  // The restore may bring back other line settings than those last recorded, so the next line
  // colour, style or width is written again whatever its value.
  g_cache.lineValid = false;
  return emit0(kOpRestore) | GdiDevice.graphicsRestore();
}
int rRectMap(int16_t a, int16_t b, int16_t c, int16_t d, int16_t f) {
  return emit(kOpRectMap, Args().w(a).w(b).w(c).w(d).w(f)) | GdiDevice.rectMap(a, b, c, d, f);
}
int rKind() { return emit0(kOpKind) | GdiDevice.kindChoose(); }
int rTranslate(int16_t dx, int16_t dy) { return emit(kOpTranslate, Args().w(dx).w(dy)) | GdiDevice.translate(dx, dy); }
int rScale(int16_t a, int16_t b, int16_t c, int16_t d) {
  return emit(kOpScale, Args().w(a).w(b).w(c).w(d)) | GdiDevice.scale(a, b, c, d);
}
// The six 32-bit values go out high word first, 24 bytes in all, and the same array is then
// applied to the direct matrix.
int rConcat(const int32_t m[6]) {
  Args a;
  for (int i = 0; i < 6; ++i) a.l(m[i]);
  return emit(kOpConcat, a) | GdiDevice.concat(m);
}
int rClipRestore() { return emit0(kOpClipRestore) | GdiDevice.clipRestore(); }
int rClipSet(int16_t a, int16_t b, int16_t c, int16_t d) {
  return emit(kOpClipSet, Args().w(a).w(b).w(c).w(d)) | GdiDevice.clipSet(a, b, c, d);
}
int rChart(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return emit(kOpChart, Args().w(a).w(b).w(c).w(d).w(e));
}
int rRect(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return emit(kOpRectangle, Args().w(a).w(b).w(c).w(d).w(e));
}
int rArrow(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return emit(kOpArrow, Args().w(a).w(b).w(c).w(d).w(e));
}
int rPoint(int16_t x, int16_t y) { return emit(kOpPoint, Args().w(x).w(y)); }
int rCurve(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
  return emit(kOpCurve, Args().w(a).w(b).w(c).w(d).w(e).w(f));
}
int rUnitSize(int16_t w, int16_t h) { return emit(kOpUnitSize, Args().w(w).w(h)) | GdiDevice.unitSize(w, h); }
int rLineUnit() { return emit0(kOpLineUnit) | GdiDevice.lineUnit(); }
int rMarker(int16_t a, int16_t b, int16_t c, int16_t d) { return emit(kOpMarker, Args().w(a).w(b).w(c).w(d)); }

int rText(int16_t font, int16_t x, int16_t y, int16_t colour, int16_t just, int16_t valign, int16_t width,
          int16_t reserved, int16_t attrs, char* text) {
  int r = 0;
  // These six seldom change between texts, so they have a record of their own that is written
  // before the text record and only when one of them differs. Position and width go with every
  // text.
  const int16_t rare[6] = {font, colour, just, valign, reserved, attrs};
  if (!g_cache.textValid || std::memcmp(rare, g_cache.text, sizeof rare) != 0) {
    Args a;
    for (int16_t v : rare) a.w(v);
    r |= emit(kOpTextAttrs, a);
    std::memcpy(g_cache.text, rare, sizeof rare);
    g_cache.textValid = true;
  }
  int len = text ? int(std::strlen(text)) : 0;
  if (len > kTextMax) {
    text[kTextMax] = '\0';  // cut in place, as the caller's text is recorded
    len = kTextMax;
  }
  Args a;
  a.w(x).w(y).w(width);
  // The length counts the 6 parameter bytes, the text and its closing zero: "abc" gives 6 + 3 + 1
  // = 10. The two EmitRecordBytes calls below must add up to the same number.
  r |= EmitRecordHead(kOpText, uint8_t(a.n + len + 1));
  r |= EmitRecordBytes(a.n, a.b);
  static const char kEmpty[1] = {0};
  // A null text is recorded as an empty one, a single zero byte, so the record keeps its form.
  r |= EmitRecordBytes(len + 1, text ? text : kEmpty);
  // After a text, the next fill and line attributes are not compared with values cached before it.
  g_cache.fillValid = g_cache.lineValid = false;
  return r;
}

// The stream's head (on a file) and end are the stream's own.
int rPageBegin(const char* name, const uint8_t* settings, int16_t w, int16_t h) {
  g_cache = Cache{};
  return RecordFileBegin(name, settings, w, h);
}
int rPageEnd() {
  g_cache.textValid = g_cache.lineValid = false;
  return RecordPageEnd();
}
int rDocumentEnd() { return RecordDocumentEnd(); }
int rPathNew() { return emit0(kOpPathNew) | GdiDevice.pathNew(); }
int rPathPaint(int16_t f) { return emit(kOpPathPaint, Args().w(f)) | GdiDevice.pathPaint(f); }
int rPathClose() { return emit0(kOpPathClose) | GdiDevice.pathClose(); }
int rMoveTo(int16_t x, int16_t y) { return emit(kOpMoveTo, Args().w(x).w(y)) | GdiDevice.moveTo(x, y); }
int rLineTo(int16_t x, int16_t y) { return emit(kOpLineTo, Args().w(x).w(y)) | GdiDevice.lineTo(x, y); }

int rBackground(int16_t c) {
  int r = 0;
  if (!g_cache.fillValid || g_cache.background != c) {
    r = emit(kOpBackground, Args().w(c));
    g_cache.background = c;
    g_cache.fillValid = true;
  }
  return r | GdiDevice.setBackground(c);
}
int rFill(int16_t c) {
  int r = 0;
  // A fill colour also implies pattern 2, as in dFill. Fill 4, pattern 5, fill 4 therefore writes
  // the second fill as well: the colour is unchanged, but the pattern has to return to 2.
  if (!g_cache.fillValid || g_cache.fill != c || g_cache.pattern != 2) {
    r = emit(kOpFill, Args().w(c));
    g_cache.fill = c;
    g_cache.pattern = 2;
    g_cache.fillValid = true;
  }
  return r | GdiDevice.setFill(c);
}
int rPattern(int16_t p) {
  int r = 0;
  if (!g_cache.fillValid || g_cache.pattern != p) {
    // The gradient setting travels in the top bit of the recorded word, so pattern 3 is written as
    // 0x8003. The cache and the direct device get the plain 3.
    int16_t written = Device().gradient ? int16_t(uint16_t(p) | kGradientBit) : p;
    r = emit(kOpPattern, Args().w(written));
    g_cache.pattern = p;
    g_cache.fillValid = true;
  }
  return r | GdiDevice.setPattern(p);
}
int rLine(int16_t c) {
  int r = 0;
  if (!g_cache.lineValid || g_cache.line != c || g_cache.style != 1 || g_cache.width != 0) {
    r = emit(kOpLine, Args().w(c));
    g_cache.line = c;
    g_cache.style = 1;
    g_cache.width = 0;
    g_cache.lineValid = true;
  }
  return r | GdiDevice.setLine(c);
}
int rLineStyle(int16_t s) {
  // A negative word is recorded each time and returns early, leaving both the cached style and the
  // direct device's line style as they were.
  if (s < 0) return emit(kOpLineStyle, Args().w(s));  // a drawing-mode word
  int r = 0;
  if (!g_cache.lineValid || g_cache.style != s) {
    r = emit(kOpLineStyle, Args().w(s));
    g_cache.style = s;
    g_cache.lineValid = true;
  }
  return r | GdiDevice.setLineStyle(s);
}
int rLineWidth(int16_t w) {
  int r = 0;
  if (!g_cache.lineValid || g_cache.width != w) {
    r = emit(kOpLineWidth, Args().w(w));
    g_cache.width = w;
    g_cache.lineValid = true;
  }
  return r | GdiDevice.setLineWidth(w);
}
// Changes only the direct transform; the choice of kind that reaches the stream is the one made
// through rKind.
int rKindSelect(int16_t k) { return GdiDevice.kindSelect(k); }
int rAxisSet(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return emit(kOpTextTransform, Args().w(a).w(b).w(c).w(d).w(e)) | GdiDevice.axisSet(a, b, c, d, e);
}
int rAxisDefault(int16_t k) { return emit(kOpTextAngle, Args().w(k)) | GdiDevice.axisDefault(k); }
// A font definition is not recorded: the stream carries its fonts in its
// text records.
int rFontDefine(int16_t, int16_t, int16_t, int16_t, const char*) { return 0; }

// A metafile is never recorded as such: it is played into a white bitmap of
// the clip's size and that bitmap recorded as a device-independent one.
std::vector<uint8_t> metafileAsDib(const void* data, uint32_t size) {
  std::vector<uint8_t> out;
  int16_t c[4];
  ClipGet(c);
  // The clip corners are inclusive, hence the + 1: a clip from 0 to 99 is 100 wide. An empty clip
  // yields an empty vector, which recordPicture reports as -3.
  int w = c[2] - c[0] + 1, h = c[3] - c[1] + 1;
  if (w <= 0 || h <= 0) return out;
  HMETAFILE mf = GdiMetaFileFromBytes(data, size);
  if (!mf) return out;
  HDC screen = CreateCompatibleDC(0);
  HBITMAP bmp = screen ? CreateCompatibleBitmap(screen, w, h) : 0;
  if (bmp) {
    HGDIOBJ old = SelectObject(screen, bmp);
    PatBlt(screen, 0, 0, w, h, WHITENESS);
    // Equal window and viewport extents start the playback at one unit per pixel. In this mode a
    // metafile that sets its own window extent is scaled to the bitmap's size.
    SetMapMode(screen, MM_ANISOTROPIC);
    SetViewportExt(screen, w, h);
    SetWindowExt(screen, w, h);
    PlayMetaFile(screen, mf);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // before the bits are read.
    SelectObject(screen, old);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof hdr;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 24;
    // DIB rows are padded to 4 bytes: at w = 10, 240 bits round up to 8 words of 32 bits, 32
    // bytes. With 24 bits per pixel there is no colour table, so the rows start right after the
    // header.
    size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
    out.resize(sizeof hdr + stride * size_t(h));
    std::memcpy(out.data(), &hdr, sizeof hdr);
    if (!GetDIBits(screen, bmp, 0, UINT(h), out.data() + sizeof hdr, reinterpret_cast<BITMAPINFO*>(out.data()),
                   DIB_RGB_COLORS))
      out.clear();
    DeleteObject(bmp);
  }
  if (screen) DeleteDC(screen);
  DeleteMetaFile(mf);
  return out;
}

int recordPicture(int16_t kind, const void* data, uint32_t size) {
  constexpr int16_t kPictureMetafile = 5;
  // Declared outside the branch because data points into it until the last EmitRecordBytes has
  // run.
  std::vector<uint8_t> converted;
  if (kind == kPictureMetafile) {
    converted = metafileAsDib(data, size);
    if (converted.empty()) return -3;
    data = converted.data();
    size = uint32_t(converted.size());
    kind = kPictureDib;
  }
  if (!data) return -3;
  // The 6 extra bytes are the 16-bit kind and the 32-bit size written ahead of the data: 100 bytes
  // of picture give a count of 106.
  int r = EmitPictureHead(size + 6);  // opcode 0x8A with its 32-bit count
  Args a;
  a.w(kind).l(int32_t(size));
  r |= EmitRecordBytes(a.n, a.b);
  return r | EmitRecordBytes(int(size), data);
}
int rPicture(int16_t kind, const void* data, uint32_t size) { return recordPicture(kind, data, size); }
int rDraw(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
  g_cache.fillValid = g_cache.lineValid = false;
  return emit(kOpDraw, Args().w(a).w(b).w(c).w(d).w(e).w(f));
}
int rObject(int16_t kind, const void* data, uint32_t size) { return recordPicture(kind, data, size); }

}  // namespace

// RecordCacheReset: the six cached attribute values to 0.
void RecordCacheReset() {
  g_cache.background = g_cache.fill = g_cache.pattern = 0;
  g_cache.line = g_cache.style = g_cache.width = 0;
}

// The initialisers are positional and must follow the member order of DeviceOps. Neighbours with
// equal signatures, such as rMoveTo and rLineTo, could be exchanged without the compiler noticing.
const DeviceOps RecorderDevice = {
    rWindowBegin, rInit,      rReset,      rSave,        rRestore,     rRectMap,    rKind,        rTranslate,
    rScale,       rConcat,    rClipRestore, rClipSet,    rChart,       rRect,       rArrow,       rPoint,
    rCurve,       rUnitSize,  rLineUnit,   rMarker,      rText,        rPageBegin,  rPageEnd,     rDocumentEnd,
    rPathNew,     rPathPaint, rPathClose,  rMoveTo,      rLineTo,      rBackground, rFill,        rPattern,
    rLine,        rLineStyle, rLineWidth,  rKindSelect,  rAxisSet,     rAxisDefault, rFontDefine,        rPicture,
    rDraw,        rObject};
