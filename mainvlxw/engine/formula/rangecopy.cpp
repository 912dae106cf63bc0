// The range copy and move engine: the destination checked before anything
// changes, contents and attributes copied tile by tile with each copied
// formula's references rewritten for its place, and moves done as a
// structural edit.
#include "rangecopy.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "linkedfile.h"
#include "msgnum.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "structedit.h"
#include "undo.h"
#include "valstack.h"

int LinkedCellCopy(LinkedFileRecord* linked, CellAddr from, CellAddr to) {
  CellSlot slot = 0;
  if (linked->sheets != nullptr && int(CellAddrSheet(from)) <= linked->highestSheet) {
    SheetCellTableEntry* saved = CellStoreSwitch(linked->sheets);
    slot = CellFind(from);
    if (slot != 0) CellPushValue(slot);
    CellStoreSwitchBack(saved);
  }
  return slot == 0 ? CellErase(to) : CellPutStackValue(to);
}

namespace {
constexpr int kDimColumn = 0, kDimRow = 1, kDimSheet = 2;
constexpr int kLimit[3] = {kColumnCount - 1, kRowCount - 1, kSheetCount - 1};
constexpr uint16_t kEventCopy = 136;
constexpr uint16_t kEventMove = 137;
constexpr uint16_t kEventCopyValues = 138;

// An argument of the copy as a plain range: a name, an indirect record or a
// range record becomes the range it stands for. A source in a file that is
// not open also answers the linked-file record its cells are read through;
// such a source cannot be moved, and nothing is ever written into one.
int ArgBox(const void* arg, bool source, bool move, RangeDesc* out, LinkedFileRecord** linked) {
  if (arg == nullptr) return kMsgNotRange;
  if (RefIsExternal(arg)) {
    if (!source || move) return kMsgNotPlainRange;
    void* record = ArgLinkedFile(arg);
    if (record == kLinkedFileUnreadable) return kMsgLinkedFileUnreadable;
    if (record == nullptr) return kMsgNotRange;
    *linked = static_cast<LinkedFileRecord*>(record);
  }
  return ArgToRange(arg, out, kArgLoadNames);
}

RangeDesc DescOf(const CellTriple& s, const CellTriple& e) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = CellTripleAddr(s);
  d.end = CellTripleAddr(e);
  return d;
}

