// The chart picture player and the painter entries the chart layer gives
// every output device: elliptical arcs, marker symbols and designer frames.
//
// A chart picture is a byte-coded stream of elements in a 4096 by 4096
// picture space, written by the chart engine into its blocks (chartengine.h)
// and played here through the painter operations of the current output
// device (devops.h). Each element is an opcode byte (bits 0-6 the operation,
// bit 7 set when data follows), a parameter byte (bits 0-4 the data length,
// or a small parameter; bit 5 marks an element that acts) and its data.
// Coordinate words keep their top 12 bits: x = word >> 4 and
// y = 4095 - (word >> 4). Angles are tenths of a degree measured upwards.
#pragma once

#include <cstdint>

#include "namedobj.h"

// Element byte layout.
constexpr uint8_t kPicOpMask = 0x7F;
constexpr uint8_t kPicWithData = 0x80;
constexpr uint8_t kPicParamBits = 0x1F;
constexpr uint8_t kPicActs = 0x20;
constexpr uint8_t kPicFollow = 0x80;
constexpr uint8_t kPicStreamEnd = 127;
constexpr int kPicSpace = 4096;

// Operations.
enum PicElement : uint8_t {
  kPicFollowLink = 1,
  kPicLineColour = 3,
  kPicLineStyle = 4,
  kPicLineWidth = 5,
  kPicFillColour = 6,
  kPicFillPattern = 7,
  kPicDimmed = 8,
  kPicPart = 9,
  kPicAlign = 10,
  kPicDirection = 11,
  kPicFont = 12,
  kPicMarkerSymbol = 14,
  kPicBoxOutline = 15,
  kPicLine = 16,
  kPicBoxFilled = 17,
  kPicBoxOutline2 = 18,
  kPicBoxFilledOutlined = 19,
  kPicArcFirst = 20,    // 20-23 circular arcs
  kPicArcLast = 23,
  kPicPolygonFirst = 24,   // 24-26
  kPicPolygonLast = 26,
  kPicText = 27,
  kPicMarker = 28,
  kPicEllipseFirst = 33,   // 33-35 elliptical arcs
  kPicEllipseLast = 35,
  kPicSideFirst = 36,      // 36-38 side bands of 3-D pie slices
  kPicSideLast = 38,
  kPicHiddenBox = 39,
  kPicHiddenPoint = 40,
  kPicBackground = 41,
  kPicFrameDesign = 42,
  kPicFrameColour = 43,
  kPicFrame = 44,
  kPicLastOp = 44,
};

// Call flags of ChartPicturePlay.
constexpr uint16_t kPlayNoOutline = 0x0002;
constexpr uint16_t kPlayRecord = 0x0200;

// Figure flags of the picture (the painter's figure end and box flags are
// converted from these): 2 no outline, 4 fill; boxes always carry 1.
constexpr int16_t kFigNoOutline = 2, kFigFill = 4, kFigBox = 1;
// Arc flags add these.
constexpr int16_t kArcOpened = 2, kArcPie = 0x40, kArcReverse = 0x80;

// A recorded element, for finding which part of a chart lies under the
// mouse. The contents after the header are 16-bit words by type.
enum ChartPartType : uint8_t {
  kPartLine = 1,
  kPartBox = 2,
  kPartPolygon = 3,
  kPartArc = 4,
  kPartSide = 5,
  kPartText = 6,
  kPartMarker = 7,
};
constexpr uint8_t kPartFilled = 4;
constexpr uint8_t kPartFramed = 8;

struct ChartPartRecord {
  ChartPartRecord* next;
  int16_t xMin, yMin, xMax, yMax;   // picture units
  uint16_t size;                    // bytes of this record, words included
  uint8_t drawn;
  uint8_t type;
  uint8_t editing;
  uint16_t partId;
  uint16_t partIndex;
  uint8_t flags;
  const char* text;                 // text records: the text in its block
  uint16_t wordCount;
  // wordCount 16-bit words follow the header.
  int16_t* Words() { return reinterpret_cast<int16_t*>(this + 1); }
  const int16_t* Words() const { return reinterpret_cast<const int16_t*>(this + 1); }
};
// Words of each type: line 4 (two points); box 8 (four corners); polygon 1
// + 2n (the count, then the points); arc 10 (centre, radii, middle angle,
// arc flags, start and end offset points); side 9 (centre, radii, depth,
// start and end offset points); text 18 (position, horizontal and vertical
// alignment, direction, font, length, then the four corners); marker 5
// (half-width, half-height, centre, symbol).
constexpr int kPartTextCorners = 8;

