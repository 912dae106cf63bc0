// Range attribute changes: the mask rule, named styles, border rows, zero
// texts and colour values.
#include <gtest/gtest.h>

#include "fmtstate.h"

#include <cstring>
#include <string>

#include "attrs_fixture.h"
#include "attrstore.h"
#include "undo.h"

struct AttrTestObjectFont {
  bool set;
  char face[32];
  int16_t words[9];
  bool attrsSet;
  int16_t attrs[9];
};
extern AttrTestObjectFont g_attrTestObjectFont;

namespace {

RangeDesc rangeOf(unsigned c0, unsigned r0, unsigned c1, unsigned r1, unsigned sheet = 0) {
  return RangeDesc{kRangeDescType, 0, MakeCellAddr(c0, sheet, r0), MakeCellAddr(c1, sheet, r1)};
}

class RangeChange : public AttrStoreTest {
 protected:
  static uint32_t raw(unsigned column, unsigned row, unsigned sheet = 0) {
    return storedWord(MakeCellAddr(column, sheet, row));
  }
};

TEST_F(RangeChange, MaskRuleOverARange) {
  RangeDesc r = rangeOf(1, 2, 3, 400);
  ASSERT_EQ(RangeChangeAttrs(&r, 0x7F, 0x22), 0);
  EXPECT_EQ(raw(1, 2), 0xA2u);   // protection kept
  EXPECT_EQ(raw(3, 400), 0xA2u);
  EXPECT_EQ(raw(0, 2), 0xFFu);
  EXPECT_EQ(raw(4, 2), 0xFFu);
  EXPECT_EQ(raw(1, 401), 0xFFu);
  // Equal rows across the whole range are one shared row.
  EXPECT_EQ(SheetAttrRowAt(0, 2), SheetAttrRowAt(0, 400));
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrProtected, 0), 0);
  EXPECT_EQ(raw(2, 100), 0x22u);
}

TEST_F(RangeChange, NamedStylesDetachOrUnformat) {
  const uint32_t named = 0x05 | (7u << kAttrStyleShift) | kAttrStyleSet;
  NamedStyleWordSet(3, named);
  const uint32_t inStyle3 = 0x7F | (3u << kAttrStyleShift) | kAttrStyleSet;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), inStyle3), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 0), inStyle3), 0);
  RangeDesc a1 = rangeOf(0, 0, 0, 0);
  ASSERT_EQ(RangeChangeAttrs(&a1, 0x107F, 0x05), 0);
  EXPECT_EQ(raw(0, 0), named);                  // the same look, no longer named style 3
  RangeDesc b1 = rangeOf(1, 0, 1, 0);
  ASSERT_EQ(RangeChangeAttrs(&b1, 0xFFFFFFFFu, 0xFF), 0);
  EXPECT_EQ(raw(1, 0), 0xFFu);
}

TEST_F(RangeChange, BadArgumentsAndLimits) {
  RangeDesc notRange = rangeOf(0, 0, 0, 0);
  notRange.type = 3;
  EXPECT_EQ(RangeChangeAttrs(&notRange, 0x7F, 1), kMsgRangeExpected);
  EXPECT_EQ(RangeChangeAttrs(nullptr, 0x7F, 1), kMsgRangeExpected);
  std::string text(513, '0');
  EXPECT_EQ(SheetSetDefaultText(0, 1, text.c_str()), 9355);
  text.pop_back();
  ASSERT_EQ(SheetSetDefaultText(0, 1, text.c_str()), 0);
  const char* stored = nullptr;
  ASSERT_EQ(SheetZeroTextGet(0, &stored), 1);
  EXPECT_EQ(std::strlen(stored), 512u);
  EXPECT_EQ(SheetDefaultLookChange(0, 0, 300), 9324);
  EXPECT_EQ(SheetDefaultLookChange(0, 33, 256), 9324);
}

TEST_F(RangeChange, BorderLinesTellTheNeighbouringRows) {
  StyleRecord keep, set{};
  std::memset(keep.b, 0xFF, sizeof keep.b);
  keep.b[10] = 0xF0;   // the top line replaced
  set.b[10] = 0x01;
  RangeDesc a5 = rangeOf(0, 4, 1, 4);
  ASSERT_EQ(RangeApplyStyle(&a5, keep, set), 0);
  uint16_t first = 0, last = 0;
  AttrRangeToldRows(&first, &last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 4);
  std::memset(keep.b, 0xFF, sizeof keep.b);
  keep.b[9] = uint8_t(~0x3C);   // the bottom line replaced
  RangeDesc all = rangeOf(0, 0, 0, 8191);
  ASSERT_EQ(RangeApplyStyle(&all, keep, set), 0);
  AttrRangeToldRows(&first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 8191);
}

