// The stored form of an object in a container: the input gives the values
// of one object (a selector byte for the property, a 16-bit length, the
// bytes), which a session then loads as an instance and activates.
#include "z5wtls02.h"

#include <bento/cm.h>
#include <win/dos.h>
#include <win/kernel.h>

#include "memstream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

int32_t Host(void*, int16_t request, intptr_t a, intptr_t b) {
  if (request != kObtkRequestRoutines) return 0;
  auto* ids = reinterpret_cast<const uint16_t*>(a);
  auto* out = reinterpret_cast<void**>(b);
  for (size_t k = 0; ids[k] != 0; ++k) out[k] = nullptr;
  return 1;
}

const char* const kProperties[] = {"Tarso:TOOLS:FormatDescription", "Tarso:TOOLS:ClassName", "Tarso:TOOLS:Context",
                                   "Tarso:TOOLS:FilterContext", "Tarso:TOOLS:Data"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool settings = [] {
    return WritePrivateProfileString("Servers", "Tool", "TTOOL.DLL,Test tool,.tt1", "zkvtools.ini") != 0;
  }();
  (void)settings;
  CMSession bento = bentotest::StartSession();
  if (bento == nullptr) return 0;
  bentotest::MemStream stream;
  CMContainer c = _CMOPENNEWCONTAINER(bento, &stream, "VW3", 0, 1, 0, 0);
  CMObject o = CMNEWOBJECT(c);
  size_t at = 0;
  while (at + 3 <= size) {
    uint8_t which = data[at] % 6;
    size_t len = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (len > size - at) len = size - at;
    if (which < 5) {
      bool text = which < 2;
      CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(c, kProperties[which]),
                              CMREGISTERTYPE(c, text ? "Tarso:TOOLS:OEMString" : "Tarso:TOOLS:ByteStream"), 1);
      if (v != nullptr) CMWRITEVALUEDATA(v, data + at, 0, static_cast<CMSize>(len));
    }
    at += len;
  }
  OBTKSESSION s = OBTKREALCREATESESSION(&Host, "App", "vlxw.tbl", kObtkReadSettings | kObtkLoadOle1Servers);
  if (s != nullptr) {
    OBTKINSTANCE i = OBTKCREATEFROMBENTO(s, c, o);
    OBTKACTIVATE(i);
    OBTKGETCONTEXTSIZE(i);
    OBTKDESTROYINSTANCE(i);
  }
  OBTKREALDESTROYSESSION(s);
  CMCLOSECONTAINER(c);
  CMENDSESSION(bento, 0);
  return 0;
}
