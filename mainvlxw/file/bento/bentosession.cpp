// The session of the container library and the routines it asks for.
#include <win/kernel.h>

#include <cstring>

#include "bento.h"

CMSession BentoSessionHandle = nullptr;

namespace {

template <typename F>
CMHandlerAddr addr(F f) {
  return reinterpret_cast<CMHandlerAddr>(f);
}

// Walks a name table to its null end; the position of the first exact
// match, or -1.
int lookup(const char* const* table, const char* name) {
  if (!name) return -1;
  for (int i = 0; table[i]; ++i)
    if (std::strcmp(table[i], name) == 0) return i;
  return -1;
}

const char* const kSessionNames[] = {"Apple:ReportError", "Apple:AllocMemory", "Apple:FreeMemory", nullptr};

const char* const kStreamNames[] = {
    "Apple:OpenStream",   "Apple:CloseStream",         "Apple:FlushStream",
    "Apple:SetPosStream", "Apple:GetPosStream",        "Apple:ReadStream",
    "Apple:WriteStream",  "Apple:EofStream",           "Apple:TruncateStream",
    "Apple:SizeStream",   "Apple:ReadLabel",           "Apple:WriteLabel",
    "Apple:ReturnParentValue", "Apple:ReturnContainerName", "Apple:TargetContainerDynamicValueType",
    "Apple:ExtractData",  "Apple:FormatData",          nullptr};

uint16_t classOf(CMErrorNbr n) {
  if (n >> 16) return kBentoClassOther;
  switch (n) {
    case 4: case 24: case 26: case 50: case 51: case 52: case 61: case 62: case 103: case 115: case 116:
      return kBentoClassWrite;
    case 11: case 14: case 63: case 71: case 102:
      return kBentoClassRead;
    default:
      return kBentoClassOther;
  }
}

}  // namespace

int BentoSessionStart() {
  BentoSessionHandle = CMSTARTSESSION(BentoSessionMetaHandler, nullptr);
  if (BentoSessionHandle) CMSETMETAHANDLER(BentoSessionHandle, kBentoTypeName, BentoStreamMetaHandler);
  return BentoSessionHandle ? 1 : 0;
}

// The handle goes with the session: ending it twice (the frame hears both
// the end of the Windows session and its own destruction) must not reach
// the library with a session it has freed. A container still open is
// dropped with the session, and the file layer forgets it.
void BentoSessionEnd() {
  if (!BentoSessionHandle) return;
  CMSession s = BentoSessionHandle;
  BentoSessionHandle = nullptr;
  CurrentContainerForget();
  CMENDSESSION(s, 0);
}

CMHandlerAddr BentoSessionMetaHandler(const char* operationType) {
  switch (lookup(kSessionNames, operationType)) {
    case 0: return addr(&BentoErrorReport);
    case 1: return addr(&BentoMemAlloc);
    case 2: return addr(&BentoMemFree);
    default: return nullptr;
  }
}

CMHandlerAddr BentoStreamMetaHandler(const char* operationType) {
  switch (lookup(kStreamNames, operationType)) {
    case 0: return addr(&BentoStreamOpen);
    case 1: return addr(&BentoStreamClose);
    case 3: return addr(&BentoStreamSetPos);
    case 4: return addr(&BentoStreamGetPos);
    case 5: return addr(&BentoStreamRead);
    case 6: return addr(&BentoStreamWrite);
    case 9: return addr(&BentoStreamSize);
    case 10: return addr(&BentoLabelRead);
    case 11: return addr(&BentoLabelWrite);
    case 15: return addr(&BentoDataExtract);
    case 16: return addr(&BentoDataFormat);
    default: return nullptr;   // flush, end of file, truncation, parent, name, target type
  }
}

void BentoErrorReport(CMErrorNbr errorNumber, ...) { BentoErrorClass = classOf(errorNumber); }

void* BentoMemAlloc(CMSize size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) GlobalFree(h);
  return p;
}

void BentoMemFree(void* pointer) {
  if (!pointer) return;
  HGLOBAL h = GlobalHandle(pointer);
  if (!h) return;
  GlobalUnlock(h);
  if ((GlobalFlags(h) & GMEM_LOCKCOUNT) == 0) GlobalFree(h);
}

CMRefCon BentoStreamOpen(CMRefCon attributes, const char*) { return attributes; }

void BentoStreamClose(CMRefCon) {}

CMSize BentoStreamSetPos(CMRefCon, int32_t offset, int mode) {
  const int low = mode & 0xFF;
  const uint16_t origin = low == 0 ? 0 : low == 2 ? 2 : 1;
  return StreamSeek(offset, origin) == 0 ? 0 : 1;
}

CMSize BentoStreamGetPos(CMRefCon) {
  uint32_t pos = 0;
  return StreamTell(&pos) == 0 ? pos : 0;
}

// The whole count moves, also above 64 KB: a count cut to its low 16 bits
// would move a part and hand it back as if it were all.
CMSize BentoStreamRead(CMRefCon, void* buffer, CMSize, CMCount count) {
  uint32_t got = 0;
  if (StreamRead(buffer, count, &got) != 0) return 0;
  return got == count ? count : 0;
}

CMSize BentoStreamWrite(CMRefCon, const void* buffer, CMSize, CMCount count) {
  uint32_t put = 0;
  if (StreamWrite(buffer, count, &put) != 0) return 0;
  return put == count ? count : 0;
}

CMSize BentoStreamSize(CMRefCon) {
  if (StreamSeek(0, 2) != 0) return 0;
  uint32_t pos = 0;
  return StreamTell(&pos) == 0 ? pos : 0;
}

void BentoLabelRead(CMRefCon, uint8_t* magic, uint16_t* flags, uint16_t* bufferSize, uint16_t* majorVersion,
                    uint16_t* minorVersion, uint32_t* tocOffset, uint32_t* tocSize) {
  BentoLabel label;
  uint32_t got = 0;
  // A file too short to hold a label cannot be positioned before it; the
  // bytes at the old position are no label either.
  if (StreamSeek(-int32_t(sizeof label), 2) != 0) return;
  if (StreamRead(&label, sizeof label, &got) != 0 || got != sizeof label) return;
  std::memcpy(magic, label.magic, sizeof label.magic);
  *flags = label.flags;
  *bufferSize = label.bufferSize;
  *majorVersion = label.majorVersion;
  *minorVersion = label.minorVersion;
  *tocOffset = label.tocOffset;
  *tocSize = label.tocSize;
}

void BentoLabelWrite(CMRefCon, const uint8_t* magic, uint16_t flags, uint16_t bufferSize, uint16_t majorVersion,
                     uint16_t minorVersion, uint32_t tocOffset, uint32_t tocSize) {
  BentoLabel label;
  std::memcpy(label.magic, magic, sizeof label.magic);
  label.flags = flags;
  label.bufferSize = bufferSize;
  label.majorVersion = majorVersion;
  label.minorVersion = minorVersion;
  label.tocOffset = tocOffset;
  label.tocSize = tocSize;
  uint32_t put = 0;
  StreamSeek(0, 2);
  StreamWrite(&label, sizeof label, &put);
}

// As for the stream, the whole size is copied.
void BentoDataExtract(CMRefCon, const void* buffer, CMSize size, void* data) {
  if (size) std::memmove(data, buffer, size);
}

void BentoDataFormat(CMRefCon, void* buffer, CMSize size, const void* data) {
  if (size) std::memmove(buffer, data, size);
}

void BentoErrorClassSet(uint16_t errorClass) { BentoErrorClass = errorClass; }
uint16_t BentoErrorClassGet() { return BentoErrorClass; }
