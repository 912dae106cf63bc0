// Cell entry: labels and prefixes, numbers, dates, formulas and their
// errors, protection, the contents text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "calc_fixture.h"
#include "cellentry.h"
#include "cellentry_deps.h"
#include "command.h"
#include "undo.h"
#include "attrstore.h"
#include "cellstore.h"
#include "entryparse.h"
#include "entryparse_deps.h"
#include "intl.h"
#include "nflist.h"
#include "recalc.h"
#include "valstack.h"

namespace {

uint16_t g_autoCode = 0;
}  // namespace

// A style's alignment needs a file's style table, and these tests open no
// file: their cells have no style, so the sheet's default prefix applies.
uint8_t StyleLabelPrefix(unsigned sheet, uint32_t) { return SheetLabelPrefixGet(int(sheet)); }
// These tests run no macro: cell entry records what is typed.
int MacroRunning() { return 0; }
uint16_t AutoFormatOnEntry(CellAddr, uint16_t code, uint16_t) {
  g_autoCode = code;
  return 0;
}

namespace {

class CellEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcTestReset();
    ASSERT_TRUE(CalcTestLoadResources());
    IntlSetPunctuation(0);
    IntlSetNegativeStyle(1);
    IntlSetDateFormat(0);
    AttrStoreReset();
    ASSERT_EQ(SheetDefaultAttrSet(0, 0x71), 0);
    g_autoCode = 0;
  }
  void TearDown() override {
    AttrStoreReset();
    // A test that turns undo on must not leave it on: the next one's
    // attribute writes would journal into a journal that was never made.
    UndoShutdown();
  }
  // Every cell that the tests enter into gets the word.
  static void Format(uint32_t word) {
    for (const char* c : {"A1", "B1", "B2", "C3", "D4", "E5", "Z99"}) ASSERT_EQ(CellAttrSet(Cell(c), word), 0);
    ASSERT_EQ(CellAttrSet(CellPointerAddress(), word), 0);
  }
  static void Protect(bool on) {
    ASSERT_EQ(SheetDefaultAttrSet(0, (SheetDefaultAttrGet(0) & ~kAttrProtected) | (on ? kAttrProtected : 0)), 0);
  }
  static std::string Label(CellAddr a) {
    const char* b = CellLabelBody(a);
    return b ? b : "<none>";
  }
};

TEST_F(CellEntry, LabelsAndPrefixes) {
  const CellAddr a = Cell("A1");
  EXPECT_EQ(CellEntryStore("'45", a), 0);
  EXPECT_EQ(Label(a), "'45");
  Format(0x7D);  // every entry a label, with the cell's default prefix
  EXPECT_EQ(CellEntryStore("'45", a), 0);
  EXPECT_EQ(Label(a), "''45");
  Format(0xFF);
  EXPECT_EQ(CellEntryStore("hello", a), 0);
  EXPECT_EQ(Label(a), "'hello");
  EXPECT_EQ(CellEntryStore("^mid", a), 0);
  EXPECT_EQ(Label(a), "^mid");
  EXPECT_EQ(g_autoCode, 0x7F);
}

TEST_F(CellEntry, NumbersDatesAndFormulas) {
  const CellAddr a = Cell("B2");
  EXPECT_EQ(CellEntryStore("12 ", a), 0);
  EXPECT_EQ(CellContentClass(a), 2);
  EXPECT_EQ(double(ValueOf(a)), 12.0);
  EXPECT_EQ(CellEntryStore("1 1/2", a), 0);
  EXPECT_EQ(double(ValueOf(a)), 1.5);
  EXPECT_EQ(CellEntryStore("1,234.5", a), 0);
  EXPECT_EQ(g_autoCode, 0x41);
  EXPECT_EQ(CellEntryStore("29-Feb-00", a), 0);
  EXPECT_EQ(double(ValueOf(a)), 60.0);
  EXPECT_EQ(g_autoCode, 0x72);
  // 3/4 is no number and no date without a target: a formula.
  EXPECT_EQ(CellEntryStore("3/4", a), 0);
  EXPECT_EQ(CellContentClass(a), 3);
  // A cell showing a date under an automatic default takes the date.
  Format(0x79);
  EXPECT_EQ(CellEntryStore("3/4", a), 0);
  EXPECT_EQ(CellContentClass(a), 3);  // a general sheet default
  ASSERT_EQ(SheetDefaultAttrSet(0, 0x7E), 0);
  EXPECT_EQ(CellEntryStore("3/4", a), 0);
  EXPECT_EQ(CellContentClass(a), 2);
  EXPECT_EQ(g_autoCode, 0x7A);
}

TEST_F(CellEntry, FormulaErrorsAndTheAutomaticFormat) {
  const CellAddr a = Cell("C3");
  EXPECT_EQ(CellEntryStore("1abc", a), -1);
  EXPECT_EQ(CellEntryTakeError(), -1);
  EXPECT_EQ(CellEntryTakeError(), 0);
  EXPECT_EQ(CellContentClass(a), 0);
  Format(0x7E);
  EXPECT_EQ(CellEntryStore("1abc", a), 0);
  EXPECT_EQ(Label(a), "'1abc");
  EXPECT_EQ(CellEntryStore("", a), 0);
  EXPECT_EQ(CellEntryTakeError(), 0);
  // A month name that does not read as a date becomes a label.
  Format(0xFF);
  EXPECT_EQ(CellEntryStore("March madness", a), 0);
  EXPECT_EQ(Label(a), "'March madness");
}

