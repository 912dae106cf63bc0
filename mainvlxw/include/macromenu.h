// Menus a macro builds from worksheet ranges: a menu bar of its own in place
// of the current window context's, pop-ups and items added to the current
// menus, items deleted, grayed and enabled, and the context's own menu put
// back. Each item carries the cell of its macro, which runs when the item is
// picked. Answers are 0 or a message number.
//
// Range layout of one entry, by rows below its cell: 0 the text ("-" a
// separator, a final "(" grays it), 1 the help text, 2 NA grays it and 1
// checks an item, 3 for a pop-up the range of its items (one a column), 4
// for an item the first cell of its macro.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct MenuRec;

// The keyword operations; positions are 1-based.
int MacroMenuBarSet(CellAddr range);
int MacroMenuPopupAdd(CellAddr range, int position);   // -1: at the end
int MacroMenuItemAdd(CellAddr range, int menuPosition, int itemPosition);
int MacroMenuItemDelete(int menuPosition, int itemPosition);
int MacroMenuItemState(int menuPosition, int itemPosition, int enable);
int MacroMenuRestore();

// The pieces they are made of. Positions here are 0-based.
// MacroMenuPopup: the pop-up described at `header` with its items, inserted
// into `parent` at `position` under command id `id`.
int MacroMenuPopup(CellAddr header, uint16_t id, int position, MenuRec* parent);
// MacroMenuItem: the item described at `cell`, with a command id of its own,
// inserted into `popup` at `position`.
int MacroMenuItem(CellAddr cell, int position, MenuRec* popup);
// MacroMenuPosition: a 0-based request (-1 the end) made a position of a
// menu of `count` entries.
int MacroMenuPosition(int requested, int count);
// MacroMenuRemoveAll: the custom bar's entries and their items removed and
// the bar forgotten; with returnIds the command ids go back to the context.
// 0 when a removal failed, else 1.
int MacroMenuRemoveAll(int returnIds);
bool MacroMenuIdOwned(uint16_t id);
// MacroMenuIdTake: the next free id of the macro's blocks of 32, a new
// block taken when all are used; 0 when none can be had.
uint16_t MacroMenuIdTake();
// MacroMenuCustomBar: the bar in place, null when the context's own shows.
MenuRec* MacroMenuCustomBar();
// The state back to the start (tests).
void MacroMenuReset();
