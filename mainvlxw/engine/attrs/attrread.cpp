// The read side of the cell attribute store: the layout, the sentinels and
// every lookup that painters, formatters, commands and the file writer use.
#include <cstring>

#include "attrs_internal.h"
#include "settings.h"
#include "slots.h"
#include "undo.h"

namespace attrs {

// Holds the one store and answers lookups by stepping from the sheet table to a record, from the
// record to a group slot, from the group to a row, and along the row's runs to a word. An empty
// place at a level points to a shared default object, so "nothing set here" is tested by comparing
// addresses. The select calls leave their record, group and row in g_attrs, and later reads such
// as AttrRowWordAt depend on that selection, so a lookup in between changes their answer.
Store g_attrs;
SheetStyleFn g_sheetStyleHook = nullptr;
// While this is null, or when it answers false, NamedStyleWordGet uses the store's own table.
NamedWordFn g_namedWordHook = nullptr;
SheetFontFn g_sheetFontHook = nullptr;

namespace {
// A "shares group n" slot: the high bits all set, which no heap block has.
constexpr uintptr_t kGroupRefTag = ~uintptr_t(0xFFFF);
}  // namespace

bool IsGroupReference(const AttrGroup* g0) {
  return (reinterpret_cast<uintptr_t>(g0) & kGroupRefTag) == kGroupRefTag;
}
unsigned GroupReferenceNumber(const AttrGroup* g0) { return unsigned(reinterpret_cast<uintptr_t>(g0) & 0xFFFF); }

void* BlockNew(uint16_t n) {
  auto* raw = static_cast<uint8_t*>(MemAlloc(uint16_t(n + 8)));
  if (!raw) return nullptr;
  // The shift is 1 to 8, so there is room for the byte before the block even when the pool's
  // address is already aligned: an address ending in 5 moves by 3, one ending in 0 or 8 moves by
  // 8.
  const unsigned shift = 8 - unsigned(reinterpret_cast<uintptr_t>(raw) & 7);
  uint8_t* p = raw + shift;
  p[-1] = uint8_t(shift);
  return p;
}
// n must be the size given to BlockNew, because the pool gets back the same n + 8 bytes.
void BlockFreeNow(void* p, uint16_t n) {
  auto* b = static_cast<uint8_t*>(p);
  MemFree(b - b[-1], uint16_t(n + 8));
}
int BlockFreeDeferred(void* p, uint16_t n) {
  auto* b = static_cast<uint8_t*>(p);
  return UndoDeferFree(b - b[-1], uint16_t(n + 8));
}

void DefaultsBuild() {
  g_attrs.defaultRow->next = nullptr;
  g_attrs.defaultRow->height = 0xFFFF;
  g_attrs.defaultRow->second = 0xFFFF;
  g_attrs.defaultRow->flags = kAttrRowAutoHeight;
  g_attrs.defaultRow->spare = 0;
  g_attrs.defaultRow->refs = 0x20000000u + 1;
  // With no runs, AttrRunNext ends at once and each column of this row reads kAttrUnformatted.
  g_attrs.defaultRow->length = 0;
  for (auto& r : g_attrs.defaultGroup.rows) r = g_attrs.defaultRow;
  g_attrs.defaultGroup.refs = 0x7FFF;
  SheetAttrRecord& d = g_attrs.defaultRecord;
  std::memset(&d, 0, sizeof d);
  int i = ConfigKeyIndex("AUTO_FORMAT");
  // A missing key or a value other than 1 gives the general format.
  d.defaultWord = (i >= 0 && ConfigInt(i) == 1) ? kAttrDefaultAuto : kAttrDefaultGeneral;
  d.prefix = '\'';
  for (auto& p : d.groups) p = &g_attrs.defaultGroup;
  const uint16_t metrics[8] = {kDefaultMetricText, kDefaultMetricColourB, 0, 0, kDefaultMetricFont, 0, g_attrs.defaultHeight, g_attrs.defaultSecond};
  std::memcpy(d.metrics, metrics, sizeof metrics);
  for (auto& s : g_attrs.sheets) s = &d;
  for (auto& b : g_attrs.displays) b = nullptr;
  // An empty bucket points to itself, so a chain walk ends at the head, not at null.
  for (auto& b : g_attrs.buckets) b = BucketHead(&b);
  g_attrs.current = &d;
  g_attrs.currentGroup = &g_attrs.defaultGroup;
  g_attrs.currentRow = g_attrs.defaultRow;
  g_attrs.ready = true;
}

AttrRow* BucketHead(AttrRow** slot) {
  // The chain ends at the bucket head itself: the head slot stands where a
  // row's first field would be.
  return reinterpret_cast<AttrRow*>(slot);
}

// Builds the defaults on first use; unlike AttrStoreInit it does not register the undo replays.
void EnsureReady() {
  if (!g_attrs.ready) DefaultsBuild();
}

AttrGroup* ResolveIn(SheetAttrRecord* rec, unsigned group) {
  AttrGroup* p = rec->groups[group];
  if (!IsGroupReference(p)) return p;
  unsigned n = GroupReferenceNumber(p);
  // A reference handed over by a file must name another, real group.
  if (n >= kAttrGroups || n == group || IsGroupReference(rec->groups[n])) return nullptr;
  AttrGroup* target = rec->groups[n];
  // The resolved pointer replaces the reference, so the next lookup is direct. If slot 5 refers to
  // group 2, slot 5 now holds group 2's pointer and counts as one more holder; recordFree later
  // takes that count back. The default group is not counted.
  rec->groups[group] = target;
  if (target != &g_attrs.defaultGroup) ++target->refs;
  return target;
}

uint32_t WordInRow(const AttrRow* row, unsigned column) {
  unsigned i = 0, count;
  uint32_t word;
  // The column is made relative to each run in turn: with runs of 3 and 5, column 4 passes the
  // first run, becomes 1 and falls in the second.
  while (AttrRunNext(row, &i, &count, &word)) {
    if (column < count) return word;
    column -= count;
  }
  return kAttrUnformatted;
}

}  // namespace attrs

