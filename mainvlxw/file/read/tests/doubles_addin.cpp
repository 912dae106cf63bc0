// The property service for the file layer's own tests, which link without
// the add-in host: the save dialog starts from its request.
#include "addinprop.h"
#include "filesave.h"
#include "standin.h"

// The property service is not there: no property answers.
VLX_TEST_DOUBLE int PropertyDispatch(uint16_t, uint16_t, void* out, uint16_t* status, int16_t, size_t size) {
  if (out != nullptr && size > 0) static_cast<char*>(out)[0] = 0;
  if (status != nullptr) *status = kPropStatusUnserved;
  return 0;
}

// Automatic saving as the file layer keeps its switch.
VLX_TEST_DOUBLE int AutoSaveEnabled() { return g_fileSaveState.autoSaveOn != 0 ? 1 : 0; }
