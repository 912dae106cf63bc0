// The key orders of a file's range sort (see sortorders.h). The list lives
// in the general pool and is reached only through the open-file record, so
// a file closed or cleared takes it along.
#include "sortorders.h"

#include <cstring>

#include "mbcs.h"
#include "msgnum.h"
#include "openfile.h"
#include "ritext.h"
#include "undo.h"

namespace {

constexpr uint16_t kGeneralArena = 16;
constexpr uint16_t kEntryBytes = 2;
constexpr uint16_t kEntriesPerBlock = 3;
// The list's own handle slot while it is walked or built.
constexpr uint16_t kListSlot = 0;
// An undo state of 2 or more is needed before the list is recorded; at 0 or 1 the save reports
// success and writes nothing.
constexpr uint16_t kUndoRecordingAbove = 1;

// Zero stands for a letter whose text could not be found, so comparisons have to rule zero out
// first.
uint8_t g_ascending = 0;
uint8_t g_descending = 0;
bool g_lettersLoaded = false;
uint32_t g_currentOrder = 0;
int g_extraIndex = 1;

void lettersReady() {
  if (!g_lettersLoaded) SortOrderLettersLoad();
}

ChainList* listOf(int16_t file) { return static_cast<ChainList*>(FileGetRec12List(file)); }

// Each entry is two bytes, the order in the first and zero in the second. Callers must test for
// null, which they report as out of memory.
ChainList* newList() { return ChainCreate(kEntryBytes, kEntriesPerBlock, kGeneralArena, kListSlot); }

bool appendEntry(ChainIter* it, uint8_t value) {
  auto* item = static_cast<uint8_t*>(ChainAppend(it));
  if (item == nullptr) return false;
  item[0] = value;
  item[1] = 0;
  return true;
}

// Writes an entry whose value is already a list entry.
int setEntry(int n, uint8_t value, int16_t file) {
  // Entries are numbered from 1, so n must be at least 1: n - 1 is the position sought below.
  ChainList* list = listOf(file);
  bool created = false;
  if (list == nullptr) {
    list = newList();
    if (list == nullptr) return msg::kOutOfMemory;
    ChainIter it;
    ChainIterInit(kListSlot, &it, list);
    // A new list starts with two unset entries, so setting entry 1 or 2 overwrites in place and
    // setting entry 3 appends.
    if (!appendEntry(&it, kSortEntryUnset) || !appendEntry(&it, kSortEntryUnset)) {
      ChainDestroy(list, kListSlot);
      return msg::kOutOfMemory;
    }
    created = true;
  }
  ChainIter it;
  ChainIterInit(kListSlot, &it, list);
  // However far n lies past the end, one entry is appended: with two entries, n = 5 fills the
  // third.
  if (n > ChainCount(list, kListSlot)) {
    ChainToEnd(&it);
    if (!appendEntry(&it, value)) {
      // Only a list made in this call is destroyed; one that was already there still belongs to
      // the file record.
      if (created) ChainDestroy(list, kListSlot);
      return msg::kOutOfMemory;
    }
  } else {
    ChainSeek(&it, uint16_t(n - 1));
    static_cast<uint8_t*>(ChainCurrent(&it))[0] = value;
  }
  // The record gets the new list only once it is complete, so a failure above leaves the file
  // without a list, as before.
  if (created) FileSetRec12List(file, list);
  return 0;
}

}  // namespace

void SortOrderLettersLoad() {
  const char* up = TextById(kTextSortAscending);
  const char* down = TextById(kTextSortDescending);
  g_ascending = up != nullptr ? uint8_t(up[0]) : 0;
  g_descending = down != nullptr ? uint8_t(down[0]) : 0;
  // Texts not there yet are looked for again at the next use.
  g_lettersLoaded = up != nullptr && down != nullptr;
}

uint8_t SortAscendingLetter() {
  lettersReady();
  return g_ascending;
}
uint8_t SortDescendingLetter() {
  lettersReady();
  return g_descending;
}

uint32_t SortCurrentOrder() { return g_currentOrder; }
void SortCurrentOrderSet(uint32_t order) { g_currentOrder = order; }

int SortOrderAccept(uint32_t value) {
  lettersReady();
  // A value wider than 16 bits cannot be a character, so it becomes 0 and can match only the two
  // choice codes below.
  const uint16_t upper = (value >> 16) == 0 ? CharCodeUpper(value) : 0;
  uint32_t letter = 0;
  // The zero test keeps a value of 0 from matching a letter that was not loaded. The letter itself
  // is stored, never the choice code.
  if (upper != 0 && (upper == g_ascending || upper == g_descending)) letter = upper;
  else if (value == kSortChoiceAscending) letter = g_ascending;
  else if (value == kSortChoiceDescending) letter = g_descending;
  else return -1;
  g_currentOrder = letter;
  return 0;
}

int SortOrderSet(int n, uint32_t order, int16_t file) {
  lettersReady();
  uint8_t value = kSortEntryUnset;
  if (order == g_ascending) value = kSortEntryAscending;
  else if (order == g_descending) value = kSortEntryDescending;
  return setEntry(n, value, file);
}

// By code rather than through the letters: a stored order means the same
// whatever letters the texts give (and also without them).
int SortOrderSetByCode(int n, uint8_t code, int16_t file) {
  // Code 0 is ascending and 1 descending; any other code stores an unset entry.
  const uint8_t value = code == 0 ? kSortEntryAscending : code == 1 ? kSortEntryDescending : kSortEntryUnset;
  return setEntry(n, value, file);
}

