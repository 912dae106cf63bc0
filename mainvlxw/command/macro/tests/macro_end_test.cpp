// The end of a run and what it leaves: the trace window at a halt, the
// macro-ended caption, the saved arguments of a command a macro started,
// add-in macro commands, the add-in keys of IFKEY and the property codes.
#include <cstring>
#include <string>
#include <vector>

#include "addinentry.h"
#include "addinhost.h"
#include "command.h"
#include "exchange.h"
#include "macro_fixture.h"
#include "macro_internal.h"
#include "macrokw.h"
#include "menus.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

int g_traceDestroyed = 0;
int g_keysAvailable = 0;   // bit n: key-name keyword 53 + n may be typed
int g_embedded = 0;

struct AddinCall {
  int count;
  int depth;
  std::vector<uint8_t> types;   // of the values on the stack, first first
};
std::vector<AddinCall> g_addinCalls;
std::vector<std::string> g_lookups;
const uint16_t kAddinTypes[] = {kArgNumber, kArgString};
// Two required arguments of these kinds, at most three.
AddinEntryHead g_addinRecord{nullptr, nullptr, 2, 3, kAddinTypes, 0, 0, kEntryInterfaceCommand, "MYCMD", nullptr};

}  // namespace

// The trace window, as the tests count it.
void TraceWindowDestroy() { ++g_traceDestroyed; }
// The display layer's availability of the add-in keys (7286-7288).
int KeyNameAvailable(uint16_t code) { return (g_keysAvailable >> (code - 7)) & 1; }
int OleEmbeddedDocumentIs(int) { return g_embedded; }

// The add-in host with one registered command, MYCMD.
uint16_t AddinsEnabled = 0;
AddinEntryHead* AddinCommandFind(const char* text) {
  g_lookups.push_back(text);
  return AddinsEnabled && std::strcmp(text, "MYCMD") == 0 ? &g_addinRecord : nullptr;
}
int AddinCommandCall(int count, AddinEntryHead*) {
  AddinCall call{count, VsDepth(), {}};
  // The values lie on the stack, the last on top.
  std::vector<uint8_t> types;
  for (int i = 0; i < count; ++i) {
    types.insert(types.begin(), VsTopType());
    VsDropOne();
  }
  call.types = types;
  g_addinCalls.push_back(call);
  return 0;
}

// GET-NUMBER's handler here starts a command that waits for the user: the
// arguments are kept for it.
int MacroKwGetNumber() { return MacroSavedArgsKeep(MacroArgs()); }

namespace {

class EndTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    g_traceDestroyed = 0;
    g_keysAvailable = 0;
    g_embedded = 0;
    g_addinCalls.clear();
    g_lookups.clear();
    AddinsEnabled = 0;
    MacroEndedCaptionFlagSet(0);
    CaptionTextSet(4, nullptr, 1);
  }
  void TearDown() override {
    AddinsEnabled = 0;
    MacroEndedCaptionFlagSet(0);
    CaptionTextSet(4, nullptr, 1);
    MacroTest::TearDown();
  }
};

TEST_F(EndTest, AHaltDestroysTheTraceWindowUnlessItIsKept) {
  struct Case {
    int keep;
    int destroyed;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 1}}) {
    g_traceDestroyed = 0;
    Sheet(A(0), {"x"});
    MacroRunBegin(A(0), 0);
    MacroHalt(kEndNormal, c.keep);
    EXPECT_FALSE(MacroRunning());
    EXPECT_EQ(g_traceDestroyed, c.destroyed) << c.keep;
  }
  // Ending a run halts it without keeping the window.
  g_traceDestroyed = 0;
  Sheet(A(0), {"y"});
  MacroRunBegin(A(0), 0);
  Run();
  EXPECT_EQ(g_traceDestroyed, 1);
}

TEST_F(EndTest, TheMacroEndedCaptionShowsOnlyWhenNoElementWasReadSinceItsFlag) {
  // The flag set and the text used up at once: caption 5 says so.
  MacroEndedCaptionFlagSet(1);
  MacroRunBegin(A(0), 0);   // an empty cell
  Run();
  ASSERT_NE(CaptionTextDrawn(), nullptr);
  EXPECT_STREQ(CaptionTextDrawn(), "Macro ended");
  // The next run takes the caption away.
  Sheet(B(0), {"z"});
  MacroRunBegin(B(0), 0);
  EXPECT_EQ(CaptionTextDrawn(), nullptr);
  Run();
  // An element read clears the flag: the end shows nothing.
  MacroEndedCaptionFlagSet(1);
  Sheet(C(0), {"ab"});
  MacroRunBegin(C(0), 0);
  EXPECT_EQ(Run(), (std::vector<uint32_t>{'a', 'b'}));
  EXPECT_EQ(MacroEndedCaptionFlag(), 0);
  EXPECT_EQ(CaptionTextDrawn(), nullptr);
}

