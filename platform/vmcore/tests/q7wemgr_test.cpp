// The event manager by its ordinals: handlers of the version manager's
// events called in priority order, changed while a post runs, an id held
// back and delivered once on resume, the timer on the test clock, modules
// loaded by name.
#include <gtest/gtest.h>
#include <vmcore/q7wemgr.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>
#include <vector>

namespace {

// Binds the event functions by ordinal for each test. Tests may leave handlers registered, because
// TearDown sweeps them away.
struct Em : ::testing::Test {
  HINSTANCE module = 0;
  EmRegisterFn reg = nullptr;
  EmUnregisterFn unreg = nullptr;
  EmPostFn post = nullptr;
  EmSuspendFn suspend = nullptr;
  EmStartTimerFn startTimer = nullptr;
  EmStopTimerFn stopTimer = nullptr;
  EmLoadModuleFn loadModule = nullptr;
  EmUiActiveFn uiActive = nullptr;

  template <typename F>
  void Bind(WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  void SetUp() override {
    module = LoadLibrary("Q7WEMGR");
    ASSERT_GE(module, 32);
    Bind(kEmOrdRegister, &reg);
    Bind(kEmOrdUnregister, &unreg);
    Bind(kEmOrdPost, &post);
    Bind(kEmOrdSuspend, &suspend);
    Bind(kEmOrdStartTimer, &startTimer);
    Bind(kEmOrdStopTimer, &stopTimer);
    Bind(kEmOrdLoadModule, &loadModule);
    Bind(kEmOrdUiActive, &uiActive);
  }
  void TearDown() override {
    // Covers the ids these tests register, at each priority. Removing from an empty place only
    // returns 1, so no record of what was registered is needed.
    for (WORD id = 513; id <= 545; ++id)
      for (WORD p = 0; p < kEmPriorities; ++p) unreg(id, p);
    if (module >= 32) FreeLibrary(module);
  }
};

// Handlers are plain functions without access to the fixture, so they log here as "id/tag". Tests
// clear the list before they read it.
std::vector<std::string> g_calls;
void* g_lastParameter = nullptr;

// Each tag makes a separate function with its own result: 7 for tag 1, 9 for tag 2 and 0 for
// others. The result of a post thus shows whose answer was taken.
template <int Tag>
DWORD Handler(WORD id, void* parameter) {
  g_calls.push_back(std::to_string(id) + "/" + std::to_string(Tag));
  g_lastParameter = parameter;
  return Tag == 1 ? 7 : Tag == 2 ? 9 : 0;
}

TEST_F(Em, HandlersRunInPriorityOrder) {
  struct Case {
    WORD id;
  } cases[] = {{513}, {528}, {533}, {538}, {545}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.id);
    g_calls.clear();
    // Registered as 2, 0, 1, so the order 0, 1, 2 seen below can come only from the priorities.
    ASSERT_EQ(reg(c.id, 2, Handler<2>), 0);
    ASSERT_EQ(reg(c.id, 0, Handler<0>), 0);
    ASSERT_EQ(reg(c.id, 1, Handler<1>), 0);
    int parameter = 0;
    // The results in order are 0, 7 and 9, so the post gives 7. Once priority 1 is removed, the
    // same post gives 9.
    EXPECT_EQ(post(c.id, 0, &parameter), 7u) << "every handler runs; the first non-zero result is the post's";
    std::string id = std::to_string(c.id);
    EXPECT_EQ(g_calls, (std::vector<std::string>{id + "/0", id + "/1", id + "/2"}));
    EXPECT_EQ(g_lastParameter, &parameter);
    EXPECT_EQ(unreg(c.id, 1), 0);
    EXPECT_EQ(unreg(c.id, 1), 1) << "removed already";
    g_calls.clear();
    EXPECT_EQ(post(c.id, 0, nullptr), 9u);
    EXPECT_EQ(g_calls.size(), 2u);
  }
  EXPECT_EQ(reg(513, 3, Handler<0>), 1) << "priorities are 0 to 2";
  EXPECT_EQ(reg(513, 0, nullptr), 1);
  EXPECT_EQ(post(540, 0, nullptr), 0u) << "an event nobody handles";
}

// The two halves of event 532: the first removes the handlers of 524 and
// 526, the second puts them back.
EmRegisterFn g_reg;
// Copies of the fixture's pointers, for handlers that call back into the event manager while it is
// posting.
EmUnregisterFn g_unreg;
EmPostFn g_post;
DWORD TurnOff(WORD, void*) {
  g_unreg(524, 2);
  g_unreg(526, 2);
  g_calls.push_back("off");
  // Handler<2> would log "524/2" here if the removal took effect only after the outer post.
  g_post(524, 0, nullptr);  // between the halves nobody hears it
  return 0;
}
DWORD TurnOn(WORD, void*) {
  g_reg(524, 2, Handler<2>);
  g_reg(526, 2, Handler<2>);
  g_calls.push_back("on");
  return 0;
}

TEST_F(Em, HandlersChangedWhileAPostRuns) {
  // Must be set before the post of 532, since TurnOff and TurnOn call through them.
  g_reg = reg, g_unreg = unreg, g_post = post;
  g_calls.clear();
  reg(524, 2, Handler<2>);
  reg(526, 2, Handler<2>);
  reg(532, 0, TurnOff);
  reg(532, 1, TurnOn);
  reg(532, 2, Handler<0>);
  // Registered and removed before the post, so "532/0" must not show up among the calls.
  unreg(532, 2);
  EXPECT_EQ(post(532, 0, nullptr), 0u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"off", "on"}));
  g_calls.clear();
  post(524, 0, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"524/2"})) << "put back by the second half";
}

