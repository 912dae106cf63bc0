// Test doubles of the add-in host, whose owner sits above this library: its
// own tests link without it. The program links the owner. Without the host
// no add-in gives a help topic and no tool can be found or started.
#include "addinhost.h"
#include "addinprop.h"
#include "hostgate.h"
#include "standin.h"

VLX_TEST_DOUBLE uint16_t AddinHelpTopic(uint16_t) { return 0; }
VLX_TEST_DOUBLE ToolDescriptor* ToolTableRecord(uint16_t) { return nullptr; }
VLX_TEST_DOUBLE int ToolInvoke(ToolDescriptor*) { return 9238; }

// Nor the property service: no property answers, no typed text is a range.
VLX_TEST_DOUBLE int PropertyDispatch(uint16_t, uint16_t, void* out, uint16_t* status, int16_t, size_t size) {
  if (out != nullptr && size > 0) static_cast<char*>(out)[0] = 0;
  if (status != nullptr) *status = kPropStatusUnserved;
  return 0;
}
VLX_TEST_DOUBLE int PropertyTextValidate(uint32_t, const char*, void*) { return 9323; }

// Nor its range texts: no text converts.
VLX_TEST_DOUBLE int AddinTextToValue(const char*, int, RangeDesc*) { return 9305; }

// Nor its service table: no number takes a routine.
VLX_TEST_DOUBLE int HostServiceRegister(uint16_t, HostServiceRoutine) { return 1; }
