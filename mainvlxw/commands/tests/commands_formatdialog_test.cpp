// The number-format and named-style dialogs' commands in the started
// program, over dialog controls that answer as the dialogs' lists, fields
// and check box do: the literal chooses what the number-format list's
// entries mean, empty places take the format's own, a refusal is shown and
// keeps the dialog; a named style is defined from a range's first cell and
// cleared.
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
#include "formatcmds.h"
#include "nflist.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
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

namespace {

// The named-style dialog's controls: the description (0), the slot list
// (1) and the defining range (2).
struct StyleFields {
  std::string description;
  int slot = 0;
  std::string range;
} g_style;
int32_t StyleFieldProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t size, LPARAM lParam) {
  if (control->id == 1 && message == 1031) return g_style.slot;
  if (control->id == 0 && message == kDlgGetText)
    std::snprintf(reinterpret_cast<char*>(lParam), size, "%s", g_style.description.c_str());
  if (control->id == 2 && message == 2081) {
    auto* block = reinterpret_cast<DlgValueBlock*>(lParam);
    std::snprintf(block->buffer, block->length, "%s", g_style.range.c_str());
  }
  return 0;
}

unsigned StyleOf(CellAddr a) {
  uint32_t w = 0;
  CellAttrWordsRead(a, 1, &w);
  return (w & kAttrStyleField) >> kAttrStyleShift;
}

}  // namespace

TEST_F(FormatDialog, ANamedStyleIsDefinedFromARangesFirstCellAndCleared) {
  const DlgClassProc previous = DlgClassProcSet(kDialogFieldClass, StyleFieldProc);
  DlgControl fields[3];
  DlgControl* entries[3];
  for (int i = 0; i < 3; ++i) {
    std::memset(&fields[i], 0, sizeof fields[i]);
    fields[i].classNumber = kDialogFieldClass;
    fields[i].id = uint16_t(i);
    entries[i] = &fields[i];
  }
  DlgCommandArgs args{nullptr, 3, entries};
  // B2 is fixed with three places; C3 is general.
  RangeDesc b2{};
  MakeRangeDesc(&b2, Cell(1, 1), Cell(1, 1));
  ASSERT_EQ(RangeChangeAttrs(&b2, kAttrFormatMask, 0x03), 0);
  g_style = {"Three places", 2, "B2..B4"};
  EXPECT_EQ(NamedStyleDialogApply(&args, 1749), 0);
  EXPECT_TRUE(g_shown.empty()) << (g_shown.empty() ? 0 : g_shown[0]);
  uint32_t word = 0;
  char name[kNamedStyleName] = "", description[kNamedStyleDescription] = "";
  ASSERT_EQ(NamedStyleGet(CurrentFile(), 3, &word, name, description), 1);
  EXPECT_STREQ(name, "Style3") << "the slot's number after the style-name text";
  EXPECT_STREQ(description, "Three places");
  EXPECT_EQ(word & kAttrFormatMask, 0x03u);
  EXPECT_EQ(StyleOf(Cell(1, 1)), 3u) << "the defining cell takes the style";
  EXPECT_EQ(StyleOf(Cell(1, 2)), 0u) << "only the range's first cell";
  EXPECT_EQ(NamedStyleFind(CurrentFile(), "Style3"), 3);
  SCOPED_TRACE("the style applied by its name formats as the defining cell");
  RangeDesc c3{};
  MakeRangeDesc(&c3, Cell(2, 2), Cell(2, 2));
  ASSERT_EQ(NamedStyleApply(0, &c3, 3), 0);
  EXPECT_EQ(Format(Cell(2, 2)), 0x03u);
  SCOPED_TRACE("a range that does not parse is shown and defines nothing");
  g_style = {"Other", 5, "no such range"};
  EXPECT_EQ(NamedStyleDialogApply(&args, 1749), 0);
  EXPECT_EQ(g_shown.size(), 1u);
  ASSERT_EQ(NamedStyleGet(CurrentFile(), 6, &word, name, nullptr), 1);
  EXPECT_STREQ(name, "");
  SCOPED_TRACE("clearing the slot empties its name and leaves the sheet's first cell alone");
  g_style = {"", 2, ""};
  const unsigned a1 = StyleOf(Cell(0, 0));
  EXPECT_EQ(NamedStyleDialogApply(&args, 1750), 0);
  ASSERT_EQ(NamedStyleGet(CurrentFile(), 3, &word, name, description), 1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(word & 0xFFu, 0xFFu) << "the format field all ones";
  EXPECT_EQ(StyleOf(Cell(0, 0)), a1);
  EXPECT_EQ(NamedStyleFind(CurrentFile(), "Style3"), 0);
  DlgClassProcSet(kDialogFieldClass, previous);
}
