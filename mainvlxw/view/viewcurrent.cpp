// The current view and what the rest of the program asks of it most: the
// current sheet and pane, the selected position records and the split
// kind. Kept apart so that the layers below the
// windows reach these without the windows themselves.
#include <algorithm>

#include "slots.h"
#include "view.h"

WindowViewRec g_currentView;
SheetViewPos** g_positionTableMain = nullptr;
SheetViewPos** g_positionTableSecond = nullptr;
ViewFixedData g_viewFixed;
ColumnSet g_hiddenSheets;


namespace {

SheetViewPos g_defaultPos;   // selected where a pane shows no sheet

SheetViewPos* Select(SheetViewPos* p) {
  SlotSet3(p);
  return p;
}

int PaneUsesSecond(int pane) { return g_currentView.paneCount == 2 && pane == 1; }

}  // namespace

SheetViewPos* DefaultPositionRecord() { return &g_defaultPos; }

// ------------------------------------------------------- record selection

SheetViewPos* CurrentPositionRecord() { return static_cast<SheetViewPos*>(SlotGet3()); }

SheetViewPos** SheetPositionSlot(int second, int sheet) {
  SheetViewPos** table = second ? g_positionTableSecond : g_positionTableMain;
  if (!table || sheet < 0 || sheet > 255) return nullptr;
  return &table[sheet];
}

int PositionRecordShared(const SheetViewPos* record, int second, int sheet) {
  if (record == nullptr) return 0;
  for (int t = 0; t < 2; ++t) {
    SheetViewPos** table = t ? g_positionTableSecond : g_positionTableMain;
    if (table == nullptr) continue;
    for (int s = 0; s < kColumns; ++s)
      if (table[s] == record && !(t == (second ? 1 : 0) && s == sheet)) return 1;
  }
  return 0;
}

SheetViewPos* SheetPositionSelect(int sheet, int second) {
  SheetViewPos** slot = SheetPositionSlot(second, sheet);
  SheetViewPos* p = slot && *slot ? *slot : nullptr;
  // The second pane's table falls back on the sheet's main record until a
  // split gives it one of its own.
  if (!p && second) {
    slot = SheetPositionSlot(0, sheet);
    p = slot ? *slot : nullptr;
  }
  return Select(p ? p : &g_defaultPos);
}

SheetViewPos* PanePositionSelect(int pane) {
  if (pane < 0 || pane >= kPaneCount) pane = 0;
  return SheetPositionSelect(g_currentView.panes[pane].sheet, PaneUsesSecond(pane));
}

SheetViewPos* CurrentPositionSelect() { return PanePositionSelect(CurrentPaneIndex()); }

SheetViewPos* SheetViewSelect(int sheet) { return SheetPositionSelect(sheet, PaneUsesSecond(CurrentPaneIndex())); }


int CurrentSheet() { return ViewCurrentPane(&g_currentView)->sheet; }
int CurrentPaneIndex() { return ViewCurrentPaneIndex(&g_currentView); }

int CurrentPaneInfo(int* index) {
  if (index) *index = CurrentPaneIndex();
  return g_currentView.paneCount == 2;
}

int PaneLayoutKind() {
  const WindowViewRec& v = g_currentView;
  if (v.paneCount == 3) return 3;
  if (v.paneCount != 2) return 0;
  return v.panes[0].frameLeft == v.panes[1].frameLeft ? 1 : 2;
}

void ViewChangedMark() { g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3Changed); }
