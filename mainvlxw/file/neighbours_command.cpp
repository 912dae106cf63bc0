// The file layer's tests answer the cancel-key test themselves; in the
// program the keyboard layer's KeyBreakPending replaces this form.
#include "file_neighbours.h"
#include "standin.h"

namespace {
int (*g_pending)() = nullptr;
void (*g_consume)() = nullptr;
}  // namespace

VLX_STANDIN(command) int KeyBreakPending() { return g_pending ? g_pending() : 0; }
void KeyBreakConsume() {
  if (g_consume) g_consume();
}
void KeyBreakHooksSet(int (*pending)(), void (*consume)()) {
  g_pending = pending;
  g_consume = consume;
}
