// The fill and sort dialogs' commands in the started program, over dialog
// controls that keep what the commands send them: the fill dialog's start
// and stop following the step's unit, and the sort dialog's OK storing its
// data range and keys and sorting, its reset, its refusals shown.
#include <gtest/gtest.h>

#include <unistd.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "datacmd_fixture.h"
#include "dialog_fakes.h"
#include "defblock.h"
#include "dlgactions.h"
#include "editline.h"
#include "gimlist.h"
#include "dlgmgr.h"
#include "error.h"
#include "ritext.h"
#include "rangefill.h"
#include "rangesort.h"
#include "recorder.h"
#include "sortdialog.h"
#include "sortorders.h"

using namespace datacmd;

namespace {

// A control of the test class: its value (2081 answers it, 2080 and 12
// replace it and are logged), and for the key list its rows' records.
struct FakeControl {
  std::string value;
  // The two logs tell which message made a write: the fill command sends dates and times by 2080
  // and plain numbers by 12. A test that sets value directly leaves no trace in either.
  std::vector<std::string> values;  // 2080
  std::vector<std::string> texts;   // 12
  // The record message hands out references to these elements, so the vector must not change while
  // a command runs.
  std::vector<SortKeyRowRecord> rows;
};
// Indexed by control id. For the fill dialog 0 is the start and 1 the stop; for the sort dialog 0
// is the key list and 1 the data range.
FakeControl g_fake[3];
constexpr int kFakeClass = 77;

int32_t FakeClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  // A higher id would index past g_fake, so it is answered with 0.
  if (control == nullptr || control->id > 2) return 0;
  FakeControl& f = g_fake[control->id];
  // Only 2080 and 2081 pass a value block. For 12 the same parameter is the text itself, so block
  // must not be read there.
  auto* block = reinterpret_cast<DlgValueBlock*>(lParam);
  switch (message) {
    case 2081: std::snprintf(block->buffer, block->length, "%s", f.value.c_str()); return 0;
    case 2080: f.value = block->buffer, f.values.push_back(block->buffer); return 0;
    case 12: f.value = reinterpret_cast<const char*>(lParam), f.texts.push_back(f.value); return 0;
    // The list's count holds the further row for a new key.
    case kListCount: return static_cast<int32_t>(f.rows.size() + 1);
    // The further row has no record and answers 0: with two keys the count is 3, and row 2 gives
    // 0.
    case kListItemRecord: return wParam < f.rows.size() ? static_cast<int32_t>(FarRefOf(&f.rows[wParam])) : 0;
  }
  return 0;
}

class DataDialogs : public DataCommandTest {
 protected:
  void SetUp() override {
    DataCommandTest::SetUp();
    previous_ = DlgClassProcSet(kFakeClass, FakeClassProc);
    // From here on, error messages are collected in dialogtest::shown. The previous error display
    // is kept so that TearDown can put it back.
    savedUi_ = dialogtest::KeepShown();
    // The controls are global and outlive a test, so the values and logs of the test before are
    // dropped here.
    for (FakeControl& f : g_fake) f = FakeControl{};
    dialogtest::MakeControls(controls_, 3, kFakeClass);
  }
  void TearDown() override {
    // The references made for the key rows are given up while the rows still exist and before the
    // program is shut down.
    for (FakeControl& f : g_fake)
      for (SortKeyRowRecord& r : f.rows) FarRefForget(&r);
    ErrorUiSet(savedUi_);
    DlgClassProcSet(kFakeClass, previous_);
    DataCommandTest::TearDown();
  }
  // Two controls and a literal, as the dialogs' command entries list them.
  DlgCommandArgs Args(int literal) {
    // The returned block only points to entries_, which all calls share. A second call changes the
    // literal seen through the first block, so each block must be used before the next is made.
    entries_[0] = &controls_[0];
    entries_[1] = &controls_[1];
    // The number is stored as a pointer value and points to nothing, so this entry may only be
    // read as a literal.
    entries_[2] = reinterpret_cast<DlgControl*>(static_cast<uintptr_t>(literal));
    return DlgCommandArgs{nullptr, 3, entries_};
  }
  // Runs the fill command as if the given unit had been chosen. The command remembers the unit
  // from call to call, so the result depends on the choice before.
  int FillChoice(int choice) {
    DlgCommandArgs a = Args(choice);
    return FillUnitChange(&a);
  }
  // With literal 0 the stored keys stay unless a row replaces them; with 1 they are dropped first.
  int SortOk(int literal) {
    DlgCommandArgs a = Args(literal);
    return SortDialogApply(&a);
  }
  // The meaning of order depends on state: in an edited row 1 is ascending and 0 descending, while
  // in a row from the settings it is the number of the order's text.
  static SortKeyRowRecord Row(uint16_t state, uint16_t order, CellAddr start, CellAddr end) {
    SortKeyRowRecord r{};
    r.state = state;
    r.order = order;
    MakeRangeDesc(&r.range, start, end);
    return r;
  }
  DlgClassProc previous_ = nullptr;
  const ErrorUi* savedUi_ = nullptr;
  DlgControl controls_[3];
  DlgControl* entries_[3];
};

