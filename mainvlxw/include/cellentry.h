// Cell entry: the text a user typed for a cell (or that a macro, a dialog
// or an add-in supplies) becomes the cell's content exactly as typing it
// would: a label with its prefix, a number, date or time, or a formula; and
// the reverse, the text of a cell's content as it would be typed. Also the
// interactive Undo command.
#pragma once

#include <cstdint>

#include "celltypes.h"

constexpr uint16_t kMsgProtected = 9284;
constexpr uint16_t kMsgUndoOff = 9491;
constexpr uint16_t kKeyEditEntry = 6213;
constexpr uint16_t kHelpLabelEntry = 7902;
constexpr uint16_t kHelpValueEntry = 7903;
constexpr uint16_t kModeLabel = 2;
constexpr uint16_t kModeValue = 4;

// The message number of the last CellEntryStore (0 stored; -1 a formula
// with a syntax error), kept until CellEntryTakeError reads it.
extern int16_t g_entryError;
// Where the last formula compile failed (characters from the start).
extern uint16_t g_formulaErrorOffset;

// Stores the entry; 0 in every case but one: -1 when the text is not a
// valid entry (the error word then holds -1 too). Host service 878.
int CellEntryStore(const char* text, CellAddr a);
// The error word, cleared (host service 699).
int16_t CellEntryTakeError();
int CellEntryStoreWithOffset(const char* text, CellAddr a, uint16_t* offset);
// For the cell under the cell pointer; on -1 (outside macros) records the
// edit key and puts the edit field into edit mode at the error offset.
int CellEntryStoreCurrent(const char* text);
// After a stored entry: finishes the view change and moves the pointer.
void CellEntryAfter();
// TypedEntryStore: text typed at ready (and collected before the edit line
// opened) as the entry of the cell under the pointer; 0 when stored (the
// pointer then moves as after any entry), else non-zero with nothing
// changed.
int TypedEntryStore(const char* text);

// The content of a cell as typed (limit in bytes with the terminator;
// host service 879 with 128). Empty cells leave the buffer as it was.
void CellContentsText(char* buffer, CellAddr a);
void CellContentsTextMax(char* buffer, CellAddr a, int limit);
// For editing the current cell: 0 or the protection message.
uint16_t CellContentsTextCurrent(char* buffer, int limit);
void CellContentsTextAtPointer(char* buffer);

// The mode indicator and help topic from the first character typed.
void EntryModeIndicatorSet(const char* typed);
uint16_t CellPointerProtected();
// Undo through the journal (host service 1086), and whether it can run.
int UndoExecute();
uint16_t UndoAvailable();
