// The command dispatcher with workers of the test's own: what it shows,
// what it answers, when it records the command and when it releases the
// block.
#include <gtest/gtest.h>
#include <q7wrmgr.h>
#include <win/win.h>

#include <functional>
#include <string>

#include "dispatch.h"
#include "fake_vmcore.h"

namespace q7wcmd {

// Counts the commands recorded as macro text (in place of the library's
// recording, which the test does not link).
int g_recorded = 0;
DWORD CMDIRECORDMACRO(CommandControlBlock*) {
  ++g_recorded;
  return 0;
}

}  // namespace q7wcmd

namespace {

using namespace q7wcmd;

constexpr WORD kCode = 0x0A00;  // a code with a session worker
std::function<DWORD(CommandControlBlock*, COMMANDERROR*)> g_worker;
ObjsSession* g_session = nullptr;

// Notes the session it was handed, then runs the test's own function; with none set it succeeds
// with 0.
DWORD TestWorker(CommandControlBlock* b, COMMANDERROR* e, ObjsSession* session) {
  g_session = session;
  return g_worker ? g_worker(b, e) : 0;
}
// The form for table entries that take no session, needed for 0x0A03.
DWORD TestWorkerWithout(CommandControlBlock* b, COMMANDERROR* e) { return g_worker ? g_worker(b, e) : 0; }

// Gives each test a running resource manager, fake spreadsheet and object libraries, and a table
// with workers for four codes. The fake spreadsheet logs its calls as text, which is how the tests
// see the messages shown.
struct Dispatch : ::testing::Test {
  FakeSsState* ss = nullptr;
  FakeObjsState* objs = nullptr;
  RmTerminateFn terminate = nullptr;
  EmNewBlockFn newBlock = nullptr;
  EmReleaseBlockFn releaseBlock = nullptr;
  SamRaiseFn raise = nullptr;
  CmdWorkerTable workers{};

