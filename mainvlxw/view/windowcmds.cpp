// The window commands that divide the current worksheet window: two panes one
// above the other or side by side at the cell pointer, three sheets in
// perspective, back to one pane, the current pane enlarged to the whole
// window, the panes scrolled together; and the splits that the split boxes
// make where they are dropped. Every
// command keeps the window's layout for undo before it changes anything and
// raises its event, which an add-in may watch or veto.
#include <algorithm>
#include <cstring>

#include <win/user.h>

#include "events.h"
#include "msgnum.h"
#include "pointermove.h"
#include "redisplay.h"
#include "slots.h"
#include "openfile.h"
#include "rangedesc.h"
#include "tabstrip.h"
#include "undo.h"
#include "view.h"
#include "viewrec.h"
#include "windowcmds.h"
#include "winrecords.h"

namespace {

// Each of the four menu-style commands hands a worker function to WindowCommandRun, which raises
// the event, runs the worker, lays the window out again and reports the result. The workers call
// Preface first and then change g_currentView and the position records. When a window is split in
// two, the second pane gets its own position record for the same sheet, in table 1, so both can
// scroll apart. SplitAtLine and SplitAtColumn reuse the split commands and then move the border to
// where it was dropped. Pane sync and pane zoom are bits in the view's flags with undo entries of
// their own.
constexpr uint16_t kEventSplitStacked = 149, kEventSplitSide = 150, kEventPerspective = 168, kEventOnePane = 169;
// The view undo entries of pane sync (its tag carries the old sync bit) and
// of pane zoom.
constexpr uint16_t kUndoPaneSync = 0x14, kUndoPaneZoom = 25;
constexpr uint16_t kEventSplitHeight = 624, kEventSplitWidth = 625;
// A worker returns this when the command does not suit the present layout or there is no room.
constexpr int kNotNow = -1;
constexpr int kLayoutStacked = 1, kLayoutSide = 2, kLayoutPerspective = 3;
constexpr uint16_t kWindowOptionBit = 0x0001;

// Returns a reference, so writing through it changes the live view.
WindowViewRec& V() { return g_currentView; }

bool MapView() { return (V().flags[1] & kView2MapView) != 0; }
bool Hidden(int sheet) { return ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet)); }

// Undo off records nothing, which is no failure.
int Recorded(int e) { return e == msg::kUndoOff ? 0 : e; }

#pragma pack(push, 1)
// The packed block is handed to undo as raw bytes, so its layout and size must stay fixed.
struct PaneSyncUndo {
  uint16_t tag;
  ViewPosSaved saved;
};
struct PaneZoomUndo {
  uint16_t tag;
  uint16_t wasOn;
};
#pragma pack(pop)
static_assert(sizeof(PaneSyncUndo) == 28 && sizeof(PaneZoomUndo) == 4);

// The sync bit as it is now goes into the tag, the positions with it.
int PaneSyncRecord() {
  // The tag becomes 0x15 if sync is on and 0x14 if it is off, so this has to run before the bit is
  // changed.
  PaneSyncUndo u{};
  u.tag = static_cast<uint16_t>(kUndoPaneSync | ((V().flags[0] & kView1PaneSync) ? 1 : 0));
  ViewPositionSave(&u.saved);
  return Recorded(UndoSaveBlock(kUndoKindView, &u, sizeof u));
}

// The status bar's zoom indicator follows the display state's bit.
void ZoomIndicatorSet(bool on) {
  uint8_t* state = DisplayStateBytes();
  state[0] = static_cast<uint8_t>(on ? state[0] | kState0PaneZoom : state[0] & ~kState0PaneZoom);
}

// The perspective layout counts as having no tabs. The splits ask this to know how much room they
// must leave.
bool TabsShown() {
  WindowRec* w = CurrentWorksheetWindow();
  const WorksheetViewRecord* wv = w ? WindowSheetView(w) : nullptr;
  return wv && wv->options.tabsShown && PaneLayoutKind() != kLayoutPerspective;
}

// Every command starts by keeping the layout for undo; the view's file is
// the current pane's.
int Preface() {
  const int16_t file = FileBySheet(CurrentSheet());
  // The layout is saved before the file number is written; if that fails, the command ends with
  // the view unchanged.
  if (int e = WindowBlockSave(file)) return e;
  V().fileId = file;
  return 0;
}

