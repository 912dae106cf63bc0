// The redisplay task and its three display hooks (control panel, sheet,
// status), the mode indicator with its busy count, the status indicators'
// commit to the status bar, and the paint routine of worksheet windows.
// (ViewRedisplayHooks, DisplayStateBytes, StatusHookRun,
// DisplayHooksInstallDefault, FileIndicatorsUpdate and ModeIndicatorGet are
// declared with the window services in view.h, ModeIndicatorSet in
// viewkeys.h, ModeIndicatorShow in viewstate.h, IndicatorFlagsClear and
// IndicatorsCommit in dispwork.h.)
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "panellines.h"

#include "view.h"

// A display hook: the value handed on (the panel hook's), the answer.
using DisplayHook = uint32_t (*)(uint32_t value);

// Slot codes of RedisplayHookSet and the save stacks.
constexpr uint16_t kHookPanel = 1, kHookSheet = 2, kHookStatus = 4, kHookAll = 7, kHookDeferredOnly = 16;
constexpr uint16_t kHookRestoreAll = 0x10, kHookRestoreCompletion = 8;
constexpr int kHookStackDepth = 4;
constexpr uint16_t kMsgHookFrozen = 9485, kMsgHookPanelTaken = 9486;

// ViewRedisplayNow: the current context's redisplay, then the hooks (the
// routine of scheduler task 0; host service 225).
uint16_t ViewRedisplayNow();
uint32_t PanelHookRun(uint32_t value);
uint32_t RedisplayHookSet(uint16_t code, DisplayHook routine);   // 0, 9485 or 9486 (host service 419)
uint32_t RedisplayHookRestore(uint16_t flags);                   // host service 235
void HookSave(uint16_t code);
uint16_t HookPop(uint16_t code);
DisplayHook DisplayHookGet(uint16_t code);   // the routine in the slot of code 1, 2 or 4
int HookStackCount(uint16_t code);
uint16_t HookTouchedBits();

// The default routines.
uint32_t PanelHookDefault(uint32_t value);
uint32_t SheetHookDefault(uint32_t value);   // host service 205
uint32_t StatusHookDefault(uint32_t value);
void PanelCompletion();
using PanelCompletionRoutine = void (*)();
void PanelCompletionSet(PanelCompletionRoutine routine);

// The redisplay level of the control panel and its full refresh.
constexpr uint16_t kLevelCellLine = 0, kLevelCellLineDrawn = 6;
// A panel menu to be drawn whole by the completion, and one drawn.
constexpr uint16_t kLevelMenuToDraw = 1, kLevelMenuDrawn = 5;
uint16_t RedisplayLevelGet();
void RedisplayLevelSet(uint16_t level);
uint32_t PanelRefreshAll();        // old level, new level in the high word (host service 331)
void ViewUpdateLevelReset();       // host service 82
void ViewRedrawMark();

// Bits of the four display-state bytes.
constexpr uint8_t kState0Announce = 0x04, kState0PaneZoom = 0x10;
constexpr uint8_t kState1Changed = 0x01, kState1Redraw = 0x02, kState1PanelTaken = 0x08, kState1NoMode = 0x10,
                  kState1FrozenSheet = 0x20, kState1StatusLine = 0x40;
constexpr uint8_t kState2ClearPanel = 0x02;

// The scroll bars of the current pane, from the sheet's position.
void ScrollBarsUpdate();
int ScrollPosColumns(int left, int last);
int ScrollPosRows(int top, int last);

// The paint routine of worksheet windows (the WindowRec's routine 2).
int WorksheetWindowPaint(WindowRec* record);
// The sheet painter pass of the display layer: paints the panes of the
// current window that need it; 1 when something was painted.
uint32_t SheetPainterPass(uint32_t value);
// PainterPaneOrder: the panes a pass paints, in order, for a window of
// `count` panes whose current pane is `current`: the current one first, then
// 2, 1, 0 (or 1, 0), each once; the number of them.
int PainterPaneOrder(int current, int count, int out[3]);

// ------------------------------------------------------- mode indicator
constexpr uint16_t kModeNone = 15;
constexpr uint16_t kModeEnterBusy = 0x80, kModeLeaveBusy = 0x40;
constexpr uint16_t kModeReady = 1, kModePoint = 5, kModeEdit = 6, kModeErrorShown = 7;
constexpr uint16_t kMsgIconBarBusy = 1099;
uint16_t ModeIndicatorSetEntry(uint16_t flags);   // host service 447
void ModeIndicatorSetIfQuiet();
uint16_t ModeBusyCount();
uint16_t ModeDeferralBits();
uint16_t ModeShownGet();

// ------------------------------------------------------- status indicators
void IndicatorsTell(uint16_t now, uint16_t old, uint16_t forced, int group, int count);
uint32_t IndicatorRefreshAll();   // host service 330
void PanelIndicatorsSet(uint8_t bits, uint8_t forced);
void ClockDisplayKindSet(int16_t kind);
int16_t ClockDisplayKindGet();
// ClockAreaChangedMark: the clock area (the current file's name in kind 2)
// is told again at the next tick.
void ClockAreaChangedMark();
int16_t ClockTick();
uint32_t StatusRefreshRun();
constexpr uint16_t kStatusClockTick = 606, kStatusPaneZoom = 611;

// ------------------------------------------------------- the panel's lines
// PanelCellLineWrite: the cell line (the pointer's address and contents)
// written to the panel of the current style.
void PanelCellLineWrite(uint16_t flags);
// The classic panel shows no mode (it is drawn again).
void ClassicPanelModeForget();
// The classic window (ClassicWindowShow is in viewkeys.h, ClassicWindowShown
// in viewstate.h, ClassicWindowResize in classicpanel.h): its kept show state.
int ClassicWindowState();
// PanelCellText: the cell's panel text: its address and ": ", what add-ins
// add (event 336), the engine's description of the cell (its own format and
// protection), and for a column whose width was set by itself the width
// between messages 10770 and 10771. Answers the length.
int PanelCellText(CellAddr cell, char* buffer, int size);
// PanelCellContents: the cell's contents as the panel's cell line shows
// them (a formula's text, else the cell as shown), at most size - 1 bytes
// and a terminator; the length.
int PanelCellContents(CellAddr cell, char* buffer, int size);
// PanelLineWrite: `length` characters of a text at a character column of a
// panel line in the colour and fill of a character class.
void PanelLineWrite(int column, int line, const char* text, int length, int cls);
// ClassicCellLineWrite: the classic panel's first line: the cell's panel
// text, then its contents.
void ClassicCellLineWrite(CellAddr cell);
// ClassicModeTextWrite: the mode's text right-aligned in the first line
// (0 and 255: none), after blanking what the previous mode's text used.
void ClassicModeTextWrite(int mode, int previousMode);
// ViewDefaultsReapply: the view defaults read again into the current window,
// its tabs repainted.
void ViewDefaultsReapply();
// The tone asked for by the indicators, sounded by the status hook.
void TonePendingSet();
int TonePendingTake();
// Set while a worksheet window's paint routine runs.
int WorksheetWindowPainting();
