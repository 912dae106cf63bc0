// The printer list (class 67), the item list (class 24) and the scroll bar
// (class 60) in dialog 2520.
#include <win/dialogs.h>
#include <win/dos.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dlgitemlist.h"
#include "error.h"
#include "gim_fixture.h"
#include "linkclasses.h"
#include "links.h"
#include "gimlist.h"
#include "listclasses.h"
#include "printer.h"
#include "ritext.h"

namespace {

// One line of the table that DialogItemGet answers from, at the same index as the list item it
// belongs to. The prefix is declared as text, but the link tests put the address of a text array
// or a definition record there.
struct Entry {
  const char* name;
  const char* prefix;
  const char* address;
  uint16_t kind;
};
std::vector<Entry> g_entries;
// The calls to DialogItemGet and DialogItemOpen in the order they came, so tests can check both
// that a call was made and that none was.
std::vector<std::string> g_opened;
uint16_t g_asked = 0;

}  // namespace

// The dialog-item lists as these tests see them.
int DialogItemGet(uint32_t source, int index, DialogItemRec* record, uint16_t* kind) {
  // The kind is used in both directions: the caller's request comes in through it and the entry's
  // kind goes out. It has to be saved before it is overwritten.
  g_asked = *kind;
  // Without a selection the entry is the one being edited: the first.
  const int at = index < 0 ? 0 : index;
  // An index past the table fails before the record is filled or the call is logged, so the log
  // holds successful requests only.
  if (at >= static_cast<int>(g_entries.size())) return 9222;
  const Entry& e = g_entries[static_cast<size_t>(at)];
  *record = DialogItemRec{e.name, e.prefix, e.address};
  *kind = e.kind;
  // Logs the index as it was asked for, so a request without a selection shows up as -1 although
  // it is answered with the first entry.
  g_opened.push_back("get " + std::to_string(index) + " " + std::to_string(source));
  return 0;
}
LinkRec g_link{};
// Switches for the two functions below: whether a link is found by its name, and whether its
// target refuses an update.
bool g_linkKnown = true, g_linkFixed = false;
uint16_t LinkFindByName(const char*, int16_t, LinkConv** conv, LinkRec** link) {
  *conv = nullptr;
  *link = g_linkKnown ? &g_link : nullptr;
  return g_linkKnown ? 1 : 0;
}
// Zero means that the target may be updated; any error number means that it may not.
int LinkTargetCheck(const LinkRec*) { return g_linkFixed ? 9361 : 0; }
int ClipFormatIsPicture(const char* name, uint16_t) { return name != nullptr && std::strcmp(name, "Picture") == 0; }
int DialogItemOpen(uint32_t, int index) {
  g_opened.push_back("open " + std::to_string(index));
  return 0;
}

namespace {

class ListClasses : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    g_entries.clear();
    g_opened.clear();
    dialog = Block(2520);
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    ASSERT_NE(header, nullptr);
    header->instance = static_cast<uint16_t>(Module());
    printers = Control(dialog, 31);
    items = Control(dialog, 32);
    edit = Control(dialog, 33);
    bar = Control(dialog, 34);
    watcher = Control(dialog, 35);
    ok = Control(dialog, 1);
    ASSERT_TRUE(printers && items && edit && bar && watcher && ok);
    // Only the three controls under test are prepared. The others take part as receivers whose
    // messages appear in g_seen.
    for (DlgControl* c : {printers, items, bar}) ASSERT_EQ(DlgSend(c, 0, kDlgPrepare, 0, 0, 0), 0);
  }
  void TearDown() override {
    for (DlgControl* c : {printers, items, bar}) DlgSend(c, 0, kDlgFreeData, 0, 0, 0);
    if (window != 0 && IsWindow(window)) DestroyWindow(window);
    GimTest::TearDown();
  }
  HWND Open() {
    window = CreateDialogParam(Module(), MAKEINTRESOURCE(2520), TestOwner(), DlgDialogProc,
                               reinterpret_cast<LPARAM>(header));
    Pump();
    return window;
  }
  static void Add(DlgControl* c, const char* text) { DlgSend(c, 0, LB_ADDSTRING, 0, 0, reinterpret_cast<LPARAM>(text)); }
  // Builds the message as a scroll bar control sends it: the code as the word parameter, the thumb
  // position in the low word and the bar's window in the high word. The bar recognises its own
  // messages by that window, so Open has to come first.
  int32_t Scroll(uint16_t code, int16_t thumb = 0) {
    return DlgSend(bar, 0, WM_VSCROLL, 0, code, MAKELPARAM(static_cast<WORD>(thumb), bar->window));
  }
  // Reads the position from the start of the bar's private data, so it depends on the position
  // being the first field there and on the bar having been prepared.
  int16_t Position() { return static_cast<int16_t>(*static_cast<int16_t*>(FarRefNear(bar->privateData))); }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  DlgControl *printers = nullptr, *items = nullptr, *edit = nullptr, *bar = nullptr, *watcher = nullptr,
             *ok = nullptr;
  HWND window = 0;
};

