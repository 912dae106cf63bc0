// Attribute copies between ranges, cells and files, strips of words for the
// sort, fill and database commands, row heights set by word, and the border
// summaries of the painter and the page layout.
#include <cstring>
#include <utility>

#include "attrs_internal.h"
#include "changemap.h"
#include "events.h"
#include "fmtside.h"
#include "fmtsheet.h"
#include "fonttable.h"
#include "msgnum.h"
#include "openfile.h"

using namespace attrs;

namespace {

// Copies, reads and writes the 32-bit attribute words of cells, and derives row heights and border
// summaries from the same rows. Rows with equal content can share one AttrRow, so the range
// functions work on runs of rows and handle each run once. A change follows one path: select a
// row, expand it to an array of words, edit the array, find or create the matching row, and assign
// that to the target rows. The selected row and the scratch header are shared state, so the order
// of select, expand and create matters. When memory runs out, the store is compacted by the
// functions that start an operation, not by the helpers that handle one run.
constexpr uint16_t kEventAttrRangeCopy = 424;

struct Block {
  unsigned s0, s1, r0, r1, c0, c1;
};

// Both ends are inclusive. Reversed corners are refused, not swapped, and because start <= end is
// required, checking the end against the limits covers the start too. The block is filled in even
// when the result is false.
bool blockOf(CellAddr start, CellAddr end, Block* b) {
  b->s0 = CellAddrSheet(start);
  b->s1 = CellAddrSheet(end);
  b->r0 = CellAddrRow(start);
  b->r1 = CellAddrRow(end);
  b->c0 = CellAddrColumn(start);
  b->c1 = CellAddrColumn(end);
  return b->s0 <= b->s1 && b->r0 <= b->r1 && b->c0 <= b->c1 && b->r1 < kAttrRows && b->s1 < kAttrSheets &&
         b->c1 < kAttrColumns;
}

// A sheet that belongs to no file (a negative number) counts as not sealed.
bool fileSealedAt(unsigned sheet) {
  const int16_t file = FileBySheet(int(sheet));
  return file >= 0 && FileSealTest(file);
}

AttrRow* rowAt(unsigned sheet, unsigned row) { return CellAttrRowSelect(int(sheet), row); }

// The copy (or its preparation) of one run: the target rows tr..tr+n-1 all
// hold one row, and so do the source rows.
int copyRun(const Block& src, unsigned ts, unsigned ss, unsigned sr, unsigned tr, unsigned n, unsigned tc,
            bool prepare) {
  // Both rows are expanded in full into separate arrays, so source and target columns may overlap
  // within one row without harm.
  uint32_t target[kAttrColumns], source[kAttrColumns];
  CellAttrRowSelect(int(ss), sr);
  AttrRowExpand(0, kAttrColumns, source);
  // The target is selected and expanded last, so that the selection and whatever it leaves behind
  // belong to the target row when the new row is created below.
  CellAttrRowSelect(int(ts), tr);
  AttrRowExpand(0, kAttrColumns, target);
  const unsigned width = src.c1 - src.c0 + 1;
  // Only the copied columns are replaced. Source columns 2 to 4 with tc = 10 overwrite target
  // words 10 to 12; the other words keep the target's values.
  std::memcpy(target + tc, source + src.c0, width * sizeof target[0]);
  AttrRow* result = AttrRowFindOrCreate(target, kAttrColumns, 1);
  if (!result) return msg::kOutOfMemory;
  // Preparation has already built the merged row at this point, so a lack of memory shows up
  // before any target row is assigned. It then gives the target sheet its own copy of each row
  // group the run touches; dividing both ends by the group size covers a run that crosses a group
  // boundary.
  if (prepare) {
    for (unsigned grp = tr / kAttrGroupRows; grp <= (tr + n - 1) / kAttrGroupRows; ++grp)
      if (int e = AttrGroupMakeOwn(int(ts), grp)) return e;
    return 0;
  }
  return AttrRowsAssign(int(ts), tr, tr + n - 1, result);
}

// Walks the block sheet by sheet and cuts it into runs for copyRun. With prepare set, the same
// walk runs but no rows are assigned. There is no rollback: an error part way leaves the earlier
// runs copied.
int copyWalk(CellAddr srcStart, CellAddr srcEnd, CellAddr tgtStart, bool prepare) {
  EnsureReady();
  Block src;
  if (!blockOf(srcStart, srcEnd, &src)) return kMsgRangeExpected;
  const unsigned ts0 = CellAddrSheet(tgtStart), tr0 = CellAddrRow(tgtStart), tc0 = CellAddrColumn(tgtStart);
  // The target block must fit completely; nothing is clipped. This is checked before the first
  // write.
  if (ts0 + (src.s1 - src.s0) >= kAttrSheets || tr0 + (src.r1 - src.r0) >= kAttrRows ||
      tc0 + (src.c1 - src.c0) >= kAttrColumns)
    return kMsgRangeExpected;
  const unsigned sheets = src.s1 - src.s0 + 1, rows = src.r1 - src.r0 + 1;
  // A forward copy onto a block further down or on later sheets would read
  // rows it has already written.
  const bool sheetsBack = ts0 > src.s0;
  // Matters only within one sheet. Copying rows 0 to 9 onto 5 to 14 has to start with row 9 to 14;
  // going forward, row 0 would overwrite row 5 before row 5 was read. When the target sheet
  // differs, the sheet order above already protects the source.
  const bool rowsBack = ts0 == src.s0 && tr0 > src.r0;
  for (unsigned k = 0; k < sheets; ++k) {
    const unsigned i = sheetsBack ? sheets - 1 - k : k;
    const unsigned ss = src.s0 + i, ts = ts0 + i;
    SheetMarkChanged(int(ts));
    if (!rowsBack) {
      for (unsigned j = 0; j < rows;) {
        // Rows are compared by pointer. A run goes on only while both source and target rows
        // repeat, since copyRun merges one pair and assigns the result to all n rows. Source rows
        // A A B over targets X X X give runs of 2 and 1.
        AttrRow* sRow = rowAt(ss, src.r0 + j);
        AttrRow* tRow = rowAt(ts, tr0 + j);
        unsigned n = 1;
        while (j + n < rows && rowAt(ss, src.r0 + j + n) == sRow && rowAt(ts, tr0 + j + n) == tRow) ++n;
        if (int e = copyRun(src, ts, ss, src.r0 + j, tr0 + j, n, tc0, prepare)) return e;
        j += n;
      }
    } else {
      // The same run search from the bottom up; end is exclusive. With 10 rows and the last 3
      // alike on both sides, first = 7, the run is rows 7 to 9, and end becomes 7.
      for (unsigned end = rows; end > 0;) {
        const unsigned last = end - 1;
        AttrRow* sRow = rowAt(ss, src.r0 + last);
        AttrRow* tRow = rowAt(ts, tr0 + last);
        unsigned first = last;
        while (first > 0 && rowAt(ss, src.r0 + first - 1) == sRow && rowAt(ts, tr0 + first - 1) == tRow) --first;
        if (int e = copyRun(src, ts, ss, src.r0 + first, tr0 + first, last - first + 1, tc0, prepare)) return e;
        end = first;
      }
    }
  }
  if (!prepare && AttrHeightsChangedTake()) {
    for (unsigned i = 0; i < sheets; ++i) {
      SheetMarkFormatChanged(int(src.s0 + i));
      SheetMarkFormatChanged(int(ts0 + i));
    }
  }
  return 0;
}

}  // namespace

