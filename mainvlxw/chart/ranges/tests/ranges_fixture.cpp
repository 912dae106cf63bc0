/*
 * Builds a fresh cell store, name dictionary, undo journal and chart record for each chart range
 * test and releases them afterwards. The cell pointer, orientation and selection that the range
 * layer asks for are answered from globals which a test sets directly. Tests fill cells through
 * Sheet, which splits rows of text and hands each cell to Put. They read results back as strings
 * through Slot and Corners, so expected and actual ranges compare as plain text.
 */
#include "ranges_fixture.h"

#include <cstdlib>
#include <cstring>

#include "argref.h"
#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartranges.h"
#include "chartset.h"
#include "chartsvc.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "refrecord.h"
#include "ritext.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"
#include "win/dos.h"

CellAddr g_testPointer = 0;
uint16_t g_testGraphOrientation = 0;
std::vector<RangeDesc> g_testSelection;

// The cell pointer of the tests' own.
CellAddr CellPointerAddress() { return g_testPointer; }

// The caller owns the cursor. With two ranges, a start call gives range 0 and leaves the cursor at
// 1, the next gives range 1, and the third returns 0 without touching *out.
int SelectionRangeNext(int start, uint16_t* cursor, RangeDesc* out) {
  if (start) *cursor = 0;
  if (*cursor >= g_testSelection.size()) return 0;
  *out = g_testSelection[(*cursor)++];
  return 1;
}

uint16_t GraphOrientationSetting() { return g_testGraphOrientation; }

namespace {
bool Texts() {
  // -1 means not tried yet. The outcome is kept for the whole run, a failure included, so the text
  // file is loaded at most once.
  static int loaded = -1;
  if (loaded < 0) {
    char dos[260];
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    loaded = LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded ? 1 : 0;
  }
  return loaded == 1;
}
}  // namespace

void RangesTest::SetUp() {
  ASSERT_TRUE(Texts());
  ASSERT_EQ(ArithModeSelect(0), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  CellStoreClearAll();
  CellStoreInit();
  ASSERT_EQ(UndoInit(), 0);
  CellWritersInit();
  ASSERT_EQ(NameDictInit(), 0);
  NameItemUndoInit();
  UndoClear(0);
  AttrStoreReset();
  ASSERT_EQ(FileListReset(0), 0);
  std::memset(static_cast<void*>(&rec), 0, sizeof rec);
  GraphRecordReset(&rec);
  rec.index = kChartIndexDefault;
  // The global points into the fixture object, so TearDown has to clear it before that object is
  // gone.
  CurrentChartRecord = &rec;
  DataBlockReset();
  ChartGroupOrientation = 0;
  ChartRangeArgSet(nullptr);
  g_testPointer = 0;
  g_testGraphOrientation = 0;
  g_testSelection.clear();
}

void RangesTest::TearDown() {
  // The journal refers to fields of the record and holds blocks it has replaced, so it is closed
  // before the blocks still in use are freed.
  UndoShutdown();
  for (int t = 0; t < kChartTextCount; ++t)
    if (char* text = ChartTextGet(&rec, t)) MemFree(text, uint16_t(std::strlen(text) + 1));
  // Legends are reached through the series array and must be freed before it. MemFree needs the
  // allocated size, which for a text is its length plus the final zero.
  for (uint16_t i = 0; i < rec.seriesCount; ++i)
    if (rec.series[i].legend) MemFree(rec.series[i].legend, uint16_t(std::strlen(rec.series[i].legend) + 1));
  if (rec.series) MemFree(rec.series, uint16_t(rec.seriesCount * sizeof(ChartSeriesEntry)));
  if (rec.fontSlots) MemFree(rec.fontSlots, sizeof(ChartFontSlots));
  if (rec.partFormats) MemFree(rec.partFormats, sizeof(ChartPartFormats));
  CurrentChartRecord = nullptr;
  AttrStoreReset();
  CellStoreClearAll();
  while (g_nameDictHead != nullptr) NameDictRelease(g_nameDictHead);
  g_rangeNameDict = nullptr;
  RefRecordsFreeAll();
  DataBlockReset();
  ChartRangeArgSet(nullptr);
}

void RangesTest::ClearCells() {
  CellStoreClearAll();
  CellStoreInit();
}

void RangesTest::Put(int row, int col, const std::string& cell) {
  const CellAddr a = MakeCellAddr(unsigned(col), 0, unsigned(row));
  if (cell.empty()) return;
  if (cell[0] == '=') {
    uint16_t pos = 0;
    ASSERT_EQ(CellPutFormulaText(a, cell.c_str() + 1, &pos), 0) << cell;
    return;
  }
  char* end = nullptr;
  const long double v = std::strtold(cell.c_str(), &end);
  // The whole cell must be a number: "12" is one, while "12ab" stops the parse early and becomes a
  // label.
  if (end && *end == 0 && end != cell.c_str()) {
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(a), 0);
    return;
  }
  // A leading prefix character is taken off and passed separately: "'1994" is stored as the label
  // 1994 and not as a number.
  if (cell[0] == '\'' || cell[0] == '"' || cell[0] == '^' || cell[0] == '\\')
    ASSERT_EQ(CellPutLabel(a, cell.c_str() + 1, cell[0]), 0);
  else
    ASSERT_EQ(CellPutLabel(a, cell.c_str(), '\''), 0);
}

void RangesTest::Sheet(const std::vector<std::string>& rows, int top, int left) {
  for (size_t r = 0; r < rows.size(); ++r) {
    size_t from = 0;
    int c = 0;
    for (;;) {
      // "|Q1" gives an empty cell in column 0 and Q1 in column 1. An empty string is one empty
      // cell, which Put skips, so it leaves a blank row.
      const size_t bar = rows[r].find('|', from);
      Put(top + int(r), left + c, rows[r].substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
      ++c;
    }
  }
}

void RangesTest::DateFormat(int r0, int c0, int r1, int c1) {
  RangeDesc r = Box(r0, c0, r1, c1);
  ASSERT_EQ(RangeChangeAttrs(&r, 0x7F, 0x72), 0);
}

// Corners are given row first, while MakeCellAddr takes column, sheet, row.
RangeDesc RangesTest::Box(int r0, int c0, int r1, int c1) {
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(unsigned(c0), 0, unsigned(r0)), MakeCellAddr(unsigned(c1), 0, unsigned(r1)));
  return d;
}

std::string RangesTest::Corners(int r0, int c0, int r1, int c1) {
  return std::to_string(r0) + "," + std::to_string(c0) + ":" + std::to_string(r1) + "," + std::to_string(c1);
}

std::string RangesTest::Corners(const RangeDesc* d) {
  if (!d) return "none";
  return Corners(int(CellAddrRow(d->start)), int(CellAddrColumn(d->start)), int(CellAddrRow(d->end)),
                 int(CellAddrColumn(d->end)));
}

std::string RangesTest::Slot(int slot) {
  NameItemData* item = ChartRangeLookup(slot);
  if (!item) return "unset";
  RangeDesc d;
  // An item that exists but does not resolve to a range reads "no range", which keeps it apart
  // from a slot that was never set.
  if (ArgToRange(item, &d, 0) != 0) return "no range";
  return Corners(&d);
}
