// The retriever's own later layers that are not built: the reactions to
// worksheet events and the selected preview values. Each answers as the
// layer's absence would.
#include <standin.h>

#include "dcl.h"

// Moving a query's output keeps its ranges where they are.
VLX_STANDIN(z5wdcl) uint16_t DclOutputRanges(DclEngine*, DclQueryRec*) { return 0; }
// Without the reactions a worksheet event changes nothing here.
VLX_STANDIN(z5wdcl) uint16_t DclEventReactFirst(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclEventReactSecond(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclEventReactThird(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclEventReactFourth(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }

// ---------------------------------------------------------------------------
// Exports of the later layers: an iterator's list cannot be had.
namespace {
uint16_t noList(DclSession* s) {
  if (DclEnter(s) == nullptr) return kDclFailed;
  DclRecordError(s, kDclKindError, 0, kDclListEmpty);
  return kDclFailed;
}
uint16_t noIteration(DclSession* s) { return DclEnter(s) != nullptr ? kDclNoIteration : kDclFailed; }
}  // namespace

VLX_STANDIN(z5wdcl) uint16_t DCLGETFIRSTSELECTEDPREVIEWVALUE(DclSession* s, uint16_t, uint16_t, char*) {
  return noList(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLGETNEXTSELECTEDPREVIEWVALUE(DclSession* s, uint16_t, uint16_t, char*) {
  return noIteration(s);
}
