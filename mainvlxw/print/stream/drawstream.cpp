// The sinks of the recorded drawing stream (an exchange block in memory or
// a buffered output file), the recording state, and the head and end of a
// stream.
#include <win/dos.h>

#include <cstring>

#include "drawstream.h"
#include "drawstream_internal.h"
#include "exchange.h"

namespace drawstream {

// Set to the whole count when EmitPictureHead refuses a picture, then used up by EmitRecordBytes
// as the argument bytes arrive. A new head or a state change clears it, so nothing of the next
// record is swallowed.
uint32_t g_dropBytes = 0;

namespace {

// Once it is kDrawStreamFailed, reserving and appending refuse until DrawStreamStateSet chooses
// another state.
uint16_t g_state = kDrawStreamFile;
ExchangeSinkRecord* g_sink = nullptr;
uint32_t g_maxRecord = 0;

constexpr uint32_t kGrowStep = 1024;

// The stream output file.
struct StreamFile {
  // 0 means that no file is open.
  uint16_t handle = 0;
  // Kept from the first failure until the next StreamFileCreate. Writes and flushes in between do
  // nothing but return it.
  int16_t error = 0;
  uint32_t fill = 0;
  uint8_t buffer[kStreamFileBuffer];
} g_file;

int16_t StreamFileFlush() {
  if (!g_file.handle || g_file.error || g_file.fill == 0) return g_file.error;
  DWORD done = 0;
  WORD rc = DosWriteFile(g_file.handle, g_file.buffer, g_file.fill, &done);
  // A short write counts as a failure even when DOS reports none, as on a full disk.
  if (rc != 0 || done != g_file.fill) g_file.error = kStreamFileFailed;
  g_file.fill = 0;
  return g_file.error;
}

// Grows the block so that `need` bytes fit: capacity + the multiple of
// 1,024 next above the shortfall.
int grow(uint32_t need) {
  ExchangeSinkRecord* s = g_sink;
  if (!s) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  // A need equal to the capacity grows too, so after an append `used` stays below the capacity.
  if (need < s->capacity) return 0;
  uint32_t shortfall = need - s->capacity;
  // With capacity 1,024 and need 3,000 the shortfall is 1,976 and the step 2,048. A shortfall of 0
  // still gives a full step of 1,024.
  uint32_t step = (shortfall + kGrowStep) & ~(kGrowStep - 1);
  if (step > 0xFFFFFFFFu - s->capacity) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  void* data = ExchangeBlockGrow(s->block, s->capacity + step);
  if (!data) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  // The block may have moved, so the data pointer is taken anew. Capacity changes only after the
  // growth succeeded, and a refused growth leaves the record as it was.
  s->data = static_cast<uint8_t*>(data);
  s->capacity += step;
  return 0;
}

}  // namespace

bool SinkIsFile() { return g_state == kDrawStreamFile; }

int SinkReserve(uint32_t count) {
  if (g_state == kDrawStreamFailed) return 1;
  if (g_state == kDrawStreamFile) return 0;
  if (!g_sink) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  // Compared by subtraction, since used + count could wrap round in 32 bits and look small.
  if (count > 0xFFFFFFFFu - g_sink->used) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  return grow(g_sink->used + count);
}

int SinkWrite(const void* bytes, uint32_t count) {
  if (g_state == kDrawStreamFile) return StreamFileWrite(bytes, count) ? 1 : 0;
  return ExchangeBlockAppend(bytes, count);
}

// Callers pass the argument length without the record's head, which is the same length that
// DrawStreamPlay compares with its buffer size.
void MaxRecordNote(uint32_t size) {
  if (size > g_maxRecord) g_maxRecord = size;
}

}  // namespace drawstream

using namespace drawstream;

uint16_t DrawStreamStateGet() { return g_state; }
void DrawStreamStateSet(uint16_t state) {
  g_state = state;
  g_dropBytes = 0;
}
void DrawStreamSinkSet(ExchangeSinkRecord* sink) { g_sink = sink; }
ExchangeSinkRecord* DrawStreamSink() { return g_sink; }
uint32_t DrawStreamMaxRecord() { return g_maxRecord; }
void DrawStreamMaxRecordReset() { g_maxRecord = 0; }

