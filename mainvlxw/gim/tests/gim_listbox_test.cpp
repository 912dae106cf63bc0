// The item block and the list box (class 16): items kept in the block and
// mirrored into the "Gimlistbox" windows of dialog 2510, the current item
// moved by messages, keys and the mouse, the partner filled from it.
#include <win/dialogs.h>

#include <cstring>
#include <string>
#include <vector>

#include "error.h"
#include "gim_fixture.h"
#include "gimlist.h"
#include "itemblock.h"
#include "printer.h"
#include "command.h"

namespace {
// Holds the text of the latest help request. Nothing here empties it between requests, so a check
// has to follow the message that caused the request.
std::string g_helpAsked;
}  // namespace

// The faces as these tests see them: the first offers four sizes, others
// none.
int FontSizeList(const char* face, int16_t* out, int max) {
  // The size check comes before the copy because all four sizes are written at once. A caller with
  // room for three gets 0 and an untouched array, the same answer as for an unknown face.
  if (std::strcmp(face, "Tms Rmn") != 0 || max < 4) return 0;
  const int16_t sizes[] = {8, 10, 12, 14};
  std::memcpy(out, sizes, sizeof sizes);
  return 4;
}
uint16_t KeywordHelpTopic(const char* text, int count, int) {
  // The text is bounded by the count handed over, not by a terminator, so exactly the characters
  // the caller named are recorded.
  g_helpAsked.assign(text, static_cast<size_t>(count));
  return 0;
}

namespace {

// ------------------------------------------------------------ the item block

class Items : public GimTest {
 protected:
  // Runs after every test of the group, also after the out-of-memory test, where the pointer is
  // already null.
  void TearDown() override {
    ItemBlockReset(&block, false);
    GimTest::TearDown();
  }
  // Passes the address of the pointer, since an append may replace or drop the block; a copy of
  // the pointer kept from before must not be used afterwards. The ASSERT leaves only this helper
  // on failure, not the test that called it.
  void Add(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ASSERT_GE(ItemBlockAppend(&block, t, &count, true), 0) << t;
  }
  // Copies each text into its own string, so the result stays valid when a later insert, delete or
  // sort changes the block.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int i = 0; i < ItemBlockCount(block); ++i) out.emplace_back(ItemBlockTextOf(block, i));
    return out;
  }
  ItemBlock* block = nullptr;
  uint16_t count = 0;
};

TEST_F(Items, AppendInsertAndDeleteKeepTheOrder) {
  ASSERT_EQ(ItemBlockCreate(&block, 0, true), 0);
  Add({"alpha", "gamma"});
  EXPECT_EQ(ItemBlockInsert(&block, 1, "beta", &count, false), 1);
  EXPECT_EQ(ItemBlockInsert(&block, 3, "delta", &count, false), 3);   // at the count: appended
  EXPECT_EQ(ItemBlockInsert(&block, 5, "none", &count, false), -1);   // beyond: refused
  EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "beta", "gamma", "delta"}));
  EXPECT_EQ(count, 4);
  // The answer is the number of items left: four less one is 3. The remaining indexes move down,
  // so index 3, "delta" a moment ago, is out of range for the next call.
  EXPECT_EQ(ItemBlockDelete(block, 0), 3);
  EXPECT_EQ(ItemBlockDelete(block, 3), 0);   // out of range: nothing
  EXPECT_EQ(Texts(), (std::vector<std::string>{"beta", "gamma", "delta"}));
  // Item 0 is now "beta". It counts as new until ItemBlockShownAll clears the marks.
  EXPECT_EQ(ItemBlockIsNew(block, 0), 1);
  ItemBlockShownAll(block);
  EXPECT_EQ(ItemBlockIsNew(block, 0), 0);
}

