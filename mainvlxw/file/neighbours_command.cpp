// The file layer's tests answer the cancel-key test themselves (through the
// test double of KeyBreakPending); in the program the keyboard layer answers.
#include "file_neighbours.h"
#include "standin.h"

int (*g_keyBreakPendingHook)() = nullptr;
void (*g_keyBreakConsumeHook)() = nullptr;

void KeyBreakConsume() {
  if (g_keyBreakConsumeHook) g_keyBreakConsumeHook();
}
void KeyBreakHooksSet(int (*pending)(), void (*consume)()) {
  g_keyBreakPendingHook = pending;
  g_keyBreakConsumeHook = consume;
}
