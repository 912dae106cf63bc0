// The services through which the display and format layer (the layer that
// paints sheets with fonts, draws objects and prints) reaches the rest of
// the program: its prompts for a file name, a text, a range or a key; the
// key queue that turns mouse and pointing actions into key codes; its memory
// blocks; error display and beeps; sheet and file look-ups; the display
// switches of the window layer; and the layer's start-up and reset.
// (DispBlockAlloc, DispBlockFree and DispBlockSize are in fmtstate.h.)
#pragma once

#include <cstdint>

#include "rangedesc.h"

// Messages the layer shows.
constexpr uint16_t kMsgRangeEmpty = 9323;   // also a range outside the file
constexpr uint16_t kMsgFileLocked = 9361;
constexpr uint16_t kMsgRangeProtected = 9274;
constexpr uint16_t kMsgHookInForce = 9487;

// ---------------------------------------------------------------- prompts
// Request kinds of the command engine's prompt service.
constexpr uint16_t kPromptKindText = 5, kPromptKindRange = 6, kPromptKindRangeList = 10, kPromptKindFile = 11,
                   kPromptKindKey = 12;
// PromptRange flags.
constexpr uint16_t kRangeAnyFile = 2, kRangeUnprotected = 4, kRangeLocked = 8;
// PromptRange option: a default range is offered.
constexpr uint16_t kRangeOptDefault = 8;
constexpr uint16_t kKeyPromptMode = 103, kKeyPromptModeAlt = 111;

// The request handed to the prompt service (prompt.h, DisplayPromptRun).
// The prompt is a text, or a message number when `prompt` is null.
struct DisplayPromptRecord {
  uint16_t kind;
  const uint8_t* result;  // cleared before the call
  const char* prompt;
  uint16_t promptNumber;
  uint8_t one, zero;
  uint16_t panelStyle;
  // Kind-specific fields.
  const char* extension;                   // 11
  uint16_t maxLength;                      // 5
  void (*editLineFill)(const char* text);  // 5: fills the edit line with the default
  const char* defaultText;                 // 5
  uint16_t options;                        // 6, 10: kRangeOptDefault
  RangeBounds defaultRange;                // 6, 10
  uint16_t keyMode;                        // 12
};
// The service's answer. A range answer is laid out as the engine gives it:
// first row, first sheet, first column, last row, last sheet, last column.
#pragma pack(push, 1)
struct DisplayPromptRange {
  uint16_t firstRow;
  uint8_t firstSheet, firstColumn;
  uint16_t lastRow;
  uint8_t lastSheet, lastColumn;
};
#pragma pack(pop)
static_assert(sizeof(DisplayPromptRange) == 8);
struct DisplayPromptAnswer {
  int16_t cancelled;  // non-zero: cancelled (-2 for a key prompt's second answer)
  uint16_t word1;
  const char* text;   // 5 and 11
  uint32_t key;       // 12
  DisplayPromptRange range;  // 6
  // 10: the ranges of the list in the order given (none for an empty list).
  const DisplayPromptRange* ranges;
  uint16_t rangeCount;
};
// The most ranges a list answer holds (the print-range list's slots).
constexpr int kPromptRangeListMost = 256;

// PromptText: asks for a file name. The answer is copied into the buffer
// (`size` bytes) and, when its file-name part has no '.', a '.' and the
// extension are appended. Null when cancelled or when the answer with its
// extension does not fit.
char* PromptText(const char* prompt, char* buffer, int size, const char* extension);
// PromptChoice: asks for a text of at most maxLength characters, the
// buffer's contents offered first when useBuffer is non-zero; null when
// cancelled or when the answer does not fit `size` bytes.
char* PromptChoice(int useBuffer, int maxLength, const char* prompt, char* buffer, int size);
// PromptRange: asks for a range into bounds; 0 accepted, -1 cancelled or
// refused (the refusal 9323, 9361 or 9274 is shown).
int PromptRange(uint16_t mode, uint16_t flags, const char* prompt, RangeBounds* bounds);
// PromptRangeList: asks for a range or a list of ranges (kind 10), the cell
// pointer offered; up to `capacity` ranges into `list`. The number given (0
// for an empty answer), or -1 when cancelled or not ranges.
int PromptRangeList(const char* prompt, RangeBounds* list, int capacity);
// PromptKey: asks for a key; 0 without an answer, else the 32-bit key.
uint32_t PromptKey();
// PromptKeyWasSecond: the last key answer's first word was -2.
int PromptKeyWasSecond();
// PromptRangeDepth: range prompts running now.
int PromptRangeDepth();

