// The control colours of the file dialogs, their option dialogs and the
// data source login.
#pragma once

#include <win/wintypes.h>

// DialogColour: the control-colour answer: the stock white brush for
// message, edit and list boxes (kinds 0 to 2); the grey background and the
// light grey brush for all other kinds.
HBRUSH DialogColour(HDC dc, HWND control, int kind);
