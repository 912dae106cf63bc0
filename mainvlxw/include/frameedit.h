// Editing inside an open chart frame: the graph elements of the chart
// object's named display object (the chart picture, added lines and added
// texts) are picked, moved, sized and removed with the mouse; an opened
// chart picture element shows the parts of its chart, which are picked and
// dragged, a drag writing the part's new place into the chart's settings.
//
// Positions inside the frame are frame units: 4096 across and 4096 down
// the frame's box on the pane, whatever its size in pixels.
#pragma once

#include <cstdint>

#include "chartplay.h"
#include "drawobj.h"
#include "namedobj.h"

constexpr int kFrameUnitSpan = 4096;

// The open frame's box on the pane, in pixels.
struct FrameUnits {
  int16_t left, top, width, height;
};
const FrameUnits& FrameUnitsGet();
// FrameUnitsSet: the mapping for a frame whose pixel box is given (left,
// top, right, bottom in either order; an empty side counts as 1 pixel).
void FrameUnitsSet(const int16_t pixelBox[4]);
// Pixels to frame units: (pixel - frame left) x 4096 / frame width, the
// quotient truncated toward zero; likewise down. And back, as the painter
// maps them.
int FrameUnitX(int pixel);
int FrameUnitY(int pixel);
int FramePixelX(int unit);
int FramePixelY(int unit);

// The eight handles: 1 top-left, 2 top middle, 3 top-right, 4 right middle,
// 5 bottom-right, 6 bottom middle, 7 bottom-left, 8 left middle.
constexpr uint8_t kSideLeft = 1, kSideRight = 2, kSideTop = 1, kSideBottom = 2;
constexpr uint8_t kCentreX = 1, kCentreY = 2;
struct ElementHandle {
  uint8_t xSide, ySide, centring;
};
extern const ElementHandle ElementHandleTable[8];
// What a drag from each handle moves: the moving sides and centring bits,
// the fixed sides, and the mode bits (3 for corners: both axes; 0 for the
// middles of edges).
struct ElementHandleDrag {
  uint8_t movingX, movingY, centring, fixedX, fixedY, mode;
};
extern const ElementHandleDrag ElementDragTable[8];

// Pick flags.
constexpr int kPickHandle = 0x01;   // keep the selection: only find what is hit
// Pick and handle limits: frame units for elements and parts, pixels for
// handles and for the distance the mouse goes before a drag starts.
constexpr int kElementPickLimit = 32, kHandleReach = 6, kDragStartDistance = 4, kElementLinePointsMax = 50;
// Drag modes.
constexpr int kFrameDragMove = 0, kFrameDragResize = 1;

// A press handed to the frame: pane pixels, the mouse message and its keys.
struct FramePress {
  int16_t x, y;
  uint16_t message;
  uint16_t keys;
};

// The chart object whose frame is open for editing and the named display
// object it shows (null when none), the frame mapping taken from its box.
DrawObject* FrameChartObject();
NamedDisplayObject* FrameRecordEnter();

// OutlineRegionCreate: the region (frame units) an element covers: its
// measuring box through its transform. The caller deletes it.
HRGN OutlineRegionCreate(GraphElement* element);
// ElementMeasure: the element's box (frame units) from its points, text box
// or the whole frame for a chart picture, through its transform.
void ElementMeasure(GraphElement* element);
// ElementPick: the element under (x, y) (frame units), the smallest distance
// not above 32 (a later one on a tie); without kPickHandle the selection
// becomes that element, and an unfixed unturned chart picture opens for
// editing its parts with the part under the point picked. Null when none.
GraphElement* ElementPick(int x, int y, int flags);
// ElementHandleHit: the handle (1-8) of a selected element, or of the
// current part, within 6 pixels of the pane point; 0 when none.
int ElementHandleHit(int px, int py);
// ElementsDeselect: no element selected, an open chart picture closed.
void ElementsDeselect();
// ElementsRemoveSelected: the current part's entry removed from the chart;
// else every selected element not fixed marked removed and unlinked (both
// undoable). 0, or 1 when nothing was removed.
int ElementsRemoveSelected();
// ElementTransformApply: the drag just ended applied to the element.
void ElementTransformApply(GraphElement* element);
// ElementDragLoop: the drag in the frame from the start point (pane
// pixels) in the mode, reading the mouse and keys from the queue until the
// button is released (11), pressed again (32) or the drag is cancelled
// (12; the right button or Escape); Shift adds 256, Ctrl 512. The offset
// reached is kept for the apply.
int ElementDragLoop(int16_t startX, int16_t startY, int mode);
// The drag's state: its mode, the handle, the offset reached (frame units)
// and the selection's bounds it was measured from.
struct FrameDragState {
  int mode;
  int handle;
  int dx, dy;
  int left, top, right, bottom;
};
// ChartEditClick: a press in the open frame: a plain left press picks an
// element (or a handle), follows the button and drags the selection, a
// move or a resize applied at the release. 1 when the press was the
// frame's, 0 when nothing happened.
int ChartEditClick(const FramePress& press);

// Part level. ChartPartPick: the recorded part under (x, y) (frame units)
// of the open chart picture; without kPickHandle it becomes the current part
// (with its partner) and its name is shown. Null when none.
ChartPartRecord* ChartPartPick(int x, int y, int flags);
int ChartPartClick(const FramePress& press);
// ChartPartMoveApply: the part's box moved by the drag written into the
// edited chart's settings; 1 when it changed the chart.
int ChartPartMoveApply(ChartPartRecord* part);
void ChartPartsDeselect();
// The open chart picture element, its current part and the partner part.
GraphElement* OpenChartElement();
ChartPartRecord* CurrentChartPart();
ChartPartRecord* PartnerChartPart();
// EditedChartPartId: (index << 16) | part id of the current part, -1 when
// none.
int32_t EditedChartPartId();
// ChartPartPartnerId: the id of the part that goes with a part id, -1 when
// none.
int ChartPartPartnerId(int partId);
// The names of parts.
struct ChartPartName {
  uint8_t partId;
  uint8_t type;       // 254 any
  uint8_t index;      // 254 or 255 any
  uint8_t pad;
  uint16_t text;
};
constexpr uint8_t kPartAny = 254, kPartIndexAny = 255;
extern const ChartPartName ChartPartNames[];
// ChartPartNameText: the name of a part (its row's text with the index
// filled in) into out; 0 when no row names it.
int ChartPartNameText(const ChartPartRecord* part, char* out, int size);

// Painting the added elements into the frame (inside ChartFrameDrawBegin);
// elements marked removed are not painted.
void GraphElementPaint(GraphElement* element);
// GraphElementsHandlesDraw: the handles of the selected elements (and of
// the current part) drawn over the painted frame, on the screen only.
void GraphElementsHandlesDraw(NamedDisplayObject* record);
// Making added elements: a line of n points (x, y pairs) and a text in a
// box, both in frame units; null without memory. The caller links them.
GraphElement* GraphLineElementMake(int count, const int16_t* points, uint8_t ends);
GraphElement* GraphTextElementMake(const int16_t box[4], const char* text, uint16_t font);

// EditedChartFile: the file of the chart open for editing, -1 when none;
// EditedChartSource: its named display object's source text into out (at
// most size - 1 bytes), 0, or -1 when none is open.
int EditedChartFile();
int EditedChartSource(char* out, int size);
