// Argument tests: which types an argument may have, single-cell ranges
// turned into values, and failing arguments replaced by one ERR or NA.
#include "arith.h"
#include "engine_deps.h"
#include "valstack.h"
#include "valstack_internal.h"

// Checks the top entries of the value stack against type masks before a function uses them,
// turning one-cell ranges into values on the way. The stack grows downwards: g_vsTop is the last
// argument, higher indexes are earlier ones, and raising g_vsTop pops. Run carries the test: it
// resets g_vsArgStatus, tries each argument and, unless told to be quiet, replaces failing
// arguments by a single NA (status 1) or ERR (status 2). An answer of 1 means the arguments are
// still there and fit their masks.
uint16_t g_vsArgStatus = 0;

namespace {

// Tests the argument at position pos (0 = top) with one mask; a range is
// brought to the top, replaced by its single cell's value (or ERR), put back
// and tested again.
void TestOne(int pos, uint8_t mask, bool convertRanges) {
  for (;;) {
    if (g_vsTop + pos >= kVsCapacity) {
      g_vsArgStatus = 2;
      return;
    }
    uint8_t t = g_vsTypes[g_vsTop + pos];
    if (t & mask) return;
    if (convertRanges && uint8_t(t & ~kVsFromCell) == kVsRange) {
      // The conversion works on the top entry, so a deeper range is swapped up and later swapped
      // back; without the second swap the arguments would change order.
      if (pos != 0) vs_detail::RawSwap(pos);
      void* record = g_vsSlots[g_vsTop];
      VsDropOne();
      if (RangeFirstCellPush(record, 1) != 0) {
        // A range of more than one cell fails, even where ERR would pass.
        VsPushErr();
        if (pos != 0) vs_detail::RawSwap(pos);
        g_vsArgStatus = 2;
        return;
      }
      if (pos != 0) vs_detail::RawSwap(pos);
      continue;
    }
    uint8_t plain = uint8_t(t & ~kVsFromCell);
    // ERR outranks NA: an NA followed by a wrong type goes from 1 to 2, while an ERR followed by
    // NA stays at 2.
    if (plain == kVsNa && g_vsArgStatus < 2) g_vsArgStatus = 1;
    else g_vsArgStatus = 2;
    return;
  }
}

// masks[0] is the first (deepest) argument.
int Run(int n, const uint8_t* masks, bool convertRanges, bool quiet) {
  g_vsArgStatus = 0;
  if (n < 0 || n > VsDepth()) {
    g_vsOverflow = 1;
    g_vsArgStatus = 2;
  } else {
    // Goes on after a failure, so that a later ERR can still outrank an earlier NA. With n = 3,
    // masks[0] belongs to position 2 and masks[2] to the top.
    for (int i = 0; i < n; ++i) TestOne(n - 1 - i, masks[i], convertRanges);
  }
  if (g_vsArgStatus == 0) return 1;
  // Quiet callers keep their arguments, though one-cell ranges among them have already become
  // values.
  if (quiet) return 0;
  VsDropMany(n);
  if (g_vsArgStatus == 1) VsPushNa(); else VsPushErr();
  return 0;
}

int RunSame(int n, uint8_t mask, bool quiet = false) {
  uint8_t masks[kVsCapacity] = {};
  if (n > kVsCapacity) n = kVsCapacity;
  for (int i = 0; i < n; ++i) masks[i] = mask;
  return Run(n, masks, true, quiet);
}

bool AllNumbers(int n) {
  if (n > VsDepth()) return false;
  for (int i = 0; i < n; ++i)
    if (!(g_vsTypes[g_vsTop + i] & kVsNumber)) return false;
  return true;
}

}  // namespace

int ArgTestMasks(int n, const uint8_t* masks) { return Run(n, masks, true, false); }

int ArgTestNumeric(int n) {
  if (!RunSame(n, kVsMaskValue)) return 0;
  for (int i = 0; i < n; ++i) {
    int idx = g_vsTop + i;
    // A number pushed from a cell also differs from plain kVsNumber, so its flag is dropped here
    // too. A label or blank pushed by CellPushValue already has a zero on the arithmetic side, so
    // if the mask lets it through it counts as 0 once retagged.
    if (g_vsTypes[idx] != kVsNumber) {
      vs_detail::FreeOwned(idx);
      g_vsTypes[idx] = kVsNumber;
    }
  }
  return 1;
}

int ArgTestNumber1() { return AllNumbers(1) ? 1 : ArgTestNumeric(1); }
int ArgTestNumbers2() { return AllNumbers(2) ? 1 : ArgTestNumeric(2); }
int ArgTestNumbers3() { return AllNumbers(3) ? 1 : ArgTestNumeric(3); }
int ArgTestNumbers4() { return AllNumbers(4) ? 1 : ArgTestNumeric(4); }
int ArgTestNumbers7() { return AllNumbers(7) ? 1 : ArgTestNumeric(7); }