using namespace attrs;

int AttrStoreInit() {
  if (!g_attrs.ready) DefaultsBuild();
  ReplaysRegister();
  return 0;
}

SheetAttrRecord* AttrDefaultRecord() {
  EnsureReady();
  return &g_attrs.defaultRecord;
}
AttrGroup* AttrDefaultGroup() {
  EnsureReady();
  return &g_attrs.defaultGroup;
}
AttrRow* AttrDefaultRow() {
  EnsureReady();
  return g_attrs.defaultRow;
}
// Builds the value that IsGroupReference recognises. It is a tagged number, not an address, and
// must go through ResolveIn before use.
AttrGroup* AttrGroupReference(unsigned n) {
  return reinterpret_cast<AttrGroup*>(~uintptr_t(0xFFFF) | uintptr_t(n & 0xFFFF));
}

// A sheet number out of range gets the default record, so callers can read the result without a
// null test.
SheetAttrRecord* SheetAttrRecordGet(int sheet) {
  EnsureReady();
  if (sheet < 0 || sheet >= kAttrSheets) return &g_attrs.defaultRecord;
  return g_attrs.sheets[sheet];
}

SheetAttrRecord* SheetAttrSelect(int sheet) {
  g_attrs.current = SheetAttrRecordGet(sheet);
  g_attrs.currentSheet = sheet;
  return g_attrs.current;
}

AttrGroup* AttrGroupResolve(unsigned group) {
  EnsureReady();
  if (group >= kAttrGroups) return &g_attrs.defaultGroup;
  AttrGroup* p = ResolveIn(g_attrs.current, group);
  // A bad reference returns null to the caller, while the selection falls back to the default
  // group.
  g_attrs.currentGroup = p ? p : &g_attrs.defaultGroup;
  return p;
}

// Works on the sheet selected last, so SheetAttrSelect has to come first. The result is not null:
// a row out of range, a bad group reference or an empty slot selects the default row.
AttrRow* AttrRowSelect(unsigned row) {
  EnsureReady();
  if (row >= kAttrRows) {
    g_attrs.currentRow = g_attrs.defaultRow;
    return g_attrs.currentRow;
  }
  AttrGroup* grp = AttrGroupResolve(row / kAttrGroupRows);
  AttrRow* r = grp ? grp->rows[row % kAttrGroupRows] : nullptr;
  g_attrs.currentRow = r ? r : g_attrs.defaultRow;
  return g_attrs.currentRow;
}
AttrRow* CellAttrRowSelect(int sheet, unsigned row) {
  SheetAttrSelect(sheet);
  return AttrRowSelect(row);
}
AttrRow* AttrRowGet(unsigned row) { return AttrRowSelect(row); }

// Turns the default row into null for callers that ask whether the row has attributes of its own;
// the selection moves all the same.
AttrRow* SheetAttrRowAt(int sheet, unsigned row) {
  AttrRow* r = CellAttrRowSelect(sheet, row);
  return r == g_attrs.defaultRow ? nullptr : r;
}

uint32_t AttrRowWordAt(unsigned column) {
  EnsureReady();
  return WordInRow(g_attrs.currentRow, column);
}

