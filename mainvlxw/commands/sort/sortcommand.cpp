// The sort macro command: in one command the data range, up to three keys
// with their orders, and the run. It fills the settings the sort dialog
// fills, so a recorded sort plays back as the dialog left it.
#include "attrstore.h"
#include "macro.h"
#include "macrokw.h"
#include "openfile.h"
#include "rangesort.h"
#include "sortorders.h"

namespace {

// The places of the arguments, all optional.
constexpr int kArgData = 0, kArgPrimary = 1, kArgPrimaryOrder = 2, kArgSecondary = 3, kArgSecondaryOrder = 4,
              kArgExtra = 5, kArgExtraOrder = 6;
constexpr int kKeyPrimary = 1, kKeySecondary = 2, kKeyExtra = 3;
// The extra key the command sets is always the first one after the
// secondary key.
constexpr int kExtraIndexFirst = 1;
constexpr int32_t kOrderDescending = 0, kOrderAscending = 1;
constexpr int kNoDataRange = -1;
constexpr uint16_t kMsgBadArgument = 9298;

int storeRange(int n, const char* node) {
  RangeDesc r{};
  if (!MacroArgRange(n, &r)) return kMsgRangeExpected;
  return SortRangeArgStore(CurrentFile(), &r, node);
}

int storeOrder(int n, int key) {
  const int32_t code = MacroArgInteger(n);
  if (code != kOrderDescending && code != kOrderAscending) return kMsgBadArgument;
  return SortOrderSet(key, code == kOrderAscending ? SortAscendingLetter() : SortDescendingLetter(), CurrentFile());
}

}  // namespace

int SortCommand() {
  if (MacroArgPresent(kArgData)) {
    if (const int e = storeRange(kArgData, kSortDataRangeName)) return e;
  }
  if (MacroArgPresent(kArgPrimary)) {
    if (const int e = storeRange(kArgPrimary, kSortEditKeyName)) return e;
    if (const int e = SortPrimaryKeyStore()) return e;
  }
  if (MacroArgPresent(kArgPrimaryOrder)) {
    if (const int e = storeOrder(kArgPrimaryOrder, kKeyPrimary)) return e;
  }
  if (MacroArgPresent(kArgSecondary)) {
    if (const int e = storeRange(kArgSecondary, kSortEditKeyName)) return e;
    if (const int e = SortSecondaryKeyStore()) return e;
  }
  if (MacroArgPresent(kArgSecondaryOrder)) {
    if (const int e = storeOrder(kArgSecondaryOrder, kKeySecondary)) return e;
  }
  if (MacroArgPresent(kArgExtra)) {
    if (const int e = storeRange(kArgExtra, kSortEditKeyName)) return e;
    SortExtraKeyIndexSet(kExtraIndexFirst);
    if (const int e = SortExtraKeyStore()) return e;
  }
  if (MacroArgPresent(kArgExtraOrder)) {
    SortExtraKeyIndexSet(kExtraIndexFirst);
    if (const int e = storeOrder(kArgExtraOrder, kKeyExtra)) return e;
  }
  const int r = SortRun();
  return r == kNoDataRange ? 0 : r;
}

int MacroKwDataSort() { return SortCommand(); }
