// Containers read from outside bytes: the input is the whole stream. It is
// opened, every object, property and value walked, and all value data read.
#include <bento/cm.h>

#include <cstring>
#include <vector>

#include "memstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  bentotest::ResetCounters();  // the errors of one input only
  bentotest::MemStream stream;
  stream.bytes.assign(data, data + size);
  CMSession session = bentotest::StartSession();
  if (!session) return 0;
  if (CMContainer c = CMOPENCONTAINER(session, &stream, "VW3", 0)) {
    std::vector<uint8_t> buffer(4096);
    for (CMObject o = CMGETNEXTOBJECT(c, nullptr); o; o = CMGETNEXTOBJECT(c, o)) {
      CMISTYPE(o);
      CMISPROPERTY(o);
      if (const char* name = CMGETGLOBALNAME(o)) (void)std::strlen(name);
      for (CMProperty p = CMGETNEXTOBJECTPROPERTY(o, nullptr); p; p = CMGETNEXTOBJECTPROPERTY(o, p)) {
        CMGETGLOBALNAME(p);
        for (CMValue v = CMGETNEXTVALUE(o, p, nullptr); v; v = CMGETNEXTVALUE(o, p, v)) {
          CMType type = nullptr;
          CMGETVALUEINFO(v, nullptr, nullptr, nullptr, &type, nullptr);
          CMUSEVALUE(o, p, type);
          const CMSize valueSize = CMGETVALUESIZE(v);
          for (CMSize at = 0; at < valueSize; at += 4096) CMREADVALUEDATA(v, buffer.data(), at, 4096);
          CMREADVALUEDATA(v, buffer.data(), valueSize / 2, 3);
          CMGETREFERENCEDOBJECT(v, buffer.data());
        }
      }
    }
    CMCLOSECONTAINER(c);
  }
  CMENDSESSION(session, 0);
  return 0;
}
