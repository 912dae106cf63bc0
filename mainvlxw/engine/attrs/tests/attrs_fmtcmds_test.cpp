// The format commands: the steps that load the pending change, the range
// and sheet-default applications, the zero display and the automatic format
// of typed values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../refs/refs_standin.h"
#include "attrs_fixture.h"
#include "attrstore.h"
#include "view.h"

namespace {

// Takes format commands through the route they share: a step loads the one pending change that
// PendingAttrs() exposes, AttrChangePrepare adds the typed answer where there is one, and an apply
// call writes the result to a range or to the sheet's defaults. The order matters, because an
// apply call uses whatever was loaded last. Results are read back from the stored attribute word
// and, for the currency index, from the cell's style record, so the tests need the style table
// that the base fixture attaches to file 0. Zero texts, formats taken from typed values, previews
// and named styles are checked on the same set-up.
class FormatCommands : public AttrFileTest {
 protected:
  // MakeCellAddr takes column, sheet, row, while CellStyleRecordGet below takes sheet, row,
  // column; swapped arguments would still compile.
  RangeDesc cell(unsigned column, unsigned row) const {
    return RangeDesc{kRangeDescType, 0, MakeCellAddr(column, 0, row), MakeCellAddr(column, 0, row)};
  }
  uint8_t currencyOf(unsigned column, unsigned row) const {
    StyleRecord r;
    CellStyleRecordGet(0, row, column, &r);
    return r.b[12];
  }
  // The index travels in byte 12 of a style record, not in the low bits, so the word returned
  // names a style and has bit 30 set.
  uint32_t currencyStyled(int16_t f, uint8_t index, uint32_t low) {
    StyleRecord r{};
    r.b[12] = index;
    return styled(f, r, low);
  }
};

// Zero is a real answer (Fixed with 0 places gives 0x0380), so "no answer" has to be negative.
constexpr int kNoAnswer = -1;

TEST_F(FormatCommands, StepsGiveTheirCodes) {
  struct Case {
    FormatStep step;
    int places;
    // Fixed with 12 places, traced: the low seven bits 0x25 become 0x0C, bit 7 stays and bit 12
    // goes, so 0x13A5 becomes 0x038C. Modifier8On with 3 replaces only the last digit and keeps
    // the 0x20 kind, giving 0x03A3.
    uint16_t low;   // the cell's low 16 bits afterwards, from 0x13A5
  } cases[] = {
      {FormatStep::Fixed, 12, 0x038C},        {FormatStep::Fixed, 0, 0x0380},
      {FormatStep::Scientific, 3, 0x0393},    {FormatStep::Comma, 2, 0x03C2},
      {FormatStep::Percent, 1, 0x03B1},       {FormatStep::PlusMinus, kNoAnswer, 0x03F0},
      {FormatStep::General, kNoAnswer, 0x03F1}, {FormatStep::Date1, kNoAnswer, 0x03F2},
      {FormatStep::Date3, kNoAnswer, 0x03F4}, {FormatStep::Code75, kNoAnswer, 0x03F5},
      {FormatStep::Hidden, kNoAnswer, 0x03F6}, {FormatStep::Time2, kNoAnswer, 0x03F8},
      {FormatStep::IntlDate1, kNoAnswer, 0x03F9}, {FormatStep::IntlTime2, kNoAnswer, 0x03FC},
      {FormatStep::Code7D, kNoAnswer, 0x03FD}, {FormatStep::Automatic, kNoAnswer, 0x03FE},
      {FormatStep::Reset, kNoAnswer, 0x00FF}, {FormatStep::Modifier8Off, kNoAnswer, 0x02A5},
      {FormatStep::Modifier8On, 3, 0x03A3},   {FormatStep::Modifier9Off, kNoAnswer, 0x01A5},
      {FormatStep::Protect, kNoAnswer, 0x03A5}, {FormatStep::Unprotect, kNoAnswer, 0x0325},
      // The currency step alone keeps bit 12.
      {FormatStep::Currency, 2, 0x13A2},
  };
  // Each case gets a row of its own, so no result depends on the case before it.
  unsigned row = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, row), 0x13A5), 0);
    // The count is taken before the load and compared before the range is changed, so it shows
    // what the load alone reported.
    const int told = g_standIn.linksChanged;
    ASSERT_EQ(FormatStepLoad(c.step, 7), 0);
    // Every step but the currency step tells the links.
    EXPECT_EQ(g_standIn.linksChanged - told, c.step == FormatStep::Currency ? 0 : 1) << "step " << int(c.step);
    // The answer must come between the load and the apply; steps without one go straight on.
    if (c.places != kNoAnswer) {
      const uint8_t answer = uint8_t(c.places);
      AttrChangePrepare(&answer);
    }
    RangeDesc r = cell(0, row);
    ASSERT_EQ(RangeApplyPendingAttrs(&r), 0);
    // The mask leaves out bits 14 and up, where the currency step's style would otherwise spoil
    // the comparison.
    EXPECT_EQ(storedWord(MakeCellAddr(0, 0, row)) & 0x3FFF, c.low) << "step " << int(c.step);
    ++row;
  }
  // Reads the last row, so the currency case must stay at the end of the table.
  EXPECT_EQ(currencyOf(0, row - 1), 7);
  EXPECT_EQ(PendingAttrs().defaultPlaces, 2);
}

