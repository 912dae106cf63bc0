// The worksheet windows: the current view and its position tables, the
// window classes and procedures of a worksheet window, the MDI window
// services 500-508, the pane layout and the command-run state tests.
#pragma once

#include <win/wintypes.h>
#include "msgnum.h"

#include <cstdint>

#include "celltypes.h"
#include "viewkeys.h"
#include "viewrec.h"

// ------------------------------------------------------------ view records
// The current view: one live copy, swapped with a window's own record when
// another window becomes active or is painted while inactive.
extern WindowViewRec g_currentView;
// The position tables: sheet -> record, the main table and the table of
// the second pane of a two-pane window.
extern SheetViewPos** g_positionTableMain;
extern SheetViewPos** g_positionTableSecond;

// The fixed data shared with the open-window records.
struct ViewFixedData {
  uint16_t windowLimit;        // 16 under Windows 3.00, 32 after
  uint16_t windowCount;        // open worksheet windows
  uint16_t lastFileId;         // the file of the window last created
  uint16_t panelStyle;         // 1 normal, 2 classic panel; 0 before start-up ends
  uint16_t classicShow;
  uint8_t creating;            // set while service 500 makes a worksheet window
  uint8_t startupCreation;     // set while the first window is made
  uint32_t sheetStyle;         // stored worksheet window style
  uint32_t transcriptStyle;
  uint16_t defaultTitle;       // message of the default title
};
extern ViewFixedData g_viewFixed;

constexpr int kWindowLimit30 = 16;
constexpr int kWindowLimit = 32;
constexpr uint16_t kMsgOutOfMemory = msg::kOutOfMemory;
constexpr uint16_t kMsgTooManyWindows = 9498;
constexpr uint16_t kMsgDefaultTitle = 3387;

SheetViewPos* CurrentPositionSelect();
SheetViewPos* PanePositionSelect(int pane);
SheetViewPos* SheetPositionSelect(int sheet, int second);
SheetViewPos* SheetViewSelect(int sheet);
SheetViewPos** SheetPositionSlot(int second, int sheet);
// PositionRecordShared: 1 when a slot of either table other than the one
// named holds the record (the sheets of a file in group mode share one).
int PositionRecordShared(const SheetViewPos* record, int second, int sheet);
SheetViewPos* CurrentPositionRecord();   // handle slot 3
SheetViewPos* DefaultPositionRecord();   // selected where a pane shows no sheet
CellAddr CellPointerAddress();
// ViewChangedMark: the current view's panes and tabs are laid out again.
void ViewChangedMark();
// The find display of find mode: entered and left with the find indicator;
// FindDisplayShow highlights the record row from its first cell across
// `columns` columns and moves the cell pointer into it.
constexpr uint16_t kModeFind = 8;
struct FindDisplayState {
  uint16_t active;
  CellAddr start;      // the shown record's first cell
  uint16_t columns;
};
void FindDisplayEnter();
void FindDisplayLeave();
void FindDisplayShow(CellAddr rowStart, uint16_t columns);
const FindDisplayState& FindDisplayCurrent();
int CurrentSheet();
int CurrentPaneIndex();
int CurrentPaneInfo(int* index);
int PaneLayoutKind();
int WindowPaneSheet(WindowRec* window, int pane);
void WindowSheetRange(WindowRec* window, int* first, int* last);
// WindowRangesEnum: fn with each range that an open worksheet window
// shows (every sheet its panes show, whole); a non-zero answer stops the
// walk and is answered.
struct RangeDesc;
using WindowRangeFn = int (*)(const RangeDesc* range, void* data);
int WindowRangesEnum(WindowRangeFn fn, void* data);
int SheetHiddenTest(int sheet);
// CellCheckVisible: 0 when the cell pointer may rest on the cell; 9490 on a
// hidden sheet other than the current one, 9233 in a hidden column, unless
// the view allows hidden parts for the time being.
constexpr uint16_t kMsgColumnHidden = 9233, kMsgSheetHidden = 9490;
int CellCheckVisible(CellAddr a);
// FindHighlightSet: marks `length` bytes of the cell pointer's cell text
// from `offset` as the found text; (0, 0) removes the mark.
struct FindMark {
  uint16_t offset;
  uint16_t length;
};
void FindHighlightSet(uint16_t offset, uint16_t length);
FindMark FindHighlightGet();
// ViewFlag20Get: 1 while the map view is on (bit 0x20 of the view's second
// flag byte): hidden sheets are not skipped, and every column counts as
// width 2 in text layout.
int ViewFlag20Get();
void ViewPositionSave(ViewPosSaved* out);
// ViewPositionRestore: the top-left and pointer cells of a saved position
// back into every pane that still shows the sheet it was saved on, and the
// current pane; the view is laid out again.
void ViewPositionRestore(const ViewPosSaved* kept);
// Working on another window's view: ViewWindowSwapIn keeps the current view
// in `saved` and copies the window's own record in; ViewWindowSwapOut writes
// the (changed) view back into the window's record and puts `saved` back.
// Both do nothing for the current window or a window without a view.
int ViewWindowSwapIn(WindowRec* window, WindowViewRec* saved);
void ViewWindowSwapOut(WindowRec* window, const WindowViewRec* saved);

