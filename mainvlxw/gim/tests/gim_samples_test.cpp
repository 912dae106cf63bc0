// The static class on its own: both window classes registered once, the
// text kept in the dialog heap and answered by 13 and 14, the mnemonic
// markers taken out of greyed texts, the heavier of two border lines, and
// border styles the line painter does not know.
#include <win/gdi.h>
#include <win/user.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
#include "devops.h"
#include "error.h"
#include "gim_fixture.h"
#include "gimstatic.h"
#include "mbcs.h"

namespace {

class Samples : public GimTest {};

// The class procedure is called directly, not through DlgSend, so a bare zeroed DlgControl with no
// block, header or window is enough. Both word parameters go in as 0, so this suits messages that
// carry their argument in lParam.
int32_t Send(DlgControl* c, uint16_t message, LPARAM lParam = 0) {
  return DlgStaticClassProc(c, 0, message, 0, 0, lParam);
}

}  // namespace

TEST_F(Samples, MnemonicMarkersAreTakenOutOfTheText) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // A lone marker is dropped, and a pair leaves one ampersand. In "A&&&B" the first two give "&"
  // and the third, standing before B, is dropped, so "A&B" remains. A marker at the very end has
  // nothing to mark and is dropped too.
  const Case cases[] = {
      {"&Format:", "Format:"}, {"Save && Quit", "Save & Quit"}, {"A&&&B", "A&B"},
      {"ends &", "ends "},     {"", ""},                        {"plain", "plain"},
  };
  for (const Case& c : cases) {
    char out[32] = "";
    const int n = MnemonicStrip(c.text, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.text;
    EXPECT_EQ(n, int(std::strlen(c.shown))) << c.text;
  }
  // Four bytes hold three characters and the terminator. The answer is the count of characters
  // written, 3, not the 7 that "Options" would need.
  char small[4] = "";
  EXPECT_EQ(MnemonicStrip("&Options", small, sizeof small), 3);
  EXPECT_STREQ(small, "Opt") << "cut to the buffer";
}

TEST_F(Samples, BothWindowClassesAreRegisteredOnceAndGoneAfterTheClassExit) {
  // Class start and class exit concern no single control, so the control is null and the module
  // handle travels in the word parameter.
  ASSERT_EQ(DlgStaticClassProc(nullptr, 0, kDlgClassInit, 0, static_cast<uint16_t>(Module()), 0), 0);
  EXPECT_EQ(StaticClassRegistered(), 1);
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(Module(), kGimstaticClass, &wc));
  EXPECT_TRUE(GetClassInfo(Module(), kGimWysbygiClass, &wc));
  EXPECT_EQ(StaticClassRegister(Module()), 0) << "a second start changes nothing";
  const HWND w = CreateWindow(kGimstaticClass, "Text", WS_CHILD, 0, 0, 40, 10, TestOwner(), 0, Module(), nullptr);
  ASSERT_NE(w, 0);
  EXPECT_EQ(StaticElementOf(w), nullptr) << "no control attached yet";
  // A stock static control answers HTTRANSPARENT here, which passes the mouse on to the window
  // beneath. This class has to answer HTCLIENT to get clicks of its own.
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, 0), HTCLIENT) << "the window takes the mouse";
  // The window goes before the class exit because Windows refuses to unregister a class while a
  // window of it still exists.
  DestroyWindow(w);
  DlgStaticClassProc(nullptr, 0, kDlgClassExit, 0, static_cast<uint16_t>(Module()), 0);
  EXPECT_EQ(StaticClassRegistered(), 0);
  EXPECT_FALSE(GetClassInfo(Module(), kGimstaticClass, &wc));
}

