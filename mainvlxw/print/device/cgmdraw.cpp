// Binary CGM metafiles: the drawing half. The picture's attributes become
// device attributes per group when the group has changed, colours become
// one of 16 colour codes that the caller's colour table turns into device
// colours, and every primitive is drawn in 16-bit VDC units through the
// device's table, the picture mapped onto the box by VDC EXTENT.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cgm_internal.h"
#include "chartplay.h"
#include "devops.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "mbcs.h"

namespace {

// The device-side copy of the picture's attributes. The Eval functions below refresh one group at
// a time when its bit in `changed` is set, and the drawing code reads nothing but this copy for
// colours, styles and widths.
CgmDeviceAttrs g_device{};

constexpr int16_t CgmLineStyleMap[7] = {1, 1, 3, 6, 4, 5, 0};
constexpr int16_t CgmMarkerMap[13] = {0, 7, 17, 16, 5, 6, 4, 2, 1, 3, 13, 18, 19};
constexpr int16_t CgmHatchMap[16] = {2, 22, 6, 5, 55, 21, 18, 1, 1, 1, 51, 50, 27, 17, 20, 1};
// Both tables are indexed by the three-bit hue from CgmColourCode, red as 4, green as 2, blue as
// 1. An entry here is the brightness at which the hue keeps its own code; a colour of the other
// brightness takes the CgmColourAlt entry. The -1 keeps hue 0 out of the exchange.
constexpr int16_t CgmColourBright[8] = {-1, 0, 1, 1, 0, 0, 1, 0};
constexpr int16_t CgmColourAlt[8] = {0, 9, 10, 1, 12, 13, 8, 15};

// The bundle tables, entry = bundle index modulo 5.
struct LineBundle {
  int16_t type, colour;
};
// Lines, markers and edges share this table. A line or edge type taken from it still passes
// LineStyleOf, while a marker takes its type as the device symbol directly.
constexpr LineBundle kLineBundles[5] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
constexpr int16_t kTextBundleColours[5] = {1, 2, 3, 4, 5};
struct FillBundle {
  int16_t style, colour, hatch;
};
constexpr FillBundle kFillBundles[5] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 1}, {3, 3, 2}};

// The aspect source flags that take an attribute from its bundle.
enum : int {
  kAsfLineType = 0, kAsfLineWidth = 1, kAsfLineColour = 2, kAsfMarkerType = 3, kAsfMarkerColour = 5,
  kAsfTextColour = 10, kAsfInteriorStyle = 11, kAsfFillColour = 12, kAsfHatch = 13, kAsfEdgeType = 15,
  kAsfEdgeWidth = 16, kAsfEdgeColour = 17,
};

// Interior styles and the device's codes for them.
constexpr int16_t kStyleHollow = 0, kStyleSolid = 1, kStyleHatch = 3, kStyleEmpty = 4;
constexpr int16_t kPatternSolid = 1;
constexpr int16_t kFillOverColour = 15;
constexpr int16_t kPaintFill = 1, kPaintFillOutline = 5;
constexpr int16_t kRectFill = 1, kRectOutline = 7;
constexpr int16_t kClosePie = 0, kCloseChord = 1;

// The text alignment codes, and the two the device's text routine gets.
constexpr int16_t kJustByHorizontal[5] = {0, 4, 1, 5, 1};
constexpr int16_t kJustByPath[4] = {4, 5, 1, 1};
constexpr int16_t kAlignByVertical[7] = {0, 132, 0, 134, 2, 133, 1};
constexpr int16_t kAlignByPath[4] = {2, 2, 2, 132};
// Held outside the picture state, so CgmPictureReset does not touch them. They keep their values
// from one text to the next until an alignment element or CgmAlignmentReset changes them.
int16_t g_justification = 0, g_alignment = 0;

// The remainder is never negative, so a bad index from the file still lands in a table: Mod(-1, 5)
// is 4, where the plain operator would give -1.
int Mod(int a, int n) { return ((a % n) + n) % n; }
int16_t ClampWord(int16_t v, int16_t lo, int16_t hi) { return std::clamp(v, lo, hi); }
bool Asf(int n) { return CgmPicture().aspectFlags[n] != 0; }
// The range is symmetric, leaving out -32768, so that a clamped value can be negated and still fit
// 16 bits.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); }
bool Fits16(int32_t v) { return v >= -32767 && v <= 32767; }
// Types outside the map are folded onto it: a negative one is drawn as type 2, which is device
// style 3, and one above 6 as type 0, which is device style 1.
int16_t LineStyleOf(int type) {
  if (type < 0) type = 2;
  if (type > 6) type = 0;
  return CgmLineStyleMap[type];
}
uint16_t Length(int16_t x, int16_t y) { return HypotInt(x, y); }

}  // namespace

CgmDeviceAttrs& CgmDevice() { return g_device; }

void CgmAlignmentReset() { g_justification = g_alignment = 0; }

// Returns a * b / c rounded to nearest. The product is formed in 64 bits and the division is done
// on magnitudes, so that both signs round alike: 5 * 1 / 2 gives 2 and -5 * 1 / 2 gives -2. A zero
// divisor, like a quotient above 32767, gives 0x7FFF, so callers that need something else for a
// zero length must test for it first.
int16_t CgmScale(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0x7FFF;
  const int64_t n = int64_t(a) * b;
  const bool negative = (n < 0) != (c < 0);
  const int64_t an = n < 0 ? -n : n, ac = c < 0 ? -int64_t(c) : c;
  int64_t q = an / ac;
  if ((an % ac) * 2 > ac) ++q;   // an exact half goes toward zero
  if (q > 32767) return 0x7FFF;
  return int16_t(negative ? -q : q);
}

