// The redisplay task's hooks and their save stacks, the panel's redisplay
// level, the mode indicator's busy sections, the indicator codes told to the
// status bar, the scroll-bar thumbs and the paint of an inactive window.
#include <gtest/gtest.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "dispwork.h"
#include "redisplay.h"
#include "statusbar.h"
#include "view_fixture.h"

namespace {

std::vector<std::string> g_ran;
std::vector<int> g_busy;
struct Told {
  uint16_t code;
  int on, force;
  uint16_t bits;
  // The defaulted comparison lets whole lists be compared, so the order and number of the tellings
  // are checked as well as their fields.
  bool operator==(const Told&) const = default;
};
std::vector<Told> g_told;

// Answers its argument plus one, which shows that the value was passed in: 40 comes back as 41.
// The other two ignore their argument and answer fixed, different numbers, so a result tells which
// routine ran last.
uint32_t PanelA(uint32_t v) {
  g_ran.push_back("panel");
  return v + 1;
}
uint32_t SheetA(uint32_t) {
  g_ran.push_back("sheet");
  return 2;
}
uint32_t StatusA(uint32_t) {
  g_ran.push_back("status");
  return 3;
}

}  // namespace

// The icon palettes and the status bar as the test sees them.
void Busy_(int state) { g_busy.push_back(state); }
void Told_(uint16_t code, int on, int force, uint16_t bits) { g_told.push_back({code, on, force, bits}); }

// Hooks, state bytes and the busy count are process-wide and outlive a test, so both ends of the
// fixture put them back.
class Redisplay : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    DisplayHooksInstallDefault();
    std::memset(DisplayStateBytes(), 0, 4);
    // The frozen bit lives in the current view, not in the four state bytes, so the memset above
    // does not reach it.
    g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3Frozen);
    g_ran.clear();
    g_busy.clear();
    g_told.clear();
    StatusIndicatorWatchSet(&Told_);
    IconPaletteBusyWatchSet(&Busy_);
  }
  void TearDown() override {
    // The watches come off before the loop below closes busy sections left open, so those leaves
    // are not recorded.
    StatusIndicatorWatchSet(nullptr);
    IconPaletteBusyWatchSet(nullptr);
    DisplayHooksInstallDefault();
    std::memset(DisplayStateBytes(), 0, 4);
    while (ModeBusyCount() != 0) ModeIndicatorSet(kModeLeaveBusy);
    ViewProgram::TearDown();
  }
  static void Frozen(bool on) {
    g_currentView.flags[2] = static_cast<uint8_t>(on ? g_currentView.flags[2] | kView3Frozen : g_currentView.flags[2] & ~kView3Frozen);
  }
  static void PanelTaken(bool on) {
    uint8_t& b = DisplayStateBytes()[1];
    b = static_cast<uint8_t>(on ? b | kState1PanelTaken : b & ~kState1PanelTaken);
  }
};

// A refused code must leave all three slots alone. A taken panel refuses codes 1, 4 and 7, and a
// frozen view refuses 2 and 7; when both hold, 7 answers with the panel's message. Code 7 puts the
// routine in the sheet slot and empties the other two. Code 3 is not 1 and 2 combined: it answers
// 0 and changes nothing.
TEST_F(Redisplay, HookCodesReplaceTheirSlotsOrAreRefused) {
  struct Case {
    uint16_t code;
    bool taken, frozen;
    uint32_t answer;
    DisplayHook panel, sheet, status;
  } cases[] = {
      {1, false, false, 0, PanelA, SheetHookDefault, StatusHookDefault},
      {1, true, false, kMsgHookPanelTaken, PanelHookDefault, SheetHookDefault, StatusHookDefault},
      {1, false, true, 0, PanelA, SheetHookDefault, StatusHookDefault},
      {2, false, false, 0, PanelHookDefault, PanelA, StatusHookDefault},
      {2, true, false, 0, PanelHookDefault, PanelA, StatusHookDefault},
      {2, false, true, kMsgHookFrozen, PanelHookDefault, SheetHookDefault, StatusHookDefault},
      {4, false, false, 0, PanelHookDefault, SheetHookDefault, PanelA},
      {4, true, false, kMsgHookPanelTaken, PanelHookDefault, SheetHookDefault, StatusHookDefault},
      {7, false, false, 0, nullptr, PanelA, nullptr},
      {7, true, true, kMsgHookPanelTaken, PanelHookDefault, SheetHookDefault, StatusHookDefault},
      {7, false, true, kMsgHookFrozen, PanelHookDefault, SheetHookDefault, StatusHookDefault},
      {0x107, false, false, 0, nullptr, PanelA, nullptr},   // the low byte counts
      {3, false, false, 0, PanelHookDefault, SheetHookDefault, StatusHookDefault},
  };
  for (const Case& c : cases) {
    // Starting again from the defaults keeps one case's routines out of the next case's
    // expectations.
    DisplayHooksInstallDefault();
    PanelTaken(c.taken);
    Frozen(c.frozen);
    EXPECT_EQ(RedisplayHookSet(c.code, PanelA), c.answer) << c.code;
    EXPECT_EQ(DisplayHookGet(kHookPanel), c.panel) << c.code;
    EXPECT_EQ(DisplayHookGet(kHookSheet), c.sheet) << c.code;
    EXPECT_EQ(DisplayHookGet(kHookStatus), c.status) << c.code;
  }
  PanelTaken(false);
  // The fixture's teardown does not clear the frozen bit, so it is cleared here.
  Frozen(false);
}

