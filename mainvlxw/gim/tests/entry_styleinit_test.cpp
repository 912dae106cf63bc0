// The Style menu's dialogs in the started program open with the values of
// the cell pointer's cell: Number Format its format's entry of the plain
// list, its places and its parentheses; Lines & Color its colours; Font &
// Attributes its size and attributes; Alignment its alignment; Column Width
// its column's width. An OK pressed at once changes no cell: the cell's
// attribute word (and its column's width) stay as they were.
// A picture of the number-format dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <string>

#include "attrstore.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "formatcmds.h"
#include "pointermove.h"
#include "program_keys.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kStyleNumber = 1070, kStyleFont = 1071, kStyleLines = 1072, kStyleAlign = 1073, kStyleWidth = 1074,
                 kStyleProtect = 1075;
constexpr int kList = 501, kPlaces = 502, kParentheses = 503;
constexpr int kSize = 521, kBold = 522, kItalic = 523;
constexpr int kTextColour = 546, kBackground = 547;
constexpr int kCenter = 534, kTop = 536, kGeneral = 531, kBottom = 538;
constexpr int kWidth = 511;
// Entries of the plain list, in the order of the selectors.
constexpr int kAutomatic = 0, kCurrency = 1, kDate = 2, kTime = 3, kFixed = 4, kScientific = 5, kComma = 6,
              kGeneralFormat = 7, kPlusMinus = 8, kPercent = 9, kText = 10, kHidden = 11, kLabel = 12;

uint32_t A1Word() { return CellAttrWordResolved(At(0, 0)); }
uint32_t A1Format() { return A1Word() & kAttrFormatMask; }
int ColumnWidth(unsigned column) { return ColumnWidthCommon(At(column, 0), At(column, 0)); }

int ListEntry(DlgHeader* h) { return int(SendMessage(GetDlgItem(h->window, kList), LB_GETCURSEL, 0, 0)); }

// The user clicks into the list and moves to the entry with the keys.
void ChooseFormat(DlgHeader* h, int entry) {
  SetFocus(GetDlgItem(h->window, kList));
  Settle();
  Keys({VK_HOME});
  for (int i = 0; i < entry; ++i) Keys({VK_DOWN});
}

// The dialog opened from the menu and confirmed at once: the cell's
// attribute word must not change.
void OkAtOnceChangesNothing(WPARAM menu) {
  const uint32_t before = A1Word();
  DlgHeader* h = MenuDialog(menu);
  ASSERT_NE(h, nullptr);
  Click(h, IDOK);
  Settle();
  EXPECT_EQ(ModelessCount(), 0);
  EXPECT_EQ(A1Word(), before);
}

}  // namespace

