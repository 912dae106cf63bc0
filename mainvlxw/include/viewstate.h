// Services of the worksheet windows and display that the dialog manager and
// the window contexts ask: the mode indicator, the drawing layer's pending
// operation and pointing from dialogs. (The command-run state tests, the
// mode indicator and the palette test are in view.h, the mode indicator's
// setting in viewkeys.h.)
#pragma once

#include <cstdint>

void ModeIndicatorShow();
int LayerPendingOpFlush();     // non-zero: the pending drawing-layer operation took the command
void PointingDialogsPrepare();
void PointingDialogsRestore();
void PointingFromDialogEnd();
// PointingDialogGet: the dialog whose range field is being pointed at, or null.
struct DlgHeader;
DlgHeader* PointingDialogGet();
void ErrorBeep();
int ClassicWindowShown();      // the classic character window is on the screen
// PickListClose: destroys the transient window that the worksheet context
// handler keeps (the pick list) when there is one; DestroyWindow's answer,
// else 0.
int PickListClose();
