// Input-range runs and the classic macro letters.
//
// An input-range run ({FORM}) hands the keyboard to the user inside a range
// while the macro waits: only the range's unprotected cells can be entered,
// a key found in the call table runs the macro beside it as a subroutine,
// and an include or exclude list limits the keys that reach the cells. The
// run keeps its ranges in a kind-4 frame of the macro reader while a
// call-table macro or a nested run goes on. The range-input mode below is
// the editing the run hands its keys to.
//
// The classic macro letters are the routines of the macro commands' key map
// ('X' in a menu while a macro runs): quit, return, call, branch, menu from
// cells, number prompt, label prompt and if.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

// ---- The run.

// Run flags.
constexpr uint8_t kRunSourceTaken = 0x01;   // the call-table cell's text was handed out
constexpr uint8_t kRunKeyFound = 0x02;      // the last key search found the key
constexpr uint8_t kRunFresh = 0x04;         // not nested: the pointer is placed afresh
constexpr uint8_t kRunBreaking = 0x08;      // a break is being carried out

// Every range starts at kNoAddress when it is not set.
struct InputRangeState {
  RangeDesc input;
  RangeDesc callTable;
  RangeDesc include;
  RangeDesc exclude;
  CellAddr returnCell;
  CellAddr pendingCell;   // the call-table macro cell, kNoAddress when none
  uint32_t wantedKey;
  CellAddr foundCell;
  uint8_t runFlags;
};
const InputRangeState& InputRangeStateGet();

// The macro state bits the run and the letters keep (the macro error
// state's word: display flags in its high byte; its error flags).
constexpr uint16_t kMacDispLetterPrompt = 0x0200, kMacDispRunActive = 0x0400, kMacDispKeySearch = 0x0800,
                   kMacDispNumberErr = 0x1000;
constexpr uint16_t kMacErrRunActive = 0x0020;

// The keywords' handlers are MacroKwForm (3713) and MacroKwFormbreak (3717).
int InputRangeStart();
int InputRangeBreak();
// The run's key source while it waits: the key for the range-input
// editing, 0 when the key was used or refused.
uint32_t InputRangeKeyHandler(uint32_t);
void InputRangePointerPlace();
// InputRangeEnd: 1 when the run ended, 0 when it goes on (a call-table
// macro runs).
int InputRangeEnd();
int InputRangeFrameResume();
// After rows, columns or sheets were inserted or deleted: 0; 9323 when the
// input range or the pending cell lost a corner; 1 when one of the other
// ranges did.
int InputRangeAdjust();
int RangeDescAdjust(RangeDesc* range);
// The key filter: whether the key may reach the cells; *message set when a
// list search showed a message.
bool InputRangeKeyAllowed(uint32_t key, bool* message);
// RangeKeyFind: whether a cell of the range with macro text names the key
// (6156 is searched as 6155); the cell that does. A cell naming no key
// shows 9292 and ends the search (*message set).
bool RangeKeyFind(uint32_t key, const RangeDesc& range, CellAddr* found, bool* message);
// The macro ended (any way): the run's state goes with it.
void InputRangeAbandon();

// ---- The range-input mode: the pointer visits the unprotected cells of
// one range only.

// RangeInputBegin: 0, 9313 (not a range of one file), 9274 (no unprotected
// cell) or 9323 (a hidden sheet in it).
int RangeInputBegin(const RangeDesc& range);
void RangeInputStart(const RangeDesc& range, int fresh);
void RangeInputBounds(const RangeDesc& range);
void RangeInputEndRequest();
bool RangeInputActive();
// RangeInputStep: the editing's step before a key: an end it was asked for
// is carried out (the run is told); else a move that waited for a typed
// entry to be stored is handed out (0 none).
uint32_t RangeInputStep();
// The macro ended: the editing stops without telling the run.
void RangeInputAbandon();
// Whether a cell is protected for the editing (its own protection bit,
// whether the sheet's protection is on or not).
bool InputCellProtected(CellAddr a);
// One key of the editing: the key the engine takes on, 0 when it was used
// here (a move inside the range, the end of the editing) or refused.
uint32_t RangeInputKey(uint32_t key);
// InputRangeMove: the pointer to the next unprotected cell of the range in
// the key's direction (Home, End, the arrows, Ctrl+PgUp and Ctrl+PgDn); 0
// when the key is no move.
int InputRangeMove(uint32_t key);

// ---- The classic macro letters.

// MacroRefCheck: 0 for a reference of kind 3, 4 or 15, else 9313.
int MacroRefCheck(const void* ref);
void MacroStateFlagSet(uint16_t mask);
void MacroStateFlagClear(uint16_t mask);
void MacroLetterMark();
void MacroLetterUnmark();
// Message 9475 while a macro runs.
void MacroRunningMessage();
int MacroLetterQuit();
int MacroLetterReturn();
int MacroLetterCall(const void* ref);
int MacroLetterBranch(const void* ref);
int MacroLetterMenu(const void* ref);
int MacroLetterIf(const char* text);
int MacroLetterNumberPrompt(const void* ref, const char* text);
int MacroLetterLabelPrompt(const void* ref, const char* text);
