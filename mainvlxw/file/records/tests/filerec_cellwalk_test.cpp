// The cell records of a save read straight from the store's runs: the same
// records in the same order as the range walk over stored cells gives, over
// sheets, block edges, erased cells and ranges that start inside a column.
#include <cstring>
#include <string>

#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "filerec_fixture.h"
#include "openfile.h"
#include "valstack.h"
#include "wkssave.h"

using namespace filerectest;

namespace {

int ReferenceCell(CellAddr a, CellSlot s, void*) { return WksCellRecordWrite(s, a); }
int ReferenceCells(FileHandleRec*) { return RangeWalkStoredCells(g_wksSave.first, g_wksSave.last, 16, ReferenceCell, nullptr); }

class CellWalk : public RecordTest {
 protected:
  // Writes the cell records of the range with the writer into a file; its
  // bytes.
  std::string cells(const std::string& name, CellAddr first, CellAddr last, bool extract, WksSaveWriter writer) {
    EXPECT_EQ(WksSaveStateForFile(file_, kWksKindPlain), 0);
    g_wksSave.first = first;
    g_wksSave.last = last;
    g_wksSave.extract = extract ? 1 : 0;
    PathObj p = path(name);
    FileHandleRec h{};
    FileHandleSetClosed(&h);
    EXPECT_EQ(FileCreateExclusive(&p, &h), 0);
    g_wksSave.handle = &h;
    EXPECT_EQ(FileWriteBuffered(&h, writer), 0);
    FileHandleClose(&h);
    return readFile(name);
  }
  void put(unsigned col, unsigned sheet, unsigned row, int kind) {
    CellAddr a = MakeCellAddr(col, sheet, row);
    switch (kind % 6) {
      case 0: { VsPushShort(int16_t(row % 500)); ASSERT_EQ(CellPutStackNumber(a), 0); break; }
      case 1: { long double v = row / 7.0L + col; VsPushFloat10(&v); ASSERT_EQ(CellPutStackNumber(a), 0); break; }
      case 2: ASSERT_EQ(CellPutLabel(a, ("r" + std::to_string(row)).c_str(), '\''), 0); break;
      case 3: VsPushErr(); ASSERT_EQ(CellPutStackNumber(a), 0); break;
      case 4: VsPushNa(); ASSERT_EQ(CellPutStackNumber(a), 0); break;
      default: {
        uint16_t pos = 0;
        ASSERT_EQ(CellPutFormulaText(a, "A1+1", &pos), 0);
        break;
      }
    }
  }
};

TEST_F(CellWalk, SameRecordsAsTheRangeWalk) {
  const unsigned sheets = unsigned(FileSheetCount(file_));
  const unsigned rows[] = {0, 1, 7, 8, 63, 511, 512, 513, 1023, 1024, 4000, 8190, 8191};
  int kind = 0;
  for (unsigned s = 0; s < sheets && s < 2; ++s)
    for (unsigned c = 0; c < 12; c += (c == 3 ? 5 : 1))
      for (unsigned r : rows)
        if ((r + c) % 3 != 1) put(c, unsigned(FileFirstSheet(file_)) + s, r, kind++);
  // Erased cells leave empty slots inside runs; a column left empty keeps
  // its descriptor.
  for (unsigned r : {7u, 512u, 8191u}) CellSlotRemove(MakeCellAddr(2, unsigned(FileFirstSheet(file_)), r), 0);
  for (unsigned r : rows) CellSlotRemove(MakeCellAddr(9, unsigned(FileFirstSheet(file_)), r), 0);

  const unsigned s0 = unsigned(FileFirstSheet(file_)), s1 = s0 + (sheets > 1 ? 1 : 0);
  struct Case {
    const char* name;
    CellAddr first, last;
    bool extract;
  } cases[] = {
      {"whole", MakeCellAddr(0, s0, 0), MakeCellAddr(255, s1, 8191), false},
      {"inside", MakeCellAddr(1, s0, 8), MakeCellAddr(10, s1, 1023), true},
      {"one row", MakeCellAddr(0, s0, 512), MakeCellAddr(11, s0, 512), true},
      {"below the cells", MakeCellAddr(0, s0, 8192 - 1), MakeCellAddr(3, s0, 8191), true},
  };
  for (const Case& c : cases) {
    std::string lean = cells(std::string("L") + c.name[0] + ".WK3", c.first, c.last, c.extract, WksWriteCells);
    std::string ref = cells(std::string("R") + c.name[0] + ".WK3", c.first, c.last, c.extract, ReferenceCells);
    EXPECT_FALSE(ref.empty()) << c.name;
    EXPECT_EQ(Hex(lean), Hex(ref)) << c.name;
  }
}

}  // namespace
