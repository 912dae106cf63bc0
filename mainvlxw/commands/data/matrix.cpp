// Matrix multiply and invert over worksheet ranges. Each sheet's inputs are
// loaded whole into memory, the engine's matrix core does the arithmetic,
// and the result goes back cell by cell as full 10-byte numbers (never the
// packed short form, which would round them). An element that overflowed is
// written as ERR.
#include "matrixcmd.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "cellwrite.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "matrixcore.h"
#include "msgnum.h"
#include "nodeargs.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "valstack.h"

namespace {

// Handed to RangeChangeBegin by commandPrologue, so it concerns command mode only.
constexpr uint16_t kPerCellUndo = 1;
// Both limits are zero-based and inclusive: a block may end in column 255 and row 8191, which
// gives a sheet of 256 columns by 8192 rows.
constexpr unsigned kLastColumn = 255, kLastRow = 8191;

// Holds a resolved range as a zero-based first corner (c0, r0, s0) plus counts. The functions
// below walk cells as corner plus offset, with each offset running from 0 to count - 1.
struct Shape {
  RangeDesc d{};
  unsigned rows = 0, cols = 0, sheets = 0;
  unsigned c0 = 0, r0 = 0, s0 = 0;
};

// Returns ArgToRange's error code, or 0 on success; the corner and counts mean something only
// after 0. The end address is part of the range, hence the + 1: columns 2 to 4 give cols = 3.
int shapeOf(const void* value, Shape* s) {
  if (const int e = ArgToRange(value, &s->d, 0)) return e;
  s->c0 = CellAddrColumn(s->d.start);
  s->r0 = CellAddrRow(s->d.start);
  s->s0 = CellAddrSheet(s->d.start);
  s->cols = CellAddrColumn(s->d.end) - s->c0 + 1;
  s->rows = CellAddrRow(s->d.end) - s->r0 + 1;
  s->sheets = CellAddrSheet(s->d.end) - s->s0 + 1;
  return 0;
}

// One sheet of a range, down each column, into out; false when a cell holds
// anything but a number.
bool loadSheet(const Shape& s, unsigned sheetIndex, long double* out) {
  // k runs column-major, so the cell at row r and column c lands at c * rows + r. With 3 rows, row
  // 1 of column 2 is element 7. storeSheet reads its values in the same order, and the two must
  // stay in step.
  size_t k = 0;
  bool numbers = true;
  for (unsigned c = 0; c < s.cols; ++c)
    for (unsigned r = 0; r < s.rows; ++r) {
      // Each value pushed here is popped or dropped in the same pass, which keeps the value stack
      // level whatever the cell holds.
      CellPushValueAt(MakeCellAddr(s.c0 + c, s.s0 + sheetIndex, s.r0 + r));
      const bool number = VsTopType() == kVsNumber;
      // A cell without a number enters the buffer as NAN and the loop carries on, so out is filled
      // completely even when the function returns false.
      long double v = NAN;
      if (number) VsPopFloat10(&v);
      else VsDropOne();
      numbers = numbers && number;
      out[k++] = v;
    }
  return numbers;
}

// A result element: a finite number in full, anything else as ERR.
int storeElement(CellAddr a, long double v) {
  // NAN fails this test as well as infinity, so both become ERR. Either kind of element counts as
  // a normal write, and only a failing cell write yields an error code.
  if (std::isfinite(v)) {
    VsPushFloat10(&v);
    return CellPutNumberUnpacked(a);
  }
  VsPushErr();
  return CellPutStackValue(a);
}

// Writes one sheet's result, rows x cols down each column, from the block's
// start on that sheet.
int storeSheet(CellAddr start, unsigned rows, unsigned cols, const long double* values) {
  const unsigned c0 = CellAddrColumn(start), r0 = CellAddrRow(start), s = CellAddrSheet(start);
  // Stops at the first cell that cannot be written and returns its code; the elements before it
  // have already been stored by then.
  size_t k = 0;
  for (unsigned c = 0; c < cols; ++c)
    for (unsigned r = 0; r < rows; ++r)
      if (const int e = storeElement(MakeCellAddr(c0 + c, s, r0 + r), values[k++])) return e;
  return 0;
}

// The result block from the output's start cell: rows x cols through the
// given sheets, on the worksheet and within the start sheet's file.
int resultBlock(const void* output, unsigned rows, unsigned cols, unsigned sheets, RangeDesc* block) {
  // Only the start corner of the output argument matters, because the extent comes from the
  // inputs. The counts must be at least 1, or the subtractions below would wrap.
  RangeDesc o{};
  if (const int e = ArgToRange(output, &o, 0)) return e;
  const unsigned c = CellAddrColumn(o.start), r = CellAddrRow(o.start), s = CellAddrSheet(o.start);
  const unsigned c1 = c + cols - 1, r1 = r + rows - 1, s1 = s + sheets - 1;
  // With a start in column 254, two columns end at 255 and fit, while three end at 256 and give
  // kMsgResultOffSheet.
  if (c1 > kLastColumn || r1 > kLastRow) return kMsgResultOffSheet;
  const int16_t file = FileBySheet(int(s));
  // Sheets are numbered across files, so a block that runs past the last sheet of its file is
  // refused before it can reach sheets outside that file.
  if (file < 0 || int(s1) > FileLastSheet(file)) return kMsgResultOffSheet;
  MakeRangeDesc(block, MakeCellAddr(c, s, r), MakeCellAddr(c1, s1, r1));
  return 0;
}

// The checks of command mode before anything is written, then the change
// bracket over the block. *opened tells whether RangeChangeEnd is owed.
int commandPrologue(const void* output, unsigned rows, unsigned cols, unsigned sheets,
                    std::initializer_list<const void*> inputs, RangeDesc* block, bool* opened) {
  // The tests come before RangeChangeBegin so that a refused command returns with no bracket open.
  // The block must be worked out first, since the protection check and the bracket both cover it
  // and not the range the user gave.
  if (const int e = resultBlock(output, rows, cols, sheets, block)) return e;
  for (const void* in : inputs)
    if (!RangeAllNumbers(in)) return kMsgMatrixNotNumber;
  if (const int e = AttrBlockCheckProtected(block->start, block->end)) return e;
  // If the bracket fails to open, *opened keeps the caller's false and the caller skips
  // RangeChangeEnd.
  if (const int e = RangeChangeBegin(block, kPerCellUndo)) return e;
  *opened = true;
  return 0;
}

// Yields null when nothing is stored under that name for the current file.
const void* node(int i) { return NodeArgGet(kMatrixArgNames[i]); }

// A null value means "leave the stored setting alone" and counts as success. This is what lets a
// settings call change one argument and keep the others.
int nodeStore(int i, const void* value) { return value == nullptr ? 0 : NodeArgStore(kMatrixArgNames[i], value); }

// The services take flags as words.
int multiplySet(const void* a, const void* b, const void* out, uint16_t run) {
  return MatrixMultiplySet(a, b, out, run != 0);
}
int invertSet(const void* a, const void* out, uint16_t run) { return MatrixInvertSet(a, out, run != 0); }

}  // namespace

