// The pane layout: the panes' frames on the text grid for each split kind,
// the device-coordinate layout of one pane for painting and hit-testing,
// and pane sync.
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "devops.h"
#include "drawxform.h"
#include "openfile.h"
#include "view.h"

// Holds the pixel layout of one pane at a time: PaneLayoutCompute overwrites it on each call and
// PaneClipSet reads it, so a clip belongs to whichever pane was computed last.
PaneMetrics g_paneLayoutMetrics;

namespace {

PaneDrawRec g_draw[4];
// Position used for a pane that shows no sheet, so that PaneLayoutCompute can fill the draw record
// without a null test. It is only read there; the code that drops title rows and columns runs for
// shown sheets alone.
SheetViewPos g_noSheet;

WindowViewRec& V() { return g_currentView; }
int PanelLines() { return V().panelLines; }

// Hidden sheets count as visible while kView2Point is set, unless kView2HiddenColumnsOff is set as
// well.
bool PointingShowsHidden() {
  const uint8_t f = V().flags[1];
  return (f & kView2Point) && !(f & kView2HiddenColumnsOff);
}

bool SheetVisible(int sheet) { return PointingShowsHidden() || !ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet)); }

// The next visible sheet after `sheet`, up to `last`; -1 when none.
int NextVisible(int sheet, int last) {
  // The search starts one past the given sheet, so passing -1 would begin again at sheet 0;
  // callers must test for "none" before chaining calls.
  for (int s = sheet + 1; s <= last; ++s)
    if (SheetVisible(s)) return s;
  return -1;
}

// A missing sheet is stored as number 0 with kPaneShowsSheet cleared, so the flag and not the
// number tells whether the pane shows anything.
void MarkSheet(PaneRec& p, int sheet, int last) {
  p.sheet = static_cast<int16_t>(sheet < 0 ? 0 : sheet);
  if (sheet < 0 || sheet > last || sheet > LastSheetOfAll())
    p.flags = static_cast<uint8_t>(p.flags & ~kPaneShowsSheet);
  else
    p.flags = static_cast<uint8_t>(p.flags | kPaneShowsSheet);
}

void FrameSet(int pane, int top, int left, int height, int width) {
  PaneColumnsSet(pane, left, width);
  PaneRowsSet(pane, top, height);
}

}  // namespace

PaneDrawRec* PaneDrawRecords() { return g_draw; }

// ------------------------------------------------------------ text grid

void PaneSplitClear() {
  WindowViewRec& v = V();
  // Sheet and flags are read before the pane count and the current pane change, because pane 0 is
  // about to take over what the current pane showed.
  const int sheet = ViewCurrentPane(&v)->sheet;
  const uint8_t flags = ViewCurrentPane(&v)->flags;
  v.paneCount = 1;
  v.panes[0].sheet = static_cast<int16_t>(sheet);
  v.panes[0].flags = static_cast<uint8_t>((v.panes[0].flags & ~(kPaneShowsSheet | kPaneHiddenShown)) |
                                          (flags & (kPaneShowsSheet | kPaneHiddenShown)));
  ViewCurrentPaneSet(&v, 0);
  const int rows = v.totalRows - PanelLines() - 1;
  SheetViewPos* p = PanePositionSelect(0);
  // Pulls the view up when it would run past the last row: with 20 rows on show, a top row of
  // kRows - 5 becomes kRows - 20. The lower bound of 0 covers a grid taller than the sheet.
  if (p->topRow + rows > kRows) p->topRow = static_cast<uint16_t>(std::max(kRows - rows, 0));
  PaneFullSet(0);
}

// a moves the left edge and b widens. Side by side (kind 2), b is not used: the left pane keeps
// its width and the right one takes what remains. With 80 columns and a left pane at 4, 30 wide,
// the right pane starts at 38 and gets 80 - 4 - 38 = 38.
void PaneColumnsAdjust(int a, int b) {
  WindowViewRec& v = V();
  const int kind = PaneLayoutKind();
  if (kind == 2) {
    PaneRec& l = v.panes[0];
    PaneColumnsSet(0, l.frameLeft + a, l.frameWidth);
    const int right = l.frameLeft + l.frameWidth + 4;
    PaneColumnsSet(1, right, v.totalColumns - 4 - right);
    return;
  }
  for (int i = 0; i < v.paneCount; ++i) PaneColumnsSet(i, v.panes[i].frameLeft + a, v.panes[i].frameWidth + b);
}