// Fills exactly count words. With a run of 3 words A and a run of 5 words B, start 2 and count 4
// give A, B, B, B; start 6 gives B, B and two unformatted words.
void AttrRowWords(const AttrRow* row, unsigned start, unsigned count, uint32_t* out) {
  unsigned column = 0, i = 0, n = 0, len;
  uint32_t word;
  while (n < count && AttrRunNext(row, &i, &len, &word)) {
    for (unsigned k = 0; k < len && n < count; ++k, ++column)
      if (column >= start) out[n++] = word;
  }
  while (n < count) out[n++] = kAttrUnformatted;
}

void AttrRowExpand(unsigned start, unsigned count, uint32_t* out) {
  EnsureReady();
  AttrRowWords(g_attrs.currentRow, start, count, out);
  // The row's header goes to the scratch copy, so the expanded words and the scratch header
  // describe the same row.
  g_attrs.scratch = {g_attrs.currentRow->height, g_attrs.currentRow->second, g_attrs.currentRow->flags, g_attrs.currentRow->spare};
}

void CellAttrWordsRead(CellAddr a, int count, uint32_t* out) {
  if (count <= 0) return;
  CellAttrRowSelect(int(CellAddrSheet(a)), CellAddrRow(a));
  unsigned column = CellAddrColumn(a);
  unsigned n = unsigned(count);
  // Columns beyond the sheet's edge read unformatted. Starting 2 columns before the edge with a
  // count of 5, entries 2 to 4 are filled here and n drops to 2.
  if (column + n > kAttrColumns) {
    for (unsigned i = kAttrColumns - column; i < n; ++i) out[i] = kAttrUnformatted;
    n = kAttrColumns - column;
  }
  AttrRowWords(g_attrs.currentRow, column, n, out);
}


uint32_t NamedStyleWordGet(int sheet, unsigned n) {
  if (n < 1 || n > 16) return 0;
  uint32_t w;
  if (g_namedWordHook && g_namedWordHook(sheet, n, &w)) return w;
  return g_attrs.namedStyles[n - 1];
}
// The named style's word replaces the whole cell word; CellAttrWordResolved merges the two
// instead.
CellAttrWord NamedStyleResolve(CellAttrWord word, int sheet) {
  const unsigned style = (word & kAttrStyleField) >> kAttrStyleShift;
  return style >= 1 && style <= 16 ? NamedStyleWordGet(sheet, style) : word;
}
void NamedStyleWordSet(unsigned n, uint32_t word) {
  if (n >= 1 && n <= 16) g_attrs.namedStyles[n - 1] = word;
}

namespace {
unsigned styleFieldOf(uint32_t w) { return (w & kAttrStyleField) >> kAttrStyleShift; }

uint32_t effectiveWord(int sheet, uint32_t w) {
  // The named style comes first, because its word may itself carry the sheet default code tested
  // next.
  w = NamedStyleResolve(w, sheet);
  if ((w & kAttrFormatMask) == kAttrSheetDefaultCode) {
    uint32_t d = SheetAttrRecordGet(sheet)->defaultWord;
    // The format is replaced, but the sheet's modifiers are added to those the cell already has.
    w = (w & ~kAttrFormatMask) | (d & kAttrFormatMask) | (d & kAttrModifiers);
  }
  return w;
}
}  // namespace

void CellAttrWordsEffective(CellAddr a, int count, uint32_t* out) {
  if (count <= 0) return;
  CellAttrWordsRead(a, count, out);
  int sheet = int(CellAddrSheet(a));
  for (int i = 0; i < count; ++i) out[i] = effectiveWord(sheet, out[i]);
}

uint32_t CellAttrWordResolved(CellAddr a) {
  uint32_t w;
  CellAttrWordsRead(a, 1, &w);
  unsigned style = styleFieldOf(w);
  if (style >= 1 && style <= 16) {
    uint32_t named = NamedStyleWordGet(int(CellAddrSheet(a)), style);
    const uint32_t own = 0x7FFFC000u;   // bits 14-30 stay the cell's
    // Bits 0-13 and 31 come from the named word: named 0x80000021 and cell 0x00014003 merge to
    // 0x80014021.
    w = (named & ~own) | (w & own);
  }
  return w;
}

uint32_t SheetDefaultAttrGet(int sheet) { return SheetAttrRecordGet(sheet)->defaultWord; }
uint8_t SheetLabelPrefixGet(int sheet) { return SheetAttrRecordGet(sheet)->prefix; }

// Hands out the record's own text, not a copy; out may be null when just the answer 1 or 0 is
// wanted.
int SheetZeroTextGet(int sheet, const char** out) {
  const char* t = SheetAttrRecordGet(sheet)->zeroText;
  if (out) *out = t;
  return t ? 1 : 0;
}

