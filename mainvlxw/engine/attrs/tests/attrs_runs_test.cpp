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

}  // namespace