// ---------------------------------------------------------------- colours

int16_t CgmColourCode(int32_t r, int32_t g, int32_t b) {
  const CgmMetafileState& m = CgmMetafile();
  const int32_t* extent = CgmPicture().colourMode == 0 ? m.tableExtent : m.valueExtent;
  int16_t c[3];
  const int32_t in[3] = {r, g, b};
  // The components become percentages of the colour extent, so the thresholds below hold whatever
  // range the metafile declared. Indexed colours are measured against the table's extent, which
  // CgmColourTable may have narrowed, and direct ones against the declared extent.
  for (int i = 0; i < 3; ++i) c[i] = CgmScale(in[i] - extent[i], 100, extent[i + 3] - extent[i]);
  const int sum = c[0] + c[1] + c[2];
  const int16_t lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
  // Near-black and near-white are settled before any hue is looked for, since a small difference
  // between components would otherwise be stretched into a full colour.
  if (hi <= 15) return 0;
  if (lo >= 85) return 15;
  const int span = hi - lo;
  // An even grey has to leave here: its span of 0 would be the divisor in the loop below.
  if (span == 0) return 7;
  int code = 0;
  for (int i = 0; i < 3; ++i) {
    // A component sets its bit when it lies more than three eighths of the way from the lowest to
    // the highest. For 100, 45, 6 the span is 94: red gives 1.33 and green 0.55, both rounding to
    // 1, and blue gives 0, so the code is 6.
    const int16_t v = ClampWord(CgmScale(c[i] - lo, 8, 6 * span), 0, 1);
    code = code * 2 + v;
  }
  const int bright = sum >= 120 ? 1 : 0;
  // For 67, 0, 76 the hue code is 5 and the sum 143 counts as bright, but entry 5 wants dark, so
  // the result is 13. For 87, 0, 0 the sum is dark, as entry 4 wants, and the code stays 4.
  if ((CgmColourBright[code] == 0 || CgmColourBright[code] == 1) && CgmColourBright[code] != bright)
    code = CgmColourAlt[code];
  return int16_t(code);
}

int16_t CgmColourOf(const CgmColourField& field) {
  // A direct colour is worked out at each call. An indexed one goes through the list of codes,
  // which is filled for the whole table the first time an indexed colour is asked for and then
  // reused.
  if (field.direct) return CgmColourCode(field.rgb[0], field.rgb[1], field.rgb[2]);
  CgmMetafileState& m = CgmMetafile();
  if (!m.codesWorkedOut) {
    bool coloured = false;
    for (int i = 0; i < kCgmColours; ++i) {
      m.colourCodes[i] = CgmColourCode(m.colourTable[i][0], m.colourTable[i][1], m.colourTable[i][2]);
      // Only codes 0 and 7 count as grey here, so a single entry that comes out as 15 already
      // makes the table a coloured one.
      if (m.colourCodes[i] != 0 && m.colourCodes[i] != 7) coloured = true;
    }
    m.codesWorkedOut = 1;
    // A table of greys only gives way to the default colours; the codes
    // worked out stay.
    if (!coloured) CgmDefaultColoursRestore();
  }
  return m.colourCodes[Mod(field.index, kCgmColours)];
}

int16_t CgmColourToDevice(int16_t code) {
  code = int16_t(code & 15);
  // After a black background, codes 0 and 7 change places, so that what the picture draws in black
  // stays visible on it. Bundle colours pass through here too and are exchanged in the same way.
  if (CgmMetafile().exchange) {
    if (code == 0) code = 7;
    else if (code == 7) code = 0;
  }
  return PicColourTable[code];
}

// ---------------------------------------------------------------- sizes

namespace {
int16_t VdcHeightAbs() {
  const CgmPictureState& p = CgmPicture();
  return Clamp16(std::abs(int32_t(p.vdcExtent[3]) - p.vdcExtent[1]));
}
}  // namespace

// A scaled width is a factor with 7 fraction bits, 128 meaning 1.0, applied to a thousandth of the
// box height; an absolute one is in VDC units. The result goes back to VDC proportions and is
// capped at 4. With w = 128, a box height of 2000 and a VDC height of 32767, e is 256 >> 7 = 2,
// and 2 * 3276 / 2000 rounds to 3.
int16_t CgmWidthToDevice(int16_t w, bool scaled) {
  const int16_t hb = CgmMetafile().boxHeight1, h = VdcHeightAbs();
  int16_t e;
  if (scaled) {
    e = int16_t(CgmScale(w, hb, 1000) >> 7);
  } else {
    if (w == 1) return 0;
    e = CgmScale(w, hb / 4, h);
  }
  return std::min<int16_t>(CgmScale(e, h / 10, hb), 4);
}

int16_t CgmSizeToDevice(int16_t s, bool scaled) {
  const int16_t hb = CgmMetafile().boxHeight1;
  // A scaled size is a factor, again with 7 fraction bits, on a hundredth of the box height; an
  // absolute one is taken in proportion to the VDC height. With a box height of 9500, a factor of
  // 128 gives 12160 >> 7 = 95, and a height of 327 in a VDC height of 32767 also gives 95; both
  // end as 448.
  const int16_t v = scaled ? int16_t(CgmScale(s, hb, 100) >> 7) : CgmScale(s, hb, VdcHeightAbs());
  return CgmScale(std::abs(int32_t(v)), 448, 95);
}