TEST_F(Items, ALongTextGrowsTheAreaAndEarlierTextsStayReadable) {
  ASSERT_EQ(ItemBlockCreate(&block, 0, true), 0);
  Add({"first"});
  // The first short text already takes the smallest growth step, which gives the next check its
  // starting size.
  EXPECT_EQ(block->textSize, kItemTextGrowMin);
  const std::string longText(300, 'x');
  ASSERT_EQ(ItemBlockAppend(&block, longText.c_str(), &count, false), 1);
  // The long text needs 300 characters and a terminator, 301 bytes, and the area grows by at least
  // that on top of what it had.
  EXPECT_GE(block->textSize, kItemTextGrowMin + 301);
  // Forty more items after the first two make 42. The texts are fetched by index after the growth,
  // not through pointers taken before it.
  for (int i = 0; i < 40; ++i) ASSERT_GE(ItemBlockAppend(&block, "more", &count, false), 0);
  EXPECT_STREQ(ItemBlockTextOf(block, 0), "first");
  EXPECT_EQ(ItemBlockTextOf(block, 1), longText);
  EXPECT_EQ(ItemBlockCount(block), 42);
}

TEST_F(Items, TheSortIsCaselessAndTheCurrentItemFollows) {
  ASSERT_EQ(ItemBlockCreate(&block, 0, true), 0);
  Add({"pear", "Apple", "fig", "banana", "cherry"});
  int16_t current = 0;   // "pear"
  // The index is passed by address so that the sort can move it along with its item: "pear" goes
  // from 0 to 4.
  ItemBlockSort(block, &current, false, false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Apple", "banana", "cherry", "fig", "pear"}));
  EXPECT_EQ(current, 4);
  EXPECT_EQ(block->flags & kItemBlockUnsorted, 0u);
  // The new item lands at the end, index 5, and only the next sort brings it to index 3, between
  // "cherry" and "fig".
  ItemBlockAppend(&block, "date", &count, true);
  current = 0;
  ItemBlockSort(block, &current, true, true);   // keep position, Windows set
  EXPECT_EQ(Texts()[3], "date");
  EXPECT_EQ(current, 0);
}

TEST_F(Items, FindMatchesWholeOrPrefixAndWraps) {
  ASSERT_EQ(ItemBlockCreate(&block, 0, true), 0);
  Add({"Sum", "Average", "Sqrt", "Count"});
  // The search starts at the item given, that item included, and wraps past the end. From 1 the
  // prefix "s" meets "Sqrt" at 2; from 3 it passes "Count" and comes round to "Sum" at 0. A
  // negative start is accepted, and "su" without the prefix flag does not match "Sum".
  struct Case {
    int start;
    const char* key;
    bool prefix;
    bool windowsSet;
    int found;   // -1: no match
  } cases[] = {
      {0, "sum", false, false, 0}, {0, "su", false, false, -1}, {0, "s", true, false, 0},
      {1, "s", true, true, 2},     {3, "s", true, false, 0},    {-5, "COUNT", false, true, 3},
      {0, "x", true, false, -1},
  };
  for (const Case& c : cases) {
    int found = -1;
    const int hit = ItemBlockFind(block, c.start, c.key, &found, c.prefix, c.windowsSet);
    // The index is looked at only after a hit, so a miss compares as -1 whatever the search left
    // in it.
    EXPECT_EQ(hit ? found : -1, c.found) << c.key << " from " << c.start;
  }
  // The answer is 1 for equal, not 0 as with strcmp. Case is ignored, but the whole text has to
  // match: "Aver" is not "Average".
  EXPECT_EQ(ItemBlockCompare(block, "AVERAGE", 1, false), 1);
  EXPECT_EQ(ItemBlockCompare(block, "Aver", 1, false), 0);
}

TEST_F(Items, SelectionMarksKeepTheirCount) {
  // The second argument is the number of payload bytes each item carries, four here, which is the
  // size of the value stored below.
  ASSERT_EQ(ItemBlockCreate(&block, 4, true), 0);
  Add({"a", "b", "c", "d"});
  uint16_t selected = 0;
  ItemBlockSelect(block, true, 1, &selected);
  ItemBlockSelect(block, true, 1, &selected);   // again: no change
  // The range is cut at the last item, so 2 to 9 marks items 2 and 3. With item 1, marked twice
  // but counted once, that makes three.
  ItemBlockSelectRange(block, true, 2, 9, &selected);
  EXPECT_EQ(selected, 3);
  int16_t list[4] = {};
  EXPECT_EQ(ItemBlockSelectedList(block, 4, list), 3);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[2], 3);
  // Index -1 addresses all items at once, and the count returns to zero along with the marks.
  ItemBlockSelect(block, false, -1, &selected);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(ItemBlockIsSelected(block, 2), 0);
  const uint32_t payload = 0xA1B2C3D4;
  ItemBlockPayloadSet(block, 4, 2, &payload);
  uint32_t back = 0;
  // The payload is raw bytes, so it is copied out rather than read through a uint32_t pointer,
  // which would need suitable alignment.
  std::memcpy(&back, ItemBlockPayload(block, 2), 4);
  EXPECT_EQ(back, payload);
  // Valid items are 0 to 3; one past the last gives null instead of an address behind the data.
  EXPECT_EQ(ItemBlockPayload(block, 4), nullptr);
}

