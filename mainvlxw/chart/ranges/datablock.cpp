// The block of filled cells around the cell pointer, for a chart that has
// no ranges of its own: its extent (a search of the pointer's neighbourhood,
// walks in eight directions, then growing each edge over strips two cells
// deep so that a blank row or column inside a table is crossed), and its
// split into title rows, a heading row, X-label columns and the data, with a
// trailing row or column of totals cut off.
//
// The result stays until DataBlockReset: the chart command that draws a
// chart without ranges resets it before every use.
#include "chartranges.h"
#include "ranges_internal.h"

#include <algorithm>
#include <iterator>

#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartset.h"
#include "fcode.h"
#include "view.h"

using namespace chartranges;

namespace {

DataBlockResult g_result;
uint16_t g_detected;   // the result is valid

// The @functions whose single range argument makes a cell a total.
constexpr uint8_t kTotalFunctions[] = {80, 81, 82, 83, 84, 87, 88, 135, 136};
// A total is exactly: the range element (code and 4-byte record), the
// @function with its argument count, the end.
constexpr unsigned kTotalCodeLength = 8;

bool Filled(int sheet, int r, int c) { return RowInSheet(r) && ColumnInSheet(c) && CellFilled(At(sheet, r, c)); }

// ---------------------------------------------------------------- extent

// Grow one edge while the strip beyond it holds a filled cell. `strip`
// builds the strip for the box as it stands; `edge` is the coordinate that
// moves by `step`. Answers true when the strip left the sheet after the
// edge had moved (the edge ran into the sheet's border still finding
// cells).
template <class S>
bool GrowEdge(Box& box, int& edge, int step, S strip) {
  const int start = edge;
  for (;;) {
    Box s = strip(box);
    if (s.r0 > s.r1 || s.c0 > s.c1) return false;   // a strip of no width
    if (!Clip(s)) return edge != start;
    if (BoxEmpty(s)) return false;
    edge += step;
  }
}

bool DataBlockExtent(CellAddr pointer, Box* out) {
  const int sheet = int(CellAddrSheet(pointer));
  const int r = int(CellAddrRow(pointer));
  const int c = int(CellAddrColumn(pointer));
  if (!RowInSheet(r) || !ColumnInSheet(c)) return false;
  int sr = r, sc = c;
  if (!Filled(sheet, r, c)) {
    bool found = false;
    for (int cc = std::max(c - 1, 0); !found && cc <= std::min(c + 2, kLastColumn); ++cc)
      for (int rr = std::max(r - 1, 0); !found && rr <= std::min(r + 2, kLastRow); ++rr)
        if (Filled(sheet, rr, cc)) {
          sr = rr;
          sc = cc;
          found = true;
        }
    if (!found) return false;
  }
  Box box{sheet, sr, sc, sr, sc};
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      if (dr == 0 && dc == 0) continue;
      int cr = sr, cc = sc, lr = sr, lc = sc;
      while (Filled(sheet, cr, cc)) {
        lr = cr;
        lc = cc;
        if (!RowInSheet(cr + dr) || !ColumnInSheet(cc + dc)) break;
        cr += dr;
        cc += dc;
      }
      box.r0 = std::min(box.r0, lr);
      box.r1 = std::max(box.r1, lr);
      box.c0 = std::min(box.c0, lc);
      box.c1 = std::max(box.c1, lc);
    }
  const bool rowwise = GraphOrientationSetting() == kOrientRowwise;
  const int right = box.c1;
  if (GrowEdge(box, box.c1, 1, [](const Box& b) { return Box{b.sheet, b.r0 - 1, b.c1 + 1, b.r1 + 1, b.c1 + 2}; }))
    box.c1 = right;
  GrowEdge(box, box.r1, 1, [](const Box& b) { return Box{b.sheet, b.r1 + 1, b.c0 - 1, b.r1 + 2, b.c1 + 1}; });
  GrowEdge(box, box.c0, -1, [](const Box& b) { return Box{b.sheet, b.r0 - 1, b.c0 - 2, b.r1 + 1, b.c0 - 1}; });
  const int top = box.r0;
  if (GrowEdge(box, box.r0, -1, [rowwise](const Box& b) {
        const int width = (b.c1 - b.c0 + 1) + (rowwise ? -1 : 2);
        return Box{b.sheet, b.r0 - 2, b.c0 - 1, b.r0 - 1, b.c0 - 1 + width - 1};
      }))
    box.r0 = top;
  *out = box;
  return true;
}

// ---------------------------------------------------------------- split

// The rows and columns of the block as boxes; a row past the block (or the
// sheet) reads as what lies there (nothing past the sheet).
struct Split {
  Box block;
  int R, C;
  Box Row(int i) const { return Box{block.sheet, block.r0 + i, block.c0, block.r0 + i, block.c1}; }
  bool RowEmpty(int i) const { return BoxEmpty(Row(i)); }
  bool TextRow(int i) const { return BoxTextRow(Row(i)); }
  bool RuleRow(int i) const { return BoxRule(Row(i)); }

