// The windows' part of the row and column commands: the format layer keeps
// the edit's range before the cells move and carries its format ranges,
// page breaks and drawn objects through the edit after it; the panes are
// laid out again for what moved under them.
#include <algorithm>

#include "dispwork.h"
#include "fmtedit.h"
#include "openfile.h"
#include "rangedesc.h"
#include "view.h"
#include "viewcmds.h"

int StructCmdViewNotify(uint16_t event, uint16_t phase, int result, const RangeDesc* range, int within) {
  (void)within;
  if (phase == 0) return result != 0 ? 0 : FormatColumnRowEvent(event, 0, 0, range);
  // The after phase also ends a refused edit, so that no range stays kept.
  const int r = FormatColumnRowEvent(event, 1, result, range);
  if (result == 0) ViewChangedMark();
  return result != 0 ? 0 : r;
}

// ------------------------------------------------------------------------
// Column widths, hidden columns and the panes kept in step with whole
// columns inserted and deleted, and the panes with rows.

namespace {

constexpr uint16_t kSubBeforeInsert = 9, kSubBeforeDelete = 10;
// While the map view is on, a hidden column shows with this saved width.
constexpr uint8_t kSavedShownForNow = 255;

bool MapView() { return (g_currentView.flags[1] & kView2MapView) != 0; }

bool Hidden(const SheetViewPos* p, int c) { return p->widths[c] == 0 || p->savedWidths[c] == kSavedShownForNow; }

int TableCount() { return g_currentView.paneCount == 2 && g_positionTableSecond != nullptr ? 2 : 1; }

// The sheets whose records change: a file in group mode has one record for
// all its sheets, which its first sheet stands for.
void RunOfRecords(int* first, int* last) {
  if (SheetFileGroupFlag(*first)) *last = *first;
}

// The distinct records of the run in one table (a record shared by sheets
// of a group is shifted once).
template <typename F>
int ForRecords(int first, int last, F f) {
  for (int table = 0; table < TableCount(); ++table) {
    for (int s = first; s <= last; ++s) {
      SheetViewPos** slot = SheetPositionSlot(table, s);
      if (slot == nullptr || *slot == nullptr) continue;
      bool seen = false;
      for (int k = first; k < s && !seen; ++k) seen = *SheetPositionSlot(table, k) == *slot;
      if (seen) continue;
      if (int e = f(table, s, *slot)) return e;
    }
  }
  return 0;
}

void ColumnDefault(SheetViewPos* p, int c) {
  p->widths[c] = p->defaultWidth;
  p->savedWidths[c] = 0;
  ColumnSetPut(p->explicitWidths, static_cast<unsigned>(c), false);
}

void ColumnCopy(SheetViewPos* p, int to, int from) {
  p->widths[to] = p->widths[from];
  p->savedWidths[to] = p->savedWidths[from];
  ColumnSetPut(p->explicitWidths, static_cast<unsigned>(to), ColumnSetTest(p->explicitWidths, static_cast<unsigned>(from)));
}

void HiddenUncount(SheetViewPos* p, int from, int to) {
  for (int c = from; c <= to; ++c)
    if (Hidden(p, c) && p->hiddenCount > 0) --p->hiddenCount;
}

// The nearest column that shows, from c rightwards, else leftwards.
int VisibleFrom(const SheetViewPos* p, int c) {
  for (int k = c; k < kColumns; ++k)
    if (p->widths[k]) return k;
  for (int k = c; k >= 0; --k)
    if (p->widths[k]) return k;
  return c;
}

bool PaneOnRecords(int pane, int first, int last) {
  const PaneRec& r = g_currentView.panes[pane];
  if (pane >= g_currentView.paneCount || !(r.flags & kPaneShowsSheet)) return false;
  if (r.sheet >= first && r.sheet <= last) return true;
  // A sheet of a group shares the first sheet's record.
  const int table = g_currentView.paneCount == 2 && pane == 1 ? 1 : 0;
  SheetViewPos** mine = SheetPositionSlot(table, r.sheet);
  SheetViewPos** theirs = SheetPositionSlot(table, first);
  return mine != nullptr && theirs != nullptr && *mine != nullptr && *mine == *theirs;
}

// Every pane of the current window on the run laid out again, its left and
// pointer columns off hidden ones; the view is then repainted.
void PanesRelayColumns(int first, int last, int column) {
  uint16_t mask = 0;
  for (int i = 0; i < kPaneCount; ++i) {
    if (!PaneOnRecords(i, first, last)) continue;
    PaneRec& r = g_currentView.panes[i];
    SheetViewPos* p = PanePositionSelect(i);
    if (!MapView()) {
      p->leftColumn = static_cast<uint8_t>(VisibleFrom(p, p->leftColumn));
      p->pointerColumn = static_cast<uint8_t>(VisibleFrom(p, p->pointerColumn));
    }
    PaneColumnsSet(i, r.frameLeft, r.frameWidth);
    PaneRowsSet(i, r.frameTop, r.frameHeight);
    // What was painted right of the edit no longer stands where it was.
    if (column <= p->leftColumn + r.wholeColumns) r.flags = static_cast<uint8_t>(r.flags & ~kPaneHintB);
    mask = static_cast<uint16_t>(mask | (1u << i));
  }
  CurrentPositionSelect();
  if (mask != 0) {
    PanesInvalidate(mask, nullptr);
    ViewChangedMark();
  }
}

}  // namespace

