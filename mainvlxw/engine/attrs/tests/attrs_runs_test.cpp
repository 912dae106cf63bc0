// The run walks: runs of rows sharing one row over a range, runs of equal
// words inside a sheet's rows, and the style records of a row's columns.
#include <string>
#include <vector>

#include "attrs_fixture.h"
#include "celladdr.h"
#include "fmtstate.h"
#include "rangedesc.h"

namespace {

class Runs : public AttrFileTest {};

std::vector<std::string>* g_seen = nullptr;

int RangeRun(int sheet, unsigned column, unsigned columns, unsigned first, unsigned last, void*) {
  g_seen->push_back(std::to_string(sheet) + ":" + std::to_string(column) + "+" + std::to_string(columns) + ":" +
                    std::to_string(first) + "-" + std::to_string(last) + "=" +
                    std::to_string(AttrRowWordAt(column)));
  return 0;
}

int WordRun(uint32_t* word, unsigned column, void*) {
  g_seen->push_back(std::to_string(column) + "=" + std::to_string(*word));
  return 0;
}

int StopAtSecond(uint32_t*, unsigned, void*) { return g_seen->size() == 1 ? 7 : (g_seen->push_back("x"), 0); }

TEST_F(Runs, RangeRunsFollowTheRowsThatShareOneRow) {
  for (unsigned r = 2; r <= 4; ++r) ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, r), 0x22), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 5), 0x23), 0);
  RangeDesc box;
  MakeRangeDesc(&box, MakeCellAddr(0, 0, 0), MakeCellAddr(3, 0, 7));
  std::vector<std::string> seen;
  g_seen = &seen;
  ASSERT_EQ(AttrRangeRunsEnum(&box, RangeRun, 0, nullptr), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"0:0+4:2-4=255", "0:0+4:5-5=255"}));
  seen.clear();
  ASSERT_EQ(AttrRangeRunsEnum(&box, RangeRun, 1, nullptr), 0);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"0:0+4:0-1=255", "0:0+4:2-4=255", "0:0+4:5-5=255", "0:0+4:6-7=255"}));
  g_seen = nullptr;
}

TEST_F(Runs, WordRunsInsideAColumnWindow) {
  // Row 3: B..C 0x22, D 0x1234567 (a 6-byte run), nothing after.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 3), 0x22), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 3), 0x22), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(3, 0, 3), 0x1234567), 0);
  std::vector<std::string> seen;
  g_seen = &seen;
  struct Case {
    unsigned first, count;
    std::vector<std::string> want;
  } cases[] = {
      {0, 256, {"0=255", "1=34", "3=19088743", "4=255"}},
      {2, 1, {"2=34"}},
      {2, 3, {"2=34", "3=19088743", "4=255"}},
      {250, 6, {"250=255"}},
      {255, 1, {"255=255"}},
  };
  for (const Case& c : cases) {
    seen.clear();
    ASSERT_EQ(SheetAttrRunsEnum(0, WordRun, (c.first << 16) | c.count), 0);
    EXPECT_EQ(seen, c.want) << c.first << "+" << c.count;
  }
  // A row whose runs reach the last column but one: nothing more is told.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(254, 0, 3), 0x22), 0);
  seen.clear();
  ASSERT_EQ(SheetAttrRunsEnum(0, WordRun, (250u << 16) | 6), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"250=255", "254=34"}));
  seen.clear();
  EXPECT_EQ(SheetAttrRunsEnum(0, StopAtSecond, 256), 7);
  EXPECT_EQ(seen.size(), 1u);
  seen.clear();
  EXPECT_EQ(SheetAttrRunsEnum(1, WordRun, 256), 0);   // a sheet without attributes
  EXPECT_TRUE(seen.empty());
  g_seen = nullptr;
}

TEST_F(Runs, StylePointersOfARowsColumns) {
  StyleRecord bold{};
  bold.b[4] = 1;
  const uint32_t word = styled(file0_, bold, 0x22);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 1), word), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(3, 0, 2), 0x22), 0);
  const StyleRecord* out[6] = {};
  ASSERT_EQ(AttrRowStylePointers(MakeCellAddr(1, 0, 1), 4, out), 0);
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[3], out[0]);
  EXPECT_EQ(out[5], out[0]);
  ASSERT_NE(out[2], out[0]);
  EXPECT_EQ(out[2]->b[4], 1);
  EXPECT_EQ(AttrRowStylePointers(MakeCellAddr(1, 0, 2), 4, out), kStylePointersNoStyle);
  EXPECT_EQ(AttrRowStylePointers(MakeCellAddr(1, 0, 0), 4, out), kStylePointersNoRuns);
  EXPECT_EQ(AttrRowStylePointers(MakeCellAddr(1, 0, 8192), 4, out), kStylePointersNoRuns);
}

}  // namespace

