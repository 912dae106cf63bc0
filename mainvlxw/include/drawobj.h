// The drawing layer's records as the formatting module's list operations
// use them: drawn objects, group records and a sheet's lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct NamedDisplayObject;
struct DrawingStateBlock;
struct RangeDesc;

// DrawObjectsDeselect: the drawn objects of the current sheet are
// deselected (a cell-pointer move leaves the object selection).
void DrawObjectsDeselect();
// DrawLayerEditState: the 32-bit edit-state flags of the sheet's drawing
// layer (1 accepts objects, 128 a chart, 1024 cut, 2048 copy, 4096 paste,
// 8192 clear); 0 when the sheet has none.
uint32_t DrawLayerEditState(int sheet);

// DrawObjectKind values the list operations tell apart.
constexpr uint8_t kDrawGroup = 4;
constexpr uint8_t kDrawChart = 5;
constexpr uint8_t kDrawMap = 9;
constexpr uint8_t kDrawControl = 10;
constexpr uint8_t kDrawRangeFrame = 11;
constexpr uint8_t kDrawEmbedded = 12;
constexpr uint8_t kDrawSelected = 0x01;
constexpr uint8_t kDrawLocked = 0x08;

#pragma pack(push, 1)
struct DrawObjectPlacement {
  uint16_t startRow;
  uint8_t startColumn;
  int16_t startX, startY;
  uint16_t endRow;
  uint8_t endColumn;
  int16_t endX, endY;
  int16_t width, height;
  uint8_t mode;
  uint8_t sheet;
};
static_assert(sizeof(DrawObjectPlacement) == 20);

// The object's transform as it is made: a 2 x 2 matrix of 16.16 values
// (1, 0, 0, 1), a translation pair, a further value and the transform
// class (0; a low byte above 2 or a high byte of 6 marks a rotation).
struct DrawObjectTransform {
  int32_t matrix[4];
  int32_t translate[2];
  int32_t extra;
  uint16_t transformClass;
};
static_assert(sizeof(DrawObjectTransform) == 30);

struct DrawObject {
  DrawObject* next;
  DrawObjectPlacement placement;
  int16_t box[4];
  uint16_t recordSize;
  uint8_t drawnState;
  uint16_t linkNumber;
  uint8_t linkType;
  uint8_t kind;
  uint8_t subKind;
  uint8_t flags;
  uint16_t number;
  uint8_t attrs[8];
  uint8_t transform[30];
  int16_t objectBox[4];
};

static_assert(offsetof(DrawObject, placement) == sizeof(void*));
static_assert(offsetof(DrawObject, box) == sizeof(void*) + 20);
static_assert(offsetof(DrawObject, kind) == sizeof(void*) + 34);
static_assert(offsetof(DrawObject, attrs) == sizeof(void*) + 39);
static_assert(offsetof(DrawObject, transform) == sizeof(void*) + 47);
static_assert(sizeof(DrawObject) == sizeof(void*) + 85);

// The tails of the kinds the list operations read.
struct DrawGroupTail {
  uint16_t groupId;
  uint8_t keepNumbers;
};
struct DrawChartTail {
  NamedDisplayObject* shows;
  DrawingStateBlock* editState;   // its drawing state while edited in place
};

struct DrawGroupRec {
  DrawGroupRec* next;
  uint16_t id;
  uint16_t useCount;
  DrawObject* members;
};
static_assert(sizeof(DrawGroupRec) == 2 * sizeof(void*) + 4);

// The fields of a sheet's display record that the drawing layer uses.
struct SheetDisplayRec {
  uint8_t sheet;
  DrawObject* objects;
  DrawGroupRec* groups;
  uint8_t flags;
};
#pragma pack(pop)

// AttrBlockInit: a transform block as objects are made: the identity
// matrix, no translation, class 0.
inline void AttrBlockInit(uint8_t* block) {
  DrawObjectTransform t{};
  t.matrix[0] = t.matrix[3] = 0x10000;
  std::memcpy(block, &t, sizeof t);
}

inline DrawGroupTail* DrawGroupTailOf(DrawObject* o) { return reinterpret_cast<DrawGroupTail*>(o + 1); }
inline DrawChartTail* DrawChartTailOf(DrawObject* o) { return reinterpret_cast<DrawChartTail*>(o + 1); }

// SheetDisplayRecord: the sheet's display record, null for a sheet outside
// 0-255 or without one.
SheetDisplayRec* SheetDisplayRecord(int sheet);

// The list operations of drawn objects (with the named display objects).
DrawGroupRec* DrawObjectFindById(SheetDisplayRec* d, uint16_t id);
DrawObject** DrawObjectLinkFind(SheetDisplayRec* d, DrawObject* o);
DrawObject** DrawObjectLinkFindInGroups(SheetDisplayRec* d, DrawObject* o);
DrawObject** DrawObjectInsertPoint(SheetDisplayRec* d, DrawObject* o);
int DrawObjectUnlinkFree(DrawObject** link, SheetDisplayRec* d);
int DrawGroupMemberFree(SheetDisplayRec* d, DrawGroupRec* g);
int DrawObjectMoveToSheet(SheetDisplayRec* target, DrawObject** link, int sheet, SheetDisplayRec* source);
void DrawGroupRenumber(SheetDisplayRec* target, SheetDisplayRec* source, DrawObject* group);
void DrawListRecordFree(SheetDisplayRec* d);

// The drawing layer's services the list operations call by name.
void ChartElementsRefresh(NamedDisplayObject* object);
void InPlaceEditEnd(DrawObject* object);
void MapObjectClear(DrawObject* object);
void ControlObjectBlocksFree(DrawObject* object);
void EmbeddedObjectRelease(DrawObject* object);

