// The control panel's line records, the long prompt, the panel menu and
// the choice list, as the redisplay task's panel hook draws them, and the
// cell pointer's boxes that a paint erases and puts back.
#pragma once

#include <cstdint>

// The line level in use (0: no prompt lines). The records themselves are
// pushed, popped and set by the command engine (viewkeys.h).
uint16_t PanelLineLevel();
// PanelLineTextSet: the current record's text, its cursor kept.
void PanelLineTextSet(const char* text);
// (PanelLineOverrideSet, the routine that takes PanelLineRecordSet's calls
// in its place, is declared with it in viewkeys.h.)
// PanelCursorLineMove: the cursor one wrapped line up (direction < 0) or
// down at the same place across: the new cursor, -2 at the first or last
// line, -1 while the long-prompt area is closed.
int PanelCursorLineMove(int direction);
// What the current record shows: its wrapped lines (0 unwrapped) and the
// first character of the field.
int PanelLineWrappedCount();
int PanelLineFirstVisible();
// PanelLineCursorAt: the column (and line) where the last drawing showed the
// cursor, highlighted; -1 none.
int PanelLineCursorAt(int* line);
// PanelLinesMarkAll: the line records up to the level are drawn again whole.
void PanelLinesMarkAll(uint16_t level);
void PanelLinesDraw();
// PanelLinesClear: the classic panel's lines from `first` to the last.
void PanelLinesClear(int first);
// LongPromptRefresh: the held long prompt handed to the caption again and
// marked drawn (longprompt.h has the rest of the long prompt).
void LongPromptRefresh();
// PanelMenuDraw: lays the panel menu out and draws it (0), or moves its
// highlight (1).
void PanelMenuDraw(int highlightOnly);
void ChoiceListPageDraw();
void ChoiceListCurrentShow();

// The cell pointer's boxes, erased after a paint of the active window and
// shown again with the highlight after an inactive window was painted.
void PointerBoxesErase();
void PointerDisplayRestore();
// GoToKeepView: the pointer to a cell without scrolling the view.
void GoToKeepView(uint32_t address);
// PaneRepaintNow: the current pane repainted at once (pointer movement).
void PaneRepaintNow();
// The scroll from the scroll bars has ended (the window layer's flag).
int ScrollEndedFlag();
