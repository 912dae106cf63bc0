// Painting drawn objects on the current output device (devops.h): the
// attribute set-up, the outline of line shapes with their smoothing, arcs
// and arrowheads, the painting by kind and the frame around boxed objects.
// DrawObjectPaint itself is declared with the drawing layer's records
// (drawobj.h).
#pragma once

#include <cstdint>
#include <vector>

#include "drawobj.h"

constexpr int kCurveTensions = 3;
// CurveTensionTable: the tension of each smoothing, in ten-thousandths.
extern const uint16_t CurveTensionTable[kCurveTensions];

// The line shape's tail: end flags and smoothing.
constexpr uint8_t kLineArrowFirst = 0x01, kLineArrowLast = 0x02, kLineClosed = 0x04, kLineArc = 0x08;
constexpr uint8_t kLineSubKindBox = 6;
// Display flags of DrawObjectPaint: the box routine's frame-only bit and
// the one removed for a chart's box, and the print states.
constexpr int kPaintFrameOnly = 0x02, kPaintChartBox = 0x04, kPaintPrintState = 0x50;
// The chart frame painter's flags from the named display object's state.
constexpr uint8_t kNamedStateStale = 0x80, kNamedStateFrame = 0x04, kNamedStateMeasure = 0x02;
constexpr int kChartFrameAskFrame = 0x02, kChartFrameMeasure = 0x40;
// The placeholder of a stale chart on screen.
constexpr uint8_t kPlaceholderFill = 15, kPlaceholderPattern = 17, kPlaceholderBackground = 255;
// A chart whose anchors span more than this is painted as its box.
constexpr int kChartPaintRowsMax = 1000, kChartPaintColumnsMax = 100;

// LineShapePath: a line shape's outline in object units, as the device
// draws it: a start point, then lines and curves (two control points and an
// end); closed when the device closes it, walkBack when an open outline is
// drawn back to its start. 0 when the shape has nothing to draw.
struct OutlineSegment {
  bool curve;
  int32_t c1x, c1y, c2x, c2y, x, y;
};
struct OutlinePath {
  int32_t x0 = 0, y0 = 0;
  std::vector<OutlineSegment> segments;
  bool closed = false, walkBack = false;
};
int LineShapePath(const DrawObject* object, OutlinePath* path);
void LineShapeOutline(const DrawObject* object);
void ArcOutline(const DrawObject* object);
void LineArrowheadsDraw(int value, const DrawObject* object);
// The line shape's points as stored (count bounded by the record's size).
int LineShapePointCount(const DrawObject* object);
void LineShapePoint(const DrawObject* object, int i, int16_t* x, int16_t* y);

// The painters of the other kinds, called by name.
// ChartFramePaint: the chart picture painted into the chart object's box.
void ChartFramePaint(DrawObject* chart, int flags);
// ButtonObjectPaint, TextBlockPaint (mode), WindowObjectPosition: the
// control objects.
void ButtonObjectPaint(DrawObject* button);
void TextBlockPaint(DrawObject* text, int mode);
void WindowObjectPosition(DrawObject* window);
