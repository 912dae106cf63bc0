// The current view, the two position tables and the routines through which
// the rest of the program reads and selects them; the numbered view entry
// of other subsystems; the start-up of the tables and the first worksheet
// window.
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "fmtside.h"
#include "celladdr.h"
#include "rangedesc.h"
#include "viewcmds.h"
#include "cellentry.h"
#include "chain.h"
#include "command.h"
#include "events.h"
#include "addinprop.h"
#include "querydb.h"
#include "ritext.h"
#include "shell.h"
#include "structedit.h"
#include "wincontext.h"
#include "panel.h"
#include "openfile.h"
#include "pathobj.h"
#include "settings.h"
#include "slots.h"
#include "tabstrip.h"
#include "view.h"
#include "redisplay.h"

// The live layout of the current worksheet window sits in g_currentView, while other windows keep
// theirs in a view record that is read, or swapped in, when needed. For a sheet, a SheetViewPos
// holds the scroll position, cell pointer and column widths, in a main and a second table of 256
// slots. The geometry code measures with the currently selected position record, so selecting
// comes before measuring. Setting a pane's columns or rows lays out its titles, counts whole
// columns and brings the pointer back into sight. ViewTablesInit builds the tables and a first
// one-pane view, and ViewTablesEnd frees them.
OpenWindowSlot OpenWindowTable[kOpenWindowSlots];
int16_t g_currentWindowFileId = 0;

namespace {

// The tables hold 256 native pointers (1,024 bytes as far pointers); they
// are native memory, since the pool's blocks are only 2-byte aligned.
SheetViewPos** TableNew() { return new (std::nothrow) SheetViewPos*[256](); }


}  // namespace

// A null window means the current one. The result 0 for a bad pane or a window without a view
// record is also a valid sheet number, so callers cannot tell the two apart.
int WindowPaneSheet(WindowRec* window, int pane) {
  if (pane < 0 || pane >= kPaneCount) return 0;
  if (!window || window == CurrentWorksheetWindow()) return g_currentView.panes[pane].sheet;
  WorksheetViewRecord* r = WindowSheetView(window);
  return r ? r->view.panes[pane].sheet : 0;
}

// Null, the current window and a window without a view record all give the range of the current
// view's file. Either output may be null.
void WindowSheetRange(WindowRec* window, int* first, int* last) {
  int16_t file = g_currentView.fileId;
  if (window && window != CurrentWorksheetWindow()) {
    if (WorksheetViewRecord* r = WindowSheetView(window)) file = r->view.fileId;
  }
  if (first) *first = FileFirstSheet(file);
  if (last) *last = FileLastSheet(file);
}


// The panes of each worksheet window: the sheet each shows, whole, once per
// window even when two panes show one sheet.
int WindowRangesEnum(WindowRangeFn fn, void* data) {
  if (!fn) return 0;
  for (WindowRec* w = WindowServiceNext(nullptr); w; w = WindowServiceNext(w)) {
    if (w->kind != kWindowWorksheet) continue;
    const WindowViewRec* v = &g_currentView;
    // The current window's layout is taken from g_currentView, the working copy, and not from its
    // record.
    if (w != CurrentWorksheetWindow()) {
      const WorksheetViewRecord* r = WindowSheetView(w);
      if (!r) continue;
      v = &r->view;
    }
    // The list starts afresh for each window, so a sheet shown in two windows is reported twice,
    // but two panes of one window report it once.
    int seen[kPaneCount];
    int count = 0;
    for (int i = 0; i < v->paneCount && i < kPaneCount; ++i) {
      if (!(v->panes[i].flags & kPaneShowsSheet)) continue;
      const int sheet = v->panes[i].sheet;
      bool again = false;
      for (int k = 0; k < count; ++k) again = again || seen[k] == sheet;
      if (again || sheet < 0 || sheet > 255) continue;
      seen[count++] = sheet;
      RangeDesc range;
      MakeRangeDesc(&range, MakeCellAddr(0, unsigned(sheet), 0), MakeCellAddr(255, unsigned(sheet), 8191));
      // A non-zero result from the callback ends the walk at once and becomes the result.
      if (int e = fn(&range, data)) return e;
    }
  }
  return 0;
}

