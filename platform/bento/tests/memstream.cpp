/*
 * Plays the container library's stream, allocator and error reporter from memory, so a test can
 * look at the bytes and make chosen calls fail. The library asks for functions by operation name:
 * SessionMeta answers for the session, Streams for the two container types that StartSession
 * registers. Open hands the MemStream back as the reference the later stream calls receive, so the
 * stream must outlive its container. The failure counters sit in MemStream and in globals that
 * tests set and read directly.
 */
#include "memstream.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace bentotest {

std::vector<CMErrorNbr> gErrors;
long gAllocsBeforeFailure = -1;
long gAllocFailures = 0;
long gLiveBlocks = 0;
long gConversions = 0;

namespace {

MemStream* S(CMRefCon ref) { return static_cast<MemStream*>(ref); }

void ReportError(CMErrorNbr error, ...) { gErrors.push_back(error); }

// With gAllocsBeforeFailure at 2, two calls succeed, the third answers null and sets the count to
// -1, and later calls succeed again.
void* AllocMemory(CMSize size) {
  if (gAllocsBeforeFailure == 0) {
    gAllocsBeforeFailure = -1;
    ++gAllocFailures;
    return nullptr;
  }
  if (gAllocsBeforeFailure > 0) --gAllocsBeforeFailure;
  ++gLiveBlocks;
  return std::malloc(size);
}

void FreeMemory(void* p) {
  if (!p) return;
  --gLiveBlocks;
  std::free(p);
}

CMRefCon Open(CMRefCon attributes, const char*) {
  ++S(attributes)->opens;
  return attributes;
}

void Close(CMRefCon ref) { ++S(ref)->closes; }

// Returns 0 for success, also when refuseSeek is set, so only Tell shows that nothing moved. The
// 64-bit sum keeps a target below zero from wrapping: from position 10, an offset of -24 gives -14
// and is refused with 1.
CMSize Seek(CMRefCon ref, int32_t offset, int mode) {
  MemStream* s = S(ref);
  ++s->seekCalls;
  if (s->refuseSeek) return 0;
  int64_t base = (mode & 0xFF) == kCMSeekSet ? 0 : (mode & 0xFF) == kCMSeekEnd ? int64_t(s->bytes.size()) : s->pos;
  int64_t to = base + offset;
  if (to < 0 || to > 0xFFFFFFFFll) return 1;
  s->pos = uint32_t(to);
  return 0;
}

CMSize Tell(CMRefCon ref) { return S(ref)->pos; }

// A short read still copies what there is and moves the position, but returns 0: with 10 bytes
// left and 24 asked for, 10 are copied.
CMSize Read(CMRefCon ref, void* buffer, CMSize, CMCount count) {
  MemStream* s = S(ref);
  const uint32_t n = count & 0xFFFF;  // the program moves the low 16 bits of the count
  if (s->readsBeforeFailure == 0) return 0;
  if (s->readsBeforeFailure > 0) --s->readsBeforeFailure;
  uint32_t have = s->pos < s->bytes.size() ? uint32_t(s->bytes.size() - s->pos) : 0;
  uint32_t got = have < n ? have : n;
  if (got) std::memcpy(buffer, s->bytes.data() + s->pos, got);
  s->pos += got;
  return got == n ? n : 0;
}

CMSize Write(CMRefCon ref, const void* buffer, CMSize, CMCount count) {
  MemStream* s = S(ref);
  const uint32_t n = count & 0xFFFF;
  if (s->writesBeforeFailure == 0) return 0;
  if (s->writesBeforeFailure > 0) --s->writesBeforeFailure;
  // Grows only when the write passes the end: 100 bytes, position 90 and n 24 give 114. A write in
  // the middle keeps the bytes after it.
  if (s->bytes.size() < size_t(s->pos) + n) s->bytes.resize(size_t(s->pos) + n);
  std::memcpy(s->bytes.data() + s->pos, buffer, n);
  s->pos += n;
  return n;
}

CMSize Size(CMRefCon ref) {
  MemStream* s = S(ref);
  s->pos = uint32_t(s->bytes.size());
  return s->pos;
}

void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, uint16_t(v)), Put16(p + 2, uint16_t(v >> 16)); }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | uint32_t(Get16(p + 2)) << 16; }

