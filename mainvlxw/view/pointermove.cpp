// Cell-pointer movement: what stops the pointer (sheet edges, frozen
// titles, the confinement band), how far the view scrolls, how hidden
// columns and sheets are skipped, and how a move into another file's sheet
// switches windows. Every operation works on the current pane's position.
#include "pointermove.h"

#include <algorithm>

#include "celladdr.h"
#include "drawobj.h"
#include "events.h"
#include "keyboard.h"
#include "openfile.h"
#include "panellines.h"
#include "selection.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"

namespace {

// Kept in one file-level instance, apart from g_currentView, so the pending End and File modes,
// the edge signal and the confinement band do not depend on which pane or sheet is current.
struct MoveState {
  // Bits for End pending, File pending, Scroll Lock and "show the indicators again". The code here
  // sets the indicator bit but does not clear it; that happens only through KeyModeWordSet.
  uint16_t keyMode = 0;
  // Raised by a mover that refuses to move. Movers still return 0 in that case, so PointerKeyMove
  // has to read this to tell a refusal from success.
  uint8_t edge = 0;
  bool confined = false;
  // The band is half-open: first 3 and count 4 admit columns 3 to 6. It limits columns only, never
  // rows.
  uint8_t confineFirst = 0;
  uint8_t confineCount = 0;
  // Index into kStep in KeyMove: 0 stays, 1 down, 2 right, 3 up, 4 left.
  int enterDirection = 1;
  // The sheet offsets the files' windows remember (FileGoTo returns there).
  struct Remembered {
    int16_t fileId;
    // Counted from the file's first sheet, not from sheet 0, so FileGoTo adds FileFirstSheet to
    // get the sheet number.
    int16_t offset;
  } files[kOpenWindowSlots];
  int fileCount = 0;
} g_move;

void Edge() { g_move.edge = 1; }

bool EndPending() { return (g_move.keyMode & kKeyModeEnd) != 0; }
bool FilePending() { return (g_move.keyMode & kKeyModeFile) != 0; }
bool ScrollLock() { return (g_move.keyMode & kKeyModeScrollLock) != 0; }
// Leaving the mode also raises the indicator bit, otherwise nothing would ask for the display to
// be brought up to date.
void EndOff() { g_move.keyMode = static_cast<uint16_t>((g_move.keyMode & ~kKeyModeEnd) | kKeyModeIndicators); }
void FileOff() { g_move.keyMode = static_cast<uint16_t>((g_move.keyMode & ~kKeyModeFile) | kKeyModeIndicators); }

bool Pointing() { return (g_currentView.flags[1] & kView2Point) != 0; }
// Hidden columns and sheets are shown while a range is pointed, unless the
// view keeps them out.
bool HiddenShown() { return Pointing() && !(g_currentView.flags[1] & kView2HiddenColumnsOff); }

// Also called for its effect alone: after SheetViewSelect, PanePositionSelect or
// SheetPositionSelect it makes the current pane's position the selected one again. Callers fetch
// the pointer anew after any step that may have changed the selection.
SheetViewPos* Pos() { return CurrentPositionSelect(); }
PaneRec& Pane() { return *ViewCurrentPane(&g_currentView); }

// The lowest column the pointer may reach by moving: the first one after the frozen titles, or 0
// when no bound is in force.
int LowColumn() { return std::max<int>(g_currentView.titleColumnBound, 0); }
int LowRow() { return std::max<int>(g_currentView.titleRowBound, 0); }

bool KeepView(const SheetViewPos* p) { return (p->posFlags & kPosKeepView) != 0; }

// Drawn objects stay selected when only the view scrolls (Scroll Lock) or while the keep-view flag
// is on, so callers that want this must set the flag before calling.
void Deselect() {
  if (!ScrollLock() && !KeepView(Pos())) DrawObjectsDeselect();
}

// Width 0 marks a hidden column. While hidden columns are shown the saved width counts instead:
// stored 0 with saved 9 gives 9, but a saved 255 still gives 0, so that column stays hidden.
int ColumnWidth(const SheetViewPos* p, int c) {
  const int w = p->widths[c];
  if (w == 0 && HiddenShown()) return p->savedWidths[c] == 255 ? 0 : p->savedWidths[c];
  return w;
}
bool ColumnHidden(const SheetViewPos* p, int c) { return ColumnWidth(p, c) == 0; }

// The visible column nearest `c` in the direction `dir` (-1 left, +1
// right); the search turns at the lowest column and at column 255.
int VisibleColumn(const SheetViewPos* p, int c, int dir) {
  // A visible start is returned as it is, even below LowColumn. The second pass restarts from c in
  // the other direction, so with columns 250 to 255 hidden, a search right from 252 ends at 249.
  // If neither pass finds a column, c itself comes back, hidden or not.
  c = std::clamp(c, 0, kLastColumn);
  if (!ColumnHidden(p, c)) return c;
  const int low = LowColumn();
  for (int pass = 0; pass < 2; ++pass) {
    for (int x = c; x >= low && x <= kLastColumn; x += dir)
      if (!ColumnHidden(p, x)) return x;
    dir = -dir;
  }
  return c;
}

bool SheetSkipped(int sheet) { return SheetHiddenTest(sheet) && !HiddenShown(); }

// The next visible sheet from `sheet` in direction `dir`, bounded by the
// last sheet in use (or 0); last sheet in use + 1 when there is none.
int VisibleSheet(int sheet, int dir) {
  // The "none" answer is last + 1 for a downward search too, so callers must compare with the last
  // sheet and not with 0.
  const int last = LastSheetOfAll();
  for (int s = sheet; s >= 0 && s <= last; s += dir)
    if (!SheetSkipped(s)) return s;
  return last + 1;
}

// The same within one file: bounded by its first and last sheets, turning
// back when it runs off one end.
int VisibleSheetInFile(int sheet, int dir) {
  // Unlike VisibleSheet this gives no "none" answer: when the file has no visible sheet the
  // starting sheet is returned, so the result stays usable as a sheet number.
  const int16_t file = FileBySheet(sheet);
  const int first = FileFirstSheet(file), last = std::min(FileLastSheet(file), LastSheetOfAll());
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = sheet; s >= first && s <= last; s += dir)
      if (!SheetSkipped(s)) return s;
    dir = -dir;
  }
  return sheet;
}

