// Window contexts: creation from definitions, shared menu definitions,
// instances and activation, the deferred-operation queue, command ids with
// their tables and free ranges, and the modal message filter.
#include "commands.h"
#include "error.h"
#include "gim_fixture.h"

namespace {
int g_dialogActive = 1;
std::vector<std::pair<uint16_t, uint16_t>> g_paths;
int16_t g_pathAnswer = 0;
}  // namespace

// The run loop's test and the command path, as this test wants them.
int ContextDialogActive() { return g_dialogActive; }
int16_t DialogCommandPathRun(uint16_t blockId, uint16_t offset, HINSTANCE) {
  g_paths.emplace_back(blockId, offset);
  return g_pathAnswer;
}

namespace {

std::vector<std::pair<uint16_t, uint32_t>> g_calls;
int32_t g_takes = 0;   // the command id the procedure takes (answers 1 for)

int32_t Recorder(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM) {
  g_calls.emplace_back(message, wParam);
  return message == kCtxCommand && static_cast<int32_t>(wParam) == g_takes ? 1 : 0;
}

class Contexts : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    g_dialogActive = 1;
    g_paths.clear();
    g_pathAnswer = 0;
    g_calls.clear();
    g_takes = 0;
    uint8_t* app = nullptr;
    ASSERT_EQ(AppDefinitionLoad(Module(), kFrameDefinitionId, &app), 0);
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
  }
  void TearDown() override {
    for (WindowContext* c : made) ContextDestroy(c);
    GimTest::TearDown();
  }
  WindowContext* Make(uint16_t id) {
    WindowContext* c = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | id, Recorder);
    if (c != nullptr) made.push_back(c);
    return c;
  }
  void Forget(WindowContext* c) { made.erase(std::find(made.begin(), made.end(), c)); }
  std::vector<WindowContext*> made;
};

TEST_F(Contexts, CreationCopiesTheDefinition) {
  WindowContext* c = Make(kContextChart);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(ContextName(c), "Chart");
  EXPECT_STREQ(reinterpret_cast<const char*>(c) + c->secondText, "Graph");
  EXPECT_STREQ(reinterpret_cast<const char*>(c) + c->thirdText, "Chart window");
  EXPECT_EQ(c->commandTableId, 2401);
  EXPECT_EQ(c->menuId, 2410);
  EXPECT_EQ(c->accelId, 2408);
  EXPECT_EQ(c->contextId, kContextChart);
  EXPECT_NE(c->menu, 0);
  ASSERT_NE(c->menuDefinition, nullptr);
  EXPECT_EQ(reinterpret_cast<DefBlockHeader*>(c->menuDefinition)->resourceId, 2410);
  EXPECT_EQ(ContextFindByName("chart"), c);
  EXPECT_EQ(ContextFindByName("Nothing"), nullptr);
  // Its own definition became owned and is the current definition's block.
  EXPECT_EQ(DefinitionBlockOf(c->currentElement, nullptr), nullptr);   // the definition has no root
  // The worksheet uses the frame's base menu definition.
  WindowContext* w = Make(kContextWorksheet);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->menuDefinition, DefinitionAppSub(kAppSubMenu));
  EXPECT_EQ(w->word52, 52);
  EXPECT_EQ(w->word54, 54);
}

TEST_F(Contexts, BrokenDefinitionsCreateNothing) {
  const int live = DlgBlockLive();
  for (uint16_t id : {9999, 3005}) {
    ClearError();
    EXPECT_EQ(Make(id), nullptr) << id;
  }
  EXPECT_EQ(DlgBlockLive(), live);
  EXPECT_EQ(FrameRec()->contexts.first, nullptr);
}

TEST_F(Contexts, TwoContextsShareOneMenuBlockThatSurvivesTheFirst) {
  WindowContext* chart = Make(kContextChart);
  WindowContext* drawing = Make(kContextDrawing);
  ASSERT_TRUE(chart && drawing);
  EXPECT_EQ(chart->menuDefinition, drawing->menuDefinition);
  uint8_t* menu = drawing->menuDefinition;
  EXPECT_EQ(reinterpret_cast<DefBlockHeader*>(menu)->useCount, 2);
  const uint16_t first = CommandIdRangeAlloc(drawing, 10);
  EXPECT_EQ(first, kFreeIdsFirst);
  ContextDestroy(chart);
  Forget(chart);
  // The block and its free ranges stay for the drawing context.
  EXPECT_EQ(DefinitionBlockSize(menu), 62);
  const FarRef owner = reinterpret_cast<DefBlockHeader*>(menu)->owner;   // packed: read by value
  EXPECT_EQ(owner, FarRefOf(drawing));
  EXPECT_EQ(CommandIdRangeAlloc(drawing, 5), kFreeIdsFirst + 10);
  ContextDestroy(drawing);
  Forget(drawing);
  EXPECT_EQ(DefinitionBlockSize(menu), 0);   // gone with its last user
}