TEST_F(Items, OutOfMemoryWhileAddingDropsTheBlock) {
  ASSERT_EQ(ItemBlockCreate(&block, 0, true), 0);
  Add({"a"});
  // From here the next allocation fails. The text has 400 characters so that the append has to ask
  // the heap for room.
  DlgHeapFailAfter(0);
  EXPECT_EQ(ItemBlockAppend(&block, std::string(400, 'y').c_str(), &count, false), -1);
  // Switched off again before the checks, so that later allocations and the tear-down work
  // normally.
  DlgHeapFailAfter(-1);
  // A failed append costs the items already held as well, and the caller's pointer is cleared.
  // Code that appends must therefore look at the pointer again after -1.
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(ErrorRecord()->message, 9218);
}

// ------------------------------------------------------------ the list box

class Lists : public GimTest {
 protected:
  // Works without a window: the controls are taken straight from the dialog's definition block and
  // driven by messages. Tests that need real windows call Open afterwards.
  void SetUp() override {
    GimTest::SetUp();
    dialog = Block(2510);
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    ASSERT_NE(header, nullptr);
    header->instance = static_cast<uint16_t>(Module());
    single = Control(dialog, 21);
    partner = Control(dialog, 22);
    sorted = Control(dialog, 23);
    multiple = Control(dialog, 24);
    values = Control(dialog, 25);
    drawn = Control(dialog, 26);
    sizes = Control(dialog, 27);
    sizer = Control(dialog, 28);
    ASSERT_TRUE(single && partner && sorted && multiple && values && drawn && sizes && sizer);
    // The partner is checked for but not prepared, since All leaves it out. It serves as the
    // receiver whose messages appear in g_seen, as control id and message number.
    for (DlgControl* c : All()) ASSERT_EQ(Send(c, kDlgPrepare), 0);
  }
  void TearDown() override {
    // Some tests have freed or lost the data of a list by now, so this message also reaches
    // controls whose data is already gone.
    for (DlgControl* c : All()) Send(c, kDlgFreeData);
    if (window != 0 && IsWindow(window)) DestroyWindow(window);
    GimTest::TearDown();
  }
  // The order differs from DlgSend: the rarely used extra word comes last here but goes before the
  // word parameter there. It carries the payload size for kListPayloadSet.
  static int32_t Send(DlgControl* c, uint16_t m, uint16_t w = 0, LPARAM l = 0, uint16_t extra = 0) {
    return DlgSend(c, 0, m, extra, w, l);
  }
  static int32_t AddText(DlgControl* c, const char* t) { return Send(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t)); }
  void Fill(DlgControl* c, std::initializer_list<const char*> texts) {
    for (const char* t : texts) ASSERT_GE(AddText(c, t), 0) << t;
  }
  // The header travels as the creation parameter, which is how DlgDialogProc gets at the
  // definition. Pump then works off the waiting messages before a test looks at the windows.
  HWND Open() {
    window = CreateDialogParam(Module(), MAKEINTRESOURCE(2510), TestOwner(), DlgDialogProc,
                               reinterpret_cast<LPARAM>(header));
    Pump();
    return window;
  }
  // Asks the system's own list box procedure for the texts. The control's window answers
  // LB_GETTEXT from the item block, so sending the message in the usual way would not show what
  // the list box itself holds.
  static std::vector<std::string> WindowTexts(DlgControl* c) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(c->window, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[600] = {};
      WNDCLASS wc{};
      GetClassInfo(0, "listbox", &wc);
      CallWindowProc(wc.lpfnWndProc, c->window, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // The buffer starts zeroed, so an index out of range yields an empty string, not leftovers.
  std::string Text(DlgControl* c, int i) {
    char text[600] = {};
    Send(c, LB_GETTEXT, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  std::vector<DlgControl*> All() const { return {single, sorted, multiple, values, drawn, sizes, sizer}; }
  DlgControl *single = nullptr, *partner = nullptr, *sorted = nullptr, *multiple = nullptr, *values = nullptr,
             *drawn = nullptr, *sizes = nullptr, *sizer = nullptr;
  HWND window = 0;
};

TEST_F(Lists, TheBindingReadsTheClassBytes) {
  // The never-filled option is there from the start, and it is what lets a fresh list show a blank
  // entry in its window.
  EXPECT_EQ(ListDataOf(single)->options, kListOptionNeverFilled);
  EXPECT_EQ(ListDataOf(single)->state, kListStateTexts);
  EXPECT_EQ(ListDataOf(sorted)->options, kListOptionNeverFilled | kListOptionSorted);
  EXPECT_EQ(ListDataOf(multiple)->state & kListStateSelMask, kListSelMultiple);
  EXPECT_EQ(ListDataOf(values)->options & kListOptionValues, kListOptionValues);
  // A list of values keeps numbers, so its state lacks the texts bit that the plain list has.
  EXPECT_EQ(ListDataOf(values)->state & kListStateTexts, 0);
  EXPECT_EQ(ListDataOf(single)->current, -1);
  EXPECT_EQ(Send(single, kListCurrent), -1);
}

TEST_F(Lists, MessagesRunOnTheItemBlock) {
  Fill(single, {"North", "South", "East"});
  EXPECT_EQ(Send(single, LB_GETCOUNT), 3);
  // The order is now North, West, South, East; the indexes used below rest on it.
  EXPECT_EQ(Send(single, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("West")), 1);
  EXPECT_EQ(Text(single, 1), "West");
  EXPECT_EQ(Send(single, LB_GETTEXTLEN, 3), 4);
  char none[kItemTextMax] = {};
  EXPECT_EQ(Send(single, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(none)), -1);
  // The start index 65535 stands for -1, a search from the beginning. The search ignores case but
  // wants the whole text, unlike a standard list box, so "Sou" finds nothing.
  EXPECT_EQ(Send(single, LB_FINDSTRING, static_cast<uint16_t>(-1), reinterpret_cast<LPARAM>("south")), 2);
  EXPECT_EQ(Send(single, LB_FINDSTRING, static_cast<uint16_t>(-1), reinterpret_cast<LPARAM>("Sou")), -1);
  EXPECT_EQ(Send(single, LB_SETITEMDATA, 2, 77), 0);
  EXPECT_EQ(Send(single, LB_GETITEMDATA, 2), 77);
  EXPECT_EQ(Send(single, LB_GETITEMDATA, static_cast<uint16_t>(-1)), -1);
  EXPECT_EQ(Send(single, LB_SETCURSEL, 2), 2);
  EXPECT_EQ(Send(single, LB_GETSEL, 2), 1);
  EXPECT_EQ(Send(single, LB_GETCURSEL), 2);
  EXPECT_EQ(Send(single, LB_SETCURSEL, 9), -1);   // beyond the last: refused
  EXPECT_EQ(Send(single, LB_GETCURSEL), 2);
  // Replacing keeps the position, so item 2 turns from "South" into "Up" and the others do not
  // shift.
  EXPECT_EQ(Send(single, kListReplace, 2, reinterpret_cast<LPARAM>("Up")), 2);
  EXPECT_EQ(Text(single, 2), "Up");
  // Searches like LB_FINDSTRING and makes the item found current.
  EXPECT_EQ(Send(single, LB_SELECTSTRING, static_cast<uint16_t>(-1), reinterpret_cast<LPARAM>("east")), 3);
  EXPECT_EQ(Send(single, LB_GETCURSEL), 3);
  char text[600] = {};
  EXPECT_EQ(Send(single, kDlgGetText, 0, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "East");
  EXPECT_EQ(Send(single, kListKeyChar), '4');
}

TEST_F(Lists, DeletingMovesTheCurrentItem) {
  // Deleting before the current item moves its index down with it, 3 to 2; deleting after it
  // changes nothing. Deleting the current item itself hands over to the one before, 2 to 1, or
  // stays at 0 when the first goes and others remain. An emptied list has no current item, -1.
  struct Case {
    int items, current, deleted, after;
  } cases[] = {
      {4, 3, 1, 2}, {4, 1, 3, 1}, {4, 2, 2, 1}, {1, 0, 0, -1}, {3, -1, 0, -1}, {3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Send(single, LB_RESETCONTENT);
    for (int i = 0; i < c.items; ++i) AddText(single, "x");
    Send(single, LB_SETCURSEL, static_cast<uint16_t>(c.current));
    EXPECT_EQ(Send(single, LB_DELETESTRING, static_cast<uint16_t>(c.deleted)), c.items - 1);
    EXPECT_EQ(Send(single, LB_GETCURSEL), c.after) << c.items << " " << c.current << " " << c.deleted;
  }
  // The last case leaves two items, so index 7 is out of range and nothing is deleted.
  EXPECT_EQ(Send(single, LB_DELETESTRING, 7), -1);
}

TEST_F(Lists, KeysMoveTheCurrentItem) {
  Fill(single, {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Elder", "Fig", "Grape"});
  // There is no window to measure, so the page size is set by hand. PgUp and PgDn step by these
  // three items: from 7 to 4, to 1, then to 0.
  ListDataOf(single)->visible = 3;
  // Each step goes on from where the one before it ended, so the order of the table matters. The
  // answer is 1 when the current item moved and 0 when it stayed, as with a letter no item begins
  // with.
  struct Step {
    uint16_t key;
    int current;
    int answer;
  } steps[] = {
      {kKeyDown, 0, 1},   {6147, 7, 1},  {6153, 7, 0},   // End, PgDn at the end stays
      {6152, 4, 1},       {6152, 1, 1},  {6152, 0, 1},   {6152, 0, 0},   // PgUp stops at the first
      {'b', 1, 1},        {'b', 2, 1},   {'b', 1, 1},    // typed letters wrap among the b's
      {'z', 1, 0},        {6145, 0, 1},  {kKeyUp, 0, 0}, {6153, 3, 1}, {6253, 3, 0},
  };
  for (const Step& s : steps) {
    // Codes below 256 are characters and go in both parameters; the other keys send 0 as the
    // character.
    EXPECT_EQ(Send(single, kDlgKey, s.key < 256 ? s.key : 0, s.key), s.answer) << s.key;
    EXPECT_EQ(ListDataOf(single)->current, s.current) << s.key;
  }
}

TEST_F(Lists, TheCurrentItemFillsThePartner) {
  Fill(single, {"one", "two"});
  // Cleared before each action, so that the comparison covers the messages of that action alone,
  // in their exact order.
  g_seen.clear();
  Send(single, LB_SETCURSEL, 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"22:2080", "22:2031"}));
  g_seen.clear();
  // The move from item 1 back to 0 by key reaches the partner with the same two messages as
  // LB_SETCURSEL.
  Send(single, kDlgKey, 0, 6145);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"22:2080", "22:2031"}));
}

TEST_F(Lists, FollowingATypedText) {
  Fill(single, {"Alpha", "Beta", "Betamax", "Gamma"});
  Send(single, LB_SETCURSEL, 0);
  EXPECT_EQ(Send(single, kListFollowText, 1, reinterpret_cast<LPARAM>("beta")), 0);
  EXPECT_EQ(ListDataOf(single)->current, 1);      // a whole match becomes current
  // "Betam" begins only "Betamax", item 2. That item is scrolled to the top, while the current
  // item is given up, because the text typed is not yet a whole item.
  Send(single, kListFollowText, 1, reinterpret_cast<LPARAM>("Betam"));
  EXPECT_EQ(ListDataOf(single)->current, -1);     // a prefix only scrolls to it
  EXPECT_EQ(ListDataOf(single)->top, 2);
  // Without any match the list also goes back to its top.
  Send(single, kListFollowText, 1, reinterpret_cast<LPARAM>("Zeta"));
  EXPECT_EQ(ListDataOf(single)->current, -1);
  EXPECT_EQ(ListDataOf(single)->top, 0);
}

TEST_F(Lists, MultipleSelectionToggledBySpace) {
  Fill(multiple, {"a", "b", "c"});
  Send(multiple, LB_SETCURSEL, 1);
  // Space toggles the mark of the current item, here item 1. In such a list being current and
  // being selected are separate.
  EXPECT_EQ(Send(multiple, kDlgKey, ' ', ' '), 0);
  EXPECT_EQ(Send(multiple, LB_GETSEL, 1), 1);
  // The word parameter says select, the long one names the item. Items 1 and 2 are now marked, and
  // LB_GETSELITEMS lists them in that order.
  EXPECT_EQ(Send(multiple, LB_SETSEL, 1, 2), 0);
  EXPECT_EQ(Send(multiple, LB_GETSELCOUNT), 2);
  int16_t picked[3] = {};
  EXPECT_EQ(Send(multiple, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(picked)), 2);
  EXPECT_EQ(picked[1], 2);
  Send(multiple, kDlgKey, ' ', ' ');
  EXPECT_EQ(Send(multiple, LB_GETSELCOUNT), 1);
  // The low word is the first item and the high word the last, both included. Item 2 was already
  // marked and is not counted twice.
  Send(multiple, LB_SELITEMRANGE, 1, MAKELPARAM(0, 2));
  EXPECT_EQ(Send(multiple, LB_GETSELCOUNT), 3);
}

TEST_F(Lists, ValueItemsAndPayloads) {
  EXPECT_EQ(Send(values, LB_ADDSTRING, 0, 4242), 0);
  EXPECT_EQ(Send(values, LB_ADDSTRING, 0, 17), 1);
  // A value item is as long as its number, four bytes, however many digits it would print with.
  EXPECT_EQ(Send(values, LB_GETTEXTLEN, 0), 4);
  uint32_t v = 0;
  EXPECT_EQ(Send(values, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&v)), 4);
  EXPECT_EQ(v, 17u);
  EXPECT_EQ(Send(values, LB_FINDSTRING, static_cast<uint16_t>(-1), 4242), 0);
  ASSERT_EQ(Send(values, kListNewBlock, 6), 0);   // a fresh block whose items carry 6 bytes
  EXPECT_EQ(Send(values, LB_GETCOUNT), 0);
  Send(values, LB_ADDSTRING, 0, 5);
  const char bytes[6] = {1, 2, 3, 4, 5, 6};
  // The extra word gives the payload size and has to agree with the six bytes the block was
  // created for.
  Send(values, kListPayloadSet, 0, reinterpret_cast<LPARAM>(bytes), 6);
  // The answer is a far reference packed into 32 bits; it has to go through FarRefNear before it
  // can be used as a pointer.
  const void* p = FarRefNear(static_cast<FarRef>(Send(values, kListPayload, 0)));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, bytes, 6), 0);
}