TEST_F(CellEntry, ProtectionStoresNothing) {
  const CellAddr a = Cell("D4");
  Protect(true);
  EXPECT_EQ(CellEntryStore("5", a), 0);
  EXPECT_EQ(CellEntryTakeError(), int16_t(kMsgProtected));
  EXPECT_EQ(CellContentClass(a), 0);
}

TEST_F(CellEntry, ContentsText) {
  char buf[600];
  const CellAddr a = Cell("E5");
  CellEntryStore("'45", a);
  CellContentsText(buf, a);
  EXPECT_STREQ(buf, "'45");
  Format(0x7D);
  CellContentsText(buf, a);
  EXPECT_STREQ(buf, "45");
  Format(0xFF);
  CellEntryStore("0.25", a);
  CellContentsText(buf, a);
  EXPECT_STREQ(buf, "0.25");
  std::strcpy(buf, "keep");
  CellContentsText(buf, Cell("Z99"));
  EXPECT_STREQ(buf, "keep");
  std::string longLabel(300, 'x');
  CellEntryStore(longLabel.c_str(), a);
  CellContentsText(buf, a);
  EXPECT_EQ(std::strlen(buf), 127u);
}

TEST_F(CellEntry, EnteredValuesRecalculate) {
  CellEntryStore("2", Cell("A1"));
  CellEntryStore("+A1*10", Cell("B1"));
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 20.0);
  CellEntryStore("3", Cell("A1"));
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 30.0);
}

TEST_F(CellEntry, HiddenProtectedCellGivesNoTextToEdit) {
  char buf[64] = "old";
  CellEntryStore("'secret", CellPointerAddress());
  Format(0xF6);  // shown hidden, protected
  Protect(true);
  EXPECT_EQ(CellContentsTextCurrent(buf, sizeof buf), kMsgProtected);
  EXPECT_STREQ(buf, "");
  Protect(false);
  EXPECT_EQ(CellContentsTextCurrent(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "'secret");
}

// F2 then Enter: the text offered for editing, stored again, keeps what the
// cell was. A number in a date or time format edits as its date or time; a
// formula edits as its formula, whatever the format.
TEST_F(CellEntry, EditThenEnterKeepsTheCell) {
  struct Case {
    const char* entry;
    uint32_t format;
    const char* edited;  // null: the date or time text, not checked here
    int type;
    double value;
  } cases[] = {
      {"+36526+1", 0x72, "36526+1", kCellFormula, 36527},
      {"+A9*2+5", 0x74, "+A9*2+5", kCellFormula, 5},
      {"+A9+0.5", 0x77, "+A9+0.5", kCellFormula, 0.5},
      {"36526", 0x72, nullptr, kCellNumber, 36526},
      {"0.75", 0x78, nullptr, kCellNumber, 0.75},
  };
  const CellAddr a = CellPointerAddress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Format(0xFF);
    ASSERT_EQ(CellEntryStore(c.entry, a), 0);
    RecalcNow(1);
    Format(c.format);
    char buf[600] = "";
    ASSERT_EQ(CellContentsTextCurrent(buf, sizeof buf), 0);
    if (c.edited) {
      EXPECT_STREQ(buf, c.edited);
    }
    ASSERT_EQ(CellEntryStore(buf, a), 0);
    RecalcNow(1);
    const uint8_t type = CellSlotType(CellFind(a));
    if (c.type == kCellNumber) {
      EXPECT_TRUE(type == kCellNumber || type == kCellPacked) << int(type);
    } else {
      EXPECT_EQ(type, c.type);
    }
    EXPECT_EQ(double(ValueOf(a)), c.value);
  }
}

// The menus' availability test is the undo test: off, or on with an empty
// journal, grays Undo.
TEST_F(CellEntry, UndoAvailability) {
  EXPECT_EQ(UndoAvailable(), kMsgUndoOff);
  EXPECT_EQ(CommandAvailableTest(), kMsgUndoOff);
  ASSERT_EQ(UndoEnable(), 0);
  ASSERT_EQ(UndoEntryCount(), 0);
  EXPECT_EQ(CommandAvailableTest(), kMsgUndoOff);
}

}  // namespace

namespace {

// Text typed at ready: stored at the pointer, or nothing changes and the
// caller is told.
TEST_F(CellEntry, TypedTextIsTheEntryOfThePointersCell) {
  const CellAddr a = CellPointerAddress();
  struct Case {
    const char* text;
    bool protect;
    int answer;
    bool stored;
  } cases[] = {{"hello", false, 0, true}, {"@SUM(", false, 1, false}, {"7", true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CellEntryStore("", a);
    CellEntryTakeError();
    Protect(c.protect);
    const int before = CellContentClass(a);
    EXPECT_EQ(TypedEntryStore(c.text), c.answer);
    EXPECT_EQ(CellEntryTakeError(), 0);   // the error word is taken
    if (c.stored) EXPECT_EQ(Label(a), std::string("'") + c.text);
    else EXPECT_EQ(CellContentClass(a), before);
    Protect(false);
  }
}

}  // namespace