TEST_F(FormatCommands, FixedAndResetDropTheCurrencyIndex) {
  for (FormatStep step : {FormatStep::Fixed, FormatStep::Reset}) {
    // Set again on each pass, because the pass before has already dropped the index.
    ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 1), currencyStyled(file0_, 5, 0x22)), 0);
    ASSERT_EQ(currencyOf(1, 1), 5);
    FormatStepLoad(step);
    RangeDesc r = cell(1, 1);
    ASSERT_EQ(RangeApplyPendingAttrs(&r), 0);
    EXPECT_EQ(currencyOf(1, 1), 0) << int(step);
  }
  // Another kind keeps it.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 1), currencyStyled(file0_, 5, 0x22)), 0);
  // Loads a kind that leaves byte 12 alone: index 5 is still there after the apply.
  FormatStepLoad(FormatStep::Percent);
  RangeDesc r = cell(1, 1);
  ASSERT_EQ(RangeApplyPendingAttrs(&r), 0);
  EXPECT_EQ(currencyOf(1, 1), 5);
  EXPECT_FALSE(PendingAttrs().stylePending);
}

// The sheet keeps its default currency index apart from its default word: Currency with 0 places
// leaves 0x20 in the low seven bits, and 9 is read by a call of its own.
TEST_F(FormatCommands, SheetDefaultFormatAndPrefix) {
  FormatStepLoad(FormatStep::Currency, 9);
  const uint8_t answer = 0;
  AttrChangePrepare(&answer);
  ASSERT_EQ(SheetGlobalFormat(), 0);
  EXPECT_EQ(SheetDefaultAttrGet(0) & 0x7F, 0x20u);
  EXPECT_EQ(SheetDefaultCurrencyGet(0), 9);
  EXPECT_FALSE(PendingAttrs().stylePending);
  LabelPrefixStepCentre();
  ASSERT_EQ(SheetGlobalLabelPrefix(), 0);
  EXPECT_EQ(SheetLabelPrefixGet(0), '^');
  // From here the prefix steps are only loaded, not applied, so the pending prefix is what gets
  // checked.
  LabelPrefixStepRight();
  EXPECT_EQ(PendingAttrs().prefix, '"');
  LabelPrefixStepLeft();
  EXPECT_EQ(PendingAttrs().prefix, '\'');
}

TEST_F(FormatCommands, ZeroDisplayTexts) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"nil", "\"nil"}, {"'left", "'left"}, {"^mid", "^mid"}, {"\\-", "\\-"}, {"\"r", "\"r"}};
  for (const Case& c : cases) {
    ASSERT_EQ(SheetZeroTextCommand(c.typed), 0);
    char buffer[32];
    ASSERT_EQ(SheetZeroTextCopy(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, c.stored) << c.typed;
  }
  // Three bytes just hold the last stored text: the quote, the r and the terminator.
  char small[3];
  ASSERT_EQ(SheetZeroTextCopy(small, sizeof small), 1);
  EXPECT_STREQ(small, "\"r");
  ASSERT_EQ(SheetZeroTextChoice(ZeroDisplayChoice::None), 0);
  EXPECT_EQ(SheetZeroTextCopy(small, sizeof small), 0);
  // With no text stored, the label choice puts in a lone apostrophe.
  ASSERT_EQ(SheetZeroTextChoice(ZeroDisplayChoice::Label), 0);
  ASSERT_EQ(SheetZeroTextCopy(small, sizeof small), 1);
  EXPECT_STREQ(small, "'");
  // The blank choice stores a lone double quote. An apostrophe at the end would mean the label
  // choice had overwritten it.
  ASSERT_EQ(SheetZeroTextChoice(ZeroDisplayChoice::Blank), 0);
  ASSERT_EQ(SheetZeroTextChoice(ZeroDisplayChoice::Label), 0);   // a text is there already
  ASSERT_EQ(SheetZeroTextCopy(small, sizeof small), 1);
  EXPECT_STREQ(small, "\"");
}