// WindowRowRoutine: the window layer's work for one row that the attribute
// store marked (row flag bit 4); mode 1.
int WindowRowRoutine(int mode, unsigned row);

void PaneColumnsSet(int pane, int left, int width);
void PaneRowsSet(int pane, int top, int height);
void PaneFullSet(int pane);
void PaneColumnsFit(int pane);
// WholeColumnsCount: the count in the low word, the allowance in the high.
uint32_t WholeColumnsCount(int left, int width, int partial);
void PointerIntoView(int pane);
void CurrentPointerIntoView();
uint32_t ViewScrollRecorded(int columns, int rows);

uint32_t SheetViewRequest(uint16_t request, uint16_t value, void* arg);   // host service 338
// Requests of SheetViewRequest: the control-panel style word set (its old
// value answered) and read.
constexpr uint16_t kViewPanelStyleSet = 4, kViewPanelStyleGet = 23;

int ViewTablesInit();
void ViewTablesEnd();
int SheetWindowLimitAndFirst();
// SheetWindowCreate: the record, or null with the message in *error.
WindowRec* SheetWindowCreate(const char* title, int fileId, uint16_t* error);
int SheetPositionCreate(SheetViewPos** entry);
void PositionRecordReset();
int ViewFileInit();
void CurrentViewReset();
int FirstWorksheetWindow();

// --------------------------------------------------- windows and classes
int SheetClassesRegister();
// SheetClassesUnregister: true when every registered class went.
bool SheetClassesUnregister();
LRESULT SheetWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SheetAreaWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SplitWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SheetScrollBarWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The system scroll-bar procedure that "VLXWScrollBar" passes messages on to.
void SheetScrollBarSystemProcSet(WNDPROC proc);
int SheetWindowChildrenCreate(WindowRec* record);
void SheetWindowChildrenFree(WindowRec* record);
void SheetWindowLayout(WindowRec* record, int height, int width, int invalidate, int full);
void CurrentWindowRelayout(int invalidate);
int ScrollBarsShowSet(int shown);
int SheetTabStateSet(int shown);
uint32_t WindowSplitOffset(WindowRec* record, int kind);
void CurrentWindowSet(WindowRec* record);
WindowRec* CurrentWorksheetWindow();
int ScrollBarIndex(WindowRec* record, HWND bar, UINT msg);
constexpr UINT kMsgMayScroll = 2094;

// The tab strip's height (the tab metrics), shared with the tab strips.
int TabStripHeight();

// ------------------------------------------------------ MDI window services
WindowRec* WindowServiceCreate(const WindowCreateRequest* request);
int WindowServiceDestroy(WindowRec* record);
int WindowServiceSelect(WindowRec* record, uint16_t flags);
WindowRec* WindowServiceActive();
int WindowServiceCount();
WindowRec* WindowServiceNext(WindowRec* record);
void* WindowServiceViewPart(WindowRec* record);
struct WindowTitlePair {
  WindowRec* record;
  char* text;
};
int WindowTitleGet(WindowTitlePair* pair);
int WindowTitleSet(WindowTitlePair* pair);
// CurrentWindowTitleSet: the title of the worksheet window of the file
// (flag 1: the file is held in memory).
void CurrentWindowTitleSet(const char* title, int16_t file, uint16_t flag);
HWND WindowByChildId(uint16_t id);
// WindowServicesEnd: frees the records of windows that went with the frame.
void WindowServicesEnd();
// Messages to the MDI client.
struct MDICREATESTRUCT;
HWND MdiCreate(MDICREATESTRUCT* data);
void MdiDestroy(HWND window);
void MdiActivate(HWND window);
void MdiRestore(HWND window);
void MdiMaximize(HWND window);
uint32_t MdiActiveWindow();   // the active child, its maximized flag in the high word
// The entry of UiService for codes 500-508.
uintptr_t MdiWindowService(uint16_t code, uint16_t value, void* arg);

// ------------------------------------------------------- window commands
// The current window split at the cell pointer one above the other or side
// by side, three sheets in perspective, back to one pane; 0 or a message.
int WindowSplitHorizontal();   // host service 198
int WindowSplitVertical();     // 199
int WindowPerspective();       // 200
int WindowSplitClear();        // 197
// SheetDefaultColWidthSet: the default column width of the sheet, taken by
// every column without its own width; 0 or a message (host service 117).
int SheetDefaultColWidthSet(int sheet, int width);

