// The display layer's output request of kind 3: a page layout saved to or
// retrieved from a layout library.
#include "fmtside.h"
#include "layoutlib.h"

int FormatRequestThree(uint16_t retrieveFlag, uint16_t how, uint16_t kind) {
  return LayoutLibrarySave(int16_t(retrieveFlag), int16_t(how), int16_t(kind));
}
