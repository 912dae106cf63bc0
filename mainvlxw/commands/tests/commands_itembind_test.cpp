// Dialog item binding over a dialog block of controls that log what they
// are sent: buttons, radio groups, texts, indexes and lists filled from
// their sources; items that are skipped; kept lists released; and the
// dialog command step handing the listed controls to the context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addinprop.h"
#include "command.h"
#include "commands.h"
#include "defblock.h"
#include "dialog_fakes.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "error.h"
#include "wincontext.h"

// The definition cache's source of blocks (the dialog manager's own hook).
using DefinitionSource = bool (*)(HINSTANCE module, uint16_t id, const uint8_t** data, uint32_t* size);
void DefinitionSourceSet(DefinitionSource source);
void DefinitionCacheReset();

namespace {

constexpr int kLogClass = 77;
constexpr uint16_t kHeaderAt = 24;
constexpr uint16_t kControlsAt = 80;
constexpr int kControls = 10;
constexpr uint16_t kItemsAt = kControlsAt + kControls * 56;
constexpr uint16_t kTextAt = 1400;
constexpr uint16_t kStepAt = 1500;
constexpr uint16_t kBlockSize = 1700;
constexpr uint16_t kBlockId = 7001;

uint16_t ControlAt(int i) { return static_cast<uint16_t>(kControlsAt + 56 * i); }

struct Sent {
  int control;
  uint16_t message;
  uint16_t wParam;
  int64_t value;
  std::string text;
};
std::vector<Sent> g_sent;

int32_t LogClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr) return 0;
  Sent s{control->id, message, wParam, static_cast<int64_t>(lParam), ""};
  if (message == kMsgSetValue) s.text = reinterpret_cast<DlgValueBlock*>(lParam)->buffer;
  if (message == kMsgSetText) s.text = reinterpret_cast<const char*>(lParam);
  if (message == kDlgRunStep || message == kDlgBecameCurrent || message == kDlgClassInit ||
      message == kDlgInitOnly)
    return 0;
  g_sent.push_back(s);
  return 0;
}

std::vector<uint8_t> g_bytes;
bool Source(HINSTANCE, uint16_t id, const uint8_t** data, uint32_t* size) {
  if (id != kBlockId) return false;
  *data = g_bytes.data();
  *size = static_cast<uint32_t>(g_bytes.size());
  return true;
}

// What the context was asked.
struct Asked {
  std::vector<uint32_t> skipped;   // item references asked about
  uint32_t skipItem = 0;           // this item's index is skipped
  int skipIndex = -1;
  uint16_t commandId = 0;
  std::vector<intptr_t> controls;
  int32_t answer = 0;
};
Asked g_asked;
uint8_t* g_block = nullptr;

int32_t ContextProcedure(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM lParam) {
  if (message == 4) {
    auto* item = static_cast<uint8_t*>(FarRefNear(wParam));
    if (item == nullptr) return 0;
    const int index = static_cast<int>((item - g_block - kItemsAt) / sizeof(DlgItemRecord));
    return index == g_asked.skipIndex ? 1 : 0;
  }
  if (message == 3) {
    auto* args = reinterpret_cast<DlgCommandArgs*>(lParam);
    g_asked.commandId = static_cast<uint16_t>(wParam);
    g_asked.controls.clear();
    for (int i = 0; i < args->count; ++i) {
      const intptr_t p = reinterpret_cast<intptr_t>(args->controls[i]);
      g_asked.controls.push_back(p < 0x8000 ? p : (reinterpret_cast<uint8_t*>(p) - g_block));
    }
    return g_asked.answer;
  }
  return 0;
}

void Put16(uint16_t at, uint16_t v) { std::memcpy(&g_bytes[at], &v, 2); }
void Put32(uint16_t at, uint32_t v) { std::memcpy(&g_bytes[at], &v, 4); }

struct Item {
  int control;
  uint8_t mode;
  uint8_t kind;
  uint32_t source;
};

class ItemBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = DlgClassProcSet(kLogClass, LogClassProc);
    savedUi_ = dialogtest::KeepShown();
    DefinitionSourceSet(Source);
    g_sent.clear();
    g_asked = Asked{};
    context_.procedure = ContextProcedure;
    g_bytes.assign(kBlockSize, 0);
    Put16(kHeaderAt + 2, 700);
    Put32(kHeaderAt + 6, FarRefOf(&context_));
    g_bytes[kHeaderAt + 23] = kControls;
    Put16(kHeaderAt + 24, ControlAt(0));
    for (int i = 0; i < kControls; ++i) {
      const uint16_t at = ControlAt(i);
      g_bytes[at + 1] = kLogClass;
      Put16(at + 2, kHeaderAt);
      Put16(at + 4, static_cast<uint16_t>(i));
    }
    g_bytes[ControlAt(0) + 11] = kControls;
    const char literal[] = "Fill range";
    std::memcpy(&g_bytes[kTextAt], literal, sizeof literal);
  }
  void TearDown() override {
    if (dialog_ != nullptr) DlgItemsRelease(dialog_);
    DefinitionCacheReset();
    DefinitionSourceSet(nullptr);
    ErrorUiSet(savedUi_);
    DlgClassProcSet(kLogClass, previous_);
    ClearError();
  }
  // Lays the items out and loads the block; the dialog record.
  DlgHeader* Build(const std::vector<Item>& items) {
    Put16(kHeaderAt + kDlgRecItemCount, static_cast<uint16_t>(items.size()));
    Put16(kHeaderAt + kDlgRecItemFirst, kItemsAt);
    for (size_t i = 0; i < items.size(); ++i) {
      const uint16_t at = static_cast<uint16_t>(kItemsAt + 14 * i);
      Put16(at, items[i].control < 0 ? 0x7000 : ControlAt(items[i].control));
      g_bytes[at + 2] = items[i].mode;
      g_bytes[at + 3] = items[i].kind;
      Put32(at + 4, items[i].source);
    }
    uint8_t* block = nullptr;
    EXPECT_EQ(DefinitionBlockGet(0, kBlockId, &block, nullptr), 0);
    g_block = block;
    dialog_ = block != nullptr ? reinterpret_cast<DlgHeader*>(block + kHeaderAt) : nullptr;
    return dialog_;
  }
  DlgControl* Control(int i) { return reinterpret_cast<DlgControl*>(g_block + ControlAt(i)); }
  // The messages control i was sent, as "message:wParam:value" or
  // "message:text".
  std::vector<std::string> To(int i) {
    std::vector<std::string> out;
    for (const Sent& s : g_sent)
      if (s.control == i)
        out.push_back(std::to_string(s.message) + ":" +
                      (s.text.empty() ? std::to_string(s.wParam) + ":" + std::to_string(s.value) : s.text));
    return out;
  }

  WindowContext context_{};
  DlgHeader* dialog_ = nullptr;
  DlgClassProc previous_ = nullptr;
  const ErrorUi* savedUi_ = nullptr;
};

uint8_t Kind(uint8_t kind, uint8_t source) { return static_cast<uint8_t>(kind | source); }

