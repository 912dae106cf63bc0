// The redisplay task: the three display hooks run in a fixed order (control
// panel, sheet, status), each replaceable by whoever takes that part of the
// screen over, with a small stack per hook so the replaced routine comes
// back. Also the panel's redisplay level, the scroll bars of the current
// pane and the paint routine of worksheet windows.
#include <win/user.h>

#include <cstring>

#include "cellstore.h"
#include "changemap.h"
#include "dispwork.h"
#include "error.h"
#include "events.h"
#include "panellines.h"
#include "redisplay.h"
#include "sheetdisp.h"
#include "runloop.h"
#include "shell.h"
#include "statusbar.h"
#include "view.h"
#include "viewstate.h"

namespace {

constexpr uint16_t kEventPanelCompletion = 352;
constexpr uint16_t kEventSheetHook = 304;

// Routines displaced from one slot, newest last. The count can run past kHookStackDepth; saves
// beyond the depth have no entry in the array, so the count has to be checked against the depth
// before it is used as an index.
struct HookStack {
  uint16_t count = 0;
  DisplayHook saved[kHookStackDepth] = {};
};

// State shared by all the display routines here. The slot index is both the stack index and the
// running order: 0 panel, 1 sheet, 2 status. A null slot means that part is skipped in a pass, not
// that the default is used.
struct Hooks {
  DisplayHook slot[3] = {PanelHookDefault, SheetHookDefault, StatusHookDefault};
  HookStack stack[3];
  uint16_t touched = 0;
  PanelCompletionRoutine completion = PanelCompletion;
  uint16_t level = kLevelCellLine;
  // Handed out as a raw pointer by DisplayStateBytes, so code elsewhere can read and change these
  // bits between any two calls here.
  uint8_t state[4] = {};
  bool otherWindowsPainting = false;
} g_h;

// The level after a full panel refresh, by level.
constexpr uint16_t kLevelAfterRefresh[13] = {0, 1, 1, 3, 3, 1, 0, 7, 7, 7, 3, 7, 7};

// Gives -1 for a code that does not name exactly one hook, kHookAll included, so callers must test
// the result before indexing.
int SlotOf(uint16_t code) {
  switch (code) {
    case kHookPanel: return 0;
    case kHookSheet: return 1;
    case kHookStatus: return 2;
    default: return -1;
  }
}

bool PanelTaken() { return (g_h.state[1] & kState1PanelTaken) != 0; }
// Reads the current view, while PanelTaken reads state common to all windows. The answer can
// therefore change while WorksheetWindowPaint has another window's view swapped in.
bool DisplayFrozen() { return (g_currentView.flags[2] & kView3Frozen) != 0; }
// "Taken over without the bits 0x10 or 0x40": the panel's owner draws it.
bool PanelOwnedElsewhere() { return PanelTaken() && !(g_h.state[1] & (kState1NoMode | kState1StatusLine)); }

void Push(int stack, DisplayHook routine) {
  HookStack& s = g_h.stack[stack];
  // A fifth nested save is only counted: its pop leaves the slot alone.
  if (s.count < kHookStackDepth) s.saved[s.count] = routine;
  // Stops at 0xFFFF instead of wrapping to 0, which would make a deeply nested stack look empty.
  if (s.count < 0xFFFF) ++s.count;
}

// A status hook that only shows the pending deferred message.
uint32_t DeferredOnlyHook(uint32_t value) {
  DeferredMessageShow();
  return value;
}

}  // namespace

// ------------------------------------------------------------ the hooks

uint8_t* DisplayStateBytes() { return g_h.state; }

void HookSave(uint16_t code) {
  if (code == kHookAll) {
    Push(2, g_h.slot[1]);
    g_h.touched |= kHookStatus;
    return;
  }
  const int i = SlotOf(code);
  if (i < 0) return;
  Push(i, g_h.slot[i]);
  g_h.touched |= code;
}

// Undoes one save and returns the low 16 bits of the restored routine's address. It returns 0 and
// leaves the slot alone when the stack is empty or the matching save was too deep to be stored.
// With a depth of 4 and five saves, the first pop takes the count from 5 to 4 and restores
// nothing; the second takes it to 3 and restores saved[3].
uint16_t HookPop(uint16_t code) {
  const int i = code == kHookAll ? 1 : SlotOf(code);
  if (i < 0) return 0;
  g_h.touched |= static_cast<uint16_t>(1u << i);
  HookStack& s = g_h.stack[i];
  if (s.count == 0) return 0;
  --s.count;
  if (s.count >= kHookStackDepth) return 0;
  g_h.slot[i] = s.saved[s.count];
  s.saved[s.count] = nullptr;
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(g_h.slot[i]) & 0xFFFF);
}