TEST_F(ListClasses, ThePrinterChosenBecomesCurrentAndTheDialogGetsTheFocusAfterItsSetup) {
  // The devices section pairs a printer's name with its driver and port. The list items below join
  // the name and the port with "on".
  WriteProfileString("devices", "PostScript Printer", "PSCRIPT,LPT1:");
  WriteProfileString("devices", "Plotter", "HPPLOT,COM1:");
  Add(printers, "PostScript Printer on LPT1:");
  Add(printers, "Plotter on COM1:");
  ASSERT_NE(Open(), 0);
  // Taken as a copy, since comparing with the global text itself would hold whatever happened to
  // it.
  const std::string before = Printer().printerText;
  EXPECT_EQ(DlgSend(printers, 0, kDlgChoose, 0, 0, 0), 0);
  EXPECT_EQ(Printer().printerText, before) << "nothing chosen yet";
  // Choosing acts on the current item, so it takes a selection first and kDlgChoose second.
  DlgSend(printers, 0, LB_SETCURSEL, 0, 1, 0);
  g_seen.clear();
  DlgSend(printers, 0, kDlgChoose, 0, 0, 0);
  EXPECT_STREQ(Printer().printerText, "Plotter on COM1:");
  EXPECT_EQ(g_seen, (std::vector<std::string>{"1:2040", "1:2033"})) << "the focus went to the Enter target";
  // The driver is not there: its set-up does not open, and the dialog is
  // enabled again with the focus.
  EnableWindow(window, TRUE);
  DlgSend(printers, 0, kDlgPrinterSetup, 0, 0, 0);
  EXPECT_NE(IsWindowEnabled(window), 0);
  EXPECT_TRUE(GetFocus() == window || IsChild(window, GetFocus()));
  // The remembered printer comes back.
  std::snprintf(Printer().remembered, sizeof Printer().remembered, "%s", "PostScript Printer on LPT1:");
  // Restoring uses the remembered name up: the printer is set from it and the name is then empty.
  DlgSend(printers, 0, kDlgPrinterRestore, 0, 0, 0);
  EXPECT_STREQ(Printer().printerText, "PostScript Printer on LPT1:");
  EXPECT_STREQ(Printer().remembered, "");
}