TEST_F(ItemBinding, ARadioGroupChecksTheOneButtonOfTheValueAndAnotherClassLoadsApart) {
  DlgHeader* d = Build({
      {0, 0x80 | 1, Kind(kItemButton, kSourceConstant), 2},
      {1, 0x80 | 2, Kind(kItemButton, kSourceConstant), 2},
      {2, 0x80 | 3, Kind(kItemButton, kSourceConstant), 2},
      // Same source word, the system class: its value (code 2) is 0.
      {3, 0x80 | 0, Kind(kItemButton, kSourceSystem), 2},
      {4, 0x80 | 1, Kind(kItemButton, kSourceSystem), 2},
  });
  ASSERT_NE(d, nullptr);
  uint16_t key = 99;
  EXPECT_EQ(DlgItemsLoad(d, &key), 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(To(0), (std::vector<std::string>{"1025:0:0"}));
  EXPECT_EQ(To(1), (std::vector<std::string>{"1025:1:0"}));
  EXPECT_EQ(To(2), (std::vector<std::string>{"1025:0:0"}));
  EXPECT_EQ(To(3), (std::vector<std::string>{"1025:1:0"}));
  EXPECT_EQ(To(4), (std::vector<std::string>{"1025:0:0"}));
}

TEST_F(ItemBinding, ADialogRunFromAMacroIsConfirmedUnlessItStaysOpen) {
  CommandStateWords& state = *CommandEngineState();
  const uint16_t saved = state.runFlags;
  state.runFlags = static_cast<uint16_t>((saved | kRunRunning) & ~kRunSuspended);
  for (const uint16_t flags : {uint16_t{0}, kDlgRecFlagStayOpen}) {
    Put16(kHeaderAt + 14, flags);
    DefinitionCacheReset();
    DlgHeader* d = Build({{0, 0, Kind(kItemIndex, kSourceConstant), 4}});
    ASSERT_NE(d, nullptr);
    uint16_t key = 0;
    EXPECT_EQ(DlgItemsLoad(d, &key), 0);
    EXPECT_EQ(key, flags == 0 ? kInitialKeyEnter : 0) << flags;
  }
  state.runFlags = saved;
}

TEST_F(ItemBinding, ButtonModesGiveTheirCheckStates) {
  struct Case {
    uint8_t mode;
    uint32_t source;
    uint16_t check;
  };
  const Case cases[] = {
      {0x40 | 0x04, 6, 1},   // mask shares a bit with the value
      {0x40 | 0x01, 6, 0},   // mask shares none
      {1, 5, 5},             // mode 1: the source word itself
      {0, 7, 7},             // the value read
  };
  std::vector<Item> items;
  for (int i = 0; i < 4; ++i) items.push_back({i, cases[i].mode, Kind(kItemButton, kSourceConstant), cases[i].source});
  DlgHeader* d = Build(items);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DlgItemsLoad(d, nullptr), 0);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(To(i).size(), 1u) << i;
    EXPECT_EQ(g_sent[static_cast<size_t>(i)].wParam, cases[i].check) << i;
  }
}

TEST_F(ItemBinding, TextsIndexesAndActionItemsGetTheirMessages) {
  Put32(ControlAt(3) + 42, 0x10000000);
  DlgHeader* d = Build({
      {0, 0, Kind(kItemText, kSourceConstant), kTextAt},
      {1, 0, Kind(kItemIndex, kSourceConstant), 4},
      {2, 0, Kind(kItemDropIndex, kSourceConstant), 3},
      {3, 0, Kind(kItemDropIndex, kSourceConstant), 2},
      {4, 0, static_cast<uint8_t>(Kind(kItemText, kSourceConstant) | kItemAction), kTextAt},
      {5, 0, Kind(kItemText, kSourceConstant), 39},
  });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DlgItemsLoad(d, nullptr), 0);
  EXPECT_EQ(To(0), (std::vector<std::string>{"2080:Fill range"}));
  EXPECT_EQ(To(1), (std::vector<std::string>{"1031:4:4"}));
  EXPECT_EQ(To(2), (std::vector<std::string>{"1038:3:3"}));
  EXPECT_EQ(To(3), (std::vector<std::string>{"1041:0:2"}));
  EXPECT_EQ(To(4), (std::vector<std::string>{"2091:0:0"}));
  ASSERT_EQ(To(5).size(), 1u);   // the recent-files count, at most 5
  const std::string count = To(5)[0].substr(5);
  EXPECT_LE(std::stoi(count), 5);
}

TEST_F(ItemBinding, SkippedItemsAreNeverTouched) {
  Put16(ControlAt(1) + 6, kDlgFlagNoLoad);
  g_asked.skipIndex = 2;
  DlgHeader* d = Build({
      {0, 0, Kind(kItemIndex, kSourceNever), 4},
      {1, 0, Kind(kItemIndex, kSourceConstant), 4},
      {2, 0, Kind(kItemIndex, kSourceConstant), 4},
      {3, 0, Kind(kItemIndex, 0x20), 4},   // a class that reads nothing
      {4, 0, Kind(kItemIndex, kSourceConstant), 9},
      {-1, 0, Kind(kItemIndex, kSourceConstant), 9},   // its control lies outside the block
  });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DlgItemsLoad(d, nullptr), 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(To(i).empty()) << i;
  EXPECT_EQ(To(4), (std::vector<std::string>{"1031:9:9"}));
}