TEST_F(Samples, TheTextIsKeptInTheDialogHeapAndAnsweredByLengthAndCopy) {
  DlgControl c{};
  c.classNumber = kClassStatic;
  // Blocks are counted against this starting value, so whatever the fixture already holds does not
  // matter.
  const int live = DlgBlockLive();
  EXPECT_EQ(Send(&c, kStaticTextLength), 0) << "no text yet";
  // The buffer starts non-empty, so the empty string below proves that a terminator is written
  // even when the control has no text.
  char out[64] = "x";
  EXPECT_EQ(Send(&c, kStaticGetText, reinterpret_cast<LPARAM>(out)), 0);
  EXPECT_STREQ(out, "");
  ASSERT_EQ(Send(&c, kStaticSetText, reinterpret_cast<LPARAM>("&Decimal places:")), 0);
  // The marker is stored and counted: one for "&" and 15 for "Decimal places:". It is taken out
  // for display, not when the text is set.
  EXPECT_EQ(Send(&c, kStaticTextLength), 16);
  EXPECT_EQ(Send(&c, kDlgGetText, reinterpret_cast<LPARAM>(out)), 16);
  EXPECT_STREQ(out, "&Decimal places:");
  ASSERT_EQ(Send(&c, kStaticSetText, reinterpret_cast<LPARAM>("Sample")), 0);
  EXPECT_EQ(DlgBlockLive(), live + 1) << "the old copy was freed";
  SCOPED_TRACE("a value record's text is taken and its length given back");
  char program[16] = "";
  TextAnsiToMbcs("Caf\xE9", program, sizeof program);
  DlgValueBlock record{nullptr, 0, program, 0};
  ASSERT_EQ(Send(&c, kStaticSetFromRecord, reinterpret_cast<LPARAM>(&record)), 0);
  // The length given back includes the terminator, unlike the lengths answered by the text
  // messages.
  EXPECT_EQ(int(record.length), int(std::strlen(program)) + 1);
  // The record's text came in the program's character set and is converted back on the way out, so
  // the four characters of the Windows text are counted here, whatever its length in the record.
  EXPECT_EQ(Send(&c, kStaticCopyText, reinterpret_cast<LPARAM>(out)), 4);
  EXPECT_STREQ(out, "Caf\xE9") << "in the Windows character set";
  SCOPED_TRACE("another control's text is copied");
  DlgControl other{};
  other.classNumber = kClassStatic;
  ASSERT_EQ(Send(&other, kStaticSetText, reinterpret_cast<LPARAM>("Other")), 0);
  ASSERT_EQ(Send(&c, kStaticCopyFrom, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(Send(&c, kStaticGetText, reinterpret_cast<LPARAM>(out)), 5);
  EXPECT_STREQ(out, "Other");
  SCOPED_TRACE("freeing the control's data frees its text");
  // Both controls own a separate copy of "Other", so both must be freed before the count returns
  // to its start. The length of 0 afterwards shows that a freed control can still be asked and no
  // longer refers to its old text.
  Send(&c, kDlgFreeData);
  Send(&other, kDlgFreeData);
  EXPECT_EQ(DlgBlockLive(), live);
  EXPECT_EQ(Send(&c, kStaticTextLength), 0);
}

TEST_F(Samples, TheHeavierLineWinsByStyleThenByColour) {
  struct Case {
    SidePair a, b, heavier;
  };
  // Rank does not follow the style number: 2 beats 3, and 1 beats 4. Colour is compared when the
  // styles are equal, and the two rows with colours 0 and 4 swap sides to show that the winner
  // does not depend on the argument order.
  const Case cases[] = {
      {{1, 0}, {2, 0}, {2, 0}},   // double over single
      {{3, 0}, {2, 0}, {2, 0}},   // double over thick
      {{4, 0}, {1, 0}, {1, 0}},   // a single line over a dotted brush
      {{1, 4}, {1, 0}, {1, 0}},   // equal styles: colour 0 (priority 32) wins
      {{1, 0}, {1, 4}, {1, 0}},
      {{1, 1}, {1, 1}, {1, 1}},   // equal: the first
      {{0, 0}, {5, 3}, {5, 3}},   // no line loses to any
  };
  for (const Case& c : cases) {
    const SidePair h = SidePairHeavier(c.a, c.b);
    EXPECT_EQ(int(h.style), int(c.heavier.style)) << int(c.a.style) << "/" << int(c.b.style);
    EXPECT_EQ(int(h.colour), int(c.heavier.colour)) << int(c.a.colour) << "/" << int(c.b.colour);
  }
}

TEST_F(Samples, AnUnknownBorderStyleDrawsNothingAndSetsMessage9469) {
  const HDC dc = GetDC(TestOwner());
  ASSERT_NE(dc, 0);
  const RECT r{0, 0, 40, 10};
  // Styles 1 to 8 are the known range. The flag made from style & 1 alternates, so both of its
  // values are passed without a second loop.
  for (int style = 1; style <= 8; ++style) {
    ClearError();
    EXPECT_EQ(LineStyleDraw(dc, &r, style, RGB(0, 0, 0), RGB(255, 255, 255), style & 1, 1), 0) << style;
    EXPECT_EQ(int(ErrorRecord()->message), 0) << style;
  }
  // 0 lies just below the known range, 9 just above it and 200 far outside. The error record is
  // shared and keeps its message, so it is cleared before each call.
  for (int style : {0, 9, 200}) {
    ClearError();
    EXPECT_EQ(LineStyleDraw(dc, &r, style, RGB(0, 0, 0), RGB(255, 255, 255), 0, 1), -500) << style;
    EXPECT_EQ(int(ErrorRecord()->message), 9469) << style;
  }
  ClearError();
  ReleaseDC(TestOwner(), dc);
}

namespace {

// An owner-drawn list shown on the desktop and an item of it to draw.
struct ItemTarget {
  HWND list = 0;
  HDC dc = 0;
  DRAWITEMSTRUCT item{};
  DlgControl control{};
  ItemTarget(uint8_t kind, DWORD value) {
    // The list must be visible because the tests read pixels back from its DC, and GetPixel fails
    // on a point outside the visible region.
    list = CreateWindow("listbox", "", WS_POPUP | WS_VISIBLE | LBS_OWNERDRAWFIXED, 10, 10, 80, 60, TestOwner(), 0,
                        KernelProgramInstance(), nullptr);
    // An owner-drawn list without LBS_HASSTRINGS stores the lParam itself as the item's data, not
    // as a pointer to text. LB_GETITEMDATA can therefore show later whether drawing changed the
    // value.
    SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(value));
    dc = GetDC(list);
    // The sample kind sits in the top byte of styleA: kind 0x05 gives 0x05000000.
    control.styleA = static_cast<uint32_t>(kind) << 24;
    item.CtlType = ODT_LISTBOX;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 40, 16};
    item.itemData = value;
  }
  ~ItemTarget() {
    ReleaseDC(list, dc);
    DestroyWindow(list);
  }
  void Draw() { SampleItemMessage(&control, WM_DRAWITEM, &item); }
  COLORREF Middle() const { return GetPixel(dc, 20, 8); }
};

}  // namespace

