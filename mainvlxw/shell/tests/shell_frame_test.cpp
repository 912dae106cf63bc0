// The frame windows: classes, menus and accelerators of the resource
// module, the frame procedure's messages and UiService.
#include <gtest/gtest.h>

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "defblock.h"
#include "neighbours.h"
#include "printer.h"
#include "shell_fixture.h"
#include "wincontext.h"

// Whether a context dialog is active, for this test; the commands that
// reach the active window context's procedure.
namespace {
// At 1 the frame accepts open requests and the end of the session; at 0 it refuses both. SetUp
// puts it back to 1, so a test that leaves it at 0 does not affect the next one.
int g_dialogActive = 1;
std::vector<uint16_t> g_commands;
// Only command messages are recorded and answered with 1 as handled; others get 0, so they do not
// disturb the count of commands.
int32_t Recording(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM) {
  if (message != kCtxCommand) return 0;
  g_commands.push_back(static_cast<uint16_t>(wParam));
  return 1;
}
}  // namespace
int ContextDialogActive() { return g_dialogActive; }

// The sheet commands' open as the frame calls it: the name and choices.
namespace {
std::string g_opened;
uint16_t g_openedChoices[5] = {};
}  // namespace
// Keeps the arguments for the test instead of opening anything. A password is appended to the name
// as a mark, so a plain comparison of g_opened also proves that none was passed.
int FileOpenCommand(const char* name, const char* password, uint16_t reservation, uint16_t variant,
                    uint16_t fileType, uint16_t openKind, uint16_t mode) {
  g_opened = name ? name : "";
  if (password) g_opened += "+password";
  const uint16_t choices[5] = {reservation, variant, fileType, openKind, mode};
  std::memcpy(g_openedChoices, choices, sizeof choices);
  return 0;
}

