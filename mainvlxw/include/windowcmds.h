// The window commands that divide the current worksheet window (split one
// above the other or side by side, back to one pane; WindowSplit* in view.h)
// and the splits that dragging a split box makes.
#pragma once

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