  bool TitleRow(int i, int filledColumns) const {
    if (i >= R) return false;
    const Box row = Row(i);
    const int n = BoxFilledCount(row);
    return BoxTextLike(row) && n > 0 && 2 * n < filledColumns;
  }

  // Row i heads row i + 1 (A heads B).
  bool Heads(int i) const {
    if (block.r0 + i + 1 > kLastRow) return false;
    const Box a = Row(i), b = Row(i + 1);
    if (BoxTextRow(a) && BoxEmpty(b)) return false;
    const CellAddr bFirst = At(block.sheet, b.r0, b.c0);
    if (C > 1 && DetectTextLikeCell(bFirst)) {
      Box aRest = a, bRest = b;
      aRest.c0 += 1;
      bRest.c0 += 1;
      if (!BoxEmpty(aRest) && BoxEmpty(bRest)) return true;
    }
    if (!BoxTextLike(a)) return false;
    if (!BoxTextLike(b)) return true;
    return BoxLabelPrefix(a) != BoxLabelPrefix(b) || DateTimeFormatTest(CellFormatCodeOf(bFirst));
  }
};

// The cell is a total of its own row or column: one @function of the list
// over one range that lies in that line, and nothing else.
bool TotalCell(CellAddr a, int columnStrip) {
  const CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellFormula) return false;
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
  if (FormulaCodeLength(h) < kTotalCodeLength) return false;
  const uint8_t* code = FormulaCode(h);
  if (code[0] != kFcRange && code[0] != kFcName && code[0] != kFcNameAbs) return false;
  if (std::find(std::begin(kTotalFunctions), std::end(kTotalFunctions), code[5]) == std::end(kTotalFunctions))
    return false;
  if (code[6] != 1 || code[7] != kFcEnd) return false;
  const void* record = CodeRecord(code);
  if (!record) return false;
  RangeDesc range;
  if (ArgToRange(record, &range, 0) != 0) return false;
  if (columnStrip)
    return CellAddrColumn(range.start) == CellAddrColumn(a) && CellAddrColumn(range.end) == CellAddrColumn(a);
  return CellAddrRow(range.start) == CellAddrRow(a) && CellAddrRow(range.end) == CellAddrRow(a);
}

int KeepCount(const Box& strip, int columnStrip) {
  Box s = strip;
  if (!Clip(s)) return 0;
  const int n = columnStrip ? s.r1 - s.r0 + 1 : s.c1 - s.c0 + 1;
  if (n <= 1) return 0;
  const CellAddr last = At(s.sheet, s.r1, s.c1);
  if (!TotalCell(last, columnStrip)) return 0;
  int keep = n - 1;
  if (columnStrip && RuleLabelTest(At(s.sheet, s.r0 + keep - 1, s.c0))) --keep;
  return keep;
}

void Record(int part, const Box& b) {
  g_result.ranges[part] = DescOf(b);
  g_result.parts[part] = &g_result.ranges[part];
}