// ---------------------------------------------------------------- attribute groups
namespace {

// The pattern of the four Eval functions: return if the group's bit is clear, otherwise clear it
// and derive the whole group again. The bit is set by the attribute elements when they are decoded
// and by CgmBeginPicture, so a run of polylines under one set of attributes pays for the colour
// and width work once.
void CgmLineAttrsEval() {
  CgmDeviceAttrs& d = g_device;
  if (!(d.changed & kCgmGroupLine)) return;
  d.changed &= ~kCgmGroupLine;
  const CgmPictureState& p = CgmPicture();
  const LineBundle& entry = kLineBundles[Mod(p.lineBundle, 5)];
  d.lineColour = CgmColourToDevice(Asf(kAsfLineColour) ? entry.colour : CgmColourOf(p.lineColour));
  d.lineStyle = LineStyleOf(Asf(kAsfLineType) ? entry.type : p.lineType);
  d.lineWidth = Asf(kAsfLineWidth) ? 0 : CgmWidthToDevice(p.lineWidth, p.lineWidthMode == 1);
}

void CgmMarkerAttrsEval() {
  CgmDeviceAttrs& d = g_device;
  if (!(d.changed & kCgmGroupMarker)) return;
  d.changed &= ~kCgmGroupMarker;
  const CgmPictureState& p = CgmPicture();
  const LineBundle& entry = kLineBundles[Mod(p.markerBundle, 5)];
  d.markerSymbol = Asf(kAsfMarkerType) ? entry.type : CgmMarkerMap[Mod(p.markerType, 13)];
  d.markerColour = CgmColourToDevice(Asf(kAsfMarkerColour) ? entry.colour : CgmColourOf(p.markerColour));
  // The size is carried on into VDC units through the height of the extent: with a size of 448 and
  // a VDC height of 32767, the inner scale gives 227 and the outer one 448 * 227 / 240, rounded to
  // 424.
  d.markerSize = CgmScale(CgmSizeToDevice(p.markerSize, p.markerSizeMode == 1),
                          CgmScale(std::abs(int32_t(CgmMetafile().vdcHeight)), 16, 2311), 240);
}

void CgmTextAttrsEval() {
  CgmDeviceAttrs& d = g_device;
  if (!(d.changed & kCgmGroupText)) return;
  d.changed &= ~kCgmGroupText;
  const CgmPictureState& p = CgmPicture();
  d.textColour = CgmColourToDevice(Asf(kAsfTextColour) ? kTextBundleColours[Mod(p.textBundle, 5)]
                                                       : CgmColourOf(p.textColour));
  d.charHeight = CgmSizeToDevice(p.charHeight, false);
}

// Edges belong to this group because a closed figure needs both: one bit covers fill and edge, and
// the edge elements set that same bit.
void CgmFillAttrsEval() {
  CgmDeviceAttrs& d = g_device;
  if (!(d.changed & kCgmGroupFill)) return;
  d.changed &= ~kCgmGroupFill;
  const CgmPictureState& p = CgmPicture();
  const LineBundle& edge = kLineBundles[Mod(p.edgeBundle, 5)];
  const FillBundle& fill = kFillBundles[Mod(p.fillBundle, 5)];
  d.edgeStyle = LineStyleOf(Asf(kAsfEdgeType) ? edge.type : p.edgeType);
  d.edgeWidth = Asf(kAsfEdgeWidth) ? 0 : CgmWidthToDevice(p.edgeWidth, p.edgeWidthMode == 1);
  d.edgeColour = CgmColourToDevice(Asf(kAsfEdgeColour) ? edge.colour : CgmColourOf(p.edgeColour));
  d.edgeVisible = p.edgeVisibility;
  d.interiorStyle = Asf(kAsfInteriorStyle) ? fill.style : p.interiorStyle;
  d.fillColour = CgmColourToDevice(Asf(kAsfFillColour) ? fill.colour : CgmColourOf(p.fillColour));
  d.hatch = Asf(kAsfHatch) ? CgmHatchMap[fill.hatch & 15] : CgmHatchMap[Mod(p.hatchIndex, 16)];
}

void CgmLineAttrsApply(int16_t colour, int16_t style, int16_t width) {
  DeviceOps& o = Ops();
  o.setLine(colour);
  o.setLineStyle(style);
  o.setLineWidth(width);
}

void EdgeAsLine() { CgmLineAttrsApply(g_device.edgeColour, g_device.edgeStyle, g_device.edgeWidth); }
void LineAsLine() { CgmLineAttrsApply(g_device.lineColour, g_device.lineStyle, g_device.lineWidth); }

bool CgmFillVisible() { return g_device.interiorStyle != kStyleHollow && g_device.interiorStyle != kStyleEmpty; }

// For a hollow or empty interior no path is opened, so the primitive's lines go out under the edge
// attributes that EdgeAsLine has set, and CgmFillEnd paints nothing afterwards. Both functions
// must therefore see the same interior style, which holds as the Eval call comes before either.
void CgmFillBegin() {
  if (CgmFillVisible()) Ops().pathNew();
}

void FillColours() {
  DeviceOps& o = Ops();
  // The colour is tested after the mapping to device colours, so the unset value can come from the
  // caller's colour table. Any other colour is set as the background under a fixed fill colour.
  if (g_device.fillColour == kCgmColourUnset) {
    o.setFill(kCgmColourUnset);
  } else {
    o.setFill(kFillOverColour);
    o.setBackground(g_device.fillColour);
  }
  if (g_device.interiorStyle == kStyleSolid) o.setPattern(kPatternSolid);
  else if (g_device.interiorStyle == kStyleHatch) o.setPattern(g_device.hatch);
}

void CgmFillEnd(bool close) {
  DeviceOps& o = Ops();
  // The closing comes before the visibility test, so that an outline without a fill also gets its
  // last side.
  if (close) o.pathClose();
  if (!CgmFillVisible()) return;
  FillColours();
  o.setLine(g_device.edgeColour);
  o.pathPaint(g_device.edgeVisible ? kPaintFillOutline : kPaintFill);
}

}  // namespace

