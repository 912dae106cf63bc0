// The display layer's per-sheet records: every sheet (0-255 across the open
// files) owns a display block whose first field points at the sheet's
// drawing-layer record, the head of its drawn objects. Also the listener
// through which the file layer and the sheet commands tell the display layer
// about file and sheet events, and the small drawing-layer services that live
// with the records (numbering, allocating and linking drawn objects, what is
// selected on a sheet, the pick state of the pointing code).
#pragma once
#include <win/gdi.h>

#include <cstdint>

#include "drawobj.h"
#include "fmtside.h"
#include "rangedesc.h"

struct FormatSet;
struct RangeBounds;

constexpr int kDisplaySheets = 256;
constexpr int kDisplayFormatBytes = 32;  // the format layer's part of a block
// Flags of a SheetDisplayRec.
constexpr uint8_t kDisplayObjectsHidden = 0x01;
constexpr uint8_t kDisplayPageBreaksShown = 0x02;
constexpr uint8_t kDisplayNoSelection = 0x20;
constexpr uint8_t kDisplayChanged = 0x80;

#pragma pack(push, 1)
// SheetDisplayBlock: the sheet's display block; the record pointer leads,
// the rest is the format layer's.
struct SheetDisplayBlock {
  SheetDisplayRec* record;
  uint8_t format[kDisplayFormatBytes];
};
#pragma pack(pop)
static_assert(sizeof(SheetDisplayBlock) == sizeof(void*) + kDisplayFormatBytes);

// SheetDisplayBlockOf: the sheet's display block, null outside 0-255 or
// without one.
SheetDisplayBlock* SheetDisplayBlockOf(int sheet);
// WorkDisplayBlock: the working sheet's display block (WorkSheetSelect takes
// it from the table), null with no working sheet or none made.
SheetDisplayBlock* WorkDisplayBlock();
// SheetDisplayRecord (drawobj.h): the record of the sheet's block, or null.
// SheetDisplayRecordNew: a zero-filled record of the sheet (flag bit 0 set
// when the current window does not show drawn objects); null without memory.
// The record is a display block (DispBlockFree releases it).
SheetDisplayRec* SheetDisplayRecordNew(int sheet);
// SheetDisplayBlocksCreate: display blocks for the sheets [first, first +
// count); with a null set each new sheet gets the style defaults. 0, or 9218
// when any block could not be made (that sheet keeps none).
int SheetDisplayBlocksCreate(int first, int count, FormatSet* set);
// SheetDisplayBlocksCreateFor: the same; the start-up pass over every file
// does not tell the format layer of the new runs.
int SheetDisplayBlocksCreateFor(int first, int count, FormatSet* set, bool startUp);
// SheetDisplayBlocksDrop: frees the blocks, records and objects of the sheets
// [first, first + count); SheetDisplayBlocksDropAll: of every sheet.
void SheetDisplayBlocksDrop(int first, int count);
void SheetDisplayBlocksDropAll();
// SheetDisplayRunInsert / SheetDisplayRunRemove: the table follows sheets
// inserted into or removed from the sheet order (the records after the run
// move to their new places; a removed run's records are freed; the inserted
// places have none). The sheet numbers the records and their objects carry
// are the format layer's to bring up to date (fmtedit.h).
void SheetDisplayRunInsert(int first, int count);
void SheetDisplayRunRemove(int first, int count);
// DisplayRecordInvalidate: marks the record changed; flag 1 also marks the
// whole sheet changed for the repaint, flag 2 asks for the idle task. Null
// records are ignored.
void DisplayRecordInvalidate(SheetDisplayRec* record, int flags);
// DrawObjectsShownSet: every sheet of the working sheet's file hides or
// shows its drawn objects; answers the window's new objects-shown byte.
int DrawObjectsShownSet(int hidden);
// DrawSelectionKind: 0 nothing selected (or a locked or hidden sheet), 1 one
// chart with a resolving source, 2 anything else; a single object of kind 9
// answers its state byte.
int DrawSelectionKind(int sheet);
// FileSheetRange: the first and last sheet of the working sheet's file;
// answers the last.
int FileSheetRange(int* first, int* last);

// The drawing layer's current display record (the sheet drawn objects are
// added to); null when none.
SheetDisplayRec* CurrentDisplayRecord();
void CurrentDisplayRecordSet(SheetDisplayRec* record);

