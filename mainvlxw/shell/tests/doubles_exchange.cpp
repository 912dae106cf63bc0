// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <win/shellapi.h>

#include "ddeserver.h"
#include "exchange.h"
#include "launch.h"
#include "standin.h"

VLX_TEST_DOUBLE void ClipRenderFormat(uint16_t) {}
VLX_TEST_DOUBLE LRESULT DdeServerWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
// Without the client side the conversations' windows answer as plain ones.
VLX_TEST_DOUBLE LRESULT DdeClientWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
// Without the exchange layer a drop on the frame opens nothing.
VLX_TEST_DOUBLE int DroppedFilesOpen(uint16_t drop) {
  DragFinish(drop);
  return 0;
}
// Without the server no initiate is answered.
VLX_TEST_DOUBLE void DdeServerInitiate(uint16_t, uint16_t, uint16_t) {}
// Without the exchange layer no help is shown.
VLX_TEST_DOUBLE int HelpRequestService(const HelpRequest*) { return 0; }

// Without the OLE server the start-up goes on as if it had registered (no
// notice), no object is in use and there is nothing to close.
#include "neighbours.h"
#include "startup_internal.h"
VLX_TEST_DOUBLE int OleServerRegister(uint16_t) { return 1; }
VLX_TEST_DOUBLE int OleServerClosed() { return 1; }
VLX_TEST_DOUBLE int OleObjectsInUse() { return 0; }
VLX_TEST_DOUBLE int OleServerClose(int) { return 0; }
VLX_TEST_DOUBLE void OleServerCloseDocument(int) {}
// Without the OLE server no file is an embedded document.
VLX_TEST_DOUBLE int FileIsEmbeddedDoc(int16_t) { return 0; }