// ------------------------------------------------------------ ranges

struct Range {
  uint16_t first, count;
  bool operator==(const Range& o) const { return first == o.first && count == o.count; }
};
std::vector<Range> Ranges(WindowContext* c) {
  std::vector<Range> out;
  for (DlgListNode* n = MenuDefinitionRanges(c->menuDefinition)->first; n != nullptr; n = n->next) {
    const CommandIdRange* r = reinterpret_cast<CommandIdRange*>(n);
    out.push_back({r->first, r->count});
  }
  return out;
}
void Free(WindowContext* c, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges) CommandIdRangeFree(c, r.first, r.count);
}

TEST_F(Contexts, FreedRangesMergeWithTheirNeighbours) {
  WindowContext* c = Make(kContextChart);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Ranges(c), (std::vector<Range>{{4500, 2500}}));
  // Start each case from no ranges at all.
  auto reset = [&] {
    DlgList* l = MenuDefinitionRanges(c->menuDefinition);
    while (l->first != nullptr) {
      DlgListNode* n = l->first;
      ListRemove(n, l);
      DlgBlockFree(n);
    }
  };
  struct Case {
    const char* name;
    std::vector<Range> before;
    Range freed;
    std::vector<Range> after;
  } cases[] = {
      {"into nothing", {}, {100, 10}, {{100, 10}}},
      {"directly below extends down", {{110, 10}}, {100, 10}, {{100, 20}}},
      {"directly above extends up", {{100, 10}}, {110, 5}, {{100, 15}}},
      {"the gap merges all three", {{100, 10}, {120, 10}}, {110, 10}, {{100, 30}}},
      {"below with a gap goes in front", {{200, 10}}, {100, 10}, {{100, 10}, {200, 10}}},
      {"above everything is appended", {{100, 10}}, {300, 1}, {{100, 10}, {300, 1}}},
      {"between with gaps", {{100, 10}, {200, 10}}, {150, 10}, {{100, 10}, {150, 10}, {200, 10}}},
  };
  for (const Case& k : cases) {
    reset();
    for (const Range& r : k.before) CommandIdRangeFree(c, r.first, r.count);
    CommandIdRangeFree(c, k.freed.first, k.freed.count);
    EXPECT_EQ(Ranges(c), k.after) << k.name;
  }
}

TEST_F(Contexts, AllocationTakesTheFirstFit) {
  WindowContext* c = Make(kContextChart);
  ASSERT_NE(c, nullptr);
  DlgList* l = MenuDefinitionRanges(c->menuDefinition);
  DlgListNode* only = l->first;
  ListRemove(only, l);
  DlgBlockFree(only);
  EXPECT_EQ(CommandIdRangeAlloc(c, 1), 0);   // nothing free
  Free(c, {{100, 3}, {200, 10}});
  EXPECT_EQ(CommandIdRangeAlloc(c, 5), 200);
  EXPECT_EQ(Ranges(c), (std::vector<Range>{{100, 3}, {205, 5}}));
  EXPECT_EQ(CommandIdRangeAlloc(c, 3), 100);   // exactly: the range goes
  EXPECT_EQ(Ranges(c), (std::vector<Range>{{205, 5}}));
  EXPECT_EQ(CommandIdRangeAlloc(c, 6), 0);
  DlgHeapFailAfter(0);
  CommandIdRangeFree(c, 500, 2);   // a node that cannot be made is not recorded
  DlgHeapFailAfter(-1);
  EXPECT_EQ(Ranges(c), (std::vector<Range>{{205, 5}}));
}

// ------------------------------------------------------------ command tables

