// Binary CGM metafiles: the reading half. Elements are read through one
// 4,096-byte buffer; an element's parameters may run over several
// partitions of the long form, and every number is read with the precision
// the metafile declared. A read never goes past the element's parameters
// or the file's end: what is missing reads as 0 and the loop ends at the
// file's end, whatever the file claims.
#include <algorithm>
#include <cstring>

#include "cgm_internal.h"
#include "country.h"
#include "devops.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "mbcs.h"

namespace {

constexpr int kNoHandle = -1;
constexpr int kLongForm = 31;
// Only kElementSkip lets CgmElementLoop go on; either of the other two results ends the metafile.
constexpr int kElementSkip = 0, kElementEnd = -1, kElementNotMetafile = 2;
constexpr int kRealFixed = 1, kRealFloat = 0;

// `remaining` drives the parameter reading: above 0 it counts the bytes left in the current
// partition, 0 means the partition is used up though another may follow, and -1 means the element
// is over. `partLength` is kept beside it because its parity tells whether a pad byte follows.
CgmReader g_reader{kNoHandle, nullptr, 0, 0, 0, 0, 0, 0, false};
// Set by CgmReadBytes and cleared only by CgmOpen, so once the end has been met the fact stays
// known for the rest of the file.
bool g_shortRead = false;   // a read met the file's end
CgmMetafileState g_meta;
CgmPictureState g_picture;

// Components run from 0 to 100, matching the colour extents that CgmStateInit sets.
constexpr int32_t kDefaultColours[kCgmColours][3] = {
    {0, 0, 0},    {0, 0, 0},   {0, 0, 63},  {0, 63, 0},  {87, 0, 0},   {100, 45, 6}, {48, 8, 5},  {48, 5, 76},
    {5, 95, 100}, {100, 87, 5}, {67, 5, 45}, {0, 0, 0},  {0, 0, 63}, {10, 63, 35}, {67, 0, 76}, {100, 100, 100}};

int BufferFill() {
  CgmReader& r = g_reader;
  r.pos = 0;
  // A read error comes back negative and is treated like the end of the file, so callers have a
  // single case, 0, to test.
  r.end = std::max(0, DosFileRead(r.handle, r.buffer, kCgmBufferSize));
  return r.end;
}

}  // namespace

CgmReader& CgmReaderState() { return g_reader; }
CgmMetafileState& CgmMetafile() { return g_meta; }
CgmPictureState& CgmPicture() { return g_picture; }

int CgmOpen(const char* name) {
  CgmReader& r = g_reader;
  // The reader is put into its closed state first, so that on every failing path CgmReadBytes
  // finds no buffer and returns 0. Anything still open from an earlier call must have been closed
  // with CgmClose, as its handle and buffer would be forgotten here.
  r.handle = kNoHandle;
  r.buffer = nullptr;
  if (name == nullptr) return 0;
  const int h = DosFileOpen(name, kFmtOpenRead);
  if (h < 0) return 0;
  auto* buffer = static_cast<uint8_t*>(DispBlockAlloc(kCgmBufferSize));
  if (buffer == nullptr) {
    // The handle isn't stored in the reader yet, so it has to be closed here; CgmClose would not
    // find it.
    DosFileClose(h);
    return 0;
  }
  r.handle = h;
  r.buffer = buffer;
  r.pos = r.end = 0;
  r.remaining = 0;
  r.partLength = 0;
  r.morePartitions = false;
  g_shortRead = false;
  return 1;
}

void CgmClose() {
  CgmReader& r = g_reader;
  // Handles 0 to 2 are the standard streams and are left open. After this function neither handle
  // nor buffer is set, so a second call does nothing.
  if (r.handle > 2) DosFileClose(r.handle);
  if (r.buffer != nullptr) DispBlockFree(r.buffer);
  r.handle = kNoHandle;
  r.buffer = nullptr;
}

