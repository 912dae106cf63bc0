// What the sheet asks before it changes a named range that holds versions:
// a range name deleted, undefined, renamed or redefined, rows, columns or
// sheets inserted or deleted, cells moved. Each asks twice: a first pass
// that may refuse (148 after the message), then the change, which keeps the
// versioned ranges whole. The manager window's rename of a range is here
// too.
#include <cstring>
#include <string>
#include <vector>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Keeps versioned ranges in step with the sheet while cells, lines and range names change. The
// workers for insertion, moving and redefinition run in two passes: the first may refuse and sets
// a flag in g_refused, the second reads it through PassRuns and makes the change. Deleting a name
// is done wholly in the first pass, and the two rename workers look at no pass flag. New extents
// come from the block itself, InsertDeleteEffect or Shifted, and Reshape carries them out. Undo
// data is posted before the change it describes, because it is read from the live range.
constexpr VmEntry<ObjsGrowRangeFn> kObjsGrow{kVmObjs, kObjsOrdGrowRange};
constexpr VmEntry<ObjsShrinkRangeFn> kObjsShrink{kVmObjs, kObjsOrdShrinkRange};
constexpr VmEntry<ObjsMoveRangeFn> kObjsMove{kVmObjs, kObjsOrdMoveRange};
constexpr VmEntry<ObjsRangeSnapshotFn> kObjsRangeSnapshot{kVmObjs, kObjsOrdRangeSnapshot};
constexpr VmEntry<ObjsUpdateReferencesFn> kObjsUpdateReferences{kVmObjs, kObjsOrdUpdateReferences};
constexpr VmEntry<ObjsSetCurrentFn> kObjsSetCurrentE{kVmObjs, kObjsOrdSetCurrent};

// Messages.
constexpr DWORD kMsgWorksheetFull = 784;
constexpr DWORD kMsgSharedMove = 792;
constexpr DWORD kMsgSharedSheets = 797;
constexpr DWORD kMsgHoldsVersions = 824;
constexpr DWORD kMsgCornerMoves = 826;
constexpr DWORD kMsgTooLarge = 827;

// Highest cell count accepted for a versioned range after a change; exactly 2000 still passes.
constexpr DWORD kMaxCells = 2000;
// Rows, columns and sheets count from 0, so these are the last valid indexes and not totals: 8191
// is the 8192nd row.
constexpr WORD kMaxRow = 8191;
constexpr WORD kMaxColOrSheet = 255;
constexpr DWORD kAllRangesMark = 0x40000000u;  // slot 1 of a range deleted or undefined
constexpr WORD kInsert = 2;
constexpr WORD kDimSheets = 1, kDimColumns = 2, kDimRows = 4;

// The refused flags of the two-pass workers.
struct Refusals {
  bool insertDelete = false;
  bool move = false;
  bool redefine = false;
};
// Carries a refusal from a first pass to the second. Since the three commands have separate flags,
// a refused move does not stop the second pass of an insertion.
Refusals g_refused;

// Whether this pass is to run: a second pass after a refused first pass
// does nothing.
bool PassRuns(const CommandControlBlock* block, bool* refused) {
  // A first pass starts afresh, so a refusal left by an earlier command of the same kind is
  // cleared here.
  if (block->flags & kCcbFirstPass) {
    *refused = false;
    return true;
  }
  // Both must hold to skip the change: the block says that the first pass was refused, and this
  // worker's own flag is set. With the worker's flag false, the second pass goes ahead.
  return !((block->flags & kCcbSecondPassRefused) && *refused);
}

// Message and flag are set together, because the second pass relies on the flag to know that this
// worker refused.
DWORD Refuse(COMMANDERROR* error, bool* refused, DWORD code, const char* arg) {
  Record(error, code, arg);
  *refused = true;
  return kCmdRefused;
}

// With a missing slot *out stays untouched; callers answer false with kCmdBadParameters.
bool ReadAddress(CommandControlBlock* block, WORD slot, ObjsAddress* out) {
  const void* p = Ptr(block, slot);
  if (!p) return false;
  std::memcpy(out, p, sizeof *out);
  return true;
}