int ColumnsInsertedView(int firstSheet, int lastSheet, int firstColumn, int lastColumn) {
  if (firstColumn < 0 || lastColumn < firstColumn || firstColumn >= kColumns) return 0;
  if (lastColumn >= kColumns) lastColumn = kColumns - 1;
  RunOfRecords(&firstSheet, &lastSheet);
  const int n = lastColumn - firstColumn + 1;
  const int r = ForRecords(firstSheet, lastSheet, [&](int table, int sheet, SheetViewPos* p) {
    if (int e = SheetRecordSave(kSubBeforeInsert, sheet, table)) return e;
    // The last n columns fall off the sheet.
    HiddenUncount(p, std::max(kColumns - n, firstColumn), kColumns - 1);
    for (int c = kColumns - 1; c >= firstColumn + n; --c) ColumnCopy(p, c, c - n);
    for (int c = firstColumn; c < firstColumn + n && c < kColumns; ++c) ColumnDefault(p, c);
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
    return 0;
  });
  PanesRelayColumns(firstSheet, lastSheet, firstColumn);
  return r;
}

int ColumnsDeletedView(int firstSheet, int lastSheet, int firstColumn, int lastColumn) {
  if (firstColumn < 0 || lastColumn < firstColumn || firstColumn >= kColumns) return 0;
  if (lastColumn >= kColumns) lastColumn = kColumns - 1;
  RunOfRecords(&firstSheet, &lastSheet);
  const int n = lastColumn - firstColumn + 1;
  const int r = ForRecords(firstSheet, lastSheet, [&](int table, int sheet, SheetViewPos* p) {
    if (int e = SheetRecordSave(kSubBeforeDelete, sheet, table)) return e;
    // The pointer and the left column on the deleted columns go to the
    // column after them, which takes the first one's place; those right of
    // them move back with their columns.
    auto follow = [&](uint8_t c) -> uint8_t {
      if (c < firstColumn) return c;
      return static_cast<uint8_t>(c <= lastColumn ? firstColumn : c - n);
    };
    p->pointerColumn = follow(p->pointerColumn);
    p->leftColumn = follow(p->leftColumn);
    HiddenUncount(p, firstColumn, lastColumn);
    for (int c = firstColumn; c + n < kColumns; ++c) ColumnCopy(p, c, c + n);
    for (int c = kColumns - n; c < kColumns; ++c) ColumnDefault(p, c);
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
    return 0;
  });
  PanesRelayColumns(firstSheet, lastSheet, firstColumn);
  return r;
}

void RowsChangedView(int firstSheet, int lastSheet, int row, int count) {
  if (count == 0 || row < 0) return;
  RunOfRecords(&firstSheet, &lastSheet);
  uint16_t mask = 0;
  for (int i = 0; i < kPaneCount; ++i) {
    if (!PaneOnRecords(i, firstSheet, lastSheet)) continue;
    PaneRec& r = g_currentView.panes[i];
    const SheetViewPos* p = PanePositionSelect(i);
    const bool inTitles = p->titleRowCount && row >= p->firstTitleRow && row < p->firstTitleRow + p->titleRowCount;
    // Rows above the pane's first row move nothing that it shows; the rows
    // shown from the edit on move, and are painted again.
    if (!inTitles && row > p->topRow + r.rowsShown) continue;
    if (inTitles) PaneRowsSet(i, r.frameTop, r.frameHeight);
    mask = static_cast<uint16_t>(mask | (1u << i));
  }
  CurrentPositionSelect();
  if (mask != 0) {
    PanesInvalidate(mask, nullptr);
    ViewChangedMark();
  }
}