// A pre-event result of 1 means the copy was dealt with elsewhere: 0 is returned and neither the
// copy nor the after-event runs. Any other nonzero result is returned as the error. The
// after-event may replace the result of the copy.
int AttrRangeCopy(CellAddr srcStart, CellAddr srcEnd, CellAddr tgtStart, int withUndo) {
  (void)withUndo;   // the store journals whenever the journal records
  struct {
    CellAddr srcStart, srcEnd, tgtStart;
  } args{srcStart, srcEnd, tgtStart};
  if (EventPreHooked(kEventAttrRangeCopy)) {
    const int before = RaiseEvent(kEventAttrRangeCopy, &args);
    if (before == 1) return 0;
    if (before) return before;
  }
  int e = copyWalk(srcStart, srcEnd, tgtStart, false);
  // Compaction does not retry the copy; the error is still returned.
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  if (EventPostHooked(kEventAttrRangeCopy)) e = RaiseEventAfter(kEventAttrRangeCopy, e, &args);
  return e;
}

int AttrRangeCopyPrepare(CellAddr srcStart, CellAddr srcEnd, CellAddr tgtStart) {
  int e = copyWalk(srcStart, srcEnd, tgtStart, true);
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  return e;
}

// Rewrites the style id in a word from one file's table to another's, adding the record to the
// target table if needed. Ids have meaning only within one table, so a word must pass through here
// before it is stored in another file. Id 0, equal files or a missing source table leave the word
// unchanged.
int StyleTranslate(uint32_t* word, int16_t fromFile, int16_t toFile) {
  const unsigned id = (*word & kAttrStyleField) >> kAttrStyleShift;
  if (id == 0 || fromFile == toFile) return 0;
  auto* from = static_cast<StyleTable*>(fromFile >= 0 ? FileGetFormatTable(fromFile) : nullptr);
  // A target without a table yet gets one: the word must not keep an id
  // that means another record there.
  if (toFile >= 0 && from && !FileGetFormatTable(toFile))
    if (int e = StyleTableAttach(toFile)) return e;
  auto* to = static_cast<StyleTable*>(toFile >= 0 ? FileGetFormatTable(toFile) : nullptr);
  if (!from || !to) return 0;
  StyleRecord r = *StyleRecordById(from, id);
  // An added font is the source file's own: the target's table gets a copy
  // and the record its number there.
  const unsigned font = StyleFontId(r);
  FormatSet* fromSet = FileFormatSet(fromFile);
  FormatSet* toSet = FileFormatSet(toFile);
  // Font numbers below kFontFirstFree are carried over as they are. Only higher ones, present in a
  // different source set, are copied and renumbered.
  if (font >= unsigned(kFontFirstFree) && fromSet && toSet && fromSet != toSet && FontRecordIn(fromSet, int(font))) {
    int copied = 0;
    if (int e = FontCopyToFormatSet(fromSet, int(font), toSet, &copied)) return e;
    // The font number takes 12 bits: the low 8 in b[0] and the high 4 in the low half of b[1],
    // whose upper half is kept. A copied number of 0x123 gives b[0] = 0x23 and a low half of 1.
    // The change is made in the local record, so the source table keeps its own.
    r.b[0] = uint8_t(copied);
    r.b[1] = uint8_t((r.b[1] & 0xF0) | ((unsigned(copied) >> 8) & 0x0F));
  }
  uint16_t out = 0;
  // The word is changed only after this succeeds. A nonzero id replaces the style field and sets
  // kAttrStyleSet; an id of 0 clears bits 11 to 30 instead.
  if (int e = StyleFindOrAdd(to, r, &out)) return e;
  *word = out ? (*word & ~kAttrStyleField) | (uint32_t(out) << kAttrStyleShift) | kAttrStyleSet
              : (*word & ~0x7FFFF800u);
  return 0;
}