TEST_F(Samples, ColourItemsShowTheirPaletteColourFramedBlack) {
  ItemTarget t(0x05, 4);
  t.Draw();
  EXPECT_EQ(t.Middle(), PaletteColorGet(4));
  EXPECT_EQ(GetPixel(t.dc, 1, 8), RGB(0, 0, 0)) << "the frame, one border inside the item";
  ItemTarget line(0x20, 2);
  line.Draw();
  EXPECT_EQ(line.Middle(), LineColorRgb(2)) << "line colours are the basic colours";
}

TEST_F(Samples, PatternZeroIsThePlainBackgroundInTheWorksheetAndNoneElsewhere) {
  // The frame record is shared by the whole program, so the main index is put back at the end. The
  // inner blocks destroy the first list before the second is created at the same place on the
  // screen.
  const int saved = FrameRec()->mainIndex;
  {
    FrameRec()->mainIndex = kMainWorksheet;
    ItemTarget t(0x10, 0);
    t.Draw();
    EXPECT_EQ(SendMessage(t.list, LB_GETITEMDATA, 0, 0), 2) << "the item's data becomes 2";
    EXPECT_EQ(t.Middle(), PaletteColorGet(0)) << "pattern 2: the background colour";
  }
  {
    FrameRec()->mainIndex = kMainChart;
    ItemTarget t(0x10, 0);
    t.Draw();
    EXPECT_EQ(SendMessage(t.list, LB_GETITEMDATA, 0, 0), 0) << "the item keeps its value";
    // A point near the corner is read because the text could cover the middle.
    EXPECT_EQ(GetPixel(t.dc, 3, 3), RGB(255, 255, 255)) << "the none text on white";
  }
  FrameRec()->mainIndex = saved;
}

