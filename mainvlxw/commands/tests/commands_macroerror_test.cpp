// A macro command that fails, in the started program: its message waits on
// the message line for the key that acknowledges it, and the macro ends
// with that key; a macro that set an error branch goes on there instead,
// with the message's text in its message cell, once.
#include <gtest/gtest.h>

#include <string>

#include "cellentry.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "cmdstack.h"
#include "command.h"
#include "commands.h"
#include "macro_cells.h"
#include "macro_message.h"
#include "ritext.h"

namespace {

constexpr uint16_t kMsgBadState = 9581, kMsgUnknownKeyword = 9292;
constexpr const char* kFails = "{APP-STATE \"sideways\"}";

std::string Text(uint16_t message) {
  char text[kMessageTextBytes] = "";
  MessageText(message, text, sizeof text);
  return text;
}

std::string Contents(CellAddr cell) {
  char text[600] = "";
  CellContentsText(text, cell);
  return text;
}

// Runs the macro at the cell until it ends or a message waits for its key.
void RunUntilAMessageWaits(CellAddr at) {
  SetError(0);
  ASSERT_EQ(MacroStartAt(at), 0);
  for (int n = 0; n < 400 && MacroRunning() && MacroKeyHandlerGet() != &MessageAcknowledgeKey; ++n) MacroKeyFetch(0);
}

class MacroErrors : public ExchangeProgram {
 protected:
  const CellAddr at = Cell(20, 100);
  const CellAddr branch = Cell(2, 0), messageCell = Cell(3, 0);
};

TEST_F(MacroErrors, AFailingCommandShowsItsMessageAndItsKeyEndsTheMacro) {
  PutLabel(at, (std::string(kFails) + "{LOOK B1}").c_str());
  RunUntilAMessageWaits(at);
  ASSERT_TRUE(MacroRunning()) << "the macro waits for the message's key";
  EXPECT_EQ(g_macroErrors.lastMessage, kMsgBadState);
  const MessageSlot* slot = MessageSlotGet(0);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->kind, kSlotText);
  EXPECT_EQ(std::string(slot->text), Text(kMsgBadState)) << "the message line shows the text";
  // Other keys do not reach the macro while the message waits.
  for (int n = 0; n < 20; ++n) MacroKeyFetch(0);
  EXPECT_TRUE(MacroRunning());
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);

  const MacroMessageSeen seen = MacroMessageAnswer();
  EXPECT_EQ(seen.number, kMsgBadState);
  EXPECT_EQ(seen.text, Text(kMsgBadState));
  EXPECT_FALSE(MacroRunning()) << "the key ended the macro";
  EXPECT_EQ(MessageSlotGet(0)->kind, kSlotEmpty) << "the message line is cleared";
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0) << "nothing after the failing command ran";
  EXPECT_NE(MacroKeyHandlerGet(), &MessageAcknowledgeKey);
}

TEST_F(MacroErrors, AnErrorBranchTakesTheFirstErrorOnceWithItsTextInTheMessageCell) {
  PutLabel(at, (std::string("{ONERROR C1;D1}") + kFails + "{LOOK B1}").c_str());
  PutLabel(branch, (std::string("{LOOK E1}") + kFails + "{LOOK F1}").c_str());
  RunUntilAMessageWaits(at);
  EXPECT_EQ(Contents(messageCell), "'" + Text(kMsgBadState)) << "the message cell holds the text";
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0) << "the rest of the failing line did not run";
  EXPECT_EQ(CellContentClass(Cell(4, 0)), 1) << "the macro went on at the branch";
  EXPECT_EQ(g_macroErrors.errorBranch, kNoAddress);
  EXPECT_EQ(g_macroErrors.errorCell, kNoAddress);

  // The second error finds the branch used up: it is shown and ends the
  // macro at its key.
  ASSERT_TRUE(MacroRunning());
  const MacroMessageSeen seen = MacroMessageAnswer();
  EXPECT_EQ(seen.number, kMsgBadState);
  EXPECT_EQ(seen.text, Text(kMsgBadState));
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(CellContentClass(Cell(5, 0)), 0);
}

TEST_F(MacroErrors, AnUnknownKeywordIsShownEvenWithAnErrorBranch) {
  PutLabel(at, "{ONERROR C1;D1}{NO-SUCH-KEYWORD}{LOOK B1}");
  PutLabel(branch, "{LOOK E1}");
  RunUntilAMessageWaits(at);
  ASSERT_TRUE(MacroRunning());
  const MacroMessageSeen seen = MacroMessageAnswer();
  EXPECT_EQ(seen.number, kMsgUnknownKeyword);
  EXPECT_EQ(seen.text, Text(kMsgUnknownKeyword));
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(CellContentClass(messageCell), 0) << "the branch did not take it";
  EXPECT_EQ(CellContentClass(Cell(4, 0)), 0);
  EXPECT_EQ(g_macroErrors.errorBranch, kNoAddress) << "the macro's end drops its branch";
}

}  // namespace