// With whole set, the target takes the entire word. Otherwise it takes only the style, and its
// other bits are read back and kept. Translation between files comes first, so if it fails the
// target cell is not written.
int CellAttrCopy(CellAddr target, CellAddr source, int whole) {
  uint32_t w = CellAttrWordResolved(source);
  const int16_t fromFile = FileBySheet(int(CellAddrSheet(source)));
  const int16_t toFile = FileBySheet(int(CellAddrSheet(target)));
  if (fromFile != toFile)
    if (int e = StyleTranslate(&w, fromFile, toFile)) return e;
  if (!whole) {
    uint32_t old;
    CellAttrWordsRead(target, 1, &old);
    const uint32_t style = w & kAttrStyleField;
    // kAttrStyleSet is worked out again from the new style, so it cannot linger from the old word
    // when the style is 0.
    w = (old & ~(kAttrStyleField | kAttrStyleSet)) | style | (style ? kAttrStyleSet : 0);
  }
  return CellAttrSet(target, w);
}

int RangeStyleClear(const RangeDesc* range) {
  const StyleRecord none{};
  return RangeApplyStyleEx(range, none, none, 1);
}

// Kind 0 runs along columns, 1 down rows, and any other value across sheets. Positions beyond the
// limits yield kAttrUnformatted, so out always receives count words and callers need not clip
// first.
int AttrStripRead(CellAddr a, unsigned count, uint32_t* out, int kind) {
  EnsureReady();
  const unsigned s = CellAddrSheet(a), r = CellAddrRow(a), c = CellAddrColumn(a);
  for (unsigned i = 0; i < count; ++i) {
    unsigned ss = s, rr = r, cc = c;
    if (kind == 0) cc += i;
    else if (kind == 1) rr += i;
    else ss += i;
    if (ss >= kAttrSheets || rr >= kAttrRows || cc >= kAttrColumns) {
      out[i] = kAttrUnformatted;
      continue;
    }
    CellAttrRowSelect(int(ss), rr);
    out[i] = AttrRowWordAt(cc);
  }
  return 0;
}