// a moves the top edge and b adds height. When stacked (kind 1), the lower pane takes the whole
// change unless that leaves it under 2 lines; then it keeps its height and the upper pane takes
// the change. A lower height of 5 with b = -3 becomes 2, but with b = -4 it stays 5 and the upper
// pane loses 4.
void PaneRowsAdjust(int a, int b) {
  WindowViewRec& v = V();
  const int kind = PaneLayoutKind();
  if (kind == 1) {
    PaneRec& up = v.panes[0];
    PaneRec& low = v.panes[1];
    const int top = up.frameTop + a;
    int upH = up.frameHeight, lowH = low.frameHeight + b;
    // Cleared on each stacked adjustment, so the flag describes only the latest one.
    v.flags[2] = static_cast<uint8_t>(v.flags[2] & ~kView3UpperTookHeight);
    if (lowH < 2) {
      upH += lowH - low.frameHeight;
      lowH = low.frameHeight;
      v.flags[2] = static_cast<uint8_t>(v.flags[2] | kView3UpperTookHeight);
    }
    PaneRowsSet(0, top, upH);
    // One grid line stays free between the two frames; PaneFullLayout counts the same line as the
    // + 1 on each pane's height.
    PaneRowsSet(1, top + upH + 1, lowH);
    return;
  }
  for (int i = 0; i < v.paneCount; ++i) PaneRowsSet(i, v.panes[i].frameTop + a, v.panes[i].frameHeight + b);
}

void PerspectiveLayout() {
  WindowViewRec& v = V();
  const int lines = PanelLines();
  const int m = (v.totalRows - lines) / 3;
  const int rem = (v.totalRows - lines) - 3 * m;
  const int width = v.totalColumns - 8;
  const int file = v.fileId;
  const int first = FileFirstSheet(static_cast<int16_t>(file));
  const int last = FileLastSheet(static_cast<int16_t>(file));
  // Taken before the panes are given new sheets; the loop near the end uses it to find the pane
  // that should become current.
  const int pointerSheet = CurrentSheet();

  // The sheet of pane 0, moved back so that three sheets of the file show.
  int n = v.panes[0].sheet;
  auto visibleFrom = [&](int s) {
    int c = 0;
    for (int k = s; k <= last; ++k)
      if (SheetVisible(k)) ++c;
    return c;
  };
  while (n > first && visibleFrom(n) < 3) --n;
  // The walk back only counts visible sheets, so it can stop on a hidden one; step forward to the
  // next visible sheet if there is one.
  if (!SheetVisible(n)) {
    const int nx = NextVisible(n, last);
    if (nx >= 0) n = nx;
  }
  // The last sheet that still has two more after it in the file: 5 for sheets 3 to 7. In a file of
  // one or two sheets it falls before the first sheet, and the cap is skipped.
  const int bound = last - 2;
  if (n > bound && bound >= first) {
    n = bound;
    while (n > first && !SheetVisible(n)) --n;
  }

  v.paneCount = 3;
  const int s1 = NextVisible(n, last);
  // A -1 must not be passed on, as NextVisible would then search from sheet 0, possibly outside
  // this file.
  const int s2 = s1 >= 0 ? NextVisible(s1, last) : -1;
  const int shown[3] = {n, s1, s2};
  for (int i = 0; i < 3; ++i) {
    PaneRec& p = v.panes[i];
    MarkSheet(p, shown[i], last);
    if (shown[i] < 0) p.flags = static_cast<uint8_t>(p.flags & ~kPaneShowsSheet);
  }
  // Pane 0 is the bottom third; pane 1 lies m lines above it, indented 2,
  // pane 2 2m above, indented 4. The remainder goes to pane 0, then pane 1.
  int top0 = lines + 2 * m + 1, h0 = m - 1, h1 = m - 1;
  const int top1 = top0 - m, top2 = top0 - 2 * m;
  if (rem >= 1) {
    ++top0;
    ++h0;
  }
  if (rem >= 2) ++h1;
  FrameSet(0, top0, 4, h0, width);
  FrameSet(1, top1, 6, h1, width);
  FrameSet(2, top2, 8, m - 1, width);
  // Pane 0 becomes current when no pane shows the pointer's sheet.
  int current = 0;
  for (int i = 0; i < 3; ++i)
    if ((v.panes[i].flags & kPaneShowsSheet) && v.panes[i].sheet == pointerSheet) current = i;
  ViewCurrentPaneSet(&v, current);
  for (int i = 0; i < 3; ++i)
    if (v.panes[i].flags & kPaneShowsSheet) PointerIntoView(i);
  TitleBoundsRecompute();
}

