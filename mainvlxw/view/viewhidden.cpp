// Whether a sheet is hidden: past the last sheet in use none is; a pane
// that shows a hidden sheet for the time being makes it shown; else its bit
// in the hidden-sheets set (host service 118).
#include "openfile.h"
#include "view.h"

int SheetHiddenTest(int sheet) {
  if (sheet < 0 || sheet > LastSheetOfAll()) return 0;
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
    const PaneRec& p = g_currentView.panes[i];
    if (p.sheet == sheet && (p.flags & kPaneHiddenShown)) return 1;
  }
  return ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet)) ? 1 : 0;
}
