// INFO and the cell-attribute functions: keywords matched whole and without
// regard to case, their answers, and the keywords nobody knows.
#include <string>

#include "atfunc_lookup.h"
#include "atlookup_internal.h"
#include "attrstore.h"
#include "fmtfont.h"
#include "cellwrite.h"
#include "lib1_fixture.h"
#include "recalc.h"
#include "refrecord.h"
#include "refs_standin.h"
#include "ritext.h"
#include "sheetname.h"
#include "valstack.h"
#include "view.h"

namespace {

// Fixture for tests that change process-wide state: the recalculation settings, the style keyword
// reader and the table of known files. Whatever a test changes there has to be put back in
// TearDown, or it leaks into the next test.
class InfoTest : public Lib1TextsTest {
 protected:
  void SetUp() override {
    Lib1TextsTest::SetUp();
    // Taken before a test body runs, since InfoKeywords overwrites both automatic and order.
    saved_ = g_recalcSettings;
    // Style keywords such as "bold" are answered through this hook; with the hook null they give
    // ERR.
    AtFnStyleKeywordsRegister();
  }
  void TearDown() override {
    g_atFnStyleAttribute = nullptr;
    g_recalcSettings = saved_;
    // Undoes the file table that the test with another file sets up; for the other tests this
    // changes nothing.
    StandInFilesSet(nullptr, 0);
    Lib1TextsTest::TearDown();
  }
  // Returns the text of message n, copied out of a local buffer of 64 bytes.
  static std::string Text(int n) {
    char t[64];
    MessageText(n, t, sizeof t);
    return t;
  }
  RecalcSettings saved_{};
};

TEST_F(InfoTest, InfoKeywords) {
  // The keyword itself comes from the message table instead of being spelled out. The temporary
  // string lives until the end of the full expression, so its c_str() stays valid throughout the
  // call.
  EXPECT_TEXT(Call(INFO, {Text(6920).c_str()}), "5.01.00");
  g_recalcSettings.automatic = 1;
  EXPECT_TEXT(Call(INFO, {"RECALC"}), "Automatic");
  g_recalcSettings.automatic = 0;
  EXPECT_TEXT(Call(INFO, {"recalc"}), "Manual");
  g_recalcSettings.order = 1;
  EXPECT_TEXT(Call(INFO, {"calcorder"}), "Columnwise");
  g_recalcSettings.order = 2;
  EXPECT_TEXT(Call(INFO, {"CalcOrder"}), "Rowwise");
  EXPECT_NUM(Call(INFO, {"numfile"}), 1);
  EXPECT_TEXT(Call(INFO, {"origin"}), "$A:$A$1");
  EXPECT_TEXT(Call(INFO, {"system"}), "Windows");
  EXPECT_ERR(Call(INFO, {"directory"}));
  EXPECT_NUM(Call(INFO, {"dbreturncode"}), 0);
  EXPECT_TEXT(Call(INFO, {"entrytext"}), "");
  // Free memory differs from machine to machine, so just the type and the sign can be checked. The
  // type is asserted first, because number means something for a numeric result alone.
  Result free = Call(INFO, {"memavail"});
  ASSERT_EQ(free.type, kVsNumber);
  EXPECT_GT(double(free.number), 0);
  Result gdi = Call(INFO, {"gdiresources"});
  ASSERT_EQ(gdi.type, kVsNumber);
  EXPECT_GE(double(gdi.number), 0);
  // The answer is a percentage, so together with the line above it has to lie in 0 to 100.
  EXPECT_LE(double(gdi.number), 100);
}

TEST_F(InfoTest, InfoRefusesWhatNoTableKnows) {
  // A keyword with more characters after it is no keyword.
  EXPECT_ERR(Call(INFO, {"recalcs"}));
  // A shortened keyword is refused as well, so the match covers the full length in both
  // directions.
  EXPECT_ERR(Call(INFO, {"rec"}));
  EXPECT_ERR(Call(INFO, {""}));
  EXPECT_ERR(Call(INFO, {5}));
  EXPECT_NA(Call(INFO, {Arg::Na()}));
}

TEST_F(InfoTest, CellAttributesOfTheFirstCell) {
  // The fixture counts columns and rows from 0, so these calls fill A1, B2 and C3. The attribute
  // answers count from 1: the empty cell at column 5, row 9 reports row 10.
  PutLabel(0, 0, "abc");
  PutNumber(1, 1, 5);
  PutErr(2, 2);
  RangeDesc* a1 = Range(0, 0, 0, 0);
  RangeDesc* b2 = Range(1, 1, 3, 4);   // several cells: the first one counts
  RangeDesc* c3 = Range(2, 2, 2, 2);
  RangeDesc* empty = Range(5, 9, 5, 9);
  EXPECT_TEXT(Call(AtFnCellAttr, {"prefix", a1}), "'");
  EXPECT_TEXT(Call(AtFnCellAttr, {"prefix", b2}), "");
  EXPECT_TEXT(Call(AtFnCellAttr, {"contents", a1}), "abc");
  EXPECT_NUM(Call(AtFnCellAttr, {"CONTENTS", b2}), 5);
  EXPECT_TEXT(Call(AtFnCellAttr, {"type", a1}), "l");
  EXPECT_TEXT(Call(AtFnCellAttr, {"type", b2}), "v");
  EXPECT_TEXT(Call(AtFnCellAttr, {"type", empty}), "b");
  EXPECT_TEXT(Call(AtFnCellAttr, {"valuetype", c3}), "e");
  EXPECT_TEXT(Call(AtFnCellAttr, {"formulatype", empty}), "b");
  EXPECT_TEXT(Call(AtFnCellAttr, {"address", b2}), "$B$2");
  // "coord" puts the sheet letter in front, where "address" gives the column and row alone.
  EXPECT_TEXT(Call(AtFnCellAttr, {"coord", b2}), "$A:$B$2");
  EXPECT_NUM(Call(AtFnCellAttr, {"column", b2}), 2);
  EXPECT_NUM(Call(AtFnCellAttr, {"Row", empty}), 10);
  EXPECT_NUM(Call(AtFnCellAttr, {"sheet", b2}), 1);
  EXPECT_NUM(Call(AtFnCellAttr, {"width", b2}), 9);
  // A cell never formatted is protected, as the sheet default is.
  EXPECT_NUM(Call(AtFnCellAttr, {"protect", b2}), 1);
  EXPECT_TEXT(Call(AtFnCellAttr, {"filename", b2}), "FILE0001.VW5");
  EXPECT_NUM(Call(AtFnCellAttr, {"filedate", b2}), 0);
  EXPECT_TEXT(Call(AtFnCellAttr, {"sheetname", b2}), "");
  ASSERT_EQ(SheetSetName(0, "Costs"), 0);
  EXPECT_TEXT(Call(AtFnCellAttr, {"sheetname", b2}), "Costs");
  // Takes the name off again so that the sheet is unnamed once more after this test.
  SheetNameRemove(0);
  Result format = Call(AtFnCellAttr, {"format", b2});
  // The format text itself is left open; the check is just that a text comes back, tested by mask
  // and not by an exact type.
  EXPECT_TRUE(format.type & kVsMaskText);
  EXPECT_ERR(Call(AtFnCellAttr, {"nonsense", b2}));
  EXPECT_ERR(Call(AtFnCellAttr, {5, b2}));
  // The attribute is known, but a plain number stands where a range is needed.
  EXPECT_ERR(Call(AtFnCellAttr, {"row", 5}));
  EXPECT_NA(Call(AtFnCellAttr, {Arg::Na(), b2}));
}

// An unformatted cell answers 0 for the numeric style keywords below except "background", which
// gives 255 as the value of an unset colour.
TEST_F(InfoTest, StyleAttributesOfACellWithoutStyle) {
  PutNumber(0, 0, 1);
  RangeDesc* a1 = Range(0, 0, 0, 0);
  struct Case {
    const char* keyword;
    double want;
  } cases[] = {
      {"bold", 0},         {"italic", 0},    {"underline", 0}, {"foreground", 0}, {"pattern", 0},
      {"background", 255}, {"rightline", 0}, {"topline", 0},   {"bottomcolor", 0}, {"alignment", 0},
      {"valign", 0},       {"wrap", 0},      {"outline", 0},   {"rotation", 0},    {"FONTSIZE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_NUM(Call(AtFnCellAttr, {c.keyword, a1}), c.want);
  }
  EXPECT_TEXT(Call(AtFnCellAttr, {"fontface", a1}), "");
  // Style keywords are matched whole too: "bold" with letters after it is unknown.
  EXPECT_ERR(Call(AtFnCellAttr, {"boldly", a1}));
  // Without the reader the style keywords are the add-ins' to answer.
  g_atFnStyleAttribute = nullptr;
  EXPECT_ERR(Call(AtFnCellAttr, {"bold", a1}));
}

// Calls the decoder directly on a hand-filled record, so neither cells nor the fixture are needed.
TEST(StyleKeywordValue, FieldsOfTheStyleRecord) {
  StyleRecord r{};
  const uint8_t bytes[14] = {0x08, 0x40, 0x2A, 0x07, 0x57, 0x09, 0x29, 0x16, 0x23, 0x11, 0x26, 0x07, 0, 0};
  for (int i = 0; i < 14; ++i) r.b[i] = bytes[i];
  struct Case {
    int index;
    int32_t want;
  } cases[] = {
      {1, 0},  {2, 1},  {3, 0},  {4, 2},  {6, 7},  {7, 21}, {8, 42}, {9, 7},  {10, 2}, {11, 6},
      {12, 4}, {13, 9}, {14, 3}, {15, 5}, {16, 17}, {17, 3}, {18, 1}, {19, 1}, {20, 1}, {21, 1},
      {22, 21}, {23, 0}, {26, 0},
  };
  // With no font passed, the answers rest on the record alone; the font cases follow further down.
  for (const Case& c : cases) EXPECT_EQ(atlookup::StyleKeywordValue(c.index, r, nullptr), c.want) << c.index;
  // Unset colours: B gives 0, A gives 255; alignments trade 4 and 5.
  r.b[4] = 0;
  // The alignment sits above the low two bits of this byte, so 4 << 2 stores 4, which index 17
  // reports as 5.
  r.b[5] = 4 << 2;
  EXPECT_EQ(atlookup::StyleKeywordValue(6, r, nullptr), 0);
  EXPECT_EQ(atlookup::StyleKeywordValue(8, r, nullptr), 255);
  EXPECT_EQ(atlookup::StyleKeywordValue(17, r, nullptr), 5);
  // A font table entry carries the face attributes and the sizes.
  StyleRecord t{};
  t.b[0] = 40;
  FontDescription f{};
  f.size = 10;
  // Differs from size on purpose: index 1 answers 12, which shows that the second size is the one
  // reported, not 10 and not the 40 in the record.
  f.secondSize = 12;
  f.style = kFontBold | kFontItalic;
  f.pitchFamily = 0x22;
  EXPECT_EQ(atlookup::StyleKeywordValue(1, t, &f), 12);
  EXPECT_EQ(atlookup::StyleKeywordValue(2, t, &f), 1);
  EXPECT_EQ(atlookup::StyleKeywordValue(3, t, &f), 1);
  EXPECT_EQ(atlookup::StyleKeywordValue(5, t, &f), 0x22);
  f.style = 0;
  // Clearing the style flags turns bold off, so with a font given the flags come from the font.
  EXPECT_EQ(atlookup::StyleKeywordValue(2, t, &f), 0);
}

TEST_F(InfoTest, CellAttributesOfAnotherFileAreRefused) {
  const StandInFile files[] = {{0, 0, 255, "FILE0001.VW5", -1}, {-3, 0, 2, "AWAY.VW4", -1}};
  StandInFilesSet(files, 2);
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  // Builds a range record that belongs to file -3, not to the current file. "row" is a valid
  // keyword on this cell's address, so the ERR below can come from the file alone.
  void* record = RangeRecordGet(&d, -3, 0, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_ERR(Call(AtFnCellAttr, {"row", static_cast<RangeDesc*>(record)}));
}

TEST_F(InfoTest, CellPointerAttributes) {
  // The expected values are taken from the cell pointer itself, so the test holds wherever it
  // stands; 1 is added because addresses count from 0.
  const CellAddr p = CellPointerAddress();
  EXPECT_NUM(Call(AtFnCellPointerAttr, {"row"}), CellAddrRow(p) + 1);
  EXPECT_NUM(Call(AtFnCellPointerAttr, {"column"}), CellAddrColumn(p) + 1);
  EXPECT_ERR(Call(AtFnCellPointerAttr, {"nonsense"}));
  EXPECT_ERR(Call(AtFnCellPointerAttr, {1}));
}

}  // namespace
