// The buttons attached to a dialog's fields (dialog 2550): the spin
// button's halves step the number once and then repeat, first after
// 300 ms and then every 100 ms, by the test clock; the list button opens
// the partner list at the field's text and swaps its faces, and a click in
// the list puts its item in the field and closes it; the field's own
// messages show, hide, enable and disable the buttons and name the partner.
#include <win/dos.h>

#include <cstring>
#include <string>

#include "editline.h"
#include "gim_fixture.h"
#include "gimlist.h"
#include "odpbutton.h"

namespace {

constexpr uint16_t kSpinField = 61, kListField = 62, kList = 63, kRangeField = 64;
constexpr uint16_t kListButton = 292;
constexpr DWORD kStart = 500000;

class Attached : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    dialog = Block(2550);
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    ASSERT_NE(header, nullptr);
    header->instance = static_cast<uint16_t>(Module());
    spin = Control(dialog, kSpinField);
    field = Control(dialog, kListField);
    list = Control(dialog, kList);
    range = Control(dialog, kRangeField);
    ASSERT_TRUE(spin && field && list && range);
    for (DlgControl* c : All()) ASSERT_EQ(Send(c, kDlgPrepare), 0);
  }
  void TearDown() override {
    WinLayerTestRealClock();
    if (window != 0 && IsWindow(window)) DestroyWindow(window);
    for (DlgControl* c : All()) Send(c, kDlgFreeData);
    GimTest::TearDown();
  }
  std::vector<DlgControl*> All() const { return {spin, field, list, range}; }
  int32_t Send(DlgControl* c, uint16_t m, uint16_t w = 0, LPARAM l = 0) {
    return DlgSend(c, window, m, 0, w, l);
  }
  void SetText(DlgControl* c, const char* text) { Send(c, kEditSetText, 0, reinterpret_cast<LPARAM>(text)); }
  std::string Text(DlgControl* c) {
    char text[600] = {};
    Send(c, kEditGetText, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  HWND Open() {
    window = CreateDialogParam(Module(), MAKEINTRESOURCE(2550), TestOwner(), DlgDialogProc,
                               reinterpret_cast<LPARAM>(header));
    Pump();
    return window;
  }
  static void Mouse(HWND w, UINT message, int x, int y) {
    DlgMouseLatch(1);
    SendMessage(w, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  static int Width(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r.right - r.left;
  }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  DlgControl *spin = nullptr, *field = nullptr, *list = nullptr, *range = nullptr;
  HWND window = 0;
};

TEST_F(Attached, EachFieldGetsItsButtonsAtItsRightAndIsNarrowedForThem) {
  ASSERT_NE(Open(), 0);
  const HWND spinButton = GetDlgItem(window, kSpinField + 50);
  const HWND listButton = GetDlgItem(window, kListButton);
  const HWND rangeButton = GetDlgItem(window, kRangeField + 50);
  ASSERT_NE(spinButton, 0);
  ASSERT_NE(listButton, 0);
  ASSERT_NE(rangeButton, 0);
  struct Case {
    HWND button;
    uint16_t kind;
    uint32_t flags;
  } const cases[] = {{spinButton, 3, kODPSpin | kODPFramed}, {listButton, 4, kODPReports | kODPFramed}, {rangeButton, 2, kODPReports | kODPReportAs283}};
  for (const Case& c : cases) {
    const ODPButtonRecord* r = ODPButtonRecordOf(c.button);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->flags, c.flags);
    for (int i = 0; i < c.kind; ++i) EXPECT_NE(r->faces[i], 0) << "face " << i << " of kind " << c.kind;
    EXPECT_TRUE(IsWindowVisible(c.button));
  }
  // The field and its button fill the field's place in the template.
  RECT field{}, button{};
  GetWindowRect(spin->window, &field);
  GetWindowRect(spinButton, &button);
  EXPECT_GT(button.left, field.right);
  EXPECT_EQ(button.right - button.left, button.bottom - button.top) << "square";
  EXPECT_FALSE(IsWindowVisible(list->window)) << "the partner list waits for its button";

  // Hidden, the buttons give the field its width back; shown again, they
  // take it once more.
  const int narrowed = Width(spin->window);
  EXPECT_EQ(Send(spin, 2146, 0), 0);
  EXPECT_FALSE(IsWindowVisible(spinButton));
  EXPECT_GT(Width(spin->window), narrowed);
  EXPECT_EQ(Send(spin, 2146, 1), 0);
  EXPECT_TRUE(IsWindowVisible(spinButton));
  EXPECT_EQ(Width(spin->window), narrowed);
  // Disabling the field's buttons, and the field's window, disables them.
  EXPECT_EQ(Send(spin, 2139, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(spinButton));
  EnableWindow(spin->window, FALSE);
  EnableWindow(spin->window, TRUE);
  EXPECT_TRUE(IsWindowEnabled(spinButton));
  const std::string picture = std::string(VLX_TEST_TMP) + "/attached_buttons.png";
  EXPECT_TRUE(UserCaptureWindowPng(window, picture.c_str()));
}

TEST_F(Attached, TheHalvesOfASpinButtonSplitOnItsDiagonal) {
  ASSERT_NE(Open(), 0);
  const HWND button = GetDlgItem(window, kSpinField + 50);
  RECT c{};
  GetClientRect(button, &c);
  const int16_t w = c.right, h = c.bottom;
  struct Case {
    POINT at;
    int half;
  } const cases[] = {
      {{0, 0}, 1},
      {{int16_t(w - 1), 0}, 1},        // x + y just below the width: still Up
      {{int16_t(w - 1), 1}, 2},        // on the diagonal: Down
      {{int16_t(w - 1), int16_t(h - 1)}, 2},
      {{-1, 2}, 0},                    // outside
      {{2, h}, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(ODPButtonHitHalfOf(button, k.at), k.half) << k.at.x << "," << k.at.y;
  EXPECT_EQ(ODPButtonHitHalf(button, POINT{3, 3}, 4), 2) << "the diagonal given";
}

// The window system's timer wakes the button and the tick count says
// whether a step is due: the test clock stands still but where the test
// moves it, and each timer message is delivered as the loop would.
TEST_F(Attached, HoldingASpinHalfStepsOnceThenRepeatsEvery100MsAfter300) {
  ASSERT_NE(Open(), 0);
  const HWND button = GetDlgItem(window, kSpinField + 50);
  const ODPButtonRecord* r = ODPButtonRecordOf(button);
  ASSERT_NE(r, nullptr);
  auto at = [&](DWORD ms) {
    WinLayerTestSetTicks(kStart + ms, 0);
    SendMessage(button, WM_TIMER, kODPSpinTimer, 0);
  };
  SetText(spin, "2");
  WinLayerTestSetTicks(kStart, 0);
  Mouse(button, WM_LBUTTONDOWN, 1, 1);   // the upper half: Up
  EXPECT_EQ(Text(spin), "4") << "one step at once";
  EXPECT_EQ(r->half, 1);
  EXPECT_EQ(r->repeating, 1);
  EXPECT_EQ(GetCapture(), button);
  struct Step {
    DWORD ms;
    const char* text;
  } const steps[] = {
      {150, "4"}, {299, "4"},   // nothing before 300 ms
      {300, "6"},               // the first repeat
      {350, "6"}, {399, "6"},   // then every 100 ms
      {400, "8"}, {500, "10"},
      {600, "10"},              // the maximum holds
  };
  for (const Step& s : steps) {
    at(s.ms);
    EXPECT_EQ(Text(spin), s.text) << s.ms << " ms";
  }
  Mouse(button, WM_LBUTTONUP, 1, 1);
  EXPECT_EQ(r->repeating, 0);
  EXPECT_EQ(r->half, 0);
  EXPECT_NE(GetCapture(), button);
  at(1000);
  EXPECT_EQ(Text(spin), "10") << "released: no more steps";

  RECT c{};
  GetClientRect(button, &c);
  WinLayerTestSetTicks(kStart + 2000, 0);
  Mouse(button, WM_LBUTTONDOWN, c.right - 1, c.bottom - 1);   // the lower half: Down
  EXPECT_EQ(Text(spin), "8");
  at(2299);
  EXPECT_EQ(Text(spin), "8") << "a new hold waits 300 ms again";
  // Moved off the button, the half is let go and the repeat steps nothing.
  SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.right + 20, c.bottom + 20));
  EXPECT_EQ(r->half, 0);
  at(2300);
  EXPECT_EQ(Text(spin), "8");
  SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.right - 1, c.bottom - 1));
  at(2400);
  EXPECT_EQ(Text(spin), "6") << "back on its half it steps again";
  Mouse(button, WM_LBUTTONUP, c.right - 1, c.bottom - 1);
}

TEST_F(Attached, TheListButtonOpensThePartnerListAtTheFieldsText) {
  for (const char* t : {"8", "10", "12"}) ASSERT_GE(Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t)), 0);
  ASSERT_NE(Open(), 0);
  const HWND button = GetDlgItem(window, kListButton);
  DlgControl* partner = nullptr;
  EXPECT_EQ(Send(field, 2137, 0, reinterpret_cast<LPARAM>(&partner)), 0);
  EXPECT_EQ(partner, list);
  EXPECT_EQ(Send(spin, 2137, 0, reinterpret_cast<LPARAM>(&partner)), -10) << "a field without a partner";
  EXPECT_EQ(Send(spin, 2141), -10);

  SetText(field, "10");
  uint16_t closed = 0;
  EXPECT_EQ(SendMessage(button, 2072, 0, reinterpret_cast<LPARAM>(&closed)), 1);
  EXPECT_EQ(closed, 1);
  Mouse(button, WM_LBUTTONDOWN, 2, 2);
  Mouse(button, WM_LBUTTONUP, 2, 2);
  Pump();
  EXPECT_TRUE(IsWindowVisible(list->window)) << "the button opened the list";
  EXPECT_EQ(Send(list, LB_GETCURSEL), 1) << "at the field's text";
  EXPECT_EQ(SendMessage(button, 2072, 0, reinterpret_cast<LPARAM>(&closed)), 1);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(ODPButtonRecordOf(button)->secondFaces, 1) << "the open faces";
  const std::string picture = std::string(VLX_TEST_TMP) + "/attached_list_open.png";
  EXPECT_TRUE(UserCaptureWindowPng(window, picture.c_str()));

  // A click on an item puts it in the field and closes the list.
  RECT r{};
  ASSERT_NE(SendMessage(list->window, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), -1);
  Mouse(list->window, WM_LBUTTONDOWN, r.left + 4, (r.top + r.bottom) / 2);
  Mouse(list->window, WM_LBUTTONUP, r.left + 4, (r.top + r.bottom) / 2);
  Pump();
  EXPECT_EQ(Text(field), "12");
  EXPECT_FALSE(IsWindowVisible(list->window));
  EXPECT_EQ(ODPButtonRecordOf(button)->secondFaces, 0) << "the closed faces again";

  // A text the list does not hold leaves it without a current item; the
  // button closes what it opened.
  SetText(field, "9");
  EXPECT_EQ(Send(field, 2169), 0);
  EXPECT_EQ(Send(list, LB_GETCURSEL), -1);
  EXPECT_EQ(Send(field, 2108, kListButton), 0);
  EXPECT_TRUE(IsWindowVisible(list->window));
  EXPECT_EQ(Send(field, 2108, kListButton), 0);
  EXPECT_FALSE(IsWindowVisible(list->window));
  EXPECT_EQ(ODPButtonRecordOf(button)->secondFaces, 0);

  // The dialog's focus moving on to the list keeps it open; to any other
  // control it closes the list.
  struct Move {
    DlgControl* to;
    bool open;
  } const moves[] = {{list, true}, {spin, false}};
  for (const Move& m : moves) {
    EXPECT_EQ(Send(field, 2108, kListButton), 0);
    ASSERT_TRUE(IsWindowVisible(list->window));
    Send(field, kDlgNotify, 12, reinterpret_cast<LPARAM>(m.to));
    EXPECT_EQ(IsWindowVisible(list->window) != 0, m.open) << m.to->id;
    EXPECT_EQ(ODPButtonRecordOf(button)->secondFaces, m.open ? 1 : 0) << m.to->id;
    if (m.open) Send(field, 2108, kListButton);
  }
  // A field hidden hides its buttons with it.
  ShowWindow(field->window, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(button));
  ShowWindow(field->window, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(button));
}

}  // namespace