// Slots are filled without gaps: with sheets in panes 0 and 2, pane 2 goes into slot 1.
// ViewPositionRestore has to walk the panes by the same rule to find its entries again.
void ViewPositionSave(ViewPosSaved* out) {
  out->currentPane = static_cast<uint16_t>(CurrentPaneIndex());
  int slot = 0;
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
    const PaneRec& pane = g_currentView.panes[i];
    if (!(pane.flags & kPaneShowsSheet)) continue;
    const SheetViewPos* p = PanePositionSelect(i);
    out->topLeft[slot] = MakeCellAddr(p->leftColumn, static_cast<unsigned>(pane.sheet), p->topRow);
    out->pointer[slot] = MakeCellAddr(p->pointerColumn, static_cast<unsigned>(pane.sheet), p->pointerRow);
    ++slot;
  }
}

void ViewPositionRestore(const ViewPosSaved* kept) {
  if (kept == nullptr) return;
  // A pane that shows another sheet by now keeps its own position.
  int slot = 0;
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
    const PaneRec& pane = g_currentView.panes[i];
    if (!(pane.flags & kPaneShowsSheet)) continue;
    SheetViewPos* p = PanePositionSelect(i);
    if (p != nullptr && CellAddrSheet(kept->topLeft[slot]) == static_cast<unsigned>(pane.sheet)) {
      p->leftColumn = static_cast<uint8_t>(CellAddrColumn(kept->topLeft[slot]));
      p->topRow = static_cast<uint16_t>(CellAddrRow(kept->topLeft[slot]));
      p->pointerColumn = static_cast<uint8_t>(CellAddrColumn(kept->pointer[slot]));
      p->pointerRow = static_cast<uint16_t>(CellAddrRow(kept->pointer[slot]));
    }
    // The slot moves on even when the pane was passed over for showing another sheet; otherwise
    // later panes would take their neighbour's position.
    ++slot;
  }
  // The layout may have fewer panes than when it was saved, so the kept pane index is used only if
  // that pane still exists.
  if (kept->currentPane < kPaneCount && static_cast<int>(kept->currentPane) < g_currentView.paneCount)
    ViewCurrentPaneSet(&g_currentView, kept->currentPane);
  // The loop selected the records of other panes; this selects the current pane's record again
  // before anything measures with it.
  CurrentPositionSelect();
  ViewChangedMark();
}

// Puts another window's view into g_currentView, so that code written for the current view works
// on that window. The result is 1 only if a swap took place; the current window needs none and
// gives 0. The caller owns the saved copy until ViewWindowSwapOut.
int ViewWindowSwapIn(WindowRec* window, WindowViewRec* saved) {
  WorksheetViewRecord* r = WindowSheetView(window);
  if (!r || window == CurrentWorksheetWindow()) return 0;
  std::memcpy(saved, &g_currentView, sizeof g_currentView);
  std::memcpy(&g_currentView, &r->view, sizeof g_currentView);
  return 1;
}

// Makes the same tests as ViewWindowSwapIn, so the pair stays balanced as long as the current
// window does not change in between.
void ViewWindowSwapOut(WindowRec* window, const WindowViewRec* saved) {
  WorksheetViewRecord* r = WindowSheetView(window);
  if (!r || window == CurrentWorksheetWindow()) return;
  // The changed view goes back to its window first; restoring the saved view before that would
  // overwrite the changes.
  std::memcpy(&r->view, &g_currentView, sizeof g_currentView);
  std::memcpy(&g_currentView, saved, sizeof g_currentView);
}

// ------------------------------------------------------------ pane geometry

