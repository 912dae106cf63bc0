// The drawing transform and path machine: a current transformation matrix in
// 16.16 fixed point with a save stack, move-to, line-to and curve-to in user
// coordinates, paths filled or stroked through the device primitives,
// rectangles mapped with mirroring, arrowheads and outcode clipping.
#pragma once
#include <cstdint>

#include "devops.h"

using Fixed = int32_t;  // 16.16
constexpr Fixed kFixedOne = 0x10000;

// Matrix kinds (first kind byte) and axis kinds (second byte).
constexpr uint8_t kKindIdentityScale = 1, kKindScale = 2, kKindExchanged = 3, kKindGeneral = 4;
constexpr uint8_t kAxesDevice = 5, kAxesOther = 6;
// Device transform kinds (entry 35).
constexpr int16_t kXformIdentity = 0, kXformTranslate = 1, kXformScale = 2, kXformExchange = 3,
                  kXformAffine = 4, kXformTextOffset = 5, kXformRotate = 6;

#pragma pack(push, 1)
struct GraphicsState {
  int16_t maxX, maxY, minX, minY;  // dirty extent, device units
  int16_t lastRect[4];             // last mapped rectangle
  Fixed a, b, c, d;                // matrix
  Fixed tx, ty;                    // translation
  uint8_t kind;                    // 1-4
  uint8_t axes;                    // 5 or 6
  int16_t value;                   // kept with the state
  int16_t unitW, unitH;            // the drawing's unit size (entry 17)
  int16_t lineUnit;                // 6 points in device units
  int16_t deviceKind;              // transform kind told to the device
};
#pragma pack(pop)
static_assert(sizeof(GraphicsState) == 52);
constexpr int kGraphicsStackDepth = 16;

GraphicsState& Graphics();

struct FixedPoint { Fixed x, y; };

// FixedMul: 16.16 x 16.16 -> 16.16, rounded toward zero by magnitude.
Fixed FixedMul(Fixed a, Fixed b);

// GraphicsInit: a drawing of width x height: identity matrix, extents reset,
// stack emptied. GraphicsReset: the same on the current size; keepDepth
// keeps the stack depth.
void GraphicsInit(int16_t width, int16_t height, int16_t value);
void GraphicsReset(bool keepDepth);
// GraphicsSave / GraphicsRestore: a stack of 16; saves beyond it only count,
// and a restore beyond it changes nothing but the counter.
void GraphicsSave();
void GraphicsRestore();
int GraphicsDepth();
// The drawing state as callers keep it aside: DrawingStatePush and
// DrawingStatePop (which passes its value through) are the save stack;
// DrawingStateSave copies the current state into a block and
// DrawingStateLoad makes a block's state current (a chart being edited in
// place keeps its own this way).
struct DrawingStateBlock {
  GraphicsState state;
  DrawAttrs attrs;
};
void DrawingStatePush();
int DrawingStatePop(int value);
void DrawingStateSave(DrawingStateBlock* block);
void DrawingStateLoad(const DrawingStateBlock* block);

// Matrix operations; each classifies the matrix again.
void MatrixConcat(const Fixed m[6]);
void MatrixScale(int16_t xNum, int16_t yNum, int16_t xDen, int16_t yDen);
void MatrixTranslate(int16_t dx, int16_t dy);
void TransformReset();
// MatrixClassify: the kind byte of the current matrix, the device told.
void MatrixClassify();
// TransformKindOfMatrix: the device kind entry 6 picks (1-4).
int16_t TransformKindOfMatrix();
void TransformKindSelect(int16_t kind);

// Axis directions in 4.12 fixed point and the quadrant entry.
void AxisDirectionsSet(int16_t xa, int16_t ya, int16_t xb, int16_t yb);
void AxisDirectionsDefault(int16_t kind);
void AxisDirectionsGet(int16_t out[4]);
int AxisQuadrant();

// Mapping points.
void PointTransform(int16_t x, int16_t y, int16_t* dx, int16_t* dy);
// PointTransformFixed: the same point in fixed-point, before rounding.
void PointTransformFixed(int16_t x, int16_t y, Fixed* ox, Fixed* oy);
int32_t PointTransformDelta(int16_t* x, int16_t* y);

// The clip rectangle of the drawing (device units, inclusive).
void ClipRestore();
void ClipSet(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void ClipGet(int16_t out[4]);
// ClipSetDevice: inclusive device corners (ordered), limited to the drawing
// bounds and its update rectangle; ClipReplace takes a rectangle as it is
// (x1 < x0 is an empty clip).
void ClipSetDevice(int x0, int y0, int x1, int y1);
void ClipReplace(const int16_t in[4]);
void DrawingBoundsSet(int16_t width, int16_t height);
void UpdateRectSet(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Paths.
constexpr int kPathPoints = 512;
void PathNew();
void PathMoveTo(int16_t x, int16_t y);
void PathLineTo(int16_t x, int16_t y);
void PathCurveTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
void PathClose();
// PathPaint flags: 2 no fill, 4 stroke.
constexpr int16_t kPathNoFill = 2, kPathStroke = 4;
void PathPaint(int16_t flags);
void PathCurrentPoint(int16_t* x, int16_t* y);
int PathPointCount();
bool PathOpen();

void PointPlot(int16_t x, int16_t y);
void ArrowheadDraw(int16_t size, int16_t tx, int16_t ty, int16_t bx, int16_t by);
// RectMapMirrored flags: 1 mirror x, 2 mirror y, 4 exchange axes; negative:
// only map.
void RectMapMirrored(const int16_t rect[4], int16_t w, int16_t h, int16_t flags);
// Entry 13: rectangle with flags 1 corners inclusive, 2 no fill, 4 outline.
constexpr int16_t kRectInclusive = 1, kRectNoFill = 2, kRectOutline = 4;
void RectDraw(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags);
// The arrow factor of the device (device units of 7 size units).
void ArrowFactorSet(int16_t f);