// ------------------------------------------------------------ pane layout
extern PaneMetrics g_paneLayoutMetrics;
PaneDrawRec* PaneDrawRecords();   // four records
int PaneLayoutCompute(int n);
void PaneFullLayout();
void PaneColumnsAdjust(int shift, int widthDelta);
void PaneRowsAdjust(int shift, int heightDelta);
void PerspectiveLayout();
int PaneLayoutRestore(const uint8_t* block, int firstSheet, int clearFirst);
void PaneSyncApply();
void PaneSyncOne(int pointerColumn, int pointerRow, int pane, int topRow, int leftColumn);
void PaneSplitClear();
void PaneZoomSet(int on);
// PaneClipSet: the drawing's clip becomes the cell area of the pane laid out
// last, cut down to the window's pending update rectangle unless the whole
// pane is to be repainted (the view changed or a full repaint is pending).
void PaneClipSet();
// RepaintFullRequest: the next paint draws every pane whole, whatever the
// pending update rectangle; RepaintFullPending answers it until that paint.
void RepaintFullRequest();
int RepaintFullPending();
void RepaintFullDone();

// The units of the current window's zoom, recomputed by every pane layout.
struct ZoomUnits {
  int16_t rowUnit;          // device units per 100 points
  int16_t horizontalUnit;   // zoom x horizontal dpi / 1000
  int16_t defaultFontSize;  // points
  int16_t referenceSize;    // 120
  int16_t columnUnit;       // device units per character of column width
  int16_t halfColumnUnit;   // the larger half
  int16_t fivePoints;       // 5 points in device units
};
constexpr int16_t kZoomReferenceSize = 120;
constexpr int16_t kZoomDefaultFontSize = 10;
// ZoomUnitsCompute: the units from the window's zoom, the screen's logical
// dots per inch and the format set's fonts; the column unit is the window
// font's character width, or that width scaled by zoom and default font
// size while column widths follow the font. The row-height conversion is
// started afresh.
void ZoomUnitsCompute();
const ZoomUnits& ZoomUnitsGet();
// The screen option that scales column widths with the default font size.
void ZoomColumnsFollowFontSet(bool on);
bool ZoomColumnsFollowFont();

// ------------------------------------------------ command-run state tests
int CommandRunStateTest();
int CommandRunTarget();
int CommandPendingTarget();
int InteractiveReadyTest();
int ReadyOrRunningTest();
int RecorderFlagsGet();
int InteractiveStepTest();
void* SavedCommandContextTop();
void CommandRunFinish();
int CommandRecalcFlush();
int AddressInFileTest(int fileId, CellAddr address);
void CommandAddressesAdjust();
// SelectionUpdatePending: runs the deferred update of the current selection
// after references were adjusted.
void SelectionUpdatePending();
void CommandFileCloseCheck(int fileId);
int AutoMacroStart();
int MessageIdsSort(int count, uint16_t* array, uint16_t base);
void AttrBlockClear(void* record, void* mask);
void StyleChangeClear(void* record, void* mask);

// ---------------------------------------------- shared with the open windows
// The open-window table: one slot per open worksheet file (0xFFFF free).
struct OpenWindowSlot {
  uint16_t fileId;
  WindowRec* window;
};
constexpr int kOpenWindowSlots = 32;
extern OpenWindowSlot OpenWindowTable[kOpenWindowSlots];
extern int16_t g_currentWindowFileId;
// The hidden-sheets set (the column-set layout, one bit per sheet).
extern ColumnSet g_hiddenSheets;
// The limit of worksheet windows for a Windows version word.
int WindowLimitFromVersion(uint16_t version);
// WindowTextGrid: the window's client area in text cells of its font.
void WindowTextGrid(WindowRec* record, int* rows, int* columns);
// TextGridClamp: rows not above the control panel become panel lines + 6;
// fewer than 9 columns count as 10.
void TextGridClamp(int panelLines, int* rows, int* columns);
// The character cell of the window font before any window exists.
void ViewMetricsDefault();

// The record of an MDI child window (kept for the window's extra long 4,
// which holds a 32-bit token of it); null detaches.
void WindowRecAttach(HWND window, WindowRec* record);
WindowRec* WindowRecOf(HWND window);
// The window context that service 500 hands to the kind-1 window it makes.
void* WindowServicePendingContext();
// The worksheet-window-active word; the child last pressed with the left button.
int WorksheetWindowActiveWord();
HWND LastChildClick();
// The display options and the selection head of a new window's record.
void ViewOptionsInit(WorksheetViewRecord* record);
void ViewOptionsFree(WorksheetViewRecord* record);
// The tab metrics: strip height and the side of the tab-scroll button.
int TabButtonSide();

// The window part of a record (service 506).
struct WindowViewPart {
  uint8_t* kind;
  uint16_t* active;
  uint16_t* minimized;
  void* view;
};