TEST_F(Contexts, CommandTablePagesOf256) {
  uint8_t* table = Block(2401);
  ASSERT_NE(table, nullptr);
  struct Case {
    int16_t id;
    int page;
    int16_t result;
    uint16_t word;
  } cases[] = {
      {-1, 0, 0, 0x1111}, {0, 0, 0, 0x2222}, {255, 0, 0, 0x3333}, {256, 1, 0, 0x4444},
      {1, 0, 0, 0},        {257, 1, kDefNoMemory, 0}, {-300, -1, kDefNoMemory, 0}, {512, 2, kDefNoMemory, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CommandTablePage(k.id), k.page) << k.id;
    uint16_t word = 0xFFFF;
    EXPECT_EQ(CommandTableLookup(table, k.id, &word), k.result) << k.id;
    EXPECT_EQ(word, k.word) << k.id;
  }
  uint8_t* small = Block(3006);
  uint16_t word = 0;
  EXPECT_EQ(CommandTableLookup(small, 0, &word), 0);
  EXPECT_EQ(word, 7);
  EXPECT_EQ(CommandTableLookup(small, 256, &word), kDefNoMemory);   // its directory ends with the block
}

TEST_F(Contexts, CommandsGoToTheProcedureThenTheTable) {
  WindowContext* w = Make(kContextWorksheet);
  ASSERT_NE(w, nullptr);
  ZCO_TOOLINST* i = ContextInstanceCreate(w);
  ContextInstanceActivateNow(i);
  g_calls.clear();
  g_takes = 1031;
  EXPECT_EQ(ContextCommandRun(i, 1031, 0, 0), 1);
  EXPECT_EQ(g_calls.back(), (std::pair<uint16_t, uint32_t>{kCtxCommand, 1031}));
  EXPECT_TRUE(g_paths.empty());
  EXPECT_EQ(g_commandInProgress, 0);
  // Not taken: the table's word goes to the command path; the flag stays set
  // and refuses a second command until the engine reads its next key.
  EXPECT_EQ(ContextCommandRun(i, 256, 0, 0), 1);
  EXPECT_EQ(g_paths, (std::vector<std::pair<uint16_t, uint16_t>>{{2402, 0x4444}}));
  EXPECT_EQ(g_commandInProgress, 1);
  g_calls.clear();
  EXPECT_EQ(ContextCommandRun(i, 1031, 0, 0), 0);
  EXPECT_TRUE(g_calls.empty());
  uint32_t key = 0;
  uint16_t ch = 0;
  g_dialogActive = 0;
  DlgNextEvent(&key, &ch);
  EXPECT_EQ(g_commandInProgress, 0);
  EXPECT_EQ(ContextCommandRun(i, -1, 0, 0), 1);
  EXPECT_EQ(g_paths.back(), (std::pair<uint16_t, uint16_t>{2402, 0x1111}));
  // An id that the table does not hold: reported, nothing runs.
  g_commandInProgress = 0;
  ClearError();
  static std::vector<uint16_t> shown;
  shown.clear();
  static const ErrorUi ui = {[](const ErrorShowRequest* r) {
                               shown.push_back(r->message);
                               return 0;
                             },
                             nullptr, nullptr, nullptr, nullptr};
  const ErrorUi* before = ErrorUiSet(&ui);
  EXPECT_EQ(ContextCommandRun(i, 600, 0, 0), 0);
  ErrorUiSet(before);
  EXPECT_EQ(shown, std::vector<uint16_t>{9222}) << "a command that is not there is not a shortage of memory";
  EXPECT_EQ(g_commandInProgress, 0);
  // From a control only notification 1 counts; id 0 never runs.
  EXPECT_EQ(ContextCommandRun(i, 256, 0, static_cast<HWND>(5)), 0);
  EXPECT_EQ(ContextCommandRun(i, 0, 0, 0), 0);
}

TEST_F(Contexts, CommandModules) {
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* i = ContextInstanceCreate(w);
  w->currentModule = static_cast<HINSTANCE>(77);
  w->module = static_cast<HINSTANCE>(55);
  ResourceModuleSet(static_cast<HINSTANCE>(33));
  EXPECT_EQ(CommandModuleOf(i, 199), static_cast<HINSTANCE>(77));
  EXPECT_EQ(CommandModuleOf(i, 200), static_cast<HINSTANCE>(33));
  EXPECT_EQ(CommandModuleOf(i, 399), static_cast<HINSTANCE>(33));
  EXPECT_EQ(CommandModuleOf(i, 400), static_cast<HINSTANCE>(55));
  EXPECT_EQ(CommandModuleOf(i, 4499), static_cast<HINSTANCE>(55));
  EXPECT_EQ(CommandModuleOf(i, 4500), static_cast<HINSTANCE>(77));
  w->module = Module();
  ResourceModuleSet(Module());
}

// ------------------------------------------------------------ activation and the queue

