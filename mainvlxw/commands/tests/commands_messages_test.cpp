// Messages: help topics by window and seam, the error branch and its
// message cell, the acknowledge key, and the macro suffix's room.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addinmgr.h"
#include "cellentry.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "macro.h"
#include "cmdstack.h"
#include "command.h"
#include "commands.h"
#include "commands_fakes.h"
#include "ritext.h"
#include "view.h"

namespace {

int g_contextActive = 0;

}  // namespace

int MacroContextActive() { return g_contextActive; }

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    FakesReset();
    TextsLoad();
    g_contextActive = 0;
    g_macroErrors = MacroErrorState{0x1001, 0, 0, 0, kNoAddress, kNoAddress, nullptr, nullptr};
  }
  void TearDown() override {
    delete[] g_macroErrors.textCopy;
    g_macroErrors.textCopy = nullptr;
  }
};

TEST_F(Messages, HelpTopicsByWindowAndSeam) {
  struct Case {
    uint16_t message, topic;
  };
  // Outside the table the add-in manager answers: the topic of its own
  // message for 3 and for its messages 9728-9983, else none.
  AddinDriver()->messageNumber = 13;
  const Case cases[] = {
      {9216, 0},     {9217, 8227},  {9218, 8581}, {9222, 8241}, {9236, 8403}, {9292, 8540},
      {9296, 8538},  {9323, 8489},  {9324, 8531}, {9466, 8379}, {9470, 0},    {9471, 0},
      {9472, 0},     {9473, 8220},  {9546, 8360}, {9547, 8368}, {9588, 8352}, {9644, 0},
      {9645, 0},     {9727, 0},     {11264, 0},   {11265, 8770}, {11370, 0},  {11371, 0},
      {11519, 0},    {3, 9728 + 13}, {9733, 9733}, {9800, 0},   {100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpTopicOfMessage(c.message), c.topic) << c.message;
  // Both windows of a seam read one entry.
  EXPECT_EQ(HelpTopicTable[254], 0);
  EXPECT_EQ(HelpTopicTable[426], 0);
  EXPECT_EQ(HelpTopicTable[kHelpTopicEntries - 1], HelpTopicOfMessage(11370));
}

TEST_F(Messages, AnErrorBranchWithAMessageCellTrapsOnce) {
  CellStoreClearAll();
  CellStoreInit();
  const CellAddr branch = MakeCellAddr(1, 0, 20);
  const CellAddr cell = MakeCellAddr(2, 0, 4);
  MacroRunningSet(1);
  g_macroErrors.errorBranch = branch;
  g_macroErrors.errorCell = cell;

  EXPECT_EQ(MacroErrorRoute(9238, nullptr), 1);
  char text[600] = "";
  CellContentsText(text, cell);
  char message[600];
  MessageText(9238, message, sizeof message);
  EXPECT_EQ(std::string(text), std::string("'") + message);
  EXPECT_EQ(MacroRunState().cell, branch);   // the reader went on at the branch
  EXPECT_EQ(g_macroErrors.errorBranch, kNoAddress);
  EXPECT_EQ(g_macroErrors.errorCell, kNoAddress);

  // The second error finds no branch: it stops the macro and reaches the
  // message line.
  EXPECT_EQ(MacroErrorRoute(9237, nullptr), 0);
  EXPECT_EQ(MessageRoute(nullptr, 9237, 1), 0);
  EXPECT_EQ(g_macroErrors.lastMessage, 9237);
  EXPECT_TRUE(g_macroErrors.stateWord & kMacDispMessageWaits);
  EXPECT_EQ(MacroRunState().cell, branch);
}

// An error nobody traps ends the macro (not a pause that nothing resumes),
// and a message shown with the stop flag ends it when the key acknowledges it.
TEST_F(Messages, AnUntrappedErrorEndsTheMacro) {
  CellStoreClearAll();
  CellStoreInit();
  MacroRunBegin(MakeCellAddr(1, 0, 0), 0);
  ASSERT_TRUE(MacroRunning());
  EXPECT_EQ(MacroErrorRoute(9237, nullptr), 0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_FALSE(MacroRunState().flagsA & kFlagsAPaused);

  MacroRunBegin(MakeCellAddr(1, 0, 0), 0);
  MacroPause();   // waits for the key under the message
  MessageLineShow(9238, 1, nullptr);
  ASSERT_EQ(MacroKeyHandlerGet(), &MessageAcknowledgeKey);
  EXPECT_EQ(MacroKeyHandlerGet()(13), 0u);
  EXPECT_FALSE(MacroRunning());
  EXPECT_FALSE(MacroRunState().flagsA & kFlagsAPaused);
  MacroRunStateReset();
}

TEST_F(Messages, WaitCancelledHandsTheCancelKeyOn) {
  MacroRunningSet(1);
  MessageLineShow(9317, 0, nullptr);
  ASSERT_EQ(MacroKeyHandlerGet(), &MessageAcknowledgeKey);
  EXPECT_EQ(MacroKeyHandlerGet()(13), kKeyCancel);
  EXPECT_FALSE(g_macroErrors.stateWord & kMacDispMessageWaits);
  EXPECT_EQ(g_macroErrors.textCopy, nullptr);

  // Any other message is acknowledged by the key, which is consumed.
  MessageLineShow(9238, 0, nullptr);
  EXPECT_EQ(MacroKeyHandlerGet()(13), 0u);
  EXPECT_EQ(g_macroErrors.lastMessage, 0);
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
}

TEST_F(Messages, AShownMessageLeavesTheEngineReadyWithItsPromptKept) {
  ASSERT_EQ(CmdTreeLoad(CmdTreeBuiltIn()), 0);
  ASSERT_EQ(EngineReset(), 0);
  ASSERT_FALSE(ModeIsReady());
  const uint16_t root = CmdNamed(kNodeReadyRoot);
  const int levels = CmdStackCount();
  ASSERT_GT(levels, 0);
  MessageLineShow(9238, 0, nullptr);
  EXPECT_TRUE(ModeIsReady());
  // Nothing was popped: what the prompts collected is still there.
  EXPECT_EQ(CmdStackCount(), levels);
  // Message 3 and an empty message show nothing and leave the engine alone.
  EngineNodeSet(root);
  MessageLineShow(3, 0, nullptr);
  MessageLineShow(0, 0, nullptr);
  EXPECT_EQ(EngineCurrentNode(), root);
}

TEST_F(Messages, TheMacroSuffixNeedsItsRoom) {
  g_contextActive = 1;
  // A macro at A:B7 has just read its keyword.
  CellStoreClearAll();
  CellStoreInit();
  ASSERT_EQ(MacroKeywordsLoad(), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 6), "{FILE-OPEN}x", '\''), 0);
  MacroRunBegin(MakeCellAddr(1, 0, 6), 0);
  MacroKeyFetch(0);
  ASSERT_EQ(MacroKeywordCurrent(), 3891);
  char buffer[kMessageTextBytes];
  MessageTextCompose(9323, sizeof buffer, buffer, nullptr);
  char plain[kMessageTextBytes];
  MessageText(9323, plain, sizeof plain);
  char name[64];
  MessageText(3891, name, sizeof name);
  EXPECT_EQ(std::string(buffer), std::string(plain) + " {" + name + "} (A:B7)");

  // Without a saved command context only the listed messages get it.
  MessageTextCompose(9238, sizeof buffer, buffer, nullptr);
  MessageText(9238, plain, sizeof plain);
  EXPECT_STREQ(buffer, plain);

  // A text longer than the buffer less 48 bytes gets none.
  const std::string extra(kMessageTextBytes - kMacroSuffixRoom + 1, 'x');
  MessageTextCompose(0, sizeof buffer, buffer, extra.c_str());
  EXPECT_EQ(std::string(buffer), extra);
  const std::string fits(40, 'y');
  MessageTextCompose(0, 100, buffer, fits.c_str());
  EXPECT_EQ(std::string(buffer), fits);   // message 0 is not one of the listed ones
}

TEST_F(Messages, NoMacroNoRouting) {
  EXPECT_EQ(MacroErrorRoute(9238, nullptr), 0);
  EXPECT_EQ(g_macroErrors.macroError, 0);
  EXPECT_EQ(MessageShow(0, 0), 0);
  g_macroErrors.errorFlags = 0x0280;
  EXPECT_EQ(MacroErrorRoute(0, "why"), 0);
  EXPECT_EQ(g_macroErrors.macroError, -1);
  EXPECT_EQ(MacroErrorTake(), -1);
  EXPECT_EQ(g_macroErrors.macroError, 0);
}

}  // namespace
