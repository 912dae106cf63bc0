// The DDE conversation commands of macros, in the started program, with a
// server window of the test standing for the other program.
#include <gtest/gtest.h>

#include <win/dos.h>

#include <cstdlib>
#include <string>

#include "attrstore.h"
#include "cell_typed.h"
#include "command.h"
#include "dde_test_server.h"
#include "links.h"
#include "macro_cells.h"

namespace {

using ddetest::Answer;
using ddetest::Server;

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

// A cell's number (-1 when empty).
double Num(CellAddr a) {
  const std::string t = CellTyped(a);
  return t.empty() ? -1 : std::atof(t.c_str());
}

// The items of the current conversation.
int DdeItemCount() {
  int n = 0;
  if (g_ddeMacroConv)
    for (LinkRec* l = g_ddeMacroConv->firstLink; l; l = l->next) ++n;
  return n;
}

int CommandConversations() {
  int n = 0;
  for (LinkConv* c = LinkConvHead(); c; c = c->next) n += c->command ? 1 : 0;
  return n;
}

class DdeCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    LinkTablesReset();
    g_ddeMacroConv = nullptr;
    ddetest::ServerStart(&server_, "TestApp", "Sheet");
    server_.items["Price"] = "10";
    server_.items["Name"] = "Widget";
  }
  void TearDown() override {
    // Closing waits for the server's answer: a silent one by the clock.
    WinLayerTestSetTicks(1000, 2000);
    RunText("{DDE-CLOSE -1}");
    LinkTablesReset();
    WinLayerTestRealClock();
    ddetest::ServerStop(&server_);
    ExchangeProgram::TearDown();
  }
  // Opens the conversation with the test's server; its number.
  int Open() {
    EXPECT_EQ(RunText("{DDE-OPEN \"TestApp\";\"Sheet\";A20}"), 0);
    return int(Num(Cell(0, 19)));
  }
  Server server_;
};

TEST_F(DdeCommands, OpenStoresTheNumberAndSkipsTheRestOfTheCellOnlyWithAServer) {
  // No server: the cell gets 0 and the macro goes on in the same cell.
  EXPECT_EQ(RunText("{DDE-OPEN \"NoSuchApp\";\"Topic\";A1}{LOOK B1}"), 0);
  EXPECT_EQ(Num(Cell(0, 0)), 0.0);
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 1);
  EXPECT_EQ(g_ddeMacroConv, nullptr);
  EXPECT_EQ(CommandConversations(), 0);

  // A server: the number, and the rest of the cell is skipped.
  EXPECT_EQ(RunText("{DDE-OPEN \"testapp\";\"sheet\";A2}{LOOK B2}"), 0);
  EXPECT_GT(Num(Cell(0, 1)), 0.0);
  EXPECT_EQ(CellContentClass(Cell(1, 1)), 0);
  ASSERT_NE(g_ddeMacroConv, nullptr);
  EXPECT_TRUE(LinkConvConnected(g_ddeMacroConv));
  EXPECT_EQ(int(g_ddeMacroConv->clientWindow), int(Num(Cell(0, 1))));

  const struct {
    const char* macro;
    int result;
  } cases[] = {
      {"{DDE-OPEN \"vlxw\";\"Sheet\"}", 9557},
      {"{DDE-OPEN \"\";\"Sheet\"}", 9557},
      {"{DDE-OPEN \"TestApp\";\"\"}", 9557},
      {"{DDE-USE 0}", 9560},
      {"{DDE-USE 12345}", 9560},
      {"{DDE-CLOSE 0}", 9560},
  };
  for (const auto& c : cases) EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
}

TEST_F(DdeCommands, CommandsWithoutAConnectedConversationFail) {
  const char* macros[] = {"{DDE-ADVISE ;\"Price\";;C1}", "{DDE-UNADVISE \"Price\"}", "{DDE-REQUEST C1;\"Price\"}",
                          "{DDE-EXECUTE \"[Run]\"}", "{DDE-POKE A1;\"Price\"}"};
  for (const char* m : macros) EXPECT_EQ(RunText(m), 9560) << m;
}