// Copies n bytes, refilling the buffer as often as needed, or merely moves past them when the
// target is null. It knows nothing of elements: the count of parameter bytes left is kept by its
// callers.
int CgmReadBytes(void* target, int n) {
  CgmReader& r = g_reader;
  if (r.buffer == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(target);
  int got = 0;
  while (got < n) {
    if (r.pos >= r.end && BufferFill() == 0) {
      g_shortRead = true;
      break;
    }
    const int take = std::min(n - got, r.end - r.pos);
    if (out != nullptr) std::memcpy(out + got, r.buffer + r.pos, size_t(take));
    r.pos += take;
    got += take;
  }
  return got;
}

int CgmParamByte() {
  CgmReader& r = g_reader;
  for (;;) {
    // The loop comes round again after a partition header, so a partition of length 0 is passed
    // over and the byte comes from the next one that has any. Past the last partition the result
    // is -1, and it stays -1 until the next element header.
    if (r.remaining > 0) {
      --r.remaining;
      uint8_t b = 0;
      if (CgmReadBytes(&b, 1) != 1) {
        r.remaining = -1;
        return -1;
      }
      return b;
    }
    if (r.remaining < 0) return -1;
    // The partition is used up: its pad byte, then the next partition's word.
    if (r.partLength & 1) CgmReadBytes(nullptr, 1);
    r.partLength = 0;
    uint8_t word[2];
    if (!r.morePartitions || CgmReadBytes(word, 2) != 2) {
      r.morePartitions = false;
      r.remaining = -1;
      return -1;
    }
    const uint16_t w = uint16_t((word[0] << 8) | word[1]);
    r.morePartitions = (w & 0x8000) != 0;
    r.partLength = uint16_t(w & 0x7FFF);
    r.remaining = r.partLength;
  }
}

bool CgmParamsLeft() {
  const CgmReader& r = g_reader;
  // A further partition that has only been announced counts as parameters left. Should it turn out
  // empty or missing, the next read gives 0, `remaining` becomes -1 and the caller's loop ends.
  return r.remaining > 0 || (r.remaining == 0 && r.morePartitions);
}

int CgmParamRead(void* target, int n) {
  CgmReader& r = g_reader;
  // Reads from the current partition only and returns how many bytes it got, so a caller must
  // allow for fewer than it asked for.
  const int take = int(std::clamp<int32_t>(n, 0, std::max<int32_t>(r.remaining, 0)));
  const int got = CgmReadBytes(target, take);
  r.remaining -= got;
  if (got < take) r.remaining = -1;
  return got;
}

namespace {

// What the element left unread, over every partition, and the pad bytes.
void ElementSkipRest() {
  CgmReader& r = g_reader;
  while (r.remaining >= 0) {
    if (r.remaining > 0) {
      const int32_t n = r.remaining;
      const int got = CgmReadBytes(nullptr, int(n));
      if (got < n) return;
      r.remaining = 0;
    }
    // With `remaining` at 0 this call takes the pad byte and opens the next partition if there is
    // one; a negative result means that the element is finished and the file stands at the next
    // header.
    if (CgmParamByte() < 0) return;
    // A byte of a further partition was taken: go on skipping it.
  }
}

}  // namespace

int32_t CgmReadSigned(int precision) {
  // The precision is in bits and is used in whole bytes, at least one. The first byte carries the
  // sign: 0xFF is extended to 0xFFFFFFFF, and a second byte 0xFE then gives -2. The shifting is
  // done unsigned because shifting a negative value could overflow. If the parameters end inside
  // the number, the bytes read so far form the result.
  const int bytes = std::max(1, precision / 8);
  const int first = CgmParamByte();
  if (first < 0) return 0;
  uint32_t v = uint32_t(int32_t(int8_t(first)));
  for (int i = 1; i < bytes; ++i) {
    const int b = CgmParamByte();
    if (b < 0) break;
    v = (v << 8) | uint32_t(b);
  }
  return int32_t(v);
}

uint32_t CgmReadUnsigned(int precision) {
  // As in CgmReadSigned but without the sign: 0xFF 0xFE gives 65534.
  const int bytes = std::max(1, precision / 8);
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int b = CgmParamByte();
    if (b < 0) break;
    v = (v << 8) | uint32_t(b);
  }
  return v;
}

