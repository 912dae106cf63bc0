// The range sort's settings as add-ins reach them by number: the data
// range and the run. The data range node's argument is the current file's
// hidden name of the data range, the same name the run reads.
#include "rangesort.h"

#include "argref.h"
#include "attrstore.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "refrecord.h"

namespace {

// The service passes its run flag as one word.
int dataRangeSet(const void* value, uint16_t run) { return SortDataRangeSet(value, run != 0); }

}  // namespace

int SortDataRangeArgStore(const void* value) {
  const int16_t file = CurrentFile();
  if (file < 0) return kMsgRangeExpected;
  if (ArgIsNotPlainRange(value)) return kMsgSortRangeNotPlain;
  RangeDesc d{};
  if (ArgToRange(value, &d, 0) != 0) return kMsgRangeExpected;
  NameItemData* item = nullptr;
  // The dictionary keeps a hidden name's entry for its next definition.
  if (RangeNameFind(kSortDataRangeName, file, &item)) NameItemDrop(item);
  return NameItemCreateRange(kRefRangeName, kSortDataRangeName, file, &d) ? 0 : msg::kOutOfMemory;
}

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
  NameItemData* item = nullptr;
  if (file >= 0 && RangeNameFind(kSortDataRangeName, file, &item)) *out = item;
  return 0;
}

void SortServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kSortDataRangeSet, HostService<&dataRangeSet>},
      {hs::kSortDataRangeGet, HostService<&SortDataRangeGet>},
  };
  HostServicesRegister(services);
}
