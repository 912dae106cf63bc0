// Containers read from outside bytes: the input is the whole stream. It is
// opened, every object, property and value walked, and all value data read.
#include <bento/cm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Stream {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos;
};

Stream* S(CMRefCon ref) { return static_cast<Stream*>(ref); }

void Report(CMErrorNbr, ...) {}
void* Alloc(CMSize size) { return std::malloc(size); }
void Free(void* p) { std::free(p); }
CMRefCon Open(CMRefCon attributes, const char*) { return attributes; }
void Close(CMRefCon) {}

CMSize Seek(CMRefCon ref, int32_t offset, int mode) {
  Stream* s = S(ref);
  const int64_t base = (mode & 0xFF) == kCMSeekSet ? 0 : (mode & 0xFF) == kCMSeekEnd ? s->size : s->pos;
  const int64_t to = base + offset;
  if (to < 0 || to > 0xFFFFFFFFll) return 1;
  s->pos = static_cast<uint32_t>(to);
  return 0;
}

CMSize Tell(CMRefCon ref) { return S(ref)->pos; }

CMSize Read(CMRefCon ref, void* buffer, CMSize, CMCount count) {
  Stream* s = S(ref);
  const uint32_t n = count & 0xFFFF;
  const uint32_t have = s->pos < s->size ? s->size - s->pos : 0;
  const uint32_t got = have < n ? have : n;
  if (got) std::memcpy(buffer, s->data + s->pos, got);
  s->pos += got;
  return got == n ? n : 0;
}

CMSize Size(CMRefCon ref) {
  S(ref)->pos = S(ref)->size;
  return S(ref)->size;
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }

void ReadLabel(CMRefCon ref, uint8_t* magic, uint16_t* flags, uint16_t* bufferSize, uint16_t* major,
               uint16_t* minor, uint32_t* tocOffset, uint32_t* tocSize) {
  Stream* s = S(ref);
  if (s->size < kCMLabelSize) return;
  const uint8_t* label = s->data + s->size - kCMLabelSize;
  std::memcpy(magic, label, 8);
  *flags = Get16(label + 8);
  *bufferSize = Get16(label + 10);
  *major = Get16(label + 12);
  *minor = Get16(label + 14);
  *tocOffset = Get32(label + 16);
  *tocSize = Get32(label + 20);
}

void Extract(CMRefCon, const void* buffer, CMSize size, void* data) { std::memcpy(data, buffer, size & 0xFFFF); }

template <typename F>
CMHandlerAddr H(F f) {
  return reinterpret_cast<CMHandlerAddr>(f);
}

CMHandlerAddr SessionMeta(const char* op) {
  const std::string o = op;
  if (o == CMReportErrorOpType) return H(Report);
  if (o == CMAllocMemoryOpType) return H(Alloc);
  if (o == CMFreeMemoryOpType) return H(Free);
  return nullptr;
}

CMHandlerAddr StreamMeta(const char* op) {
  const std::string o = op;
  if (o == CMOpenOpType) return H(Open);
  if (o == CMCloseOpType) return H(Close);
  if (o == CMSeekOpType) return H(Seek);
  if (o == CMTellOpType) return H(Tell);
  if (o == CMReadOpType) return H(Read);
  if (o == CMSizeOpType) return H(Size);
  if (o == CMReadLblOpType) return H(ReadLabel);
  if (o == CMExtractDataOpType) return H(Extract);
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  Stream stream{data, static_cast<uint32_t>(size), 0};
  CMSession session = CMSTARTSESSION(SessionMeta, nullptr);
  if (!session) return 0;
  CMSETMETAHANDLER(session, "VW3", StreamMeta);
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