// ---------------------------------------------------------------- key queue
constexpr int kKeyQueueSize = 32;
constexpr uint16_t kKeyEnter = 6162;
constexpr uint16_t kKeyCountedMove = 0x1B00, kKeyCount = 6912;
// KeyTranslate: an internal key below 32 becomes its key code, 27 becomes
// 47, 256 becomes 6276; others pass unchanged.
uint16_t KeyTranslate(uint16_t internal);
// KeyQueuePushFront: the key goes in front (dropped when 32 are pending).
void KeyQueuePushFront(uint16_t key);
// KeyQueueAppend: translates and appends; answers the code (dropped when
// full).
uint16_t KeyQueueAppend(uint16_t internal);
// KeyQueueAppendRepeat: a counted cursor move for internal keys 0-4 when two
// places remain, else the key translated once.
void KeyQueueAppendRepeat(uint16_t internal, int count);
// KeyQueuePop: the first key (peek leaves it); 1 when there was one.
int KeyQueuePop(uint16_t* out, int peek);
int KeyQueueCount();
void KeyQueueClear();
int KeyInputPending();
// KeyPendingSet / KeyPendingTake: the single pending internal key.
void KeyPendingSet(uint16_t internal);
int KeyPendingTake(uint16_t* out, int peek);
// ArrowKeysQueue: a pointer movement as cursor keys, horizontal first.
void ArrowKeysQueue(int dx, int dy);
// The two key filters. The first: 6166 while the layer's own panel menu is
// up without a choice becomes a beep and no key (0); with `convert`, 257 and
// 261 become 286 (261 queuing 48 in front) and 270 becomes 287. The second
// works with the mode code and the pending-key flag. Each answers the key
// the engine sees.
uint16_t KeyFilterPanel(uint16_t key, int convert);
uint16_t KeyFilterPointing(uint16_t key);
// The switches the filters read.
void LayerMenuUpSet(int up, int chosen);
void PointingOptionSet(int on);
int PointingKeyPending();
void PointingKeyPendingClear();
// KeyPeek: 1 when a key is waiting (not taken), else 0xFF in the low byte.
int KeyPeek();
// PanelKeyRead / PanelKeyReadDrag: the next key, with the panel-menu flag
// (or the drag-busy bit) set for the duration.
uint32_t PanelKeyRead();
uint32_t PanelKeyReadDrag();
int PanelMenuFlag();
int DragBusyFlag();

// ---------------------------------------------------------------- blocks
// DispBlockResize: a new block of `size` bytes holding min(old, new) bytes
// of the old one, which is freed; null for a null body, and null with the
// old block untouched when the allocation fails.
void* DispBlockResize(void* body, uint32_t size);

// ---------------------------------------------------------------- messages
// ErrorTextShow: a message number (text null) or a text, shown at once.
void ErrorTextShow(uint16_t message, const char* text);
// PaneRepaintRequest: a redisplay request and the idle task.
void PaneRepaintRequest(uint16_t request);
void BeepAlways();
// DirectorySet: the drive of a "X:" path, then its directory (a trailing
// separator taken off for the change); 0 or the DOS error.
int DirectorySet(const char* path);