// ---------------------------------------------------------------- picture descriptor

void CgmBeginPicture() {
  // The reset gives every attribute its default, so all groups are marked changed; otherwise the
  // first primitive would be drawn with the device attributes of the previous picture.
  CgmPictureReset();
  Ops().setLine(0);
  CgmMetafile().vdcShift = 0;
  CgmMetafile().vdcRealScale = 1;
  g_device.changed = kCgmGroupsAll;
  // This saved level is the unmapped state. CgmVdcExtent returns to it before it maps the picture,
  // and CgmEndPicture drops it.
  Ops().graphicsSave();
}

void CgmEndPicture() { Ops().graphicsRestore(); }

void CgmVdcExtent() {
  CgmMetafileState& m = CgmMetafile();
  CgmPictureState& p = CgmPicture();
  // Besides the mapping, this function settles how later coordinates are cut to 16 bits: vdcShift
  // for integers and vdcRealScale for reals. CgmReadVdc applies the same reduction, so corners and
  // points stay in one unit. The corners are therefore read raw here, not through CgmReadVdc.
  m.vdcShift = 0;
  int16_t corner[4];
  if (m.vdcType != 0) {
    CgmReal v[4];
    int32_t largest = INT32_MIN;
    for (CgmReal& r : v) {
      r = CgmReadReal(true);
      largest = std::max(largest, r.mantissa != 0 ? r.exponent : 0);   // a zero counts as exponent 0
    }
    // Real coordinates are stored as value * 2^(16 - scale). One more than the largest exponent
    // leaves room for the sign: if the largest corner is 1.0, its exponent is 1, the scale 2 and
    // the stored corner 16384.
    m.vdcRealScale = int16_t(std::clamp<int32_t>(1 + largest, -200, 200));
    for (int i = 0; i < 4; ++i) {
      const CgmReal& r = v[i];
      int64_t s = 0;
      if (r.mantissa != 0) {
        const int shift = r.exponent - 32 + 16 - m.vdcRealScale;
        // Below -40 nothing of the 32-bit mantissa would be left anyway, and the test keeps the
        // shift count under the width of the type.
        s = shift >= 0 ? 32767 : (shift < -40 ? 0 : int64_t(r.mantissa) >> -shift);
        s = std::min<int64_t>(s, 32767);
      }
      corner[i] = int16_t(r.negative ? -s : s);
    }
  } else {
    int32_t v[4];
    for (int32_t& x : v) x = CgmReadSigned(p.vdcIntPrecision);
    // The full signed range spans 65535 units, which 16 bits can't hold, so this extent is taken
    // from the origin instead.
    if (v[0] == -32768 && v[1] == -32768 && v[2] == 32767 && v[3] == 32767) v[0] = v[1] = 0;
    int64_t largest = 0;
    for (int32_t x : v) largest = std::max<int64_t>(largest, x < 0 ? -int64_t(x) : x);
    // All four corners lose the same number of low bits, which keeps the picture's proportions: a
    // largest corner of 100000 needs k = 2 and becomes 25000.
    int k = 0;
    while ((largest >> k) > 32767) ++k;
    m.vdcShift = int16_t(k);
    for (int i = 0; i < 4; ++i) corner[i] = int16_t(v[i] >> k);
  }
  std::memcpy(p.vdcExtent, corner, sizeof corner);
  DeviceOps& o = Ops();
  // Going back to the unmapped state first means that a second VDC EXTENT in the same picture
  // replaces the mapping and isn't multiplied onto it.
  o.graphicsRestore();
  o.graphicsSave();
  // The height is taken as first corner minus second, so it is negative for the usual extent with
  // y growing upward. Together with the translation by the second corner's y, that turns the
  // picture over: the second corner's y lands at 0 and the first corner's at the box height.
  int32_t w = int32_t(corner[2]) - corner[0], h = int32_t(corner[1]) - corner[3];
  int32_t wn = m.boxWidth1, hn = m.boxHeight1;
  // A span of more than 16 bits is halved with its numerator, keeping the ratio.
  while (w > 32767 || w < -32767) w /= 2, wn /= 2;
  while (h > 32767 || h < -32767) h /= 2, hn /= 2;
  m.vdcWidth = int16_t(w);
  m.vdcHeight = int16_t(h);
  o.scale(int16_t(wn), int16_t(hn), int16_t(w), int16_t(h));
  o.translate(Clamp16(-int32_t(corner[0])), Clamp16(-int32_t(corner[3])));
}

void CgmBackgroundColour() {
  CgmMetafileState& m = CgmMetafile();
  const CgmPictureState& p = CgmPicture();
  const int16_t code = CgmColourCode(p.background[0], p.background[1], p.background[2]);
  // The background's own colour is mapped before the exchange is switched on below; the other way
  // round, a black background would come out as code 7.
  Ops().setFill(CgmColourToDevice(code));
  if (code == 0) {
    m.exchange = 1;
    // Entry 0 becomes the darkest colour of the declared range and entry 1 the lightest. Index 1
    // is what the picture reset gives lines, markers, text, fills and edges, so the default
    // drawing stands out from the black ground.
    for (int k = 0; k < 3; ++k) {
      m.colourTable[0][k] = m.valueExtent[k];
      m.colourTable[1][k] = m.valueExtent[k + 3];
    }
  }
  // The rectangle covers the extent as stored, so the mapping must already be in force for it to
  // fill the box.
  Ops().rectangle(p.vdcExtent[0], p.vdcExtent[1], p.vdcExtent[2], p.vdcExtent[3], kRectFill);
}

