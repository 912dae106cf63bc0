// Range attribute changes: every format command, style change and default
// change ends here as (old AND NOT mask) OR (value AND mask), run by run of
// shared rows, journalled and announced.
#include <cstring>

#include "attrs_internal.h"
#include "changemap.h"
#include "events.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "msgnum.h"
#include "openfile.h"
#include "slots.h"
#include "undo.h"

using namespace attrs;

namespace {

constexpr uint16_t kEventAttrsChanged = 713;
constexpr uint16_t kMsgSealed = 9361;
constexpr uint16_t kMsgZeroTextLong = 9355;
constexpr uint16_t kMsgBadColour = 9324;
constexpr unsigned kZeroTextMax = 512;
// A change to one of these bits takes the cell out of its named style; see changeWords.
constexpr uint32_t kDetachBits = 0x17FF;   // bits 0-10 and 12
// Cleared when a word ends up with style 0, which leaves bits 0-10 and bit 31 as they were.
constexpr uint32_t kStyleBitsClear = 0x7FFFF800;   // bits 11-30
constexpr int kUndoOffAnswer = 9491;

// The style and font changes reach changeWords through these pointers, since its arguments carry
// just a mask and a value. They borrow the caller's records, so they are set just before a change
// and cleared after it.
const StyleRecord* g_keep = nullptr;
const StyleRecord* g_set = nullptr;
const FontDescription* g_fontKeep = nullptr;
const FontDescription* g_fontSet = nullptr;
StyleTable* g_table = nullptr;
uint16_t g_toldFirst = 0, g_toldLast = 0;

// Switched-off undo is not a failure, so its answer becomes 0 and the change goes ahead.
int journal(int16_t kind, const void* data, uint16_t n) {
  int r = UndoSaveBlock(kind, data, n);
  return r == kUndoOffAnswer ? 0 : r;
}

unsigned styleOf(uint32_t w) { return (w & kAttrStyleField) >> kAttrStyleShift; }

// For a named style this gives the word the style stands for, so that a later edit starts from the
// look the cell has now. Other words come back unchanged.
uint32_t expandNamed(int sheet, uint32_t w) {
  const unsigned s = styleOf(w);
  return s >= 1 && s <= 16 ? NamedStyleWordGet(sheet, s) : w;
}

// Faces 1-31 are the file's eight fonts (bits 0-2) made bold (bit 3) or
// italic (bit 4); 32 and up are fonts of their own in the table.
constexpr unsigned kFaceOwnFirst = 32, kFaceFontBits = 0x07, kFaceBold = 0x08, kFaceItalic = 0x10;

// The font a style shows, as a record of the file's font table.
bool styleFont(FormatSet* set, unsigned face, FontDescription* out) {
  // Face 13 is binary 01101: font 5 with the bold bit on and the italic bit off.
  const FontDescription* f = FontRecordIn(set, int(face >= kFaceOwnFirst ? face : face & kFaceFontBits));
  if (!f) return false;
  *out = *f;
  // For the built-in faces the face decides bold and italic, whatever the font record says. Face 0
  // and the fonts of their own keep the record's style.
  if (face > 0 && face < kFaceOwnFirst) {
    out->style = uint8_t(out->style & ~(kFontBold | kFontItalic));
    if (face & kFaceBold) out->style |= kFontBold;
    if (face & kFaceItalic) out->style |= kFontItalic;
  }
  return true;
}

// The font change of one style: (font AND keep) OR set over the font's
// bytes, the result found or added in the font table. A built-in face whose
// change only turns bold or italic on or off keeps its face and takes the
// two bits instead.
int fontChangeStyle(FormatSet* set, uint16_t* id) {
  // Works on a copy of the style, because other cells may share the stored one; the changed copy
  // is found or added at the end and its number goes back through id. If the font cannot be had,
  // the id stays as it is.
  StyleRecord r = *StyleRecordById(g_table, *id);
  const unsigned face = StyleFontId(r);
  FontDescription was{};
  if (!styleFont(set, face, &was)) return 0;
  FontDescription now = was;
  auto* b = reinterpret_cast<uint8_t*>(&now);
  const auto* keep = reinterpret_cast<const uint8_t*>(g_fontKeep);
  const auto* put = reinterpret_cast<const uint8_t*>(g_fontSet);
  // A keep byte of 0xFF with a put byte of 0 leaves the byte, while 0 with 12 makes it 12.
  for (size_t i = 0; i < sizeof now; ++i) b[i] = uint8_t((b[i] & keep[i]) | put[i]);
  unsigned newFace = 0;
  // The style byte is levelled before the comparison, so a difference in another field, such as
  // the size, sends the change to the font table.
  FontDescription sameStyle = now;
  sameStyle.style = was.style;
  if (face > 0 && face < kFaceOwnFirst && std::memcmp(&sameStyle, &was, sizeof was) == 0) {
    // Face 13 with bold turned off and italic turned on becomes 5, then 5 + 16 = 21.
    newFace = face & ~(kFaceBold | kFaceItalic);
    if (now.style & kFontBold) newFace |= kFaceBold;
    if (now.style & kFontItalic) newFace |= kFaceItalic;
  } else {
    const int n = FontFindOrAddIn(set, &now, false);
    if (n < 0) return msg::kOutOfMemory;
    newFace = unsigned(n);
  }
  // The face number has 12 bits: the low eight in byte 0 and the rest in the low half of byte 1,
  // whose high half belongs to something else. Face 300 (0x12C) is stored as 0x2C and 1.
  r.b[0] = uint8_t(newFace);
  r.b[1] = uint8_t((r.b[1] & 0xF0) | ((newFace >> 8) & 0x0F));
  return StyleFindOrAdd(g_table, r, id);
}

// The mask chooses the kind of change: a font change, a style change when it is exactly the style
// field, or else a plain merge of bits. The tests must keep this order, as the special masks would
// otherwise be merged as ordinary bits. On an error the words may be partly changed, so callers
// must not store them.
int changeWords(int sheet, unsigned count, uint32_t* words, uint32_t mask, uint32_t value) {
  if (mask == 0) return 0;
  if (mask == kAttrFontChange) {
    if (!g_fontKeep || !g_fontSet || !g_table) return 0;
    FormatSet* set = FileFormatSet(FileBySheet(sheet));
    if (!set) set = CurrentFormatSet;
    uint32_t lastIn = 0, lastOut = 0;
    bool have = false;
    for (unsigned i = 0; i < count; ++i) {
      const uint32_t w = expandNamed(sheet, words[i]);
      // Neighbouring cells often hold the same word, so the last result is reused instead of
      // searching the tables again. The flag is needed because a first word of 0 would match the
      // initial lastIn.
      if (!(have && w == lastIn)) {
        uint16_t id = uint16_t(styleOf(w));
        if (int e = fontChangeStyle(set, &id)) return e;
        // Style 0 means no style, so the style bits are cleared rather than filled with a number.
        lastIn = w;
        lastOut = id ? (w & ~kAttrStyleField) | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet
                     : (w & ~kStyleBitsClear);
        have = true;
      }
      words[i] = lastOut;
    }
    return 0;
  }
  if (mask == kAttrStyleField) {
    uint32_t lastIn = 0, lastOut = 0;
    bool have = false;
    for (unsigned i = 0; i < count; ++i) {
      uint32_t w = expandNamed(sheet, words[i]);
      if (!(have && w == lastIn)) {
        uint16_t id = uint16_t(styleOf(w));
        // Without a table or the two style records the style number stays, but a named style is
        // still replaced by its word.
        if (g_table && g_keep && g_set)
          if (int e = StyleChangeApply(g_table, &id, *g_keep, *g_set)) return e;
        lastIn = w;
        lastOut = id ? (w & ~kAttrStyleField) | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet
                     : (w & ~kStyleBitsClear);
        have = true;
      }
      words[i] = lastOut;
    }
    return 0;
  }
  // A named style is expanded before the merge, so the cell keeps the rest of its look when it
  // leaves the style. A mask of all ones replaces the whole word, which makes the expansion
  // pointless.
  if ((mask & kDetachBits) || mask == 0xFFFFFFFFu) {
    for (unsigned i = 0; i < count; ++i) {
      uint32_t w = mask == 0xFFFFFFFFu ? words[i] : expandNamed(sheet, words[i]);
      words[i] = (w & ~mask) | (value & mask);
    }
    return 0;
  }
  // Other bits change in place, and the cell stays in its named style.
  for (unsigned i = 0; i < count; ++i) words[i] = (words[i] & ~mask) | (value & mask);
  return 0;
}

}  // namespace

