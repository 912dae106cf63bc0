// The regression command. The fit is the engine's least squares (the one
// the regression @function answers from), so the command's block and the
// @function agree to the last digit; the command checks its ranges, reads
// them, and writes the block.
#include "regression.h"

#include <cmath>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "matrixcmd.h"
#include "matrixcore.h"
#include "msgnum.h"
#include "nodeargs.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "ritext.h"
#include "valstack.h"

namespace {

// Node arguments hold the X, Y and output ranges between calls, while the intercept setting is
// kept in the current file's record. RegressionSet fills both and can go straight on to run the
// command. A run reads them back in RegressionStart, which refuses bad ranges, an undersized
// output or protected cells before anything is written. It then hands plain bounds to
// regressionRun, which loads the data, fits it and writes labels and numbers cell by cell. Results
// are zero or a message number; RegressionGet returns the intercept setting instead.
constexpr unsigned kLastColumn = 255, kLastRow = 8191;
// The output range: one cell, or at least this wide and high.
constexpr unsigned kOutMinColumns = 4, kOutMinRows = 9;
// Rows and columns of the block relative to its start cell.
constexpr unsigned kStatsColumn = 3, kFirstCoefficientColumn = 2;
// Row offsets count from 0 at the title row, so kStdErrRow 8 is the ninth row and matches
// kOutMinRows. Changing the layout means changing both.
constexpr unsigned kCoefficientRow = 7, kStdErrRow = 8, kStatsRows = 5;

const void* node(int i) { return NodeArgGet(kRegressionArgNames[i]); }

// The null test comes first, so an argument that was never stored is refused here without being
// measured.
bool onOneSheet(const void* v) { return v != nullptr && ArgSheetCount(v) == 1; }

// A one-sheet range's values down each column.
void load(const RangeDesc& d, std::vector<long double>* out) {
  // Values go out column after column: with 10 rows and 2 columns, the second column's first value
  // lands at index 10. The sheet comes from the start address alone, which is why callers check
  // onOneSheet first.
  const unsigned s = CellAddrSheet(d.start);
  for (unsigned c = CellAddrColumn(d.start); c <= CellAddrColumn(d.end); ++c)
    for (unsigned r = CellAddrRow(d.start); r <= CellAddrRow(d.end); ++r) {
      long double v = 0;
      CellPushValueAt(MakeCellAddr(c, s, r));
      VsPopFloat10(&v);
      out->push_back(v);
    }
}

// A statistic: a number, or ERR where the arithmetic had none (a division
// by zero when every y is equal).
int putNumber(CellAddr a, long double v) {
  // Infinity and NaN both fail this test, so x/0 as well as 0/0 ends up as ERR in the cell.
  if (std::isfinite(v)) {
    VsPushFloat10(&v);
    return CellPutStackNumber(a);
  }
  VsPushErr();
  return CellPutStackValue(a);
}

// k counts from kTextRegressionFirst: 0 is the title, 1 to 5 the statistics, 6 and 7 the two
// coefficient rows. A text that cannot be had becomes an empty label and the block still gets
// written.
int putLabel(CellAddr a, int k) {
  const char* text = TextById(uint16_t(kTextRegressionFirst + k));
  return CellPutLabel(a, text != nullptr ? text : "", '\'');
}

// Without a current file there is nowhere to keep the setting, and that counts as success.
int setIntercept(uint16_t value) {
  const int16_t file = CurrentFile();
  return file < 0 ? 0 : FileSetRec11Value(file, value);
}

// The fit of X (n x k) and Y, and its block from (c0, r0) on sheet s.
int regressionRun(const RangeDesc& x, const RangeDesc& y, CellAddr out) {
  const int n = int(CellAddrRow(x.end) - CellAddrRow(x.start) + 1);
  const int k = int(CellAddrColumn(x.end) - CellAddrColumn(x.start) + 1);
  // c is the number of constant terms, 1 or 0. It also shifts the indexes into b and e below, so
  // it must stay exactly one of these.
  const int c = FileGetRec11Value(CurrentFile()) == kInterceptComputed ? 1 : 0;
  const int p = k + c;
  const int df = n - k - c;
  // Ten rows with two variables and a constant leave 10 - 2 - 1 = 7 degrees of freedom. Three rows
  // leave 0 and are refused, though with a zero intercept the same data leaves 1 and passes.
  if (df <= 0) return kMsgRegressionNoDf;
  std::vector<long double> xv, yv;
  xv.reserve(size_t(n) * k);
  yv.reserve(size_t(n));
  // Both ranges are copied in full before the first cell is written, so an output that overlaps
  // them cannot alter the fit.
  load(x, &xv);
  load(y, &yv);
  // The casts are needed: size_t(p) in these parentheses would be read as a function declaration.
  std::vector<long double> b(static_cast<size_t>(p)), e(static_cast<size_t>(p));
  matrix::LeastSquaresFit fit{};
  // A failed fit returns here with the sheet still untouched. Later errors come from cell writes
  // and leave the cells already written in place.
  if (const int err = matrix::LeastSquares(xv.data(), yv.data(), n, k, c, b.data(), e.data(), &fit)) return err;

  const unsigned c0 = CellAddrColumn(out), r0 = CellAddrRow(out), s = CellAddrSheet(out);
  auto at = [&](unsigned dc, unsigned dr) { return MakeCellAddr(c0 + dc, s, r0 + dr); };
  if (const int err = putLabel(at(1, 0), 0)) return err;
  for (unsigned i = 1; i <= kStatsRows; ++i)
    if (const int err = putLabel(at(0, i), int(i))) return err;
  if (const int err = putLabel(at(0, kCoefficientRow), 6)) return err;
  if (const int err = putLabel(at(0, kStdErrRow), 7)) return err;
  // The order must match label texts 1 to 5, because entry i is written on row i + 1 beside label
  // i + 1. With a computed intercept b[0] is the constant; otherwise a plain 0 is shown.
  const long double stats[kStatsRows] = {c == 1 ? b[0] : 0.0L, fit.s, 1 - fit.sse / fit.sst,
                                         static_cast<long double>(n), static_cast<long double>(df)};
  for (unsigned i = 0; i < kStatsRows; ++i)
    if (const int err = putNumber(at(kStatsColumn, i + 1), stats[i])) return err;
  // Slopes start at b[c], behind the constant if there is one. With c = 1, variable 0 takes b[1]
  // and goes to column offset 2, variable 1 takes b[2] and goes to offset 3.
  for (int j = 0; j < k; ++j)
    if (const int err = putNumber(at(kFirstCoefficientColumn + unsigned(j), kCoefficientRow), b[size_t(c + j)]))
      return err;
  for (int j = 0; j < k; ++j)
    if (const int err = putNumber(at(kFirstCoefficientColumn + unsigned(j), kStdErrRow), e[size_t(c + j)]))
      return err;
  return 0;
}

int setService(const void* x, const void* y, const void* output, uint16_t intercept, uint16_t run) {
  return RegressionSet(x, y, output, intercept, run != 0);
}

}  // namespace