// The selection a test sets for the view's multi-range selection double.
extern std::vector<RangeDesc> g_attrTestSelection;

namespace {

TEST_F(Runs, QueriesMergeOverEveryRangeOfTheSelection) {
  StyleRecord bold{};
  bold.b[0] = 0x08 | 0x01;   // built-in face 9: bold
  const uint32_t word = styled(file0_, bold);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), word), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 4), word), 0);
  RangeDesc a1, c5, a1a2;
  MakeRangeDesc(&a1, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  MakeRangeDesc(&c5, MakeCellAddr(2, 0, 4), MakeCellAddr(2, 0, 4));
  MakeRangeDesc(&a1a2, MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 0));   // corners the other way round
  const uint32_t boldQuery = 801u << 16 | 0xA00;
  // A query reads nothing without the current file's fonts.
  FormatSet* const kept = CurrentFormatSet;
  FormatSet set{};
  FontTableEntry entry{};
  set.fontTable = &entry;
  CurrentFormatSet = &set;
  int16_t out = 9;
  g_attrTestSelection = {a1, c5};
  ASSERT_EQ(AttrQueryById(boldQuery, &out, 0), 0);
  EXPECT_EQ(out, 1);
  g_attrTestSelection = {a1, a1a2};
  ASSERT_EQ(AttrQueryById(boldQuery, &out, 0), 0);
  EXPECT_EQ(out, 2);
  g_attrTestSelection = {c5};
  ASSERT_EQ(AttrQueryById(boldQuery, &out, 3), 0);
  EXPECT_EQ(out, 1);
  g_attrTestSelection.clear();
  CurrentFormatSet = kept;
}

// The selection walk answers the first cell's style record, font record or
// word while every cell agrees, and 0 or all ones once one differs.
TEST_F(Runs, TheSelectionWalkAnswersByMode) {
  StyleRecord bold{};
  bold.b[0] = 0x08 | 0x01;
  const uint32_t word = styled(file0_, bold);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), word), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 4), word), 0);
  RangeDesc a1, c5, a1a2;
  MakeRangeDesc(&a1, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  MakeRangeDesc(&c5, MakeCellAddr(2, 0, 4), MakeCellAddr(2, 0, 4));
  MakeRangeDesc(&a1a2, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 1));
  AttrUniformFn sameBold = [](const AttrQueryRecord& q, int, uint32_t, const StyleRecord& r, const uint8_t*) {
    return (r.b[0] & 0x08) != (q.style->b[0] & 0x08);
  };
  const StyleRecord* own = StyleRecordById(table(file0_), (word & kAttrStyleField) >> kAttrStyleShift);
  g_attrTestSelection = {a1, c5};
  EXPECT_EQ(SelectionAttrQuery(sameBold, kSelectionQueryStyle), reinterpret_cast<uintptr_t>(own));
  EXPECT_EQ(SelectionAttrQuery(sameBold, kSelectionQueryWord), word);
  g_attrTestSelection = {c5, a1a2};   // A2 is plain
  EXPECT_EQ(SelectionAttrQuery(sameBold, kSelectionQueryStyle), 0u);
  EXPECT_EQ(SelectionAttrQuery(sameBold, kSelectionQueryFont), 0u);
  EXPECT_EQ(SelectionAttrQuery(sameBold, kSelectionQueryWord), uintptr_t(0xFFFFFFFFu));
  g_attrTestSelection.clear();
}

