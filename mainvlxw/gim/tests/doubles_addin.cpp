// The property service for the dialog layer's own tests, which link without
// the add-in host.
#include "addinprop.h"
#include "standin.h"

// The property service is not there: no property answers.
VLX_TEST_DOUBLE int PropertyDispatch(uint16_t, uint16_t, void* out, uint16_t* status, int16_t, size_t size) {
  if (out != nullptr && size > 0) static_cast<char*>(out)[0] = 0;
  if (status != nullptr) *status = kPropStatusUnserved;
  return 0;
}

// Without the property service every cell counts as locked on an
// unprotected sheet.
#include "addinprop.h"
VLX_TEST_DOUBLE uint32_t CellProtectionState(uint32_t, uint16_t* out) {
  if (out != nullptr) *out = 0;
  return 0;
}