TEST_F(ListClasses, AnEntryThatOpensALevelKeepsTheListOpen) {
  // Without the select-fills style the list chooses.
  items->styleB = 0;
  // The first entry opens a further level, the second is an ordinary choice; the kind alone makes
  // the difference in what follows.
  g_entries = {{"Sales", "", "A1..B4", kDialogItemOpens}, {"Costs", "", "C1..C9", 0}};
  Add(items, "Sales");
  Add(items, "Costs");
  DlgSend(items, 0, LB_SETCURSEL, 0, 0, 0);
  g_seen.clear();
  EXPECT_EQ(DlgSend(items, 0, kDlgChoose, 0, 0, 0), 0);
  // An entry that opens a level is first fetched, then opened. The log line gives the index and
  // then the source.
  EXPECT_EQ(g_opened, (std::vector<std::string>{"get 0 0", "open 0"}));
  EXPECT_TRUE(g_seen.empty()) << "the focus stays";
  g_opened.clear();
  DlgSend(items, 0, LB_SETCURSEL, 0, 1, 0);
  DlgSend(items, 0, kDlgChoose, 0, 0, 0);
  // An ordinary entry is fetched but not opened, and the focus goes on to control 1.
  EXPECT_EQ(g_opened, (std::vector<std::string>{"get 1 0"}));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"1:2040", "1:2033"}));
  // Nothing to choose: no entry is asked for.
  g_opened.clear();
  // An empty list has no current item. Had the list asked anyway, the log would show a request,
  // because index -1 is answered with the first entry.
  DlgSend(items, 0, LB_RESETCONTENT, 0, 0, 0);
  DlgSend(items, 0, kDlgChoose, 0, 0, 0);
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(ListClasses, TheSelectedItemFillsItsGroup) {
  g_entries = {{"Sales", "<<a.wk4>>", "A1..B4", 0}, {"North", "", "", kDialogItemOpens}};
  Add(items, "Sales");
  Add(items, "North");
  g_seen.clear();
  DlgSend(items, 0, LB_SETCURSEL, 0, 0, 0);
  // Selecting and notifying together fill the group once: there is one pair of messages and one
  // request in the log.
  DlgSend(items, 0, kDlgNotify, 0, kListNoteChanged, 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"33:2080", "33:2031"}));
  // The source is made of two words, 0x8201 above 1284. The cast comes before the shift, because
  // the shifted value does not fit a signed 32-bit int.
  EXPECT_EQ(g_opened, std::vector<std::string>{"get 0 " + std::to_string((uint32_t(0x8201) << 16) | 1284)});
  // At the dialog's start the group is filled once.
  g_seen.clear();
  DlgSend(items, 0, kDlgStart, 0, 0, 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"33:2080", "33:2031"}));
}

TEST_F(ListClasses, TheScrollBarStaysInItsRangeAndTellsTheDialog) {
  ASSERT_NE(Open(), 0);
  ASSERT_NE(bar->window, 0);
  const LPARAM self = reinterpret_cast<LPARAM>(bar);
  DlgSend(bar, 0, kScrollRangeV, 20, 0, self);   // 0 to 20
  // A page is eight positions. From 1 the bar goes to 9 and 17, then stops at 20 instead of 25;
  // one page back from there is 12.
  DlgSend(bar, 0, kScrollPageV, 0, 8, self);
  DlgSend(bar, 0, kScrollRangeV, 99, 0, reinterpret_cast<LPARAM>(watcher));   // another bar's: ignored
  // The steps build on each other, each starting at the position left by the one before. Positions
  // outside 0 to 20 are pulled to the nearest end: a thumb at 40 gives 20, and a line up at 0
  // stays at 0.
  struct Step {
    uint16_t code;
    int16_t thumb;
    int16_t position;
  } steps[] = {
      {SB_LINEUP, 0, 0}, {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 9}, {SB_PAGEDOWN, 0, 17}, {SB_PAGEDOWN, 0, 20},
      {SB_PAGEUP, 0, 12}, {SB_ENDSCROLL, 0, 12}, {SB_THUMBTRACK, 5, 5}, {SB_BOTTOM, 0, 20}, {SB_TOP, 0, 0},
      {SB_THUMBPOSITION, 40, 20},
  };
  for (const Step& s : steps) {
    g_seen.clear();
    const int16_t before = Position();
    Scroll(s.code, s.thumb);
    EXPECT_EQ(Position(), s.position) << s.code;
    const bool told = std::find(g_seen.begin(), g_seen.end(), "35:2101") != g_seen.end();
    // The watcher is told only when the position really changed, so a step that ends where it
    // began, such as the end of scrolling, sends nothing.
    EXPECT_EQ(told, before != s.position) << s.code;
  }
  // Scrolling changes the stored position; the window's thumb is compared only after this message
  // has brought it up to date.
  DlgSend(bar, 0, kDlgUpdate, 0, 0, 0);
  EXPECT_EQ(GetScrollPos(bar->window, SB_CTL), 20);
  int low = 0, high = 0;
  GetScrollRange(bar->window, SB_CTL, &low, &high);
  EXPECT_EQ(high, 20);
  // A position told by the dialog moves the bar.
  DlgSend(bar, 0, kScrollVertical, 0, 3, self);
  DlgSend(bar, 0, kDlgUpdate, 0, 0, 0);
  EXPECT_EQ(GetScrollPos(bar->window, SB_CTL), 3);
  // A scroll message of another window is not this bar's.
  Scroll(SB_LINEDOWN);
  // One line down from the 3 told by the dialog.
  EXPECT_EQ(Position(), 4);
  // The high word names the dialog's window instead of the bar's, so the position stays at 4.
  DlgSend(bar, 0, WM_VSCROLL, 0, SB_LINEDOWN, MAKELPARAM(0, window));
  EXPECT_EQ(Position(), 4);
}

