// The control panel's edit line: the dialog-manager control (class 46) that
// collects every cell entry and every edit of a cell's contents, decides
// between label, value and edit mode, takes the keys of a run step and hands
// the finished text to the current context; and the edit control's data
// (class 12) that keeps its text, caret and selection.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "celltypes.h"
#include "dlgmgr.h"

// ---------------------------------------------------------------- class 12
// The edit control's data. The shown text is in the Windows character set,
// the stored text the same text in the program's own; positions are in the
// shown text.
struct EditData {
  uint16_t maxChars;        // limit of the shown text
  uint16_t maxBytes;        // limit of the stored text: 3 x maxChars + 1
  uint16_t shownCapacity;
  uint16_t shownLength;
  uint16_t anchor;
  uint16_t caret;
  char* shown;
  uint8_t mode;             // kEditMode*; bit 7 overtype
  uint8_t savedMode;        // the mode indicator to restore, 255 none
  char* stored;
  uint16_t storedCapacity;
  uint16_t storedLength;
  uint16_t step, minimum, maximum;
  uint16_t attachedShown;
  uint16_t attachedCount;
  HWND attached[3];
};

// A text handed to 2080, 2082 and 2083: either part may be missing (null);
// it is then converted from the other.
struct EditTextRecord {
  const char* shown;
  uint16_t shownLength;
  const char* stored;
  uint16_t storedLength;
};

constexpr uint8_t kClassEdit = 12;
// The range fields: an edit control whose text is a range (50), or a list
// of ranges (56), that may be pointed at in the worksheet.
constexpr uint8_t kClassRangeEdit = 50, kClassRangeEditList = 56;
constexpr uint8_t kEditOvertype = 0x80;
constexpr uint16_t kEditDefaultChars = 512;
constexpr uint16_t kEditInitialShown = 128;
constexpr uint16_t kEditLongChars = 24832;
constexpr int32_t kEditTooLong = -23, kEditNoMemory = -1;

// Messages of class 12 that the edit line sends on.
enum : uint16_t {
  kEditSetText = 12, kEditGetText = 13, kEditGetLength = 14, kEditClear = 771, kEditGetSel = 1024,
  kEditSetSel = 1025, kEditReplaceSel = 1042, kEditLimit = 1045, kEditDeleteToEnd = 2056, kEditSetRecord = 2080,
  kEditReplaceRecord = 2082, kEditSelectAllReplace = 2083, kEditStoredLength = 2170,
};

// The class procedure of the edit control. The program keeps the text and
// edits it key by key from run steps; a dialog's edit control (class 12
// itself) shows it in its "Gimedit" window, whose keys come back to the
// program as key codes. The edit line hands its messages through the class
// with data of its own and no window.
constexpr const char* kGimeditClass = "Gimedit";
// GimeditRegister: the window class, once (0, or -500 with message 9469
// set); GimeditUnregister undoes it.
int32_t GimeditRegister(HINSTANCE instance);
void GimeditUnregister(HINSTANCE instance);
int32_t EditClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                      LPARAM lParam);
int32_t RangeEditClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam);
// RangeFieldFocused: 1 while a dialog's range field has the focus.
int RangeFieldFocused();
// PointFieldRequest: the range field that the edit line's next 2078 points
// for (its run step answers 9 to begin it).
void PointFieldRequest(DlgControl* field);
// EditDataCreate / EditDataDestroy: the buffers of `data` (limit in
// characters, initial size of the shown buffer). 0 or -1.
int32_t EditDataCreate(EditData* data, uint16_t limit, uint16_t initial);
void EditDataDestroy(EditData* data);
// EditDataReplace: the selection replaced by `text` (Windows characters);
// 0, -23 beyond the limit (nothing changed) or -1.
int32_t EditDataReplace(EditData* data, const char* text, uint16_t length);
// EditDataKey: one key of the edit control (translated character, key code).
int32_t EditDataKey(EditData* data, uint16_t character, uint32_t key);
// The stored byte offset of a shown position and back.
uint16_t EditStoredOffset(const EditData* data, uint16_t shownPosition);
// EditDataSpin: Up (up non-zero) or Down on a number field: the text read
// as an integer changes by the step; a result outside the minimum and
// maximum is refused (1, nothing changed) unless the old value was
// already outside, when it is clamped. The number is set as the text and
// selected whole; 0, or an edit failure.
int32_t EditDataSpin(EditData* data, int up);
// The clipboard keys of a dialog's edit control: the selection (or the
// character at the caret) copied as text (-18 when the clipboard fails),
// copied and deleted, or the clipboard's text (at most 1,024 bytes, cut
// at its first control character in a single-line field) in place of the
// selection (-21 when its conversion fails).
constexpr int32_t kEditClipboardFailed = -18, kEditConvertFailed = -21;
constexpr uint16_t kEditPasteMost = 1024;
int32_t EditDataCopy(const EditData* data, HWND owner);
int32_t EditDataCut(EditData* data, HWND owner);
int32_t EditDataPaste(EditData* data, HWND owner, bool singleLine);
uint16_t EditShownPosition(const EditData* data, uint16_t storedOffset);