void CgmColourTable() {
  CgmMetafileState& m = CgmMetafile();
  CgmPictureState& p = CgmPicture();
  std::memcpy(m.tableExtent, m.valueExtent, sizeof m.tableExtent);
  for (int k = 0; k < 3; ++k) p.background[k] = m.valueExtent[k + 3];
  int index = int(CgmReadUnsigned(m.colourIndexPrecision));
  m.tableFirstIndex = int16_t(index);
  for (; index < kCgmColours && CgmParamsLeft(); ++index) {
    int32_t c[3];
    for (int32_t& v : c) v = int32_t(CgmReadUnsigned(m.colourPrecision));
    std::memcpy(m.colourTable[index], c, sizeof c);
    // When entry 1 is anything but black, the five current colours are set back to index 0 and
    // lose any direct colour they had.
    if (index == 1 && int64_t(c[0]) + c[1] + c[2] != 0) {
      for (CgmColourField* f : {&p.lineColour, &p.markerColour, &p.textColour, &p.fillColour, &p.edgeColour}) {
        f->direct = 0;
        f->index = 0;
      }
    }
    for (int32_t v : c) m.largestComponent = std::max(m.largestComponent, v);
  }
  if (m.largestComponent != 0) {
    for (int k = 3; k < 6; ++k) {
      m.tableExtent[k] = std::max(m.tableExtent[k], m.largestComponent);
      // The extent is pulled down to the largest component when it is more than about one and a
      // half times as large, so that a table using only the low part of the range isn't read as
      // nearly black. An extent of 255 with a largest component of 63 gives 267 and becomes 63;
      // 100 with 87 gives 76 and stays.
      if (DivRoundSigned(int32_t(std::min<int64_t>(int64_t(m.tableExtent[k]) * 66, INT32_MAX)), m.largestComponent) > 100)
        m.tableExtent[k] = m.largestComponent;
    }
  }
}

void CgmAspectFlags() {
  CgmPictureState& p = CgmPicture();
  while (CgmParamsLeft()) {
    // The two declarators are evaluated in order, so the type is read before the value. Both are
    // consumed even for a type out of range, which keeps the pairs in step.
    const int16_t type = CgmReadEnum(), value = CgmReadEnum();
    if (type >= 0 && type < kCgmAspectFlags) p.aspectFlags[type] = uint8_t(value & 0xFF);
  }
}

void CgmTextAlignment() {
  // Code 0 asks for the alignment natural to the text path, and the path is looked up now: a TEXT
  // PATH element that comes later does not change it. A code out of range, or code 0 with an
  // unknown path, leaves the earlier setting in place.
  const int16_t h = CgmReadEnum(), v = CgmReadEnum();
  const int16_t path = CgmPicture().textPath;
  const bool pathKnown = path >= 0 && path < 4;
  if (h >= 1 && h <= 4) g_justification = kJustByHorizontal[h];
  else if (h == 0 && pathKnown) g_justification = kJustByPath[path];
  if (v >= 1 && v <= 6) g_alignment = kAlignByVertical[v];
  else if (v == 0 && pathKnown) g_alignment = kAlignByPath[path];
}

// ---------------------------------------------------------------- lines and markers

namespace {

// The element's other points joined on from the first.
void PointRunDraw(CgmPoint first) {
  DeviceOps& o = Ops();
  o.moveTo(first.x, first.y);
  while (CgmParamsLeft()) {
    const CgmPoint p = CgmReadPoint();
    o.lineTo(p.x, p.y);
  }
}

}  // namespace

void CgmPolyline() {
  CgmLineAttrsEval();
  LineAsLine();
  // The first point is read only when there is one, since missing coordinates read as 0 and would
  // otherwise count as a point at the origin.
  if (!CgmParamsLeft()) return;
  PointRunDraw(CgmReadPoint());
}

void CgmDisjointPolyline() {
  CgmLineAttrsEval();
  LineAsLine();
  DeviceOps& o = Ops();
  while (CgmParamsLeft()) {
    const CgmPoint a = CgmReadPoint();
    // A last point without a partner is dropped; no segment is drawn to an invented end.
    if (!CgmParamsLeft()) break;
    const CgmPoint b = CgmReadPoint();
    o.moveTo(a.x, a.y);
    o.lineTo(b.x, b.y);
  }
}

void CgmPolymarker() {
  CgmMarkerAttrsEval();
  DeviceOps& o = Ops();
  o.setLine(g_device.markerColour);
  o.setFill(g_device.markerColour);
  while (CgmParamsLeft()) {
    const CgmPoint p = CgmReadPoint();
    o.chartOp(p.x, p.y, 0, g_device.markerSize, g_device.markerSymbol);
  }
}

// ---------------------------------------------------------------- filled primitives

void CgmPolygon() {
  CgmFillAttrsEval();
  EdgeAsLine();
  if (!CgmParamsLeft()) return;
  // The first point is read before the path is opened, so an element without parameters returns
  // above and leaves no open path behind.
  const CgmPoint first = CgmReadPoint();
  CgmFillBegin();
  PointRunDraw(first);
  CgmFillEnd(true);
}

void CgmPolygonSet() {
  CgmFillAttrsEval();
  EdgeAsLine();
  if (!CgmParamsLeft()) return;
  DeviceOps& o = Ops();
  CgmPoint p = CgmReadPoint();
  int16_t flag = CgmReadEnum();
  CgmFillBegin();
  o.moveTo(p.x, p.y);
  while (CgmParamsLeft()) {
    p = CgmReadPoint();
    // The flag tested here came with the previous point and says how that point joins this one.
    // With flags 1, 1, 3 the fourth point closes the triangle and starts a new contour. Bit 1
    // marks the close; the last contour is closed by CgmFillEnd.
    if (flag & 2) {
      o.pathClose();
      o.moveTo(p.x, p.y);
    } else {
      o.lineTo(p.x, p.y);
    }
    flag = CgmReadEnum();
  }
  CgmFillEnd(true);
}

