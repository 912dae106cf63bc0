// The client side of DDE in the started program: links connected to a
// server window of the test, their advise loops and requests, what the
// server's answers and silences do, and data blocks that are damaged or not
// asked for.
#include <win/dde.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>

#include "cellwrite.h"
#include "dde_test_server.h"
#include "exchange_fixture.h"
#include "ddeserver.h"
#include "links.h"

namespace {

using ddetest::Answer;
using ddetest::DataKind;
using ddetest::Server;

std::string LabelAt(CellAddr a) {
  if (CellContentClass(a) != 1) return CellContentClass(a) == 0 ? "" : "?";
  return CellLabelBody(a) + 1;
}

class DdeClient : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    LinkTablesReset();
    shareBlocks_ = KernelDdeShareBlocks();
    ddetest::ServerStart(&server_, "TestApp", "Sheet");
    server_.items["Name"] = "Widget";
  }
  void TearDown() override {
    LinkConversationsEnd();
    ddetest::ServerStop(&server_);
    ddetest::ServerStop(&second_);
    ddetest::Pump();
    // Every block that went between the two sides was freed once.
    EXPECT_EQ(KernelDdeShareBlocks(), shareBlocks_);
    ExchangeProgram::TearDown();
  }
  // A link conversation with one automatic link of the item into C1.
  LinkRec* Link(const char* item, LinkConv** conv, unsigned row = 0, const char* name = "L1") {
    *conv = LinkConvFind("TestApp", "Sheet", 0);
    if (!*conv) *conv = LinkConvCreate("TestApp", "Sheet", 0);
    LinkRec* l = LinkRecCreate(*conv, uint16_t(row + 1), name, item, "Text", 0, kLinkAutomatic);
    const RangeDesc dest = Range(Cell(2, row), Cell(2, row));
    if (l) LinkDestSetInline(l, &dest);
    return l;
  }
  Server server_, second_;
  UINT shareBlocks_ = 0;
};

TEST_F(DdeClient, ALinkConnectsFillsItsDestinationAndFollowsTheServer) {
  LinkConv* conv = nullptr;
  LinkRec* link = Link("Name", &conv);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(LinkActivate(conv, link, kLinkActivateFirst), 0);
  EXPECT_TRUE(LinkConvConnected(conv));
  EXPECT_EQ(conv->state, uint16_t(kConvReady));
  ASSERT_EQ(server_.advises.size(), 1u);
  EXPECT_FALSE(server_.advises[0].deferred);
  EXPECT_NE(LinkAdviseFind(conv, link), nullptr);
  EXPECT_EQ(LabelAt(Cell(2, 0)), "Widget");

  ddetest::ServerUpdate(&server_, "Name", "Gadget");
  ddetest::Pump();
  EXPECT_EQ(LabelAt(Cell(2, 0)), "Gadget");

  // Deactivated: the advise ends and, with no other, the conversation.
  EXPECT_EQ(LinkDeactivate(conv, link), 0);
  EXPECT_TRUE(server_.advises.empty());
  EXPECT_FALSE(LinkConvConnected(conv));
  ddetest::Pump();
  EXPECT_EQ(server_.terminates, 1);
}

TEST_F(DdeClient, ALinkToNoServerIsNotTriedAgainUnlessAskedFirst) {
  LinkConv* conv = LinkConvCreate("Nobody", "Sheet", 0);
  ASSERT_NE(conv, nullptr);
  LinkRec* link = LinkRecCreate(conv, 1, "L1", "Name", "Text", 0, kLinkAutomatic);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(LinkConvOpen(conv), 9554);
  EXPECT_TRUE(conv->startFailed);
  EXPECT_EQ(conv->clientWindow, 0);

  // The server starts now, under that name.
  ddetest::ServerStart(&second_, "Nobody", "Sheet");
  EXPECT_EQ(LinkActivate(conv, link, 0), 0);
  EXPECT_EQ(LinkActivate(conv, link, kLinkActivateUpdateOnly | kLinkActivateFirst), 0);
  EXPECT_EQ(second_.initiates, 0);
  EXPECT_EQ(LinkActivate(conv, link, kLinkActivateFirst), 0);
  EXPECT_EQ(second_.initiates, 1);
  EXPECT_TRUE(LinkConvConnected(conv));
}

