// The edit field's lines up and down are the wrapped lines of the panel.
#include "panellines.h"
#include "viewkeys.h"

int EditLineMove(int direction) { return PanelCursorLineMove(direction); }
