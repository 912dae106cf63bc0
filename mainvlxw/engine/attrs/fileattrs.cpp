// The attribute records of worksheet files: the format-data sub-records of
// record 27 and the attribute rows of record 19 become store changes; what
// this layer does not know stays with the file and goes back unchanged.
//
// Nothing in a record is trusted: every sheet, row, group, count and
// length is checked against the record and the store's limits first, and
// a record that does not fit stops the read.
#include <cstring>

#include "attrs_internal.h"
#include "chartnamed.h"
#include "currency.h"
#include "msgnum.h"
#include "openfile.h"
#include "settings.h"
#include "slots.h"
#include "undo.h"
#include "wksformat.h"
#include "wkssave.h"

using namespace attrs;

namespace {

// Carries what earlier records said about the file into the reading of later ones, so record order
// matters. FormatRecordFlagsClear resets it; otherwise one file's flags would colour the next.
uint16_t g_fileFlags = 0;

constexpr uint16_t kFlagNoStyles = 0x01;
constexpr uint16_t kFlagStylesPresent = 0x04;
constexpr uint16_t kFlagSecondDirect = 0x08;
constexpr uint32_t kNoStyleBits = 0x800007FFu;   // bits 0-10 and 31
constexpr unsigned kStylePageHeader = 12, kOlderPageHeader = 10;
constexpr uint16_t kReadModeOpen = 0, kReadModeCombine = 1;
constexpr int kUndoOffAnswer = 9491;
constexpr unsigned kZeroTextRoom = 512;
constexpr unsigned kStylePageBuffer = 2034;

// Puts the value together from single bytes, low byte first, so it needs no alignment: 34 12 reads
// as 0x1234.
uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t dword(const uint8_t* p) { return uint32_t(word(p)) | (uint32_t(word(p + 2)) << 16); }
void putWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Holds until a style page has been read, and also after any sub-record of kind 0 to 3. Attribute
// rows read in that state lose their style bits.
bool noStyleData() { return (g_fileFlags & kFlagNoStyles) || !(g_fileFlags & kFlagStylesPresent); }

// Bits 4-6 of the format code choose the kind and the low four bits do not matter: 0x22 is a
// currency, 0x32 is not.
bool isCurrency(uint32_t w) { return (w & 0x70) == 0x20; }

// Attaches a table to the file on first need. Null for a negative file number or when there is
// still no table after the attempt, so callers that write to it have to check.
StyleTable* tableOf(int16_t file) {
  if (file < 0) return nullptr;
  if (!FileGetFormatTable(file)) StyleTableAttach(file);
  return static_cast<StyleTable*>(FileGetFormatTable(file));
}

}  // namespace

// A currency word without a currency index in its style gets the default
// index.
int attrs::CurrencyWordFix(uint32_t* w, StyleTable* t) {
  if (!isCurrency(*w) || !t) return 0;
  uint16_t id = uint16_t((*w & kAttrStyleField) >> kAttrStyleShift);
  if (StyleRecordById(t, id)->b[12]) return 0;
  StyleRecord keep, set{};
  // The keep mask retains all of the style except byte 12, and `set` supplies that byte. The
  // cell's other style settings survive the change.
  std::memset(keep.b, 0xFF, sizeof keep.b);
  keep.b[12] = 0;
  set.b[12] = uint8_t(CurrencyDefaultIndex());
  // The id is passed by address because the changed style may be another one, and the word is then
  // pointed at it. If the id comes back as 0, bits 11 to 30 of the word are cleared.
  if (int e = StyleChangeApply(t, &id, keep, set)) return e;
  *w = id ? (*w & ~kAttrStyleField) | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet : (*w & ~0x7FFFF800u);
  return 0;
}