DisplayHook DisplayHookGet(uint16_t code) {
  const int i = SlotOf(code);
  return i < 0 ? nullptr : g_h.slot[i];
}
int HookStackCount(uint16_t code) {
  const int i = SlotOf(code);
  return i < 0 ? 0 : g_h.stack[i].count;
}
uint16_t HookTouchedBits() { return g_h.touched; }

// Drops the saved routines too, so a later pop finds an empty stack and cannot bring back an older
// hook. The panel level and the state bytes keep their values.
void DisplayHooksInstallDefault() {
  g_h.slot[0] = PanelHookDefault;
  g_h.slot[1] = SheetHookDefault;
  g_h.slot[2] = StatusHookDefault;
  for (HookStack& s : g_h.stack) s = HookStack{};
  g_h.touched = 0;
  g_h.completion = PanelCompletion;
}

// Null is accepted: PanelHookDefault tests the routine before calling it.
void PanelCompletionSet(PanelCompletionRoutine routine) { g_h.completion = routine; }

// Puts a routine in a slot after saving the old one, to be undone by RedisplayHookRestore. Returns
// 0 when accepted, or a message number when the panel is taken or the display frozen. A code that
// matches no case changes no slot but still runs PanelResetRun.
uint32_t RedisplayHookSet(uint16_t code, DisplayHook routine) {
  switch (code & 0xFF) {
    case kHookPanel:
    case kHookStatus: {
      if (PanelTaken()) return kMsgHookPanelTaken;
      HookSave(code & 0xFF);
      g_h.slot[SlotOf(code & 0xFF)] = routine;
      break;
    }
    case kHookSheet:
      if (DisplayFrozen()) return kMsgHookFrozen;
      HookSave(kHookSheet);
      g_h.slot[1] = routine;
      break;
    case kHookAll:
      // Both refusals come before the first save, so a refused call leaves the slots and stacks as
      // they were.
      if (PanelTaken()) return kMsgHookPanelTaken;
      if (DisplayFrozen()) return kMsgHookFrozen;
      HookSave(kHookSheet);
      HookSave(kHookPanel);
      HookSave(kHookStatus);
      g_h.slot[1] = routine;
      // The new routine in the sheet slot stands for the whole screen; the null slots keep the
      // panel and status routines from drawing over it.
      g_h.slot[0] = g_h.slot[2] = nullptr;
      break;
    case kHookDeferredOnly:
      HookSave(kHookSheet);
      HookSave(kHookPanel);
      HookSave(kHookStatus);
      g_h.slot[0] = g_h.slot[1] = nullptr;
      g_h.slot[2] = DeferredOnlyHook;
      break;
    default:
      break;
  }
  PanelResetRun();
  return 0;
}

// Pops the hooks named in the flags, then looks at what came back in the slot to decide what needs
// redrawing. Parts are handled in the order panel, sheet, status, completion, and a later part
// overwrites the result of an earlier one.
uint32_t RedisplayHookRestore(uint16_t flags) {
  if (flags & kHookRestoreAll) flags |= kHookAll;
  uint32_t result = 0;
  if (flags & kHookPanel) {
    result = HookPop(kHookPanel);
    if (g_h.slot[0] == PanelHookDefault) {
      if (!PanelOwnedElsewhere())
        result = PanelRefreshAll();
      else if (PanelLineLevel() != 0)
        g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2PromptDrawn);
    } else if (g_h.slot[0] == nullptr && PanelTaken() && (g_h.state[1] & kState1StatusLine)) {
      result = PanelRefreshAll();
      LongPromptRefresh();
    }
  }
  if (flags & kHookSheet) {
    result = HookPop(kHookSheet);
    // Tested before ViewRedrawMark below can set the same bit, so this reacts to a redraw that was
    // already pending, not to one asked for by this call.
    if (g_h.state[1] & kState1Redraw) result = PanelRefreshAll();
    if (g_h.slot[1] == SheetHookDefault) {
      // Marks a redraw unless the display is frozen with kState1FrozenSheet clear. When that bit
      // is set, the redraw goes ahead even though the view is frozen.
      if (!(DisplayFrozen() && !(g_h.state[1] & kState1FrozenSheet))) {
        ViewRedrawMark();
        g_h.state[1] = static_cast<uint8_t>(g_h.state[1] & ~kState1FrozenSheet);
      }
    } else if (g_h.slot[1] == nullptr && DisplayFrozen() && (g_h.state[1] & kState1FrozenSheet)) {
      ViewRedrawMark();
      PaneRepaintNow();
      // Cleared after the repaint, so the bit is still set while PaneRepaintNow runs.
      g_h.state[1] = static_cast<uint8_t>(g_h.state[1] & ~kState1FrozenSheet);
    }
  }
  if (flags & kHookStatus) {
    result = HookPop(kHookStatus);
    if (g_h.slot[2] == StatusHookDefault) {
      if (!PanelOwnedElsewhere()) result = IndicatorRefreshAll();
    } else if (g_h.slot[2] == nullptr && PanelTaken() && (g_h.state[1] & kState1StatusLine)) {
      result = IndicatorRefreshAll();
      g_h.state[1] = static_cast<uint8_t>(g_h.state[1] & ~kState1StatusLine);
      PanelLinesClear(g_currentView.totalRows - 1);
    }
  }
  if (flags & kHookRestoreCompletion) {
    result = PanelRefreshAll();
    g_h.completion = PanelCompletion;
  }
  // PanelRefreshAll packs two levels into its result; the mask keeps the old one and drops the new
  // one in the high half.
  return result & 0xFFFF;
}