TEST_F(ListClasses, TheDialogWithItsLists) {
  Add(printers, "PostScript Printer on LPT1:");
  Add(printers, "Plotter on COM1:");
  g_entries = {{"Sales", "", "A1..B4", 0}};
  Add(items, "Sales");
  Add(items, "Costs");
  // Chosen before the window is created, so the dialog has to take the selection over when it
  // opens.
  DlgSend(printers, 0, LB_SETCURSEL, 0, 0, 0);
  ASSERT_NE(Open(), 0);
  EXPECT_TRUE(MatchesGolden(window, "listclasses_dialog"));
}

// ------------------------------------------------------------ link details

class LinkDetails : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    // A static local is set up once, so the text file is loaded for the first test of the group
    // and the result is kept for the others. If loading fails, every test of the group stops at
    // the check below.
    static const bool texts = [] {
      char dos[260];
      if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
      return LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded;
    }();
    ASSERT_TRUE(texts);
    g_entries.clear();
    g_opened.clear();
    g_linkKnown = true;
    g_linkFixed = false;
    dialog = Block(2530);
    ASSERT_NE(dialog, nullptr);
    links = Control(dialog, 41);
    field = Control(dialog, 42);
    mainList = Control(dialog, 43);
    ASSERT_TRUE(links && field && mainList);
    for (int i = 0; i < 17; ++i) {
      // The controls are numbered in a row from 100, so index 8 here is control 108, and a line
      // such as "104:12" in g_seen belongs to index 4.
      linked[i] = Control(dialog, static_cast<uint16_t>(100 + i));
      ASSERT_NE(linked[i], nullptr) << i;
    }
    // The field control is left out although a test drives it directly: it gets its messages
    // without having been prepared.
    for (DlgControl* c : {links, mainList}) ASSERT_EQ(DlgSend(c, 0, kDlgPrepare, 0, 0, 0), 0);
  }
  void TearDown() override {
    for (DlgControl* c : {links, mainList}) DlgSend(c, 0, kDlgFreeData, 0, 0, 0);
    GimTest::TearDown();
  }
  // Sends the notice a list gives when its selection changes. A test has to set the current item
  // itself beforehand.
  int32_t Changed(DlgControl* c) { return DlgSend(c, 0, kDlgNotify, 0, kListNoteChanged, 0); }
  bool Seen(const std::string& line) { return std::find(g_seen.begin(), g_seen.end(), line) != g_seen.end(); }
  bool Disabled(int i) { return (linked[i]->flags & kDlgFlagDisabled) != 0; }
  bool Hidden(int i) { return (linked[i]->flags & kDlgFlagHidden) != 0; }
  uint8_t* dialog = nullptr;
  DlgControl *links = nullptr, *field = nullptr, *mainList = nullptr;
  DlgControl* linked[17] = {};
};

// The description texts of a link: 0 the name, 2 the application, 3 the
// topic, 4 the format, 6 the item, 7 the update mode.
const char* const kHotLink[] = {"SALES", "-", "Writer", "Report.doc", "Text", "-", "Table1", "Automatic"};
// The two links differ in what the test turns on: the format, a picture here and text above, and
// the update mode.
const char* const kPictureLink[] = {"LOGO", "-", "Paint", "Logo.bmp", "Picture", "-", "All", "Inactive"};

