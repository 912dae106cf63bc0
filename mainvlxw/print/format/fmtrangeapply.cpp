// RangeFormatApply: an attribute command laid on one explicit range, the
// display marked and the range's links told. Kept apart so that a test
// that supplies its own needs nothing else of the module.

#include "dispsvc.h"
#include "fmtrange.h"
#include "fmtside.h"
#include "linksvc.h"

int RangeFormatApply(uint32_t command, const RangeDesc* range) {
  if (range == nullptr || range->type != kRangeDescType) return 0;
  const RangeBounds b = RangeBoundsOrdered(*range);
  if (range->start == 0xFFFFFFFFu || range->end == 0xFFFFFFFFu) return 0;
  const int code = command == kFmtAttrNone ? -1 : int(command >> 24);
  const int e = FmtAttrApply(code, int((command >> 16) & 0xFF), range);
  DisplayRefreshRequest();
  LinksRangeChanged(kLinkChangeCells, reinterpret_cast<intptr_t>(&b));
  return e;
}

