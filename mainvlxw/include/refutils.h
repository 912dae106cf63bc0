// Range reference utilities the other subsystems call.
#pragma once

#include <cstdint>

#include "nameitem.h"

// NameValueDefine: the name of the current file holds the value (a kind-11
// item, with a use of its own); the copies other open files keep of the
// name for this file hold it too. 0 or 9218; the item in *out.
int NameValueDefine(const char* name, uint32_t value, NameItemData** out);
