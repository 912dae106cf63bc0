// Services of the sheet and data commands that the window layer, the
// dialog manager and the window contexts call (the dialog classes and the
// dialog-to-command path).
#pragma once

#include <win/wintypes.h>

#include <cstdint>

// IndexQuickSort: sorts `count` items of the kind through the caller's
// compare and swap steps (indexes 0 to count - 1); 0 when it sorted.
using IndexCompareStep = int (*)(int i, int j);
using IndexSwapStep = void (*)(int i, int j);
int IndexQuickSort(int count, uint16_t kind, IndexCompareStep compare, IndexSwapStep swap);

// The open command dialog's records and a saved dialog-state record (a
// 32-bit address at its byte 2) passed through the structural edit in
// force; 0 when they survive.
int CommandDialogRecordsCheck();
int DialogStateRecordCheck(uint8_t* record);

struct DlgControl;

// DlgTriggerFire: queues the actions of the control's trigger entries for
// the event and counts them in the dialog header.
void DlgTriggerFire(DlgControl* control, uint16_t event);
// TriggerQueueRun: runs the queued trigger actions of the current dialog.
void TriggerQueueRun();
// DialogCommandPathRun: makes the command definition at `offset` of block
// `blockId` current and runs it; 0 when it runs, a positive value when
// nothing was run, a negative error code.
int16_t DialogCommandPathRun(uint16_t blockId, uint16_t offset, HINSTANCE module);
// DialogNestedDefinitionsDrop: forgets the nested definitions that the
// dialog commands keep.
void DialogNestedDefinitionsDrop();
// The dialog-open flag: set while modeless dialogs are open.
void DialogOpenFlagSet(uint16_t value);
uint16_t DialogOpenFlag();
// The macro-driven-dialog word: set while a macro command feeds a dialog.
uint16_t MacroDrivenDialogWord();
struct ZCO_TOOLINST;
// WorksheetContextProc: the context procedure of the worksheet context.
int32_t WorksheetContextProc(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam);
// CommandCachedBlocksRelease: frees the two blocks the command layer keeps
// between commands.
void CommandCachedBlocksRelease();
// CommandInputModeActive: an input mode of the command dialogs is active
// (the mode indicator is then left as it is).
int CommandInputModeActive();
