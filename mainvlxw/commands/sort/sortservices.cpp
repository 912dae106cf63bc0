// The range sort's settings as add-ins reach them by number: the data
// range, the keys, the reset and the run. A node's argument is a hidden
// name of the current file: the data range's is the name the run reads,
// the key being edited has one of its own, and key n is stored under its
// own hidden name.
#include "rangesort.h"

#include "argref.h"
#include "events.h"
#include "sortorders.h"
#include "attrstore.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "refrecord.h"

namespace {

// Keeps the range sort's arguments as hidden names of the current file, and runs or clears the
// sort from them. A set call turns a value into a range descriptor and defines a name from it. A
// key goes first to the edited key's name and from there, with the current order letter, to key
// n's name and order entry; loading a key goes the other way. The current file, the edited key and
// the current order are shared state, so each call replaces what the one before left there.
constexpr uint8_t kOrderUnset = 255;
constexpr int kStoreFailed = 1;
constexpr int kHookDidIt = 1;

// A negative file gives null before the dictionary is asked, so callers can pass on CurrentFile's
// answer unchecked.
NameItemData* hiddenName(const char* name, int16_t file) {
  NameItemData* item = nullptr;
  return file >= 0 && RangeNameFind(name, file, &item) ? item : nullptr;
}

// A hidden name is dropped, not deleted: the dictionary keeps its entry for
// the next definition.
void hiddenDrop(const char* name, int16_t file) {
  if (NameItemData* item = hiddenName(name, file)) NameItemDrop(item);
}

int hiddenDefine(const char* name, int16_t file, const RangeDesc& d) {
  hiddenDrop(name, file);
  return NameItemCreateRange(kRefRangeName, name, file, &d) ? 0 : msg::kOutOfMemory;
}

bool keyNumberValid(int n) { return n >= 1 && n <= kSortKeysMax; }

// The services pass flags and key numbers as one word.
int dataRangeSet(const void* value, uint16_t run) { return SortDataRangeSet(value, run != 0); }
// The cast turns a word above 32767 negative: 65535 arrives as -1, which keyNumberValid refuses.
int keySet(const void* range, uint32_t order, uint16_t n) { return SortKeySet(range, order, int16_t(n)); }
int keyGet(uint16_t n, uint32_t* order, const void** range) { return SortKeyGet(int16_t(n), order, range); }
int nextExtraKeyGet() {
  SortNextExtraKey();
  return SortExtraKeyIndex();
}

}  // namespace

int SortDataRangeArgStore(const void* value) {
  const int16_t file = CurrentFile();
  if (file < 0) return kMsgRangeExpected;
  if (ArgIsNotPlainRange(value)) return kMsgSortRangeNotPlain;
  RangeDesc d{};
  if (ArgToRange(value, &d, 0) != 0) return kMsgRangeExpected;
  return hiddenDefine(kSortDataRangeName, file, d);
}

// A null value keeps the stored data range, so null with run set sorts by the range named earlier,
// and null without run does nothing.
int SortDataRangeSet(const void* value, bool run) {
  if (value != nullptr) {
    if (const int e = SortDataRangeArgStore(value)) return e;
  }
  return run ? SortRun() : 0;
}

int SortDataRangeGet(const void** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  const int16_t file = CurrentFile();
  *out = hiddenName(kSortDataRangeName, file);
  return 0;
}

// Copies the edited key to key n. The number is not checked here; SortKeySet checks it before
// calling.
int SortKeyStore(int n) {
  const int16_t file = CurrentFile();
  NameItemData* arg = hiddenName(kSortEditKeyName, file);
  if (ArgIsNotPlainRange(arg)) return kMsgSortRangeNotPlain;
  RangeDesc d{};
  if (ArgToRange(arg, &d, 0) != 0) return kMsgRangeExpected;
  char name[5];
  SortKeyName(n, name);
  if (const int e = hiddenDefine(name, file, d)) return e;
  // The order is recorded last, so a range that could not be stored leaves key n's order entry as
  // it was.
  return SortOrderSet(n, SortCurrentOrder(), file);
}

// Only the start and end of the caller's range are carried over; the descriptor is built afresh
// from them.
int SortRangeArgStore(int16_t file, const RangeDesc* range, const char* nodeName) {
  if (file < 0 || range == nullptr) return kMsgRangeExpected;
  RangeDesc d{};
  MakeRangeDesc(&d, range->start, range->end);
  return hiddenDefine(nodeName, file, d);
}