  void SetUp() override {
    ss = LoadFake<FakeSsState>(VLX_VMFAKES_DIR, "Q7WSS.DLL");
    objs = LoadFake<FakeObjsState>(VLX_VMFAKES_DIR, "Q7WOBJS.DLL");
    ASSERT_TRUE(ss && objs);
    *ss = FakeSsState{};
    // The fake message box answers 7. This is why the tests expect a result of 7 wherever a
    // message box was shown.
    ss->boxAnswer = 7;
    HINSTANCE rm = LoadLibrary("Q7WRMGR");
    ASSERT_GE(rm, 32);
    auto init = reinterpret_cast<RmInitFn>(GetProcAddress(rm, MAKEINTRESOURCE(kRmOrdInit)));
    terminate = reinterpret_cast<RmTerminateFn>(GetProcAddress(rm, MAKEINTRESOURCE(kRmOrdTerminate)));
    ASSERT_TRUE(init && terminate);
    ASSERT_EQ(init(), 0u);
    HINSTANCE em = LoadLibrary("Q7WEMGR");
    newBlock = reinterpret_cast<EmNewBlockFn>(GetProcAddress(em, MAKEINTRESOURCE(kEmOrdNewBlock)));
    releaseBlock = reinterpret_cast<EmReleaseBlockFn>(GetProcAddress(em, MAKEINTRESOURCE(kEmOrdReleaseBlock)));
    raise = reinterpret_cast<SamRaiseFn>(GetProcAddress(LoadLibrary("Q7WSAM"), MAKEINTRESOURCE(kSamOrdRaise)));
    ASSERT_TRUE(newBlock && releaseBlock && raise);
    // The table is indexed by the distance from the first command code.
    workers[kCode - kVqCmdFirst].withSession = TestWorker;
    workers[0x0A2B - kVqCmdFirst].withSession = TestWorker;
    workers[0x0A02 - kVqCmdFirst].withSession = TestWorker;
    workers[0x0A03 - kVqCmdFirst].withoutSession = TestWorkerWithout;
    g_worker = nullptr;
    g_recorded = 0;
  }
  void TearDown() override {
    // Drops the test's function and whatever it captured, so that nothing carries over into the
    // next test.
    g_worker = nullptr;
    EXPECT_EQ(objs->live, 0) << "the error record's copies are freed";
    // Still null when SetUp stopped before it had fetched the entries.
    if (terminate) terminate();
  }
  // Runs a block of `code` with `flags` (a block of a known command with
  // its code changed, for the codes the event manager makes none of); a
  // block the dispatcher keeps goes back to the event manager here.
  struct Run {
    DWORD result;
    // True when the dispatcher cleared the caller's pointer.
    bool released;
  };
  Run Go(WORD code, WORD flags) {
    CommandControlBlock* b = newBlock(kCode);
    // Not an ASSERT, because those can only be used in functions that return void.
    EXPECT_NE(b, nullptr);
    if (!b) return {0, false};
    b->code = code;
    b->flags = flags;
    CommandControlBlock* ref = b;
    DWORD r = CmdDispatch(&ref, workers);
    const bool released = ref == nullptr;
    // Releases through b, since ref is the pointer the dispatcher may have cleared.
    if (!released) releaseBlock(b);
    return {r, released};
  }
};

TEST_F(Dispatch, AnUnknownCodeAnswers0AndIsStillRecordedAndReleased) {
  // 0x0A08 and 0x0A28 lie among the codes the fixture fills but have no worker; 0x09FF and 0x0B00
  // lie below and above all of them.
  for (WORD code : {WORD(0x0B00), WORD(0x0A08), WORD(0x0A28), WORD(0x09FF)}) {
    SCOPED_TRACE(code);
    g_recorded = 0;
    Run r = Go(code, kCcbPerform);
    EXPECT_EQ(r.result, 0u);
    EXPECT_TRUE(r.released);
    EXPECT_EQ(g_recorded, 1);
  }
  EXPECT_TRUE(ss->calls.empty());
}

TEST_F(Dispatch, TheWorkerGetsTheCurrentSession) {
  // Runs with no flags at all: a worker is called even when the block does not ask to be
  // performed.
  Go(kCode, 0);
  EXPECT_EQ(g_session, &objs->session);
}

TEST_F(Dispatch, ARefusedCommandStays148AfterItsMessage) {
  g_worker = [](CommandControlBlock*, COMMANDERROR* e) {
    CMDIERRSET(816, "V1", nullptr, nullptr, nullptr, 0, e);
    return kCmdRefused;
  };
  Run r = Go(kCode, kCcbPerform);
  // The message is shown, yet the box's 7 does not replace this result. The refused command is
  // neither recorded as macro text nor released.
  EXPECT_EQ(r.result, kCmdRefused);
  ASSERT_EQ(ss->calls.size(), 1u);
  EXPECT_EQ(ss->calls[0], "151 Version 'V1' does not exist|8103");
  EXPECT_FALSE(r.released);
  EXPECT_EQ(g_recorded, 0);
}

// A result the dispatcher shows itself names its message; object-store
// codes are shown when the worker recorded them (with its arguments), and
// the box's answer is then the result.
TEST_F(Dispatch, ResultsAreShownAsTheirMessages) {
  // The rows pair up to show the rule. 14597 is shown when recorded and passed through in silence
  // when not, while 769 is shown even without a record. 14600, 5 and 7569 come back unchanged with
  // no message.
  struct Case {
    DWORD worker;
    bool workerRecords;
    const char* shown;  // null: nothing shown
    DWORD result;
  } cases[] = {
      {14597, true, "151 File does not exist|8106", 7},
      {14593, true, "151 Version 'arg' does not exist|8103", 7},
      {14596, true, "151 Range 'arg' does not exist|8104", 7},
      {93, true, "151 Out of memory|8171", 7},
      {14600, true, nullptr, 14600},
      {14597, false, nullptr, 14597},
      {769, false, "150 REPORT", 7},
      {0x10000 | 816, false, nullptr, 0x10000 | 816},
      {5, false, nullptr, 5},
      {7569, false, nullptr, 7569},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worker << (c.workerRecords ? " recorded" : ""));
    ss->calls.clear();
    const DWORD code = c.worker;
    const bool records = c.workerRecords;
    g_worker = [code, records](CommandControlBlock*, COMMANDERROR* e) {
      // "arg" appears in the texts that have a place for it, as in Version 'arg' for 14593; the
      // text for 14597 has none.
      if (records) CMDIERRSET(code, "arg", nullptr, nullptr, nullptr, 0, e);
      return code;
    };
    Run r = Go(kCode, 0);
    EXPECT_EQ(r.result, c.result);
    if (c.shown) {
      ASSERT_EQ(ss->calls.size(), 1u);
      EXPECT_EQ(ss->calls[0], c.shown);
    } else {
      EXPECT_TRUE(ss->calls.empty());
    }
  }
}

