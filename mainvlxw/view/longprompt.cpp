// The long prompt: what a command or macro asks the user at length, shown
// in the control panel's caption, and the area the panel grows into while
// the prompt wraps over more lines.
#include "longprompt.h"

#include <cstring>

#include "classicpanel.h"
#include "menus.h"
#include "msgnum.h"
#include "panellines.h"
#include "pointermove.h"
#include "ritext.h"
#include "undo.h"
#include "view.h"
#include "viewrec.h"

namespace {

// The caption's kinds the prompt hands over: a text set into the caption's
// first slot and kept there, and that slot cleared.
constexpr uint16_t kCaptionPromptShow = 3, kCaptionPromptClear = 2;
constexpr int kPanelLinesNormal = 3;

struct LongPromptState {
  uint8_t kind = kLongPromptNone;
  uint16_t message = 0;
  // The prompt's own copy: the caller's text may be a block it frees once
  // the prompt is set (a macro's argument, an undo entry's text).
  char text[kLongPromptTextMax + 1] = "";
  bool areaOpen = false;
  ViewPosSaved kept{};
  int keptWindowLines = kClassicPanelLines;
} g_prompt;

// The old prompt into the view's undo journal; a journal that does not
// record (undo off) is no failure.
int recordOld() {
  LongPromptUndoRec rec{};
  rec.subKind = kViewUndoLongPrompt;
  rec.kind = g_prompt.kind;
  if (g_prompt.kind == kLongPromptText) {
    const size_t n = std::strlen(g_prompt.text);
    std::memcpy(rec.text, g_prompt.text, n);
    rec.length = static_cast<uint16_t>(n);
  }
  const int e = UndoSaveBlock(kUndoKindView, &rec, sizeof rec);
  return e == msg::kUndoOff ? 0 : e;
}

void hideShown() {
  if (!(g_currentView.flags[1] & kView2PromptDrawn)) return;
  CaptionTextSet(kCaptionPromptClear, nullptr, 1);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2PromptDrawn);
}

void show() {
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2PromptDrawn);
  CaptionTextSet(kCaptionPromptShow, LongPromptText(), 1);
}

int setWith(uint8_t kind, uint16_t message, const char* text) {
  if (const int e = recordOld(); e != 0) return e;
  hideShown();
  g_prompt.kind = kind;
  g_prompt.message = message;
  g_prompt.text[0] = 0;
  if (kind == kLongPromptText && text != nullptr) {
    std::strncpy(g_prompt.text, text, kLongPromptTextMax);
    g_prompt.text[kLongPromptTextMax] = 0;
  }
  show();
  return 0;
}

void panelLinesSet(int lines) {
  g_currentView.panelLines = static_cast<int16_t>(lines);
  CurrentWindowRelayout(1);
}

// The kept position back into the panes that show a sheet, in pane order
// (as it was saved).
void positionPut(const ViewPosSaved& kept) {
  int slot = 0;
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
    const PaneRec& pane = g_currentView.panes[i];
    if (!(pane.flags & kPaneShowsSheet)) continue;
    SheetViewPos* p = PanePositionSelect(i);
    if (p != nullptr && CellAddrSheet(kept.topLeft[slot]) == static_cast<unsigned>(pane.sheet)) {
      p->leftColumn = static_cast<uint8_t>(CellAddrColumn(kept.topLeft[slot]));
      p->topRow = static_cast<uint16_t>(CellAddrRow(kept.topLeft[slot]));
      p->pointerColumn = static_cast<uint8_t>(CellAddrColumn(kept.pointer[slot]));
      p->pointerRow = static_cast<uint16_t>(CellAddrRow(kept.pointer[slot]));
    }
    ++slot;
  }
  if (kept.currentPane < kPaneCount && static_cast<int>(kept.currentPane) < g_currentView.paneCount)
    ViewCurrentPaneSet(&g_currentView, kept.currentPane);
}

}  // namespace

int LongPromptSet(const char* text) {
  if (text == nullptr) return LongPromptClear();
  return setWith(kLongPromptText, 0, text);
}

int LongPromptSetId(uint16_t message) { return setWith(kLongPromptMessage, message, nullptr); }

int LongPromptClear() {
  if (const int e = recordOld(); e != 0) return e;
  g_prompt.kind = kLongPromptNone;
  g_prompt.message = 0;
  g_prompt.text[0] = 0;
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2PromptDrawn);
  CaptionTextSet(kCaptionPromptClear, nullptr, 1);
  return 0;
}

uint8_t LongPromptKind() { return g_prompt.kind; }

const char* LongPromptText() {
  if (g_prompt.kind == kLongPromptMessage) return TextById(g_prompt.message);
  return g_prompt.text;
}

void LongPromptRefresh() {
  if (g_prompt.kind == kLongPromptNone) return;
  CaptionTextSet(kCaptionPromptShow, LongPromptText(), 1);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2PromptDrawn);
}

void LongPromptAreaOpen() {
  if (g_prompt.areaOpen) return;
  ViewPositionSave(&g_prompt.kept);
  const int chars = PanelWidth() > 0 ? PanelWidth() : kClassicColumns;
  g_prompt.areaOpen = true;
  KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() | kKeyModeLongPromptArea));
  const int lines = kLongPromptAreaChars / chars + kPanelLinesNormal;
  panelLinesSet(lines);
  // The character window grows so that the wrapped lines are seen (one
  // that is larger already, for a settings sheet, stays as it is).
  g_prompt.keptWindowLines = PanelLineCount();
  if (PanelLineCount() < lines) ClassicWindowResize(kClassicResizeLines, lines);
  PanelClear();
}

void LongPromptAreaClose() {
  if (!g_prompt.areaOpen) return;
  g_prompt.areaOpen = false;
  KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() & ~kKeyModeLongPromptArea));
  positionPut(g_prompt.kept);
  panelLinesSet(kPanelLinesNormal);
  if (PanelLineCount() != g_prompt.keptWindowLines)
    ClassicWindowResize(g_prompt.keptWindowLines == kClassicPanelLines ? kClassicResizeNormal : kClassicResizeLines,
                        g_prompt.keptWindowLines);
}

int LongPromptAreaIsOpen() { return g_prompt.areaOpen ? 1 : 0; }

void PanelClearEntry() { PanelClearFrom(0, kClassicPanelLines); }
