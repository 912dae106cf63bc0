// The worksheet tabs in the started program: one tab per sheet of the
// window's file, drawn and pictured; clicks that go to a sheet, a hidden
// sheet's tab skipped; the tab-scroll button and scrolling at either end;
// renaming on the tab with its refusals, Enter, Escape and the length limit;
// the insert tab.
#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "command.h"
#include "devops.h"
#include "hostgate.h"
#include "hs_view.h"
#include "openfile.h"
#include "pointermove.h"
#include "sheetedit.h"
#include "sheetname.h"
#include "structcmds.h"
#include "tabstrip.h"
#include "undo.h"
#include "view_fixture.h"
#include "viewcmds.h"

namespace {

class Tabs : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    window_ = CurrentWorksheetWindow();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(window_->children, nullptr);
    strip_ = window_->children->tab[0];
    ASSERT_NE(strip_, 0);
    // A window wide enough for a handful of tabs.
    ShowWindow(window_->window, SW_SHOWNORMAL);
    MoveWindow(window_->window, 0, 0, 420, 260, TRUE);
    UserFlushPaint();
  }
  // count more sheets after sheet 0, as the Insert Sheet command does.
  void SheetsAdd(int count) {
    ASSERT_EQ(SheetsInsert(0, count, 1), 0);
    ASSERT_EQ(SheetGoTo(0), 0);
    UserFlushPaint();
  }
  TabStripRec* Rec() { return &WindowSheetView(window_)->tabs[0]; }
  TabEntry* Tab(int sheet) { return TabFind(Rec(), sheet, nullptr); }
  // A click in the middle of the sheet's tab.
  LRESULT Click(int sheet, UINT message = WM_LBUTTONDOWN, WPARAM keys = 0) {
    const TabEntry* t = Tab(sheet);
    if (t == nullptr) return -1;
    const int x = (t->left + t->right) / 2, y = (t->top + t->bottom) / 2;
    const LRESULT r = SendMessage(strip_, message, keys, MAKELPARAM(x, y));
    if (message == WM_LBUTTONDOWN) SendMessage(strip_, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    UserFlushPaint();
    return r;
  }
  static std::string Name(int sheet) {
    char b[32];
    SheetNameGet(sheet, b);
    return b;
  }
  WindowRec* window_ = nullptr;
  HWND strip_ = 0;
};

TEST_F(Tabs, EverySheetOfTheFileHasATabInOrderAndThePictureShowsThem) {
  SheetsAdd(3);
  ASSERT_EQ(SheetNameSet(1, "Sales", 1, 0), 1);
  ASSERT_EQ(SheetGoTo(2), 0);
  UserFlushPaint();
  int left = -1;
  for (int s = 0; s <= 3; ++s) {
    const TabEntry* t = Tab(s);
    ASSERT_NE(t, nullptr) << s;
    EXPECT_EQ(int(t->kind), kTabSheet);
    EXPECT_GT(int(t->left), left) << "the tabs stand in sheet order";
    EXPECT_GT(int(t->right), int(t->left)) << s;
    left = t->left;
  }
  EXPECT_EQ(Tab(4), nullptr) << "no tab past the file's last sheet";
  EXPECT_GT(int(Tab(1)->width), int(Tab(0)->width)) << "a named tab is as wide as its name";
  EXPECT_EQ(Name(0), "A");
  EXPECT_EQ(Name(1), "Sales");
  EXPECT_EQ(Name(3), "D");
  // All fit: the tab-scroll button is off.
  EXPECT_EQ(int(Rec()->overflow), 0);
  EXPECT_NE(int(Rec()->buttonDisabled), 0);
  if (Rec()->button != 0) {
    EXPECT_FALSE(IsWindowEnabled(Rec()->button));
  }
  const std::string out = std::string(VLX_TEST_TMP) + "/view_tabs.png";
  ASSERT_TRUE(UserCaptureWindowPng(window_->window, out.c_str()));
}

TEST_F(Tabs, AClickGoesToTheSheetAndAHiddenSheetsTabIsSkipped) {
  SheetsAdd(3);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(4, 2, 7)), 0);   // sheet 2 keeps E8
  ASSERT_EQ(SheetGoTo(0), 0);
  UserFlushPaint();
  EXPECT_EQ(Click(2), 1);
  EXPECT_EQ(CurrentSheet(), 2);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(4, 2, 7)) << "the sheet's kept cell";
  EXPECT_EQ(Click(0), 1);
  EXPECT_EQ(CurrentSheet(), 0);
  RangeDesc one;
  MakeRangeDesc(&one, MakeCellAddr(0, 1, 0), MakeCellAddr(0, 1, 0));
  ASSERT_EQ(SheetsHide(&one), 0);
  UserFlushPaint();
  ASSERT_NE(Tab(1), nullptr);
  EXPECT_EQ(int(Tab(1)->width), 0);
  EXPECT_EQ(int(Tab(1)->left), int(Tab(1)->right)) << "a hidden sheet's tab is out of sight";
  Click(1);
  EXPECT_EQ(CurrentSheet(), 0);
  EXPECT_EQ(Click(3), 1);
  EXPECT_EQ(CurrentSheet(), 3);
}