// Named styles are looked up for the current sheet, so the caller must have selected the right one
// first.
int AttrWordsChange(unsigned count, uint32_t* words, uint32_t mask, uint32_t value) {
  return changeWords(g_attrs.currentSheet, count, words, mask, value);
}

// The records are not copied: they must live until the change is done, and the caller then passes
// nulls.
void AttrStyleBlocksSet(const StyleRecord* keep, const StyleRecord* set) {
  g_keep = keep;
  g_set = set;
}

void AttrRangeToldRows(uint16_t* first, uint16_t* last) {
  *first = g_toldFirst;
  *last = g_toldLast;
}

// Changes the range sheet by sheet. If a run fails, the runs before it stay changed, no event is
// raised and the told rows keep their earlier values.
int RangeChangeAttrsEx(const RangeDesc* range, uint32_t mask, uint32_t value, int withUndo) {
  (void)withUndo;   // a sealed file refuses the change either way
  EnsureReady();
  if (!range || range->type != kRangeDescType) return kMsgRangeExpected;
  const unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  const unsigned r0 = CellAddrRow(range->start), r1 = CellAddrRow(range->end);
  const unsigned c0 = CellAddrColumn(range->start), c1 = CellAddrColumn(range->end);
  if (s1 < s0 || r1 < r0 || c1 < c0 || r1 >= kAttrRows) return kMsgRangeExpected;
  const int16_t file = FileBySheet(int(s0));
  if (file >= 0 && FileGetOpenParam(file) != nullptr) {
    // A shared file: others work on it too, so its protected cells hold.
    if (uint16_t e = AttrBlockCheckProtected(range->start, range->end)) return e;
  } else if (file >= 0 && FileSealTest(file)) {
    return kMsgSealed;
  }
  // Only a change that can add a style asks for the table through the Made call; others use what
  // the sheet has, and changeWords copes with none. The table of the first sheet serves the whole
  // range.
  g_table = ((mask & kAttrStyleField) && g_set) || (mask == kAttrFontChange && g_fontSet)
                ? SheetFormatTableMade(int(s0))
                : SheetFormatTable(int(s0));
  for (unsigned s = s0; s <= s1; ++s) {
    SheetMarkChanged(int(s));
    for (unsigned row = r0; row <= r1;) {
      // Rows from row to end share one stored row, so the change is worked out once and assigned
      // to all of them.
      const unsigned end = AttrRowRunEnd(int(s), row, r1);
      uint32_t w[kAttrColumns];
      CellAttrRowSelect(int(s), row);
      // The whole row is expanded although only columns c0 to c1 change, because a stored row is
      // found or created from all its columns.
      AttrRowExpand(0, kAttrColumns, w);
      g_attrs.currentSheet = int(s);
      int e = changeWords(int(s), c1 - c0 + 1, w + c0, mask, value);
      // The last argument asks for the row heights to be worked out again, which matters when a
      // style or font may have changed.
      AttrRow* result = e ? nullptr : AttrRowFindOrCreate(w, kAttrColumns, (mask & (kAttrStyleField | kAttrFontChange)) ? 1 : 0);
      if (!e && !result) e = msg::kOutOfMemory;
      if (!e) e = AttrRowsAssign(int(s), row, end, result);
      if (e) {
        // Running out of memory compacts the store, but this change still fails with the error.
        if (e == msg::kOutOfMemory) AttrStoreCompact();
        return e;
      }
      row = end + 1;
    }
  }
  // A border line at the range's edge shows in the neighbouring row too.
  unsigned toldFirst = r0, toldLast = r1;
  bool above = false, below = false;
  // A style change touches a border when its keep record clears that border's bits: the low half
  // of byte 10 for the line above, bits 2-5 of byte 9 for the line below.
  if (mask == kAttrStyleField && g_keep) {
    above = (g_keep->b[10] & 0x0F) == 0;
    below = (g_keep->b[9] & 0x3C) == 0;
  } else if ((mask & kAttrStyleField) == kAttrStyleField) {
    // A wider mask that covers the style field can replace any border, so both neighbours are
    // included.
    above = below = true;
  }
  // Rows 5 to 9 with both borders give 4 to 10; at the first or last row of the sheet the limit
  // stays where it is.
  if (above && toldFirst > 0) --toldFirst;
  if (below && toldLast + 1 < kAttrRows) ++toldLast;
  g_toldFirst = uint16_t(toldFirst);
  g_toldLast = uint16_t(toldLast);
  struct {
    uint16_t zero;
    CellAddr start, end;
    uint16_t kind;
    uint32_t mask, value;
  } args{0, range->start, range->end, 3, mask, value};
  // The arguments live on the stack, so a handler may use them only during the call.
  RaiseEventAfter(kEventAttrsChanged, 0, &args);
  return 0;
}