TEST_F(DdeCommands, RequestPokeAndExecuteReachTheServer) {
  const int number = Open();
  ASSERT_GT(number, 0);
  EXPECT_EQ(RunText("{DDE-USE " + std::to_string(number) + "}"), 0);

  EXPECT_EQ(RunText("{DDE-REQUEST C1;\"Price\"}{LOOK D1}"), 0);
  EXPECT_EQ(CellTyped(Cell(2, 0)), "10");
  EXPECT_EQ(CellContentClass(Cell(3, 0)), 0);  // skipped
  // An item the server has not: no data, the macro goes on.
  EXPECT_EQ(RunText("{DDE-REQUEST C2;\"Nothing\"}{LOOK D2}"), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 1)), 1);
  // The request's item is not kept.
  EXPECT_EQ(g_ddeMacroConv->firstLink, nullptr);

  const struct {
    const char* macro;
    int result;
  } cases[] = {
      {"{DDE-REQUEST C1;\"\"}", 9558},
      {"{DDE-REQUEST C1;\"Price\";\"NoSuchFormat\"}", 9548},
      {"{DDE-REQUEST C1;\"Price\";\"Bitmap\"}", 9548},
      {"{DDE-POKE A1;\"\"}", 9558},
      {"{DDE-POKE A1;\"Price\";\"NoSuchFormat\"}", 9548},
  };
  for (const auto& c : cases) EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
  std::string long_item(256, 'x');
  EXPECT_EQ(RunText("{DDE-REQUEST C1;\"" + long_item + "\"}"), 9558);

  PutLabel(Cell(0, 5), "hello");
  EXPECT_EQ(RunText("{DDE-POKE A6;\"Target\"}"), 0);
  EXPECT_TRUE(server_.pokes.empty());  // the poke waits for the clipboard task
  RunJobs();
  ASSERT_EQ(server_.pokes.size(), 1u);
  EXPECT_EQ(server_.pokes[0].first, "Target");
  EXPECT_NE(server_.pokes[0].second.find("hello"), std::string::npos) << server_.pokes[0].second;

  EXPECT_EQ(RunText("{DDE-EXECUTE \"[Calc()]\"}{LOOK D3}"), 0);
  ASSERT_EQ(server_.executes.size(), 1u);
  EXPECT_EQ(server_.executes[0], "[Calc()]");
  EXPECT_EQ(CellContentClass(Cell(3, 2)), 0);
  // A refused command is a soft failure: the macro goes on in the cell.
  server_.answer = Answer::kRefuse;
  EXPECT_EQ(RunText("{DDE-EXECUTE \"[Calc()]\"}{LOOK D4}"), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 3)), 1);
  server_.answer = Answer::kBusy;
  EXPECT_EQ(RunText("{DDE-EXECUTE \"[Calc()]\"}{LOOK D5}"), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 4)), 1);
}

TEST_F(DdeCommands, AnAdviseFillsItsTargetAndFollowsTheServersChanges) {
  ASSERT_GT(Open(), 0);
  EXPECT_EQ(RunText("{DDE-ADVISE ;\"Price\";;C1}{LOOK D1}"), 0);
  EXPECT_EQ(CellTyped(Cell(2, 0)), "10");     // the current data at once
  EXPECT_EQ(CellContentClass(Cell(3, 0)), 0);  // skipped
  ASSERT_EQ(server_.advises.size(), 1u);
  EXPECT_FALSE(server_.advises[0].deferred);
  EXPECT_TRUE(server_.advises[0].ackRequested);

  ddetest::ServerUpdate(&server_, "Price", "42");
  ddetest::Pump();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "42");
  EXPECT_EQ(server_.negativeAcks, 0);
  EXPECT_GE(server_.acksTaken, 1);

  // A second advise on the item and format fails; the first keeps running.
  EXPECT_EQ(RunText("{DDE-ADVISE ;\"Price\";;C2}"), 9584);
  ASSERT_EQ(server_.advises.size(), 1u);
  EXPECT_EQ(RunText("{DDE-ADVISE}"), 9558);
  EXPECT_EQ(RunText("{DDE-ADVISE ;\"Name\"}"), 9297);
  EXPECT_EQ(RunText("{DDE-ADVISE ;\"Name\";\"Bitmap\";C3}"), 9548);

  // A server that refuses the advise: soft failure, no item kept.
  server_.adviseAnswer = Answer::kRefuse;
  EXPECT_EQ(RunText("{DDE-ADVISE ;\"Name\";;C3}{LOOK D3}"), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 2)), 1);
  EXPECT_EQ(DdeItemCount(), 1);
  server_.adviseAnswer = Answer::kServe;

  EXPECT_EQ(RunText("{DDE-UNADVISE \"Nothing\"}"), 9585);
  EXPECT_EQ(RunText("{DDE-UNADVISE \"\"}"), 9558);
  EXPECT_EQ(RunText("{DDE-UNADVISE \"Price\"}"), 0);
  EXPECT_TRUE(server_.advises.empty());
  EXPECT_EQ(DdeItemCount(), 0);
  ddetest::ServerUpdate(&server_, "Price", "7");
  ddetest::Pump();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "42");  // no longer followed
}

