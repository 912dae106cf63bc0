// The windows' part of the row and column commands: the format layer keeps
// the edit's range before the cells move and carries its format ranges,
// page breaks and drawn objects through the edit after it; the panes are
// laid out again for what moved under them.
#include "fmtedit.h"
#include "rangedesc.h"
#include "view.h"

int StructCmdViewNotify(uint16_t event, uint16_t phase, int result, const RangeDesc* range, int within) {
  (void)within;
  if (phase == 0) return result != 0 ? 0 : FormatColumnRowEvent(event, 0, 0, range);
  // The after phase also ends a refused edit, so that no range stays kept.
  const int r = FormatColumnRowEvent(event, 1, result, range);
  if (result == 0) ViewChangedMark();
  return result != 0 ? 0 : r;
}