// A literal rides in its entry's pointer.
TEST_F(DataDialogs, ALiteralIsReadFromItsEntry) {
  DlgCommandArgs a = Args(8);
  // Three entries are listed, so index 2 is the last valid one and 3 already gives -1, as does a
  // null block.
  EXPECT_EQ(DlgArgLiteral(&a, 2), 8);
  EXPECT_EQ(DlgArgLiteral(&a, 3), -1) << "past the count";
  EXPECT_EQ(DlgArgLiteral(nullptr, 0), -1);
}

TEST_F(DataDialogs, FillStartAndStopFollowTheStepsUnit) {
  ASSERT_EQ(FillChoice(0), 0);  // the plain unit, whatever an earlier dialog left
  // The call above may have written to the fields if another unit was left over, so values and
  // logs start afresh.
  g_fake[0] = g_fake[1] = FakeControl{};
  {
    SCOPED_TRACE("plain again leaves the fields alone");
    g_fake[0].value = "12";
    EXPECT_EQ(FillChoice(0), 0);
    EXPECT_TRUE(g_fake[0].texts.empty());
    EXPECT_TRUE(g_fake[1].texts.empty());
    EXPECT_EQ(g_fake[0].value, "12");
  }
  {
    SCOPED_TRACE("days: start and stop become dates");
    EXPECT_EQ(FillChoice(5), 0);
    ASSERT_EQ(g_fake[0].values.size(), 1u);
    ASSERT_EQ(g_fake[1].values.size(), 1u);
    // A hyphen is taken as the mark of a date, which keeps the check independent of the exact day.
    // The plain 12 left in the start is what gets converted.
    EXPECT_NE(g_fake[0].value.find('-'), std::string::npos) << g_fake[0].value;
    EXPECT_NE(g_fake[1].value.find('-'), std::string::npos) << g_fake[1].value;
    EXPECT_NE(g_fake[0].value, g_fake[1].value) << "the stop lies 8,191 days on";
  }
  {
    SCOPED_TRACE("hours: the dates become times of day");
    g_fake[0].values.clear(), g_fake[1].values.clear();
    EXPECT_EQ(FillChoice(6), 0);
    ASSERT_EQ(g_fake[0].values.size(), 1u);
    // Without a hyphen the text is no longer a date.
    EXPECT_EQ(g_fake[0].value.find('-'), std::string::npos) << g_fake[0].value;
    EXPECT_EQ(g_fake[1].values.size(), 1u);
  }
  {
    SCOPED_TRACE("a text that is no time is left, and so is the stop");
    g_fake[0].values.clear(), g_fake[1].values.clear();
    // Set directly, so it is not logged; a write by the command would show up in values.
    g_fake[0].value = "soon";
    EXPECT_EQ(FillChoice(7), 0);
    EXPECT_TRUE(g_fake[0].values.empty());
    EXPECT_TRUE(g_fake[1].values.empty());
  }
  {
    SCOPED_TRACE("back to plain numbers: 0 and 8191");
    EXPECT_EQ(FillChoice(0), 0);
    // The numbers come by message 12 and replace even the unreadable "soon", so going back to
    // plain does not depend on what the fields hold.
    EXPECT_EQ(g_fake[0].texts, std::vector<std::string>{"0"});
    EXPECT_EQ(g_fake[1].texts, std::vector<std::string>{"8191"});
    EXPECT_EQ(FillChoice(0), 0);
    EXPECT_EQ(g_fake[0].texts.size(), 1u) << "from plain to plain nothing is written";
  }
  {
    SCOPED_TRACE("a choice past the units changes nothing");
    EXPECT_EQ(FillChoice(9), 0);
    EXPECT_TRUE(g_fake[0].values.empty());
    // Had 9 been kept as the unit, this return to plain would have written a second "0".
    EXPECT_EQ(FillChoice(0), 0);
    EXPECT_EQ(g_fake[0].texts.size(), 1u) << "the unit stayed plain";
  }
  // Neither the unreadable start nor the choice out of range brought up a message.
  EXPECT_TRUE(dialogtest::shown.empty());
}

