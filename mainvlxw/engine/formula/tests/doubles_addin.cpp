// Test doubles of the add-in host for the formula layer's own tests, which
// link without the host: no add-in @function is known (a call of one leaves
// ERR), and no add-in watches a cell or a sheet.
#include "addinentry.h"
#include "addinhost.h"
#include "standin.h"
#include "valstack.h"

VLX_TEST_DOUBLE int AddinFunctionNameText(const char**, uint8_t*, uint16_t*, char** text) {
  if (text != nullptr) *text = nullptr;
  return 0;
}
VLX_TEST_DOUBLE void AddinFunctionEvalByName(const char*, int count) { VsDropManyPushErr(count); }

// Without the add-in host no add-in watches a cell or a sheet.
VLX_TEST_DOUBLE void AddinSheetsMoved(int, int) {}
VLX_TEST_DOUBLE void AddinRefsRefresh() {}
