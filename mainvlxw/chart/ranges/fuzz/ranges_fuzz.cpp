// Arbitrary sheets near the sheet's edges and range records with arbitrary
// corners (as an add-in, a file or a macro may hand them in) through the
// detection, the analysis and the assignments: every walk must stay inside
// the sheet, and corners that are no cells of the sheets are refused.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartranges.h"
#include "chartset.h"
#include "chartsvc.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"

namespace {

CellAddr g_pointer;

// Rows and columns of a byte: the first or the last few of the sheet.
unsigned RowOf(uint8_t b) { return (b & 8) ? 8184u + (b & 7) : (b & 7); }
unsigned ColumnOf(uint8_t b) { return (b & 4) ? 252u + (b & 3) : (b & 3); }

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  ArithModeSelect(0);
  ValueStackInit();
  UndoInit();
  CellWritersInit();
  NameDictInit();
  NameItemUndoInit();
  UndoClear(0);
  FileListReset(0);
}

void Put(CellAddr a, uint8_t kind) {
  switch (kind % 5) {
    case 0: {
      const long double v = kind;
      VsPushFloat10(&v);
      CellPutStackNumber(a);
      break;
    }
    case 1: CellPutLabel(a, "Label", '\''); break;
    case 2: CellPutLabel(a, "-", '\\'); break;
    case 3: {
      uint16_t pos = 0;
      CellPutFormulaText(a, "@SUM(A1..A4)", &pos);
      break;
    }
    default: CellPutLabel(a, "", '"'); break;
  }
}

}  // namespace

CellAddr CellPointerAddress() { return g_pointer; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start();
  CellStoreClearAll();
  CellStoreInit();
  ChartSettings rec;
  std::memset(static_cast<void*>(&rec), 0, sizeof rec);
  GraphRecordReset(&rec);
  rec.index = kChartIndexDefault;
  CurrentChartRecord = &rec;

  size_t at = 0;
  const unsigned cells = size > 0 ? data[at++] % 64 : 0;
  for (unsigned i = 0; i < cells && at + 3 <= size; ++i, at += 3)
    Put(MakeCellAddr(ColumnOf(data[at + 1]), 0, RowOf(data[at])), data[at + 2]);
  if (at + 2 <= size) {
    g_pointer = MakeCellAddr(ColumnOf(data[at + 1]), 0, RowOf(data[at]));
    at += 2;
  }
  RangeDesc ranges[3];
  int n = 0;
  // The corners and flags as given; the record is a range record (what a
  // record of another kind points at cannot be made up from bytes).
  for (; n < 3 && at + sizeof(RangeDesc) <= size; ++n, at += sizeof(RangeDesc)) {
    std::memcpy(&ranges[n], data + at, sizeof(RangeDesc));
    ranges[n].type = kRangeDescType;
  }

  DataBlockReset();
  RangeDesc out{};
  DataBlockRange(&out, 1);
  for (int k = 0; k < kBlockPartCount; ++k) DataBlockPart(k);
  for (int i = 0; i < n; ++i) {
    // The analysis reads the range as it is given, clipped to the sheet.
    ChartRangeAnalysis an{};
    an.start = ranges[i].start;
    an.end = ranges[i].end;
    if (CellAddrRow(an.start) <= CellAddrRow(an.end) && CellAddrColumn(an.start) <= CellAddrColumn(an.end) &&
        CellAddrSheet(an.start) == 0 && CellAddrSheet(an.end) == 0) {
      uint16_t flags = 0;
      ChartGroupOrientation = kOrientAutomatic;
      ChartRangeOrientation(&an, &flags, i == 1 ? kChartTypeXY : 0);
    }
    ChartRangeArgSet(&ranges[i]);
    ChartGroupOrientation = uint16_t(i % 3);
    GroupRangeAssign(i % 3, 1, 1);
    GroupRangeAssign(0, 0, 0);
  }
  ChartRangeArgSet(nullptr);
  MultiRangeChartAssignList(ranges, n);

  for (uint16_t i = 0; i < rec.seriesCount; ++i)
    if (rec.series[i].legend) MemFree(rec.series[i].legend, uint16_t(std::strlen(rec.series[i].legend) + 1));
  if (rec.series) MemFree(rec.series, uint16_t(rec.seriesCount * sizeof(ChartSeriesEntry)));
  if (rec.fontSlots) MemFree(rec.fontSlots, sizeof(ChartFontSlots));
  if (rec.partFormats) MemFree(rec.partFormats, sizeof(ChartPartFormats));
  CurrentChartRecord = nullptr;
  return 0;
}