uint32_t WholeColumnsCount(int left, int width, int partial) {
  // Adds up column widths from the left column on. With widths of 9, a width of 72 gives 8
  // columns; a width of 75 gives 8, or 9 if a partial column counts. The count is in the low word
  // of the result, the allowance in the high word.
  const SheetViewPos* p = CurrentPositionRecord();
  if (!p) p = DefaultPositionRecord();
  const uint8_t f2 = g_currentView.flags[1];
  // The extra 18 cells are added to the width before counting and also reported, so a caller can
  // tell how much of the count rests on them.
  const int allowance =
      (p->hiddenCount && (f2 & kView2Point) && !(f2 & kView2HiddenColumnsOff)) ? 18 : 0;
  int w = width + allowance;
  // The clamp keeps the index into the widths within the table.
  left = std::clamp(left, 0, kColumns - 1);
  int n = 0;
  if (f2 & kView2MapView) {
    // In the map view each column takes two cells whatever its own width: 11 cells hold 5 whole
    // columns, and a sixth if a partial one counts.
    n = std::min(std::max(w, 0) / 2, kColumns - left);
    if (partial && left + n < kColumns && 2 * n < w) ++n;
  } else {
    int sum = 0, lastShown = -1, lastEnd = 0;
    while (left + n < kColumns) {
      const int cw = p->widths[left + n];
      if (sum + cw > w) break;
      sum += cw;
      ++n;
      // Columns of width 0 fit without using room, so the count could end on them. Widths 9, 9, 0,
      // 0, 9 in 20 cells reach n = 4, but the last shown column makes the count 2.
      if (cw) {
        lastShown = n;
        lastEnd = sum;
      }
    }
    // End on a shown column (none: the count falls to the least below).
    n = lastShown > 0 ? lastShown : 0;
    if (partial && left + n < kColumns && lastEnd < w) ++n;
  }
  // Even a pane narrower than its first column reports one column, so callers never get an empty
  // span.
  if (n < 1) n = 1;
  return static_cast<uint32_t>(n) | (static_cast<uint32_t>(allowance) << 16);
}

// Measures with the selected position record, so the pane's own record must be selected first. The
// mask drops the allowance in the high word.
void PaneColumnsFit(int pane) {
  const SheetViewPos* p = CurrentPositionRecord();
  PaneRec& r = g_currentView.panes[pane];
  r.wholeColumns = static_cast<int16_t>(WholeColumnsCount(p ? p->leftColumn : 0, r.cellWidth, 0) & 0xFFFF);
}

// Sets the horizontal extent of a pane. Frame and cell area start out equal; the title columns are
// laid out next, and the title rows then take the cell area as that step leaves it, so the order
// matters.
void PaneColumnsSet(int pane, int left, int width) {
  if (pane < 0 || pane >= kPaneCount) return;
  PaneRec& r = g_currentView.panes[pane];
  r.cellLeft = r.frameLeft = static_cast<int16_t>(left);
  r.cellWidth = r.frameWidth = static_cast<int16_t>(width);
  // A pane without a sheet gets its frame and nothing more, since it has no position record to
  // measure with.
  if (!(r.flags & kPaneShowsSheet)) return;
  const SheetViewPos* p = PanePositionSelect(pane);
  if (p->titleColumnCount) TitleColumnsLayout(pane);
  if (p->titleRowCount) {
    r.titleRowsLeft = r.cellLeft;
    r.titleRowsWidth = r.cellWidth;
  }
  PaneColumnsFit(pane);
  // Other panes are not scrolled here; their pointers may stay out of sight.
  if (pane == CurrentPaneIndex()) PointerIntoView(pane);
}

// The vertical counterpart of PaneColumnsSet: title rows are laid out before the title columns
// copy the cell area's top and height.
void PaneRowsSet(int pane, int top, int height) {
  if (pane < 0 || pane >= kPaneCount) return;
  PaneRec& r = g_currentView.panes[pane];
  r.cellTop = r.frameTop = static_cast<int16_t>(top);
  r.rowsShown = r.frameHeight = static_cast<int16_t>(height);
  if (!(r.flags & kPaneShowsSheet)) return;
  const SheetViewPos* p = PanePositionSelect(pane);
  if (p->titleRowCount) TitleRowsLayout(pane);
  if (p->titleColumnCount) {
    r.titleColsTop = r.cellTop;
    r.titleColsHeight = r.rowsShown;
  }
  PaneColumnsFit(pane);
  if (pane == CurrentPaneIndex()) PointerIntoView(pane);
}

