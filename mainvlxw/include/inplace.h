// Drawn objects opened in place: a chart for editing its parts, a map
// object whose owner takes a click on one of its cells, a text block typed
// into over the sheet and a button whose label is edited. At most one object
// of each family is open; opening another closes the one before.
#pragma once

#include <win/user.h>

#include <cstdint>

#include "drawobj.h"

struct ChartSettings;
struct DrawingStateBlock;

// Activation types.
constexpr int kActivateSelect = 0, kActivateOpen = 1, kActivateClose = 2;

// The map object's tail. The owner (the map add-in) answers its procedure
// with code 0 (close: mode 0, -1), 1 (a click: the mode, column and row)
// and 7 (the text of a column: the column and a buffer of 1,024 bytes).
using MapOwnerProc = int32_t (*)(uint16_t serial, int16_t code, int16_t mode, intptr_t first, intptr_t second);
#pragma pack(push, 1)
struct MapTail {
  uint8_t handleOffset;
  uint8_t owner[2];      // the second 1: removed with undo recording held
  char name[20];
  uint16_t serial;
  uint16_t ownerWord;    // bit 0 listed by name, 1 may move, 2 may size
  uint32_t ownerData;
  MapOwnerProc proc;
};
#pragma pack(pop)
inline MapTail* MapTailOf(DrawObject* o) { return reinterpret_cast<MapTail*>(o + 1); }
constexpr uint16_t kMapRecordSize = uint16_t(sizeof(DrawObject) + sizeof(MapTail));
constexpr int16_t kMapCodeClose = 0, kMapCodeClick = 1, kMapCodeColumnText = 7;
constexpr int kMapColumnTextBytes = 1024;
constexpr uint8_t kMapSkipOnce = 0x20, kMapChanged = 0x02;
// The macro a click on a map object's first row records.
constexpr uint16_t kKeywordMapSelect = 3797, kTextMapCategory = 7448;

// The open objects of the three families (null when none).
DrawObject* OpenChartObject();
DrawObject* OpenMapObject();
DrawObject* OpenControlObject();

// ChartObjectActivate: a chart opened (0, 1) or closed (2) for editing
// its parts, inside its own drawing state.
int ChartObjectActivate(DrawObject* chart, int type);
// ChartFrameOpened: 1 while the open chart's frame is open for editing
// (it was opened with type 1 and may be edited there).
int ChartFrameOpened();
// MapObjectActivate: a map object opened (1: the click handed to its
// owner) or closed (2); 0, or the mode when a macro was recorded.
int MapObjectActivate(DrawObject* map, int type);
// ControlObjectActivate: a button or text block opened (1) for typing
// into over the sheet, or closed (2) keeping what was typed; window
// objects never open. 0, or 1 when it opened.
int ControlObjectActivate(DrawObject* control, int type);
// InPlaceMouseHook: while a text block is open, a press anywhere but in its
// edit window gives the focus back to the window that had it.
LRESULT CALLBACK InPlaceMouseHook(int code, WPARAM wp, LPARAM lp);

// The chart object's edit state: its drawing state while it is edited.
// ChartEditStateAlloc: 0, or -1 after reporting 9218; ChartEditStateFree
// closes the chart first when it is the open one.
int ChartEditStateAlloc(DrawObject* chart);
int ChartEditStateFree(DrawObject* chart);
void MapObjectDeactivateIfOpen(DrawObject* object);

// The chart made current while a chart object is edited, and its file's
// default chart to go back to.
void EditedChartRemember(ChartSettings* chart);
void EditedChartSelect(NamedDisplayObject* object);
void EditedChartRestore();
void EditedChartForget();

// Before an object opens, the open object of each family is closed unless
// it is the object itself; a button leaves the open chart and map alone.
void OpenChartCloseOther(DrawObject* object);
void OpenMapCloseOther(DrawObject* object);
void OpenControlCloseOther(DrawObject* object);
// DrawObjectActivate: the activation by the object's kind, the other open
// objects closed first; 0 when the object does not open.
int DrawObjectActivate(DrawObject* object, int type);
// InPlacePickSet: the point (pane pixels) and pick flags (bit 1 right,
// bit 2 Shift) of the press that opens an object.
void InPlacePickSet(int16_t x, int16_t y, uint8_t flags);
// InPlaceCaretAtEndSet: the next text block opened puts the caret after
// its last character.
void InPlaceCaretAtEndSet();
// The in-place window of the layer while a button or text block is open,
// the frame window it sits in, and the layer's mode (3 while one is open).
HWND InPlaceWindow();
HWND InPlaceFrameWindow();
int LayerModeGet();
// InPlaceCloseAll: every open object closed (the layer going away).
void InPlaceCloseAll();
// InPlaceForget: the open button or text block is going away: its editing
// ends without storing anything in it.
void InPlaceForget(DrawObject* object);