// ---------------------------------------------------------------- look-ups
int CurrentFileId();
int CurrentFileFirstSheet();
int CurrentFileSheetCount();
int SheetFileId(int sheet);
// SheetFileLockState: non-zero when the sheet's file may not be changed.
int SheetFileLockState(int sheet);
// PathFileLookup: 0 and the id when a file of that path is open, else -1.
int PathFileLookup(const char* path, int* id);
// FileNameRead: the file's name (157 bytes at most) into buffer.
constexpr int kFileNameBytes = 157;
char* FileNameRead(int file, char* buffer, int kind);
// FileChartList: the file's list of named charts (null when it has none).
void* FileChartList(int file);
// ViewWordsSet: the view's kept horizontal and vertical scroll-bar
// positions; the panel's cell line is written again.
void ViewWordsSet(int16_t first, int16_t second);
// The layer's chain of display blocks: BlockChainKeep adds a block (from
// DispBlockAlloc) to it, BlockChainFree frees every block and empties it
// (also when the format set ends).
void BlockChainKeep(void* body);
int BlockChainCount();
void BlockChainFree();
// RangeBoundsFromRange: the range argument's corners; the empty record (all
// ones) for null or an argument that is not a plain range.
RangeBounds* RangeBoundsFromRange(RangeBounds* out, const void* range);
// RangeArgFormatApply: the current range format applied to a packed range
// argument through the format layer; 0, 9313 for an argument that is not a
// plain range, or 9218 when the format layer fails.
int RangeArgFormatApply(const void* range);
void RangeBoundsClear(RangeBounds* out);
// SelectionAsArgument: the multi-range selection's active range as a range
// record for a command's argument; 1 when there is one. When one was
// expected and the command holds none yet, the internal Enter key is made
// pending so that the command takes it (not while only peeking).
struct RangeDesc;
constexpr uint16_t kKeyInternalEnter = 11;
int SelectionAsArgument(RangeDesc* out, int peek, int expect);
int16_t ShortMax(int16_t a, int16_t b);
int16_t ShortMin(int16_t a, int16_t b);

// The painter's cell values: a cell of the working sheet (or of a sheet)
// pushed onto the value stack, dropped again; ValueSignOrOne: the sign (-1,
// 0, 1) of a number on top of the stack, else 1, nothing popped.
void CellValuePush(int row, int column);
void CellValuePushOn(int row, int column, int sheet);
void CellValueDrop();
int ValueSignOrOne();
// The cell pointer's column, row and sheet (range defaults).
int PointerColumn();
int PointerRow();
int PointerSheet();

// Pane measuring. SpanWalk: from `start` (one before it for a negative
// direction) adds each item's extent while the sum stays within
// `available` (the first item always counts) and answers start plus the
// steps taken, kept within [low, high]. PageColumnsStep / PageRowsStep: the
// left column (and top and pointer row) after one screen in the direction,
// for the current pane; with `asking` they only answer 0 (they handle the
// request), else lay the pane out and answer 1. A row walk past row 8191
// keeps the row.
int SpanWalk(int start, int direction, int available, int (*extent)(int index), int low, int high);
int PageColumnsStep(int* out, int direction, int asking);
int PageRowsStep(int* outTop, int* outRow, int direction, int asking);
// VisibleRowsCount: the current pane's height in heights of the pointer's
// row, less one (at least 1). VisibleColumnsCount: its width in character
// units less 4, kept within 1 and the panel's 80 less 9.
int VisibleRowsCount(int* out, int asking);
int VisibleColumnsCount(int* out, int asking);
// PaneOriginOffsets: how far the pane's laid-out left column and top row lie
// from those it was last painted from (0 and 0 without a painting window or
// before the first paint). PaneOriginTest: 1 when they are equal.
int PaneOriginOffsets(int pane, int* outColumns, int* outRows, int asking);
int PaneOriginTest(int* out, int asking);
// JustifyWidth: the characters across the columns first..last of a sheet
// (its own widths), less one: the line length of range justification; -1
// for a sheet without a view position.
int JustifyWidth(int sheet, int firstColumn, int lastColumn);