// The second pane's own position record of the sheet, a copy of the first's.
int SecondRecordMake(int sheet) {
  SheetViewPos** slot = SheetPositionSlot(1, sheet);
  SheetViewPos** main = SheetPositionSlot(0, sheet);
  if (!slot || !main || !*main) return kMsgOutOfMemory;
  // A second record that is truly separate is reused. One that is the main record itself must be
  // replaced, or both panes would move together.
  if (*slot && *slot != *main) {
    std::memcpy(*slot, *main, sizeof(SheetViewPos));
    return 0;
  }
  // SheetPositionCreate selects the record it makes, so the former selection is remembered and put
  // back after the copy.
  SheetViewPos* kept = CurrentPositionRecord();
  *slot = nullptr;
  if (int e = SheetPositionCreate(slot)) return e;
  std::memcpy(*slot, *main, sizeof(SheetViewPos));
  SlotSet3(kept);
  return 0;
}

// Goes through the sheets of the file, since any of them may have received a second record, and
// empties their slots in table 1.
void SecondRecordsFree() {
  int16_t file = V().fileId;
  int first = 0, last = 0;
  first = FileSheetSpan(file, &last);
  for (int s = first; s <= last; ++s) {
    SheetViewPos** slot = SheetPositionSlot(1, s);
    if (!slot || !*slot) continue;
    SheetViewPos** main = SheetPositionSlot(0, s);
    // A record that the main table or another slot still uses is dropped from this slot but not
    // freed.
    if (!(main && *main == *slot) && !PositionRecordShared(*slot, 1, s)) MemFreeSized(*slot, sizeof(SheetViewPos));
    *slot = nullptr;
  }
}

int SplitStacked() {
  if (int e = Preface()) return e;
  WindowViewRec& v = V();
  if (v.paneCount != 1) return kNotNow;
  SheetViewPos* p = CurrentPositionSelect();
  PaneRec& up = v.panes[0];
  // The rows above the pointer become the upper pane, so the pointer must be at least one row
  // below the top.
  const int d = static_cast<int>(p->pointerRow) - static_cast<int>(p->topRow);
  // With tabs and 20 rows shown, a pointer 14 rows down passes (19 < 20) and one 15 rows down is
  // refused.
  if (d < 1 || d + (TabsShown() ? 5 : 2) >= up.rowsShown) return kNotNow;
  int16_t height = static_cast<int16_t>(p->titleRowCount + d);
  // The handler gets the address of the height and can change it; the panes below are sized from
  // the value it leaves.
  RaiseEvent(kEventSplitHeight, &height);
  const int sheet = up.sheet;
  // The copy is made before either pointer moves, and a failure leaves the pane count and the
  // first pane's position alone.
  if (int e = SecondRecordMake(sheet)) return e;
  SheetViewPos* second = SheetPositionSelect(sheet, 1);
  second->topRow = p->pointerRow;
  p = SheetPositionSelect(sheet, 0);
  // The upper pane ends just above the split, so its pointer steps up to that last row; the lower
  // pane begins at the old pointer row.
  p->pointerRow = static_cast<uint16_t>(p->pointerRow - 1);
  v.paneCount = 2;
  v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1Redraw);
  PaneRec& low = v.panes[1];
  low.sheet = static_cast<int16_t>(sheet);
  low.flags = static_cast<uint8_t>(low.flags | kPaneShowsSheet);
  // The frame is read before the setters overwrite it. With top 4, 21 rows and height 12, the
  // lower pane starts at 17 with 8 rows, leaving one line between the panes.
  const int top = up.frameTop, frame = up.frameHeight;
  PaneColumnsSet(1, up.frameLeft, up.frameWidth);
  PaneRowsSet(1, top + height + 1, frame - height - 1);
  PaneRowsSet(0, top, height);
  return 0;
}

int SplitSide() {
  if (int e = Preface()) return e;
  WindowViewRec& v = V();
  if (v.paneCount != 1) return kNotNow;
  SheetViewPos* p = CurrentPositionSelect();
  PaneRec& left = v.panes[0];
  if (p->pointerColumn <= p->leftColumn) return kNotNow;
  int w = 0;
  for (int c = p->leftColumn; c < p->pointerColumn; ++c) w += p->widths[c];
  int titles = 0;
  // The mask keeps the column index within 0 to 255.
  for (int c = 0; c < p->titleColumnCount; ++c) titles += p->widths[(p->firstTitleColumn + c) & 0xFF];
  // The columns left of the pointer and the title columns must fit in the frame, with 6 more cells
  // for the tabs if they are shown.
  if (left.frameWidth < w + titles + (TabsShown() ? 6 : 0)) return kNotNow;
  int16_t width = static_cast<int16_t>(titles + w);
  RaiseEvent(kEventSplitWidth, &width);
  const int sheet = left.sheet;
  if (int e = SecondRecordMake(sheet)) return e;
  SheetViewPos* second = SheetPositionSelect(sheet, 1);
  second->leftColumn = p->pointerColumn;
  // Counted before the pointer steps back one column, otherwise the count would be one short.
  const int whole = p->pointerColumn - p->leftColumn;
  p = SheetPositionSelect(sheet, 0);
  p->pointerColumn = static_cast<uint8_t>(p->pointerColumn - 1);
  v.paneCount = 2;
  v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1Redraw);
  PaneRec& right = v.panes[1];
  right.sheet = static_cast<int16_t>(sheet);
  right.flags = static_cast<uint8_t>(right.flags | kPaneShowsSheet);
  const int frameLeft = left.frameLeft;
  PaneRowsSet(1, left.frameTop, left.frameHeight);
  // Four cells separate the panes: with 80 columns, left 4 and width 36, the right pane starts at
  // 44 and is 32 wide.
  const int rightLeft = frameLeft + width + 4;
  PaneColumnsSet(1, rightLeft, v.totalColumns - 4 - rightLeft);
  PaneColumnsSet(0, frameLeft, width);
  // Replaces the count made by PaneColumnsSet, which leaves out hidden columns at the end of the
  // span; this one includes them.
  v.panes[0].wholeColumns = static_cast<int16_t>(whole);
  return 0;
}

