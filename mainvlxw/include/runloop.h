// The context run loop and its run codes, switching to and from the
// frame's edit line, help and the default command of the current mode, and
// the growable record stacks of the contexts.
#pragma once

#include <cstdint>

#include "dlgmgr.h"
#include "wincontext.h"

// Run codes: the answers of a run step.
constexpr int32_t kRunGoOn = 0, kRunHelp = 4, kRunAgain = 6, kRunEditBegin = 7, kRunEditEnd = 8,
                  kRunEditBegin8 = 9, kRunEditEnd8 = 10, kRunCommand = 11, kRunDialogSwitch = 14;

// The saved current controls of a context: count, element size, growth
// step, capacity and the elements (dialog heap).
using RecordStack = ContextGrowArray;
void RecordStackInit(RecordStack* stack, uint16_t elementSize, uint16_t step);
void RecordStackFree(RecordStack* stack);
int16_t RecordStackPush(RecordStack* stack, const void* element);   // 0 or -1
int16_t RecordStackPop(RecordStack* stack, void* element);          // 0 or -16

// ContextRunLoop: run steps of the current control until a code ends the
// loop; 0 when it ended with code 5, else 1.
int ContextRunLoop();
int16_t ContextRunResult();
void ContextRedisplay();
// KeyHandedOnNote: the key dispatcher handed `key` to the engine because
// no edit line could take it (the engine's answer for it is awaited).
void KeyHandedOnNote(uint32_t key);
// The frame's edit-line control (null: none).
void EditLineControlSet(DlgControl* control);
DlgControl* EditLineControl();
int32_t EditLineBegin(uint32_t flags, uint16_t data);
int32_t EditLineEnd(uint16_t flags);
// EditLineEndSecond: the end of editing begun with flag word 8 (which kept
// the current control twice): both copies come off and the control gets
// 2079.
int32_t EditLineEndSecond();
// CurrentContextCommand: opens command `id`'s definition for the current
// context; 0 or an error.
int16_t CurrentContextCommand(int16_t id);
// CurrentContextCommandIfDefined: the same, for a command the context's
// resources may not carry (the welcome command): without its definition
// nothing runs and nothing is reported.
int16_t CurrentContextCommandIfDefined(int16_t id);
// DefaultCommandChoose: the command of the default-command tables for the
// frame's mode, the selection state and the document kind (0: none).
uint16_t DefaultCommandChoose(uint16_t mode, uint32_t state, uint8_t documentKind);
int ContextDefaultCommand();

// Switching to the edit line with typed text (lParam: the text).
int32_t EditLineBeginText(uint16_t flagWord, const char* text);
// While a macro types into a dialog (the dialog manager's input source).
int DlgMacroInDialogGet();
// AtFunctionSelectorClose: closes the @function selector when it is open.
void AtFunctionSelectorClose();

// The key classes: 9 the key dispatcher of the worksheet, data query,
// drawing and chart contexts; 76 typed text for a cell entry; 77 typed
// text for a go-to.
constexpr uint8_t kClassKeys = 9, kClassEntryTyped = 76, kClassGoToTyped = 77;
int32_t KeyDispatcherClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                               LPARAM lParam);
// KeyDispatchStep: one run step of the key dispatcher.
int32_t KeyDispatchStep(DlgControl* control);
// TypeAheadRun: collects typed characters (at most 252 bytes) up to a
// special key and acts on the ending; the run code.
int32_t TypeAheadRun(uint8_t classNumber, DlgControl* start, uint32_t firstKey, uint16_t firstChar);
uint16_t KeyPendingCommand();   // the command id answered to 2087
// KeyNewCommandMark: the undo journal starts a new command at the next key
// the dispatcher reads.
void KeyNewCommandMark();

// The steps of a command definition: 0 a jump to another definition, 2 an
// internal command or a macro text through the context procedure, 3 a
// macro text recorded, 10 a jump to another element of the definition.
constexpr uint8_t kClassDefinitionJump = 0, kClassCommandStep = 2, kClassRecordStep = 3, kClassElementJump = 10;
int32_t DefinitionJumpClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                                LPARAM lParam);
int32_t CommandStepClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam);
int32_t RecordStepClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                            LPARAM lParam);
int32_t ElementJumpClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam);
bool QueryMarkGet();
const char* TypedText();        // the text of the last type-ahead
