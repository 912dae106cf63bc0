// Error service: the record, the stack, help topics and what ReportError
// asks the dialog layer to show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "error.h"
#include "msgnum.h"
#include "ritext.h"
#include <win/kernel.h>

using coretest::g_shown;

namespace {

// The error stack, the installed dialog interface and the current text table are shared by the
// whole process, so each test starts from known ones and TearDown removes them again.
class core_ErrorService : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearError();
    coretest::InstallRecorder();
    // A fatal failure here keeps the test body from running. The table leaves out 9236 and 9546,
    // which is enough because the mapping test compares message numbers, not texts.
    ASSERT_EQ(coretest::LoadRiCurrent(coretest::BuildRi({{9218, "Memory full"},
                                                         {9469, "Notice"},
                                                         {9323, "File not found"},
                                                         {11008, "Several add-ins failed"},
                                                         {4000, "Some message"}})),
              kRiLoaded);
  }
  void TearDown() override {
    coretest::RemoveRecorder();
    ClearError();
    TextFileFreeCurrent();
  }
};

TEST_F(core_ErrorService, InternalCodesMapToMessages) {
  struct Case {
    int16_t code;
    uint16_t message;
  } cases[] = {{-30, 9323}, {-27, 9236}, {-18, 9546}, {-1, 9218}};
  for (auto c : cases) {
    ClearError();
    // A message with extra text is left pending first, so the null extraText below proves that a
    // mapped code drops older text.
    SetErrorMessage(4000, "old text");
    SetError(c.code);
    EXPECT_EQ(ErrorRecord()->message, c.message) << c.code;
    EXPECT_EQ(ErrorRecord()->extraText, nullptr) << c.code;
    EXPECT_EQ(ErrorNewest(), kErrorInRecord) << c.code;
  }
  ClearError();
  // In contrast to the codes above, -20 has no message of its own: it stays on the stack as a code
  // and the record's message remains 0.
  SetError(-20);
  EXPECT_EQ(ErrorNewest(), -20);
  EXPECT_EQ(ErrorRecord()->message, 0);
}

TEST_F(core_ErrorService, StackKeepsTwentyFour) {
  // Pushes 8001 to 8025. A full stack refuses the new code and keeps the oldest, so the 25th push
  // is lost and 8024 stays newest.
  for (int i = 1; i <= 25; ++i) SetError(int16_t(5000 + i + 3000));
  EXPECT_EQ(ErrorCount(), 24);
  EXPECT_EQ(ErrorNewest(), 8024);
  EXPECT_EQ(ErrorCodeAt(0), 8001);
}

TEST_F(core_ErrorService, HelpTopics) {
  struct Case {
    int16_t code;
    uint16_t topic;
  } cases[] = {{-20, 8740}, {-2, 8740}, {-17, 8740}, {-22, 8740}, {-28, 8730},
               {-29, 8731}, {-18 + 0, 7990}, {-19, 7990}, {4000, 7990}};
  for (auto c : cases) {
    ClearError();
    SetError(c.code);
    // The recorder supplies no topic functions, so these topics come from the error service
    // itself. Code 4000 gets 7990 here, while a topicOfCommand that answers 0 leads to
    // kNoHelpTopic, as 4601 shows further down.
    EXPECT_EQ(ErrorHelpTopic(), c.topic) << c.code;
  }
  ClearError();
  EXPECT_EQ(ErrorHelpTopic(), kNoHelpTopic);
}

TEST_F(core_ErrorService, OutOfMemoryShownOnceWithoutHelp) {
  SetError(-1);
  EXPECT_EQ(ReportError(), 0);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].templateId, 258);
  EXPECT_EQ(g_shown[0].text, "Memory full");
  EXPECT_FALSE(g_shown[0].helpButton);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(ReportError(), 0);
  EXPECT_EQ(g_shown.size(), 1u);   // shown once: nothing is pending any more
}

TEST_F(core_ErrorService, NewestOfManyIsShown) {
  // Index 23 is the 24th push and takes the last free place. The 4000 that follows is dropped, so
  // 9323 is still the newest when the report is made.
  for (int i = 0; i < 25; ++i) SetError(int16_t(i == 23 ? 9323 : 4000));
  ReportError();
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "File not found");
  EXPECT_TRUE(g_shown[0].helpButton);
}

TEST_F(core_ErrorService, PlainNoticeGoesToMessageBox) {
  SetErrorMessage(9469, nullptr);
  ReportError();
  ASSERT_EQ(g_shown.size(), 1u);
  // Template 0 stands for a plain message box, against 258 for the error dialog.
  EXPECT_EQ(g_shown[0].templateId, 0);
  EXPECT_EQ(g_shown[0].text, "Notice");
}

TEST_F(core_ErrorService, DialogFailureFallsBackToMessageBox) {
  // The recorder gives this answer for dialog templates but still answers 1 for template 0, so the
  // second request succeeds. It must be set after SetUp, because InstallRecorder resets it to 1.
  coretest::g_showAnswer = -1;
  SetErrorMessage(4000, "detail");
  ReportError();
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[0].templateId, 258);
  EXPECT_EQ(g_shown[1].templateId, 0);
  EXPECT_EQ(g_shown[1].text, "Some message detail");
}