int ArgTestBinaryNumbers() {
  if (!ArgTestNumbers2()) return 0;
  // Only the type entry goes; both numbers stay on the arithmetic side for the operator, and the
  // entry left stands for its result.
  ++g_vsTop;
  return 1;
}

bool VsBinaryOperandTest() {
  if (VsDepth() >= 2 && (g_vsTypes[g_vsTop] & g_vsTypes[g_vsTop + 1] & kVsNumber)) {
    g_vsTypes[g_vsTop] = kVsNumber;
    g_vsTypes[g_vsTop + 1] = kVsNumber;
    ++g_vsTop;
    return true;
  }
  if (!ArgTestNumeric(2)) return false;
  ++g_vsTop;
  return true;
}

int ArgTestAll(int n, uint8_t mask) { return RunSame(n, mask); }
int ArgTestText1() { return RunSame(1, kVsMaskText); }
int ArgTestText2() { return RunSame(2, kVsMaskText); }
int ArgTestValues2() { return RunSame(2, kVsMaskValue); }
int ArgTestAny1() { return RunSame(1, kVsMaskNotRange); }

int ArgTestRanges2() {
  const uint8_t m[] = {kVsRange, kVsRange};
  return Run(2, m, false, false);
}

int ArgTestRangesOnly(int n) { 
  uint8_t masks[kVsCapacity] = {};
  if (n > kVsCapacity) n = kVsCapacity;
  for (int i = 0; i < n; ++i) masks[i] = kVsRange;
  return Run(n, masks, false, false);
}

int ArgTestTextValue() {
  const uint8_t m[] = {kVsMaskText, kVsMaskValue};
  return ArgTestMasks(2, m);
}
int ArgTestTextValueValue() {
  const uint8_t m[] = {kVsMaskText, kVsMaskValue, kVsMaskValue};
  return ArgTestMasks(3, m);
}
int ArgTestTextValueValueText() {
  const uint8_t m[] = {kVsMaskText, kVsMaskValue, kVsMaskValue, kVsMaskText};
  return ArgTestMasks(4, m);
}
int ArgTestTextTextValue() {
  const uint8_t m[] = {kVsMaskText, kVsMaskText, kVsMaskValue};
  return ArgTestMasks(3, m);
}
// The middle argument stays a range even when it covers one cell, since TestOne accepts a matching
// mask before it considers converting.
int ArgTestValueRangeValue() {
  const uint8_t m[] = {kVsMaskValue, kVsRange, kVsMaskValue};
  return ArgTestMasks(3, m);
}
int ArgTestValueRange() {
  const uint8_t m[] = {kVsMaskValue, kVsRange};
  return ArgTestMasks(2, m);
}
int ArgTestRangeValues(int n) {
  // The mask table below has four entries, of which three arguments use the first three.
  if (n != 3 && n != 4) {
    VsDropManyPushErr(n);
    g_vsArgStatus = 2;
    return 0;
  }
  const uint8_t m[] = {kVsRange, kVsMaskValue, kVsMaskValue, kVsMaskValue};
  return ArgTestMasks(n, m);
}
int ArgTestTextRange() {
  const uint8_t m[] = {kVsMaskText, kVsRange};
  return ArgTestMasks(2, m);
}
int ArgTestRangeRangeValue() {
  const uint8_t m[] = {kVsRange, kVsRange, kVsMaskValue};
  return ArgTestMasks(3, m);
}

int ArgTestQuiet(int n, uint8_t mask) { return RunSame(n, mask, true); }

int ArgTestPair() {
  if (ArgTestQuiet(2, kVsMaskNotRange)) return 1;
  uint16_t status = g_vsArgStatus;
  VsDropMany(2);
  if (status == 1) VsPushNa(); else VsPushErr();
  return 0;
}

uint8_t DbArgsPrepare(int n) {
  ++DbNestingCount;
  uint8_t masks[kVsCapacity] = {};
  if (n < 1 || n > kVsCapacity) {
    VsDropManyPushErr(n < 0 ? 0 : (n > VsDepth() ? VsDepth() : n));
    return VsTopType();
  }
  // (input, further input ranges, field, criteria): the field is the one
  // before the criteria, or the second of two.
  for (int i = 0; i < n; ++i) masks[i] = kVsRange;
  masks[0] = kVsMaskTextOrRange;
  // For n = 4 the masks become text or range, range, value, not NA; for n = 2 they are text or
  // range, then value.
  if (n >= 2) masks[n >= 3 ? n - 2 : 1] = kVsMaskValue;
  if (n >= 3) masks[n - 1] = kVsMaskNotNa;
  if (!ArgTestMasks(n, masks)) return VsTopType();
  DbQueryPrepare(n, n == 2);
  uint8_t t = VsTopType();
  if (t == kVsErr || t == kVsNa) DbQueryFinish();
  return VsTopType();
}