// Fits the panes to the present grid. Zoomed panes all get the same full frame and three panes are
// laid out afresh; one or two panes are only shifted and stretched by the difference, which keeps
// the user's split.
void PaneFullLayout() {
  WindowViewRec& v = V();
  const int lines = PanelLines();
  if (v.flags[0] & kView1PaneZoom) {
    for (int i = 0; i < v.paneCount; ++i) FrameSet(i, lines + 1, 4, v.totalRows - lines - 1, v.totalColumns - 8);
  } else if (v.paneCount == 3) {
    PerspectiveLayout();
  } else {
    const int kind = PaneLayoutKind();
    // Columns left over, negative when the grid has shrunk. With 80 columns and panes of 30 and 38
    // side by side it is 80 - 8 - 30 - 42 = 0, and the frames stay untouched if the left edge is
    // also right.
    int width = v.totalColumns - 8 - v.panes[0].frameWidth;
    if (kind == 2) width -= v.panes[1].frameWidth + 4;
    if (v.panes[0].frameLeft != 4 || width != 0) PaneColumnsAdjust(4 - v.panes[0].frameLeft, width);
    // The same reckoning for rows: 24 rows, 3 panel lines and stacked heights of 8 and 11 give 24
    // - 3 - 9 - 12 = 0.
    int height = v.totalRows - lines - (v.panes[0].frameHeight + 1);
    if (kind == 1) height -= v.panes[1].frameHeight + 1;
    if (v.panes[0].frameTop != lines + 1 || height != 0)
      PaneRowsAdjust(lines - v.panes[0].frameTop + 1, height);
  }
  PaneSyncApply();
}

// Acts only on a change of state. Saving again while already zoomed would overwrite the saved
// frames with the full-size ones.
void PaneZoomSet(int on) {
  WindowViewRec& v = V();
  const bool was = (v.flags[0] & kView1PaneZoom) != 0;
  if (on && !was) {
    for (int i = 0; i < v.paneCount; ++i) {
      PaneRec& p = v.panes[i];
      p.savedTop = p.frameTop;
      p.savedLeft = p.frameLeft;
      p.savedHeight = p.frameHeight;
      p.savedWidth = p.frameWidth;
    }
    v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1PaneZoom);
    const int lines = PanelLines();
    for (int i = 0; i < v.paneCount; ++i) FrameSet(i, lines + 1, 4, v.totalRows - lines - 1, v.totalColumns - 8);
  } else if (!on && was) {
    // Must be cleared before PaneFullLayout runs, or that would take its zoomed branch and undo
    // the frames restored here.
    v.flags[0] = static_cast<uint8_t>(v.flags[0] & ~kView1PaneZoom);
    for (int i = 0; i < v.paneCount; ++i) {
      const PaneRec& p = v.panes[i];
      FrameSet(i, p.savedTop, p.savedLeft, p.savedHeight, p.savedWidth);
    }
    // The grid may have changed size while zoomed, so the saved frames are fitted to it again.
    PaneFullLayout();
  }
}