// ------------------------------------------------------ open worksheet windows
// The open windows' size, activation, scroll and destroy routines.
int WorksheetWindowSize(WindowRec* record);
int WorksheetWindowActivation(WindowRec* record);
int WorksheetWindowScroll(WindowRec* record);
int WorksheetWindowDestroy(WindowRec* record);
// The slot of a file's window (-1 none) and its record (null none).
int WindowSlotOfFile(int fileId);
WindowRec* SheetWindowByFile(int16_t fileId);
int WindowFileId();
int PaneCountGet();
void WindowActivateByFile(int fileId);
void WindowSelectByFile(int fileId);
// WindowCloseRec: 0, or 9218 when the window could not be destroyed (its
// slot is kept then).
int WindowCloseRec(WindowRec* record, int fileId);
int WindowCloseActive();
int WindowCloseByFile(int fileId);
int WindowsCloseAllButCurrent();
void WorksheetWindowReactivate();
void WindowTitleFromFile(int fileId);
int WindowTitleSetByFile(int fileId, const char* text);   // host service 1187
const char* FileTitleText(int fileId);
int FileWindowTitleGet(int fileId, char* buffer, int size);
// DisplayThawWindows / DisplayFreezeWindows: the window count. Host
// services 94 and 95 are WindowsDisplayThaw and WindowsDisplayFreeze below.
int DisplayThawWindows(int notify);
int DisplayFreezeWindows(int redisplayFirst);
void WindowsPendingClear();
void WindowsPendingSet();
int WindowsShiftSheets(int firstSheet, int delta, int includeCurrent);
// SheetsInsertedView: sheets inserted into a file (the command): the
// position records and every other window's sheets move up with them.
// FileSheetsAppendedView: a new or opened file's sheets came in at first;
// every window's sheets from there on move up, the current one's too.
// Both are recorded for undo, whose replay takes the sheets' records and
// the windows' sheet numbers back (and closes the new file's window).
int SheetsInsertedView(int position, int count, int after);
int FileSheetsAppendedView(int first, int count);
// SheetRecordsDelete: the position records of a sheet run go (handed to
// the undo journal) and the later sheets' records move down; the
// workspace keeps sheet 0's slot. 0 or the journal's error.
int SheetRecordsDelete(int first, int count, int keep);
// SheetsDeletedView: sheets deleted from a file: the current window's
// panes on them move to a neighbouring sheet of the file (direction 0:
// the one before unless the run starts the file; 1: the one after unless
// it ends it), the later sheets of every window move down. *step is the
// current pane's sheet step (10000 none). SheetsDeletedPanes applies a
// step to the current pane.
int SheetsDeletedView(int first, int count, int direction, int noRelayout, int* step);
void SheetsDeletedPanes(int step);
// FileSheetsRemovedView: a file's sheets left with the file (closed, or
// not come in after all), its window already gone: every other window's
// sheets after the run move down, the current one's too.
int FileSheetsRemovedView(int first, int count);
// SheetViewPosReset: the sheets' position records as new (recorded for
// undo). WorkspaceViewReset: the whole workspace starts again: one window
// of one pane on sheet 0 (file 0), every sheet shown, the position records
// of every sheet after 0 dropped and sheet 0's as new.
int SheetViewPosReset(int first, int count);
int WorkspaceViewReset();
// VisiblePanesWalk: the window count low, the routine's last answer high.
struct RangeBounds;
uint32_t VisiblePanesWalk(int (*routine)(int sheet, const RangeBounds* range));
void ViewFullRefresh();                                    // host service 83
// The line steps of the current scroll; ScrollEndedFlag (panellines.h)
// holds from the end of a scroll to its next line step.
int ScrollLineSteps();
void WindowResizeSuspend();
void WindowResizeResume();
void ViewRectGet(RECT* rect);                              // host service 396
void ViewRectFull(RECT* rect);
void ViewStateRecompute();

