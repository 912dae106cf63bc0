// The chart picture player: walks a chart picture element by element and
// draws it through the painter of the current output device, or records
// each drawn element so that the chart frame's editing can tell which part
// of the chart lies under the mouse.
//
// A picture may come from a pasted graph block or a file, so nothing in it
// is trusted: every length is checked against the block being read, and a
// link is followed only to a live picture block and only once.
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "chartengine.h"
#include "chartplay.h"
#include "devops.h"
#include "fmtfont.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "playdev.h"
#include "postscript.h"

namespace {

// Used for a text whose font carries no colour of its own, that is when bit 0 of the underline
// byte is clear or the font has no record.
constexpr int16_t kTextColour = 255;
constexpr int16_t kMarkerPoints = 3;
// Angles in a picture are tenths of a degree, so this is a quarter turn.
constexpr uint16_t kVertical = 900;
constexpr int16_t kPathBoxUnended = 2;

// Reads low byte first and one byte at a time, so the data may start at an odd address.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A coordinate sits in the upper twelve bits of its word: 0x1230 gives 0x123, or 291. The index
// counts words, not points, so the second point of a list starts at index 2.
int16_t X(const uint8_t* data, int i) { return int16_t(Get16(data + 2 * i) >> 4); }
// Stored heights count upwards from the bottom while the painter's y grows downwards, so a stored
// 0 becomes kPicSpace - 1. Lengths such as radii and depths must be read with X instead, or they
// would be flipped too.
int16_t Y(const uint8_t* data, int i) { return int16_t(kPicSpace - 1 - (Get16(data + 2 * i) >> 4)); }
// Flipping y also mirrors angles: 900 becomes 2700. The mirror reverses the sweep, which is why
// the callers pass the later angle first.
int16_t Turned(const uint8_t* data, int i) { return int16_t(3600 - int32_t(Get16(data + 2 * i))); }

// The part codes whose boxes and polygons lose their outline with call
// flag 2: the plot frame's parts and the 3-D walls and floor.
bool OutlineDropped(uint16_t part) { return part == 2 || part == 3 || (part >= 259 && part <= 261); }

// The state that elements leave behind for the ones after them. It is kept up while recording as
// well, because the records take their part, alignment, font and filled flag from it.
struct Player {
  GraphElement* graph = nullptr;
  uint16_t flags = 0;
  bool recording = false;
  uint16_t part = 0;
  int16_t font = 0;
  int16_t hAlign = 0, vAlign = 0;
  uint16_t direction = 0;
  int16_t symbol = 0;
  int16_t markerColour = 0;
  // kColorUnset means that nothing is filled, which differs from any colour an element can set,
  // since those are single bytes.
  int16_t fill = int16_t(kColorUnset);
  bool dimmed = false;
  int16_t pattern = 0;
  int16_t background = int16_t(kColorUnset);
  int16_t frameDesign = 0, frameColour = 0;
  int16_t markerWidth = 0, markerHeight = 0;
  // The link that the next record is stored in, either the list head or the last record's next
  // field. It is set only while recording.
  ChartPartRecord** tail = nullptr;
  // The latest box recorded, which a frame element following it marks as framed.
  ChartPartRecord* lastBox = nullptr;
  int result = 0;
};

// An unset fill is passed on as it is, because masking it to a byte would turn it into a real
// colour.
int16_t FillValue(const Player& p) {
  if (p.fill == int16_t(kColorUnset)) return p.fill;
  return int16_t((p.fill & 0xFF) | (p.dimmed ? kColorDarken : 0));
}

// Both colours must be set. Since the background starts unset, a box met before any background
// element is recorded as unfilled even if a fill colour came first.
bool Filled(const Player& p) { return p.fill != int16_t(kColorUnset) && p.background != int16_t(kColorUnset); }

// Puts the header and its words in one block, zeroed so that the next link and unused words start
// empty. Returns null when memory runs out; the drawers then drop that one part and the walk goes
// on. ChartPartsFree releases the block with the matching operator delete.
ChartPartRecord* RecordNew(Player& p, uint8_t type, int words) {
  const size_t bytes = sizeof(ChartPartRecord) + size_t(words) * sizeof(int16_t);
  void* block = ::operator new(bytes, std::nothrow);
  if (block == nullptr) return nullptr;
  std::memset(block, 0, bytes);
  auto* r = static_cast<ChartPartRecord*>(block);
  // The largest polygon has 32767 words, or 65534 bytes before the header is added, so the size
  // field is capped instead of wrapping.
  r->size = uint16_t(bytes > 0xFFFF ? 0xFFFF : bytes);
  r->type = type;
  const ChartItem item = ChartElementItem(p.part);
  r->partId = item.itemClass;
  r->partIndex = item.index;
  r->flags = Filled(p) ? kPartFilled : 0;
  r->wordCount = uint16_t(words);
  return r;
}

// Takes over a record whose words are already filled in, since the bounds are worked out from them
// here. Appending at the tail keeps the list in drawing order.
void RecordAppend(Player& p, ChartPartRecord* r) {
  if (r == nullptr) return;
  ChartPartBounds(r);
  *p.tail = r;
  p.tail = &r->next;
  if (r->type == kPartBox) p.lastBox = r;
}

// ------------------------------------------------------------ drawers

void PictureLineDraw(Player& p, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (p.recording) {
    ChartPartRecord* r = RecordNew(p, kPartLine, 4);
    if (r == nullptr) return;
    // A line has no inside, so the flag that RecordNew derived from the current colours is taken
    // off again.
    r->flags = uint8_t(r->flags & ~kPartFilled);
    const int16_t w[4] = {x0, y0, x1, y1};
    std::memcpy(r->Words(), w, sizeof w);
    RecordAppend(p, r);
    return;
  }
  p.result = Ops().moveTo(x0, y0);
  p.result = Ops().lineTo(x1, y1);
}

void PictureBoxDraw(Player& p, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
  if (p.recording) {
    ChartPartRecord* r = RecordNew(p, kPartBox, 8);
    if (r == nullptr) return;
    // The corners run round the box from (x0, y1). ChartPartDraw relies on this order when it
    // takes words 6 and 7 as one corner and words 2 and 3 as the opposite one.
    const int16_t w[8] = {x0, y1, x1, y1, x1, y0, x0, y0};
    std::memcpy(r->Words(), w, sizeof w);
    RecordAppend(p, r);
    return;
  }
  if (PathRouteWanted()) {
    // As a path the box is added unended and the figure's end paints it;
    // the move keeps the end's closing line on the box's corner.
    PathRouteEnter();
    DeviceOps& o = Ops();
    o.pathNew();
    o.moveTo(x0, y0);
    o.rectangle(x0, y0, x1, y1, kPathBoxUnended);
    p.result = o.pathPaint(PainterFigureFlags(flags));
    PathRouteLeave();
    return;
  }
  p.result = Ops().rectangle(x0, y0, x1, y1, PainterBoxFlags(flags));
}

// The points are still raw picture words, four bytes each, and the caller must have checked that
// count of them lie within the element.
void PicturePolygonDraw(Player& p, const uint8_t* points, int count, int16_t flags) {
  if (count <= 0) return;
  if (p.recording) {
    // With 0x3FFF points the record needs 1 + 2 * 16383 = 32767 words, the most that still fits a
    // signed 16-bit number.
    if (count > 0x3FFF) count = 0x3FFF;
    ChartPartRecord* r = RecordNew(p, kPartPolygon, 1 + 2 * count);
    if (r == nullptr) return;
    int16_t* w = r->Words();
    w[0] = int16_t(count);
    for (int i = 0; i < count; ++i) {
      w[1 + 2 * i] = X(points, 2 * i);
      w[2 + 2 * i] = Y(points, 2 * i + 1);
    }
    RecordAppend(p, r);
    return;
  }
  // The decision is taken once and kept, so that the enter and the leave always come in pairs.
  const bool route = PathRouteWanted();
  if (route) PathRouteEnter();
  DeviceOps& o = Ops();
  o.pathNew();
  o.moveTo(X(points, 0), Y(points, 1));
  for (int i = 1; i < count; ++i) o.lineTo(X(points, 2 * i), Y(points, 2 * i + 1));
  p.result = o.pathPaint(PainterFigureFlags(flags));
  if (route) PathRouteLeave();
}

void PictureArcDraw(Player& p, int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t a1, int16_t a2,
                    int16_t flags) {
  if (p.recording) {
    // The words are the centre, the radii, the middle angle, the flags, the two end points
    // relative to the centre, and the two angles as given.
    ChartPartRecord* r = RecordNew(p, kPartArc, 12);
    if (r == nullptr) return;
    const int16_t n1 = AngleNormalize(a1), n2 = AngleNormalize(a2);
    // Adding a full turn before the remainder handles a sweep that passes zero. From 3000 to 600
    // the sweep is 1200, its half 600, and the middle 3600, which is then normalised.
    const int16_t middle = AngleNormalize(int16_t(n1 + ((n2 - n1 + 3600) % 3600) / 2));
    auto at = [&](int16_t a, int16_t* x, int16_t* y) {
      // Converts tenths of a degree to a turn of 0x10000. Scaling to 0x4000 first keeps the result
      // within a signed word: 900 gives 4096, and times four 16384, a quarter turn.
      const uint16_t turn = uint16_t(ScaleRound(a, 0x4000, 3600) * 4);
      *x = ScaleRound(rx, CosQ14(turn), 0x4000);
      *y = ScaleRound(ry, SinQ14(turn), 0x4000);
    };
    // The angles are stored unnormalised, so that ChartPartDraw hands ArcDraw the same pair as the
    // direct drawing below.
    int16_t w[12] = {cx, cy, rx, ry, middle, flags, 0, 0, 0, 0, a1, a2};
    at(n1, &w[6], &w[7]);
    at(n2, &w[8], &w[9]);
    std::memcpy(r->Words(), w, sizeof w);
    RecordAppend(p, r);
    return;
  }
  const bool route = PathRouteWanted();
  if (route) PathRouteEnter();
  Ops().pathNew();
  ArcDraw(rx, ry, cx, cy, a1, a2, int16_t(flags | kArcOpened));
  p.result = Ops().pathPaint(PainterFigureFlags(flags));
  if (route) PathRouteLeave();
}

// Draws the curved wall below an arc: along the upper edge from a1 to a2, then back along the same
// arc moved down by the depth, which makes one closed band.
void PictureSideDraw(Player& p, int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t depth, int16_t a1,
                     int16_t a2, int16_t flags) {
  if (p.recording) {
    ChartPartRecord* r = RecordNew(p, kPartSide, 11);
    if (r == nullptr) return;
    // Unlike an arc, a side keeps no flags word; ChartPartDraw fills it according to the record's
    // kPartFilled flag.
    int16_t w[11] = {cx, cy, rx, ry, depth, 0, 0, 0, 0, a1, a2};
    auto at = [&](int16_t a, int16_t* x, int16_t* y) {
      const uint16_t turn = uint16_t(ScaleRound(AngleNormalize(a), 0x4000, 3600) * 4);
      *x = ScaleRound(rx, CosQ14(turn), 0x4000);
      *y = ScaleRound(ry, SinQ14(turn), 0x4000);
    };
    at(a1, &w[5], &w[6]);
    at(a2, &w[7], &w[8]);
    std::memcpy(r->Words(), w, sizeof w);
    RecordAppend(p, r);
    return;
  }
  const bool route = PathRouteWanted();
  if (route) PathRouteEnter();
  Ops().pathNew();
  ArcDraw(rx, ry, cx, cy, a1, a2, int16_t(flags | kArcOpened));
  const int32_t lower = int32_t(cy) + depth;
  // The angles are swapped and the arc is reversed, so that the lower edge starts beneath the
  // point where the upper one ended. Without this the outline would cross itself.
  ArcDraw(rx, ry, cx, int16_t(lower > 32767 ? 32767 : lower), a2, a1, int16_t(flags | kArcOpened | kArcReverse));
  p.result = Ops().pathPaint(PainterFigureFlags(flags));
  if (route) PathRouteLeave();
}

// The four corners of a text's box in picture units, turned with its
// direction and clamped to the picture.
void TextCorners(const Player& p, int16_t x, int16_t y, const char* text, int16_t out[8]) {
  int16_t height = 0;
  const int width = CellTextMeasure(p.font, 0, text, &height);
  // A device that reports no resolution is treated as having 96 dots per inch.
  const int resolution = Device().dpiY != 0 ? Device().dpiY : 96;
  const int16_t dw = ScaleToDeviceUnits(int16_t(width > 32767 ? 32767 : width), resolution);
  const int16_t dh = ScaleToDeviceUnits(height, resolution);
  // A frame without a size is given that of the picture space, which makes the scale one to one
  // and avoids a division by zero.
  const int16_t fw = p.graph->deviceWidth > 0 ? p.graph->deviceWidth : kPicSpace;
  const int16_t fh = p.graph->deviceHeight > 0 ? p.graph->deviceHeight : kPicSpace;
  // Measured in device units, the text is brought to picture units by the frame's size: a text a
  // tenth as wide as the frame gets a tenth of kPicSpace. Width and height scale separately
  // because the picture is stretched.
  const int32_t w = ScaleRound(dw, kPicSpace, fw), h = ScaleRound(dh, kPicSpace, fh);
  // Offsets of the box's near corner from the anchor along the text and
  // across it (device y grows downwards).
  const int32_t along = p.hAlign == 1 ? -w / 2 : p.hAlign == 2 ? -w : 0;
  // Baseline (2) and bottom (3) are treated alike here, with the whole box above the anchor.
  const int32_t across = p.vAlign == 1 ? -h / 2 : p.vAlign >= 2 ? -h : 0;
  const int32_t u[4] = {along, along + w, along + w, along};
  const int32_t v[4] = {across, across, across + h, across + h};
  for (int i = 0; i < 4; ++i) {
    int32_t cx, cy;
    // Vertical text runs upwards, so the distance along it is taken off y and the distance across
    // it is added to x. A box 100 long and 20 high at (500, 1000) gets the corners (500, 1000),
    // (500, 900), (520, 900) and (520, 1000).
    if (p.direction == kVertical) {
      cx = x + v[i];
      cy = y - u[i];
    } else {
      cx = x + u[i];
      cy = y + v[i];
    }
    out[2 * i] = int16_t(cx < 0 ? 0 : cx > kPicSpace - 1 ? kPicSpace - 1 : cx);
    out[2 * i + 1] = int16_t(cy < 0 ? 0 : cy > kPicSpace - 1 ? kPicSpace - 1 : cy);
  }
}

void PictureTextDraw(Player& p, int16_t x, int16_t y, const char* text, uint16_t length) {
  if (p.recording) {
    ChartPartRecord* r = RecordNew(p, kPartText, 10 + kPartTextCorners);
    if (r == nullptr) return;
    // A text counts as filled whatever the current colours are, as a marker does.
    r->flags |= kPartFilled;
    // The record points into the picture's block and holds no copy, so this pointer is good only
    // as long as that block lives.
    r->text = text;
    // The block need not end the text with a zero, so the copy stops at the stored length or at an
    // earlier zero and adds a terminator for the measuring.
    const std::string copy(text, strnlen(text, length));
    // Words 7 to 9 stay zero; the corners always start at word 10.
    int16_t w[10 + kPartTextCorners] = {x, y, p.hAlign, p.vAlign, int16_t(p.direction), p.font, int16_t(length)};
    TextCorners(p, x, y, copy.c_str(), w + 10);
    std::memcpy(r->Words(), w, sizeof w);
    RecordAppend(p, r);
    return;
  }
  std::string work(text, strnlen(text, length));
  // Chart texts keep their colour in the font's underline style, flagged by
  // bit 0 of its underline byte.
  const FontDescription* d = FontRecordById(p.font);
  const int16_t colour = d != nullptr && (d->underline & 1) ? int16_t(d->underlineStyle) : kTextColour;
  // The painter entry takes a writable char pointer, which the local string provides without
  // exposing the picture's own bytes.
  p.result = Ops().text(p.font, x, y, colour, p.hAlign, p.vAlign, 0, 0, 0, work.data());
}

void PictureMarkerDraw(Player& p, int16_t x, int16_t y) {
  if (p.recording) {
    ChartPartRecord* r = RecordNew(p, kPartMarker, 5);
    if (r == nullptr) return;
    r->flags |= kPartFilled;
    // The size comes before the position, unlike in the other records; ChartPartBounds and
    // ChartPartDraw read it in this order.
    const int16_t w[5] = {p.markerWidth, p.markerHeight, x, y, p.symbol};
    std::memcpy(r->Words(), w, sizeof w);
    RecordAppend(p, r);
    return;
  }
  const bool route = PathRouteWanted();
  if (route) PathRouteEnter();
  // The line colour is sent again because a hidden point may have unset it in the painter while
  // markerColour kept its value.
  Ops().setLine(p.markerColour);
  Ops().setFill(p.markerColour);
  // Only the width goes to the painter as the marker's size; the height serves the recorded
  // bounds.
  p.result = Ops().chartOp(x, y, 0, p.markerWidth, p.symbol);
  if (route) PathRouteLeave();
}

void PictureFrameDraw(Player& p, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // In a picture, design 0 stands for no frame, although DesignerFrameDraw has a program for that
  // number.
  if (p.frameDesign == 0) return;
  if (p.recording) {
    // A frame gets no record of its own. It only marks the box before it, and is dropped if no box
    // has been recorded yet.
    if (p.lastBox != nullptr) p.lastBox->flags |= kPartFramed;
    return;
  }
  p.result = Ops().drawOp(p.frameDesign, p.frameColour, x0, y0, x1, y1);
}

// ------------------------------------------------------------ the walk

// Bytes each acting operation reads from its data.
int DataNeeded(int op) {
  // Walk compares this with the element's length before calling ElementAct, which then reads its
  // fixed fields unchecked. A field added there has to be counted here as well.
  switch (op) {
    case kPicFollowLink: return 4;
    case kPicLineColour: case kPicLineWidth: case kPicFillColour: case kPicFillPattern:
    case kPicBackground: case kPicFrameColour: return 1;
    case kPicPart: case kPicDirection: case kPicFont: return 2;
    case kPicBoxOutline: case kPicLine: case kPicBoxFilled: case kPicBoxOutline2: case kPicBoxFilledOutlined:
    case kPicHiddenBox: case kPicFrame: return 8;
    case kPicMarker: case kPicHiddenPoint: return 4;
    case kPicText: return 10;
    default: break;
  }
  if (op >= kPicArcFirst && op <= kPicArcLast) return 10;
  // Only the count word is required; ElementAct fits the number of points to the data itself.
  if (op >= kPicPolygonFirst && op <= kPicPolygonLast) return 2;
  if (op >= kPicEllipseFirst && op <= kPicEllipseLast) return 12;
  if (op >= kPicSideFirst && op <= kPicSideLast) return 14;
  // What remains works from the parameter byte alone or does nothing.
  return 0;
}

// Without one of the two filled operations a box is outline only. The caller's kPlayNoOutline flag
// can take the outline away as well, but only for the parts that OutlineDropped names.
int16_t BoxFlags(const Player& p, int op) {
  int16_t f = kFigBox;
  if (op == kPicBoxFilled) f = kFigBox | kFigNoOutline | kFigFill;
  else if (op == kPicBoxFilledOutlined) f = kFigBox | kFigFill;
  if ((p.flags & kPlayNoOutline) && OutlineDropped(p.part)) f |= kFigNoOutline;
  return f;
}

// Acts on one element; false ends the walk (a text outside its block).
bool ElementAct(Player& p, int op, uint8_t param, const uint8_t* d, uint32_t length) {
  DeviceOps& o = Ops();
  // While recording, state changes go to the player alone and the painter's pens and fills are
  // left as they are.
  const bool draw = !p.recording;
  switch (op) {
    case kPicLineColour:
      // Markers have no colour element of their own and take the latest line colour.
      p.markerColour = d[0];
      if (draw) o.setLine(d[0]);
      return true;
    case kPicLineStyle:
      if (draw) o.setLineStyle(int16_t(param & kPicParamBits));
      return true;
    case kPicLineWidth:
      if (draw) o.setLineWidth(d[0]);
      return true;
    case kPicFillColour:
      p.fill = d[0];
      if (draw) o.setFill(FillValue(p));
      return true;
    case kPicFillPattern:
      p.pattern = d[0];
      if (draw) o.setPattern(p.pattern);
      return true;
    case kPicDimmed:
      p.dimmed = (param & kPicParamBits) != 0;
      if (draw) {
        // The dimming is part of the fill value, so the change must be sent at once; otherwise it
        // would wait for the next fill colour element.
        o.setFill(FillValue(p));
        o.setPattern(p.pattern);
        o.setBackground(p.background);
      }
      return true;
    case kPicPart: p.part = Get16(d); return true;
    case kPicAlign: {
      // Bits 3-4 say where along its line the text stands against its
      // point (start, centre, end: the engine's centred-overflow rule and
      // its labels turn exactly these), bits 0-2 where across it (top,
      // middle, baseline, bottom).
      static constexpr int16_t kAcross[8] = {0, 0, 0, 1, 2, 3, 0, 0};
      static constexpr int16_t kAlong[4] = {0, 0, 1, 2};
      // With low bits 0x14, bits 3-4 hold 2 and give 1, the centre, while bits 0-2 hold 4 and give
      // 2, the baseline.
      p.hAlign = kAlong[(param >> 3) & 3];
      p.vAlign = kAcross[param & 7];
      return true;
    }
    case kPicDirection: {
      const uint16_t a = Get16(d);
      // Any other angle is ignored and the earlier direction stays in force.
      if (a != 0 && a != kVertical) return true;
      p.direction = a;
      if (draw) {
        if (a == 0) o.axisSet(256, 0, 0, 256, 0);
        else o.axisSet(0, -256, 256, 0, 0);
      }
      return true;
    }
    case kPicFont: p.font = int16_t(Get16(d)); return true;
    case kPicMarkerSymbol: p.symbol = int16_t(param & kPicParamBits); return true;
    case kPicBoxOutline: case kPicBoxOutline2: case kPicBoxFilled: case kPicBoxFilledOutlined:
      PictureBoxDraw(p, X(d, 0), Y(d, 1), X(d, 2), Y(d, 3), BoxFlags(p, op));
      return true;
    case kPicLine: PictureLineDraw(p, X(d, 0), Y(d, 1), X(d, 2), Y(d, 3)); return true;
    case kPicText: {
      const uint32_t ref = uint32_t(Get16(d + 6)) | (uint32_t(Get16(d + 8)) << 16);
      // A reference with a zero upper half points to nothing, so this text is skipped and the walk
      // continues.
      if ((ref >> 16) == 0) return true;
      const uint8_t* text = ChartPicRefTarget(ref);
      const uint16_t n = Get16(d + 4);
      if (text == nullptr || ChartBlockReadable(text) < n) return false;
      PictureTextDraw(p, X(d, 0), Y(d, 1), reinterpret_cast<const char*>(text), n);
      return true;
    }
    case kPicMarker: PictureMarkerDraw(p, X(d, 0), Y(d, 1)); return true;
    case kPicHiddenBox:
      // With neither fill nor outline the box is invisible, yet recording still yields a part for
      // the mouse to find. The fill stays unset for later elements until a new fill colour comes.
      p.fill = int16_t(kColorUnset);
      if (draw) o.setFill(p.fill);
      PictureBoxDraw(p, X(d, 0), Y(d, 1), X(d, 2), Y(d, 3), kFigBox | kFigNoOutline);
      return true;
    case kPicHiddenPoint:
      if (draw) o.setLine(int16_t(kColorUnset));
      // A line of no length in no colour: nothing shows, but the recording gets a part at this
      // point.
      PictureLineDraw(p, X(d, 0), Y(d, 1), X(d, 0), Y(d, 1));
      return true;
    case kPicBackground:
      p.background = d[0];
      if (draw) o.setBackground(p.background);
      return true;
    case kPicFrameDesign: {
      // Five bits: numbers above the last design stand for the designs
      // below zero.
      const int v = param & kPicParamBits;
      // For example 31 becomes -1 and 26 becomes -6. Numbers that land below the first design are
      // turned away by DesignerFrameDraw.
      p.frameDesign = int16_t(v > kFrameDesignLast ? v - 32 : v);
      return true;
    }
    case kPicFrameColour: p.frameColour = d[0]; return true;
    case kPicFrame: PictureFrameDraw(p, X(d, 0), Y(d, 1), X(d, 2), Y(d, 3)); return true;
    default: break;
  }
  if (op >= kPicArcFirst && op <= kPicArcLast) {
    static constexpr int16_t kArcFlags[4] = {0x46, 0, 0x44, 6};
    // The picture space is stretched onto the frame: the radius is measured
    // upwards, and the horizontal radius of the same circle is the frame's
    // height over its width (the aspect numerator) of it.
    const GraphElement* g = p.graph;
    const int16_t ry = X(d, 0);
    // With an aspect of 3 to 4, a vertical radius of 800 gives a horizontal one of 600. A zero
    // denominator leaves both radii equal.
    const int16_t rx = g->aspectDen == 0 ? ry : ScaleRound(ry, int16_t(g->aspectNum), int16_t(g->aspectDen));
    // Words 3 and 4 change places because of the mirrored angles: a stored 300 to 1200 is drawn as
    // 2400 to 3300.
    PictureArcDraw(p, rx, ry, X(d, 1), Y(d, 2), Turned(d, 4), Turned(d, 3), kArcFlags[op - kPicArcFirst]);
  } else if (op >= kPicEllipseFirst && op <= kPicEllipseLast) {
    static constexpr int16_t kEllipseFlags[3] = {0x46, 0, 0x44};
    // An ellipse brings both radii itself, so the frame's aspect is not applied.
    PictureArcDraw(p, X(d, 0), X(d, 1), X(d, 2), Y(d, 3), Turned(d, 5), Turned(d, 4),
                   kEllipseFlags[op - kPicEllipseFirst]);
  } else if (op >= kPicSideFirst && op <= kPicSideLast) {
    static constexpr int16_t kSideFlags[3] = {6, 0, 4};
    PictureSideDraw(p, X(d, 0), X(d, 1), X(d, 2), Y(d, 3), X(d, 6), Turned(d, 5), Turned(d, 4),
                    kSideFlags[op - kPicSideFirst]);
  } else if (op >= kPicPolygonFirst && op <= kPicPolygonLast) {
    static constexpr int16_t kPolygonFlags[3] = {6, 0, 4};
    const uint32_t declared = Get16(d);
    const uint32_t room = length - 2;
    // The smaller of the declared and the present byte count is used, and a partial point at the
    // end is dropped: 10 bytes give 2 points. The subtraction above cannot wrap, as Walk has made
    // sure of at least 2 bytes.
    const int count = int((declared < room ? declared : room) / 4);
    int16_t f = kPolygonFlags[op - kPicPolygonFirst];
    if ((p.flags & kPlayNoOutline) && OutlineDropped(p.part)) f |= kFigNoOutline;
    PicturePolygonDraw(p, d + 2, count, f);
  }
  return true;
}

// Steps through the elements of one block, with left always the number of bytes from the current
// position to its end. Damaged structure ends the walk quietly, and what was drawn or recorded so
// far stays.
void Walk(Player& p, const uint8_t* at) {
  uint32_t left = ChartBlockReadable(at);
  // The starting block counts as followed, so a link back to it ends the walk as well.
  std::unordered_set<const uint8_t*> followed{at};
  while (left > 0) {
    const uint8_t code = at[0];
    // A zero byte is filler of one byte, without a parameter byte.
    if (code == 0) {
      ++at;
      --left;
      continue;
    }
    if (left < 2) return;
    const int op = code & kPicOpMask;
    if (op == kPicStreamEnd) return;
    const uint8_t param = at[1];
    uint32_t length = 0;
    const uint8_t* data = at + 2;
    if (code & kPicWithData) {
      length = param & kPicParamBits;
      if (length == 0) {
        if (left < 4) return;
        // A zero short length means that a 16-bit count comes first in the data. The count word is
        // included in the length: a count of 40 gives 42 bytes of data and a step of 44. This is
        // why a polygon finds its byte count in its first word.
        length = uint32_t(Get16(data)) + 2;
      }
      // Checked before any data is used, this also keeps the step within the bytes left, so the
      // subtraction at the loop's end cannot wrap.
      if (length > left - 2) return;
    }
    const uint32_t step = 2 + length;
    // Elements that are switched off or have an unknown number are still measured and stepped
    // over.
    const bool acts = (param & kPicActs) != 0 && op <= kPicLastOp;
    if (acts && op == kPicFollowLink) {
      if ((param & kPicFollow) && length >= 4) {
        const uint32_t ref = uint32_t(Get16(data)) | (uint32_t(Get16(data + 2)) << 16);
        if ((ref >> 16) != 0) {
          const uint8_t* target = ChartPicRefTarget(ref);
          if (target == nullptr || !followed.insert(target).second) return;
          // The walk moves over to the target for good; whatever follows the link in the old block
          // is not played.
          at = target;
          left = ChartBlockReadable(at);
          continue;
        }
      }
    } else if (acts && uint32_t(DataNeeded(op)) <= length) {
      // An element too short for its operation is passed over without ending the walk.
      if (!ElementAct(p, op, param, data, length)) return;
    }
    at += step;
    left -= step;
  }
}

}  // namespace

