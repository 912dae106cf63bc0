// The mouse's timers and capture services in the started program: the
// frame's animation timer, once started, posts a move at the pointer's place
// on every tick while the pointer lies over the sheet area (and none when it
// lies elsewhere or the timer stopped); the capture service captures the
// sheet area or a window it is given, and its end lets the capture go; the
// one-shot flag answers its old value.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include "mouse_points.h"
#include "program_keys.h"
#include "shell.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using namespace mouse_points;

struct Guard {
  Guard() { alarm(120); }
} g_guard;

// The slot moved away from the pointer, as an event of elsewhere leaves it.
void SlotElsewhere() {
  MouseEventPost(static_cast<uint32_t>(WM_MOUSEMOVE) << 16, 1, 1);
  Settle();
}

void Tick(UINT timer) {
  PostMessage(g_frameHandles.frame, WM_TIMER, timer, 0);
  Settle();
}

TEST(EntryMouseTimer, TheFrameTimersAndTheCaptureServices) {
  WinLayerTestSetTicks(400000, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(Area(), HWND(0));
  const POINT over = CellPoint(2, 2);
  POINT inArea = over;
  ScreenToClient(Area(), &inArea);
  {
    SCOPED_TRACE("the animation timer posts a move at the pointer's place over the sheet");
    MouseAt(over, WM_MOUSEMOVE);
    const MouseEventSlot* slot = MouseEventPending();
    SlotElsewhere();
    Tick(kMouseAnimationTimer);
    EXPECT_EQ(slot->x, 1) << "no move before the timer is started";
    AnimationTimerStart();
    AnimationTimerStart();   // started once
    Tick(kMouseAnimationTimer);
    EXPECT_EQ(slot->x, inArea.x);
    EXPECT_EQ(slot->y, inArea.y);
    EXPECT_EQ(slot->message, WM_MOUSEMOVE);
    // The pointer over the frame's panel, outside the sheet area.
    RECT frame{};
    GetWindowRect(g_frameHandles.frame, &frame);
    MouseAt(POINT{static_cast<int16_t>(frame.left + 40), static_cast<int16_t>(frame.top + 50)}, WM_MOUSEMOVE);
    SlotElsewhere();
    Tick(kMouseAnimationTimer);
    EXPECT_EQ(slot->x, 1) << "no move while the pointer lies elsewhere";
    MouseAt(over, WM_MOUSEMOVE);
    SlotElsewhere();
    AnimationTimerStop();
    Tick(kMouseAnimationTimer);
    EXPECT_EQ(slot->x, 1) << "no move once the timer stopped";
  }
  {
    SCOPED_TRACE("the capture service captures the sheet area or the window given");
    EXPECT_EQ(UiService(kUiCaptureBegin, 0, nullptr), 1u);
    EXPECT_EQ(GetCapture(), Area());
    EXPECT_EQ(MouseCapturing(), 1);
    UiService(kUiCaptureEnd, 0, nullptr);
    EXPECT_EQ(GetCapture(), HWND(0));
    EXPECT_EQ(MouseCapturing(), 0);
    const HWND named = GetParent(Area());
    ASSERT_NE(named, HWND(0));
    EXPECT_EQ(UiService(kUiCaptureBegin, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(named))), 1u);
    EXPECT_EQ(GetCapture(), named);
    UiService(kUiCaptureEnd, 0, nullptr);
    EXPECT_EQ(GetCapture(), HWND(0));
  }
  {
    SCOPED_TRACE("the one-shot flag answers its old value");
    EXPECT_EQ(UiService(kUiOneShot, 1, nullptr), 0u);
    EXPECT_EQ(UiService(kUiOneShot, 0, nullptr), 1u);
    EXPECT_EQ(UiService(kUiOneShot, 0, nullptr), 0u);
  }
  ViewProgramEnd();
  WinLayerTestRealClock();
}

}  // namespace