// ---------------------------------- services of other view Parts (by name)
// OtherWindowsRepaint: every inactive window with a pane on a changed sheet
// painted again (its view swapped in and out).
void OtherWindowsRepaint();
// The view defaults applied to a window gaining or losing activation.
struct WorksheetViewRecord;
void ViewActivate(WindowRec* record, int sheet, WorksheetViewRecord* view);
// The tab strips' chained blocks of one strip, freed.
void TabStripBlocksFree(TabStripRec* strip);
// The multi-range selection: its sheets renumbered, and cleared.
struct MultiRangeSel;
void SelectionSheetsShift(MultiRangeSel* selection, int firstSheet, int delta);
void SelectionClearEntry();
// The display layer's pending painter.
void DisplayPendingPaint();
// Cell-pointer movement by screens: rows (n screens down, negative up) and
// columns (a screen right for n > 0, else left).
int PageMove(int n);
int BigColumnMove(int n);
// The tab strips: notification (host service 1117) and their procedure.
uint32_t WorksheetTabsNotify(uint16_t flags, int sheetA, int sheetB);
LRESULT TabWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The redisplay task's hooks, the display-state bytes and the status hook.
uint32_t ViewRedisplayHooks();
uint8_t* DisplayStateBytes();
void StatusHookRun();
void DisplayHooksInstallDefault();
void FileIndicatorsUpdate(int fileId);
uint16_t ModeIndicatorGet();
void ModeCursorShow();                       // the program's current cursor again
HCURSOR* ModeCursorTable();                  // 14 entries
int PaletteCustomTest();
// Cell-pointer movement: the view scroll, its settling, the first column
// of a span that ends at a column, the title bounds. ViewColumnsScroll and
// ViewRowsScroll move the left column or the top row alone (ViewScrollBy is
// the two), pulling the pointer along unless the view is kept.
uint32_t ViewScrollBy(int columns, int rows);
void ViewColumnsScroll(int columns);
void ViewRowsScroll(int rows);
void ViewScrollSettle();
int SpanStartEndingAt(int column, int width);
void TitleBoundsRecompute();
void PainterDefaultsInstall();
// Titles of a pane's sheet laid out into its areas.
void TitleColumnsLayout(int pane);
void TitleRowsLayout(int pane);
// The undo replay of view changes (kind 4).
void ViewUndoReplayInstall();
constexpr int16_t kUndoKindView = 4;
// The map view's three symbols.
void MapViewSymbolsLoad();
// The worksheet-file view records (requests 9, 10 and 21 of the view entry).
int32_t WindowFileViewService(uint16_t request, uint16_t value, void* arg);
// The mouse: dispatch of a worksheet window's mouse messages (point in the
// window's client coordinates), its own cursor, the Shift and Ctrl state
// of the cell area, the sheet mouse handler's shift state.
void MouseDispatch(HWND window, UINT msg, WPARAM wp, int16_t x, int16_t y);
// The pending mouse event of the sheet area: the point (client pixels of
// the cell area, kept inside it while the mouse is captured), the movement
// since the last event, the Windows key-state word of the event (MK_*),
// the pointing options (0x04 extend, 0x08 add), the message, the pending
// marker (kMouseNoEvent when none waits) and the button byte (0x01 left
// down, 0x02 right down, 0x04 double click, 0x08 right double click).
constexpr uint16_t kMouseNoEvent = 0x4000;
struct MouseEventSlot {
  int16_t x, y;
  int16_t moveX, moveY;
  uint16_t keys;
  uint8_t options;
  uint16_t message;
  uint16_t pending;
  uint8_t buttons;
};
MouseEventSlot* MouseEventPending();
// MouseEventPost: an event ((message << 16) | key state) stored, the idle
// step asked for. MouseEventTake: the event's key word (marked taken), or
// kMouseNoEvent when none waits (always: taken regardless).
void MouseEventPost(uint32_t messageAndKeys, int16_t x, int16_t y);
uint16_t MouseEventTake(int always);
// MouseEventPoll: from the idle step: the waiting event to the layer's
// sheet mouse handler (not from the add-ins' timer step).
void MouseEventPoll();
// The drag state: a selection drag, a range pointed, pointing stretched,
// a drag that must not end, a key read in progress, rows and columns kept;
// whole columns or rows dragged from the frame; a press waiting for the
// edit line to start pointing.
constexpr uint16_t kDragSelect = 0x0001, kDragPoint = 0x0004, kDragExtend = 0x0008, kDragKeep = 0x0040,
                   kDragKeyRead = 0x0080, kDragRowsFixed = 0x0100, kDragColumnsFixed = 0x0200,
                   kDragFrame = 0x0800, kDragAwaitPoint = 0x1000;
