// Services of the worksheet view and display layer that the command
// engine's key intake, ready key map and return to ready call.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct KeyRecord;

// ViewKeyFilter: offered every key read: 1 when the display layer supplied
// a key into `slot` (or took it), else 0. `hookAnswer` is event 283's.
int ViewKeyFilter(uint32_t* slot, int hookAnswer);
// ViewKeyAdjust: a key the keyboard gave passes the display layer's two
// key filters: the key the engine sees, 0 when they took it (the keys they
// queue come back through ViewKeyFilter).
uint32_t ViewKeyAdjust(uint32_t key);
// ViewKeyNotify: told of every key read.
void ViewKeyNotify(KeyRecord* record, uint16_t character);
// ViewKeyRepeatEnded: a held key was released after auto-repeat.
void ViewKeyRepeatEnded();
// LockIndicatorsUpdate: the status indicators of the lock keys from the
// engine's lock-state word.
void LockIndicatorsUpdate(uint16_t lockWord);
// IndicatorFlagsChange: sets (flag non-zero) or clears status-indicator bits.
void IndicatorFlagsChange(int set, uint16_t bits);
// ModeIndicatorSet: the mode indicator code (low 4 bits); the previous
// mode in the low byte.
uint16_t ModeIndicatorSet(uint16_t flags);
// ClassicWindowShow: shows (1) or hides (0) the classic character window.
void ClassicWindowShow(int show);
// KeyNameAvailable: whether the key of key-name keywords 53 to 55 (key
// codes 7286 to 7288, given as the code minus 7279) may be typed now; 0 not.
int KeyNameAvailable(uint16_t code);
// ViewPointingEnd: ends the pointing state of the view.
void ViewPointingEnd();
// ViewAltKey: the ready key map's routine of Alt+F6; 0 or a message.
int ViewAltKey();
// PointerKeyMove: a movement key of the ready state with its repeat count
// moves the cell pointer. 0 moved (or a message such as 9390); -1 when the
// key is no movement key or the move was refused at an edge (the caller
// sounds the error tone; the edge signal is cleared).
int PointerKeyMove(uint16_t key, int count);
// ViewKeyHook: the view layer's key hook of the ready-key node; 1 handled.
int ViewKeyHook(uint32_t key);

// The control panel's prompt lines and message line.
constexpr uint8_t kPanelLineTextId = 1, kPanelLineFarText = 2;
// PanelLinePush: a prompt line record of a text id (type 1) or a far text
// (type 2) at (line, column), `width` characters (255 to the end of the
// line), in the special style for cell-entry levels. The prompt's node kind
// chooses how the panel is redrawn (PanelLevelForPromptKind); a caller
// without one has its line drawn over what the panel shows.
constexpr uint8_t kPanelPromptKindNone = 0xFF;
void PanelLinePush(uint8_t type, uint16_t textId, const char* text, uint16_t line, uint16_t column,
                   uint16_t width, int special, uint8_t promptKind = kPanelPromptKindNone);
// PanelLevelForPromptKind: the redisplay level a prompt of that node kind
// asks for: a menu draws its lines over the panel (10), the choice list's
// prompt draws the list too (12), any other prompt clears the lines first
// (3).
uint16_t PanelLevelForPromptKind(uint8_t kind);
void PanelLinePop();
// PanelLineRecordSet: the text and cursor (-1 none) of the current line.
void PanelLineRecordSet(const char* text, uint16_t offset, int16_t cursor);
// PanelLineOverrideSet: a routine that takes PanelLineRecordSet's calls
// in its place (null: none); answers the routine installed before.
using PanelLineRoutine = void (*)(const char* text, uint16_t offset, int16_t cursor);
PanelLineRoutine PanelLineOverrideSet(PanelLineRoutine routine);
// MenuShow: the panel menu of a menu node: the items of a text id (or a
// far list of texts), their count and the highlighted one, and the lines
// that describe the items (null: none).
void MenuShow(uint16_t textId, const char* const* list, uint16_t count, uint16_t selection,
              const char* const* descriptions = nullptr);