class SortDialog : public DataDialogs {
 protected:
  void SetUp() override {
    DataDialogs::SetUp();
    // The sort orders belong to the file, so entries left there would change the counts and orders
    // checked below.
    ASSERT_EQ(SortOrderListClear(kFile), 0);
    // Together the columns give the rows 3c, 1a, 2b and 1d. The two rows with 1 tie on the first
    // key, so the second key decides between them.
    PutColumn(0, 0, {"3", "1", "2", "1"});
    PutColumn(1, 0, {"c", "a", "b", "d"});
    g_fake[1].value = "A1..B4";
  }
  // Gives the stored order of key n, counted from 1: 0 is ascending and 1 descending, the reverse
  // of an edited row's order.
  uint8_t Order(int n) {
    uint8_t orders[kSortKeysMax];
    // A key past the stored count gives 0xEE, which is neither order, so a missing key fails the
    // comparison.
    return SortOrderEntries(kFile, orders, kSortKeysMax) >= n ? orders[n - 1] : 0xEE;
  }
};

TEST_F(SortDialog, OkStoresTheKeysAndSorts) {
  g_fake[0].rows = {Row(kSortRowEdited, 1, At(0, 0), At(0, 0)), Row(kSortRowEdited, 0, At(1, 0), At(1, 0))};
  EXPECT_EQ(SortOk(0), 0);
  // Column A ascending gives 1, 1, 2, 3; within the tie column B descending puts d before a, so B
  // reads d, a, b, c.
  EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"1", "1", "2", "3"}));
  EXPECT_EQ(Column(1, 0, 3), (std::vector<std::string>{"d", "a", "b", "c"})) << "ties by the second key, descending";
  EXPECT_EQ(Order(1), 0);
  EXPECT_EQ(Order(2), 1);
  const void* data = nullptr;
  ASSERT_EQ(SortDataRangeGet(&data), 0);
  ASSERT_NE(data, nullptr);
  // At takes the column first, so the corners (0, 0) and (1, 3) are A1 and B4.
  EXPECT_EQ(Corners(data), std::make_pair(At(0, 0), At(1, 3)));
  EXPECT_TRUE(dialogtest::shown.empty());
  // Each key is recorded with its number, its range and its order, then
  // the sort with the data range.
  const std::string transcript = TranscriptText();
  // The recorded key numbers count from 0, while Order and SortKeyName count from 1.
  const size_t first = transcript.find(" 0;A1;\"Ascending\"}");
  const size_t second = transcript.find(" 1;B1;\"Descending\"}");
  const size_t sort = transcript.find(" A1..B4}");
  EXPECT_NE(first, std::string::npos) << transcript;
  EXPECT_NE(second, std::string::npos) << transcript;
  ASSERT_NE(sort, std::string::npos) << transcript;
  EXPECT_LT(first, second);
  EXPECT_LT(second, sort);
}

// A key as the settings gave it keeps its order as the order text shown:
// the descending text sorts descending.
TEST_F(SortDialog, AKeyFromTheSettingsKeepsItsOrder) {
  g_fake[0].rows = {Row(kSortRowFromSettings, kSortOrderTextDescending, At(0, 0), At(0, 0)),
                    Row(kSortRowFromSettings, kSortOrderTextAscending, At(1, 0), At(1, 0))};
  EXPECT_EQ(SortOk(0), 0);
  // Column A descending gives 3c and 2b, then the tied rows follow with B ascending, 1a before 1d.
  EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"3", "2", "1", "1"}));
  EXPECT_EQ(Column(1, 0, 3), (std::vector<std::string>{"c", "b", "a", "d"}));
  EXPECT_EQ(Order(1), 1);
  EXPECT_EQ(Order(2), 0);
}

