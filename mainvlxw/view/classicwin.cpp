// The classic character window: whether it is shown, its size, and what the
// classic panel writes of the current cell (its address, description and
// contents) and of the mode; and the view defaults taken again by the
// current window.
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "attrstore.h"
#include "celladdr.h"
#include "cellpaint.h"
#include "cellwrite.h"
#include "classicpanel.h"
#include "dispdefaults.h"
#include "events.h"
#include "fmtdesc.h"
#include "longprompt.h"
#include "numfmt.h"
#include "panelout.h"
#include "redisplay.h"
#include "ritext.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"
#include "viewstate.h"

namespace {

constexpr uint16_t kServiceClassicShow = 2;
constexpr uint16_t kEventCellText = 336;
constexpr uint16_t kMsgWidthOpen = 10770, kMsgWidthClose = 10771;
constexpr uint16_t kStyleNormal = 1, kStyleClassic = 2;
constexpr int kPanelColumns = 80;
constexpr int kCellFormulaClass = 3;   // CellContentClass of a formula

// The panel writes whole character cells: a column in characters is this
// many pixels.
int panelCellWidth() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  return s && s->cellWidth > 0 ? s->cellWidth : 8;
}

void appendText(char* buffer, int size, int* n, const char* text) {
  if (!text) return;
  const int len = static_cast<int>(std::strlen(text));
  const int take = std::clamp(size - 1 - *n, 0, len);
  std::memcpy(buffer + *n, text, static_cast<size_t>(take));
  *n += take;
  buffer[*n] = 0;
}

}  // namespace

// ------------------------------------------------------------ show state

int ClassicWindowState() { return g_viewFixed.classicShow ? 1 : 0; }
int ClassicWindowShown() { return ClassicWindowState(); }

void ClassicWindowShow(int show) {
  const uint16_t want = show ? 1 : 0;
  if (g_viewFixed.classicShow == want) return;
  // What the classic panel showed goes to the normal panel before it hides.
  if (!want) PanelHookRun(static_cast<uint32_t>(g_viewFixed.classicShow - want));
  g_viewFixed.classicShow = want;
  UiService(kServiceClassicShow, want, nullptr);
  PanelRefreshAll();
  if (g_viewFixed.panelStyle != 0) g_viewFixed.panelStyle = want ? kStyleClassic : kStyleNormal;
}


// ------------------------------------------------------------ the cell line

int PanelCellText(CellAddr cell, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  int n = 0;
  char part[64] = {};
  char* p = part;
  const char* end = part + sizeof part - 1;
  EmitSheetPrefix(&p, end, static_cast<uint16_t>(CellAddrSheet(cell)), 1);
  EmitColumnLetters(&p, end, static_cast<uint16_t>(CellAddrColumn(cell)));
  EmitUnsigned(&p, end, static_cast<uint16_t>(CellAddrRow(cell) + 1));
  *p = 0;
  appendText(buffer, size, &n, part);
  appendText(buffer, size, &n, ": ");
  // Add-ins may add their own part; they write into the rest of the buffer.
  struct {
    CellAddr cell;
    char* text;
    uint16_t room;
  } args{cell, buffer + n, static_cast<uint16_t>(std::max(0, size - n))};
  RaiseEvent(kEventCellText, &args);
  buffer[size - 1] = 0;
  n = static_cast<int>(std::strlen(buffer));
  // The display layer's description of the cell's look, then the engine's
  // of its own format and protection.
  char look[kFormatDescriptionMax + 1];
  if (FormatDescriptionText(cell, look, sizeof look) > 0) appendText(buffer, size, &n, look);
  char status[kFormatIndicatorMax];
  if (CellStatusText(cell, status) > 0) {
    appendText(buffer, size, &n, status);
    if (status[std::strlen(status) - 1] != ' ') appendText(buffer, size, &n, " ");
  }
  // A column whose width was set by itself says so.
  const int sheet = static_cast<int>(CellAddrSheet(cell));
  const SheetViewPos* pos = g_positionTableMain && sheet < kSheetCount ? g_positionTableMain[sheet] : nullptr;
  const int column = static_cast<int>(CellAddrColumn(cell));
  const ColumnSet own = pos ? pos->explicitWidths : ColumnSet{};
  if (pos && ColumnSetTest(own, static_cast<unsigned>(column))) {
    char text[64];
    if (MessageText(kMsgWidthOpen, text, sizeof text) > 0) appendText(buffer, size, &n, text);
    std::snprintf(text, sizeof text, "%d", pos->widths[column]);
    appendText(buffer, size, &n, text);
    if (MessageText(kMsgWidthClose, text, sizeof text) > 0) appendText(buffer, size, &n, text);
  }
  return n;
}

