// The selection of drawn objects: the selection commands, the walk over the
// selected objects, the margins and pick rectangles around them, the
// rubber-band feedback of drags, picking an object under the mouse, the
// drag itself and the transformations (move, resize, turns and flips) it
// applies to the selection.
#pragma once

#include <cstdint>

#include "drawobj.h"
#include "drawtool.h"

// ------------------------------------------------------------ selection

// The layer's walk flags: bit 1 includes locked objects, bit 2 skips what
// DrawObjectVisible rejects, bit 3 tells that a drawing mode ended.
constexpr uint8_t kWalkLocked = 0x02, kWalkFiltered = 0x04, kWalkModeEnded = 0x08;
uint8_t LayerWalkFlags();
void LayerWalkFlagsSet(uint8_t flags);
// DrawObjectNext: the selected object of the current layer after the given
// one (the first for null), by the walk flags; null at the end.
DrawObject* DrawObjectNext(DrawObject* after);
// DrawSelectionSetAll: every object of the current layer selected (bit 0)
// or not; 0x8000 refreshes the handles afterwards, 0x4000 re-evaluates.
constexpr int kSelectSet = 0x0001, kSelectReevaluate = 0x4000, kSelectRefresh = 0x8000;
int DrawSelectionSetAll(int flags);
// LayerSelectAllSet: the same on the current sheet, inside the layer.
void LayerSelectAllSet(int flags);
// LayerSelectCommand: 200 selects every object, 201 clears the selection,
// 202 makes the selection tool current and shows its prompt. 0, or 1 when
// the layer cannot be worked on.
constexpr int kLayerSelectAll = 200, kLayerSelectNone = 201, kLayerSelectTool = 202;
constexpr int kPromptSelectTool = 3913;
int LayerSelectCommand(int code, int argument);
// The tool the drawing layer runs (LayerToolCurrent, LayerToolSet) and the
// bracket of the layer's commands (LayerWorkBegin, LayerWorkEnd) are the
// drawing tools' (drawtool.h).

// DrawObjectNextAny: the object of the current layer after the given one
// (the first for null), selected or not, by the visibility filter only.
DrawObject* DrawObjectNextAny(DrawObject* after);
// SelectedObjectTest: 1 when the walk finds a selected object with these
// walk flags added for its duration.
int SelectedObjectTest(uint8_t flags);
// ActiveObjectGet: the chart being edited, else the open map object, else
// the open button or text block; null when none. ActiveObjectSet: every
// other active object ends (none for a button), and a chart selected alone
// becomes the current chart.
DrawObject* ActiveObjectGet();
void ActiveObjectSet(DrawObject* object, int count, int flag);
// DrawSelectionKindShown: the kind the window context last followed.
int DrawSelectionKindShown();
// DrawSelectionRefresh: the current sheet's selection evaluated inside its
// layer; answers the kind.
int DrawSelectionRefresh(int flag);
// DrawSelectionRecord: the selection as macro text. Kind 0 and 1 record
// every selected object; kind 2 (a click on the object) the same, or with
// the toggle bit and several selected only the object added or taken away;
// nothing for a double click or kinds above 2.
constexpr int kRecordClick = 2, kRecordToggle = 0x8000, kRecordDouble = 0x4000;
void DrawSelectionRecord(DrawObject* object, int kind);

// ObjectOutlineMargin: the pixels by which an object's drawing passes its
// bounding box (its line, arrowheads and frame), at least the margin given.
int ObjectOutlineMargin(DrawObject* object, int margin);
int ObjectOutlineMarginOnSheet(DrawObject* object);
// ObjectExtentRect / SelectionExtentRect: pick rectangle 1 (which 0) or 2
// (which 1) of the pick state filled when it is empty.
void ObjectExtentRect(DrawObject* object, int which);
void SelectionExtentRect(int which);

// DrawModeEnd: a drawing mode left (the prompt cleared, the pending pick
// forgotten; the selection re-evaluated when asked). The prompt's texts.
void DrawModeEnd(int reevaluate);
void DrawPromptClear();
void DrawPromptShow(int text);
// The prompt text shown (0 none).
int DrawPromptShown();

// ------------------------------------------------------------ feedback

