// The window commands that divide the current worksheet window (split one
// above the other or side by side, perspective, back to one pane;
// WindowSplit* and WindowPerspective in view.h), pane zoom and pane sync,
// and the splits that dragging a split box makes.
#pragma once

#include <cstdint>

// WindowCommandRun: the common runner of a window command: the event before
// (a hook's 1 means done, any other answer is the error), the worker, the
// window's children laid out again and the view marked, the event after.
// 0, a message, or -1 when the worker found the command not possible now.
int WindowCommandRun(uint16_t event, int (*worker)());
// SplitAtLine: two panes one above the other, the lower one from text line
// `line` of the sheet area; SplitAtColumn: side by side, the right one from
// text column `column`. A split of the other kind (or zoom, or perspective)
// is cleared first. 0, or the split command's refusal.
int SplitAtLine(int line);
int SplitAtColumn(int column);
// SplitClearAndRefresh: back to one pane, the display refreshed.
void SplitClearAndRefresh();
// PaneSyncSet (host service 87) and PaneSyncClear (88): the panes scroll
// together or apart from now on, recorded for undo; 0 or 9218.
// PaneSyncFlagGet (202): 1 while they scroll together.
int PaneSyncSet();
int PaneSyncClear();
int PaneSyncFlagGet();
// PaneZoomToggle: the current pane of a split window takes the whole window,
// or gives it back; nothing in a one-pane window. 0, a message, or the tab
// strips' answer when the second pane is current.
int PaneZoomToggle();
// PaneExtentGet (204): rows shown and whole columns shown of pane 0-2.
int PaneExtentGet(uint16_t pane, uint16_t* rows, uint16_t* columns);
// WindowServiceNothing (host service 224): does nothing; 0.
int WindowServiceNothing();
