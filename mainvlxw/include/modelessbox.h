// The box a macro shows while it goes on (keyword 3944) and takes away
// again (3945): one dialog window from the template "dlgModelessBox",
// sized to its message, placed where the user last moved it.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

// ModelessDialogBox: the handler of both keywords; 0, or 9218 when a text
// cannot be measured.
int ModelessDialogBox();
BOOL ModelessBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
// ModelessTextSize: the width and height the message needs in the box's
// text font, lines broken at blanks within `limit` (a word wider than the
// limit widens it); 0 without a device context.
DWORD ModelessTextSize(const char* text, int limit);
// ModelessTitleWidth: the caption in the system font plus a caption
// button; 0 without a device context.
int ModelessTitleWidth();

// The box record.
struct ModelessBoxRecord {
  uint16_t moved;   // the user moved the box
  uint16_t shown;
  int16_t left, top;   // where the user left it
  HWND window;      // 0 when there is no box
};
const ModelessBoxRecord& ModelessBoxState();
