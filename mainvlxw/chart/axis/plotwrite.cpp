// The element writers of the plot steps: style records, lines, boxes,
// four-point polygons and the three faces of a 3-D box, as picture records
// at the engine's write position.
#include <utility>

#include "chartaxis.h"
#include "chartengine.h"

namespace {

constexpr uint8_t kOpLineColour = 131, kOpLineStyle = 4, kOpLineWidth = 133, kOpFillColour = 134,
                  kOpFillPattern = 135, kOpBackground = 169, kOpLine = 144, kOpBoxOutlined = 147, kOpDimmed = 8,
                  kOpPolygonFilled = 154;
constexpr uint8_t kUndrawn = 0x80;

uint16_t Clamp(int32_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }

void Put(uint8_t v) { *ChartEngine().write++ = v; }
// Low byte first, the order in which Get16 of the plot parts reads the words back.
void Put16(uint16_t v) {
  Put(uint8_t(v));
  Put(uint8_t(v >> 8));
}

void Turned(uint16_t* x, uint16_t* y, bool horizontal) {
  if (horizontal) CoordExchange(x, y);
}

}  // namespace

// The style records come only with the first line of a run, so the later lines take their look
// from them. The ends are given in plot coordinates and turned here; callers must not turn them
// beforehand.
void LineElementWrite(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint8_t colour, uint8_t style,
                      uint16_t width, bool horizontal, bool first, bool drawn) {
  if (first) {
    PicByteRecord(kOpLineColour, colour, kPicDrawn);
    PicShort(kOpLineStyle, style, kPicDrawn & ~0x80);
    PicWordRecord(kOpLineWidth, width, kPicDrawn);
  }
  Turned(&x0, &y0, horizontal);
  Turned(&x1, &y1, horizontal);
  PicFourWords(kOpLine, x0, y0, x1, y1, drawn ? kPicDrawn : kUndrawn);
}

void Polygon4Write(uint8_t opcode, const uint16_t points[8], uint8_t flags) {
  Put(opcode);
  // The low five bits hold a short record's length; zero says that a length word follows. It is 16
  // for four points of two words each.
  Put(uint8_t(flags & ~0x1F));
  Put16(16);
  for (int i = 0; i < 8; ++i) Put16(points[i]);
}

// The rectangle passed in is the back of the box. The front is the same rectangle moved by minus
// the depth, and the top and side faces join the two.
void Box3DWrite(int s, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, int16_t depthX, int16_t depthY,
                bool horizontal) {
  // Both coordinates are swapped together, so the corners still describe the same rectangle.
  if (horizontal ? y1 < y0 : x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const uint16_t fx0 = Clamp(x0 - depthX), fy0 = Clamp(y0 - depthY), fx1 = Clamp(x1 - depthX), fy1 = Clamp(y1 - depthY);
  PicElementRecord(PartFront3D(s), kPicPartCodeFlags);
  uint16_t box[4] = {fx0, fy0, fx1, fy1};
  PointPairTransform(box, horizontal);
  // StackBoxesSort3D finds this record at a fixed offset in the group and compares its first
  // corner, so no record may be added before it without changing that offset.
  PicFourWords(kOpBoxOutlined, box[0], box[1], box[2], box[3], kPicDrawn);
  PicElementRecord(PartFaces3D(s), kPicPartCodeFlags);
  uint16_t top[8] = {fx0, fy1, fx1, fy1, x1, y1, x0, y1};
  uint16_t side[8] = {fx1, fy0, x1, y0, x1, y1, fx1, fy1};
  for (int i = 0; i < 4; ++i) {
    Turned(&top[2 * i], &top[2 * i + 1], horizontal);
    Turned(&side[2 * i], &side[2 * i + 1], horizontal);
  }
  Polygon4Write(kOpPolygonFilled, top, kPicDrawn);
  // Only the side face is dimmed. The state is switched off afterwards, or it would carry over to
  // the records that follow.
  PicShort(kOpDimmed, 1, kPicDrawn & ~0x80);
  Polygon4Write(kOpPolygonFilled, side, kPicDrawn);
  PicShort(kOpDimmed, 0, kPicDrawn & ~0x80);
}

// Unlike Box3DWrite, this adds the depth: the line passed in is the front edge of the band, and
// the back edge is worked out from it.
void Line3DWrite(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, int16_t depthX, int16_t depthY, bool horizontal) {
  uint16_t p[8] = {x0, y0, x1, y1, Clamp(x1 + depthX), Clamp(y1 + depthY), Clamp(x0 + depthX), Clamp(y0 + depthY)};
  for (int i = 0; i < 4; ++i) Turned(&p[2 * i], &p[2 * i + 1], horizontal);
  Polygon4Write(kOpPolygonFilled, p, kPicDrawn);
}

// The records don't follow the order of the format bytes: width goes before style and fill colour
// before pattern. Together they take the 18 bytes that the stack sort counts on at the start of a
// group.
void PicStyle(const uint8_t format[6], uint8_t flags) {
  PicByteRecord(kOpLineColour, format[0], flags);
  PicWordRecord(kOpLineWidth, format[2], flags);
  PicShort(kOpLineStyle, format[1], uint8_t(flags & ~0x80));
  PicByteRecord(kOpFillColour, format[4], flags);
  PicByteRecord(kOpFillPattern, format[3], flags);
  PicByteRecord(kOpBackground, format[5], flags);
}

// In 3-D the opcode only chooses between a band and a box, and `drawn` has no effect; flat
// elements write the opcode itself and heed the flag.
void BoxElementWrite(bool threeD, bool first, bool horizontal, int index, bool drawn, uint16_t x0, uint16_t y0,
                     uint16_t x1, uint16_t y1, const uint8_t format[6], uint8_t opcode, int16_t depthX,
                     int16_t depthY) {
  // Kept so that the filling at the end can measure the group from its first style record.
  uint8_t* const start = ChartEngine().write;
  if (first) PicStyle(format, kPicDrawn);
  if (!threeD) {
    uint16_t box[4] = {x0, y0, x1, y1};
    PointPairTransform(box, horizontal);
    PicFourWords(opcode, box[0], box[1], box[2], box[3], drawn ? kPicDrawn : kUndrawn);
    return;
  }
  if (opcode == kOpLine) {
    Line3DWrite(x0, y0, x1, y1, depthX, depthY, horizontal);
    return;
  }
  // Written for each 3-D box, even right after the full style, and counted as three bytes in the
  // sort's corner offset.
  PicByteRecord(kOpFillPattern, format[3], kPicDrawn);
  Box3DWrite(index, x0, y0, x1, y1, depthX, depthY, horizontal);
  // A box with its style is one group of the stack sort: zero fillers make
  // every group the same size.
  if (first)
    while (ChartEngine().write < start + kBoxGroupBytes) Put(0);
}
