// Least forms of services of the data exchange layer that it does not give
// yet: each answers as its absence would.
#include "linksvc.h"
#include "standin.h"

// Without a link layer no request can be made, and no record is made for a
// value to come.
VLX_STANDIN(exchange) int LinkRequestValue(const char*, const char*, const char*, const char*, const uint16_t*,
                                           LinkRec** link) {
  if (link != nullptr) *link = nullptr;
  return 1;
}