TEST_F(Contexts, TwoWorksheetWindowsInTurnKeepOneContext) {
  WindowContext* w = Make(kContextWorksheet);
  WindowContext* chart = Make(kContextChart);
  ASSERT_TRUE(w && chart);
  FrameRec()->main[kMainWorksheet] = w;
  FrameRec()->main[kMainChart] = chart;
  ZCO_TOOLINST* a = ContextInstanceCreate(w);
  ZCO_TOOLINST* b = ContextInstanceCreate(w);
  ZCO_TOOLINST* c = ContextInstanceCreate(chart);
  ContextInstanceActivateNow(a);
  ContextSwitchNow(nullptr, w);   // the worksheet's accelerators, as the start-up sets them
  const HACCEL accel = *FrameAccelSlot();
  ASSERT_NE(accel, 0);
  const int switches = FrameRec()->switches;
  g_calls.clear();
  ContextInstanceActivate(b);
  EXPECT_EQ(FrameRec()->active, b);
  EXPECT_EQ(FrameRec()->lastWorksheet, b);
  EXPECT_EQ(FrameRec()->switches, switches);   // no switch between worksheet windows
  EXPECT_EQ(*FrameAccelSlot(), accel);
  EXPECT_EQ(FrameRec()->mainIndex, kMainWorksheet);
  ContextInstanceActivate(a);
  EXPECT_EQ(FrameRec()->switches, switches);
  EXPECT_EQ(a->inEffect, w);
  EXPECT_EQ(g_calls, (std::vector<std::pair<uint16_t, uint32_t>>{{kCtxActivated, 0}, {kCtxActivated, 0}}));
  // Activating the active instance again does nothing.
  ContextInstanceActivate(a);
  EXPECT_EQ(g_calls.size(), 2u);
  // A chart window switches.
  ContextInstanceActivate(c);
  EXPECT_EQ(FrameRec()->switches, switches + 1);
  EXPECT_EQ(FrameRec()->mainIndex, kMainChart);
  EXPECT_NE(*FrameAccelSlot(), accel);
  // The activation list is most recent first.
  EXPECT_EQ(FrameRec()->activation.first, &c->activationLinks);
  EXPECT_EQ(FrameRec()->activation.first->next, &a->activationLinks);
}

TEST_F(Contexts, TheQueueDefersGrowsAndAnswersContextCurrent) {
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* a = ContextInstanceCreate(w);
  ZCO_TOOLINST* b = ContextInstanceCreate(w);
  ContextInstanceActivate(a);   // no active instance yet: at once
  EXPECT_EQ(FrameRec()->active, a);
  g_dialogActive = 0;           // a dialog is up: activations wait
  ContextInstanceActivate(b);
  EXPECT_EQ(FrameRec()->active, a);
  EXPECT_EQ(ContextCurrent(), b);   // what is about to become active
  EXPECT_EQ(FrameRec()->queueCount, 1);
  for (int k = 0; k < 15; ++k) ContextOpPost(nullptr, 0);
  EXPECT_EQ(FrameRec()->queueCapacity, 16);
  ContextOpPost(nullptr, 0);   // the 17th
  EXPECT_EQ(FrameRec()->queueCapacity, 32);
  EXPECT_EQ(ContextCurrent(), b);
  ContextOpQueueRun();
  EXPECT_EQ(FrameRec()->active, b);
  EXPECT_EQ(FrameRec()->queueCount, 0);
  EXPECT_EQ(ContextCurrent(), b);
  // A freed instance is forgotten by the frame.
  ContextInstanceDestroy(b);
  EXPECT_EQ(FrameRec()->active, b);
  ContextOpQueueRun();
  EXPECT_EQ(FrameRec()->active, nullptr);
  EXPECT_EQ(w->instances.first, &a->contextLinks);
}

// Deferred operations wait for the context to stand at its own dialog;
// then the next event is the dialog switch that runs them.
TEST_F(Contexts, WaitingOperationsMakeTheNextEventTheDialogSwitch) {
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* a = ContextInstanceCreate(w);
  ZCO_TOOLINST* b = ContextInstanceCreate(w);
  ContextInstanceActivate(a);
  uint32_t key = 0;
  uint16_t ch = 0;
  EXPECT_EQ(ContextOpQueuePending(), 0);
  EXPECT_EQ(DlgNextEvent(&key, &ch), kRunNothing);   // nothing queued, nothing typed
  g_dialogActive = 0;
  ContextInstanceActivate(b);
  EXPECT_EQ(ContextOpQueuePending(), 1);
  EXPECT_EQ(DlgNextEvent(&key, &ch), kRunNothing);   // a command's dialog is up: it reads on
  g_dialogActive = 1;
  EXPECT_EQ(DlgNextEvent(&key, &ch), kRunDialogOpen);
  ContextOpQueueRun();
  EXPECT_EQ(ContextOpQueuePending(), 0);
  EXPECT_EQ(FrameRec()->active, b);
  EXPECT_EQ(DlgNextEvent(&key, &ch), kRunNothing);
}

