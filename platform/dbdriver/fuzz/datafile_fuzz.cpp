// The driver manager's data file as outside bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafile.h"

// Accepted input must yield drivers that each have a valid name, a module and a directory, and
// refused input must yield an error text; otherwise the run traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<DataFileDriver> drivers;
  std::string error;
  if (DataFileParse(std::string_view(reinterpret_cast<const char*>(data), size), &drivers, &error)) {
    for (const auto& d : drivers)
      if (!DataNameValid(d.name) || d.module.empty() || d.directory.empty()) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
