// Test doubles of the query layer's services, which sits above this
// library: its own tests link without it. The program links the owner.
#include "queryui.h"
#include "standin.h"

VLX_TEST_DOUBLE void DataQueryAssistantStart() {}

// Without the query layer the sort-key list is a plain list box.
#include "gimlist.h"
#include "dlgmgr.h"
#include "sortkeylist.h"
VLX_TEST_DOUBLE int32_t SortKeyListClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                                             uint16_t wParam, LPARAM lParam) {
  return DlgClassCall(kClassList, control, owner, message, extra, wParam, lParam);
}

// Without the query layer the query control is an inert control.
#include "querycontrol.h"
VLX_TEST_DOUBLE int32_t QueryControlProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                                         uint16_t wParam, LPARAM lParam) {
  return DlgInertClassProc(control, owner, message, extra, wParam, lParam);
}
