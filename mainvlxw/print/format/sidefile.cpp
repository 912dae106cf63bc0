// The format side files: their names, the format table of the FMT kind,
// and the writer of the record stream.
#include "sidefile.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "allfile.h"
#include "attrstore.h"
#include "bento.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "error.h"
#include "filehandle.h"
#include "fmtfont.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "namedobj.h"
#include "objplace.h"
#include "openfile.h"
#include "pagesettings.h"
#include "sheetdisp.h"
#include "ritext.h"
#include "wkssave.h"

namespace {

// The hash hands out slots 16 to 254. Slot 0 stands for no format and slots 1 to 8 for the named
// styles, so a change here must keep clear of them.
constexpr int kHashFirst = 16;
constexpr int kHashSpan = 239;
constexpr int kNamedStyleSlots = 8;
constexpr int kStyleNameBytes = 6;
constexpr int kStyleDescriptionMax = 37;
constexpr uint16_t kTextStyleUnnamed = 3380, kTextStyleNoDescription = 3379;
constexpr uint16_t kFmtHeaderFormat = 0x0310;
constexpr int kFm3HeaderBytes = 26;
constexpr int kBackupPiece = 1024;
const char* const kFm3Type = "FM3";
const char* const kFm3Property = "FM3 Property";

// What the writer works on.
struct WriteState {
  // SideFileWrite fills in the kind, the bento flag and the sheet count on each run. The file is
  // different: the caller must set it before SideFileWrite starts, because the sheet lookups use
  // it.
  int kind;
  bool bento;
  int16_t file;
  int sheets;
};
WriteState g_write = {kSideFileFm3, false, 0, 1};
// The worksheet's directory: picture files beside it are named without it.
char g_writeDirectory[kSideFileNameMax] = {};

// Returns the index of the last dot in the final path component, or the string's length when there
// is none, so callers can cut or append there without a special case. Dots in directory names do
// not count: "DIR.X\BOOK" gives 10, its full length.
size_t extensionAt(const char* name) {
  size_t n = std::strlen(name), start = 0;
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') start = i + 1;
  for (size_t i = n; i > start; --i)
    if (name[i - 1] == '.') return i - 1;
  return n;
}

// The extension is passed with its dot and compared without regard to case. The uint8_t casts
// matter because toupper is undefined for negative char values, which accented letters can
// produce.
bool extensionIs(const char* name, const char* ext) {
  const char* e = name + extensionAt(name);
  if (std::strlen(e) != std::strlen(ext)) return false;
  for (; *e; ++e, ++ext)
    if (std::toupper(uint8_t(*e)) != std::toupper(uint8_t(*ext))) return false;
  return true;
}


const char* textOr(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

// Returns null for no set, no font table or an index past the font count, and callers then skip
// that font. The index must not be negative. The pointer is copied out bytewise, so the field need
// not be aligned.
const FontDescription* fontOf(const FormatSet* set, int i) {
  if (!set || !set->fontTable || i >= set->fontCount) return nullptr;
  FontDescription* d;
  std::memcpy(&d, &set->fontTable[i].desc, sizeof d);
  return d;
}

// The older kinds name the sans-serif, serif and symbol fallback faces of
// the current name mode by their short names.
const char* olderFaceName(const char* face) {
  const FontSetup* setup = FontSetupGet();
  if (!setup) return face;
  const int trueType = setup->nameMode == kNameModePsToTt ? 1 : 0;
  static const struct {
    uint8_t faceClass;
    const char* name;
  } kShort[] = {{kFaceSans, "HLV"}, {kFaceSerif, "TMS"}, {kFaceSymbol, "SYMB"}};
  for (const auto& k : kShort) {
    // The fallback faces lie in pairs, one pair per face class, with the TrueType name second:
    // class c is at 2c, or at 2c + 1 in the PostScript-to-TrueType mode.
    const char* fallback = setup->fallbackFaces[2 * k.faceClass + trueType];
    if (fallback[0] && std::strncmp(face, fallback, kFontFaceSize) == 0) return k.name;
  }
  return face;
}

// Type 174 writes one record per font, holding the index, the face and a terminator, so "HLV"
// takes 5 bytes. Types 175 to 177 each write a single record with one word for every font of the
// file.
int writeFonts(uint16_t type) {
  const FormatSet* set = CurrentFormatSet;
  if (type == 174) {
    for (int i = 0; i < kFileFontCount; ++i) {
      const FontDescription* d = fontOf(set, i);
      if (!d) continue;
      char face[kFontFaceSize + 1] = {};
      std::memcpy(face, d->face, kFontFaceSize);
      if (g_write.kind == kSideFileFmt) {
        const char* shortName = olderFaceName(face);
        // olderFaceName returns its own argument when nothing matches, so comparing the pointers
        // is enough to tell whether a short name was chosen.
        if (shortName != face) std::strcpy(face, shortName);
      }
      const int n = int(std::strlen(face));
      uint8_t data[kFontFaceSize + 2] = {uint8_t(i)};
      std::memcpy(data + 1, face, size_t(n) + 1);
      if (FmtRecordWrite(type, uint16_t(n + 2), data)) return 1;
    }
    return 0;
  }
  // Fonts without a description keep the zero word set here. Their place must stay in the array,
  // since a word's position is the only thing that says which font it belongs to.
  uint8_t words[2 * kFileFontCount] = {};
  for (int i = 0; i < kFileFontCount; ++i) {
    const FontDescription* d = fontOf(set, i);
    if (!d) continue;
    const uint16_t v = type == 175 ? d->secondSize : type == 176 ? d->faceClass : d->size;
    words[2 * i] = uint8_t(v);
    words[2 * i + 1] = uint8_t(v >> 8);
  }
  return FmtRecordWrite(type, sizeof words, words);
}

// A slot counts as untouched only when its name, its description and its style byte all still hold
// the defaults. The default name is built as "1:" plus the unnamed text for slot 0, "2:" for slot
// 1 and so on, then cut to the field size so that the comparison matches a stored name that was
// cut the same way.
bool styleIsDefault(const FormatSet* set, int k) {
  char name[kNamedStyleNameBytes + 16];
  std::snprintf(name, sizeof name, "%c:%s", char('1' + k), textOr(kTextStyleUnnamed));
  name[kNamedStyleNameBytes - 1] = 0;
  return std::strncmp(set->styleNames[k], name, kNamedStyleNameBytes) == 0 &&
         std::strncmp(set->styleDescriptions[k], textOr(kTextStyleNoDescription), kNamedStyleDescriptionBytes) == 0 &&
         set->styleBytes[k] == kNamedStyleNone;
}

// Writes one record for each slot that differs from its default: the slot word, a fixed name field
// of 6 bytes and the terminated description. The length n + 9 is 2 + 6 + n + 1, so a description
// of 10 characters makes a record of 19 bytes.
int writeStyles(uint16_t type) {
  const FormatSet* set = CurrentFormatSet;
  if (!set) return 0;
  for (int k = 0; k < kNamedStyleSlots; ++k) {
    if (styleIsDefault(set, k)) continue;
    uint8_t data[2 + kStyleNameBytes + kStyleDescriptionMax + 1] = {uint8_t(k), 0};
    const bool older = g_write.kind == kSideFileFmt;
    char name[kNamedStyleNameBytes + 1] = {};
    std::strncpy(name, older ? FmtTextForOldKind(set->styleNames[k], int(sizeof name)) : set->styleNames[k],
                 kNamedStyleNameBytes);
    std::memcpy(data + 2, name, kStyleNameBytes);
    char description[kStyleDescriptionMax + 1] = {};
    const char* text = older ? FmtTextForOldKind(set->styleDescriptions[k], int(sizeof description))
                             : set->styleDescriptions[k];
    // The buffer is one byte longer than the copy limit and starts out zeroed, so a description of
    // 37 characters or more is cut but still terminated.
    std::strncpy(description, text, kStyleDescriptionMax);
    const size_t n = std::strlen(description);
    std::memcpy(data + 2 + kStyleNameBytes, description, n + 1);
    if (FmtRecordWrite(type, uint16_t(n + 9), data)) return 1;
  }
  return 0;
}

// Record 188 of the FM3 kind: the packed sets of named styles 1-8, 0 for
// a style not defined.
int writeStyleSets(uint16_t type) {
  if (g_write.kind != kSideFileFm3) return 0;
  const StyleTable* table = SheetFormatTable(FileFirstSheet(g_write.file));
  uint8_t data[4 * kNamedStyleSlots] = {};
  for (int k = 0; k < kNamedStyleSlots; ++k) {
    const StyleRecord* style = table ? StyleRecordById(table, unsigned(k + 1)) : nullptr;
    const uint32_t v = style ? CellAttrPack(*style) : 0;
    for (int b = 0; b < 4; ++b) data[4 * k + b] = uint8_t(v >> (8 * b));
  }
  return FmtRecordWrite(type, sizeof data, data);
}

// A range as the side file keeps it: its sheets from the file's first.
RangeBounds relative(const RangeBounds& b) {
  RangeBounds r = b;
  RangeRecFromFile(&r);
  return r;
}

int writePage(uint16_t type) {
  const FormatSet* set = CurrentFormatSet;
  if (!set) return 0;
  // The ranges are made file-relative in a copy. Changing them in the format set itself would
  // shift the live print range and titles on every save.
  PageSettings page;
  std::memcpy(&page, &set->page, sizeof page);
  page.printRange = relative(page.printRange);
  page.titleRows = relative(page.titleRows);
  page.titleColumns = relative(page.titleColumns);
  if (FmtRecordWrite(type, sizeof page, &page)) return 1;
  // The extra print ranges follow as records 198, in the FM3 kind only. They have no entry in the
  // record table, so they are written whenever record 185 is.
  if (g_write.kind != kSideFileFm3 || !set->printRanges) return 0;
  for (int i = 0; i < kSidePrintRangesMax; ++i) {
    const void* slot = PrintRangeSlot(set->printRanges, i);
    // A null slot ends the list, while a slot whose start is 0xFFFFFFFF is merely empty and is
    // passed over, so ranges after it are still written.
    if (!slot) break;
    RangeDesc d;
    std::memcpy(&d, slot, sizeof d);
    if (d.start == 0xFFFFFFFFu) continue;
    RangeBounds b{uint8_t(CellAddrColumn(d.start)), uint8_t(CellAddrSheet(d.start)), uint16_t(CellAddrRow(d.start)),
                  uint8_t(CellAddrColumn(d.end)),   uint8_t(CellAddrSheet(d.end)),   uint16_t(CellAddrRow(d.end))};
    b = relative(b);
    if (FmtRecordWrite(198, sizeof b, &b)) return 1;
  }
  return 0;
}

int writeText(uint16_t type) {
  const FormatSet* set = CurrentFormatSet;
  if (!set) return 0;
  char text[kSideHeaderTextMax] = {};
  const char* source = type == 186 ? set->header : set->footer;
  // The older kind's texts are in its own character set.
  if (g_write.kind == kSideFileFmt) source = FmtTextForOldKind(source, kSideHeaderTextMax);
  // At most one byte less than the buffer is copied, and the zero fill supplies the terminator. An
  // empty text still gives a record of one byte.
  std::memcpy(text, source, std::min(std::strlen(source), sizeof text - 1));
  return FmtRecordWrite(type, uint16_t(std::strlen(text) + 1), text);
}

// The packed attribute set of a cell's raw attribute word: named styles 1-8
// as -8..-1, another style as its packed set, none as 0.
constexpr unsigned kNamedStylesInFiles = 8, kNamedStylesAll = 16;
int32_t packedOf(const StyleTable* table, uint32_t word) {
  if (word == kAttrUnformatted || !(word & kAttrStyleSet)) return 0;
  const unsigned id = (word & kAttrStyleField) >> kAttrStyleShift;
  if (id == 0) return 0;
  // Named styles map to negative numbers: id 1 becomes -8 and id 8 becomes -1. Ids 9 to 16 are
  // written as no style by the next test, and higher ids go through the style table.
  // styleIdOfPacked does the reverse when reading.
  if (id <= kNamedStylesInFiles) return int32_t(id) - 9;
  if (id <= kNamedStylesAll) return 0;
  const StyleRecord* style = table ? StyleRecordById(table, id) : nullptr;
  return style ? int32_t(CellAttrPack(*style)) : 0;
}

constexpr int kRunBytes = 5;
constexpr int kRowBlockRows = 16;
// The worst case is a row in which no two neighbouring columns share a set, which needs one run of
// 5 bytes per column after the row and height words. RowFormatsRecords refuses anything longer.
constexpr int kRowRecordMax = 4 + kRunBytes * kAttrColumns;
constexpr int kFmtLastRowOfFile = 8191;

// One row's record 197: the row, its height word and the runs of equal
// packed sets over columns 0-255.
int rowRecordBuild(int sheet, unsigned row, uint8_t* out, int* runs) {
  uint32_t words[kAttrColumns];
  AttrStripRead(MakeCellAddr(0, unsigned(sheet), row), kAttrColumns, words, kAttrStripRow);
  const StyleTable* table = SheetFormatTable(sheet);
  const uint16_t height = RowHeightGet(sheet, int(row));
  int n = 0;
  out[n++] = uint8_t(row);
  out[n++] = uint8_t(row >> 8);
  out[n++] = uint8_t(height);
  out[n++] = uint8_t(height >> 8);
  *runs = 0;
  for (int c = 0; c < kAttrColumns;) {
    const int32_t packed = packedOf(table, words[c]);
    // The count is kept as the run length less one, so that a run over all 256 columns fits in a
    // byte as 255. A row with style 1 in its first three columns and nothing after them gives the
    // runs (-8, 2) and (0, 252), a record of 14 bytes.
    int more = 0;
    while (c + more + 1 < kAttrColumns && packedOf(table, words[c + more + 1]) == packed) ++more;
    const uint32_t v = uint32_t(packed);
    out[n++] = uint8_t(v);
    out[n++] = uint8_t(v >> 8);
    out[n++] = uint8_t(v >> 16);
    out[n++] = uint8_t(v >> 24);
    out[n++] = uint8_t(more);
    ++*runs;
    c += more + 1;
  }
  return n;
}

// Enumeration callback that expands a run of rows into single row numbers in the vector passed as
// arg. The counter is wider than 16 bits because a uint16_t could never pass a lastRow of 65535
// and the loop would not end.
int rowsCollect(int, void* arg, uint16_t firstRow, uint16_t lastRow) {
  auto* rows = static_cast<std::vector<uint16_t>*>(arg);
  for (unsigned r = firstRow; r <= lastRow; ++r) rows->push_back(uint16_t(r));
  return 0;
}

// The size estimate of a block of rows in the marker record.
uint16_t rowBlockEstimate(int runs) { return uint16_t(runs < 21 ? 92 : (runs - 21) / 8 * 16 + 108); }

// Records 195 to 197 of every sheet of the file: the sheet and its column
// breaks, then (FM3) the rows that have formats, a marker before each block
// of 16 rows.
int writeCells(uint16_t type) {
  // Sheets are numbered from the file's first sheet in the records, so the head carries s - first.
  // A negative first sheet makes the loop below do nothing.
  const int first = FileFirstSheet(g_write.file), last = FileLastSheet(g_write.file);
  for (int s = first; s >= 0 && s <= last; ++s) {
    uint8_t head[2 + kDisplayFormatBytes] = {uint8_t(s - first), uint8_t((s - first) >> 8)};
    uint16_t n = 2;
    if (SheetDisplayBlock* b = SheetDisplayBlockOf(s); b && b->record) {
      std::memcpy(head + 2, b->format, kDisplayFormatBytes);
      n = sizeof head;
    }
    if (FmtRecordWrite(type, n, head)) return 1;
    // The FMT kind gets only the sheet record here, since its cells go out as record 181 from
    // writeFmtCells.
    if (g_write.kind != kSideFileFm3) continue;
    std::vector<uint16_t> rows;
    SheetRowRunsEnum(s, rowsCollect, &rows);
    std::vector<uint8_t> record(kRowRecordMax);
    for (size_t i = 0; i < rows.size();) {
      const unsigned block = rows[i] / kRowBlockRows;
      size_t end = i;
      int runs = 0;
      // The block is walked twice. The marker comes before its rows and carries an estimate based
      // on all their runs, so this pass only counts and the one below writes. Rows of one block
      // must be adjacent in the list: row 35 falls in block 2, with rows 32 to 47.
      while (end < rows.size() && rows[end] / kRowBlockRows == block) {
        int r = 0;
        rowRecordBuild(s, rows[end], record.data(), &r);
        runs += r;
        ++end;
      }
      // Fewer than 21 runs give 92, and from there each further 8 runs add 16 to a base of 108: 21
      // runs give 108 and 29 give 124.
      const uint16_t estimate = rowBlockEstimate(runs);
      const uint8_t marker[4] = {uint8_t(block), uint8_t(block >> 8), uint8_t(estimate), uint8_t(estimate >> 8)};
      if (FmtRecordWrite(196, sizeof marker, marker)) return 1;
      for (; i < end; ++i) {
        int r = 0;
        const int len = rowRecordBuild(s, rows[i], record.data(), &r);
        if (FmtRecordWrite(197, uint16_t(len), record.data())) return 1;
      }
    }
  }
  return 0;
}

// The FMT kind's format table, built from the sheet's cells before the
// records are written.
FormatTable g_table;

// Sets that found no room in the table come out as slot 0, so their cells are written as having no
// format and the save goes on.
int slotOf(int32_t packed) {
  if (packed == 0) return 0;
  const int slot = FormatTableFind(&g_table, uint32_t(packed));
  return slot == kFormatTableNone ? 0 : slot;
}

// Collects every distinct packed set of the sheet. It must run before the records are written,
// because writeFormatTable and writeFmtCells only look sets up and never add one. Slot 0 is
// reserved for no format and slots 1 to 8 are preset to -8 to -1, matching packedOf.
void formatTableBuild(int sheet) {
  FormatTableClear(&g_table);
  g_table.used[0] = 1;
  for (int k = 1; k <= int(kNamedStylesInFiles); ++k) {
    g_table.used[k] = 1;
    g_table.sets[k] = uint32_t(k - 9);
  }
  std::vector<uint16_t> rows;
  SheetRowRunsEnum(sheet, rowsCollect, &rows);
  const StyleTable* table = SheetFormatTable(sheet);
  uint32_t words[kAttrColumns];
  for (uint16_t row : rows) {
    AttrStripRead(MakeCellAddr(0, unsigned(sheet), row), kAttrColumns, words, kAttrStripRow);
    for (uint32_t w : words) {
      const int32_t packed = packedOf(table, w);
      if (packed != 0 && !(packed >= -8 && packed <= -1)) FormatTableAdd(&g_table, uint32_t(packed));
    }
  }
}

int writeFormatTable(uint16_t type) {
  if (g_write.kind != kSideFileFmt) return 0;
  // The table is written up to its last used slot, with unused slots between as zero, because the
  // cells refer to sets by position. A sheet with no sets beyond the named styles gives 9 slots,
  // or 36 bytes.
  int n = 0;
  for (int slot = 0; slot < kFormatTableSlots; ++slot)
    if (g_table.used[slot]) n = slot + 1;
  std::vector<uint8_t> data;
  for (int slot = 0; slot < n; ++slot) {
    const uint32_t v = g_table.used[slot] ? g_table.sets[slot] : 0;
    for (int b = 0; b < 4; ++b) data.push_back(uint8_t(v >> (8 * b)));
  }
  return FmtRecordWrite(type, uint16_t(data.size()), data.data());
}

// Record 181 of the FMT kind: each block of 16 rows with formats, as row
// heights and (repeat - 1, slot) pairs over the 256 columns.
int writeFmtCells(uint16_t type) {
  if (g_write.kind != kSideFileFmt) return 0;
  const int sheet = FileFirstSheet(g_write.file);
  std::vector<uint16_t> rows;
  SheetRowRunsEnum(sheet, rowsCollect, &rows);
  const StyleTable* table = SheetFormatTable(sheet);
  uint32_t words[kAttrColumns];
  for (size_t i = 0; i < rows.size();) {
    const unsigned block = rows[i] / kRowBlockRows;
    while (i < rows.size() && rows[i] / kRowBlockRows == block) ++i;
    // The record holds the block number, a zero word, 16 row heights, 16 pair counts and then the
    // pairs of all rows in order, so the pairs begin at byte 52. Counts and pairs are gathered
    // separately because both come after the last height.
    std::vector<uint8_t> data = {uint8_t(block), uint8_t(block >> 8), 0, 0};
    std::vector<uint8_t> counts, pairs;
    // All 16 rows of the block are written, including those without formats, since a row's place
    // in the record is what identifies it. A row with no formats becomes the single pair (255, 0).
    for (unsigned r = block * kRowBlockRows; r < (block + 1) * kRowBlockRows; ++r) {
      const uint16_t height = RowHeightGet(sheet, int(r));
      data.push_back(uint8_t(height));
      data.push_back(uint8_t(height >> 8));
      AttrStripRead(MakeCellAddr(0, unsigned(sheet), r), kAttrColumns, words, kAttrStripRow);
      int n = 0;
      for (int c = 0; c < kAttrColumns;) {
        const int slot = slotOf(packedOf(table, words[c]));
        int repeat = 1;
        while (c + repeat < kAttrColumns && slotOf(packedOf(table, words[c + repeat])) == slot) ++repeat;
        pairs.push_back(uint8_t(repeat - 1));
        pairs.push_back(uint8_t(slot));
        ++n;
        c += repeat;
      }
      counts.push_back(uint8_t(n));
    }
    data.insert(data.end(), counts.begin(), counts.end());
    data.insert(data.end(), pairs.begin(), pairs.end());
    if (FmtRecordWrite(type, uint16_t(data.size()), data.data())) return 1;
  }
  return 0;
}

// Writes 8 bytes in a fixed order, start cell then end cell, each as column, sheet and row with
// the low byte first. Writing byte by byte keeps the record independent of how the struct is laid
// out.
void putRange(uint8_t* at, const RangeBounds& b) {
  at[0] = b.startColumn;
  at[1] = b.startSheet;
  at[2] = uint8_t(b.startRow);
  at[3] = uint8_t(b.startRow >> 8);
  at[4] = b.endColumn;
  at[5] = b.endSheet;
  at[6] = uint8_t(b.endRow);
  at[7] = uint8_t(b.endRow >> 8);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A picture file's name as the side file keeps it: without the worksheet's
// directory when it lies there, or without a drive prefix.
const char* pictureNameToKeep(const char* source) {
  // With the directory "C:\WORK", the name "c:\work\LOGO.PIC" is kept as "LOGO.PIC"; case and the
  // style of slash do not matter. A separator must follow the directory part, so "C:\WORKS\A.PIC"
  // does not match. The result points into the source string.
  const size_t n = std::strlen(g_writeDirectory);
  if (n > 0 && std::strlen(source) > n && isSeparator(source[n])) {
    bool same = true;
    for (size_t i = 0; i < n && same; ++i)
      same = std::toupper(uint8_t(source[i])) == std::toupper(uint8_t(g_writeDirectory[i])) ||
             (isSeparator(source[i]) && isSeparator(g_writeDirectory[i]));
    if (same) return source + n + 1;
  }
  // Only a drive without a path is dropped: "D:A.PIC" becomes "A.PIC", while "D:\A.PIC" stays
  // whole.
  if (std::isalpha(uint8_t(source[0])) && source[1] == ':' && !isSeparator(source[2])) return source + 2;
  return source;
}

// The element head and the line tail are copied to the record as raw memory, so their sizes in
// memory are part of the file format. These checks stop the build when a changed struct would
// alter the records.
static_assert(kGraphElementHead - offsetof(GraphElement, kind) == kGraphElementHeadBytes);
static_assert(sizeof(GraphLineTail) == kGraphLineTailBytes);

// Record 191: a line or a text of a graph; the chart picture is made again
// from its chart when the graph is shown.
int writeGraphElement(GraphElement* e) {
  if (e->kind != kElementLine && e->kind != kElementText) return 0;
  const auto* block = reinterpret_cast<const uint8_t*>(e);
  // Copying starts at the kind field, which leaves the members before it out of the record. The
  // drawn state is then zeroed, as it describes only the present display.
  std::vector<uint8_t> d(block + offsetof(GraphElement, kind), block + kGraphElementHead);
  d[offsetof(GraphElement, drawnState) - offsetof(GraphElement, kind)] = 0;
  if (e->kind == kElementLine) {
    const GraphLineTail* l = GraphLineOf(e);
    const size_t points = 4u * l->pointCount;
    // The points must lie within the element's own size, or the copy below would read past its
    // block. Such an element is left out and the save continues, as 0 means no error.
    if (kGraphElementHead + sizeof *l + points > e->size) return 0;
    const auto* tail = reinterpret_cast<const uint8_t*>(l);
    d.insert(d.end(), tail, tail + sizeof *l + points);
  } else {
    const GraphTextTail* t = GraphTextOf(e);
    const auto* box = reinterpret_cast<const uint8_t*>(t->textBox);
    d.insert(d.end(), box, box + sizeof t->textBox);
    d.push_back(uint8_t(t->font));
    d.push_back(uint8_t(t->font >> 8));
    const char* text;
    std::memcpy(&text, &t->text, sizeof text);
    if (!text) text = "";
    if (g_write.kind == kSideFileFmt) text = FmtTextForOldKind(text, kPageTextSize);
    d.insert(d.end(), text, text + std::strlen(text) + 1);
  }
  // The record length is a 16-bit value, so an element too large for it is left out rather than
  // written with a wrapped length.
  if (d.size() > 0xFFF0) return 0;
  return FmtRecordWrite(kGraphElementType, uint16_t(d.size()), d.data());
}

// Records 183 and 194: every named display object of the format set, its
// fields with the cells it is placed over (A1 of the first sheet when it is
// not placed) and its source, then its default attributes.
int writeGraphs(uint16_t type) {
  int r = 0;
  NamedObjectsEach(CurrentFormatSet, [&](NamedDisplayObject* o) {
    // The enumeration ignores the outcome of this callback, so after a failed write each later
    // call returns at once and the first error is kept in r.
    if (r) return;
    uint8_t d[kGraphRecordBytes] = {};
    // The name may fill its field without a terminator, so its length is taken with a limit. The
    // zeroed record pads the rest.
    std::memcpy(d, o->name, strnlen(o->name, kNamedObjectNameMax));
    d[kGraphCreationAt] = o->creation;
    d[kGraphTypeAt] = uint8_t(o->graphType);
    d[kGraphTypeAt + 1] = uint8_t(o->graphType >> 8);
    d[kGraphFlagsAt] = o->flags;
    d[kGraphStateAt] = o->state;
    RangeBounds b;
    RangeRecUnit(&b);
    if (o->shownBy) {
      RangeBounds cells = PlacementCells(o->shownBy->placement);
      // The placement's cells are used only when they convert to file-relative sheets. Otherwise b
      // keeps the unit range set above, the same as for an object that is not placed.
      if (RangeRecFromFile(&cells) == 0) b = cells;
    }
    putRange(d + kGraphRangeAt, b);
    char source[kNamedObjectSourceMax + 1] = {};
    std::memcpy(source, o->source, strnlen(o->source, kNamedObjectSourceMax));
    const bool picture = o->graphType == kGraphPictureFile || o->graphType == kGraphMetafile;
    const char* kept = picture ? pictureNameToKeep(source) : source;
    std::memcpy(d + kGraphFieldsBytes, kept, std::min<size_t>(std::strlen(kept), kGraphSourceBytes - 1));
    r = FmtRecordWrite(type, sizeof d, d);
    if (r) return;
    uint8_t a[kGraphDefaultsRecordBytes] = {};
    std::memcpy(a, o->defaults, sizeof o->defaults);
    a[sizeof o->defaults] = uint8_t(o->word15);
    a[sizeof o->defaults + 1] = uint8_t(o->word15 >> 8);
    r = FmtRecordWrite(kGraphDefaultsType, sizeof a, a);
    // The elements carry no object name of their own, so they have to follow directly after the
    // records of the object they belong to.
    for (GraphElement* e = o->elements; e && !r; e = e->next) r = writeGraphElement(e);
  });
  return r;
}

// The drawn objects kept as their bytes: lines and shapes. Charts come
// back with their graphs; buttons, text blocks, groups, embedded objects,
// maps and range frames hold what their bytes do not carry.
bool drawnKept(const DrawObject* o) { return o->kind == kDrawLineShape && o->recordSize >= sizeof(DrawObject); }

// The struct is one byte longer than the placement record, so writeDrawnObjects passes the
// record's length and not sizeof.
static_assert(sizeof(DrawObjectPlacement) == kDrawPlacementBytes + 1);

// Records 201, 202 and 204: the drawn lines and shapes of every sheet of a
// worksheet kept in a container.
int writeDrawnObjects(uint16_t type) {
  if (!g_write.bento || g_write.kind != kSideFileFm3) return 0;
  const int first = FileFirstSheet(g_write.file), last = FileLastSheet(g_write.file);
  for (int s = first; s >= 0 && s <= last; ++s) {
    SheetDisplayRec* d = SheetDisplayRecord(s);
    if (!d) continue;
    bool sheetWritten = false;
    // Limits the walk to 65536 objects, so a list that loops back on itself cannot hang the save.
    int guard = 0;
    for (DrawObject* o = d->objects; o && guard < 0x10000; o = o->next, ++guard) {
      if (!drawnKept(o)) continue;
      // The sheet record is held back until the first object that is kept, so a sheet with nothing
      // to write leaves no record.
      if (!sheetWritten) {
        const uint8_t sheet = uint8_t(s - first);
        if (FmtRecordWrite(type, 1, &sheet)) return 1;
        sheetWritten = true;
      }
      const auto* block = reinterpret_cast<const uint8_t*>(o);
      constexpr size_t kindAt = offsetof(DrawObject, kind);
      std::vector<uint8_t> data(block + kindAt, block + o->recordSize);
      // Selection belongs to the editing session and is cleared in the copy only, so the objects
      // on screen stay selected after a save.
      data[offsetof(DrawObject, flags) - kindAt] &= uint8_t(~kDrawSelected);
      data[offsetof(DrawObject, subKind) - kindAt] &= 0x7F;
      if (FmtRecordWrite(kDrawObjectType, uint16_t(data.size()), data.data())) return 1;
      if (FmtRecordWrite(kDrawPlacementType, kDrawPlacementBytes, &o->placement)) return 1;
    }
  }
  return 0;
}

using RecordWriter = int (*)(uint16_t type);
// Pairs a record type with its writer. One writer may serve several types and tell them apart by
// the argument, and a writer may add further record types of its own after the one listed.
struct SideRecord {
  uint16_t type;
  int16_t group;
  RecordWriter write;
};
// The types written, in ascending order.
const SideRecord kSideRecords[] = {
    {174, kSideGroupFonts, writeFonts},   {175, kSideGroupFonts, writeFonts},
    {176, kSideGroupFonts, writeFonts},   {177, kSideGroupFonts, writeFonts},
    {178, kSideGroupFormatTable, writeFormatTable}, {181, kSideGroupCells, writeFmtCells},
    {182, kSideGroupStyles, writeStyles}, {183, kSideGroupNamedObjects, writeGraphs},
    {185, kSideGroupPage, writePage},
    {186, kSideGroupPage, writeText},     {187, kSideGroupPage, writeText},
    {188, kSideGroupStyles, writeStyleSets},
    {195, kSideGroupCells, writeCells},
    {kDrawSheetType, kSideGroupDisplay, writeDrawnObjects},
};

// The FMT kind has a version record, a format record and zeroed records 131 to 137. The FM3 kind
// packs its header into one record of 26 bytes, in which byte 9 is the sheet count less one and
// bytes 10 and 11 are 8191, low byte first.
int writeHeader(uint16_t version) {
  if (version == kSideVersionFmt) {
    const uint8_t v[2] = {uint8_t(version), uint8_t(version >> 8)};
    if (FmtRecordWrite(0, 2, v)) return 1;
    const uint8_t format[2] = {uint8_t(kFmtHeaderFormat), uint8_t(kFmtHeaderFormat >> 8)};
    if (FmtRecordWrite(2, 2, format)) return 1;
    const uint8_t zero[2] = {0, 0};
    for (uint16_t t = 131; t <= 134; ++t)
      if (FmtRecordWrite(t, 1, zero)) return 1;
    if (FmtRecordWrite(135, 2, zero) || FmtRecordWrite(136, 2, zero) || FmtRecordWrite(137, 1, zero)) return 1;
    return 0;
  }
  uint8_t h[kFm3HeaderBytes] = {};
  h[0] = uint8_t(version);
  h[1] = uint8_t(version >> 8);
  h[2] = g_write.bento ? 4 : 1;
  h[8] = 255;
  h[9] = uint8_t(std::max(g_write.sheets, 1) - 1);
  h[10] = uint8_t(8191 & 0xFF);
  h[11] = uint8_t(8191 >> 8);
  h[16] = 1;
  return FmtRecordWrite(0, sizeof h, h);
}

}  // namespace

bool FileNameWithExtension(const char* name, const char* ext, char* out, int size) {
  const size_t base = extensionAt(name);
  // The length is checked before anything is written, so on failure out is untouched. memmove
  // allows out and name to be the same buffer, which lets a name be changed in place.
  if (base + std::strlen(ext) + 1 > size_t(size)) return false;
  std::memmove(out, name, base);
  std::strcpy(out + base, ext);
  return true;
}

int SideFileName(const char* worksheet, const char* given, char* out, int size) {
  if (!out || size <= 0) return 1;
  // A name given by the caller is taken as it stands, extension included. Otherwise the
  // worksheet's extension chooses the side file's, with .FM3 for all but the three listed below.
  if (given) {
    if (std::strlen(given) + 1 > size_t(size)) return 1;
    std::strcpy(out, given);
    return 0;
  }
  if (!worksheet) return 1;
  const char* ext = ".FM3";
  if (extensionIs(worksheet, ".VW1")) ext = ".FMT";
  else if (extensionIs(worksheet, ".BAK")) ext = ".FMB";
  else if (extensionIs(worksheet, ".VR1")) ext = ".FMS";
  return FileNameWithExtension(worksheet, ext, out, size) ? 0 : 1;
}

int SideFileKind(const char* sideName) {
  if (!sideName) return kSideFileFm3;
  if (extensionIs(sideName, ".FMT")) return kSideFileFmt;
  if (extensionIs(sideName, ".ALL")) return kSideFileAll;
  return kSideFileFm3;
}

void FormatTableClear(FormatTable* t) { std::memset(t, 0, sizeof *t); }

int FormatTablePreferred(uint32_t set) {
  // The two halves of the set are added and reduced to the 239 hash slots: 0x00010002 gives 3 and
  // so slot 19, and 0x00F00000 gives 240, which wraps to 1 and slot 17.
  return kHashFirst + int(((set & 0xFFFFu) + (set >> 16)) % uint32_t(kHashSpan));
}

int FormatTableFind(const FormatTable* t, uint32_t set) {
  // Named styles are computed and not searched for. As unsigned values, -8 leaves 0 modulo 8 and
  // gives slot 1, and -1 leaves 7 and gives slot 8, the slots that formatTableBuild presets.
  if (int32_t(set) >= -8 && int32_t(set) <= -1) return int(set % 8u) + 1;
  for (int slot = 0; slot < kFormatTableSlots; ++slot)
    if (t->used[slot] && t->sets[slot] == set) return slot;
  return kFormatTableNone;
}

// A set already present returns its old slot, so each set is stored once. Otherwise probing starts
// at the preferred slot and wraps within the hash slots: with 254 taken, slot 16 is next. When all
// 239 are in use, the table is marked full, bit 0 of the format set's flags is set and no slot is
// returned.
int FormatTableAdd(FormatTable* t, uint32_t set) {
  const int found = FormatTableFind(t, set);
  if (found != kFormatTableNone) return found;
  const int preferred = FormatTablePreferred(set);
  for (int i = 0; i < kHashSpan; ++i) {
    const int slot = kHashFirst + (preferred - kHashFirst + i) % kHashSpan;
    if (t->used[slot]) continue;
    t->used[slot] = 1;
    t->sets[slot] = set;
    return slot;
  }
  t->full = 1;
  if (CurrentFormatSet) CurrentFormatSet->flags |= 1;
  return kFormatTableNone;
}

// Returns the farthest that any stored set lies from its preferred slot, counted in probing order.
// A set in slot 16 that preferred 254 is at distance 1, because the span is added before the
// remainder is taken. An empty table gives 0.
int FormatTableCheck(const FormatTable* t) {
  int worst = 0;
  for (int slot = kHashFirst; slot < kFormatTableSlots; ++slot) {
    if (!t->used[slot]) continue;
    const int distance = (slot - FormatTablePreferred(t->sets[slot]) + kHashSpan) % kHashSpan;
    worst = std::max(worst, distance);
  }
  return worst;
}

// Writes the header, the listed records whose type is at least first and below end, and the end
// record. g_write.file and the stream's bento setting must already be in place. Returns 0 on
// success and 1 on any failure.
int SideFileWrite(const char* name, uint16_t version, int first, int end) {
  g_write.kind = version == kSideVersionFmt ? kSideFileFmt : kSideFileFm3;
  // The directory of the side file (or of the worksheet whose container
  // takes the records) is the worksheet's.
  const char* beside = name && !FmtStreamBento() ? name : CurrentFilePath.text;
  const size_t length = beside ? strnlen(beside, sizeof g_writeDirectory - 1) : 0;
  std::memcpy(g_writeDirectory, beside ? beside : "", length);
  g_writeDirectory[length] = 0;
  size_t cut = 0;
  for (size_t i = 0; g_writeDirectory[i]; ++i)
    if (isSeparator(g_writeDirectory[i])) cut = i;
  // Cuts at the last separator, so "C:\WORK\BOOK.FM3" leaves "C:\WORK". Without a separator the
  // directory becomes empty, and picture names are then not shortened by it.
  g_writeDirectory[cut] = 0;
  g_write.bento = FmtStreamBento() != 0;
  g_write.sheets = std::max(FileSheetCount(g_write.file), 1);
  if (g_write.kind == kSideFileFmt) formatTableBuild(FileFirstSheet(g_write.file));
  if (FormatFileOpen(name, kFmtOpenCreate)) return 1;
  int r = writeHeader(version);
  for (const SideRecord& rec : kSideRecords) {
    if (r) break;
    if (rec.type < first || rec.type >= end) continue;
    r = rec.write(rec.type);
  }
  if (!r) r = FmtRecordWrite(kSideRecordEnd, 0, nullptr);
  // The file is closed even after a failed record, and the result of closing counts as well. On
  // failure a file on disk is deleted so that no partial side file stays behind, but a container
  // is left alone.
  const int shortWrite = FormatFileClose(0);
  if (r || shortWrite) {
    if (!FmtStreamBento() && name) FmtFileDelete(name);
    return 1;
  }
  return 0;
}

int SideFileBackup(const char* name) {
  if (!name) return 0;
  const int in = DosFileOpen(name, kFmtOpenRead);
  // No side file means there is nothing to back up, which counts as success. Failing to create the
  // backup is an error.
  if (in < 0) return 0;
  char backup[kSideFileNameMax];
  if (!FileNameWithExtension(name, ".FMB", backup, int(sizeof backup))) {
    DosFileClose(in);
    return 1;
  }
  const int out = DosFileCreate(backup, 0);
  if (out < 0) {
    DosFileClose(in);
    return 1;
  }
  uint8_t piece[kBackupPiece];
  int r = 0;
  for (;;) {
    const int n = DosFileRead(in, piece, kBackupPiece);
    if (n <= 0) break;
    if (DosFileWrite(out, piece, n) != n) {
      r = 1;
      break;
    }
  }
  DosFileClose(in);
  DosFileClose(out);
  if (r) FmtFileDelete(backup);
  return r;
}

void SideFilesDelete(const char* worksheet) {
  if (!worksheet) return;
  char side[kSideFileNameMax];
  if (extensionIs(worksheet, ".VW3")) {
    // The name is built from the worksheet's, and a side file is deleted only if that name fits
    // the buffer. The older worksheets may have either of two side files, so both names are tried;
    // other extensions delete nothing.
    if (FileNameWithExtension(worksheet, ".FM3", side, int(sizeof side))) FmtFileDelete(side);
  } else if (extensionIs(worksheet, ".VW1") || extensionIs(worksheet, ".VWS")) {
    if (FileNameWithExtension(worksheet, ".FMT", side, int(sizeof side))) FmtFileDelete(side);
    if (FileNameWithExtension(worksheet, ".ALL", side, int(sizeof side))) FmtFileDelete(side);
  }
}

int Fm3PropertyOpen(int mode) {
  const bool reading = mode == kFm3Read;
  const int r = BentoOpenValue(kFm3Type, kFm3Property, reading ? 1 : 0);
  if (r == 0) {
    // Reading or writing starts at the beginning of the value just opened. A result of 2 is given
    // only for reading, when BentoOpenValue returns 1; other failures give 1.
    CurrentValuePosition = 0;
    return 0;
  }
  return reading && r == 1 ? 2 : 1;
}

// Returns 0 on success, a message number for the caller to report, or -1 when the error has
// already been reported here. The records go into the worksheet's container only when one is in
// use and no name was given.
int FormatSideFileSave(const char* name) {
  const int16_t file = FileLookup(g_wksSave.fileId) ? g_wksSave.fileId : CurrentFile();
  char side[kSideFileNameMax];
  if (SideFileName(CurrentFilePath.text, name, side, int(sizeof side))) return kMsgSideFileWrite;
  const int first = FileFirstSheet(file);
  if (first < 0 || WorkSheetSelect(first) != 0) return kMsgSideFileWrite;
  const int kind = SideFileKind(side);
  const bool bento = g_wksContainerFlag != 0 && CurrentContainer != nullptr && !name;
  if (kind != kSideFileFm3 && FileSheetCount(file) > 1) {
    // The older kinds describe one sheet.
    SetError(int16_t(kMsgSideFileOneSheet));
    ReportError();
    return -1;
  }
  if (kind == kSideFileAll) return AllFileWrite(side) ? kMsgSideFileWrite : 0;
  const uint16_t version = kind == kSideFileFmt ? kSideVersionFmt : kSideVersionFm3;
  // The property is opened before any shared setting is changed, so this early return has nothing
  // to undo.
  if (bento && Fm3PropertyOpen(kFm3Write) != 0) return kMsgSideFileWrite;
  FmtStreamBentoSet(bento ? 1 : 0);
  FmtRangeFileSet(file);
  FmtRangeFmtKindSet(kind == kSideFileFmt ? 1 : 0);
  // The settings made around SideFileWrite are shared by all record writing and reading, so they
  // are put back whatever the result. A return added between here and the resets would leave later
  // work bound to this file.
  const int16_t kept = g_write.file;
  g_write.file = file;
  const int r = SideFileWrite(side, version, kSideFirstType, kSideEndType);
  g_write.file = kept;
  FmtRangeFmtKindSet(0);
  FmtRangeFileSet(-1);
  FmtStreamBentoSet(0);
  return r ? kMsgSideFileWrite : 0;
}

namespace {

constexpr int kRowRecordMin = 4;
constexpr uint16_t kMsgNoMemory = 9218;

// The style id of a packed set read: named styles 1-8 for -8..-1, none for
// 0, else the style table's record of the set (0 when it cannot be made).
unsigned styleIdOfPacked(StyleTable* table, int32_t packed) {
  // Undoes the mapping of packedOf: -8 becomes style 1 and -1 becomes style 8. Other sets are
  // looked up in the sheet's style table and added when new, so the ids may differ from those at
  // the time of saving.
  if (packed >= -8 && packed <= -1) return unsigned(packed + 9);
  if (packed == 0 || !table) return 0;
  StyleRecord data{}, keep{};
  if (CellStyleFromPacked(uint32_t(packed), 0xFFFFFFFFu, &data, &keep) != 0) return 0;
  uint16_t id = 0;
  return StyleFindOrAdd(table, data, &id) == 0 ? id : 0;
}

}  // namespace

int RowFormatsRecords(uint16_t length, uint16_t) {
  if (length < kRowRecordMin || length > kRowRecordMax) {
    // The body is passed over before failing, so the stream is not left in the middle of this
    // record.
    RecordSkip(length);
    return 1;
  }
  const int row = FmtFileReadWord();
  const int height = FmtFileReadWord();
  std::vector<uint8_t> runs(size_t(length - kRowRecordMin));
  if (row < 0 || height < 0 || (!runs.empty() && FmtFileReadBytes(runs.data(), int(runs.size())) != int(runs.size())))
    return 1;
  const int sheet = WorkSheetNumber();
  if (row > kFmtLastRowOfFile || sheet < 0) return 1;
  StyleTable* table = SheetFormatTable(sheet);
  // A file that had no styles of its own gets its table now.
  if (!table && StyleTableAttach(FileBySheet(sheet)) == 0) table = SheetFormatTable(sheet);
  uint32_t words[kAttrColumns];
  const CellAddr at = MakeCellAddr(0, unsigned(sheet), unsigned(row));
  // The row's present words are read first because only the style bits are replaced; whatever else
  // a cell's word holds is written back unchanged.
  AttrStripRead(at, kAttrColumns, words, kAttrStripRow);
  int column = 0;
  // A trailing piece shorter than 5 bytes is ignored, and runs reaching past the last column are
  // cut off there. Columns that no run covers keep their words.
  for (size_t k = 0; k + kRunBytes <= runs.size() && column < kAttrColumns; k += kRunBytes) {
    const int32_t packed = int32_t(uint32_t(runs[k]) | uint32_t(runs[k + 1]) << 8 | uint32_t(runs[k + 2]) << 16 |
                                   uint32_t(runs[k + 3]) << 24);
    const unsigned id = styleIdOfPacked(table, packed);
    for (int n = 0; n <= runs[k + 4] && column < kAttrColumns; ++n, ++column) {
      uint32_t w = words[column];
      // A cell without formatting stays so when the run has no style. When it has one, the word
      // starts from the sheet default code, since the unformatted value is a marker and not a set
      // of bits to build on.
      if (w == kAttrUnformatted) {
        if (id == 0) continue;
        w = kAttrSheetDefaultCode;
      }
      // The old id is cleared before the new one is put in, as otherwise the bits of both would
      // mix. With id 0 this alone removes the style.
      w &= ~(kAttrStyleField | kAttrStyleSet);
      if (id) w |= (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet;
      words[column] = w;
    }
  }
  if (AttrStripWrite(at, kAttrColumns, words, kAttrStripRow) != 0) return kMsgNoMemory;
  // The height is set only when it differs from the present one, which saves a needless change for
  // rows that already match.
  if (uint16_t(height) != RowHeightGet(sheet, row) && RowHeightSet(at, uint16_t(height)) != 0) return kMsgNoMemory;
  return 0;
}

int RowBlockMarkerRead(uint16_t length, uint16_t) {
  // Nothing in the marker is needed for reading, because each row record carries its own row
  // number.
  RecordSkip(length);
  return 0;
}

void RecordSkip(uint16_t length) { FmtFileSkip(length); }
