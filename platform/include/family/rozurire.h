// ROZURIRE: the colour palette control of the icon editor, a window class
// of its own that the library registers while it is loaded. The dialog
// sets it up with messages 1524-1539 and hears of clicks through
// WM_COMMAND with the control's id: the high word of lParam is 1 for the
// left button and 2 for the right. The array of colours handed over is
// copied, so the caller may free it.
#pragma once
#include <win/wintypes.h>

#define ROZURIRE_PALETTE_CLASS "RozColorPalette"

enum : UINT {
  kRozColumns = 1524,      // wParam: columns
  kRozFirstColour = 1526,  // lParam: the first colour of the array
  kRozLastClicked = 1527,  // answers the colour last clicked (RGB)
  kRozRows = 1528,         // wParam: rows (0: one row of the columns)
  kRozColours = 1535,      // lParam: far array of RGB values (columns x rows, at least columns)
  kRozColoursAgain = 1537, // lParam: the array again (sent when rows > 0)
  kRozLayout = 1538,       // wParam 1: lay the swatches out
  kRozShow = 1539,         // show what was set up (also sent once when the dialog opens)
};
enum : WORD { kRozClickLeft = 1, kRozClickRight = 2 };
// The entry the editor looks for (never called): ordinal 7.
constexpr WORD kRozOrdVersion = 7;