TEST_F(Em, AHeldIdIsDeliveredOnceOnResume) {
  g_calls.clear();
  reg(524, 2, Handler<2>);
  reg(515, 2, Handler<2>);
  // Suspending twice does not nest: the single resume below is enough to deliver.
  suspend(524, kEmSuspend);
  suspend(524, kEmSuspend);
  int parameter = 0;
  // A held post returns 0 at once, although the handler itself would return 9.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post(524, 0, &parameter), 0u);
  post(515, 0, &parameter);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"515/2"})) << "only the held id waits";
  suspend(524, kEmResume);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"515/2", "524/2"})) << "once, however many were held";
  // The post of 515 had left the address of parameter here, so null proves that the delayed call
  // really passed null.
  EXPECT_EQ(g_lastParameter, nullptr) << "a held post's parameter is not kept";
  suspend(524, kEmResume);
  // A hold during which nothing was posted delivers nothing when it ends.
  suspend(515, kEmSuspend);
  suspend(515, kEmResume);
  EXPECT_EQ(g_calls.size(), 2u) << "nothing held, nothing delivered";
  post(524, 0, &parameter);
  EXPECT_EQ(g_calls.size(), 3u) << "delivered at once again";
}

int g_fired = 0, g_beats = 0;
void Fired() { ++g_fired; }
void Beat() { ++g_beats; }

// Handles the program's messages until `done` holds; the timer's own look
// comes as a message, so this waits for the state, not for a time.
template <typename F>
void PumpUntil(F done) {
  // Empties the queue, then checks again before sleeping, because WaitMessage returns only for a
  // new message and the state may already hold. There is no time limit, so the condition must be
  // one that messages can bring about.
  while (!done()) {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    if (!done()) WaitMessage();
  }
}

TEST_F(Em, TheTimerFiresOnTheTestClock) {
  // A destructor puts the real clock back even when an ASSERT leaves the test early, so later
  // tests do not run on a frozen one.
  struct RealClockAfter {
    ~RealClockAfter() { WinLayerTestRealClock(); }
  } realAfter;
  WinLayerTestSetTicks(10000, 0);
  g_fired = g_beats = 0;
  // With interval 0 this runs at each look of the timer. Waiting for three more beats therefore
  // shows that the timer had its chance to call Fired, without relying on real time.
  ASSERT_EQ(startTimer(Beat, 0), 0);  // every look: counts them
  ASSERT_EQ(startTimer(Fired, 500), 0);
  EXPECT_EQ(startTimer(nullptr, 10), 1);
  PumpUntil([] { return g_beats >= 3; });
  // Started at 10000 with an interval of 500, Fired is due at 10500; at 10499 one tick is still
  // lacking.
  WinLayerTestSetTicks(10499, 0);
  int seen = g_beats;
  PumpUntil([&] { return g_beats >= seen + 3; });
  EXPECT_EQ(g_fired, 0) << "its interval has not passed on the test clock";
  WinLayerTestSetTicks(10500, 0);
  PumpUntil([] { return g_fired > 0; });
  EXPECT_EQ(g_fired, 1);
  seen = g_beats;
  // The clock stands still at 10500 and the next call is due at 11000, so further looks must not
  // fire again.
  PumpUntil([&] { return g_beats >= seen + 3; });
  EXPECT_EQ(g_fired, 1) << "the next interval counts from its call";
  stopTimer(Fired);
  // Well past 11000, so Fired would run again if it were still registered.
  WinLayerTestSetTicks(20000, 0);
  seen = g_beats;
  PumpUntil([&] { return g_beats >= seen + 3; });
  EXPECT_EQ(g_fired, 1) << "stopped";
  // Beat goes last, because the waits above depend on its count.
  stopTimer(Beat);
}

TEST_F(Em, ModulesAreLoadedByName) {
  HINSTANCE h = 0;
  EXPECT_EQ(loadModule("Q7WLSTR", &h), 0);
  EXPECT_GE(h, 32);
  // The successful load gave this test a handle of its own to free.
  if (h >= 32) FreeLibrary(h);
  EXPECT_EQ(loadModule("NOSUCHLB", &h), 2);
  // The handle still held the earlier module's value, so this shows that a failed load sets it to
  // 0.
  EXPECT_EQ(h, 0);
  EXPECT_EQ(uiActive(), 0) << "the interface library is not loaded";
}

}  // namespace
