// The combo box (class 17) and the palette pop-up built on it (class 31):
// the items and the current one mirrored into the "Gimcombo" window, Alt+Up
// and Alt+Down opening the list while plain Up and Down move the current
// item, a choice in the drop-down list reaching the data, the edit part of
// a drop-down; the palette grid's keys, its picking, where it opens, the
// control's text and the pattern colours it follows.
#include <cstring>
#include <string>
#include <vector>

#include "gim_fixture.h"
#include "gimcombo.h"
#include "gimlist.h"
#include "keyboard.h"

namespace {

constexpr uint16_t kKeyHomeCode = 6145, kKeyEndCode = 6147;

class Combos : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    dialog = Block(2560);
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    ASSERT_NE(header, nullptr);
    header->instance = static_cast<uint16_t>(Module());
    list = Control(dialog, 61);
    edit = Control(dialog, 62);
    colours = Control(dialog, 63);
    patterns = Control(dialog, 64);
    ok = Control(dialog, 1);
    ASSERT_TRUE(list && edit && colours && patterns && ok);
    for (DlgControl* c : All()) ASSERT_EQ(Send(c, kDlgPrepare), 0);
  }
  void TearDown() override {
    for (DlgControl* c : All()) Send(c, kDlgFreeData);
    if (window != 0 && IsWindow(window)) DestroyWindow(window);
    GimTest::TearDown();
  }
  std::vector<DlgControl*> All() const { return {list, edit, colours, patterns}; }
  static int32_t Send(DlgControl* c, uint16_t m, uint16_t w = 0, LPARAM l = 0, uint16_t extra = 0) {
    return DlgSend(c, 0, m, extra, w, l);
  }
  static void Fill(DlgControl* c, std::initializer_list<const char*> texts) {
    for (const char* t : texts) ASSERT_GE(Send(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t)), 0) << t;
  }
  HWND Open() {
    window = CreateDialogParam(Module(), MAKEINTRESOURCE(2560), TestOwner(), DlgDialogProc,
                               reinterpret_cast<LPARAM>(header));
    Pump();
    return window;
  }
  static HWND ListOf(DlgControl* c) {
    return static_cast<HWND>(GetWindowWord(c->window, ComboElementIndex() + 4));
  }
  static std::vector<std::string> WindowTexts(DlgControl* c) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(c->window, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[600] = {};
      SendMessage(c->window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // The grid of a pop-up opened as the user opens it: the list drops down
  // and asks for its item, which turns it into the grid.
  PaletteRecord* OpenGrid(DlgControl* c) {
    SendMessage(c->window, CB_SHOWDROPDOWN, 1, 0);
    Pump();
    UpdateWindow(ListOf(c));
    Pump();
    return PaletteRecordOf(c);
  }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  DlgControl *list = nullptr, *edit = nullptr, *colours = nullptr, *patterns = nullptr, *ok = nullptr;
  HWND window = 0;
};

TEST_F(Combos, TheWindowMirrorsTheItemsAndTheCurrentOne) {
  Fill(list, {"North", "South", "East"});
  ASSERT_EQ(Send(list, CB_SETCURSEL, 1), 1);
  ASSERT_NE(Open(), 0);
  ASSERT_NE(list->window, 0);
  EXPECT_EQ(WindowTexts(list), (std::vector<std::string>{"North", "South", "East"}));
  EXPECT_EQ(SendMessage(list->window, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Send(list, kListReadSel), 1) << "2032 reads the window's choice";
  EXPECT_EQ(FarRefNear(static_cast<FarRef>(SendMessage(list->window, 2045, 0, 0))), list);
  EXPECT_EQ(SendMessage(list->window, kComboIsListOf, 0, 0), 1);
  // The drop-down list carries the combo window in its property.
  const HWND drop = ListOf(list);
  ASSERT_NE(drop, 0);
  EXPECT_EQ(static_cast<HWND>(GetProp(drop, "ID")), list->window);
  // An item added later reaches the window at the next mirroring only.
  Fill(list, {"West"});
  EXPECT_EQ(SendMessage(list->window, CB_GETCOUNT, 0, 0), 3);
  Send(list, kDlgUpdate);
  EXPECT_EQ(WindowTexts(list), (std::vector<std::string>{"North", "South", "East", "West"}));
  // The list messages answer from the data through their list-box twins.
  char text[600] = {};
  EXPECT_EQ(Send(list, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "West");
  EXPECT_EQ(Send(list, CB_FINDSTRING, static_cast<uint16_t>(-1), reinterpret_cast<LPARAM>("east")), 2);
  EXPECT_EQ(Send(list, CB_GETCOUNT), 4);
  EXPECT_EQ(Send(list, CB_DELETESTRING, 0), 3);
  EXPECT_EQ(Send(list, CB_GETCURSEL), 0) << "the current item moved up with the deletion";
  EXPECT_TRUE(MatchesGolden(window, "combo_dialog"));
}

TEST_F(Combos, AltUpAndDownOpenTheListAndPlainUpAndDownMoveTheCurrentItem) {
  Fill(list, {"one", "two", "three"});
  Send(list, CB_SETCURSEL, 0);
  ASSERT_NE(Open(), 0);
  SetFocus(list->window);
  EXPECT_EQ(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0);
  SendMessage(list->window, WM_SYSKEYDOWN, VK_DOWN, 0);
  EXPECT_NE(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "Alt+Down opens the list";
  EXPECT_TRUE(IsWindowVisible(ListOf(list)));
  SendMessage(list->window, WM_SYSKEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "Alt+Up closes it";
  // Plain Down and Up reach the class as keys and move the current item,
  // which the window then shows.
  EXPECT_EQ(Send(list, kDlgKey, 0, kKeyDown), 1);
  EXPECT_EQ(Send(list, CB_GETCURSEL), 1);
  EXPECT_EQ(SendMessage(list->window, CB_GETCURSEL, 0, 0), 1);
  Send(list, kDlgKey, 0, kKeyDown);
  Send(list, kDlgKey, 0, kKeyUp);
  EXPECT_EQ(SendMessage(list->window, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "plain keys leave the list closed";
  // Escape closes an open list and no more: the dialog does not hear it.
  KeyboardTestReset();
  SendMessage(list->window, WM_SYSKEYDOWN, VK_DOWN, 0);
  KeyboardTestReset();
  ASSERT_NE(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0);
  SendMessage(list->window, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessage(list->window, WM_CHAR, 27, 0);
  EXPECT_EQ(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(PendingKey(), 0u) << "no key for the dialog";
  EXPECT_EQ(Send(list, CB_GETCURSEL), 1);
  // Closed, Escape is the dialog's.
  SendMessage(list->window, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_NE(KeySourcePending(), 0);
}

TEST_F(Combos, APressOnTheFaceOpensAndClosesTheList) {
  Fill(list, {"one", "two"});
  ASSERT_NE(Open(), 0);
  const LPARAM at = MAKELPARAM(4, 4);
  DlgMouseLatch(1);
  SendMessage(list->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_NE(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0);
  // The same press again is refused by the latch until the input is read.
  SendMessage(list->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_NE(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0);
  DlgMouseLatch(1);
  SendMessage(list->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0);
}

TEST_F(Combos, AChoiceInTheDropDownListReachesTheData) {
  Fill(list, {"red", "green", "blue"});
  Send(list, CB_SETCURSEL, 0);
  ASSERT_NE(Open(), 0);
  SendMessage(list->window, CB_SHOWDROPDOWN, 1, 0);
  Pump();
  const HWND drop = ListOf(list);
  RECT item{};
  ASSERT_NE(SendMessage(drop, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  DlgMouseLatch(1);
  SendMessage(drop, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(drop, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(SendMessage(list->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "the click closed the list";
  EXPECT_EQ(Send(list, CB_GETCURSEL), 2);
  EXPECT_EQ(SendMessage(list->window, CB_GETCURSEL, 0, 0), 2);
  EXPECT_NE(list->flags & kDlgFlagFreeData, 0) << "the control holds data";
  char text[600] = {};
  EXPECT_EQ(Send(list, kDlgGetText, 0, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "blue");
}

TEST_F(Combos, TheEditPartOfADropDown) {
  Fill(edit, {"alpha", "beta"});
  ASSERT_NE(Open(), 0);
  ComboData* d = ComboDataOf(edit);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->edit, 0);
  SendMessage(d->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
  char text[600] = {};
  EXPECT_EQ(Send(edit, kDlgGetText, 0, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "typed") << "the text is the edit part's";
  // Keys go to the edit part, not to the list: the current item stays.
  EXPECT_EQ(Send(edit, kDlgKey, 0, kKeyDown), 0);
  EXPECT_EQ(Send(edit, CB_GETCURSEL), -1);
  // Delete (127) is dropped; other characters reach the edit part.
  SendMessage(d->edit, WM_CHAR, 127, 0);
  SendMessage(d->edit, WM_CHAR, 'x', 0);
  GetWindowText(d->edit, text, sizeof text);
  EXPECT_EQ(std::string(text).find('\x7f'), std::string::npos);
  EXPECT_NE(std::string(text).find('x'), std::string::npos);
  // The limit goes to the edit part.
  EXPECT_NE(Send(edit, CB_LIMITTEXT, 3), -1);
  SendMessage(d->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  for (char ch : std::string("abcdef")) SendMessage(d->edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
  GetWindowText(d->edit, text, sizeof text);
  EXPECT_STREQ(text, "abc");
}

TEST_F(Combos, APartnerHearsOfItsReplacement) {
  Fill(list, {"a"});
  EXPECT_EQ(Send(list, kComboPartnerSet, 0, reinterpret_cast<LPARAM>(ok)), 0);
  g_seen.clear();
  Send(list, kComboPartnerNote, 5);
  EXPECT_EQ(g_seen, std::vector<std::string>{"1:2131"});
  // Its list dropping down is told to the partner.
  ASSERT_NE(Open(), 0);
  g_seen.clear();
  SendMessage(list->window, WM_SYSKEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(g_seen, std::vector<std::string>{"1:2131"});
  SendMessage(list->window, WM_SYSKEYDOWN, VK_UP, 0);
  g_seen.clear();
  Send(list, kComboPartnerSet, 0, reinterpret_cast<LPARAM>(nullptr));
  EXPECT_EQ(g_seen, std::vector<std::string>{"1:2131"}) << "the old partner is told first";
  g_seen.clear();
  Send(list, kComboPartnerNote, 5);
  EXPECT_TRUE(g_seen.empty());
}

// ---------------------------------------------------------------- palette

TEST_F(Combos, TheGridKeysMoveAndWrap) {
  const PaletteLayout* l = PaletteLayoutOf(kPaletteColours);
  ASSERT_EQ(l->columns, 16);
  struct Case {
    uint8_t kind;
    int from;
    uint16_t key;
    int to;
  };
  const Case cases[] = {
      {kPaletteColours, 21, kKeyEndCode, 271},  {kPaletteColours, 21, kKeyHomeCode, 0},
      {kPaletteColours, 31, kKeyRight, 16},     {kPaletteColours, 16, kKeyLeft, 31},
      {kPaletteColours, 5, kKeyUp, 261},        {kPaletteColours, 261, kKeyDown, 5},
      {kPaletteColours, 5, kKeyDown, 21},       {kPaletteColours, -1, kKeyRight, 1},
      {kPaletteColours, 40, 32, 40},            {kPaletteColours, 40, kKeyEnter, 40},
      {kPaletteColours, 40, 'a', -1},           {kPalettePatterns, 63, kKeyEndCode, 63},
      {kPalettePatterns, 7, kKeyRight, 0},      {kPalettePatterns, 3, kKeyUp, 59},
      {kPaletteFrames, 15, kKeyDown, 3},        {kPaletteFrames, 12, kKeyLeft, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.from) + " " + std::to_string(c.key));
    EXPECT_EQ(PaletteGridKey(PaletteLayoutOf(c.kind), c.kind, c.from, c.key), c.to);
  }
}

TEST_F(Combos, AColourPopUpOpensAtItsValueAndTheKeysChooseInTheGrid) {
  ASSERT_EQ(Send(colours, CB_SETCURSEL, 5), 5);
  ASSERT_NE(Open(), 0);
  PaletteRecord* r = PaletteRecordOf(colours);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->value, 5);
  EXPECT_EQ(r->highlighted, 21) << "the palette colours follow the 16 line colours";
  EXPECT_EQ(r->gridMode, 1);
  OpenGrid(colours);
  ASSERT_EQ(r->gridShown, 1);
  EXPECT_EQ(r->highlightVisible, 1);
  EXPECT_TRUE(MatchesGolden(ListOf(colours), "palette_colours"));
  EXPECT_EQ(Send(colours, kDlgKey, 0, kKeyEndCode), 1);
  EXPECT_EQ(r->highlighted, 271);
  EXPECT_EQ(r->value, 255);
  EXPECT_EQ(Send(colours, CB_GETCURSEL), 255) << "the value is stored as the combo's";
  EXPECT_NE(colours->flags & kDlgFlagFreeData, 0);
  r->highlighted = 31;
  Send(colours, kDlgKey, 0, kKeyRight);
  EXPECT_EQ(r->highlighted, 16);
  EXPECT_EQ(r->value, 0);
  EXPECT_EQ(Send(colours, kDlgKey, 0, 'q'), 0) << "not a grid key";
  // While the grid is shown the pop-up does not become current.
  EXPECT_EQ(Send(colours, kDlgBecameCurrent), 0);
  // Hiding the list ends the grid.
  SendMessage(colours->window, CB_SHOWDROPDOWN, 0, 0);
  Pump();
  EXPECT_EQ(r->gridShown, 0);
  // A dialog closed while a grid is open takes the grid down with it; the
  // next dialog's grid opens again.
  OpenGrid(colours);
  ASSERT_EQ(r->gridShown, 1);
  DestroyWindow(window);
  window = 0;
  Send(colours, kDlgForgetWindow);
  ASSERT_NE(Open(), 0);
  r = OpenGrid(colours);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->gridShown, 1);
}

TEST_F(Combos, APressInTheGridChoosesAndBelowThePaletteNothing) {
  Send(colours, CB_SETCURSEL, 5);
  ASSERT_NE(Open(), 0);
  PaletteRecord* r = OpenGrid(colours);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->gridShown, 1);
  const HWND grid = ListOf(colours);
  const PaletteLayout& l = r->layout;
  const int stepX = l.border + l.cellWidth, stepY = l.border + l.cellHeight;
  // Row 2 (palette colours 16-31), column 3: cell 35, palette colour 19.
  const LPARAM at = MAKELPARAM(3 * stepX + 1, 2 * stepY + 1);
  DlgMouseLatch(1);
  SendMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(r->highlighted, 35);
  EXPECT_EQ(r->value, 19);
  EXPECT_EQ(r->tracking, 1);
  // Moving below the last palette row (into the label's row) changes nothing.
  SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3 * stepX + 1, 17 * stepY + 2));
  EXPECT_EQ(r->highlighted, 35);
  EXPECT_EQ(r->value, 19);
  SendMessage(grid, WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(SendMessage(colours->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "the release closes the grid";
  EXPECT_EQ(Send(colours, CB_GETCURSEL), 19);
}

TEST_F(Combos, NearTheScreensEdgesTheGridOpensUpwardsAndToTheLeft) {
  ASSERT_NE(Open(), 0);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  RECT d{};
  GetWindowRect(window, &d);
  MoveWindow(window, sw - (d.right - d.left), sh - (d.bottom - d.top), d.right - d.left, d.bottom - d.top, TRUE);
  // The pop-up's own right edge a pixel inside the screen's.
  RECT face{};
  GetWindowRect(colours->window, &face);
  GetWindowRect(window, &d);
  MoveWindow(window, d.left + sw - 1 - face.right, d.top, d.right - d.left, d.bottom - d.top, TRUE);
  Pump();
  PaletteRecord* r = OpenGrid(colours);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->gridShown, 1);
  RECT combo{}, grid{};
  GetWindowRect(colours->window, &combo);
  GetWindowRect(ListOf(colours), &grid);
  EXPECT_EQ(grid.bottom, combo.top) << "opened upwards";
  EXPECT_EQ(grid.right, combo.right) << "aligned to the combo's right edge";
  EXPECT_LE(grid.right, sw);
}

TEST_F(Combos, TheTextOfThePopUpIsItsValuePlusOne) {
  char text[16] = "x";
  EXPECT_EQ(Send(colours, kDlgGetText, 0, reinterpret_cast<LPARAM>(text)), -1);
  EXPECT_STREQ(text, "");
  Send(colours, CB_SETCURSEL, 0);
  ASSERT_NE(Open(), 0);
  EXPECT_EQ(Send(colours, kDlgGetText, 0, reinterpret_cast<LPARAM>(text)), 1);
  EXPECT_STREQ(text, "1");
}

TEST_F(Combos, ANewPatternForegroundRepaintsTheOpenGrid) {
  Send(colours, CB_SETCURSEL, 4);
  Send(patterns, CB_SETCURSEL, 2);
  ASSERT_NE(Open(), 0);
  PaletteRecord* r = OpenGrid(patterns);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->gridShown, 1);
  EXPECT_EQ(r->layout.foreground, 255);
  EXPECT_EQ(Send(patterns, kComboPartnerNote, 1), 0);
  EXPECT_EQ(r->layout.foreground, 4) << "the foreground is the colour pop-up's value";
  Send(colours, CB_SETCURSEL, 9);
  Send(patterns, kComboPartnerNote, 0);
  EXPECT_EQ(r->layout.background, 9);
  UpdateWindow(ListOf(patterns));
  EXPECT_TRUE(MatchesGolden(ListOf(patterns), "palette_patterns"));
  // Forgetting the window takes the colours back to 0.
  SendMessage(patterns->window, CB_SHOWDROPDOWN, 0, 0);
  Pump();
  Send(patterns, kDlgForgetWindow);
  EXPECT_EQ(r->layout.foreground, 0);
  EXPECT_EQ(r->layout.background, 0);
}

}  // namespace
