// Services of the cell writers, the display layer, the command engine and
// the macro recorder that cell entry uses. The cell writers' names are those
// of the formula layer; the others have weak least forms in
// standin_<owner>.cpp until their owners replace them.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "viewkeys.h"   // ModeIndicatorSet

// Cell writers and readers, the edit field and the command engine.
#include "cellwrite.h"
#include "command.h"
#include "editfield.h"

// Display layer and command engine.
void ViewChangeFinish();
void CellPointerMovePending();
void PromptHelpWordSet(uint16_t topic);
