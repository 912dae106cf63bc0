// The service gate: arguments through unchanged, bad numbers, indirect
// slots, the special entry, the hand-out, frames of calls from modules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addin_fixture.h"
#include "addinmgr.h"
#include "error.h"
#include "hostgate.h"
#include "keyboard.h"
#include "prompt.h"
#include "msgnum.h"
#include "slots.h"
#include "hs_mem.h"

namespace {

constexpr int16_t kFreeSlot = 1180;   // a slot nothing of the program takes

struct Seen {
  uint16_t a = 0;
  int32_t b = 0;
  const char* c = nullptr;
  uint8_t d = 0;
  int depth = -1;
  int calls = 0;
} g_seen;

int probe(uint16_t a, int32_t b, const char* c, uint8_t d) {
  g_seen = {a, b, c, d, CallGateDepth(), g_seen.calls + 1};
  return -7;
}
const char* echoText(const char* text) { return text; }
uint16_t first() { return 11; }
uint16_t second() { return 22; }

class Gate : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = {};
    ClearError();
    ASSERT_EQ(HostServiceRegister(kFreeSlot, HostService<&probe>), 0);
  }
};

TEST_F(Gate, ArgumentsArriveUnchangedThroughBothEntries) {
  static const char kText[] = "range A1..B2";
  HostEnvRecord* env = HostEnv();
  for (int k : {kEnvServiceGate, kEnvServiceDirect}) {
    auto gate = hostenv::Entry<HostGateEntry>(env, k);
    g_seen = {};
    const HostResult r = HostCall(gate, kFreeSlot, uint16_t{0xBEEF}, int32_t{-123456}, kText, uint8_t{0x7F});
    EXPECT_EQ(g_seen.calls, 1) << k;
    EXPECT_EQ(g_seen.a, 0xBEEF);
    EXPECT_EQ(g_seen.b, -123456);
    EXPECT_EQ(g_seen.c, kText);
    EXPECT_EQ(g_seen.d, 0x7F);
    EXPECT_EQ(r & 0xFFFFFFFFu, 0xFFFFFFF9u) << "the 32-bit result, as the routine answered it";
  }
}

TEST_F(Gate, TheLastParameterLiesAtWordZero) {
  // d, then c (a null pointer here), then b (low word first), then a: the
  // first parameter highest.
  static_assert(sizeof(const char*) == 8);
  uint16_t reordered[8] = {0x7F, 0, 0, 0, 0, 0x5678, 0x1234, 0x00AA};
  HostServiceGate(kFreeSlot, 8, reordered);
  EXPECT_EQ(g_seen.d, 0x7F);
  EXPECT_EQ(g_seen.c, nullptr);
  EXPECT_EQ(g_seen.b, 0x12345678);
  EXPECT_EQ(g_seen.a, 0x00AA);
}

TEST_F(Gate, APointerResultComesBackWhole) {
  ASSERT_EQ(HostServiceRegister(kFreeSlot, HostService<&echoText>), 0);
  static const char kText[] = "x";
  const HostResult r = HostCall(&HostServiceGate, kFreeSlot, kText);
  EXPECT_EQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(r)), kText);
}

TEST_F(Gate, NumbersWithoutARoutineAnswerZeroAndRecordTheError) {
  const int16_t numbers[] = {0, 469, 600, 918, 1140, 1160, 1208, 1209, 32000, -1};
  for (int16_t n : numbers) {
    ClearError();
    if (n == 1208) HostSlotSet(1208, nullptr);
    EXPECT_EQ(HostServiceGate(n, 0, nullptr), 0u) << n;
    EXPECT_EQ(ErrorNewest(), static_cast<int16_t>(msg::kLibraryMissing)) << n;
  }
  for (uint16_t n : {0, 469, 601, 1129, 1175}) EXPECT_EQ(HostServiceRegister(n, HostService<&first>), 1) << n;
}

