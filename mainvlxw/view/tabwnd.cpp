// The tab strip's window procedure. The strip's own picture is its class
// brush; the tab-scroll button inside it is owner-drawn, and the system
// button asks its parent to draw it: the strip hands that back to the
// button, which draws its own face.
#include <win/dialogs.h>
#include <win/user.h>

#include "view.h"

LRESULT TabWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DRAWITEM) {
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
    if (di != nullptr && di->hwndItem != 0 && di->hwndItem != h) return SendMessage(di->hwndItem, WM_DRAWITEM, w, l);
  }
  return DefWindowProc(h, m, w, l);
}
