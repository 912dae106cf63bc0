// What a command id and a system command end before they run: the format
// copy mode, the copy mark with its caption text, and the pick list that
// the worksheet's context handler keeps up.
#include "commands.h"
#include "exchange.h"
#include "formatcopy.h"
#include "gim_fixture.h"
#include "menus.h"
#include "viewstate.h"

namespace {
uint16_t g_formatCopy = 0;
int g_cancels = 0;
int g_clipMark = 0;
std::vector<int> g_clipMarkSets;
int g_layerTakes = 0;
std::vector<std::pair<uint16_t, uint16_t>> g_paths;
}  // namespace

// The neighbours' states, as this test sets them.
uint16_t FormatCopyModeWord() { return g_formatCopy; }
int SelectModeCancel() {
  ++g_cancels;
  g_formatCopy = 0;
  return 0;
}
int ClipMarkActive() { return g_clipMark; }
void ClipMarkSet(int on) {
  g_clipMarkSets.push_back(on);
  g_clipMark = on;
}
int LayerPendingOpFlush() { return g_layerTakes; }
int16_t DialogCommandPathRun(uint16_t blockId, uint16_t offset, HINSTANCE) {
  g_paths.emplace_back(blockId, offset);
  return 0;
}

namespace {

int32_t Procedure(ZCO_TOOLINST*, uint16_t, uint32_t, LPARAM) { return 0; }

class CommandModes : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    g_formatCopy = 0;
    g_cancels = 0;
    g_clipMark = 0;
    g_clipMarkSets.clear();
    g_layerTakes = 0;
    g_paths.clear();
    uint8_t* app = nullptr;
    ASSERT_EQ(AppDefinitionLoad(Module(), kFrameDefinitionId, &app), 0);
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | kContextWorksheet,
                            Procedure);
    ASSERT_NE(context, nullptr);
    instance = ContextInstanceCreate(context);
    ContextInstanceActivateNow(instance);
  }
  void TearDown() override {
    CaptionTextSet(4, nullptr, 1);
    g_commandInProgress = 0;
    ContextDestroy(context);
    GimTest::TearDown();
  }
  WindowContext* context = nullptr;
  ZCO_TOOLINST* instance = nullptr;
};

TEST_F(CommandModes, EveryCommandButTheFormatCopyItselfLeavesTheMode) {
  struct Case {
    const char* name;
    uint16_t mode;
    int16_t id;
    int cancels;
  } cases[] = {
      {"another command leaves the mode", 1, 256, 1},
      {"the format copy command keeps it", 1, 761, 0},
      {"no mode, nothing to leave", 0, 256, 0},
  };
  for (const Case& k : cases) {
    g_formatCopy = k.mode;
    g_cancels = 0;
    g_commandInProgress = 0;
    ContextCommandRun(instance, k.id, 0, 0);
    EXPECT_EQ(g_cancels, k.cancels) << k.name;
  }
  // A command that is refused (one is being taken) leaves nothing.
  g_formatCopy = 1;
  g_cancels = 0;
  g_commandInProgress = 1;
  EXPECT_EQ(ContextCommandRun(instance, 256, 0, 0), 0);
  EXPECT_EQ(g_cancels, 0);
  // Nor does one that the drawing layer's pending operation takes.
  g_commandInProgress = 0;
  g_layerTakes = 1;
  EXPECT_EQ(ContextCommandRun(instance, 256, 0, 0), 0);
  EXPECT_EQ(g_cancels, 0);
}

TEST_F(CommandModes, ATakenCommandClearsTheCopyMarkAndItsCaptionText) {
  CaptionTextSet(1 | 4, "Select destination and press ENTER", 1);
  ASSERT_STREQ(CaptionTextDrawn(), "Select destination and press ENTER");
  // No mark: the caption text stays.
  EXPECT_EQ(ContextCommandRun(instance, 256, 0, 0), 1);
  EXPECT_TRUE(g_clipMarkSets.empty());
  EXPECT_STREQ(CaptionTextDrawn(), "Select destination and press ENTER");
  // A refused command leaves the mark.
  g_clipMark = 1;
  EXPECT_EQ(ContextCommandRun(instance, 256, 0, 0), 0);
  EXPECT_TRUE(g_clipMarkSets.empty());
  g_commandInProgress = 0;
  EXPECT_EQ(ContextCommandRun(instance, 256, 0, 0), 1);
  EXPECT_EQ(g_clipMarkSets, std::vector<int>{0});
  EXPECT_EQ(CaptionTextDrawn(), nullptr);
  EXPECT_EQ(g_paths.size(), 2u);
}

TEST_F(CommandModes, ASystemCommandIsSwallowedWhileADialogIsUp) {
  // (That the pick list goes first is seen in the started program.)
  DialogOpenFlagSet(1);
  EXPECT_EQ(SystemCommandFilter(nullptr, SC_MOVE), 1);
  DialogOpenFlagSet(0);
  EXPECT_EQ(SystemCommandFilter(nullptr, SC_MINIMIZE), 0);
  // The drawing layer's pending operation takes the command before it.
  g_layerTakes = 1;
  EXPECT_EQ(SystemCommandFilter(nullptr, SC_MINIMIZE), 1);
}

}  // namespace
