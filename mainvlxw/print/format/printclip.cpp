// Whether the print job has a clip region of its own in the printer: the
// printer's pattern-rectangle shortcuts ignore clip regions, so they stay
// off while one is selected.
#include "pagesettings.h"

namespace {
int g_clipSelected = 0;
}

int PrintClipRegionSelected() { return g_clipSelected; }
void PrintClipRegionSelectedSet(int on) { g_clipSelected = on ? 1 : 0; }
