// Least working form of the scheduler's request; weak, so the real one
// replaces it.
#include "engine_deps.h"

// The scheduler keeps the pending bits; without it a request only notes the
// task.
__attribute__((weak)) void RequestTask(uint16_t task) {
  static uint16_t pending;
  if (task < 16) pending = uint16_t(pending | (1u << task));
}

