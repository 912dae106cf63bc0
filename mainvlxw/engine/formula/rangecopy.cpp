// The range copy and move engine: the destination checked before anything
// changes, contents and attributes copied tile by tile with each copied
// formula's references rewritten for its place, and moves done as a
// structural edit.
#include "rangecopy.h"

#include <cstring>
#include <utility>

#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "msgnum.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "structedit.h"
#include "undo.h"

namespace {
constexpr int kDimColumn = 0, kDimRow = 1, kDimSheet = 2;
constexpr int kLimit[3] = {kColumnCount - 1, kRowCount - 1, kSheetCount - 1};
constexpr uint16_t kEventCopy = 136;
constexpr uint16_t kEventMove = 137;
constexpr uint16_t kEventCopyValues = 138;

struct Triple {
  int v[3];
};
Triple TripleOf(CellAddr a) { return {{int(CellAddrColumn(a)), int(CellAddrRow(a)), int(CellAddrSheet(a))}}; }
CellAddr AddrOf(const Triple& t) { return MakeCellAddr(unsigned(t.v[0]), unsigned(t.v[2]), unsigned(t.v[1])); }

void Normalise(Triple& s, Triple& e) {
  for (int d = 0; d < 3; ++d)
    if (s.v[d] > e.v[d]) std::swap(s.v[d], e.v[d]);
}

bool Plain(const RangeDesc* r) { return r != nullptr && r->type == kRangeDescType; }

RangeDesc DescOf(const Triple& s, const Triple& e) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = AddrOf(s);
  d.end = AddrOf(e);
  return d;
}

// The copy's destination: the source's size along every dimension in which
// it spans (or for a move), the destination's own extent elsewhere.
int Destination(const Triple& ss, const Triple& se, Triple& ds, Triple& de, bool move) {
  for (int d = 0; d < 3; ++d) {
    const int size = se.v[d] - ss.v[d];
    if (size > 0 || move) de.v[d] = ds.v[d] + size;
    if (de.v[d] <= kLimit[d]) continue;
    if (d == kDimColumn) return kMsgCopyPastColumns;
    if (d == kDimRow) return move ? kMsgPastRows : kMsgCopyPastColumns;
    return kMsgPastRows;
  }
  // Sheets beyond the last one of the destination's file.
  const int16_t file = FileBySheet(ds.v[kDimSheet]);
  if (file >= 0 && de.v[kDimSheet] > FileLastSheet(file)) return kMsgPastRows;
  return 0;
}

int Move(const Triple& ss, const Triple& se, const Triple& ds, const Triple& de, uint16_t flags) {
  if (AddrOf(ss) == AddrOf(ds)) return 0;
  void* mark = UndoJournalHead();
  if (!(flags & (kCopyKeepAttributes | kCopyMoveNoAttributes | kCopyKeepAttributes2))) {
    if (int r = AttrRangeCopy(AddrOf(ss), AddrOf(se), AddrOf(ds), 1)) return r;
  }
  const RangeDesc src = DescOf(ss, se), dst = DescOf(ds, de);
  StructEditSetBoth(&src, &dst);
  int r = CellsMovePrepare(kEditRangeMoved, 1);
  if (r == 0) {
    RecalcMarkPass();
    r = StructEditBegin(kEditRangeMoved);   // undoes itself on failure
  }
  if (r == 0) {
    r = DestCellsErase();
    if (r != 0) StructEditAbort();
  }
  if (r == 0) r = CellsMove(kEditRangeMoved);   // undoes itself on failure
  // The attributes moved ahead go back too.
  if (r != 0) UndoRollbackTo(mark);
  return r;
}