// The block holds pane count, sync, current pane and zoom in one byte each, then 8 bytes per pane:
// a signed little-endian sheet offset, whole columns, height, width, left and top. The caller must
// supply at least 4 + 8 * count bytes, 28 for three panes. The result is 0 on every path.
int PaneLayoutRestore(const uint8_t* block, int firstSheet, int clearFirst) {
  if (!block) return 0;
  WindowViewRec& v = V();
  int count = std::clamp<int>(block[0], 1, 3);
  // The block names the current pane from 1; 0 counts as the first.
  const int sync = block[1], current = block[2] >= 1 && block[2] <= 3 ? block[2] - 1 : 0, zoom = block[3];
  const int lastInUse = LastSheetOfAll();
  const int last = FileLastSheet(v.fileId);
  // Has to come before the count is set, since PaneSplitClear leaves a single pane.
  if (clearFirst) PaneSplitClear();
  v.paneCount = static_cast<int16_t>(count);
  v.flags[0] = static_cast<uint8_t>(sync ? v.flags[0] | kView1PaneSync : v.flags[0] & ~kView1PaneSync);
  ViewCurrentPaneSet(&v, current < count ? current : 0);
  int shift = 0;
  const int16_t first = static_cast<int16_t>(block[4] | (block[5] << 8));
  // A negative first offset moves all offsets up so that the first pane lands on firstSheet: -2,
  // -1, 0 become 0, 1, 2.
  if (first < 0) shift = -first;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = block + 4 + 8 * i;
    const int16_t off = static_cast<int16_t>(e[0] | (e[1] << 8));
    int sheet = firstSheet + off + shift;
    // With three panes only the first stored offset counts; the others follow as the next visible
    // sheets of the file.
    if (count == 3 && i > 0) sheet = NextVisible(v.panes[i - 1].sheet, last);
    PaneRec& p = v.panes[i];
    bool makeCurrent = false;
    if (sheet < 0) {
      sheet = 0;
      if (count == 3) makeCurrent = true;
    }
    p.sheet = static_cast<int16_t>(sheet);
    if (sheet > lastInUse) {
      p.flags = static_cast<uint8_t>(p.flags & ~kPaneShowsSheet);
      // A single pane, or the first of three, keeps its flag even past the last sheet in use, so
      // that the view is not left without a pane marked as showing a sheet.
      if (count == 1 || (count == 3 && i == 0)) {
        p.flags = static_cast<uint8_t>(p.flags | kPaneShowsSheet);
        makeCurrent = true;
      }
    } else {
      p.flags = static_cast<uint8_t>(p.flags | kPaneShowsSheet);
    }
    if (makeCurrent) ViewCurrentPaneSet(&v, i);
    p.wholeColumns = e[2];
    p.frameHeight = e[3];
    p.frameWidth = e[4];
    p.frameLeft = e[5];
    p.frameTop = e[6];
    p.cellTop = p.frameTop;
    p.cellLeft = p.frameLeft;
    // A stored frame that runs past the present grid leaves the earlier rowsShown or cellWidth in
    // place.
    if (p.frameTop + p.frameHeight <= v.totalRows) p.rowsShown = p.frameHeight;
    if (p.frameLeft + p.frameWidth <= v.totalColumns) p.cellWidth = p.frameWidth;
  }
  bool clear = false;
  if (count == 2) {
    const PaneRec& a = v.panes[0];
    const PaneRec& b = v.panes[1];
    // Equal left edges mean stacked panes, different ones side by side; only the second pane's far
    // edge is tested. In 24 rows a lower pane at 15 with height 12 ends at 27, so the split is
    // given up.
    const bool fitsStacked = a.frameLeft == b.frameLeft && b.frameTop + b.frameHeight <= v.totalRows;
    const bool fitsSide = a.frameLeft != b.frameLeft && b.frameLeft + b.frameWidth <= v.totalColumns;
    clear = !fitsStacked && !fitsSide;
  } else if (count == 3 && v.totalRows < 6) {
    clear = true;
  }
  if (clear) {
    PaneSplitClear();
  } else {
    for (int i = 0; i < v.paneCount; ++i) {
      const PaneRec p = v.panes[i];
      FrameSet(i, p.frameTop, p.frameLeft, p.frameHeight, p.frameWidth);
    }
  }
  // Comes last because PaneZoomSet saves the frames it finds, which must be the restored ones.
  if (zoom) PaneZoomSet(1);
  return 0;
}

