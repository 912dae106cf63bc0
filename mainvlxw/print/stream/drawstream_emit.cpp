// The record writers that the recording device table calls: a record's
// head, its argument bytes, and the head of a picture record.
#include <cstring>

#include "drawstream.h"
#include "drawstream_internal.h"

using namespace drawstream;

int EmitRecordHead(uint8_t opcode, uint8_t length) {
  if (DrawStreamStateGet() == kDrawStreamFailed) return 1;
  g_dropBytes = 0;
  if (SinkReserve(2u + length)) return 1;
  MaxRecordNote(length);
  const uint8_t head[2] = {opcode, length};
  return SinkWrite(head, 2);
}

int EmitRecordBytes(int count, const void* bytes) {
  if (count <= 0) return 0;
  uint32_t n = uint32_t(count);
  if (g_dropBytes) {
    uint32_t drop = n < g_dropBytes ? n : g_dropBytes;
    g_dropBytes -= drop;
    if (drop == n) return 0;
    bytes = static_cast<const uint8_t*>(bytes) + drop;
    n -= drop;
  }
  return SinkWrite(bytes, n);
}

// The count travels as a 32-bit value does everywhere in the stream: its
// high word first.
int EmitPictureHead(uint32_t count) {
  if (DrawStreamStateGet() == kDrawStreamFailed) return 1;
  g_dropBytes = 0;
  if (SinkIsFile() && count > 0xFFFFu) {
    g_dropBytes = count;  // the rest of the record is not written either
    return kPictureRefused;
  }
  if (SinkReserve(5u + count)) return 1;
  MaxRecordNote(count);
  const uint8_t head[5] = {0x8A, uint8_t(count >> 16), uint8_t(count >> 24), uint8_t(count), uint8_t(count >> 8)};
  return SinkWrite(head, 5);
}

int EmitOutputRecord(uint8_t opcode, uint8_t count, const void* bytes) {
  int r = EmitRecordHead(opcode, count);
  if (r) return r;
  return EmitRecordBytes(count, bytes);
}