// Gives one pane the whole text grid, less 4 columns at either side, the panel and one line below
// it. A grid of 80 by 25 with 3 panel lines gives left 4, width 72, top 4 and height 21.
void PaneFullSet(int pane) {
  const int lines = g_currentView.panelLines;
  PaneColumnsSet(pane, 4, g_currentView.totalColumns - 8);
  PaneRowsSet(pane, lines + 1, g_currentView.totalRows - lines - 1);
}

void PointerIntoView(int pane) {
  if (pane < 0 || pane >= kPaneCount) return;
  const PaneRec& r = g_currentView.panes[pane];
  const SheetViewPos* p = PanePositionSelect(pane);
  const int R = p->pointerRow, T = p->topRow, C = p->pointerColumn, L = p->leftColumn;
  // The distances are the smallest scroll that shows the pointer. With top row 5, 20 rows shown
  // and the pointer on row 30, rows is 30 - 5 - 20 + 1 = 6, which makes row 30 the last one shown.
  int rows = 0, cols = 0;
  // A pane not laid out yet shows no rows or columns: it is not scrolled
  // by a size it does not have.
  if (R < T)
    rows = R - T;
  else if (r.rowsShown > 0 && R >= T + r.rowsShown)
    rows = R - T - r.rowsShown + 1;
  // Columns differ in width, so to the right the distance cannot come from a count;
  // SpanStartEndingAt finds the left column for a span that ends at the pointer.
  if (C < L)
    cols = C - L;
  else if (r.wholeColumns > 0 && C >= L + r.wholeColumns)
    cols = SpanStartEndingAt(C, r.cellWidth) - L;
  // The event gets the array itself and the distances are read back from it, so a handler can
  // change the scroll or cancel it with zeros.
  int16_t deltas[3] = {static_cast<int16_t>(pane), static_cast<int16_t>(cols), static_cast<int16_t>(rows)};
  RaiseEvent(648, deltas);
  if (deltas[1] || deltas[2]) ViewScrollBy(deltas[1], deltas[2]);
}

void CurrentPointerIntoView() { PointerIntoView(CurrentPaneIndex()); }

// Scrolls the current pane and records the movement for macros. The flags go up before the scroll,
// and kPosKeepView comes down once the view has settled.
uint32_t ViewScrollRecorded(int columns, int rows) {
  SheetViewPos* p = CurrentPositionSelect();
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosKeepView | kPosNoScroll);
  // The first column and row after the titles are the limit for scrolling back.
  const int firstCol = p->titleColumnCount ? p->firstTitleColumn + p->titleColumnCount : 0;
  const int firstRow = p->titleRowCount ? p->firstTitleRow + p->titleRowCount : 0;
  // With the left column at 5 and the limit at 2, a request for -10 becomes -3. The min with 0
  // keeps a view that already starts before the limit from being pushed forward.
  if (columns < 0 && p->leftColumn + columns < firstCol) columns = std::min(0, firstCol - p->leftColumn);
  if (rows < 0 && p->topRow + rows < firstRow) rows = std::min(0, firstRow - p->topRow);
  // The clamped distance is recorded, so a replay repeats what really happened, and a scroll of
  // nothing leaves no record.
  if (columns) RecordMacroCount(3805, columns, 0);
  if (rows) RecordMacroCount(3806, rows, 0);
  ViewScrollBy(columns, rows);
  ViewScrollSettle();
  p = CurrentPositionSelect();
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosKeepView);
  return ViewRedisplayHooks();
}

// ------------------------------------------------------------ view entry

