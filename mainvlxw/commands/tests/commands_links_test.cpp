// The macro commands of named links, in the started program. No other
// program serves the links here, so a link is made and stays unconnected.
#include <gtest/gtest.h>

#include <win/dos.h>

#include <string>

#include "cell_typed.h"
#include "command.h"
#include "dde_test_server.h"
#include "links.h"
#include "linkcmds.h"
#include "macro_cells.h"

namespace {

int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

LinkRec* Find(const char* name) {
  LinkRec* link = nullptr;
  return LinkFindByName(name, 0, nullptr, &link) ? link : nullptr;
}

class LinkCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    LinkTablesReset();
  }
  void TearDown() override {
    LinkTablesReset();
    ExchangeProgram::TearDown();
  }
};

TEST_F(LinkCommands, ALinkIsMadeUnderItsNameInCapitals) {
  // The server is not running: the link is made and the macro goes on in
  // the same cell.
  EXPECT_EQ(RunText("{LINK-CREATE \"prices\";\"Other\";\"Book\";\"R1C1\"}{LOOK B1}"), 0);
  LinkRec* link = Find("PRICES");
  ASSERT_NE(link, nullptr);
  EXPECT_STREQ(link->name, "PRICES");
  EXPECT_EQ(link->updateMode, uint16_t(kLinkAutomatic));
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 1);

  struct Case {
    const char* macro;
    int result;
  };
  const Case cases[] = {
      {"{LINK-CREATE \"Prices\";\"Other\";\"Book\";\"R2C2\"}", 9561},
      {"{LINK-CREATE \"\";\"Other\";\"Book\";\"R2C2\"}", 9561},
      {"{LINK-CREATE \"sixteen_letters_\";\"Other\";\"Book\";\"R2C2\"}", 9561},
      {"{LINK-CREATE \"other\";\"Other\";\"Book\";\"R2C2\";;\"Sometimes\"}", 9559},
      {"{LINK-CREATE \"other\";\"\";\"Book\";\"R2C2\"}", 9556},
      {"{LINK-CREATE \"other\";\"Other\";\"Book\";\"R2C2\";\"NoSuchFormat\"}", 9548},
  };
  for (const Case& c : cases) EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
  EXPECT_EQ(Find("OTHER"), nullptr);

  EXPECT_EQ(RunText("{LINK-CREATE \"manual\";\"Other\";\"Book\";\"R3C3\";;\"MANUAL\";A1..B2}"), 0);
  link = Find("MANUAL");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->updateMode, uint16_t(kLinkManual));
  EXPECT_TRUE(link->flags & kLinkDestSet);
}

TEST_F(LinkCommands, TargetsAreTakenAwayAndLinksDeleted) {
  ASSERT_EQ(RunText("{LINK-CREATE \"bare\";\"Other\";\"Book\";\"R1C1\"}"), 0);
  ASSERT_EQ(RunText("{LINK-CREATE \"aimed\";\"Other\";\"Book\";\"R1C1\";;;C1..C3}"), 0);
  EXPECT_EQ(RunText("{LINK-REMOVE \"bare\"}"), 9589);
  ASSERT_NE(Find("BARE"), nullptr);
  EXPECT_EQ(RunText("{LINK-REMOVE \"aimed\"}"), 0);
  ASSERT_NE(Find("AIMED"), nullptr);
  EXPECT_FALSE(Find("AIMED")->flags & kLinkDestSet);
  EXPECT_EQ(RunText("{LINK-REMOVE \"nosuch\"}"), 9561);

  EXPECT_EQ(RunText("{LINK-UPDATE}"), 0);
  EXPECT_EQ(RunText("{LINK-DEACTIVATE}"), 0);
  EXPECT_EQ(RunText("{LINK-UPDATE \"nosuch\"}"), 9561);
  EXPECT_EQ(RunText("{LINK-DEACTIVATE \"bare\"}"), 0);

  EXPECT_EQ(RunText("{LINK-DELETE \"bare\"}"), 0);
  EXPECT_EQ(Find("BARE"), nullptr);
  EXPECT_EQ(RunText("{LINK-DELETE \"bare\"}"), 9561);
}