TEST_F(DdeCommands, AnAdviseThatTimesOutStillFillsItsTargetByTheRequest) {
  ASSERT_GT(Open(), 0);
  server_.adviseAnswer = Answer::kSilent;
  WinLayerTestSetTicks(1000, 1000);  // the time-out passes by the test's clock
  EXPECT_EQ(RunText("{DDE-ADVISE ;\"Price\";;C1}{LOOK D1}"), 0);
  WinLayerTestRealClock();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "10");
  EXPECT_EQ(CellContentClass(Cell(3, 0)), 0);
  // Without a target the time-out is the answer.
  WinLayerTestSetTicks(1000, 1000);
  EXPECT_EQ(RunText("{DDE-ADVISE B9;\"Name\"}"), 9579);
  WinLayerTestRealClock();
}

TEST_F(DdeCommands, ADeferredAdviseRunsItsNotifyMacro) {
  ASSERT_GT(Open(), 0);
  PutLabel(Cell(6, 0), "{LOOK H1}");
  EXPECT_EQ(RunText("{DDE-ADVISE G1;\"Price\"}"), 0);
  ASSERT_EQ(server_.advises.size(), 1u);
  EXPECT_TRUE(server_.advises[0].deferred);
  ddetest::ServerUpdate(&server_, "Price", "11");
  ddetest::Pump();
  for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_EQ(CellContentClass(Cell(7, 0)), 1);
}

TEST_F(DdeCommands, CloseAllEndsTheMacroConversationsOnly) {
  ASSERT_GT(Open(), 0);
  ASSERT_EQ(RunText("{DDE-OPEN \"TestApp\";\"Sheet\";A21}"), 0);
  EXPECT_EQ(CommandConversations(), 2);
  LinkConv* links = LinkConvCreate("Other", "Book", 0);  // a link conversation
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(RunText("{DDE-CLOSE -1}"), 0);
  EXPECT_EQ(CommandConversations(), 0);
  EXPECT_EQ(g_ddeMacroConv, nullptr);
  EXPECT_EQ(LinkConvHead(), links);
  ddetest::Pump();
  EXPECT_EQ(server_.terminates, 2);
  EXPECT_EQ(RunText("{DDE-EXECUTE \"[Calc()]\"}"), 9560);
}

TEST_F(DdeCommands, AServerEndingTheConversationLeavesNoCurrentOne) {
  ASSERT_GT(Open(), 0);
  ASSERT_NE(g_ddeMacroConv, nullptr);
  PostMessage(g_ddeMacroConv->clientWindow, WM_DDE_TERMINATE, server_.window, 0);
  ddetest::Pump();
  EXPECT_EQ(g_ddeMacroConv, nullptr);
  EXPECT_EQ(CommandConversations(), 0);
  EXPECT_EQ(server_.terminates, 1);  // the client answered it
}

