// The status-bar library: built as the program builds its bar, items found
// by consecutive handles, the callbacks called in order for injected
// clicks and keys, the list's filter, and the bar's picture.
#include <family/zkvsb03.h>

#include <cstring>
#include <string>
#include <vector>

#include "testkit.h"

namespace {

// Runs the status-bar library through its exported entries and compares what it reports and draws
// with what is expected. The fixture loads the module, fetches the entries by ordinal and prepares
// a frame window and the callback record; Build() then makes a bar of five items and keeps their
// handles and widths. The callbacks answer from g_content, g_mail and g_refuse and write a line to
// this log for clicks, list questions and filter calls. A test clears the log, injects mouse or
// key input at points worked out from the widths, pumps messages and compares the log.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// What OnText answers for one item handle. With keep set, text is never handed over.
struct Content {
  DWORD handle = 0;
  std::string text;
  bool keep = false;
};
std::vector<Content> g_content;
HBITMAP g_mail = 0;
bool g_refuse = false;
const char* const kFormats[] = {"General", "Fixed", "Percent", "Currency"};

// The item's number within its bar: a handle with low word 2052 gives 2052 % 1024 = 4, logged as
// "4". This keeps the expected logs independent of which block of 1024 the bar was given.
std::string H(DWORD item) { return std::to_string(LOWORD(item) % 1024); }

DWORD OnText(DWORD item, char* buf, DWORD) {
  for (Content& c : g_content)
    if (c.handle == item) {
      // Answers before buf is touched, so the bar has to go on with the text it already holds.
      if (c.keep) return kSbKeepText;
      // strncpy fills the rest with zeros, so a short text is terminated; the buffer's last byte
      // is not written here.
      std::strncpy(buf, c.text.c_str(), kSbTextBuffer - 1);
      return 0;
    }
  return 0;
}
DWORD OnBitmap(DWORD, DWORD) { return g_mail; }
DWORD OnClick(DWORD item, DWORD) {
  Log().push_back("click " + H(item));
  return 0;
}
DWORD OnClick2(DWORD item, DWORD) {
  Log().push_back("click2 " + H(item));
  return 0;
}
DWORD OnQuery(DWORD item, int16_t* current, DWORD) {
  Log().push_back("query " + H(item));
  *current = 1;
  // Four entries with entry 1 current, which is why the expected logs show OnEntry asked for 0 to
  // 3.
  return 4;
}
DWORD OnEntry(DWORD item, WORD index, char* buf, DWORD) {
  Log().push_back("entry " + H(item) + " " + std::to_string(index));
  std::strncpy(buf, kFormats[index % 4], kSbTextBuffer - 1);
  return 1;
}
DWORD OnChoice(DWORD item, int16_t index, const char* text, DWORD) {
  Log().push_back("choice " + H(item) + " " + std::to_string(index) + " " + text);
  return 1;
}
LRESULT OnFilter(int16_t code, HWND, WPARAM, LPARAM) {
  Log().push_back("filter");
  // Logged before the answer is chosen, so refused messages are counted in the log too.
  return g_refuse ? kSbFilterRefuse : code;
}

HBITMAP MailBitmap() {
  HDC screen = GetDC(0);
  // Made from the screen's DC, since a fresh memory DC holds a monochrome bitmap and one
  // compatible with it would lose the yellow.
  HBITMAP b = CreateCompatibleBitmap(screen, 16, 12);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, b);
  RECT all{0, 0, 16, 12};
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  FillRect(dc, &all, yellow);
  DeleteObject(yellow);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 8, 6);
  LineTo(dc, 16, 0);
  // Without the null brush, Rectangle would fill the inside and wipe out the yellow and the two
  // flap lines.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, 16, 12);
  SelectObject(dc, oldBrush);
  // The bitmap must be out of this DC before it is handed on, because a bitmap can be selected
  // into only one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  return b;
}