// One axis of an address: 0 rows, 1 columns, 2 sheets.
struct Span {
  long first, last;
};
// Widens the fields to long, so that sums and differences can run past the limits before they are
// tested and cast back.
Span Axis(const ObjsAddress& a, int axis) {
  switch (axis) {
    case 0: return {a.firstRow, a.lastRow};
    case 1: return {a.firstCol, a.lastCol};
    default: return {a.firstSheet, a.lastSheet};
  }
}
long Limit(int axis) { return axis == 0 ? kMaxRow : kMaxColOrSheet; }
bool Within(Span s, long v) { return v >= s.first && v <= s.last; }
// Both ends belong to a span, so 1-5 and 5-9 overlap, while 1-4 and 5-9 do not.
bool Overlap(Span a, Span b) { return a.first <= b.last && b.first <= a.last; }
bool Covers(Span outer, Span inner) { return inner.first >= outer.first && inner.last <= outer.last; }

bool Inside(const ObjsAddress& block, const ObjsAddress& a) {
  for (int axis = 0; axis < 3; ++axis)
    if (!Covers(Axis(block, axis), Axis(a, axis))) return false;
  return true;
}
// Two blocks share cells just when they overlap on rows, columns and sheets at once; the same rows
// on another sheet do not count.
bool Intersects(const ObjsAddress& block, const ObjsAddress& a) {
  for (int axis = 0; axis < 3; ++axis)
    if (!Overlap(Axis(block, axis), Axis(a, axis))) return false;
  return true;
}

// Hands back a separate list, so callers can change ranges without walking file->ranges meanwhile.
// The pointers are borrowed: the ranges stay the file's.
std::vector<ObjsRange*> Versioned(ObjsFile* file) {
  std::vector<ObjsRange*> out;
  for (ObjsRange* g : file->ranges)
    if (!g->versions.empty()) out.push_back(g);
  return out;
}

