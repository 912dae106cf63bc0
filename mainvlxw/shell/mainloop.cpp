// The main loop and the nested pumps: urgent tasks first, then one window
// message, then idle tasks, else wait.
#include "shell.h"

#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#pragma weak IsDialogMessage
#endif

#include <cstdlib>
#include <cstring>

#include "filesave.h"
#include "mbcs.h"
#include "neighbours.h"
#include "ritext.h"
#include "settings.h"

namespace {
// Runs the first pending slot among [first, last] whose flags hold `need`.
int RunFirst(int first, int last, uint16_t need) {
  for (int i = first; i <= last; ++i) {
    uint16_t& f = TaskTable.flags[i];
    if ((f & need) == need) {
      // Pending gives way to posted before the task runs, so a request the task makes for its own
      // slot survives the call.
      f = static_cast<uint16_t>((f & ~kTaskPending) | kTaskPosted);
      RunTask(static_cast<uint16_t>(i));
      if (TaskTable.yieldRequest) {
        YieldLoop(0, 0);
        TaskTable.yieldRequest = 0;
      }
      return 1;
    }
  }
  return 0;
}
}  // namespace

// The lowest pending slot goes first, so slot 2 waits as long as 0 or 1 is pending.
int UrgentTaskRun() { return RunFirst(0, 2, kTaskPending); }
int IdleTaskRun() { return RunFirst(0, kTaskSlots - 1, kTaskPending | kTaskIdle); }

// Returns 1 when a message was taken, the quit message included, so that the calling loop goes
// round and tests the exit word. Both limits 0 mean no filter.
int PumpMessage(UINT lowest, UINT highest) {
  MSG msg;
  if (!PeekMessage(&msg, 0, lowest, highest, PM_REMOVE)) return 0;
  if (msg.message == WM_QUIT) {
    // The teardown posts the quit message; it ends every loop still running.
    TaskTable.exitWord = 1;
    return 1;
  }
  // A message that a translator takes is already handled; dispatching it as well would act on the
  // key twice.
  if (g_frameHandles.accel && g_frameHandles.frame && TranslateAccelerator(g_frameHandles.frame, g_frameHandles.accel, &msg)) return 1;
  if (g_frameHandles.mdiClient && TranslateMDISysAccel(g_frameHandles.mdiClient, &msg)) return 1;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return 1;
}

int MainLoop() {
  while (!TaskTable.exitWord) {
    // Each continue starts the order afresh, so urgent tasks get a look between two messages and
    // idle tasks wait for an empty queue.
    if (UrgentTaskRun()) continue;
    if (PumpMessage(0, 0)) continue;
    if (IdleTaskRun()) continue;
    // PeekMessage can deliver sent messages even when it returns nothing, and a handler may set
    // the exit word; WaitMessage would then sleep with the exit already asked for.
    if (TaskTable.exitWord) break;
    WaitMessage();
  }
  TaskTable.exitWord = 0;
  return 0;
}

int MainLoopService() { return MainLoop(); }

int YieldLoop(int throttle, int runTasks) {
  if (throttle) {
    const DWORD now = GetTickCount();
    // With the last yield at 950 ms, a call at 1020 returns at once and one at 1050 goes on.
    if (now - TaskTable.lastYield < 100) return 0;
    TaskTable.lastYield = now;
  }
  // The word stays 1 here, for the loop outside to see. Another nonzero value skips the loop below
  // and is cleared.
  if (TaskTable.exitWord == 1) return 0;
  while (!TaskTable.exitWord) {
    int did = 0;
    if (runTasks) did = UrgentTaskRun();
    // Without tasks, message 2128 (above 0x3FF) stays queued.
    if (!did) did = runTasks ? PumpMessage(0, 0) : PumpMessage(0, 0x3FF);
    if (!did && runTasks) did = IdleTaskRun();
    if (!did) break;
  }
  TaskTable.exitWord = 0;
  return TasksPending();
}