TEST_F(Dispatch, ACodeTheWorkerRecordsIsShownByItsLowWord) {
  g_worker = [](CommandControlBlock*, COMMANDERROR* e) {
    // The low word of 0x10000 | 816 is 816, which selects the text. In the table above the same
    // value, not recorded, was returned whole and nothing was shown.
    CMDIERRSET(0x10000 | 816, "", nullptr, nullptr, nullptr, 1, e);
    return DWORD(0x10000 | 816);
  };
  Run r = Go(kCode, 0);
  EXPECT_EQ(r.result, 7u);
  ASSERT_EQ(ss->calls.size(), 1u);
  EXPECT_EQ(ss->calls[0], "151 Version ' ' does not exist|8103") << "an empty argument is stored as one blank";
}

TEST_F(Dispatch, AMessageDuringAMacroAnswers65539) {
  ss->macroRunning = 1;
  g_worker = [](CommandControlBlock*, COMMANDERROR* e) {
    CMDIERRSET(kObjsNoFile, nullptr, nullptr, nullptr, nullptr, 0, e);
    return kObjsNoFile;
  };
  Run r = Go(kCode, kCcbPerform);
  // The call goes out as 152 instead of 151, and the fixed macro code is returned, not the box
  // answer 7.
  EXPECT_EQ(r.result, kRmMacroReported);
  ASSERT_EQ(ss->calls.size(), 1u);
  EXPECT_EQ(ss->calls[0], "152 File does not exist|8106");
}

// Which blocks go back to the event manager: the flags and whether an
// error was recorded.
TEST_F(Dispatch, TheFlagsDecideTheRelease) {
  // Read together, the rows give the rules. kCcbOwnerKeeps prevents release even beside
  // kCcbRelease. kCcbRelease alone releases after success and error alike. kCcbPerform releases
  // only after success, unless kCcbNoRecord is added, which releases in both cases. Macro text is
  // recorded just for a performed command that succeeded and lacks kCcbNoRecord. With no flags
  // nothing happens to the block.
  struct Case {
    WORD flags;
    bool error;
    bool released;
    int recorded;
  } cases[] = {
      {kCcbOwnerKeeps | kCcbRelease, true, false, 0},
      {kCcbOwnerKeeps | kCcbPerform, false, false, 1},
      {kCcbRelease, true, true, 0},
      {kCcbRelease, false, true, 0},
      {kCcbPerform, false, true, 1},
      {kCcbPerform, true, false, 0},
      {kCcbPerform | kCcbNoRecord, true, true, 0},
      {kCcbPerform | kCcbNoRecord, false, true, 0},
      {0, false, false, 0},
      {0, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << (c.error ? " error" : " success"));
    g_recorded = 0;
    const bool error = c.error;
    // The error record stays empty here, so the failure consists of the nonzero result alone.
    g_worker = [error](CommandControlBlock*, COMMANDERROR*) { return error ? DWORD(816) : 0; };
    Run r = Go(kCode, c.flags);
    EXPECT_EQ(r.released, c.released);
    EXPECT_EQ(g_recorded, c.recorded);
  }
}