namespace {

int currencyFix(uint32_t* w, StyleTable* t) { return CurrencyWordFix(w, t); }

// Stores the words together with whatever header the scratch holds. Callers therefore select and
// expand the row first, and change the scratch afterwards if they want another header.
int rowPut(int sheet, unsigned row, const uint32_t* w) {
  AttrRow* r = AttrRowFindOrCreate(w, kAttrColumns, 0);
  if (!r) return msg::kOutOfMemory;
  return AttrRowReplace(sheet, row, r);
}

bool groupIsReference(int sheet, unsigned row) {
  return IsGroupReference(SheetAttrRecordGet(sheet)->groups[row / kAttrGroupRows]);
}

int readRowHeaders(const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  // Four bytes of head, then entries of eight: a length of 20 holds two rows, and 22 is refused.
  if (n < 4 || (n - 4) % 8 != 0) return kMsgFormatRecordBad;
  const unsigned rel = d[2];
  if (rel >= c.sheetCount || c.firstSheet + rel >= kAttrSheets) return kMsgFormatRecordBad;
  const int sheet = int(c.firstSheet + rel);
  // All row numbers are checked before the first row is stored, so a record with a bad one changes
  // nothing.
  for (unsigned at = 4; at + 8 <= n; at += 8) {
    const unsigned row = word(d + at);
    if (row >= kAttrRows) return kMsgFormatRecordBad;
  }
  for (unsigned at = 4; at + 8 <= n; at += 8) {
    const unsigned row = word(d + at);
    if (groupIsReference(sheet, row)) continue;   // the shared group carries it
    const uint16_t h = word(d + at + 2), s = word(d + at + 4);
    // The file counts in 32nds, so 480 becomes 15. 0xFFFF is passed on as it is and not divided.
    const uint16_t height = h == 0xFFFF ? 0xFFFF : uint16_t(h / 32);
    uint16_t second = 0xFFFF;
    // Without the direct flag the file holds the distance from the height: a height of 15 and a
    // stored 96 give 15 - 3 = 12. With the flag, 96 gives 3.
    if (s != 0xFFFF) second = (g_fileFlags & kFlagSecondDirect) ? uint16_t(s / 32) : uint16_t(height - s / 32);
    CellAttrRowSelect(sheet, row);
    uint32_t w[kAttrColumns];
    AttrRowExpand(0, kAttrColumns, w);
    // Set after the expansion and before rowPut, so the row keeps its words and gets the header
    // from the file.
    AttrScratch() = {height, second, d[at + 6], d[at + 7]};
    if (int e = rowPut(sheet, row, w)) return e;
  }
  return 0;
}

int readDefaultLook(const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  if (n < 14) return kMsgFormatRecordBad;
  const unsigned rel = word(d + 2);
  if (rel >= c.sheetCount || c.firstSheet + rel >= kAttrSheets) return kMsgFormatRecordBad;
  const int sheet = int(c.firstSheet + rel);
  tableOf(c.file);
  // One entry for each of the five words from byte 4 on, in file order; this is why the record
  // needs 14 bytes. The order has to stay in step with the file's.
  static const unsigned kinds[5] = {33, 0, 4, 8, 16};
  for (int i = 0; i < 5; ++i) {
    const uint16_t v = word(d + 4 + 2 * i);
    if (int e = SheetDefaultLookChange(sheet, kinds[i], v)) return e;
  }
  return 0;
}

int readStylePage(const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  // The older layout applies when bit 7 is set and the lower seven bits are below 7: 0x86 is
  // older, 0x87 and 0x06 are not. Its header is two bytes shorter, which moves the size and page
  // fields.
  const bool older = (c.versionByte & 0x80) && (c.versionByte & 0x7F) < 7;
  const unsigned header = older ? kOlderPageHeader : kStylePageHeader;
  if (n < header) return kMsgFormatRecordBad;
  const uint16_t size = word(d + (older ? 6 : 8));
  const uint16_t page = word(d + (older ? 8 : 10));
  // Entries are one slot byte plus a style record. A differing record size is refused, since the
  // copy below takes exactly kStyleRecordBytes.
  if (size != kStyleRecordBytes || page >= kStylePages || (n - header) % (1 + size) != 0)
    return kMsgFormatRecordBad;
  const bool combine = CombineActive();
  StyleTable* t = combine ? nullptr : tableOf(c.file);
  if (!combine && !t) return msg::kOutOfMemory;
  g_fileFlags |= kFlagStylesPresent;
  for (unsigned at = header; at + 1 + size <= n; at += 1 + size) {
    // Id 0 is every unstyled cell's record: it stays all zero.
    if (page == 0 && d[at] == 0) continue;
    StyleRecord r;
    std::memcpy(r.b, d + at + 1, kStyleRecordBytes);
    // The page is the high byte of the id and the slot the low one: page 1, slot 5 is style 261.
    const unsigned id = unsigned(page) << 8 | d[at];
    if (int e = combine ? CombineStylePage(id, r) : StyleWrite(t, id, r)) return e;
  }
  return 0;
}

int readNamedStyle(const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  // The description starts at byte 24, so 25 bytes is the shortest record, with room for an empty
  // one.
  if (n < 25) return kMsgFormatRecordBad;
  const unsigned number = word(d + 2);
  if (number < 1 || number > kNamedStyles) return kMsgFormatRecordBad;
  uint32_t w = dword(d + 4);
  char name[kNamedStyleName] = {}, description[kNamedStyleDescription] = {};
  // Both texts end at a zero or at the last place but one of their buffer. The buffers start
  // zeroed, so they stay terminated even when the file's text is not.
  for (unsigned i = 0; i < kNamedStyleName - 1 && d[8 + i]; ++i) name[i] = char(d[8 + i]);
  for (unsigned i = 0; i < kNamedStyleDescription - 1 && 24 + i < n && d[24 + i]; ++i)
    description[i] = char(d[24 + i]);
  if (int e = currencyFix(&w, tableOf(c.file))) return e;
  NamedStyleSet(c.file, number, w, name, description);
  return 0;
}

int readSharedGroups(const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  if (n != 7) return 0;
  // Groups first..first+count-1 of the sheet are to follow `source`. The source may not lie in
  // that span, or a group would refer to itself: first 4 and count 3 cover 4 to 6, so a source of
  // 5 is refused.
  const unsigned first = d[3], count = d[4], rel = d[5], source = d[6];
  if (rel >= c.sheetCount || c.firstSheet + rel >= kAttrSheets || count == 0 || first + count > kAttrGroups ||
      source >= kAttrGroups || (source >= first && source < first + count))
    return kMsgFormatRecordBad;
  if (CombineActive()) return CombineSharedStore(rel, first, count, source);
  const int sheet = int(c.firstSheet + rel);
  if (int e = SheetAttrMakeOwn(sheet)) return e;
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  // A source that is itself a reference is refused, which keeps references one step deep and free
  // of circles.
  if (IsGroupReference(rec->groups[source])) return kMsgFormatRecordBad;
  for (unsigned grp = first; grp < first + count; ++grp) {
    AttrGroup* old = rec->groups[grp];
    struct {
      uint16_t sheet, group;
      AttrGroup* old;
    } u{uint16_t(sheet), uint16_t(grp), old};
    int r = UndoSaveBlock(kUndoAttrGroup, &u, sizeof u);
    if (r && r != kUndoOffAnswer) return r;
    // Freed with the journal, so that undo can put it back.
    if (old != &g_attrs.defaultGroup && !IsGroupReference(old) && --old->refs == 0)
      if (int e = BlockFreeDeferred(old, uint16_t(sizeof(AttrGroup)))) return e;
    // The slot stores a coded group number instead of a pointer, so it holds no count on the
    // source group. ResolveIn turns it into the group when needed.
    rec->groups[grp] = AttrGroupReference(source);
  }
  // Cached rows were looked up through the old slots and may no longer belong to these places.
  cachesClearAll();
  return 0;
}

}  // namespace