TEST_F(LinkDetails, TheSelectedLinkIsShownAndWhatMayBeDoneEnabled) {
  // The description goes through the prefix pointer as an array of texts. The cast only carries
  // the address, and the receiver has to turn it back.
  g_entries = {{"SALES", reinterpret_cast<const char*>(kHotLink), "A1..C9", 0},
               {"LOGO", reinterpret_cast<const char*>(kPictureLink), "B2", 0}};
  DlgSend(links, 0, LB_ADDSTRING, 0, 0, reinterpret_cast<LPARAM>("SALES"));
  DlgSend(links, 0, LB_ADDSTRING, 0, 0, reinterpret_cast<LPARAM>("LOGO"));
  DlgSend(links, 0, kDlgStart, 0, 0, 0);
  DlgSend(links, 0, LB_SETCURSEL, 0, 0, 0);
  g_seen.clear();
  EXPECT_EQ(Changed(links), 0);
  // The seven detail controls each have to be reached; their order is not checked, since Seen
  // searches the whole record.
  for (const char* line : {"100:12", "101:12", "102:12", "103:12", "104:12", "105:12", "106:12"})
    EXPECT_TRUE(Seen(line)) << line;
  EXPECT_FALSE(Hidden(8));
  EXPECT_FALSE(Disabled(7));
  for (int i : {11, 13, 15}) EXPECT_FALSE(Disabled(i)) << i;
  // A picture link that is inactive, whose target may not be updated.
  g_linkFixed = true;
  DlgSend(links, 0, LB_SETCURSEL, 0, 1, 0);
  // A target that may not be updated is no error: the answer is still 0, and the refusal shows in
  // the disabled controls.
  EXPECT_EQ(Changed(links), 0);
  EXPECT_TRUE(Hidden(8));
  EXPECT_TRUE(Disabled(7));
  EXPECT_TRUE(Disabled(11));
  EXPECT_TRUE(Disabled(13));
  EXPECT_FALSE(Disabled(15)) << "a picture link may still be changed";
  // A link that no longer exists.
  g_linkKnown = false;
  // Cleared first, so that the error found below must come from this one call.
  ClearError();
  EXPECT_EQ(Changed(links), 9561);
  EXPECT_EQ(ErrorNewest(), 9561);
}

// Each text ends with its own zero, and the terminator the compiler adds after the last one forms
// an empty text that marks the end of the list.
const char kTopics[] = "Report.doc\0Letter.doc\0";
const char kItems0[] = "Table1\0Table2\0";
const char kItems1[] = "Heading\0";
const char kFormats[] = "Text\0Rich Text\0";
// One item list per topic, in topic order: "Report.doc" has two tables, "Letter.doc" the single
// heading.
const char* const kItemLists[] = {kItems0, kItems1};

TEST_F(LinkDetails, TheDefinitionFillsTheFieldsAndFollowsTheTopic) {
  // The entry keeps only the address of this local record, so the record has to live until the
  // last message of the test. SetUp clears the table before another test can use it.
  const LinkDefinitionRec definition{kTopics, "Writer", kFormats, 1, kItemLists, 2};
  g_entries = {{"SALES", reinterpret_cast<const char*>(&definition), "A1..C9", 0}};
  g_seen.clear();
  DlgSend(field, 0, kDlgStart, 0, 0, 0);
  EXPECT_EQ(g_asked, 16) << "without a selection in the main list";
  // The two topics go into the main list and the first becomes current, which decides whose items
  // are shown.
  EXPECT_EQ(DlgSend(mainList, 0, LB_GETCOUNT, 0, 0, 0), 2);
  EXPECT_EQ(DlgSend(mainList, 0, LB_GETCURSEL, 0, 0, 0), 0);
  EXPECT_TRUE(Seen("101:12"));   // the application
  // One message per entry: two formats here and two items of the first topic below.
  EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "102:1025"), 2) << "the formats";
  EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "104:1025"), 2) << "the first topic's items";
  // Another topic: its items replace the first one's.
  DlgSend(mainList, 0, LB_SETCURSEL, 0, 1, 0);
  g_seen.clear();
  EXPECT_EQ(Changed(field), 0);
  // The whole record is compared, so the new topic touches control 104 alone and leaves the
  // application and the formats as they are. The middle message comes once because "Letter.doc"
  // has one item.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"104:1029", "104:1025", "104:1031"}));
}

}  // namespace