TEST_F(Lists, ABlockOfAnotherOwnerSurvivesTheList) {
  ItemBlock* own = nullptr;
  uint16_t n = 0;
  ASSERT_EQ(ItemBlockCreate(&own, 0, true), 0);
  ItemBlockAppend(&own, "kept", &n, false);
  // Counted after the test's own block is complete, so a fall by one can only come from the block
  // the list gives up.
  const int live = DlgBlockLive();
  ASSERT_EQ(Send(single, kListAdopt, 0, reinterpret_cast<LPARAM>(own)), 0);
  EXPECT_EQ(DlgBlockLive(), live - 1) << "the list's own empty block is freed";
  EXPECT_EQ(Send(single, LB_GETCOUNT), 1);
  EXPECT_EQ(AddText(single, "more"), -1) << "another owner's block does not grow";
  EXPECT_EQ(ItemBlockCount(own), 1);
  // Resetting lets go of the adopted block without emptying it. The list then starts a block of
  // its own at the next add, which is why that item gets index 0.
  EXPECT_EQ(Send(single, LB_RESETCONTENT), 0);
  EXPECT_EQ(ListDataOf(single)->count, 0);
  EXPECT_EQ(Send(single, LB_GETCOUNT), 0);
  EXPECT_EQ(AddText(single, "new"), 0) << "the list's own item";
  Send(single, kDlgFreeData);
  EXPECT_EQ(ItemBlockCount(own), 1);
  EXPECT_STREQ(ItemBlockTextOf(own, 0), "kept");
  // The test remains the owner throughout, so it has to free the block itself, after the list has
  // let go.
  ItemBlockReset(&own, false);
}