void CgmRectangle() {
  CgmFillAttrsEval();
  const CgmPoint p = CgmReadPoint(), q = CgmReadPoint();
  DeviceOps& o = Ops();
  if (CgmFillVisible()) {
    FillColours();
    // The fill reaches one unit further than the outline in x and y. The addition is done in 32
    // bits and then clamped, so a corner at 32767 doesn't wrap to a negative coordinate.
    o.rectangle(p.x, p.y, Clamp16(int32_t(q.x) + 1), Clamp16(int32_t(q.y) + 1), kRectFill);
  }
  if (g_device.edgeVisible) {
    EdgeAsLine();
    o.rectangle(p.x, p.y, q.x, q.y, kRectOutline);
  }
}

namespace {

void CgmEllipseDraw(CgmPoint c, int16_t rx, int16_t ry) {
  CgmFillAttrsEval();
  EdgeAsLine();
  CgmFillBegin();
  // Four quarter arcs, each starting where the one before ended: from the right end through (0,
  // ry), (-rx, 0) and (0, -ry) back to (rx, 0), as offsets from the centre. The move supplies the
  // first point.
  Ops().moveTo(Clamp16(int32_t(c.x) + rx), c.y);
  ArcPieceDraw(rx, ry, c.x, c.y, rx, 0, 0, ry);
  ArcPieceDraw(rx, ry, c.x, c.y, 0, ry, int16_t(-rx), 0);
  ArcPieceDraw(rx, ry, c.x, c.y, int16_t(-rx), 0, 0, int16_t(-ry));
  ArcPieceDraw(rx, ry, c.x, c.y, 0, int16_t(-ry), rx, 0);
  CgmFillEnd(true);
}

// Half the width or height of the ellipse from the end points of two diameters, as the sum of
// their distances from the centre along one axis. With end points (300, 0) and (0, 200) around the
// origin this gives 300 and 200. Only these two radii go on, so the ellipse is drawn with its axes
// parallel to the coordinate axes.
int16_t Span(CgmPoint c, CgmPoint d1, CgmPoint d2, bool y) {
  const int32_t a = y ? std::abs(int32_t(d1.y) - c.y) : std::abs(int32_t(d1.x) - c.x);
  const int32_t b = y ? std::abs(int32_t(d2.y) - c.y) : std::abs(int32_t(d2.x) - c.x);
  return Clamp16(a + b);
}

}  // namespace

void CgmCircle() {
  const CgmPoint c = CgmReadPoint();
  const int16_t r = CgmReadVdc();
  CgmEllipseDraw(c, r, r);
}

void CgmEllipse() {
  const CgmPoint c = CgmReadPoint(), d1 = CgmReadPoint(), d2 = CgmReadPoint();
  CgmEllipseDraw(c, Span(c, d1, d2, false), Span(c, d1, d2, true));
}

// ---------------------------------------------------------------- arcs

int CgmAngleOrder(CgmPoint a, CgmPoint b) {
  // Compares two offsets by their angle, counted from the positive x axis toward positive y: 1
  // when a lies further round, -1 when b does, 0 when they are equal. Inside one quadrant only x
  // is compared at first, which is valid for points on the same circle. (0, 100) against (-100, 0)
  // is quadrant 0 against 2 and gives -1.
  auto quadrant = [](CgmPoint p) {
    if (p.x >= 0 && p.y >= 0) return 0;
    if (p.x < 0 && p.y > 0) return 1;
    if (p.x < 0) return 2;
    return 3;
  };
  const int qa = quadrant(a), qb = quadrant(b);
  if (qb < qa) return 1;
  if (qb > qa) return -1;
  if (a.x != b.x) {
    if (qa <= 1) return a.x < b.x ? 1 : -1;
    return a.x > b.x ? 1 : -1;
  }
  if (a.y == b.y) return 0;
  if (qa == 0 || qa == 3) return b.y > a.y ? -1 : 1;
  return b.y > a.y ? 1 : -1;
}

// Stretches or shrinks a direction vector until it ends on the ellipse, and returns 1 if no length
// can be found. The radii must not be 0. For (100, 0) with radii 50 and 30, l is halved to 4096, m
// becomes 8192, and x ends as 100 * 4096 / 8192 = 50.
int CgmVectorToEllipse(CgmPoint* v, int16_t rx, int16_t ry) {
  int32_t l = 16384;
  const int64_t ax = std::abs(int32_t(v->x)), ay = std::abs(int32_t(v->y));
  // Both scaled coordinates must fit 16 bits.
  while (l > 0 && !(l * ax < int64_t(rx) * 16384 && l * ay < int64_t(ry) * 16384)) l /= 2;
  const uint16_t m = Length(CgmScale(v->x, l, rx), CgmScale(v->y, l, ry));
  if (m == 0) return 1;
  v->x = CgmScale(v->x, l, m);
  v->y = CgmScale(v->y, l, m);
  return 0;
}