// A range that does not resolve answers false, the same as one with a text or empty cell, so
// callers cannot tell the two apart.
bool RangeAllNumbers(const void* range) {
  Shape s;
  if (shapeOf(range, &s) != 0) return false;
  for (unsigned k = 0; k < s.sheets; ++k)
    for (unsigned c = 0; c < s.cols; ++c)
      for (unsigned r = 0; r < s.rows; ++r) {
        CellPushValueAt(MakeCellAddr(s.c0 + c, s.s0 + k, s.r0 + r));
        const bool number = VsTopType() == kVsNumber;
        // Dropped before the early return, so the stack is level on both ways out.
        VsDropOne();
        if (!number) return false;
      }
  return true;
}

// A non-null plain range passes without being resolved. For anything else ArgToRange decides, and
// its code is the answer; the resolved range itself is thrown away.
int MatrixArgCheck(const void* value) {
  if (value != nullptr && ArgIsNotPlainRange(value) == 0) return 0;
  RangeDesc d{};
  return ArgToRange(value, &d, 0);
}

// A 2 x 3 matrix times a 3 x 4 one conforms, as the 3s agree, and its 2 x 4 result counts as 8
// cells against the limit. Size is tested before conformity here but after it in MatrixMultiply,
// so a pair failing both gets a different message from each.
int MatrixMultiplyCheck(const void* a, const void* b) {
  if (const int e = MatrixArgCheck(a)) return e;
  if (const int e = MatrixArgCheck(b)) return e;
  Shape sa, sb;
  if (const int e = shapeOf(a, &sa)) return e;
  if (const int e = shapeOf(b, &sb)) return e;
  if (long(sa.rows) * long(sb.cols) > kMatrixProductCellsMax) return kMsgMatrixTooLarge;
  if (sa.cols != sb.rows || sa.sheets != sb.sheets) return kMsgMatrixNoConform;
  return 0;
}

