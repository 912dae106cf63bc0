// Least forms of the worksheet windows' services that the sheet commands
// call: no hooks to replace, no option changed, nothing redrawn.
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) int DisplayHoldSet(int) { return 0; }
VLX_STANDIN(view) void CellStyleRedraw(const RangeDesc*) {}
VLX_STANDIN(view) int PointingFlagToggle(int) { return 0; }
VLX_STANDIN(view) int MacroContextActive() { return 0; }
VLX_STANDIN(view) uint16_t FrameModeWord() { return 0; }
VLX_STANDIN(view) void SheetRedrawRequest() {}
VLX_STANDIN(view) void WaitIndicatorShow(int) {}
VLX_STANDIN(view) int MacroTextFormat(char* out, int size, const char*, ...) {
  if (size > 0) out[0] = 0;
  return -1;
}
VLX_STANDIN(view) int UsedAreaText(int, char* out, int size) {
  if (size > 0) out[0] = 0;
  return 0;
}
// No dialog keeps a selection of its own.
#include "selection.h"
VLX_STANDIN(view) RangeListCopy* DialogKeptSelection() { return nullptr; }
