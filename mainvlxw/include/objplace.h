// Where drawn objects lie: cell anchors, the range an object covers, and
// whether it is to be drawn at all. Objects are anchored to cells so that
// they follow row heights, column widths and zoom.
#pragma once

#include <cstdint>

#include "drawobj.h"
#include "rangedesc.h"

constexpr uint16_t kAnchorLastRow = 8191;
constexpr uint8_t kAnchorLastColumn = 255;
constexpr int kPlaceSpanRows = 1000;      // a longer span counts as this many units
constexpr int kPlaceSpanColumns = 100;
constexpr uint8_t kPlaceStretch = 1;      // between the start and end anchors
constexpr uint8_t kPlaceHang = 2;         // from the start anchor, own size
constexpr uint8_t kPlaceModeMask = 0x03;
constexpr uint8_t kPlacePending = 0x80;   // anchors not computed yet

// AnchorOutcode bits.
constexpr int kOutAbove = 1, kOutBelow = 2, kOutLeft = 4, kOutRight = 8;

struct CellAnchor {
  uint16_t row;
  uint8_t column;
  int16_t x;   // hundredths of the character unit
  int16_t y;   // points
};

inline CellAnchor PlacementStart(const DrawObjectPlacement& p) { return {p.startRow, p.startColumn, p.startX, p.startY}; }
inline CellAnchor PlacementEnd(const DrawObjectPlacement& p) { return {p.endRow, p.endColumn, p.endX, p.endY}; }

// The pane's visible cells, set by the pane layout.
void DrawVisibleAreaSet(int firstRow, int lastRow, int firstColumn, int lastColumn);
int AnchorOutcode(const CellAnchor& anchor);

// AnchorOriginSet: the cell points are measured from; makes the sheet the
// working sheet.
void AnchorOriginSet(int row, int column, int sheet);
// ObjectLayerBlockSet: the working sheet's object layer set to a block of
// cells (its first row and column, and how many rows and columns): points
// are measured from the block's first cell and only what lies over the
// block is visible.
void ObjectLayerBlockSet(int firstRow, int firstColumn, int rows, int columns);
// CellAnchorToPoint: the anchor's device point from the origin cell.
void CellAnchorToPoint(const CellAnchor& anchor, int* x, int* y);
// The offsets of a device distance in the anchor's units.
int16_t AnchorXOfPixels(int pixels);
int16_t AnchorYOfPixels(int pixels);

void DrawObjectPlaceOnRange(const RangeBounds* range, DrawObject* object, int margin);
void ObjectCellRange(RangeBounds* out, const DrawObject* object);
bool ObjectColumnsHidden(const DrawObject* object);
// DrawObjectVisible (drawobj.h): 1 when the object is to be drawn.
int DrawObjectPlacementModeSet(DrawObject* object, int value);
// ObjectTransformSetup: the drawing state prepared for painting (mode 0:
// only the transform installed; 1 also loaded into the device) or hit
// testing the object.
void ObjectTransformSetup(int mode, DrawObject* object);

// Conversions on the printer: offsets are read through the print scale and
// row heights in points. The print job and the preview switch it on while
// they draw; printing itself (the print state) switches it on too.
void AnchorPrinterFormSet(int on);
int AnchorPrinterForm();
// PointToCellAnchor: the anchor of a device point (on screen from the pane's
// left and top edge and the origin cell, on the printer from the origin
// cell). Rows and columns are clamped; offsets may run past their cell.
void PointToCellAnchor(int x, int y, CellAnchor* anchor);
// DrawObjectAnchorsFromBox: the anchors taken from the bounding box (the
// object was drawn with the mouse or moved); the pending bit is cleared.
void DrawObjectAnchorsFromBox(DrawObject* object);

// The drawing state's mapping of the object being drawn: device point =
// origin + object units x num / den on each axis, and the object's own
// transform (null: the default block).
struct ObjectMapping {
  int32_t originX = 0, originY = 0;
  int32_t xNum = 1, xDen = 1, yNum = 1, yDen = 1;
  const DrawObjectTransform* transform = nullptr;
};
const ObjectMapping& ObjectMappingGet();
// ObjectPointMap: an object-unit point through the mapping.
void ObjectPointMap(int ox, int oy, int32_t* x, int32_t* y);

