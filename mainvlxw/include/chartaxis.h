// Axis scaling and the plot primitives of the chart engine.
//
// Scaling turns the range of the data plotted against each of the three
// axes (0 X, 1 Y, 2 second Y) into a scale: minimum, maximum, step between
// labelled ticks and minor unit, linear, logarithmic or in percent. All of
// its arithmetic runs on the value stack in 10-byte reals. The plot
// primitives place data labels, turn coordinates for horizontal charts and
// order the boxes of 3-D stacked bars.
#pragma once

#include <cstdint>

#include "celltypes.h"

// AxisMode.
constexpr uint16_t kAxisLinear = 0, kAxisLogarithmic = 1, kAxisPercent = 2;
constexpr int kAxisCount = 3;
constexpr int kAxisIntervalsMax = 100;
constexpr uint16_t kSeriesPointsMax = 32766;
// The chart record's percent byte and axis kind bytes.
constexpr int kChartSetPercent = 64;
constexpr int kChartSetAxisKind = 37;
constexpr int kChartSetIndicatorFixed = 31;   // 31-33
constexpr int kChartSetIndicatorPower = 287;  // 287 + 2a, a word of the image
// The axis flag bits.
constexpr uint8_t kAxisUserMin = 1, kAxisUserMax = 2, kAxisUserStep = 4, kAxisUserMinor = 8;

// The parameter block of the scale rule.
struct AxisScaleParams {
  long double* minimum;
  long double* maximum;
  long double* step;
  long double* minor;
  bool userMin, userMax, userStep, userMinor;
  uint16_t result;
  uint16_t mode;
};

// AxisScaleCompute: the scale rule over the data minimum and maximum; the
// user's values are read from the block where its flags say so, and the
// results are written there (a logarithmic axis' limits as base-10
// exponents and its step in decades). Answers the interval count.
uint16_t AxisScaleCompute(int zeroIncluded, int intervals, long double dataMin, long double dataMax,
                          AxisScaleParams* p);
// AxisIntervalsGuess: the interval count the leading digits of the range
// suggest.
int AxisIntervalsGuess(long double minimum, long double maximum);
// AxisIntervalTable: entry i of the 101-entry table of interval counts.
int AxisIntervalTable(int i);
// AxisLinearStep: the step of n intervals over [min, max]; the limits not
// set by the user move out to whole steps.
void AxisLinearStep(int intervals, long double* minimum, long double* maximum, long double* step, bool userMin,
                    bool userMax);
// AxisLogScale: whole decades about [min, max] and the decades per step.
void AxisLogScale(bool userMin, bool userMax, long double* minimum, long double* maximum, long double* step);
// AxisIndicatorFor: the scale indicator of a linear step: the power of ten
// (the fixed one when not 0) and the code (-1 none, 0-4 named, 7 general).
int AxisIndicatorFor(long double step, int fixedPower, int* power);

// Over the chart being built (chartengine.h).
int AxisDataScan();
int AxisScale(int axis);
int AxisIndicatorCode(int axis);
int AxisInUse(int axis);
int AxisIncludesZero(int axis);
uint16_t AxisModeOf(int axis);

// ------------------------------------------------------------ plot primitives

// ValueClass: what the value reader left for its caller.
constexpr uint8_t kValueEnd = 3, kValueNoRange = 4, kValueLabel = 5, kValueNumber = 6, kValueMissing = 11;
// ValueClassOf: the class of a cell value of type `type` (VsType) and
// value v, in a series on an axis of the mode, the series an area series or
// not; *v becomes 0 for everything but a number.
uint8_t ValueClassOf(uint8_t type, long double* v, uint16_t mode, bool area);

// Data label placement: the alignment (text record 10's parameter) and the
// offsets in picture units of a label at position 0-4 (centre, right,
// below, left, above), for lines (plot types 0 and 10) or bars (1 and 5).
struct LabelPlacement {
  uint8_t alignment;
  int16_t dx, dy;
};
LabelPlacement DataLabelPlacement(int position, bool horizontal, bool bars, bool negative);

// Coordinate transforms of horizontal charts.
void CoordExchange(uint16_t* x, uint16_t* y);
void CoordExchangeBack(uint16_t* x, uint16_t* y);
void CoordComplement(uint16_t* x, uint16_t* y);
void PointPairTransform(uint16_t corners[4], bool horizontal);

// ValueRatio: (s - r) / (p - q), 0 when p - q is 0. ValueToPlotArith: with
// the scale given, (f(v) - origin) x scale + base, f = log10 on logarithmic
// axes; a v <= 0 there gives the base.
long double ValueRatio(long double p, long double q, long double r, long double s);
long double ValueToPlotArith(long double v, long double origin, long double base, long double scale, bool logarithmic);