TEST_F(Redisplay, CodeSixteenLeavesOnlyTheDeferredMessage) {
  // No routine is passed because this code brings its own for the status slot and empties the
  // other two.
  ASSERT_EQ(RedisplayHookSet(kHookDeferredOnly, nullptr), 0u);
  EXPECT_EQ(DisplayHookGet(kHookPanel), nullptr);
  EXPECT_EQ(DisplayHookGet(kHookSheet), nullptr);
  ASSERT_NE(DisplayHookGet(kHookStatus), nullptr);
  EXPECT_NE(DisplayHookGet(kHookStatus), StatusHookDefault);
  // Slots that become empty are saved too, which is why one restore of all can bring back the
  // three defaults.
  for (uint16_t code : {kHookPanel, kHookSheet, kHookStatus}) EXPECT_EQ(HookStackCount(code), 1) << code;
  RedisplayHookRestore(kHookRestoreAll);
  EXPECT_EQ(DisplayHookGet(kHookPanel), PanelHookDefault);
  EXPECT_EQ(DisplayHookGet(kHookSheet), SheetHookDefault);
  EXPECT_EQ(DisplayHookGet(kHookStatus), StatusHookDefault);
}

TEST_F(Redisplay, RestoreAllPopsEveryStackAndAnEmptyStackChangesNothing) {
  ASSERT_EQ(RedisplayHookSet(kHookPanel, PanelA), 0u);
  ASSERT_EQ(RedisplayHookSet(kHookSheet, SheetA), 0u);
  ASSERT_EQ(RedisplayHookSet(kHookStatus, StatusA), 0u);
  RedisplayHookRestore(kHookRestoreAll);
  EXPECT_EQ(DisplayHookGet(kHookPanel), PanelHookDefault);
  EXPECT_EQ(DisplayHookGet(kHookSheet), SheetHookDefault);
  EXPECT_EQ(DisplayHookGet(kHookStatus), StatusHookDefault);
  for (uint16_t code : {kHookPanel, kHookSheet, kHookStatus}) EXPECT_EQ(HookStackCount(code), 0) << code;
  // Nothing saved: the slots stay as they are.
  ASSERT_EQ(RedisplayHookSet(kHookSheet, SheetA), 0u);
  RedisplayHookRestore(kHookSheet);
  RedisplayHookRestore(kHookSheet);
  EXPECT_EQ(DisplayHookGet(kHookSheet), SheetHookDefault);
  // An empty stack makes the pop answer 0 and leave the slot untouched.
  EXPECT_EQ(HookPop(kHookPanel), 0);
  EXPECT_EQ(DisplayHookGet(kHookPanel), PanelHookDefault);
}