// The layer's point buffer that ObjectOutlinePoints fills.
constexpr int kObjectPointsMax = 512;
struct ObjectPointBuffer {
  int32_t x[kObjectPointsMax];
  int32_t y[kObjectPointsMax];
  int count;
};
const ObjectPointBuffer& ObjectPoints();
// ObjectOutlinePoints: the object's outline in device units (through the
// mapping set up by ObjectTransformSetup); answers the count.
int ObjectOutlinePoints(DrawObject* object, int flag);
// ObjectBoxCorners: left, top, right, bottom of the object box for groups,
// charts, map, control, range-frame and embedded objects; zeros for others.
void ObjectBoxCorners(const DrawObject* object, int16_t out[4]);
// DrawObjectBoundsUpdate: the bounding box recomputed (in layer units); an
// object that is not to be drawn is left unchanged and gives 0.
int DrawObjectBoundsUpdate(SheetDisplayRec* record, DrawObject* object);
// ObjectOutsideClip: 1 when the object, widened by its line and arrowheads,
// lies wholly left, right, above or below the clip rectangle.
int ObjectOutsideClip(const DrawObject* object, const int16_t clip[4]);
// ObjectSkippedInView: a sheet whose display record has flag bit 0 shows,
// outside printing and preview, only map objects, range frames, buttons and
// text blocks.
int ObjectSkippedInView(const SheetDisplayRec* record, const DrawObject* object);
// The visibility test's display filter (the sheet being drawn; null none)
// and the layer's show-all switch.
void DrawVisibleFilterSet(const SheetDisplayRec* record);
void DrawShowAllSet(int on);
// DrawObjectMoveToRange: an existing object re-anchored on a range with a
// one-pixel margin, its transform reset and its sheet marked for redrawing.
void DrawObjectMoveToRange(DrawObject* object, const RangeBounds* range);
// DrawObjectAnchorNudge: the start anchor (with both also the end anchor)
// moved 12 pixels right and down, noted for undo.
constexpr int kAnchorNudgePixels = 12;
void DrawObjectAnchorNudge(DrawObject* object, int both);

// The sub-kinds the drawing layer tells apart here, and its flag bits.
constexpr uint8_t kSubButton = 13, kSubTextBlock = 14, kSubWindow = 15;
constexpr uint8_t kDrawLineShape = 2;
constexpr uint8_t kDrawRedraw = 0x80;        // object flag bit 7
constexpr uint8_t kSheetRedraw = 0x40;       // display record flag bit 6
constexpr uint8_t kSheetFewObjects = 0x01;   // display record flag bit 0
constexpr uint8_t kLayerRefreshSuppress = 0x10;

// The re-layout when cells, charts or zoom change (DrawObjectsRelayout and
// ChartElementsRefresh are declared with the layer's records, drawobj.h).
struct NamedDisplayObject;
constexpr int kRelayoutCharts = 1, kRelayoutMaps = 2, kRelayoutText = 4, kRelayoutEmbedded = 8;
constexpr int kRefreshRedraw = 1, kRefreshElements = 2;
// DrawObjectRelayoutOne: the object's work by kind for the flags; groups
// pass them to every member.
void DrawObjectRelayoutOne(SheetDisplayRec* record, DrawObject* object, int flags);
// ChartObjectRefresh: the named display object marked changed (unless it is
// suppressed); flags 1 redraw it and its range, 2 drop its pictures.
void ChartObjectRefresh(NamedDisplayObject* record, int flags);
// ChartObjectsRefreshBySource: the work of ChartObjectRefresh for every
// named display object of the graph type (type 1: those showing the chart
// the text names, or every one when it names none).
void ChartObjectsRefreshBySource(uint16_t graphType, int16_t file, const char* source, int flags);
// ChartObjectRangeNotify: the cells under the chart object marked changed
// and a redisplay requested.
void ChartObjectRangeNotify(NamedDisplayObject* record);
// LayerObjectsRedrawMark: the visible objects of the chart's sheet marked
// for redrawing (once, until the sheet is redrawn).
void LayerObjectsRedrawMark(NamedDisplayObject* record);

// The work other parts of the drawing layer do when objects are laid out
// again: a text block reformatted, a map object refreshed by its owner and
// an embedded object laid out again.
void TextBlockReformatMark(DrawObject* textBlock);
void MapObjectRefresh(DrawObject* map);
void EmbeddedObjectRelayout(DrawObject* object);
// EmbedObjectHandle: the tools-manager instance an embedded object shows
// (the first word of its tail), 0 for other kinds. EmbedObjectRectSend: the
// object box, in device units and ordered, sent to the tools manager with
// the current device context; 1, or 0 when the manager refused it or there
// is no instance.
uint32_t EmbedObjectHandle(const DrawObject* object);
int EmbedObjectRectSend(DrawObject* object);
// EmbedObjectCreate: a new embedded object showing the instance, laid over
// the range on its sheet (selected when that sheet is the current one);
// null when it cannot be made.
DrawObject* EmbedObjectCreate(uint32_t handle, const RangeBounds* range);
// EmbedObjectRefresh: the object takes the size its server reports (when
// it is not in a group and not rotated) and is drawn again.
void EmbedObjectRefresh(DrawObject* object);
// EmbedObjectOpen: a double click on the object opens it in its server
// (an add-in's object only when no hook of event 764 keeps it); hidden or
// locked objects and links without a link are not opened. 1 when opened.
int EmbedObjectOpen(DrawObject* object);
// EmbedPendingGet: the embed-pending switch actions 10 and 11 set.
uint16_t EmbedPendingGet();
