// The sheet commands' dialog-item lists: the entries of a dialog's named
// lists (range names, links, charts and the like), each answering an item
// record; an entry of kind 512 opens a further level of the list.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// The fields of an entry the dialog controls read.
struct DialogItemRec {
  const char* name;
  const char* prefix;
  const char* address;   // the address or range text
};
#pragma pack(pop)

constexpr uint16_t kDialogItemOpens = 512;

// DialogItemGet: entry `index` of the list that `source` names (low word a
// property, high word a designator; 0 none): its record and kind. 0, or a
// message when there is no such entry.
int DialogItemGet(uint32_t source, int index, DialogItemRec* record, uint16_t* kind);
// DialogItemOpen: opens an entry of kind 512 one level further. 0 or a
// message.
int DialogItemOpen(uint32_t source, int index);