uint32_t PanelHookRun(uint32_t value) { return g_h.slot[0] ? g_h.slot[0](value) : value; }
void StatusHookRun() {
  if (g_h.slot[2]) g_h.slot[2](0);
}

// Runs the installed hooks with 0 and returns the answer of the last one that ran. Slots are read
// as the loop reaches them, so a hook that replaces a later one affects this same pass.
uint32_t ViewRedisplayHooks() {
  uint32_t answer = 0;
  for (int i = 0; i < 3; ++i)
    if (g_h.slot[i]) answer = g_h.slot[i](0);
  // Other windows follow only while the default sheet hook is in place. The flag stops a call made
  // from within their painting from starting a second round.
  if (g_h.slot[1] == SheetHookDefault && !g_h.otherWindowsPainting && SheetsChangedSinceRepaint()) {
    g_h.otherWindowsPainting = true;
    OtherWindowsRepaint();
    g_h.otherWindowsPainting = false;
  }
  return answer;
}

uint16_t ViewRedisplayNow() {
  ContextRedisplay();
  return static_cast<uint16_t>(ViewRedisplayHooks());
}

// ------------------------------------------------------------ the panel level

uint16_t RedisplayLevelGet() { return g_h.level; }
void RedisplayLevelSet(uint16_t level) { g_h.level = level; }

// Turns a "drawn" level back into its "to draw" level, so the next panel pass draws again. Nothing
// is drawn here. Level 4 becomes 3 and the result is 0x00030004: old level low, new level high.
// Levels of 13 and above lie outside the table and stay unchanged.
uint32_t PanelRefreshAll() {
  const uint16_t old = g_h.level;
  g_h.state[2] |= kState2ClearPanel;
  if (g_h.level < 13) g_h.level = kLevelAfterRefresh[g_h.level];
  PanelLinesMarkAll(PanelLineLevel());
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1PanelCellLine);
  return old | (static_cast<uint32_t>(g_h.level) << 16);
}

void ViewUpdateLevelReset() {
  if (g_h.level != kLevelCellLineDrawn) g_h.level = kLevelCellLine;
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2PromptDrawn);
}

// Sets two marks: one common to all windows, one in the current view. When another window is
// meant, its view must be swapped in first.
void ViewRedrawMark() {
  g_h.state[1] |= kState1Redraw;
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3Changed);
}

uint32_t PanelHookDefault(uint32_t value) {
  if (!(g_currentView.flags[1] & kView2PromptDrawn) &&
      (g_h.level == kLevelCellLine || g_h.level == kLevelCellLineDrawn))
    PanelContentsRun();
  // The clear asked for by PanelRefreshAll is done once, before the mode indicator, cell line and
  // completion routine write, or it would wipe out their output.
  if (g_h.state[2] & kState2ClearPanel) {
    PanelLinesClear(0);
    ClassicPanelModeForget();
    g_h.state[2] = static_cast<uint8_t>(g_h.state[2] & ~kState2ClearPanel);
  }
  if (!(g_h.state[1] & kState1NoMode)) {
    ModeIndicatorShow();
    PanelCellLineWrite(0x80);
  }
  if (g_h.completion) g_h.completion();
  return value;
}

