// The display layer hears when a run starts and ends.
#include "displayer.h"
#include "macro_internal.h"

void MacroLayerFlagSet(int on) { LayerMacroRunningSet(on); }