int MatrixInvertCheck(const void* a) {
  if (const int e = MatrixArgCheck(a)) return e;
  Shape s;
  if (const int e = shapeOf(a, &s)) return e;
  if (s.rows != s.cols) return kMsgMatrixNotSquare;
  if (s.rows > unsigned(kMatrixInvertMax)) return kMsgMatrixInvertLarge;
  return 0;
}

// Command mode adds the checks and change bracket of commandPrologue; the other mode writes
// straight to the target's corner without them.
int MatrixMultiply(const void* a, const void* b, const void* target, int mode) {
  const bool command = mode == kMatrixModeCommand;
  if (command && ArgIsNotPlainRange(target)) return kMsgRangeExpected;
  Shape sa, sb;
  if (const int e = shapeOf(a, &sa)) return e;
  if (const int e = shapeOf(b, &sb)) return e;
  // The internal mode's callers have checked; the command's checks ran in
  // its settings service, but a caller may come straight here.
  if (sa.cols != sb.rows || sa.sheets != sb.sheets) return kMsgMatrixNoConform;
  if (long(sa.rows) * long(sb.cols) > kMatrixProductCellsMax) return kMsgMatrixTooLarge;
  RangeDesc block{};
  bool opened = false;
  int result = 0;
  if (command) {
    result = commandPrologue(target, sa.rows, sb.cols, sa.sheets, {a, b}, &block, &opened);
  } else {
    // Only the start of block is used further down, so the extent written follows the inputs in
    // this mode too.
    Shape t;
    result = shapeOf(target, &t);
    block = t.d;
  }
  if (result == 0) {
    // Sized for one sheet and reused for each, so memory does not grow with the number of sheets.
    std::vector<long double> av(size_t(sa.rows) * sa.cols), bv(size_t(sb.rows) * sb.cols);
    std::vector<long double> product(size_t(sa.rows) * sb.cols);
    // Sheet k of a times sheet k of b goes to sheet k of the block. Both inputs are in memory
    // before the store, so a target lying over an input with the same first sheet does not disturb
    // that input.
    for (unsigned k = 0; k < sa.sheets && result == 0; ++k) {
      loadSheet(sa, k, av.data());
      loadSheet(sb, k, bv.data());
      matrix::MultiplyValues(av.data(), bv.data(), int(sa.rows), int(sa.cols), int(sb.cols), product.data());
      const CellAddr start = MakeCellAddr(CellAddrColumn(block.start), CellAddrSheet(block.start) + k,
                                          CellAddrRow(block.start));
      result = storeSheet(start, sa.rows, sb.cols, product.data());
    }
  }
  // Reached after a failed store as well, because the loop ends through its condition and not by
  // returning. A return added inside the loop would leave the bracket open.
  if (opened) RangeChangeEnd();
  return result;
}

int MatrixInvert(const void* a, const void* target, int mode) {
  const bool command = mode == kMatrixModeCommand;
  Shape s;
  if (const int e = shapeOf(a, &s)) return e;
  if (command && ArgIsNotPlainRange(target)) return kMsgRangeExpected;
  if (s.rows != s.cols) return kMsgMatrixNotSquare;
  if (s.rows > unsigned(kMatrixInvertMax)) return kMsgMatrixInvertLarge;
  RangeDesc block{};
  bool opened = false;
  int result = 0;
  if (command) {
    result = commandPrologue(target, s.rows, s.cols, s.sheets, {a}, &block, &opened);
  } else {
    Shape t;
    result = shapeOf(target, &t);
    block = t.d;
  }
  if (result == 0) {
    const int n = int(s.rows);
    std::vector<long double> values(size_t(n) * n), inverse(size_t(n) * n);
    for (unsigned k = 0; k < s.sheets && result == 0; ++k) {
      loadSheet(s, k, values.data());
      // Sheets are inverted and stored one at a time: if the core refuses sheet k, the results of
      // sheets 0 to k - 1 are already written, nothing is stored for k, and the core's code is
      // returned after the bracket is closed.
      result = matrix::InvertValues(values.data(), n, inverse.data());
      if (result != 0) break;
      const CellAddr start = MakeCellAddr(CellAddrColumn(block.start), CellAddrSheet(block.start) + k,
                                          CellAddrRow(block.start));
      result = storeSheet(start, s.rows, s.cols, inverse.data());
    }
  }
  if (opened) RangeChangeEnd();
  return result;
}