void CopyText(char* to, size_t size, const std::string& from) {
  // A text too long for the field is cut to leave room for the final zero: with size 16, a
  // 16-character name keeps 15. size must be at least 1, as size - 1 would wrap at 0.
  size_t n = from.size() < size ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// Posts kind 12 for the range's current version and clears it: its cells
// no longer are the sheet's.
DWORD ClearCurrent(ObjsSession* session, ObjsRange* range) {
  if (!range->current) return 0;
  // Has to come before the call below that clears the current version, as its name and creator are
  // read through range->current.
  if (UndoKept(session)) {
    UndoCurrentVersionRecord r{};
    r.kind = kUndoCurrentVersion;
    r.range = range;
    CopyText(r.former.range, sizeof r.former.range, range->name);
    CopyText(r.former.version, sizeof r.former.version, range->current->name);
    r.former.creator = range->current->creator;
    CopyText(r.current.range, sizeof r.current.range, range->name);
    PostUndo(session, &r, sizeof r);
  }
  return Imp(kObjsSetCurrentE)(nullptr, range);
}

void PostRangeUndo(ObjsSession* session, ObjsRange* range) {
  UndoRangeRecord r{kUndoRangeDefined, range};
  PostUndo(session, &r, sizeof r);
}

// Moves and resizes a range to `to`; the extent goes to the sheet's undo
// first when undo is kept, and a resized range loses its current version.
DWORD Reshape(ObjsSession* session, ObjsRange* range, const ObjsAddress& to) {
  // A copy, because the old extent is still needed for the differences after the calls below have
  // worked on the range.
  const ObjsAddress from = range->extent;
  if (std::memcmp(&from, &to, sizeof from) == 0) return 0;
  if (UndoKept(session))
    if (DWORD e = Imp(kObjsRangeSnapshot)(0, range)) return e;
  // The first corner alone sets the move; what is left is a difference in size. Rows 10-19 going
  // to 12-16 first move by 2 to 12-21, then shrink by 5.
  const long dr = long{to.firstRow} - from.firstRow, dc = long{to.firstCol} - from.firstCol,
             ds = long{to.firstSheet} - from.firstSheet;
  if (dr || dc || ds)
    if (DWORD e = Imp(kObjsMove)(range, static_cast<SHORT>(dr), static_cast<SHORT>(dc), static_cast<SHORT>(ds)))
      return e;
  long grow[3], shrink[3];
  for (int axis = 0; axis < 3; ++axis) {
    const Span a = Axis(from, axis), b = Axis(to, axis);
    const long d = (b.last - b.first) - (a.last - a.first);
    grow[axis] = d > 0 ? d : 0;
    shrink[axis] = d < 0 ? -d : 0;
  }
  // Growing comes before shrinking, and one axis has at most one of the two. A range going from 10
  // by 1 to 1 by 10 is 10 by 10 in between.
  if (grow[0] || grow[1] || grow[2])
    if (DWORD e = Imp(kObjsGrow)(range, static_cast<WORD>(grow[0]), static_cast<WORD>(grow[1]),
                                 static_cast<WORD>(grow[2])))
      return e;
  if (shrink[0] || shrink[1] || shrink[2])
    if (DWORD e = Imp(kObjsShrink)(range, static_cast<WORD>(shrink[0]), static_cast<WORD>(shrink[1]),
                                   static_cast<WORD>(shrink[2])))
      return e;
  // The sum catches a new shape with the same number of cells: 2 by 3 turned into 3 by 2 still has
  // 6, but grows by 1 and shrinks by 1. A plain move changes neither, so the current version
  // stays.
  if (CellCount(from) != CellCount(to) || grow[0] + grow[1] + grow[2] + shrink[0] + shrink[1] + shrink[2])
    return ClearCurrent(session, range);
  return 0;
}

// A range carried along with the cells under it: its extent goes to the undo
// first where the file shows versions and undo is kept.
DWORD FollowCells(ObjsSession* session, ObjsFile* file, bool kept, ObjsRange* range, const ObjsAddress& to,
                  COMMANDERROR* error) {
  // This record is separate from the snapshot that Reshape takes, and is posted even if Reshape
  // then finds the address unchanged.
  if (kept && file->highlight) PostRangeUndo(session, range);
  if (DWORD e = Reshape(session, range, to)) return Record(error, e, range->name.c_str());
  return 0;
}

// `a` moved by rows, columns and sheets.
ObjsAddress Shifted(ObjsAddress a, long dr, long dc, long ds) {
  // No limit is tested here: the casts keep the low 16 bits of a row and the low 8 bits of a
  // column or sheet. The offsets passed in must keep the address on the sheet.
  a.firstRow = static_cast<WORD>(a.firstRow + dr), a.lastRow = static_cast<WORD>(a.lastRow + dr);
  a.firstCol = static_cast<BYTE>(a.firstCol + dc), a.lastCol = static_cast<BYTE>(a.lastCol + dc);
  a.firstSheet = static_cast<BYTE>(a.firstSheet + ds), a.lastSheet = static_cast<BYTE>(a.lastSheet + ds);
  return a;
}

// What an insertion or deletion of lines does to one range: 0 and its new
// address, or the refusal's message.
DWORD InsertDeleteEffect(const ObjsAddress& range, const ObjsAddress& block, int axis, bool insert,
                         ObjsAddress* to) {
  *to = range;
  // Along the other axes the range lies in the block's lines, outside them,
  // or across their edge.
  for (int other = 0; other < 3; ++other) {
    if (other == axis) continue;
    const Span b = Axis(block, other), r = Axis(range, other);
    if (!Overlap(b, r)) return 0;
    // Past this loop the block covers the range fully on both other axes. With partial cover, some
    // of its cells would shift while the rest stayed, and it would no longer be one block.
    if (!Covers(b, r)) return kMsgCornerMoves;
  }
  const Span b = Axis(block, axis), r = Axis(range, axis);
  const long n = b.last - b.first + 1;
  long first = r.first, last = r.last;
  // Rows inserted at 5-7 push a range at 10-19 to 13-22. Inserted at 12-14 they fall inside it:
  // first stays 10, last becomes 22, and the range grows by 3. An insertion that starts at row 20
  // leaves it alone.
  if (insert) {
    if (b.first > r.last) return 0;
    if (b.first <= r.first) first += n;
    last += n;
    // Testing last is enough, since first does not lie beyond it. The test must precede the casts
    // below, where column 256 would become 0.
    if (last > Limit(axis)) return kMsgWorksheetFull;
  } else {
    // Deleting rows 12-14 leaves both ends of 10-19 standing, so it shrinks to 10-16; deleting 5-7
    // moves it to 7-16. If both ends fall in the block, the whole range would go with its
    // versions; if one does, a corner would be lost.
    const bool firstIn = Within(b, r.first), lastIn = Within(b, r.last);
    if (firstIn && lastIn) return kMsgHoldsVersions;
    if (firstIn || lastIn) return kMsgCornerMoves;
    if (b.first > r.last) return 0;
    if (b.last < r.first) first -= n;
    last -= n;
  }
  switch (axis) {
    case 0: to->firstRow = static_cast<WORD>(first), to->lastRow = static_cast<WORD>(last); break;
    case 1: to->firstCol = static_cast<BYTE>(first), to->lastCol = static_cast<BYTE>(last); break;
    default: to->firstSheet = static_cast<BYTE>(first), to->lastSheet = static_cast<BYTE>(last); break;
  }
  // An insertion inside the range can push it over the limit: 100 rows by 20 columns make 2000
  // cells, and one more row makes 2020.
  if (CellCount(*to) > kMaxCells) return kMsgTooLarge;
  return 0;
}

// Drops the file's range objects that hold no versions.
void DropUnused(ObjsFile* file) {
  // The list is built first, so the walk over file->ranges is finished before the deletions start.
  std::vector<ObjsRange*> unused;
  for (ObjsRange* g : file->ranges)
    if (g->versions.empty()) unused.push_back(g);
  for (ObjsRange* g : unused) Imp(kVmObjsDeleteRange)(file, g);
}

}  // namespace