// The pointer stored: a changed column or row marks the position changed
// and moved; "placed without scrolling" holds only while the view is kept.
void PointerStore(SheetViewPos* p, int column, int row) {
  // Clamping comes first, so the comparisons below see the value that will really be stored, and a
  // move past the edge from the last column counts as no change.
  column = std::clamp(column, 0, kLastColumn);
  row = std::clamp(row, 0, kLastRow);
  if (p->pointerColumn != column) {
    g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1ColumnHighlight);
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged | kPosPointerMoved);
  }
  if (p->pointerRow != row) {
    g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1RowHighlight);
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged | kPosPointerMoved);
  }
  // The no-scroll mark survives only if the keep-view flag is on at this moment. Callers that
  // place the pointer without scrolling therefore set both flags before storing and clear
  // keep-view afterwards.
  if (!KeepView(p)) p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosNoScroll);
  p->pointerColumn = static_cast<uint8_t>(column);
  p->pointerRow = static_cast<uint16_t>(row);
}

void MoveFinish() {
  // The bounds depend on the left column and top row, so this runs after the scrolling. While a
  // range is pointed they are left as they are.
  if (!Pointing()) TitleBoundsCompute();
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~(kView1ColumnHighlight | kView1RowHighlight));
  WindowViewRec& v = g_currentView;
  if (!(Pointing() && PaneLayoutKind() == 3)) {
    PaneSyncApply();
    return;
  }
  // Pointing in perspective: the other sheets shown follow the current
  // pane's top-left, so that the pointed range shows the same cells on each.
  const int current = CurrentPaneIndex();
  const SheetViewPos* mine = PanePositionSelect(current);
  // Only the corner is copied to the other positions; their pointers are not touched. Panes that
  // share the current position, or already have this corner, are skipped so they are not marked
  // changed.
  const uint8_t left = mine->leftColumn;
  const uint16_t top = mine->topRow;
  for (int i = 0; i < kPaneCount; ++i) {
    if (i == current || !(v.panes[i].flags & kPaneShowsSheet)) continue;
    SheetViewPos* other = PanePositionSelect(i);
    if (other == mine || (other->leftColumn == left && other->topRow == top)) continue;
    other->leftColumn = left;
    other->topRow = top;
    other->posFlags = static_cast<uint8_t>(other->posFlags | kPosChanged);
  }
  // The loop selected other panes' positions; this selects the current one again.
  CurrentPositionSelect();
}

void ScrollToPointer() {
  SheetViewPos* p = Pos();
  // The scroll bars are flagged even when the pointer is already in view, since the pointer's own
  // place may have changed.
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosScrollBars);
  CurrentPointerIntoView();
}

// The view's top-left moved to the cell, each direction only when it
// differs; the pointer is left where it is (the callers place it).
void TopLeftSet(int column, int row) {
  // The movers pull the pointer along unless keep-view is on, so the flag is raised for both
  // calls. Its earlier value is put back at the end, because a caller such as AroundKeepView may
  // have it raised already and still need it.
  SheetViewPos* p = Pos();
  const uint8_t keep = p->posFlags & kPosKeepView;
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosKeepView);
  // The movers take distances, not targets. The column actually reached may differ from the one
  // asked for, since ViewColumnsScroll settles on a visible column.
  if (column != p->leftColumn) ViewColumnsScroll(column - p->leftColumn);
  p = Pos();
  if (row != p->topRow) ViewRowsScroll(row - p->topRow);
  p = Pos();
  p->posFlags = static_cast<uint8_t>((p->posFlags & ~kPosKeepView) | keep);
}

// Turns a step into the direction code EndMove takes. A column step wins over a row step, and 0, 0
// would give 4, so the caller rules that out first.
int DirectionOf(int c, int r) { return c > 0 ? 3 : c < 0 ? 1 : r > 0 ? 2 : 4; }

}  // namespace

// ------------------------------------------------------------ state words

uint16_t KeyModeWord() { return g_move.keyMode; }
void KeyModeWordSet(uint16_t word) { g_move.keyMode = word; }
void ScrollLockModeSet(int on) {
  g_move.keyMode = static_cast<uint16_t>(on ? g_move.keyMode | kKeyModeScrollLock : g_move.keyMode & ~kKeyModeScrollLock);
}
// After every key read the engine gives its lock-state word: Scroll Lock
// makes the movement keys scroll the view, so the key-mode word keeps a
// copy of it; a change asks for the indicators to be shown again.
void LockIndicatorsUpdate(uint16_t lockWord) {
  const bool on = (lockWord & (kLockScroll << 4)) != 0;
  if (on == ScrollLock()) return;
  // Only the Scroll Lock bit changes, so a pending End or File mode survives a change of the lock
  // state.
  ScrollLockModeSet(on ? 1 : 0);
  g_move.keyMode = static_cast<uint16_t>(g_move.keyMode | kKeyModeIndicators);
}
uint8_t EdgeSignal() { return g_move.edge; }
void EdgeSignalSet() { Edge(); }
void EdgeSignalClear() { g_move.edge = 0; }
uint16_t EndModeGet() { return EndPending() ? 1 : 0; }
uint16_t KeyModeBit5Get() { return FilePending() ? 1 : 0; }
uint16_t LockKeyStateGet() { return ScrollLock() ? 1 : 0; }
// Clamped because KeyMove uses the value unchecked as an index into a table of five steps.
void EnterDirectionSet(int direction) { g_move.enterDirection = std::clamp(direction, 0, 4); }

// ------------------------------------------------------------ titles

void TitleBoundsCompute() {
  // A bound is the first column or row after the titles, and holds only while the view starts at
  // or beyond it. With title columns 0 and 1 and left column 5 the bound is 2; with left column 1
  // it is 0, so the pointer may enter the titles.
  const SheetViewPos* p = Pos();
  int column = 0, row = 0;
  if (p->titleColumnCount) {
    column = p->firstTitleColumn + p->titleColumnCount;
    if (p->leftColumn < column) column = 0;
  }
  if (p->titleRowCount) {
    row = p->firstTitleRow + p->titleRowCount;
    if (p->topRow < row) row = 0;
  }
  g_currentView.titleColumnBound = static_cast<int16_t>(column);
  g_currentView.titleRowBound = static_cast<int16_t>(row);
}

void TitleBoundsRecompute() { TitleBoundsCompute(); }

// Walks left from the given column, adding widths until the pane is filled. With columns 9 wide,
// column 20 and width 70, the sum reaches 72 at column 13; with exact set the answer is 14, so
// that column 20 still fits whole. If column 0 comes first, the answer is 0.
int LeftColumnFor(int column, int width, int exact) {
  const SheetViewPos* p = Pos();
  column = std::clamp(column, 0, kLastColumn);
  if (HiddenShown() && p->hiddenCount) width += 18;
  if (ColumnWidth(p, column) >= width) return column;
  int sum = 0;
  for (int c = column; c >= 0; --c) {
    sum += ColumnWidth(p, c);
    if (sum >= width) return exact && sum > width && c < column ? c + 1 : c;
  }
  return 0;
}

