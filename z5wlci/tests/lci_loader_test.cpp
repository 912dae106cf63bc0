// What an add-in asks the driver about itself, its directory, and the
// compatibility library.
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "lci_fixture.h"

namespace {

// Checks what the driver reports to a loaded add-in, in two ways. preinitAsks runs while the
// add-in loads and stores the answers in g_seen, which the first test reads afterwards. The later
// tests call the exports directly and compare return codes with the host's log. The result codes
// start at 1 and freed starts non-null, so a call that writes nothing is noticed.
struct Seen {
  XciResultCode stackCaller = 1, stackPrivate = 1;
  uint16_t size = 0, mode = 9;
  AddinEmData* first = nullptr;
  AddinEmData* second = nullptr;
  AddinEmData* freed = reinterpret_cast<AddinEmData*>(1);
  uint16_t module = 0;
  HostEnvRecord* env = nullptr;
  uint32_t data = 0;
} g_seen;

// The private stack request comes second, so the size and mode read back must be its 8192 and
// kStackModePrivate, not those of the caller's stack request.
uint32_t preinitAsks(XciContext* c, const char*) {
  g_seen.stackCaller = XCILDSETSTACKINFO(c, 0, kStackModeCaller);
  g_seen.stackPrivate = XCILDSETSTACKINFO(c, 8192, kStackModePrivate);
  XCILDGETSTACKINFO(c, &g_seen.size, &g_seen.mode);
  XCILDGETEM_DATA(c, &g_seen.first);
  // The free call clears the variable it is given, so it gets a copy. g_seen.first keeps the
  // address to compare with the second answer.
  AddinEmData* variable = g_seen.first;
  XCILDFREEEM_DATA(c, &variable);
  g_seen.freed = variable;
  XCILDGETEM_DATA(c, &g_seen.second);
  XCILDGETLIBHANDLE(c, &g_seen.module);
  XCILDGETEM_SVCS(c, &g_seen.env);
  XCILDSETADDINDATA(c, 0xFEEDF00D);
  XCILDGETADDINDATA(c, &g_seen.data);
  return 0;
}

class Loader : public DriverTest {
 protected:
  // g_seen is shared by the tests, so it is reset here, and the preinit routine is in place before
  // a test calls Load.
  void SetUp() override {
    DriverTest::SetUp();
    g_seen = Seen{};
    script_.preinit = &preinitAsks;
    Open();
  }
};

TEST_F(Loader, AnAddinReadsAndSetsWhatTheDriverKeepsAboutIt) {
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  EXPECT_EQ(g_seen.stackCaller, 0u) << "at least 200 bytes are free";
  EXPECT_GT(StackFreeBytes(), 200u);
  EXPECT_EQ(g_seen.stackPrivate, 0u);
  EXPECT_EQ(g_seen.size, 8192);
  EXPECT_EQ(g_seen.mode, kStackModePrivate);
  ASSERT_NE(g_seen.first, nullptr);
  EXPECT_EQ(g_seen.second, g_seen.first) << "the same block, also after it was freed by its variable";
  EXPECT_EQ(g_seen.freed, nullptr);
  EXPECT_EQ(g_seen.module, GetModuleHandle("TADDIN"));
  EXPECT_EQ(g_seen.env, &Host().env);
  EXPECT_EQ(g_seen.data, 0xFEEDF00Du);
  EXPECT_STREQ(g_seen.first->name, "TADDIN");
  EXPECT_NE(g_seen.first->kind, kEmDataUnregistered);
  EXPECT_EQ(Find("TADDIN")->moduleId, static_cast<int16_t>(g_seen.first->environmentId));
  EXPECT_NE(g_seen.first->savedStack, nullptr);
  AddinRecord* handle = nullptr;
  EXPECT_EQ(XCILDGETADDINHANDLE(ctx(), &handle), 0u);
  EXPECT_EQ(handle, Find("TADDIN"));
  // With no current add-in, setting its data is a bad argument, while setting it hidden is a run
  // state error.
  EXPECT_EQ(XCILDSETADDINHANDLE(ctx(), nullptr), 0u);
  EXPECT_EQ(ctx()->current, nullptr);
  EXPECT_EQ(XCILDSETADDINDATA(ctx(), 1), kXciBadArgument) << "no current add-in";
  EXPECT_EQ(XCILDSETHIDDEN(ctx(), 1), kXciRunState);
}

TEST_F(Loader, TheDirectoryOfTheWorkspaceOwnersAddin) {
  ASSERT_EQ(Load("TADDIN"), kDriverInvocable);
  XciWorkspaceHandle ws{1, ctx(), nullptr};
  const std::string path = Addin("TADDIN");
  // Cuts at the last backslash, so the expected directory has no trailing one.
  const std::string dir = path.substr(0, path.rfind('\\'));
  char buffer[kAddinPathSize];
  EXPECT_EQ(XCIWSGETADDINDIR(&ws, sizeof buffer, buffer), 0u);
  EXPECT_STREQ(buffer, dir.c_str());
  // Eight bytes hold seven characters and the terminator. The cut text is still written although
  // the call reports kXciBufferSmall.
  char small[8];
  EXPECT_EQ(XCIWSGETADDINDIR(&ws, sizeof small, small), kXciBufferSmall);
  EXPECT_EQ(std::string(small), dir.substr(0, 7));
  ctx()->current = nullptr;
  EXPECT_EQ(XCIWSGETADDINDIR(&ws, sizeof buffer, buffer), kXciBadArgument);
  EXPECT_EQ(XCIWSGETADDINDIR(nullptr, sizeof buffer, buffer), kXciBadArgument);
}

// A failed load still asks the host to bind once, but counts no use.
TEST_F(Loader, TheCompatibilityLibraryIsAbsentInTheProduct) {
  EXPECT_EQ(XCILDLOADCOMPATLIB(ctx()), kXciCannotLoad);
  EXPECT_EQ(CompatUseCount(), 0);
  EXPECT_EQ(XPLPILIB(0), nullptr);
  EXPECT_EQ(HostLogOf("bind"), (std::vector<std::string>{"bind Z5WLPX 373"}));
}

TEST_F(Loader, TheCompatibilityLibraryIsBoundOnceAcrossUses) {
  Host().compatPresent = true;
  EXPECT_EQ(XCILDLOADCOMPATLIB(ctx()), 0u);
  EXPECT_EQ(XCILDLOADCOMPATLIB(ctx()), 0u);
  EXPECT_EQ(HostLogOf("bind").size(), 1u);
  // The table has 373 entries, numbered 0 to 372, so 373 is the first index past its end.
  EXPECT_NE(XPLPILIB(372), nullptr) << "the last entry";
  EXPECT_EQ(XPLPILIB(373), nullptr);
  EXPECT_NE(XPLPILIB(0), XPLPILIB(1));
  // Two loads were counted: this unload takes the count from 2 to 1 and the next one, reaching 0,
  // unbinds.
  EXPECT_EQ(XCILDUNLOADCOMPATLIB(ctx()), 0u);
  EXPECT_TRUE(HostLogOf("unbind").empty());
  EXPECT_EQ(XCILDUNLOADCOMPATLIB(ctx()), 0u);
  EXPECT_EQ(HostLogOf("unbind"), (std::vector<std::string>{"unbind 77"}));
  EXPECT_EQ(XPLPILIB(0), nullptr);
  EXPECT_EQ(XCILDUNLOADCOMPATLIB(ctx()), 0u) << "an unload without a load does nothing";
  EXPECT_EQ(CompatUseCount(), 0);
}

// Two uses are still open here, yet closing unbinds once and sets the count to 0.
TEST_F(Loader, ClosingTheDriverUnbindsTheCompatibilityLibrary) {
  Host().compatPresent = true;
  ASSERT_EQ(XCILDLOADCOMPATLIB(ctx()), 0u);
  ASSERT_EQ(XCILDLOADCOMPATLIB(ctx()), 0u);
  EXPECT_EQ(RATDCLOSEDRIVER(&rec()), 0);
  open_ = false;
  EXPECT_EQ(HostLogOf("unbind"), (std::vector<std::string>{"unbind 77"}));
  EXPECT_EQ(CompatUseCount(), 0);
}

}  // namespace