// Each set saves the routine it replaces, and the stack keeps four: the default, PanelA, SheetA
// and StatusA. The fifth set should save PanelA, but only the count rises to 5. The first restore
// therefore lowers the count and leaves SheetA in place; the second brings back StatusA.
TEST_F(Redisplay, AFifthNestedSaveIsOnlyCounted) {
  const DisplayHook routines[] = {PanelA, SheetA, StatusA, PanelA, SheetA};
  for (DisplayHook r : routines) ASSERT_EQ(RedisplayHookSet(kHookSheet, r), 0u);
  EXPECT_EQ(HookStackCount(kHookSheet), 5);
  RedisplayHookRestore(kHookSheet);   // the fifth: nothing kept for it
  EXPECT_EQ(DisplayHookGet(kHookSheet), SheetA);
  RedisplayHookRestore(kHookSheet);
  EXPECT_EQ(DisplayHookGet(kHookSheet), StatusA);
  // These bring back SheetA, PanelA and finally the default.
  for (int i = 0; i < 3; ++i) RedisplayHookRestore(kHookSheet);
  EXPECT_EQ(DisplayHookGet(kHookSheet), SheetHookDefault);
}

TEST_F(Redisplay, TheHooksRunPanelSheetStatusAndAnswerTheLast) {
  // The slots are filled in the reverse of the running order, so the recorded order can only come
  // from the slots themselves.
  ASSERT_EQ(RedisplayHookSet(kHookStatus, StatusA), 0u);
  ASSERT_EQ(RedisplayHookSet(kHookSheet, SheetA), 0u);
  ASSERT_EQ(RedisplayHookSet(kHookPanel, PanelA), 0u);
  EXPECT_EQ(ViewRedisplayHooks(), 3u);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"panel", "sheet", "status"}));
  g_ran.clear();
  ASSERT_EQ(RedisplayHookSet(kHookStatus, nullptr), 0u);
  // An empty status slot is skipped, and the answer is then the sheet routine's 2.
  EXPECT_EQ(ViewRedisplayHooks(), 2u);
  EXPECT_EQ(PanelHookRun(40), 41u);
  RedisplayHookSet(kHookPanel, nullptr);
  // With no panel routine the value passed in comes back unchanged.
  EXPECT_EQ(PanelHookRun(40), 40u);
}

TEST_F(Redisplay, AFullPanelRefreshMapsTheLevel) {
  // Indexed by the old level. Levels 4, 5, 6 and 8 go back to 3, 1, 0 and 7, undoing what
  // PanelCompletion does to those levels.
  const uint16_t after[13] = {0, 1, 1, 3, 3, 1, 0, 7, 7, 7, 3, 7, 7};
  for (uint16_t level = 0; level < 13; ++level) {
    RedisplayLevelSet(level);
    // Cleared in each round, so the clear-panel bit found below was set by this call.
    DisplayStateBytes()[2] = 0;
    const uint32_t pair = PanelRefreshAll();
    // The answer packs both levels, the old one in the low 16 bits and the new one in the high 16:
    // level 4 gives 0x00030004.
    EXPECT_EQ(pair & 0xFFFF, level);
    EXPECT_EQ(pair >> 16, after[level]) << level;
    EXPECT_EQ(RedisplayLevelGet(), after[level]);
    EXPECT_TRUE(DisplayStateBytes()[2] & kState2ClearPanel);
  }
  // The reset keeps level 6 but takes 3 down to 0.
  RedisplayLevelSet(6);
  ViewUpdateLevelReset();
  EXPECT_EQ(RedisplayLevelGet(), 6);
  RedisplayLevelSet(3);
  ViewUpdateLevelReset();
  EXPECT_EQ(RedisplayLevelGet(), 0);
}

TEST_F(Redisplay, TheCompletionMovesDrawingLevelsToTheirDrawnValues) {
  // Levels 4 and 11 have no further value to move to and stay. The rest end at 4, 5, 6 or 8; for
  // example 3 becomes 4, which a full refresh turns back into 3.
  const struct {
    uint16_t from, to;
  } cases[] = {{0, 6}, {1, 5}, {2, 5}, {3, 4}, {10, 4}, {7, 8}, {12, 8}, {9, 8}, {4, 4}, {11, 11}};
  for (const auto& c : cases) {
    RedisplayLevelSet(c.from);
    PanelCompletion();
    EXPECT_EQ(RedisplayLevelGet(), c.to) << c.from;
  }
}