int SpanStartEndingAt(int column, int width) { return LeftColumnFor(column, width, 1); }

// ------------------------------------------------------------ the movers

// The left column moved by c (onto a visible column in that direction);
// without the keep flag the pointer is pulled along when it would leave the
// pane. Nothing when the new left column would pass an edge.
void ViewColumnsScroll(int c) {
  SheetViewPos* p = Pos();
  PaneRec& pane = Pane();
  // A distance that would pass an edge is refused whole, not shortened, and without an edge
  // signal. Signalling is left to the callers.
  if (c == 0 || p->leftColumn + c < 0 || p->leftColumn + c > kLastColumn) return;
  const int left = VisibleColumn(p, p->leftColumn + c, c > 0 ? 1 : -1);
  const int oldLeft = p->leftColumn;
  p->leftColumn = static_cast<uint8_t>(left);
  // Must follow the new left column and precede the pointer test, which reads the pane's count of
  // whole columns for the new view.
  PaneColumnsFit(CurrentPaneIndex());
  if (!KeepView(p)) {
    // The count is taken as at least 1, so a pane too narrow for one whole column still has a
    // place for the pointer. With left 10 and 8 whole columns, a pointer at 20 is drawn back to
    // 17, or to the nearest visible column left of it.
    const int whole = std::max<int>(pane.wholeColumns, 1);
    if (p->pointerColumn < left)
      PointerStore(p, left, p->pointerRow);
    else if (p->pointerColumn >= left + whole)
      PointerStore(p, VisibleColumn(p, left + whole - 1, -1), p->pointerRow);
  }
  if (std::abs(left - oldLeft) >= std::max<int>(pane.wholeColumns, 1))
    pane.flags = static_cast<uint8_t>(pane.flags & ~(kPaneHintD | kPaneRepaint7));
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
}

// The top row moved by r, the pointer pulled along likewise.
void ViewRowsScroll(int r) {
  SheetViewPos* p = Pos();
  PaneRec& pane = Pane();
  // As with columns, a step past an edge does nothing. Rows have no hidden test here, so the top
  // row is exactly the sum.
  if (r == 0 || p->topRow + r < 0 || p->topRow + r > kLastRow) return;
  const int top = p->topRow + r;
  p->topRow = static_cast<uint16_t>(top);
  if (!KeepView(p)) {
    // With 20 rows shown and the top moved from 100 to 80, a pointer at row 105 ends at 99, the
    // last row shown.
    const int shown = std::max<int>(pane.rowsShown, 1);
    if (p->pointerRow < top)
      PointerStore(p, p->pointerColumn, top);
    else if (p->pointerRow >= top + shown)
      PointerStore(p, p->pointerColumn, top + shown - 1);
  }
  if (std::abs(r) > pane.rowsShown) pane.flags = static_cast<uint8_t>(pane.flags & ~kPaneHintA);
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
}

// The two axes are independent: if the column step is refused at an edge, the row step is still
// made.
uint32_t ViewScrollBy(int c, int r) {
  ViewColumnsScroll(c);
  ViewRowsScroll(r);
  SheetViewPos* p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
  return 0;
}

// Tries its cases in order: a refusal at the edge, a pending End, Scroll Lock scrolling, then the
// plain move. The first that applies decides the outcome.
int CellPointerMoveBy(int c, int r) {
  SheetViewPos* p = Pos();
  if (!ScrollLock()) {
    // Only a pointer already at the limit is refused; a longer step is shortened instead. From
    // column 250 a step of 10 lands on 255, and the next one signals the edge. The lower tests use
    // <= because the pointer can stand inside the titles, below the bound.
    const bool refused = (c < 0 && p->pointerColumn <= LowColumn()) || (c > 0 && p->pointerColumn == kLastColumn) ||
                         (r < 0 && p->pointerRow <= LowRow()) || (r > 0 && p->pointerRow == kLastRow);
    if (refused) {
      Edge();
      // A refused move still uses up the pending End, so it does not apply to the next key.
      if (EndPending()) EndOff();
      return 0;
    }
  }
  if (EndPending() && (c != 0 || r != 0)) return EndMove(DirectionOf(c, r));
  if (ScrollLock()) {
    // Keep-view stops the scroll from dragging the pointer along. It is cleared right after, but
    // the no-scroll mark stays, recording that the pointer may be out of view; PointerPlaceEnd
    // acts on it.
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosNoScroll | kPosKeepView);
    ViewScrollBy(c, r);
    p = Pos();
    p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosKeepView);
    MoveFinish();
    return 0;
  }
  Deselect();
  int column = p->pointerColumn, row = p->pointerRow;
  if (c != 0) {
    column = std::clamp(column + c, LowColumn(), kLastColumn);
    // The search continues in the direction of travel, so a step onto a hidden column passes over
    // it. It can turn back at the sheet's edge and end on the column it came from.
    column = VisibleColumn(p, column, c > 0 ? 1 : -1);
    // Tested on the final visible column: a step that skips hidden columns out of the band is
    // refused, not shortened to the band's last column.
    if (g_move.confined && (column < g_move.confineFirst || column >= g_move.confineFirst + g_move.confineCount)) {
      Edge();
      return 0;
    }
  }
  if (r != 0) row = std::clamp(row + r, LowRow(), kLastRow);
  // Order matters: the pointer is stored, then scrolled into view, and MoveFinish then computes
  // the title bounds from the resulting corner.
  PointerStore(p, column, row);
  ScrollToPointer();
  MoveFinish();
  return 0;
}

