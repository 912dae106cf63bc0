// The started program takes keys from the screen: its start-up makes the
// window contexts, the first worksheet window is bound to the worksheet
// context, keys typed into that window go through the context's key
// dispatcher to the command engine, and closing the frame ends the program
// through the orderly exit.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <gtest/gtest.h>

#include <win/user.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "contexts.h"
#include "events.h"
#include "keyboard.h"
#include "pool.h"
#include "runloop.h"
#include "shell_fixture.h"
#include "wincontext.h"

void WiringInstall();

namespace {

constexpr uint16_t kEventReadyKey = 345;
// Shift+Home has no taker at ready but the engine's ready-key node (F4
// begins a point-mode entry in the edit line).
constexpr uint32_t kKeyShiftHome = 6249;

// The keys that reached the engine's ready-key routine (event 345, which a
// hook may take: this one takes every key it is shown).
std::vector<uint32_t> g_readyKeys;

int WatchReadyKeys(EventRecord* record) {
  if (record->block->event != kEventReadyKey || record->block->phase != 0) return 0;
  g_readyKeys.push_back(*static_cast<const uint32_t*>(record->args));
  return 1;
}


void Tap(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
  ShellSettle();
}

void TapShifted(BYTE vk) {
  UserInjectKey(VK_SHIFT, TRUE);
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
  UserInjectKey(VK_SHIFT, FALSE);
  ShellSettle();
}


TEST(shell_wiring_keys, KeysReachTheEngineThroughTheWorksheetContextAndTheFrameClosesTheProgram) {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);

  {
    SCOPED_TRACE("the main contexts and the frame's menu");
    FrameRecord* f = FrameRec();
    ASSERT_NE(f->main[kMainWorksheet], nullptr);
    EXPECT_EQ(f->main[kMainWorksheet]->contextId, kContextWorksheet);
    EXPECT_EQ(f->defaultContext, f->main[kMainWorksheet]);
    ASSERT_NE(f->main[kMainChart], nullptr);
    EXPECT_EQ(f->main[kMainChart]->contextId, kContextChart);
    ASSERT_NE(f->main[kMainDrawing], nullptr);
    EXPECT_EQ(f->main[kMainDrawing]->contextId, kContextDrawing);
    ASSERT_NE(f->main[kMainDataQuery], nullptr);
    EXPECT_EQ(f->main[kMainDataQuery]->contextId, kContextDataQuery);
    EXPECT_EQ(f->frame, g_frameHandles.frame);
    EXPECT_EQ(f->currentMenu, GetMenu(g_frameHandles.frame));
    EXPECT_NE(f->currentMenu, HMENU(0));
  }

  ShellSettle();
  const HWND sheet = ShellActiveSheet();
  ASSERT_NE(sheet, HWND(0));
  {
    SCOPED_TRACE("the first worksheet window stands in the worksheet context, the interface has the keys");
    ZCO_TOOLINST* active = ContextCurrent();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->window, sheet);
    ASSERT_NE(active->own, nullptr);
    EXPECT_EQ(active->own->contextId, kContextWorksheet);
    ASSERT_NE(active->inEffect->currentElement, nullptr);
    EXPECT_EQ(active->inEffect->currentElement->classNumber, kClassKeys);
    EXPECT_EQ(ContextDialogActive(), 1);
    EXPECT_EQ(EngineExitWord(), 1);
  }

  // WIRING_CAPTURE=<folder> keeps a picture of the started frame for a look.
  if (const char* dir = std::getenv("WIRING_CAPTURE"))
    UserCaptureWindowPng(g_frameHandles.frame, (std::string(dir) + "/frame.png").c_str());

  {
    SCOPED_TRACE("a key the dispatcher has no taker for reaches the engine's ready keys");
    const HookDispatcher previous = HookDispatcherSet(WatchReadyKeys);
    ASSERT_EQ(HookBitsOr(kEventReadyKey, 2), 1);
    g_readyKeys.clear();
    SetActiveWindow(g_frameHandles.frame);
    SetFocus(sheet);
    TapShifted(VK_HOME);
    EXPECT_EQ(g_readyKeys, (std::vector<uint32_t>{kKeyShiftHome}));
    // The engine is back at ready and has given the keys to the interface.
    EXPECT_EQ(EngineExitWord(), 1);
    EXPECT_EQ(PendingKey(), 0u);
    EXPECT_EQ(ContextCurrent()->inEffect->currentElement->classNumber, kClassKeys);
    // Once more: the same key is taken again, not kept back as one already seen.
    TapShifted(VK_HOME);
    EXPECT_EQ(g_readyKeys, (std::vector<uint32_t>{kKeyShiftHome, kKeyShiftHome}));
    // F2 opens the edit line on the (empty) cell; Esc on its empty text
    // abandons the entry and the keys are the dispatcher's again.
    Tap(VK_F2);
    EXPECT_EQ(EditLineWord(), 1);
    Tap(VK_ESCAPE);
    EXPECT_EQ(EditLineWord(), 0);
    EXPECT_EQ(PendingKey(), 0u);
    EXPECT_EQ(EngineExitWord(), 1);
    TapShifted(VK_HOME);
    EXPECT_EQ(g_readyKeys, (std::vector<uint32_t>{kKeyShiftHome, kKeyShiftHome, kKeyShiftHome}));
    HookBitsClear(kEventReadyKey, 2);
    HookDispatcherSet(previous);
  }

  {
    SCOPED_TRACE("closing the frame ends the program through the orderly exit");
    PostMessage(g_frameHandles.frame, WM_CLOSE, 0, 0);
    int code = -1;
    try {
      ShellSettle();
    } catch (const ShellExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_frameHandles.frame, HWND(0));
    for (WindowContext* c : FrameRec()->main) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_TRUE(ShellBoxesBeyondStartupTools().empty()) << ShellBoxesBeyondStartupTools()[0].text;
  }
}

}  // namespace