// The copy's destination: the source's size along every dimension in which
// it spans (or for a move), the destination's own extent elsewhere.
int Destination(const CellTriple& ss, const CellTriple& se, CellTriple& ds, CellTriple& de, bool move) {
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

int Move(const CellTriple& ss, const CellTriple& se, const CellTriple& ds, const CellTriple& de, uint16_t flags) {
  if (CellTripleAddr(ss) == CellTripleAddr(ds)) return 0;
  void* mark = UndoJournalHead();
  if ((flags & kCopyWithAttributes) && !(flags & kCopyMoveNoAttributes)) {
    if (int r = AttrRangeCopy(CellTripleAddr(ss), CellTripleAddr(se), CellTripleAddr(ds), 1)) return r;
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

int Copy(const CellTriple& ss, const CellTriple& se, const CellTriple& ds, const CellTriple& de, uint16_t flags,
         LinkedFileRecord* linked, int16_t linkedFile) {
  const RangeDesc dst = DescOf(ds, de);
  if (int r = RangeChangeBegin(&dst, 1)) return r;
  const int16_t srcFile = linked ? linkedFile : FileBySheet(ss.v[kDimSheet]);
  CopyFileBaseSet(ds.v[kDimSheet], srcFile);
  int r = 0;
  const int size[3] = {se.v[0] - ss.v[0] + 1, se.v[1] - ss.v[1] + 1, se.v[2] - ss.v[2] + 1};
  const bool values = flags & kCopyValuesOnly;
  // The source repeats along every dimension of the destination. A
  // destination in the source's own file may overlap the source: the tile
  // that does is copied last, so that every other tile reads the source as
  // it was, and within it each dimension runs away from the source's side,
  // so that no cell is read after it was written.
  std::vector<CellTriple> tiles;
  for (int ts = ds.v[kDimSheet]; ts <= de.v[kDimSheet]; ts += size[kDimSheet])
    for (int tc = ds.v[kDimColumn]; tc <= de.v[kDimColumn]; tc += size[kDimColumn])
      for (int tr = ds.v[kDimRow]; tr <= de.v[kDimRow]; tr += size[kDimRow]) tiles.push_back(CellTriple{{tc, tr, ts}});
  auto overlaps = [&](const CellTriple& t) {
    if (linked) return false;
    for (int d = 0; d < 3; ++d)
      if (t.v[d] > se.v[d] || t.v[d] + size[d] - 1 < ss.v[d]) return false;
    return true;
  };
  std::stable_partition(tiles.begin(), tiles.end(), [&](const CellTriple& t) { return !overlaps(t); });
  for (const CellTriple& tile : tiles) {
    if (r != 0) break;
    // The attributes of a file that is not open are not read.
    if (!linked && (flags & kCopyWithAttributes))
      r = AttrRangeCopy(CellTripleAddr(ss), CellTripleAddr(se), CellTripleAddr(tile), 1);
    if ((flags & kCopyAttributesOnly) || !(flags & kCopyContents)) continue;
    const bool back[3] = {tile.v[0] > ss.v[0], tile.v[1] > ss.v[1], tile.v[2] > ss.v[2]};
    for (int si = 0; si < size[kDimSheet] && r == 0; ++si)
      for (int ci = 0; ci < size[kDimColumn] && r == 0; ++ci)
        for (int wi = 0; wi < size[kDimRow] && r == 0; ++wi) {
          const int c = back[kDimColumn] ? size[kDimColumn] - 1 - ci : ci;
          const int w = back[kDimRow] ? size[kDimRow] - 1 - wi : wi;
          const int sh = back[kDimSheet] ? size[kDimSheet] - 1 - si : si;
          const CellTriple to{{tile.v[0] + c, tile.v[1] + w, tile.v[2] + sh}};
          if (to.v[0] > de.v[0] || to.v[1] > de.v[1] || to.v[2] > de.v[2]) continue;
          const CellTriple from{{ss.v[0] + c, ss.v[1] + w, ss.v[2] + sh}};
          r = linked ? LinkedCellCopy(linked, CellTripleAddr(from), CellTripleAddr(to))
                     : CellCopyTo(CellTripleAddr(from), CellTripleAddr(to), values ? 1 : 0);
          if (r == msg::kUndoOff) r = 0;
        }
  }
  CellStoreTidyRequest();
  RangeChangeEnd();
  CopyFileBaseEnd();
  return r;
}
}  // namespace

int RangeCopyMove(const void* source, const void* dest, uint16_t flags) {
  const bool move = flags & kCopyMove;
  RangeDesc from{}, to{};
  LinkedFileRecord* linked = nullptr;
  if (int r = ArgBox(source, true, move, &from, &linked)) return r;
  if (int r = ArgBox(dest, false, move, &to, nullptr)) return r;
  CellTriple ss = CellTripleOf(from.start), se = CellTripleOf(from.end);
  CellTriple ds = CellTripleOf(to.start), de = CellTripleOf(to.end);
  CellTripleOrder(ss, se);
  CellTripleOrder(ds, de);
  // A linked source's sheets count from its own file's first sheet.
  const int16_t srcFile = linked ? RefFileId(source) : FileBySheet(ss.v[kDimSheet]);
  const int16_t dstFile = FileBySheet(ds.v[kDimSheet]);
  if (move && srcFile != dstFile) return kMsgMoveIntoOtherFile;
  if (int r = Destination(ss, se, ds, de, move)) return r;
  if (uint16_t p = AttrBlockCheckProtected(CellTripleAddr(ds), CellTripleAddr(de))) return p;
  return move ? Move(ss, se, ds, de, flags) : Copy(ss, se, ds, de, flags, linked, srcFile);
}

int RangeCopyEx(const void* source, const void* dest, uint16_t flags) {
  if (dest == nullptr || ArgIsNotPlainRange(dest)) return kMsgNotPlainRange;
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

int RangeMoveEx(const void* source, const void* dest, uint16_t flags) {
  RangeDesc from{}, to{};
  if (source == nullptr || dest == nullptr) return kMsgNotRange;
  if (int r = ArgToRange(source, &from, kArgLoadNames)) return r;
  if (int r = ArgToRange(dest, &to, kArgLoadNames)) return r;
  const void* args[2] = {&from, &to};
  const int before = RaiseEvent(kEventMove, args);
  if (before == 1) return 0;
  if (before != 0) return before;
  int r = RangeCopyMove(source, dest, uint16_t(flags | kCopyMove));
  if (r == 0) r = RefRecordsAdjust(kEditRangeMoved, FileBySheet(int(CellAddrSheet(from.start))));
  return RaiseEventAfter(kEventMove, r, args);
}

int RangeCopyCells(const void* source, const void* dest) { return RangeCopyEx(source, dest, kFlagsCopyCells); }
int RangeCopyValues(const void* source, const void* dest) { return RangeCopyEx(source, dest, kFlagsCopyValues); }
int RangeMove(const void* source, const void* dest) { return RangeMoveEx(source, dest, kFlagsMove); }

int RangeCopyAndClearStyle(const RangeDesc* source, const RangeDesc* target, int clear) {
  const int r = RangeCopyEx(source, target, kFlagsCopyAndClearStyle);
  if (r != 0 || !clear) return r;
  return RangeStyleClear(source);
}
