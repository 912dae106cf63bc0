// What the files of the dialog manager share among themselves and with
// their tests.
#pragma once

#include <cstdint>

#include "dlgmgr.h"

// A byte, or a little-endian word, of a control's element at its offset
// in the definition (the style bytes from 38 on, the class's table words).
inline uint8_t DlgElementByte(const DlgControl* c, int offset) { return reinterpret_cast<const uint8_t*>(c)[offset]; }
inline uint16_t DlgElementWord(const DlgControl* c, int offset) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(c) + offset;
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
// The element that entry n of a control's link table (the definition
// offsets its class words 54-55 point at) names; null without a table or
// outside the block.
DlgControl* DlgLinkedElement(const DlgControl* c, int n);

// The next n allocations of the dialog heap succeed, the one after fails
// (and every later one until reset with -1).
void DlgHeapFailAfter(int n);

// The definition cache forgets every block (tests start from nothing).
void DefinitionCacheReset();

// The dialog manager's own state back to its start: classes not started,
// the modeless stack and the modal section empty, the latch open.
void DialogManagerReset();
void DialogWindowsReset();

// The command-in-progress flag, cleared when the command engine next reads
// a key.
extern uint16_t g_commandInProgress;
void MessageFilterReset();

// A source of definition bytes used instead of the module's resources
// (the fuzz target feeds its input through it): answers false when it has
// no block of that id. Null restores the resources.
using DefinitionSource = bool (*)(HINSTANCE module, uint16_t id, const uint8_t** data, uint32_t* size);
void DefinitionSourceSet(DefinitionSource source);

// DefinitionBlockForget: an unowned block that turned out unusable is
// dropped from the cache.
void DefinitionBlockForget(uint8_t* block);

// KeyStartsEntry: the key can begin a cell entry (a character, or the key
// that counts as a printable one).
bool KeyStartsEntry(uint32_t key);

// The edit line's pointing (editline_point.cpp): whether the engine points
// for it now, whether pointing has ended and waits for the edit line's next
// run step, and that step (1 when the step leaves the entry: pointing for a
// dialog's field, or an entry begun in point mode, is over).
struct EditLineState;
bool PointModeRunning(const EditLineState* state);
bool PointModeDone(const EditLineState* state);
int PointModeLeave(DlgControl* control, EditLineState* state);
// PointFieldTake: the range field whose run step asked the edit line to
// point for it (PointFieldRequest), taken once; null when none asked.
DlgControl* PointFieldTake();
// PointTextToControl: the text in place of the selected part of the range
// field pointed for (which keeps it selected); -4 without one.
int32_t PointTextToControl(EditLineState* state, const char* text, int flag);
// PointTypedRange: a range text (Windows characters) given while pointing
// runs moves the engine's pointing to it; 0, or 9313 when it is no range.
int32_t PointTypedRange(EditLineState* state, uint16_t flags, const char* text);
// PointPendingText: while pointing runs, a text for the entry is kept and
// pointing is ended without a range, the text then taking the selection's
// place; 1 kept, 0 not pointing, -1 short of memory.
int32_t PointPendingText(EditLineState* state, const char* text);
// EditLineShowBegin / EditLineShowEnd: the edit line taking over from a
// dialog's range field and giving back to it: the dialogs step aside (and
// come back) with a zoom frame between the field and the edit line; the
// entry's state begins (ends) with it.
void EditLineShowBegin(DlgControl* control, EditLineState* state);
void EditLineShowEnd(DlgControl* control, EditLineState* state);
// The edit line's own steps (editline.cpp): the views written again, an
// entry's state begun and ended.
void EditLineRefresh(EditLineState* state);
void EditLineBeginState(EditLineState* state);
void EditLineEndState(DlgControl* control, EditLineState* state);

// The in-cell frame's window procedure (incell.cpp) and the colours both
// views' windows ask their parents for (editline.cpp).
LRESULT CALLBACK InCellFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditLineCtlColor(EditLineState* state, HWND window, HDC dc);

// IconPaletteSend: a message to the icon palette window with its palette
// id; 0 while there is no palette.
#include <win/wintypes.h>
LRESULT IconPaletteSend(UINT message, LPARAM lParam);