int RangeChangeAttrs(const RangeDesc* range, uint32_t mask, uint32_t value) {
  return RangeChangeAttrsEx(range, mask, value, 1);
}

// The style records are set for this one call and cleared on failure too, so a later change cannot
// pick up pointers to records that are gone.
int RangeApplyStyleEx(const RangeDesc* range, const StyleRecord& keep, const StyleRecord& set, int withUndo) {
  AttrStyleBlocksSet(&keep, &set);
  int e = RangeChangeAttrsEx(range, kAttrStyleField, 0, withUndo);
  AttrStyleBlocksSet(nullptr, nullptr);
  return e;
}
int RangeApplyStyle(const RangeDesc* range, const StyleRecord& keep, const StyleRecord& set) {
  return RangeApplyStyleEx(range, keep, set, 1);
}

int RangeApplyFontChange(const RangeDesc* range, const FontDescription* keep, const FontDescription* set) {
  if (!keep || !set) return kMsgRangeExpected;
  g_fontKeep = keep;
  g_fontSet = set;
  int e = RangeChangeAttrsEx(range, kAttrFontChange, 0, 1);
  g_fontKeep = g_fontSet = nullptr;
  return e;
}

// The style pass has to come first: the second pass replaces the whole word, style number
// included, and would leave no link to the old style.
int RangeFormatsReset(const RangeDesc* range) {
  StyleRecord keep, set{};
  std::memset(keep.b, 0xFF, sizeof keep.b);
  keep.b[12] = 0;
  if (int e = RangeApplyStyleEx(range, keep, set, 1)) return e;
  return RangeChangeAttrsEx(range, 0xFFFFFFFFu, kAttrUnformatted, 1);
}

