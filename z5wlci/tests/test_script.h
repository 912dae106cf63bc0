// What a test add-in does in each protocol entry: the test hands it this
// script through the driver record's user word, which the context carries.
#pragma once

#include <cstdint>

struct XciContext;

struct AddinScript {
  // Each is called with the context and the add-in's module name; a null
  // routine answers 0.
  uint32_t (*preinit)(XciContext* context, const char* who);
  uint32_t (*initialize)(XciContext* context, const char* who);
  uint32_t (*main)(XciContext* context, const char* who);
  uint32_t (*terminate)(XciContext* context, const char* who);
  // The add-in's registered routine; without one it returns the user data
  // plus the argument count as its number.
  uint32_t (*routine)(XciContext* context, uint32_t userData, uint16_t count);
};
