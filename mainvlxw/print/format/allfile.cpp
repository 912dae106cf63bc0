// The older page-layout format: ".ALL" files beside one-sheet worksheets of
// the older kinds and layout library files, both of byte-coded records (an
// 8-bit code, a 16-bit length, the data). The writer, the reader and the
// conversion of cell formats into the format's attribute words.
#include "allfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "attrstore.h"
#include "chartframe.h"
#include "dispprint.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "fmtedit.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "fmtutil.h"
#include "mbcs.h"
#include "namedobj.h"
#include "openfile.h"
#include "pagesettings.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "sheetdisp.h"
#include "sidefile.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Apart from kCodeFileEnd, a code is followed by its length word, even when the record is empty.
// kCodeFileEnd is a bare byte, and the reader stops on it without asking for a length.
constexpr uint8_t kCodeEnd = 0, kCodeVersion = 1, kCodeFont = 2, kCodeRows = 4, kCodeWidths = 5, kCodePrintRange = 6,
                  kCodeBreaks = 8, kCodePicture = 9, kCodeLayout = 10, kCodeFontName = 25, kCodeCompression = 26, kCodeUnit = 27,
                  kCodeFontSizes = 28, kCodeFileEnd = 0xFF;
// Font records keep a size as a byte of four times its value: 63 gives 252, while 64 would give
// 256 and no longer fit.
constexpr int kFontSizeMost = 63;
constexpr int kTextMost = 240;
constexpr uint16_t kNoRow = 0xFFFF;
constexpr int kColumnsAll = 256;
constexpr int kWidthOwn = 0x8000;
// In a rows record this bit tells a row header from the column word of a run, since columns stay
// below 256. kRowOption lies just above the 13 bits of the row number, whose largest value is
// 8191.
constexpr int kRowStart = 0x8000;
constexpr int kRowOption = 0x2000;
constexpr unsigned kRowsLast = 8191;
// A picture record: the picture file's name in a field of 65 bytes, its
// cell range, two 9-byte block names, six words and seven bytes.
constexpr int kPictureNameBytes = 65, kPictureBlockBytes = 9, kPictureRecordBytes = 110;
constexpr int kPictureRangeAt = kPictureNameBytes;
const char* const kPictureBlockName = "BLOCK1";
// These are bits of the group mask, but kGroupExact is compared with the whole mask. A load of
// exactly 16 keeps the sheets of ranges and the full options byte; a load of -1, or of 16 with
// other bits, does not.
constexpr int kGroupFonts = 2, kGroupNamed = 4, kGroupPrint = 0x10, kGroupRows = 0x40, kGroupExact = 16;

// The 2-byte typeface codes of a font record, by class: the sans-serif
// class, the serif and fixed classes, any other. Readers pass over them.
constexpr uint16_t kTypefaceCodes[3] = {0x0001, 0x0002, 0x0000};

// Low byte first. A negative value goes out in two's complement, so -1 becomes the bytes FF FF,
// which read back as kNoRow.
void putWord(std::vector<uint8_t>& v, int w) {
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(uint16_t(w) >> 8));
}
// A text into a field of `size` bytes, cut to fit, always ended.
void copyText(char* target, size_t size, const char* source) {
  // The scan stops at size - 1, so the source need not be ended within that span. The size must be
  // at least 1.
  const size_t n = strnlen(source, size - 1);
  std::memcpy(target, source, n);
  target[n] = 0;
}

