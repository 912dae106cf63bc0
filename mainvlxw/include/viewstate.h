// Services of the worksheet windows and display that the dialog manager and
// the window contexts ask: the mode indicator, the drawing layer's pending
// operation, pointing from dialogs and the palette. (The command-run state
// tests are in view.h, the mode indicator's setting in viewkeys.h.)
#pragma once

#include <cstdint>

uint16_t ModeIndicatorGet();
void ModeIndicatorShow();
int LayerPendingOpFlush();     // non-zero: the pending drawing-layer operation took the command
void PointingDialogsPrepare();
void PointingDialogsRestore();
void PointingFromDialogEnd();
void ErrorBeep();
int PaletteCustomTest();       // the display uses a palette of its own
int ClassicWindowShown();      // the classic character window is on the screen
