// Style tables: every distinct style record of a file once, found by its
// check byte and compared byte for byte, each change journalled.
#include <cstring>

#include "attrs_internal.h"
#include "msgnum.h"
#include "openfile.h"
#include "slots.h"
#include "undo.h"

using namespace attrs;

namespace {

// A page is one block with its check bytes in front and its records behind them: slot s has its
// check byte at offset s and its record at kStyleSlots + s * kStyleRecordBytes. A style id is page
// << 8 | slot, so 0x114 is slot 0x14 of page 1.
constexpr uint16_t kPageBytes = kStyleSlots + kStyleSlots * kStyleRecordBytes;
constexpr int kUndoOffAnswer = 9491;
// Lookups that find no record hand out this one's address, so their callers can read through the
// pointer without a null check.
const StyleRecord kZeroRecord{};

enum : uint16_t { kStyleSubWrite = 0, kStyleSubAdded = 1 };

// The journal takes these bytes as they lie in memory. The old record must stay the last member,
// because an added style saves just the bytes before it.
struct StyleUndo {
  uint16_t sub;
  StyleTable* table;
  uint16_t id;
  StyleRecord old;
};

// With kUndoOffAnswer the change goes ahead as if it had been saved. Other nonzero answers go back
// to the caller, which then leaves the change undone.
int journal(int16_t kind, const void* data, uint16_t n) {
  int r = UndoSaveBlock(kind, data, n);
  return r == kUndoOffAnswer ? 0 : r;
}

// Without make this is a plain lookup. A new page is zeroed because check byte 0 is what marks a
// slot as free.
uint8_t* pageOf(StyleTable* t, unsigned page, bool make) {
  if (page >= kStylePages) return nullptr;
  if (!t->pages[page] && make) {
    auto* p = static_cast<uint8_t*>(MemAlloc(kPageBytes));
    if (!p) return nullptr;
    std::memset(p, 0, kPageBytes);
    t->pages[page] = p;
  }
  return t->pages[page];
}

StyleRecord* slotRecord(uint8_t* page, unsigned slot) {
  return reinterpret_cast<StyleRecord*>(page + kStyleSlots + slot * kStyleRecordBytes);
}

// The record and its check byte must change together, or StyleFindOrAdd would miss the record.
// Storing the fresh check value also drops a used mark the slot had.
void put(StyleTable* t, uint8_t* page, unsigned slot, const StyleRecord& r) {
  (void)t;
  *slotRecord(page, slot) = r;
  page[slot] = StyleCheckValue(r);
}

int replayStyle(void* data, uint16_t size) {
  StyleUndo u;
  if (size < offsetof(StyleUndo, old)) return 0;
  // An added style's entry is shorter than the struct, so the copy stops at whichever of the two
  // sizes is smaller.
  std::memcpy(&u, data, size < sizeof u ? size : sizeof u);
  uint8_t* page = u.table ? pageOf(u.table, u.id >> 8, false) : nullptr;
  if (!page) return 0;
  if (u.sub == kStyleSubAdded) {
    // Clearing the check byte is enough to free the slot: a computed check value is at least 1, so
    // the search cannot match the record bytes left behind.
    page[u.id & 0xFF] = 0;
  } else if (size >= sizeof u) {
    put(u.table, page, u.id & 0xFF, u.old);
  }
  return 0;
}

// The local struct must keep the same layout as the one StyleTableRelease journals. Replaying it
// gives the file its former table again.
int replayTable(void* data, uint16_t size) {
  struct {
    int16_t file;
    StyleTable* old;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  FileSetFormatTable(u.file, u.old);
  return 0;
}

const StyleRecord* sheetStyle(int sheet, unsigned id) { return StyleRecordById(SheetFormatTable(sheet), id); }
// The initialiser is run for its side effect: the comma expression installs the hook during static
// initialisation, and the flag's value does not matter.
[[maybe_unused]] const bool g_registered = (attrs::g_sheetStyleHook = sheetStyle, true);

void registerReplays() {
  static bool done = false;
  if (done) return;
  done = true;
  UndoTypeHandlerSet(kUndoStyleRecord, replayStyle);
  UndoTypeHandlerSet(kUndoStyleTable, replayTable);
}

}  // namespace

// The low seven bits of the byte sum, moved away from 0 because 0 means a free slot. Bytes 9 and 4
// give 13; the all-zero record gives 127; a sum of 128 gives 1 if the low half of b[1] is set,
// else 127. The top bit is left for the used mark.
uint8_t StyleCheckValue(const StyleRecord& r) {
  unsigned sum = 0;
  for (uint8_t b : r.b) sum += b;
  uint8_t v = uint8_t(sum & 0x7F);
  if (v == 0) v = (r.b[1] & 0x0F) ? 1 : 127;
  return v;
}

StyleTable* StyleTableCreate() {
  registerReplays();
  auto* t = static_cast<StyleTable*>(BlockNew(sizeof(StyleTable)));
  if (!t) return nullptr;
  std::memset(t, 0, sizeof *t);
  t->pageCount = kStylePages;
  t->reserved = kStyleReserved;
  t->slotsPerPage = kStyleSlots;
  t->recordSize = kStyleRecordBytes;
  uint8_t* page = pageOf(t, 0, true);
  if (!page) {
    BlockFreeNow(t, sizeof(StyleTable));
    return nullptr;
  }
  // Id 0 and the reserved ids get a zero record with check byte 127, so they count as taken. A
  // search for an all-zero record therefore ends at id 0.
  for (unsigned id = 0; id <= kStyleReserved; ++id) put(t, page, id, kZeroRecord);
  return t;
}

// Frees at once and journals nothing, so it must not be used on a table that an undo entry still
// points to; StyleTableRelease handles that case.
void StyleTableFree(StyleTable* t) {
  if (!t) return;
  for (uint8_t* p : t->pages)
    if (p) MemFree(p, kPageBytes);
  BlockFreeNow(t, sizeof(StyleTable));
}

// The file's previous table pointer is overwritten without being looked at, so the caller has to
// make sure there is none.
int StyleTableAttach(int16_t file) {
  StyleTable* t = StyleTableCreate();
  if (!t) return msg::kOutOfMemory;
  FileSetFormatTable(file, t);
  return 0;
}

int StyleTableRelease(int16_t file) {
  registerReplays();
  auto* t = static_cast<StyleTable*>(FileGetFormatTable(file));
  if (!t) return 0;
  struct {
    int16_t file;
    StyleTable* old;
  } u{file, t};
  // Journalled before the file loses its table, so a failure here leaves the file as it was. The
  // frees below are deferred because replayTable puts this same pointer back.
  if (int e = journal(kUndoStyleTable, &u, sizeof u)) return e;
  FileSetFormatTable(file, nullptr);
  for (uint8_t* p : t->pages)
    if (p)
      if (int e = UndoDeferFree(p, kPageBytes)) return e;
  return BlockFreeDeferred(t, sizeof(StyleTable));
}

int attrs::StylePutUnjournaled(StyleTable* t, unsigned id, const StyleRecord& r) {
  if (!t || (id >> 8) >= kStylePages) return msg::kOutOfMemory;
  uint8_t* page = pageOf(t, id >> 8, true);
  if (!page) return msg::kOutOfMemory;
  put(t, page, id & 0xFF, r);
  return 0;
}

StyleTable* SheetFormatTable(int sheet) {
  int16_t file = FileBySheet(sheet);
  if (file < 0) return nullptr;
  return static_cast<StyleTable*>(FileGetFormatTable(file));
}

StyleTable* attrs::SheetFormatTableMade(int sheet) {
  const int16_t file = FileBySheet(sheet);
  if (file < 0) return nullptr;
  // A file that no style was given yet gets its table with its first one.
  if (!FileGetFormatTable(file) && StyleTableAttach(file) != 0) return nullptr;
  return static_cast<StyleTable*>(FileGetFormatTable(file));
}

// The check byte is not consulted: a free slot on an existing page gives whatever bytes it holds.
// The pointer leads into the page itself, so a later write to that id shows through it.
const StyleRecord* StyleRecordById(const StyleTable* t, unsigned id) {
  if (!t || (id >> 8) >= kStylePages || !t->pages[id >> 8]) return &kZeroRecord;
  return slotRecord(t->pages[id >> 8], id & 0xFF);
}

uint8_t StyleCheckByte(const StyleTable* t, unsigned id) {
  if (!t || (id >> 8) >= kStylePages || !t->pages[id >> 8]) return 0;
  return t->pages[id >> 8][id & 0xFF];
}

// Overwrites the record in place without looking for an equal one, so everything that refers to
// this id changes its look. The old record is journalled first.
int StyleWrite(StyleTable* t, unsigned id, const StyleRecord& r) {
  registerReplays();
  if (!t || (id >> 8) >= kStylePages) return msg::kOutOfMemory;
  uint8_t* page = pageOf(t, id >> 8, true);
  if (!page) return msg::kOutOfMemory;
  StyleUndo u{kStyleSubWrite, t, uint16_t(id), *slotRecord(page, id & 0xFF)};
  if (int e = journal(kUndoStyleRecord, &u, sizeof u)) return e;
  put(t, page, id & 0xFF, r);
  return 0;
}

// Searches the existing pages for an equal record, then for a free slot, and makes a new page
// last. On failure *id keeps its value.
int StyleFindOrAdd(StyleTable* t, const StyleRecord& r, uint16_t* id) {
  registerReplays();
  if (!t) return msg::kOutOfMemory;
  const uint8_t check = StyleCheckValue(r);
  for (unsigned p = 0; p < kStylePages; ++p) {
    uint8_t* page = t->pages[p];
    if (!page) continue;
    // Slot 0 is compared, then the search jumps to kStyleFirstOrdinary. This holds on each page,
    // so a reserved slot's record is not handed out even if it is equal.
    for (unsigned s = 0; s < kStyleSlots; s = s == 0 ? kStyleFirstOrdinary : s + 1)
      if ((page[s] & 0x7F) == check && std::memcmp(slotRecord(page, s), &r, sizeof r) == 0) {
        *id = uint16_t(p << 8 | s);
        return 0;
      }
  }
  // The value kStylePages stands for no page found yet; it ends the first search and starts the
  // second.
  unsigned page = kStylePages, slot = 0;
  for (unsigned p = 0; p < kStylePages && page == kStylePages; ++p) {
    if (!t->pages[p]) continue;
    for (unsigned s = kStyleFirstOrdinary; s < kStyleSlots; ++s)
      if (t->pages[p][s] == 0) {
        page = p;
        slot = s;
        break;
      }
  }
  if (page == kStylePages) {
    for (unsigned p = 0; p < kStylePages; ++p)
      if (!t->pages[p]) {
        page = p;
        // Slot 0 of a later page is filled as the page is made, since the free-slot search above
        // starts at kStyleFirstOrdinary. Page 1 thus begins with id 0x100.
        slot = 0;
        break;
      }
    if (page == kStylePages) return kMsgStylesFull;
    if (!pageOf(t, page, true)) return msg::kOutOfMemory;
  }
  StyleUndo u{kStyleSubAdded, t, uint16_t(page << 8 | slot), {}};
  if (int e = journal(kUndoStyleRecord, &u, uint16_t(offsetof(StyleUndo, old)))) return e;
  put(t, t->pages[page], slot, r);
  *id = uint16_t(page << 8 | slot);
  return 0;
}

// Cells may share the old record, so it is left alone and the changed copy gets an id of its own.
// A byte 0x32 with keep 0xF0 and set 0x05 becomes 0x35.
int StyleChangeApply(StyleTable* t, uint16_t* id, const StyleRecord& keep, const StyleRecord& set) {
  StyleRecord r = *StyleRecordById(t, *id);
  for (int i = 0; i < kStyleRecordBytes; ++i) r.b[i] = uint8_t((r.b[i] & keep.b[i]) | set.b[i]);
  return StyleFindOrAdd(t, r, id);
}

int StyleCopyToTable(const StyleTable* from, unsigned id, StyleTable* to, uint16_t* out) {
  return StyleFindOrAdd(to, *StyleRecordById(from, id), out);
}

void StyleMarksClear(StyleTable* t) {
  if (!t) return;
  for (uint8_t* p : t->pages)
    if (p)
      for (unsigned s = 0; s < kStyleSlots; ++s) p[s] &= uint8_t(~kStyleUsedMark);
}

void StyleMarkUsed(StyleTable* t, unsigned id) {
  if (!t || (id >> 8) >= kStylePages || !t->pages[id >> 8]) return;
  uint8_t& c = t->pages[id >> 8][id & 0xFF];
  // A free slot must stay 0; with the mark in it, it would look taken.
  if (c) c |= kStyleUsedMark;
}

namespace {
struct Sweep {
  StyleTable* table;
};
// The run's first row stands for all of its rows, so the remaining ones are not visited.
int markRun(int sheet, void* arg, uint16_t first, uint16_t) {
  auto* s = static_cast<Sweep*>(arg);
  uint32_t w[kAttrColumns];
  AttrRowWords(CellAttrRowSelect(sheet, first), 0, kAttrColumns, w);
  for (uint32_t word : w) StyleMarkUsed(s->table, (word & kAttrStyleField) >> kAttrStyleShift);
  return 0;
}
}  // namespace

void SheetStylesMarkUsed(StyleTable* t, int firstSheet, int lastSheet) {
  Sweep s{t};
  for (int sheet = firstSheet; sheet <= lastSheet && sheet < kAttrSheets; ++sheet) {
    if (sheet < 0) continue;
    // The sheet's default word is not part of the row runs, so its style has to be marked
    // separately.
    StyleMarkUsed(t, (SheetDefaultAttrGet(sheet) & kAttrStyleField) >> kAttrStyleShift);
    SheetRowRunsEnum(sheet, markRun, &s);
  }
}

void CellStyleRecordGet(int sheet, unsigned row, unsigned column, StyleRecord* out) {
  if (sheet < 0 || sheet >= kAttrSheets) {
    *out = kZeroRecord;
    return;
  }
  unsigned id = 0;
  if (row < kAttrRows) id = (CellAttrWordResolved(MakeCellAddr(column, unsigned(sheet), row)) & kAttrStyleField) >> kAttrStyleShift;
  *out = *StyleRecordById(SheetFormatTable(sheet), id);
}

// Fills count + 2 pointers: out[i + 1] belongs to column + i, and the first and last entries stay
// on the zero record. Columns past the sheet's edge or with style id 0 keep it too.
int AttrRowStylePointers(CellAddr a, unsigned count, const StyleRecord** out) {
  const unsigned sheet = CellAddrSheet(a), row = CellAddrRow(a), column = CellAddrColumn(a);
  out[0] = &kZeroRecord;
  for (unsigned i = 0; i < count; ++i) out[i + 1] = &kZeroRecord;
  out[count + 1] = &kZeroRecord;
  if (row >= unsigned(kAttrRows) || sheet >= unsigned(kAttrSheets)) return kStylePointersNoRuns;
  // The row has to be selected before the loop, because AttrRowWordAt is given just a column.
  const AttrRow* r = CellAttrRowSelect(int(sheet), row);
  if (r == nullptr || r->length == 0) return kStylePointersNoRuns;
  const StyleTable* table = SheetFormatTable(int(sheet));
  bool styled = false;
  for (unsigned i = 0; i < count && column + i < unsigned(kAttrColumns); ++i) {
    const unsigned id = (AttrRowWordAt(column + i) & kAttrStyleField) >> kAttrStyleShift;
    if (id == 0) continue;
    styled = true;
    out[i + 1] = StyleRecordById(table, id);
  }
  return styled ? 0 : kStylePointersNoStyle;
}

uint8_t StyleLabelPrefix(unsigned sheet, uint32_t word) {
  const StyleRecord* r = StyleRecordById(SheetFormatTable(int(sheet)), (word & kAttrStyleField) >> kAttrStyleShift);
  switch ((r->b[5] >> 2) & 7) {
    case 1: return '\'';
    case 2: return '"';
    case 3: return '^';
    default: return SheetLabelPrefixGet(int(sheet));
  }
}

uint8_t SheetDefaultCurrencyGet(int sheet) {
  const uint32_t d = SheetDefaultAttrGet(sheet);
  return StyleRecordById(SheetFormatTable(sheet), (d & kAttrStyleField) >> kAttrStyleShift)->b[12];
}

// Either output may be null. The currency is 0 unless the effective format code lies in 0x20 to
// 0x2F.
void CellNumFormatEffective(CellAddr a, uint32_t* word, uint8_t* currency) {
  uint32_t raw;
  CellAttrWordsRead(a, 1, &raw);
  uint32_t w;
  CellAttrWordsEffective(a, 1, &w);
  if (word) *word = w;
  if (!currency) return;
  *currency = 0;
  if ((w & kAttrFormatMask) < 0x20 || (w & kAttrFormatMask) > 0x2F) return;
  const int sheet = int(CellAddrSheet(a));
  // The currency index comes from the style of whichever word gave the format.
  uint32_t source = raw;
  const unsigned style = (raw & kAttrStyleField) >> kAttrStyleShift;
  // Ids 1 to 16 are named styles, whose own word supplies the format. If that word holds the sheet
  // default code, the currency comes from the sheet's default style.
  if (style >= 1 && style <= 16) source = NamedStyleWordGet(sheet, style);
  if ((source & kAttrFormatMask) == kAttrSheetDefaultCode) {
    *currency = SheetDefaultCurrencyGet(sheet);
    return;
  }
  *currency = StyleRecordById(SheetFormatTable(sheet), (raw & kAttrStyleField) >> kAttrStyleShift)->b[12];
}
