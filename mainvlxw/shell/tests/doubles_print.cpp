// Test doubles of the print layer's services, whose owner sits above this
// library: its own tests link without it. A page text is not replaced, a
// character is one page unit and the print layer does nothing around a
// block's objects.
#include "printjob.h"
#include "printmenu.h"
#include "standin.h"

VLX_TEST_DOUBLE int PrintPageTextSet(const char*, const char*, uint32_t*) { return 0; }
VLX_TEST_DOUBLE int16_t PrintScaleUnits(int16_t characters) { return characters; }
VLX_TEST_DOUBLE PrintOutputHooks& PrintOutputHooksGet() {
  static PrintOutputHooks hooks{nullptr, nullptr, nullptr};
  return hooks;
}
