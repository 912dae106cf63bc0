// Test doubles of the add-in host's @function hooks for the formula layer's
// own tests, which link without the host: no add-in @function is known, and
// a call of one leaves ERR.
#include "addinentry.h"
#include "standin.h"
#include "valstack.h"

VLX_TEST_DOUBLE int AddinFunctionNameText(const char**, uint8_t*, uint16_t*, char** text) {
  if (text != nullptr) *text = nullptr;
  return 0;
}
VLX_TEST_DOUBLE void AddinFunctionEvalByName(const char*, int count) { VsDropManyPushErr(count); }
