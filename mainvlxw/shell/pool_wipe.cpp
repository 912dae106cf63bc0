// Clearing secrets: a plain memset before a free is a dead store the
// optimiser may drop, so the bytes go through a volatile pointer.
#include "pool.h"

void SecureWipe(void* p, size_t n) {
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  while (n--) *v++ = 0;
}