// EditLineMove: the edit field's line movement for Up (-1) and Down (1):
// the new cursor, -1 none, kLineMoveEnd at the end of the edit.
constexpr int kLineMoveEnd = -2;
int EditLineMove(int direction);
// The pointed range of the view's pointing: anchor it (or move its free
// corner), the sheet corner's anchor, collapse it to the cell pointer, and
// the selection extension. 0, or -1 refused (the caller's tone).
int PointedRangeAnchor();
int PointedRangeSecondAnchor();
int PointedRangeCollapse();
int PointerExtend();
// CornerCycle: the pointed range's corner counters step (F4 while pointing
// on the sheet); the new high counter. AnchorGet: 1 and the anchor while a
// range is pointed, else 0.
int CornerCycle();
int AnchorGet(CellAddr* out);

// POINT mode on the sheet.
// ViewPositionSnapshot (host service 357): the view and the cell pointer
// kept before a command points (the pending positions forgotten);
// SnapshotRestore puts them back.
void ViewPositionSnapshot();
void SnapshotRestore();
// PointModeBegin (host service 356): POINT mode on; hidden columns (or, in
// map view in perspective, hidden sheets) shown unless the view says not;
// the pointer may enter frozen titles.
void PointModeBegin();
// PointModeBeginAt: POINT mode from a record: the corner byte taken, the
// anchor at the start; a range of more than one cell (or corner counters
// that differ) is pointed free with the pointer at its end (1), else the
// pointer goes to the start and nothing is pointed (0); -1 when the pointer
// cannot go there (POINT mode is off again).
#pragma pack(push, 1)
struct PointModeRecord {
  uint8_t flags;
  uint8_t corner;
  CellAddr start;
  CellAddr end;
};
#pragma pack(pop)
int PointModeBeginAt(const PointModeRecord* record);
// ViewChangeFinish (host service 358): POINT mode ends: the columns and
// sheets shown for it are hidden again, the range bits cleared, the
// snapshot put back and the title bounds recomputed. Nothing outside POINT
// mode without a snapshot. ViewChangeFinishAll also goes back to the file
// the command started in.
void ViewChangeFinish();
void ViewChangeFinishAll();
// The anchor: at the pointer (AnchorHereKeep keeps the view first and makes
// the corner key flip columns next); Esc while anchored (AnchorCancel: back
// to the snapshot); back to the anchor (AnchorRelease).
void AnchorHere();
void AnchorHereKeep();
void AnchorCancel();
void AnchorRelease();
// CornerKey: the anchor to the pointed rectangle's other side (columns,
// then rows, in turn) and the pointer to the corner opposite it; -1 when no
// range is pointed or the pointer is on the anchor. AnchorSheetSwap: the
// anchor takes the current sheet and the view goes to its former one.
int CornerKey();
int AnchorSheetSwap();
// PointedRangeText: the pointed range (anchor, or the pointer alone, to the
// pointer) as text relative to the snapshot's cell; its length.
// PointedRangeBounds: its normalised corners; 1 when a range is pointed.
// AnchorAddressGet (host service 884): the anchor, the pointer when none.
struct RangeBounds;
int PointedRangeText(char* buffer, int size);
int PointedRangeBounds(RangeBounds* out);
CellAddr AnchorAddressGet();
// Hidden items while pointing: whether they are shown; hidden columns of a
// pane shown for now (their saved width 255) and hidden again; hidden sheets
// shown in the panes of perspective and hidden again; whether the file of a
// sheet (-1 the current one) has hidden sheets; whether showing or hiding
// changed columns since POINT mode began.
int HiddenShownWhilePointing();
void HiddenColumnsShow(int pane);
void HiddenColumnsHide(int pane);
void HiddenSheetsShow(int count);
void HiddenSheetsHide();
int FileHasHiddenSheet(int sheet);
int HiddenColumnsChanged();
// The list display of list prompts: shows the list with its state bits
// (0-1: the short or the full list) and the highlighted item; ListKeyMove
// moves in it by a key of its rows and pages: the new item, -1 none.
struct ChainList;
void ListShow(uint16_t state, const ChainList* list, uint16_t position);
int ListKeyMove(uint16_t key);
// MenuItemByLetter: the item of a panel menu (its item texts' id and
// count) whose first letter is the character; -1 none.
int MenuItemByLetter(uint16_t textId, uint16_t count, char letter);
