// Versioned cells copied from one file into another: the ranges that come
// along get their names in the destination and their versions merged in.
#include <cstring>
#include <string>
#include <vector>

#include "imports.h"
#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Carries versioned ranges along when cells are copied between files. With the whole-block flag,
// each versioned range lying inside the block gets its name defined at the shifted address, and a
// nested merge command then brings the versions over if a name was new. Otherwise one range is
// handled by name, and its versions are merged one at a time through a shared merge state. That
// state collects what was made, which decides at the end between posting undo and dropping a
// destination file object that stayed empty.
constexpr VmEntry<SsNameDefinedFn> kSsNameDefinedC{kVmSs, kSsOrdNameDefined};
constexpr VmEntry<ObjsVersionOfFn> kObjsVersionOfC{kVmObjs, kObjsOrdVersionOf};
constexpr VmEntry<EmNewBlockFn> kEmNewBlockC{kVmEmgr, kEmOrdNewBlock};
constexpr VmEntry<EmReleaseBlockFn> kEmReleaseBlockC{kVmEmgr, kEmOrdReleaseBlock};
constexpr VmEntry<EmSetArgFn> kEmSetArgC{kVmEmgr, kEmOrdSetArg};

constexpr DWORD kSsSealedName = 22;          // the destination is sealed: no name is defined there
constexpr DWORD kMsgSealedDefine = 835;
constexpr DWORD kMsgSubCommand = 7569;       // an internal command failed; nothing to show
constexpr WORD kCmdMerge = 0x0A22;

// Shifts by the distance between the two start cells, worked out as signed values because a copy
// may go up or left. With a source start at row 2 and a destination start at row 10, an extent of
// rows 4 to 6 becomes rows 12 to 14.
ObjsAddress Moved(const ObjsAddress& a, const SsCopyRecord& r) {
  const long dr = long{r.destinationStart.firstRow} - r.sourceStart.firstRow;
  const long dc = long{r.destinationStart.firstCol} - r.sourceStart.firstCol;
  const long ds = long{r.destinationStart.firstSheet} - r.sourceStart.firstSheet;
  ObjsAddress m = a;
  m.firstRow = static_cast<WORD>(a.firstRow + dr), m.lastRow = static_cast<WORD>(a.lastRow + dr);
  m.firstCol = static_cast<BYTE>(a.firstCol + dc), m.lastCol = static_cast<BYTE>(a.lastCol + dc);
  m.firstSheet = static_cast<BYTE>(a.firstSheet + ds), m.lastSheet = static_cast<BYTE>(a.lastSheet + ds);
  return m;
}

// The bounds are inclusive, so an extent equal to the outer block counts as inside.
bool Inside(const ObjsAddress& outer, const ObjsAddress& a) {
  return a.firstRow >= outer.firstRow && a.lastRow <= outer.lastRow && a.firstCol >= outer.firstCol &&
         a.lastCol <= outer.lastCol && a.firstSheet >= outer.firstSheet && a.lastSheet <= outer.lastSheet;
}

// Position plays no part: rows 2 to 5 match rows 10 to 13, since both differences are 3.
bool SameSize(const ObjsAddress& a, const ObjsAddress& b) {
  return a.lastRow - a.firstRow == b.lastRow - b.firstRow && a.lastCol - a.firstCol == b.lastCol - b.firstCol &&
         a.lastSheet - a.firstSheet == b.lastSheet - b.firstSheet;
}

// Defines the name over `where` in the destination unless it is there:
// 0, 22 for a sealed destination (835 recorded), or the sheet's error.
DWORD DefineIn(ObjsSession* session, COMMANDERROR* error, const char* file, const char* name,
               const ObjsAddress& where, bool* defined) {
  *defined = false;
  WORD there = 0;
  if (DWORD e = Imp(kSsNameDefinedC)(session, file, name, &there)) return Record(error, e, file);
  // An existing name keeps its address, and the flag stays false so the caller knows nothing was
  // added.
  if (there) return 0;
  DWORD e = Imp(kVmSsDefineName)(session, file, name, &where);
  if (e == kSsSealedName) {
    Record(error, kMsgSealedDefine);
    return kSsSealedName;
  }
  if (e) return Record(error, e, name);
  *defined = true;
  return 0;
}

// The merge of the whole source file into the destination, as its own
// command that is performed and never recorded.
DWORD MergeFiles(const SsCopyRecord& r, COMMANDERROR* error) {
  CommandControlBlock* block = Imp(kEmNewBlockC)(kCmdMerge);
  if (!block) return Record(error, kCmdOutOfMemory);
  // The lengths count the terminating zero.
  Imp(kEmSetArgC)(&block->slots[0], kCcbText, r.sourceFile, static_cast<WORD>(std::strlen(r.sourceFile) + 1), 0);
  Imp(kEmSetArgC)(&block->slots[1], kCcbText, r.destinationFile,
                  static_cast<WORD>(std::strlen(r.destinationFile) + 1), 0);
  if (r.counters) {
    block->slots[4].type = kCcbPointer;
    block->slots[4].data = r.counters;
  }
  // Perform makes the nested command act, no-record keeps it out of the macro text, and release
  // has the dispatcher free the block even when the command reports an error.
  block->flags |= kCcbPerform | kCcbNoRecord | kCcbRelease;
  CommandControlBlock* ref = block;
  const DWORD e = CmdDispatch(&ref, CmdWorkers());
  // The inner dispatch has already shown its own message. 7569 lies one past the last message
  // number, so the outer dispatcher passes it on without a second box.
  return e ? Record(error, kMsgSubCommand) : 0;
}

}  // namespace

