// The engine's parts the shell calls at start: the undo journal from its
// setting; no date formulas to mark.
#include "neighbours.h"
#include "settings.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"
#include "undo.h"

// The undo journal is turned on at stage 110 when its setting says so.
VLX_STANDIN(engine) void UndoEnableFromSetting() {
  const int k = ConfigKeyIndex("UNDO");
  if (k >= 0 && ConfigInt(k) != 0) UndoEnable();
}

VLX_STANDIN(engine) void DateFormulasMark() {}