TEST_F(RangeChange, UndoPutsTheRangeBack) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  RangeDesc r = rangeOf(0, 0, 255, 8191, 2);
  ASSERT_EQ(RangeChangeAttrs(&r, 0x7F, 0x31), 0);
  ASSERT_EQ(SheetSetDefaultLabelPrefix(2, '^'), 0);
  EXPECT_EQ(raw(200, 5000, 2), 0xB1u);
  EXPECT_EQ(SheetLabelPrefixGet(2), '^');
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(raw(200, 5000, 2), 0xFFu);
  EXPECT_EQ(SheetLabelPrefixGet(2), '\'');
  EXPECT_EQ(SheetAttrRecordGet(2), AttrDefaultRecord());
  UndoShutdown();
}

}  // namespace

namespace {

class Query : public ::testing::Test {
 protected:
  void SetUp() override {
    UndoClear(kUndoOff);
    AttrStoreReset();
    t_ = StyleTableCreate();
  }
  void TearDown() override {
    StyleTableFree(t_);
    AttrStoreReset();
  }
  uint32_t styled(const StyleRecord& r) {
    uint16_t id = 0;
    EXPECT_EQ(StyleFindOrAdd(t_, r, &id), 0);
    return 0x71 | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet;
  }
  StyleTable* t_ = nullptr;
};

TEST_F(Query, MergedOverTheSelection) {
  StyleRecord bold{};
  bold.b[0] = 0x08 | 0x01;   // built-in face 9: bold
  StyleRecord boldTopLine = bold;
  boldTopLine.b[10] = 0x02;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), styled(bold)), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 1), 0x71), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 0), styled(boldTopLine)), 0);
  struct Case {
    unsigned c0, r0, c1, r1, property;
    int16_t answer;
  } cases[] = {
      {0, 0, 0, 1, 801, 2},    // A1 bold, A2 plain
      {0, 0, 1, 0, 801, 1},    // A1 and B1 both bold
      {0, 0, 1, 0, 853, 2},    // only B1 has a top line
      {1, 0, 1, 0, 877, 1},    // its line style less 1
      {0, 1, 0, 1, 856, 0},
  };
  for (const Case& c : cases) {
    RangeDesc r = rangeOf(c.c0, c.r0, c.c1, c.r1);
    int16_t out = 99;
    ASSERT_EQ(AttrQueryRanges(uint32_t(c.property) << 16 | 0xA00, &out, &r, 1, t_), 0) << c.property;
    EXPECT_EQ(out, c.answer) << c.property << " " << c.c1 << "," << c.r1;
  }
  RangeDesc a1 = rangeOf(0, 0, 0, 0);
  int16_t out = 5;
  EXPECT_EQ(AttrQueryRanges(999u << 16 | 0xA00, &out, &a1, 1, t_), 9324);
  EXPECT_EQ(out, 0);
}

// The line-box settings have no window layer behind them: unavailable.
TEST_F(Query, LineBoxSettingsAnswerUnavailable) {
  RangeDesc a1 = rangeOf(0, 0, 0, 0);
  const struct {
    unsigned property;
    int16_t answer;
  } cases[] = {{867, 2}, {868, -1}, {869, -1}};
  for (const auto& c : cases) {
    int16_t out = 99;
    ASSERT_EQ(AttrQueryRanges(uint32_t(c.property) << 16 | 0xA00, &out, &a1, 1, t_), 0) << c.property;
    EXPECT_EQ(out, c.answer) << c.property;
  }
}

// A query needs the current file's fonts; a drawn object or a chart that
// cannot answer gives the mixed values, and an unknown property 9324.
TEST_F(Query, ByIdNeedsFontsAndObjectsAnswerAsUnableTo) {
  FormatSet* const saved = CurrentFormatSet;
  FormatSet set{};
  CurrentFormatSet = &set;
  int16_t out = 99;
  EXPECT_EQ(AttrQueryById(801u << 16 | 0xA00, &out, 0), 0);
  EXPECT_EQ(out, 99) << "no font table: nothing written";
  FontTableEntry entry{};
  set.fontTable = &entry;
  const struct {
    unsigned property;
    uint16_t context;
    int result;
    int16_t answer;
  } cases[] = {
      {801, 1, 0, 2}, {529, 2, 0, -1}, {806, 1, 0, 2}, {867, 1, 0, 2}, {869, 2, 0, -1},
      {65, 1, 0, 99}, {999, 1, 9324, 0}, {853, 2, 9324, 0},
  };
  for (const auto& c : cases) {
    out = 99;
    EXPECT_EQ(AttrQueryById(uint32_t(c.property) << 16 | 0xA00, &out, c.context), c.result) << c.property;
    EXPECT_EQ(out, c.answer) << c.property;
  }
  CurrentFormatSet = saved;
}