// Enumerations are 16 bits wide whatever integer precision the metafile has declared.
int16_t CgmReadEnum() { return int16_t(CgmReadSigned(16)); }

namespace {

// A magnitude held as an integer with `fraction` bits below the point.
CgmReal Normalise(uint64_t magnitude, int fraction, bool negative) {
  // The value is mantissa / 2^32 * 2^exponent, with the mantissa's top bit set. For 1.5 with 16
  // fraction bits the magnitude is 0x18000 and its top bit is 16, so the exponent is 1 and the
  // mantissa 0xC0000000, that is 0.75 * 2.
  CgmReal out{0, 0, negative};
  // Zero has no top bit, so the search below would not end for it. It is marked by a mantissa of
  // 0, which the conversions test for first.
  if (magnitude == 0) {
    out.negative = false;
    return out;
  }
  int top = 63;
  while (!(magnitude >> top)) --top;
  out.exponent = top + 1 - fraction;
  out.mantissa = top >= 31 ? uint32_t(magnitude >> (top - 31)) : uint32_t(magnitude << (31 - top));
  return out;
}

// Stands in for infinities and for values that aren't numbers, so that the conversions run into
// their upper limits.
CgmReal Largest(bool negative) { return CgmReal{128, 0xFFFFFFFFu, negative}; }

}  // namespace

CgmReal CgmReadReal(bool vdc) {
  const int16_t* p = vdc ? g_picture.vdcRealPrecision : g_meta.realPrecision;
  const int form = p[0], w1 = p[1], w2 = p[2];
  if (form == kRealFixed) {
    // A width outside 8 to 32 bits gives zero without reading anything; the element's parameters
    // are then skipped with the rest.
    if (w1 < 8 || w1 > 32 || w2 < 8 || w2 > 32) return CgmReal{0, 0, false};
    const int64_t whole = CgmReadSigned(w1);
    const uint64_t frac = CgmReadUnsigned(w2);
    // Rounded down to whole bytes, as CgmReadUnsigned does with the same width, so that the point
    // stays where the bytes put it.
    const int fracBits = w2 / 8 * 8;
    // The whole part is signed and the fraction is always added: -1.5 is stored as -2 and a half,
    // and -2 * 65536 + 32768 gives -98304. It is multiplied, not shifted, because it may be
    // negative.
    const int64_t value = whole * (int64_t(1) << fracBits) + int64_t(frac);
    return Normalise(uint64_t(value < 0 ? -value : value), fracBits, value < 0);
  }
  if (form != kRealFloat || (w1 + w2 != 32 && w1 + w2 != 64)) return CgmReal{0, 0, false};
  // Starts as zeros, so bytes that a short read doesn't deliver count as 0.
  uint8_t b[8] = {};
  const int n = (w1 + w2) / 8;
  CgmParamRead(b, n);
  if (n == 4) {
    const uint32_t bits = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    const bool negative = (bits >> 31) != 0;
    const int e = int((bits >> 23) & 0xFF);
    const uint32_t m = bits & 0x7FFFFF;
    if (e == 0xFF) return Largest(negative);
    if (e == 0) return Normalise(m, 126 + 23, negative);
    // The hidden leading bit is put back before normalising. For 1.0 the stored exponent is 127,
    // so the magnitude 0x800000 has 23 fraction bits and the result has exponent 1. A stored
    // exponent of 0 has no hidden bit and is handled above.
    return Normalise(uint64_t(m | 0x800000u), 23 - (e - 127), negative);
  }
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | b[i];
  const bool negative = (bits >> 63) != 0;
  const int e = int((bits >> 52) & 0x7FF);
  // The mantissa carries its 32 most significant bits.
  const uint64_t m = (bits & 0xFFFFFFFFFFFFFull) >> 20;
  if (e == 0x7FF) return Largest(negative);
  if (e == 0) {
    // Far below anything a 16-bit value shows.
    return m == 0 ? CgmReal{0, 0, false} : CgmReal{-1022, 0x80000000u, negative};
  }
  return Normalise(m | (uint64_t(1) << 32), 32 - (e - 1023), negative);
}