// Returns the flags after the change, so a call with no bits simply reads them.
uint16_t AttrFileFlagsSet(uint16_t bits, int set) {
  if (set) g_fileFlags |= bits;
  else g_fileFlags = uint16_t(g_fileFlags & ~bits);
  return g_fileFlags;
}

void FormatRecordFlagsClear() { g_fileFlags = 0; }

int FormatRecordRead(uint16_t mode, const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  EnsureReady();
  if (n < 2) return 0;
  const uint16_t kind = word(d);
  // A combine takes the incoming file's style pages, fonts and shared
  // groups into its own lists, and only while one is set up: they would
  // land in the target's own tables and groups.
  if (mode == kReadModeCombine) {
    if (!CombineActive()) return 0;
    if (kind == kSubStylePage) return readStylePage(d, n, c);
    if (kind == kSubSharedGroups) return readSharedGroups(d, n, c);
    if (kind == kSubFont) {
      // The font is parsed completely before it is handed on, so a bad record leaves the combine's
      // list untouched.
      unsigned id = 0;
      FontDescription r;
      if (int e = FontRecordParse(d, n, &id, &r)) return e;
      return CombineFontStore(id, r);
    }
    return 0;
  }
  if (mode != kReadModeOpen) return 0;
  if (kind == kSubFont) return FontRecordRead(d, n, c);
  // Kinds 0 to 3 carry nothing that is stored here; their presence marks the file as one without
  // styles, which noStyleData then reports.
  if (kind <= 3) {
    g_fileFlags |= kFlagNoStyles;
    return 0;
  }
  switch (kind) {
    case kSubRowHeights: return readRowHeaders(d, n, c);
    case kSubDefaultLook: return readDefaultLook(d, n, c);
    case kSubStylePage: return readStylePage(d, n, c);
    case kSubSharedGroups: return readSharedGroups(d, n, c);
    case kSubNamedStyle: return readNamedStyle(d, n, c);
    case kSubSheetName:
    case kSubSheetNameNumber: return FormatDataSheetRecordRead(d, n, c.firstSheet);
    default: break;
  }
  if (kind >= kSubChartMain && kind <= kSubChartPointFormats) return ChartSubRecordRead(d, n);
  // The print layout's sub-kinds past the chart's have no reader of their
  // own: like any record this layer does not know, they stay with the file
  // and are written back as they came.
  return KeptRecordAdd(c.file, d, n);
}