TEST_F(Gate, TooFewArgumentWordsDoNotRunTheRoutine) {
  const uint16_t words[3] = {1, 2, 3};
  EXPECT_EQ(HostServiceGate(kFreeSlot, 3, words), 0u);
  EXPECT_EQ(g_seen.calls, 0);
}

TEST_F(Gate, AnIndirectSlotRunsWhatItsVariableHoldsAtEachCall) {
  for (uint16_t n : {21, 101, 104, 109, 340, 341, 391, 395, 397, 404}) {
    HostServiceRoutine* v = HostServiceVariable(n);
    ASSERT_NE(v, nullptr) << n;
    EXPECT_EQ(HostSlotGet(static_cast<int16_t>(n)), v) << "the slot names the variable";
    *v = HostService<&first>;
    EXPECT_EQ(HostServiceGate(static_cast<int16_t>(n), 0, nullptr), 11u) << n;
    *v = HostService<&second>;
    EXPECT_EQ(HostServiceGate(static_cast<int16_t>(n), 0, nullptr), 22u) << n;
    *v = nullptr;
    ClearError();
    EXPECT_EQ(HostServiceGate(static_cast<int16_t>(n), 0, nullptr), 0u) << "an unset variable is no routine";
    EXPECT_EQ(ErrorNewest(), static_cast<int16_t>(msg::kLibraryMissing));
  }
  EXPECT_EQ(HostServiceVariable(396), nullptr);
  EXPECT_EQ(HostServiceVariable(22), nullptr);
}

TEST_F(Gate, RegisteringAnIndirectServiceFillsItsVariable) {
  ASSERT_EQ(HostServiceRegister(392, HostService<&second>), 0);
  EXPECT_EQ(*HostServiceVariable(392), HostService<&second>);
  EXPECT_EQ(HostServiceGate(392, 0, nullptr), 22u);
  *HostServiceVariable(392) = nullptr;
}

TEST_F(Gate, NegativeNumbersRunTheSpecialEntry) {
  HostEnvRecord* env = HostEnv();
  const void* r = reinterpret_cast<const void*>(HostService<&second>);
  auto slotSet = hostenv::Entry<hostenv::SlotSetFn>(env, kEnvSlotSet);
  EXPECT_EQ(slotSet(-1, r), r);
  EXPECT_EQ(env->entry[kEnvSpecialEntry], r);
  EXPECT_EQ(env->entry[kEnvSpecialEntryAt], &env->entry[kEnvSpecialEntry]);
  EXPECT_EQ(hostenv::Entry<hostenv::SlotGetFn>(env, kEnvSlotGet)(-5), r);
  EXPECT_EQ(HostServiceGate(-1, 0, nullptr), 22u);
  EXPECT_EQ(HostServiceGate(-300, 0, nullptr), 22u);
  HostSlotSet(-1, nullptr);
}

TEST_F(Gate, SlotSetAndGetOfANumberedSlot) {
  const void* r = reinterpret_cast<const void*>(HostService<&first>);
  EXPECT_EQ(HostSlotSet(kFreeSlot, r), r);
  EXPECT_EQ(HostSlotGet(kFreeSlot), r);
  EXPECT_EQ(HostServiceGate(kFreeSlot, 0, nullptr), 11u);
  EXPECT_EQ(HostSlotSet(1209, r), nullptr);
  EXPECT_EQ(HostSlotGet(1209), nullptr);
  EXPECT_NE(HostEnv()->entry[kEnvServiceTable], nullptr);
}