namespace {

// The scroll-bar scale: a thumb position (0-255 or 0-8191) to a column or
// row through the sheet's used extent.
int ThumbToCell(int vertical, int position) {
  // The end corner of the used cells sets the scale, so the thumb covers the data and not the
  // whole sheet.
  const CellAddr corner = CellHomeEndCorner(MakeCellAddr(0, static_cast<unsigned>(CurrentSheet()), 0), 0, 0);
  if (vertical) {
    int last = static_cast<int>(CellAddrRow(corner));
    // A nearly empty sheet is treated as 100 rows deep, or 35 columns wide, so the thumb still has
    // somewhere to go. Position 4096 gives row 500 when the last row is 1000, and row 50 when it
    // is 10.
    if (last < 20) last = 100;
    return static_cast<int>(static_cast<long>(last) * position / 8191);
  }
  int last = static_cast<int>(CellAddrColumn(corner));
  if (last < 7) last = 35;
  return static_cast<int>(static_cast<long>(last) * position / 255);
}

// Codes 0 and 1 step back or forward by a, 4 moves to a thumb position and 5 merely names the cell
// a thumb position stands for. The high word of the result is the top of the scale; the low word
// is the thumb position for code 4, otherwise the pointer's row or column from before the request.
uint32_t ScrollRequest(int vertical, uint16_t code, int a) {
  const SheetViewPos* p = CurrentPositionSelect();
  const int was = vertical ? p->pointerRow : p->pointerColumn;
  const uint32_t high = vertical ? 8191u << 16 : 255u << 16;
  switch (code) {
    case 0:
    case 1: {
      const int by = code == 0 ? -a : a;
      ViewScrollRecorded(vertical ? 0 : by, vertical ? by : 0);
      break;
    }
    case 4: {
      int t = ThumbToCell(vertical, std::max(a - 1, 0));
      p = CurrentPositionSelect();
      const int firstTitle = vertical ? (p->titleRowCount ? p->firstTitleRow + p->titleRowCount : 0)
                                      : (p->titleColumnCount ? p->firstTitleColumn + p->titleColumnCount : 0);
      // The thumb cannot reach into the titles; the first cell after them is the lowest target.
      t = std::max(t, firstTitle);
      int delta = t - (vertical ? p->topRow : p->leftColumn);
      if (delta > 0) delta = std::min(delta, vertical ? 8192 : 255);
      g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1PanelCellLine);
      g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~(kView2PointerBox | kView2PromptDrawn));
      ViewScrollRecorded(vertical ? 0 : delta, vertical ? delta : 0);
      return static_cast<uint16_t>(a) | high;
    }
    case 5: {
      int t = ThumbToCell(vertical, a);
      const int firstTitle = vertical ? (p->titleRowCount ? p->firstTitleRow + p->titleRowCount : 0)
                                      : (p->titleColumnCount ? p->firstTitleColumn + p->titleColumnCount : 0);
      t = std::max(t, firstTitle);
      char text[64];
      // The 12 bytes held back cover the colon, the space, up to four digits or the column
      // letters, and the terminator.
      int n = MessageText(vertical ? 2822 : 2817, text, sizeof text - 12);
      if (n < 0) n = 0;
      text[n++] = ':';
      text[n++] = ' ';
      char* cur = text + n;
      if (vertical) {
        // Rows count from 0 inside and from 1 on screen. The result is at least 1, so the loop
        // below yields at least one digit.
        const int row = std::min(t, kRows - 1) + 1;
        char digits[8];
        int d = 0;
        // The digits come out lowest first and are copied in reverse.
        for (int v = row; v; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
        while (d) *cur++ = digits[--d];
      } else {
        EmitColumnLetters(&cur, text + sizeof text - 1, static_cast<uint16_t>(std::min(t, kColumns - 1)));
      }
      *cur = 0;
      PanelTextSet(text);
      break;
    }
    default:
      break;
  }
  return static_cast<uint16_t>(was) | high;
}

}  // namespace