class StatusBar : public ::testing::Test {
 protected:
  void SetUp() override {
    module = FamilyLoad("ZKVSB03.DLL", "Status Bar", "Program Path");
    // Handles up to 32 are error codes of the load, not modules.
    ASSERT_GT(module, 32);
    auto at = [this](WORD o) { return GetProcAddress(module, MAKEINTRESOURCE(o)); };
    create = reinterpret_cast<SbCreateFn>(at(kSbOrdCreate));
    place = reinterpret_cast<SbPlaceFn>(at(kSbOrdPlace));
    show = reinterpret_cast<SbBarFn>(at(kSbOrdShow));
    destroy = reinterpret_cast<SbBarFn>(at(kSbOrdDestroy));
    layout = reinterpret_cast<SbBarFn>(at(kSbOrdLayout));
    textWidth = reinterpret_cast<SbTextWidthFn>(at(kSbOrdTextWidth));
    height = reinterpret_cast<SbHeightFn>(at(kSbOrdHeight));
    add = reinterpret_cast<SbItemAddFn>(at(kSbOrdItemAdd));
    redraw = reinterpret_cast<SbItemRedrawFn>(at(kSbOrdItemRedraw));
    setText = reinterpret_cast<SbItemTextFn>(at(kSbOrdItemText));
    enable = reinterpret_cast<SbItemEnableFn>(at(kSbOrdItemEnable));
    setBitmap = reinterpret_cast<SbItemBitmapFn>(at(kSbOrdItemBitmap));
    ASSERT_TRUE(create && place && show && destroy && layout && textWidth && height && add && redraw && setText &&
                enable && setBitmap);
    frame = TestFrame(480, 200);
    // Filled by position, so the order must follow the members of StatusBarCallbacks.
    cb = {&OnText, &OnBitmap, &OnClick, &OnClick2, &OnQuery, &OnEntry, &OnChoice, &OnFilter, {}};
    g_mail = MailBitmap();
    // These globals outlive the fixture object; without the reset a refusing filter or old texts
    // would leak into the next test.
    g_refuse = false;
    Log().clear();
    g_content.clear();
  }
  void TearDown() override {
    // Runs even when SetUp failed an assertion, so both handles are checked. The bar goes first
    // because the code that destroys it lives in the module.
    if (bar != 0) destroy(bar);
    if (module > 32) FreeLibrary(module);
  }
  // The program's way: create, place at the bottom, add the items with
  // widths measured from sample texts, lay out, show, fetch every item.
  void Build() {
    bar = create(0, frame, sizeof(StatusBarCallbacks), &cb);
    ASSERT_NE(bar, 0u);
    WORD h = 0;
    height(&h, bar);
    ASSERT_GT(h, 10);
    RECT client;
    GetClientRect(frame, &client);
    h = static_cast<WORD>(h - 1);
    // Lets the bar hang over the client area by one pixel column at each side: with a client 300
    // wide it starts at -1 and is 302 wide.
    place(bar, -1, static_cast<int16_t>(client.bottom - h), static_cast<int16_t>(client.right + 2), h);
    struct Case {
      const char* sample;
      WORD style;
      const char* text;
    } cases[] = {{"POINT", 0, "READY"},
                 {"Currency", kSbStyleList, "General"},
                 {"", kSbStyleBitmap, ""},
                 {"Hidden", 0, "hidden"},
                 {"12/27/26 12:00 PM", 0, "12/27/26 4:10 PM"}};
    DWORD prev = 0;
    for (const Case& s : cases) {
      // The bitmap item has no sample text to measure; 18 leaves two pixels beyond the 16 of the
      // mail bitmap.
      WORD w = s.sample[0] != 0 ? textWidth(s.sample, bar) : 18;
      DWORD item = add(bar, 0, prev, w, s.style);
      ASSERT_NE(item, 0u);
      // items, widths and g_content grow together, so one index means the same item in all three;
      // CellCentre depends on it.
      items.push_back(item);
      widths.push_back(w);
      g_content.push_back({item, s.text, false});
      prev = item;
    }
    enable(items[3], 0);
    layout(bar);
    show(bar);
    for (DWORD item : items) redraw(item, 0);
    Pump();
  }
  HWND BarWindow() { return GetWindow(frame, GW_CHILD); }
  // Adds up the full cells before n, then half of cell n. For widths 40 and 50, cell 1 gives
  // kSbCellFirst + 40 + 2 * kSbCellPad + kSbCellGap + 25 + kSbCellPad, in the bar's coordinates,
  // then turned into screen coordinates.
  POINT CellCentre(size_t n) {
    int x = kSbCellFirst;
    for (size_t i = 0; i < n; ++i) x += widths[i] + 2 * kSbCellPad + kSbCellGap;
    RECT r;
    GetClientRect(BarWindow(), &r);
    POINT p{static_cast<int16_t>(x + widths[n] / 2 + kSbCellPad), static_cast<int16_t>(r.bottom / 2)};
    ClientToScreen(BarWindow(), &p);
    return p;
  }
  // Moves to the point before pressing. Any press other than the left one is released as the right
  // button.
  void Click(POINT p, UINT down = WM_LBUTTONDOWN) {
    UserInjectMouse(p.x, p.y, WM_MOUSEMOVE);
    UserInjectMouse(p.x, p.y, down);
    UserInjectMouse(p.x, p.y, down == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP);
  }
  void Key(BYTE vk) {
    UserInjectKey(vk, TRUE);
    UserInjectKey(vk, FALSE);
  }
  POINT FramePoint(int x, int y) {
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClientToScreen(frame, &p);
    return p;
  }
  HINSTANCE module = 0;
  SbCreateFn create;
  SbPlaceFn place;
  SbBarFn show, destroy, layout;
  SbTextWidthFn textWidth;
  SbHeightFn height;
  SbItemAddFn add;
  SbItemRedrawFn redraw;
  SbItemTextFn setText;
  SbItemEnableFn enable;
  SbItemBitmapFn setBitmap;
  StatusBarCallbacks cb{};
  HWND frame = 0;
  DWORD bar = 0;
  std::vector<DWORD> items;
  std::vector<WORD> widths;
};