// A selected object that answers for its font: its face, height, bold,
// italic and underline come from it, and line settings still answer as
// unable to say.
TEST_F(Query, AnObjectAnswersFromItsFont) {
  FormatSet* const saved = CurrentFormatSet;
  FormatSet set{};
  FontTableEntry entry{};
  set.fontTable = &entry;
  CurrentFormatSet = &set;
  g_attrTestObjectFont = AttrTestObjectFont{true, "Arial", {0, 12, 1, 1, 0, 0, 0, 2}, false, {}};
  const struct {
    unsigned property;
    int16_t answer;
  } cases[] = {{529, 12}, {801, 1}, {802, 0}, {803, 1}, {804, 1}, {806, 0}, {881, -1}, {867, 2}};
  for (const auto& c : cases) {
    int16_t out = 99;
    EXPECT_EQ(AttrQueryById(uint32_t(c.property) << 16 | 0xA00, &out, 1), 0) << c.property;
    EXPECT_EQ(out, c.answer) << c.property;
  }
  char face[32] = {};
  EXPECT_EQ(AttrQueryById(65u << 16 | 0xA00, reinterpret_cast<int16_t*>(face), 2), 0);
  EXPECT_STREQ(face, "Arial");
  // Plain: not styled and not underlined.
  g_attrTestObjectFont.words[2] = 0;
  g_attrTestObjectFont.words[7] = 0;
  int16_t out = 99;
  EXPECT_EQ(AttrQueryById(806u << 16 | 0xA00, &out, 1), 0);
  EXPECT_EQ(out, 1);
  g_attrTestObjectFont = AttrTestObjectFont{};
  CurrentFormatSet = saved;
}

// A selected object's alignment is its font's alignment bits: centred,
// right and justified answer as the dialogs number them, any other left.
TEST_F(Query, AnObjectAnswersItsFontAlignment) {
  FormatSet* const saved = CurrentFormatSet;
  FormatSet set{};
  FontTableEntry entry{};
  set.fontTable = &entry;
  CurrentFormatSet = &set;
  const struct {
    int16_t bits;
    int16_t answer;
  } cases[] = {{2 << 2, 2}, {3 << 2, 1}, {5 << 2, 3}, {0, 0}, {1 << 2, 0}, {(3 << 2) | 0x03, 1}};
  for (const auto& c : cases) {
    g_attrTestObjectFont = AttrTestObjectFont{true, "Arial", {0, 12, 0, 0, 0, 0, 0, 0, c.bits}, false, {}};
    for (unsigned property : {856u, 860u}) {
      int16_t out = 99;
      EXPECT_EQ(AttrQueryById(uint32_t(property) << 16 | 0xA00, &out, 1), 0) << property;
      EXPECT_EQ(out, c.answer) << property << " bits " << c.bits;
    }
  }
  g_attrTestObjectFont = AttrTestObjectFont{};
  CurrentFormatSet = saved;
}

// A selected drawn object's lines and fills: its fill colours and pattern
// where a cell has colours A, B and its pattern, its line, frame and
// arrowheads; an object without them answers as unable to say.
TEST_F(Query, AnObjectAnswersItsLinesAndFills) {
  FormatSet* const saved = CurrentFormatSet;
  FormatSet set{};
  FontTableEntry entry{};
  set.fontTable = &entry;
  CurrentFormatSet = &set;
  g_attrTestObjectFont = AttrTestObjectFont{};
  g_attrTestObjectFont.attrsSet = true;
  const int16_t bytes[9] = {12, 3, 2, 7, 40, 5, 9, 1, 2};
  std::memcpy(g_attrTestObjectFont.attrs, bytes, sizeof bytes);
  const struct {
    unsigned property;
    int16_t answer;
  } cases[] = {{862, 40}, {863, 7}, {864, 5}, {884, 12}, {885, 3}, {886, 2},
               {889, 9},  {890, 1}, {892, 2}, {805, -1}, {856, -1}, {801, 2}};
  for (const auto& c : cases) {
    int16_t out = 99;
    EXPECT_EQ(AttrQueryById(uint32_t(c.property) << 16 | 0xC00, &out, 2), 0) << c.property;
    EXPECT_EQ(out, c.answer) << c.property;
  }
  g_attrTestObjectFont.attrsSet = false;
  int16_t out = 99;
  EXPECT_EQ(AttrQueryById(862u << 16 | 0xA00, &out, 1), 0);
  EXPECT_EQ(out, -1);
  CurrentFormatSet = saved;
}

