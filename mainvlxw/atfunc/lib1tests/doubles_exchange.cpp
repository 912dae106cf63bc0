// Test doubles of the link layer for the @function library's own tests,
// which link without it: no request can be made and no record is made.
#include "linksvc.h"
#include "standin.h"

VLX_TEST_DOUBLE int LinkRequestValue(const char*, const char*, const char*, const char*, const uint16_t*,
                                     LinkRec** link) {
  if (link != nullptr) *link = nullptr;
  return 1;
}
