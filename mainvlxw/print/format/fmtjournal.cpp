// The format journal: journaled writes, allocation and release, and the
// rollback of its entries.
#include <cstring>

#include "dispsvc.h"
#include "error.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "namedobj.h"
#include "pool.h"
#include "slots.h"
#include "undo.h"

namespace {

// FormatJournalRegister ties this number to CleanupFormatRelease and UndoDeferFormatRelease files
// its records under it, so the two uses must stay the same.
constexpr int16_t kCleanupFormatRelease = -13;
bool g_journalSwitch = false;
// Set only while FormatJournalReplay applies an entry. Meanwhile FormatJournalRecord keeps
// nothing, so a restore that goes through the journaled setters adds no entries of its own, and
// FmtBlockFreeJournaled frees at once instead of deferring.
uint8_t g_rollingBack = 0;
// The display's scratch buffer, one entry at a time. Its size is the entry
// limit with the address of a saved area widened to a native pointer, so
// that the saved pieces keep their size.
uint8_t g_scratch[kFormatEntryMax - 4 + sizeof(void*)];

}  // namespace

// ---------------------------------------------------------------------------
// Journal
// ---------------------------------------------------------------------------

namespace {

// Unpacks the record UndoDeferFormatRelease made. The bytes are copied out because data need not
// be aligned for the struct; a record that is too short is ignored.
void CleanupFormatRelease(void* data, uint16_t size) {
  if (size < sizeof(FormatReleaseRef)) return;
  FormatReleaseRef ref;
  std::memcpy(&ref, data, sizeof ref);
  ObjectDataFree(ref.handle, ref.type);
}

}  // namespace

void FormatJournalRegister() {
  UndoTypeHandlerSet(kUndoKindFormat, FormatJournalReplay);
  UndoCleanupSet(kCleanupFormatRelease, CleanupFormatRelease);
}

int UndoDeferFormatRelease(uint32_t handle, uint16_t type) {
  FormatReleaseRef ref{handle, type};
  return UndoDeferCleanup(kCleanupFormatRelease, &ref, sizeof ref);
}

void FormatJournalSwitch(int on) { g_journalSwitch = on != 0; }
int FormatJournalSwitchGet() { return g_journalSwitch ? 1 : 0; }
// Needs both the module's switch and undo itself. It doesn't look at g_rollingBack; the savers
// test that themselves or leave it to FormatJournalRecord.
int FormatJournalActive() { return g_journalSwitch && UndoIsEnabled(); }
int FormatJournalRollingBack() { return g_rollingBack; }

void FormatJournalFailed() {
  UndoClearIfOn(1);
  SetError(int16_t(kMsgFormatJournalLost));
  ReportError();
}

// The caller leaves buffer[0] free for the kind and puts its data from buffer[1] on; length counts
// the kind byte too. A result of 0 can also mean that nothing was kept.
int FormatJournalRecord(uint8_t* buffer, uint8_t kind, uint16_t length) {
  if (g_rollingBack) return 0;
  buffer[0] = kind;
  int r = UndoSaveBlock(kUndoKindFormat, buffer, length);
  if (r == 9491) return 0;   // undo off: nothing to keep, and no failure
  if (r) FormatJournalFailed();
  return r;
}

// Must run before the bytes are changed, since it saves what is there now. Each entry holds the
// kind, the native address of its piece and the old bytes, so every piece can be restored on its
// own. With count = kFormatBytesPiece + 10 there are two entries, the second for address +
// kFormatBytesPiece with 10 bytes.
int FmtJournalSaveBytes(void* address, size_t count) {
  if (!address || count == 0 || !FormatJournalActive() || g_rollingBack) return 0;
  int r = 0;
  auto* p = static_cast<uint8_t*>(address);
  while (count) {
    size_t piece = count < size_t(kFormatBytesPiece) ? count : size_t(kFormatBytesPiece);
    std::memcpy(g_scratch + 1, &p, sizeof p);
    std::memcpy(g_scratch + 1 + sizeof p, p, piece);
    r = FormatJournalRecord(g_scratch, kFjBytes, uint16_t(piece + 1 + sizeof p));
    p += piece;
    count -= piece;
  }
  return r;
}

// Equal bytes make no entry. The result tells only how the journal fared: the write takes place
// even if saving failed.
int FmtSetBytesJournaled(void* target, const void* source, size_t count) {
  if (count == 0 || WysMemCompare(count, target, source) == 0) return 0;
  int r = FmtJournalSaveBytes(target, count);
  WysMemMove(target, source, count);
  return r;
}

