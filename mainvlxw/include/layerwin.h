// The layer's windows over the sheet: the classes VLXWLayerBase,
// VLXWLayerButton and VLXWLayerEdit, and the two host windows made with
// them (a button in the first host, a multi-line edit in the second).
#pragma once

#include <win/user.h>

// LayerClassesRegister: the classes registered (once) and the host windows
// made under the frame (again when they went); 0, or 1 when one failed.
int LayerClassesRegister();

struct LayerHostWindows {
  HWND buttonBase, button;
  HWND editBase, edit;
};
// LayerHosts: the host windows (0 before LayerClassesRegister).
const LayerHostWindows& LayerHosts();

// The procedures: a host passes keys and the mouse to its parent; the
// button passes the mouse to its parent; the edit takes the typing of an
// open text block or button label (Escape, and Enter in a label, end it; a
// blank or tab inside a text block's text wraps its lines anew) and passes
// the mouse on while it does not hold the focus.
LRESULT CALLBACK LayerBaseWndProc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT CALLBACK LayerButtonWndProc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT CALLBACK LayerEditWndProc(HWND h, UINT m, WPARAM w, LPARAM l);