// The keys after the second are stored under the numbers of their rows,
// and a row without a range leaves its key as it was.
TEST_F(SortDialog, LaterKeysAreNumberedByTheirRows) {
  g_fake[0].rows = {Row(kSortRowEdited, 1, At(0, 0), At(0, 0)), Row(kSortRowEdited, 1, At(1, 0), At(1, 0)),
                    Row(kSortRowEdited, 0, At(0, 0), At(0, 0)), Row(kSortRowEdited, 1, At(1, 0), At(1, 0))};
  // This first OK stores four keys: the third is A1 descending, the fourth B1 ascending. The
  // second OK is measured against them.
  ASSERT_EQ(SortOk(0), 0);
  // All zero, so it has no range; it takes the fourth place and pushes the next key to the fifth.
  SortKeyRowRecord none{};
  g_fake[0].rows = {Row(kSortRowEdited, 1, At(0, 0), At(0, 0)), Row(kSortRowEdited, 1, At(1, 0), At(1, 0)),
                    Row(kSortRowEdited, 0, At(0, 0), At(0, 0)), none, Row(kSortRowEdited, 0, At(1, 0), At(1, 0))};
  EXPECT_EQ(SortOk(0), 0);
  EXPECT_EQ(Order(3), 1);
  EXPECT_EQ(Order(4), 0) << "key 4 kept its order";
  EXPECT_EQ(Order(5), 1) << "the fifth row is key 5";
  for (int n : {3, 4, 5}) {
    char name[5];
    SortKeyName(n, name);
    ASSERT_NE(Found(name), nullptr) << n;
    // The key's name holds its range. Key 3 is at A1; key 4 still has B1 from the first OK, and
    // key 5 got B1 from the second.
    EXPECT_EQ(Corners(Found(name)).first, n == 3 ? At(0, 0) : At(1, 0)) << n;
  }
  EXPECT_TRUE(dialogtest::shown.empty());
}

TEST_F(SortDialog, ResetDropsTheOldKeysFirst) {
  g_fake[0].rows = {Row(kSortRowEdited, 1, At(0, 0), At(0, 0)), Row(kSortRowEdited, 1, At(1, 0), At(1, 0)),
                    Row(kSortRowEdited, 1, At(1, 0), At(1, 0))};
  ASSERT_EQ(SortOk(0), 0);
  g_fake[0].rows = {Row(kSortRowEdited, 0, At(1, 0), At(1, 0))};
  // One row is given with literal 1. Keys 2 and 3 from the first OK have no row now, so only the
  // reset can remove them.
  EXPECT_EQ(SortOk(1), 0);
  EXPECT_EQ(Column(1, 0, 3), (std::vector<std::string>{"d", "c", "b", "a"}));
  uint8_t orders[kSortKeysMax];
  EXPECT_EQ(SortOrderEntries(kFile, orders, kSortKeysMax), 2) << "one key and the unset second";
  char name[5];
  SortKeyName(3, name);
  // The name of the third key went together with its order.
  EXPECT_EQ(Found(name), nullptr);
}

TEST_F(SortDialog, RefusalsAreShownAndLeaveTheCells) {
  struct Case {
    const char* what;
    const char* data;
    std::vector<SortKeyRowRecord> rows;
    uint16_t shown;
  };
  const Case cases[] = {
      {"a data range that does not read", "%%", {Row(kSortRowEdited, 1, At(0, 0), At(0, 0))}, kMsgNotRangeOrName},
      {"a key outside the data range", "A1..B4", {Row(kSortRowEdited, 1, At(5, 0), At(5, 0))}, kMsgSortKeyOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list of shown messages is global and only grows, so it is emptied for each case.
    dialogtest::shown.clear();
    g_fake[1].value = c.data;
    g_fake[0].rows = c.rows;
    // A refusal returns 1 and not the message's number, which is found in the shown list. The
    // reset literal is given here, and the cells still keep their order.
    EXPECT_EQ(SortOk(1), 1);
    EXPECT_EQ(dialogtest::shown, std::vector<uint16_t>{c.shown});
    EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"3", "1", "2", "1"}));
  }
}

// With no key the data range is stored and nothing is sorted.
TEST_F(SortDialog, NoKeysStoresTheRangeOnly) {
  // The key list has no records, so its count of 1 is just the further row for a new key.
  EXPECT_EQ(SortOk(0), 0);
  EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"3", "1", "2", "1"}));
  const void* data = nullptr;
  ASSERT_EQ(SortDataRangeGet(&data), 0);
  EXPECT_NE(data, nullptr);
  EXPECT_TRUE(dialogtest::shown.empty());
}

}  // namespace

namespace {

// The worksheet context takes both commands as its dialog commands 1741
// and 1774.
TEST_F(SortDialog, TheWorksheetContextRunsBothCommands) {
  constexpr uint16_t kRunDialogCommand = 3;
  g_fake[0].rows = {Row(kSortRowEdited, 0, At(0, 0), At(0, 0))};
  DlgCommandArgs sort = Args(0);
  EXPECT_EQ(SheetContextHandler(nullptr, kRunDialogCommand, 1774, reinterpret_cast<LPARAM>(&sort)), 0);
  EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"3", "2", "1", "1"}));
  // Control 1 now serves as the fill dialog's stop, and the half-written range in it is no number.
  // The commands below still return 0.
  g_fake[1].value = "A1..";
  g_fake[0].value = "";
  DlgCommandArgs fill = Args(0);
  // The first choice of the plain unit clears away a unit left by an earlier test, so the next
  // choice is a real change from plain to days.
  EXPECT_EQ(SheetContextHandler(nullptr, kRunDialogCommand, 1741, reinterpret_cast<LPARAM>(&fill)), 0);
  DlgCommandArgs days = Args(5);
  EXPECT_EQ(SheetContextHandler(nullptr, kRunDialogCommand, 1741, reinterpret_cast<LPARAM>(&days)), 0);
  EXPECT_NE(g_fake[0].value.find('-'), std::string::npos) << "the start became a date";
  DlgCommandArgs plain = Args(0);
  EXPECT_EQ(SheetContextHandler(nullptr, kRunDialogCommand, 1741, reinterpret_cast<LPARAM>(&plain)), 0);
  EXPECT_EQ(g_fake[0].value, "0");
  EXPECT_TRUE(dialogtest::shown.empty());
}

}  // namespace

