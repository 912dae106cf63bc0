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