// Uses the same kinds as AttrStripRead. A start outside the limits is an error, but a strip that
// runs over the edge is cut short silently.
int AttrStripWrite(CellAddr a, unsigned count, const uint32_t* words, int kind) {
  EnsureReady();
  const unsigned s = CellAddrSheet(a), r = CellAddrRow(a), c = CellAddrColumn(a);
  if (s >= kAttrSheets || r >= kAttrRows || c >= kAttrColumns) return kMsgRangeExpected;
  if (kind == 0) {
    // If c is three columns from the end and count is 10, only 3 words are written.
    if (count > kAttrColumns - c) count = kAttrColumns - c;
    uint32_t w[kAttrColumns];
    CellAttrRowSelect(int(s), r);
    AttrRowExpand(0, kAttrColumns, w);
    // An unchanged strip returns before the sheet is marked as changed.
    if (std::memcmp(w + c, words, count * sizeof w[0]) == 0) return 0;
    std::memcpy(w + c, words, count * sizeof w[0]);
    // The scratch header goes into the new row along with the words. It is saved here because
    // compaction may disturb it, and put back before the second attempt.
    const AttrScratchHeader header = AttrScratch();
    AttrRow* row = AttrRowFindOrCreate(w, kAttrColumns, 1);
    if (!row) {
      AttrStoreCompact();
      AttrScratch() = header;
      row = AttrRowFindOrCreate(w, kAttrColumns, 1);
      if (!row) return msg::kOutOfMemory;
    }
    int e = AttrRowReplace(int(s), r, row);
    if (e == msg::kOutOfMemory) AttrStoreCompact();
    if (!e) SheetMarkChanged(int(s));
    if (!e && AttrHeightsChangedTake()) SheetMarkFormatChanged(int(s));
    return e;
  }
  // Down rows or across sheets, each word lands in a different row, so the cells are set one by
  // one. An error leaves the earlier cells written.
  for (unsigned i = 0; i < count; ++i) {
    const unsigned ss = kind == 1 ? s : s + i, rr = kind == 1 ? r + i : r;
    if (ss >= kAttrSheets || rr >= kAttrRows) break;
    if (int e = CellAttrSet(MakeCellAddr(c, ss, rr), words[i])) return e;
  }
  return 0;
}

// Copies within the sheet of targetRow, using the same columns in both rows; the column of
// targetRow is ignored. Arguments outside the limits do nothing and return 0.
int AttrRowSegmentCopy(CellAddr targetRow, unsigned sourceRow, unsigned count, unsigned firstColumn) {
  const unsigned s = CellAddrSheet(targetRow), r = CellAddrRow(targetRow);
  if (s >= kAttrSheets || r >= kAttrRows || sourceRow >= kAttrRows || firstColumn >= kAttrColumns) return 0;
  // This clamp also keeps the strip within w.
  if (count > kAttrColumns - firstColumn) count = kAttrColumns - firstColumn;
  uint32_t w[kAttrColumns];
  AttrStripRead(MakeCellAddr(firstColumn, s, sourceRow), count, w, 0);
  return AttrStripWrite(MakeCellAddr(firstColumn, s, r), count, w, 0);
}

