// Record framing, the output block of a save and the raw write.
#include "wksrecord.h"

#include <cstring>

#include "error.h"
#include "events.h"
#include "fileerr.h"
#include "filerec_neighbours.h"
#include "slots.h"
#include "wkscipher.h"

// Set by FileWriteBuffered for the length of one writer call. While it is null, FileWriteRecord
// sends type, length and data straight out as separate raw writes.
WksOutputBlock* g_wksCurrentOutput = nullptr;
// The value 1 makes FileReadRecord hand back a forged marker in place of the data it has read.
int16_t g_translatorModeWord = -1;

namespace {

// The filter of the selected-objects image: which part of a record the next
// write is, and the kind of the record whose data comes next.
enum class FilterPart { kType, kLength, kData };
// This state lasts from one FileWriteRaw call to the next, so the parts of a record must arrive in
// order, with no other write between them.
FilterPart g_filterPart = FilterPart::kType;
uint8_t g_filterKind = 0;
uint16_t g_filterLength = 0;

// The list must be in ascending key order, because the search ends at the first larger key. With
// keys 3 and 7, a search for 5 stops at 7.
bool keySelected(uint8_t key) {
  for (ExchangeKeyNode* n = g_exchangeSelectedKeys; n && n->key <= key; n = n->next)
    if (n->key == key) return true;
  return false;
}

// Whether the data of the current record passes to the image. Kind 17 has
// its byte 80 cleared first, so the copy is made writable by the caller.
bool filterPasses(uint8_t* data, uint16_t count) {
  // An index past the data gives -1, so a record too short to hold its key is refused instead of
  // being read beyond its end.
  auto at = [&](uint16_t i) -> int { return i < count ? data[i] : -1; };
  switch (g_filterKind) {
    case 27:
      // A record of kind 27 whose first word is 4080 passes whatever keys are selected.
      if (count >= 2 && uint16_t(data[0] | (data[1] << 8)) == 4080) return true;
      return at(2) >= 0 && keySelected(uint8_t(at(2)));
    case 10:
      return at(4) == 71 && keySelected(uint8_t(at(3)));
    case 17:
      if (count > 80) data[80] = 0;
      return at(0) >= 0 && keySelected(uint8_t(at(0)));
    case 18:
    case 9:
      return at(0) >= 0 && keySelected(uint8_t(at(0)));
    default:
      return false;
  }
}

// Appends to the image, growing it in steps of 1,024 bytes.
int imageAppend(const void* data, uint16_t count) {
  MemImage& m = FileMemImage;
  uint32_t need = m.position + count;
  // The limit is kept strictly above the bytes used: at limit 1,024, position 1,000 and count 24,
  // the need of 1,024 already grows the block to 2,048.
  if (need >= m.limit) {
    uint32_t cap = m.limit;
    while (cap <= need) cap += 1024;
    void* base = ExchangeBlockGrow(g_exchangeImageAllocMode, cap);
    if (!base) return fc::kNoMemory;
    // Growing may move the block, so the base is taken anew. After a failure the old base and
    // limit still stand.
    m.base = static_cast<uint8_t*>(base);
    m.limit = cap;
  }
  HugeMemMove(m.base + m.position, data, count);
  m.position += count;
  // The position can be moved back, so the end is tracked apart as the furthest byte written.
  if (m.position > m.end) m.end = m.position;
  return 0;
}

// In the selected-objects mode the three writes of a record (type word,
// length word, data) are told apart by position in the record, so that data
// of one or two bytes is not taken for a header word.
int imageWrite(uint16_t count, uint16_t* written, const void* data) {
  if (written) *written = 0;
  if (g_exchangeImageAllocMode == kExchangeModeSelected) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (g_filterPart == FilterPart::kType && count <= 2) {
      uint8_t low = count ? p[0] : 0;
      // Other kinds become 0, which filterPasses refuses once their data arrives.
      g_filterKind = (low == 9 || low == 10 || low == 17 || low == 18 || low == 27) ? low : 0;
      g_filterPart = FilterPart::kLength;
    } else if (g_filterPart == FilterPart::kLength && count <= 2) {
      g_filterLength = uint16_t(count == 2 ? p[0] | (p[1] << 8) : count ? p[0] : 0);
      // A record of length zero has no data write, so a type word is expected next and its four
      // header bytes stay in the image.
      g_filterPart = g_filterLength ? FilterPart::kData : FilterPart::kType;
    } else {
      g_filterPart = FilterPart::kType;
      uint8_t copy[kWksBlockData];
      uint16_t n = count > sizeof copy ? uint16_t(sizeof copy) : count;
      std::memcpy(copy, data, n);
      if (!filterPasses(copy, n)) {
        // Take back the two header words already written.
        FileMemImage.position = FileMemImage.position >= 4 ? FileMemImage.position - 4 : 0;
        if (FileMemImage.end > FileMemImage.position) FileMemImage.end = FileMemImage.position;
        // The caller sees success with a written count of 0, so a record filtered out does not
        // stop the save.
        return 0;
      }
      if (int e = imageAppend(copy, n)) return e;
      if (written) *written = count;
      return 0;
    }
  }
  if (count)
    if (int e = imageAppend(data, count)) return e;
  if (written) *written = count;
  return 0;
}