TEST_F(Redisplay, BusySectionsNestAndOnlyTheOutermostTellsThePalette) {
  ModeIndicatorSet(kModeEnterBusy);
  ModeIndicatorSet(kModeEnterBusy);
  ModeIndicatorSet(kModeLeaveBusy);
  EXPECT_EQ(ModeBusyCount(), 1);
  // The second enter and the inner leave add nothing here; the palette hears only the change from
  // 0 to 1 and, below, from 1 to 0.
  EXPECT_EQ(g_busy, (std::vector<int>{1}));
  ModeIndicatorSet(kModeLeaveBusy);
  EXPECT_EQ(ModeBusyCount(), 0);
  EXPECT_EQ(g_busy, (std::vector<int>{1, 0}));
  // A leave with no section open stays at 0 and tells the palette again.
  ModeIndicatorSet(kModeLeaveBusy);
  EXPECT_EQ(ModeBusyCount(), 0);
  EXPECT_EQ(g_busy.back(), 0);
}

TEST_F(Redisplay, TheModeIsItsLowFourBitsAndFifteenIsNone) {
  ModeIndicatorSet(kModeReady);
  // The setter answers the mode that was in force before the call, not the new one.
  EXPECT_EQ(ModeIndicatorSet(4), kModeReady);
  EXPECT_EQ(ModeIndicatorGet(), 4);
  // 0x35 & 0x0F is 5, so the upper bits do not become part of the mode.
  EXPECT_EQ(ModeIndicatorSet(0x35), 4);
  EXPECT_EQ(ModeIndicatorGet(), 5);
  ModeIndicatorSet(kModeNone);
  EXPECT_EQ(ModeIndicatorGet(), 0);
  ModeIndicatorSet(kModeErrorShown);
  EXPECT_TRUE(ModeDeferralBits() & 2);
  // Entering or leaving a busy section can be combined with a mode in one call. Here the same call
  // also clears the deferral bit left by the error mode.
  ModeIndicatorSet(kModeEnterBusy | kModeReady);
  EXPECT_EQ(ModeDeferralBits(), 0);
  ModeIndicatorSet(kModeLeaveBusy | kModeReady);
}

TEST_F(Redisplay, LeavingPointModeAsksTheWindowUnderTheMouseForItsCursor) {
  // Static, so that the lambda below needs no capture; only a lambda without captures converts to
  // a window procedure pointer.
  static int setCursor = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // WM_SETCURSOR carries the triggering mouse message in the high word of lParam, so cursor
    // requests for other messages are not counted.
    if (m == WM_SETCURSOR && HIWORD(LPARAM32(l)) == WM_MOUSEMOVE) ++setCursor;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "RedisplayCursorProbe";
  RegisterClass(&wc);
  HWND probe = CreateWindow("RedisplayCursorProbe", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, 0, 0, 0, nullptr);
  ASSERT_NE(probe, 0);
  SetActiveWindow(probe);
  // The point lies inside the 400 by 400 popup, which makes the probe the window under the mouse.
  SetCursorPos(100, 100);
  ModeIndicatorSet(kModePoint);
  // Moving the cursor and entering point mode may already have sent messages, so counting starts
  // only before the mode is left.
  setCursor = 0;
  ModeIndicatorSet(kModeReady);
  // The system may send cursor messages of its own, hence at least one and not exactly one.
  EXPECT_GE(setCursor, 1);
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  DestroyWindow(probe);
  UnregisterClass("RedisplayCursorProbe", 0);
}

TEST_F(Redisplay, TheThumbsFollowTheActiveArea) {
  // With last at 20 the thumb is a plain share: 10 gives half, 128 of 256 columns and 4096 of 8192
  // rows, and 30 is capped at the full range. With last at 5 the rows follow at / 100 instead, so
  // 35 gives 2867, while the column thumb is already at its end.
  struct Case {
    int at, last, columns, rows;
  } cases[] = {
      {35, 5, 256, 8192 * 35 / 100}, {0, 5, 0, 0},     {6, 5, 0, 0},      {7, 5, 51, 0},
      {42, 5, 256, 8192 * 42 / 100}, {10, 20, 128, 4096}, {30, 20, 256, 8192}, {120, 19, 256, 8192},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollPosColumns(c.at, c.last), c.columns) << c.at << " " << c.last;
    EXPECT_EQ(ScrollPosRows(c.at, c.last), c.rows) << c.at << " " << c.last;
  }
}