TEST_F(Dispatch, ARaiseInsideAWorkerLeavesTheBlockToItsCaller) {
  // A raised 5555 comes back as it is with no message, although the worker had recorded 816 before
  // raising; out of memory gets its own message and the box's answer.
  struct Case {
    DWORD raised;
    DWORD result;
    const char* shown;
  } cases[] = {{5555, 5555, nullptr}, {kCmdOutOfMemory, 7, "151 Out of memory|8171"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raised);
    ss->calls.clear();
    g_recorded = 0;
    const DWORD code = c.raised;
    // A local copy, because a lambda cannot capture a member by its name.
    SamRaiseFn raise = this->raise;
    g_worker = [code, raise](CommandControlBlock*, COMMANDERROR* e) {
      CMDIERRSET(816, "lost", nullptr, nullptr, nullptr, 0, e);
      raise(code);
      // Not reached, as the raise leaves the worker; the return only satisfies the compiler.
      return DWORD(0);
    };
    Run r = Go(kCode, kCcbPerform | kCcbRelease);
    EXPECT_EQ(r.result, c.result);
    // The same flags would release the block after a normal return. After a raise it stays with
    // the caller, and no macro text is recorded.
    EXPECT_FALSE(r.released);
    EXPECT_EQ(g_recorded, 0);
    if (c.shown) {
      ASSERT_EQ(ss->calls.size(), 1u);
      EXPECT_EQ(ss->calls[0], c.shown);
    } else {
      EXPECT_TRUE(ss->calls.empty());
    }
  }
}

TEST_F(Dispatch, SharedLoadCountsInvalidRangeAsSuccess) {
  g_worker = [](CommandControlBlock*, COMMANDERROR*) { return DWORD(3841); };
  Run r = Go(0x0A2B, kCcbPerform);
  EXPECT_EQ(r.result, 0u);
  // Being counted as a success, the result also lets kCcbPerform release the block.
  EXPECT_TRUE(r.released);
  EXPECT_TRUE(ss->calls.empty());
  // Elsewhere 3841 is the persistence module's message.
  r = Go(kCode, 0);
  EXPECT_EQ(r.result, 7u);
}

TEST_F(Dispatch, FileDataResultsGoToTheSpreadsheetAsFileStatus) {
  // Two outcomes are mixed here. The first five codes are passed on as the file status and the
  // command answers 0. For 5 and 769 the status is 0 and the result takes the usual way: 5 is
  // returned as it is, while 769 is shown and gives the box's 7.
  struct Case {
    WORD code;
    DWORD worker;
    DWORD status;
    DWORD result;
  } cases[] = {
      {0x0A02, 3845, 3845, 0},   {0x0A03, 0x3F10, 0x3F10, 0}, {0x0A02, 0x10005, 0x10005, 0},
      {0x0A03, 815, 815, 0},     {0x0A02, 797, 797, 0},       {0x0A02, 5, 0, 5},
      {0x0A03, 769, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worker);
    ss->calls.clear();
    const DWORD code = c.worker;
    g_worker = [code](CommandControlBlock*, COMMANDERROR*) { return code; };
    Run r = Go(c.code, 0);
    EXPECT_EQ(r.result, c.result);
    ASSERT_FALSE(ss->calls.empty());
    // Compares the first call only, since a message such as the one for 769 is logged after the
    // status.
    EXPECT_EQ(ss->calls[0], "202 " + std::to_string(c.status));
  }
}

TEST_F(Dispatch, StateTwoIsUndoBeingKept) {
  for (WORD state : {0, 1, 2, 3}) {
    ss->undoState = state;
    // Just the value 2 gives 1; the neighbours 1 and 3 show that the state is not tested as a set
    // of bits or a minimum.
    EXPECT_EQ(CMDISTATETWO(nullptr), state == 2 ? 1 : 0) << state;
  }
}