int SortPrimaryKeyStore() { return SortKeyStore(1); }
int SortSecondaryKeyStore() { return SortKeyStore(2); }
// Extra keys are numbered after the primary and secondary ones, so extra key 1 is sort key 3.
int SortExtraKeyStore() { return SortKeyStore(SortExtraKeyIndex() + 2); }

int SortKeySet(const void* range, uint32_t order, int n) {
  if (!keyNumberValid(n) || SortOrderAccept(order) != 0) return kMsgSortKeyRefused;
  const int16_t file = CurrentFile();
  if (file < 0) return kStoreFailed;
  if (ArgIsNotPlainRange(range)) return kMsgSortRangeNotPlain;
  RangeDesc d{};
  // The edited key must be defined first, because SortKeyStore reads the range from that name.
  if (ArgToRange(range, &d, 0) != 0 || hiddenDefine(kSortEditKeyName, file, d) != 0) return kStoreFailed;
  return SortKeyStore(n);
}

int SortKeyLoad(int n) {
  const int16_t file = CurrentFile();
  SortCurrentOrderSet(SortDescendingLetter());
  uint8_t orders[kSortKeysMax];
  // The count is tested first, so an entry that was not filled in is never read. With one entry
  // and n = 2 the letter stays descending, as it does for an unset entry.
  if (SortOrderEntries(file, orders, kSortKeysMax) >= n && orders[n - 1] != kOrderUnset)
    SortCurrentOrderSet(orders[n - 1] == 0 ? SortAscendingLetter() : SortDescendingLetter());
  char name[5];
  SortKeyName(n, name);
  RangeDesc d{};
  NameItemData* key = hiddenName(name, file);
  // A key without a usable range is no error: the edited key is dropped, so the range of a key
  // loaded earlier does not pass for this one.
  if (key == nullptr || ArgToRange(key, &d, 0) != 0) {
    hiddenDrop(kSortEditKeyName, file);
    return 0;
  }
  return hiddenDefine(kSortEditKeyName, file, d);
}

int SortKeyGet(int n, uint32_t* order, const void** range) {
  if (!keyNumberValid(n)) return kMsgSortKeyRefused;
  if (const int e = SortKeyLoad(n)) return e;
  if (order != nullptr) *order = SortCurrentOrder();
  if (range != nullptr) *range = hiddenName(kSortEditKeyName, CurrentFile());
  return 0;
}

int SortReset() {
  const int16_t file = CurrentFile();
  if (file < 0) return 0;
  // The extra, primary and secondary key nodes share the edited key's name.
  hiddenDrop(kSortEditKeyName, file);
  hiddenDrop(kSortDataRangeName, file);
  uint8_t orders[kSortKeysMax];
  // Keys go from the last to the first. With three entries, a failure at key 2 returns with key 3
  // undefined, and key 1 and the order list still in place.
  for (int n = SortOrderEntries(file, orders, kSortKeysMax); n >= 1; --n) {
    char name[5];
    SortKeyName(n, name);
    if (NameItemData* key = hiddenName(name, file)) {
      if (const int e = NameItemUndefine(key)) return e;
    }
  }
  return SortOrderListClear(file);
}

int SortResetCommand() {
  if (EventPreHooked(kEventSortReset)) {
    // A hook that answers 1 has done the reset itself, so neither SortReset nor the after event
    // runs; any other nonzero answer is returned as the result.
    const int answer = RaiseEvent(kEventSortReset);
    if (answer == kHookDidIt) return 0;
    if (answer != 0) return answer;
  }
  int result = SortReset();
  if (EventPostHooked(kEventSortReset)) result = RaiseEventAfter(kEventSortReset, result);
  return result;
}

void SortServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kSortDataRangeSet, HostService<&dataRangeSet>},
      {hs::kSortDataRangeGet, HostService<&SortDataRangeGet>},
      {hs::kSortKeySet, HostService<&keySet>},
      {hs::kSortKeyGet, HostService<&keyGet>},
      {hs::kSortResetCommand, HostService<&SortResetCommand>},
      {hs::kSortNextExtraKeyGet, HostService<&nextExtraKeyGet>},
  };
  HostServicesRegister(services);
}