TEST_F(Redisplay, IndicatorsAreToldAsCodesAtTheCommit) {
  // Clearing and committing first brings the last told word up to date; otherwise leftovers from
  // before would be told along with the circular bit.
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
  IndicatorsCommit();
  g_told.clear();
  IndicatorFlagsSet(kIndCircular);
  IndicatorsCommit();
  EXPECT_EQ(g_told, (std::vector<Told>{{605, 1, 0, 0}}));
  g_told.clear();
  IndicatorsCommit();   // nothing changed: nothing told
  EXPECT_TRUE(g_told.empty());
  // The tell-now bit sends the code without waiting for a commit, and the telling carries force 1.
  IndicatorFlagsClear(kIndCircular | kIndTellNow);
  EXPECT_EQ(g_told, (std::vector<Told>{{605, 0, 1, 0}}));
  g_told.clear();
  IndicatorFlagsSet(kIndCalcManual);
  IndicatorsCommit();
  // The circular bit told off at once is still the last told: it goes off
  // again at the commit.
  EXPECT_EQ(g_told, (std::vector<Told>{{604, 1, 1, 0}, {605, 0, 0, 0}}));
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
}

TEST_F(Redisplay, ClearingPendingWhileCalculatingKeepsTheWordAndForcesBoth) {
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
  IndicatorFlagsSet(kIndCalcPending | kIndCalcRunning);
  IndicatorsCommit();
  const uint16_t word = IndicatorWordGet();
  ASSERT_EQ(word & 0x108, 0x108);
  // While a calculation runs, the pending bit cannot be cleared: the word stays the same, and both
  // bits are marked as forced so that they are told again.
  IndicatorFlagsClear(kIndCalcPending);
  EXPECT_EQ(IndicatorWordGet(), word);
  EXPECT_EQ(IndicatorForcedGet() & 0x108, 0x108);
  EXPECT_EQ(IndicatorTextSelection(), kIndTextPending);
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
}

TEST_F(Redisplay, TellingTurnsBitsIntoCodesWithTheirExceptions) {
  struct Case {
    // A bit is told when now and old differ, or when forced names it. For 0x130 against 0x130 with
    // 0x20 forced, only 613 is told, as on. The listed exceptions override this, such as 0x08
    // newly set while 0x100 is on, which tells nothing.
    uint16_t now, old, forced;
    std::vector<Told> want;
  } cases[] = {
      {0x01, 0x02, 0, {{604, 1, 1, 0}}},                        // 0x02 not told in the same pass
      {0x02, 0x01, 0, {{604, 0, 1, 0}, {604, 1, 0, 0}}},
      {0x108, 0x100, 0, {}},                                    // pending under a running calculation
      {0x08, 0x00, 0, {{610, 1, 1, 4}}},
      {0x130, 0x130, 0x20, {{613, 1, 0, 0x20}}},               // forced: told again
      {0x00, 0x130, 0, {{618, 0, 0, 0x10}, {613, 0, 0, 0x20}, {617, 0, 0, 8}}},
      {0x40, 0x80, 0, {}},                                      // bits without codes
  };
  for (const Case& c : cases) {
    g_told.clear();
    IndicatorsTell(c.now, c.old, c.forced, 0, 10);
    EXPECT_EQ(g_told, c.want) << c.now << " from " << c.old;
    g_told.clear();
    IndicatorsTell(c.now, c.old, c.forced, 1, 8);   // the panel's group has no codes
    EXPECT_TRUE(g_told.empty());
  }
}

TEST_F(Redisplay, TheClockTicksByItsKind) {
  struct Case {
    // Kinds 0 and 1 tick even when nothing changed, kind 2 only after a change, and -1 not at all.
    // Kind 7 sends no tick and answers 5.
    int16_t kind;
    bool changed;
    int16_t answer;
    size_t ticks;
  } cases[] = {{-1, true, 0, 0}, {0, false, 0, 1}, {1, false, 0, 1}, {2, true, 0, 1}, {2, false, 0, 0}, {7, true, 5, 0}};
  for (const Case& c : cases) {
    ClockDisplayKindSet(c.kind);   // marks the clock changed
    // Setting the kind leaves the clock marked as changed, so one extra tick uses up that mark;
    // its telling is dropped by the clear that follows.
    if (!c.changed) ClockTick();
    g_told.clear();
    EXPECT_EQ(ClockTick(), c.answer) << c.kind;
    EXPECT_EQ(g_told.size(), c.ticks) << c.kind;
    for (const Told& t : g_told) EXPECT_EQ(t.code, kStatusClockTick);
  }
  // The kind outlives the test, and the last case would leave it at 7.
  ClockDisplayKindSet(0);
}

