// The chart tool: a new named chart of the selection (with one cell, of the
// block of data around the cell pointer), shown by a chart object on the
// sheet beside its data.
#include <algorithm>

#include "argref.h"
#include "chartframe.h"
#include "chartnamed.h"
#include "chartranges.h"
#include "chartset.h"
#include "chartui.h"
#include "error.h"
#include "view.h"
#include "viewstate.h"

namespace {

constexpr uint16_t kMsgNoMemory = 9218;
// Where the tool puts a new chart while charts are not yet drawn with the
// mouse: beside the data, a column apart, this many columns wide and rows
// high.
constexpr int kNewChartColumns = 5, kNewChartRows = 14;
constexpr int kLastColumn = 255, kLastRow = 8191;

// The chart tool's chart: a new named chart of the selection's first range
// (with one cell, of the block of data around the cell pointer), shown by a
// chart object beside that range.
int ChartNewFromSelection() {
  RangeDesc range;
  uint16_t cursor = 0;
  if (!SelectionRangeNext(1, &cursor, &range)) MakeRangeDesc(&range, CellPointerAddress(), CellPointerAddress());
  RangeDescNormalize(&range);
  const bool oneCell = range.start == range.end;
  if (oneCell) {
    DataBlockReset();
    DataBlockDetect();
    const RangeDesc* block = DataBlockPart(kBlockWhole);
    // Nothing around the pointer to chart: the tool only sounds.
    if (block == nullptr) {
      ErrorBeep();
      return 0;
    }
    range = *block;
  }
  char name[kChartNameMax + 1];
  NamedChartNewName(name);
  if (int r = NamedChartCreateForObject(name, 0, 0)) return r;
  if (oneCell) {
    // The chart takes the whole block, not the pointer's one cell.
    ChartSettings* made = nullptr;
    if (NamedChartFind(name, &made) == 0 && made != nullptr) {
      ChartSettings* kept = CurrentChartRecord;
      CurrentChartRecord = made;
      ChartCommandRangeSet(&range);
      const int r = GroupRangeAssign(0, 0, 2);
      CurrentChartRecord = kept;
      if (r != 0) return r;
    }
  }
  ChartObjectRequest request{};
  request.hasRange = true;
  const int firstColumn = std::min<int>(int(CellAddrColumn(range.end)) + 2, kLastColumn);
  const int lastColumn = std::min(firstColumn + kNewChartColumns - 1, kLastColumn);
  const int firstRow = int(CellAddrRow(range.start));
  const int lastRow = std::min(firstRow + kNewChartRows - 1, kLastRow);
  const unsigned sheet = CellAddrSheet(range.start);
  MakeRangeDesc(&request.range, MakeCellAddr(unsigned(firstColumn), sheet, unsigned(firstRow)),
                MakeCellAddr(unsigned(lastColumn), sheet, unsigned(lastRow)));
  request.kind = kGraphNamedChart;
  request.selected = false;
  request.source = name;
  if (ChartObjectCreateNamed(&request) != 0) return kMsgNoMemory;
  return 0;
}

}  // namespace

int ChartToolPlace() { return ChartNewFromSelection(); }