// ---------------------------------------------------------------- switches
// Host services 92, 93, 96-99 and 135.
void ViewFlagsSetA();
void ViewFlagsSetB();
int ViewFlagTakeBits(uint8_t bits);
// LayerOptionsSet: bits of the layer's option byte (bit 4: key prompts in
// mode 111).
void LayerOptionsSet(uint8_t bits);
// PanelDisplayOff: while the panel and status hooks are the default ones,
// paints what is owed and empties both (kept to be put back); with
// clearPrompt the prompt counts as cleared. PanelDisplayOn puts them back.
void PanelDisplayOn();
void PanelDisplayOff(int clearPrompt);
int PanelDisplayOffGet();
int DisplayFrozenGet();
// The layer's panel flags.
constexpr uint8_t kPanelOff = 0x01, kPanelPromptCleared = 0x02, kPanelFrozenSaved = 0x20,
                  kPanelOffSaved = 0x40;
uint8_t PanelFlags();
uint8_t PanelPromptState();
// HookReplaceOnce: installs a display hook in a slot unless a replacement
// made this way is in force (9487) or the slot refuses (its message);
// HookReplaceEnd puts that slot back.
using LayerHook = uint32_t (*)(uint32_t value);
int HookReplaceOnce(uint16_t slot, LayerHook routine);
void HookReplaceEnd();
void RedisplayHookOff(uint16_t slot);
// HookEmptyTest: 1 when the hook of kind 1 (panel), 2 or 7 (the full-screen
// routine) or 4 (status) is empty; other kinds 0.
int HookEmptyTest(int kind);
// FullScreenRoutineSet: the routine becomes the full-screen display routine
// (hooks 2, 1 and 4 kept, the other two empty).
int FullScreenRoutineSet(LayerHook routine);
// ScreenResetHook: puts back the hooks named by the flags.
void ScreenResetHook(uint16_t flags);

// ---------------------------------------------------------------- layer
// LayerSuppressSet: painting suppressed (bit 0 of the layer state); answers
// the old setting.
int LayerSuppressSet(int on);
int LayerSuppressed();
void LayerRecalcDoneClear();
void LayerMacroRunningSet(int on);
// LayerSuppressedModeSet: a mode indicator by its mode code, painting
// suppressed meanwhile.
void LayerSuppressedModeSet(int16_t code);
// ---------------------------------------------------------------- colours
// The display colours (palette indices): what the painter, the frame and the
// grid take for the sheet, its text, lines and shadows.
struct DisplayColours {
  uint8_t sheetBackground;   // 15
  uint8_t defaultText;       // 255
  uint8_t frameFill;         // 95
  uint8_t lineColour;        // 255 (option 897)
  uint8_t secondLine;        // 255 (option 898)
  uint8_t shadow;            // 255 (option 899)
  uint8_t frameText;         // 255
  uint8_t unprotected;       // 168: cells whose protection bit is clear
  uint8_t grid;              // the layer's grid colour (ColourDefaultsFix)
};
DisplayColours& DisplayColoursGet();
// DisplayColoursReset: the built-in values.
void DisplayColoursReset();
// SystemColoursTake: with the Windows colours in use (use_windows_colors),
// the Windows text and window colours become the text and background.
void SystemColoursTake();
// ColourDefaultsFix: the text never equals the background (15 when the
// background is -1 and the text 255; 255 when both are equal); the grid
// colour becomes 15, or 255 without a grid or on a monochrome display, its
// high nibble flipped when it equals the text colour.
void ColourDefaultsFix();
// DisplayLineColourSet: options 897-899 (line, second line, shadow colour);
// the windows are refreshed. 0, or 1 for another property.
int DisplayLineColourSet(uint16_t property, uint8_t value);