// Returns 0 when the rows match and 1 at the first difference. Each row is compared with the one
// before it, which is enough because equality carries along the chain. A caller's buffer needs
// room for two strips of columns words.
int AttrRowsEqual(CellAddr first, unsigned columns, unsigned lastRow, uint32_t* buffers) {
  const unsigned s = CellAddrSheet(first), r0 = CellAddrRow(first), c = CellAddrColumn(first);
  if (s >= kAttrSheets || c >= kAttrColumns) return 0;
  if (columns > kAttrColumns - c) columns = kAttrColumns - c;
  uint32_t local[2 * kAttrColumns];
  uint32_t* prev = buffers ? buffers : local;
  uint32_t* cur = prev + columns;
  if (lastRow >= kAttrRows) lastRow = kAttrRows - 1;
  AttrStripRead(first, columns, prev, 0);
  for (unsigned r = r0 + 1; r <= lastRow; ++r) {
    AttrStripRead(MakeCellAddr(c, s, r), columns, cur, 0);
    if (std::memcmp(prev, cur, columns * sizeof cur[0]) != 0) return 1;
    // The row just read becomes the reference for the next, so each row is read once.
    std::swap(prev, cur);
  }
  return 0;
}

namespace {

struct HeightWord {
  uint16_t word;
};

// Gives a run of equal rows a new header while their words stay the same. The column arguments are
// ignored because a height belongs to the whole row.
int heightWordRun(int sheet, unsigned, unsigned, unsigned firstRow, unsigned lastRow, void* data) {
  const uint16_t hw = static_cast<const HeightWord*>(data)->word;
  CellAttrRowSelect(sheet, firstRow);
  uint32_t w[kAttrColumns];
  AttrRowExpand(0, kAttrColumns, w);
  uint8_t flags = 0;
  // Bit 15 works in reverse: clear means automatic height. The word 0x0014 gives height 20 with
  // the automatic flag, 0x8014 gives height 20 without it.
  if (!(hw & 0x8000)) flags |= kAttrRowAutoHeight;
  if (hw & 0x4000) flags |= kAttrRowWindowWork;
  if (hw & 0x2000) flags |= kAttrRowFlag3;
  if (hw & 0x1000) flags |= kAttrRowStyleFlag;
  // The mask names all four flags, so a flag whose bit is clear in the word is switched off and
  // not left as it was.
  const AttrScratchHeader mask{0xFFFF, 0xFFFF,
                               uint8_t(kAttrRowAutoHeight | kAttrRowWindowWork | kAttrRowFlag3 | kAttrRowStyleFlag), 0};
  const AttrScratchHeader value{uint16_t(hw & 0xFF), 0xFFFF, flags, 0};
  RowHeaderApply(mask, value);
  AttrRow* r = AttrRowFindOrCreate(w, kAttrColumns, 1);
  if (!r) return msg::kOutOfMemory;
  return AttrRowsAssign(sheet, firstRow, lastRow, r);
}

}  // namespace

// Wraps the single cell in a range, so the seal test and the change marks of AttrRangeRunsApply
// cover it too.
int RowHeightSet(CellAddr a, uint16_t heightWord) {
  RangeDesc one{kRangeDescType, 0, a, a};
  HeightWord d{heightWord};
  int e = AttrRangeRunsApply(&one, heightWordRun, &d);
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  return e;
}