void PanelLineWrite(int column, int line, const char* text, int length, int cls) {
  if (!text || length <= 0) return;
  char run[256];
  const int n = std::min<int>(length, static_cast<int>(sizeof run) - 1);
  std::memcpy(run, text, static_cast<size_t>(n));
  run[n] = 0;
  // The panel's characters, then the device.
  PanelCursorMove(line, column);
  PanelAttributeSet(PanelClassAttr(cls) & 7);
  PanelTextWrite(run);
  if (!PanelCaptureCursor()) PanelTextWriteClass(column * panelCellWidth(), line, cls, run);
}

int PanelCellContents(CellAddr cell, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  // A formula shows its text, everything else as the cell shows it.
  char text[kFormatBufferMax];
  const char* shown = text;
  text[0] = 0;
  if (CellContentClass(cell) == kCellFormulaClass) {
    shown = CellFormulaText(cell, text, sizeof text);
    if (!shown) return 0;
  } else {
    CellShownText(cell, text, kPanelColumns);
  }
  const int n = std::min<int>(static_cast<int>(std::strlen(shown)), size - 1);
  std::memcpy(buffer, shown, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

void ClassicCellLineWrite(CellAddr cell) {
  // The lines a long prompt's area added hold its text from before.
  if (LongPromptAreaIsOpen() && g_currentView.panelLines > kClassicPanelLines)
    PanelClearFrom(kClassicPanelLines, g_currentView.panelLines - kClassicPanelLines);
  PanelClearFrom(0, 1);
  char text[kFormatBufferMax];
  const int n = PanelCellText(cell, text, sizeof text);
  PanelLineWrite(0, 0, text, n, 0);
  char contents[kFormatBufferMax];
  const int m = PanelCellContents(cell, contents, sizeof contents);
  // The contents follow the panel text, to the panel's last column.
  PanelLineWrite(n, 0, contents, std::min(m, std::max(0, kPanelColumns - n)), 0);
  PanelFlush();
}

namespace {
// Where a mode's text stands in the first line: right-aligned by its own
// width (capitals are wider than the character cell); false without one.
bool modeTextPlace(int mode, char* text, int size, int* x, int* width) {
  if (mode == 255 || mode == 0 || MessageText(mode + 1, text, size) <= 0) return false;
  const int cw = panelCellWidth();
  const int n = static_cast<int>(std::strlen(text));
  const PanelOutputOps* o = PanelOutputOpsGet();
  *width = std::max(n * cw, o && o->measure ? o->measure(text, n) : 0);
  *x = std::max(0, kPanelColumns * cw - *width);
  return true;
}
}  // namespace

void ClassicModeTextWrite(int mode, int previousMode) {
  char text[32];
  int x = 0, width = 0;
  if (modeTextPlace(previousMode, text, sizeof text, &x, &width)) {
    // Blanks over what the previous text used.
    const PanelOutputOps* o = PanelOutputOpsGet();
    const int blank = std::max(1, o && o->measure ? o->measure(" ", 1) : panelCellWidth());
    char blanks[kPanelColumns * 2 + 1];
    const int n = std::clamp((width + blank - 1) / blank, 0, kPanelColumns * 2);
    std::memset(blanks, ' ', static_cast<size_t>(n));
    blanks[n] = 0;
    PanelTextWriteClass(x, 0, 0, blanks);
    PanelCursorMove(0, std::max(0, kPanelColumns - static_cast<int>(std::strlen(text))));
    PanelTextWrite(std::string(std::strlen(text), ' ').c_str());
  }
  // Mode 0 is no mode: nothing stands there.
  if (!modeTextPlace(mode, text, sizeof text, &x, &width)) return;
  // Every mode but the error shows highlighted.
  PanelTextWriteClass(x, 0, mode == 7 ? 0 : 1, text);
  PanelCursorMove(0, std::max(0, kPanelColumns - static_cast<int>(std::strlen(text))));
  PanelAttributeSet(PanelClassAttr(mode == 7 ? 0 : 1) & 7);
  PanelTextWrite(text);
  PanelFlush();
}

// ------------------------------------------------------------ view defaults

void ViewDefaultsReapply() {
  WindowRec* w = CurrentWorksheetWindow();
  WorksheetViewRecord* wv = w ? WindowSheetView(w) : nullptr;
  if (!wv) return;
  const uint8_t bars = wv->options.scrollBarsShown, tabs = wv->options.tabsShown;
  ViewDefaultsApply(&wv->options);
  // Scroll bars and tabs change the window's layout: the window services
  // apply them.
  const uint8_t wantBars = wv->options.scrollBarsShown, wantTabs = wv->options.tabsShown;
  wv->options.scrollBarsShown = bars;
  wv->options.tabsShown = tabs;
  ScrollBarsShowSet(wantBars);
  SheetTabStateSet(wantTabs);
  if (w->children)
    for (HWND tab : w->children->tab)
      if (tab) InvalidateRect(tab, nullptr, TRUE);
  ViewRedrawMark();
}
