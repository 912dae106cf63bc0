// The cancel key as the file layer sees it. The tests answer the test of the
// key themselves (through the double of KeyBreakPending and the hooks set
// here); in the program the keyboard layer answers.
#include "file_neighbours.h"
#include "standin.h"

int (*g_keyBreakPendingHook)() = nullptr;
void (*g_keyBreakConsumeHook)() = nullptr;

VLX_STANDIN(command) void KeyBreakConsume() {
  if (g_keyBreakConsumeHook) g_keyBreakConsumeHook();
}
void KeyBreakHooksSet(int (*pending)(), void (*consume)()) {
  g_keyBreakPendingHook = pending;
  g_keyBreakConsumeHook = consume;
}