struct DragPoint {
  int16_t x, y;
};
// The feedback of drags, drawn by inverting (a second call erases).
using FeedbackShape = void (*)(DragPoint at);
constexpr int kFeedbackMarker = 0x10;
void RubberBandDraw(int flags, DragPoint at, FeedbackShape shape);
void RubberBandLineSet(int flags, int16_t x, int16_t y);
constexpr int kShapeArc = 4, kShapeRectangle = 6, kShapeRoundBox = 7, kShapeEllipse = 8;
void RubberBandShapeSet(int type, DragPoint start);
int RubberBandShapeType();
// The template line shape the setters fill (kind 2).
DrawObject* FeedbackTemplate();
void LineSegmentDraw(DragPoint a, DragPoint b);
void FeedbackRectDraw(DragPoint a, DragPoint b);
void ObjectFeedbackDraw(DrawObject* object, int dx, int dy, int flags);
// The shape callbacks: a line from the anchor, a shape from its corner and
// the selection moved by the drag.
void FeedbackLine(DragPoint at);
void FeedbackShapeCorner(DragPoint at);
void FeedbackMove(DragPoint at);
// DragAutoScroll: the pane scrolled one row or column (1 up, 2 down, 3
// left, 4 right).
void DragAutoScroll(int direction);

// ------------------------------------------------------------ picking

constexpr int kNotHit = 32000;
int PointDistance(int x0, int y0, int x1, int y1);
int IntervalDistance(int v, int a, int b);
int SegmentDistance(int x, int y, int x0, int y0, int x1, int y1);
// ObjectPickDistance: how far the point is from the object (0 inside);
// kNotHit when it is not hit. Answers at once once past the limit.
int ObjectPickDistance(int limit, DragPoint at, DrawObject* object);
// HandleHitTest: 32 when a handle of the object lies under the point (the
// handle and the object kept: HandleHit), else 0.
constexpr int kHandleHit = 32;
int HandleHitTest(DrawObject* object, DragPoint at);
struct HandleHitRec {
  int handle;          // 1-8, 0 none
  DrawObject* object;
};
const HandleHitRec& HandleHit();
// ObjectAtPoint: the topmost visible object of the current layer under the
// point (within the pick margin), or null.
constexpr int kPickMargin = 3;
DrawObject* ObjectAtPoint(DragPoint at);

// ------------------------------------------------------------ transforms

constexpr uint8_t kTransformMove = 0, kTransformResize = 1, kTransformRotate = 4, kTransformQuarter = 5,
                  kTransformFlipX = 6, kTransformFlipY = 7;
uint8_t TransformMode();
void TransformModeSet(uint8_t mode);
struct SelectionGeometry {
  int16_t left, top, right, bottom;
  int16_t centreX, centreY;
  int16_t width, height;
  int16_t refX, refY;
};
const SelectionGeometry& SelectionGeometryGet();
// SelectionBounds: 1 when no selected object qualifies for the mode.
int SelectionBounds();
int SelectionCentre(int16_t* x, int16_t* y);
int TransformEligible(DrawObject* object);
// The computed transformation: a 16.16 matrix and the reference point.
struct SelectionTransform {
  int32_t matrix[4];
  int32_t translate[2];
};
const SelectionTransform& TransformComputed();
void TransformCompute(int x, int y);
void TransformApplyOne(DrawObject* object);
int TransformApplySelection();
int TransformModeCommand(int mode);
// ResizeReference: the selection's reference point and extent for sizing
// by the handle hit (its fixed sides); HandleAxisMode: the axis mode Shift
// applies to that handle (a line's end snaps).
void ResizeReference();
uint16_t HandleAxisMode();
void SelectionReferenceSet(int16_t x, int16_t y);

// Drag flags: the handle's axis mode (1 snap, 2 equal, 3 proportional),
// keeping the selection in the pane, scrolling the pane.
constexpr uint16_t kDragAxisMask = 0x03, kDragAxisSnap = 1, kDragAxisEqual = 2, kDragAxisProportional = 3,
                   kDragInPane = 0x08, kDragScroll = 0x80;
// Drag results.
constexpr int kDragReleased = 11, kDragCancelled = 12, kDragPressed = 32, kDragDouble = 2059,
              kDragShift = 0x100, kDragControl = 0x200;
// Mouse key flags of the pick state.
constexpr uint8_t kMouseLeft = 0x01, kMouseRight = 0x02, kMouseShift = 0x04, kMouseControl = 0x08;
void DragPointConstrain(int* x, int* y, uint8_t keys, uint16_t flags);

// ------------------------------------------------------------ the mouse

// LayerMouseEvent (drawobj.h): the sheet's mouse events in ready mode; 1
// when the drawing layer took the event (a press on an object, or any event
// of a drag it runs).
int LayerDragActive();
// LayerDragCancel: a drag under way given up (its feedback erased).
void LayerDragCancel();