// The painter entries of slots 12 and 40 live beside the player, so that
// whatever plays pictures also brings the device its markers and frames.
int MarkerEntry(int16_t x, int16_t y, int16_t, int16_t size, int16_t symbol) {
  MarkerDraw(symbol, size, x, y);
  return 0;
}

// Gives the drawer the painter table's signature and reports 0 even when the design is unknown and
// nothing is drawn.
int DesignerFrameEntry(int16_t design, int16_t colour, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  DesignerFrameDraw(design, colour, x0, y0, x1, y1);
  return 0;
}

// Draws the element's picture, or adds its parts to the element's list when kPlayRecord is set.
// Returns the result of the last drawing call, so an earlier failure can be overwritten; a
// recording returns 0.
int ChartPicturePlay(GraphElement* graph, uint16_t flags) {
  if (graph == nullptr || graph->picture == nullptr || graph->pictureBuilt == 0) return 0;
  Player p;
  p.graph = graph;
  p.flags = flags;
  // The element is a packed display-layer block: its list head is read and
  // written by copy, the list itself is built in native memory.
  ChartPartRecord* head = nullptr;
  if (flags & kPlayRecord) {
    // Recording twice would list each part twice. ChartPartsFree clears the mark and so allows a
    // new recording.
    if (graph->partsRecorded) return 0;
    p.recording = true;
    std::memcpy(&head, reinterpret_cast<const uint8_t*>(graph) + offsetof(GraphElement, parts), sizeof head);
    p.tail = &head;
    while (*p.tail != nullptr) p.tail = &(*p.tail)->next;
  }
  const int resolution = Device().dpiY != 0 ? Device().dpiY : 96;
  const int16_t s = ScaleToDeviceUnits(kMarkerPoints, resolution);
  // The marker is equally wide and high on the device, but the stretched picture space needs a
  // separate figure for each direction.
  p.markerWidth = ScaleRound(s, kPicSpace, graph->deviceWidth);
  p.markerHeight = ScaleRound(s, kPicSpace, graph->deviceHeight);
  Walk(p, static_cast<const uint8_t*>(graph->picture));
  if (p.recording) {
    // The first append may have changed the local head, so it has to be written back or the new
    // records would be lost.
    std::memcpy(reinterpret_cast<uint8_t*>(graph) + offsetof(GraphElement, parts), &head, sizeof head);
    graph->partsRecorded = 1;
  }
  return p.result;
}