uint16_t DragStateGet();
// MouseMovePost: a move of the window posted at the cursor's place, with
// the button and the Shift and Ctrl states of now.
void MouseMovePost(HWND window);
// MouseCaptureTick: the auto-scroll timer's tick (timer kMouseCaptureTimer
// of the frame while a capture scrolls, of the sheet area likewise): a move
// at the cursor's place when 55 ms have passed on the tick count since the
// last one. MouseTimerTick: the frame's timers 85 and 86; the animation
// timer (86, started once, every 55 ms) posts a move of the sheet area
// while the cursor lies over it.
constexpr uint16_t kMouseCaptureTimer = 85, kMouseAnimationTimer = 86;
void MouseCaptureTick();
void MouseTimerTick(uint16_t timer);
void AnimationTimerStart();
void AnimationTimerStop();
// The capture services (UiService codes): 400 (CaptureServiceBegin) the
// capture of the current window's sheet area (kind 0) or of a window named
// (kind 2) begins, mode kCaptureAutoScroll with the auto-scroll timer, a
// move posted; 401 (CaptureServiceEnd) it ends with its timer, a move
// posted; 402 (AutoScrollTimerStop) the timer alone stops; 11 (OneShotTest)
// answers the one-shot flag and sets it to the value.
constexpr uint16_t kUiOneShot = 11, kUiCaptureBegin = 400, kUiCaptureEnd = 401, kUiAutoScrollStop = 402;
constexpr uint16_t kCaptureAutoScroll = 2;
constexpr int kCaptureSheetArea = 0, kCaptureNamedWindow = 2;
int CaptureServiceBegin(int kind, int mode, HWND named);
void CaptureServiceEnd(int mode);
void AutoScrollTimerStop();
int OneShotTest(int set);
uintptr_t MouseCaptureService(uint16_t code, uint16_t value, void* arg);
// MouseCaptureStart: one capture at a time (0 when one runs already);
// MouseCaptureStop ends it; MouseCaptureEnd stops the auto-scroll timer of a
// running capture.
int MouseCaptureStart(int flags, int timer);
void MouseCaptureStop(int timer);
void MouseCaptureEnd();
// DragCancel: the drag ends and the capture with its timer; DragTimerStop:
// the capture's auto-scroll timer alone stops.
void DragCancel();
void DragTimerStop();
// DragPointSet: the mode of pointing from a dialog (0 none); DragMacroRecordSet:
// whether a pointed range is recorded as macro text when its drag ends
// (on at start). Both answer the old value.
int DragPointSet(int mode);
int DragMacroRecordSet(int on);
// SelectionRectUpdate: the current pane's selection drawn again, unless the
// view holds its redisplay.
void SelectionRectUpdate();
int MouseCapturing();
// ColumnAtX / RowAtY: the column (0-255, 256 past the last) and row (0-8191,
// 8192 past the last) of the laid-out pane under a point; a point before
// the cells answers the column (row) before the pane's first one. The
// distances from the point to the found column's (row's) edges are kept.
struct MouseHit {
  int16_t column, row;
  int16_t toLeft, toRight, toTop, toBottom;
};
int ColumnAtX(int x);
int RowAtY(int y);
// MousePaneLayout: the current pane laid out on its sheet's widths, as the
// mouse measures it.
void MousePaneLayout();
const MouseHit& MouseHitLast();
// PaneAtPoint: a point outside the current pane's cells makes the pane
// that holds it current: 255 for two panes, 1 for three, 0 unchanged. The
// selection is cleared unless it is kept.
int PaneAtPoint(int16_t x, int16_t y, int keepSelection);
// CellPointerMoveByMouse: the pointer by (columns, rows) from where it is
// (-1 for the pane switch: the other pane first); flag 2 keeps the view.
// Answers the new column.
int CellPointerMoveByMouse(int columns, int rows, int paneSwitch, int flags);
// SheetButtonDown: a press (or a move with the button held) of the sheet
// area in ready mode; flags bit 0 a double click. 1 when taken.
int SheetButtonDown(int16_t x, int16_t y, int flags);
// The selection's list: cleared, a range added (made active), the active
// range replaced; whether a cell lies in a selected range; a window's
// list forgotten when it closes.
struct RangeDesc;
int SelectionRangeAdd(const RangeDesc* range);
void SelectionActiveReplace(const RangeDesc* range);
int SelectionCount();
int SelectionContains(CellAddr cell);
void SelectionWindowForget(const WindowRec* window);
// MouseCursorHeld: 1 when an add-in's cursor override holds the pointer
// (it is set again); MouseKeyState: Shift or Ctrl changed over the sheet
// area, whose pointer shape is chosen again.
int MouseCursorHeld();
void MouseKeyState(HWND area, uint16_t key, int down);
// SheetCursorSet: the pointer's shape for a point of the sheet area (the
// key state of the event given): over the selection's border, a split box,
// a column or row border; 0 when none of them lies there (the window's own
// shape stays).
int SheetCursorSet(int16_t x, int16_t y, uint16_t keys);
// MouseCursorOverride (host service 367): type 0 clears, 1 keeps a module's
// cursor by id, 2 loads and sets the kept one. MouseCursorHandleOverride:
// 0 clears, 1 keeps a handle and sets it, 2 sets it again.
int MouseCursorOverride(uint16_t type, HINSTANCE module, uint16_t cursor);
int MouseCursorHandleOverride(uint16_t type, HCURSOR handle);
// MouseStateFlags (host service 1122): the drag state word of the sheet.
uint16_t MouseStateFlags();
// SelectionBorderHit: in ready mode with drag and drop on, whether the point
// lies within 3 pixels inside the border of the one selected range (the
// pointer's cell when none is selected): 0 no, 1 the border, 2 its
// lower-right part; the range in *out.
int SelectionBorderHit(int16_t x, int16_t y, RangeDesc* out, int* kind);
// DoubleClickWait: what a press on a border turns out to be, from the
// event that follows it: 1 a double click, 2 a click (released within the
// double-click time), 3 a drag (moved more than 3 pixels across columns
// (kind 1) or 2 across rows (kind 2), or held past the time); 0 not yet.
int DoubleClickWait(int kind, int16_t x, int16_t y, uint16_t message, bool pressed);
// TrackLineDraw: the inverted tracking line at x (axis 1, columns) or y
// (axis 2) over the pane's frame or the whole area; flags 4 one line
// instead of three, 8 no pointer shape.
void TrackLineDraw(int axis, int at, int flags, bool wholeArea);
void SheetMouseShiftEnd();
int OleDragOverTabs();
// The working sheet of the display layer and the sheet's zero-display text.
int WorkSheetSelect(int sheet);   // 0, or -1 for no sheet (none is working then)
// WorkSheetOfCurrentView: the current view's sheet is the working sheet
// again (with its file's formats) after another window's was worked.
void WorkSheetOfCurrentView();
// Whether the working sheet is its file's first or last sheet.
int SheetIsFirstOfFile();
int SheetIsLastOfFile();
// LayoutKindOrZoom: the pane layout kind, or 5 while one pane is zoomed to
// the window.
constexpr int kLayoutPaneZoom = 5;
int LayoutKindOrZoom();
// SheetWindowMaximized: 1 when the current worksheet window is maximized.
int SheetWindowMaximized();
// WorkSheetRepaint: the working sheet is repainted whole by the next pass
// of the redisplay task; nothing while repaint requests are suspended or no
// sheet is working.
void WorkSheetRepaint();
void ZeroDisplayTextFetch(int sheet);
// The columns [firstColumn, firstColumn + count) and the rows [firstRow,
// firstRow + count) in device units (the title columns' width and the title
// rows' height); a negative count gives the negative sum of the span before.
int ColumnSpanUnits(int firstColumn, int count);
int RowSpanUnits(int firstRow, int count);
int DisplaySuspended();
// The tab font (null: the system font) and the cell area's font.
HFONT TabFontGet();
HFONT CellAreaFont();
// The defaults of the view-default settings applied to new display options.
void ViewDefaultsApply(WindowDisplayOptions* options);