TEST_F(DdeClient, ASecondServerIsEndedBeforeTheConversationIsReady) {
  ddetest::ServerStart(&second_, "TestApp", "Sheet");
  LinkConv* conv = LinkConvCreate("TestApp", "Sheet", 0);
  ASSERT_EQ(LinkConvOpen(conv), 0);
  EXPECT_EQ(conv->state, uint16_t(kConvReady));
  ASSERT_NE(conv->extraReplies, nullptr);
  EXPECT_EQ(conv->extraReplies->next, nullptr);
  EXPECT_EQ(conv->extraReplies->server, 0);  // kept for the presets, ended
  EXPECT_STREQ(conv->extraReplies->application, "TestApp");
  const HWND partner = conv->serverWindow;
  Server* other = partner == server_.window ? &second_ : &server_;
  EXPECT_EQ(other->terminates, 1);

  // A silent extra server is waited for only until the time-out.
  LinkConvClose(conv);
  other->answer = Answer::kSilent;
  WinLayerTestSetTicks(1000, 1000);
  EXPECT_EQ(LinkConvOpen(conv), 0);
  WinLayerTestRealClock();
  EXPECT_EQ(conv->state, uint16_t(kConvReady));
  other->answer = Answer::kServe;
}

TEST_F(DdeClient, ARefusedAdviseWithAServedRequestTurnsTheLinkManual) {
  server_.adviseAnswer = Answer::kRefuse;
  LinkConv* conv = nullptr;
  LinkRec* link = Link("Name", &conv);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(LinkActivate(conv, link, kLinkActivateFirst), 0);
  EXPECT_EQ(link->updateMode, uint16_t(kLinkManual));
  EXPECT_EQ(conv->advises, nullptr);
  EXPECT_EQ(LabelAt(Cell(2, 0)), "Widget");
}

TEST_F(DdeClient, TransactionAnswersAndTimeOuts) {
  LinkConv* conv = LinkConvCreate("TestApp", "Sheet", 1);
  ASSERT_EQ(LinkConvOpen(conv), 0);
  LinkRec* link = LinkRecCreate(conv, 0, "", "Name", "Text", 0, kLinkManual);
  ASSERT_NE(link, nullptr);
  const struct {
    Answer answer;
    int execute, request;
  } cases[] = {
      {Answer::kServe, 0, 0},
      {Answer::kRefuse, 9566, 9572},
      {Answer::kBusy, 9566, 9572},
      {Answer::kSilent, kXmsgTerminateTimeout, 9572},
  };
  for (const auto& c : cases) {
    server_.answer = c.answer;
    WinLayerTestSetTicks(1000, 1000);  // a silent server's time-out passes
    EXPECT_EQ(DdeClientExecute(conv, "[Run()]"), c.execute) << int(c.answer);
    EXPECT_EQ(DdeClientRequest(conv, link), c.request) << int(c.answer);
    WinLayerTestRealClock();
    EXPECT_EQ(bool(link->flags & kLinkRequestFailed), c.request != 0);
    EXPECT_EQ(conv->state, uint16_t(kConvReady));
  }
  // Protocol errors are not reported unless the setting asks.
  EXPECT_TRUE(ExchangeJobsEmpty());
  server_.answer = Answer::kServe;
}