TEST_F(Samples, AComboFaceWithItemsAndNoSelectionStaysEmpty) {
  ItemTarget t(0x05, 4);
  const HWND combo = CreateWindow("combobox", "", WS_POPUP | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10,
                                  80, 80, 60, TestOwner(), 0, Module(), nullptr);
  SendMessage(combo, CB_ADDSTRING, 0, 4);
  t.item.CtlType = ODT_COMBOBOX;
  // The item now names the combo box but keeps the list's DC, so the result is still read through
  // t. Whether anything is drawn depends on the items in the combo box, not on those in the list.
  t.item.hwndItem = combo;
  t.item.itemID = static_cast<UINT>(-1);
  const COLORREF before = t.Middle();
  SampleItemDraw(&t.control, &t.item, &t.item.rcItem);
  EXPECT_EQ(t.Middle(), before) << "nothing drawn";
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  SampleItemDraw(&t.control, &t.item, &t.item.rcItem);
  EXPECT_EQ(t.Middle(), PaletteColorGet(4)) << "without items the sample of item -1 shows";
  DestroyWindow(combo);
}

namespace {

// Dialog 2540: a disabled plain text, an orientation preview and a swatch.
class Statics : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    dialog = Block(2540);
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    ASSERT_NE(header, nullptr);
    header->instance = static_cast<uint16_t>(Module());
    for (uint16_t id : {51, 52, 53, 54, 55, 56, 57}) {
      DlgControl* c = Control(dialog, id);
      ASSERT_NE(c, nullptr) << id;
      // The control is noted before it is prepared, so TearDown frees its data even if the
      // preparation fails.
      all.push_back(c);
      ASSERT_EQ(DlgSend(c, 0, kDlgPrepare, 0, 0, 0), 0) << id;
    }
  }
  void TearDown() override {
    // The window goes first, since its messages can still reach the controls while their data is
    // being freed.
    if (window != 0 && IsWindow(window)) DestroyWindow(window);
    for (DlgControl* c : all) DlgSend(c, 0, kDlgFreeData, 0, 0, 0);
    GimTest::TearDown();
  }
  DlgControl* C(uint16_t id) { return Control(dialog, id); }
  // This Send hides the free function above. It goes through DlgSend, which picks the procedure by
  // the control's class, so it serves the lists as well as the statics.
  static int32_t Send(DlgControl* c, uint16_t m, uint16_t w = 0, LPARAM l = 0) { return DlgSend(c, 0, m, 0, w, l); }
  void Add(DlgControl* list, std::initializer_list<const char*> texts) {
    for (const char* t : texts) ASSERT_GE(Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t)), 0);
  }
  HWND Open() {
    window = CreateDialogParam(Module(), MAKEINTRESOURCE(2540), TestOwner(), DlgDialogProc,
                               reinterpret_cast<LPARAM>(header));
    // Pumping lets the first paint run before the test goes on; the swatch test relies on the
    // rectangle kept by that paint.
    Pump();
    return window;
  }
  // The message goes straight to the window, so a point outside it still arrives there without
  // mouse capture.
  void Mouse(HWND w, UINT message, int x, int y) { SendMessage(w, message, 0, MAKELPARAM(x, y)); }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  std::vector<DlgControl*> all;
  HWND window = 0;
};

}  // namespace

TEST_F(Statics, APlainTextDisabledIsPaintedGreyedAndItsPaintEnds) {
  ASSERT_NE(Open(), 0);
  DlgControl* text = C(51);
  ASSERT_NE(text->window, 0);
  EXPECT_EQ(StaticElementOf(text->window), text);
  EXPECT_EQ(SampleKindOf(text), 0) << "a plain static";
  Send(text, kDlgEnable, 0);
  EXPECT_NE(text->flags & kDlgFlagDisabled, 0);
  EXPECT_FALSE(IsWindowEnabled(text->window));
  // Invalidating leaves an update region and UpdateWindow sends WM_PAINT at once. A handler that
  // skipped BeginPaint and EndPaint would leave the region pending, and WM_PAINT would keep
  // coming.
  InvalidateRect(text->window, nullptr, TRUE);
  UpdateWindow(text->window);
  RECT pending{};
  EXPECT_FALSE(GetUpdateRect(text->window, &pending, FALSE)) << "the paint cycle ended";
  // The process number in the name keeps test runs going on at the same time from overwriting each
  // other's picture.
  const std::string picture = std::string(VLX_TEST_TMP) + "/grey_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(window, picture.c_str()));
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
  EXPECT_EQ(FarRefNear(static_cast<FarRef>(SendMessage(text->window, kStaticElementOf, 0, 0))), text);
}