// One numbered entry for several services, where arg is a pointer or a plain number depending on
// the request. Unknown requests give 0, which several known ones also return, so 0 does not show
// that a request was refused.
uint32_t SheetViewRequest(uint16_t request, uint16_t value, void* arg) {
  switch (request) {
    case 1:
      CommandPendingSet(arg);
      return 0;
    case 2:
      return static_cast<uint32_t>(EditFieldKeyStep(arg, value));
    case 3:
      EngineExitSet(value);
      return 0;
    case 4: {
      // The old style is returned so that the caller can put it back later; request 23 reads it
      // without a change.
      const uint16_t old = g_viewFixed.panelStyle;
      g_viewFixed.panelStyle = value;
      return old;
    }
    case 5: {
      char* buffer = static_cast<char*>(arg);
      if (!buffer) return 0;
      // Success is reported as 0x100. If the property cannot be had, the buffer becomes an empty
      // string and the result is 0.
      if (PropertyGet(386, 0x3100, buffer, kPropertyTextMax) == 0) return 0x100;
      buffer[0] = 0;
      return 0;
    }
    case 6:
      return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
          ChainCreate(value, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(arg)), 0, kSlotScratch0)));
    case 7:
      ChainDestroy(static_cast<ChainList*>(arg), kSlotScratch0);
      return 0;
    case 8: {
      auto* list = static_cast<ChainList*>(arg);
      if (!list) return 0;
      ChainIter it;
      ChainIterInit(kSlotScratch0, &it, list);
      ChainRewind(&it);
      return ChainCount(list, kSlotScratch0);
    }
    case 9:
    case 10:
    case 21:
      return static_cast<uint32_t>(WindowFileViewService(request, value, arg));
    case 11:
    case 12:
    case 17:
    case 18:
      return static_cast<uint32_t>(OutsideDatabaseService(request, arg));
    case 13:
      // Here arg carries the step or thumb position as a number and value the scroll code.
      return ScrollRequest(0, value, static_cast<int>(reinterpret_cast<intptr_t>(arg)));
    case 14:
      return ScrollRequest(1, value, static_cast<int>(reinterpret_cast<intptr_t>(arg)));
    case 15:
    {
      // Here arg points to four pointers: two strings, the path object and an int.
      void** a = static_cast<void**>(arg);
      if (!a) return 0;
      return static_cast<uint32_t>(PathResolve(static_cast<const char*>(a[0]), static_cast<const char*>(a[1]),
                                               static_cast<PathObj*>(a[2]), static_cast<int*>(a[3])));
    }
    case 16: {
      const int r = CellEntryStoreCurrent(static_cast<const char*>(arg));
      // The entry is completed only once the cell was stored; after an error it stays open and the
      // code goes to the caller.
      if (r == 0) CommandEntryComplete();
      return static_cast<uint32_t>(r);
    }
    case 20:
      return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(DisplayStateBytes()));
    case 22:
      StatusHookRun();
      return 1;
    case 23:
      return g_viewFixed.panelStyle;
    default:
      return 0;
  }
}

// ------------------------------------------------- start-up and creation

int SheetPositionCreate(SheetViewPos** entry) {
  if (!entry) return kMsgOutOfMemory;
  auto* p = static_cast<SheetViewPos*>(MemAllocZero(sizeof(SheetViewPos)));
  if (!p) return kMsgOutOfMemory;
  *entry = p;
  // PositionRecordReset works on the selected record, so the new one has to be selected first. It
  // stays selected on return; a caller that needs the former record must select it again.
  SlotSet3(p);
  PositionRecordReset();
  return 0;
}

void PositionRecordReset() {
  SheetViewPos* p = CurrentPositionRecord();
  if (!p) return;
  p->pointerRow = p->topRow = 0;
  p->pointerColumn = p->leftColumn = 0;
  // Widths are single bytes, so a byte fill gives each column the default width of 9.
  std::memset(p->widths, 9, sizeof p->widths);
  std::memset(p->savedWidths, 0, sizeof p->savedWidths);
  p->explicitWidths = {};
  p->resetMark = 255;
  p->defaultWidth = 9;
  p->hiddenCount = 0;
  p->titleColumnCount = 0;
  p->titleRowCount = 0;
  // No cell has the number -1, so the last painted corner matches no real position.
  p->lastPaintLeft = p->lastPaintTop = -1;
  p->posFlags = static_cast<uint8_t>((p->posFlags & ~(kPosChanged | kPosNoScroll | kPosKeepView)) | kPosPointerMoved);
  g_currentView.hScrollKept = g_currentView.vScrollKept = -1;
}

int ViewFileInit() {
  g_currentView.fileId = FileBySheet(0);
  if (FileIdExists(g_currentView.fileId)) {
    uint8_t block[28];
    // The block is read, changed in three bytes and written back, which keeps its other settings.
    FileGetWindowBlock(g_currentView.fileId, block);
    block[2] = 1;
    block[4] = block[5] = 0;
    FileSetWindowBlock(g_currentView.fileId, block);
  }
  return 0;
}