int PageMove(int n) {
  SheetViewPos* p = Pos();
  const PaneRec& pane = Pane();
  const int shown = std::max<int>(pane.rowsShown, 1);
  const int low = LowRow();
  // Going up is refused only when both the view and the pointer are at the lowest row, so a
  // pointer further down can still page up to it. Going down looks at the pointer alone.
  if ((n < 0 && p->pointerRow == low && p->topRow == low) || (n > 0 && p->pointerRow == kLastRow)) {
    Edge();
    return 0;
  }
  const int d = n * shown;
  // Top row and pointer move by the same distance, which keeps the pointer's place on the screen:
  // with 20 rows shown, top 100 and pointer 105 become 120 and 125. The clamp keeps a large count
  // from wrapping in 16 bits.
  int16_t proposal[2] = {static_cast<int16_t>(std::clamp(p->topRow + d, -32768, 32767)),
                         static_cast<int16_t>(std::clamp(p->pointerRow + d, -32768, 32767))};
  const int hooked = RaiseEvent(kEventPageMove, proposal);
  // The values are read back from the array, so a handler can change them by writing there. Only
  // when the event returns 0 is the top also held back far enough for a full pane of rows to fit.
  int top = std::max<int>(proposal[0], low);
  if (hooked == 0) top = std::min(top, kRows - shown);
  top = std::clamp(top, 0, kLastRow);
  int row = proposal[1];
  // Paging up from below the titles stops at the first row after them, rather than putting the
  // pointer on a title row.
  if (p->titleRowCount && n < 0 && !Pointing()) {
    const int below = p->firstTitleRow + p->titleRowCount;
    if (row < below && p->pointerRow >= below) row = below;
  }
  TopLeftSet(p->leftColumn, top);
  p = Pos();
  // TopLeftSet leaves the pointer alone, so it is placed here; with keep-view on, only the view
  // pages.
  if (!KeepView(p)) PointerStore(p, p->pointerColumn, std::clamp(row, low, kLastRow));
  MoveFinish();
  RaiseEventAfter(kEventPageMove, 0, proposal);
  return 0;
}

namespace {
// One screen left or right; false when refused (the edge is signalled only
// for the first screen of a count: the screens before a refusal stay moved).
bool BigColumnStep(bool right, bool signal) {
  SheetViewPos* p = Pos();
  const PaneRec& pane = Pane();
  const int oldLeft = p->leftColumn;
  int left;
  if (!right) {
    if (p->leftColumn == LowColumn()) {
      if (signal) Edge();
      return false;
    }
    // Asks for the left column that makes the new screen end just before the present one. With
    // columns 9 wide, a pane 72 wide and left column 20, columns 12 to 19 fill the pane, so the
    // answer is 12.
    left = LeftColumnFor(p->leftColumn - 1, pane.cellWidth, 1);
    if (g_currentView.titleColumnBound && p->titleColumnCount)
      left = std::max(left, p->firstTitleColumn + p->titleColumnCount);
    left = std::max(left, LowColumn());
  } else {
    // The first column that was not wholly shown becomes the new left column. A screen that would
    // start past 254 is refused rather than shortened.
    left = p->leftColumn + pane.wholeColumns;
    if (left > 254) {
      if (signal) Edge();
      return false;
    }
  }
  int16_t proposal[2] = {static_cast<int16_t>(oldLeft), static_cast<int16_t>(left)};
  RaiseEvent(kEventBigColumnMove, proposal);
  // Only the second value, the new left column, is taken back from the event; it is clamped again
  // because a handler may have written there.
  left = std::clamp<int>(proposal[1], 0, kLastColumn);
  TopLeftSet(left, p->topRow);
  p = Pos();
  if (!KeepView(p)) PointerStore(p, p->leftColumn, p->pointerRow);
  MoveFinish();
  RaiseEventAfter(kEventBigColumnMove, 0, proposal);
  // False when the left column ended where it began, which stops the caller's loop instead of
  // repeating a step that gains nothing.
  return p->leftColumn != oldLeft;
}
}  // namespace

// n screens: right for n > 0, left otherwise (a count of 0 is one screen).
int BigColumnMove(int n) {
  // Read before the loop so that the result is the signed distance in columns over the screens
  // actually made.
  const int oldLeft = Pos()->leftColumn;
  const int screens = std::max(n < 0 ? -n : n, 1);
  for (int i = 0; i < screens; ++i)
    if (!BigColumnStep(n > 0, i == 0)) break;
  return Pos()->leftColumn - oldLeft;
}

int HomeMove() {
  // End is tested before File, so with both pending this goes by End and leaves File pending.
  if (EndPending()) return EndMove(0);
  if (FilePending()) {
    FileOff();
    return FileGoTo(FileBySheet(0));
  }
  SheetViewPos* p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosScrollBars);
  // Home is the first visible column from the title bound on, so with two frozen columns in force
  // it is column 2, not column 0.
  const int column = VisibleColumn(p, LowColumn(), 1), row = LowRow();
  TopLeftSet(column, row);
  p = Pos();
  PointerStore(p, column, row);
  Pane().flags = static_cast<uint8_t>(Pane().flags & ~kPaneRepaint7);
  MoveFinish();
  return 0;
}

int FileHomeMove() {
  if (EndPending()) return EndMove(10);
  const int first = FileFirstSheetOfSheet(CurrentSheet());
  // The step goes to the file's first sheet, or to a visible one if that is hidden. If it fails,
  // the pointer is left where it is and the code is passed on.
  int rc = SheetStepBy(first - CurrentSheet());
  if (rc == 0) rc = HomeMove();
  WorksheetTabsNotify(64, CurrentSheet(), 0);
  return rc;
}

int EndModeToggle() {
  // After the File key, End means the last file. Both pending modes are ended before the jump, so
  // neither affects the next key.
  if (FilePending()) {
    FileOff();
    if (EndPending()) EndOff();
    g_move.keyMode |= kKeyModeIndicators;
    return FileGoTo(FileBySheet(LastSheetOfAll()));
  }
  // The bit is flipped, so a second End press cancels the first.
  g_move.keyMode = static_cast<uint16_t>((g_move.keyMode ^ kKeyModeEnd) | kKeyModeIndicators);
  return 0;
}

int FileModeToggle() {
  g_move.keyMode = static_cast<uint16_t>((g_move.keyMode ^ kKeyModeFile) | kKeyModeIndicators);
  return 0;
}

int EndMove(int direction) {
  // Cleared before the search, so End is used up whatever the outcome.
  if (EndPending()) EndOff();
  const CellAddr start = CellPointerAddress();
  // Start, proposed target and direction code. Only the target is read back after the event, so
  // changes to the other two have no effect here.
  CellAddr args[3] = {start, CellFindBlockEdge(direction, start), static_cast<CellAddr>(direction)};
  RaiseEvent(kEventEndMove, args);
  CellAddr target = args[1];
  int sheet = static_cast<int>(CellAddrSheet(target));
  sheet = VisibleSheetInFile(sheet, direction == 6 ? -1 : 1);
  // Hidden columns differ from sheet to sheet, so the widths are taken from the target sheet's
  // position. The bare Pos() further down selects the current one again before the move.
  const SheetViewPos* p = SheetViewSelect(sheet);
  int column = VisibleColumn(p, static_cast<int>(CellAddrColumn(target)), direction == 1 ? -1 : 1);
  column = std::max(column, LowColumn());
  const int row = std::max(static_cast<int>(CellAddrRow(target)), LowRow());
  Pos();
  // GoToCell takes column and sheet in one word, column in the high byte: column 1 on sheet 2 is
  // 258.
  const int rc = GoToCell(static_cast<uint16_t>(row), static_cast<uint16_t>(column * 256 + sheet), kGoToCell);
  RaiseEventAfter(kEventEndMove, rc, args);
  return rc;
}