namespace {

// What the three kinds of arc have in common once their points are worked out. The arc is walked
// in one direction only, from start to end, so whoever fills this in must order the two ends to
// suit.
struct ArcPlan {
  CgmPoint centre, start, end;   // start and end as offsets from the centre
  int16_t rx, ry;
};

// The points first, then the close type of the CLOSE forms, then the
// drawing with the line group (plain) or the fill-and-edge group (closed).
void ArcDraw(const ArcPlan& a, bool closed, bool pie) {
  DeviceOps& o = Ops();
  if (closed) {
    CgmFillAttrsEval();
    EdgeAsLine();
    CgmFillBegin();
  } else {
    CgmLineAttrsEval();
    LineAsLine();
  }
  o.moveTo(Clamp16(int32_t(a.centre.x) + a.start.x), Clamp16(int32_t(a.centre.y) + a.start.y));
  ArcWalkForward(a.rx, a.ry, a.centre.x, a.centre.y, a.start.x, a.start.y, a.end.x, a.end.y);
  if (!closed) return;
  // A pie goes through the centre before it is closed; for a chord the closing line itself joins
  // the end to the start.
  if (pie) o.lineTo(a.centre.x, a.centre.y);
  CgmFillEnd(true);
}

// The circle through three points: false when they give none.
bool Arc3Plan(CgmPoint p1, CgmPoint p2, CgmPoint p3, ArcPlan* out) {
  const int32_t m12x = (int32_t(p1.x) + p2.x) >> 1, m12y = (int32_t(p1.y) + p2.y) >> 1;
  const int32_t m23x = (int32_t(p2.x) + p3.x) >> 1, m23y = (int32_t(p2.y) + p3.y) >> 1;
  const int32_t d12x = int32_t(p2.x) - p1.x, d12y = int32_t(p2.y) - p1.y;
  const int32_t d23x = int32_t(p3.x) - p2.x, d23y = int32_t(p3.y) - p2.y;
  if (d12y == 0) return false;
  // The centre is where the perpendicular bisectors of p1-p2 and p2-p3 meet: the first is solved
  // for y and put into the second, which leaves n / d for x. For (100, 0), (0, 100), (-100, 0), t
  // is -50, n is 0 and d is -200, so x is 0 and y comes out as 50 - 50 = 0.
  const int64_t t = MulDivRound32(m12x, d12x, d12y);
  const int64_t n = int64_t(d23x) * m23x + int64_t(d23y) * (m23y - m12y - t);
  const int64_t d = d23x - int64_t(MulDivRound32(d12x, d23y, d12y));
  // The divisor is 0 when the two bisectors are parallel, that is, when the three points lie on
  // one line.
  if (d == 0) return false;
  const int64_t cx = n / d;
  if (cx < -32767 || cx > 32767) return false;
  const int64_t cy = m12y + int64_t(MulDivRound32(int32_t(m12x - cx), d12x, d12y));
  if (cy < -32767 || cy > 32767) return false;
  const CgmPoint c{int16_t(cx), int16_t(cy)};
  const int32_t o[3][2] = {{int32_t(p1.x) - c.x, int32_t(p1.y) - c.y},
                           {int32_t(p2.x) - c.x, int32_t(p2.y) - c.y},
                           {int32_t(p3.x) - c.x, int32_t(p3.y) - c.y}};
  for (const auto& v : o)
    if (!Fits16(v[0]) || !Fits16(v[1])) return false;
  const CgmPoint o1{int16_t(o[0][0]), int16_t(o[0][1])}, o2{int16_t(o[1][0]), int16_t(o[1][1])},
      o3{int16_t(o[2][0]), int16_t(o[2][1])};
  const uint16_t r = Length(o1.x, o1.y);
  if (r == 0 || r > 32767) return false;
  const int o12 = CgmAngleOrder(o1, o2), o13 = CgmAngleOrder(o1, o3), o23 = CgmAngleOrder(o2, o3);
  // True when, going round from p1, p3 is met before p2. The ends are then swapped, so that the
  // forward walk passes through p2. For (100, 0), (0, -100), (-100, 0), p3 comes first, and the
  // arc is drawn from p3 to p1.
  const bool backward = (o12 >= 0 && (o13 < 0 || o23 >= 0)) || (o12 < 0 && o13 < 0 && o23 >= 0);
  out->centre = c;
  out->start = backward ? o3 : o1;
  out->end = backward ? o1 : o3;
  out->rx = out->ry = int16_t(r);
  return true;
}

void Arc3(bool closed) {
  const CgmPoint p1 = CgmReadPoint(), p2 = CgmReadPoint(), p3 = CgmReadPoint();
  const int16_t type = closed ? CgmReadEnum() : kCloseChord;
  ArcPlan plan;
  if (!Arc3Plan(p1, p2, p3, &plan)) return;
  ArcDraw(plan, closed, type == kClosePie);
}

void ArcCentre(bool closed) {
  const CgmPoint c = CgmReadPoint(), s = CgmReadPoint(), e = CgmReadPoint();
  const int16_t r = CgmReadVdc();
  const int16_t type = closed ? CgmReadEnum() : kCloseChord;
  if ((s.x == e.x && s.y == e.y) || r <= 0) return;
  const uint16_t ls = Length(s.x, s.y), le = Length(e.x, e.y);
  if (ls == 0 || le == 0) return;
  // The two vectors give directions only, and their lengths are scaled to the radius: (3, 4) with
  // a radius of 100 becomes (60, 80).
  ArcPlan plan{c, {CgmScale(s.x, r, ls), CgmScale(s.y, r, ls)}, {CgmScale(e.x, r, le), CgmScale(e.y, r, le)}, r, r};
  ArcDraw(plan, closed, type != kCloseChord);
}

void EllipticalArc(bool closed) {
  const CgmPoint c = CgmReadPoint(), d1 = CgmReadPoint(), d2 = CgmReadPoint();
  // These are offsets from the centre, not positions, but they are read as points to get the same
  // VDC reduction as the rest.
  CgmPoint s = CgmReadPoint(), e = CgmReadPoint();
  const int16_t type = closed ? CgmReadEnum() : kCloseChord;
  const int16_t rx = Span(c, d1, d2, false), ry = Span(c, d1, d2, true);
  if (rx == 0 || ry == 0 || (s.x == e.x && s.y == e.y)) return;
  if (CgmVectorToEllipse(&s, rx, ry) != 0 || CgmVectorToEllipse(&e, rx, ry) != 0) return;
  ArcDraw(ArcPlan{c, s, e, rx, ry}, closed, type == kClosePie);
}

}  // namespace

