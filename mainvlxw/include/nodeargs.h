// The arguments of the data commands' nodes as the commands keep them:
// hidden range names of the current file (character 25 and the node's
// three letters), so that a file carries its table, fill and distribution
// settings with its names.
#pragma once

#include <cstdint>

#include "rangedesc.h"

struct NameItemData;

// NodeArgName: character 25 followed by the three letters, into out (5 bytes).
void NodeArgName(const char letters[3], char out[5]);
// NodeArgGet: the argument's value (the hidden name's item), null when unset.
NameItemData* NodeArgGet(const char* name);
// NodeArgStore: the value (a reference record) becomes the argument; 0,
// 9313 when it names no range, 9218.
int NodeArgStore(const char* name, const void* value);
// NodeArgStoreRange: the same for a range the caller holds.
int NodeArgStoreRange(const char* name, const RangeDesc& range);
// NodeArgClear: the argument is unset (nothing to clear is no failure); 0.
int NodeArgClear(const char* name);
