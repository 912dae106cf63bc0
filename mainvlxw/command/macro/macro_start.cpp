// Starting the macro at a cell for the engine's range prompt and a file's
// automatic macro.
#include "command.h"
#include "macro_internal.h"
#include "msgnum.h"

int MacroStartAt(CellAddr first) {
  if (first == kMacroNoCell) return 9323;
  if (!MacroCallPrepare()) return msg::kOutOfMemory;
  MacroRunBegin(first, 0);
  return 0;
}