// ---------------------------------------------------------------- class 46
// Entry modes (the mode byte of EditData while an entry is open).
constexpr uint8_t kEntryEdit = 1, kEntryLabel = 2, kEntryValue = 4;
constexpr uint8_t kEntryRefMayStart = 0x08, kEntryPointing = 0x10;
// The mode indicators the edit line shows.
constexpr uint16_t kIndicatorLabel = 2, kIndicatorValue = 4, kIndicatorPoint = 5, kIndicatorEdit = 6;

// Messages of class 46.
enum : uint16_t {
  kEditLineCreate = 2058, kEditLineAsk2094 = 2094, kEditLineText = 2088, kEditLineRefresh = 2093,
  kEditLineButton = 2108, kEditLineOwnsWindow = 2109, kEditLineRefuseClick = 2129, kEditLineFinish = 2138,
  kEditLineRefQuery = 2167, kEditLineSelectBack = 2163,
};
// A flag of 2059: the entry begins in edit mode with the text in lParam in
// place of the cell's contents (an @function chosen at ready).
constexpr uint16_t kEditBeginText = 0x0800;

constexpr uint16_t kEditLineLimit = 512;
constexpr uint16_t kEditLineSaveBytes = 513;
constexpr int kPointingTextBytes = 210;
constexpr uint16_t kMsgEntryProtected = 9284;
constexpr uint16_t kMsgPanelWindow = 9469;
constexpr int32_t kEditLineConvertFailed = 65515;
constexpr int32_t kEditLineNoWindow = 65519;
// The operator sets that decide where a reference may begin at the caret:
// the characters before it and after it.
constexpr uint16_t kTextRefBefore = 4869, kTextRefAfter = 4870;
// Entry macro keyword and the text it is recorded with.
constexpr uint16_t kKeywordEntry = 3793;
constexpr uint16_t kEventEntryEnded = 0;

// One view of the text (view 0 the contents line, view 1 the in-cell
// window).
struct EditLineView {
  uint16_t index;
  HWND window;
  uint8_t flags;            // kView* below
  uint16_t options;         // 21 view 0, 34 view 1
  uint32_t style;
  uint16_t ownFont;
  HFONT font;
  HFONT previousFont;
  int16_t rect[4];
  int16_t formatRect[4];
  int16_t minWidth, lineHeight, width, height;
  int16_t hBorder, vBorder;
  int16_t lineCount;
  HBRUSH brush;
  uint32_t textColour;
  uint16_t word;
  HWND frame;
  uint16_t rangeFrame;
  void* rangeBounds;
};
constexpr uint8_t kViewPlaced = 0x01, kViewUsable = 0x02, kViewGrown = 0x04, kViewRightEdge = 0x10, kViewWrite = 0x20;