// A pass-through value of 1 sends reads and writes to the file even while an image is active.
bool imageOn() { return FileMemImage.mode != 0 && g_exchangeImagePassThrough != 1; }

int rawMessage(int errorClass) { return errorClass ? OsErrorToMessage(uint16_t(errorClass)) : 0; }

}  // namespace

int FileWriteRaw(FileHandleRec* handle, uint16_t count, uint16_t* written, const void* data) {
  if (imageOn()) return imageWrite(count, written, data);
  WksWriteEventArgs args{handle, count, data, written};
  // The hook decides: 1 means the write has been dealt with and nothing more is done here, 0 goes
  // on to the file, and another value is returned as the result.
  if (EventPreHooked(kEventRecordWrite)) {
    int a = RaiseEvent(kEventRecordWrite, &args);
    if (a == 1) return 0;
    if (a != 0) return a;
  }
  uint16_t put = 0;
  int r = FileWrite(FileHandleValue(handle), data, count, &put);
  if (written) *written = put;
  if (EventPostHooked(kEventRecordWrite)) return RaiseEventAfter(kEventRecordWrite, r, &args);
  return r;
}

// The data comes through either data or held, never both, and both may be null only for length 0.
// A call that breaks this, or is too long, shows a message and returns its number.
int FileWriteRecord(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data, const void* held) {
  if ((data && held) || (length != 0 && !data && !held) || length > kWksRecordDataMax) {
    MessageBoxError(kMsgRecordPointers);
    return kMsgRecordPointers;
  }
  if (held) {
    g_engineScratchPointer = held;
    data = held;
  }
  WksRecordHeader h{type, length};
  if (WksOutputBlock* b = g_wksCurrentOutput) {
    // A record that does not fit in the space left sends the block out first. With fill at 100 and
    // 10 bytes of data, the header goes to 100, the data to 104, and fill becomes 114.
    if (kWksBlockData - b->fill < length + 4) {
      uint16_t put = 0;
      if (int e = FileWriteRaw(handle, b->fill, &put, b->data)) return rawMessage(e);
      b->fill = 0;
    }
    uint8_t* at = b->data + b->fill;
    std::memcpy(at, &h, 4);
    if (length) std::memcpy(at + 4, data, length);
    // Encryption works on the copy in the block, so the caller's bytes are untouched, and the four
    // header bytes stay outside it.
    RecordEncrypt(length, at + 4);
    b->fill = uint16_t(b->fill + length + 4);
    return 0;
  }
  // Without a block, a local copy plays the same part, because the caller's data is const and must
  // not be changed by the encryption.
  uint8_t copy[kWksRecordDataMax];
  if (length) std::memcpy(copy, data, length);
  RecordEncrypt(length, copy);
  uint16_t put = 0;
  if (int e = FileWriteRaw(handle, 2, &put, &h.type)) return rawMessage(e);
  if (int e = FileWriteRaw(handle, 2, &put, &h.length)) return rawMessage(e);
  if (length)
    if (int e = FileWriteRaw(handle, length, &put, copy)) return rawMessage(e);
  return 0;
}

// No block is made for the memory image, whose filter needs type, length and data as separate
// writes. If the allocation fails, the save still runs, unbuffered.
int FileWriteBuffered(FileHandleRec* handle, WksSaveWriter writer) {
  WksOutputBlock* block = nullptr;
  if (!FileMemImage.mode) {
    block = static_cast<WksOutputBlock*>(MemAlloc(sizeof(WksOutputBlock)));
    if (block) block->fill = 0;
  }
  g_wksCurrentOutput = block;
  int r = writer(handle);
  if (block) {
    // The last, partly filled block goes out only if the writer succeeded; after an error its
    // records are dropped.
    if (r == 0 && block->fill) {
      uint16_t put = 0;
      if (int e = FileWriteRaw(handle, block->fill, &put, block->data)) r = rawMessage(e);
    }
    g_wksCurrentOutput = nullptr;
    MemFree(block, sizeof(WksOutputBlock));
  }
  return r;
}

int WksFileTell(FileHandleRec* handle, uint32_t* position) {
  // The handle of the open container has its position in CurrentValuePosition; other handles ask
  // the file itself.
  if (CurrentContainer && FileHandleValue(handle) == FileHandleValue(&CurrentFileHandle)) {
    *position = CurrentValuePosition;
    return 0;
  }
  return FileTell(FileHandleValue(handle), position);
}

int WksFileSeek(FileHandleRec* handle, uint32_t position) {
  // Must make the same choice as WksFileTell, so that a position told can be sought again.
  if (CurrentContainer && FileHandleValue(handle) == FileHandleValue(&CurrentFileHandle)) {
    CurrentValuePosition = position;
    return 0;
  }
  return FileSeek(FileHandleValue(handle), int32_t(position), 0);
}