TEST_F(Gate, HandOutFillsTheRecordAndTheDriverRecord) {
  AddinDriverRecord* driver = AddinDriver();
  HostEnvHandOut(driver);
  HostEnvRecord* env = HostEnv();
  EXPECT_EQ(env->entry[kEnvDriverRecord], driver);
  EXPECT_EQ(env->driverRecord, driver);
  EXPECT_EQ(driver->environment, env);
  EXPECT_EQ(env->stackLimit, kHostStackLimit);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(env->entry[kEnvSegments]),
            uintptr_t{kHostDataSeg} | uintptr_t{kHostStackSeg} << 16);
  EXPECT_EQ(HostServiceGate(255, 0, nullptr), kHostDataSeg);
  EXPECT_EQ(HostServiceGate(256, 0, nullptr), kHostStackSeg);
  EXPECT_EQ(HostServiceGate(320, 0, nullptr), kHostStackLimit);
  EXPECT_EQ(env->entry[kEnvServiceGate], reinterpret_cast<const void*>(&HostServiceGate));
  EXPECT_EQ(env->entry[kEnvCallFarEntry], reinterpret_cast<const void*>(&CallFarEntry));
  for (int k : {10, 22, 26, 27}) EXPECT_EQ(env->entry[k], nullptr) << k;
}

// A module with a stack of its own calls back into the program.
AddinModuleRecord g_module;
uint32_t callsService(const void*, uint16_t) {
  return static_cast<uint32_t>(
      HostCall(&HostServiceGate, kFreeSlot, uint16_t{1}, int32_t{2}, static_cast<const char*>(nullptr), uint8_t{3}));
}

TEST_F(Gate, AServiceCalledFromAModulesOwnStackTakesAFrame) {
  HostEnvHandOut(AddinDriver());
  struct Case {
    uint16_t stackSeg;
    int depthInService;
  } cases[] = {{0x2000, 2}, {0, 1}, {kHostStackSeg, 1}};
  for (const Case& c : cases) {
    g_module = AddinModuleRecord{};
    g_module.reason = -3;
    g_module.callable = -1;
    g_module.stackSeg = c.stackSeg;
    g_module.stackTop = 0x7E00;
    g_seen = {};
    EXPECT_EQ(CallFarEntry(&g_module, callsService, 0, nullptr), 0xFFFFFFF9u);
    EXPECT_EQ(g_seen.depth, c.depthInService) << c.stackSeg;
    EXPECT_EQ(g_module.stackTop, 0x7E00);
    EXPECT_EQ(CallGateDepth(), 0);
  }
}

int g_levels = 0;
uint32_t nestThenCall(const void*, uint16_t) {
  if (CallGateDepth() < kFrameStackSize) return CallFarEntry(&g_module, nestThenCall, 0, nullptr);
  ++g_levels;
  return static_cast<uint32_t>(
      HostCall(&HostServiceGate, kFreeSlot, uint16_t{1}, int32_t{2}, static_cast<const char*>(nullptr), uint8_t{3}));
}

TEST_F(Gate, NestingPastFiftyAnswers9900WithoutRunningTheService) {
  HostEnvHandOut(AddinDriver());
  g_module = AddinModuleRecord{};
  g_module.reason = -3;
  g_module.stackSeg = 0x2000;
  g_levels = 0;
  EXPECT_EQ(CallFarEntry(&g_module, nestThenCall, 0, nullptr), msg::kCallsTooDeep);
  EXPECT_EQ(g_levels, 1);
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(ErrorNewest(), static_cast<int16_t>(msg::kCallsTooDeep));
  EXPECT_EQ(CallGateDepth(), 0);
}

// Early exits: the CallFarEntry that entered the module answers the value.
bool g_after = false;
uint32_t exitsEarly(const void*, uint16_t) {
  hostenv::Entry<hostenv::ExitToCallerFn>(HostEnv(), kEnvExitToCaller)(4321);
  g_after = true;
  return 1;
}

