// The dialog a macro describes in a worksheet range: one header row for the
// dialog itself, one row per control with its initial value and its result
// in the same row, and an optional font row. The dialog is built as an
// in-memory template, runs in the program's own loop, and on exit every
// control's value goes back into its row. Bitmaps named in the range are
// read from device-independent bitmap files.
#pragma once

#include <win/gdi.h>
#include <win/wintypes.h>

#include <cstdint>

#include "celltypes.h"

// Columns of the range, counted from its first column.
enum RangeDialogColumn : int {
  kRdX = 0, kRdY = 1, kRdCx = 2, kRdCy = 3, kRdId = 4, kRdStyle = 5, kRdClass = 6, kRdText = 7,
  kRdCaption = 8, kRdValue = 9, kRdResult = 10, kRdMustBeEmpty = 11,
};
// Class codes of the control records.
enum RangeDialogClass : uint8_t {
  kRdButton = 0, kRdCombo = 1, kRdEdit = 2, kRdList = 3, kRdStatic = 4, kRdOther = 5, kRdNone = 255,
};

// One record per row of the range from its header on.
struct RangeDialogControl {
  uint16_t id;
  uint8_t classCode;
  HBITMAP bitmap;
  HPALETTE palette;
  char* text;           // column 7, kept for list and combo boxes
};

// RangeDialogRun: 0, 9461 (no frame window, or the range starts beyond the
// last column), 9218 (memory), or what storing the ending button's id into
// the header's result cell answers.
int RangeDialogRun(CellAddr range);
void RangeDialogInit(HWND dialog);
// RangeDialogEnd: the controls' answers read back (none when `button` is
// 2, cancel) and the loop asked to end.
void RangeDialogEnd(int button, HWND dialog);
BOOL CALLBACK RangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The range dialog up now, 0 when none.
HWND RangeDialogWindow();

// DibFileLoad: a global block of the info header, the colour table and the
// bits of a bitmap file; 0 when the file cannot be opened, is not a bitmap
// or is damaged.
HGLOBAL DibFileLoad(const char* fileName);
// DibPaletteCreate: a logical palette of the colour table; 0 without one.
HPALETTE DibPaletteCreate(const BITMAPINFOHEADER* info);
HBITMAP DibToBitmap(HGLOBAL block, HPALETTE palette);
void BitmapDraw(HDC dc, HBITMAP bitmap, const RECT* destination, DWORD rop);