void DataBlockSplit(const Box& block) {
  const bool rowwise = GraphOrientationSetting() == kOrientRowwise;
  Split sp{block, block.r1 - block.r0 + 1, block.c1 - block.c0 + 1};
  const int R = sp.R, C = sp.C;
  Record(kBlockWhole, block);
  Record(kBlockData, block);
  Record(kBlockHeadings, block);
  g_result.xLabelsFound = g_result.headingFound = g_result.title1Found = g_result.title2Found = 0;
  g_result.columns = uint16_t(C);
  g_result.rows = uint16_t(R);

  // Title rows: a text-like row with fewer labels than half the filled
  // columns.
  int filledColumns = 0;
  for (int c = block.c0; c <= block.c1; ++c)
    if (!BoxEmpty(Box{block.sheet, block.r0, c, block.r1, c})) ++filledColumns;
  int k = 0;
  if (filledColumns >= 2 && sp.TitleRow(0, filledColumns)) {
    Record(kBlockTitle1, sp.Row(0));
    g_result.title1Found = 1;
    k = 1;
    if (sp.TitleRow(1, filledColumns)) {
      Record(kBlockTitle2, sp.Row(1));
      g_result.title2Found = 1;
      k = 2;
    }
  }
  const int T = k == 0 ? 0 : k + (sp.RowEmpty(k) ? 1 : 0);

  // The heading row H and the first data row D, by the first rule that
  // fits.
  int H = -1, D = 0;
  bool heading = true;
  if (T + 2 < R && sp.RuleRow(T + 2)) {
    H = T + 2;
    D = T + 3;
    heading = false;
  } else if (sp.RuleRow(T + 1) && sp.TextRow(T)) {
    H = T;
    D = T + 2;
  } else if (sp.TextRow(T) && sp.TextRow(T + 1) && !sp.Heads(T) && sp.Heads(T + 1)) {
    H = T + 1;
    D = T + 2;
  } else if (sp.TextRow(T) && T == R - 1) {
    H = T;
    D = T + 1;
  } else if (sp.TextRow(T) && sp.RowEmpty(T + 1) && !sp.Heads(T + 2)) {
    H = T;
    D = T + 2;
  } else if (sp.Heads(T)) {
    H = T;
    D = T + 1;
  } else if (sp.TextRow(T) && sp.TextRow(T + 1) && T + 1 == R - 1) {
    H = T + 1;
    D = T + 2;
  } else if (sp.TextRow(T) && sp.TextRow(T + 1) && sp.RowEmpty(T + 2)) {
    H = T + 1;
    D = T + 3;
  } else if (T > 0) {
    H = T - 1;
    D = T;
  } else {
    heading = false;
  }
  D = std::min(D, R);
  g_result.headingFound = heading ? 1 : 0;
  Box headings = block;
  if (H >= 0) {
    headings.r0 = rowwise ? std::min(block.r0 + H, kLastRow) : block.r0;
    headings.r1 = std::min(block.r0 + H, kLastRow);
  }

  // The data part; with no row left below the heading it is the row under
  // the block, which a block on the sheet's last row does not have.
  Box data = block;
  data.r0 = block.r0 + D;
  if (D == R) data.r1 = block.r1 + 1;
  if (data.r0 > kLastRow) return;

  // X labels: the text-like columns at the data's left.
  int x = 0;
  while (x < C && BoxTextLike(Box{block.sheet, data.r0, block.c0 + x, data.r1, block.c0 + x})) ++x;
  if (x > 0) {
    g_result.xLabelsFound = 1;
    Record(kBlockXLabels, Box{block.sheet, data.r0, block.c0 + x - 1, data.r1, block.c0 + x - 1});
    if (rowwise) {
      headings.c0 = std::min(headings.c0 + 1, kLastColumn);
      headings.c1 = std::min(headings.c1 + 1, kLastColumn);
    }
  }
  Record(kBlockHeadings, headings);

  // Totals: a last row (or column) whose cells each total their own column
  // (or row) is cut, and in a column a rule label just above the total.
  const int dataRows = data.r1 - data.r0 + 1;
  int rowsKeep = 0;
  for (int c = block.c0 + (x > 0 ? 1 : 0); c <= block.c1; ++c)
    rowsKeep = std::max(rowsKeep, KeepCount(Box{block.sheet, data.r0, c, data.r1, c}, 1));
  if (rowsKeep == 0) rowsKeep = dataRows + 1;
  if (rowsKeep < dataRows) data.r1 = data.r0 + rowsKeep - 1;
  int columnsKeep = 0;
  for (int r = data.r0; r <= data.r1; ++r)
    columnsKeep = std::max(columnsKeep, KeepCount(Box{block.sheet, r, block.c0, r, block.c1}, 0));
  g_result.rowsKeep = uint16_t(rowsKeep);
  g_result.columnsKeep = uint16_t(columnsKeep);
  if (x > 0) data.c0 = block.c0 + x;
  if (columnsKeep > 0 && columnsKeep < C) data.c1 = block.c0 + columnsKeep - 1;
  Record(kBlockData, data);

  if (data.r0 == data.r1 && data.c0 == data.c1 && !Filled(block.sheet, data.r0, data.c0)) return;
  if (data.r0 == kLastRow && data.r1 == kLastRow && data.c0 == 0 && data.c1 == kLastColumn) return;
  g_detected = 1;
}

}  // namespace

void DataBlockReset() { g_detected = 0; }

void DataBlockDetectAt(CellAddr pointer) {
  if (g_detected) return;
  g_result = DataBlockResult{};
  Box block;
  if (!DataBlockExtent(pointer, &block)) return;
  DataBlockSplit(block);
  if (!g_detected) g_result = DataBlockResult{};
}

void DataBlockDetect() {
  if (!g_detected) DataBlockDetectAt(CellPointerAddress());
}

RangeDesc* DataBlockRange(RangeDesc* out, int selector) {
  DataBlockDetect();
  if (!g_detected) return nullptr;
  if (selector == 0) return g_result.parts[kBlockWhole];
  if (!out || !g_result.parts[kBlockData]) return nullptr;
  *out = *g_result.parts[kBlockData];
  return out;
}

RangeDesc* DataBlockPart(int n) {
  if (!g_detected || n < 0 || n >= kBlockPartCount) return nullptr;
  return g_result.parts[n];
}

int DataBlockHasXLabels() { return g_detected ? g_result.xLabelsFound : 0; }
int DataBlockHasHeadings() { return g_detected ? g_result.headingFound : 0; }
const DataBlockResult& DataBlockResultGet() { return g_result; }

int StripKeepCount(const RangeDesc* strip, int columnStrip) { return KeepCount(BoxOf(strip), columnStrip); }