// Counts the sort keys in use, or gives -1 if the entries do not form a valid sequence. An
// ascending entry followed by an unset one counts 1, three set entries count 3, and two unset
// entries give -1. No list counts 0.
int SortKeyCount(const ChainList* list) {
  if (list == nullptr) return 0;
  ChainIter it;
  ChainIterInit(kListSlot, &it, const_cast<ChainList*>(list));
  int count = 0;
  bool unsetSeen = false;
  while (const auto* item = static_cast<const uint8_t*>(ChainNext(&it))) {
    if (item[0] == kSortEntryUnset) {
      // Unset entries are allowed only after exactly one key, and no set entry may follow them.
      if (count != 1) return -1;
      unsetSeen = true;
    } else {
      if (unsetSeen) return -1;
      ++count;
    }
  }
  return count;
}

int SortOrderEntries(int16_t file, uint8_t* out, int max) { return SortOrderListBytes(listOf(file), out, max); }

// Copies the first byte of up to max entries and returns how many were written, 0 for a null list.
int SortOrderListBytes(void* list, uint8_t* out, int max) {
  auto* chain = static_cast<ChainList*>(list);
  if (chain == nullptr) return 0;
  int n = 0;
  ChainIter it;
  ChainIterInit(kListSlot, &it, chain);
  while (n < max) {
    const auto* item = static_cast<const uint8_t*>(ChainNext(&it));
    if (item == nullptr) break;
    out[n++] = item[0];
  }
  return n;
}

int SortOrderListSaveUndo(int16_t file) {
  if (UndoState() <= kUndoRecordingAbove) return 0;
  ChainList* list = listOf(file);
  const uint16_t count = list != nullptr ? ChainCount(list, kListSlot) : 0;
  void* data = nullptr;
  // The record holds the file number, the entry count and two bytes per entry, so three entries
  // take 4 + 6 = 10 bytes. A file without a list is recorded with count 0.
  const int e = UndoRecord(uint16_t(4 + 2 * count), kUndoSortOrders, &data);
  // Only lack of memory stops the caller; after any other refusal the change goes ahead without an
  // undo record.
  if (e == msg::kOutOfMemory) return e;
  if (e != 0 || data == nullptr) return 0;
  auto* bytes = static_cast<uint8_t*>(data);
  const uint16_t id = uint16_t(file);
  std::memcpy(bytes, &id, 2);
  std::memcpy(bytes + 2, &count, 2);
  if (list != nullptr) {
    ChainIter it;
    ChainIterInit(kListSlot, &it, list);
    for (uint16_t i = 0; i < count; ++i) {
      const auto* item = static_cast<const uint8_t*>(ChainNext(&it));
      const uint16_t word = item != nullptr ? uint16_t(item[0] | (item[1] << 8)) : kSortEntryUnset;
      std::memcpy(bytes + 4 + 2 * i, &word, 2);
    }
  }
  return 0;
}

int SortOrderListClear(int16_t file) {
  // Saving comes first, so a failure here leaves the list untouched.
  if (const int e = SortOrderListSaveUndo(file)) return e;
  if (ChainList* list = listOf(file)) {
    // The record lets go of the list before it is destroyed and so never points at freed memory.
    FileSetRec12List(file, nullptr);
    ChainDestroy(list, kListSlot);
  }
  return 0;
}

int SortOrderListUndo(void* data, uint16_t size) {
  if (data == nullptr || size < 4) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint16_t id = 0, count = 0;
  std::memcpy(&id, bytes, 2);
  std::memcpy(&count, bytes + 2, 2);
  // The stated count must fit the data: three entries need at least 10 bytes.
  if (4u + 2u * count > size) return 0;
  const auto file = int16_t(id);
  if (FileLookup(file) == nullptr) return 0;
  ChainList* rebuilt = nullptr;
  if (count > 0) {
    // The old list is rebuilt before the present one is cleared, so running out of memory leaves
    // the file's orders as they are.
    rebuilt = newList();
    if (rebuilt == nullptr) return msg::kOutOfMemory;
    ChainIter it;
    ChainIterInit(kListSlot, &it, rebuilt);
    for (uint16_t i = 0; i < count; ++i) {
      auto* item = static_cast<uint8_t*>(ChainAppend(&it));
      if (item == nullptr) {
        ChainDestroy(rebuilt, kListSlot);
        return msg::kOutOfMemory;
      }
      std::memcpy(item, bytes + 4 + 2 * i, 2);
    }
  }
  // Clearing also records the present list while undo is recording, which lets the undo itself be
  // undone.
  if (const int e = SortOrderListClear(file)) {
    if (rebuilt != nullptr) ChainDestroy(rebuilt, kListSlot);
    return e;
  }
  // A count of 0 leaves rebuilt null, which restores the state of having no list.
  FileSetRec12List(file, rebuilt);
  return 0;
}

int SortExtraKeyIndex() { return g_extraIndex; }

void SortExtraKeyIndexSet(int index) {
  g_extraIndex = index < 1 ? 1 : index > kSortExtraIndexMax ? kSortExtraIndexMax : index;
}

void SortNextExtraKey() {
  const int16_t file = CurrentFile();
  const ChainList* list = file >= 0 ? listOf(file) : nullptr;
  const int count = list != nullptr ? ChainCount(list, kListSlot) : 0;
  // The index is one less than the number of entries, unset ones included, held between 1 and the
  // maximum: four entries give 3, while two, one or none give 1.
  g_extraIndex = count - 1 < 1 ? 1 : count - 1 > kSortExtraIndexMax ? kSortExtraIndexMax : count - 1;
}

void SortOrderListUndoInit() { UndoTypeHandlerSet(kUndoSortOrders, SortOrderListUndo); }