int AttrRowRecordRead(uint16_t n, const FormatReadContext& c, const uint8_t* d) {
  EnsureReady();
  if (n < 4) return kMsgFormatRecordBad;
  // Unlike the sub-records, this one has no kind word in front: sheet offset, kind and row fill
  // the first four bytes.
  const unsigned rel = d[0], kind = d[1], row = word(d + 2);
  if (rel >= c.sheetCount || c.firstSheet + rel >= kAttrSheets || row >= kAttrRows) return kMsgFormatRecordBad;
  // While combining the rows wait for the cells they land on.
  if (CombineActive()) return CombineRowStore(rel, row, d, n);
  const int sheet = int(c.firstSheet + rel);
  StyleTable* t = tableOf(c.file);
  switch (kind) {
    case kAttrRowRuns: {
      if (groupIsReference(sheet, row)) return 0;
      uint32_t w[kAttrColumns];
      CellAttrRowSelect(sheet, row);
      AttrRowExpand(0, kAttrColumns, w);
      // Decodes over the row's present words. For a file without style data the callback first
      // cuts a word down to bits 0-10 and 31, then gives a currency its default index; the other
      // order would cut that index off again.
      const int bad = AttrRowRunsDecode(d, n, w, kAttrColumns, kMsgFormatRecordBad, [&](uint32_t* v) {
        // Files without style data carry no currency index of their own.
        if (!noStyleData()) return 0;
        *v &= kNoStyleBits;
        return currencyFix(v, t);
      });
      if (bad) return bad;
      return rowPut(sheet, row, w);
    }
    case kAttrRowDefault: {
      if (n < 12) return kMsgFormatRecordBad;
      uint32_t v = dword(d + 4);
      if (noStyleData()) v &= kNoStyleBits;
      const int i = ConfigKeyIndex("AUTO_FORMAT");
      const bool automatic = i >= 0 && ConfigInt(i) == 1;
      // The AUTO_FORMAT setting decides between the two general codes, whichever of them the file
      // was saved with. Only the format bits are exchanged, so modifiers and style remain.
      if (automatic && (v & kAttrFormatMask) == kAttrDefaultGeneral) v = (v & ~kAttrFormatMask) | kAttrDefaultAuto;
      if (!automatic && (v & kAttrFormatMask) == kAttrDefaultAuto) v = (v & ~kAttrFormatMask) | kAttrDefaultGeneral;
      if (int e = SheetDefaultAttrChange(sheet, 0xFFFFFFFFu, v)) return e;
      // Asked after the new default word is in place. A currency default that still has no index
      // gets the default one.
      if (isCurrency(v) && t && SheetDefaultCurrencyGet(sheet) == 0)
        if (int e = SheetDefaultLookChange(sheet, 128, unsigned(CurrencyDefaultIndex()))) return e;
      const uint8_t prefix = d[8];
      // Just these three characters are accepted as a label prefix; with any other byte the sheet
      // keeps the one it has.
      if (prefix == '\'' || prefix == '"' || prefix == '^')
        if (int e = SheetSetDefaultLabelPrefix(sheet, prefix)) return e;
      if (word(d + 10)) {
        char text[kZeroTextRoom + 1] = {};
        unsigned k = 0;
        // The text ends at a zero, at the end of the record or after 512 characters. The buffer
        // has one byte more, so a terminator remains.
        for (unsigned at = 12; at < n && d[at] && k < kZeroTextRoom; ++at) text[k++] = char(d[at]);
        if (int e = SheetSetDefaultText(sheet, 1, text)) return e;
      }
      return 0;
    }
    case kAttrRowCopy: {
      if (n < 8) return kMsgFormatRecordBad;
      const unsigned srel = word(d + 4), srow = word(d + 6);
      if (srel >= c.sheetCount || c.firstSheet + srel >= kAttrSheets || srow >= kAttrRows) return kMsgFormatRecordBad;
      if (groupIsReference(sheet, row)) return 0;
      AttrRow* src = CellAttrRowSelect(int(c.firstSheet + srel), srow);
      // Both places share the stored row, so nothing is decoded again. The source is taken as it
      // stands now, which means its own record has to come earlier in the file.
      return AttrRowReplace(sheet, row, src);
    }
    default:
      return kMsgFormatRecordBad;
  }
}