TEST_F(EndTest, TheSavedArgumentsOutliveTheEntriesUntilTheHalt) {
  Sheet(A(0), {"{GET-NUMBER \"Prompt\";B7;2.5;\"x\";3}q"});
  MacroRunBegin(A(0), 0);
  // The keyword runs, its entries are released; the copy stays.
  uint32_t k = 0;
  for (int n = 0; n < 8 && k == 0; ++n) k = MacroKeyFetch(0);
  EXPECT_EQ(k, static_cast<uint32_t>('q'));
  EXPECT_TRUE(MacroRunning());
  EXPECT_TRUE(Log().errors.empty());
  struct Case {
    int n;
    int answer;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, "Prompt"}, {3, 1, "2.5"}, {4, 1, "x"}, {5, 1, "3"},
      {0, 0, ""}, {6, 0, ""},   // no such argument
  };
  for (const Case& c : cases) {
    char buffer[600] = {};
    EXPECT_EQ(MacroArgTextGet(c.n, buffer), c.answer) << c.n;
    if (c.answer) {
      EXPECT_STREQ(buffer, c.text) << c.n;
    }
  }
  char range[600] = {};
  ASSERT_EQ(MacroArgTextGet(2, range), 1);
  EXPECT_NE(std::string(range).find("B7"), std::string::npos) << range;
  MacroHalt(kEndNormal, 0);
  char after[600] = {};
  EXPECT_EQ(MacroArgTextGet(1, after), 0);
}

TEST_F(EndTest, AnAddinCommandTakesItsTypesFromItsRegistration) {
  AddinsEnabled = 1;
  // Two given and one more: the last type repeats.
  Sheet(A(0), {"{MYCMD 2;\"a\";\"b\"}k"});
  MacroRunBegin(A(0), 0);
  EXPECT_EQ(Run(), (std::vector<uint32_t>{'k'}));
  EXPECT_TRUE(Log().errors.empty());
  ASSERT_EQ(g_addinCalls.size(), 1u);
  EXPECT_EQ(g_addinCalls[0].count, 3);
  EXPECT_EQ(g_addinCalls[0].depth, 3);
  ASSERT_EQ(g_addinCalls[0].types.size(), 3u);
  EXPECT_TRUE(g_addinCalls[0].types[0] & kVsNumber);
  EXPECT_TRUE(g_addinCalls[0].types[1] & kVsMaskText);
  EXPECT_TRUE(g_addinCalls[0].types[2] & kVsMaskText);
}

TEST_F(EndTest, AddinCommandFailures) {
  struct Case {
    uint16_t enabled;
    const char* text;
    uint16_t error;
  };
  const Case cases[] = {
      {0, "{MYCMD 1}", 9292},          // add-ins off: no such command
      {1, "{OTHERCMD 1}", 9292},       // not registered
      {1, "{MYCMD}", 9297},            // fewer than its minimum
      {1, "{MYCMD 1;\"a\";\"b\";\"c\";\"d\"}", 0},   // surplus arguments are ignored
  };
  for (const Case& c : cases) {
    MacroRunStateReset();
    Log().errors.clear();
    g_addinCalls.clear();
    AddinsEnabled = c.enabled;
    Sheet(A(0), {c.text});
    MacroRunBegin(A(0), 0);
    Run();
    if (c.error) {
      ASSERT_EQ(Log().errors.size(), 1u) << c.text;
      EXPECT_EQ(Log().errors[0], c.error) << c.text;
      EXPECT_TRUE(g_addinCalls.empty()) << c.text;
    } else {
      EXPECT_TRUE(Log().errors.empty()) << c.text;
      ASSERT_EQ(g_addinCalls.size(), 1u) << c.text;
      EXPECT_EQ(g_addinCalls[0].count, 3) << c.text;
    }
    EXPECT_EQ(VsDepth(), 0) << c.text;
  }
  // A failed conversion drops the values already pushed.
  static const uint16_t kNumberThenRange[] = {kArgNumber, kArgRange};
  g_addinRecord.argumentKinds = kNumberThenRange;
  MacroRunStateReset();
  Log().errors.clear();
  g_addinCalls.clear();
  AddinsEnabled = 1;
  Sheet(A(0), {"{MYCMD 1;NOSUCHNAME}"});
  MacroRunBegin(A(0), 0);
  Run();
  g_addinRecord.argumentKinds = kAddinTypes;
  EXPECT_EQ(Log().errors.size(), 1u);
  EXPECT_TRUE(g_addinCalls.empty());
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(EndTest, IfkeyAsksTheAvailabilityOfTheAddinKeysOnly) {
  struct Case {
    int available;
    const char* key;
    std::vector<uint32_t> keys;
  };
  const Case cases[] = {
      {0, "APP1", {'e'}},
      {1, "APP1", {7286, 'e'}},
      {1, "APP2", {'e'}},          // only APP1's bit is set
      {2, "APP2", {7287, 'e'}},
      {4, "APP3", {7288, 'e'}},
      {0, "DOWN", {6149, 'e'}},    // no test for other keys
  };
  for (const Case& c : cases) {
    MacroRunStateReset();
    g_keysAvailable = c.available;
    const std::string line = std::string("{IFKEY \"") + c.key + "\"}{" + c.key + "}";
    Sheet(A(0), {line, "e"});
    MacroRunBegin(A(0), 0);
    EXPECT_EQ(Run(), c.keys) << c.key << " " << c.available;
  }
}

TEST_F(EndTest, ObjectPropertiesOfAnEmbeddedDocumentAreTheNextCodes) {
  struct Case {
    uint16_t id;
    int embedded;
    uint16_t code;
  };
  for (const Case c : {Case{4012, 0, 33290}, Case{4012, 1, 33291}, Case{4021, 1, 33291}, Case{4015, 0, 33295},
                       Case{4015, 1, 33296}, Case{4014, 1, 33289}}) {
    g_embedded = c.embedded;
    uint16_t code = 0;
    EXPECT_EQ(MacroPropertyIdOf(c.id, &code), 0) << c.id;
    EXPECT_EQ(code, c.code) << c.id << " " << c.embedded;
  }
}

}  // namespace