// ------------------------------------------------------------ going to cells

int GoToCell(uint16_t row, uint16_t columnSheet, int kind) {
  // The common end of the jumps: it changes sheet if needed, stores the pointer, then scrolls in
  // the way the kind asks. A nonzero result is the message code from the sheet change, and the
  // pointer has then not been stored.
  Deselect();
  const int sheet = columnSheet & 0xFF, column = columnSheet >> 8;
  if (sheet != CurrentSheet() || !InteractiveReadyTest()) {
    const int rc = SheetGoTo(sheet);
    if (rc != 0) return rc;
  }
  SheetViewPos* p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosScrollBars);
  // A target before the end of the titles lifts the bound, so the view can be scrolled back to
  // show it. With titles in columns 0 and 1, a jump to column 1 does this and a jump to column 2
  // does not.
  if (p->titleColumnCount && column < p->firstTitleColumn + p->titleColumnCount) g_currentView.titleColumnBound = 0;
  if (p->titleRowCount && row < p->firstTitleRow + p->titleRowCount) g_currentView.titleRowBound = 0;
  PointerStore(p, column, row);
  const PaneRec& pane = Pane();
  // Measured before any scrolling, because the last kind moves the view only for a cell that was
  // out of sight. With left column 3 and 8 whole columns, columns 3 to 10 count as visible. A
  // handler can change the first value and so decide that case.
  int16_t visible[3] = {static_cast<int16_t>(column >= p->leftColumn && column < p->leftColumn + pane.wholeColumns &&
                                             row >= p->topRow && row < p->topRow + pane.rowsShown),
                        static_cast<int16_t>(column), static_cast<int16_t>(row)};
  RaiseEvent(kEventTargetVisible, visible);
  if (kind == kGoToCell)
    ScrollToPointer();
  else if (kind == kGoToTopLeft || (kind == kGoToTopLeftIfHidden && !visible[0]))
    TopLeftSet(column, row);
  MoveFinish();
  return 0;
}

int CellPointerGoTo(CellAddr a) {
  return GoToCell(static_cast<uint16_t>(CellAddrRow(a)),
                  static_cast<uint16_t>(CellAddrColumn(a) * 256 + CellAddrSheet(a)), kGoToCell);
}
namespace {
constexpr uint16_t kEventMouseMoveForced = 465, kEventMouseMove = 467;
CellAddr g_lastMouseCell = 0;
}  // namespace

// Moves by a distance from the pointer, after going to the next pane if paneSwitch is -1. The
// return value is the column asked for, not necessarily the one reached, and is the same when the
// event stops the move.
int CellPointerMoveByMouse(int dc, int dr, int paneSwitch, int flags) {
  if (paneSwitch == -1) PaneNext();
  SheetViewPos* p = Pos();
  const CellAddr old = CellPointerAddress();
  const int column = std::clamp(static_cast<int>(p->pointerColumn) + dc, 0, kLastColumn);
  const int row = std::clamp(static_cast<int>(p->pointerRow) + dr, 0, kLastRow);
  const int sheet = CurrentSheet();
#pragma pack(push, 1)
  // Packed so that the event receives the fields back to back, without padding.
  struct {
    uint16_t row;
    uint16_t columnSheet;
    CellAddr old;
  } args{static_cast<uint16_t>(row), static_cast<uint16_t>(column * 256 + sheet), old};
#pragma pack(pop)
  // An event result of 1 ends the move here, before the pointer or any flag is touched.
  if (RaiseEvent((flags & 1) ? kEventMouseMoveForced : kEventMouseMove, &args) == 1) return column;
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
  // Set before Deselect, which does nothing while the view is kept, so this form also leaves drawn
  // objects selected.
  if (flags & 2) p->posFlags = static_cast<uint8_t>(p->posFlags | kPosNoScroll | kPosKeepView);
  Deselect();
  CellPointerGoTo(MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet), static_cast<unsigned>(row)));
  p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosKeepView);
  ViewRedisplayHooks();
  g_lastMouseCell = CellPointerAddress();
  return column;
}

// Makes the pane under the point current. Returns 0 when no other pane was chosen, 255 when the
// other of two panes was, and 1 when there are more than two.
int PaneAtPoint(int16_t x, int16_t y, int keepSelection) {
  const int panes = g_currentView.paneCount;
  const int current = CurrentPaneIndex();
  PaneLayoutCompute(current + 1);
  // A reference to shared metrics that PaneLayoutCompute fills for one pane at a time, numbered
  // from 1. The tests in the loop thus see pane k only after the call for k + 1.
  const PaneMetrics& m = g_paneLayoutMetrics;
  int answer = 0;
  // The current pane is tested against the area from xc and yc on, the others against their whole
  // rectangle from x0 and y0. Right and bottom limits are exclusive.
  if (panes > 1 && !(x >= m.xc && x < m.x1 && y >= m.yc && y < m.y1)) {
    for (int step = 1; step < panes; ++step) {
      const int k = (current + step) % panes;
      PaneLayoutCompute(k + 1);
      if (x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1) {
        PaneSetCurrent(k);
        answer = panes == 2 ? 255 : 1;
        break;
      }
    }
    // The search left the metrics of the last pane tried, so they are computed again for the pane
    // that is current now.
    PaneLayoutCompute(CurrentPaneIndex() + 1);
  }
  if (!keepSelection) SelectionListClear();
  return answer;
}

int CellPointerSetAt(uint32_t rc) {
  // The row is in the low word, and the column and sheet in the high word. The view moves only
  // when the cell is out of sight.
  return GoToCell(static_cast<uint16_t>(rc & 0xFFFF), static_cast<uint16_t>(rc >> 16), kGoToTopLeftIfHidden);
}
int CellTopLeftSetAt(CellAddr a) {
  return GoToCell(static_cast<uint16_t>(CellAddrRow(a)),
                  static_cast<uint16_t>(CellAddrColumn(a) * 256 + CellAddrSheet(a)), kGoToTopLeft);
}

// ------------------------------------------------------------ sheets and files