TEST_F(StatusBar, ItemsHaveConsecutiveHandlesWithAZeroHighWord) {
  Build();
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(HIWORD(items[i]), 0);
    EXPECT_EQ(LOWORD(items[i]) - LOWORD(items[0]), i);
  }
  // An item placed after the first still takes the next number.
  DWORD inserted = add(bar, 0, items[0], 20, 0);
  // Five items hold numbers 0 to 4, so the new one must be 5 although it stands second in the bar.
  EXPECT_EQ(LOWORD(inserted) - LOWORD(items[0]), items.size());
  EXPECT_EQ(add(bar, 0, 0x7777, 20, 0), 0u) << "after an item that does not exist";
  EXPECT_EQ(add(0x1234, 0, 0, 20, 0), 0u) << "no such bar";
  // A second bar numbers its own items.
  DWORD other = create(0, frame, sizeof cb, &cb);
  ASSERT_NE(other, 0u);
  DWORD first = add(other, 0, 0, 10, 0);
  EXPECT_EQ(HIWORD(first), 0);
  // Each bar's items lie in a block of 1024 numbers of their own, which H() relies on.
  EXPECT_NE(LOWORD(first) / 1024, LOWORD(items[0]) / 1024);
  // TearDown destroys only the fixture's own bar.
  destroy(other);
}

TEST_F(StatusBar, CreateRefusesARecordOfAnotherSizeOrNoFrame) {
  EXPECT_EQ(create(0, frame, 64, &cb), 0u);
  EXPECT_EQ(create(0, frame, 72, nullptr), 0u);
  EXPECT_EQ(create(0, 0x7FFF, 72, &cb), 0u);
}

TEST_F(StatusBar, InjectedClicksCallTheCallbacksInOrder) {
  Build();
  Log().clear();
  Click(CellCentre(4));
  Click(CellCentre(4), WM_RBUTTONDOWN);
  Click(CellCentre(3));   // disabled: nothing
  Click(CellCentre(1));   // the list: opens at entry 1
  Key(VK_DOWN);
  Key(VK_RETURN);
  Pump();
  // The list opens on entry 1, Down moves to 2 and Return takes it: kFormats[2] is "Percent".
  std::vector<std::string> want = {"click 4", "click2 4", "query 1", "entry 1 0", "entry 1 1", "entry 1 2",
                                   "entry 1 3", "filter", "choice 1 2 Percent"};
  EXPECT_EQ(Log(), want);
}

TEST_F(StatusBar, AClickOutsideTheListClosesItUnlessTheFilterRefusesIt) {
  Build();
  Log().clear();
  Click(CellCentre(1));
  Click(FramePoint(20, 20));
  Pump();
  // The filter sees the button's release, the move out and the press.
  std::vector<std::string> want = {"query 1", "entry 1 0", "entry 1 1", "entry 1 2", "entry 1 3",
                                   "filter",  "filter",    "filter",    "choice 1 -1 "};
  EXPECT_EQ(Log(), want);
  Log().clear();
  // Same click again, now refused: the log must show one more filter call before the closing
  // choice, and still only one choice.
  g_refuse = true;
  Click(CellCentre(1));
  Click(FramePoint(20, 20));
  Key(VK_END);
  Key(VK_ESCAPE);
  Pump();
  want = {"query 1", "entry 1 0", "entry 1 1", "entry 1 2", "entry 1 3", "filter", "filter", "filter", "filter",
          "choice 1 -1 "};
  EXPECT_EQ(Log(), want);
}

TEST_F(StatusBar, FiveItemBarPicture) {
  Build();
  // The caller keeps the date: its next fetch answers "keep".
  g_content[4].keep = true;
  // Must not show up in the picture; if the bar ignored the "keep" answer, this would replace the
  // date.
  g_content[4].text = "changed";
  redraw(items[4], 0);
  setText(items[0], "POINT", 0);
  Pump();
  EXPECT_TRUE(WindowMatchesGolden(frame, "status_bar"));
}

}  // namespace
