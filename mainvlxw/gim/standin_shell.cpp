// Least forms of the error service's dialog layout: the error dialog keeps
// its template's size and place and its control 102 the dialog's font.
#include "error.h"
#include "standin.h"

VLX_STANDIN(shell) void ErrorDialogLayout(HWND, const char*) {}
VLX_STANDIN(shell) void ErrorDialogFontRelease(HWND) {}
