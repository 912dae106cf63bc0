// Starting the macro at a cell for the engine's range prompt and a file's
// automatic macro.
#include "command.h"
#include "macro_internal.h"

int MacroStartAt(CellAddr first) {
  if (first == kMacroNoCell) return 9323;
  if (!MacroCallPrepare()) return 9218;
  MacroRunBegin(first, 0);
  return 0;
}
