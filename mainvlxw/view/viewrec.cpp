// The current view, the two position tables and the fixed data of the
// worksheet windows.
#include "view.h"

WindowViewRec CurrentView;
SheetViewPos** PositionTableMain = nullptr;
SheetViewPos** PositionTableSecond = nullptr;
ViewFixedData ViewFixed;