// Converts to 16 bits with 7 fraction bits, so 1.0 becomes 128 and 2.5 becomes 320; this is the
// form of the width and size factors and of the character expansion. Values of 256 and more stop
// at 32767 and very small ones become 0. Only the top 8 bits of the mantissa are kept.
int16_t CgmRealToShort(const CgmReal& r) {
  if (r.mantissa == 0) return 0;
  if (r.exponent >= 9) return r.negative ? -32767 : 32767;
  if (r.exponent <= -6) return 0;
  const int32_t top = int32_t(r.mantissa >> 24);
  const int shift = r.exponent - 1;
  const int32_t v = shift >= 0 ? top << shift : top >> -shift;
  return int16_t(r.negative ? -v : v);
}

int16_t CgmReadShortReal() { return CgmRealToShort(CgmReadReal(false)); }

namespace {

// v x 2^(16 - S), truncated toward zero; beyond 16 bits it stays at the
// largest coordinate.
int16_t VdcRealScaled(const CgmReal& r, int s) {
  if (r.mantissa == 0) return 0;
  // The scale comes from VDC EXTENT, and the formula is the same as for its corners: with a scale
  // of 2, the coordinate 1.0 becomes 16384. The sign is applied last, so truncation goes toward
  // zero for both signs.
  const int shift = r.exponent - 32 + 16 - s;
  int64_t v;
  if (shift >= 0) v = shift > 16 ? 32767 : int64_t(r.mantissa) << shift;
  else v = shift < -40 ? 0 : int64_t(r.mantissa) >> -shift;
  v = std::min<int64_t>(v, 32767);
  return int16_t(r.negative ? -v : v);
}

}  // namespace

int16_t CgmReadVdc() {
  if (g_meta.vdcType == 0) {
    const int32_t v = CgmReadSigned(g_picture.vdcIntPrecision);
    // Drops as many low bits as VDC EXTENT found necessary: with a shift of 2, the coordinate
    // 100000 becomes 25000.
    return int16_t(v >> std::clamp<int>(g_meta.vdcShift, 0, 31));
  }
  return VdcRealScaled(CgmReadReal(true), g_meta.vdcRealScale);
}

CgmPoint CgmReadPoint() {
  CgmPoint p;
  // Two statements, because the file holds x before y and the order of two calls inside one
  // argument list would not be fixed.
  p.x = CgmReadVdc();
  p.y = CgmReadVdc();
  return p;
}

void CgmReadColour(CgmColourField* out) {
  if (g_picture.colourMode == 0) {
    // The indexed form leaves rgb as it was, so callers pass in a cleared field.
    out->direct = 0;
    out->index = int16_t(CgmReadUnsigned(g_meta.colourIndexPrecision));
  } else {
    out->direct = 1;
    out->index = 0;
    for (int k = 0; k < 3; ++k) out->rgb[k] = int32_t(CgmReadUnsigned(g_meta.colourPrecision));
  }
}

// ---------------------------------------------------------------- state