// The change is made on a copy of the default word, so a failure in changeWords leaves the sheet
// as it was.
int SheetDefaultAttrChange(int sheet, uint32_t mask, uint32_t value) {
  const uint32_t old = SheetDefaultAttrGet(sheet);
  uint32_t w = old;
  g_attrs.currentSheet = sheet;
  if (int e = changeWords(sheet, 1, &w, mask, value)) return e;
  if (int e = SheetDefaultAttrSet(sheet, w)) return e;
  // A currency index has no use once the kind has moved away from currency. Going from 0x22 to
  // 0x10 ends in this call, which sets it to 0.
  if ((mask & 0x70) && (w & 0x70) != 0x20 && SheetDefaultCurrencyGet(sheet) != 0)
    if (int e = SheetDefaultLookChange(sheet, 128, 0)) return e;
  return SheetAttrRevertIfDefault(sheet);
}

// The mask comes in two halves: 0x107F and 0x0001 make 0x0001107F. A change that alters nothing
// returns before undo is touched.
int DefaultRecordAttrChange(uint16_t maskLow, uint16_t maskHigh, uint32_t value) {
  EnsureReady();
  const uint32_t mask = maskLow | (uint32_t(maskHigh) << 16);
  const uint32_t old = g_attrs.defaultRecord.defaultWord;
  const uint32_t word = (old & ~mask) | (value & mask);
  if (word == old) return 0;
  if (UndoRecording()) {
    // The old word must be saved before it is overwritten below.
    const int r = UndoSaveFar(&g_attrs.defaultRecord.defaultWord, sizeof old);
    if (r != 0 && r != msg::kUndoOff) return r;
  }
  g_attrs.defaultRecord.defaultWord = word;
  if (maskLow == 1) return 0;
  // The sheets of the open files keep the default they had: only sheets
  // made from now on take the new one.
  for (int s = 0; s < kAttrSheets; ++s) {
    // Sheets with a record of their own do not follow the shared default, so they need no help.
    if (g_attrs.sheets[s] != &g_attrs.defaultRecord || FileBySheet(s) < 0) continue;
    if (int e = SheetDefaultAttrChange(s, 0xFFFFFFFFu, old)) return e;
  }
  return 0;
}

int SheetSetProtection(int sheet, int on) {
  return SheetDefaultAttrChange(sheet, kAttrProtected, on ? kAttrProtected : 0);
}

