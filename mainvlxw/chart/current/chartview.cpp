// The full-screen chart view: its drawing job handed to the chart engine,
// and the chart view's request from the start of its drawing to its end.
#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartranges.h"
#include "chartsvc.h"
#include "cmdstack.h"
#include "events.h"
#include "shell.h"

namespace {

// Shows, refreshes and ends the full-screen chart view through one draw request that is reused,
// not allocated. ChartViewShow finds ranges if needed, raises the view event, enters the view mode
// and calls ChartViewStart, which fills and posts the request and schedules its tasks;
// ChartViewEnd takes this down again. g_requestLive tells whether the request is in use, and
// ChartViewRequestLive answers null when it is not.
constexpr uint16_t kSwitchView = 1;
constexpr uint16_t kSwitchDrawing = 2;
constexpr uint8_t kRequestStart = 0x41;   // redraw pending, the chart view's

uint16_t g_switches = 0;
bool g_requestLive = false;
ChartOutputArea g_viewArea{};
uint8_t* g_pictureRegister = nullptr;

bool AnyDataOrXRange() {
  for (int slot = kGraphSlotData; slot <= kGraphSlotX; ++slot)
    if (ChartRangeLookup(slot) != nullptr) return true;
  return false;
}

}  // namespace

ChartDrawRequest* ChartViewRequestLive() { return g_requestLive ? ChartViewRequest() : nullptr; }
uint16_t ChartViewSwitches() { return g_switches; }

// Hands result back unchanged, so a caller can free a picture and return its code in one call; a
// null picture is skipped.
int ChartEngineDataSet(int result, uint8_t* picture) {
  g_pictureRegister = picture;
  if (picture != nullptr) ChartPictureFree(picture);
  g_pictureRegister = nullptr;
  return result;
}

void ChartViewStart(int reason) {
  ChartDrawRequest* r = ChartViewRequest();
  // On a restart the old picture must be freed before the pointer is cleared below, or nothing
  // would refer to it any more.
  if (g_requestLive) {
    ChartEngineDataSet(0, r->picture);
  } else {
    // The view's request is the engine's own record, which is always there:
    // the allocation that could fail (message 9334) has no counterpart.
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    g_requestLive = true;
  }
  r->picture = nullptr;
  r->pictureWord = 0;
  g_viewArea.kind = uint8_t(reason);
  r->output = &g_viewArea;
  r->settings = CurrentChartRecord;
  r->flags = kRequestStart;
  ChartDrawRequestPost(r);
  ChartWindowRecordSet(r);
  ScheduleTask(kTaskChartRefresh);
  g_switches |= kSwitchDrawing;
  ScheduleTask(kTaskChartFlush);
}

int ChartViewShow() {
  ChartPending& p = ChartPendingRegisters();
  // The pending slot is put back on both ways out, whatever the range detection does to it.
  const uint16_t kept = p.slot;
  int r = 0;
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || c->image[kChartSetAutoRanges] != 0 || !AnyDataOrXRange()) {
    DataBlockDetect();
    r = GroupRangeAssign(0, 0, 1);
  }
  if (r == 0) {
    const int answer = RaiseEvent(kEventChartView);
    // An answer of 1 ends the command quietly with 0 and no view; another nonzero answer is
    // returned to the caller.
    if (answer == 1) {
      p.slot = kept;
      return 0;
    }
    r = answer;
  }
  if (r == 0) {
    ChartViewModeEnter();
    g_switches |= kSwitchView;
    ChartViewWindowCall(2, 1);
    ChartViewStart(0);
  }
  p.slot = kept;
  return r;
}

int ChartViewEnd() {
  ChartViewWindowCall(2, 0);
  ChartViewModeLeave();
  g_switches = 0;
  if (g_requestLive) {
    ChartDrawRequest* r = ChartViewRequest();
    ChartEngineDataSet(0, r->picture);
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    g_requestLive = false;
    ChartCurrentRequestSet(nullptr);
    ChartWindowRecordSet(nullptr);
  }
  return RaiseEventAfter(kEventChartView, 0);
}

int ChartViewIdle() { return (g_switches & kSwitchDrawing) || ActiveChartObjectTest() ? 0 : 1; }

int ChartViewRefresh(int value) {
  // While the engine runs, value goes back untouched and no redraw is marked.
  if (ChartEngineRunning() != 0) return value;
  ChartDrawRequest* r = ChartViewRequestLive();
  if (r == nullptr) return 0;
  r->flags |= kChartRequestPending;
  ChartWindowUpdate();
  return 0;
}

void ChartViewClose() {
  ChartDrawRequest* r = ChartViewRequestLive();
  if (r == nullptr || r->picture == nullptr) DrawStreamClose();
  if (r != nullptr) ChartOutputFlushTask();
}
