// The add-in host's property service as the window layer uses it.
#pragma once

#include <cstdint>

// PropertyRead: property `id` of `group` into the buffer; 0 when it is set.
int PropertyRead(uint16_t group, uint16_t id, char* buffer);

// PropertyDispatch: property `property` of object designator `object` into
// `out` (size bytes); 0 when it answered.
int PropertyDispatch(uint16_t property, uint16_t object, void* out, int size, void* context);