TEST_F(DdeClient, AHotUpdateReachesEveryLinkOfTheItemAndIsAcknowledgedOnce) {
  LinkConv* conv = nullptr;
  LinkRec* links[3] = {Link("Name", &conv, 0, "L1"), Link("Name", &conv, 1, "L2"), Link("Name", &conv, 2, "L3")};
  for (LinkRec* l : links) ASSERT_NE(l, nullptr);
  for (LinkRec* l : links) EXPECT_EQ(LinkActivate(conv, l, kLinkActivateFirst), 0);
  EXPECT_EQ(server_.advises.size(), 1u);  // one advise serves the three
  const int acks = server_.acksTaken;
  ddetest::ServerUpdate(&server_, "Name", "Sprocket");
  ddetest::Pump();
  for (unsigned row = 0; row < 3; ++row) EXPECT_EQ(LabelAt(Cell(2, row)), "Sprocket") << row;
  EXPECT_EQ(server_.acksTaken - acks, 1);
  EXPECT_EQ(server_.negativeAcks, 0);
  // Deactivating one of them ends the advise shared with the others: 9530.
  EXPECT_EQ(LinkDeactivate(conv, links[0]), 9530);
}

TEST_F(DdeClient, AOneShotLinkIsGoneAfterItsData) {
  LinkConv* conv = LinkConvCreate("TestApp", "Sheet", 0);
  LinkRec* link = LinkRecCreate(conv, 1, "", "Name", "Text", 0, kLinkManual);
  ASSERT_NE(link, nullptr);
  const RangeDesc dest = Range(Cell(4, 0), Cell(4, 0));
  LinkDestSetInline(link, &dest);
  ASSERT_EQ(LinkConvOpen(conv), 0);
  EXPECT_EQ(DdeClientRequest(conv, link), 0);
  EXPECT_EQ(LabelAt(Cell(4, 0)), "Widget");
  // The link went, and its conversation with it.
  EXPECT_EQ(LinkConvHead(), nullptr);
  ddetest::Pump();
  EXPECT_EQ(server_.terminates, 1);
}

TEST_F(DdeClient, DamagedOrUnaskedDataIsNeverPasted) {
  LinkConv* conv = LinkConvCreate("TestApp", "Sheet", 1);
  ASSERT_EQ(LinkConvOpen(conv), 0);
  LinkRec* link = LinkRecCreate(conv, 0, "", "Name", "Text", 0, kLinkManual);
  ASSERT_NE(link, nullptr);
  const RangeDesc dest = Range(Cell(5, 0), Cell(5, 0));
  LinkDestSetInline(link, &dest);
  const struct {
    DataKind kind;
    bool ackRequested;
  } cases[] = {
      {DataKind::kShortBlock, false},
      {DataKind::kShortBlock, true},
      {DataKind::kWrongFormat, false},
      {DataKind::kWrongFormat, true},
  };
  for (const auto& c : cases) {
    server_.dataKind = c.kind;
    server_.requestAckRequested = c.ackRequested;
    const int negative = server_.negativeAcks;
    // The answer is not taken: the request runs to its time-out.
    WinLayerTestSetTicks(1000, 1000);
    EXPECT_EQ(DdeClientRequest(conv, link), 9572);
    WinLayerTestRealClock();
    ddetest::Pump();
    EXPECT_EQ(CellContentClass(Cell(5, 0)), 0) << int(c.kind);
    EXPECT_EQ(server_.negativeAcks - negative, c.ackRequested ? 1 : 0) << int(c.kind);
  }
  server_.dataKind = DataKind::kGood;
  server_.requestAckRequested = false;

  // Data from a window that is not the conversation's partner.
  ddetest::ServerStart(&second_, "Elsewhere", "Sheet");
  second_.client = conv->clientWindow;
  second_.items["Name"] = "Forged";
  ddetest::ServerUpdate(&second_, "Name", "Forged");
  PostMessage(conv->clientWindow, WM_DDE_DATA, second_.window,
              MAKELONG(ddetest::DataBlock(DDE_FRESPONSE | DDE_FRELEASE, 1, "Forged"), GlobalAddAtom("Name")));
  ddetest::Pump();
  EXPECT_EQ(CellContentClass(Cell(5, 0)), 0);
  EXPECT_EQ(DdeClientRequest(conv, link), 0);
  EXPECT_EQ(LabelAt(Cell(5, 0)), "Widget");
}