// Drawn objects.
constexpr uint8_t kDrawLine = 2;
constexpr uint8_t kDrawFrame = 10;  // range frames, numbered with the charts
constexpr uint8_t kDrawInternal = 15;
constexpr uint8_t kSubKindNoRepaint = 15;
constexpr int kRangeFrameSize = 106;
// DrawObjectAlloc: a zero-filled display block of `size` bytes (at least a
// DrawObject) with the object defaults, journaled so that undo frees it;
// null (and a repaint request with 9218) without memory.
DrawObject* DrawObjectAlloc(uint16_t size);
// DrawObjectLink: ORs the flags in and links the object into the current
// display record's list at its kind's place; with `bounds` its bounding box
// is computed first.
void DrawObjectLink(DrawObject* object, uint8_t flags, int bounds);
// DrawObjectAdd: the current record's sheet, the size class, the sub-kind
// and the object's number; flag 2 re-evaluates the selection; a repaint of
// the working sheet unless the sub-kind is 15. Answers the repaint result.
int DrawObjectAdd(DrawObject* object, uint8_t subKind, int flags);
// DrawObjectNumberAssign: a chart takes the shared counter; any other object
// the smallest number free among objects of its sub-kind in the working
// sheet's file (groups searched too). Answers the number stored.
int DrawObjectNumberAssign(DrawObject* object);
// ObjectSerialCounter: the serial numbers charts and range frames take, never
// given twice.
extern uint16_t ObjectSerialCounter;
// DrawObjectIdOf: the id word of kinds 9 and 10 (0 for others).
uint16_t DrawObjectIdOf(const DrawObject* object);
void DrawObjectIdSet(DrawObject* object, uint16_t id);
// DrawObjectFindInFile: the first object of kind 9 or 10 with that id on the
// sheets of the working sheet's file, or null.
DrawObject* DrawObjectFindInFile(uint8_t kind, uint16_t id);

// Range frames.
struct RangeFrameRequest {
  RangeDesc range;
  uint16_t tag;
  uint8_t clearSelection;
  uint8_t selected;
  uint8_t redisplay;
};
// RangeFrameCreate: a range frame (kind 10) over the range; answers its
// number, or 0 when it could not be made.
int RangeFrameCreate(const RangeFrameRequest* request);
// RangeFrameRemove: 0, or -1 when the working sheet's file has no frame of
// that number.
int RangeFrameRemove(int number);
// RangeFrameLast: the last frame made (null none).
DrawObject* RangeFrameLast();

// The pick state of the pointing code.
struct PickState {
  int16_t picked;  // -1 none
  uint8_t mode;    // 8 nothing pending
  RECT rects[2];   // left -1: empty
  RECT bounds;     // left -1: none
  RECT clipped;    // left -1: none
};
constexpr uint8_t kPickNothing = 8;
PickState& Pick();
int PickStateReset();
void PickRectUnion();
void PickRectClip(int margin);

// The event listener. Events it handles.
constexpr uint16_t kViewEventStartUp = 0;
constexpr uint16_t kViewEventErase = 24;
constexpr uint16_t kViewEventReadInPlace = 25;
constexpr uint16_t kViewEventNewAfter = 26;
constexpr uint16_t kViewEventNewBefore = 27;
constexpr uint16_t kViewEventOpenAfter = 28;
constexpr uint16_t kViewEventOpenBefore = 29;
constexpr uint16_t kViewEventSheetsDeleted = 148;
constexpr uint16_t kViewEventReset = 160;
constexpr uint16_t kViewEventClose = 368;
constexpr uint16_t kViewEventSheetsInserted = 496;
// File kinds that keep their own name as the format file name.
constexpr uint16_t kFileKindWorksheet = 4096, kFileKindWorksheetB = 4098;
constexpr uint16_t kMsgFormatFileRefused = 9289;