TEST_F(Contexts, HandlersChainInFrontOfTheProcedure) {
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* i = ContextInstanceCreate(w);
  static std::vector<int> order;
  order.clear();
  static ContextHandlerEntry* first = nullptr;
  static ContextHandlerEntry* second = nullptr;
  ASSERT_EQ(ContextHandlerAdd(w, [](ZCO_TOOLINST* in, uint16_t m, uint32_t wp, LPARAM lp) -> int32_t {
              order.push_back(1);
              return HandlerProcCall(first, in, m, wp, lp);
            }, &first), 0);
  ASSERT_EQ(ContextHandlerAdd(w, [](ZCO_TOOLINST* in, uint16_t m, uint32_t wp, LPARAM lp) -> int32_t {
              order.push_back(2);
              return HandlerProcCall(second, in, m, wp, lp);
            }, &second), 0);
  g_calls.clear();
  InstanceProcCall(i, 99, 0, 0);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  EXPECT_EQ(g_calls.size(), 1u);
  ContextHandlerRemove(first);   // the older one, from the middle of the chain
  order.clear();
  InstanceProcCall(i, 99, 0, 0);
  EXPECT_EQ(order, std::vector<int>{2});
  ContextHandlerRemove(second);
  EXPECT_EQ(w->procedure, Recorder);
  EXPECT_EQ(ContextObjectSwap(i, 5), 0u);
  EXPECT_EQ(InstanceDataGet(i), 5u);
}

// ------------------------------------------------------------ the modal filter

TEST_F(Contexts, FilterModes) {
  HWND owner = TestOwner();
  HWND child = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 10, 10, owner, 0, 0, nullptr);
  HWND other = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_TRUE(child && other);
  constexpr int kClient = 1, kBorder = 10;
  // Off: everything passes unless a dialog is open or a command runs.
  EXPECT_EQ(MessageFilterCheck(kClient, other, 0, 0), kClient);
  g_commandInProgress = 1;
  EXPECT_EQ(MessageFilterCheck(kClient, other, 0, 0), kHitRefused);
  // 16: everything passes even while a command is in progress.
  EXPECT_EQ(MessageFilterModeSet(kFilterAll, other), kFilterOff);
  EXPECT_EQ(MessageFilterCheck(kBorder, child, 0, 0), kBorder);
  g_commandInProgress = 0;
  // 1: the admitted window and its children; nothing else.
  MessageFilterModeSet(kFilterDialog, owner);
  EXPECT_EQ(MessageFilterCheck(kBorder, owner, 0, 0), kBorder);
  EXPECT_EQ(MessageFilterCheck(kClient, child, 0, 0), kClient);
  EXPECT_EQ(MessageFilterCheck(kClient, other, 0, 0), kHitRefused);
  // 4: the current definition may admit a window that is no descendant.
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* i = ContextInstanceCreate(w);
  ContextInstanceActivateNow(i);
  uint8_t* dialog = Block(2500);
  w->currentElement = Control(dialog, 1);
  static HWND admit = 0;
  admit = other;
  DlgClassProcSet(kClsTest, [](DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t wp, LPARAM lp) -> int32_t {
    if (m == kDlgDefAdmits) return wp == admit ? 1 : 0;
    return DlgDefaultProc(c, o, m, e, wp, lp);
  });
  MessageFilterModeSet(kFilterDefinition, owner);
  EXPECT_EQ(MessageFilterCheck(kBorder, other, 0, 0), kBorder);
  admit = 0;
  EXPECT_EQ(MessageFilterCheck(kBorder, other, 0, 0), kHitRefused);   // 2094 unanswered refuses
  // A window that no longer exists leaves the mode and clears the admitted window.
  DestroyWindow(other);
  EXPECT_EQ(MessageFilterModeSet(kFilterDialog, other), kFilterDefinition);
  HWND admitted = static_cast<HWND>(1);
  EXPECT_EQ(MessageFilterModeGet(&admitted), kFilterDefinition);
  EXPECT_EQ(admitted, 0);
  MessageFilterModeSet(kFilterOff, 0);
  EXPECT_EQ(MessageFilterMode(), kFilterOff);
  // Activation is refused while the filter admits a dialog or the definition.
  MessageFilterModeSet(kFilterDefinition, owner);
  ZCO_TOOLINST* j = ContextInstanceCreate(w);
  EXPECT_EQ(ContextInstanceActivate(j), kFilterDefinition);
  EXPECT_EQ(FrameRec()->active, i);
  DestroyWindow(child);
}

}  // namespace