TEST_F(Dispatch, ABlockThatCannotBeReadIsRefused) {
  CommandControlBlock* b = newBlock(kCode);
  // One argument more than a block can hold makes it invalid before a worker is looked at.
  b->count = kCcbMaxArgs + 1;
  b->flags = kCcbRelease;
  CommandControlBlock* ref = b;
  g_worker = [](CommandControlBlock*, COMMANDERROR*) {
    ADD_FAILURE() << "no worker runs";
    return DWORD(0);
  };
  EXPECT_EQ(CmdDispatch(&ref, workers), 7u);
  // kCcbRelease is set, but its flags have no effect on a block that was refused.
  EXPECT_EQ(ref, b) << "the block stays its caller's";
  ASSERT_EQ(ss->calls.size(), 1u);
  EXPECT_EQ(ss->calls[0], "151 (Internal) Missing or invalid parameters|8126");
  releaseBlock(b);
  ss->calls.clear();
  // A null block and a null reference to a block are refused the same way, each with the box's 7.
  ref = nullptr;
  EXPECT_EQ(CmdDispatch(&ref, workers), 7u);
  EXPECT_EQ(CmdDispatch(nullptr, workers), 7u);
}

// A core library or entry that is not there is reported through the
// message route when the route itself is there; no worker runs and the
// caller keeps its block.
TEST_F(Dispatch, AMissingCoreLibraryOrEntryIsShownAndRunsNothing) {
  // In the last row the resource manager is missing too, so there is no way to show a message and
  // the caller gets the load error itself.
  struct Case {
    const char* objs;
    const char* emgr;
    const char* rmgr;
    DWORD result;
    const char* shown;
  } cases[] = {
      {"NOOBJS.DLL", "Q7WEMGR.DLL", "Q7WRMGR.DLL", 7, "151 Could not dynamically load library 'NOOBJS.DLL'|8170"},
      // The string library has no command-block entries.
      {"Q7WOBJS.DLL", "Q7WLSTR.DLL", "Q7WRMGR.DLL", 7, "150 Internal: Could not get proc address."},
      {"NOOBJS.DLL", "Q7WEMGR.DLL", "NORMGR.DLL", kVmErrLoadLibrary, nullptr},
  };
  g_worker = [](CommandControlBlock*, COMMANDERROR*) {
    ADD_FAILURE() << "no worker runs";
    return DWORD(0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ss->calls.clear();
    // The position in this list decides which library a name stands for, so the order has to match
    // the binder's.
    const char* files[kVmLibraries] = {"Q7WSAM.DLL", c.emgr, c.objs, "Q7WLSTR.DLL", "Q7WSS.DLL", c.rmgr, "Q7WCMD.DLL"};
    g_bind = VmBinder(files);
    Run r = Go(kCode, kCcbRelease);
    // The default binder is put back before the checks, because a failing ASSERT leaves the test
    // and would otherwise pass the broken one on to later tests.
    g_bind = VmBinder();
    EXPECT_EQ(r.result, c.result);
    EXPECT_FALSE(r.released);
    if (c.shown) {
      ASSERT_EQ(ss->calls.size(), 1u);
      EXPECT_EQ(ss->calls[0], c.shown);
    } else {
      EXPECT_TRUE(ss->calls.empty());
    }
  }
}

// Goes through the built library with its own worker table, not the fixture's; kCcbRelease then
// hands the block back and clears ref.
TEST_F(Dispatch, TheLibraryDispatchesByItsOrdinal) {
  HINSTANCE cmd = LoadLibrary("Q7WCMD");
  ASSERT_GE(cmd, 32);
  auto dispatch = reinterpret_cast<CmdDispatchFn>(GetProcAddress(cmd, MAKEINTRESOURCE(kCmdOrdDispatch)));
  ASSERT_NE(dispatch, nullptr);
  CommandControlBlock* ref = newBlock(0x0A08);
  ASSERT_NE(ref, nullptr);
  ref->flags = kCcbRelease;
  EXPECT_EQ(dispatch(&ref), 0u);
  EXPECT_EQ(ref, nullptr);
  FreeLibrary(cmd);
}

}  // namespace
