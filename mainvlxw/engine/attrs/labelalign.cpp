// The label-alignment command: every label of a range takes a new prefix,
// with the events of the three alignments around it.
#include "attrs_internal.h"
#include "cellwrite.h"
#include "changemap.h"
#include "events.h"
#include "openfile.h"

using namespace attrs;

namespace {

// The answer 0 stands for no event, and the caller then skips both the pre and the post event.
uint16_t eventOf(uint8_t prefix) {
  switch (prefix) {
    case '\'': return 81;
    case '"': return 82;
    case '^': return 83;
    default: return 0;
  }
}

// Stops at the first label that fails; labels before it keep their new prefix.
int realign(const RangeDesc* range, uint8_t prefix) {
  const unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  const unsigned r0 = CellAddrRow(range->start), r1 = CellAddrRow(range->end);
  const unsigned c0 = CellAddrColumn(range->start), c1 = CellAddrColumn(range->end);
  if (s1 < s0 || r1 < r0 || c1 < c0 || r1 >= kAttrRows || s1 >= kAttrSheets) return kMsgRangeExpected;
  const int16_t file = FileBySheet(int(s0));
  if (file >= 0 && FileSealTest(file)) return kMsgFileSealed;
  // Group mode widens the sheets alone; the rows and columns stay those of the range.
  unsigned first = s0, last = s1;
  // In group mode the change covers every sheet of the file.
  if (file >= 0 && SheetFileGroupFlag(int(s0))) {
    first = unsigned(FileFirstSheet(file));
    last = unsigned(FileLastSheet(file));
  }
  for (unsigned s = first; s <= last; ++s) {
    for (unsigned r = r0; r <= r1; ++r)
      for (unsigned c = c0; c <= c1; ++c)
        if (int e = CellSetLabelPrefix(MakeCellAddr(c, s, r), char(prefix))) return e;
    SheetMarkChanged(int(s));
  }
  return 0;
}

// A pre-event answer of 1 ends the command as a success with no label changed and no post event.
// Another nonzero answer goes back as the error.
int alignWithEvents(const RangeDesc* range, uint8_t prefix) {
  if (!range || range->type != kRangeDescType) return kMsgRangeExpected;
  const uint16_t ev = eventOf(prefix);
  if (ev && EventPreHooked(ev)) {
    const int before = RaiseEvent(ev, range);
    if (before == 1) return 0;
    if (before) return before;
  }
  int e = realign(range, prefix);
  // The post event also runs after a failed change: it is given the result, and its own answer
  // replaces it.
  if (ev && EventPostHooked(ev)) e = RaiseEventAfter(ev, e, range);
  return e;
}

}  // namespace

int RangeSetLabelAlignment(const RangeDesc* range) { return alignWithEvents(range, PendingAttrs().prefix); }

// The range is checked here as well because its start address is read before alignWithEvents can
// check it. The prefix of the first sheet is used for the whole range.
int RangeAlignToSheetPrefix(const RangeDesc* range) {
  if (!range || range->type != kRangeDescType) return kMsgRangeExpected;
  return alignWithEvents(range, SheetLabelPrefixGet(int(CellAddrSheet(range->start))));
}