DWORD CMDICOPYCELLSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  MarkUsed(block, 0, 0);
  SetChecked(block);
  if (!Perform(block)) return 0;
  const auto* record = static_cast<const SsCopyRecord*>(Ptr(block, 0));
  if (!record || !record->sourceFile || !record->destinationFile) return Fail(error, block, 0, kCmdBadParameters);
  const SsCopyRecord& r = *record;
  ObjsFile* source = nullptr;
  if (FindFile(r.sourceFile, &source) || !source) return 0;

  // 1. The whole block: every versioned range inside it comes along.
  if (r.wholeBlock) {
    bool any = false;
    for (ObjsRange* g : source->ranges) {
      if (g->versions.empty() || !Inside(r.block, g->extent)) continue;
      bool defined = false;
      if (DWORD e = DefineIn(session, error, r.destinationFile, g->name.c_str(), Moved(g->extent, r), &defined))
        return e;
      // Names that were already in the destination don't count; if no name is new, no merge is
      // run.
      any |= defined;
    }
    return any ? MergeFiles(r, error) : 0;
  }
  if (!r.destinationRange || !*r.destinationRange) return 0;

  // 2. The range of the given name and its versions.
  ObjsRange* from = Imp(kVmObjsRangeOf)(r.destinationRange, 0, source);
  if (!from || from->versions.empty()) return Record(error, kMsgNoRange, r.destinationRange);
  const ObjsAddress moved = Moved(from->extent, r);
  WORD there = 0;
  if (DWORD e = Imp(kSsNameDefinedC)(session, r.destinationFile, r.destinationRange, &there))
    return Record(error, e, r.destinationFile);
  // A name defined just now takes the moved extent and so fits. Only a name that was there before
  // can differ in size.
  bool fits = true;
  if (!there) {
    bool defined = false;
    if (DWORD e = DefineIn(session, error, r.destinationFile, r.destinationRange, moved, &defined)) return e;
  } else {
    ObjsAddress now{};
    if (DWORD e = Imp(kVmSsRangeAddress)(session, r.destinationFile, r.destinationRange, &now))
      return Record(error, e, r.destinationRange);
    fits = SameSize(now, from->extent);
  }
  MergeState st;
  st.session = session;
  st.source = source;
  st.sourceName = r.sourceFile;
  st.destinationName = r.destinationFile;
  st.counters = r.counters;
  // Remembered before the file object is created below, because the last step may drop an object
  // made here but not one that was there before.
  st.existed = FindFile(r.destinationFile, &st.destination) == 0 && st.destination;
  if (!st.existed)
    if (DWORD e = Imp(kVmObjsCreateFile)(r.destinationFile, &st.destination, kObjsFileMake))
      return Record(error, e, r.destinationFile);
  if (!fits) {
    if (r.counters) r.counters[kMergeOtherSize] = static_cast<WORD>(r.counters[kMergeOtherSize] + from->versions.size());
  } else {
    for (ObjsVersion* v : from->versions) {
      if (v->flags & kObjsHidden) {
        if (r.counters) ++r.counters[kMergeHiddenVersion];
        continue;
      }
      ObjsVersion* made = nullptr;
      DWORD e = CMDIMERGEVERSION(v, &st, &made);
      // A version the destination already has is counted and skipped; other errors end the copy.
      if (e == kObjsExists) {
        if (r.counters) ++r.counters[kMergeVersionExists];
        continue;
      }
      if (e) return Record(error, e, v->name.c_str());
      Imp(kVmObjsNotify)(kObjsClassVersion, kObjsEventCreated, made, 0, made->range);
    }
  }

  // 4. The destination shows the version its range had as current.
  if (ObjsRange* to = Imp(kVmObjsRangeOf)(r.destinationRange, 0, st.destination))
    if (to->current && from->current)
      if (ObjsVersion* same = Imp(kObjsVersionOfC)(from->current->name.c_str(), 0, 0, to))
        Imp(kVmObjsShowVersion)(0, 0, same);

  // 5. What was made, for the sheet's undo.
  if (st.mergedVersions || !st.createdRanges.empty()) {
    FileChanged(session, r.destinationFile);
    if (UndoKept(session)) PostMergeUndo(&st);
  } else if (!st.existed) {
    // Nothing came along, so the file object created above is removed again.
    Imp(kVmObjsDestroyFile)(st.destination);
  }
  return 0;
}

}  // namespace q7wcmd