TEST(EntryStyleInit, TheStyleDialogsShowTheCellsOwnValuesAndAnOkAtOnceChangesNothing) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("a cell that follows the sheet's default shows General, no places, no parentheses");
    const uint32_t before = A1Word();
    DlgHeader* h = MenuDialog(kStyleNumber);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ListEntry(h), kGeneralFormat);
    EXPECT_EQ(FieldText(h, kPlaces), "");
    EXPECT_FALSE(Checked(h, kParentheses));
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1Word(), before) << "the cell still follows the default";
  }
  {
    // Each format given through the dialog, then shown by it again.
    struct Case {
      int entry;
      const char* places;
      bool parentheses;
      uint32_t code;
      const char* shownPlaces;
    };
    const Case cases[] = {
        {kPercent, "1", true, 0x31, "1"},      {kComma, "0", false, 0x40, "0"},
        {kScientific, "3", true, 0x13, "3"},   {kFixed, "4", false, 0x04, "4"},
        {kCurrency, "2", true, 0x22, "2"},     {kText, "", false, 0x75, ""},
        {kHidden, "", true, 0x76, ""},         {kLabel, "", false, 0x7D, ""},
        {kPlusMinus, "", false, 0x70, ""},     {kAutomatic, "", true, 0x7E, ""},
        {kGeneralFormat, "", false, 0x71, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("plain entry " + std::to_string(c.entry));
      DlgHeader* h = MenuDialog(kStyleNumber);
      ASSERT_NE(h, nullptr);
      ChooseFormat(h, c.entry);
      if (*c.places != 0) TypeInto(h, kPlaces, c.places);
      if (Checked(h, kParentheses) != c.parentheses) Click(h, kParentheses);
      Click(h, IDOK);
      ASSERT_EQ(ModelessCount(), 0);
      ASSERT_EQ(A1Format(), c.code);
      ASSERT_EQ((A1Word() & 0x200u) != 0, c.parentheses);
      const uint32_t word = A1Word();
      h = MenuDialog(kStyleNumber);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(ListEntry(h), c.entry);
      EXPECT_EQ(FieldText(h, kPlaces), c.shownPlaces);
      EXPECT_EQ(Checked(h, kParentheses), c.parentheses);
      if (c.entry == kPercent) Capture(h, "numberformat_percent");
      Click(h, IDOK);
      EXPECT_EQ(ModelessCount(), 0);
      EXPECT_EQ(A1Word(), word) << "an OK at once changes nothing";
    }
  }
  {
    SCOPED_TRACE("a date and a time show their one entry each, without places");
    for (const auto& [selector, entry] : {std::pair{13, kDate}, std::pair{18, kTime}, std::pair{16, kDate}}) {
      SCOPED_TRACE("selector " + std::to_string(selector));
      NumberFormatRequest q;
      q.selector = uint8_t(selector);
      RangeDesc a1{};
      MakeRangeDesc(&a1, At(0, 0), At(0, 0));
      ASSERT_EQ(NumberFormatTargets(q, &a1, 0), 0);
      const uint32_t word = A1Word();
      DlgHeader* h = MenuDialog(kStyleNumber);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(ListEntry(h), entry);
      EXPECT_EQ(FieldText(h, kPlaces), "");
      Click(h, IDOK);
      EXPECT_EQ(A1Word(), word) << "the date or time stays";
    }
  }
  {
    SCOPED_TRACE("a choice changed after the dialog showed the cell's format is given");
    DlgHeader* h = MenuDialog(kStyleNumber);
    ASSERT_NE(h, nullptr);
    ChooseFormat(h, kPercent);
    TypeInto(h, kPlaces, "2");
    Click(h, IDOK);
    EXPECT_EQ(A1Format(), 0x32u);
    h = MenuDialog(kStyleNumber);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kPlaces, "0");
    Click(h, IDOK);
    EXPECT_EQ(A1Format(), 0x30u) << "percent kept, the places typed";
  }
  {
    SCOPED_TRACE("Lines & Color shows the colours the dialog gave; OK at once keeps them");
    DlgHeader* h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kTextColour, "4");
    TypeInto(h, kBackground, "5");
    Click(h, IDOK);
    Settle();
    const uint32_t word = A1Word();
    h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kTextColour), "4");
    EXPECT_EQ(FieldText(h, kBackground), "5") << "the background the cell is filled with";
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(A1Word(), word);
  }
  {
    SCOPED_TRACE("Font & Attributes shows the size and attributes; OK at once keeps them");
    DlgHeader* h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kSize, "14");
    Click(h, kBold);
    Click(h, IDOK);
    Settle();
    h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kSize), "14");
    EXPECT_TRUE(Checked(h, kBold));
    EXPECT_FALSE(Checked(h, kItalic));
    Press(VK_ESCAPE);
    Settle();
    OkAtOnceChangesNothing(kStyleFont);
  }
  {
    SCOPED_TRACE("Alignment shows the cell's alignment; OK at once keeps it");
    DlgHeader* h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    Click(h, kCenter);
    Click(h, kTop);
    Click(h, IDOK);
    Settle();
    h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, kCenter));
    EXPECT_TRUE(Checked(h, kTop));
    EXPECT_FALSE(Checked(h, kGeneral));
    EXPECT_FALSE(Checked(h, kBottom));
    Press(VK_ESCAPE);
    Settle();
    OkAtOnceChangesNothing(kStyleAlign);
  }
  {
    SCOPED_TRACE("Number Format once more, the other attributes given: OK at once keeps the word");
    OkAtOnceChangesNothing(kStyleNumber);
    OkAtOnceChangesNothing(kStyleLines);
  }
  {
    SCOPED_TRACE("Protection: Lock on a locked cell keeps its word");
    ASSERT_NE(A1Word() & kAttrProtected, 0u);
    OkAtOnceChangesNothing(kStyleProtect);
  }
  {
    SCOPED_TRACE("Column Width shows the column's own width; OK at once keeps it");
    const int defaultWidth = ColumnWidth(1);
    DlgHeader* h = MenuDialog(kStyleWidth);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kWidth, "20");
    Click(h, IDOK);
    ASSERT_EQ(ColumnWidth(0), 20);
    h = MenuDialog(kStyleWidth);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kWidth), "20");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(ColumnWidth(0), 20) << "not the sheet's default width";
    Keys({VK_RIGHT});
    Settle();
    h = MenuDialog(kStyleWidth);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kWidth), std::to_string(defaultWidth));
    Click(h, IDOK);
    EXPECT_EQ(ColumnWidth(1), defaultWidth);
    EXPECT_EQ(ColumnWidth(0), 20);
  }
  ViewProgramEnd();
}