TEST_F(core_ErrorService, ShowErrorWithTextKinds) {
  // Kind 2 with no message pending behaves as SetErrorMessage (2, text).
  EXPECT_EQ(ShowErrorWithText(2, "hello world", 5), 1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].message, 2);
  // The length argument 5 cuts "hello world". The table has no text for message 2, so the extra
  // text stands alone.
  EXPECT_EQ(g_shown[0].text, "hello");
  // Kind 2 with a message pending attaches the text to it.
  SetError(-30);
  // A pending message wins over the 2 passed here: -30 has become 9323, and the eight characters
  // of the path follow its text after a space.
  EXPECT_EQ(ShowErrorWithText(2, "A:\\X.VW4", 8), 1);
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[1].text, "File not found A:\\X.VW4");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(core_ErrorService, ShowErrorWithHelpSetsTopic) {
  EXPECT_EQ(ShowErrorWithHelp(4000, "x", 1, 1234), 1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].helpTopic, 1234);
  EXPECT_EQ(ShowErrorCode(-1, "ignored", 7), 1);
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[1].text, "Memory full");   // the mapping drops the text
}

TEST_F(core_ErrorService, MessageDialogUsesTemplate259) {
  EXPECT_EQ(ShowMessageDialog(4000), 1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].templateId, 259);
  EXPECT_EQ(g_shown[0].text, "Some message");
  EXPECT_TRUE(g_shown[0].helpButton);
}

TEST_F(core_ErrorService, HelpTopicWord) {
  // The word form keeps the low 16 bits, so 0x12345 reads back as 0x2345; the long form below
  // keeps the whole value.
  HelpTopicSet(kHelpTopicWord, 0x12345);
  uint16_t flag = 0;
  EXPECT_EQ(HelpTopicGet(&flag), 0x2345u);
  EXPECT_EQ(flag, kHelpTopicWord);
  HelpTopicSet(kHelpTopicLong, 0x12345);
  EXPECT_EQ(HelpTopicGet(&flag), 0x12345u);
}

}  // namespace

namespace {

uint16_t topicOfMessage(uint16_t m) { return m == 4000 ? 1111 : 0; }
uint16_t topicOfCommand(void*, int16_t id) { return id == 4600 ? 2222 : 0; }
// What macroRoute answers: non-zero means that a running macro has taken the error and no dialog
// is to follow. It outlives a test, so a test that depends on it sets it first.
int g_macroTakes = 0;
std::vector<std::pair<uint16_t, std::string>> g_routed;
int macroRoute(uint16_t m, const char* text) {
  g_routed.push_back({m, text});
  return g_macroTakes;
}
bool g_afterToMacro = false;
int afterReport(bool toMacro) {
  g_afterToMacro = toMacro;
  return 1;
}
// Records into the same g_shown as the fixture's recorder but answers 1 whatever g_showAnswer
// holds.
int show(const ErrorShowRequest* r) {
  g_shown.push_back({r->templateId, r->text, r->helpButton, r->helpTopic, r->message});
  return 1;
}
const ErrorUi kFullUi = {show, macroRoute, topicOfMessage, topicOfCommand, afterReport};

TEST_F(core_ErrorService, TopicsFromTheMessageTableAndTheContext) {
  // Replaces the recorder from SetUp. TearDown sets the interface to null, which removes this one
  // as well.
  ErrorUiSet(&kFullUi);
  SetErrorMessage(4000, nullptr);
  EXPECT_EQ(ErrorHelpTopic(), 1111);
  ClearError();
  SetErrorMessage(4001, nullptr);
  EXPECT_EQ(ErrorHelpTopic(), kNoHelpTopic);
  // A topic stored in the record is used where topicOfMessage had answered 0 for 4001.
  ErrorRecord()->helpTopic = 3333;
  EXPECT_EQ(ErrorHelpTopic(), 3333);
  ClearError();
  SetError(4600);
  EXPECT_EQ(ErrorHelpTopic(), 2222);
  // Pushed on top of 4600 without clearing, so the topic is seen to follow the newest code.
  SetError(4601);
  EXPECT_EQ(ErrorHelpTopic(), kNoHelpTopic);
  ClearError();
}

TEST_F(core_ErrorService, RunningMacroTakesTheError) {
  ErrorUiSet(&kFullUi);
  g_routed.clear();
  g_macroTakes = 1;
  SetErrorMessage(4000, "x");
  EXPECT_EQ(ReportError(), 1);
  ASSERT_EQ(g_routed.size(), 1u);
  EXPECT_EQ(g_routed[0].first, 4000);
  // The macro gets the finished text, message and extra text joined, just as a dialog would.
  EXPECT_EQ(g_routed[0].second, "Some message x");
  EXPECT_TRUE(g_shown.empty());
  EXPECT_TRUE(g_afterToMacro);
  // With the macro declining, the same path goes on to the dialog, and afterReport is told so
  // through its false argument.
  g_macroTakes = 0;
  SetError(-30);
  ReportError();
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_FALSE(g_afterToMacro);
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