TEST_F(Tabs, ManySheetsScrollByTheButtonAndNotPastEitherEnd) {
  SheetsAdd(29);
  TabStripRec* r = Rec();
  EXPECT_GT(int(r->overflow), 0);
  EXPECT_EQ(int(r->buttonDisabled), 0);
  EXPECT_EQ(int(r->scrollOffset), 0);
  // Back at the start does nothing.
  EXPECT_EQ(SendMessage(strip_, kTabScrollMessage, kTabsBack, 0), 1);
  EXPECT_EQ(int(r->scrollOffset), 0);
  const int overflow = r->overflow;
  EXPECT_EQ(SendMessage(strip_, kTabScrollMessage, kTabsForward, 0), 1);
  UserFlushPaint();
  const int step = r->scrollOffset;
  EXPECT_GT(step, 0);
  EXPECT_EQ(int(r->overflow), overflow - step);
  // With Shift the whole way, and no further.
  EXPECT_EQ(SendMessage(strip_, kTabScrollMessage, kTabsForward, 0x04), 1);
  UserFlushPaint();
  EXPECT_EQ(int(r->scrollOffset), overflow);
  EXPECT_EQ(int(r->overflow), 0);
  EXPECT_EQ(SendMessage(strip_, kTabScrollMessage, kTabsForward, 0), 1);
  EXPECT_EQ(int(r->scrollOffset), overflow);
  EXPECT_EQ(int(Tab(0)->right), 0) << "the first tab is out of sight";
  EXPECT_GT(int(Tab(29)->right), int(Tab(29)->left)) << "the last one shows";
  const std::string out = std::string(VLX_TEST_TMP) + "/view_tabs_scrolled.png";
  ASSERT_TRUE(UserCaptureWindowPng(window_->window, out.c_str()));
  EXPECT_EQ(SendMessage(strip_, kTabScrollMessage, kTabsBack, 0x04), 1);
  EXPECT_EQ(int(r->scrollOffset), 0);
  // Going to a sheet out of sight brings its tab into view.
  ASSERT_EQ(SheetGoTo(25), 0);
  WorksheetTabsNotify(kTabsCurrent, 25, 0);
  UserFlushPaint();
  EXPECT_GT(int(r->scrollOffset), 0);
  EXPECT_GT(int(Tab(25)->right), int(Tab(25)->left));
}

TEST_F(Tabs, SheetNamesAreRefusedWhenTakenOrReadAsAddresses) {
  SheetsAdd(2);
  ASSERT_EQ(SheetNameSet(1, "Sales", 1, 0), 1);
  struct Case {
    const char* text;
    int sheet;
    int ok;
    const char* after;
  } cases[] = {
      {"sales", 2, 0, "C"},    // another sheet of the file has it
      {"B2", 2, 0, "C"},       // reads as a cell
      {"A1..B3", 2, 0, "C"},   // reads as a range
      {"Costs", 2, 1, "Costs"},
      {"Sales", 1, 1, "Sales"},   // its own name again
      {"", 2, 1, "C"},            // an empty text takes the name off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SheetNameSet(1, c.text, c.sheet, 1), c.ok);
    EXPECT_EQ(Name(c.sheet), c.after);
  }
  // Not committed: nothing changes.
  EXPECT_EQ(SheetNameSet(0, "Other", 2, 0), 1);
  EXPECT_EQ(Name(2), "C");
}