TEST_F(DdeCommands, TheTableListsConversationsAndTheirItems) {
  const int number = Open();
  ASSERT_GT(number, 0);
  ASSERT_EQ(RunText("{DDE-ADVISE ;\"Price\";;C1}"), 0);
  EXPECT_EQ(RunText("{DDE-TABLE E1;\"Unknown\"}"), 9315);
  EXPECT_EQ(RunText("{DDE-TABLE E1}"), 0);
  EXPECT_EQ(CellTyped(Cell(4, 0)), "Conversation");
  // The header row is formatted, the rows below it are not.
  EXPECT_NE(CellAttrWordResolved(Cell(4, 0)), CellAttrWordResolved(Cell(4, 1)));
  EXPECT_EQ(CellAttrWordResolved(Cell(11, 0)), CellAttrWordResolved(Cell(4, 0)));
  EXPECT_EQ(CellTyped(Cell(11, 0)), "Notify range");
  EXPECT_EQ(Num(Cell(4, 1)), double(number));
  EXPECT_EQ(CellTyped(Cell(5, 1)), "TestApp");
  EXPECT_EQ(CellTyped(Cell(6, 1)), "Sheet");
  EXPECT_EQ(CellTyped(Cell(7, 2)), "Price");
  EXPECT_EQ(CellTyped(Cell(8, 2)), "Text");
  EXPECT_EQ(CellTyped(Cell(10, 2)), "C1");
  EXPECT_EQ(CellTyped(Cell(11, 2)), "NA");
  EXPECT_EQ(CellContentClass(Cell(4, 3)), 0);

  PutLabel(Cell(7, 2), "old");
  EXPECT_EQ(RunText("{DDE-TABLE E1;\"short\"}"), 0);
  EXPECT_EQ(CellTyped(Cell(6, 1)), "Sheet");
  EXPECT_EQ(CellContentClass(Cell(4, 2)), 0);  // no item rows
  EXPECT_EQ(CellTyped(Cell(7, 2)), "old");     // three columns only
  // A range too small for the table.
  EXPECT_EQ(RunText("{DDE-TABLE E8190}"), 9330);
}

}  // namespace

namespace {

// The named links of a worksheet to the test's server.
class LinkCommandsWithServer : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    LinkTablesReset();
    ddetest::ServerStart(&server_, "TestApp", "Sheet");
    server_.items["Price"] = "10";
  }
  void TearDown() override {
    WinLayerTestSetTicks(1000, 2000);
    LinkTablesReset();
    WinLayerTestRealClock();
    ddetest::ServerStop(&server_);
    ExchangeProgram::TearDown();
  }
  Server server_;
};

TEST_F(LinkCommandsWithServer, ALinkFillsItsTargetAndFollowsTheServerUntilDeactivated) {
  // Connected: the rest of the cell is skipped.
  EXPECT_EQ(RunText("{LINK-CREATE \"price\";\"TestApp\";\"Sheet\";\"Price\";;;C1}{LOOK D1}"), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 0)), 0);
  RunJobs();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "10");
  ASSERT_EQ(server_.advises.size(), 1u);

  ddetest::ServerUpdate(&server_, "Price", "12");
  ddetest::Pump();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "12");

  EXPECT_EQ(RunText("{LINK-DEACTIVATE \"price\"}"), 0);
  EXPECT_TRUE(server_.advises.empty());
  ddetest::ServerUpdate(&server_, "Price", "13");
  ddetest::Pump();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "12");
  // Updated on request: connected again and the current data fetched.
  EXPECT_EQ(RunText("{LINK-UPDATE \"price\"}"), 0);
  RunJobs();
  EXPECT_EQ(CellTyped(Cell(2, 0)), "13");

  // A manual link takes the data once and sets up no advise.
  server_.advises.clear();
  EXPECT_EQ(RunText("{LINK-CREATE \"once\";\"TestApp\";\"Sheet\";\"Price\";;\"Manual\";E1}"), 0);
  RunJobs();
  EXPECT_EQ(CellTyped(Cell(4, 0)), "13");
  EXPECT_TRUE(server_.advises.empty());

  EXPECT_EQ(RunText("{LINK-DELETE \"price\"}"), 0);
  EXPECT_EQ(RunText("{LINK-DELETE \"once\"}"), 0);
  EXPECT_EQ(CellTyped(Cell(2, 0)), "13");  // the target keeps its values
  ddetest::Pump();
  EXPECT_GE(server_.terminates, 1);  // the conversation went with its last link
  EXPECT_EQ(LinkConvHead(), nullptr);
}

}  // namespace
