// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "engine_deps.h"
#include "standin.h"

// The scheduler keeps the pending bits; without it a request only notes the
// task.
VLX_TEST_DOUBLE uint16_t* RequestTask(uint16_t task) {
  static uint16_t pending[16];
  if (task >= 16) return nullptr;
  pending[task] = uint16_t(pending[task] | kTaskPending);
  return &pending[task];
}
