// The sheet commands' dialog-item lists: the entries of a dialog's named
// lists (range names, links, charts and the like), each answering an item
// record; an entry of kind 512 opens a further level of the list.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// The fields of an entry the dialog controls read. For an entry of the
// link lists the second field leads to the link's description (a record
// of texts, LinkDescriptionTexts) or its definition (LinkDefinitionRec).
struct DialogItemRec {
  const char* name;
  const char* prefix;
  const char* address;   // the address or range text
};
#pragma pack(pop)

// The texts of a link's description, in order (the link-detail list shows
// 0, 2, 3, 4 the format, 6 and 7 the update mode).
constexpr int kLinkDescriptionTexts = 8;
using LinkDescriptionTexts = const char* const*;

// A text list: zero-terminated texts one after another, ended by an empty
// text.
struct LinkDefinitionRec {
  const char* texts;           // the first text list
  const char* text;
  const char* texts2;          // the second text list
  uint16_t flags;
  const char* const* lists;    // an array of text lists, null when none
  uint16_t listCount;
};

constexpr uint16_t kDialogItemOpens = 512;

// DialogItemGet: entry `index` of the list that `source` names (low word a
// property, high word a designator; 0 none): its record and kind (*kind
// in: the kind asked for, 0 any). 0, or a message when there is no such
// entry.
int DialogItemGet(uint32_t source, int index, DialogItemRec* record, uint16_t* kind);
// DialogItemOpen: opens an entry of kind 512 one level further. 0 or a
// message.
int DialogItemOpen(uint32_t source, int index);