// SelectionMarksClear: the multi-range selection's marks cleared.
void SelectionMarksClear();
// DisplayMetricsRead: the current worksheet window's metrics read again
// (after a macro start, a file event or a resize): the character cell width
// and a row height of 8 x the vertical logical pixels per inch / 96 become
// the device's cell size, the client extent and the zoom are kept.
struct DisplayMetrics {
  int16_t clientWidth, clientHeight;
  uint16_t zoom;
  int16_t charWidth, rowHeight;
};
void DisplayMetricsRead();
const DisplayMetrics& DisplayMetricsGet();

// ------------------------------------------- the worksheet files' events
struct PathObj;
// ViewEventListener: the display layer's part of a file event (phase 0
// before, 1 after with the operation's result); 0, 1 (taken over) or a
// message number. A non-zero result does nothing. (The events and the
// meaning of `argument` are listed in sheetdisp.h.)
int ViewEventListener(uint16_t event, uint16_t phase, int result, const PathObj* path, uint32_t argument);
// StructCmdViewNotify: the windows' part of a row or column command (events
// 144-147): phase 0 before the edit, phase 1 after it with its result; the
// range is the command's. A non-zero result does nothing. 0 or a message.
int StructCmdViewNotify(uint16_t event, uint16_t phase, int result, const RangeDesc* range, int within);
// ColumnsInsertedView / ColumnsDeletedView: whole columns first..last of
// the sheets inserted or deleted: each sheet's column widths, hidden and
// explicit widths move with their columns (recorded for undo first), the
// new or freed columns get the sheet's default width, and the panes on the
// sheets are laid out again. 0 or the journal's error.
int ColumnsInsertedView(int firstSheet, int lastSheet, int firstColumn, int lastColumn);
int ColumnsDeletedView(int firstSheet, int lastSheet, int firstColumn, int lastColumn);
// RowsChangedView: count rows (negative: deleted) at the row of the sheets:
// the panes that show rows from there on are painted again (laid out again
// when the row lies in their title rows).
void RowsChangedView(int firstSheet, int lastSheet, int row, int count);
// WindowsDisplayFreeze / Thaw: the display-frozen bits of every open
// worksheet window.
void WindowsDisplayFreeze();
void WindowsDisplayThaw();
// RangeColWidthSet: the column width (characters, at most 240) of the
// range's columns on its sheets. 0, a message, or -1 for a width above 240.
struct RangeDesc;
int RangeColWidthSet(const RangeDesc* range, uint16_t width);
// RangeColWidthReset: the range's columns back to their sheet's default
// width; RangeColumnsHide: the columns hidden (their widths kept aside);
// RangeColWidthFit: each column as wide as its widest entry needs. 0 or a
// message number.
int RangeColWidthReset(const RangeDesc* range);
int RangeColumnsHide(const RangeDesc* range);
int RangeColWidthFit(const RangeDesc* range);
// WorksheetWindowCount: the open worksheet windows.
int WorksheetWindowCount();
// WorksheetWindowLimit: how many worksheet windows may be open: 16 below
// Windows 3.10, 32 otherwise.
int WorksheetWindowLimit();
// WorksheetWindowsCloseAll: closes every worksheet window; 0 or a message.
int WorksheetWindowsCloseAll();
// WorksheetWindowFirstCreate: the first window of a fresh session.
int WorksheetWindowFirstCreate();
// FileWindowsClose: the windows of the file's sheets; 0 or a message.
int FileWindowsClose(int16_t file);
// FileWindowReturnRecord: journals, before anything of a closing file goes,
// that an undo of the close is to show the file in a window of its own
// again (and, when it has no changes now, with none then).
int FileWindowReturnRecord(int16_t file);
// WorksheetWindowForFile: a window of its own for a file just opened, made
// the active one and showing the file's first sheet; 0 or a message (9498
// at the window limit).
int WorksheetWindowForFile(int16_t file);
// WorksheetWindowsNotify: tells the worksheet windows of a change (144 a
// new sheet, 17 the session reset, 2048 closed sheets); 0 or a message.
int WorksheetWindowsNotify(uint16_t code, int sheet);
// WindowLayerPrepare / Settle: before a file is made, after one is gone.
int WindowLayerPrepare();
void WindowLayerSettle();
// WorksheetWindowOpenFlagSet: the display layer's word that a worksheet
// window is open, from the window table.
void WorksheetWindowOpenFlagSet();
// FileGoTo: makes an open file current at its remembered sheet.
int FileGoTo(int16_t file);
// TitleCountsGet (host service 203): the current sheet's title column and
// row counts; the rows answered.
int TitleCountsGet(uint16_t* columns, uint16_t* rows);
// The pointing option word.
int PointOptionGet();

