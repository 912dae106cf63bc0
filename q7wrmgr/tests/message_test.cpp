// The resource manager's messages: arguments inserted, texts cut at their
// buffers, the box chosen by the help context, and a running macro's error
// report in place of the box.
#include <gtest/gtest.h>
#include <q7wrmgr.h>
#include <win/win.h>

#include <string>

#include "fake_vmcore.h"

namespace {

// Each test runs between a fresh init and a terminate, with the spreadsheet side replaced by the
// recording double that ss points to.
struct Messages : ::testing::Test {
  FakeSsState* ss = nullptr;
  HINSTANCE sam = 0, module = 0;
  SamSetTrapFn setTrap = nullptr;
  SamEndTrapFn endTrap = nullptr;
  SamCloseScopeFn closeScope = nullptr;
  RmInitFn init = nullptr;
  RmTerminateFn terminate = nullptr;
  IsoInsMessageFn insert = nullptr;
  IsoGetMessageFn compose = nullptr;
  VqErrDisplayFn show0 = nullptr;
  VqErrDisplay1Fn show1 = nullptr;
  VqErrDisplay4Fn show4 = nullptr;

  template <typename F>
  void Bind(HINSTANCE h, WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(h, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  // The double is loaded first, so that its module name is already taken when the resource manager
  // looks for its imports. Its state lives in the library and not in the fixture, so it is reset
  // here to keep one test's calls out of the next.
  void SetUp() override {
    ss = LoadFake<FakeSsState>(VLX_VMFAKES_DIR, "Q7WSS.DLL");
    ASSERT_NE(ss, nullptr);
    *ss = FakeSsState{};
    sam = LoadLibrary("Q7WSAM");
    // LoadLibrary answers an error code below 32 in place of a handle.
    ASSERT_GE(sam, 32);
    Bind(sam, kSamOrdSetTrap, &setTrap);
    Bind(sam, kSamOrdEndTrap, &endTrap);
    Bind(sam, kSamOrdCloseScope, &closeScope);
    module = LoadLibrary("Q7WRMGR");
    ASSERT_GE(module, 32);
    Bind(module, kRmOrdInit, &init);
    Bind(module, kRmOrdTerminate, &terminate);
    Bind(module, kRmOrdInsMessage, &insert);
    Bind(module, kRmOrdGetMessage, &compose);
    Bind(module, kVmVqErrDisplay.ordinal, &show0);
    Bind(module, kVmVqErrDisplay1.ordinal, &show1);
    Bind(module, kVmVqErrDisplay4.ordinal, &show4);
    ASSERT_EQ(init(), 0u);
  }
  void TearDown() override {
    // TearDown runs even when an assertion ended SetUp early, and terminate is still null then.
    if (terminate) terminate();
  }
  // Runs body under a trap and answers the code it raised, or 0 when it ran to its end.
  template <typename F>
  DWORD Raised(F&& body) {
    SamTrap trap;
    return SamTrapped(setTrap, closeScope, endTrap, &trap, body);
  }
};

// The count decides what is replaced, not the array: with four arguments but a count of 0, "%1%2"
// stays as it is. A size of 1 leaves room for the terminator only.
TEST_F(Messages, InsertReplacesOnlyTheArgumentsGiven) {
  const char* one[] = {"Budget"};
  const char* four[] = {"a", "b", "c", "d"};
  struct Case {
    const char* text;
    const char* const* args;
    WORD count;
    WORD size;
    const char* want;
  } cases[] = {
      {"Range '%1' and %2", one, 1, 256, "Range 'Budget' and %2"},
      {"%0 stays, %1 goes", one, 1, 256, "%0 stays, Budget goes"},
      {"ends in %", one, 1, 256, "ends in %"},
      {"100%% of %1", one, 1, 256, "100%% of Budget"},
      {"%4%3%2%1", four, 4, 256, "dcba"},
      {"%1%2", four, 0, 256, "%1%2"},
      {"anything", one, 1, 1, ""},
      {"%1 cut", one, 1, 4, "Bud"},
      {"abcdef", one, 1, 4, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[256];
    // Starts at a value that no case expects, so a call that leaves the length unwritten fails.
    WORD length = 999;
    insert(c.args, c.count, c.text, out, c.size, &length);
    EXPECT_STREQ(out, c.want);
    EXPECT_EQ(length, std::string(c.want).size());
  }
}

TEST_F(Messages, FourLongArgumentsAreCutToTheirSlotsAndTheTextTo511) {
  const std::string a(150, 'a'), b(150, 'b'), c(150, 'c'), d(150, 'd');
  const char* args[] = {a.c_str(), b.c_str(), c.c_str(), d.c_str()};
  char out[512];
  WORD length = 0;
  // Three arguments fill 450 characters, the fourth gets the remaining 61 of its 150, and the
  // closing %1 is never reached.
  insert(args, 4, "%1%2%3%4%1", out, sizeof out, &length);
  EXPECT_EQ(length, 511);
  EXPECT_EQ(std::string(out).size(), 511u);
  // Through the box: each argument leaves its 100-byte slot as 99 characters.
  show4(828, 0, a.c_str(), b.c_str(), c.c_str(), d.c_str());
  ASSERT_EQ(ss->calls.size(), 1u);
  // The text of 828 takes two arguments, so the third and fourth leave no trace in the call.
  EXPECT_EQ(ss->calls[0], "151 Range '<<" + std::string(99, 'a') + ">>" + std::string(99, 'b') +
                              "' used more than once|8115");
}

TEST_F(Messages, TheBoxCarriesTheHelpContextWhenTheMessageHasOne) {
  // Differs from the double's default of 1, so a 7 coming back must be the box's own answer.
  ss->boxAnswer = 7;
  EXPECT_EQ(show1(816, 2, "Q1"), 7u) << "the box's answer, whatever the kind";
  EXPECT_EQ(show0(769, 0), 7u);
  EXPECT_EQ(show0(3867, 0), 7u);
  ASSERT_EQ(ss->calls.size(), 3u);
  EXPECT_EQ(ss->calls[0], "151 Version 'Q1' does not exist|8103");
  EXPECT_EQ(ss->calls[1], "150 REPORT");
  EXPECT_EQ(ss->calls[2], "151 An error occurred while saving a shared file|8166");
}

TEST_F(Messages, ARunningMacroTakesTheMessage) {
  ss->macroRunning = 1;
  // The text of 819 has no place for an argument, so the one given is dropped. The single recorded
  // call shows that no box opened beside the macro report.
  EXPECT_EQ(show1(819, 0, "ignored"), kRmMacroReported);
  ASSERT_EQ(ss->calls.size(), 1u);
  EXPECT_EQ(ss->calls[0], "152 File does not exist|8106");
  ss->macroErrorSucceeds = 0;
  EXPECT_EQ(Raised([&] { show0(258, 0); }), kRmErrOutOfMemory);
}

// The raise comes before anything is shown, hence the empty call list. The last call uses a string
// that exists and shows that null arguments are accepted with a count of 0.
TEST_F(Messages, AMessageWithoutTextRaises289) {
  EXPECT_EQ(Raised([&] { show0(7565, 0); }), kRmErrLoad);
  EXPECT_TRUE(ss->calls.empty());
  char out[64];
  EXPECT_EQ(Raised([&] { compose(nullptr, 0, out, sizeof out, 7565); }), kRmErrLoad);
  EXPECT_EQ(Raised([&] { compose(nullptr, 0, out, sizeof out, 7424); }), 0u);
  EXPECT_STREQ(out, "Version Manager");
}

}  // namespace