TEST_F(Gate, ExitToCallerReturnsFromTheCallThatEnteredTheModule) {
  g_module = AddinModuleRecord{};
  g_module.reason = -101;
  g_after = false;
  EXPECT_EQ(CallFarEntry(&g_module, exitsEarly, 0, nullptr), 4321u);
  EXPECT_FALSE(g_after);
  EXPECT_EQ(CallGateDepth(), 0);
  EXPECT_EQ(CallGateCurrentModule(), nullptr);
  // Outside any call there is no caller to return to.
  HostExitToCaller(5);
  EXPECT_EQ(CallGateDepth(), 0);
}

uint16_t g_yield = 0xFFFF;
uint32_t yields(const void*, uint16_t) {
  g_yield = hostenv::Entry<hostenv::YieldFn>(HostEnv(), kEnvYield)();
  return 0;
}

TEST_F(Gate, YieldAnswersOneDuringACallWithAReason) {
  g_module = AddinModuleRecord{};
  g_module.reason = -101;
  EXPECT_EQ(CallFarEntry(&g_module, yields, 0, nullptr), 0u);
  EXPECT_EQ(g_yield, 1);
  EXPECT_EQ(g_module.reason, -101);
}

TEST_F(Gate, FrameEntriesKeepTheFrameStackInStep) {
  AddinModuleRecord a{}, b{};
  AddinModuleRecord* previous = &b;
  HostStackEnter(&previous, &a);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(CallGateCurrentModule(), &a);
  EXPECT_EQ(HostFrameDepth(), 0);
  HostStackLeave(previous, &a, 0x1234);
  EXPECT_EQ(a.stackTop, 0x1234);
  EXPECT_EQ(CallGateCurrentModule(), nullptr);
  EXPECT_EQ(CallGateDepth(), 0);
}

TEST_F(Gate, ErrorTextIsCutToTheModuleErrorBuffer) {
  const std::string longText(200, 'e');
  EXPECT_EQ(HostErrorTextSet(longText.c_str()), 3);
  EXPECT_EQ(std::strlen(HostModuleErrorText()), static_cast<size_t>(kHookMessageBuffer));
  EXPECT_EQ(HostErrorTextSet("short"), 3);
  EXPECT_STREQ(HostModuleErrorText(), "short");
}

// The services the add-in interface library calls, in the forms it calls them.
TEST_F(Gate, TheListServicesKeepAHeadAndTailList) {
  struct Node {
    Node* next;
    Node* previous;
  } a{}, b{}, c{};
  Node* list[2] = {nullptr, nullptr};   // head, tail
  EXPECT_EQ(HostCall(&HostServiceGate, 946, static_cast<void*>(&a), static_cast<void*>(list), int16_t{0}), 1u);
  EXPECT_EQ(HostCall(&HostServiceGate, 946, static_cast<void*>(&b), static_cast<void*>(list), int16_t{0}), 1u);
  EXPECT_EQ(HostCall(&HostServiceGate, 946, static_cast<void*>(&c), static_cast<void*>(list), int16_t{-1}), 1u);
  EXPECT_EQ(list[0], &b);
  EXPECT_EQ(list[1], &c);
  EXPECT_EQ(b.next, &a);
  EXPECT_EQ(a.previous, &b);
  EXPECT_EQ(HostCall(&HostServiceGate, 945, static_cast<void*>(&a), static_cast<void*>(list)), 0x10001u);
  EXPECT_EQ(b.next, &c);
  EXPECT_EQ(c.previous, &b);
  EXPECT_EQ(HostCall(&HostServiceGate, 945, static_cast<void*>(nullptr), static_cast<void*>(list)), 0u);
  EXPECT_EQ(HostCall(&HostServiceGate, 946, static_cast<void*>(nullptr), static_cast<void*>(list), int16_t{0}), 0u);
}

TEST_F(Gate, TextServicesCompareAndMapCase) {
  char text[] = "Addin.dll";
  HostCall(&HostServiceGate, 28, static_cast<char*>(text), uint16_t{1});
  EXPECT_STREQ(text, "ADDIN.DLL");
  EXPECT_EQ(static_cast<int16_t>(HostCall(&HostServiceGate, 34, "c:\\a\\B.DLL", "C:\\A\\b.dll")), 0);
  EXPECT_NE(static_cast<int16_t>(HostCall(&HostServiceGate, 34, "A", "B")), 0);
}