// ------------------------------------------------------------ services the sheet commands call
// (least forms in commands/standin_view.cpp until their owners are built)

int DisplayHoldSet(int on);            // the old value
// DisplayOptionSet: one display or format-state option by its property
// number (the low 12 bits), the value given by address (a word, a byte, a
// text or a range); the object index names a style where one is meant. The
// old value is saved for undo and the change repainted; 0 or a message (the
// option then keeps its value). Properties it does not know answer 0.
int DisplayOptionSet(const void* value, uint16_t objectIndex, uint16_t property);
// DisplayOptionsCurrent: the current worksheet window's display options,
// null without one. DisplayOptionsStore: they become `next` (all but the
// window's regions), the old ones saved for undo first, and the window is
// laid out again and repainted; 0 or the undo's message (0 without a
// window).
const WindowDisplayOptions* DisplayOptionsCurrent();
int DisplayOptionsStore(const WindowDisplayOptions& next);
// DisplayOptionsReplay: the undo of a display-options change (view undo
// sub-kind kViewSubDisplayOptions): the current window's options as they
// were, the fonts realised again and the window laid out anew.
constexpr uint16_t kViewSubDisplayOptions = 18;
int DisplayOptionsReplay(const void* data, uint16_t size);
// DisplayOptionGet: the read side, by selector (the property in bits 16-27,
// a named style's number in bits 0-6): a text copied, a word or byte as a
// 16-bit value, a range as its bounds, a pointer; 325-328 push their measure
// on the value stack instead. Nothing is written for a property with nothing
// behind it (or no current format set for the format-state ones); the
// answer is 0, or the push's error.
int DisplayOptionGet(void* out, uint32_t selector, uint16_t context);
struct RangeDesc;
void CellStyleRedraw(const RangeDesc* range);
void RangeTextBaseSet();
int SelectionFirstRange(RangeDesc* out);   // 1, or 0 without a multi-range selection
// SelectionRangeNext: with `start` set the walk begins at the first range of
// the multi-range selection; 1 and the next range in `out`, 0 at the end.
// The cursor is the caller's.
int SelectionRangeNext(int start, uint16_t* cursor, RangeDesc* out);
int SelectionListClear();   // 0 when the list was empty
int PointingFlagToggle(int flag);
int MacroContextActive();
uint16_t FrameModeWord();              // 4 while the frame runs in its embedded mode
void SheetRedrawRequest();
struct ZCO_TOOLINST;
// DefaultContextHandler: the default handling of a window context's
// messages; message 8 with a help topic in p1 shows help.
int32_t DefaultContextHandler(ZCO_TOOLINST* instance, uint16_t message, uint32_t p1, LPARAM p2);
// WorksheetContextMessage: what the worksheet context answers itself:
// message 8 shows the help of a command id (ContextHelpShow), message 10
// writes a menu item's prompt (at most 80 characters) into the buffer that
// p2 points to and answers 0 when it begins with "0"; other messages 0.
int32_t WorksheetContextMessage(ZCO_TOOLINST* instance, uint16_t message, uint32_t value, LPARAM out);
// ContextHelpShow: help for a command id from the context's help table
// (the RCDATA named by the context, entries of an id range and a help
// file), else from its default help file (its second text), looked up in
// the program's directory. 253 and 681 open the contents, 682 the search;
// 0 when help was shown, 1 when the context has no help file.
struct WindowContext;
int ContextHelpShow(WindowContext* context, uint16_t id);
void WaitIndicatorShow(int on);
// MacroTextFormat: macro text from a format (%m keyword name, %i text, %s
// text, %r range, %d integer) into the buffer; its length, or -1 when it
// does not fit.
int MacroTextFormat(char* out, int size, const char* format, ...);
// UsedAreaText: the used area of a sheet, first to last cell, as range
// text (size bytes); its length, 0 for an empty sheet.
int UsedAreaText(int sheet, char* out, int size);