namespace {

TEST_F(Contexts, SystemCommandsThatAreSwallowed) {
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* i = ContextInstanceCreate(w);
  FrameRec()->main[kMainWorksheet] = w;
  ContextInstanceActivateNow(i);
  ASSERT_EQ(FrameRec()->lastWorksheet, i);
  struct Case {
    const char* name;
    uint16_t command;
    uint16_t dialogOpen;
    uint16_t inProgress;
    int swallowed;
  } cases[] = {
      {"minimize passes", SC_MINIMIZE, 0, 0, 0},
      {"move passes", SC_MOVE, 0, 0, 0},
      {"a dialog is up", SC_MINIMIZE, 1, 0, 1},
      {"a command is being taken", SC_TASKLIST, 0, 1, 1},
      {"low bits are ignored", static_cast<uint16_t>(SC_RESTORE | 2), 0, 1, 0},
  };
  for (const Case& k : cases) {
    DialogOpenFlagSet(k.dialogOpen);
    g_commandInProgress = k.inProgress;
    EXPECT_EQ(SystemCommandFilter(nullptr, k.command), k.swallowed) << k.name;
  }
  DialogOpenFlagSet(0);
  g_commandInProgress = 0;
  // Close on the frame asks the last worksheet instance (21); its answer
  // refuses the close and becomes the command-in-progress flag.
  g_calls.clear();
  EXPECT_EQ(SystemCommandFilter(nullptr, SC_CLOSE), 0);
  EXPECT_EQ(g_calls.back(), (std::pair<uint16_t, uint32_t>{kCtxCloseFrame, 0}));
  g_takes = -1;
  w->procedure = [](ZCO_TOOLINST*, uint16_t m, uint32_t, LPARAM) -> int32_t { return m == kCtxCloseChild ? 1 : 0; };
  EXPECT_EQ(SystemCommandFilter(i, SC_CLOSE), 1);
  EXPECT_EQ(g_commandInProgress, 1);
  g_commandInProgress = 0;
}

}  // namespace

namespace {

TEST_F(Contexts, DefinitionsAreSelectedAndResetToTheContextsOwn) {
  WindowContext* w = Make(kContextWorksheet);
  ZCO_TOOLINST* i = ContextInstanceCreate(w);
  ContextInstanceActivateNow(i);
  const HINSTANCE other = static_cast<HINSTANCE>(99);
  ASSERT_EQ(ContextDefinitionSelect(i, Module(), 2500, -1, nullptr), 0);
  ASSERT_NE(w->currentElement, nullptr);
  EXPECT_EQ(w->currentElement->id, 10);   // the dialog's root
  uint8_t* dialog = DefinitionBlockOf(w->currentElement, nullptr);
  DlgControl* ok = DlgControlById(DlgHeaderOf(w->currentElement), 1);
  // The block of the current element is used again without the cache.
  ASSERT_EQ(ContextDefinitionSelect(i, other, 2500, DlgOffsetOf(ok), nullptr), 0);
  EXPECT_EQ(w->currentElement, ok);
  EXPECT_EQ(w->currentModule, other);
  EXPECT_EQ(DefinitionBlockOf(w->currentElement, nullptr), dialog);
  EXPECT_EQ(ContextDefinitionSelect(i, Module(), 2500, 0x7FF0, nullptr), kDefNoMemory);   // outside the block
  EXPECT_EQ(w->currentElement, ok);
  EXPECT_EQ(ContextDefinitionSelect(i, Module(), 9999, -1, nullptr), kDefNotFound);
  w->nested.count = 3;
  EXPECT_EQ(ContextDefinitionReset(nullptr), 0);   // the active instance
  EXPECT_EQ(w->currentElement, nullptr);            // definition 401 has no root element
  EXPECT_EQ(w->currentModule, Module());
  EXPECT_EQ(w->nested.count, 0);
}

}  // namespace