// Draws what the level calls for, then moves to a level that draws nothing, so repeated passes do
// not redraw. Level 3 clears, draws and becomes 4; a refresh turns 4 back into 3. Levels 10 and 12
// draw the same as 3 and 7 but without clearing first.
void PanelCompletion() {
  // The event gets the address of the level, so a handler can change it before the switch reads
  // it. A nonzero answer skips the drawing and leaves the level to the handler.
  if (RaiseEvent(kEventPanelCompletion, &g_h.level) != 0) return;
  switch (g_h.level) {
    case 0:
      PanelLinesClear(0);
      g_h.level = kLevelCellLineDrawn;
      break;
    case kLevelMenuToDraw:
      PanelMenuDraw(0);
      g_h.level = kLevelMenuDrawn;
      break;
    case 2:
      PanelMenuDraw(1);
      g_h.level = kLevelMenuDrawn;
      break;
    case 3:
      PanelLinesClear(0);
      PanelLinesDraw();
      g_h.level = 4;
      break;
    case 10:
      PanelLinesDraw();
      g_h.level = 4;
      break;
    case 7:
      PanelLinesClear(0);
      PanelLinesDraw();
      ChoiceListPageDraw();
      g_h.level = 8;
      break;
    case 12:
      PanelLinesDraw();
      ChoiceListPageDraw();
      g_h.level = 8;
      break;
    case 9:
      PanelLinesDraw();
      ChoiceListCurrentShow();
      g_h.level = 8;
      break;
    default:
      break;
  }
}

// A nonzero event answer replaces both the scroll bar update and the painting. The handler is
// given the address of the value, so it can also change what the painter receives.
uint32_t SheetHookDefault(uint32_t value) {
  const int answer = RaiseEvent(kEventSheetHook, &value);
  if (answer != 0) return static_cast<uint32_t>(answer);
  ScrollBarsUpdate();
  return SheetPainterPass(value);
}

uint32_t StatusHookDefault(uint32_t value) {
  DeferredMessageShow();
  IndicatorsCommit();
  if (TonePendingTake()) ToneSound(kToneError);
  return value;
}

// ------------------------------------------------------------ scroll bars

int ScrollPosColumns(int left, int last) {
  if (last < 7) {
    if (left < 7) return 0;
    if (left / 7 > 5) return 256;
    return left * 256 / 35;
  }
  // Here last is at least 7, so the division cannot be by zero; an empty sheet takes the branch
  // above. With left 25 and last 100 the position is 64. A pane scrolled past the last column sits
  // at 256.
  return left <= last ? left * 256 / last : 256;
}

int ScrollPosRows(int top, int last) {
  if (last < 20) {
    if (top < 20) return 0;
    if (top / 20 < 6) return top * 8192 / 100;
    return 8192;
  }
  // Same scheme on a scale of 8192: top 50 with last 200 gives 2048, and a top row past the last
  // gives 8192.
  return top <= last ? static_cast<int>(static_cast<int32_t>(top) * 8192 / last) : 8192;
}

void ScrollBarsUpdate() {
  if (DisplayFrozen()) return;
  SheetViewPos* p = CurrentPositionSelect();
  if (!p) return;
  WindowViewRec& v = g_currentView;
  if (!(p->posFlags & (kPosPointerMoved | kPosScrollBars)) && v.hScrollKept == -1 && v.vScrollKept == -1) return;
  const int k = PaneLayoutKind();
  const int pane = CurrentPaneIndex();
  const PaneRec& pr = v.panes[ViewCurrentPaneIndex(&v)];
  WindowRec* w = CurrentWorksheetWindow();
  const SheetWindowChildren* c = w ? w->children : nullptr;
  uint16_t lastColumn = 0;
  int lastRow = 0;
  const int sheet = CurrentSheet();
  if (sheet >= 0 && sheet < kSheetCount) {
    const uint16_t row = CellSheetHighestRow(static_cast<unsigned>(sheet), &lastColumn);
    // 0xFFFF is taken as "no row" and, below, "no column". Both become 0, which selects the
    // short-sheet formulas.
    lastRow = row == 0xFFFF ? 0 : row;
    if (lastColumn == 0xFFFF) lastColumn = 0;
  }
  // The hint flag lets the vertical bar be skipped, unless kPosScrollBars is set or the kept
  // position is -1. A position computed from a nonnegative row is never -1, so that value also
  // gets past the comparison below and sends a request.
  if (!((pr.flags & kPaneHintC) && !(p->posFlags & kPosScrollBars) && v.vScrollKept != -1)) {
    // Vertical bars are numbered 3 and 4, horizontal ones 0 and 1. The second of a pair is used
    // for a nonzero pane, in layout kind 1 for vertical and kind 2 for horizontal. Hence the 3
    // taken off to index vbar.
    const int bar = k == 1 && pane != 0 ? 4 : 3;
    const int pos = ScrollPosRows(p->topRow, lastRow);
    if (pos != v.vScrollKept) {
      v.vScrollKept = static_cast<int16_t>(pos);
      ScrollBarRequest rq{static_cast<WORD>(bar), c ? c->vbar[bar - 3] : HWND(0xFFFF), 8192, static_cast<WORD>(pos)};
      UiService(8, 0, &rq);
    }
  }
  if (!((pr.flags & kPaneHintB) && !(p->posFlags & kPosScrollBars) && v.hScrollKept != -1)) {
    const int bar = k == 2 && pane != 0 ? 1 : 0;
    const int pos = ScrollPosColumns(p->leftColumn, lastColumn);
    if (pos != v.hScrollKept) {
      v.hScrollKept = static_cast<int16_t>(pos);
      ScrollBarRequest rq{static_cast<WORD>(bar), c ? c->hbar[bar] : HWND(0xFFFF), 256, static_cast<WORD>(pos)};
      UiService(8, 0, &rq);
    }
  }
  p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosScrollBars);
}