void ChartPartsFree(GraphElement* graph) {
  if (graph == nullptr) return;
  ChartPartRecord* first = nullptr;
  std::memcpy(&first, reinterpret_cast<const uint8_t*>(graph) + offsetof(GraphElement, parts), sizeof first);
  for (ChartPartRecord* r = first; r != nullptr;) {
    // The link must be read before its record is released.
    ChartPartRecord* next = r->next;
    ::operator delete(r);
    r = next;
  }
  graph->parts = nullptr;
  graph->partsRecorded = 0;
}

void ChartElementCacheFree(GraphElement* graph) {
  // Lines and texts added to the frame keep their own fields there.
  if (graph == nullptr || graph->kind == kElementLine || graph->kind == kElementText) return;
  if (graph->picture != nullptr) ChartPictureFree(static_cast<uint8_t*>(graph->picture));
  graph->picture = nullptr;
  // Until the picture is built again, ChartPicturePlay returns at once for this element.
  graph->pictureBuilt = 0;
  ChartPartsFree(graph);
}

// Draws the shape of a recorded part through whatever painter is current. ChartPartBounds uses
// this with its collector in place, so a change to a shape here changes the recorded bounds too.
void ChartPartDraw(const ChartPartRecord* r, int mode) {
  if (r == nullptr) return;
  if (mode == 1) TransformReset();
  DeviceOps& o = Ops();
  const int16_t* w = r->Words();
  const int16_t fill = (r->flags & kPartFilled) ? kFigFill : 0;
  switch (r->type) {
    case kPartLine:
      // Each case first checks that the record has all the words it is about to read.
      if (r->wordCount < 4) return;
      o.moveTo(w[0], w[1]);
      o.lineTo(w[2], w[3]);
      return;
    case kPartBox:
      if (r->wordCount < 8) return;
      o.rectangle(w[6], w[7], w[2], w[3], PainterBoxFlags(int16_t(kFigBox | fill)));
      return;
    case kPartPolygon: {
      const int n = r->wordCount >= 1 ? w[0] : 0;
      if (n <= 0 || r->wordCount < 1 + 2 * n) return;
      o.pathNew();
      o.moveTo(w[1], w[2]);
      for (int i = 1; i < n; ++i) o.lineTo(w[1 + 2 * i], w[2 + 2 * i]);
      o.pathPaint(PainterFigureFlags(fill));
      return;
    }
    case kPartArc:
      if (r->wordCount < 12) return;
      o.pathNew();
      ArcDraw(w[2], w[3], w[0], w[1], w[10], w[11], int16_t(w[5] | kArcOpened));
      // Only these two bits of the stored flags reach the painting; the full word went to ArcDraw.
      o.pathPaint(PainterFigureFlags(int16_t(w[5] & 6)));
      return;
    case kPartSide:
      if (r->wordCount < 11) return;
      o.pathNew();
      ArcDraw(w[2], w[3], w[0], w[1], w[9], w[10], kArcOpened);
      ArcDraw(w[2], w[3], w[0], int16_t(w[1] + w[4]), w[10], w[9], kArcOpened | kArcReverse);
      o.pathPaint(PainterFigureFlags(fill));
      return;
    case kPartText:
      if (r->wordCount < 10 + kPartTextCorners) return;
      // A text is shown as the outline of its turned box, not as letters.
      o.pathNew();
      o.moveTo(w[10], w[11]);
      for (int i = 1; i < 4; ++i) o.lineTo(w[10 + 2 * i], w[11 + 2 * i]);
      o.pathClose();
      o.pathPaint(PainterFigureFlags(0));
      return;
    case kPartMarker:
      if (r->wordCount < 5) return;
      o.chartOp(w[2], w[3], 0, w[0], w[4]);
      return;
    default: return;
  }
}

