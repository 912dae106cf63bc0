// Test doubles of the add-in host, whose owner sits above this library: its
// own tests link without it. The program links the owner. Without the host
// no tool is attached.
#include "addinhost.h"
#include "addinprop.h"
#include "standin.h"

VLX_TEST_DOUBLE int ToolAttachNamed(const char*) { return 3; }

// The property service is not there: no property answers.
VLX_TEST_DOUBLE int PropertyDispatch(uint16_t, uint16_t, void* out, uint16_t* status, int16_t, size_t size) {
  if (out != nullptr && size > 0) static_cast<char*>(out)[0] = 0;
  if (status != nullptr) *status = kPropStatusUnserved;
  return 0;
}