TEST_F(Lists, OutOfMemoryLeavesTheControlWithoutData) {
  Fill(single, {"a"});
  DlgHeapFailAfter(0);
  EXPECT_EQ(AddText(single, std::string(300, 'z').c_str()), -1);
  DlgHeapFailAfter(-1);
  // The failed add takes the list's whole data with it. Later messages have to cope with a null
  // ListDataOf, and they answer -1.
  EXPECT_EQ(ListDataOf(single), nullptr);
  EXPECT_EQ(AddText(single, "b"), -1);
  EXPECT_EQ(Send(single, kListCurrent), -1);
}

TEST_F(Lists, TheWindowMirrorsTheItems) {
  Fill(single, {"North", "South"});
  Fill(sorted, {"pear", "apple", "fig"});
  // Set before the window exists and before any sort, at index 0. Opening sorts the items, and the
  // choice has to arrive at index 2 in both the block and the window.
  Send(sorted, LB_SETCURSEL, 0);   // "pear"
  ASSERT_NE(Open(), 0);
  ASSERT_NE(single->window, 0);
  EXPECT_EQ(WindowTexts(single), (std::vector<std::string>{"North", "South"}));
  EXPECT_EQ(WindowTexts(sorted), (std::vector<std::string>{"apple", "fig", "pear"}));
  EXPECT_EQ(Send(sorted, LB_GETCURSEL), 2);   // followed its item through the sort
  EXPECT_EQ(SendMessage(sorted->window, LB_GETCURSEL, 0, 0), 2);
  // A list never filled shows one blank entry; its first item replaces it.
  EXPECT_EQ(WindowTexts(multiple), (std::vector<std::string>{" "}));
  AddText(multiple, "only");
  // Adding changes only the item block; this message carries the change over to the window.
  Send(multiple, kDlgUpdate);
  EXPECT_EQ(WindowTexts(multiple), (std::vector<std::string>{"only"}));
  // An added item reaches the window at the next mirroring.
  AddText(sorted, "banana");
  // The block counts the new item at once, although the window has not been brought up to date
  // yet.
  EXPECT_EQ(Send(sorted, LB_GETCOUNT), 4);
  Send(sorted, kDlgUpdate);
  EXPECT_EQ(WindowTexts(sorted), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
  // "banana" sorts in before "pear", so the current index moves from 2 to 3 with its item.
  EXPECT_EQ(Send(sorted, LB_GETCURSEL), 3);
  // The window answers LB_GETTEXT from the item block.
  char text[600] = {};
  EXPECT_EQ(SendMessage(single->window, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "South");
  // The way back from a window to its control: the answer is a far reference to the control that
  // owns the window.
  EXPECT_EQ(FarRefNear(static_cast<FarRef>(SendMessage(single->window, 2045, 0, 0))), single);
  Fill(drawn, {"8", "10", "12"});
  Send(drawn, LB_SETCURSEL, 1);
  Send(drawn, kDlgUpdate);
  // The window holds one blank per item just to have the right number of entries; the texts to
  // draw stay in the block.
  EXPECT_EQ(WindowTexts(drawn), (std::vector<std::string>{" ", " ", " "})) << "drawn from the item block";
  Send(single, LB_SETCURSEL, 1);
  Send(multiple, LB_SETSEL, 1, 0);
  Send(single, kDlgUpdate);
  Send(multiple, kDlgUpdate);
  // Waiting messages are worked off first, so that the picture compared at the end shows the
  // finished state.
  Pump();
  EXPECT_EQ(SendMessage(single->window, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(multiple->window, LB_GETSEL, 0, 0), 1);
  EXPECT_TRUE(MatchesGolden(window, "listbox_dialog"));
}

TEST_F(Lists, AClickMakesTheItemCurrent) {
  Fill(single, {"North", "South", "East"});
  ASSERT_NE(Open(), 0);
  RECT r{};
  // The rectangle is in the list's client coordinates, the same that mouse messages carry, so a
  // point inside it can be sent as it is.
  ASSERT_NE(SendMessage(single->window, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), -1);
  const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
  // Set anew before every mouse message of this test.
  DlgMouseLatch(1);
  g_seen.clear();
  SendMessage(single->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  DlgMouseLatch(1);
  SendMessage(single->window, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(Send(single, LB_GETCURSEL), 2);
  // Press and release each fill the partner once, hence the same pair twice.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"22:2080", "22:2031", "22:2080", "22:2031"}));
  // A double click acts as Enter once, until the input goes idle.
  DlgMouseLatch(1);
  SendMessage(single->window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_NE(header->flags & 0x1000, 0);
}

TEST_F(Lists, AFaceOffersItsPointSizes) {
  Fill(single, {"Tms Rmn", "Courier"});
  Fill(drawn, {"8", "12"});
  Send(drawn, LB_SETCURSEL, 1);
  Send(single, LB_SETCURSEL, 0);
  // The face comes from the current item of the first list, and the sizes found for it go into the
  // sizes list as texts.
  ASSERT_EQ(Send(sizer, kListPointSizes), 0);
  EXPECT_EQ(Send(sizes, LB_GETCOUNT), 4);
  EXPECT_EQ(Text(sizes, 3), "14");
  // The partner's current item is "12", which stands at index 2 among 8, 10, 12 and 14.
  EXPECT_EQ(Send(sizes, LB_GETCURSEL), 2) << "the size chosen in the partner";
  // The same sizes again change nothing.
  Send(sizes, LB_SETCURSEL, 0);
  ASSERT_EQ(Send(sizer, kListPointSizes), 0);
  // Had the list been filled again, the partner's "12" would have brought the choice back to 2.
  EXPECT_EQ(Send(sizes, LB_GETCURSEL), 0);
  // A face without sizes leaves the list empty.
  Send(single, LB_SETCURSEL, 1);
  ASSERT_EQ(Send(sizer, kListPointSizes), 0);
  // FontSizeList answers 0 for "Courier", and the four sizes of the earlier face are removed.
  EXPECT_EQ(Send(sizes, LB_GETCOUNT), 0);
}

TEST_F(Lists, TheHelpTopicComesFromTheCurrentItem) {
  Fill(single, {"SUM", "AVG"});
  Send(single, LB_SETCURSEL, 1);
  // The style bit selects the lead character put before the item's text: this one gives "@", the
  // one set further down gives "{".
  single->styleA |= 0x00010000;
  EXPECT_EQ(Send(single, kDlgHelp), 0) << "no keyword topics without the command engine";
  EXPECT_EQ(g_helpAsked, "@AVG");
  // The first bit is removed as the second is set, so that only one lead character applies.
  single->styleA = (single->styleA & ~0x00010000u) | 0x00020000u;
  Send(single, kDlgHelp);
  EXPECT_EQ(g_helpAsked, "{AVG");
}

TEST_F(Lists, ADropDownListClosesBackToItsPartner) {
  Fill(single, {"one", "two"});
  single->styleB = 0x08;   // the partner's drop-down list
  g_seen.clear();
  EXPECT_EQ(Send(single, kDlgNotify, kListNoteMoved), 0);
  EXPECT_NE(single->flags & kDlgFlagHidden, 0);
  EXPECT_EQ(g_seen, std::vector<std::string>{"22:2141"});
  // Shown again first, so that the key below has an open list to close.
  Send(single, kDlgShow, 1);
  g_seen.clear();
  Send(single, kDlgKey, 0, 7208);   // Alt+Down
  EXPECT_NE(single->flags & kDlgFlagHidden, 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"22:2141", "22:2040", "22:2033"})) << "the focus goes back";
}

TEST_F(Lists, AClickInAMultipleSelectionListTogglesItsItem) {
  Fill(multiple, {"red", "green", "blue"});
  ASSERT_NE(Open(), 0);
  RECT r{};
  ASSERT_NE(SendMessage(multiple->window, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), -1);
  const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
  // Two full clicks on the same item: the first marks it, the second takes the mark away. With no
  // other item marked, the selection count equals the item's own mark.
  for (int expected : {1, 0}) {
    DlgMouseLatch(1);
    SendMessage(multiple->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    DlgMouseLatch(1);
    SendMessage(multiple->window, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Send(multiple, LB_GETSEL, 1), expected);
    EXPECT_EQ(Send(multiple, LB_GETSELCOUNT), expected);
    // The clicked item stays current even when its mark is gone.
    EXPECT_EQ(Send(multiple, LB_GETCURSEL), 1);
  }
}

}  // namespace
