// The record of the last copy: the copied range kept under a hidden range
// name and watched, so that a paste can move or copy cells directly for as
// long as the range stands as it was copied.
#include <cstring>

#include "argref.h"
#include "drawobj.h"
#include "objlist.h"
#include "exchange.h"
#include "nameitem.h"
#include "openfile.h"
#include "recalc.h"
#include "undo.h"
#include "xchg_internal.h"

namespace {

CopyMark g_mark = {0, nullptr, 0, 0, 0, -1, -1, 0, nullptr, ""};
const char kMarkName[] = "\x19" "CBCOPY";

// The file id is tested before the name is looked up, because the copied file may have been closed
// since. A negative id, as CopyMarkReset leaves it, means that no copy is recorded.
bool nameStands() {
  if (g_mark.file < 0 || !FileIdExists(g_mark.file)) return false;
  NameItemData* item = nullptr;
  return RangeNameFind(kMarkName, g_mark.file, &item) != 0;
}

// Nulling the handle makes a second call harmless, and CopyMarkSet reads a null watch as a failed
// RangeWatchAdd.
void dropWatch() {
  if (g_mark.watch) RangeWatchRemove(g_mark.watch);
  g_mark.watch = nullptr;
}

// One change of the copied range: a cut's first change (its own clearing)
// takes flags 4 and 8, any other the copy's flags.
void countChange() {
  // A cut starts with kMarkCut and kMarkCutFirst: its first change strips the latter and the mark
  // stands, the second strips kMarkCut and the watch goes. A plain copy has no first flag and
  // loses kMarkCopy at once.
  if (g_mark.flags & (kMarkCutFirst | kMarkWithFirst)) {
    g_mark.flags = uint16_t(g_mark.flags & ~(kMarkCutFirst | kMarkWithFirst));
  } else {
    g_mark.flags = uint16_t(g_mark.flags & ~(kMarkCopy | kMarkCut));
  }
  if (!(g_mark.flags & (kMarkCopy | kMarkCut))) dropWatch();
}

void watchChanged(uintptr_t, uintptr_t) { countChange(); }

// An undone cut leaves a copy mark behind.
int cutUndo(void*, uint16_t) {
  // The mark becomes a copy in both fields, since CopyMarkPasteCheck reads copyMode while
  // countChange reads the flags. kMarkWithFirst lets one more change pass before kMarkCopy is
  // lost.
  g_mark.copyMode = 1;
  g_mark.flags = kMarkCopy | kMarkWithFirst;
  return 0;
}

}  // namespace

const char* CopyMarkName() { return kMarkName; }
CopyMark* CopyMarkRecord() { return &g_mark; }

void CopyMarkUndoInstall() { UndoTypeHandlerSet(kUndoKindCopyMark, cutUndo); }

int CopyMarkRange(RangeDesc* out) {
  // The range is read from the name at each call, not from the sizes stored by CopyMarkSet.
  if (!nameStands()) return kXmsgNoMemory;
  NameItemData* item = nullptr;
  RangeNameFind(kMarkName, g_mark.file, &item);
  if (item == nullptr) return kXmsgNoMemory;
  ArgRangeDesc(out, item);
  return out->type == kRangeDescType ? 0 : kXmsgNoMemory;
}

int CopyMarkSet(const RangeDesc* range, uint16_t copyMode, uint16_t selectionKind) {
  g_mark.copyMode = copyMode;
  g_mark.selectionKind = int16_t(selectionKind);
  g_mark.file = FileBySheet(int(CellAddrSheet(range->start)));
  g_mark.objectName[0] = 0;
  if (selectionKind == kSelRange || selectionKind == kSelQuery) {
    {
      // Defining the hidden name must not be recorded for undo. The scope closes before
      // UndoSaveBlock below, which does have to record.
      UndoSuspended off;
      NameItemData* item = nullptr;
      if (RangeNameFind(kMarkName, g_mark.file, &item) && item) NameItemUndefine(item);
      item = nullptr;
      if (RangeRefMake(&item, range, g_mark.file, kMarkName) != 0 || item == nullptr) {
        CopyMarkClear(g_mark.file, -1);
        return kXmsgNoMemory;
      }
      g_mark.item = item;
      // The old watch goes first, or its callback would go on counting changes against the new
      // mark.
      dropWatch();
      g_mark.watch = RangeWatchAdd(item, watchChanged, 0, 0);
    }
    if (g_mark.watch == nullptr) {
      CopyMarkClear(g_mark.file, -1);
      return kXmsgNoMemory;
    }
    // kMarkTrimmed is carried over from the previous mark; all other flags start afresh.
    g_mark.flags = uint16_t((g_mark.flags & kMarkTrimmed) | (copyMode == 2 ? kMarkCut | kMarkCutFirst : kMarkCopy));
    // Both ends belong to the range, so rows 5 to 9 give 5.
    g_mark.rows = uint16_t(CellAddrRow(range->end) - CellAddrRow(range->start) + 1);
    g_mark.columns = uint16_t(CellAddrColumn(range->end) - CellAddrColumn(range->start) + 1);
    g_mark.sheets = uint16_t(CellAddrSheet(range->end) - CellAddrSheet(range->start) + 1);
    if (copyMode == 2) {
      const int16_t file = g_mark.file;
      // Undo that records nothing (off or idle) is no failure of the cut.
      const int e = UndoSaveBlock(kUndoKindCopyMark, &file, sizeof file);
      if (e != 0 && e != msg::kUndoOff) return e;
    }
  } else {
    const char* name = FirstSelectedObjectName();
    if (name) {
      std::strncpy(g_mark.objectName, name, sizeof g_mark.objectName - 1);
      g_mark.objectName[sizeof g_mark.objectName - 1] = 0;
    }
  }
  return 0;
}