void CMDIUPDATEREFERENCES(ObjsSession*, bool, WORD kind, const char* file, ObjsFile*, const char* range) {
  // For an undefined name the references are left as they are; the other kinds need both names to
  // find them.
  if (kind == kObjsRefsUndefined || !file || !range) return;
  Imp(kObjsUpdateReferences)(kind, file, range, nullptr);
}

// ---------------------------------------------------------------------------
// A range name deleted or undefined (0x0A06, 0x0A07)
// ---------------------------------------------------------------------------

DWORD CMDIRANGEDELETEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  // Test and deletion both belong to the first pass here, so a second pass ends at once.
  if (!(block->flags & kCcbFirstPass) || (block->flags & kCcbSecondPassRefused)) return 0;
  MarkUsed(block, 0, 1);
  const char* name = Text(block, 0);
  ObjsFile* file = nullptr;
  if (!name || FindFile(name, &file) || !file) return Fail(error, block, 0, kMsgNoFile, name);
  const char* range = Text(block, 1);
  const CcbSlot* rangeSlot = Slot(block, 1);
  // A missing name is accepted just when the slot carries the mark for all ranges; otherwise an
  // empty slot would count as a wish to delete everything.
  if (!range && !(rangeSlot && (rangeSlot->extra & kAllRangesMark))) return Fail(error, block, 1, kMsgNoRange);
  SetChecked(block);
  if (!Perform(block)) return 0;
  std::vector<ObjsRange*> ranges;
  if (range) {
    if (ObjsRange* g = Imp(kVmObjsRangeOf)(range, 0, file)) ranges.push_back(g);
  } else {
    // Copies the list, so the deletions further down do not disturb the loop.
    ranges = file->ranges;
  }
  // The whole list is tested before the first deletion: a single range with versions refuses the
  // command and leaves the others in place.
  for (ObjsRange* g : ranges)
    if (!g->versions.empty()) {
      Record(error, kMsgHoldsVersions, g->name.c_str());
      return kCmdRefused;
    }
  // 0x0A07 with a name leaves references alone; 0x0A07 for all ranges is treated as a deletion and
  // updates them.
  const WORD kind = block->code == 0x0A07 && range ? kObjsRefsUndefined : kObjsRefsDeleted;
  const bool kept = UndoKept(session);
  for (ObjsRange* g : ranges) {
    // Copied because the name is still needed for the references once the range object has been
    // deleted.
    const std::string gone = g->name;
    if (kept)
      if (DWORD e = Imp(kObjsRangeSnapshot)(1, g)) return Record(error, e, gone.c_str());
    if (DWORD e = Imp(kVmObjsDeleteRange)(file, g)) return Record(error, e, gone.c_str());
    CMDIUPDATEREFERENCES(session, kept, kind, name, file, gone.c_str());
  }
  // The sheet may delete a name for which the manager has no range; references to that name are
  // still updated.
  if (ranges.empty() && range) CMDIUPDATEREFERENCES(session, kept, kind, name, file, range);
  return 0;
}

// ---------------------------------------------------------------------------
// Rows, columns or sheets inserted or deleted (0x0A15)
// ---------------------------------------------------------------------------