TEST_F(Redisplay, TheStatusHookShowsTheDeferredMessageAndCommits) {
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
  IndicatorsCommit();
  g_told.clear();
  IndicatorFlagsChange(1, kIndMacro);
  // Dropped so that the loop below sees only what the refresh and the status hook tell.
  g_told.clear();
  IndicatorRefreshAll();
  StatusHookDefault(0);
  // Re-announced: the bits in neither word go off, none goes on twice.
  for (const Told& t : g_told) EXPECT_EQ(t.on, 0) << t.code;
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
}

TEST_F(Redisplay, AnInactiveWindowIsPaintedWithItsOwnViewAndTheCurrentOneComesBack) {
  WindowRec* first = CurrentWorksheetWindow();
  ASSERT_NE(first, nullptr);
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  WindowRec* active = CurrentWorksheetWindow();
  // Creating a window may change which one is active, so the inactive one is worked out
  // afterwards.
  WindowRec* other = active == first ? second : first;
  WindowViewRec before;
  // A byte copy also carries any padding, which the memcmp at the end compares as well.
  std::memcpy(&before, &g_currentView, sizeof before);
  EXPECT_EQ(WorksheetWindowPaint(other), 0);
  EXPECT_EQ(CurrentWorksheetWindow(), active);
  // The painting marks of the pass are the only change to the current view.
  WindowViewRec after;
  std::memcpy(&after, &g_currentView, sizeof after);
  // These three fields may differ after a paint, so they are evened out before the rest is
  // compared byte for byte.
  after.flags[2] = before.flags[2];
  after.hScrollKept = before.hScrollKept;
  after.vScrollKept = before.vScrollKept;
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // The mark for a paint in progress must be gone once the paint returns.
  EXPECT_EQ(WorksheetWindowPainting(), 0);
}

static int g_sheetHookRuns = 0;
static uint32_t CountingSheetHook(uint32_t) {
  ++g_sheetHookRuns;
  return 0;
}

// Painting an inactive window bypasses the sheet slot but must leave its routine there. The
// counter separates the two paths: 0 after the inactive window, 1 after the active one.
TEST_F(Redisplay, AnInactiveWindowIsPaintedByTheSheetPainterWhateverTookTheSheet) {
  WindowRec* first = CurrentWorksheetWindow();
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  WindowRec* active = CurrentWorksheetWindow();
  WindowRec* other = active == first ? second : first;
  ASSERT_EQ(RedisplayHookSet(kHookSheet, CountingSheetHook), 0);
  g_sheetHookRuns = 0;
  EXPECT_EQ(WorksheetWindowPaint(other), 0);
  EXPECT_EQ(g_sheetHookRuns, 0) << "the routine that took the active window's sheet is not asked";
  EXPECT_EQ(DisplayHookGet(kHookSheet), CountingSheetHook) << "and is back in its slot";
  WorksheetWindowPaint(active);
  EXPECT_EQ(g_sheetHookRuns, 1) << "the active window's paint runs the slot";
  RedisplayHookRestore(kHookSheet);
  EXPECT_EQ(DisplayHookGet(kHookSheet), SheetHookDefault);
}

TEST_F(Redisplay, OtherWindowsArePaintedEachWithItsOwnView) {
  WindowRec* first = CurrentWorksheetWindow();
  uint16_t error = 0;
  WindowRec* second = SheetWindowCreate("B", 0, &error);
  ASSERT_NE(second, nullptr);
  WindowRec* active = CurrentWorksheetWindow();
  WindowViewRec before;
  std::memcpy(&before, &g_currentView, sizeof before);
  OtherWindowsRepaint();
  EXPECT_EQ(CurrentWorksheetWindow(), active);
  // EXPECT_EQ takes its arguments by reference; the unary plus hands it a promoted copy instead of
  // the record's own field.
  EXPECT_EQ(+g_currentView.paneCount, +before.paneCount);
  EXPECT_EQ(+g_currentView.fileId, +before.fileId);
  (void)first;
}
