// Smaller services of the display layer: its own panel menu, the second
// hook, the saved painter run again, a cell's text captured or its formula
// text, and the window layer's saved cursor objects.
#include <algorithm>
#include <cstring>

#include "cellpaint.h"
#include "cellwrite.h"
#include "displayer.h"
#include "dispsvc.h"
#include "numfmt.h"
#include "panelmenu.h"
#include "redisplay.h"
#include "shell.h"
#include "view.h"

namespace {

constexpr uint16_t kServiceCursorObject = 4;
int g_menuChoice = 0;
bool g_menuChosen = false;
LayerHook g_secondHook = nullptr;
uint8_t g_painterBusy = 0;

}  // namespace

// ---------------------------------------------------------------- panel menu

int LayerMenuRun(const PanelMenuItem* menu) {
  g_menuChosen = false;
  LayerMenuUpSet(1, 0);
  g_menuChoice = PanelMenuRun(menu);
  g_menuChosen = true;
  // The menu stays up with its choice until the layer ends it.
  LayerMenuUpSet(1, 1);
  return g_menuChoice;
}

int LayerMenuChoice(int* out) {
  if (!g_menuChosen) return 0;
  if (out) *out = g_menuChoice;
  return 1;
}

void LayerMenuEnd() {
  g_menuChosen = false;
  g_menuChoice = 0;
  LayerMenuUpSet(0, 0);
}

// ---------------------------------------------------------------- hooks

void SecondHookSet(LayerHook hook) { g_secondHook = hook; }

int SecondHookRun(uint32_t request) {
  if ((request & 0xFFFF) != 0 || !g_secondHook) return 0;
  g_secondHook(request & 0xFFFF0000u);
  return 1;
}

uint8_t& PainterBusyByte() { return g_painterBusy; }

void PainterRunSaved() {
  SheetPainter painter = LayerPainter();
  if (!DisplayLayerReady() || painter == SheetPainterPass) return;
  // The painter's own busy byte survives the run.
  const uint8_t busy = g_painterBusy;
  painter(PanelFlags());
  g_painterBusy = busy;
}

void CursorObjectRestore(uint16_t which) { UiService(kServiceCursorObject, which, nullptr); }

// ---------------------------------------------------------------- cell texts

int CellTextCapture(CellAddr cell, char** cursor, const char* end) {
  if (!cursor || !*cursor || !end || *cursor >= end) return 0;
  const int saved = WorkSheetNumber();
  if (WorkSheetSelect(static_cast<int>(CellAddrSheet(cell))) != 0) return 0;
  char text[kFormatBufferMax];
  const int n = CellShownText(cell, text, kFormatBufferMax - 2);
  const int room = static_cast<int>(end - *cursor) - 1;
  const int take = std::clamp(n, 0, std::max(0, room));
  std::memcpy(*cursor, text, static_cast<size_t>(take));
  *cursor += take;
  **cursor = 0;
  WorkSheetSelect(saved);
  return take;
}

char* CellFormulaTextCut(int row, int column, char* buffer, int length) {
  if (!buffer || length <= 0) return nullptr;
  buffer[0] = 0;
  const CellAddr a = MakeCellAddr(static_cast<unsigned>(column) & 0xFF, static_cast<unsigned>(WorkSheetNumber()) & 0xFF,
                                  static_cast<unsigned>(row) & 0xFFFF);
  return CellFormulaText(a, buffer, length);
}
