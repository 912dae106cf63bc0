// The display layer's switches of the window layer's display hooks (the
// panel display off and on, a hook replaced once, the full-screen routine),
// and the layer's start-up and reset.
#include "displayer.h"

#include <algorithm>

#include "attrstore.h"
#include "devops.h"
#include "fonttable.h"
#include "fmtutil.h"
#include "shell.h"
#include "dispdefaults.h"
#include "dispsvc.h"
#include "longprompt.h"
#include "redisplay.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

uint8_t g_panel = 0;
uint8_t g_promptState = 0;
constexpr uint8_t kPromptStateCleared = 255;
int g_replacedSlot = 0;  // 0: no replacement in force
bool g_ready = false;
SheetPainter g_painter = SheetPainterPass;
SheetMouseHandler g_mouseHandler = nullptr;
PanelCellSize g_panelCell{8, 16};

// The classic panel's character cell, as the panel's window has it now.
void PanelCellSizeSave() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  if (s && s->cellWidth > 0 && s->cellHeight > 0) g_panelCell = PanelCellSize{s->cellWidth, s->cellHeight};
}

bool defaultPanelHooks() {
  return DisplayHookGet(kHookPanel) == PanelHookDefault && DisplayHookGet(kHookStatus) == StatusHookDefault;
}

}  // namespace

void PanelDisplayOff(int clearPrompt) {
  if (!defaultPanelHooks()) return;
  if (!(g_panel & kPanelOff)) {
    ViewRedisplayNow();
    if (RedisplayHookSet(kHookStatus, nullptr) != 0) return;
    if (RedisplayHookSet(kHookPanel, nullptr) != 0) {
      RedisplayHookRestore(kHookStatus);
      return;
    }
    g_panel |= kPanelOff;
  }
  if (clearPrompt) {
    LongPromptClear();
    g_promptState = kPromptStateCleared;
    g_panel |= kPanelPromptCleared;
  }
}

void PanelDisplayOn() {
  if (!(g_panel & kPanelOff)) return;
  RedisplayHookRestore(kHookPanel | kHookStatus);
  g_panel &= uint8_t(~(kPanelOff | kPanelPromptCleared));
}

int PanelDisplayOffGet() { return (g_panel & kPanelOff) ? 1 : 0; }
int DisplayFrozenGet() { return (g_currentView.flags[2] & kView3Frozen) ? 1 : 0; }
uint8_t PanelFlags() { return g_panel; }
uint8_t PanelPromptState() { return g_promptState; }

void RedisplayHookOff(uint16_t slot) { RedisplayHookSet(slot, nullptr); }

int HookReplaceOnce(uint16_t slot, LayerHook routine) {
  if (g_replacedSlot) return kMsgHookInForce;
  uint32_t r = RedisplayHookSet(slot, routine);
  if (r) return int(r);
  g_replacedSlot = slot;
  return 0;
}

void HookReplaceEnd() {
  if (!g_replacedSlot) return;
  RedisplayHookRestore(uint16_t(g_replacedSlot));
  g_replacedSlot = 0;
}

int HookEmptyTest(int kind) {
  switch (kind) {
    case 1: return DisplayHookGet(kHookPanel) == nullptr ? 1 : 0;
    case 2:
    case 7: return DisplayHookGet(kHookSheet) == nullptr ? 1 : 0;
    case 4: return DisplayHookGet(kHookStatus) == nullptr ? 1 : 0;
    default: return 0;
  }
}

int FullScreenRoutineSet(LayerHook routine) {
  uint32_t r = RedisplayHookSet(kHookAll, routine);
  if (r) return int(r);
  if (g_panel & kPanelOff) g_panel |= kPanelOffSaved;
  if (DisplayFrozenGet()) g_panel |= kPanelFrozenSaved;
  return 0;
}

void ScreenResetHook(uint16_t flags) {
  RedisplayHookRestore(flags);
  if (flags & kHookSheet) g_panel &= uint8_t(~(kPanelOffSaved | kPanelFrozenSaved));
}

SheetPainter LayerPainter() { return g_painter; }
void LayerPainterSet(SheetPainter painter) { g_painter = painter ? painter : SheetPainterPass; }

void PainterResetError(uint16_t message) {
  // A painter that failed is not run again: the sheets are painted the
  // default way from the next redisplay on.
  g_painter = SheetPainterPass;
  ErrorTextShow(message, nullptr);
}

// The default font's row heights, measured on the current device: the
// height and the height less the font's descent, in points; the store's
// own 14 and 11 stay when the font cannot be measured.
void defaultRowHeightsSet() {
  constexpr int kDefaultFont = 0;
  if (FontRecordById(kDefaultFont) == nullptr) return;
  FontInfo info{};
  info.number = kDefaultFont;
  FontInfoFill(&info);
  if (info.lineSpacing <= 0 || (info.ascent == 0 && info.descent == 0)) return;
  const int dpi = Device().dpiY > 0 ? Device().dpiY : 96;
  const int descent = MulDivRound(info.descent, 72, dpi);
  AttrDefaultHeightsSet(static_cast<uint16_t>(info.lineSpacing),
                        static_cast<uint16_t>(std::max(0, info.lineSpacing - descent)));
}

int DisplayLayerOpen(void* outputRecord) {
  DisplayOutputRecordSet(outputRecord);
  PanelCellSizeSave();
  g_painter = SheetPainterPass;
  g_mouseHandler = SheetMouseEvent;
  // The display's set-up ran at the program's start; here it only counts.
  if (DisplayStartUp() == 0) {
    SystemColoursTake();
    ColourDefaultsFix();
    DisplayRequest rq{};
    rq.kind = 4;
    rq.event = kViewEventStartUp;
    if (DisplayRequestRun(&rq) == 0) {
      g_ready = true;
      PaneLayoutCompute(g_currentView.currentPane + 1);
      defaultRowHeightsSet();
    }
  }
  DisplayRefreshRequest();
  return 0;
}

void DisplayLayerReset() {
  if (!g_ready) return;
  g_painter = SheetPainterPass;
  g_mouseHandler = nullptr;
  g_panel = 0;
  g_promptState = 0;
  LayerSuppressSet(0);
  KeyQueueClear();
  LayerMenuEnd();
  SecondHookSet(nullptr);
  PickStateReset();
  DisplayRefreshRequest();
}

int DisplayLayerReady() { return g_ready ? 1 : 0; }
SheetMouseHandler LayerMouseHandler() { return g_mouseHandler; }
PanelCellSize LayerPanelCellSize() { return g_panelCell; }

