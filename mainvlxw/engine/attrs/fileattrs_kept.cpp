// The format-data records of sub-kinds this layer does not know: kept per
// file as read and written back unchanged, in the order read. The blocks
// hold a pointer: they come aligned, as the store's own do.
#include <cstring>

#include "attrs_internal.h"
#include "msgnum.h"
#include "openfile.h"
#include "slots.h"
#include "wkssave.h"

using namespace attrs;

namespace {

// Each block is one record in a singly linked list, its bytes following the header directly. The
// file's add-in records slot holds the head, and null means none are kept.
struct Kept {
  Kept* next;
  uint16_t length;
  uint8_t data[];
};
// Blocks must be freed with the size they were allocated with, so both go through here. With
// 8-byte pointers data starts at 10, so a 20-byte record takes 30.
uint16_t keptSize(uint16_t length) { return uint16_t(offsetof(Kept, data) + length); }

}  // namespace

int attrs::KeptRecordAdd(int16_t file, const uint8_t* d, uint16_t n) {
  if (file < 0) return 0;
  auto* k = static_cast<Kept*>(BlockNew(keptSize(n)));
  if (!k) return msg::kOutOfMemory;
  k->next = nullptr;
  k->length = n;
  std::memcpy(k->data, d, n);
  auto* last = static_cast<Kept*>(FileGetAddinRecords(file));
  if (!last) {
    FileSetAddinRecords(file, k);
    return 0;
  }
  while (last->next) last = last->next;
  last->next = k;
  return 0;
}

void FormatKeptRecordsFree(int16_t file) {
  if (file < 0) return;
  // Fonts still waiting are matched by file number alone, so they go with the file's records.
  FileFontsPendingDrop(file);
  for (Kept* k = static_cast<Kept*>(FileGetAddinRecords(file)); k;) {
    Kept* next = k->next;
    BlockFreeNow(k, keptSize(k->length));
    k = next;
  }
  // Clearing the head leaves an empty list, so a second call frees nothing twice.
  FileSetAddinRecords(file, nullptr);
}

int FormatKeptRecordsWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer) {
  for (Kept* k = static_cast<Kept*>(file >= 0 ? FileGetAddinRecords(file) : nullptr); k; k = k->next)
    if (int e = writer(kRecSub, handle, k->length, k->data, nullptr)) return e;
  return 0;
}

// Unlike KeptRecordAdd, which ignores a negative file and returns 0, this reports an error.
int FormatKeptRecordAppend(int16_t file, const uint8_t* data, uint16_t length) {
  return file < 0 ? msg::kOutOfMemory : KeptRecordAdd(file, data, length);
}

void FormatKeptRecordsDropType(int16_t file, uint16_t type) {
  if (file < 0) return;
  Kept* kept = static_cast<Kept*>(FileGetAddinRecords(file));
  // Points at whichever pointer leads to the current block, so removing the head needs no special
  // case.
  Kept** link = &kept;
  while (*link) {
    Kept* k = *link;
    uint16_t t = 0;
    if (k->length >= 2) std::memcpy(&t, k->data, 2);
    if (k->length >= 2 && t == type) {
      *link = k->next;
      BlockFreeNow(k, keptSize(k->length));
    } else {
      link = &k->next;
    }
  }
  FileSetAddinRecords(file, kept);
}

// A non-zero result from the routine ends the walk and is returned. The routine must not free the
// block it is given, as its next pointer is read afterwards.
int FormatKeptRecordsEach(int16_t file, int (*routine)(void*, const uint8_t*, uint16_t), void* user) {
  for (Kept* k = static_cast<Kept*>(file >= 0 ? FileGetAddinRecords(file) : nullptr); k; k = k->next)
    if (int r = routine(user, k->data, k->length)) return r;
  return 0;
}