uint16_t AttrBlockCheckProtected(CellAddr first, CellAddr last) {
  unsigned s0 = CellAddrSheet(first), s1 = CellAddrSheet(last);
  unsigned r0 = CellAddrRow(first), r1 = CellAddrRow(last);
  unsigned c0 = CellAddrColumn(first), c1 = CellAddrColumn(last);
  if (r1 >= kAttrRows) r1 = kAttrRows - 1;
  for (unsigned s = s0; s <= s1; ++s) {
    // A cell counts as protected when both its sheet's default word and its own word have the bit,
    // so a sheet without it needs no row reads.
    if (!(SheetAttrRecordGet(int(s))->defaultWord & kAttrProtected)) continue;
    for (unsigned r = r0; r <= r1; ++r) {
      CellAttrRowSelect(int(s), r);
      uint32_t w[kAttrColumns];
      AttrRowWords(g_attrs.currentRow, 0, kAttrColumns, w);
      for (unsigned c = c0; c <= c1 && c < kAttrColumns; ++c)
        if (w[c] & kAttrProtected) return kMsgCellProtected;
    }
  }
  return 0;
}

// Calls fn once for a run of adjacent rows that point to the same row object, leaving out default
// rows. A nonzero answer from fn ends the walk and is returned.
int SheetRowRunsEnum(int sheet, AttrRunFn fn, void* arg) {
  SheetAttrRecord* rec = SheetAttrSelect(sheet);
  unsigned row = 0;
  while (row < kAttrRows) {
    AttrGroup* grp = ResolveIn(rec, row / kAttrGroupRows);
    if (!grp || grp == &g_attrs.defaultGroup) {
      row = (row / kAttrGroupRows + 1) * kAttrGroupRows;
      continue;
    }
    AttrRow* r = grp->rows[row % kAttrGroupRows];
    if (r == g_attrs.defaultRow) {
      ++row;
      continue;
    }
    unsigned last = row;
    // A run may cross into the next group, so the group is resolved again for each following row.
    while (last + 1 < kAttrRows) {
      AttrGroup* ng = ResolveIn(rec, (last + 1) / kAttrGroupRows);
      if (!ng || ng == &g_attrs.defaultGroup || ng->rows[(last + 1) % kAttrGroupRows] != r) break;
      ++last;
    }
    if (int e = fn(sheet, arg, uint16_t(row), uint16_t(last))) return e;
    // The callback may have changed the selection or given the sheet another record, so both are
    // taken afresh.
    rec = SheetAttrSelect(sheet);
    row = last + 1;
  }
  return 0;
}

int AttrLastSheet() {
  EnsureReady();
  for (int s = kAttrSheets - 1; s >= 0; --s)
    if (g_attrs.sheets[s] != &g_attrs.defaultRecord) return s;
  return -1;
}

int AttrLastRow(int firstSheet, int lastSheet) {
  int best = -1;
  for (int s = firstSheet; s <= lastSheet && s < kAttrSheets; ++s) {
    SheetAttrRecord* rec = SheetAttrRecordGet(s);
    if (rec == &g_attrs.defaultRecord) continue;
    // A group is looked at while its last row lies beyond best; once best is the last row of group
    // 3, groups 3 and below cannot improve it.
    for (int grp = kAttrGroups - 1; grp >= 0 && (grp + 1) * kAttrGroupRows - 1 > best; --grp) {
      AttrGroup* p = ResolveIn(rec, unsigned(grp));
      if (!p || p == &g_attrs.defaultGroup) continue;
      bool found = false;
      for (int i = kAttrGroupRows - 1; i >= 0 && !found; --i)
        if (p->rows[i] != g_attrs.defaultRow) {
          int row = grp * kAttrGroupRows + i;
          if (row > best) best = row;
          found = true;
        }
      if (found) break;
    }
  }
  return best;
}

namespace {
int lastColumnOfRun(int sheet, void* arg, uint16_t first, uint16_t) {
  const AttrRow* r = CellAttrRowSelect(sheet, first);
  int sum = 0;
  unsigned i = 0, len;
  uint32_t word;
  while (AttrRunNext(r, &i, &len, &word)) sum += int(len);
  int* best = static_cast<int*>(arg);
  // The rows of a run share their runs, so measuring the first is enough: lengths 3 and 5 sum to
  // 8, making 7 the last column.
  if (sum - 1 > *best) *best = sum - 1;
  return 0;
}
}  // namespace

int AttrLastColumn(int firstSheet, int lastSheet) {
  int best = -1;
  for (int s = firstSheet; s <= lastSheet && s < kAttrSheets; ++s)
    if (SheetAttrRecordGet(s) != &g_attrs.defaultRecord) SheetRowRunsEnum(s, lastColumnOfRun, &best);
  return best;
}