void CgmPictureReset() {
  CgmPictureState& p = g_picture;
  // Everything starts at 0 and only the defaults that differ are set below. The scaled modes are
  // 1, so the 128 given to line width, marker size and edge width means a factor of 1.0.
  std::memset(&p, 0, sizeof p);
  p.lineWidthMode = p.markerSizeMode = p.edgeWidthMode = 1;
  p.vdcExtent[2] = p.vdcExtent[3] = 32767;
  p.background[0] = p.background[1] = p.background[2] = 100;
  p.vdcIntPrecision = 16;
  p.vdcRealPrecision[0] = kRealFixed;
  p.vdcRealPrecision[1] = p.vdcRealPrecision[2] = 16;
  p.transparency = 1;
  p.clip[2] = p.clip[3] = 32767;
  p.lineBundle = p.lineType = 1;
  p.lineWidth = 128;
  p.lineColour.index = 1;
  p.markerBundle = 1;
  p.markerType = 3;
  p.markerSize = 128;
  p.markerColour.index = 1;
  p.textBundle = p.textFont = 1;
  p.charExpansion = 128;
  p.textColour.index = 1;
  // About a hundredth of the default extent of 32767. The up and base vectors have the same
  // length, but only their directions count, since TextPiece scales them.
  p.charHeight = 327;
  p.charUp[1] = 327;
  p.charBase[0] = 327;
  p.fillBundle = 1;
  p.fillColour.index = 1;
  p.hatchIndex = p.patternIndex = 1;
  p.edgeBundle = p.edgeType = 1;
  p.edgeWidth = 128;
  p.edgeColour.index = 1;
}

void CgmDefaultColoursRestore() { std::memcpy(g_meta.colourTable, kDefaultColours, sizeof g_meta.colourTable); }

void CgmStateInit() {
  CgmMetafileState& m = g_meta;
  // This also clears the box and the text conversion, so CgmFilePlay can fill those in only after
  // this call.
  std::memset(&m, 0, sizeof m);
  m.intPrecision = 16;
  m.realPrecision[0] = kRealFixed;
  m.realPrecision[1] = m.realPrecision[2] = 16;
  m.indexPrecision = 16;
  m.colourPrecision = 8;
  m.colourIndexPrecision = 8;
  m.maxColourIndex = 16;
  for (int i = 3; i < 6; ++i) m.tableExtent[i] = m.valueExtent[i] = 100;
  std::memcpy(m.colourTable, kDefaultColours, sizeof m.colourTable);
  for (int16_t& c : m.colourCodes) c = -1;
  m.vdcRealScale = 1;
  // A file's primitives before its first BEGIN PICTURE see the reset state.
  CgmPictureReset();
  CgmDevice().changed = kCgmGroupsAll;
}