// ------------------------------------------------------------ window paint

namespace {
bool g_paintingMark = false;
}

// Paints one worksheet window. For an inactive one, its view is copied into g_currentView and the
// window selected, then both are put back, because the painting code works on the current view.
// Returns 0 whether or not anything was painted.
int WorksheetWindowPaint(WindowRec* record) {
  auto* part = static_cast<WindowViewPart*>(WindowServiceViewPart(record));
  if (!part || *part->kind != kWindowWorksheet || !part->view) return 0;
  auto* own = static_cast<WorksheetViewRecord*>(part->view);
  WindowRec* active = CurrentWorksheetWindow();
  const bool inactive = record != active;
  WindowViewRec saved;
  if (inactive) {
    std::memcpy(&saved, &g_currentView, sizeof saved);
    std::memcpy(&g_currentView, &own->view, sizeof g_currentView);
    WindowServiceSelect(record, 0);
  }
  g_paintingMark = true;
  // Must follow the swap, so that the changed flag lands in the view of the window being painted.
  ViewRedrawMark();
  // No message pump may run in here: the current view is another window's.
  const int errors = ErrorCount();
  // The active window is painted by whatever shows the sheet now (nothing
  // while that part of the screen is taken over); an inactive one by the
  // sheet painter itself.
  if (inactive)
    WindowPaintInactive(record);
  else if (g_h.slot[1])
    g_h.slot[1](0);
  // An error raised while painting shows as a changed count; the pointer and panel steps that
  // follow are then left out.
  const bool clean = ErrorCount() == errors;
  if (!inactive && clean) {
    PointerBoxesErase();
    PanelContentsRun();
  }
  g_paintingMark = false;
  if (inactive) {
    // Changes made to the view during painting are stored in its own record before the active view
    // overwrites g_currentView; in the other order they would be lost.
    std::memcpy(&own->view, &g_currentView, sizeof g_currentView);
    std::memcpy(&g_currentView, &saved, sizeof g_currentView);
    if (active) WindowServiceSelect(active, 0);
    // The commands that follow work with the active window's formats.
    WorkSheetOfCurrentView();
    if (clean) PointerDisplayRestore();
  }
  return 0;
}

int WorksheetWindowPainting() { return g_paintingMark ? 1 : 0; }

int WindowPaintInactive(WindowRec*) {
  // The window is selected and its view swapped in by the caller; its
  // selection head is its own view record's. The sheet painter runs as the
  // sheet hook for the duration, whatever took the active window's sheet.
  DisplayMetricsRead();
  const DisplayHook kept = g_h.slot[1];
  // Set directly, without HookSave, so the stacks and touched bits are unaffected and a taken
  // panel or frozen display cannot refuse it. Calling the painter itself also bypasses the sheet
  // event and the scroll bar update of SheetHookDefault.
  g_h.slot[1] = SheetPainterPass;
  const uint32_t r = g_h.slot[1](0);
  g_h.slot[1] = kept;
  return static_cast<int>(r & 0xFFFF);
}

void OtherWindowsRepaint() {
  // Which sheets changed is not kept per sheet for the windows: every
  // inactive worksheet window is painted, each with its own view.
  WindowRec* active = CurrentWorksheetWindow();
  // The next record is looked up from r after r has been painted, so painting must not remove r
  // from the list. Minimized windows are passed over; a record without a window handle is still
  // painted.
  for (WindowRec* r = WindowServiceNext(nullptr); r; r = WindowServiceNext(r))
    if (r != active && r->kind == kWindowWorksheet && r->view && !(r->window && IsIconic(r->window)))
      WorksheetWindowPaint(r);
}
