// Node arguments over hidden names. A hidden name is dropped, not deleted:
// the dictionary keeps its entry for the next definition.
#include "nodeargs.h"

#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "refrecord.h"

// Fills all five bytes: the prefix, three letters and the terminator. The letters need no
// terminator of their own.
void NodeArgName(const char letters[3], char out[5]) {
  out[0] = '\x19';
  std::memcpy(out + 1, letters, 3);
  out[4] = '\0';
}

// The lookup is by current file, so each file has its own settings.
NameItemData* NodeArgGet(const char* name) {
  const int16_t file = CurrentFile();
  NameItemData* item = nullptr;
  return file >= 0 && RangeNameFind(name, file, &item) ? item : nullptr;
}

int NodeArgClear(const char* name) {
  if (NameItemData* item = NodeArgGet(name)) NameItemDrop(item);
  return 0;
}

int NodeArgStoreRange(const char* name, const RangeDesc& range) {
  const int16_t file = CurrentFile();
  if (file < 0) return kMsgRangeExpected;
  // The old definition goes first; if creating the new one fails, the setting is left empty.
  NodeArgClear(name);
  return NameItemCreateRange(kRefRangeName, name, file, &range) ? 0 : msg::kOutOfMemory;
}

int NodeArgStore(const char* name, const void* value) {
  RangeDesc d{};
  // Resolved into d before anything is dropped, so value may be the very item being replaced.
  if (value == nullptr || ArgToRange(value, &d, 0) != 0) return kMsgRangeExpected;
  return NodeArgStoreRange(name, d);
}