uint16_t wordAt(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// LayoutFileWrite sets this once the file is open and clears it before closing. The writing
// functions take their choice of variant from it, so they must run in between.
int g_writeKind = 0;   // -1 an ".ALL" file, else the library's mode

// The data must stay below 65536 bytes or the length word would wrap. The longest rows record, a
// new run in each of 256 columns, takes 4 + 256 * 4 = 1028 bytes.
int record(uint8_t code, const std::vector<uint8_t>& data) {
  FmtFileWriteByte(code);
  FmtFileWriteWord(uint16_t(data.size()));
  if (!data.empty()) FmtFileWriteBytes(data.data(), int(data.size()));
  return 0;
}

// Null stands for no current set, no font table or an index past the table; the callers skip such
// a font. The index must not be negative. The pointer is copied out bytewise, so nothing is
// assumed about the alignment of desc.
const FontDescription* fontOf(int i) {
  const FormatSet* set = CurrentFormatSet;
  if (!set || !set->fontTable || i >= set->fontCount) return nullptr;
  FontDescription* d;
  std::memcpy(&d, &set->fontTable[i].desc, sizeof d);
  return d;
}
// This is the set's own description and not a copy, so the readers call FontEntryJournal before
// they change it.
FontDescription* fontMutable(int i) { return const_cast<FontDescription*>(fontOf(i)); }

// The weight code of a font record: 2 bold, 3 italic, 4 bold italic, 1
// neither; the reader gives each back as that style.
uint8_t weightCode(uint8_t style) {
  const bool bold = style & kFontBold, italic = style & kFontItalic;
  return bold && italic ? 4 : italic ? 3 : bold ? 2 : 1;
}

void writeFonts() {
  for (int i = 0; i < kFileFontCount; ++i) {
    const FontDescription* d = fontOf(i);
    if (!d) continue;
    std::vector<uint8_t> v;
    putWord(v, i);
    const int cls = d->faceClass == 1 ? 0 : (d->faceClass == 2 || d->faceClass == 3) ? 1 : 2;
    putWord(v, kTypefaceCodes[cls]);
    v.push_back(0);
    v.push_back(weightCode(d->style));
    // The second size falls back to the first when it is 0. It is stored inversely: the reader
    // divides 480 by the byte, so 40 stands for 12, and the lower bound of 1 keeps the division
    // here off zero.
    const int size = std::min<int>(d->size, kFontSizeMost);
    const int second = std::min<int>(d->secondSize ? d->secondSize : d->size, kFontSizeMost);
    v.push_back(uint8_t(MulDivRound(int16_t(size), 40, 10)));
    v.push_back(uint8_t(MulDivRound(10, 48, int16_t(std::max(second, 1)))));
    record(kCodeFont, v);
    // The bytes above are coarse, so library files add both sizes as words in quarters. The record
    // has to follow the font record of the same number, because the reader applies records in file
    // order and the later values win.
    if (g_writeKind != kAllFileMode) {
      std::vector<uint8_t> s;
      putWord(s, i);
      putWord(s, d->size * 4);
      putWord(s, (d->secondSize ? d->secondSize : d->size) * 4);
      record(kCodeFontSizes, s);
    }
  }
}

// A range as the records keep it: empty as -1, -1, 0, 0; the sheets made
// relative to the file's first sheet, or 0.
void rangeWrite(std::vector<uint8_t>& v, RangeBounds r, bool relative) {
  // Read back, these eight bytes give start column 255 and start row 0xFFFF, either of which
  // rangeIsEmpty takes as empty.
  if (r.startRow == kNoRow || r.endRow == kNoRow) {
    putWord(v, -1);
    putWord(v, -1);
    putWord(v, 0);
    putWord(v, 0);
    return;
  }
  if (relative) {
    // This depends on the file given to FmtRangeFileSet, which LayoutFileWrite sets before the
    // first record.
    RangeRecFromFile(&r);
  } else {
    r.startSheet = r.endSheet = 0;
  }
  v.push_back(r.startColumn);
  v.push_back(r.startSheet);
  putWord(v, r.startRow);
  v.push_back(r.endColumn);
  v.push_back(r.endSheet);
  putWord(v, r.endRow);
}

// Halves round up, so 8268 becomes 827 and comes back as 8270. The loss is why the reader takes
// the exact page size from the paper code where that code has one.
int tenths(int16_t thousandths) { return thousandths >= 0 ? (thousandths + 5) / 10 : thousandths; }

// The text goes out with its NUL and without padding, at most 241 bytes, so the reader finds the
// footer only by the end of the header.
void textWrite(std::vector<uint8_t>& v, const char* text) {
  char t[kTextMost + 1] = {};
  const char* source = g_writeKind == kAllFileMode ? FmtTextForOldKind(text, kTextMost + 1) : text;
  copyText(t, sizeof t, source);
  v.insert(v.end(), t, t + std::strlen(t) + 1);
}

void writeLayout(const FormatSet* set) {
  const PageSettings& p = set->page;
  const bool all = g_writeKind == kAllFileMode;
  std::vector<uint8_t> v;
  // The part before the texts takes 39 bytes in both variants: 4 for the page size, 1 for the
  // paper code, 8 for the margins, 2 for options, 16 for the two title ranges and a last block of
  // 8. readLayout relies on that as kFixed.
  putWord(v, tenths(p.width));
  putWord(v, tenths(p.height));
  v.push_back(uint8_t(PaperSizeCode(p.width, p.height)));
  for (int16_t m : {p.left, p.right, p.top, p.bottom}) putWord(v, tenths(m));
  if (all) {
    v.push_back(uint8_t((p.options >> 1) & 1));
    v.push_back(0);
  } else {
    v.push_back(p.options);
    v.push_back(set->printOptions);
  }
  const bool relative = !all && (g_writeKind & kLayoutLayout);
  rangeWrite(v, p.titleRows, relative);
  rangeWrite(v, p.titleColumns, relative);
  if (all) {
    putWord(v, -1);
    putWord(v, -1);
    putWord(v, 0);
    putWord(v, 0);
  } else {
    for (int i = 0; i < 7; ++i) v.push_back(0);
    v.push_back(p.feed);
  }
  textWrite(v, set->header);
  textWrite(v, set->footer);
  record(kCodeLayout, v);
  if (all) return;
  // This must come after the layout record, since readLayout sets the compression back to 100 and
  // readCompression then puts the stored value in.
  std::vector<uint8_t> c;
  const uint8_t mode = uint8_t(p.options & kPageCompressionMask);
  // Bit 0 tells the reader whether to take over the mode: it is cleared for modes below 32 and set
  // from 32 on. The compression value is taken either way.
  c.push_back(mode < 32 ? uint8_t(mode & ~1u) : uint8_t(mode | 1u));
  putWord(c, p.compression);
  record(kCodeCompression, c);
  record(kCodeUnit, {0});
}

// The packed set of a cell's word, its named style resolved: the .ALL
// words have no named styles of their own.
uint32_t packedOfWord(const StyleTable* table, uint32_t word) {
  // The result 0 means no format. PackedToAllAttr turns it into the attribute word 0, which
  // applyRun passes over on reading.
  if (word == kAttrUnformatted || !(word & kAttrStyleSet) || !table) return 0;
  const unsigned id = (word & kAttrStyleField) >> kAttrStyleShift;
  const StyleRecord* style = id ? StyleRecordById(table, id) : nullptr;
  return style ? CellAttrPack(*style) : 0;
}

int rowsCollect(int, void* arg, uint16_t firstRow, uint16_t lastRow) {
  auto* rows = static_cast<std::vector<uint16_t>*>(arg);
  // The counter is wider than the row type, so a last row of 0xFFFF still ends the loop.
  for (unsigned r = firstRow; r <= lastRow; ++r) rows->push_back(uint16_t(r));
  return 0;
}

// Code 4: per formatted row its header word, height byte and options byte,
// then (start column, attribute word) for each run of equal formats.
void writeCells(int sheet) {
  std::vector<uint16_t> rows;
  SheetRowRunsEnum(sheet, rowsCollect, &rows);
  const StyleTable* table = SheetFormatTable(sheet);
  uint32_t words[kAttrColumns];
  for (uint16_t row : rows) {
    AttrStripRead(MakeCellAddr(0, unsigned(sheet), row), kAttrColumns, words, kAttrStripRow);
    const uint16_t height = RowHeightGet(sheet, row);
    std::vector<uint8_t> v;
    // Of the two flags in the height word, 0x4000 moves into the row header and 0x8000 into the
    // options byte; readRows puts them back. Row 4 with 0x4000 set gives the header 0xA004.
    putWord(v, row | kRowStart | ((height & 0x4000) ? kRowOption : 0));
    v.push_back(uint8_t(height));
    v.push_back((height & 0x8000) ? 0x80 : 0);
    for (int c = 0; c < kAttrColumns;) {
      // Runs are compared by resolved format and not by raw cell word, so cells that differ only
      // in other bits share one run. A row with a format in column 3 alone gives three pairs,
      // starting at 0, 3 and 4. No end is stored: a run reaches to the next start or to the last
      // column.
      const uint32_t packed = packedOfWord(table, words[c]);
      int n = 1;
      while (c + n < kAttrColumns && packedOfWord(table, words[c + n]) == packed) ++n;
      putWord(v, c);
      putWord(v, PackedToAllAttr(packed));
      c += n;
    }
    record(kCodeRows, v);
  }
}

// Code 9: every placed named display object of a picture file.
void writePictures() {
  NamedObjectsEach(CurrentFormatSet, [](NamedDisplayObject* o) {
    if (o->graphType != kGraphPictureFile || !o->shownBy) return;
    std::vector<uint8_t> v(kPictureNameBytes, 0);
    // At most 64 bytes are copied into the zeroed field, so the name keeps its NUL, without which
    // readPicture rejects the record.
    std::memcpy(v.data(), o->source, strnlen(o->source, std::min<size_t>(sizeof o->source, kPictureNameBytes - 1)));
    rangeWrite(v, PlacementCells(o->shownBy->placement), false);
    // From here on the record is fixed filler as far as readPicture goes, which uses just the name
    // and the range.
    for (int k = 0; k < 2; ++k) {
      uint8_t block[kPictureBlockBytes] = {};
      std::memcpy(block, kPictureBlockName, std::strlen(kPictureBlockName));
      v.insert(v.end(), block, block + sizeof block);
    }
    for (int w : {100, 100, 0, 0, 0, 0}) putWord(v, w);
    for (uint8_t b = 0; b <= 6; ++b) v.push_back(b);
    record(kCodePicture, v);
  });
}

void writeAllExtras(int sheet) {
  // Each column has two bits, four columns to a byte, and a break sets the upper bit of the pair.
  // Column 5 is bit 3 of byte 1.
  std::vector<uint8_t> breaks(64, 0);
  if (const SheetDisplayBlock* b = SheetDisplayBlockOf(sheet))
    for (int c = 0; c < kColumnsAll; ++c)
      if (BitTest(c, b->format)) breaks[size_t(c / 4)] |= uint8_t(1u << (2 * (c % 4) + 1));
  record(kCodeBreaks, breaks);
  writePictures();
  std::vector<uint8_t> widths;
  const SheetViewPos* pos = SheetViewSelectEntry(sheet);
  for (int c = 0; c < kColumnsAll; ++c) {
    const int w = pos ? pos->widths[c] : DefaultColWidthGet();
    // Only widths of a column's own are taken back by the reader.
    const bool own = pos && ColumnSetTest(pos->explicitWidths, unsigned(c));
    // Widths are kept in hundredths of a character below the top bit. A column's own width of 9
    // becomes 900 with the bit, 0x8384.
    putWord(widths, (w * 100) | (own ? kWidthOwn : 0));
  }
  CurrentPositionSelect();
  record(kCodeWidths, widths);
  writeCells(sheet);
}

// ---------------------------------------------------------------- reading

struct AllRead {
  // The value -1 asks for every group and also selects the rules for \".ALL\" files, such as
  // converting the texts from their character set.
  int groups = -1;
  // The working sheet when the load began; the relative sheets of ranges are counted from it.
  int first = 0;
  bool layoutRead = false;
  // Byte 4 of each font record. packedFromAll uses bit 0 when it converts cells, so font records
  // must come before the rows that use them.
  uint8_t faceBytes[kFileFontCount] = {};
};
// Each load resets this. FormatRangeValidate and FormatRangeFix read it too, so what they return
// depends on the load that last set it.
AllRead g_read;

constexpr RangeBounds kRangeEmpty{255, 255, kNoRow, 255, 255, kNoRow};

bool rangeIsEmpty(const RangeBounds& r) {
  return r.startColumn == 255 || r.startRow == kNoRow || r.startRow > kRowsLast;
}

// The sheets being loaded: from the working sheet to the import span's last
// sheet, else to the last sheet of the working sheet's file.
int loadLast() {
  int first = -1, last = -1;
  FmtImportSpanGet(&first, &last);
  // An import span that ends before the working sheet is ignored.
  if (first >= 0 && last >= g_read.first) return last;
  const int16_t file = FileBySheet(g_read.first);
  return file >= 0 ? std::max(g_read.first, FileLastSheet(file)) : g_read.first;
}

// Only layout library files keep the sheets of their ranges; an ".ALL"
// file's ranges carry none.
bool rangesCarrySheets() { return g_read.groups == kGroupExact; }

// A range as the records keep it.
RangeBounds rangeOfFile(const uint8_t* p) {
  RangeBounds r{p[0], p[1], wordAt(p + 2), p[4], p[5], wordAt(p + 6)};
  // Validation compares the sheets with the loaded span while they are still relative, and the fix
  // then makes them absolute. In the other order, absolute numbers would be measured against a
  // relative span.
  r = FormatRangeValidate(r);
  FormatRangeFix(&r);
  return r;
}

// Input beyond 240 bytes is dropped, and raw stays ended because it is zeroed and one byte longer
// than that.
void textFromFile(char* target, int size, const uint8_t* source, size_t n) {
  char raw[kTextMost + 1] = {};
  std::memcpy(raw, source, std::min<size_t>(n, kTextMost));
  if (g_read.groups == -1) {
    CharsetToMbcs(kCharsetF, nullptr, raw, target, uint16_t(size));
  } else {
    copyText(target, size_t(size), raw);
  }
  target[size - 1] = 0;
}

uint8_t styleOfWeight(uint8_t code) {
  switch (code) {
    case 0: case 2: return kFontBold;
    case 3: return kFontItalic;
    case 4: return kFontBold | kFontItalic;
    default: return 0;
  }
}

// As in the other record readers, 1 ends the whole load as failed, while 0 lets it go on. A wrong
// length fails, but a font number the current set does not have is merely skipped.
int readFont(const uint8_t* d, uint16_t length) {
  if (length != 8) return 1;
  const unsigned n = wordAt(d);
  if (n >= unsigned(kFileFontCount)) return 0;
  FontDescription* f = fontMutable(int(n));
  if (!f) return 0;
  FontEntryJournal(int(n));
  g_read.faceBytes[n] = d[4];
  f->style = styleOfWeight(d[5]);
  // A byte of 48 gives size 12. For the second size of a library file, a byte of 40 gives 480 / 40
  // = 12, and a byte of 0 gives 0 instead of a division by zero.
  f->size = uint16_t(d[6] * 10 / 40);
  if (g_read.groups == -1) f->secondSize = f->size;
  else f->secondSize = d[7] ? uint16_t(10 * 48 / d[7]) : 0;
  return 0;
}

int readFontName(const uint8_t* d, uint16_t length) {
  if (length < 3) return 0;
  const unsigned n = wordAt(d);
  FontDescription* f = n < unsigned(kFileFontCount) ? fontMutable(int(n)) : nullptr;
  if (!f) return 0;
  FontEntryJournal(int(n));
  // A face name without its end is kept as far as it goes.
  char face[kFontFaceSize] = {};
  // A return of 0 means no NUL was found in the record. The copy then stops one byte short of the
  // zeroed buffer's end, so the name is ended all the same.
  if (FormatTextRead(face, d + 2, uint16_t(length - 2u), sizeof face) == 0)
    std::memcpy(face, d + 2, std::min<size_t>(length - 2u, sizeof face - 1));
  // The whole field is cleared first, so no tail of a longer earlier name remains behind the new
  // one.
  std::memset(f->face, 0, sizeof f->face);
  copyText(f->face, sizeof f->face, face);
  return 0;
}

int readFontSizes(const uint8_t* d, uint16_t length) {
  if (length != 6) return 1;
  const unsigned n = wordAt(d);
  FontDescription* f = n < unsigned(kFileFontCount) ? fontMutable(int(n)) : nullptr;
  if (!f) return 0;
  FontEntryJournal(int(n));
  f->size = uint16_t(wordAt(d + 2) * 10 / 40);
  f->secondSize = uint16_t(wordAt(d + 4) * 10 / 40);
  // A second size of 0 stands for the same as the first, which is also how writeFonts treats it.
  if (f->secondSize == f->size) f->secondSize = 0;
  return 0;
}

// A stored attribute word into the packed attribute word of a cell style.
uint32_t packedFromAll(uint16_t w) {
  // The stored colour numbers are in another order than the packed ones, and 7 becomes a flag of
  // its own. With the face byte of font 1 clear, 0x0121 keeps 1 in the low bits, turns colour 1
  // into 4 and sets bit 24, giving 0x01000401.
  static const uint8_t kColours[7] = {0, 4, 2, 1, 3, 5, 6};
  uint32_t p = w & 0x0Fu;
  // The low three bits of the word are the font number, and this style bit comes from the font's
  // record, not from the cell's word.
  if (g_read.faceBytes[w & 7] & 1) p |= 1u << 4;
  if (w & 0x10) p |= 1u << 5;
  const unsigned colour = (w >> 5) & 7;
  if (colour == 7) p |= 1u << 15;
  else p |= uint32_t(kColours[colour]) << 8;
  if (w & 0x100) p |= 1u << 24;
  // Bits 8 to 11 each open a two-bit field with the value 1. Bit 12 raises the last of these
  // fields to 3.
  if (w & 0x200) p |= 1u << 26;
  if (w & 0x400) p |= 1u << 28;
  if (w & 0x800) p |= 1u << 30;
  if (w & 0x1000) p |= 3u << 30;
  p |= uint32_t((w >> 14) & 3) << 19;
  return p;
}

// A run of the word 0 is one of cells without formats (the writer gives
// them 0): they are left as they are.
int applyRun(int sheet, unsigned row, int firstColumn, int lastColumn, uint16_t attr) {
  // An empty span is normal here: a run whose successor starts at the same or an earlier column
  // ends before it begins.
  if (firstColumn > lastColumn || attr == 0) return 0;
  StyleTable* table = SheetFormatTable(sheet);
  // A file that had no styles of its own gets its table now.
  if (!table && StyleTableAttach(FileBySheet(sheet)) == 0) table = SheetFormatTable(sheet);
  if (!table) return 1;
  StyleRecord data{}, keep{};
  if (CellStyleFromPacked(packedFromAll(attr), 0xFFFFFFFFu, &data, &keep) != 0) return 1;
  uint16_t id = 0;
  if (StyleFindOrAdd(table, data, &id) != 0) return 1;
  const CellAddr at = MakeCellAddr(unsigned(firstColumn), unsigned(sheet), row);
  const int n = lastColumn - firstColumn + 1;
  uint32_t words[kAttrColumns];
  AttrStripRead(at, unsigned(n), words, kAttrStripRow);
  for (int i = 0; i < n; ++i) {
    // A cell without formats gets the sheet default code as its base before the style goes in. In
    // other cells just the style bits are replaced and the rest of the word stays.
    uint32_t w = words[i] == kAttrUnformatted ? kAttrSheetDefaultCode : words[i];
    w &= ~(kAttrStyleField | kAttrStyleSet);
    if (id) w |= (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet;
    words[i] = w;
  }
  return AttrStripWrite(at, unsigned(n), words, kAttrStripRow) != 0 ? 1 : 0;
}

int readRows(const uint8_t* d, uint16_t length) {
  const int sheet = WorkSheetNumber();
  if (sheet < 0 || length % 2) return 1;
  // Since runs carry no end, the latest one is held back until the next word shows where it stops.
  // A runColumn of -1 means none is held.
  int row = -1, runColumn = -1;
  uint16_t runAttr = 0;
  for (size_t at = 0; at + 2 <= length;) {
    const uint16_t w = wordAt(d + at);
    at += 2;
    if (w & kRowStart) {
      // A new row header closes the held run of the row before at the last column.
      if (row >= 0 && runColumn >= 0 && applyRun(sheet, unsigned(row), runColumn, kColumnsAll - 1, runAttr)) return 1;
      runColumn = -1;
      row = w & 0x1FFF;
      if (at + 2 > length || unsigned(row) > kRowsLast) return 1;
      // A stored height of 0 is raised to 1.
      const uint8_t height = d[at] ? d[at] : 1, options = d[at + 1];
      at += 2;
      const uint16_t word = uint16_t(height | ((w & kRowOption) ? 0x4000 : 0) | ((options & 0x80) ? 0x8000 : 0));
      // The height is set only where it differs from the present one.
      if (word != RowHeightGet(sheet, row) && RowHeightSet(MakeCellAddr(0, unsigned(sheet), unsigned(row)), word))
        return 1;
      continue;
    }
    // A run before any row header, a pair cut short or a column past 255 fails the record. Rows
    // and runs already applied stay.
    if (row < 0 || at + 2 > length || w >= kColumnsAll) return 1;
    const uint16_t attr = wordAt(d + at);
    at += 2;
    // With starts at 0, 3 and 4, the word read at column 3 is applied when the 4 arrives, to
    // columns 3 to 3.
    if (runColumn >= 0 && applyRun(sheet, unsigned(row), runColumn, int(w) - 1, runAttr)) return 1;
    runColumn = w;
    runAttr = attr;
  }
  // The last run of the record has no successor, so it is applied here.
  if (row >= 0 && runColumn >= 0 && applyRun(sheet, unsigned(row), runColumn, kColumnsAll - 1, runAttr)) return 1;
  return 0;
}

int readWidths(const uint8_t* d, uint16_t length) {
  if (length != 2 * kColumnsAll) return 1;
  const int sheet = WorkSheetNumber();
  for (int c = 0; c < kColumnsAll; ++c) {
    const uint16_t w = wordAt(d + 2 * c);
    // A column without the bit keeps the width it has in the sheet.
    if (!(w & kWidthOwn)) continue;
    const int chars = std::max(AllWidthChars(w), 1);
    RangeDesc r{};
    MakeRangeDesc(&r, MakeCellAddr(unsigned(c), unsigned(sheet), 0), MakeCellAddr(unsigned(c), unsigned(sheet), 0));
    if (RangeColWidthSet(&r, uint16_t(std::min(chars, 240))) > 0) return 1;
  }
  return 0;
}

int readPrintRange(const uint8_t* d, uint16_t length) {
  FormatSet* set = CurrentFormatSet;
  if (length != 8) return 1;
  if (!set) return 0;
  const RangeBounds r = rangeOfFile(d);
  FmtSetBytesJournaled(&set->page.printRange, &r, sizeof r);
  DisplayChangedMark();
  return 0;
}

int readBreaks(const uint8_t* d, uint16_t length) {
  if (length != 64) return 1;
  SheetDisplayBlock* b = SheetDisplayBlockOf(WorkSheetNumber());
  if (!b) return 0;
  // The bits are gathered in a copy and written once through the journal. They are only added: a
  // break the sheet already has stays when the record has none there.
  uint8_t bits[kDisplayFormatBytes];
  std::memcpy(bits, b->format, sizeof bits);
  for (int c = 0; c < kColumnsAll; ++c)
    if (d[c / 4] & (1u << (2 * (c % 4) + 1))) BitSet(c, 1, bits);
  FmtSetBytesJournaled(b->format, bits, sizeof bits);
  return 0;
}

// The standard page sizes of paper kinds 0-6 (kind 2 has none).
bool paperSize(int kind, int16_t* width, int16_t* height) {
  // The index is the code that PaperSizeCode gives. For other kinds nothing is stored, so
  // readLayout keeps the size it has just worked out from the words.
  static const int16_t kSizes[7][2] = {{8500, 11000}, {8500, 14000}, {0, 0},   {8268, 11693},
                                       {6929, 9843},  {14000, 11000}, {8500, 12000}};
  if (kind < 0 || kind > 6 || kSizes[kind][0] == 0) return false;
  *width = kSizes[kind][0];
  *height = kSizes[kind][1];
  return true;
}

int readLayout(const uint8_t* d, uint16_t length) {
  FormatSet* set = CurrentFormatSet;
  constexpr int kFixed = 39;
  // The two extra bytes are the NULs of an empty header and footer, the shortest texts a valid
  // record can have.
  if (length < kFixed + 2) return 1;
  if (!set) return 0;
  // All changes are made to a copy, and both texts are parsed before the first journaled write, so
  // a malformed record leaves the set as it was.
  PageSettings p = set->page;
  p.width = int16_t(wordAt(d) * 10);
  p.height = int16_t(wordAt(d + 2) * 10);
  paperSize(d[4], &p.width, &p.height);
  int16_t* margins[4] = {&p.left, &p.right, &p.top, &p.bottom};
  for (int i = 0; i < 4; ++i) *margins[i] = int16_t(wordAt(d + 5 + 2 * i) * 10);
  if (g_read.groups == kGroupExact) p.options = d[13];
  else p.options = uint8_t((p.options & ~kPageLandscape) | (d[13] & kPageLandscape));
  p.titleRows = rangeOfFile(d + 15);
  p.titleColumns = rangeOfFile(d + 23);
  p.compression = 100;
  // The header and the footer follow, each ended by its NUL.
  const uint8_t* text = d + kFixed;
  const uint16_t rest = uint16_t(length - kFixed);
  char raw[kTextMost + 1];
  char header[kPageTextSize] = {}, footer[kPageTextSize] = {};
  const uint16_t h = FormatTextRead(raw, text, rest, sizeof raw);
  // The count includes the header's NUL. If it uses up the rest, there is no room left for a
  // footer.
  if (h == 0 || h >= rest) return 1;
  // Up to 241 bytes may be stored here, so kPageTextSize must not be smaller than that.
  textFromFile(header, kTextMost + 1, reinterpret_cast<const uint8_t*>(raw), std::strlen(raw));
  if (FormatTextRead(raw, text + h, uint16_t(rest - h), sizeof raw) == 0) return 1;
  textFromFile(footer, kTextMost + 1, reinterpret_cast<const uint8_t*>(raw), std::strlen(raw));
  FmtSetTextJournaled(set->header, kPageTextSize, header);
  FmtSetTextJournaled(set->footer, kPageTextSize, footer);
  FmtSetBytesJournaled(&set->page, &p, sizeof p);
  g_read.layoutRead = true;
  return 0;
}

int readCompression(const uint8_t* d, uint16_t length) {
  FormatSet* set = CurrentFormatSet;
  if (length != 3) return 1;
  if (!set) return 0;
  PageSettings p = set->page;
  if (d[0] & 1) p.options = uint8_t((p.options & ~kPageCompressionMask) | (d[0] & kPageCompressionMask));
  p.compression = int16_t(wordAt(d + 1));
  FmtSetBytesJournaled(&set->page, &p, sizeof p);
  return 0;
}

// Code 9: a named display object of the picture file the record names,
// placed over its range by the drawing layer; one it cannot place is not
// kept.
int readPicture(const uint8_t* d, uint16_t length) {
  if (length < kPictureRangeAt + 8) return 1;
  char name[kPictureNameBytes] = {};
  if (FormatTextRead(name, d, kPictureNameBytes, sizeof name) == 0) return 1;
  if (name[0] == 0) return 0;   // nothing to show
  RangeBounds r{d[kPictureRangeAt],     d[kPictureRangeAt + 1], wordAt(d + kPictureRangeAt + 2),
                d[kPictureRangeAt + 4], d[kPictureRangeAt + 5], wordAt(d + kPictureRangeAt + 6)};
  r = FormatRangeValidate(r);
  if (FormatRangeFix(&r) != 0) return 0;
  // The objects present beforehand are noted, so that a failed placement removes just what this
  // call added and not an older object that has no placement.
  std::vector<NamedDisplayObject*> before;
  NamedObjectsEach(CurrentFormatSet, [&](NamedDisplayObject* o) { before.push_back(o); });
  ChartObjectRequest request{};
  MakeRangeDesc(&request.range, MakeCellAddr(r.startColumn, r.startSheet, r.startRow),
                MakeCellAddr(r.endColumn, r.endSheet, r.endRow));
  request.hasRange = true;
  request.kind = kGraphPictureFile;
  request.source = name;
  // The working sheet is selected again whatever the outcome, because later records go by
  // WorkSheetNumber.
  const int kept = WorkSheetNumber();
  const int placed = ChartObjectCreateNamed(&request);
  WorkSheetSelect(kept);
  if (placed == 0 && request.result) return 0;
  // The object made for the picture goes again with its placement.
  NamedObjectsEach(CurrentFormatSet, [&](NamedDisplayObject* o) {
    if (!o->shownBy && std::find(before.begin(), before.end(), o) == before.end()) NamedObjectDelete(o, kNamedObjectRing);
  });
  return 0;
}

bool wanted(int groups, int group) { return groups == -1 || (groups & group) != 0; }

}  // namespace

RangeBounds FormatRangeValidate(RangeBounds r) {
  if (rangeIsEmpty(r)) return kRangeEmpty;
  if (!rangesCarrySheets()) return r;
  // The span is relative to the first sheet. With a span of 2, sheets 1 to 5 become 1 to 2, while
  // a range that starts at sheet 3 becomes empty.
  const int span = loadLast() - g_read.first;
  if (r.startSheet > span) return kRangeEmpty;
  r.endSheet = uint8_t(std::clamp(int(r.endSheet), int(r.startSheet), span));
  return r;
}

// Returns 0 for a usable range and 1 for an empty one, which is then set to kRangeEmpty. Where
// ranges carry no sheets, the stored sheet bytes are ignored and both ends become the first sheet;
// otherwise sheets 0 to 1 with a first sheet of 3 become 3 to 4.
int FormatRangeFix(RangeBounds* r) {
  if (!rangesCarrySheets() || !rangeIsEmpty(*r)) {
    const int start = rangesCarrySheets() ? r->startSheet : 0, end = rangesCarrySheets() ? r->endSheet : 0;
    r->startSheet = uint8_t(g_read.first + start);
    r->endSheet = uint8_t(g_read.first + end);
    // An end that lies before the start, or a row past the last, shrinks to the start, so the
    // range never runs backwards.
    if (r->endRow > kRowsLast || r->endRow < r->startRow) r->endRow = r->startRow;
    if (r->endColumn < r->startColumn) r->endColumn = r->startColumn;
    if (!rangeIsEmpty(*r)) return 0;
  }
  *r = kRangeEmpty;
  return 1;
}

// Returns the bytes used up including the NUL, or 0 when no NUL lies within size. The count covers
// the whole text even if the buffer took only part of it, so a caller can step to the next text:
// \"AB\", NUL, \"CD\", NUL gives 3.
uint16_t FormatTextRead(char* buffer, const uint8_t* data, uint16_t size, uint16_t limit) {
  if (!buffer || limit == 0) return 0;
  buffer[0] = 0;
  if (!data) return 0;
  const size_t n = strnlen(reinterpret_cast<const char*>(data), size);
  if (n == size) return 0;
  const size_t kept = std::min<size_t>(n, limit - 1u);
  std::memcpy(buffer, data, kept);
  buffer[kept] = 0;
  return uint16_t(n + 1);
}

// Here rather than with the side-file writer, so that the layout format
// does not bring the worksheet writer into what links it.
RangeBounds PlacementCells(const DrawObjectPlacement& p) {
  RangeBounds r{p.startColumn, p.sheet, p.startRow, p.endColumn, p.sheet, p.endRow};
  // An end offset of 0 means the object stops at the near edge of its end cell and covers none of
  // it. Columns 1 to 4 with endX 0 become 1 to 3, but the end never moves before the start.
  if (p.endX <= 0 && r.endColumn > r.startColumn) --r.endColumn;
  if (p.endY <= 0 && r.endRow > r.startRow) --r.endRow;
  return r;
}

int PaperSizeCode(int16_t width, int16_t height) {
  static const int16_t kPairs[8][2] = {{8500, 11000}, {8268, 11693}, {8500, 11000}, {14000, 11000},
                                       {8500, 12000}, {8500, 14000}, {6929, 9843},  {3, 0}};
  // The codes go with the pairs above by position. The first pair that matches in both numbers
  // decides, and a page turned on its side matches only if it is listed that way.
  static const uint8_t kCodes[8] = {0, 3, 0, 5, 6, 1, 4, 0};
  for (int i = 0; i < 8; ++i)
    if (kPairs[i][0] == width && kPairs[i][1] == height) return kCodes[i];
  return kPaperCodeOther;
}

uint16_t PackedToAllAttr(uint32_t p) {
  // Two-bit fields shrink to one bit that says whether they are set at all; only the field at bits
  // 30 and 31 also has its value 3 kept, in bit 12. The packed 0x01000401 becomes 0x0121: colour 4
  // turns into 1 and bit 24 into bit 8.
  static const uint8_t kColours[8] = {0, 3, 2, 4, 1, 5, 0, 6};
  uint16_t r = uint16_t(p & 0x0F);
  if (p & (3u << 5)) r |= 1u << 4;
  const unsigned colour = (p & (1u << 15)) ? 7 : kColours[(p >> 8) & 7];
  r |= uint16_t(colour << 5);
  if (p & (3u << 24)) r |= 1u << 8;
  if (p & (3u << 26)) r |= 1u << 9;
  if (p & (3u << 28)) r |= 1u << 10;
  if (p & (3u << 30)) r |= 1u << 11;
  if ((p & (3u << 30)) == (3u << 30)) r |= 1u << 12;
  r |= uint16_t(((p >> 19) & 3) << 14);
  return r;
}

// The flag bit is masked off and the rest rounded to whole characters: 0x8384 is 900 and gives 9,
// and 850 gives 9 as well.
int AllWidthChars(uint16_t stored) { return ((stored & 0x7FFF) + 50) / 100; }

int LayoutFileWrite(const char* name, int mode) {
  FormatSet* set = CurrentFormatSet;
  // Only the first sheet of the working sheet's file counts.
  const int16_t file = WorkSheetNumber() >= 0 ? FileBySheet(WorkSheetNumber()) : CurrentFile();
  const int sheet = FileFirstSheet(file);
  if (!set || !name || sheet < 0) return 1;
  if (FormatFileOpen(name, kFmtOpenCreate)) return 1;
  g_writeKind = mode;
  FmtRangeFileSet(file);
  const bool all = mode == kAllFileMode;
  // The reader accepts only a version, font or layout record as the first one, so the order of
  // these calls matters.
  if (all) record(kCodeVersion, {1});
  if (all || (mode & kLayoutFonts)) writeFonts();
  writeLayout(set);
  if (!all && (mode & kLayoutPrintRange)) {
    std::vector<uint8_t> v;
    rangeWrite(v, set->page.printRange, false);
    record(kCodePrintRange, v);
  }
  if (all) writeAllExtras(sheet);
  record(kCodeEnd, {});
  FmtRangeFileSet(-1);
  g_writeKind = 0;
  // A close that reports failure also removes the file, so no partial one is left under the name.
  if (FormatFileClose(0)) {
    FmtFileDelete(name);
    return 1;
  }
  return 0;
}

int AllFileWrite(const char* name) { return LayoutFileWrite(name, kAllFileMode); }

// The caller opens the file beforehand and closes it afterwards, whatever the result. A failure
// returns 1 at once and does not take back records already applied.
int FormatSideFileRead(int groups) {
  if (!CurrentFormatSet) return 1;
  g_read = AllRead{};
  g_read.groups = groups;
  g_read.first = WorkSheetNumber();
  for (int n = 0; n < kFileFontCount; ++n) g_read.faceBytes[n] = 0;
  bool firstRecord = true;
  for (;;) {
    const int code = FmtFileReadByte();
    if (code < 0) return 1;   // cut short before its end record
    if (code == kCodeFileEnd) return 0;
    const int length = FmtFileReadWord();
    if (length < 0) return 1;
    if (firstRecord && code != kCodeVersion && code != kCodeFont && code != kCodeLayout) return 1;
    firstRecord = false;
    // The extra byte gives the vector storage even for a record of length 0.
    std::vector<uint8_t> data(size_t(length) + 1, 0);
    if (length && FmtFileReadBytes(data.data(), length) != length) return 1;
    // The end record is checked after its length and data are read, so one that is itself cut
    // short counts as a failure.
    if (code == kCodeEnd) return 0;
    const uint8_t* d = data.data();
    const uint16_t n = uint16_t(length);
    int r = 0;
    switch (code) {
      case kCodeFont: if (wanted(groups, kGroupFonts)) r = readFont(d, n); break;
      case kCodeFontName: if (wanted(groups, kGroupFonts)) r = readFontName(d, n); break;
      case kCodeFontSizes: r = readFontSizes(d, n); break;
      case kCodeRows: if (wanted(groups, kGroupRows)) r = readRows(d, n); break;
      case kCodeWidths: if (wanted(groups, kGroupRows)) r = readWidths(d, n); break;
      case kCodePrintRange: if (wanted(groups, kGroupPrint)) r = readPrintRange(d, n); break;
      case kCodeBreaks: if (wanted(groups, kGroupPrint)) r = readBreaks(d, n); break;
      case kCodePicture: if (wanted(groups, kGroupNamed)) r = readPicture(d, n); break;
      case kCodeLayout: if (wanted(groups, kGroupPrint)) r = readLayout(d, n); break;
      case kCodeCompression: if (wanted(groups, kGroupPrint)) r = readCompression(d, n); break;
      default: break;   // the version, pictures and codes not read
    }
    if (r) return 1;
  }
}

int FontFileTransfer(const char* path, int kind) {
  if (!CurrentFormatSet || !path) return kFontFileCannotOpen;
  if (kind == kFontFileWrite) return LayoutFileWrite(path, kLayoutFonts) ? kFontFileCannotOpen : 0;
  if (FormatFileOpen(path, kFmtOpenRead)) return kFontFileCannotOpen;
  // The result is held until the file is closed, so a failed read closes it too.
  const int r = FormatSideFileRead(kGroupFonts);
  FormatFileClose(0);
  return r;
}