int FormatBytesRead(CellAddr a, const uint8_t* bytes, unsigned count) {
  const int sheet = int(CellAddrSheet(a));
  const unsigned row = CellAddrRow(a), column = CellAddrColumn(a);
  if (row >= kAttrRows || column >= kAttrColumns) return kMsgFormatRecordBad;
  if (count > kAttrColumns - column) count = kAttrColumns - column;
  uint32_t w[kAttrColumns];
  CellAttrRowSelect(sheet, row);
  AttrRowExpand(0, kAttrColumns, w);
  // A byte replaces the whole word, so the cell's former style and the other bits above the low
  // eight are cleared.
  for (unsigned i = 0; i < count; ++i) w[column + i] = bytes[i];
  return rowPut(sheet, row, w);
}

int FileAttrsFinish(int16_t file) {
  EnsureReady();
  if (file < 0) return 0;
  const int first = FileFirstSheet(file), last = FileLastSheet(file);
  for (int s = first; s <= last && s < kAttrSheets; ++s) {
    if (s < 0) continue;
    SheetAttrRecord* rec = g_attrs.sheets[s];
    if (rec == &g_attrs.defaultRecord) continue;
    // A reference whose source group did not turn up is replaced by the default group. This comes
    // before the revert below, because a leftover reference would keep an otherwise default record
    // alive.
    for (unsigned grp = 0; grp < kAttrGroups; ++grp)
      if (IsGroupReference(rec->groups[grp]) && !ResolveIn(rec, grp)) rec->groups[grp] = &g_attrs.defaultGroup;
    if (int e = SheetAttrRevertIfDefault(s)) return e;
  }
  cachesClearAll();
  return FileFontsFinish(file);
}

