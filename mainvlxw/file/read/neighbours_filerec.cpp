// The least working form of the record layer's input side (input blocks,
// reading one record, the reading state words), compiled only while the
// record layer's own library is not in the build. No cipher: a protected
// file is recognised by its header but its records stay unread.
#include <cstring>

#include "fileerr.h"
#include "slots.h"
#include "wkscipher.h"
#include "read_neighbours.h"
#include "wksrecord.h"

// The block made last by WksInputBlockNew: null before the first one, after a failed allocation,
// and once that block is freed.
WksInputBlock* WksCurrentInput = nullptr;
int16_t TranslatorModeWord = -1;
uint16_t WksReadStopFlag = 0;
uint8_t WksFirstRecordFlag = 0;
uint16_t PasswordKeyIndex = 0;
uint16_t ExchangeFlags = 0;
uint8_t ExchangeImagePassThrough = 0;

WksInputBlock* WksInputBlockNew() {
  auto* b = static_cast<WksInputBlock*>(MemAlloc(sizeof(WksInputBlock)));
  if (b) std::memset(b, 0, sizeof *b);
  WksCurrentInput = b;
  return b;
}

void WksInputBlockFree(WksInputBlock* block) {
  if (!block) return;
  // Cleared only when it names this block, so that freeing an older block leaves the current one
  // in place.
  if (WksCurrentInput == block) WksCurrentInput = nullptr;
  MemFree(block, sizeof(WksInputBlock));
}

// Puts one whole record in place of whatever the block held: 4 header bytes and 6 zero data bytes,
// so size and valid are both 10. Type and length are stored low byte first, the order in which
// FileReadRecord takes them apart.
void WksInputForgeMarker(WksInputBlock* b) {
  b->position = 0;
  b->size = 10;
  b->valid = 10;
  b->endOfData = 0;
  std::memset(b->data, 0, 10);
  b->data[0] = uint8_t(kWksMarkerType);
  b->data[1] = uint8_t(kWksMarkerType >> 8);
  b->data[2] = 6;
}

// Keeps the unread tail and fills the block behind it. With valid 100 and position 90, the 10
// bytes left move to the front and up to kWksBlockData - 10 new ones follow. The two places may
// overlap, hence memmove.
int FileReadBlock(FileHandleRec* handle, WksInputBlock* b) {
  if (b->endOfData) {
    WksReadStopFlag = 1;
    return kMsgRecordEnd;
  }
  uint16_t tail = uint16_t(b->valid - b->position);
  std::memmove(b->data, b->data + b->position, tail);
  uint16_t room = uint16_t(kWksBlockData - tail);
  uint16_t got = 0;
  if (FileMemImage.mode && ExchangeImagePassThrough != 1) {
    uint32_t left = FileMemImage.limit > FileMemImage.position ? FileMemImage.limit - FileMemImage.position : 0;
    got = uint16_t(left < room ? left : room);
    if (!got) b->endOfData = 1;
    else std::memcpy(b->data + tail, FileMemImage.base + FileMemImage.position, got);
    FileMemImage.position += got;
  } else {
    int r = FileRead(FileHandleValue(handle), b->data + tail, room, &got);
    // The end is only noted here. The bytes already got are still handed out; the next call
    // reports the end and raises the stop flag.
    if (r == 1 || got < room) b->endOfData = 1;
    else if (r) return OsErrorToMessage(uint16_t(r));
  }
  b->valid = uint16_t(tail + got);
  b->position = 0;
  b->size = 0;
  return 0;
}

int RecordDecrypt(uint16_t, uint8_t*) { return 0; }
void MessageBoxError(uint16_t) {}

// Steps past the record read last, then makes sure of the 4 header bytes and after that of the
// whole record. Header bytes 15, 0, 6, 0 give type 15 and length 6, so size becomes 10 and the
// next call moves position on by 10.
int FileReadRecord(FileHandleRec* handle, WksInputBlock* b) {
  b->position = uint16_t(b->position + b->size);
  b->size = 0;
  if (b->valid - b->position < 4) {
    if (int r = FileReadBlock(handle, b)) return r;
    if (b->valid < 4) return kMsgRecordEnd;
  }
  if (TranslatorModeWord == 1) {
    WksInputForgeMarker(b);
    return 0;
  }
  const uint8_t* p = b->data + b->position;
  static const uint8_t kCompound[4] = {0xD0, 0xCF, 0x11, 0xE0};
  // Tested only while WksFirstRecordFlag is set; at other times the same four bytes are read as a
  // plain header.
  if (WksFirstRecordFlag && std::memcmp(p, kCompound, 4) == 0) {
    WksInputForgeMarker(b);
    return 0;
  }
  uint16_t type = uint16_t(p[0] | (p[1] << 8));
  uint16_t length = uint16_t(p[2] | (p[3] << 8));
  if (length > kWksRecordDataMax) return kMsgRecordForeign;
  if (type > 150) return kMsgRecordForeign;
  if (b->valid - b->position < 4 + length) {
    // The refill moves this record to the front of the block, so valid alone tells whether it is
    // complete. p still points at the old place and must not be used after this.
    if (int r = FileReadBlock(handle, b)) return r;
    if (b->valid < 4 + length) return kMsgRecordEnd;
  }
  b->size = uint16_t(length + 4);
  return RecordDecrypt(length, b->data + b->position + 4);
}
