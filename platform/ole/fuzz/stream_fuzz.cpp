// An object's stored form, as OleLoadFromStream reads it from a client's stream.
#include <win/ole.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OleFuzzStream(data, size);
  return 0;
}
