// The version manager's libraries on the real core: the spreadsheet side
// starts the resource manager and the command processor, the message boxes
// reach the sheet's host, and a command runs through the processor's entry
// on the event manager's own blocks.
#include <gtest/gtest.h>
#include <q7wcmd.h>
#include <q7wrmgr.h>
#include <win/win.h>

#include <string>
#include <vector>

#include "ss_side.h"

namespace {

// Runs the real libraries together, with a small host standing for the spreadsheet. The host
// functions write each message into a shared list, marked as box or macro, and the tests compare
// that list with the values the libraries return. The fixture starts the spreadsheet side first,
// then loads the other libraries, and takes entries from them by ordinal.
std::vector<std::string> g_shown;
WORD g_macro = 0;

DWORD HostBox(const char* text, DWORD help) {
  g_shown.push_back("box " + std::string(text) + "|" + std::to_string(help));
  // Differs from the 1 of the macro function, so a test can tell whose answer came back.
  return 6;
}
DWORD HostMacroError(const char* text, DWORD help) {
  g_shown.push_back("macro " + std::string(text) + "|" + std::to_string(help));
  return 1;
}
WORD HostMacroRunning() { return g_macro; }

struct Core : ::testing::Test {
  HINSTANCE ss = 0, rmgr = 0, cmd = 0, emgr = 0;
  SsHost host{};

  void SetUp() override {
    // The list and the macro flag are globals that outlast a test, so they are reset before each
    // one.
    g_shown.clear();
    g_macro = 0;
    host.messageBox = HostBox;
    host.macroError = HostMacroError;
    host.macroRunning = HostMacroRunning;
    ss = SsSideStart(&host);
    // Instance handles below 32 are error codes, as in 16-bit Windows.
    ASSERT_GE(ss, 32);
    rmgr = LoadLibrary("Q7WRMGR");
    cmd = LoadLibrary("Q7WCMD");
    emgr = LoadLibrary("Q7WEMGR");
    ASSERT_TRUE(rmgr >= 32 && cmd >= 32 && emgr >= 32);
  }
  void TearDown() override {
    SsSideStop(ss);
    // Freed in the reverse order of loading. Handles below 32 are skipped, as SetUp may have
    // stopped before loading them all.
    for (HINSTANCE h : {emgr, cmd, rmgr, ss})
      if (h >= 32) FreeLibrary(h);
  }
  // Gives null when the library has no such ordinal, so the tests assert the pointer before
  // calling it.
  template <typename F>
  F Entry(HINSTANCE h, WORD ordinal) {
    return reinterpret_cast<F>(GetProcAddress(h, MAKEINTRESOURCE(ordinal)));
  }
};

TEST_F(Core, TheSpreadsheetSideStartsTheResourceManager) {
  auto init = Entry<RmInitFn>(rmgr, kRmOrdInit);
  auto module = Entry<RmGetModuleHandleFn>(rmgr, kRmOrdGetModuleHandle);
  ASSERT_TRUE(init && module);
  EXPECT_EQ(module(), rmgr);
  // SsSideStart has already initialised the manager, so a second call is turned away with this
  // code.
  EXPECT_EQ(init(), kRmErrInitialized);
}

TEST_F(Core, MessagesReachTheSheetsBoxOrItsMacro) {
  auto show1 = Entry<VqErrDisplay1Fn>(rmgr, kVmVqErrDisplay1.ordinal);
  ASSERT_NE(show1, nullptr);
  EXPECT_EQ(show1(816, 0, "Q1"), 6u);
  g_macro = 1;
  // With a macro running the caller gets the fixed macro code and not the 1 that the host function
  // returned.
  EXPECT_EQ(show1(817, 0, "Totals"), kRmMacroReported);
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[0], "box Version 'Q1' does not exist|8103");
  EXPECT_EQ(g_shown[1], "macro Range 'Totals' does not exist|8104");
}

TEST_F(Core, ACommandRunsOnTheEventManagersBlock) {
  auto dispatch = Entry<CmdDispatchFn>(cmd, kCmdOrdDispatch);
  auto newBlock = Entry<EmNewBlockFn>(emgr, kEmOrdNewBlock);
  ASSERT_TRUE(dispatch && newBlock);
  // The last case sets both kCcbOwnerKeeps and kCcbRelease: keeping wins and the block stays with
  // the caller.
  struct Case {
    WORD code;
    WORD flags;
    bool released;
  } cases[] = {{0x0A08, kCcbPerform, true}, {0x0A28, kCcbPerform, true}, {0x0A08, kCcbOwnerKeeps | kCcbRelease, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CommandControlBlock* b = newBlock(c.code);
    ASSERT_NE(b, nullptr);
    b->flags = c.flags;
    CommandControlBlock* ref = b;
    EXPECT_EQ(dispatch(&ref), 0u);
    EXPECT_EQ(ref == nullptr, c.released);
    // A cleared ref means that the dispatcher has released the block; releasing it here as well
    // would do so twice.
    if (ref) Entry<EmReleaseBlockFn>(emgr, kEmOrdReleaseBlock)(ref);
  }
  EXPECT_TRUE(g_shown.empty());
}

}  // namespace