TEST_F(LinkCommands, TheLinkTableHasARowPerLinkAndAnEmptyRowAfter) {
  // Cells below the table's first row are cleared by its closing row.
  PutLabel(Cell(4, 0), "old");
  EXPECT_EQ(RunText("{LINK-TABLE E1}"), 0);
  EXPECT_EQ(CellContentClass(Cell(4, 0)), 0);

  ASSERT_EQ(RunText("{LINK-CREATE \"first\";\"Other\";\"Book\";\"R1C1\";;\"Manual\";A1..A2}"), 0);
  ASSERT_EQ(RunText("{LINK-CREATE \"second\";\"Other\";\"Sheet\";\"R2C2\"}"), 0);
  PutLabel(Cell(4, 2), "old");
  EXPECT_EQ(RunText("{LINK-TABLE E1}"), 0);
  // Collected in the order of the conversations: each row has the name, the
  // application, topic, item, format, mode, status and target.
  std::string names = CellTyped(Cell(4, 0)) + "," + CellTyped(Cell(4, 1));
  EXPECT_TRUE(names == "FIRST,SECOND" || names == "SECOND,FIRST") << names;
  const unsigned first = CellTyped(Cell(4, 0)) == "FIRST" ? 0 : 1;
  EXPECT_EQ(CellTyped(Cell(5, first)), "Other");
  EXPECT_EQ(CellTyped(Cell(6, first)), "Book");
  EXPECT_EQ(CellTyped(Cell(7, first)), "R1C1");
  EXPECT_EQ(CellTyped(Cell(8, first)), "Text");
  EXPECT_EQ(CellTyped(Cell(9, first)), "Manual");
  EXPECT_FALSE(CellTyped(Cell(10, first)).empty());
  EXPECT_EQ(CellTyped(Cell(11, first)), "A1..A2");
  EXPECT_EQ(CellTyped(Cell(9, 1 - first)), "Automatic");
  EXPECT_EQ(CellTyped(Cell(11, 1 - first)), "NA");
  for (unsigned c = 4; c < 12; ++c) EXPECT_EQ(CellContentClass(Cell(c, 2)), 0) << c;
}

// With a server window of the test standing for the other program.
class ServedLinks : public LinkCommands {
 protected:
  void SetUp() override {
    LinkCommands::SetUp();
    ddetest::ServerStart(&server_, "TestApp", "Sheet");
    server_.items["Price"] = "10";
    server_.items["Name"] = "Widget";
  }
  void TearDown() override {
    LinkConversationsEnd();
    ddetest::ServerStop(&server_);
    ddetest::Pump();
    LinkCommands::TearDown();
  }
  ddetest::Server server_;
};

TEST_F(ServedLinks, ALinkToARunningServerFillsItsTargetAndSkipsTheRestOfTheCell) {
  PutLabel(Cell(2, 0), "old");
  EXPECT_EQ(RunText("{LINK-CREATE \"name\";\"TestApp\";\"Sheet\";\"Name\";;;C1}{LOOK B1}"), 0);
  RunJobs();
  ddetest::Pump();
  LinkRec* link = Find("NAME");
  ASSERT_NE(link, nullptr);
  LinkConv* conv = nullptr;
  ASSERT_NE(LinkFindByName("NAME", 0, &conv, &link), 0);
  EXPECT_TRUE(LinkConvConnected(conv));
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0) << "the rest of the cell was skipped";
  EXPECT_NE(CellShown(Cell(2, 0)).find("Widget"), std::string::npos) << CellShown(Cell(2, 0));
  ASSERT_EQ(server_.advises.size(), 1u);

  // The server's change reaches the target while the link is automatic.
  ddetest::ServerUpdate(&server_, "Name", "Gadget");
  ddetest::Pump();
  EXPECT_NE(CellShown(Cell(2, 0)).find("Gadget"), std::string::npos) << CellShown(Cell(2, 0));

  // Deactivated: the advise ends, the link stays; updated by name, the
  // current data come again.
  EXPECT_EQ(RunText("{LINK-DEACTIVATE \"Name\"}"), 0);
  EXPECT_TRUE(server_.advises.empty());
  ASSERT_NE(Find("NAME"), nullptr);
  server_.items["Name"] = "Sprocket";
  EXPECT_EQ(RunText("{LINK-UPDATE \"name\"}"), 0);
  RunJobs();
  ddetest::Pump();
  EXPECT_NE(CellShown(Cell(2, 0)).find("Sprocket"), std::string::npos) << CellShown(Cell(2, 0));

  // The table shows the link's texts, mode, status and target.
  EXPECT_EQ(RunText("{LINK-TABLE E1}"), 0);
  EXPECT_EQ(CellTyped(Cell(4, 0)), "NAME");
  EXPECT_EQ(CellTyped(Cell(5, 0)), "TestApp");
  EXPECT_EQ(CellTyped(Cell(7, 0)), "Name");
  EXPECT_EQ(CellTyped(Cell(11, 0)), "C1");
  EXPECT_EQ(CellContentClass(Cell(4, 1)), 0);

  // Deleted: the target keeps what it shows.
  EXPECT_EQ(RunText("{LINK-DELETE \"NAME\"}"), 0);
  EXPECT_EQ(Find("NAME"), nullptr);
  EXPECT_NE(CellShown(Cell(2, 0)).find("Sprocket"), std::string::npos) << CellShown(Cell(2, 0));
  EXPECT_EQ(RunText("{LINK-UPDATE \"NAME\"}"), 9561);
  EXPECT_EQ(RunText("{LINK-DEACTIVATE \"NAME\"}"), 9561);
}

TEST_F(LinkCommands, TheLinkTableNeedsARange) {
  EXPECT_EQ(LinkTableWrite(nullptr), 9330);
  const RangeDesc last = Range(Cell(0, 8191), Cell(0, 8191));
  ASSERT_EQ(RunText("{LINK-CREATE \"one\";\"Other\";\"Book\";\"R1C1\"}"), 0);
  // One row fits, its closing row does not.
  EXPECT_NE(LinkTableWrite(&last), 0);
  EXPECT_EQ(CellTyped(Cell(0, 8191)), "ONE");
}

}  // namespace