int RegressionInterceptCompute() { return setIntercept(kInterceptComputed); }
int RegressionInterceptZero() { return setIntercept(kInterceptZero); }

// A null range keeps the one stored earlier, and an intercept value that is neither constant
// leaves the setting alone. Arguments stored before a failure stay stored, and the message
// returned tells which one failed.
int RegressionSet(const void* x, const void* y, const void* output, uint16_t intercept, bool run) {
  const void* values[] = {x, y, output};
  static constexpr int kStoreFailed[] = {kMsgRegressionX, kMsgRegressionY, kMsgRegressionOut};
  for (int i = 0; i < 3; ++i)
    if (values[i] != nullptr && NodeArgStore(kRegressionArgNames[i], values[i]) != 0) return kStoreFailed[i];
  if (intercept == kInterceptComputed) {
    if (const int e = RegressionInterceptCompute()) return e;
  } else if (intercept == kInterceptZero) {
    if (const int e = RegressionInterceptZero()) return e;
  }
  return run ? RegressionCommand() : 0;
}

// Any out pointer may be null. With no current file the setting reads as computed, the same state
// RegressionClear leaves.
int RegressionGet(const void** x, const void** y, const void** output, uint16_t* intercept) {
  if (x != nullptr) *x = node(kRegressionX);
  if (y != nullptr) *y = node(kRegressionY);
  if (output != nullptr) *output = node(kRegressionOut);
  const int16_t file = CurrentFile();
  const uint16_t setting = file < 0 ? kInterceptComputed : FileGetRec11Value(file);
  if (intercept != nullptr) *intercept = setting;
  return setting;
}