namespace {

// The bounds collector: a painter that only widens a box by every point it
// is given.
struct Collector {
  // One box shared by all collecting, so bounds must be worked out for one record at a time.
  int16_t xMin, yMin, xMax, yMax;
} g_collect;

void Take(int16_t x, int16_t y) {
  // All four tests are independent because the first point has to set both the lower and the upper
  // limits.
  if (x < g_collect.xMin) g_collect.xMin = x;
  if (x > g_collect.xMax) g_collect.xMax = x;
  if (y < g_collect.yMin) g_collect.yMin = y;
  if (y > g_collect.yMax) g_collect.yMax = y;
}

DeviceOps CollectorTable() {
  // Starts from the current table, so entries not replaced below keep their normal effect.
  DeviceOps t = Ops();
  t.moveTo = [](int16_t x, int16_t y) { Take(x, y); return 0; };
  t.lineTo = [](int16_t x, int16_t y) { Take(x, y); return 0; };
  t.curveTo = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
    // A curve lies within the hull of its end and control points, so the box may come out larger
    // than the curve but not smaller.
    Take(x1, y1);
    Take(x2, y2);
    Take(x3, y3);
    return 0;
  };
  t.rectangle = [](int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t) {
    Take(x0, y0);
    Take(x1, y1);
    return 0;
  };
  t.chartOp = [](int16_t x, int16_t y, int16_t, int16_t size, int16_t) {
    Take(int16_t(x - size), int16_t(y - size));
    Take(int16_t(x + size), int16_t(y + size));
    return 0;
  };
  t.pathNew = [] { return 0; };
  t.pathClose = [] { return 0; };
  t.pathPaint = [](int16_t) { return 0; };
  t.text = [](int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, char*) { return 0; };
  return t;
}

}  // namespace

void ChartPartBounds(ChartPartRecord* r) {
  if (r == nullptr) return;
  // The box starts inside out, so that any point taken replaces the limits. A record that yields
  // no points keeps these values.
  g_collect = {kPicSpace, kPicSpace, -kPicSpace, -kPicSpace};
  DeviceOps& in = Ops();
  // The table is exchanged in place, so it must be put back on every way out; an early return in
  // between would leave the program without a working painter.
  const DeviceOps saved = in;
  in = CollectorTable();
  // Markers are handled here because the painter call carries one size only, while the record has
  // separate extents for width and height.
  if (r->type == kPartMarker && r->wordCount >= 5) {
    const int16_t* w = r->Words();
    Take(int16_t(w[2] - w[0]), int16_t(w[3] - w[1]));
    Take(int16_t(w[2] + w[0]), int16_t(w[3] + w[1]));
  } else {
    ChartPartDraw(r, 0);
  }
  in = saved;
  r->xMin = g_collect.xMin;
  r->yMin = g_collect.yMin;
  r->xMax = g_collect.xMax;
  r->yMax = g_collect.yMax;
}
