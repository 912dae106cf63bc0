// Names that hold a value: defined in the current file and carried to the
// copies of the name that other open files keep for it, so that their
// formulas see the same value.
#include "refutils.h"

#include <vector>

#include "argref.h"
#include "extfile.h"
#include "msgnum.h"
#include "namedict.h"
#include "openfile.h"
#include "sheetname.h"

namespace {

// What another file keeps of the name for the current file takes the value
// too.
int NameValueSpread(const char* name, uint32_t value, int16_t file) {
  std::vector<int16_t> keys;
  for (void* it = NameFirstItem(g_rangeNameDict, name, 0); it != nullptr; it = NameItemNext(it)) {
    const int16_t key = NameItemKey(it);
    if (key < 0 && key != -2 && ExtFileOpenId(key) == file) keys.push_back(key);
  }
  for (const int16_t key : keys)
    if (NameValueItemCreate(name, value, key) == nullptr) return msg::kOutOfMemory;
  return 0;
}

}  // namespace

int NameValueDefine(const char* name, uint32_t value, NameItemData** out) {
  const int16_t file = CurrentFile();
  NameItemData* item = NameValueItemCreate(name, value, file);
  if (item == nullptr) return msg::kOutOfMemory;
  RefRetain(item, 1);
  RangeNameTablesStale();
  if (out != nullptr) *out = item;
  return NameValueSpread(name, value, file);
}
