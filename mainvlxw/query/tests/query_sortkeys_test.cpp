// The sort-key list (class 75): its rows and their key records, the
// sibling controls that show and edit the selected row, adding, inserting
// and deleting rows with their renumbering, in the started program. The
// dialog's block is made here and handed to the definition cache.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "defblock.h"
#include "dlgactions.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "gim_internal.h"
#include "gimlist.h"
#include "nameitem.h"
#include "openfile.h"
#include "query_fixture.h"
#include "sortdialog.h"
#include "sortkeylist.h"
#include "sortorders.h"

namespace {

// The block is laid out by byte offsets. The header sits at 24, then five controls stand 56 bytes
// apart from 76, so the list's own data begins at 76 + 5 * 56 = 356 and ends the block. MakeBlock
// stores these offsets as links and Open turns the same ones into pointers.
constexpr uint16_t kBlockId = 2990;
constexpr uint16_t kHeader = 24, kList = 76, kNumber = 132, kKey = 188, kUp = 244, kDown = 300, kData = 356;
constexpr uint16_t kBlockSize = kData + sizeof(SortKeyListData);

std::vector<uint8_t> g_block;

// Hands out g_block's own storage, so the vector must not be resized while a reader may still use
// the pointer. Any other id is refused with both outputs left untouched.
bool Source(HINSTANCE, uint16_t id, const uint8_t** data, uint32_t* size) {
  if (id != kBlockId) return false;
  *data = g_block.data();
  *size = static_cast<uint32_t>(g_block.size());
  return true;
}

// Copies two bytes, so the offset needs no alignment; the vector must already reach at + 2.
void Word(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// Builds on zeroed bytes, so whatever is not set here reads as zero. Links between the parts are
// offsets from the block's start, not pointers.
std::vector<uint8_t> MakeBlock(uint8_t flags) {
  std::vector<uint8_t> b(kBlockSize, 0);
  Word(b, 12, kList);
  DlgHeader h{};
  h.dialogNumber = kBlockId;
  h.flags = 0x0010;
  h.topCount = 5;
  h.topArray = kList;
  std::memcpy(&b[kHeader], &h, sizeof h);
  // Copies a whole DlgControl into its slot. The single bytes and words of a control are therefore
  // patched after its call, or the copy could overwrite them.
  auto element = [&](uint16_t at, uint8_t cls, uint16_t id) {
    DlgControl c{};
    c.classNumber = cls;
    c.header = kHeader;
    c.id = id;
    std::memcpy(&b[at], &c, sizeof c);
  };
  element(kList, kClassSortKeyList, 202);
  b[kList + 52] = flags;
  // The word fills bytes 50 and 51 of the list's slot, just below the flags byte at 52.
  Word(b, kList + 50, kData);
  element(kNumber, 0, 203);
  element(kKey, kClassEdit, 204);
  element(kUp, kClassRadioButton, 205);
  element(kDown, kClassRadioButton, 206);
  for (uint16_t radio : {kUp, kDown}) {
    Word(b, radio + 12, kUp);   // the group: both buttons
    b[radio + 11] = 2;
  }
  // The siblings go in the order number, key, ascending button, descending button.
  SortKeyListData k{{kNumber, kKey, kUp, kDown}, 0, 0};
  std::memcpy(&b[kData], &k, sizeof k);
  return b;
}

// Each test drives the list by messages sent with window 0. The control pointers lead into the
// block the definition cache returned, so they serve only until TearDown releases it.
class SortKeys : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    Open(kKeyListNumbered);
  }
  void Open(uint8_t flags) {
    g_block = MakeBlock(flags);
    // The source must be in place before the block is asked for, because the cache obtains
    // kBlockId from it.
    DefinitionSourceSet(Source);
    uint8_t* block = nullptr;
    ASSERT_EQ(DefinitionBlockGet(KernelProgramInstance(), kBlockId, &block, nullptr), 0);
    block_ = block;
    list = reinterpret_cast<DlgControl*>(block + kList);
    key = reinterpret_cast<DlgControl*>(block + kKey);
    number = reinterpret_cast<DlgControl*>(block + kNumber);
    up = reinterpret_cast<DlgControl*>(block + kUp);
    down = reinterpret_cast<DlgControl*>(block + kDown);
    data = reinterpret_cast<SortKeyListData*>(block + kData);
    // The edit control works on edit_, a member of the fixture. TearDown has to release it and
    // forget its far reference before the fixture's memory goes.
    ASSERT_EQ(DlgClassCall(kClassEdit, key, 0, kDlgSetupIn, 0, 0, reinterpret_cast<LPARAM>(&edit_)), 0);
    key->privateData = FarRefOf(&edit_);
    // The number is the one sibling given a real window, since NumberShown reads it back with
    // GetWindowText. WS_POPUP lets it exist without a parent.
    numberWindow_ = CreateWindow("static", "", WS_POPUP, 0, 0, 40, 12, 0, 0, 0, nullptr);
    number->window = numberWindow_;
    ASSERT_EQ(Send(kDlgPrepare), 0);
  }
  void TearDown() override {
    // The list frees its data first, while its siblings and the block that holds them all still
    // exist.
    Send(kDlgFreeData);
    DlgClassCall(kClassEdit, key, 0, kDlgReleaseIn, 0, 0, reinterpret_cast<LPARAM>(&edit_));
    FarRefForget(&edit_);
    if (numberWindow_ != 0) DestroyWindow(numberWindow_);
    DefinitionBlocksRelease(nullptr);
    DefinitionSourceSet(nullptr);
    QueryProgram::TearDown();
  }
  int32_t Send(uint16_t m, uint16_t w = 0, LPARAM l = 0) { return DlgSend(list, 0, m, 0, w, l); }
  int32_t Command(uint16_t n) { return Send(kKeyListCommand, n); }
  void Row(const char* text) { ASSERT_GE(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)), 0); }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < Send(LB_GETCOUNT); ++i) {
      char text[kKeyRowTextMax] = {};
      Send(LB_GETTEXT, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // Returns a copy, which stays usable after the row moves or is deleted. A row without a payload
  // gives a record of zeros.
  SortKeyRowRecord Record(int row) {
    SortKeyRowRecord r{};
    const void* p = FarRefNear(static_cast<FarRef>(Send(kListPayload, static_cast<uint16_t>(row))));
    if (p != nullptr) std::memcpy(&r, p, sizeof r);
    return r;
  }
  void KeyText(const char* text) { DlgSend(key, 0, kEditSetText, 0, 0, reinterpret_cast<LPARAM>(text)); }
  std::string KeyShown() {
    char text[600] = {};
    DlgSend(key, 0, kDlgGetText, 0, 0, reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::string NumberShown() {
    char text[16] = {};
    GetWindowText(numberWindow_, text, sizeof text);
    return text;
  }
  int Checked(DlgControl* radio) { return DlgSend(radio, 0, kDlgGetCheck, 0, 0, 0); }
  // The sort dialog's rows for two keys and the row for a further one.
  void TwoKeys() {
    Row("1\tA1..A4\tAscending");
    Row("2\tB1..B4\tDescending");
    ASSERT_EQ(Command(kKeyListAdd), 0);
  }

  uint8_t* block_ = nullptr;
  DlgControl *list = nullptr, *key = nullptr, *number = nullptr, *up = nullptr, *down = nullptr;
  SortKeyListData* data = nullptr;
  EditData edit_{};
  HWND numberWindow_ = 0;
};

TEST_F(SortKeys, RowTextsAreBuiltAndSplitAtTheirTabs) {
  char text[kKeyRowTextMax];
  // Rows count from 0 and their numbers from 1, so row 2 begins with "3". The length 1 + 1 + 6 + 1
  // + 10 = 19 leaves out the closing null.
  EXPECT_EQ(KeyRowText(2, "C1..C9", kSortOrderTextDescending, text), 19);
  EXPECT_STREQ(text, "3\tC1..C9\tDescending");
  Row(text);
  Row("7\t\t\tD2\t\tAscending\textra");   // runs of tabs are one separator
  int n = 0, ascending = -1;
  char keyText[kKeyRowKeyMax];
  ASSERT_EQ(KeyRowParse(list, 0, &n, keyText, &ascending), 0);
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(keyText, "C1..C9");
  EXPECT_EQ(ascending, 0);
  ASSERT_EQ(KeyRowParse(list, 1, &n, keyText, &ascending), 0);
  EXPECT_EQ(n, 7);
  EXPECT_STREQ(keyText, "D2");
  EXPECT_NE(ascending, 0);
  // Only rows 0 and 1 exist, so index 5 fails with -1.
  EXPECT_EQ(KeyRowParse(list, 5, &n, keyText, &ascending), -1);
}

TEST_F(SortKeys, StartingFillsTheRecordsFromTheSortSettings) {
  // The settings are the reverse of what the row texts say: key 1 is descending here but its row
  // reads Ascending. The orders checked below can thus come only from the settings.
  ASSERT_EQ(SortOrderSet(1, SortDescendingLetter(), CurrentFile()), 0);
  ASSERT_EQ(SortOrderSet(2, SortAscendingLetter(), CurrentFile()), 0);
  TwoKeys();
  EXPECT_EQ(Send(kDlgApply), 0);
  const SortKeyRowRecord first = Record(0), second = Record(1);
  EXPECT_EQ(int(first.state), kSortRowFromSettings);
  EXPECT_EQ(int(first.order), kSortOrderTextDescending);
  EXPECT_EQ(int(second.order), kSortOrderTextAscending);
  // EXPECT_EQ takes its arguments by reference, so the addresses are copied to locals first, as
  // the int casts do for the smaller fields.
  const CellAddr firstStart = first.range.start, firstEnd = first.range.end, secondStart = second.range.start;
  EXPECT_EQ(firstStart, Cell(0, 0));
  EXPECT_EQ(firstEnd, Cell(0, 3));
  EXPECT_EQ(secondStart, Cell(1, 0));
  EXPECT_EQ(Rows().back(), "3\t(new key)");
}

TEST_F(SortKeys, TheSelectedRowShowsInTheSiblings) {
  TwoKeys();
  Send(LB_SETCURSEL, 1);
  ASSERT_EQ(Command(kKeyListShow), 0);
  EXPECT_EQ(KeyShown(), "B1..B4");
  EXPECT_EQ(NumberShown(), "2");
  EXPECT_EQ(Checked(down), 1);
  EXPECT_EQ(Checked(up), 0);
  Send(LB_SETCURSEL, 0);
  ASSERT_EQ(Command(kKeyListShow), 0);
  EXPECT_EQ(KeyShown(), "A1..A4");
  EXPECT_EQ(Checked(up), 1);
  EXPECT_EQ(Checked(down), 0);
  // The further keys are numbered after the first two.
  Send(LB_SETCURSEL, 2);
  ASSERT_EQ(Command(kKeyListShow), 0);
  // Row 2 has a text that starts with "3" but shows 1, as the count starts again after two keys: 2
  // - 2 + 1.
  EXPECT_EQ(NumberShown(), "1");
}

TEST_F(SortKeys, InsertingAndDeletingRenumberTheRowsAfter) {
  Row("1\tA1\tAscending");
  Row("2\tB1\tAscending");
  Row("3\tC1\tDescending");
  Row("4\tD1\tAscending");
  Send(kDlgApply);
  // Taken by value before the deletion, to compare with the record found at index 1 once C1 has
  // moved up.
  const SortKeyRowRecord third = Record(2);
  // Deleting the second of four keys renumbers the third and fourth.
  Send(LB_SETCURSEL, 1);
  ASSERT_EQ(Command(kKeyListDelete), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1\tA1\tAscending", "2\tC1\tDescending", "3\tD1\tAscending"}));
  EXPECT_EQ(std::memcmp(&third, FarRefNear(static_cast<FarRef>(Send(kListPayload, 1))), sizeof third), 0)
      << "the moved row keeps its record";
  // A row made from the siblings goes in before the selected one.
  Send(LB_SETCURSEL, 1);
  KeyText("E1..E5");
  DlgSend(up, 0, kDlgSetCheck, 0, 1, 0);
  ASSERT_EQ(Command(kKeyListInsert), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1\tA1\tAscending", "2\tE1..E5\tAscending", "3\tC1\tDescending",
                                              "4\tD1\tAscending"}));
  const SortKeyRowRecord edited = Record(1);
  EXPECT_EQ(int(edited.state), kSortRowEdited);
  // An edited row holds 1 for ascending, and 0 for descending as the test of leaving shows. Rows
  // filled from the settings are compared with the kSortOrderText constants instead.
  EXPECT_EQ(int(edited.order), 1);
  const CellAddr editedStart = edited.range.start, editedEnd = edited.range.end;
  EXPECT_EQ(editedStart, Cell(4, 0));
  EXPECT_EQ(editedEnd, Cell(4, 4));
  EXPECT_EQ(int(Record(2).order), kSortOrderTextDescending);
}

TEST_F(SortKeys, LeavingRewritesTheRowUnlessTheFocusStays) {
  TwoKeys();
  Send(LB_SETCURSEL, 0);
  KeyText("F1..F2");
  DlgSend(down, 0, kDlgSetCheck, 0, 1, 0);
  // With the focus flag still set the command succeeds but leaves the row alone; once it is
  // cleared, the same command writes the siblings' values into the row.
  list->flags |= kDlgFlagFocus;
  ASSERT_EQ(Command(kKeyListLeaveFocus), 0);
  EXPECT_EQ(Rows()[0], "1\tA1..A4\tAscending");
  list->flags &= static_cast<uint16_t>(~kDlgFlagFocus);
  ASSERT_EQ(Command(kKeyListLeaveFocus), 0);
  EXPECT_EQ(Rows()[0], "1\tF1..F2\tDescending");
  EXPECT_EQ(int(Record(0).order), 0);
}

TEST_F(SortKeys, AKeyThatIsNoRangeIsWrittenThenReported) {
  TwoKeys();
  Send(LB_SETCURSEL, 1);
  KeyText("%%");
  ClearError();
  EXPECT_EQ(Command(kKeyListLeaveFocus), kMsgNotRangeOrName);
  // The row began as Descending, but no kKeyListShow was sent and the test sets no button, so the
  // rewritten text reads Ascending. The bad key stays in the row even though the command returns
  // the error.
  EXPECT_EQ(Rows()[1], "2\t%%\tAscending");
  EXPECT_EQ(ErrorNewest(), kMsgNotRangeOrName);
}

TEST_F(SortKeys, TheListHoldsAtMost255Rows) {
  for (int i = 0; i < kKeyListRowsMax - 1; ++i) ASSERT_EQ(Command(kKeyListAdd), 0) << i;
  EXPECT_EQ(Rows()[253], "254\t(new key)");
  ASSERT_EQ(Command(kKeyListAdd), 0);
  ClearError();
  // The 256th row is refused. The return value is the row limit itself, not a message number.
  EXPECT_EQ(Command(kKeyListAdd), kKeyListRowsMax);
  EXPECT_EQ(Send(LB_GETCOUNT), kKeyListRowsMax);
}

TEST_F(SortKeys, SelectingGoesToTheLastRow) {
  TwoKeys();
  EXPECT_EQ(Send(kKeyListSelectMessage, 1), 2);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);
  // With 0 the message leaves the selection to be asked about: it answers 1 while row 2 is
  // selected and 0 for row 0.
  EXPECT_EQ(Send(kKeyListSelectMessage, 0), 1);
  Send(LB_SETCURSEL, 0);
  EXPECT_EQ(Send(kKeyListSelectMessage, 0), 0);
  // A selection remembered while editing answers for the list's own.
  data->remembered = 2;
  data->changed = 1;
  // The list's own selection is still row 0, which has just answered 0, so this 1 comes from the
  // remembered row 2. The call also clears the changed mark.
  EXPECT_EQ(Send(kKeyListSelectMessage, 0, 1), 1);
  EXPECT_EQ(int(data->changed), 0);
}

}  // namespace