TEST_F(Statics, TheOrientationPreviewFollowsItsListAndShowsOnlyTheBackgroundOtherwise) {
  DlgControl* list = C(53);
  Add(list, {"Portrait", "Landscape"});
  Send(list, LB_SETCURSEL, 0);
  ASSERT_NE(Open(), 0);
  DlgControl* preview = C(52);
  EXPECT_EQ(SampleKindOf(preview), kSampleOrientation);
  auto* r = static_cast<OrientSampleRecord*>(StaticRecordOf(preview->window));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(int(r->initialised), 1);
  EXPECT_EQ(int(r->selection), 0);
  Send(list, LB_SETCURSEL, 1);
  // The preview reads its list's selection again on this message, so the record moves from 0 to 1.
  EXPECT_EQ(Send(preview, kStaticLinkedChanged, 0), 0);
  EXPECT_EQ(int(r->selection), 1);
  const std::string picture = std::string(VLX_TEST_TMP) + "/statics_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(window, picture.c_str()));
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
  // The word parameter carries -1 as 65535; the record must hold it as a signed -1 again, not as a
  // large page number.
  Send(list, LB_SETCURSEL, static_cast<uint16_t>(-1));
  Send(preview, kStaticLinkedChanged, 0);
  EXPECT_EQ(int(r->selection), -1) << "no page shown";
}

TEST_F(Statics, ASwatchIsSelectedByAClickInsideAndTakesTheListsValues) {
  // Each literal is split after the escape because \x takes as many hex digits as follow. Unsplit,
  // the "d" of "double" would be read as part of the number, giving 0x2D and the text "ouble".
  Add(C(56), {"\x02" "double", "\x03" "thick"});
  Send(C(56), LB_SETCURSEL, 0);
  Add(C(57), {"black", "white", "red"});
  Send(C(57), LB_SETCURSEL, 2);
  ASSERT_NE(Open(), 0);
  DlgControl* swatch = C(54);
  const HWND w = swatch->window;
  auto* r = static_cast<SwatchRecord*>(StaticRecordOf(w));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(int(r->rectKnown), 1) << "the first paint keeps the rectangle";
  EXPECT_EQ(int(r->loaded), 1);
  EXPECT_EQ(int(r->selected), 0);
  SCOPED_TRACE("pressed and released outside: not selected, no highlight");
  Mouse(w, WM_LBUTTONDOWN, 4, 4);
  EXPECT_EQ(int(r->pressed), 1);
  EXPECT_EQ(int(r->highlighted), 1);
  // While the button is down the highlight follows the pointer, and x = 500 is outside. The
  // selection waits for the release, and the release point decides it.
  Mouse(w, WM_MOUSEMOVE, 500, 4);
  EXPECT_EQ(int(r->highlighted), 0);
  Mouse(w, WM_LBUTTONUP, 500, 4);
  EXPECT_EQ(int(r->selected), 0);
  EXPECT_EQ(int(r->highlighted), 0);
  SCOPED_TRACE("a click inside selects it with the lists' style and colour");
  Mouse(w, WM_LBUTTONDOWN, 4, 4);
  Mouse(w, WM_LBUTTONUP, 4, 4);
  EXPECT_EQ(int(r->selected), 1);
  EXPECT_EQ(int(r->style), 2) << "the first byte of the style list's entry";
  // Colour comes from the position in its list, where "red" is entry 2, while the style comes from
  // the first byte of the entry's text.
  EXPECT_EQ(r->colour, int32_t(LineColorRgb(2)));
  EXPECT_EQ(int(r->fromHolder), 0);
  SCOPED_TRACE("clicking the selected swatch does nothing");
  Mouse(w, WM_LBUTTONDOWN, 4, 4);
  EXPECT_EQ(int(r->pressed), 0);
  Mouse(w, WM_LBUTTONUP, 4, 4);
  EXPECT_EQ(int(r->selected), 1);
  SCOPED_TRACE("item 0 deselects it");
  // The word parameter means something different here than for the orientation preview: there 0
  // came with a refresh, while for a swatch 0 clears the selection.
  Send(swatch, kStaticLinkedChanged, 0);
  EXPECT_EQ(int(r->selected), 0);
  EXPECT_EQ(int(r->highlighted), 0);
}