int StylePagesWrite(int16_t file, FileHandleRec* handle, WksRecordWriter writer) {
  const StyleTable* t = static_cast<const StyleTable*>(file >= 0 ? FileGetFormatTable(file) : nullptr);
  if (!t) return 0;
  constexpr unsigned kEntry = 1 + kStyleRecordBytes;
  uint8_t buf[kStylePageBuffer];
  for (unsigned p = 0; p < kStylePages; ++p) {
    if (!t->pages[p]) continue;
    unsigned n = 0;
    // Writes what has been gathered and sets n to 0, which makes the slot loop start the next
    // record with a header again. A page can thus fill several records, each readable on its own.
    auto flush = [&]() -> int {
      if (n <= kStylePageHeader) return 0;
      int e = writer(kRecSub, handle, uint16_t(n), buf, nullptr);
      n = 0;
      return e;
    };
    for (unsigned s = 0; s < kStyleSlots; ++s) {
      const unsigned id = p << 8 | s;
      // Writes the styles marked as used, so SaveFormatsMark has to run before this. Id 0 is left
      // out, matching readStylePage, which skips it.
      if (id == 0 || !(StyleCheckByte(t, id) & kStyleUsedMark)) continue;
      if (n + kEntry > sizeof buf)
        if (int e = flush()) return e;
      if (n == 0) {
        putWord(buf, kSubStylePage);
        // The size at byte 8 and the page at byte 10 are where readStylePage looks in the longer
        // header.
        putWord(buf + 2, t->pageCount);
        putWord(buf + 4, t->slotsPerPage);
        putWord(buf + 6, t->reserved);
        putWord(buf + 8, t->recordSize);
        putWord(buf + 10, uint16_t(p));
        n = kStylePageHeader;
      }
      buf[n] = uint8_t(s);
      std::memcpy(buf + n + 1, StyleRecordById(t, id)->b, kStyleRecordBytes);
      n += kEntry;
    }
    if (int e = flush()) return e;
  }
  return 0;
}

int NamedStylesWrite(int16_t file, FileHandleRec* handle, WksRecordWriter writer) {
  uint32_t words[kNamedStyles];
  bool any = false;
  for (unsigned i = 0; i < kNamedStyles; ++i) {
    if (!NamedStyleGet(file, i + 1, &words[i], nullptr, nullptr)) return 0;
    if (words[i]) any = true;
  }
  // With no style defined nothing is written. Once one is, all numbers are written, the empty ones
  // too.
  if (!any) return 0;
  for (unsigned i = 0; i < kNamedStyles; ++i) {
    uint8_t rec[24 + kNamedStyleDescription] = {};
    char name[kNamedStyleName], description[kNamedStyleDescription];
    NamedStyleGet(file, i + 1, nullptr, name, description);
    putWord(rec, kSubNamedStyle);
    putWord(rec + 2, uint16_t(i + 1));
    std::memcpy(rec + 4, &words[i], 4);
    std::memcpy(rec + 8, name, std::strlen(name));
    const size_t len = std::strlen(description);
    std::memcpy(rec + 24, description, len);
    // 24 bytes of head, the description and its zero: a description of 5 characters makes a record
    // of 30 bytes. The zero comes from the cleared buffer.
    if (int e = writer(kRecSub, handle, uint16_t(25 + len), rec, nullptr)) return e;
  }
  return 0;
}

