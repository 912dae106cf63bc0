// The control panel's line records, the long prompt, the panel menu and
// the choice list, as the redisplay task's panel hook draws them, and the
// cell pointer's boxes that a paint erases and puts back.
#pragma once

#include <cstdint>

// The line level in use (0: no prompt lines).
uint16_t PanelLineLevel();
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
