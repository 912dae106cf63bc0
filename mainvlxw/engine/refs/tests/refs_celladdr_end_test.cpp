// The attribute side of END+HOME: formatted cells beyond the last used cell
// widen the corner only with the attribute switch, and sheets that hold only
// attribute runs move the corner's sheet over a file's sheets.
#include <algorithm>
#include <vector>

#include "celladdr.h"
#include "cellstore.h"
#include "rangedesc.h"
#include "refs_fixture.h"
#include "refs_neighbours.h"
#include "refs_standin.h"

namespace {
// The attribute store as END+HOME sees it: the cells whose attribute runs
// are not the default.
struct AttrCell {
  int sheet, col, row;
};
std::vector<AttrCell> g_attrs;
}  // namespace

// These replace the layer's weak stand-ins in this test program only.
int AttrLastSheet() {
  int s = -1;
  for (const AttrCell& a : g_attrs) s = std::max(s, a.sheet);
  return s;
}
int AttrLastColumn(int first, int last) {
  int c = -1;
  for (const AttrCell& a : g_attrs)
    if (a.sheet >= first && a.sheet <= last) c = std::max(c, a.col);
  return c;
}
int AttrLastRow(int first, int last) {
  int r = -1;
  for (const AttrCell& a : g_attrs)
    if (a.sheet >= first && a.sheet <= last) r = std::max(r, a.row);
  return r;
}

namespace {
class EndHomeTest : public RefsTest {
 protected:
  void SetUp() override {
    RefsTest::SetUp();
    g_attrs.clear();
    static const StandInFile files[] = {{0, 0, 3, "A.VW5", -1}, {1, 4, 6, "B.VW5", -1}};
    StandInFilesSet(files, 2);
    StandInCurrentFileSet(0);
  }
  void TearDown() override {
    g_attrs.clear();
    RefsTest::TearDown();
  }
  static void Put(unsigned col, unsigned sheet, unsigned row) {
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(col, sheet, row), CellSlotFromPacked(kPackedZero)), 0);
  }
};

TEST_F(EndHomeTest, OneSheetWithAndWithoutTheAttributeSwitch) {
  struct Case {
    const char* what;
    std::vector<AttrCell> attrs;
    CellAddr plain, withAttrs;
  };
  const Case cases[] = {
      {"no attributes", {}, MakeCellAddr(5, 0, 6), MakeCellAddr(5, 0, 6)},
      {"inside the cells", {{0, 2, 2}}, MakeCellAddr(5, 0, 6), MakeCellAddr(5, 0, 6)},
      {"a column beyond", {{0, 7, 1}}, MakeCellAddr(5, 0, 6), MakeCellAddr(7, 0, 6)},
      {"a row beyond", {{0, 2, 19}}, MakeCellAddr(5, 0, 6), MakeCellAddr(5, 0, 19)},
      {"both beyond", {{0, 9, 30}}, MakeCellAddr(5, 0, 6), MakeCellAddr(9, 0, 30)},
      {"on another sheet", {{1, 9, 30}}, MakeCellAddr(5, 0, 6), MakeCellAddr(5, 0, 6)},
  };
  Put(1, 0, 6);   // B7
  Put(5, 0, 2);   // F3
  for (const Case& c : cases) {
    g_attrs = c.attrs;
    EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 0, 0), 0, 0), c.plain) << c.what;
    EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(3, 0, 4), 0, 1), c.withAttrs) << c.what;
    // The END key's own corner never looks at attributes.
    EXPECT_EQ(CellFindBlockEdge(0, MakeCellAddr(0, 0, 0)), c.plain) << c.what;
  }
}

TEST_F(EndHomeTest, AnEmptySheetWithFormattedCells) {
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(2, 1, 2), 0, 1), MakeCellAddr(0, 1, 0));   // A1
  g_attrs = {{1, 3, 3}};
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(2, 1, 2), 0, 0), MakeCellAddr(0, 1, 0));
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(2, 1, 2), 0, 1), MakeCellAddr(3, 1, 3));   // D4
}

// Mode 10 over the current file's sheets 0-3 (file 1 holds 4-6).
TEST_F(EndHomeTest, OverTheFilesSheetsAttributeRunsMoveTheSheet) {
  Put(1, 0, 6);
  Put(2, 1, 4);
  Put(0, 3, 0);
  Put(0, 5, 40);   // the other file: never counted
  // g = 3: no attribute sheet above it can move the corner.
  g_attrs = {{2, 9, 9}};
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 0, 0), 10, 0), MakeCellAddr(2, 3, 6));
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 0, 0), 10, 1), MakeCellAddr(9, 3, 9));
  EXPECT_EQ(g_usedSheet, 3);
}

TEST_F(EndHomeTest, SheetsHoldingOnlyAttributes) {
  Put(1, 0, 6);
  Put(2, 1, 4);
  struct Case {
    const char* what;
    std::vector<AttrCell> attrs;
    CellAddr plain, withAttrs;
  };
  const Case cases[] = {
      // The highest sheet of the file, from its last down, whose runs cover
      // a column becomes the corner's sheet; the attributes count from the
      // first sheet to it.
      {"sheet 3 formatted", {{3, 4, 2}}, MakeCellAddr(2, 3, 6), MakeCellAddr(4, 3, 6)},
      {"sheets 2 and 3", {{2, 8, 50}, {3, 1, 1}}, MakeCellAddr(2, 3, 6), MakeCellAddr(8, 3, 50)},
      {"sheet 2 only", {{2, 8, 50}}, MakeCellAddr(2, 2, 6), MakeCellAddr(8, 2, 50)},
      // Beyond the file's last sheet: the attribute store's highest sheet is
      // above g, but no sheet of the file has runs, so the sheet stays g.
      {"only another file's sheet", {{5, 8, 50}}, MakeCellAddr(2, 1, 6), MakeCellAddr(2, 1, 6)},
      {"at or below g", {{1, 7, 7}}, MakeCellAddr(2, 1, 6), MakeCellAddr(7, 1, 7)},
  };
  for (const Case& c : cases) {
    g_attrs = c.attrs;
    EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 2, 0), 10, 0), c.plain) << c.what;
    EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 2, 0), 10, 1), c.withAttrs) << c.what;
  }
  // A file without any cell: g is its first sheet.
  StandInCurrentFileSet(1);
  g_attrs = {{6, 2, 3}};
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 4, 0), 10, 1), MakeCellAddr(2, 6, 3));
  g_attrs = {};
  EXPECT_EQ(CellHomeEndCorner(MakeCellAddr(0, 4, 0), 10, 1), MakeCellAddr(0, 4, 0));
}
}  // namespace
