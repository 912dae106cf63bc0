// The drawing layer's command entries: the current drawing tool and the
// commands that reach the layer from the sheet's menus, icons and quick
// menus (tools, layer arrangement, the selection's properties), the bracket
// every entry runs in, and the mouse of a drawing tool on the sheet.
#pragma once

#include <cstdint>

#include "drawobj.h"

// Tool codes. Each code's tool letter is 'd' + (code - 100).
constexpr uint8_t kToolLine = 100, kToolPolyline = 101, kToolPolygon = 102, kToolFreehand = 103,
                  kToolArrowFirst = 104, kToolArrowLast = 105, kToolArrowBoth = 106, kToolRectangle = 107,
                  kToolRoundRect = 108, kToolEllipse = 109, kToolArc = 110, kToolChart = 111, kToolKeep1 = 112,
                  kToolKeep2 = 113, kToolEmbed = 114, kToolButton = 115, kToolTextBlock = 116,
                  kToolPicture5 = 117, kToolPicture6 = 118, kToolPicture7 = 119, kToolAttach = 120;
constexpr uint8_t kToolSelect = 202;   // the selection tool of selection command 202
constexpr uint8_t kToolNone = 0;
inline char DrawToolLetter(int code) { return code >= 100 && code <= 120 ? char('d' + (code - 100)) : 0; }

// Refusals of the layer's entries.
constexpr uint16_t kMsgLayerFileLocked = 9361, kMsgLayerNoMemory = 9218, kMsgLayerHidden = 9604,
                   kMsgLayerNoGroup = 9606;
// LayerWorkBegin flags: 1 the file must not be locked, 2 the sheet needs a
// display record, 4 it must show its drawings, 8 a refusal is shown, 16 the
// device state is not saved, the pending pick is forgotten and the layer's
// changed word cleared. Commands use 31, the property read 7.
constexpr int kWorkUnlocked = 1, kWorkRecord = 2, kWorkShown = 4, kWorkShow = 8, kWorkFresh = 16;
constexpr int kWorkCommand = 31, kWorkRead = 7;
// LayerWorkBegin: 0 when the current sheet's layer was entered, 1 refused.
int LayerWorkBegin(int flags);
int LayerWorkEnd(int value, int flags);
// LayerAnchorOriginSet: the layer's points measured from the current
// pane's first cell shown (as the pane paints its objects).
void LayerAnchorOriginSet();
// LayerMessageShow: a refusal or failure shown at once; LayerSheetFile: the
// file a sheet belongs to.
void LayerMessageShow(uint16_t message);
int LayerSheetFile(int sheet);
// LayerChangedNote: the layer's changed word, which makes LayerWorkEnd
// invalidate the sheet's display record.
void LayerChangedNote();
uint16_t LayerChangedWord();

// DrawToolCommand (in chartui.h): the tool command, codes 100-120.
// LayerToolCurrent: the current tool code (0 none, 202 the selection tool);
// LayerToolSet makes one current without the command's bracket (the
// selection command's tool); ToolCancel: no tool, no prompt.
int LayerToolCurrent();
void LayerToolSet(int tool);
void ToolCancel();
// The file and argument tool 120 remembers, and the pending-pick switch:
// the next click on the sheet starts tools 111 and 120.
int16_t DrawToolFile();
uint32_t DrawToolArgument();
int DrawPendingPick();
void DrawPendingPickSet(int on);
// DrawToolPrompt: the prompt text number of a tool (0 none); the prompt is
// shown by DrawPromptShow (objselect.h).
uint16_t DrawToolPrompt(int code);

// The layer commands, their codes.
constexpr uint16_t kLayerFrontBack = 300, kLayerFlip = 301, kLayerRotate = 302, kLayerQuarterTurn = 303,
                   kLayerGroup = 304, kLayerLock = 305, kLayerDuplicate = 306, kLayerRemove = 307;
// SelectionCommandState: the state words of a sheet's selection (low word
// the menu bits, high word the extra bits): bit 2 grouping applies, bit 15
// the selection is one group, bit 14 it is locked; 0 on a locked file or a
// hidden sheet. Bit 0 of the high word is cleared when the sheet hides its
// drawings.
constexpr uint32_t kStateCanGroup = 0x0004, kStateOneGroup = 0x8000, kStateLocked = 0x4000;
uint32_t SelectionCommandState(int sheet, int flags);
// The property groups of the selection: 400 font, 401 line and fill, 402
// placement (0 moves and sizes with the cells, 1 hangs from its start
// cell), 403 the button record.
constexpr uint16_t kPropFont = 400, kPropLines = 401, kPropPlacement = 402, kPropButton = 403;
int SelectionPropertyGet(uint32_t designator, void* out);
int SelectionPropertySet(uint16_t group, uintptr_t first, uintptr_t second);

// The arrangements of the selection on the current layer.
int SelectionRemove();
int SelectionDuplicate();
int SelectionGroup();
int SelectionUngroup();
int SelectionLock(int locked);
int SelectionToFrontBack(int front);
// LayerJournalAll: the display record, every object's common fields and
// every group record with its members' common fields saved for undo.
void LayerJournalAll(SheetDisplayRec* record);
// SelectionRangeNotify: the data-exchange layer told the cell range of the
// object, of the range, or (both null) of every selected object.
struct RangeBounds;
void SelectionRangeNotify(int argument, DrawObject* object, const RangeBounds* range);
// GroupRecordTake: the first group record of the list whose use count is 0,
// else a new one appended; its id is its place in the list (from 1).
DrawGroupRec* GroupRecordTake(SheetDisplayRec* record);

// The mouse of a drawing tool: every mouse event on the sheet area at ready
// mode is offered here first (message WM_*, keys MK_*, area-window pixels);
// 1 when a drawing tool took it. Without such a tool current it is 0, and
// the event is the layer's pick's or the cells'.
int DrawToolMouse(uint16_t message, uint16_t keys, int16_t x, int16_t y);
// DrawCursorNext: the cursor of the next step of a wait, 56-61 in turn,
// each for four calls.
int DrawCursorNext();
// DrawToolDragKey: a key pressed while a drawing tool draws: Esc takes the
// last clicked point back or gives the drawing up, an arrow moves the point
// a pixel, another key sounds the tone; 1 when the tool took the key (0
// when nothing is being drawn).
int DrawToolDragKey(uint16_t virtualKey);
// DrawCreateActive: a tool's drag or its clicked points are in progress.
int DrawCreateActive();
void DrawCreateCancel();

// Creating. ShapeObjectFinish: a new line shape linked selected, its origin
// moved to its first point, completed with the sub-kind and recorded.
int ShapeObjectFinish(DrawObject* object, uint8_t subKind);
void ShapeOriginSet(DrawObject* object, int x, int y);
// LineShapeMake: a line shape of the points (pixels of the area), end flags
// and smoothing, finished with the sub-kind; null when it was not made.
struct POINT;
DrawObject* LineShapeMake(const POINT* points, int count, uint8_t endFlags, uint8_t smoothing, uint8_t subKind);
// ControlObjectMake: a button (13) or text block (14) over the box of area
// pixels; null when it was not made.
constexpr uint16_t kControlObjectSize = 106;
DrawObject* ControlObjectMake(uint8_t subKind, int left, int top, int right, int bottom);
// DrawObjectName: the object's name text into out (at most size - 1 bytes).
int DrawObjectNameText(DrawObject* object, char* out, int size);