TEST_F(Tabs, ADoubleClickRenamesOnTheTab) {
  SheetsAdd(2);
  ASSERT_EQ(Click(1), 1);
  struct Case {
    const char* typed;
    WPARAM key;
    const char* after;
  } cases[] = {
      {"Budget", VK_RETURN, "Budget"},
      {"Other", VK_ESCAPE, "Budget"},   // Escape keeps the name
      {"B2", VK_RETURN, "Budget"},      // refused: the old name stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Click(1, WM_LBUTTONDBLCLK);
    const HWND field = InPlaceEditWindow();
    ASSERT_NE(field, 0);
    SetWindowText(field, c.typed);
    SendMessage(field, WM_KEYDOWN, c.key, 0);
    UserFlushPaint();
    EXPECT_EQ(InPlaceEditWindow(), 0);
    EXPECT_EQ(Name(1), c.after);
  }
  // Clicking elsewhere commits.
  Click(1, WM_LBUTTONDBLCLK);
  HWND field = InPlaceEditWindow();
  ASSERT_NE(field, 0);
  SetWindowText(field, "Plan");
  SetFocus(window_->children->area);
  EXPECT_EQ(InPlaceEditWindow(), 0);
  EXPECT_EQ(Name(1), "Plan");
  // The sixteenth character cannot be typed.
  Click(1, WM_LBUTTONDBLCLK);
  field = InPlaceEditWindow();
  ASSERT_NE(field, 0);
  SetWindowText(field, "");
  for (const char ch : std::string("ABCDEFGHIJKLMNOPQ")) SendMessage(field, WM_CHAR, WPARAM(ch), 0);
  char text[32] = {};
  GetWindowText(field, text, sizeof text);
  EXPECT_EQ(std::strlen(text), 15u);
  SendMessage(field, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(Tabs, ADoubleClickOnTheInsertTabAddsASheetAfterTheCurrentOne) {
  SheetsAdd(1);
  ASSERT_EQ(Click(1), 1);
  TabEntry* insert = nullptr;
  for (TabEntry* t = Tab(0) - 2; t->kind != kTabNone; ++t)
    if (t->kind == kTabInsert) insert = t;
  ASSERT_NE(insert, nullptr);
  const int x = (insert->left + insert->right) / 2, y = (insert->top + insert->bottom) / 2;
  SendMessage(strip_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y));
  SendMessage(strip_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  UserFlushPaint();
  EXPECT_EQ(FileLastSheet(FileBySheet(0)), 2);
  EXPECT_EQ(CurrentSheet(), 2) << "the new sheet is current";
  EXPECT_NE(Tab(2), nullptr);
}

}  // namespace

namespace {

extern "C" void OLETABFORWARD(HWND strip, int16_t x, int16_t y, void* out);
extern "C" void OLE2INITIALIZETABSCROLL(HWND strip, int on, void* document);
extern "C" void OLE2TABSCROLL(HWND window, int16_t x, int16_t y);

// A drag held over a tab goes to its sheet; over the button's right half
// the tabs scroll towards the last ones.
TEST_F(Tabs, AnOleDragOverTheTabsGoesToTheSheetAndScrolls) {
  SheetsAdd(29);
  OLE2INITIALIZETABSCROLL(strip_, 1, nullptr);
  EXPECT_EQ(OleDragOverTabs(), 1);
  const TabEntry* t = Tab(2);
  ASSERT_NE(t, nullptr);
  uint32_t out = 7;
  OLETABFORWARD(strip_, int16_t((t->left + t->right) / 2), int16_t((t->top + t->bottom) / 2), &out);
  EXPECT_EQ(CurrentSheet(), 2);
  OLETABFORWARD(strip_, 1, 1, &out);
  EXPECT_EQ(out, 0u) << "no tab under the point";
  const HWND button = Rec()->button;
  if (button != 0) {
    RECT c{};
    GetClientRect(button, &c);
    OLE2TABSCROLL(button, int16_t(c.right - 1), 1);
    EXPECT_GT(int(Rec()->scrollOffset), 0);
    OLE2TABSCROLL(button, 0, 1);
    EXPECT_EQ(int(Rec()->scrollOffset), 0);
  }
  OLE2INITIALIZETABSCROLL(strip_, 0, nullptr);
  EXPECT_EQ(OleDragOverTabs(), 0);
}

}  // namespace

namespace {

// A sheet's tab colour fills its tab and is kept, with undo, as the sheet's
// display word.
TEST_F(Tabs, ATabColourFillsTheTab) {
  SheetsAdd(2);
  EXPECT_EQ(SheetTabColour(1), -1);
  ASSERT_EQ(SheetTabColourSet(1, 100), 0);
  EXPECT_EQ(SheetTabColour(1), 100);
  UserFlushPaint();
  const TabEntry* t = Tab(1);
  ASSERT_NE(t, nullptr);
  HDC dc = GetDC(strip_);
  int filled = 0;
  for (int x = t->left + 4; x < t->right - 4; ++x)
    for (int y = t->top + 2; y < t->bottom - 2; ++y) filled += GetPixel(dc, x, y) == PaletteColorGet(100);
  ReleaseDC(strip_, dc);
  EXPECT_GT(filled, 10);
  const std::string out = std::string(VLX_TEST_TMP) + "/view_tabs_colour.png";
  ASSERT_TRUE(UserCaptureWindowPng(window_->window, out.c_str()));
}

}  // namespace

namespace {

// Add-ins name sheets and read their names by number, and tell the tabs.
TEST_F(Tabs, TheHostServicesNameSheetsAndTellTheTabs) {
  SheetsAdd(1);
  const char* plan = "Plan";
  hostcall::Pack<int, const char*, int, int> set(1, plan, 1, 1);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kSheetNameSetEntry), set.count, set.words), 1u);
  char name[32] = {};
  char* out = name;
  hostcall::Pack<int, char*> get(1, out);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kSheetNameGet), get.count, get.words), 1u);
  EXPECT_STREQ(name, "Plan");
  hostcall::Pack<int, char*> unnamed(0, out);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kSheetNameGet), unnamed.count, unnamed.words), 0u);
  EXPECT_STREQ(name, "A");
  hostcall::Pack<uint16_t, int, int> tell(kTabsRedraw, 0, 0);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kWorksheetTabsNotify), tell.count, tell.words), 0u);
  UserFlushPaint();
  EXPECT_GT(int(Tab(1)->width), int(Tab(0)->width));
}

}  // namespace
