// The macro commands that talk to the user: waiting for Enter or a key,
// asking for a value, choosing from cells, changing the menu bar; the key
// handlers they install in the macro reader's key-handler slot, and the
// cell-access routines the run-time dialogs bind their controls with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "celltypes.h"

// ---- Cell access for the run-time dialogs.

// The cell some columns across and rows down from a cell of a dialog's
// range, on its sheet.
inline constexpr CellAddr CellAddrOffset(CellAddr a, int columns, int rows) {
  return MakeCellAddr(CellAddrColumn(a) + unsigned(columns), CellAddrSheet(a), CellAddrRow(a) + unsigned(rows));
}

int MacroCellSetLong(CellAddr cell, int32_t value);
// MacroCellGetLong: 1 and the number as a 32-bit integer, 0 for others.
int MacroCellGetLong(CellAddr cell, int32_t* out);
int MacroCellIsNa(CellAddr cell);
int MacroCellIsBlankish(CellAddr cell);   // NA, ERR or blank
int MacroCellSetBlank(CellAddr cell);
// MacroCellGetText: the cell's text in the Windows set, at most size - 1
// bytes: a text without one pair of enclosing double quotes, a number in
// general format; 0 for other values (else 1).
int MacroCellGetText(CellAddr cell, int size, char* buffer);
// MacroCellTextSize: 1 and the buffer size MacroCellGetText needs; 0 (and
// *out 0) for other values.
int MacroCellTextSize(CellAddr cell, int* out);
// MacroCellValueText: the cell's text in the program's set (a number in
// general format, a text without one pair of enclosing quotes), at most
// size - 1 bytes; false for other values.
bool MacroCellValueText(CellAddr cell, char* text, size_t size);
// MacroWaitingSet: the engine's flag of a command that waits for the user.
void MacroWaitingSet(bool on);
// MacroCellSetText: a Windows text (at most 512 bytes) stored as a label.
int MacroCellSetText(CellAddr cell, const char* text);
// MacroCellGetRef: 1 and the first cell of the range the cell holds or
// names; 0 when it holds neither.
int MacroCellGetRef(CellAddr cell, CellAddr* out);
// MacroGotoCell: shows the pending message; 0 when that was handled, else
// the macro goes on at the cell and 1.
int MacroGotoCell(CellAddr cell);
int MacroGotoCellPlain(CellAddr cell);
// MacroCellStoreLabel: the text as a label with the prefix "'".
int MacroCellStoreLabel(CellAddr cell, const char* text);

// ---- Text slots: a copy behind its 16-bit block size; null when memory is
// short. New converts to the Windows set, Copy keeps the text as it is.
char* MacroTextSlotNew(const char* text);
char* MacroTextSlotCopy(const char* text);
void MacroTextSlotFree(char* slot);

// ---- Key handlers and the break key.

uint32_t KeyWaitEnterHandler(uint32_t);
uint32_t KeyGetHandler(uint32_t);
// MacroBreakKey: Ctrl+Break while a command waits: 1 go on (no macro, or
// breaks off), 0 after message 9317 stopped the macro.
int MacroBreakKey();

// ---- The cell menu, the letters' prompt and the wait for a time.

// CellMenuShow: the menu-from-cells body: the items in the row from the
// first cell of argument 0 (at most 8: a name in each cell, its
// description in the cell below), shown in the control panel, with
// CellMenuKeyHandler taking the keys. 9354 without an item, 9218 when the
// texts cannot be kept.
int CellMenuShow();
uint32_t CellMenuKeyHandler(uint32_t);
// The menu's texts while it is shown (null past the last).
const char* CellMenuText(int n);
constexpr int kCellMenuItemsMost = 8;

// PromptStart: the edit-line prompt of the classic letters N and L, with
// the prompt text shown in the panel and the answer for `target`;
// `completion` is called with 0 when the user ends the prompt and answers
// 1 when it took the answer (0: the prompt asks again). 9218 when the text
// cannot be kept.
using PromptCompletion = int (*)(int status);
int PromptStart(const char* text, CellAddr target, PromptCompletion completion);
uint32_t PromptKeyHandler(uint32_t);
int PromptStoreText(int status);
int PromptStoreNumber(int status);
// PromptActive: a letter's prompt waits for its answer.
int PromptActive();

// WaitTimeStart: the macro waits until the date-and-time serial; the
// handler ends the wait once the clock has passed it.
void WaitTimeStart(long double until);
uint32_t WaitTimeHandler(uint32_t);

// MacroInteractionAbandon: the macro ended while a menu or a prompt waited
// in it: what they showed and kept goes.
void MacroInteractionAbandon();