// ---------------------------------------------------------------- output
// The output record of a print or preview job as this layer reads it: the
// routine the job's output runs through and the flag it keeps while busy.
struct OutputRecord {
  int (*routine)(OutputRecord* record, uint16_t value);
  uint8_t busy;
};
// OutputRoutineWrap: the record's routine is wrapped so that the layer's
// output-pending mark is cleared before each call; the wrap follows a new
// record or a routine the job set anew. No effect without a record.
void OutputRoutineWrap();
// OutputBusyWait: calls the record's routine with the value until the busy
// flag clears (each call lets the job work); a routine that answers
// non-zero ends the wait, as does a missing record or routine.
void OutputBusyWait(uint16_t value);
// The layer's output-pending mark (set while output waits for its routine).
void OutputPendingSet(int on);
int OutputPending();

// DisplayLayerOpen: keeps the output record, installs the sheet painter,
// reads the display settings and asks for the display records of every open
// file; the layer is then ready. Always 0.
int DisplayLayerOpen(void* outputRecord);
// The sheet mouse-event handler the layer's start installs (null before
// and after a reset): the event word, a word it ignores, the mode and the
// point.
using SheetMouseHandler = void (*)(uint16_t event, uint16_t spare, int mode, int16_t x, int16_t y);
void SheetMouseEvent(uint16_t event, uint16_t spare, int mode, int16_t x, int16_t y);
SheetMouseHandler LayerMouseHandler();
// The classic panel's character cell as the layer's start found it.
struct PanelCellSize {
  int16_t width, height;
};
PanelCellSize LayerPanelCellSize();
// DisplayServicesRegister: the display's routines into the host-service
// table (433-436, 1151, 1157, 1181, 1182; 92, 93, 96-99, 135; 82, 205, 225,
// 228, 235, 330, 331, 419, 447; 81, 84, 349, 1002), at start-up.
void DisplayServicesRegister();
// WorkServicesRegister: the working sheet's, the indicators', the tones'
// and the display options' (193, 355, 361, 362, 364, 627); with the rest.
void WorkServicesRegister();
// DisplayLayerReset: the default painter again, the layer's state cleared.
void DisplayLayerReset();
int DisplayLayerReady();
void* DisplayOutputRecord();
// DisplayOutputRecordSet: a new output record (null: none); its routine is
// wrapped at once.
void DisplayOutputRecordSet(void* record);
// The sheet display routine the layer runs (the default painter unless one
// was installed).
using SheetPainter = uint32_t (*)(uint32_t value);
SheetPainter LayerPainter();
void LayerPainterSet(SheetPainter painter);
// PainterResetError: the default painter again as the layer's sheet
// display routine, then the message shown at once.
void PainterResetError(uint16_t message);
// PainterRunSaved: a painter other than the default one, run again with the
// panel flags while the layer is ready; its busy byte is kept.
void PainterRunSaved();
uint8_t& PainterBusyByte();
// The layer's second hook: SecondHookRun hands a request whose low word is
// 0 on (its high word) and answers 1, else 0.
void SecondHookSet(LayerHook hook);
int SecondHookRun(uint32_t request);
// The layer's own panel menu: LayerMenuRun runs it (the menu counts as up
// without a choice meanwhile) and keeps the choice, which LayerMenuChoice
// answers (1) until LayerMenuEnd.
struct PanelMenuItem;
int LayerMenuRun(const PanelMenuItem* menu);
int LayerMenuChoice(int* out);
void LayerMenuEnd();
// CursorObjectRestore: window service 4 puts back the saved GDI object of
// the frame or the sheet window.
void CursorObjectRestore(uint16_t which);
// CellTextCapture: the cell's text (as CellShownText) written at *cursor
// (before end, advanced, terminated) with its sheet as the working sheet
// meanwhile; the characters written, 0 when the sheet cannot be worked on.
int CellTextCapture(CellAddr cell, char** cursor, const char* end);
// CellFormulaTextCut: the formula text of a cell of the working sheet in at
// most `length` bytes; null for a cell without one.
char* CellFormulaTextCut(int row, int column, char* buffer, int length);