// Each kind opens just its own bits: keep starts as all ones and set as zeros, and the case clears
// the keep bits it replaces. An unknown kind or choice answers 0 and changes nothing.
int SheetDefaultLookChange(int sheet, unsigned kind, unsigned value) {
  if ((kind == 0 || kind == 33) && value >= 256) return kMsgBadColour;
  StyleRecord keep, set{};
  std::memset(keep.b, 0xFF, sizeof keep.b);
  switch (kind) {
    case 0:
      // Byte 3 holds the colour and bit 0 of byte 4 says that one is set, so that colour 0 differs
      // from no colour. Kind 2 clears that bit and leaves byte 3.
      keep.b[3] = 0;
      keep.b[4] = uint8_t(~0x01);
      set.b[3] = uint8_t(value);
      set.b[4] = 0x01;
      break;
    case 2:
      keep.b[4] = uint8_t(~0x01);
      break;
    case 4: {
      uint8_t a;
      switch (value) {
        case 7211: a = 1; break;
        case 7212: a = 2; break;
        case 7213: a = 3; break;
        case 7214: a = 5; break;
        case 7216: a = 0; break;
        default: return 0;
      }
      // The choice sits in bits 2-4: 7213 gives 3, stored as 3 << 2 = 0x0C.
      keep.b[5] = uint8_t(~0x1C);
      set.b[5] = uint8_t(a << 2);
      break;
    }
    case 8: {
      uint8_t f;
      switch (value) {
        case 7218: f = 1; break;
        case 7217: f = 2; break;
        case 7219: f = 0; break;
        default: return 0;
      }
      keep.b[5] = uint8_t(~0x03);
      set.b[5] = f;
      break;
    }
    case 128:
      keep.b[12] = 0;
      set.b[12] = uint8_t(value);
      break;
    default:
      // Font kinds change the format set's font table, not built here.
      return 0;
  }
  StyleTable* t = SheetFormatTableMade(sheet);
  // A sheet without a file has no table to change, which is not an error; for a sheet of a file
  // the lack of one is reported as lack of memory.
  if (!t) return FileBySheet(sheet) < 0 ? 0 : int(msg::kOutOfMemory);
  uint32_t w = SheetDefaultAttrGet(sheet);
  uint16_t id = uint16_t(styleOf(w));
  if (int e = StyleChangeApply(t, &id, keep, set)) return e;
  w = id ? (w & ~kAttrStyleField) | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet : (w & ~kStyleBitsClear);
  if (int e = SheetDefaultAttrSet(sheet, w)) return e;
  return SheetAttrRevertIfDefault(sheet);
}

// Without a text, or with set other than 1, the old text is removed. The limit of 512 leaves out
// the terminator.
int SheetSetDefaultText(int sheet, int set, const char* text) {
  if (set == 1 && text && std::strlen(text) > kZeroTextMax) return kMsgZeroTextLong;
  // The sheet may still point to the shared default record, so it gets its own before the record
  // is read and changed.
  if (int e = SheetAttrMakeOwn(sheet)) return e;
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  char* copy = nullptr;
  if (set == 1 && text) {
    const size_t n = std::strlen(text) + 1;
    copy = static_cast<char*>(MemAlloc(uint16_t(n)));
    if (!copy) return msg::kOutOfMemory;
    std::memcpy(copy, text, n);
  }
  struct {
    uint16_t sheet;
    char* old;
  } u{uint16_t(sheet), rec->zeroText};
  // The copy is made and the old pointer journalled before the record changes, so a failure in
  // either step leaves the old text in place.
  if (int e = journal(kUndoAttrZeroText, &u, sizeof u)) {
    if (copy) MemFree(copy, uint16_t(std::strlen(copy) + 1));
    return e;
  }
  char* old = rec->zeroText;
  rec->zeroText = copy;
  // The undo record still points to the old text, so its release is handed to the undo code
  // instead of being done here.
  if (old) UndoDeferFree(old, uint16_t(std::strlen(old) + 1));
  SheetMarkChanged(sheet);
  return SheetAttrRevertIfDefault(sheet);
}

int SheetSetDefaultLabelPrefix(int sheet, uint8_t prefix) {
  if (int e = SheetAttrMakeOwn(sheet)) return e;
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  struct {
    uint16_t sheet;
    uint8_t prefix, spare;
  } u{uint16_t(sheet), rec->prefix, rec->spare};
  // The old prefix is saved first, and a failure leaves it in force.
  if (int e = journal(kUndoAttrPrefix, &u, sizeof u)) return e;
  rec->prefix = prefix;
  return SheetAttrRevertIfDefault(sheet);
}