void CgmArc3Point() { Arc3(false); }
void CgmArc3PointClose() { Arc3(true); }
void CgmArcCentre() { ArcCentre(false); }
void CgmArcCentreClose() { ArcCentre(true); }
void CgmEllipticalArc() { EllipticalArc(false); }
void CgmEllipticalArcClose() { EllipticalArc(true); }

// ---------------------------------------------------------------- text
namespace {

int16_t CgmTextFontChoose(int16_t h) {
  CgmMetafileState& m = CgmMetafile();
  const FormatSet* set = CurrentFormatSet;
  if (set == nullptr || set->fontTable == nullptr) return 0;
  int best = -1;
  int32_t bestDistance = 10000;
  for (int i = 0; i < kFileFontCount; ++i) {
    const FontDescription* f = set->fontTable[i].desc;
    if (f == nullptr || f->faceClass == kFaceSymbol) continue;
    // Font sizes are compared in the units of charHeight, 64 to one size unit. The first of two
    // equally near fonts wins, and one 10000 or more away is not taken.
    const int32_t distance = std::abs(int32_t(f->size) * 64 - h);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  if (best < 0) return -1;
  const FontDescription* f = set->fontTable[best].desc;
  const uint16_t second = f->secondSize != 0 ? f->secondSize : f->size;
  // The scale that brings the chosen font to the wanted height, 256 meaning unchanged: size 7 for
  // a height of 448 gives 4 * 448 / 7 = 256. On the early returns above, the scales of the
  // previous text stay.
  m.textScaleX = CgmScale(4, h, second);
  m.textScaleY = CgmScale(4, h, f->size);
  return int16_t(best);
}

// The assembled text stays as read: a copy is converted for drawing, so
// that the pieces of an appended text are converted once.
void CgmTextConvert(char out[kCgmTextMax + 1]) {
  TextMbcsToNative(CgmMetafile().conversion, CgmMetafile().text, out, kCgmTextMax + 1);
  out[kCgmTextMax] = '\0';
}

void TextPiece(bool final) {
  CgmMetafileState& m = CgmMetafile();
  const CgmPictureState& p = CgmPicture();
  CgmTextAttrsEval();
  const int16_t font = CgmTextFontChoose(g_device.charHeight);
  const int16_t xs = CgmScale(m.textScaleX, p.charExpansion, 128), ys = m.textScaleY;
  const uint16_t lu = Length(p.charUp[0], p.charUp[1]), lb = Length(p.charBase[0], p.charBase[1]);
  // A zero vector has to give 0 here, since CgmScale would answer a zero divisor with its largest
  // value.
  auto scaled = [](int16_t v, int16_t s, uint16_t l) { return l == 0 ? int16_t(0) : CgmScale(v, s, l); };
  const int32_t ux = scaled(p.charUp[0], ys, lu), uy = scaled(p.charUp[1], ys, lu);
  const int32_t bx = scaled(p.charBase[0], xs, lb), by = scaled(p.charBase[1], xs, lb);
  DeviceOps& o = Ops();
  o.graphicsSave();
  // The up and base vectors, cut to the scaled lengths, become a 16.16 matrix: upright text at
  // unchanged size has 256 in bx and uy, hence 65536 and -65536. The up vector is negated because
  // the mapping has turned y over. The position is shifted as unsigned so that a negative
  // coordinate is well defined.
  const int32_t matrix[6] = {bx * 256, -ux * 256, by * 256, -uy * 256, int32_t(uint32_t(int32_t(m.textX)) << 16),
                             int32_t(uint32_t(int32_t(m.textY)) << 16)};
  o.concat(matrix);
  o.axisDefault(0);
  char converted[kCgmTextMax + 1];
  CgmTextConvert(converted);
  // Pieces before the last only add to the assembled text; the whole string is drawn once, at the
  // position of the first piece.
  if (final)
    o.text(font, 0, 0, g_device.textColour, g_justification, g_alignment, 0, 0, 0, converted);
  o.graphicsRestore();
}

void TextRead(bool restart) {
  CgmMetafileState& m = CgmMetafile();
  if (restart) {
    const CgmPoint at = CgmReadPoint();
    m.textX = at.x;
    m.textY = at.y;
    m.text[0] = '\0';
  }
  const int16_t final = CgmReadEnum();
  int length = CgmParamByte();
  // A length byte of 255 announces a two-byte length: 255, 1, 44 means 300 characters. A length
  // cut off by the end of the parameters counts as 0.
  if (length == 255) {
    const int high = CgmParamByte(), low = CgmParamByte();
    length = high < 0 || low < 0 ? 0 : (high << 8) | low;
  }
  length = std::clamp(length, 0, kCgmTextMax);
  char piece[kCgmTextMax];
  const int got = CgmParamRead(piece, length);
  const size_t have = std::strlen(m.text);
  // Appending stops at the buffer's limit; what no longer fits is dropped, and characters not read
  // at all are left for the skip after the element.
  const size_t take = std::min(size_t(got), size_t(kCgmTextMax) - have);
  std::memcpy(m.text + have, piece, take);
  m.text[have + take] = '\0';
  TextPiece(final == 1);
}

}  // namespace

void CgmText() { TextRead(true); }

void CgmRestrictedText() {
  // The two values of the text's bounding box come first and are not used, but they must be read
  // so that the text position follows.
  CgmReadVdc();
  CgmReadVdc();
  TextRead(true);
}

void CgmAppendText() { TextRead(false); }
