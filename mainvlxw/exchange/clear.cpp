// Clearing a range by flags (what a cut removes and the clear command
// asks), trimming whole rows, columns and sheets to their used area, and
// the word of edit commands available now.
#include <win/dialogs.h>

#include <new>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "drawobj.h"
#include "chartui.h"
#include "exchange.h"
#include "fileopen.h"
#include "fmtutil.h"
#include "openfile.h"
#include "rangeframe.h"
#include "sheetdisp.h"
#include "view.h"
#include "xchg_internal.h"

namespace {

// Clears contents, formats, frames and objects of a range by a flag word, narrows copied ranges to
// the cells in use, and works out which edit commands apply. A clear runs at once through
// RangeClearByFlags or is queued as a job that calls it later. Trimming and the command word share
// the copy mark record: trimming reads and sets its trimmed flag, while the command word reads the
// mark and may clear it.
constexpr unsigned kSheetRows = 8192, kSheetColumns = 256;
// The two masks differ in bit 0x80 alone, so a format clear leaves protection as it is unless
// kClearProtection asks for the wider mask.
constexpr uint32_t kAttrMaskClear = 0x137F, kAttrMaskClearProtection = 0x13FF;
// The drawing layer's command that deletes the selected objects.
constexpr uint16_t kDrawDeleteSelection = 307;
constexpr uint32_t kLayerAccepts = 1, kLayerCut = 1024, kLayerCopy = 2048, kLayerPaste = 4096, kLayerClear = 8192;

// The corner of the sheet's used cells: highest column and highest row of
// any column; false when the sheet holds nothing.
bool usedCorner(unsigned sheet, unsigned* column, unsigned* row) {
  // Column and row maxima are gathered apart: column 2 filled to row 40 and column 5 to row 3 give
  // column 5, row 40, a cell that may itself be empty. The marker 0xFFFF stands for an empty sheet
  // or column.
  const uint16_t hc = CellSheetHighestColumn(sheet);
  if (hc == 0xFFFF) return false;
  bool any = false;
  *column = 0;
  *row = 0;
  for (unsigned c = 0; c <= hc && c < kSheetColumns; ++c) {
    ColumnDesc* d = CellColumnDesc(sheet, c);
    if (d == nullptr || d->highestRow == 0xFFFF) continue;
    any = true;
    if (d->highestRow > *row) *row = d->highestRow;
    if (c > *column) *column = c;
  }
  return any;
}

bool clipHasAnyPasteFormat(bool pictureOnly) {
  for (ClipFormatReg* r = ClipFormatListHead(kPasteList); r; r = r->next) {
    if (r->format == 0 || !IsClipboardFormatAvailable(r->format)) continue;
    if (!pictureOnly) return true;
    if (r->flags & kClipPicture) return true;
    if (r->format == g_exchangeFormats.native && (CopyMarkRecord()->flags & kMarkOneFormat)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- clearing

int ClearFlagsCheck(uint16_t clearFlags, const RangeDesc* range) {
  // A range that is not plain passes untested. For the others, contents are refused on protected
  // cells, and formats and inside objects in a sealed file, which is looked up from the sheet of
  // the start corner.
  if (!RangeIsPlain(range)) return 0;
  if ((clearFlags & kClearContents) && AttrBlockCheckProtected(range->start, range->end) != 0) return kXmsgProtected;
  if (clearFlags & (kClearFormats | kClearObjectsInside)) {
    const int16_t file = FileBySheet(int(CellAddrSheet(range->start)));
    if (FileGetSealFlag(file)) return kXmsgSealed;
  }
  return 0;
}

// Tests first, then clears in a fixed order: contents, formats, frames, objects. A failing step
// ends the call, and the steps before it stay done.
int RangeClearByFlags(const RangeDesc* range, uint16_t clearFlags) {
  if (int e = ClearFlagsCheck(clearFlags, range)) return e;
  // The query table's data (flag 16) belongs to the query assistant, which
  // keeps nothing in this program for a range to lose.
  if (clearFlags & kClearContents) {
    RangeDesc r = *range;
    if (int e = RangeErase(&r)) return e;
  }
  if (clearFlags & kClearFormats) {
    const uint32_t mask = (clearFlags & kClearProtection) ? kAttrMaskClearProtection : kAttrMaskClear;
    if (int e = RangeChangeAttrsEx(range, mask, kAttrUnformatted, 1)) return e;
    StyleRecord keep, set{};
    for (uint8_t& b : keep.b) b = 0xFF;
    keep.b[12] = 0;
    if (int e = RangeApplyStyleEx(range, keep, set, 1)) return e;
  }
  if (clearFlags & kClearFrames) {
    RangeFrameObjectRequest frames{};
    frames.start = range->start;
    frames.end = range->end;
    frames.colour = kFrameRemoveInside;
    if (int e = RangeFrameObjectRemove(&frames)) return e;
  }
  // Deleting the selection wins over deleting by position: with both flags set, RangeObjectsRemove
  // is not called.
  if (clearFlags & kClearSelectedObjects) {
    DrawLayerCommand(kDrawDeleteSelection, 0);
  } else if (clearFlags & kClearObjectsInside) {
    if (RangeObjectsRemove(range) != 0) return kXmsgObjectCopy;
  }
  return 0;
}

// The job holds its own copy of the range, so the caller's descriptor may go once this returns.
// Protection is not tested here but when ClearJobRun reaches RangeClearByFlags.
int ClearJobQueue(const RangeDesc* range, uint16_t clearFlags, uint16_t extra) {
  if (!RangeIsPlain(range)) return kXmsgNoMemory;
  ExchangeJob* job = ExchangeJobNew();
  if (job == nullptr) return kXmsgNoMemory;
  job->kind = kJobClear;
  job->range = *range;
  job->clearFlags = clearFlags;
  job->extra = extra;
  ExchangeJobQueue(job);
  return 0;
}

int ClearJobRun(ExchangeJob* job) {
  const RangeDesc* range = job->replacing ? job->replacing : &job->range;
  // The result is held until after the repaint, because a clear that failed part way may already
  // have removed objects.
  const int result = RangeClearByFlags(range, job->clearFlags);
  // The cells the removed objects covered are painted again.
  if (job->clearFlags & kClearObjectsInside) XchgRangeRedraw(range);
  return result;
}

void XchgRangeRedraw(const RangeDesc* range) {
  if (!RangeIsPlain(range)) return;
  RangeDesc changed;
  RangeFromCorners(uint8_t(CellAddrColumn(range->start)), uint8_t(CellAddrSheet(range->start)),
                   uint16_t(CellAddrRow(range->start)), uint8_t(CellAddrColumn(range->end)),
                   uint8_t(CellAddrSheet(range->end)), uint16_t(CellAddrRow(range->end)), &changed);
}

// ---------------------------------------------------------------- trimming

void CopyRangeTrim(const RangeDesc* range, RangeDesc* out, int mode, int force) {
  *out = *range;
  if (!RangeIsPlain(range)) return;
  const unsigned sheet = CellAddrSheet(range->start);
  if (CellAddrSheet(range->end) != sheet) return;
  const unsigned r0 = CellAddrRow(range->start), r1 = CellAddrRow(range->end);
  const unsigned c0 = CellAddrColumn(range->start), c1 = CellAddrColumn(range->end);
  const bool allRows = r0 == 0 && r1 == kSheetRows - 1, allColumns = c0 == 0 && c1 == kSheetColumns - 1;
  if (force && !allRows && !allColumns) return;
  CopyMark* mark = CopyMarkRecord();
  // Without force, only a mark already flagged as trimmed is followed; a forced call sets the
  // flag, so later calls without force trim as well.
  if (!force && !(mark->flags & kMarkTrimmed)) return;
  mark->flags = uint16_t(mark->flags | kMarkTrimmed);
  unsigned cornerColumn = c0, cornerRow = r0;
  if (!usedCorner(sheet, &cornerColumn, &cornerRow)) {
    // usedCorner may have zeroed both values before finding nothing, so they are set again and the
    // range shrinks to its first cell.
    cornerColumn = c0;
    cornerRow = r0;
  }
  const bool wholeSheet = allRows && allColumns;
  unsigned endColumn = c1, endRow = r1;
  // Modes 0 and 2 look for filled cells inside the range; other modes stop at the sheet's used
  // corner. With column 1 filled to row 10 and the sheet used to row 99, a copy of column 1 ends
  // at row 10 in the first case and row 99 in the second.
  if ((mode == 0 || mode == 2) && !wholeSheet) {
    // The last filled cell inside the range, within the used corner.
    if (endColumn > cornerColumn) endColumn = cornerColumn;
    if (endRow > cornerRow) endRow = cornerRow;
    unsigned lastColumn = c0, lastRow = r0;
    for (unsigned c = c0; c <= endColumn; ++c) {
      ColumnDesc* d = CellColumnDesc(sheet, c);
      if (d == nullptr || d->highestRow == 0xFFFF) continue;
      // Runs from endRow down to r0 inclusive; comparing before the decrement keeps the unsigned
      // counter from wrapping inside the body when r0 is 0.
      for (unsigned r = endRow + 1; r-- > r0;) {
        if (CellContentClass(MakeCellAddr(c, sheet, r)) != 0) {
          if (r > lastRow) lastRow = r;
          lastColumn = c;
          break;
        }
      }
    }
    endColumn = lastColumn;
    endRow = lastRow;
  }
  if (endColumn > cornerColumn) endColumn = cornerColumn;
  if (endRow > cornerRow) endRow = cornerRow;
  // A range beyond the used area would now end before it starts: start column 10 with corner
  // column 5 gives 5, which is put back to 10, so at least one cell remains.
  if (endColumn < c0) endColumn = c0;
  if (endRow < r0) endRow = r0;
  out->end = MakeCellAddr(endColumn, sheet, endRow);
}

// ---------------------------------------------------------------- edit commands

uint16_t EditCommandsAvailable(const RangeDesc* range) {
  uint16_t kind;
  bool protectedSel = false;
  const bool busy = false;  // the selection's flag 128: no selection state of that kind is kept
  RangeDesc sel;
  if (range) {
    kind = kSelRange;
    protectedSel = RangeIsPlain(range) && AttrBlockCheckProtected(range->start, range->end) != 0;
  } else {
    const int k = DrawSelectionKind(CurrentSheet());
    kind = k == kSelChart || k == kSelObjects ? uint16_t(k) : uint16_t(kSelRange);
    if (SelectionFirstRange(&sel)) {
      protectedSel = AttrBlockCheckProtected(sel.start, sel.end) != 0;
    } else {
      const CellAddr p = CellPointerAddress();
      protectedSel = CellCheckProtected(p) != 0;
    }
  }
  const uint32_t layer = DrawLayerEditState(CurrentSheet());
  uint16_t word = 0;
  if (kind == kSelChart || kind == kSelObjects) {
    if (layer & kLayerCopy) word |= kEditCopy;
    if (layer & kLayerCut) word |= kEditCut;
    if (layer & kLayerClear) word |= kEditClearCmd;
    if (layer & kLayerPaste) word |= kEditPaste;
    if (layer & kLayerAccepts) word |= kEditLayerAccepts;
  } else {
    if (!busy) word |= kEditCopy;
    if (protectedSel) {
      if ((layer & kLayerAccepts) && !busy) word |= kEditPaste | kEditLayerAccepts;
    } else {
      word |= kEditClearCmd;
      if (!busy) {
        word |= kEditPaste;
        if (layer & kLayerAccepts) word |= kEditLayerAccepts;
      }
      if (!FileOpenedWithParameter(CurrentFile())) word |= kEditCut;
    }
  }
  CopyMark* mark = CopyMarkRecord();
  if (word & kEditPaste) {
    const bool objects = kind == kSelChart || kind == kSelObjects;
    bool keep = clipHasAnyPasteFormat(objects);
    if (objects && !(layer & kLayerAccepts)) keep = false;
    // Asking for the commands has an effect here: when this program does not own the clipboard,
    // the mark is cleared, and the tests below read it as that leaves it.
    if (!ClipIsOwner()) CopyMarkClear(mark->file, -1);
    if ((mark->selectionKind == kSelChart || mark->selectionKind == kSelObjects) && !(layer & kLayerAccepts))
      keep = false;
    if (!keep) word = uint16_t(word & ~kEditPaste);
  }
  if (!(mark->flags & kMarkOneFormat)) {
    if (kind == kSelChart || kind == kSelObjects) word |= kEditOther;
    else if (kind == kSelRange)
      word |= mark->selectionKind == kSelRange ? kEditOwnRange
                                               : mark->selectionKind == kSelQuery ? kEditOwnQuery : kEditOther;
  }
  if (kind == kSelRange) {
    if (CopyMarkIsOwnRange()) {
      word |= kEditPasteLinkOwn;
    } else if (!ClipIsOwner() && ((g_exchangeFormats.link && IsClipboardFormatAvailable(g_exchangeFormats.link)) ||
                                  (g_exchangeFormats.objectLink && IsClipboardFormatAvailable(g_exchangeFormats.objectLink)))) {
      word |= kEditPasteLinkOther;
    }
    // Takes back the paste that a protected range was granted above for the drawing layer's sake,
    // since the mark holds cells or a query. kEditPasteLinkOther is not in the mask and stays.
    if ((mark->selectionKind == kSelRange || mark->selectionKind == kSelQuery) && (protectedSel || busy))
      word = uint16_t(word & ~(kEditPaste | kEditPasteLinkOwn | kEditOwnRange | kEditOwnQuery | kEditOther));
  }
  return word;
}