void ReadLabel(CMRefCon ref, uint8_t* magic, uint16_t* flags, uint16_t* bufferSize, uint16_t* major,
               uint16_t* minor, uint32_t* tocOffset, uint32_t* tocSize) {
  MemStream* s = S(ref);
  // There is no result to report failure with, so a stream too short for a label leaves the
  // outputs as the caller set them.
  if (s->bytes.size() < kCMLabelSize) return;
  s->pos = uint32_t(s->bytes.size() - kCMLabelSize);
  uint8_t label[24];
  if (Read(ref, label, 1, 24) != 24) return;
  std::memcpy(magic, label, 8);
  *flags = Get16(label + 8);
  *bufferSize = Get16(label + 10);
  *major = Get16(label + 12);
  *minor = Get16(label + 14);
  *tocOffset = Get32(label + 16);
  *tocSize = Get32(label + 20);
}

void WriteLabel(CMRefCon ref, const uint8_t* magic, uint16_t flags, uint16_t bufferSize, uint16_t major,
                uint16_t minor, uint32_t tocOffset, uint32_t tocSize) {
  MemStream* s = S(ref);
  uint8_t label[24];
  std::memcpy(label, magic, 8);
  Put16(label + 8, flags);
  Put16(label + 10, bufferSize);
  Put16(label + 12, major);
  Put16(label + 14, minor);
  Put32(label + 16, tocOffset);
  Put32(label + 20, tocSize);
  // The label goes to the end wherever the position was, since ReadLabel looks for it there.
  s->pos = uint32_t(s->bytes.size());
  Write(ref, label, 1, 24);
}

void Extract(CMRefCon, const void* buffer, CMSize size, void* data) {
  ++gConversions;
  std::memcpy(data, buffer, size & 0xFFFF);
}

void Format(CMRefCon, void* buffer, CMSize size, const void* data) {
  ++gConversions;
  std::memcpy(buffer, data, size & 0xFFFF);
}

// The cast drops the signature, so each operation name must stay paired with a function of the
// form the library calls.
template <typename F>
CMHandlerAddr H(F f) {
  return reinterpret_cast<CMHandlerAddr>(f);
}

CMHandlerAddr Streams(const char* op, bool convert) {
  const std::string o = op;
  if (o == CMOpenOpType) return H(Open);
  if (o == CMCloseOpType) return H(Close);
  if (o == CMSeekOpType) return H(Seek);
  if (o == CMTellOpType) return H(Tell);
  if (o == CMReadOpType) return H(Read);
  if (o == CMWriteOpType) return H(Write);
  if (o == CMSizeOpType) return H(Size);
  if (o == CMReadLblOpType) return H(ReadLabel);
  if (o == CMWriteLblOpType) return H(WriteLabel);
  if (convert && o == CMExtractDataOpType) return H(Extract);
  if (convert && o == CMFormatDataOpType) return H(Format);
  return nullptr;
}

}  // namespace

CMHandlerAddr SessionMeta(const char* op) {
  const std::string o = op;
  if (o == CMReportErrorOpType) return H(ReportError);
  if (o == CMAllocMemoryOpType) return H(AllocMemory);
  if (o == CMFreeMemoryOpType) return H(FreeMemory);
  return nullptr;
}

CMHandlerAddr StreamMeta(const char* op) { return Streams(op, true); }
CMHandlerAddr PlainStreamMeta(const char* op) { return Streams(op, false); }

CMSession StartSession() {
  CMSession s = CMSTARTSESSION(SessionMeta, nullptr);
  if (s) {
    CMSETMETAHANDLER(s, "VW3", StreamMeta);
    CMSETMETAHANDLER(s, "VW3plain", PlainStreamMeta);
  }
  return s;
}

// gLiveBlocks is left out: blocks still held would take it below zero when they are freed.
void ResetCounters() {
  gErrors.clear();
  gAllocsBeforeFailure = -1;
  gAllocFailures = 0;
  gConversions = 0;
}

}  // namespace bentotest