namespace {

// The three dialogs' windows open from the program's resources with every
// control inside the client area and none overlapping another (a group box
// holds its buttons); a picture of each is kept for a look.
TEST_F(DataDialogs, TheDialogWindowsHoldTheirControls) {
  struct Case {
    int id;
    const char* caption;
    std::vector<int> controls;
    // Kept apart from controls because the box surrounds its buttons and would fail the overlap
    // check.
    int groupBox;  // 0: none
  };
  const Case cases[] = {
      {790, "Range Fill", {101, 102, 103, 104, 111, 112, 113, 114, 115, 116, 117, 118, 119, IDOK, IDCANCEL}, 110},
      {791, "Range Sort", {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, IDOK, IDCANCEL}, 0},
      {792, "What-if Table", {302, 303, 304, 305, 306, 307, 308, 309, IDOK, IDCANCEL}, 301},
  };
  // The fields and buttons are the dialog manager's window classes.
  ASSERT_EQ(GimbuttonRegister(KernelProgramInstance()), 0);
  ASSERT_EQ(GimeditRegister(KernelProgramInstance()), 0);
  DlgClassCall(kClassList, nullptr, 0, kDlgAsk3, 0, 0, 0);   // the list class starts and registers its window class
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The dialog procedure answers FALSE to everything, so the standard handling applies and none
    // of the program's own dialog commands run.
    HWND dlg = CreateDialogParam(static_cast<HINSTANCE>(ResourceModuleHandle()), MAKEINTRESOURCE(c.id),
                                 g_frameHandles.frame, [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; }, 0);
    ASSERT_NE(dlg, static_cast<HWND>(0));
    char caption[64] = "";
    GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption);
    RECT client{};
    GetClientRect(dlg, &client);
    std::vector<RECT> placed;
    for (int id : c.controls) {
      HWND control = GetDlgItem(dlg, id);
      ASSERT_NE(control, static_cast<HWND>(0)) << id;
      RECT r{};
      GetWindowRect(control, &r);
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      // GetWindowRect gives screen coordinates, while the client area starts at 0, 0, so both
      // corners are converted before they are compared.
      ScreenToClient(dlg, &a);
      ScreenToClient(dlg, &b);
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x <= client.right && b.y <= client.bottom) << id;
      const RECT here{a.x, a.y, b.x, b.y};
      // The comparisons are strict, so controls may touch: one ending at 50 and the next starting
      // at 50 do not overlap.
      for (const RECT& o : placed)
        EXPECT_FALSE(here.left < o.right && o.left < here.right && here.top < o.bottom && o.top < here.bottom) << id;
      placed.push_back(here);
    }
    if (c.groupBox != 0) {
      RECT box{};
      GetWindowRect(GetDlgItem(dlg, c.groupBox), &box);
      RECT first{};
      // In dialog 790 the first four controls lie outside the group, so index 4, control 111, is
      // its first button; in 792 it is index 0, control 302. Both rectangles are in screen
      // coordinates and need no conversion.
      GetWindowRect(GetDlgItem(dlg, c.controls[c.id == 790 ? 4 : 0]), &first);
      EXPECT_TRUE(first.left > box.left && first.top > box.top && first.right < box.right) << "inside its group";
    }
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    // Handles the waiting messages, painting among them, so that the controls are drawn before the
    // picture is taken.
    for (MSG m; PeekMessage(&m, 0, 0, 0, PM_REMOVE);) DispatchMessage(&m);
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // pictures.
    const std::string picture =
        std::string(VLX_TEST_TMP) + "/dialog" + std::to_string(c.id) + "_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(dlg, picture.c_str())) << picture;
    EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;
    // DIALOG_CAPTURE_KEEP=1 keeps the pictures for a look.
    if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
    DestroyWindow(dlg);
  }
}

}  // namespace