DWORD CMDIINSERTDELETEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  if (!PassRuns(block, &g_refused.insertDelete)) return 0;
  MarkUsed(block, 0, 4);
  const char* name = Text(block, 0);
  ObjsFile* file = nullptr;
  // The result is not tested, because a file the manager does not hold is accepted if the sheet
  // has it open. There are then no ranges to adjust, and the worker ends after Perform.
  if (name) FindFile(name, &file);
  WORD open = 0;
  if (!file && name) Imp(kVmSsFileOpen)(session, name, &open);
  if (!name || (!file && !open)) return Fail(error, block, 0, kMsgNoFile, name);
  const WORD dimension = Int(block, 2);
  int axis = 0;
  switch (dimension) {
    case kDimRows: axis = 0; break;
    case kDimColumns: axis = 1; break;
    case kDimSheets: axis = 2; break;
    default: return 0;
  }
  ObjsAddress affected{};
  if (!ReadAddress(block, 3, &affected)) return Fail(error, block, 3, kCmdBadParameters);
  const bool first = (block->flags & kCcbFirstPass) != 0;
  // In a shared file this stops insertion and deletion of sheets; rows and columns go on to the
  // range tests.
  if (first && file && file->shared && dimension == kDimSheets)
    return Refuse(error, &g_refused.insertDelete, kMsgSharedSheets, name);
  SetChecked(block);
  if (!Perform(block) || !file) return 0;
  // With slot 4 zero the block is widened across the sheet: deleted rows then reach from column 0
  // to 255, so no range sticks out at the side. When the lines are rows or columns, the sheets
  // stay as given.
  if (!Int(block, 4)) {
    // The lines across the whole sheet.
    if (axis != 0) affected.firstRow = 0, affected.lastRow = kMaxRow;
    if (axis != 1) affected.firstCol = 0, affected.lastCol = kMaxColOrSheet;
  }
  const bool insert = Int(block, 1) == kInsert;
  if (first) {
    // Nothing is changed in this pass; one range that cannot follow refuses the whole command.
    for (ObjsRange* g : Versioned(file)) {
      ObjsAddress to{};
      if (DWORD e = InsertDeleteEffect(g->extent, affected, axis, insert, &to))
        return Refuse(error, &g_refused.insertDelete, e, g->name.c_str());
    }
    return 0;
  }
  const bool kept = UndoKept(session);
  DropUnused(file);
  for (ObjsRange* g : Versioned(file)) {
    ObjsAddress to{};
    // Worked out again from the extents, since the first pass leaves nothing behind but its flag.
    // Ranges with a refusal or an unchanged address are passed over, without undo records.
    if (InsertDeleteEffect(g->extent, affected, axis, insert, &to)) continue;
    if (std::memcmp(&to, &g->extent, sizeof to) == 0) continue;
    if (DWORD e = FollowCells(session, file, kept, g, to, error)) return e;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Cells moved (0x0A16)
// ---------------------------------------------------------------------------

DWORD CMDICELLSMOVEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  if (!PassRuns(block, &g_refused.move)) return 0;
  MarkUsed(block, 0, 2);
  const char* name = Text(block, 0);
  ObjsFile* file = nullptr;
  // Without a file in the manager there are no versioned ranges to look after, so the move is let
  // through, where a redefinition would fail.
  if (!name || FindFile(name, &file) || !file) {
    SetChecked(block);
    return 0;
  }
  ObjsAddress source{}, destination{};
  if (!ReadAddress(block, 1, &source)) return Fail(error, block, 1, kCmdBadParameters);
  if (!ReadAddress(block, 2, &destination)) return Fail(error, block, 2, kCmdBadParameters);
  const bool first = (block->flags & kCcbFirstPass) != 0;
  if (first && file->shared) return Refuse(error, &g_refused.move, kMsgSharedMove, name);
  SetChecked(block);
  if (!Perform(block)) return 0;
  const long dr = long{destination.firstRow} - source.firstRow, dc = long{destination.firstCol} - source.firstCol,
             ds = long{destination.firstSheet} - source.firstSheet;
  // Where the moved cells land.
  const ObjsAddress landed = Shifted(source, dr, dc, ds);
  std::vector<std::pair<ObjsRange*, ObjsAddress>> moves;
  for (ObjsRange* g : Versioned(file)) {
    // The order of the tests matters: a range wholly in the source travels even if it meets the
    // landing place. Moving rows 0-9 down by 2 lands on 2-11, and a range at 3-5 goes to 5-7. For
    // a range outside the source, the same overlap means that moved cells would land on it.
    if (Inside(source, g->extent)) {
      const ObjsAddress to = Shifted(g->extent, dr, dc, ds);
      if (CellCount(to) > kMaxCells) return Refuse(error, &g_refused.move, kMsgTooLarge, g->name.c_str());
      moves.emplace_back(g, to);
    } else if (Intersects(source, g->extent)) {
      return Refuse(error, &g_refused.move, kMsgCornerMoves, g->name.c_str());
    } else if (Intersects(landed, g->extent)) {
      return Refuse(error, &g_refused.move, kMsgHoldsVersions, g->name.c_str());
    }
  }
  // The second pass has repeated the range tests by now, so no range is moved before the whole
  // list has been judged.
  if (first) return 0;
  const bool kept = UndoKept(session);
  for (auto& [g, to] : moves) {
    if (DWORD e = FollowCells(session, file, kept, g, to, error)) return e;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// A named range redefined (0x0A1A)
// ---------------------------------------------------------------------------

DWORD CMDIRANGEREDEFINEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  if (!PassRuns(block, &g_refused.redefine)) return 0;
  MarkUsed(block, 0, 2);
  const char* name = Text(block, 0);
  ObjsFile* file = nullptr;
  if (!name || FindFile(name, &file) || !file) return Fail(error, block, 0, kMsgNoFile, name);
  const char* rangeName = Text(block, 1);
  ObjsRange* range = rangeName ? Imp(kVmObjsRangeOf)(rangeName, 0, file) : nullptr;
  if (!range) return Fail(error, block, 1, kMsgNoRange, rangeName);
  ObjsAddress to{};
  if (!ReadAddress(block, 2, &to)) return Fail(error, block, 2, kCmdBadParameters);
  SetChecked(block);
  const bool first = (block->flags & kCcbFirstPass) != 0;
  if (first) {
    // Size is the one ground for refusal here, and it is tested in the first pass alone.
    if (CellCount(to) > kMaxCells) return Refuse(error, &g_refused.redefine, kMsgTooLarge, range->name.c_str());
    if (range->versions.empty() && Perform(block)) Imp(kVmObjsDeleteRange)(file, range);
    return 0;
  }
  if (!Perform(block)) return 0;
  if (DWORD e = Reshape(session, range, to)) return Record(error, e, range->name.c_str());
  return 0;
}

// ---------------------------------------------------------------------------
// A range renamed in the sheet (0x0A19), and by the manager (0x0A24)
// ---------------------------------------------------------------------------

DWORD CMDIRANGERENAMEDWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 1);
  const char* name = Text(block, 0);
  ObjsFile* file = nullptr;
  if (!name || FindFile(name, &file) || !file) return Fail(error, block, 0, kMsgNoFile, name);
  const char* rangeName = Text(block, 1);
  ObjsRange* range = rangeName ? Imp(kVmObjsRangeOf)(rangeName, 0, file) : nullptr;
  if (!range) return Fail(error, block, 1, kMsgNoRange, rangeName);
  SetChecked(block);
  if (!Perform(block)) return 0;
  // Nothing is renamed here: the range loses its current version, with an undo record if undo is
  // kept.
  if (DWORD e = ClearCurrent(session, range)) return Record(error, e, range->name.c_str());
  return 0;
}

DWORD CMDIRENAMERANGEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 2);
  ObjsFile* file = nullptr;
  ObjsRange* range = nullptr;
  // A file or range that is not found is not reported; range stays null and the worker ends with 0
  // below.
  if (FindFile(Text(block, 0), &file) == 0 && file && Text(block, 1))
    range = Imp(kVmObjsRangeOf)(Text(block, 1), 0, file);
  const char* newName = Text(block, 2);
  // The new name is demanded while the block is unchecked. A block that arrives checked skips
  // this, so newName is tested again below.
  if (!Checked(block)) {
    if (!newName) return Fail(error, block, 2, kMsgNoRange);
    SetChecked(block);
  }
  if (!Perform(block) || !range || !newName) return 0;
  if (UndoKept(session)) {
    UndoRenameRecord r{};
    r.kind = kUndoRenameRange;
    r.range = range;
    // Must be saved before the rename, as range->name is the source of the former name.
    CopyText(r.former, sizeof r.former, range->name);
    PostUndo(session, &r, sizeof r);
  }
  if (DWORD e = Imp(kVmObjsRenameRange)(range, newName, file)) return Fail(error, block, 2, e, newName);
  return 0;
}

}  // namespace q7wcmd