// Calls fn once for each run of equal rows on each sheet, passing the sheet, first column, column
// count, first row, last row and data. A nonzero result stops the walk and is returned; runs
// already handled stay changed.
int AttrRangeRunsApply(const RangeDesc* range, AttrRangeRunFn fn, void* data) {
  EnsureReady();
  if (!range || range->type != kRangeDescType) return kMsgRangeExpected;
  Block b;
  if (!blockOf(range->start, range->end, &b)) return kMsgRangeExpected;
  if (fileSealedAt(b.s0)) return kMsgFileSealed;
  // fn may select other sheets, so the current selection is put back on both the error and the
  // normal exit.
  const int kept = g_attrs.currentSheet;
  for (unsigned s = b.s0; s <= b.s1; ++s) {
    SheetAttrSelect(int(s));
    for (unsigned row = b.r0; row <= b.r1;) {
      // The end of the run is found before fn changes the rows, so the step to end + 1 stays valid
      // even if the rows no longer match their old neighbours.
      const unsigned end = AttrRowRunEnd(int(s), row, b.r1);
      if (int e = fn(int(s), b.c0, b.c1 - b.c0 + 1, row, end, data)) {
        SheetAttrSelect(kept);
        return e;
      }
      row = end + 1;
    }
    SheetMarkChanged(int(s));
  }
  if (AttrHeightsChangedTake())
    for (unsigned s = b.s0; s <= b.s1; ++s) SheetMarkFormatChanged(int(s));
  SheetAttrSelect(kept);
  return 0;
}

// out needs kAttrColumns + 1 entries; the last one stays 0. Each other entry joins two style
// bytes, so b[9] = 0x04 and b[10] = 0x21 give 0x2104. The result is the OR of all entries, so 0
// tells the caller that the row has no lines.
uint16_t RowBorderLines(int sheet, unsigned row, uint16_t* out) {
  EnsureReady();
  std::memset(out, 0, (kAttrColumns + 1) * sizeof out[0]);
  if (sheet < 0 || sheet >= kAttrSheets || row >= kAttrRows) return 0;
  const StyleTable* t = SheetFormatTable(sheet);
  uint32_t w[kAttrColumns];
  CellAttrRowSelect(sheet, row);
  AttrRowExpand(0, kAttrColumns, w);
  uint16_t any = 0;
  for (unsigned c = 0; c < kAttrColumns; ++c) {
    const StyleRecord* r = StyleRecordById(t, (w[c] & kAttrStyleField) >> kAttrStyleShift);
    out[c] = uint16_t(r->b[9] | (r->b[10] << 8));
    any |= out[c];
  }
  return any;
}

namespace {
// Ranks line styles so that the heavier one wins a plain comparison: style 2 ranks above 3, and 3
// above every other nonzero style.
uint8_t lineWeight(unsigned style) {
  if (style == 2) return 3;
  if (style == 3) return 2;
  return style ? 1 : 0;
}
}  // namespace

// Puts the heaviest line weight found in the range into each of four slots and returns 1 if any is
// nonzero. A null or invalid range gives zeros and 0.
int RangeBorderSummary(const RangeDesc* range, uint8_t out[4]) {
  std::memset(out, 0, 4);
  Block b;
  if (!range || !blockOf(range->start, range->end, &b)) return 0;
  for (unsigned s = b.s0; s <= b.s1; ++s) {
    const StyleTable* t = SheetFormatTable(int(s));
    if (!t) continue;
    for (unsigned row = b.r0; row <= b.r1;) {
      // The rows of a run are equal, so reading the first one covers them all.
      const unsigned end = AttrRowRunEnd(int(s), row, b.r1);
      uint32_t w[kAttrColumns];
      CellAttrRowSelect(int(s), row);
      AttrRowExpand(0, kAttrColumns, w);
      for (unsigned c = b.c0; c <= b.c1; ++c) {
        const StyleRecord* r = StyleRecordById(t, (w[c] & kAttrStyleField) >> kAttrStyleShift);
        // Four 4-bit fields, in the order of out. With b[9] = 0x0C and b[10] = 0x21, the first is
        // 1 (weight 1), the second 3 (weight 2) and the third 2 (weight 3).
        const unsigned styles[4] = {unsigned(r->b[10] & 0x0F), unsigned((r->b[9] >> 2) & 0x0F),
                                    unsigned(r->b[10] >> 4), unsigned(r->b[11] & 0x0F)};
        for (int k = 0; k < 4; ++k) {
          const uint8_t wgt = lineWeight(styles[k]);
          if (wgt > out[k]) out[k] = wgt;
        }
      }
      row = end + 1;
    }
  }
  return (out[0] | out[1] | out[2] | out[3]) ? 1 : 0;
}
