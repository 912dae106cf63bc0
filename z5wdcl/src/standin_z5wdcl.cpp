// The retriever's own later layers that are not built: the table layer and
// output upkeep, running queries and their headings, the reactions to
// worksheet events. Each answers as the layer's absence would.
#include <standin.h>

#include "dcl.h"

// Without the output layer no query has an output range to keep up.
VLX_STANDIN(z5wdcl) uint16_t DclOutputUpdate(DclEngine*, DclQueryRec*) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclOutputRebind(DclEngine*, DclQueryRec*) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclOutputRanges(DclEngine*, DclQueryRec*) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclHeadingGet(DclEngine*, DclQueryRec*, uint16_t, char*, size_t) {
  return dclcode::kLibraryMissing;
}
VLX_STANDIN(z5wdcl) uint16_t DclHeadingSet(DclEngine*, DclQueryRec*, uint16_t, const char*) {
  return dclcode::kLibraryMissing;
}
VLX_STANDIN(z5wdcl) uint16_t DclTableColumnHeading(DclEngine*, DclTableRec*, uint16_t, bool, bool, char*, size_t) {
  return dclcode::kLibraryMissing;
}
VLX_STANDIN(z5wdcl) uint16_t DclTableColumnCount(DclEngine*, DclTableRec*, uint16_t* count) {
  *count = 0;
  return dclcode::kLibraryMissing;
}
// The table layer keeps the table: the caller stops removing.
VLX_STANDIN(z5wdcl) uint16_t DclTableRemove(DclEngine*, DclQueryRec*, DclTableRec*) {
  return dclcode::kLibraryMissing;
}
// Without the reactions a worksheet event changes nothing here.
VLX_STANDIN(z5wdcl) uint16_t DclEventReactFirst(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclEventReactSecond(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclEventReactThird(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }
VLX_STANDIN(z5wdcl) uint16_t DclEventReactFourth(DclEngine*, const void*, uint32_t, uint32_t) { return 0; }

// ---------------------------------------------------------------------------
// Exports of the later layers. Each refuses with 9222 in the export
// pattern (an iterator: its list cannot be had), except where the layer's
// absence has nothing to do.
namespace {
uint16_t missing(DclSession* s) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  return DclFinishExport(s, DclFail(e, dclcode::kLibraryMissing));
}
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
VLX_STANDIN(z5wdcl) uint16_t DCLCANIDOUPDATE(DclSession* s, uint16_t* answer, uint16_t) {
  if (answer != nullptr) *answer = 0;
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLDOAPPEND(DclSession* s, uint16_t, uint16_t, uint16_t) { return missing(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLDODELETE(DclSession* s, uint16_t) { return missing(s); }
// The extraction's result is the dispatcher's own, passed on as it is.
VLX_STANDIN(z5wdcl) uint16_t DCLDOEXTRACT(DclSession* s, uint16_t) {
  return missing(s) == kDclOk ? uint16_t{kDclOk} : dclcode::kLibraryMissing;
}
VLX_STANDIN(z5wdcl) uint16_t DCLDOEXTRACTFORMODIFY(DclSession* s, uint16_t) {
  return missing(s) == kDclOk ? uint16_t{kDclOk} : dclcode::kLibraryMissing;
}
VLX_STANDIN(z5wdcl) uint16_t DCLDOFIND(DclSession* s, uint16_t) { return missing(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLDOUPDATE(DclSession* s, uint16_t) { return missing(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLCHANGESELECTEDINPUTTABLE(DclSession* s, DclTableRec*, DclTableRec*) {
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLGETFIRSTINPUTTABLE(DclSession* s, DclTableRec*) { return noList(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLGETNEXTINPUTTABLE(DclSession* s, DclTableRec*) { return noIteration(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLGETFIRSTSELECTEDINPUTTABLE(DclSession* s, DclTableRec**) { return noList(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLGETNEXTSELECTEDINPUTTABLE(DclSession* s, DclTableRec**) { return noIteration(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLGETSELECTEDOUTPUTTABLE(DclSession* s, DclTableRec**) { return missing(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLSETFIRSTSELECTEDINPUTTABLE(DclSession* s, DclTableRec*, DclTableRec** made) {
  if (made != nullptr) *made = nullptr;
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLSETNEXTSELECTEDINPUTTABLE(DclSession* s, DclTableRec*, DclTableRec** made) {
  if (made != nullptr) *made = nullptr;
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLSETSELECTEDOUTPUTTABLE(DclSession* s, DclTableRec*, uint16_t) { return missing(s); }
VLX_STANDIN(z5wdcl) uint16_t DCLDELETESELECTEDINPUTTABLE(DclSession* s, uint16_t, uint16_t, uint16_t) {
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLISTABLEREFERENCED(DclSession* s, DclHandle, const void*, uint16_t* answer) {
  if (answer != nullptr) *answer = 0;
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLVALIDATEDBTABLE(DclSession* s, const void*, uint16_t* answer) {
  if (answer != nullptr) *answer = 0;
  return missing(s);
}
VLX_STANDIN(z5wdcl) uint16_t DCLGETFILEIDSINMEMORY(DclSession* s, int16_t*, uint16_t) { return missing(s); }