// ChartPicturePlay: plays the graph element's picture on the current output
// device, or with kPlayRecord records its elements into the element's part
// list instead (once: nothing when they are recorded already). Nothing
// happens without a picture. The walk checks every length against the block
// it reads: a length past the block's end, a follow link to no live block,
// a link met twice or a text outside its block ends the walk there. Answers
// the last value the painter gave.
int ChartPicturePlay(GraphElement* graph, uint16_t flags);
// ChartPartsFree: gives back the element's recorded parts.
void ChartPartsFree(GraphElement* graph);
// ChartElementCacheFree: gives back the element's laid-out picture and its
// recorded parts; the next paint lays the picture out again.
void ChartElementCacheFree(GraphElement* graph);
// ChartPartDraw: draws one recorded element again; mode 1 first resets the
// painter's transform to the identity.
void ChartPartDraw(const ChartPartRecord* part, int mode);
// ChartPartBounds: measures a record into its bounding box, starting from
// an empty box (4096 / -4096).
void ChartPartBounds(ChartPartRecord* part);

// ArcDraw: an elliptical arc of radii (rx, ry) about (cx, cy) from angle a1
// to a2 (tenths of a degree), drawn as one cubic Bezier piece per quadrant
// in integers. Flags: 2 the caller has opened the figure, 0x40 pie (lines to
// the centre and close), 0x80 reverse (joined by a line and walked
// backwards), and the figure flags for the figure end. (0, 3600) is a full
// ellipse without the pie lines; ry 0 draws no pieces.
void ArcDraw(int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t a1, int16_t a2, int16_t flags);
// ArcPieceDraw: one piece between two offset points of one quadrant.
void ArcPieceDraw(int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// ArcWalkForward: the arc of radii (rx, ry) about (cx, cy) from the offset
// point s counter-clockwise to the offset point e, one piece per quadrant
// crossed; the caller has moved to the start. An e behind s in the same
// quadrant walks the whole way round.
void ArcWalkForward(int16_t rx, int16_t ry, int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey);
// AngleNormalize: a % 3600, a non-zero multiple of 3600 staying 3600.
int16_t AngleNormalize(int16_t a);
// MulDivRound32: a*b/c rounded to the nearest (halves away from zero), 0
// when c is 0. DivRoundSigned: a/b rounded to the nearest, 0 when b is 0.
int32_t MulDivRound32(int32_t a, int32_t b, int32_t c);
int32_t DivRoundSigned(int32_t a, int32_t b);

// MarkerDraw: marker symbol 1-25 (25 draws 1) of half-size s (drawing
// units) at (x, y), in device coordinates; other symbols draw nothing. It is
// the painter's marker entry (slot 12: x, y, 0, size, symbol).
void MarkerDraw(int16_t symbol, int16_t halfSize, int16_t x, int16_t y);
int MarkerEntry(int16_t x, int16_t y, int16_t zero, int16_t size, int16_t symbol);
constexpr int kMarkerSymbols = 24;

// Designer frames: designs -6 to 16 in one colour around a box. The frame
// entry of the painter (slot 40: design, colour, corners) draws nothing for
// other designs; the margins are the room each design takes around the box
// in device units (none for other designs: 0 is answered, else 1).
constexpr int kFrameDesignFirst = -6, kFrameDesignLast = 16;
void DesignerFrameDraw(int16_t design, int16_t colour, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
int DesignerFrameEntry(int16_t design, int16_t colour, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
int DesignerFrameMargins(int16_t design, int16_t out[4]);
// The table of margins in units (left, top, right, bottom) of a design.
const uint8_t* DesignerFrameMarginUnits(int16_t design);
// The frame program interpreter: edge registers in 16.16, unit and step.
struct FrameMachine {
  int32_t left, top, right, bottom;
  int32_t unit, step;
  int16_t colour;        // the frame colour
  int16_t last;          // the last colour set
  bool shade;
  int32_t moveX, moveY;  // the last move point
  int depth;             // sub-program nesting
};
void FrameProgramRun(FrameMachine* m, const uint16_t* program);
// FrameUnitSet: 0.9 point in device units for the design (1.0 for designs 0
// and below).
int32_t FrameUnitSet(int16_t design);