void CurrentViewReset() {
  // A failure here is not reported; the slot stays null, and ViewTablesInit checks for that
  // afterwards.
  if (g_positionTableMain && !g_positionTableMain[0]) SheetPositionCreate(&g_positionTableMain[0]);
  g_currentView.paneCount = 1;
  g_currentView.panes[0].wholeColumns = 0;
  // The flag must be up before PaneFullSet, because the pane setters stop after the frame for a
  // pane that shows no sheet.
  g_currentView.panes[0].flags = static_cast<uint8_t>(g_currentView.panes[0].flags | kPaneShowsSheet);
  ViewCurrentPaneSet(&g_currentView, 0);
  PaneFullSet(0);
  g_currentView.flags[0] = 0x86;
  g_currentView.flags[1] = 0x40;
  MapViewSymbolsLoad();
  UiService(13, 14, ModeCursorTable());
  ViewUndoReplayInstall();
  ViewFileInit();
  PainterDefaultsInstall();
}

void ViewTablesEnd() {
  // The files still open at the end keep their format sets (and the fonts
  // they made) until here.
  FormatSetsEndAll();
  TabMetricsEnd();
  // A record shared by the sheets of a group is freed once, with its last
  // slot.
  for (SheetViewPos** table : {g_positionTableMain, g_positionTableSecond}) {
    if (table == nullptr) continue;
    for (int i = 0; i < 256; ++i) {
      SheetViewPos* p = table[i];
      // The slot is emptied before the test for sharing, so the record counts as shared only if
      // another slot still holds it.
      table[i] = nullptr;
      if (p != nullptr && !PositionRecordShared(p, table == g_positionTableSecond, i)) MemFreeSized(p, sizeof(SheetViewPos));
    }
  }
  PositionFreeListEnd();
  delete[] g_positionTableMain;
  delete[] g_positionTableSecond;
  g_positionTableMain = g_positionTableSecond = nullptr;
  // The selected record may be one just freed, so the selection is cleared as well.
  SlotSet3(nullptr);
}

// Tables that exist are kept. If the second cannot be had, the main one is released too, so a
// failure leaves neither.
int ViewTablesInit() {
  if (!g_positionTableMain) g_positionTableMain = TableNew();
  if (!g_positionTableMain) return kMsgOutOfMemory;
  if (!g_positionTableSecond) g_positionTableSecond = TableNew();
  if (!g_positionTableSecond) {
    delete[] g_positionTableMain;
    g_positionTableMain = nullptr;
    return kMsgOutOfMemory;
  }
  // The grid size has to be known before CurrentViewReset, which sizes the first pane from it.
  ViewMetricsDefault();
  DisplayHooksInstallDefault();
  CurrentViewReset();
  if (!g_positionTableMain[0]) {
    ViewTablesEnd();
    return kMsgOutOfMemory;
  }
  return 0;
}

// The limit of worksheet windows from the Windows version word (major in
// the low byte, minor in the high).
int WindowLimitFromVersion(uint16_t version) {
  // The word 0x0003 is version 3.0 and gets the lower limit; 0x0A03 is 3.10 and gets the usual
  // one.
  const int major = version & 0xFF, minor = version >> 8;
  return major == 3 && minor < 10 ? kWindowLimit30 : kWindowLimit;
}

// Keeps some room below the panel in a tiny window: with 3 panel lines, 2 rows become 9, while 4
// rows pass unchanged.
void TextGridClamp(int panelLines, int* rows, int* columns) {
  if (panelLines >= *rows) *rows = panelLines + 6;
  if (*columns < 9) *columns = 10;
}