TEST_F(ItemBinding, FixedListsFillListsAndCombos) {
  DlgHeader* d = Build({
      {0, 0, Kind(kItemList, kSourceConstant), 1},
      {1, 0, Kind(kItemCombo, kSourceConstant), 3},
      {2, 0, Kind(kItemList, kSourceConstant), 40},
      {3, 0, Kind(kItemList, kSourceConstant), 999},
  });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DlgItemsLoad(d, nullptr), 0);
  std::vector<std::string> list{"1029:0:0", "2152:0:0"};
  for (int v : {4, 5, 6, 7, 8, 9, 10, 3}) list.push_back("1025:0:" + std::to_string(v));
  EXPECT_EQ(To(0), list);
  EXPECT_EQ(To(1), (std::vector<std::string>{"1035:0:0", "2152:0:0", "1027:0:1", "1027:0:2", "1027:0:3"}));
  const auto positions = To(2);
  ASSERT_EQ(positions.size(), 2u + 16u);
  EXPECT_EQ(positions[2], "1025:0:0");
  EXPECT_EQ(positions.back(), "1025:0:15");
  EXPECT_EQ(To(3), (std::vector<std::string>{"1029:0:0", "2152:0:0"}));
}

TEST_F(ItemBinding, ARefreshLoadsOneControlAgain) {
  DlgHeader* d = Build({
      {0, 0, Kind(kItemIndex, kSourceConstant), 4},
      {1, 0, Kind(kItemIndex, kSourceConstant), 6},
  });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DlgControlIndexCall(Control(1)), 0);
  EXPECT_TRUE(To(0).empty());
  EXPECT_EQ(To(1), (std::vector<std::string>{"1031:6:6"}));
  EXPECT_EQ(DlgItemLoad(d, 5), 0);   // no such item
  EXPECT_EQ(DlgItemAt(d, 2), nullptr);
}

TEST_F(ItemBinding, PropertyListsAreKeptUntilReleased) {
  DlgHeader* d = Build({{0, 0, Kind(kItemCombo, kSourceProperty), (1305u << 16) | 0x8010}});
  ASSERT_NE(d, nullptr);
  const int before = DlgBlockLive();
  EXPECT_EQ(DlgItemsLoad(d, nullptr), 0);
  DlgItemRecord* item = DlgItemAt(d, 0);
  ASSERT_NE(item, nullptr);
  const FarRef kept = item->kept;
  EXPECT_NE(kept, 0u);
  const auto sent = To(0);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "1035:0:0");
  EXPECT_EQ(sent[1], "2152:0:0");
  // Reloading releases the old list first.
  EXPECT_EQ(DlgItemLoad(d, 0), 0);
  EXPECT_NE(FarRef(DlgItemAt(d, 0)->kept), 0u);
  EXPECT_EQ(DlgBlockLive(), before + 4);
  EXPECT_EQ(DlgItemsRelease(d), 0);
  const FarRef after = DlgItemAt(d, 0)->kept;
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(DlgBlockLive(), before);
}

TEST_F(ItemBinding, ASelectionWithoutAKeptListIsRefused) {
  DlgHeader* d = Build({{0, 0, Kind(kItemList, kSourceConstant), 1}});
  ASSERT_NE(d, nullptr);
  PropListRecord* rec = nullptr;
  uint16_t flags = 0;
  EXPECT_EQ(DlgListSelectionApply(Control(0), 0, &rec, &flags), -1);
  EXPECT_EQ(DlgListSelectionApply(Control(5), 0, &rec, &flags), -1);
  char text[kItemTextBytes] = "";
  EXPECT_EQ(DlgListItemText(DlgItemAt(d, 0), 0, text), -1);
}

