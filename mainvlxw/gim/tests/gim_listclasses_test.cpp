// The printer list (class 67), the item list (class 24) and the scroll bar
// (class 60) in dialog 2520.
#include <win/dialogs.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dlgitemlist.h"
#include "error.h"
#include "gim_fixture.h"
#include "gimlist.h"
#include "listclasses.h"
#include "printer.h"

namespace {

struct Entry {
  const char* name;
  const char* prefix;
  const char* address;
  uint16_t kind;
};
std::vector<Entry> g_entries;
std::vector<std::string> g_opened;

}  // namespace

// The dialog-item lists as these tests see them.
int DialogItemGet(uint32_t source, int index, DialogItemRec* record, uint16_t* kind) {
  if (index < 0 || index >= static_cast<int>(g_entries.size())) return 9222;
  const Entry& e = g_entries[static_cast<size_t>(index)];
  *record = DialogItemRec{e.name, e.prefix, e.address};
  *kind = e.kind;
  g_opened.push_back("get " + std::to_string(index) + " " + std::to_string(source));
  return 0;
}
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
  int32_t Scroll(uint16_t code, int16_t thumb = 0) {
    return DlgSend(bar, 0, WM_VSCROLL, 0, code, MAKELPARAM(static_cast<WORD>(thumb), bar->window));
  }
  int16_t Position() { return static_cast<int16_t>(*static_cast<int16_t*>(FarRefNear(bar->privateData))); }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  DlgControl *printers = nullptr, *items = nullptr, *edit = nullptr, *bar = nullptr, *watcher = nullptr,
             *ok = nullptr;
  HWND window = 0;
};

TEST_F(ListClasses, ThePrinterChosenBecomesCurrentAndTheDialogGetsTheFocusAfterItsSetup) {
  WriteProfileString("devices", "PostScript Printer", "PSCRIPT,LPT1:");
  WriteProfileString("devices", "Plotter", "HPPLOT,COM1:");
  Add(printers, "PostScript Printer on LPT1:");
  Add(printers, "Plotter on COM1:");
  ASSERT_NE(Open(), 0);
  const std::string before = Printer().printerText;
  EXPECT_EQ(DlgSend(printers, 0, kDlgChoose, 0, 0, 0), 0);
  EXPECT_EQ(Printer().printerText, before) << "nothing chosen yet";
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
  DlgSend(printers, 0, kDlgPrinterRestore, 0, 0, 0);
  EXPECT_STREQ(Printer().printerText, "PostScript Printer on LPT1:");
  EXPECT_STREQ(Printer().remembered, "");
}

TEST_F(ListClasses, AnEntryThatOpensALevelKeepsTheListOpen) {
  // Without the select-fills style the list chooses.
  items->styleB = 0;
  g_entries = {{"Sales", "", "A1..B4", kDialogItemOpens}, {"Costs", "", "C1..C9", 0}};
  Add(items, "Sales");
  Add(items, "Costs");
  DlgSend(items, 0, LB_SETCURSEL, 0, 0, 0);
  g_seen.clear();
  EXPECT_EQ(DlgSend(items, 0, kDlgChoose, 0, 0, 0), 0);
  EXPECT_EQ(g_opened, (std::vector<std::string>{"get 0 0", "open 0"}));
  EXPECT_TRUE(g_seen.empty()) << "the focus stays";
  g_opened.clear();
  DlgSend(items, 0, LB_SETCURSEL, 0, 1, 0);
  DlgSend(items, 0, kDlgChoose, 0, 0, 0);
  EXPECT_EQ(g_opened, (std::vector<std::string>{"get 1 0"}));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"1:2040", "1:2033"}));
  // Nothing to choose: no entry is asked for.
  g_opened.clear();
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
  DlgSend(items, 0, kDlgNotify, 0, kListNoteChanged, 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"33:2080", "33:2031"}));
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
  DlgSend(bar, 0, kScrollPageV, 0, 8, self);
  DlgSend(bar, 0, kScrollRangeV, 99, 0, reinterpret_cast<LPARAM>(watcher));   // another bar's: ignored
  struct Step {
    uint16_t code;
    int16_t thumb;
    int16_t position;
  } steps[] = {
      {SB_LINEUP, 0, 0}, {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 9}, {SB_PAGEDOWN, 0, 17}, {SB_PAGEDOWN, 0, 20},
      {SB_PAGEUP, 0, 12}, {SB_THUMBTRACK, 5, 5}, {SB_BOTTOM, 0, 20}, {SB_TOP, 0, 0}, {SB_THUMBPOSITION, 40, 20},
  };
  for (const Step& s : steps) {
    g_seen.clear();
    const int16_t before = Position();
    Scroll(s.code, s.thumb);
    EXPECT_EQ(Position(), s.position) << s.code;
    const bool told = std::find(g_seen.begin(), g_seen.end(), "35:2101") != g_seen.end();
    EXPECT_EQ(told, before != s.position) << s.code;
  }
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
  EXPECT_EQ(Position(), 4);
  DlgSend(bar, 0, WM_VSCROLL, 0, SB_LINEDOWN, MAKELPARAM(0, window));
  EXPECT_EQ(Position(), 4);
}

TEST_F(ListClasses, TheDialogWithItsLists) {
  Add(printers, "PostScript Printer on LPT1:");
  Add(printers, "Plotter on COM1:");
  g_entries = {{"Sales", "", "A1..B4", 0}};
  Add(items, "Sales");
  Add(items, "Costs");
  DlgSend(printers, 0, LB_SETCURSEL, 0, 0, 0);
  ASSERT_NE(Open(), 0);
  EXPECT_TRUE(MatchesGolden(window, "listclasses_dialog"));
}

}  // namespace