// Each property over a selection of two cells that agree in some fields
// and differ in others, and over the first cell alone.
TEST_F(Runs, EachPropertyOverAMixedSelection) {
  StyleRecord first{}, second{};
  first.b[0] = 0x09;                  // built-in face, bold
  first.b[1] = 1 << 5;                // underline kind 1
  first.b[2] = 40;
  first.b[4] = 0x02 | 5 << 2;         // colour A of its own, pattern 5
  first.b[5] = 2 << 2 | 1;            // right, vertical 1
  first.b[6] = 0x10 | 0x01;
  first.b[10] = 0x02;                 // top line, style 2
  first.b[11] = 0x03;                 // second vertical, style 3
  second = first;
  second.b[0] = 0x01;                 // plain
  second.b[1] = 0;
  second.b[5] = 2 << 2 | 2;
  second.b[6] = 0x10 | 0x08;
  second.b[11] = 0;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), styled(file0_, first)), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 1), styled(file0_, second)), 0);
  FormatSet* const kept = CurrentFormatSet;
  FormatSet set{};
  FontTableEntry entry{};
  set.fontTable = &entry;
  CurrentFormatSet = &set;
  RangeDesc a1, a1a2;
  MakeRangeDesc(&a1, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  MakeRangeDesc(&a1a2, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 1));
  const struct {
    unsigned property;
    int16_t both, alone;
  } cases[] = {
      {801, 2, 1},  {802, 0, 0},  {803, 2, 1},  {804, -1, 0}, {806, 2, 0},  {862, 40, 40},
      {864, 5, 5},  {856, 3, 3},  {858, -1, 1}, {855, 1, 1},  {857, 2, 0},  {859, 2, 1},
      {853, 1, 1},  {877, 1, 1},  {851, 2, 1},  {874, -1, 2}, {850, 2, 2},  {861, 2, 2},
  };
  for (const auto& c : cases) {
    int16_t out = 99;
    g_attrTestSelection = {a1a2};
    ASSERT_EQ(AttrQueryById(uint32_t(c.property) << 16 | 0xE00, &out, 0), 0) << c.property;
    EXPECT_EQ(out, c.both) << c.property << " over A1:A2";
    g_attrTestSelection = {a1};
    ASSERT_EQ(AttrQueryById(uint32_t(c.property) << 16 | 0xE00, &out, 3), 0) << c.property;
    EXPECT_EQ(out, c.alone) << c.property << " over A1";
  }
  int16_t out = 99;
  EXPECT_EQ(AttrQueryById(999u << 16 | 0xA00, &out, 0), 9324);
  EXPECT_EQ(out, 0);
  g_attrTestSelection.clear();
  CurrentFormatSet = kept;
}

// The format callbacks: decimal places unless the reference is 0x70, the
// kind with a currency's index, modifiers through the sheet default, and
// protection.
TEST_F(Runs, TheFormatCallbacks) {
  StyleRecord pounds{}, dollars{};
  pounds.b[12] = 3;
  dollars.b[12] = 4;
  ASSERT_EQ(SheetDefaultAttrSet(0, 0x122), 0);
  const struct {
    AttrUniformFn fn;
    uint32_t a1, a2;
    bool differs;
  } cases[] = {
      {AttrSameNumberFormat, 0x72, 0x12, false},   // two places each
      {AttrSameNumberFormat, 0x72, 0x13, true},
      {AttrSameNumberFormat, 0x70, 0x10, true},    // the whole code
      {AttrSameNumberFormat, 0x7F, 0x02, false},   // 0x7F: the default's 0x22
      {AttrSameFormatKind, 0x72, 0x12, true},
      {AttrSameFormatKind, 0x22, 0x25, false},
      {AttrSameFormatKind, 0x22 | kAttrStyleSet, 0x22, true},   // a different currency
      {AttrSameModifier8, 0x7F, 0x100 | 0x22, false},
      {AttrSameModifier8, 0x7F, 0x22, true},
      {AttrSameModifier9, 0x122, 0x22, false},
      {AttrSameProtection, 0x22, 0xA2, true},
  };
  const uint32_t poundsStyle = styled(file0_, pounds, 0) & ~0x7Fu, dollarsStyle = styled(file0_, dollars, 0) & ~0x7Fu;
  RangeDesc a1a2;
  MakeRangeDesc(&a1a2, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 1));
  for (const auto& c : cases) {
    // The currency case gives the first cell a style of its own.
    const bool currency = (c.a1 & kAttrStyleSet) != 0;
    ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), currency ? (c.a1 & 0xFFFF) | poundsStyle : c.a1), 0);
    ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 1), currency ? c.a2 | dollarsStyle : c.a2), 0);
    const uintptr_t got = SelectionAttrQueryRanges(c.fn, kSelectionQueryWord, &a1a2, 1, nullptr);
    EXPECT_EQ(got == uintptr_t(0xFFFFFFFFu), c.differs) << std::hex << c.a1 << " " << c.a2;
  }
}

}  // namespace
