// The list walker shared by the families of this library: values are handed
// to C++ callbacks so the statistics are computed in extended precision
// without using value-stack entries for accumulators.
#include "atstat_common.h"

#include <algorithm>

namespace atlib1 {

namespace {
// The list walkers call back without a context pointer, so the walk in progress keeps its
// callback, context and result in these variables. They are shared by all walks, which makes
// WalkArgs unsuited to use from several threads at once.
WalkValueFn g_fn = nullptr;
WalkGapFn g_gap = nullptr;
void* g_ctx = nullptr;
WalkResult* g_result = nullptr;

// Takes the value the walker left on top of the stack. ERR and NA are noted in the result and
// still handed on, with the number 0.
void Hand() {
  long double x = 0;
  uint8_t t = PopTyped(&x);
  if (t == kVsErr) g_result->sawErr = true;
  if (t == kVsNa) g_result->sawNa = true;
  g_fn(t, x, g_ctx);
}

void HandGap(uint32_t emptyCells) { g_gap(emptyCells, g_ctx); }
}  // namespace

// Exactly one entry goes in either case; a value that is not a number leaves *x at 0.
uint8_t PopTyped(long double* x) {
  uint8_t t = VsTopType();
  *x = 0;
  if (t == kVsNumber) VsPopFloat10(x); else VsDropOne();
  return t;
}

WalkResult WalkArgs(int n, int first, int count, WalkMode mode, WalkValueFn fn, void* ctx, WalkGapFn gap) {
  WalkResult w;
  WalkValueFn savedFn = g_fn;
  WalkGapFn savedGap = g_gap;
  void* savedCtx = g_ctx;
  WalkResult* savedResult = g_result;
  g_fn = fn;
  g_gap = gap;
  g_ctx = ctx;
  g_result = &w;
  for (int j = first; j < first + count; ++j) {
    // The accumulator stand-in: a walker that cannot open its range turns it
    // into ERR.
    VsPushZero();
    // The zero just pushed moves every argument one place down, hence n - j and not n - 1 - j:
    // with n = 3, argument 0 lies at position 3 from the top.
    VsDupNth(n - j);
    int handed = mode == kWalkFull      ? ListWalkFull(Hand)
                 : mode == kWalkNumeric ? ListWalkNumeric(Hand)
                 : gap != nullptr       ? ListWalkAllGaps(Hand, HandGap)
                                        : ListWalkAll(Hand);
    w.count += uint32_t(handed);
    // The accumulator is on top again here. openFailed stays apart from sawErr, which an ordinary
    // ERR value sets too.
    if (VsTopType() == kVsErr) {
      w.sawErr = true;
      w.openFailed = true;
    }
    VsDropOne();
  }
  // Putting the outer walk's state back lets a callback start a walk of its own.
  g_fn = savedFn;
  g_gap = savedGap;
  g_ctx = savedCtx;
  g_result = savedResult;
  return w;
}

// ERR wins over NA. With neither flag set the result is NA, so callers check the flags first.
void FinishErrNa(int n, const WalkResult& w) {
  VsDropMany(n);
  if (w.sawErr) VsPushErr(); else VsPushNa();
}

void Finish(int n, long double v) {
  VsDropMany(n);
  Push(v);
}

void FinishErr(int n) {
  VsDropMany(n);
  VsPushErr();
}

// Accepts the null that PeekRange answers for an entry that is no range.
bool RangeOf(void* record, RangeDesc* d) {
  if (record == nullptr) return false;
  return ArgToRange(record, d, kArgLoadNames) == 0;
}

void* PeekRange(int fromTop) {
  if (VsEntry(fromTop).type & kVsRange) return VsPeekSlot(fromTop);
  return nullptr;
}

// In a range of 3 rows and 2 columns, k = 7 gives row 1, column 0, sheet 1, all counted from 0.
void PushRangeCell(void* record, const RangeDesc& d, long k) {
  long rows = RangeRows(d), cols = RangeCols(d);
  int row = int(k % rows);
  int col = int((k / rows) % cols);
  int sheet = int(k / (rows * cols));
  if (ArgRangeIndexPush(record, col, row, sheet) != 0) VsPushErr();
}

namespace {
struct PlacesCtx {
  const RangeDesc* d;
  long rows, cols;
  std::vector<long>* out;
};

// The reverse of PushRangeCell's split: with 3 rows and 2 columns, sheet 1, column 0, row 1 gives
// 6 + 0 + 1 = 7.
int AddPlace(CellAddr a, CellSlot, void* p) {
  const PlacesCtx& c = *static_cast<PlacesCtx*>(p);
  c.out->push_back((long(CellAddrSheet(a)) - long(CellAddrSheet(c.d->start))) * c.rows * c.cols +
                   (long(CellAddrColumn(a)) - long(CellAddrColumn(c.d->start))) * c.rows +
                   (long(CellAddrRow(a)) - long(CellAddrRow(c.d->start))));
  return 0;
}
}  // namespace

std::vector<long> RangePlaces(int n, const RangeDesc* descs) {
  std::vector<long> places;
  for (int j = 0; j < n; ++j) {
    PlacesCtx c{&descs[j], RangeRows(descs[j]), RangeCols(descs[j]), &places};
    RangeWalkStoredCells(descs[j].start, descs[j].end, 0, AddPlace, &c);
  }
  // Each range's walk comes in order already; the ranges' lists interleave.
  std::sort(places.begin(), places.end());
  // unique removes only neighbouring duplicates, so the sort must come first.
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

namespace {
struct MeanCtx {
  long double sum = 0;
  long double mean = 0;
  long double ss = 0;
};
}  // namespace

// Walks the list twice, since the deviations need the finished mean: 2, 4 and 9 give the mean 5,
// then 9 + 1 + 16 = 26. An empty list returns before the division, with both at 0.
ListMoments ListMean(int n, int first, int count, WalkMode mode) {
  ListMoments m;
  MeanCtx c;
  m.w = WalkArgs(n, first, count, mode, [](uint8_t, long double x, void* p) { static_cast<MeanCtx*>(p)->sum += x; }, &c);
  if (m.w.count == 0) return m;
  c.mean = c.sum / m.w.count;
  WalkArgs(n, first, count, mode, [](uint8_t, long double x, void* p) {
    auto* q = static_cast<MeanCtx*>(p);
    q->ss += (x - q->mean) * (x - q->mean);
  }, &c);
  m.mean = c.mean;
  m.ss = c.ss;
  return m;
}

}  // namespace atlib1

namespace atlib1 {
// Tests a copy, so the arguments stay in place for the caller to drop. On failure any type but NA
// counts as ERR, and *v is left unset.
uint8_t ScalarArg(int n, int j, long double* v) {
  VsDupNth(n - 1 - j);
  if (!ArgTestNumeric(1)) {
    uint8_t t = VsTopType() == kVsNa ? kVsNa : kVsErr;
    VsDropOne();
    return t;
  }
  *v = Pop();
  return 0;
}

void FinishKind(int n, uint8_t kind) {
  VsDropMany(n);
  if (kind == kVsNa) VsPushNa(); else VsPushErr();
}
}  // namespace atlib1