// ViewEventListener (view.h) takes the file layer's arguments: the file's
// path and a word: the file kind (24-29; for 24 the erase kind, 0 erasing
// the side files too), the file id (368), or for the sheet commands (148,
// 496) the run packed by ViewSheetRunWord.
constexpr uint32_t ViewSheetRunWord(int first, int count, bool after) {
  return uint32_t(first & 0xFF) | (uint32_t(count & 0x1FF) << 8) | (after ? 0x20000u : 0u);
}
// DisplayRequestRun: the display-record request dispatcher (kinds 1, 3, 4,
// 5; other kinds 0).
struct PathObj;
struct DisplayRequest {
  uint16_t kind;
  uint16_t event;         // kind 4
  const PathObj* path;    // kind 4
  uint32_t argument;      // kind 4
  int16_t first, count;   // kinds 1, 3
  uint16_t words[2];      // kind 5
};
int DisplayRequestRun(const DisplayRequest* request);
// OutputRequestDispatch: the layer's output requests of kinds 1-5.
// Kind 5 runs the after phase of an erase with a PathObj and its kind
// (`words[0]`) given in `args` as a DisplayRequest.
int OutputRequestDispatch(uint16_t kind, const void* args);

// The format file name the listener derived for the last file event; the
// next paint re-reads formats after a file went in before the current one;
// the loading bits while a file's sheets get their records.
const char* DisplayFormatFileName();
int DisplayReformatPending();
int DisplayLoadingState();
// FormatFileNameFor: the format file name of a path opened with a file kind:
// other kinds take ".VW3" unless the extension is ".VW1" or ".VR1". The
// answer fits `size` bytes or is empty.
void FormatFileNameFor(const char* path, uint16_t kind, bool keepName, char* out, int size);

// WindowPaintInactive: paints a window that is not the active one with its
// own selection head.
struct WindowRec;
int WindowPaintInactive(WindowRec* window);
// ObjectExtentToBounds: a drawn object's cell extent as range bounds.
void ObjectExtentToBounds(const DrawObjectPlacement* extent, RangeBounds* out);
// RangeExtendByObjects: widens the range over the drawn objects of the
// walked sheets; answers the last sheet walked (mode - 10 for another mode).
int RangeExtendByObjects(CellAddr start, RangeDesc* range, int mode);
// ObjectIsActive: 1 for the object being edited or the frame whose handles
// are shown.
int ObjectIsActive(const DrawObject* object);
// ChildRectValidate: a child window's area leaves the sheet window's update
// region.
void ChildRectValidate(HWND child);
void RangeMarkChanged(const RangeDesc* range);

// Drawn objects over the painted cells.
// ObjectsRedrawPass flags: 0x10 draw what lies in the area, 0x40 collect the
// visible objects, 0x400 only the selected ones.
constexpr uint16_t kRedrawDraw = 0x10, kRedrawVisible = 0x40, kRedrawSelectedOnly = 0x400;
// ObjectsRedrawPass: the painter's object area becomes `area`; the visible
// objects of the record are collected and, with 0x10, each that lies in the
// area is drawn (display mode 0); then the edited object's handles are
// refreshed. Answers how many were drawn.
int ObjectsRedrawPass(SheetDisplayRec* record, const RECT* area, uint16_t flags);
// ObjectAreaGet: the painter's object area of the last pass (left -1 none).
RECT ObjectAreaGet();
// EditedObjectRefresh: the handles of the object being edited drawn again,
// its edited point forgotten when its point list no longer holds it, and
// the status bar brought up to date.
void EditedObjectRefresh();
// ObjectRegionExclude: the area of a visible drawn object taken out of the
// clip region (a group's members each; a line only with two points or more;
// kinds 9 and 11, frames of sub-kind 13 while printing and unfilled objects
// never); with `scale` the outline is shifted right by the print layer's
// scale shifts. Answers 1 when something was taken out.
int ObjectRegionExclude(DrawObject* object, HRGN clip, int scale);
// PaneObjectsRowRange: before pane 0-2 is painted, its rows (every row when
// it is painted whole) give the pixel band whose objects are drawn again
// after the cells; the sheet's record is marked changed. ObjectBandGet: the
// band kept for the pane (left -1 none), ObjectBandReset drops it.
void PaneObjectsRowRange(int pane, int firstRow, int lastRow, int full);
RECT ObjectBandGet(int pane);
void ObjectBandReset(int pane);
// DisplayAfterUndo: after an undo the view is laid out again, the display
// rebuilt when dirty, the scratch key re-marked, the drawn objects of the
// current sheet placed again and their selection re-evaluated.
void DisplayAfterUndo();