// StackSeriesOrder3D: the drawing order of the series of 3-D stacked bars,
// those of the Y axis before those of the second Y axis, within an axis by
// series. `order` holds series numbers; `axis` and `points` are by series.
void StackSeriesOrder3D(uint8_t* order, int count, const uint8_t* axis, const uint16_t* points);
// Part ids of the 3-D parts: the front faces of series s and their top and
// side faces.
inline uint16_t PartFront3D(int s) { return uint16_t(262 + 2 * s); }
inline uint16_t PartFaces3D(int s) { return uint16_t(263 + 2 * s); }
// HugeBlockSwap: exchanges two blocks of n bytes.
void HugeBlockSwap(void* a, void* b, uint32_t n);

// Element writers at the picture write position of the chart engine
// (chartengine.h), in picture units (0-65535, y upward); horizontal charts
// are computed with exchanged axes and written through CoordExchange.
// LineElementWrite: with `first` the line's colour, style and width
// records, then the line (drawn or not).
void LineElementWrite(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint8_t colour, uint8_t style,
                      uint16_t width, bool horizontal, bool first, bool drawn);
// Polygon4Write: a polygon record (153 outline, 154 filled and outlined)
// of four points with its length word of 16.
void Polygon4Write(uint8_t opcode, const uint16_t points[8], uint8_t flags);
// Box3DWrite: the box of series s with depth: its front face moved by
// minus the depth offsets under part 262 + 2s, its top and (dimmed) side
// faces under part 263 + 2s.
void Box3DWrite(int s, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, int16_t depthX, int16_t depthY,
                bool horizontal);
// Line3DWrite: a line with depth as a filled four-point polygon between the
// line and its copy moved by the depth offsets.
void Line3DWrite(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, int16_t depthX, int16_t depthY, bool horizontal);

// DataLabelFit: fits a label of `width` at `anchor` into the label area
// [areaStart, areaEnd] along its text line: the alignment's bits 3-4 say
// whether the label starts at (1), centres on (2) or ends at (3) the
// anchor. A label that overflows the area's end but is narrower than the
// area is moved to end there; one still wider than its limit gets the whole
// area and starts at its start.
struct LabelFit {
  uint8_t alignment;
  int32_t anchor;
  int32_t width;
  int32_t areaStart, areaEnd;
  int32_t limit;   // out: the width the label may take
};
void DataLabelFit(LabelFit* f);
// DataLabelShown: false when the caller hides the label, its anchor lies
// outside the area (left, bottom, right, top) or its line leaves it: a line
// height up, down when the alignment (bits 0-2 = 1) hangs the line from the
// anchor, or half of it each way when it centres it (3). Labels are never
// clipped: a label that does not show is written undrawn. The page's
// coordinates (turned back for horizontal charts).
bool DataLabelShown(int32_t x, int32_t y, const int32_t area[4], int32_t lineHeight, uint8_t alignment,
                    bool hidden);
// SeriesBarKind: 1 bars, 4 pie slices, 10 an area series, 0 lines, by the
// engine type and the series' style.
int SeriesBarKind(int s);
// NextSeriesOnAxis: the first series from `from` on that axis whose body
// element exists; 1 and the series in *out, else 0.
int NextSeriesOnAxis(int from, int axis, int* out);

// The value reader of the plot steps. SeriesRangeOf: the corners of series
// s's sub-range of a role (0 data, 1 data labels, 4 legend; s 23 the X
// range); 0 when it has none. SeriesCursorNext: the next cell of series
// s's cursor pushed on the value stack and its type (ERR and NA read as
// blank), or kValueEnd at the end. SeriesValueRead: at category 0 opens
// the cursor (class kValueNoRange without a range), then reads the next
// value; the value (0 for anything but a number) is left on the value
// stack and the class in SeriesValueClass.
constexpr int kSeriesRoleData = 0, kSeriesRoleLabels = 1, kSeriesRoleLegend = 4;
int SeriesRangeOf(int s, int role, CellAddr* start, CellAddr* end);
int SeriesCursorNext(int s);
void SeriesValueRead(int s, int category);
uint8_t SeriesValueClass();

// PicStyle: the six style records of an element from a fill format
// (line colour, line style, line width, fill pattern, fill colour, hatch):
// line colour 131, line width 133, line style 4, fill colour 134, fill
// pattern 135 and background colour 169 (the hatch).
void PicStyle(const uint8_t format[6], uint8_t flags);
// BoxElementWrite: with `first` the style records; without depth the
// element's own opcode (146 box, 147 box with outline, 19 filled box ...)
// with its corners; with depth a line (144) becomes Line3DWrite and any
// other element a fill pattern record and Box3DWrite of series `index`.
void BoxElementWrite(bool threeD, bool first, bool horizontal, int index, bool drawn, uint16_t x0, uint16_t y0,
                     uint16_t x1, uint16_t y1, const uint8_t format[6], uint8_t opcode, int16_t depthX,
                     int16_t depthY);