// Stops at the first argument that cannot be cleared, leaving later ones and the intercept as they
// were.
int RegressionClear() {
  for (const char* name : kRegressionArgNames)
    if (const int e = NodeArgClear(name)) return e;
  return RegressionInterceptCompute();
}

int RegressionResetCommand() { return EventHooked(kEventRegressionReset, nullptr, [] { return RegressionClear(); }); }

int RegressionCommand() { return EventHooked(kEventRegression, nullptr, [] { return RegressionStart(); }); }

// The recalculation comes before the arguments are fetched and checked, so number checks and fit
// see the same recalculated cells.
int RegressionStart() {
  RecalcNow(0);
  const void* xv = node(kRegressionX);
  const void* yv = node(kRegressionY);
  const void* ov = node(kRegressionOut);
  RangeDesc x{}, y{}, o{};
  if (!onOneSheet(xv) || ArgToRange(xv, &x, 0) != 0) return kMsgRegressionX;
  if (!onOneSheet(yv) || ArgToRange(yv, &y, 0) != 0) return kMsgRegressionY;
  if (!onOneSheet(ov) || ArgToRange(ov, &o, 0) != 0) return kMsgRegressionOut;
  if (ArgIsNotPlainRange(ov)) return kMsgRangeExpected;

  // load pops a number for each cell without looking at its type, so this check must come before
  // regressionRun.
  if (!RangeAllNumbers(xv)) return kMsgRegressionX;
  const unsigned n = CellAddrRow(x.end) - CellAddrRow(x.start) + 1;
  const unsigned k = CellAddrColumn(x.end) - CellAddrColumn(x.start) + 1;
  if (k > unsigned(kRegressionVariablesMax)) return kMsgRegressionTooMany;
  // Y has to be a single column with as many rows as X, since the fit pairs the two row by row.
  if (CellAddrRow(y.end) - CellAddrRow(y.start) + 1 != n || CellAddrColumn(y.end) != CellAddrColumn(y.start) ||
      !RangeAllNumbers(yv))
    return kMsgRegressionY;

  const unsigned width = CellAddrColumn(o.end) - CellAddrColumn(o.start) + 1;
  const unsigned height = CellAddrRow(o.end) - CellAddrRow(o.start) + 1;
  const bool single = width == 1 && height == 1;
  // A single cell just marks the start and lets the block spread from there. A larger range must
  // hold the block: three variables need 3 + 2 = 5 columns, two for the row labels and three for
  // the slopes.
  if (!single && (width < kOutMinColumns || width < k + 2 || height < kOutMinRows)) return kMsgRegressionOut;

  const unsigned c0 = CellAddrColumn(o.start), r0 = CellAddrRow(o.start), s = CellAddrSheet(o.start);
  // Offsets are inclusive: from column 250, four variables reach 255 and pass, five are refused.
  // The lowest start row is 8183, as 8183 + 8 = 8191.
  if (c0 + k + 1 > kLastColumn || r0 + kStdErrRow > kLastRow) return kMsgResultOffSheet;
  // Protection is checked for two rectangles, the title with the statistics and then the two
  // coefficient rows. Row offset 6 between them is never written, so it is left out.
  if (const int e = AttrBlockCheckProtected(o.start, MakeCellAddr(c0 + kStatsColumn, s, r0 + kStatsRows))) return e;
  if (const int e = AttrBlockCheckProtected(MakeCellAddr(c0, s, r0 + kCoefficientRow),
                                            MakeCellAddr(c0 + k + 1, s, r0 + kStdErrRow)))
    return e;
  return regressionRun(x, y, o.start);
}

// Setting goes through setService because its run flag arrives as a word; the other two are
// registered directly.
void RegressionServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kRegressionSet, HostService<&setService>},
      {hs::kRegressionGet, HostService<&RegressionGet>},
      {hs::kRegressionReset, HostService<&RegressionResetCommand>},
  };
  HostServicesRegister(services);
}
