// The layout that the error service gives its dialogs: the error and message
// dialogs of the resource module, and the dialog manager's error dialog.
#pragma once

#include <win/wintypes.h>

// Places the icon (100), the text control (101) with the text wrapped at
// blanks to at most 150 dialog units, OK and the help button 10 units below
// the text; sizes the dialog around them and centres it on its owner. A
// control the dialog lacks is left out.
void ErrorLayoutArrange(HWND dialog, const char* text, int helpId);
// Gives the help button a normal-weight copy of the dialog's font, kept for
// the dialog until ErrorLayoutFontDrop; 0 when it cannot be made.
HFONT ErrorLayoutHelpFont(HWND dialog, int helpId);
// Takes that font off the help button and deletes it; nothing when the
// dialog has none.
void ErrorLayoutFontDrop(HWND dialog, int helpId);