int SheetGoTo(int sheet) {
  if (sheet < 0 || sheet > LastSheetOfAll()) return kMsgSheetPastLast;
  // Calls SheetStep and not SheetStepBy, so a pending End or File mode does not change where a
  // direct jump goes.
  return SheetStep(sheet - CurrentSheet());
}

int SheetStepBy(int n) {
  // With File or End pending only the sign of n counts, so a count of 3 still moves one file or
  // makes one End move.
  if (FilePending()) return FileStep(n <= 0 ? -1 : 1);
  if (EndPending()) {
    EndOff();
    const int current = CurrentSheet();
    const int next = current + (n > 0 ? 1 : -1);
    // End moves between sheets stay inside the file: the move is refused if the neighbouring sheet
    // belongs to another file or does not exist.
    if ((n <= 0 && current == 0) || (n > 0 && current >= LastSheetOfAll()) ||
        FileBySheet(next) != FileBySheet(current)) {
      Edge();
      return 0;
    }
    return EndMove(n > 0 ? 8 : 6);
  }
  return SheetStep(n);
}

int SheetStep(int n) {
  Deselect();
  const int current = CurrentSheet(), last = LastSheetOfAll();
  if ((n > 0 && current >= last) || (n < 0 && current == 0)) {
    Edge();
    return 0;
  }
  // A step that overshoots goes to the last sheet or to sheet 0; only a start already at that end
  // is refused. From sheet 2, a step of 1 with sheet 3 hidden and sheet 4 visible lands on 4.
  int target = std::clamp(current + n, 0, last);
  if (SheetSkipped(target)) {
    target = VisibleSheet(target, n < 0 ? -1 : 1);
    // No visible sheet that way: nothing moves, and no edge is signalled.
    if (target > last) return 0;
  }
  // With pane sync on, the other panes are brought back to where the panes
  // stood before the step.
  WindowViewRec& v = g_currentView;
  const bool synced = v.paneCount > 1 && (v.flags[0] & kView1PaneSync) && !Pointing();
  int keptColumn = 0, keptRow = 0, keptLeft = 0, keptTop = 0;
  // Copied as plain numbers because SheetArrange changes which sheet the pane shows, after which
  // Pos() gives another position.
  if (synced) {
    const SheetViewPos* p = Pos();
    keptColumn = p->pointerColumn;
    keptRow = p->pointerRow;
    keptLeft = p->leftColumn;
    keptTop = std::max(p->topRow - p->titleRowCount, 0);
  }
  bool switched = false;
  const int16_t file = FileBySheet(target);
  if (file != FileBySheet(current) || !InteractiveReadyTest()) {
    switched = file != FileBySheet(current);
    // Activating the other file's window brings in its own view flags, so the pointing state is
    // saved and added back; without this, pointing would end on crossing into another file.
    const uint8_t pointing = g_currentView.flags[1] & (kView2Point | kView2PointAnchored | kView2PointFree);
    const uint8_t corner = g_currentView.pointedCorner;
    WindowActivateByFile(file);
    g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | pointing);
    g_currentView.pointedCorner = corner;
  }
  SheetArrange(target);
  // Skipped after a window switch, since the kept numbers describe the panes of the window just
  // left. A pane sharing the current position is passed over, or the step itself would be undone.
  if (synced && !switched) {
    const int current = CurrentPaneIndex();
    const SheetViewPos* mine = PanePositionSelect(current);
    for (int i = 0; i < g_currentView.paneCount; ++i) {
      if (i == current || !(g_currentView.panes[i].flags & kPaneShowsSheet)) continue;
      if (PanePositionSelect(i) != mine) PaneSyncOne(keptColumn, keptRow, i, keptTop, keptLeft);
    }
    CurrentPositionSelect();
  }
  // Must follow SheetArrange, because it records whichever sheet is current.
  FileSheetRemember();
  SheetViewPos* p = Pos();
  p->posFlags = static_cast<uint8_t>((p->posFlags | kPosScrollBars) & ~kPosNoScroll);
  CurrentPointerIntoView();
  if (!Pointing()) PaneSyncApply();
  return 0;
}

// Outside perspective the current pane simply changes sheet. In perspective a pane already showing
// the sheet becomes current, and the stack is laid out anew only if none does.
void SheetArrange(int sheet) {
  WindowViewRec& v = g_currentView;
  if (PaneLayoutKind() != 3) {
    PaneSheetSet(CurrentPaneIndex(), sheet);
  } else {
    int shown = -1;
    for (int i = 0; i < kPaneCount; ++i)
      if ((v.panes[i].flags & kPaneShowsSheet) && v.panes[i].sheet == sheet) shown = i;
    if (shown < 0) {
      const bool up = sheet > CurrentSheet();
      for (int i = 0; i < kPaneCount; ++i) v.panes[i].flags = static_cast<uint8_t>(v.panes[i].flags & ~kPaneHiddenShown);
      int base = sheet;
      if (up)
        for (int k = 0; k < 2 && base > 0; ++k) base = std::max(VisibleSheet(base - 1, -1), 0);
      v.panes[0].sheet = static_cast<int16_t>(base);
      PerspectiveLayout();
      for (int i = 0; i < kPaneCount; ++i)
        if (v.panes[i].sheet == sheet) shown = i;
    }
    if (shown >= 0) ViewCurrentPaneSet(&v, shown);
  }
  // The new sheet has its own titles and corner, so the old bounds no longer apply; SheetStep does
  // not compute them itself.
  TitleBoundsCompute();
  if (v.flags[0] & kView1PaneZoom) {
    PaneRec& p = Pane();
    p.flags = static_cast<uint8_t>(p.flags & ~(kPaneHintA | kPaneHintB | kPaneHintC | kPaneHintD));
    v.flags[2] = static_cast<uint8_t>(v.flags[2] | kView3Changed);
  }
}

void PaneSheetSet(int pane, int sheet) {
  if (pane < 0 || pane >= kPaneCount) return;
  PaneRec& r = g_currentView.panes[pane];
  // Returning early avoids a refit, a tab notice and a task request when nothing changes.
  if ((r.flags & kPaneShowsSheet) && r.sheet == sheet) return;
  r.flags = static_cast<uint8_t>(r.flags & ~kPaneHiddenShown);
  // The search goes upward only. If no visible sheet is left, the result is past the last sheet
  // and the pane is marked as showing none.
  if (SheetSkipped(sheet)) sheet = VisibleSheet(sheet, 1);
  if (sheet > LastSheetOfAll()) {
    r.flags = static_cast<uint8_t>(r.flags & ~kPaneShowsSheet);
    return;
  }
  r.sheet = static_cast<int16_t>(sheet);
  r.flags = static_cast<uint8_t>(r.flags | kPaneShowsSheet);
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3Changed);
  // The sheet number and flag are stored first, so that the position selected and fitted here is
  // the one for the new sheet.
  PanePositionSelect(pane);
  PaneColumnsFit(pane);
  WorksheetTabsNotify(64, sheet, 0);
  RequestTask(0);
}