TEST_F(ItemBinding, AnEmptyPropertyListAnswersEmptyWithoutACall) {
  DlgHeader* d = Build({{0, 0, Kind(kItemCombo, kSourceProperty), (1305u << 16) | 0x8010}});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(DlgItemsLoad(d, nullptr), 0);
  auto* kept = static_cast<PropListRecord*>(FarRefNear(DlgItemAt(d, 0)->kept));
  ASSERT_NE(kept, nullptr);
  if (ChainCountOf(static_cast<ChainList*>(kept->list)) != 0) GTEST_SKIP() << "files are open";
  PropListRecord* rec = nullptr;
  uint16_t flags = 0;
  EXPECT_EQ(DlgListSelectionApply(Control(0), 3, &rec, &flags), 0);
  EXPECT_EQ(rec, kept);
  EXPECT_EQ(flags, 2048);
}

// The command step at kStepAt: success goes to control 8, failure to 9.
void Step(uint16_t id, const std::vector<uint16_t>& entries) {
  g_bytes[kStepAt + 1] = kClassDialogCommand;
  Put16(kStepAt + 2, kHeaderAt);
  Put16(kStepAt + 4, ControlAt(8));
  Put16(kStepAt + 6, ControlAt(9));
  Put16(kStepAt + 8, id);
  Put16(kStepAt + 10, static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) Put16(static_cast<uint16_t>(kStepAt + 12 + 2 * i), entries[i]);
}

TEST_F(ItemBinding, TheCommandStepHandsTheListedControlsAndLiteralsToTheContext) {
  Step(1774, {ControlAt(0), kCommandEntryLiteral | 5, ControlAt(2)});
  DlgHeader* d = Build({});
  ASSERT_NE(d, nullptr);
  auto* step = reinterpret_cast<DlgControl*>(g_block + kStepAt);
  EXPECT_EQ(DlgSend(step, 0, kDlgRunStep, 0, 0, 0), 0);
  EXPECT_EQ(g_asked.commandId, 1774);
  EXPECT_EQ(g_asked.controls, (std::vector<intptr_t>{ControlAt(0), 5, ControlAt(2)}));
  EXPECT_EQ(context_.currentElement, Control(8));
  EXPECT_TRUE(dialogtest::shown.empty());
}

TEST_F(ItemBinding, AFailedCommandIsShownAndTakesTheFailureElement) {
  struct Case {
    int32_t answer;
    int shown;
    int next;
  };
  const Case cases[] = {{2, 0, 8}, {9305, 1, 9}, {-500, 1, 9}};
  for (const Case& c : cases) {
    dialogtest::shown.clear();
    g_asked.answer = c.answer;
    if (c.answer == -500) SetErrorMessage(9435, nullptr);
    Step(1741, {ControlAt(1)});
    DlgHeader* d = Build({});
    ASSERT_NE(d, nullptr);
    DlgSend(reinterpret_cast<DlgControl*>(g_block + kStepAt), 0, kDlgRunStep, 0, 0, 0);
    EXPECT_EQ(static_cast<int>(dialogtest::shown.size()), c.shown) << c.answer;
    if (c.answer == 9305 && !dialogtest::shown.empty()) {
      EXPECT_EQ(dialogtest::shown[0], 9305);
    }
    if (c.answer == -500 && !dialogtest::shown.empty()) {
      EXPECT_EQ(dialogtest::shown[0], 9435);
    }
    EXPECT_EQ(context_.currentElement, Control(c.next)) << c.answer;
    uint16_t result = 0;
    std::memcpy(&result, reinterpret_cast<uint8_t*>(d) + kDlgRecResult, 2);
    EXPECT_EQ(result, static_cast<uint16_t>(c.answer));
    DefinitionCacheReset();
    dialog_ = nullptr;
  }
}

TEST_F(ItemBinding, ADamagedCommandEntryRunsNothing) {
  Step(1741, {ControlAt(1)});
  Put16(kStepAt + 10, 200);   // more entries than an entry holds
  DlgHeader* d = Build({});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DlgCommandEntryRun(d, g_block + kStepAt), -1);
  Step(1741, {0x7000});   // a control outside the block
  DefinitionCacheReset();
  d = Build({});
  EXPECT_EQ(DlgCommandEntryRun(d, g_block + kStepAt), -1);
  EXPECT_EQ(g_asked.commandId, 0);
}

}  // namespace