void CopyMarkTouch(const RangeDesc* range) {
  if (!(g_mark.flags & (kMarkCopy | kMarkCut))) return;
  // Without a named item there is no range to compare with, so whatever was touched counts as a
  // change.
  if (g_mark.item == nullptr) {
    countChange();
    return;
  }
  RangeDesc mine;
  if (CopyMarkRange(&mine) != 0 || range == nullptr) return;
  // Two closed boxes meet when neither ends before the other starts, in sheets, rows and columns
  // alike: rows 3 to 5 and 5 to 8 meet, 3 to 5 and 6 to 8 do not.
  const bool overlap = CellAddrSheet(range->start) <= CellAddrSheet(mine.end) &&
                       CellAddrSheet(mine.start) <= CellAddrSheet(range->end) &&
                       CellAddrRow(range->start) <= CellAddrRow(mine.end) &&
                       CellAddrRow(mine.start) <= CellAddrRow(range->end) &&
                       CellAddrColumn(range->start) <= CellAddrColumn(mine.end) &&
                       CellAddrColumn(mine.start) <= CellAddrColumn(range->end);
  if (overlap) countChange();
}

int CopyMarkGet(CopyMark** out) {
  if (out) *out = &g_mark;
  if (g_mark.selectionKind == kSelRange || g_mark.selectionKind == kSelQuery) return nameStands() ? 1 : 0;
  return g_mark.selectionKind == kSelChart || g_mark.selectionKind == kSelObjects ? 1 : 0;
}

int CopyMarkIsOwnRange() {
  return (g_mark.selectionKind == kSelRange || g_mark.selectionKind == kSelQuery) && g_mark.item != nullptr &&
                 ClipIsOwner() && g_mark.copyMode == 1 && nameStands()
             ? 1
             : 0;
}

// Unlike CopyMarkClear, this leaves the hidden name defined and drops kMarkTrimmed too.
void CopyMarkReset() {
  dropWatch();
  g_mark = CopyMark{0, nullptr, 0, 0, 0, -1, -1, 0, nullptr, ""};
}

void CopyMarkClear(int file, int newKind) {
  if (file != g_mark.file) return;
  dropWatch();
  if (g_mark.item && nameStands()) {
    UndoSuspended off;
    NameItemData* item = nullptr;
    if (RangeNameFind(kMarkName, g_mark.file, &item) && item) NameItemUndefine(item);
  }
  const uint16_t trimmed = uint16_t(g_mark.flags & kMarkTrimmed);
  g_mark = CopyMark{0, nullptr, 0, 0, 0, int16_t(newKind), -1, trimmed, nullptr, ""};
}

// Answers 0 when the cells cannot be taken directly, 1 to copy them and 2 to move them.
int CopyMarkPasteCheck(uint16_t selectionKind, CellAddr targetStart) {
  if (selectionKind != kSelRange && selectionKind != kSelQuery) return 0;
  if (!ClipIsOwner() || (g_mark.selectionKind != kSelRange && g_mark.selectionKind != kSelQuery)) return 0;
  if (g_mark.item == nullptr || !nameStands()) return 0;
  if (g_mark.copyMode == 1) return 1;
  // A cut moves only within its own file; into another it is copied.
  if (g_mark.copyMode == 2) return FileBySheet(int(CellAddrSheet(targetStart))) == g_mark.file ? 2 : 1;
  return 0;
}