// Marks add up, so they need clearing before a new save is marked, or styles from an earlier one
// would be written again.
void FormatUseMarksClear(int16_t file) {
  if (auto* t = static_cast<StyleTable*>(file >= 0 ? FileGetFormatTable(file) : nullptr)) StyleMarksClear(t);
}

namespace {

// A style and, with it, its font; a named style also brings the style of
// its own word.
void markStyleAndFont(int16_t file, StyleTable* t, unsigned id) {
  if (id >= unsigned(kStylePages * kStyleSlots)) return;
  StyleMarkUsed(t, id);
  // The font is marked only when the style's check byte is non-zero, tested after the style itself
  // has been marked.
  if (StyleCheckByte(t, id)) StyleFontMarkUsed(file, *StyleRecordById(t, id));
}

struct RangeMark {
  int16_t file;
  StyleTable* table;
};

int markRangeRun(int sheet, unsigned firstColumn, unsigned columnCount, unsigned, unsigned, void* data) {
  auto* m = static_cast<RangeMark*>(data);
  uint32_t last = ~0u;
  for (unsigned c = firstColumn; c < firstColumn + columnCount && c < unsigned(kAttrColumns); ++c) {
    const uint32_t w = AttrRowWordAt(c);
    // Neighbouring cells often share a word, and a repeated one would set the same marks again.
    if (w == last) continue;
    last = w;
    const unsigned id = (w & kAttrStyleField) >> kAttrStyleShift;
    markStyleAndFont(m->file, m->table, id);
    // Ids 1 to kNamedStyles are the named styles. Their own word may point to a further style,
    // which has to be saved with them.
    if (id >= 1 && id <= kNamedStyles)
      markStyleAndFont(m->file, m->table, (NamedStyleWordGet(sheet, id) & kAttrStyleField) >> kAttrStyleShift);
  }
  return 0;
}

}  // namespace

void RangeStylesMarkUsed(const RangeDesc* range) {
  if (!range) return;
  const int sheet = int(CellAddrSheet(range->start));
  const int16_t file = FileBySheet(sheet);
  auto* t = static_cast<StyleTable*>(file >= 0 ? FileGetFormatTable(file) : nullptr);
  if (!t) return;
  RangeMark m{file, t};
  AttrRangeRunsEnum(range, markRangeRun, 1, &m);
}

void SaveFormatsMark(int16_t file, const RangeDesc* savedRange) {
  auto* t = static_cast<StyleTable*>(file >= 0 ? FileGetFormatTable(file) : nullptr);
  if (!t) return;
  const int first = FileFirstSheet(file), last = FileLastSheet(file);
  // A range saved on its own (an extract, or data handed to the exchange)
  // takes only the styles its cells use; a whole file those of every row.
  if (savedRange) RangeStylesMarkUsed(savedRange);
  else SheetStylesMarkUsed(t, first, last);
  // A sheet's default style need not appear in any stored row, so it is marked separately, for a
  // saved range as well.
  for (int sheet = first; sheet >= 0 && sheet <= last && sheet < kAttrSheets; ++sheet)
    markStyleAndFont(file, t, (SheetDefaultAttrGet(sheet) & kAttrStyleField) >> kAttrStyleShift);
  for (unsigned n = 1; n <= kNamedStyles; ++n) {
    uint32_t w = 0;
    if (NamedStyleGet(file, n, &w, nullptr, nullptr) && w) {
      StyleMarkUsed(t, n);
      StyleMarkUsed(t, (w & kAttrStyleField) >> kAttrStyleShift);
    }
  }
  // The fonts of the styles written go with them, and the sheets' own font.
  StyleFontMarkUsed(file, StyleRecord{});
  // Runs last because it relies on the marks set above: the named styles were marked without their
  // fonts, and this pass picks those up.
  for (unsigned id = 0; id < unsigned(kStylePages * kStyleSlots); ++id)
    if (StyleCheckByte(t, id) & kStyleUsedMark) StyleFontMarkUsed(file, *StyleRecordById(t, id));
}