int Copy(const Triple& ss, const Triple& se, const Triple& ds, const Triple& de, uint16_t flags) {
  const RangeDesc dst = DescOf(ds, de);
  if (int r = RangeChangeBegin(&dst, 1)) return r;
  const int16_t srcFile = FileBySheet(ss.v[kDimSheet]);
  CopyFileBaseSet(ds.v[kDimSheet], srcFile);
  int r = 0;
  const int size[3] = {se.v[0] - ss.v[0] + 1, se.v[1] - ss.v[1] + 1, se.v[2] - ss.v[2] + 1};
  const bool values = flags & kCopyValuesOnly;
  // The source repeats along every dimension of the destination.
  for (int ts = ds.v[kDimSheet]; ts <= de.v[kDimSheet] && r == 0; ts += size[kDimSheet])
    for (int tc = ds.v[kDimColumn]; tc <= de.v[kDimColumn] && r == 0; tc += size[kDimColumn])
      for (int tr = ds.v[kDimRow]; tr <= de.v[kDimRow] && r == 0; tr += size[kDimRow]) {
        const Triple tile{{tc, tr, ts}};
        if (!(flags & (kCopyKeepAttributes | kCopyKeepAttributes2)))
          r = AttrRangeCopy(AddrOf(ss), AddrOf(se), AddrOf(tile), 1);
        if (flags & kCopyAttributesOnly) continue;
        for (int s = 0; s < size[kDimSheet] && r == 0; ++s)
          for (int c = 0; c < size[kDimColumn] && r == 0; ++c)
            for (int w = 0; w < size[kDimRow] && r == 0; ++w) {
              const Triple to{{tc + c, tr + w, ts + s}};
              if (to.v[0] > de.v[0] || to.v[1] > de.v[1] || to.v[2] > de.v[2]) continue;
              const Triple from{{ss.v[0] + c, ss.v[1] + w, ss.v[2] + s}};
              r = CellCopyTo(AddrOf(from), AddrOf(to), values ? 1 : 0);
              if (r == msg::kUndoOff) r = 0;
            }
      }
  CellStoreTidyRequest();
  RangeChangeEnd();
  CopyFileBaseEnd();
  return r;
}
}  // namespace

int RangeCopyMove(const RangeDesc* source, const RangeDesc* dest, uint16_t flags) {
  if (!Plain(source) || !Plain(dest)) return kMsgNotPlainRange;
  Triple ss = TripleOf(source->start), se = TripleOf(source->end);
  Triple ds = TripleOf(dest->start), de = TripleOf(dest->end);
  Normalise(ss, se);
  Normalise(ds, de);
  const bool move = flags & kCopyMove;
  const int16_t srcFile = FileBySheet(ss.v[kDimSheet]), dstFile = FileBySheet(ds.v[kDimSheet]);
  if (move && srcFile != dstFile) return kMsgMoveIntoOtherFile;
  if (int r = Destination(ss, se, ds, de, move)) return r;
  if (uint16_t p = AttrBlockCheckProtected(AddrOf(ds), AddrOf(de))) return p;
  return move ? Move(ss, se, ds, de, flags) : Copy(ss, se, ds, de, flags);
}

int RangeCopyEx(const RangeDesc* source, const RangeDesc* dest, uint16_t flags) {
  if (!Plain(dest) || !Plain(source)) return kMsgNotPlainRange;
  const bool values = flags & kCopyValuesOnly;
  if (values && g_recalc.pending) RecalcRun(0);
  const uint16_t event = values ? kEventCopyValues : kEventCopy;
  const void* args[2] = {source, dest};
  const int before = RaiseEvent(event, args);
  if (before == 1) return 0;
  if (before != 0) return before;
  const int r = RangeCopyMove(source, dest, uint16_t(flags & ~kCopyMove));
  return RaiseEventAfter(event, r, args);
}

int RangeMoveEx(const RangeDesc* source, const RangeDesc* dest, uint16_t flags) {
  if (!Plain(dest) || !Plain(source)) return kMsgNotPlainRange;
  const void* args[2] = {source, dest};
  const int before = RaiseEvent(kEventMove, args);
  if (before == 1) return 0;
  if (before != 0) return before;
  int r = RangeCopyMove(source, dest, uint16_t(flags | kCopyMove));
  if (r == 0) r = RefRecordsAdjust(kEditRangeMoved, FileBySheet(int(CellAddrSheet(source->start))));
  return RaiseEventAfter(kEventMove, r, args);
}

int RangeCopyCells(const RangeDesc* source, const RangeDesc* dest) { return RangeCopyEx(source, dest, kFlagsCopyCells); }
int RangeCopyValues(const RangeDesc* source, const RangeDesc* dest) {
  return RangeCopyEx(source, dest, kFlagsCopyValues);
}
int RangeMove(const RangeDesc* source, const RangeDesc* dest) { return RangeMoveEx(source, dest, kFlagsMove); }

int RangeCopyAndClearStyle(const RangeDesc* source, const RangeDesc* target, int clear) {
  const int r = RangeCopyEx(source, target, kFlagsCopyAndClearStyle);
  if (r != 0 || !clear) return r;
  return RangeStyleClear(source);
}