// ------------------------------------------------------------- pane sync

void PaneSyncOne(int pc, int pr, int pane, int tr, int lc) {
  WindowViewRec& v = V();
  PaneRec& r = v.panes[pane];
  SheetViewPos* p = SheetPositionSelect(r.sheet, PaneLayoutKind() != 3 && v.paneCount == 2 && pane == 1);
  const int kind = PaneLayoutKind();
  if (p->titleRowCount && (kind == 3 || kind == 2)) {
    tr += p->titleRowCount;
    const int below = p->firstTitleRow + p->titleRowCount;
    if (pr < below) pr = below;
  }
  // Clamped before the casts to narrower unsigned types, where a negative or oversized value would
  // wrap.
  tr = std::clamp(tr, 0, kRows - 1);
  p->leftColumn = static_cast<uint8_t>(std::clamp(lc, 0, kColumns - 1));
  p->topRow = static_cast<uint16_t>(tr);
  if (!(ViewCurrentPane(&v)->flags & kPaneRepaint7)) r.flags = static_cast<uint8_t>(r.flags & ~kPaneRepaint7);
  const int col = std::clamp(pc, 0, kColumns - 1);
  // Must be tested before the new pointer is stored, or no change would be seen.
  if (p->pointerColumn != col || p->pointerRow != pr) p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
  p->pointerColumn = static_cast<uint8_t>(col);
  p->pointerRow = static_cast<uint16_t>(std::clamp(pr, 0, kRows - 1));
}

void PaneSyncApply() {
  WindowViewRec& v = V();
  if (v.paneCount < 2 || !(v.flags[0] & kView1PaneSync)) return;
  const int cur = CurrentPaneIndex();
  const SheetViewPos* p = CurrentPositionSelect();
  const int pc = p->pointerColumn, pr = p->pointerRow, lc = p->leftColumn;
  const int tr = std::max(p->topRow - p->titleRowCount, 0);
  int kind = PaneLayoutKind();
  // Zoomed panes are given identical frames, so the kind of split is told from the cell areas'
  // left edges.
  if (v.paneCount == 2 && (v.flags[0] & kView1PaneZoom))
    kind = v.panes[0].cellLeft == v.panes[1].cellLeft ? 1 : 2;
  for (int i = 0; i < v.paneCount; ++i) {
    if (i == cur) continue;
    const PaneRec& r = v.panes[i];
    // Stacked panes share columns and keep their own rows; side by side they share rows and keep
    // their own columns. Three panes share both.
    if (kind == 1) {
      const SheetViewPos* o = PanePositionSelect(i);
      PaneSyncOne(pc, o->pointerRow, i, o->topRow, lc);
    } else if (kind == 2) {
      const SheetViewPos* o = PanePositionSelect(i);
      PaneSyncOne(o->pointerColumn, pr, i, tr, o->leftColumn);
    } else if (kind == 3 && (r.flags & kPaneShowsSheet)) {
      // This pane uses the very position record being copied from, so it already agrees.
      if (PanePositionSelect(i) == p) continue;
      if (!(v.flags[1] & kView2Point)) TitleBoundsRecompute();
      PaneSyncOne(pc, pr, i, tr, lc);
    }
  }
  // The loop selected other panes' positions; this returns to the current pane's.
  CurrentPositionSelect();
}

// -------------------------------------------------------- device layout