void FileSheetRemember() {
  const int sheet = CurrentSheet();
  const int16_t file = FileBySheet(sheet);
  const int16_t offset = static_cast<int16_t>(sheet - FileFirstSheet(file));
  for (int i = 0; i < g_move.fileCount; ++i)
    if (g_move.files[i].fileId == file) {
      g_move.files[i].offset = offset;
      return;
    }
  // When the table is full a further file is not recorded, and FileSheetOffset then answers 0, its
  // first sheet.
  if (g_move.fileCount < kOpenWindowSlots) g_move.files[g_move.fileCount++] = {file, offset};
}

int FileSheetOffset(int16_t fileId) {
  for (int i = 0; i < g_move.fileCount; ++i)
    if (g_move.files[i].fileId == fileId) return g_move.files[i].offset;
  return 0;
}

int FileGoTo(int16_t fileId) {
  // An unknown file, or the one already current, counts as done: no move and no edge signal.
  if (!FileIdExists(fileId)) return 0;
  if (FileBySheet(CurrentSheet()) == fileId) return 0;
  const int first = FileFirstSheet(fileId);
  // The file may have fewer sheets than when the offset was stored: with sheets 10 to 12 and
  // offset 5 the result is 12. The inner max keeps the upper limit from falling below the lower
  // one, which std::clamp requires.
  const int sheet = std::clamp(first + FileSheetOffset(fileId), first, std::max(first, FileLastSheet(fileId)));
  return SheetGoTo(sheet);
}

int FileStep(int d) {
  // File mode is used up even when there is no further file and the edge is signalled.
  FileOff();
  const int16_t current = FileBySheet(CurrentSheet());
  const int16_t next = d > 0 ? FileNextId(current) : FilePrevId(current);
  if (next < 0 || next == current || !FileIdExists(next)) {
    Edge();
    return 0;
  }
  return FileGoTo(next);
}

int PaneNext() {
  if (!ScrollLock()) DrawObjectsDeselect();
  WindowViewRec& v = g_currentView;
  const int current = CurrentPaneIndex();
  int next = current;
  // Starts after the current pane and wraps round, passing over panes that show no sheet. The last
  // turn reaches the current pane again, so a lone pane yields itself and nothing happens.
  for (int k = 1; k <= kPaneCount; ++k) {
    const int i = (current + k) % kPaneCount;
    if (i < v.paneCount && (v.panes[i].flags & kPaneShowsSheet)) {
      next = i;
      break;
    }
  }
  if (next == current) return 0;
  // A range being pointed stays within the anchor's file.
  if (Pointing() && FileBySheet(v.panes[next].sheet) != FileBySheet(static_cast<int>(CellAddrSheet(AnchorAddressGet())))) {
    Edge();
    return 0;
  }
  PaneSetCurrent(next);
  if (v.paneCount == 2 && (v.flags[0] & kView1PaneZoom)) {
    WorksheetTabsNotify(64, CurrentSheet(), 0);
    v.flags[2] = static_cast<uint8_t>(v.flags[2] | kView3Changed);
  }
  if (!Pointing()) PaneSyncApply();
  SheetViewPos* p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosScrollBars);
  v.hScrollKept = v.vScrollKept = -1;
  return 0;
}

int PaneSetCurrent(int n) {
  if (n < 0 || n >= kPaneCount) return 0;
  // Called before the switch, so it records the sheet of the pane being left; after it,
  // CurrentSheet would answer for the new pane.
  FileSheetRemember();
  ViewCurrentPaneSet(&g_currentView, n);
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~(kView1ColumnHighlight | kView1RowHighlight));
  if (g_currentView.flags[0] & kView1PaneZoom) {
    PaneRec& p = Pane();
    p.flags = static_cast<uint8_t>(p.flags & ~(kPaneHintA | kPaneHintB | kPaneHintC | kPaneHintD));
  }
  // Comes before the scroll, since the bounds still belong to the pane just left.
  if (!Pointing()) TitleBoundsCompute();
  ScrollToPointer();
  return 0;
}

// ------------------------------------------------------------ placement

void CellPointerPlace(CellAddr a) {
  // Writes the pointer into the target sheet's position without making that sheet current or
  // scrolling. Both flags are needed: PointerStore would drop the no-scroll mark if keep-view were
  // off.
  SheetViewPos* p = SheetViewSelect(static_cast<int>(CellAddrSheet(a)));
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosNoScroll | kPosKeepView);
  PointerStore(p, static_cast<int>(CellAddrColumn(a)), static_cast<int>(CellAddrRow(a)));
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosKeepView);
  ViewRedisplayHooks();
}

namespace {
// Runs a jump with the view held, then lets go of keep-view. The position is fetched again because
// the jump may have changed the selection.
void AroundKeepView(int (*go)(CellAddr), CellAddr a) {
  SheetViewPos* p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosNoScroll | kPosKeepView);
  go(a);
  p = Pos();
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosKeepView);
  ViewRedisplayHooks();
}
}  // namespace

void CellTopLeftPlace(CellAddr a) { AroundKeepView(CellTopLeftSetAt, a); }
void GoToKeepView(uint32_t a) { AroundKeepView(CellPointerGoTo, a); }

void TopLeftPlaceAt(CellAddr a) {
  const int sheet = static_cast<int>(CellAddrSheet(a));
  // If the sheet cannot be reached the view stays as it is. The pointer is not moved in either
  // case, so it may end up out of view.
  if (sheet != CurrentSheet() && SheetGoTo(sheet) != 0) return;
  TopLeftSet(static_cast<int>(CellAddrColumn(a)), static_cast<int>(CellAddrRow(a)));
}

void PointerPlaceEnd(int back) {
  SheetViewPos* p = Pos();
  // Acts only on a position that carries the no-scroll mark, so a second call in a row does
  // nothing.
  if (!(p->posFlags & kPosNoScroll) || (g_currentView.flags[3] & kView4PlaceSuppress)) return;
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosNoScroll);
  if (back) {
    // Jumping to the pointer's own cell changes no address, but it scrolls that cell back into
    // view.
    CellPointerGoTo(CellPointerAddress());
    ViewRedisplayHooks();
  }
}