namespace {

class FrameTest : public ::testing::Test {
 protected:
  // Each test gets a fully started program. The recorded commands are cleared after the start, so
  // that what the start-up itself sends is not counted.
  void SetUp() override {
    ShellTestPrepare();
    ASSERT_EQ(ShellTestStart("-q"), -1);
    g_commands.clear();
    g_dialogActive = 1;
  }
};

// The same names are looked up before and after the teardown, so a class that is registered but
// not removed fails the second loop.
TEST_F(FrameTest, ClassesAreRegisteredAndRemovedAtTheEnd) {
  const char* names[] = {"VLXWParent", "VLXWClient", "VLXWDCP", "VLXWSheet", "VLXWDDEClient", "VLXWDDEServer",
                         "VLXWSheetArea", "VLXWSplit", "VLXWTab", "VLXWScrollBar", "VLXWMDIClient"};
  WNDCLASS wc;
  for (const char* n : names) EXPECT_TRUE(GetClassInfo(KernelProgramInstance(), n, &wc)) << n;
  ASSERT_TRUE(GetClassInfo(KernelProgramInstance(), "VLXWDCP", &wc));
  // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a field of a packed
  // record.
  const unsigned style = wc.style;   // the record is packed: copy its fields out
  EXPECT_EQ(style, 0x248u);
  ASSERT_TRUE(GetClassInfo(KernelProgramInstance(), "VLXWParent", &wc));
  const int extra = wc.cbWndExtra;
  const HICON icon = wc.hIcon;
  EXPECT_EQ(extra, 4);
  EXPECT_NE(icon, 0);
  ShutdownByStage();
  for (const char* n : names) EXPECT_FALSE(GetClassInfo(KernelProgramInstance(), n, &wc)) << n;
}

TEST_F(FrameTest, MenuBarHasTheWindowMenuTenth) {
  const HMENU bar = GetMenu(g_frameHandles.frame);
  ASSERT_NE(bar, 0);
  char text[32];
  // Positions count from 0, so 9 is the tenth menu.
  GetMenuString(bar, 9, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Window");
  GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&File");
}

// The ids run from 775 to 783, and the ones just outside are refused. The commands are no fixed
// distance from the ids: 775 gives 1025, a distance of 250, while 783 gives 1140, a distance of
// 357. They have to be looked up, not computed.
TEST_F(FrameTest, AcceleratorIdsIndexTheCommandTable) {
  uint16_t command = 0, key = 0;
  ASSERT_TRUE(AccelCommandLookup(775, &command, &key));
  EXPECT_EQ(command, 1025);
  EXPECT_EQ(key, 0);
  ASSERT_TRUE(AccelCommandLookup(783, &command, &key));
  EXPECT_EQ(command, 1140);
  EXPECT_FALSE(AccelCommandLookup(784, &command, &key));
  EXPECT_FALSE(AccelCommandLookup(774, &command, &key));
  // An accelerator's WM_COMMAND reaches the active context as its command:
  // the started worksheet context, its procedure recording for the test.
  WindowContext* worksheet = FrameRec()->main[kMainWorksheet];
  ASSERT_NE(worksheet, nullptr);
  const ContextProc own = worksheet->procedure;
  worksheet->procedure = Recording;
  ZCO_TOOLINST* active = ContextCurrent();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->own, worksheet);
  // The 1 in the high word of lParam marks an accelerator, so 776 is translated and arrives as
  // 1027. The next message has 0 there, as a menu choice does, and its 1031 arrives unchanged.
  SendMessage(g_frameHandles.frame, WM_COMMAND, 776, MAKELPARAM(0, 1));
  SendMessage(g_frameHandles.frame, WM_COMMAND, 1031, 0);
  // The context's own procedure goes back before the size check, because a failing ASSERT leaves
  // the test at once.
  worksheet->procedure = own;
  ASSERT_EQ(g_commands.size(), 2u);
  EXPECT_EQ(g_commands[0], 1027);
  EXPECT_EQ(g_commands[1], 1031);
}

TEST_F(FrameTest, TimersAndTheSchedulerMessageRunTheirTasks) {
  // The counters are static because the task routines are lambdas without captures, which can
  // reach only static or global variables.
  static int clock = 0, addins = 0, five = 0;
  TaskSet(kTaskClock, [] { return uint16_t(++clock); });
  TaskSet(kTaskAddinTimer, [] { return uint16_t(++addins); });
  TaskSet(kTaskAddinIdle, [] { return uint16_t(++five); });
  SendMessage(g_frameHandles.frame, WM_TIMER, kTimerClock, 0);
  SendMessage(g_frameHandles.frame, WM_TIMER, kTimerAddins, 0);
  // The scheduler message carries the task's number itself in wParam, while WM_TIMER carries a
  // timer id that the frame maps to a task.
  SendMessage(g_frameHandles.frame, kTaskMessage, kTaskAddinIdle, 0);
  EXPECT_EQ(clock, 1);
  EXPECT_EQ(addins, 1);
  EXPECT_EQ(five, 1);
}

TEST_F(FrameTest, OpenRequestTakesTheAtomsFile) {
  // No atom means no file: the frame answers 0.
  EXPECT_EQ(SendMessage(g_frameHandles.frame, kPreloaderOpenFile, 0, 0), 0);
  // Global atoms are shared by the programs of the session and are not freed when one of them
  // ends. The receiver of the request therefore deletes the atom, and the last check of this test
  // looks for that.
  const ATOM atom = GlobalAddAtom("C:\\DATA\\REPORT.DAT");
  ASSERT_NE(atom, 0);
  EXPECT_EQ(SendMessage(g_frameHandles.frame, kPreloaderOpenFile, atom, 0), 1);
  EXPECT_EQ(g_opened, "C:\\DATA\\REPORT.DAT");
  // Asked for its reservation, after the current file, a worksheet, the
  // normal open, interactive.
  const uint16_t want[5] = {9, 1, 9, 0, kFileCmdInteractive};
  EXPECT_EQ(std::memcmp(g_openedChoices, want, sizeof want), 0);
  EXPECT_EQ(GlobalFindAtom("C:\\DATA\\REPORT.DAT"), 0);   // deleted by the frame
}

TEST(shell_frame, OpenRequestsOfOtherUsersAreRefused) {
  EXPECT_TRUE(OpenRequestTrusted(0, 0));
  // With a first argument of 7 the user id has to equal that of the running process; one more is
  // refused.
  EXPECT_TRUE(OpenRequestTrusted(7, static_cast<unsigned>(getuid())));
  EXPECT_FALSE(OpenRequestTrusted(7, static_cast<unsigned>(getuid()) + 1));
}

TEST_F(FrameTest, OpenRequestDuringADialogOpensNothingButDeletesTheAtom) {
  g_dialogActive = 0;
  // The name is emptied here because SetUp does not do it, and the test before may have left its
  // file name in it.
  g_opened.clear();
  const ATOM atom = GlobalAddAtom("C:\\LATER.DAT");
  EXPECT_EQ(SendMessage(g_frameHandles.frame, kPreloaderOpenFile, atom, 0), 0);
  EXPECT_EQ(g_opened, "");
  // A refused request uses up its atom as well, so the sender has nothing to clean up in either
  // case.
  EXPECT_EQ(GlobalFindAtom("C:\\LATER.DAT"), 0);
}

TEST_F(FrameTest, EndSessionRefusedWhileADialogRuns) {
  g_dialogActive = 0;
  EXPECT_EQ(SendMessage(g_frameHandles.frame, WM_QUERYENDSESSION, 0, 0), 0);
  // The box list was emptied before the start-up, so a count of one also means that the start
  // showed no box of its own.
  ASSERT_EQ(ShellBoxes().size(), 1u);
  EXPECT_EQ(ShellBoxes()[0].text, "Finish or cancel the dialog box before ending Windows");
  g_dialogActive = 1;
  EXPECT_EQ(SendMessage(g_frameHandles.frame, WM_QUERYENDSESSION, 0, 0), 1);
}

// Service 5 enters the full-screen state and service 6 leaves it. A second entry must not add " -
// Preview" to the title again, and a single exit must be enough to bring back the plain title and
// the MDI client.
TEST_F(FrameTest, FullScreenTwiceChangesNothingMore) {
  static int repaints = 0;
  FullScreenRequest rq{"Preview", {nullptr, [] { return ++repaints; }, nullptr}, {0, 1, 1, 1}};
  UiService(5, 0, &rq);
  char title[128];
  GetWindowText(g_frameHandles.frame, title, sizeof title);
  EXPECT_STREQ(title, "Tarso Velox Release 5 - Preview");
  EXPECT_FALSE(IsWindowVisible(g_frameHandles.mdiClient));
  EXPECT_TRUE(IsWindowVisible(g_frameHandles.client));
  UiService(5, 0, &rq);
  GetWindowText(g_frameHandles.frame, title, sizeof title);
  EXPECT_STREQ(title, "Tarso Velox Release 5 - Preview");
  // The count is 1 after this message, so neither of the two entries called the repaint routine by
  // itself.
  SendMessage(g_frameHandles.client, WM_PAINT, 0, 0);
  EXPECT_EQ(repaints, 1) << "the frame's repaint routine hears of the client's paint";
  UiService(6, 0, nullptr);
  GetWindowText(g_frameHandles.frame, title, sizeof title);
  EXPECT_STREQ(title, "Tarso Velox Release 5");
  EXPECT_TRUE(IsWindowVisible(g_frameHandles.mdiClient));
  EXPECT_FALSE(IsWindowVisible(g_frameHandles.client));
}

TEST_F(FrameTest, TheFullScreenClientsBarsClicksAndCursorGoToTheStatesHandlerUntilItEnds) {
  static std::vector<UINT> seen;
  seen.clear();
  FullScreenMessagesSet([](HWND, UINT m, WPARAM, LPARAM) { return seen.push_back(m), 1; });
  SendMessage(g_frameHandles.client, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_TRUE(seen.empty()) << "no handler outside the full-screen state";
  FullScreenRequest rq{"Preview", {nullptr, nullptr, nullptr}, {0, 1, 1, 1}};
  UiService(5, 0, &rq);
  // The handler has to be set after the state is entered; the one set before it received nothing.
  FullScreenMessagesSet([](HWND, UINT m, WPARAM, LPARAM) { return seen.push_back(m), 1; });
  SendMessage(g_frameHandles.client, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(g_frameHandles.client, WM_HSCROLL, SB_PAGEUP, 0);
  SendMessage(g_frameHandles.client, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  // The right button is sent too but is missing from the expected list: the handler does not get
  // it.
  SendMessage(g_frameHandles.client, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 20));
  EXPECT_EQ(SendMessage(g_frameHandles.client, WM_SETCURSOR, WPARAM(g_frameHandles.client), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE)
      << "the state's cursor stands; the parents are not asked";
  EXPECT_EQ(seen, (std::vector<UINT>{WM_VSCROLL, WM_HSCROLL, WM_LBUTTONDOWN, WM_SETCURSOR}));
  UiService(6, 0, nullptr);
  // The state is entered again without setting a handler. The count stays at 4, so the old one was
  // not kept from the first time.
  UiService(5, 0, &rq);
  SendMessage(g_frameHandles.client, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(seen.size(), 4u) << "leaving the state forgot the handler";
  UiService(6, 0, nullptr);
}

TEST_F(FrameTest, CloseRequestHidesTheFrameAndPostsClose) {
  // The close is posted, not sent, so the callback returns before the frame handles it. Taking the
  // message out of the queue with PM_REMOVE also keeps the frame from being closed by it later.
  EXPECT_EQ(CloseRequestCallback(), 0);
  EXPECT_FALSE(IsWindowVisible(g_frameHandles.frame));
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, g_frameHandles.frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(FrameTest, ClassicWindowShownAndHidden) {
  EXPECT_FALSE(IsWindowVisible(g_frameHandles.classic));
  UiService(2, 1, nullptr);
  EXPECT_TRUE(IsWindowVisible(g_frameHandles.classic));
  UiService(2, 0, nullptr);
  EXPECT_FALSE(IsWindowVisible(g_frameHandles.classic));
  // An unknown service number answers 0. Service 10 answers an address carried as a number, and
  // the word stored there tells whether a mouse is present.
  EXPECT_EQ(UiService(7777, 0, nullptr), 0u);
  EXPECT_EQ(*reinterpret_cast<WORD*>(UiService(10, 0, nullptr)), GetSystemMetrics(SM_MOUSEPRESENT));
  EXPECT_NE(UiService(10, 0, nullptr), 0u);
}

// The character window is a grid: a wide letter and a narrow one take one
// cell each, so that the forms written into it character by character keep
// every letter whole.
TEST_F(FrameTest, TheClassicWindowsCellsAreAsWideAsEveryCharacter) {
  // Service 9 answers the address of the screen record. Its device context measures the letters,
  // so the check covers the font selected there: in a proportional font "W" and "i" would differ
  // in width.
  const auto* screen = reinterpret_cast<const ClassicScreenRec*>(UiService(9, 0, nullptr));
  ASSERT_NE(screen, nullptr);
  const HDC dc = screen->dc;
  const int w = screen->cellWidth, h = screen->cellHeight;
  ASSERT_NE(dc, 0);
  for (const char* c : {"m", "W", "i", "."}) {
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint(dc, c, 1, &size));
    EXPECT_EQ(size.cx, w) << c;
  }
  EXPECT_GT(h, 0);
}

}  // namespace

TEST_F(FrameTest, AWinIniChangeMakesThePrinterListReadAgain) {
  // A null key removes the whole section, so printers set up on the machine cannot appear in the
  // list.
  WriteProfileString("devices", nullptr, nullptr);
  WriteProfileString("devices", "First Printer", "PRNTEST,LPT1:");
  // Drops a list that may have been read earlier, so the next PrinterListGet reads the section
  // just written.
  PrinterIniChanged(nullptr);
  char list[256] = "";
  ASSERT_GT(PrinterListGet(list, sizeof list), 0);
  EXPECT_STREQ(list, "First Printer on LPT1:");
  // A null value deletes the one key. The list still names the first printer afterwards, since
  // writing to the profile does not by itself refresh it.
  WriteProfileString("devices", "First Printer", nullptr);
  WriteProfileString("devices", "Second Printer", "PRNTEST,COM1:");
  ASSERT_GT(PrinterListGet(list, sizeof list), 0);
  EXPECT_STREQ(list, "First Printer on LPT1:") << "kept until WIN.INI is said to have changed";
  SendMessage(g_frameHandles.frame, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("devices"));
  ASSERT_GT(PrinterListGet(list, sizeof list), 0);
  EXPECT_STREQ(list, "Second Printer on COM1:");
  WriteProfileString("devices", "Second Printer", nullptr);
  PrinterStateSettle();
}