// ---------------------------------------------------------------- elements
namespace {

// One row says how an element is handled. Each descriptor letter decodes one value, and the
// results are written one after another from the target on, so the state's fields must lie there
// in the same order and types: "EII" fills the three 16-bit values of realPrecision. After that
// the group is marked and the routine, if any, is run.
struct CgmElementEntry {
  const char* descriptor;   // the parameter letters, may be empty
  void (*routine)();        // may be none
  void* (*target)();        // where the decoded values go
  int group;                // the attribute group an element marks changed
};

// A lambda without captures turns into a plain function pointer, which lets a row name a field
// while the tables stay arrays of simple entries.
#define CGM_AT(field) [] { return static_cast<void*>(&field); }
constexpr CgmElementEntry kSkip{"", nullptr, nullptr, 0};
CgmElementEntry Run(void (*routine)()) { return {"", routine, nullptr, 0}; }

// In these tables the position of a row is the element's number within its class, so an element
// that isn't handled still needs its kSkip row.
const CgmElementEntry kClass0[] = {kSkip, kSkip, kSkip, Run(CgmBeginPicture), kSkip, Run(CgmEndPicture)};
const CgmElementEntry kClass1[] = {
    kSkip,
    kSkip,
    kSkip,
    {"E", nullptr, CGM_AT(g_meta.vdcType), 0},
    {"I", nullptr, CGM_AT(g_meta.intPrecision), 0},
    {"EII", nullptr, CGM_AT(g_meta.realPrecision), 0},
    {"I", nullptr, CGM_AT(g_meta.indexPrecision), 0},
    {"I", nullptr, CGM_AT(g_meta.colourPrecision), 0},
    {"I", nullptr, CGM_AT(g_meta.colourIndexPrecision), 0},
    {"C", nullptr, CGM_AT(g_meta.maxColourIndex), 0},
    {"DD", nullptr, CGM_AT(g_meta.valueExtent), 0},
    kSkip,
    kSkip,
    kSkip,
    kSkip,
    kSkip,
};
// For the background colour the three components are stored first and the routine then paints with
// them; VDC EXTENT reads its parameters itself, since their scaling depends on all four corners.
const CgmElementEntry kClass2[] = {
    kSkip,
    {"E", nullptr, CGM_AT(g_picture.scalingMode), 0},
    {"E", nullptr, CGM_AT(g_picture.colourMode), 0},
    {"E", nullptr, CGM_AT(g_picture.lineWidthMode), 0},
    {"E", nullptr, CGM_AT(g_picture.markerSizeMode), 0},
    {"E", nullptr, CGM_AT(g_picture.edgeWidthMode), 0},
    Run(CgmVdcExtent),
    {"D", CgmBackgroundColour, CGM_AT(g_picture.background), 0},
};
const CgmElementEntry kClass3[] = {
    kSkip,
    {"I", nullptr, CGM_AT(g_picture.vdcIntPrecision), 0},
    {"III", nullptr, CGM_AT(g_picture.vdcRealPrecision), 0},
    kSkip,
    {"E", nullptr, CGM_AT(g_picture.transparency), 0},
    {"PP", nullptr, CGM_AT(g_picture.clip), 0},
    {"E", nullptr, CGM_AT(g_picture.clipIndicator), 0},
};
// The primitives have no descriptor: their parameters vary in number, and each routine reads its
// own until CgmParamsLeft says stop.
const CgmElementEntry kClass4[] = {
    kSkip,
    Run(CgmPolyline),
    Run(CgmDisjointPolyline),
    Run(CgmPolymarker),
    Run(CgmText),
    Run(CgmRestrictedText),
    Run(CgmAppendText),
    Run(CgmPolygon),
    Run(CgmPolygonSet),
    kSkip,
    kSkip,
    Run(CgmRectangle),
    Run(CgmCircle),
    Run(CgmArc3Point),
    Run(CgmArc3PointClose),
    Run(CgmArcCentre),
    Run(CgmArcCentreClose),
    Run(CgmEllipse),
    Run(CgmEllipticalArc),
    Run(CgmEllipticalArcClose),
};
// The L, M and W letters read according to the width and size modes of class 2, so those modes
// must have been decoded before the values. The last column decides which Eval function works
// again at the next primitive.
const CgmElementEntry kClass5[] = {
    kSkip,
    {"X", nullptr, CGM_AT(g_picture.lineBundle), kCgmGroupLine},
    {"X", nullptr, CGM_AT(g_picture.lineType), kCgmGroupLine},
    {"L", nullptr, CGM_AT(g_picture.lineWidth), kCgmGroupLine},
    {"O", nullptr, CGM_AT(g_picture.lineColour), kCgmGroupLine},
    {"X", nullptr, CGM_AT(g_picture.markerBundle), kCgmGroupMarker},
    {"X", nullptr, CGM_AT(g_picture.markerType), kCgmGroupMarker},
    {"M", nullptr, CGM_AT(g_picture.markerSize), kCgmGroupMarker},
    {"O", nullptr, CGM_AT(g_picture.markerColour), kCgmGroupMarker},
    {"X", nullptr, CGM_AT(g_picture.textBundle), kCgmGroupText},
    {"X", nullptr, CGM_AT(g_picture.textFont), kCgmGroupText},
    {"E", nullptr, CGM_AT(g_picture.textPrecision), kCgmGroupText},
    {"R", nullptr, CGM_AT(g_picture.charExpansion), kCgmGroupText},
    {"R", nullptr, CGM_AT(g_picture.charSpacing), kCgmGroupText},
    {"O", nullptr, CGM_AT(g_picture.textColour), kCgmGroupText},
    {"V", nullptr, CGM_AT(g_picture.charHeight), kCgmGroupText},
    {"PP", nullptr, CGM_AT(g_picture.charUp), kCgmGroupText},
    {"E", nullptr, CGM_AT(g_picture.textPath), kCgmGroupText},
    Run(CgmTextAlignment),
    kSkip,
    kSkip,
    {"X", nullptr, CGM_AT(g_picture.fillBundle), kCgmGroupFill},
    {"E", nullptr, CGM_AT(g_picture.interiorStyle), kCgmGroupFill},
    {"O", nullptr, CGM_AT(g_picture.fillColour), kCgmGroupFill},
    {"X", nullptr, CGM_AT(g_picture.hatchIndex), kCgmGroupFill},
    {"X", nullptr, CGM_AT(g_picture.patternIndex), kCgmGroupFill},
    {"X", nullptr, CGM_AT(g_picture.edgeBundle), kCgmGroupFill},
    {"X", nullptr, CGM_AT(g_picture.edgeType), kCgmGroupFill},
    {"W", nullptr, CGM_AT(g_picture.edgeWidth), kCgmGroupFill},
    {"O", nullptr, CGM_AT(g_picture.edgeColour), kCgmGroupFill},
    {"E", nullptr, CGM_AT(g_picture.edgeVisibility), kCgmGroupFill},
    kSkip,
    kSkip,
    {"PP", nullptr, CGM_AT(g_picture.patternSize), 0},
    Run(CgmColourTable),
    Run(CgmAspectFlags),
};
const CgmElementEntry kClass6[] = {kSkip, kSkip};
const CgmElementEntry kClass7[] = {kSkip, kSkip, kSkip};
#undef CGM_AT

struct CgmClassRows {
  const CgmElementEntry* rows;
  int count;
};
// The count is taken from the array itself, so the bounds test in CgmElementNext follows the table
// when rows are added at its end.
template <size_t N>
constexpr CgmClassRows Rows(const CgmElementEntry (&rows)[N]) {
  return {rows, int(N)};
}
const CgmClassRows CgmElementTable[8] = {Rows(kClass0), Rows(kClass1), Rows(kClass2), Rows(kClass3),
                                         Rows(kClass4), Rows(kClass5), Rows(kClass6), Rows(kClass7)};
// A row added or lost in the middle would shift every later element onto the wrong handler; the
// counts catch that at compile time for classes 0 to 5.
static_assert(sizeof kClass0 / sizeof kClass0[0] == 6 && sizeof kClass1 / sizeof kClass1[0] == 16 &&
              sizeof kClass2 / sizeof kClass2[0] == 8 && sizeof kClass3 / sizeof kClass3[0] == 7 &&
              sizeof kClass4 / sizeof kClass4[0] == 20 && sizeof kClass5 / sizeof kClass5[0] == 36);

// Takes the position by reference and moves it on, so consecutive letters fill consecutive fields.
void Store16(uint8_t*& at, int16_t v) {
  std::memcpy(at, &v, sizeof v);
  at += sizeof v;
}

// In mode 1 the value is a real factor, otherwise a distance in VDC units. The two differ in
// length in the file, so the mode has to be right for the parameters to be read in step.
int16_t WidthValue(int16_t mode) { return mode == 1 ? CgmReadShortReal() : CgmReadVdc(); }

void CgmParamsDecode(const CgmElementEntry& row) {
  if (row.target != nullptr) {
    auto* at = static_cast<uint8_t*>(row.target());
    for (const char* d = row.descriptor; *d; ++d) {
      switch (*d) {
        case 'E': Store16(at, CgmReadEnum()); break;
        case 'I': Store16(at, int16_t(CgmReadSigned(g_meta.intPrecision))); break;
        case 'X': Store16(at, int16_t(CgmReadSigned(g_meta.indexPrecision))); break;
        case 'C': Store16(at, int16_t(CgmReadUnsigned(g_meta.colourIndexPrecision))); break;
        case 'R': Store16(at, CgmReadShortReal()); break;
        case 'V': Store16(at, CgmReadVdc()); break;
        case 'P': {
          const CgmPoint p = CgmReadPoint();
          Store16(at, p.x);
          Store16(at, p.y);
          break;
        }
        case 'L': Store16(at, WidthValue(g_picture.lineWidthMode)); break;
        case 'M': Store16(at, WidthValue(g_picture.markerSizeMode)); break;
        case 'W': Store16(at, WidthValue(g_picture.edgeWidthMode)); break;
        case 'D':
          for (int k = 0; k < 3; ++k) {
            const int32_t v = int32_t(CgmReadUnsigned(g_meta.colourPrecision));
            std::memcpy(at, &v, sizeof v);
            at += sizeof v;
          }
          break;
        case 'O': {
          CgmColourField f{};
          CgmReadColour(&f);
          std::memcpy(at, &f, sizeof f);
          at += sizeof f;
          break;
        }
        default: break;
      }
    }
  }
  // The order matters: the values are in place before the group is marked, and the routine runs
  // last, so that it finds both.
  CgmDevice().changed |= row.group;
  if (row.routine != nullptr) row.routine();
}

}  // namespace