int FmtSetTextJournaled(char* target, size_t size, const char* source) {
  if (!target || size == 0) return 0;
  if (!source) source = "";
  size_t n = std::strlen(source);
  // Text that is too long is cut to leave room for the terminator: size 4 and "ABCDEF" give n = 3
  // and store "ABC".
  if (n >= size) n = size - 1;
  size_t old = strnlen(target, size);
  // A field without a terminator has old == size, which n can never reach, so it is always written
  // anew.
  if (old == n && std::memcmp(target, source, n) == 0 && (old < size)) return 0;
  // The old text and the part of the field the new one covers are saved, so
  // that the rollback puts back the old text with its terminator.
  size_t save = (old < size ? old + 1 : size);
  // With size 16, old text "AB" and new text "ABCDE", save goes from 3 to 6, covering all six
  // bytes about to be written.
  if (n + 1 > save) save = n + 1;
  int r = FmtJournalSaveBytes(target, save);
  std::memmove(target, source, n);
  target[n] = 0;
  return r;
}

// Returns the new value, changed or not, and not the journal's result. The copies through old and
// value let target lie on any byte.
uint32_t FmtSetDwordJournaled(uint32_t* target, uint32_t value) {
  uint32_t old;
  std::memcpy(&old, target, sizeof old);
  if (old != value) {
    FmtJournalSaveBytes(target, sizeof old);
    std::memcpy(target, &value, sizeof value);
  }
  return value;
}

// Pointer fields of packed records may lie on any byte: read and written
// bytewise.
void* FmtSetPtrJournaled(void** target, void* value) {
  void* old;
  std::memcpy(&old, target, sizeof old);
  if (old != value) {
    FmtJournalSaveBytes(target, sizeof old);
    std::memcpy(target, &value, sizeof value);
  }
  return value;
}

// The rollback hands this pointer to DispBlockFree, so block must come from DispBlockAlloc and not
// straight from MemAllocZero.
int FmtJournalAlloc(void* block) {
  if (!block || !FormatJournalActive()) return 0;
  uint8_t entry[1 + sizeof block];
  std::memcpy(entry + 1, &block, sizeof block);
  return FormatJournalRecord(entry, kFjBlockAllocated, sizeof entry);
}

void* FmtAllocJournaled(uint16_t size) {
  void* block = DispBlockAlloc(size);
  if (block) FmtJournalAlloc(block);
  return block;
}

// The entry names the sheet and an offset in its display record instead of an address; the
// rollback looks the record up again with SheetDisplayBytes. Seven bytes go before the data: the
// kind and three 16-bit words.
int FmtJournalSheetBytes(int sheet, uint16_t offset, uint16_t count, const void* address) {
  if (!FormatJournalActive() || g_rollingBack || count == 0 || !address) return 0;
  constexpr uint16_t kPiece = kFormatEntryMax - 7;
  auto* p = static_cast<const uint8_t*>(address);
  int r = 0;
  while (count) {
    uint16_t piece = count < kPiece ? count : kPiece;
    uint16_t words[3] = {uint16_t(sheet), offset, piece};
    std::memcpy(g_scratch + 1, words, sizeof words);
    std::memcpy(g_scratch + 7, p, piece);
    r = FormatJournalRecord(g_scratch, kFjSheetBytes, uint16_t(7 + piece));
    p += piece;
    // Each piece carries its own offset: from offset 10, kPiece + 5 bytes become entries at 10 and
    // at 10 + kPiece.
    offset = uint16_t(offset + piece);
    count = uint16_t(count - piece);
  }
  return r;
}

// Saves the pointer and not the set it points to, so call it before CurrentFormatSet is changed.
int FmtJournalCurrentSet() {
  if (!FormatJournalActive()) return 0;
  uint8_t entry[1 + sizeof CurrentFormatSet];
  std::memcpy(entry + 1, &CurrentFormatSet, sizeof CurrentFormatSet);
  return FormatJournalRecord(entry, kFjCurrentSet, sizeof entry);
}

// Takes the true start and full size of the allocation. The free is normally deferred, because
// saved entries may still hold the block's address. If it can't be deferred, the block is freed
// now and the journal is reported lost.
int FmtBlockFreeJournaled(void* block, uint16_t size) {
  if (!block) return 0;
  if (g_rollingBack) return MemFree(block, size);
  if (int r = UndoDeferFree(block, size)) {
    MemFree(block, size);
    FormatJournalFailed();
    return r;
  }
  return 0;
}

namespace {

constexpr uint16_t kDispPrefix = 2;

uint8_t* DispBlockBase(const void* data) {
  return const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) - kDispPrefix;
}

}  // namespace