int ExchangeBlockAppend(const void* source, uint32_t count) {
  if (g_state == kDrawStreamFailed) return 1;
  if (!g_sink) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  if (count == 0) return 0;
  if (count > 0xFFFFFFFFu - g_sink->used) {
    g_state = kDrawStreamFailed;
    return 1;
  }
  if (g_sink->used + count >= g_sink->capacity || !g_sink->data) {
    if (grow(g_sink->used + count)) return 1;
  }
  std::memmove(g_sink->data + g_sink->used, source, count);
  g_sink->used += count;
  return 0;
}

// Here `used` serves as the read position and `capacity` as the end of the data, so the caller
// sets both before reading back. A null buffer skips the bytes, and a refused read leaves the
// position alone.
int ExchangeBlockRead(void* buffer, uint32_t count) {
  if (!g_sink) return 1;
  // The first test keeps the subtraction in the second from wrapping.
  if (g_sink->used > g_sink->capacity || count > g_sink->capacity - g_sink->used) return 1;
  if (buffer && count) std::memcpy(buffer, g_sink->data + g_sink->used, count);
  g_sink->used += count;
  return 0;
}

uint16_t StreamFileCreate(const char* name) {
  if (g_file.handle) StreamFileClose();
  g_file.error = 0;
  g_file.fill = 0;
  if (!name || !*name) return 0;
  WORD h = 0;
  if (DosCreateFile(name, 0, &h) != 0) return 0;
  g_file.handle = h;
  return h;
}

int16_t StreamFileWrite(const void* data, uint32_t count) {
  // With no file open the bytes are dropped and the last error is returned, which is 0 after a
  // create that got no handle.
  if (!g_file.handle || g_file.error) return g_file.error;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (count) {
    uint32_t room = kStreamFileBuffer - g_file.fill;
    uint32_t n = count < room ? count : room;
    std::memcpy(g_file.buffer + g_file.fill, p, n);
    g_file.fill += n;
    p += n;
    count -= n;
    // The buffer is emptied as soon as it is full, so there is room on each pass. After a failed
    // flush the rest of the data is given up.
    if (g_file.fill == kStreamFileBuffer && StreamFileFlush()) break;
  }
  return g_file.error;
}

int16_t StreamFileClose() {
  if (!g_file.handle) return g_file.error;
  // The result is not needed here, because a failure stays in g_file.error. The handle is closed
  // either way.
  StreamFileFlush();
  if (DosCloseFile(g_file.handle) != 0) g_file.error = kStreamFileFailed;
  g_file.handle = 0;
  g_file.fill = 0;
  return g_file.error;
}

int RecordFileBegin(const char* name, const uint8_t* settings, int16_t width, int16_t height) {
  if (g_state != kDrawStreamFile) return 0;
  if (!StreamFileCreate(name)) return 0;
  // Zero-filled, so a head without settings keeps its full length and the records after it start
  // at the same offset.
  uint8_t head[2 + 2 + kPageBeginLength] = {};
  head[0] = uint8_t(kDrawStreamMagic & 0xFF);
  head[1] = uint8_t(kDrawStreamMagic >> 8);
  head[2] = 0x7A;
  head[3] = kPageBeginLength;
  head[4] = uint8_t(width);
  head[5] = uint8_t(uint16_t(width) >> 8);
  head[6] = uint8_t(height);
  head[7] = uint8_t(uint16_t(height) >> 8);
  if (settings) std::memcpy(head + 8, settings, kPageSettingsSize);
  // This head is written in one piece without EmitRecordHead, so its length has to be noted here.
  MaxRecordNote(kPageBeginLength);
  return StreamFileWrite(head, sizeof head) ? 1 : 0;
}

int RecordPageEnd() { return EmitRecordHead(0x7B, 0); }

int RecordDocumentEnd() {
  int r = EmitRecordHead(0x7C, 0);
  // The close flushes the buffer, so a write error may first appear here. That is why its result
  // replaces the one from the record head.
  if (g_state == kDrawStreamFile && g_file.handle) return StreamFileClose();
  return r;
}
