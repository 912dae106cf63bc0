// The action scripts of command dialogs and context commands: the action
// elements (command, return, set state, send, branch, ...), the return
// stack that lets a command action wait for the script it started, and the
// queue of trigger actions fired by controls.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "dlgmgr.h"

struct WindowContext;

// Action classes.
constexpr uint8_t kActionCommand = 37;
constexpr uint8_t kActionReturnOk = 38;
constexpr uint8_t kActionReturnPlain = 39;
constexpr uint8_t kActionReturnCancel = 40;
constexpr uint8_t kActionContinue = 43;
constexpr uint8_t kActionSetState = 55;
constexpr uint8_t kActionSend = 57;
constexpr uint8_t kActionAskContext = 61;
constexpr uint8_t kActionBranch = 62;
constexpr uint8_t kActionReturnValue = 63;
constexpr uint8_t kActionBackToDialog = 66;
constexpr uint8_t kActionInert = 72;

// Messages of the scripts.
constexpr uint16_t kDlgScriptEnded = 2057;   // wParam: the script's result (38, 39, 40)
constexpr uint16_t kDlgResume = 2090;
constexpr uint16_t kDlgSetCheck = 1025;
constexpr uint16_t kDlgGetCheck = 1024;
constexpr uint16_t kDlgSelectionAnswer = 65516;   // the answer of 2076 that names a control

// Context handler codes the scripts send.
constexpr uint16_t kCtxAskAction = 5;
constexpr uint16_t kCtxDialogShown = 12;
constexpr uint16_t kCtxDialogClosing = 13;
constexpr uint16_t kCtxScriptOutcome = 14;

// Failures.
constexpr int16_t kActionNoMemory = -1;
constexpr int16_t kActionStackEmpty = -14;

// Trigger events.
constexpr uint16_t kTriggerEarly = 0x8009;   // fires while the dialog is starting

// The starting bit (byte 15 bit 0): triggers are ignored while it is set.
int DialogStarting(const DlgHeader* dialog);
void DialogStartingSet(DlgHeader* dialog, int on);

// The return stack.
int16_t ActionStackPush(DlgControl* element, HINSTANCE module);
int16_t ActionStackPop(DlgControl** element, HINSTANCE* module);
DlgControl* ActionStackPeek(int n);
int16_t ActionStackPopPairs(int n);
void ActionStackClear();
void ActionStackFree();
int ActionStackCount();
// The element pushed to mark the bottom of a command run.
DlgControl* ActionStackMarker();

// The trigger queue. An action is an element of a loaded definition block.
int16_t TriggerQueuePut(WindowContext* context, uint16_t word, DlgControl* action, int request);
void TriggerQueueFree();
int TriggerQueueCount();
int16_t ActionCommandRun(WindowContext* context, DlgControl* action);

// DlgCommandRun: runs resource `id` of `module` as a command script in the
// context (host service 612); DlgCommandRunResult also gives the element
// made current (host service 622).
int16_t DlgCommandRun(WindowContext* context, uint16_t id, HINSTANCE module);
int16_t DlgCommandRunResult(WindowContext* context, uint16_t id, HINSTANCE module, DlgControl** current);

// RangeStashSaveRestore: flag 1 saves a 10-byte range designator into the
// one-slot stash, flag 0 gives it back (host service 1204).
void RangeStashSaveRestore(uint8_t* designator, int flag);

// The class procedures of the action elements.
int32_t ActionClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                        LPARAM lParam);

// The dialog manager's push-button (13) and radio-button (14) classes.
constexpr uint8_t kClassPushButton = 13;
constexpr uint8_t kClassRadioButton = 14;
int32_t PushButtonClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                            LPARAM lParam);
int32_t RadioButtonClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam);

// The window class of the dialogs' buttons, made from the system's button
// class with room for the element; registered once.
constexpr const char* kGimbuttonClass = "Gimbutton";
int GimbuttonRegister(HINSTANCE instance);   // 0, or -500 with message 9469 set
void GimbuttonUnregister(HINSTANCE instance);
// DialogFontCreate: the dialogs' bold font, 8 points at the device's
// vertical resolution.
HFONT DialogFontCreate(HDC dc);

// ---- Action triggers: the step of a command dialog that turns its
// controls into the command it stands for.
//
// Element fields (after the state, the class and the dialog record): 4 the
// next element when the actions succeed, 6 the next element when one fails
// (0: the dialog's focus control takes the input again), 8 the number of
// action records, 10 the offset of the first of them.
constexpr uint8_t kClassActionTrigger = 6;
constexpr uint8_t kClassRecordTrigger = 7;
constexpr uint16_t kTriggerFire = 2025;
constexpr uint16_t kTriggerRefresh = 2042;
constexpr uint16_t kTriggerRecordQuery = 2093;

// One action of a trigger: a command (its id) or a template (0xFFFF
// always, 0xFFFE only when a control taking part was changed). The offsets
// are near offsets in the trigger's block; the refresh list is a count word
// followed by that many control ids.
#pragma pack(push, 1)
struct DialogActionRecord {
  uint16_t id;
  uint8_t flags;          // kActionDone, kActionRecorded
  uint8_t count;          // controls
  uint16_t macroTemplate;
  uint16_t controls;      // 16-bit control offsets
  uint16_t resultFlags;
  uint16_t refresh;
};
#pragma pack(pop)
static_assert(sizeof(DialogActionRecord) == 12, "action record layout");
constexpr uint8_t kActionDone = 0x01, kActionRecorded = 0x02;
constexpr uint16_t kActionTemplateAlways = 0xFFFF, kActionTemplateChanged = 0xFFFE;
// The context requests of a trigger.
constexpr uint16_t kCtxDialogCommand = 3, kCtxRunMacroText = 17;

int32_t DialogActionTrigger(DlgControl* trigger, DlgHeader* dialog, uint16_t message);
int32_t DialogRecordTrigger(DlgControl* trigger, DlgHeader* dialog, uint16_t message);
void DialogActionRefresh(DlgHeader* dialog, DlgControl* trigger);
int32_t ActionTriggerClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                               LPARAM lParam);