int PaneLayoutCompute(int n) {
  WindowViewRec& v = V();
  WindowRec* w = CurrentWorksheetWindow();
  const SheetWindowChildren* c = w ? w->children : nullptr;
  const int cw = c && c->charWidth > 0 ? c->charWidth : 8;
  const int lh = c && c->lineHeight > 0 ? c->lineHeight : 16;
  // Without a cell area both stay 0, which leaves PaneClipSet with an empty clip for an ordinary
  // frame.
  int W = 0, H = 0;
  if (c && c->area) {
    RECT rc;
    GetClientRect(c->area, &rc);
    W = rc.right;
    H = rc.bottom;
  }
  const int kind = PaneLayoutKind();
  const WorksheetViewRecord* wv = w ? WindowSheetView(w) : nullptr;
  const bool tabs = wv && wv->options.tabsShown && kind != 3;
  const int tabH = tabs ? TabStripHeight() : 0;
  // The cell area already starts under the upper tab strip.
  const int i = n >= 1 && n <= 3 ? n - 1 : CurrentPaneIndex();
  PaneRec& pane = v.panes[i];
  PaneMetrics& m = g_paneLayoutMetrics;
  m.pane = static_cast<int16_t>(i);
  m.secondOfTwo = static_cast<int16_t>(i == 1 && (kind == 1 || kind == 2));
  PaneDrawRec& d = g_draw[i];

  const bool shows = (pane.flags & kPaneShowsSheet) != 0;
  SheetViewPos* p = &g_noSheet;
  if (shows) {
    WorkSheetSelect(pane.sheet);
    ZeroDisplayTextFetch(pane.sheet);
    p = SheetPositionSelect(pane.sheet, m.secondOfTwo);
  } else {
    WorkSheetSelect(-1);
  }
  ZoomUnitsCompute();

  d.pointerColumn = p->pointerColumn;
  d.pointerRow = static_cast<int16_t>(p->pointerRow);
  d.constant113 = 113;
  d.defaultWidth = p->defaultWidth;
  d.columnEnd = static_cast<int16_t>(p->titleColumnCount + pane.wholeColumns);
  d.rowEnd = static_cast<int16_t>(p->titleRowCount + pane.rowsShown);
  d.leftColumn = p->leftColumn;
  d.topRow = static_cast<int16_t>(p->topRow);
  d.titleColumns = p->titleColumnCount;
  d.titleRows = static_cast<int16_t>(p->titleRowCount);
  d.firstTitleColumn = p->firstTitleColumn;
  d.firstTitleRow = static_cast<int16_t>(p->firstTitleRow);
  d.frameLeft = pane.frameLeft;
  d.frameTop = pane.frameTop;
  d.sheet = pane.sheet;

  // After a scroll a partial update rectangle no longer covers what changed. Setting updateLeft to
  // -1 discards it, and kView3Changed makes PaneClipSet use the whole cell area.
  if (w && (p->leftColumn != p->lastPaintLeft || p->topRow != static_cast<uint16_t>(p->lastPaintTop) ||
            (v.flags[2] & kView3Changed))) {
    w->updateLeft = -1;
    v.flags[2] = static_cast<uint8_t>(v.flags[2] | kView3Changed);
  }

  const bool zoom = (v.flags[0] & kView1PaneZoom) != 0;
  // Grid position 4 is pixel 0. With 8 by 16 characters, a frame at 4, 4 has x0 = 0 and y0 = 0,
  // and its cells start at xc = 40 and yc = 16, after the row and column headings; frameKind 0
  // leaves no such margin.
  int y0 = (pane.frameTop - 4) * lh;
  const int x0 = (pane.frameLeft - 4) * cw;
  const bool lowerOfStack = kind == 1 && i == 1 && tabs && !zoom;
  if (lowerOfStack) y0 += tabH;
  int y1 = H;
  if (!zoom) {
    // The upper pane ends at the lower frame's line without tabH, while the lower pane starts tabH
    // further down, which leaves a band for the tab strip.
    if (kind == 1 && i == 0) y1 = (v.panes[1].frameTop - 4) * lh;
    // Pane 0 is the lowest, so each later pane ends where the one before it begins.
    if (kind == 3 && i > 0) y1 = (v.panes[i - 1].frameTop - 4) * lh;
  }
  int x1 = W;
  // Meets the right pane's x0: a left frame at 4, 30 wide, ends at 34 * 8 = 272, and a right frame
  // at 38 starts at (38 - 4) * 8 = 272.
  if (kind == 2 && i == 0 && !zoom) x1 = (pane.frameLeft + pane.frameWidth) * cw;
  int yc = (pane.frameTop - 3) * lh + (lowerOfStack ? tabH : 0);
  int xc = (pane.frameLeft + 1) * cw;
  if (wv && wv->options.frameKind == 0) {
    xc = x0;
    yc = y0;
  }
  m.x0 = static_cast<int16_t>(x0);
  m.y0 = static_cast<int16_t>(y0);
  m.x1 = static_cast<int16_t>(x1);
  m.y1 = static_cast<int16_t>(y1);
  m.width = static_cast<int16_t>(x1 - x0);
  m.height = static_cast<int16_t>(y1 - y0);
  m.xc = static_cast<int16_t>(xc);
  m.yc = static_cast<int16_t>(yc);
  m.cellWidth = static_cast<int16_t>(x1 - xc);
  m.cellHeight = static_cast<int16_t>(y1 - yc);
  m.borderMiddle = static_cast<int16_t>((x0 + xc) / 2);
  DrawingBoundsSet(static_cast<int16_t>(W), static_cast<int16_t>(H));
  // At least 1, because it is the divisor below.
  const int cu = std::max<int>(1, ZoomUnitsGet().columnUnit);
  m.columnUnit = static_cast<int16_t>(cu);
  // Rounded up so that a partly visible unit counts: 632 pixels at 9 per unit give 71.
  d.charWidths = static_cast<int16_t>((m.cellWidth + cu - 1) / cu);

  int keptCols = 0, keptRows = 0;
  if (shows && !DisplaySuspended() && PaletteCustomTest() != 1) {
    if (p->titleColumnCount) {
      keptCols = ColumnSpanUnits(p->firstTitleColumn, p->titleColumnCount);
      // Titles that would fill the cell area leave no room for scrolling cells, so they are
      // dropped, in the sheet's position record as well as in this draw record.
      if (keptCols >= m.cellWidth) {
        d.titleColumns = 0;
        pane.cellLeft = pane.frameLeft;
        pane.cellWidth = pane.frameWidth;
        p->titleColumnCount = 0;
        keptCols = 0;
        TitleBoundsRecompute();
      }
    }
    if (p->titleRowCount) {
      keptRows = RowSpanUnits(p->firstTitleRow, p->titleRowCount);
      if (keptRows >= m.cellHeight) {
        d.titleRows = 0;
        pane.cellTop = pane.frameTop;
        pane.rowsShown = pane.frameHeight;
        p->titleRowCount = 0;
        keptRows = 0;
        TitleBoundsRecompute();
      }
    }
  }
  // Scrolling cells start after the titles; with xc = 40 and 120 pixels of title columns, xs is
  // 160.
  m.xs = static_cast<int16_t>(xc + keptCols);
  m.ys = static_cast<int16_t>(yc + keptRows);
  return 1;
}

// Relies on a preceding PaneLayoutCompute for the pane. The clip is its cell area, cut down to the
// window's update rectangle unless a full repaint is due or updateLeft is -1, meaning no
// rectangle.
void PaneClipSet() {
  const PaneMetrics& m = g_paneLayoutMetrics;
  int left = m.xc, top = m.yc, right = m.x1, bottom = m.y1;   // right and bottom outside
  const WindowRec* w = CurrentWorksheetWindow();
  const bool full = (g_currentView.flags[2] & kView3Changed) || RepaintFullPending();
  if (!full && w && w->updateLeft != -1) {
    left = std::max<int>(left, w->updateLeft);
    top = std::max<int>(top, w->updateTop);
    right = std::min<int>(right, w->updateRight);
    bottom = std::min<int>(bottom, w->updateBottom);
  }
  if (left >= right || top >= bottom) {
    // Nothing of the pane is to be drawn: an empty clip, not the whole pane.
    const int16_t none[4] = {0, 0, -1, -1};
    ClipReplace(none);
  } else {
    // The edges here lie just outside the area, while the clip takes the last pixel inside: a
    // right edge of 640 is passed as 639.
    ClipSetDevice(left, top, right - 1, bottom - 1);
  }
  ClipRectApply();
}
