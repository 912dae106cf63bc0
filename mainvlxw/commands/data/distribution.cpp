// The frequency distribution. Each value finds its count row by a binary
// search over the limits, by the value stack's kind order (blank, label,
// NA, number, ERR), so ERR counts above every limit and NA below them.
#include "distribution.h"

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "nodeargs.h"
#include "rangedesc.h"
#include "recalc.h"
#include "valstack.h"

namespace {

// Tallies a values range against a column of limits and writes the counts into the column to its
// right, with one extra row below for what exceeds the last limit. The arguments are stored under
// node names, the command wraps the run in event hooks, and the run zeroes the counts and then
// adds one per value, so the running totals live in the cells themselves. Pushes and drops on the
// value stack must balance throughout.
constexpr int kHookDidIt = 1;
constexpr int kMissing = -1;
constexpr unsigned kLastRow = 8191;
constexpr unsigned kLastColumn = 255;
constexpr int kKindOrder = 1;

int storeNumber(CellAddr a, long double v) {
  VsPushFloat10(&v);
  return CellPutStackNumber(a);
}

// The row of the count for the value on top of the stack.
unsigned countRow(unsigned column, unsigned sheet, unsigned r0, unsigned bins) {
  // The limits must ascend. A value counts at the first limit not below it: with limits 10, 20,
  // 30, 40 and value 25, l goes 2, 3, 2 while m goes 2, 1, 0; the last probe finds 20 too small,
  // so the row after it, that of 30, is returned.
  unsigned l = (bins + 1) / 2, m = bins / 2;
  unsigned probed = r0;
  for (;;) {
    int order = 1;  // the bin sorts after the value
    // l falls to 0 when the value sorts below the first limit; there is no cell to read then, and
    // probed still names r0.
    if (l != 0) {
      probed = r0 + l - 1;
      CellPushValueAt(MakeCellAddr(column, sheet, probed));
      order = VsCompare(kKindOrder);
      VsDropOne();
    }
    if (order == 0) return probed;
    if (m == 0) return order < 0 ? probed + 1 : probed;
    if (order < 0) l += (m + 1) / 2;
    else l -= (m + 1) / 2;
    m /= 2;
  }
}

int set(const void* values, const void* bins, uint16_t run) { return DistributionSet(values, bins, run != 0); }

}  // namespace

int DistributionRun(const void* values, const void* bins) {
  RangeDesc v{}, b{};
  // Just this one answer stops the run here; another failure to read the values is reported after
  // the counts have been zeroed.
  if (ArgToRange(values, &v, 0) == kMsgValueName) return kMsgValueName;
  if (ArgToRange(bins, &b, 0) != 0) return kMsgRefused;
  if (CellAddrSheet(b.start) != CellAddrSheet(b.end)) return kMsgDistributionBinSheets;
  if (ArgIsNotPlainRange(bins)) return kMsgRefused;
  RecalcNow(0);
  const unsigned c0 = CellAddrColumn(b.start), c1 = CellAddrColumn(b.end);
  const unsigned r0 = CellAddrRow(b.start), r1 = CellAddrRow(b.end);
  const unsigned sheet = CellAddrSheet(b.start);
  // The counts need a column to the right of the limits and a row below them.
  if (r1 >= kLastRow || c1 >= kLastColumn) return kMsgDistributionNoRoom;
  if (const int e = AttrBlockCheckProtected(MakeCellAddr(c0 + 1, sheet, r0), MakeCellAddr(c1 + 1, sheet, r1 + 1)))
    return e;
  const unsigned counts = c0 + 1;
  for (unsigned r = r0; r <= r1 + 1; ++r)
    if (const int e = storeNumber(MakeCellAddr(counts, sheet, r), 0)) return e;

  // Resolved again after the recalculation and the zeroing, so the walk uses the range as it now
  // stands.
  if (ArgToRange(values, &v, 0) != 0) return kMsgDistributionValues;
  const unsigned limits = r1 - r0 + 1;
  for (unsigned s = CellAddrSheet(v.start); s <= CellAddrSheet(v.end); ++s)
    for (unsigned c = CellAddrColumn(v.start); c <= CellAddrColumn(v.end); ++c)
      for (unsigned r = CellAddrRow(v.start); r <= CellAddrRow(v.end); ++r) {
        const CellAddr a = MakeCellAddr(c, s, r);
        if (CellFind(a) == 0) continue;
        CellPushValueAt(a);
        const uint8_t type = VsTopType();
        if (type != kVsNumber && type != kVsErr && type != kVsNa) {
          VsDropOne();
          continue;
        }
        // countRow leaves the value on the stack, hence the drop that follows before the count is
        // pushed.
        const CellAddr count = MakeCellAddr(counts, sheet, countRow(c0, sheet, r0, limits));
        VsDropOne();
        CellPushValueAt(count);
        long double n = 0;
        VsPopFloat10(&n);
        if (const int e = storeNumber(count, n + 1)) return e;
      }
  return 0;
}

int DistributionCommand(const void* values, const void* bins) {
  struct {
    const void* values;
    const void* bins;
  } args{values, bins};
  // A hook that answers 1 has done the work, another nonzero answer is returned as the result, and
  // 0 lets the built-in run go on.
  if (EventPreHooked(kEventDistribution)) {
    const int answer = RaiseEvent(kEventDistribution, &args);
    if (answer == kHookDidIt) return 0;
    if (answer != 0) return answer;
  }
  int result = values == nullptr || bins == nullptr ? kMissing : DistributionRun(values, bins);
  if (EventPostHooked(kEventDistribution)) result = RaiseEventAfter(kEventDistribution, result, &args);
  return result;
}

int DistributionSet(const void* values, const void* bins, bool run) {
  // A null argument leaves the stored one as it is, so a run can combine a new range with one set
  // earlier.
  if (values != nullptr) {
    if (const int e = NodeArgStore(kDistributionValuesName, values)) return e;
  }
  if (bins != nullptr) {
    if (const int e = NodeArgStore(kDistributionBinsName, bins)) return e;
  }
  if (!run) return 0;
  return DistributionCommand(NodeArgGet(kDistributionValuesName), NodeArgGet(kDistributionBinsName));
}

int DistributionGet(const void** values, const void** bins) {
  if (values != nullptr) *values = NodeArgGet(kDistributionValuesName);
  if (bins != nullptr) *bins = NodeArgGet(kDistributionBinsName);
  return 0;
}

int DistributionReset() {
  if (const int e = NodeArgClear(kDistributionValuesName)) return e;
  return NodeArgClear(kDistributionBinsName);
}

void DistributionServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kDistributionSet, HostService<&set>},
      {hs::kDistributionGet, HostService<&DistributionGet>},
      {hs::kDistributionReset, HostService<&DistributionReset>},
  };
  HostServicesRegister(services);
}