CellAddr SheetPanePosition(int sheet, int table, int go) {
  const SheetViewPos* p = SheetPositionSelect(sheet, table);
  // The address is built before Pos() selects the current position again, because it comes from
  // the position selected above. The pointer moves there only if go is nonzero.
  const CellAddr a = MakeCellAddr(p->pointerColumn, static_cast<unsigned>(sheet), p->pointerRow);
  Pos();
  if (go) CellPointerGoTo(a);
  return a;
}

// ------------------------------------------------------------ queries

int ColumnWidthCommon(CellAddr first, CellAddr last) {
  // The corners may come in any order, so each axis is sorted separately.
  const int s0 = static_cast<int>(std::min(CellAddrSheet(first), CellAddrSheet(last)));
  const int s1 = static_cast<int>(std::max(CellAddrSheet(first), CellAddrSheet(last)));
  const int c0 = static_cast<int>(std::min(CellAddrColumn(first), CellAddrColumn(last)));
  const int c1 = static_cast<int>(std::max(CellAddrColumn(first), CellAddrColumn(last)));
  int common = -1;
  for (int s = s0; s <= s1; ++s) {
    const SheetViewPos* p = SheetViewSelect(s);
    for (int c = c0; c <= c1; ++c) {
      const int w = p->widths[c];
      // Hidden columns do not count: widths 9, 0, 9 give 9, while 9 and 12 give -1. A range with
      // only hidden columns also gives -1, since nothing replaced the starting value.
      if (w == 0) continue;
      if (common >= 0 && common != w) {
        Pos();
        return -1;
      }
      common = w;
    }
  }
  Pos();
  return common;
}

CellAddr TopLeftCellAddress() {
  const SheetViewPos* p = Pos();
  return MakeCellAddr(p->leftColumn, static_cast<unsigned>(CurrentSheet()), p->topRow);
}

int DefaultColWidthGet() { return Pos()->defaultWidth; }
SheetViewPos* SheetViewSelectEntry(int sheet) { return SheetViewSelect(sheet); }

int SheetColumnWidthSum(int sheet, int column, int n) {
  const SheetViewPos* p = SheetViewSelect(sheet);
  int sum = 0;
  // The end is counted from the column as given, before it is raised to 0: column -2 with n = 5
  // adds columns 0 to 2. Hidden columns add 0, even while a range is pointed.
  for (int c = std::max(column, 0); c < column + n && c <= kLastColumn; ++c) sum += p->widths[c];
  Pos();
  return sum;
}

// ------------------------------------------------------------ confinement

void FindConfineSet(CellAddr a, int count) {
  // Confinement is off while the band is set and the pointer brought to it, and on only once the
  // pointer stands at its new place.
  g_move.confined = false;
  const int column = static_cast<int>(CellAddrColumn(a)), row = static_cast<int>(CellAddrRow(a));
  const int sheet = static_cast<int>(CellAddrSheet(a));
  g_move.confineFirst = static_cast<uint8_t>(column);
  // Cut off at the sheet's right edge, so a band from column 250 holds at most 6 columns.
  g_move.confineCount = static_cast<uint8_t>(std::clamp(count, 0, kColumns - column));
  if (sheet != CurrentSheet()) SheetGoTo(sheet);
  SheetViewPos* p = Pos();
  if (p->titleRowCount && row >= p->firstTitleRow && row < p->firstTitleRow + p->titleRowCount)
    TopLeftSet(p->leftColumn, p->firstTitleRow);
  p = Pos();
  const int shown = std::max<int>(Pane().rowsShown, 1);
  // A row out of sight is put near the middle of the pane: row 500 with 20 rows shown gives top
  // row 490. A row already shown leaves the view alone.
  if (row < p->topRow || row >= p->topRow + shown) TopLeftSet(p->leftColumn, std::max(row - shown / 2, 0));
  p = Pos();
  const int first = VisibleColumn(p, column, 1);
  GoToCell(static_cast<uint16_t>(row), static_cast<uint16_t>(first * 256 + sheet), kGoToCell);
  g_move.confined = true;
}
// Turns the limit back on with the band last stored; the band is kept when confinement ends.
void FindConfineBegin() { g_move.confined = true; }
void FindConfineEnd() { g_move.confined = false; }
int FindConfined() { return g_move.confined ? 1 : 0; }
// Either pointer may be null if that value is not wanted. The band is reported whether or not
// confinement is on.
void FindConfineBand(int* first, int* count) {
  if (first != nullptr) *first = g_move.confineFirst;
  if (count != nullptr) *count = g_move.confineCount;
}

// ------------------------------------------------------------ the keys

namespace {
// Maps a key code to its mover. Codes not listed give -1, which tells the caller that the key is
// not a movement key.
int KeyMove(uint16_t key, int n) {
  switch (key) {
    case 6148: return CellPointerMoveBy(0, -n);
    case 6149: return CellPointerMoveBy(0, n);
    case 6150: return CellPointerMoveBy(-n, 0);
    case 6151: return CellPointerMoveBy(n, 0);
    case 6152: return PageMove(-n);
    case 6153: return PageMove(n);
    // The distance moved is dropped, because callers would take a nonzero result for a failure
    // code.
    case 6154: BigColumnMove(-n); return 0;
    case 6155:
    case 6156: BigColumnMove(n); return 0;
    case 6145: return HomeMove();
    case 6146: return FileHomeMove();
    case 6147: return EndModeToggle();
    case 6157: return PaneNext();
    case 6158: return SheetStepBy(n);
    case 6159: return SheetStepBy(-n);
    case 6178: return FileModeToggle();
    case 6162:
    case 6274:
    case 6295:
    case 6296: {
      // Inside a selection the pointer walks its cells and ranges.
      if (SelectionMoveInside(key)) return 0;
      // Each entry is columns then rows, indexed by the Enter direction. The step is one cell
      // whatever the count n.
      static constexpr int kStep[5][2] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      const int* s = kStep[g_move.enterDirection];
      return s[0] || s[1] ? CellPointerMoveBy(s[0], s[1]) : 0;
    }
    default: return -1;
  }
}
}  // namespace

int PointerKeyMove(uint16_t key, int n) {
  // Cleared first, so a signal left by an earlier move is not taken for a refusal of this one.
  EdgeSignalClear();
  const int rc = KeyMove(key, n < 1 ? 1 : n);
  // A refusal becomes -1 and replaces the mover's own result, so the caller cannot tell it from an
  // unknown key. The signal is cleared again so that it does not outlast the key.
  if (EdgeSignal()) {
    EdgeSignalClear();
    return -1;
  }
  return rc;
}