int MatrixMultiplyCommand(const void* a, const void* b, const void* output) {
  // Recalculation comes first so that the hooks and the multiply both work on up-to-date cell
  // values.
  RecalcNow(0);
  // The event receives the address of this struct, so the order of its members is part of what a
  // handler sees.
  const struct {
    const void* a;
    const void* b;
    const void* output;
  } args{a, b, output};
  return EventHooked(kEventMatrixMultiply, &args, [&] { return MatrixMultiply(a, b, output, kMatrixModeCommand); });
}

int MatrixInvertCommand(const void* a, const void* output) {
  RecalcNow(0);
  const struct {
    const void* a;
    const void* output;
  } args{a, output};
  return EventHooked(kEventMatrixInvert, &args, [&] { return MatrixInvert(a, output, kMatrixModeCommand); });
}

// The check reads the stored inputs, not the parameters, so a null a or b is judged by its earlier
// setting. Inputs are stored before the check: if it fails, they stay stored while the output
// setting is left as it was.
int MatrixMultiplySet(const void* a, const void* b, const void* output, bool run) {
  if (const int e = nodeStore(kMatrixMulA, a)) return e;
  if (const int e = nodeStore(kMatrixMulB, b)) return e;
  if (const int e = MatrixMultiplyCheck(node(kMatrixMulA), node(kMatrixMulB))) return e;
  if (const int e = nodeStore(kMatrixMulOut, output)) return e;
  if (!run) return 0;
  return MatrixMultiplyCommand(node(kMatrixMulA), node(kMatrixMulB), node(kMatrixMulOut));
}

// Each out pointer may be null when the caller does not want that value. A setting that was not
// stored comes back as null, and the return is still 0.
int MatrixMultiplyGet(const void** a, const void** b, const void** output) {
  if (a != nullptr) *a = node(kMatrixMulA);
  if (b != nullptr) *b = node(kMatrixMulB);
  if (output != nullptr) *output = node(kMatrixMulOut);
  return 0;
}

// Clearing a setting that is not there counts as success, so a reset can be repeated.
int MatrixMultiplyReset() {
  for (int i : {kMatrixMulA, kMatrixMulB, kMatrixMulOut})
    if (const int e = NodeArgClear(kMatrixArgNames[i])) return e;
  return 0;
}

// Follows the order of MatrixMultiplySet: store the input, check what is stored, then store the
// output and run if asked.
int MatrixInvertSet(const void* a, const void* output, bool run) {
  if (const int e = nodeStore(kMatrixInvA, a)) return e;
  if (const int e = MatrixInvertCheck(node(kMatrixInvA))) return e;
  if (const int e = nodeStore(kMatrixInvOut, output)) return e;
  if (!run) return 0;
  return MatrixInvertCommand(node(kMatrixInvA), node(kMatrixInvOut));
}

int MatrixInvertGet(const void** a, const void** output) {
  if (a != nullptr) *a = node(kMatrixInvA);
  if (output != nullptr) *output = node(kMatrixInvOut);
  return 0;
}

int MatrixInvertReset() {
  for (int i : {kMatrixInvA, kMatrixInvOut})
    if (const int e = NodeArgClear(kMatrixArgNames[i])) return e;
  return 0;
}

void MatrixServicesRegister() {
  // Static, so the rows outlive this call. The two Set entries go through the wrappers above,
  // which turn the flag word into a bool.
  static const HostServiceRow services[] = {
      {hs::kMatrixMultiplySet, HostService<&multiplySet>},
      {hs::kMatrixMultiplyGet, HostService<&MatrixMultiplyGet>},
      {hs::kMatrixMultiplyReset, HostService<&MatrixMultiplyReset>},
      {hs::kMatrixInvertSet, HostService<&invertSet>},
      {hs::kMatrixInvertGet, HostService<&MatrixInvertGet>},
      {hs::kMatrixInvertReset, HostService<&MatrixInvertReset>},
  };
  HostServicesRegister(services);
}
