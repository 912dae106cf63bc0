// The hidden credits window opens from its gesture in the started program:
// the macro command {WAIT "Who made this?"} in cell A:V5 fails for want of
// a number ("A number is needed here") while the frame is maximised, and
// the show runs instead of the message. A hook on the show's message loop
// steps it by the test clock, takes a picture and ends it with a key.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "cell_typed.h"
#include "cmdstack.h"
#include "command.h"
#include "commands.h"
#include "credits.h"
#include "error.h"
#include "macro.h"
#include "macro_message.h"
#include "program_keys.h"
#include "shell_fixture.h"
#include "view_fixture.h"

namespace {

constexpr DWORD kStart = 700000;
constexpr char kGesture[] = "{WAIT \"Who made this?\"}";
constexpr uint16_t kKeywordWait = 3687, kMsgNumberNeeded = 9324;

struct Show {
  HHOOK hook = 0;
  HWND popup = 0;
  bool ownerDisabled = false;
  int threads = 0;
  bool stepped = false;
  DWORD now = kStart;
  HWND box = 0;        // the last message box answered
  int boxes = 0;
} g_show;

LRESULT CALLBACK ShowHook(int code, WPARAM wp, LPARAM lp) {
  // A message shown in its box is counted and answered.
  const HWND active = GetActiveWindow();
  char cls[16] = "";
  if (active != 0 && active != g_show.box && GetClassName(active, cls, sizeof cls) && std::strcmp(cls, WC_DIALOG) == 0) {
    g_show.box = active;
    ++g_show.boxes;
    PostMessage(active, WM_COMMAND, IDOK, 0);
  }
  const HWND popup = FindWindow(kCreditsClass, nullptr);
  if (popup != 0 && g_show.popup == 0) {
    g_show.popup = popup;
    g_show.ownerDisabled = !IsWindowEnabled(g_frameHandles.frame);
    UpdateWindow(popup);
    CreditsWindowRecord* r = CreditsRecordOf(popup);
    for (int i = 0; i < 40 && r != nullptr; ++i) {
      g_show.now += kCreditsTickMs;
      WinLayerTestSetTicks(g_show.now, 0);
      SendMessage(popup, WM_TIMER, kCreditsTimer, 0);
    }
    if (r != nullptr) {
      g_show.threads = r->threads;
      g_show.stepped = CreditsThreadById(r, 20) != nullptr && CreditsThreadById(r, 20)->sprite != nullptr;
    }
    const std::string picture = std::string(VLX_TEST_TMP) + "/credits_gesture.png";
    EXPECT_TRUE(UserCaptureWindowPng(popup, picture.c_str())) << picture;
    PostMessage(popup, WM_CHAR, 'q', 0);
  }
  return CallNextHookEx(g_show.hook, code, wp, lp);
}

// The macro runs from the cell until its command fails; its message (or
// the show) comes, and the box is answered. The message then waits for its
// key: the key acknowledges it and the macro ends.
void FailAt(CellAddr at, const char* text) {
  CellPutTyped(at, text);
  ASSERT_EQ(MacroStartAt(at), 0);
  for (int n = 0; n < 50 && MacroRunning() && MacroKeyHandlerGet() != &MessageAcknowledgeKey; ++n) MacroKeyFetch(0);
  Settle();
  EXPECT_TRUE(MacroRunning()) << "the macro waits for the message's key";
  const MacroMessageSeen seen = MacroMessageAnswer();
  EXPECT_EQ(seen.number, kMsgNumberNeeded);
  EXPECT_FALSE(MacroRunning()) << "the key ended the macro";
  MacroRunStateReset();
}

TEST(EntryCredits, TheGestureOpensTheShowInsteadOfTheMessage) {
  WinLayerTestSetTicks(kStart, 0);
  ASSERT_TRUE(StartWithTheSheetFocused());
  const CellAddr cell = MakeCellAddr(21, 0, 4);
  g_show.hook = SetWindowsHookEx(WH_GETMESSAGE, &ShowHook, 0, 0);
  ASSERT_NE(g_show.hook, 0);
  {
    SCOPED_TRACE("not maximised: the message is shown");
    ShowWindow(g_frameHandles.frame, SW_RESTORE);
    FailAt(cell, kGesture);
    Settle();
    EXPECT_EQ(g_show.popup, 0);
    EXPECT_EQ(g_show.boxes, 1) << "the message was shown";
  }
  ShowWindow(g_frameHandles.frame, SW_MAXIMIZE);
  Settle();
  {
    SCOPED_TRACE("maximised, but another text or another cell: the message is shown");
    FailAt(cell, "{WAIT \"Who made that?\"}");
    Settle();
    EXPECT_EQ(g_show.popup, 0);
    FailAt(MakeCellAddr(21, 0, 5), kGesture);
    Settle();
    EXPECT_EQ(g_show.popup, 0);
    EXPECT_EQ(g_show.boxes, 3);
  }
  {
    SCOPED_TRACE("the gesture: the show runs, the message does not come");
    FailAt(cell, kGesture);
    Settle();
    EXPECT_NE(g_show.popup, 0) << "the show's window was made";
    EXPECT_TRUE(g_show.ownerDisabled) << "the frame waited disabled";
    EXPECT_EQ(g_show.threads, 4);
    EXPECT_TRUE(g_show.stepped) << "the test clock stepped the threads";
    EXPECT_FALSE(IsWindow(g_show.popup)) << "a key ended the show";
    EXPECT_EQ(FindWindow(kCreditsClass, nullptr), 0);
    EXPECT_TRUE(IsWindowEnabled(g_frameHandles.frame));
    EXPECT_EQ(g_show.boxes, 3) << "the show came instead of the message";
  }
  UnhookWindowsHookEx(g_show.hook);
  WinLayerTestRealClock();
}

}  // namespace
