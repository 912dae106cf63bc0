// The number-format dialog's command in the started program, over dialog
// controls that answer as the dialog's list, places field and check box
// do: the literal chooses what the list's entries mean, empty places take
// the format's own, a refusal is shown and keeps the dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "commands.h"
#include "currency.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange_fixture.h"
#include "nflist.h"
#include "pointermove.h"
#include "view.h"

namespace {

uint32_t Word(CellAddr a) { return CellAttrWordResolved(a); }
uint32_t Format(CellAddr a) { return Word(a) & kAttrFormatMask; }

// The messages shown, kept instead of shown.
std::vector<uint16_t> g_shown;
int RecordShown(const ErrorShowRequest* request) {
  g_shown.push_back(request->message);
  return 0;
}
const ErrorUi g_recordingUi = {RecordShown, nullptr, nullptr, nullptr, nullptr};

class FormatDialog : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    SelectionListClear();
    savedUi_ = ErrorUiSet(&g_recordingUi);
    g_shown.clear();
  }
  void TearDown() override {
    ErrorUiSet(savedUi_);
    ExchangeProgram::TearDown();
  }
  const ErrorUi* savedUi_ = nullptr;
};

// The number-format dialog's controls, as their control class answers: the
// list's selection, the places typed, the parentheses box.
int g_dialogSelection = 0;
const char* g_dialogPlaces = "";
int g_dialogChecked = 0;
constexpr int kDialogFieldClass = 77;
int32_t DialogFieldProc(DlgControl*, HWND, uint16_t message, uint16_t, uint16_t size, LPARAM buffer) {
  if (message == 1033) return g_dialogSelection;
  if (message == 1024) return g_dialogChecked;
  if (message == kDlgGetText) std::snprintf(reinterpret_cast<char*>(buffer), size, "%s", g_dialogPlaces);
  return 0;
}

}  // namespace

TEST_F(FormatDialog, TheLiteralChoosesWhatTheListsEntriesMean) {
  ASSERT_EQ(CellPointerGoTo(Cell(3, 3)), 0);
  const DlgClassProc previous = DlgClassProcSet(kDialogFieldClass, DialogFieldProc);
  DlgControl field;
  std::memset(&field, 0, sizeof field);
  field.classNumber = kDialogFieldClass;
  const int currencyOfFirst = NumFormatListLookup(1, 0);
  struct Case {
    int literal, selection;
    const char* places;
    int checked;
    int answer;
    uint16_t shown;
    uint32_t format;
    bool parentheses;
  };
  const Case cases[] = {
      {0, 9, "1", 1, 0, 0, 0x31, true},     // the plain formats: percent
      {0, 4, "", 0, 0, 0, 0x02, false},     // fixed, the places left empty
      {2, 1, "", 0, 0, 0, 0x73, false},     // the dates from selector 13 on
      {3, 0, "", 0, 0, 0, 0x77, false},     // the times from selector 18 on
      {1, 0, "", 0, 0, 0, uint32_t(0x20 | CurrencyPlaces(currencyOfFirst)), false},  // a currency's own places
      {0, 4, "16", 0, 1, 9250, uint32_t(0x20 | CurrencyPlaces(currencyOfFirst)), false},  // refused and shown
      {0, 4, "two", 0, 1, 9324, uint32_t(0x20 | CurrencyPlaces(currencyOfFirst)), false},
      {0, -1, "2", 0, 0, 0, uint32_t(0x20 | CurrencyPlaces(currencyOfFirst)), false},  // no entry chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.literal) + "/" + std::to_string(c.selection) + "/" + c.places);
    g_dialogSelection = c.selection;
    g_dialogPlaces = c.places;
    g_dialogChecked = c.checked;
    DlgControl* entries[5] = {&field, &field, &field, reinterpret_cast<DlgControl*>(uintptr_t(c.literal)), &field};
    DlgCommandArgs args{nullptr, 5, entries};
    g_shown.clear();
    EXPECT_EQ(NumberFormatDialogApply(&args, 1731), c.answer);
    EXPECT_EQ(g_shown, c.shown != 0 ? std::vector<uint16_t>{c.shown} : std::vector<uint16_t>{});
    EXPECT_EQ(Format(Cell(3, 3)), c.format);
    EXPECT_EQ((Word(Cell(3, 3)) & 0x200u) != 0, c.parentheses);
  }
  DlgControl* entries[5] = {&field, &field, &field, nullptr, &field};
  DlgCommandArgs args{nullptr, 5, entries};
  EXPECT_EQ(NumberFormatDialogApply(&args, 1732), 0);
  EXPECT_EQ(Format(Cell(3, 3)), 0x7Fu) << "the reset";
  DlgClassProcSet(kDialogFieldClass, previous);
}