WindowRec* SheetWindowCreate(const char* title, int fileId, uint16_t* error) {
  if (error) *error = 0;
  if (g_viewFixed.windowCount >= g_viewFixed.windowLimit) {
    if (error) *error = kMsgTooManyWindows;
    return nullptr;
  }
  WindowCreateRequest rq{};
  rq.kind = kWindowWorksheet;
  rq.activate = 1;
  rq.viewSize = kWorksheetViewBytes;
  rq.title = title;
  rq.size = WorksheetWindowSize;
  rq.paint = WorksheetWindowPaint;
  rq.activation = WorksheetWindowActivation;
  rq.scroll = WorksheetWindowScroll;
  rq.destroy = WorksheetWindowDestroy;
  // The flag is up just for the service call, so the window's callbacks can tell that creation is
  // still under way.
  g_viewFixed.creating = 1;
  WindowRec* rec = WindowServiceCreate(&rq);
  g_viewFixed.creating = 0;
  if (!rec) {
    if (error) *error = kMsgOutOfMemory;
    return nullptr;
  }
  for (auto& slot : OpenWindowTable) {
    // 0xFFFF marks a free slot; the first free one takes the window.
    if (slot.fileId == 0xFFFF) {
      slot.fileId = static_cast<uint16_t>(fileId);
      slot.window = rec;
      break;
    }
  }
  ++g_viewFixed.windowCount;
  g_viewFixed.lastFileId = static_cast<uint16_t>(fileId);

  int rows = 0, columns = 0;
  WindowTextGrid(rec, &rows, &columns);
  TextGridClamp(g_currentView.panelLines, &rows, &columns);
  // The line table is secured before g_currentView gets the new size and file, so a failure here
  // leaves those as they were.
  if (LineTableEnsure(2 * rows) != 0) {
    // Nothing half-made is kept: the window goes with its slot and count.
    for (auto& slot : OpenWindowTable)
      if (slot.window == rec) slot = {0xFFFF, nullptr};
    --g_viewFixed.windowCount;
    WindowServiceDestroy(rec);
    if (error) *error = kMsgOutOfMemory;
    return nullptr;
  }
  g_currentView.totalRows = static_cast<int16_t>(rows);
  g_currentView.totalColumns = static_cast<int16_t>(columns);
  g_currentView.paneCount = 1;
  g_currentView.fileId = static_cast<int16_t>(fileId);
  g_currentView.panes[0].flags = static_cast<uint8_t>(g_currentView.panes[0].flags | kPaneShowsSheet);
  ViewCurrentPaneSet(&g_currentView, 0);
  PaneFullSet(0);
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] | kView1PaneSync | kView1FrameHighlight | kView1Redraw);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2PanelMode);
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3Changed);
  g_currentView.shadowSwitch = 1;
  g_currentView.shadowDx = g_currentView.shadowDy = kShadowOffsetDefault;
  // The window's own record gets a copy of the finished view, so it is filled in before another
  // window becomes current.
  if (auto* part = static_cast<WindowViewPart*>(WindowServiceViewPart(rec)); part && part->view)
    std::memcpy(part->view, &g_currentView, sizeof(WindowViewRec));
  g_currentWindowFileId = static_cast<int16_t>(fileId);
  FileIndicatorsUpdate(fileId);
  g_currentView.hScrollKept = g_currentView.vScrollKept = -1;
  // The tabs' answer goes into error although the window exists, so a caller has to look at the
  // returned pointer to see whether creation worked.
  const uint32_t told = WorksheetTabsNotify(17, 0, 0);
  if (error) *error = static_cast<uint16_t>(told & 0xFFFF);
  return rec;
}

int SheetWindowLimitAndFirst() {
  g_viewFixed.windowLimit = static_cast<uint16_t>(WindowLimitFromVersion(LOWORD(GetVersion())));
  const uint32_t oldStyle = g_viewFixed.sheetStyle;
  // The maximized style is meant for the first window alone; the former style is put back after
  // the creation.
  if (IniGetInt("START UP", "FileMaximized", 0) != 0) g_viewFixed.sheetStyle |= WS_MAXIMIZE;
  g_viewFixed.defaultTitle = kMsgDefaultTitle;
  // Slots start out as zeros, and 0 is a valid file number, so they must be marked free before the
  // first window looks for one.
  if (g_viewFixed.windowLimit)
    for (auto& slot : OpenWindowTable) slot = {0xFFFF, nullptr};
  g_viewFixed.startupCreation = 1;
  char title[130];
  if (MessageText(g_viewFixed.defaultTitle, title, sizeof title) < 0) title[0] = 0;
  uint16_t error = 0;
  SheetWindowCreate(title, 0, &error);
  g_viewFixed.startupCreation = 0;
  g_viewFixed.sheetStyle = oldStyle;
  return error;
}

int FirstWorksheetWindow() { return SheetWindowLimitAndFirst(); }