TEST_F(Gate, ALibraryOfMoreOrdinalsThanARecordHoldsIsBoundIntoItsOwnTable) {
  static CompatLibraryTable table;
  table = CompatLibraryTable{};
  table.count = kCompatTableEntries;
  EXPECT_EQ(HostCall(&HostServiceGate, 212, static_cast<void*>(&table), "Z5WLPX", uint16_t{0}, uint16_t{0}),
            msg::kLibraryMissing) << "the compatibility library is not delivered";
  EXPECT_EQ(table.module, 0);
  EXPECT_EQ(table.entries[0], nullptr);
  EXPECT_EQ(HostCall(&HostServiceGate, 212, static_cast<void*>(&table), "..\\X", uint16_t{0}, uint16_t{0}),
            msg::kLibraryMissing) << "a plain module name only";
  EXPECT_EQ(HostCall(&HostServiceGate, 6, static_cast<void*>(&table)), 0u);
}

// A module's menu request through the wait entry: the engine takes it up in
// the nested loop, the typed keys choose, and the module gets the item.
class MacroWait : public AddinProgram {};

TEST_F(MacroWait, AModulesMenuRequestAnswersTheChosenItem) {
  PromptRequest menu{};
  menu.flags = kCmdMenu;
  menu.data.menu.count = 3;
  menu.data.menu.first = -1;
  HostMacroWaitRequest wait{&menu, TestFrame()};
  KeyQueuePut(key::kRight, 1, 0);
  KeyQueuePut(key::kEnter, 1, 0);
  EXPECT_EQ(HostRunMacroWait(&wait), 1u);
  EXPECT_FALSE(RequestActive());
  // A kind the engine has no prompt for is refused: the module gets 0 at once.
  PromptRequest odd{};
  odd.flags = 40;
  HostMacroWaitRequest refused{&odd, TestFrame()};
  EXPECT_EQ(HostRunMacroWait(&refused), 0u);
}

}  // namespace

// Handle slots as the data retriever and the interface library use them:
// a block allocated into a slot, an item made current in a slot and read
// back, a slot kept and restored.
TEST_F(Gate, HandleSlotsThroughTheGate) {
  void** slots = SlotTableAddress();
  void* const kept = slots[3];
  auto* block = reinterpret_cast<char*>(static_cast<uintptr_t>(
      HostCall(&HostServiceGate, static_cast<int16_t>(kHsSlotAlloc), uint16_t{40}, uint16_t{24}, uint16_t{3})));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(slots[3], block);
  int item = 5;
  EXPECT_EQ(HostCall(&HostServiceGate, static_cast<int16_t>(kHsSlotPtrSet), static_cast<void*>(&item), uint16_t{3}),
            reinterpret_cast<uintptr_t>(&item));
  EXPECT_EQ(HostCall(&HostServiceGate, static_cast<int16_t>(kHsSlotPtrRead), uint16_t{3}),
            reinterpret_cast<uintptr_t>(&item));
  EXPECT_EQ(HostCall(&HostServiceGate, static_cast<int16_t>(kHsSlotPtrGet), uint16_t{3}),
            reinterpret_cast<uintptr_t>(&item));
  // A slot number beyond the table keeps nothing.
  EXPECT_EQ(HostCall(&HostServiceGate, static_cast<int16_t>(kHsSlotPtrSet), static_cast<void*>(&item),
                     uint16_t{kSlotCount}),
            0u);
  EXPECT_EQ(HostCall(&HostServiceGate, static_cast<int16_t>(kHsSlotPtrRead), uint16_t{kSlotCount}), 0u);
  MemFree(block, 24);
  slots[3] = kept;
}