int OnePane() {
  if (int e = Preface()) return e;
  WindowViewRec& v = V();
  // With a single pane there is nothing to undo unless the option bit is set in the key mode word.
  if (v.paneCount == 1 && !(KeyModeWord() & kWindowOptionBit)) return kNotNow;
  // The second records are released while the pane count still tells that the window was split in
  // two.
  if (v.paneCount == 2) SecondRecordsFree();
  if (v.flags[0] & kView1PaneZoom) PaneZoomSet(0);
  ZoomIndicatorSet(false);
  PaneSplitClear();
  // In the map view a hidden sheet stays in sight only while it is current.
  PaneRec& only = v.panes[0];
  only.flags = static_cast<uint8_t>(only.flags & ~kPaneHiddenShown);
  if (MapView() && Hidden(only.sheet)) only.flags = static_cast<uint8_t>(only.flags | kPaneHiddenShown);
  v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1Redraw);
  TitleBoundsRecompute();
  return 0;
}

int Perspective() {
  if (int e = Preface()) return e;
  WindowViewRec& v = V();
  if (v.paneCount != 1) return kNotNow;
  // The positions as they were, for undo, before the layout moves the
  // other panes into step.
  if (v.flags[0] & kView1PaneSync) {
    if (int e = PaneSyncRecord()) return e;
  }
  PerspectiveLayout();
  if (MapView()) {
    for (int i = 0; i < v.paneCount && i < kPaneCount; ++i) {
      PaneRec& r = v.panes[i];
      if ((r.flags & kPaneShowsSheet) && Hidden(r.sheet)) r.flags = static_cast<uint8_t>(r.flags | kPaneHiddenShown);
    }
  }
  v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1Redraw);
  return 0;
}

void Refresh() {
  ViewChangedMark();
  CurrentWindowRelayout(1);
  PaneLayoutCompute(CurrentPaneIndex() + 1);
}

}  // namespace

// A result of 1 from the event means the handler dealt with the command: the worker is skipped and
// the caller sees success. Another non-zero result is passed on as the error.
int WindowCommandRun(uint16_t event, int (*worker)()) {
  RangeDesc at{};
  MakeRangeDesc(&at, CellPointerAddress(), CellPointerAddress());
  const int before = RaiseEvent(event, &at);
  if (before == 1) return 0;
  if (before != 0) return before;
  // Layout and repaint follow whatever the worker returned, and its result goes to the closing
  // event, which has the last word on the return value.
  const int r = worker();
  CurrentWindowRelayout(1);
  ViewChangedMark();
  WorkSheetRepaint();
  return RaiseEventAfter(event, r, &at);
}

int WindowSplitHorizontal() { return WindowCommandRun(kEventSplitStacked, SplitStacked); }
int WindowSplitVertical() { return WindowCommandRun(kEventSplitSide, SplitSide); }
int WindowSplitClear() { return WindowCommandRun(kEventOnePane, OnePane); }
int WindowPerspective() { return WindowCommandRun(kEventPerspective, Perspective); }

// The positions are saved first because PaneSyncApply may move the panes, and undo needs them as
// they were.
int PaneSyncSet() {
  if (int e = PaneSyncRecord()) return e;
  V().flags[0] = static_cast<uint8_t>(V().flags[0] | kView1PaneSync);
  PaneSyncApply();
  ViewChangedMark();
  return 0;
}

// The panes stay where they are; they just stop moving together.
int PaneSyncClear() {
  if (int e = PaneSyncRecord()) return e;
  V().flags[0] = static_cast<uint8_t>(V().flags[0] & ~kView1PaneSync);
  return 0;
}

int PaneSyncFlagGet() { return (V().flags[0] & kView1PaneSync) ? 1 : 0; }