int CgmElementNext(bool first) {
  CgmReader& r = g_reader;
  uint8_t head[2];
  // The header word holds 4 bits of class, 7 of element number and 5 of length: 0x40 0x28 is class
  // 4, element 1, with 8 parameter bytes, a polyline of two points at 16 bits.
  if (CgmReadBytes(head, 2) != 2) return kElementEnd;
  r.elementClass = int16_t(head[0] >> 4);
  r.elementId = int16_t((head[0] & 15) * 8 + (head[1] >> 5));
  uint16_t length = uint16_t(head[1] & 31);
  r.morePartitions = false;
  // A metafile has to open with BEGIN METAFILE, class 0, element 1. Any other file is turned away
  // before one of its bytes is taken as a drawing instruction.
  if (first && !(r.elementClass == 0 && r.elementId == 1)) return kElementNotMetafile;
  if (length == kLongForm) {
    if (CgmReadBytes(head, 2) != 2) return kElementEnd;
    // A length field of 31 means that the real length follows in its own word: 15 bits of length,
    // with the top bit set when another partition comes after this one.
    const uint16_t w = uint16_t((head[0] << 8) | head[1]);
    r.morePartitions = (w & 0x8000) != 0;
    length = uint16_t(w & 0x7FFF);
  }
  r.partLength = length;
  r.remaining = length;
  if (r.elementClass < 8 && r.elementId < CgmElementTable[r.elementClass].count) {
    CgmParamsDecode(CgmElementTable[r.elementClass].rows[r.elementId]);
    // Whatever the handler read, the rest is skipped, so one that stops early or takes no
    // parameters at all still leaves the file at the next header.
    ElementSkipRest();
    return kElementSkip;
  }
  ElementSkipRest();
  return g_shortRead ? kElementEnd : kElementSkip;
}

void CgmElementLoop() {
  // END METAFILE has a kSkip row and doesn't stop the loop; it runs until no further header can be
  // read.
  int result = CgmElementNext(true);
  while (result == kElementSkip) result = CgmElementNext(false);
}

int CgmFilePlay(const char* file, int16_t width, int16_t height) {
  if (!CgmOpen(file)) return kPicNotPicture;
  const CountryDriver* driver = CountryDriverCurrent();
  const void* conversion = driver != nullptr && driver->nativeTable != nullptr ? driver->nativeTable(0) : nullptr;
  CgmStateInit();
  g_meta.conversion = conversion;
  // The box runs from 0 to width - 1 and height - 1. Both must be set before the loop, as VDC
  // EXTENT and the width and size conversions use them.
  g_meta.boxWidth1 = int16_t(width - 1);
  g_meta.boxHeight1 = int16_t(height - 1);
  CgmElementLoop();
  CgmClose();
  return 0;
}