// SeriesLabelCount: the cells of series s's data-label range (for pie
// charts its point count). SeriesElementsBegin: for each series of the
// pass, its label count (at most its point count) into the work record and,
// when it has points, the elements of the pass's kinds begun (the
// high-low-close-open style skips series B's body); answers the number of
// series with a body element. AreaSeriesBelow: 1 and the series in *out
// when an earlier area series of the pass on the same axis with a body
// element and at least as many points exists (never with 3-D rows).
int SeriesLabelCount(int s);
int SeriesElementsBegin();
int AreaSeriesBelow(int s, int* out);

// The data table's optional parts: SeriesHasLegend (a legend text of the
// record or of the series' entry, or a legend range), DataTableHasRowLabels
// (the X title or any series legend), DataTableHasHeader (category labels).
int SeriesHasLegend(int s);
int DataTableHasRowLabels();
int DataTableHasHeader();

// ------------------------------------------------------- the writers of parts
// SeriesValueSign: the sign (-1, 0, 1) of the number SeriesValueRead read
// last (0 for anything but a number).
int SeriesValueSign();
// SeriesHasPointColours: series s has a colour or a hatch range, so that
// SeriesValueRead gives every point its own colour and hatch (the engine's
// colour and hatch of the series) and its style is written at every point.
bool SeriesHasPointColours(int s);

// DataLabelWrite: the data label of series s's current point at `at`: a
// point at x (left == right) or a bar from left to right whose top is y,
// placed at position 0-4 (DataLabelPlacement), fitted into the plot inset
// by 256 (moved to the front in 3-D) and written undrawn when hidden or
// when it leaves that area. Answers the new write position.
uint8_t* DataLabelWrite(uint8_t* at, uint16_t left, uint16_t right, uint16_t y, int s, int position, bool hidden);

// The data table under the plot. DataTableRowHeight: the tallest line of the
// data labels, the X title and the legend texts (for plot types other than
// 0 at least the legend key + 1024 when below the key + 512).
// DataTableCellWrite: the value text the reader formatted for series s at
// the engine's current category, centred in its cell of the series' row (x
// is the point's own, used by line plots); the series' row is assigned at
// category 0. DataTableGridWrite: the grid as lines (slot 1).
uint16_t DataTableRowHeight();
uint8_t* DataTableCellWrite(int s, uint16_t x, uint8_t* at, bool first);
int DataTableGridWrite();

// Area polygons. The point plotter keeps the first, previous and current
// points of an area series with their bases (the engine's coordinates,
// before any turn); AreaPointWrite appends one point to the open polygon as
// the area carries them (in 3-D moved to the front, then turned for
// horizontal charts).
struct AreaFrame {
  uint16_t firstX, firstY, firstBase;
  uint16_t prevX, prevY, prevBase;
  uint16_t x, y, base;
};
void AreaPointWrite(uint16_t x, uint16_t y);
// AreaSectionWrite: closes series s's polygon down to the base and back to
// its first point; in 3-D then the top face of the last section under part
// code 24 + 3s, dimmed. AreaEndWrite: closes it back along the outline of
// the area series `below` (its polygon's points walked back from this
// series' last point to its first); in 3-D then the end face.
void AreaSectionWrite(const AreaFrame* frame, int s, uint8_t flags);
void AreaEndWrite(const AreaFrame* frame, int below, int s, uint8_t flags);
// The number of points the polygon of series s declares: twice its points
// when an area series stands below it, else its points + 3.
uint16_t AreaPolygonPoints(int s);

// FramedBoxWrite: a box with outline in the part's frame format, then its
// designer frame (design, colour, frame around the box).
void FramedBoxWrite(int part, uint16_t x0, uint16_t y0, bool drawn, uint16_t x1, uint16_t y1);
// PlotEdgeWrite: an edge of the plot as a line under its part code: the
// axis' line format when the edge lies on an axis that carries data, else
// the plot frame's (part code 260, or `id` in 3-D).
void PlotEdgeWrite(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, int axis, uint16_t id, bool drawn,
                   bool onAxis);
// WallsWrite3D: the side wall, floor and back wall of a 3-D plot with
// corners left, bottom, right, top, in the style of `part` (the plot frame),
// then the back edges (each left out when its bit 4-7 of chart byte 66 is
// set) and the two front edges of the floor.
void WallsWrite3D(const uint16_t corners[4], int part);
// Bits of chart byte 66 that hide the plot's edges.
constexpr uint8_t kPlotEdgeHideTop = 0x10, kPlotEdgeHideRight = 0x20, kPlotEdgeHideBottom = 0x40,
                  kPlotEdgeHideLeft = 0x80;

// 3-D stacked bars: every point of a stack writes one box group of a fixed
// size (its style, fill pattern and faces; 22 bytes more with the data
// table's cell first). StackBoxesSort3D: per category, the groups of the
// axis' series are exchanged in place so that each stack is written from
// its bottom up.
constexpr uint32_t kBoxGroupBytes = 86, kBoxGroupTableBytes = 108;
void StackBoxesSort3D(int axis);