// The control's private data.
struct EditLineState {
  EditData data;
  uint16_t state;           // kLine* below
  uint8_t pointing;
  uint8_t pointing2;
  DlgControl* dialogControl;
  struct {
    int16_t result;
    uint16_t key;
    void* reference;
    uint8_t range[8];
    uint16_t word;
  } pointResult;
  char* savedShown;
  uint16_t savedShownLength;
  char* savedStored;
  uint16_t savedStoredLength;
  uint16_t savedAnchor, savedCaret;
  uint16_t saveHeld;
  uint16_t moveChainSet;
  void* moveChain;
  uint16_t topic;
  char* pendingText;
  uint16_t viewCount;
  EditLineView* currentView;
  EditLineView views[2];
  CellAddr entryCell;
  uint16_t redisplay;
  uint8_t savedView[8];
  uint16_t pointRange;
};
constexpr uint16_t kLineOpen = 0x0001, kLineInput = 0x0002, kLineNoContents = 0x0004, kLineTyped = 0x0010,
                   kLinePointBegun = 0x0020, kLinePointF4 = 0x0040, kLineDialogPoint = 0x0080,
                   kLineClicked = 0x1000, kLinePanelEnabled = 0x2000, kLineKeyHandedBack = 0x8000;

int32_t EditLineClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam);
// The edit line's state (null before 2028 or without a control).
EditLineState* EditLineStateOf(DlgControl* control);
// EditLineControlMake: the frame's edit-line control from the panel
// definition of the resource module, made the run loop's edit line and
// given its data and contents-line window (parent). 0 or an error.
constexpr uint16_t kPanelDefinition = 1301;
int32_t EditLineControlMake(HWND parent);
void EditLineControlFree();

// Services for the control panel and the rest of the chrome.
HWND PanelEditWindowCreate(HWND parent);
void EditLineFontSet(HWND window, HFONT font);
void EditLineFontRestore(HWND window);
uint16_t PointTriggerKey(uint16_t key);
int EntryStartsLabel(uint16_t character);
// The indicator the edit line shows for its state (0 without an entry).
uint16_t EditLineIndicator(const EditLineState* state);
// The window classes "panel_edit" and "GIMPanelICEFrame".
int32_t EditLineClassesRegister(HINSTANCE instance);
void EditLineClassesUnregister(HINSTANCE instance);
// The entry that a context's procedure gets with message 7: the stored
// text, and the caret position in, the place of an error out.
struct EditLineEntryBlock {
  const char* text;
  int16_t result;
};
constexpr uint16_t kContextMsgEntry = 7;
// The recorded form of an entry: the text with every '"' doubled, so that
// a typed quote cannot close the argument (at most `size` bytes).
void EntryMacroText(const char* text, char* out, int size);
// PointModeEnter: pointing from the edit line; *started 1 when it runs.
// Flags: 1 read one event when it does not start, 2 a dialog field's
// selected text is the start, 0x10 from a button, 0x20 the multiple
// selection cleared, 0x100 no check of the corners, 0x200 the pointer
// back afterwards, 0x800 the range stretched from its start. `initial`
// (Windows characters) is the text the pointed reference replaces, read as
// the range to start from. 0 or the error (reported).
int32_t PointModeEnter(DlgControl* control, EditLineState* state, int* started, uint16_t flags, const char* initial);
// The in-cell window (view 1) over the cell being edited.
// InCellEditOpen: its frame and edit windows, made with the cell's font,
// colours and alignment; 0, 9469 (a window could not be made), -4 (no text
// metrics) or 65515 (the cell's text not convertible). Without a worksheet
// window nothing is made and 0 answered.
int32_t InCellEditOpen(DlgControl* control, EditLineState* state);
// InCellEditPlace: places the window over the sheet at its first call and
// widens it (and its range frame) when the text has grown; with closing
// the range frame goes and the window is closed. 1 when something changed.
int InCellEditPlace(DlgControl* control, EditLineState* state, EditLineView* view, int closing);
// InCellEditGrow: the view's height by its number of text lines (reset:
// one line); a window of more lines gets a border. 1 when the size changed.
int InCellEditGrow(DlgControl* control, EditLineState* state, EditLineView* view, int reset);
// InCellEditClose: the windows destroyed, the cell's font and brush given
// up, the covered cells painted again.
void InCellEditClose(DlgControl* control, EditLineState* state);
