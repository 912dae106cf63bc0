// The classic menus in the started program, driven by keys as a user meets
// them: '/' shows the slash menu's names on the panel with the highlighted
// item's description below, the arrows and first letters pick, Enter and the
// letters run the item (a further menu, a prompt or a command), Esc backs
// out one level; the commands behind the items change the sheet.
// ENTRY_CAPTURE=<folder> keeps pictures of the frame with the menus up.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <set>
#include <string>

#include "cellentry.h"
#include "classicpanel.h"
#include "command.h"
#include "keyboard.h"
#include "panelmenu.h"
#include "program_keys.h"
#include "ritext.h"
#include "shell.h"

namespace {

// Injects keys into one running program and checks what the panel, the mode and the sheet hold
// afterwards. Line and Highlighted read the panel back as strings, while MenusWalk checks the menu
// tables directly, with no keys. The blocks of the test share one sheet and depend on their order:
// the 7 entered at A1 for Copy serves Move and Insert Row, and the column that Data Fill writes
// serves Transpose and Sort. The block that first presses '/' leaves the menu open for the next
// one. The global guard sets its alarm before main runs, so a stuck key wait ends the process
// after 150 seconds.
struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(150); }
} g_guard;

// Only the blanks after the last character are cut, so expected texts need no padding to the
// panel's width and a blank line compares equal to "".
std::string Line(int n) {
  std::string s = PanelLineText(n);
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// Gathers the cells whose attribute is exactly the highlight, so a highlight that is too wide or
// too narrow also shows up in the comparison. With nothing highlighted the result is "".
std::string Highlighted() {
  std::string s;
  for (int i = 0; i < kPanelMenuCells; ++i)
    if (PanelMenuLine()[i].attribute == kPanelMenuHighlight) s += PanelMenuLine()[i].character;
  return s;
}

// Pending paint is flushed first so that a picture holds the current menu. The capture's result is
// not checked: a picture that cannot be written does not fail the test.
void Capture(const char* name) {
  UserFlushPaint();
  if (const char* dir = std::getenv("ENTRY_CAPTURE"))
    UserCaptureWindowPng(g_frameHandles.frame, (std::string(dir) + "/" + name).c_str());
}

// A text that is missing and one that is empty both come back as "", which is what MenusWalk tests
// for.
std::string Text(int id) {
  char text[256] = {};
  return MessageText(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// Every menu under a root: each item is named, leads somewhere, and is
// described by its own text unless it opens a further menu.
void MenusWalk(uint16_t node, std::set<uint16_t>& seen) {
  // The set stops the recursion when menus lead back to each other, and its final size is the
  // number of distinct menus reached.
  if (!seen.insert(node).second) return;
  CmdNode menu{};
  // A failed ASSERT leaves only this call; a walk that called it goes on with its next item.
  ASSERT_TRUE(CmdNodeDecode(node, 0, &menu)) << node;
  ASSERT_EQ(CmdKind(menu), kCmdMenu) << node;
  uint16_t at = menu.items;
  for (uint16_t i = 0; i < menu.itemCount; ++i) {
    CmdCallbackSpec item{};
    // Each decode returns the position of the item after it, so the items can only be reached in
    // order; 0 means that the decode failed.
    at = CmdCallbackSpecDecode(at, &item, false);
    ASSERT_NE(at, 0) << node << " item " << i;
    // The names come first in the message numbers and the descriptions follow them: with ten
    // items, item 2 has its name at promptText + 2 and its description at promptText + 12.
    const std::string name = Text(menu.promptText + i);
    EXPECT_FALSE(name.empty()) << "menu text " << menu.promptText << " item " << i;
    EXPECT_NE(item.flags & (kSpecHasNode | kSpecHasRoutine), 0) << name;
    CmdNode next{};
    // A node that is no menu, such as a prompt, takes the other branch and must have a description
    // of its own.
    if ((item.flags & kSpecHasNode) && CmdNodeDecode(item.node, 0, &next) && CmdKind(next) == kCmdMenu) {
      MenusWalk(item.node, seen);
    } else {
      EXPECT_FALSE(Text(menu.promptText + menu.itemCount + i).empty()) << name << " has no description";
    }
  }
}

constexpr const char* kSlashNames = "Worksheet  Range  Copy  Move  File  Print  Graph  Data  System  Quit";

TEST(EntrySlashMenu, TheClassicMenusShowTheirItemsAndRunTheirCommands) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("every item of the classic menus is named and described");
    std::set<uint16_t> seen;
    MenusWalk(CmdNamed(kNodeSlashMenu), seen);
    MenusWalk(CmdNamed(kNodeAddinMenu), seen);
    // Both walks fill the same set, so a menu found from both roots counts once. The two roots are
    // included, and the number has to follow when a menu is added or removed.
    EXPECT_EQ(seen.size(), 13u);
  }
  {
    SCOPED_TRACE("'/' shows the items, the highlighted one described below");
    Chars("/");
    EXPECT_FALSE(ModeIsReady());
    EXPECT_EQ(Line(1), kSlashNames);
    EXPECT_EQ(Highlighted(), "Worksheet");
    EXPECT_EQ(Line(2), "Insert  Delete  Erase  Page") << "a further menu is described by its names";
    Capture("slash.png");
    // Each step starts from the selection the last one left: Right on Quit wraps round to
    // Worksheet, and Left on Worksheet wraps back to Quit.
    struct Step {
      BYTE key;
      const char* highlighted;
      const char* description;
    } steps[] = {
        {VK_RIGHT, "Range", "Erase  Name  Value  Transpose"},
        {VK_RIGHT, "Copy", "Copy a cell or range to another place"},
        {VK_END, "Quit", "No  Yes"},
        {VK_RIGHT, "Worksheet", "Insert  Delete  Erase  Page"},
        {VK_LEFT, "Quit", "No  Yes"},
        {VK_HOME, "Worksheet", "Insert  Delete  Erase  Page"},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.highlighted);
      Keys({s.key});
      EXPECT_EQ(Highlighted(), s.highlighted);
      EXPECT_EQ(Line(2), s.description);
      EXPECT_EQ(Line(1), kSlashNames);
    }
  }
  {
    SCOPED_TRACE("a letter opens the further menu; Esc backs out one level at a time");
    // No '/' is sent because the slash menu is still up with Worksheet highlighted. The small w
    // and the capital D show that letters pick in either case.
    Chars("w");
    EXPECT_EQ(Line(1), "Insert  Delete  Erase  Page");
    EXPECT_EQ(Line(2), "Column  Row");
    Chars("D");
    EXPECT_EQ(Line(1), "Column  Row  Sheet");
    EXPECT_EQ(Line(2), "Delete the columns of a range");
    Capture("delete.png");
    Keys({VK_ESCAPE});
    EXPECT_EQ(Line(1), "Insert  Delete  Erase  Page");
    EXPECT_EQ(Highlighted(), "Delete") << "the menu comes back with its selection";
    Keys({VK_ESCAPE});
    EXPECT_EQ(Line(1), kSlashNames);
    EXPECT_EQ(Highlighted(), "Worksheet");
    Keys({VK_ESCAPE});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Line(1), "");
  }
  {
    SCOPED_TRACE("an item without its command keeps the menu");
    // The letter moves the highlight to Graph but opens no level, so a single Esc is enough to
    // reach ready.
    Chars("/G");
    EXPECT_FALSE(ModeIsReady());
    EXPECT_EQ(Line(1), kSlashNames);
    EXPECT_EQ(Highlighted(), "Graph");
    Keys({VK_ESCAPE});
    EXPECT_TRUE(ModeIsReady());
  }
  {
    SCOPED_TRACE("Copy asks what and where, and copies");
    Chars("7");
    Keys({VK_RETURN});
    // Addresses count from zero, with the column first and the row last: B3 is (1, 0, 2) and C5 is
    // (2, 0, 4).
    ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "7");
    Chars("/C");
    EXPECT_NE(Line(1).find("Copy what?"), std::string::npos) << Line(1);
    Capture("copy.png");
    // Enter with nothing typed accepts the offered source, the pointer's cell A1; the 7 arriving
    // in B3 confirms it.
    Keys({VK_RETURN});
    EXPECT_NE(Line(1).find("To where?"), std::string::npos) << Line(1);
    Chars("B3");
    Keys({VK_RETURN});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(MakeCellAddr(1, 0, 2)), "7");
  }
  {
    SCOPED_TRACE("Move takes the cells away from where they were");
    // The letter picks Move, and the characters after it land in the prompt that the pick opened.
    // The source is the copy in B3, so A1 keeps its 7 for the row test below.
    Chars("/MB3");
    Keys({VK_RETURN});
    Chars("C5");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(1, 0, 2)), "");
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 4)), "7");
  }
  {
    SCOPED_TRACE("Range Erase empties the range");
    Chars("/REC5");
    Keys({VK_RETURN});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(MakeCellAddr(2, 0, 4)), "");
  }
  {
    SCOPED_TRACE("Worksheet Insert Row moves the rows below down");
    ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "7");
    Chars("/WIRA1");
    Keys({VK_RETURN});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "");
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 1)), "7");
    // Deleting the row just inserted brings the 7 from A2 back to A1 and proves the reverse
    // command as well.
    Chars("/WDRA1");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "7");
  }
  {
    SCOPED_TRACE("Data Fill asks for the range, start, step and stop, and fills");
    Chars("/DFD1..D3");
    Keys({VK_RETURN});
    EXPECT_NE(Line(1).find("Start:"), std::string::npos) << Line(1);
    Chars("1");
    Keys({VK_RETURN});
    EXPECT_NE(Line(1).find("Step:"), std::string::npos) << Line(1);
    Chars("2");
    Keys({VK_RETURN});
    EXPECT_NE(Line(1).find("Stop:"), std::string::npos) << Line(1);
    Capture("fill.png");
    // The stop value is never reached: the three cells of the range end the fill after 1, 3 and 5.
    Chars("100");
    Keys({VK_RETURN});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 0)), "1");
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 1)), "3");
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 2)), "5");
  }
  {
    SCOPED_TRACE("Range Transpose turns the column into a row; Range Value copies the values");
    Chars("/RTD1..D3");
    Keys({VK_RETURN});
    Chars("E1");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(4, 0, 0)), "1");
    EXPECT_EQ(Contents(MakeCellAddr(5, 0, 0)), "3");
    EXPECT_EQ(Contents(MakeCellAddr(6, 0, 0)), "5");
    Chars("+D1*2");
    Keys({VK_RETURN});
    // The cell must hold the formula and not its result, or the copy below would prove nothing: D1
    // is 1, so Range Value has to write 2 in A5, not +D1*2.
    ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "+D1*2");
    Chars("/RVA1");
    Keys({VK_RETURN});
    Chars("A5");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 4)), "2");
  }
  {
    SCOPED_TRACE("Data Sort orders the data range by its key, and Esc in a prompt goes back one level");
    Chars("/DSD");
    EXPECT_NE(Line(1).find("Enter data range:"), std::string::npos) << Line(1);
    // Esc first ends the pointing and empties the field, then leaves the
    // prompt for the menu it came from.
    for (int i = 0; i < 4 && Line(1).find("Enter data range:") != std::string::npos; ++i) Keys({VK_ESCAPE});
    EXPECT_EQ(Line(1), "Data-Range  Primary-Key  Go  Reset  Quit");
    // The first D picks Data-Range again; the rest is the range typed into its prompt.
    Chars("DD1..D3");
    Keys({VK_RETURN});
    EXPECT_EQ(Line(1), "Data-Range  Primary-Key  Go  Reset  Quit") << "the menu stays for the next setting";
    Chars("PD1");
    Keys({VK_RETURN});
    EXPECT_EQ(Line(1), "Ascending  Descending");
    // D answers the order question with Descending and G runs the sort, which turns 1, 3, 5 into
    // 5, 3, 1.
    Chars("DG");
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 0)), "5");
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 1)), "3");
    EXPECT_EQ(Contents(MakeCellAddr(3, 0, 2)), "1");
  }
  {
    SCOPED_TRACE("Quit asks first; No goes back to ready");
    Chars("/Q");
    EXPECT_EQ(Line(1), "No  Yes");
    EXPECT_EQ(Line(2), "Go on with the session");
    Chars("N");
    EXPECT_TRUE(ModeIsReady());
  }
  {
    SCOPED_TRACE("File Table Active writes the table of the open files into the range");
    Chars("/FT");
    EXPECT_EQ(Line(1), "Worksheet  Text  Format  Other  Active  Linked");
    EXPECT_EQ(Line(2), "A table of the worksheet files of a directory");
    Chars("A");
    EXPECT_NE(Line(1).find("Enter range for the table:"), std::string::npos) << Line(1);
    // One cell is enough as the table's corner: the name goes to H10 and the sheet count to L10,
    // beyond the range given. H11 stays empty because only one file is open.
    Chars("H10");
    Keys({VK_RETURN});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Contents(MakeCellAddr(7, 0, 9)), "'(Untitled)");
    EXPECT_EQ(Contents(MakeCellAddr(11, 0, 9)), "1") << "its sheet count";
    EXPECT_EQ(Contents(MakeCellAddr(7, 0, 10)), "");
  }
  {
    SCOPED_TRACE("the add-in menu shows its items");
    // Alt has to be held while F10 goes down, so its press and release are injected separately
    // around it; Settle comes before the panel is read.
    UserInjectKey(VK_MENU, TRUE);
    Press(VK_F10);
    UserInjectKey(VK_MENU, FALSE);
    Settle();
    EXPECT_EQ(Line(1), "Attach  Load  Invoke  Remove  Clear  Directory  Quit");
    EXPECT_EQ(Line(2), "Attach an add-in");
    Capture("addin.png");
    Chars("Q");
    EXPECT_TRUE(ModeIsReady());
  }
  ViewProgramEnd();
}

}  // namespace