// Loading a step still works on a sealed file; the refusal comes from the calls that would write.
// The cell keeps 0xFF, the word of a cell that was never set.
TEST_F(FormatCommands, SealedFilesRefuse) {
  ASSERT_EQ(FileSetSealed(file0_, 1, "pw", 0), 0);
  FormatStepLoad(FormatStep::Fixed);
  RangeDesc r = cell(0, 0);
  EXPECT_EQ(RangeApplyPendingAttrs(&r), kMsgFileSealed);
  EXPECT_EQ(SheetGlobalFormat(), kMsgFileSealed);
  EXPECT_EQ(SheetGlobalLabelPrefix(), kMsgFileSealed);
  EXPECT_EQ(SheetZeroTextCommand("x"), kMsgFileSealed);
  EXPECT_EQ(storedWord(MakeCellAddr(0, 0, 0)), 0xFFu);
  ASSERT_EQ(FileSetSealed(file0_, 0, "pw", 0), 0);
}

// The low seven bits 0x7E mark a cell as automatic. As a cell's own format, 0x7F means it follows
// the sheet default; as the typed value's format, it means that the value implies none.
TEST_F(FormatCommands, TypedValuesFormatAutomaticCells) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), 0x7E), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 0), 0x7E), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 0), 0x71), 0);
  ASSERT_EQ(AutoFormatOnEntry(MakeCellAddr(0, 0, 0), 0x22, 9), 0);
  // Masked because index 9 puts a style in the word; with index 0 below, the whole word is just
  // 0x32.
  EXPECT_EQ(storedWord(MakeCellAddr(0, 0, 0)) & 0x7F, 0x22u);
  EXPECT_EQ(currencyOf(0, 0), 9);
  ASSERT_EQ(AutoFormatOnEntry(MakeCellAddr(1, 0, 0), 0x32, 0), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(1, 0, 0)), 0x32u);
  // Not automatic: the typed value's format is not taken.
  ASSERT_EQ(AutoFormatOnEntry(MakeCellAddr(2, 0, 0), 0x32, 0), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(2, 0, 0)), 0x71u);
  // Automatic through the sheet default; a label implies no format.
  ASSERT_EQ(SheetDefaultAttrChange(0, 0x7F, 0x7E), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(3, 0, 0), 0x7F), 0);
  ASSERT_EQ(AutoFormatOnEntry(MakeCellAddr(3, 0, 0), 0x7F, 0), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(3, 0, 0)), 0x7Fu);
  ASSERT_EQ(AutoFormatOnEntry(MakeCellAddr(3, 0, 0), 0x01, 0), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(3, 0, 0)), 0x01u);
  // The pending change of a command in progress is left as it was.
  FormatStepLoad(FormatStep::Percent);
  // Cell 4 was never set and so is automatic through the sheet default, which makes this call
  // really apply a format while Percent is pending.
  ASSERT_EQ(AutoFormatOnEntry(MakeCellAddr(4, 0, 0), 0x25, 3), 0);
  EXPECT_EQ(PendingAttrs().value, 0x30);
}

TEST_F(FormatCommands, PreviewOfThePendingChange) {
  FormatStepLoad(FormatStep::Currency, 12);
  const uint8_t answer = 2;
  AttrChangePrepare(&answer);
  // Index 12 replaces the top byte (0xAB to 0x0C) and 0x22 replaces 0x71, while 0x34 and bit 12
  // stay. Under Protect the top byte and bit 12 are cleared and bit 7 turns 0x71 into 0xF1.
  EXPECT_EQ(PendingAttrPreview(0xAB341071u), 0x0C341022u);
  FormatStepLoad(FormatStep::Protect);
  EXPECT_EQ(PendingAttrPreview(0xAB341071u), 0x003400F1u);
}

}  // namespace

namespace {

TEST_F(FormatCommands, NamedStyleUnderTheCellPointer) {
  const CellAddr at = CellPointerAddress();
  // The style is added to file 0's table, so the cell pointer has to stand on a sheet of that
  // file.
  ASSERT_EQ(FileBySheet(int(CellAddrSheet(at))), file0_);
  int n = 0;
  // Filled beforehand to show that a cell without a named style gives -1 and leaves the buffer
  // untouched.
  char description[kNamedStyleDescription] = "unchanged";
  NamedStyleDescriptionGet(&n, description);
  EXPECT_EQ(n, -1);
  EXPECT_STREQ(description, "unchanged");
  ASSERT_TRUE(NamedStyleSet(file0_, 4, 0x31 | (4u << kAttrStyleShift) | kAttrStyleSet, "Pct",
                            "A description of exactly thirty-seven c-and more"));
  ASSERT_EQ(CellAttrSet(at, 0x7F | (4u << kAttrStyleShift) | kAttrStyleSet), 0);
  NamedStyleDescriptionGet(&n, description);
  // The number reported is one less than the style's number: style 4 answers 3.
  EXPECT_EQ(n, 3);
  // The description is cut after 37 characters.
  EXPECT_STREQ(description, "A description of exactly thirty-seven");
}

}  // namespace