int PaneZoomToggle() {
  WindowViewRec& v = V();
  if (v.paneCount < 2) return 0;
  const bool was = (v.flags[0] & kView1PaneZoom) != 0;
  // The entry holds the state before the switch and is written first, so a failed save leaves the
  // zoom as it was.
  PaneZoomUndo u{kUndoPaneZoom, static_cast<uint16_t>(was ? 1 : 0)};
  if (int e = Recorded(UndoSaveBlock(kUndoKindView, &u, sizeof u))) return e;
  PaneZoomSet(was ? 0 : 1);
  ZoomIndicatorSet(!was);
  v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1Redraw);
  ViewChangedMark();
  CurrentWindowRelayout(1);
  // The second pane's own tab strip comes into sight or goes.
  if (v.paneCount == 2 && CurrentPaneIndex() == 1)
    return static_cast<int>(WorksheetTabsNotify(was ? kTabsRedrawAll : kTabsCurrent, 0, 0));
  return 0;
}

// A pane number out of range leaves both outputs untouched and still returns 0.
int PaneExtentGet(uint16_t pane, uint16_t* rows, uint16_t* columns) {
  const WindowViewRec& v = V();
  if (pane >= kPaneCount) return 0;
  if (rows) *rows = static_cast<uint16_t>(v.panes[pane].rowsShown);
  if (columns) *columns = static_cast<uint16_t>(v.panes[pane].wholeColumns);
  return 0;
}

int WindowServiceNothing() { return 0; }


// Does the work of OnePane without calling Preface or raising the command's event, for a drop that
// replaces one layout by another.
void SplitClearAndRefresh() {
  WindowViewRec& v = V();
  if (v.paneCount == 2) SecondRecordsFree();
  if (v.flags[0] & kView1PaneZoom) PaneZoomSet(0);
  ZoomIndicatorSet(false);
  PaneSplitClear();
  v.flags[0] = static_cast<uint8_t>(v.flags[0] | kView1Redraw);
  TitleBoundsRecompute();
  Refresh();
}

int SplitAtLine(int line) {
  WindowViewRec& v = V();
  const int kind = PaneLayoutKind();
  if ((v.flags[0] & kView1PaneZoom) || kind == kLayoutSide || kind == kLayoutPerspective) SplitClearAndRefresh();
  if (PaneLayoutKind() != kLayoutStacked) {
    SheetViewPos* p = CurrentPositionSelect();
    // With the last row at the top there is no row below it at which to split.
    if (p->topRow >= kLastRow) return 0;
    const uint16_t kept = p->pointerRow;
    // One row below the top is the smallest distance SplitStacked accepts; the real height is set
    // further down. The user's pointer row is put back afterwards, even if the split was refused.
    p->pointerRow = static_cast<uint16_t>(p->topRow + 1);
    const int r = WindowSplitHorizontal();
    SheetPositionSelect(v.panes[0].sheet, 0)->pointerRow = kept;
    if (r != 0) return r;
  } else if (int e = Preface()) {
    return e;
  }
  PaneRowsSet(0, v.panes[0].frameTop, line - 1);
  PaneRowsSet(1, line + 4, v.totalRows - line - 4);
  Refresh();
  // The restored pointer may lie outside the resized pane, so the view is scrolled to it.
  PointerIntoView(CurrentPaneIndex());
  return 0;
}

int SplitAtColumn(int column) {
  WindowViewRec& v = V();
  const int kind = PaneLayoutKind();
  if ((v.flags[0] & kView1PaneZoom) || kind == kLayoutStacked || kind == kLayoutPerspective) SplitClearAndRefresh();
  if (PaneLayoutKind() != kLayoutSide) {
    SheetViewPos* p = CurrentPositionSelect();
    if (p->leftColumn >= kLastColumn) return 0;
    const uint8_t kept = p->pointerColumn;
    // The same device as in SplitAtLine: one column right of the left edge satisfies SplitSide,
    // and the dropped position sets the widths later.
    p->pointerColumn = static_cast<uint8_t>(p->leftColumn + 1);
    const int r = WindowSplitVertical();
    SheetPositionSelect(v.panes[0].sheet, 0)->pointerColumn = kept;
    if (r != 0) return r;
  } else if (int e = Preface()) {
    return e;
  }
  // Column 40 in a grid of 80, with the first pane at 4, gives widths of 36 and 32 and the right
  // pane at 44, the same spacing as in SplitSide.
  PaneColumnsSet(0, v.panes[0].frameLeft, column - 4);
  PaneColumnsSet(1, column + 4, v.totalColumns - column - 8);
  v.panes[1].wholeColumns = 1;
  Refresh();
  PointerIntoView(CurrentPaneIndex());
  return 0;
}