int ModelessDialogLoop(HWND dialog) {
  MSG msg;
  while (!TaskTable.exitWord) {
    if (!GetMessage(&msg, 0, 0, 0)) return 0;
#if __has_include(<win/dialogs.h>)
    // The weak symbol has a null address when the library lacks the function, hence the test
    // before the call. The dialog sees its keys before the accelerators do.
    if (&IsDialogMessage && IsDialogMessage(dialog, &msg)) continue;
#else
    (void)dialog;
#endif
    if (g_frameHandles.accel && TranslateAccelerator(g_frameHandles.frame, g_frameHandles.accel, &msg)) continue;
    if (g_frameHandles.mdiClient && TranslateMDISysAccel(g_frameHandles.mdiClient, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  TaskTable.exitWord = 0;
  return 1;
}

// ---------------------------------------------------------------- clock task

namespace {
struct ClockState {
  int noted;
  BYTE day;
  BYTE hour, minute;
  int32_t dbCountdown = -1;     // INTERVAL times 18; -1 off
  int32_t autoSaveCountdown = -1;
  int32_t autoSaveReload = -1;
  uint16_t autoSaveInterval = 10;
  uint16_t autoSaveRunning;
} g_clock;
}  // namespace

int32_t* DbRefreshCountdown() { return &g_clock.dbCountdown; }

uint16_t ClockTask() {
  WinLayerDateTime now;
  WinLayerLocalTime(&now);
  // The first run has no earlier day to compare with, so it must not count as a change of date.
  if (g_clock.noted && now.day != g_clock.day) DateFormulasMark();
  g_clock.day = now.day;
  if (!g_clock.noted || now.hour != g_clock.hour || now.minute != g_clock.minute) {
    g_clock.hour = now.hour;
    g_clock.minute = now.minute;
    ClockIndicatorUpdate();
  }
  g_clock.noted = 1;
  // The refresh countdown rests at 0, which still passes this test, so the refresh runs on each
  // tick until a new value is stored. The auto-save countdown below must be above 0 and so fires
  // once per reload.
  if (g_clock.dbCountdown != -1) {
    g_clock.dbCountdown -= 18;
    if (g_clock.dbCountdown <= 0) {
      g_clock.dbCountdown = 0;
      RunTask(kTaskDbRefresh);
    }
  }
  // While a command or a modal display is active the auto-save countdown stands still.
  if (CommandRunFlag() == 0 && DisplayModalByte() == 0) {
    if (g_fileSaveState.autoSaveOn && !g_clock.autoSaveRunning && g_clock.autoSaveCountdown > 0) {
      g_clock.autoSaveCountdown -= 18;
      if (g_clock.autoSaveCountdown <= 0) {
        g_clock.autoSaveCountdown = 0;
        RunTask(kTaskAutoSave);
      }
    }
  } else {
    RequestTask(kTaskRedisplay);
  }
  return 0;
}

namespace {
constexpr uint16_t kAutoSaveMinutesMax = 99;
constexpr int32_t kTicksPerMinute = 60 * 18;
constexpr uint16_t kTextAutoSaveStatus = 10021;
}  // namespace

int AutoSaveIntervalSet(uint16_t minutes, int write) {
  if (minutes == 0 || minutes > kAutoSaveMinutesMax) return 0;
  g_clock.autoSaveInterval = minutes;
  // Ten minutes give 10 * 60 * 18 = 10800, which ClockTask uses up in 600 runs of 18.
  g_clock.autoSaveCountdown = static_cast<int32_t>(minutes) * kTicksPerMinute;
  g_clock.autoSaveReload = g_clock.autoSaveCountdown;
  // The text the caption shows while the save runs, in the Windows set.
  char* status = g_fileSaveState.saveAllStatus;
  const char* text = TextById(kTextAutoSaveStatus);
  // A missing text or a failed conversion leaves the status empty.
  if (text == nullptr || !TextMbcsToAnsi(text, status, static_cast<uint16_t>(sizeof g_fileSaveState.saveAllStatus)))
    status[0] = '\0';
  status[sizeof g_fileSaveState.saveAllStatus - 1] = '\0';
  if (write) IniPutInt("config", "auto_save_interval", minutes);
  return 1;
}

uint16_t AutoSaveIntervalGet() { return g_clock.autoSaveInterval; }

int AutoSaveFlagSet(int value, int write) {
  g_fileSaveState.autoSaveOn = 1;
  return write ? IniPutString("config", "auto_save", "Y") : value;
}

int AutoSaveFlagClear(int write) {
  g_fileSaveState.autoSaveOn = 0;
  return write ? IniPutString("config", "auto_save", "N") : 0;
}

int AutoSaveConfigRead() {
  // The defaults go in first, so each early return below leaves auto-save off with an interval of
  // 10.
  g_clock.autoSaveCountdown = -1;
  g_clock.autoSaveReload = -1;
  g_clock.autoSaveInterval = 10;
  // One switch for the clock, the save path and the property service.
  g_fileSaveState.autoSaveOn = 0;
  char value[256];
  IniGetString("config", "auto_save", "", value, sizeof value);
  if (value[0] != 'Y' && value[0] != 'y') return 0;
  char interval[256];
  const int n = IniGetString("config", "auto_save_interval", "", interval, sizeof interval);
  long minutes = 10;
  // A missing or empty interval keeps the 10 minutes. Digits followed by other text count up to
  // the first non-digit, so "15x" gives 15.
  if (n > 0) {
    char* end = nullptr;
    minutes = std::strtol(interval, &end, 10);
    if (end == interval || minutes <= 0 || minutes > 1440) return 0;
  }
  g_fileSaveState.autoSaveOn = 1;
  g_clock.autoSaveInterval = static_cast<uint16_t>(minutes);
  // The countdown runs in eighteenths of a second, as the clock ticks.
  g_clock.autoSaveCountdown = static_cast<int32_t>(minutes) * 60 * 18;
  g_clock.autoSaveReload = g_clock.autoSaveCountdown;
  return 0;
}
