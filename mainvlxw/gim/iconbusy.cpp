// The program's busy state told to the icon palette, which shows it, and to
// whoever watches it.
#include <family/rodove05.h>

#include "gim_internal.h"
#include "statusbar.h"

namespace {
void (*g_watch)(int state) = nullptr;
}  // namespace

void IconPaletteBusy(int state) {
  if (g_watch != nullptr) g_watch(state);
  IconPaletteSend(kPalBusy, state);
}

void IconPaletteBusyWatchSet(void (*watch)(int state)) { g_watch = watch; }