TEST_F(DdeClient, APokeSendsTheRangeAsTheServerWouldServeIt) {
  LinkConv* conv = LinkConvCreate("TestApp", "Sheet", 1);
  ASSERT_EQ(LinkConvOpen(conv), 0);
  PutLabel(Cell(0, 0), "alpha");
  PutLabel(Cell(1, 0), "beta");
  const RangeDesc source = Range(Cell(0, 0), Cell(1, 0));
  ASSERT_EQ(LinkPokeQueue(conv, "R1C1:R1C2", &source, 1), 0);
  RunJobs();
  ASSERT_EQ(server_.pokes.size(), 1u);
  EXPECT_EQ(server_.pokes[0].first, "R1C1:R1C2");
  EXPECT_EQ(server_.pokes[0].second.substr(0, 10), "alpha\tbeta");
  // A refused poke's block comes back and is freed here (checked at the end).
  server_.answer = Answer::kRefuse;
  ASSERT_EQ(LinkPokeQueue(conv, "R1C1", &source, 1), 0);
  RunJobs();
  server_.answer = Answer::kServe;
}

}  // namespace

namespace {

// Without the tools manager no linked object can be made: an object link
// with a destination answers 9547 and is not running; it opens no
// conversation of its own.
TEST_F(DdeClient, AnObjectLinkThatGetsNoObjectAnswers9547) {
  LinkConv* conv = nullptr;
  LinkRec* link = Link("Name", &conv);
  ASSERT_NE(link, nullptr);
  link->flags = uint8_t(link->flags | kLinkOle);
  link->oleState = 2 | 4;
  EXPECT_EQ(LinkActivate(conv, link, kLinkActivateFirst), 9547);
  EXPECT_EQ(link->oleState & 2, 0);
  EXPECT_EQ(link->oleState & 4, 0);  // the clipboard's object was asked for once
  EXPECT_FALSE(LinkConvConnected(conv));
  EXPECT_EQ(server_.initiates, 0);
  link->flags = uint8_t(link->flags & ~kLinkDestSet);
  EXPECT_EQ(LinkActivate(conv, link, kLinkActivateFirst), 0);
}

}  // namespace

namespace {

// With "ReportDDEProtocolErrors" set, a refused transaction's message is
// queued for the clipboard task to show, besides being answered.
class DdeClientReporting : public ::testing::Test {
 protected:
  void SetUp() override {
    DdeSettingsForget();
    ExchangeProgramStart(std::string(kTestIni) + "[DDE]\r\nReportDDEProtocolErrors=1\r\n");
    LinkTablesReset();
    ddetest::ServerStart(&server_, "TestApp", "Sheet");
  }
  void TearDown() override {
    WinLayerTestSetTicks(1000, 2000);
    LinkTablesReset();
    WinLayerTestRealClock();
    ExchangeJobsClear();
    ddetest::ServerStop(&server_);
    ExchangeProgramEnd();
    DdeSettingsForget();
  }
  Server server_;
};

TEST_F(DdeClientReporting, ARefusedExecuteIsAnsweredAndReported) {
  LinkConv* conv = LinkConvCreate("TestApp", "Sheet", 1);
  ASSERT_EQ(LinkConvOpen(conv), 0);
  server_.answer = Answer::kBusy;
  EXPECT_EQ(DdeClientExecute(conv, "[Run()]"), 9566);
  ASSERT_FALSE(ExchangeJobsEmpty());
  EXPECT_EQ(ExchangeJobHead()->kind, 1);
  EXPECT_EQ(ExchangeJobHead()->requestResult, 9565);  // the busy answer's own message
  server_.answer = Answer::kServe;
}

}  // namespace
