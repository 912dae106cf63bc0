// The input block of a read: refills and the step to the next record.
#include <cstring>

#include "events.h"
#include "fileerr.h"
#include "fileops.h"
#include "filerec_neighbours.h"
#include "slots.h"
#include "wkscipher.h"
#include "wksrecord.h"

// Follows the block made last by WksInputBlockNew and is cleared when that same block is freed.
WksInputBlock* g_wksCurrentInput = nullptr;
// Set to 1 when the data runs out, in the places that return kMsgRecordEnd.
uint16_t g_wksReadStopFlag = 0;
// While nonzero, FileReadRecord tests a record's first bytes for the compound file signature.
uint8_t g_wksFirstRecordFlag = 0;

namespace {
bool imageOn() { return FileMemImage.mode != 0 && g_exchangeImagePassThrough != 1; }
uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

WksInputBlock* WksInputBlockNew() {
  // Zeroed memory means no valid bytes and no current record, so the first FileReadRecord goes
  // straight to a refill.
  auto* b = static_cast<WksInputBlock*>(MemAllocZero(sizeof(WksInputBlock)));
  g_wksCurrentInput = b;
  return b;
}

void WksInputBlockFree(WksInputBlock* block) {
  if (!block) return;
  if (g_wksCurrentInput == block) g_wksCurrentInput = nullptr;
  MemFree(block, sizeof(WksInputBlock));
}

// Moves the unread tail to the front and reads behind it. With valid 1,000 and position 990, ten
// bytes move to 0 and new data starts at 10. The position is then 0, so pointers into the block no
// longer fit.
int FileReadBlock(FileHandleRec* handle, WksInputBlock* b) {
  if (b->endOfData) {
    g_wksReadStopFlag = 1;
    return kMsgRecordEnd;
  }
  uint16_t tail = b->valid > b->position ? uint16_t(b->valid - b->position) : 0;
  if (tail) std::memmove(b->data, b->data + b->position, tail);
  uint16_t room = uint16_t(kWksBlockData - tail);
  if (imageOn()) {
    MemImage& m = FileMemImage;
    uint32_t left = m.limit > m.position ? m.limit - m.position : 0;
    uint16_t n = uint16_t(left < room ? left : room);
    if (n == 0) {
      b->endOfData = 1;
      b->valid = 0;
    } else {
      HugeMemMove(b->data + tail, m.base + m.position, n);
      m.position += n;
      b->valid = n;
    }
  } else {
    uint16_t got = 0;
    WksReadEventArgs args{handle, room, b->data + tail, &got};
    int r = 0;
    bool done = false;
    if (EventPreHooked(kEventRecordRead)) {
      int a = RaiseEvent(kEventRecordRead, &args);
      if (a == 1) {
        done = true;
        b->valid = got > room ? room : got;
      } else if (a != 0) {
        return a;
      }
    }
    if (!done) {
      r = FileRead(FileHandleValue(handle), b->data + tail, room, &got);
      b->valid = got > room ? room : got;
      if (EventPostHooked(kEventRecordRead)) r = RaiseEventAfter(kEventRecordRead, r, &args);
      // A short read is not an error: its bytes are used, and the mark makes the next refill
      // report the end.
      if (r == fc::kShortRead) {
        b->endOfData = 1;
      } else if (r != 0) {
        // After a failed read just the moved tail counts as valid.
        b->valid = tail;
        b->position = 0;
        return OsErrorToMessage(uint16_t(r));
      }
    }
  }
  // Until here valid counted the new bytes alone; the tail in front of them is added now.
  b->valid = uint16_t(b->valid + tail);
  b->position = 0;
  return 0;
}

void WksInputForgeMarker(WksInputBlock* b) {
  b->position = 0;
  // Four header bytes and the six data bytes named by the length word make 10, so the next
  // FileReadRecord steps past the whole marker.
  b->size = 10;
  b->valid = 10;
  b->endOfData = 0;
  const uint8_t marker[10] = {uint8_t(kWksMarkerType & 0xFF), uint8_t(kWksMarkerType >> 8), 6, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(b->data, marker, sizeof marker);
}

int FileReadRecord(FileHandleRec* handle, WksInputBlock* b) {
  // Steps over the record returned last, capped at the valid bytes. The size is then cleared, so a
  // call that fails does not make the next one skip that record again.
  uint32_t pos = uint32_t(b->position) + b->size;
  b->position = uint16_t(pos > b->valid ? b->valid : pos);
  b->size = 0;
  if (b->valid - b->position < 4) {
    if (int e = FileReadBlock(handle, b)) return e;
    if (b->valid < 4) {
      g_wksReadStopFlag = 1;
      return kMsgRecordEnd;
    }
  }
  if (g_translatorModeWord == 1) {
    WksInputForgeMarker(b);
    return 0;
  }
  const uint8_t* h = b->data + b->position;
  // D0 CF 11 E0 opens an OLE compound file, which has no records of this form, so a marker is
  // returned in its place.
  if (g_wksFirstRecordFlag && h[0] == 0xD0 && h[1] == 0xCF && h[2] == 0x11 && h[3] == 0xE0) {
    WksInputForgeMarker(b);
    return 0;
  }
  uint16_t type = word(h);
  uint16_t length = word(h + 2);
  if (length > kWksRecordDataMax) return kMsgRecordForeign;
  // Types above 150 are accepted only when a translator claims them; otherwise the record is
  // reported as foreign.
  if (type > 150) {
    uint16_t claim = 0;
    if (XlTranslatorMayClaim(type, &claim) != 0 || claim == 0) return kMsgRecordForeign;
  }
  // The record runs past the block, so a refill brings its header to the front. Type and length
  // were copied out before, because h is stale after the move.
  if (b->valid - b->position < 4 + length) {
    if (int e = FileReadBlock(handle, b)) return e;
    if (b->valid < 4 + length) {
      g_wksReadStopFlag = 1;
      return kMsgRecordEnd;
    }
  }
  // The size is set once the whole record is in the block; the data is then decrypted in place,
  // behind its header.
  b->size = uint16_t(length + 4);
  return RecordDecrypt(length, b->data + b->position + 4);
}

