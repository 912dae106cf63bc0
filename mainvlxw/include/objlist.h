// The list services of drawn objects over the sheets' display records:
// group membership, removal, look-up by number and the selection count.
#pragma once

#include <cstdint>

#include "drawobj.h"

// Groups nest; a damaged file could make one hold itself, so walks into
// groups stop at this depth.
constexpr int kDrawGroupDepthMax = 32;

// DrawObjectContains: the candidate when it is the object or a group that
// holds it at any depth; null otherwise.
DrawObject* DrawObjectContains(SheetDisplayRec* d, DrawObject* candidate, DrawObject* object);
// DrawObjectFindTop: the top-level object of the object's own sheet that is
// the object or a group holding it; null when the sheet has no list.
DrawObject* DrawObjectFindTop(DrawObject* object);
// GroupDepth: 0 for an object that is no group, else 1 + its deepest member.
int GroupDepth(SheetDisplayRec* d, DrawObject* object);
// DrawObjectRemove: the object taken out of the record's list and freed.
int DrawObjectRemove(SheetDisplayRec* d, DrawObject* object);
// DrawObjectsRemoveFlagged: from the link on, every object whose flags hold
// all the bits (bits 0: every object) is removed, map objects excepted; the
// working sheet is repainted after each.
int DrawObjectsRemoveFlagged(DrawObject** link, uint8_t bits, SheetDisplayRec* d);
// DrawObjectsRemoveAll: every object of the chain, first to last.
int DrawObjectsRemoveAll(SheetDisplayRec* d, DrawObject** link);
// DrawObjectFindByNumber: on the working sheet, then on every sheet with a
// display record, the first object (group members too) of the sub-kind and
// number; the working sheet is put back. Null when none.
DrawObject* DrawObjectFindByNumber(uint16_t number, uint8_t subKind);
// SelectedObjectCount: the sheet's selected objects, locked ones only with
// the flag; 0 when the sheet has no list.
int SelectedObjectCount(int sheet, int withLocked);
// FirstSelectedObjectName: the current sheet made the working sheet, the
// name of the first selected object of its list, or null.
const char* FirstSelectedObjectName();
// SheetsHaveObjects: whether a sheet of the file (firstSheet -1) or the one
// sheet has an object; that sheet is left the working sheet, else the
// working sheet is put back.
int SheetsHaveObjects(int16_t file, int firstSheet);
// LayerChangedMark: the layer's objects changed since it was last written
// (bit 0 of the layer state's flags).
void LayerChangedMark();
uint8_t LayerStateFlags();
void LayerStateFlagsSet(uint8_t flags);

// LayerEnter / LayerLeave: the scope of work on a sheet's drawing layer.
// The record becomes the current layer; kLayerPane (in kLayerWithPane) first
// lays the current pane out again and takes its visible rows and columns
// and its cell area; kLayerKeepState saves the layer's state (the record
// current before) and the drawing state, and LayerLeave puts both back.
// LayerLeave passes its value through. Scopes nest; the layer is busy while
// one is open.
constexpr int kLayerPane = 1, kLayerTake = 2, kLayerWithPane = 3, kLayerKeepState = 256;
void LayerEnter(SheetDisplayRec* record, int flags, int save);
int LayerLeave(int value, int save);
// LayerStatePush / LayerStatePop: the layer's state saved on a stack of
// eight; a save past it only counts, and its matching pop restores nothing.
void LayerStatePush();
void LayerStatePop();
int LayerStackDepth();
int LayerScopeDepth();
int LayerBusy();
// DrawHandlesRefresh: the handles of every visible object of the current
// layer whose flag byte differs from its drawn state are toggled (unless a
// redraw is pending over handles already drawn) and the drawn state takes
// the flag byte; with the flag the selection is evaluated first.
void DrawHandlesRefresh(int reevaluate);
// ObjectHandlesToggle: the handle markers of the flag byte's state drawn
// over the object (exclusive-or: a second call removes them): every entry of
// HandleTable whose mask applied to the flag byte gives its value draws its
// marker. The table ends with a zero mask.
struct HandleRule {
  uint8_t mask, value;
  uint8_t marker;
};
constexpr uint8_t kHandleMask = 0x09;   // selected and locked
constexpr uint8_t kMarkerHandle = 21, kMarkerHandleLocked = 23;
constexpr int16_t kMarkerDraw = 1;      // the marker entry's draw mode (0 sets the cursor)
extern const HandleRule HandleTable[];
void ObjectHandlesToggle(DrawObject* object, uint8_t flags);
// HandlesDrawable: 1 unless the output is a printer, a picture or a
// recorded stream, which never show handles.
int HandlesDrawable();
// ObjectHandlesDraw: one set of markers over the object: a line of one or
// two points at its ends; a map object (not open for editing) at its three
// resize handles, the handle offset beyond its box; a chart open for
// editing none; every other object at its corners and edge middles.
void ObjectHandlesDraw(DrawObject* object, int marker);