// The drawing layer's services the display records call.
// DrawLayerResetAll: every sheet's drawing layer back to its start state.
void DrawLayerResetAll();
// DrawSelectionEvaluate: what is selected (with currentOnly on the current
// sheet, else in the current layer) made the active object and answered as
// the selection kind: 0 nothing, 1 a chart alone, 2 other objects; the
// window context follows the kind.
int DrawSelectionEvaluate(int currentOnly);
// DrawLayerCurrentObject: the object the drawing layer works on, or null.
DrawObject* DrawLayerCurrentObject();
// DrawChartSourceResolves: 1 when the chart's source is of kind 0 or 1 and
// resolves; DrawChartTest: the drawing layer's test of such a chart.
int DrawChartSourceResolves(const DrawObject* chart);
int DrawChartTest(const DrawObject* chart);
// DrawChartKindOf: the chart kind of a chart object (0 unknown).
int DrawChartKindOf(const DrawObject* chart);
// DrawObjectUndoNote: the object noted for the drawing layer's undo.
void DrawObjectUndoNote(DrawObject* object);
// LayerMouseEvent: a mouse event of the sheet in ready mode offered to the
// drawing layer (a press on an object selects it, a drag moves or sizes the
// selection); 1 when the layer took it and the cells are not to see it.
int LayerMouseEvent(uint16_t message, uint16_t keys, int16_t x, int16_t y);
// DrawLayerDragKey: a key pressed while the drawing layer drags: Esc gives
// the drag up, an arrow moves its point a pixel, another key sounds the
// tone; 1 when the layer took the key (0 when no drag runs).
int DrawLayerDragKey(uint16_t virtualKey);
// DragArrowKey: a key of a drag with the mouse's button held: -1 for an
// arrow, its pixel step in dx and dy; 0 for Shift and Ctrl, which the drag
// does not take; 1 for any other key, after sounding the tone.
int DragArrowKey(uint16_t virtualKey, int* dx, int* dy);
// Around the drawn objects' pass of a pane's paint: their boxes measured on
// the pane first, and the handles of the selected ones drawn after.
void DrawLayerBoxesRefresh(SheetDisplayRec* record);
void DrawLayerHandlesShow(SheetDisplayRec* record);
// DrawObjectPaint: one object painted on the current output device; the
// flags are the display mode (80 printing, 1104 printing one page).
void DrawObjectPaint(int flags, DrawObject* object);
// DrawObjectsRelayout: the drawn objects placed again over their cells
// (after column widths, row heights or the zoom changed): n 0 or more every
// sheet, a negative n only sheet ~n with every chart refreshed.
void DrawObjectsRelayout(int n = 0);
// DrawObjectVisible: the drawing layer's test that an object shows (its
// kind and state allow it on the screen).
int DrawObjectVisible(const DrawObject* object);
// DrawObjectOutline: the object's outline as device points (at most `max`);
// answers how many.
struct POINT;
int DrawObjectOutline(const DrawObject* object, POINT* points, int max);
// DrawObjectPointCount: the points of a line object's point list.
int DrawObjectPointCount(const DrawObject* object);
// The object being edited (DrawLayerCurrentObject): its handles drawn again,
// and the point being edited, -1 none (DrawEditedPointSet -1 forgets it).
void DrawObjectHandlesDraw(DrawObject* object);
int DrawEditedPoint();
void DrawEditedPointSet(int index);
// The fill byte of an object's line and fill block: 0 draws no fill.
constexpr int kDrawAttrFill = 4;
// RangeFramePlace: a range frame placed over the cells of the range.
struct RangeBounds;
void RangeFramePlace(DrawObject* frame, const RangeBounds* range);

// What the chart and drawing layer tells of its objects' fonts: a control
// object's font number (-1 for other kinds), a group's state byte (0: its
// members are walked), and the walk that marks the fonts of a group's
// buttons and text blocks, nested groups followed (1 when any was marked).
constexpr uint8_t kDrawTextBlock = 10;
int DrawTextBlockFont(const DrawObject* textBlock);
uint8_t DrawGroupStateGet(const DrawObject* group);
int GroupFontsMarkUsed(SheetDisplayRec* record, DrawGroupRec* group);
// FileObjectAttrSet: gives the file's drawn object of that name an
// attribute code and value (the link and server codes of data exchange);
// 0, or 1 when the file has no such object.
int FileObjectAttrSet(int16_t file, const char* name, uint16_t code, uint16_t value);
// FileObjectFind: the number of the drawn object of that name on the
// file's sheets (members of groups too) and, in *out, the cells it covers;
// 0 when none has the name (*out untouched).
int FileObjectFind(const char* name, int16_t file, RangeDesc* out);

// DrawPropertyGet: a text font, line or fill property of the selected drawn
// object or chart, by the property message in the high word (400 font, 401
// line and fill attributes, 402 placement, 403 button) and its type in the
// low word; a text is copied into out, other values written as a 16-bit
// word. 0, or non-zero when the object cannot answer.
constexpr uint32_t kDrawPropertyFont = 400, kDrawPropertyAttrs = 401;
int DrawPropertyGet(uint32_t property, void* out);

// The drawing layer's services that the classic character screen forwards
// (its operations 19, 21, 24 and 25), and the two display modes its events
// 1 and 2 turn on and off.
int DrawLayerService1();
int DrawLayerService2();
int DrawLayerService3();
int DrawLayerService4();
void DrawLayerModeOn(int mode);
void DrawLayerModeOff(int mode);
