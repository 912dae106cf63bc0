// The add-in host's property service as the window layer uses it.
#pragma once

#include <cstdint>

// PropertyRead: property `id` of `group` into the buffer; 0 when it is set.
int PropertyRead(uint16_t group, uint16_t id, char* buffer);
