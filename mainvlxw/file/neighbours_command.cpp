// Stand-in for the command engine's cancel-key test, until the keyboard
// layer is built: no key is ever waiting unless a test installs answers.
#include "file_neighbours.h"

namespace {
int (*g_pending)() = nullptr;
void (*g_consume)() = nullptr;
}  // namespace

int KeyBreakPending() { return g_pending ? g_pending() : 0; }
void KeyBreakConsume() {
  if (g_consume) g_consume();
}
void KeyBreakHooksSet(int (*pending)(), void (*consume)()) {
  g_pending = pending;
  g_consume = consume;
}