// Colours and the first line's style and colour: the cell's own, else the
// display's default; the first-cell properties read A1 only.
TEST_F(Query, ColoursAndTheFirstLine) {
  StyleRecord coloured{};
  coloured.b[2] = 40;
  coloured.b[3] = 41;
  coloured.b[4] = 0x03;          // both colours set
  coloured.b[10] = 0x03 << 4;    // first vertical line, style 3
  coloured.b[8] = 9;             // its colour
  StyleRecord plain{};
  plain.b[9] = 2 << 2;           // a bottom line only, style 2
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), styled(coloured)), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 1), styled(plain)), 0);
  struct Case {
    unsigned r1, property;
    int16_t answer;
  } cases[] = {
      {0, 862, 40}, {0, 863, 41}, {1, 862, -1}, {1, 863, -1},
      {1, 871, 40}, {1, 872, 41},    // the first cell only
      {0, 861, 2},  {0, 866, 9},     // first vertical: style 3 less 1, colour 9
  };
  for (const Case& c : cases) {
    RangeDesc r = rangeOf(0, 0, 0, c.r1);
    int16_t out = 99;
    ASSERT_EQ(AttrQueryRanges(uint32_t(c.property) << 16 | 0xA00, &out, &r, 1, t_), 0) << c.property;
    EXPECT_EQ(out, c.answer) << c.property << " to row " << c.r1;
  }
  RangeDesc a2 = rangeOf(0, 1, 0, 1);
  int16_t out = 99;
  ASSERT_EQ(AttrQueryRanges(862u << 16 | 0xA00, &out, &a2, 1, t_), 0);
  EXPECT_EQ(out, 255) << "no colour of its own: the display's text colour";
  ASSERT_EQ(AttrQueryRanges(861u << 16 | 0xA00, &out, &a2, 1, t_), 0);
  EXPECT_EQ(out, 1) << "the bottom line when it is the only one";
}

}  // namespace

namespace {

// A file that no style was given yet gets its style table with the first
// one: the style and the sheet default's look are kept, not dropped.
class FirstStyle : public AttrFileTest {
 protected:
  void SetUp() override {
    AttrFileTest::SetUp();
    StyleTableFree(table(file0_));
    FileSetFormatTable(file0_, nullptr);
  }
};

TEST_F(FirstStyle, AFileWithoutAStyleTableGetsOneWithItsFirstStyle) {
  StyleRecord bold{};
  bold.b[0] = 9;
  const RangeDesc a1{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)};
  ASSERT_EQ(RangeApplyStyle(&a1, StyleRecord{}, bold), 0);
  ASSERT_NE(table(file0_), nullptr);
  StyleRecord got;
  CellStyleRecordGet(0, 0, 0, &got);
  EXPECT_EQ(std::memcmp(got.b, bold.b, sizeof bold.b), 0);
  // A plain change makes no table.
  StyleTableFree(table(file0_));
  FileSetFormatTable(file0_, nullptr);
  ASSERT_EQ(RangeChangeAttrs(&a1, 0x7F, 0x05), 0);
  EXPECT_EQ(table(file0_), nullptr);
  ASSERT_EQ(SheetDefaultLookChange(0, 0, 5), 0);
  EXPECT_NE(table(file0_), nullptr) << "the sheet default's look";
}

}  // namespace

namespace {

// The sheet record's default metrics follow its default word's style: the
// window layer paints the sheet's own colours from them.
class DefaultMetrics : public AttrFileTest {};

TEST_F(DefaultMetrics, TheSheetDefaultsLookComesIntoItsMetricsAndGoesWithUndo) {
  const SheetAttrRecord* d = AttrDefaultRecord();
  EXPECT_EQ(d->metrics[0], 255);
  EXPECT_EQ(d->metrics[1], 15);
  EXPECT_EQ(d->metrics[4], 32);
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(SheetDefaultLookChange(0, 0, 5), 0);
  ASSERT_EQ(SheetDefaultLookChange(0, 4, 7213), 0);   // centred
  const SheetAttrRecord* r = SheetAttrRecordGet(0);
  ASSERT_NE(r, d);
  EXPECT_EQ(r->metrics[1], 0x105) << "colour value B with its set bit";
  EXPECT_EQ(r->metrics[2], 3) << "the alignment";
  EXPECT_EQ(r->metrics[4], 0) << "the style's font";
  ASSERT_EQ(UndoPerform(), 0);
  const SheetAttrRecord* back = SheetAttrRecordGet(0);
  EXPECT_EQ(back->defaultWord, d->defaultWord);
  EXPECT_EQ(std::memcmp(back->metrics, d->metrics, sizeof d->metrics), 0) << "undo puts the metrics back";
  UndoShutdown();
}

}  // namespace
