// The tools settings file as a session reads it: any bytes as the file,
// then a session opened for an application that the file may name.
#include "z5wtls02.h"

#include <win/dos.h>

#include <cstddef>
#include <cstdint>

namespace {

int32_t Host(void*, int16_t request, intptr_t a, intptr_t b) {
  if (request != kObtkRequestRoutines) return 0;
  auto* ids = reinterpret_cast<const uint16_t*>(a);
  auto* out = reinterpret_cast<void**>(b);
  for (size_t k = 0; ids[k] != 0; ++k) out[k] = nullptr;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HFILE f = _lcreat("W:\\zkvtools.ini", 0);
  if (f == HFILE_ERROR) return 0;
  _lwrite(f, data, static_cast<UINT>(size));
  _lclose(f);
  OBTKSESSION s = OBTKREALCREATESESSION(&Host, "App", "vlxw.tbl", kObtkReadSettings);
  if (s != nullptr) {
    OBTKCLASS c = nullptr;
    char buffer[80];
    while (OBTKENUMCLASSES(s, &c)) OBTKCLASSNAME(c, buffer);
    buffer[0] = '\0';
    while (OBTKENUMFILEFORMATS(s, buffer)) {
    }
    c = nullptr;
    while (OBTKENUMMENUCHOICES(s, &c)) {
    }
  }
  OBTKREALDESTROYSESSION(s);
  return 0;
}