// The first two bytes hold the whole size, prefix included, and the caller gets the address after
// them: a request for 10 bytes allocates 12, stores 12 and returns base + 2. Such a pointer may
// only be released through the functions here that step back over the prefix.
void* DispBlockAlloc(uint32_t size) {
  if (size == 0 || size + kDispPrefix > 0xFFFF || size + kDispPrefix > kBlockSizeMax) return nullptr;
  auto whole = uint16_t(size + kDispPrefix);
  auto* base = static_cast<uint8_t*>(MemAllocZero(whole));
  if (!base) return nullptr;
  std::memcpy(base, &whole, sizeof whole);
  return base + kDispPrefix;
}

// The result includes the prefix, so it is 12 for a block requested with 10 bytes; it is the size
// MemFree needs.
uint16_t DispBlockSize(const void* data) {
  if (!data) return 0;
  uint16_t whole;
  std::memcpy(&whole, DispBlockBase(data), sizeof whole);
  return whole;
}

void DispBlockFree(void* data) {
  if (data) MemFree(DispBlockBase(data), DispBlockSize(data));
}

int FmtBlockFreeData(void* data) {
  if (!data) return 0;
  return FmtBlockFreeJournaled(DispBlockBase(data), DispBlockSize(data));
}

// The field is cleared through the journal even if the release reports an error, so a rollback can
// put the old pointer back. An empty field is left as it is.
int FmtPtrFieldRelease(void** field) {
  void* block;
  std::memcpy(&block, field, sizeof block);
  int r = FmtBlockFreeData(block);
  FmtSetPtrJournaled(field, nullptr);
  return r;
}

// Releases the blocks and clears their slots; the table itself stays with the caller.
void FmtSlotsRelease(void** table) {
  for (int i = 0; i < kFmtSlotTable; ++i) {
    void* entry;
    std::memcpy(&entry, &table[i], sizeof entry);
    if (entry) FmtPtrFieldRelease(&table[i]);
  }
}

// ---------------------------------------------------------------------------
// Rollback
// ---------------------------------------------------------------------------

namespace {

void* PtrAt(const uint8_t* p) {
  void* v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The effect of one entry; a sub-kind this module does not know, or an
// entry too short for its sub-kind, changes nothing.
void ReplayEntry(const uint8_t* e, uint16_t size) {
  const uint8_t* f = e + 1;
  // Needs size to be at least 1, which FormatJournalReplay checks; n is the length without the
  // kind byte.
  uint16_t n = uint16_t(size - 1);
  switch (e[0]) {
    case kFjFontEntry:
      if (n >= kFontEntryFields) FontEntryRestore(f);
      break;
    case kFjBytes:
      // The address comes first and the rest is data: with 8-byte pointers a 29-byte entry puts
      // back 20 bytes.
      if (n > sizeof(void*)) std::memcpy(PtrAt(f), f + sizeof(void*), n - sizeof(void*));
      break;
    case kFjCurrentSet:
      if (n >= sizeof(void*)) {
        CurrentFormatSet = static_cast<FormatSet*>(PtrAt(f));
        FontCacheReset();
      }
      break;
    case kFjObjectCreated:
      if (n >= sizeof(void*)) NamedObjectUndoCreate(static_cast<NamedDisplayObject*>(PtrAt(f)));
      break;
    case kFjBlockAllocated:
      if (n >= sizeof(void*)) DispBlockFree(PtrAt(f));
      break;
    case kFjSheetBytes:
      if (n >= 6) {
        uint16_t w[3];
        std::memcpy(w, f, sizeof w);
        uint16_t have = 0;
        uint8_t* record = SheetDisplayBytes(w[0], &have);
        // The count must fit both the entry and the record as it is now. The sum is taken in 32
        // bits: offset 65530 plus 10 gives 65540 and is refused, where 16 bits would wrap to 4.
        if (record && w[2] <= n - 6 && uint32_t(w[1]) + w[2] <= have) std::memcpy(record + w[1], f + 6, w[2]);
      }
      break;
    case kFjDisplay7:
    case kFjLabelPrefix:
    case kFjDisplay11:
    case kFjDisplay12:
    case kFjDrawObjectAllocated:
    case kFjDisplay15:
      DisplayJournalReplay(e[0], f, n);
      break;
    default:   // 13 and anything unknown
      break;
  }
}

}  // namespace

// The undo system calls this for one entry at a time. It returns 0 even when ReplayEntry found
// nothing it could apply.
int FormatJournalReplay(void* data, uint16_t size) {
  if (!data || size == 0) return 0;
  g_rollingBack = 1;
  ReplayEntry(static_cast<const uint8_t*>(data), size);
  g_rollingBack = 0;
  WorkSheetSelect(-1);
  return 0;
}
