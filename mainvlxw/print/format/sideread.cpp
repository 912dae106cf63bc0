// Reading the format side files back: the record loop over a side file or
// the "FM3" value of a worksheet container, and the records that give the
// format set its fonts, named styles, page settings, texts and print
// ranges, and the sheets their column breaks, row heights and cell formats.
//
// Every record is read whole before anything of it is applied, and every
// length and number in it is checked, so a damaged or cut-off side file
// ends the read with an error instead of reaching past what it holds.
#include "sidefile.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "attrstore.h"
#include "bento.h"
#include "chartframe.h"
#include "dispprint.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "filehandle.h"
#include "fmtedit.h"
#include "fmtfont.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "frameedit.h"
#include "mbcs.h"
#include "namedobj.h"
#include "objplace.h"
#include "openfile.h"
#include "pagesettings.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

constexpr uint16_t kSideVersionOld = 0x8004;
constexpr uint16_t kSideVersionHeaderOnly = 0x8005;
constexpr int kHeaderShort = 2, kHeaderLong = 26;
constexpr int kHeaderSheetsAt = 9;
constexpr int kFontRecordMax = 1 + kFontFaceSize;
constexpr int kFontWordsBytes = 2 * kFileFontCount;
constexpr int kFormatTableMax = 4 * kFormatTableSlots;
constexpr int kStyleRecordMin = 9, kStyleRecordMax = 2 + 6 + 37 + 1;
constexpr int kStyleNameInFile = 6;
constexpr int kPageTextsMax = 241;
constexpr int kPrintRangesMax = 255;
constexpr int kBlockRows = 16;
constexpr unsigned kRowLast = 8191;
constexpr int kFmtBlockHead = 4 + 2 * kBlockRows + kBlockRows;
constexpr uint16_t kTypeEndAlso = 0xFFFF;
constexpr uint16_t kNoRow = 0xFFFF;
constexpr int kNamedStylesInFiles = 8;
constexpr uint16_t kGraphLinePointsMost = 4096;   // the most a line element is made with
constexpr size_t kDrawObjectMost = 0xFFF0;          // the largest display block

// Who may take each record type, and the routine that takes it.
constexpr int kMaskFonts = 2, kMaskStyles = 1, kMaskNamed = 4, kMaskPage = 0x10, kMaskDisplay = 0x20, kMaskCells = 0x40, kMaskFormatTable = 0x41;

struct Import {
  int flags = -1;
  int mode = kImportOwn;
  int first = 0, last = 0;
  uint16_t version = kSideVersionFm3;
  int abort = 0;
  bool rangesEmptied = false;
  bool fontsChanged = false;
  // The worksheet's own records gave its cells their formats, its rows
  // their heights and its named styles their definitions already, each
  // style whole: the side file's packed sets of them, which keep less (a
  // font number above 15 among it), are not laid over them.
  bool rowsFromWorksheet = false;
  FormatTable table{};
  // The graph the records after its 183 are for, and the directory of the
  // side file, which picture files named without one lie in.
  NamedDisplayObject* graph = nullptr;
  char directory[kSideFileNameMax] = {};
  // The sheet the drawn objects read go to (none past the target sheets),
  // and the object the next placement is for.
  SheetDisplayRec* drawRecord = nullptr;
  int drawSheet = -1;
  DrawObject* drawn = nullptr;
};
Import g_in;

// A text into a field of `size` bytes, cut to fit, always ended.
void copyText(char* target, size_t size, const char* source) {
  const size_t n = strnlen(source, size - 1);
  std::memcpy(target, source, n);
  target[n] = 0;
}

uint16_t wordAt(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t dwordAt(const uint8_t* p) { return uint32_t(wordAt(p)) | (uint32_t(wordAt(p + 2)) << 16); }

// Texts of the older kinds come in the older character set.
void textFromFile(char* target, int size, const char* source) {
  if (g_in.version == kSideVersionFm3) {
    copyText(target, size_t(size), source);
    target[size - 1] = 0;
    return;
  }
  CharsetToMbcs(kCharsetF, nullptr, source, target, uint16_t(size));
  target[size - 1] = 0;
}

FontDescription* fontOf(int i) {
  const FormatSet* set = CurrentFormatSet;
  if (!set || !set->fontTable || i < 0 || i >= set->fontCount || i >= kFileFontCount) return nullptr;
  FontDescription* d;
  std::memcpy(&d, &set->fontTable[i].desc, sizeof d);
  return d;
}

// The older kinds' short names of the sans-serif, serif and symbol faces
// become the fallback faces of the current name mode.
const char* faceFromShortName(const char* face) {
  static const struct {
    uint8_t faceClass;
    const char* name;
  } kShort[] = {{kFaceSans, "HLV"}, {kFaceSerif, "TMS"}, {kFaceSymbol, "SYMB"}};
  const FontSetup* setup = FontSetupGet();
  if (!setup) return face;
  const int trueType = setup->nameMode == kNameModePsToTt ? 1 : 0;
  for (const auto& k : kShort) {
    if (std::strcmp(face, k.name) != 0) continue;
    const char* fallback = setup->fallbackFaces[2 * k.faceClass + trueType];
    return fallback[0] ? fallback : face;
  }
  return face;
}

int readFontFace(const uint8_t* data, uint16_t length) {
  if (length < 2 || length > kFontRecordMax) return 0;   // passed over
  FontDescription* d = fontOf(data[0]);
  if (!d) return 0;
  char face[kFontFaceSize] = {};
  const size_t n = strnlen(reinterpret_cast<const char*>(data + 1), size_t(length - 1));
  std::memcpy(face, data + 1, std::min(n, sizeof face - 1));
  const char* given = faceFromShortName(face);
  FontEntryJournal(data[0]);
  std::memset(d->face, 0, sizeof d->face);
  copyText(d->face, sizeof d->face, given);
  g_in.fontsChanged = true;
  return 0;
}

int readFontWords(const uint8_t* data, uint16_t length, uint16_t type) {
  if (length != kFontWordsBytes) return 0;
  for (int i = 0; i < kFileFontCount; ++i) {
    FontDescription* d = fontOf(i);
    if (!d) continue;
    const uint16_t v = wordAt(data + 2 * i);
    FontEntryJournal(i);
    if (type == 175) d->secondSize = v;
    else if (type == 176) d->faceClass = uint8_t(v);
    else d->size = v;
  }
  g_in.fontsChanged = true;
  return 0;
}

int readFormatTable(const uint8_t* data, uint16_t length) {
  if (length % 4 != 0 || length > kFormatTableMax) return 1;
  FormatTableClear(&g_in.table);
  for (int slot = 0; slot < length / 4; ++slot) {
    g_in.table.sets[slot] = dwordAt(data + 4 * slot);
    g_in.table.used[slot] = slot > 0 && g_in.table.sets[slot] != 0 ? 1 : 0;
  }
  return 0;
}

int readStyle(const uint8_t* data, uint16_t length) {
  if (length < kStyleRecordMin || length > kStyleRecordMax) return 0;   // passed over
  FormatSet* set = CurrentFormatSet;
  const unsigned k = wordAt(data);
  if (!set || k >= unsigned(kNamedStylesInFiles)) return 0;
  char raw[kNamedStyleDescriptionBytes] = {};
  std::memcpy(raw, data + 2, kStyleNameInFile);
  char text[kNamedStyleDescriptionBytes] = {};
  textFromFile(text, kNamedStyleNameBytes, raw);
  FmtSetTextJournaled(set->styleNames[k], kNamedStyleNameBytes, text);
  std::memset(raw, 0, sizeof raw);
  std::memcpy(raw, data + 2 + kStyleNameInFile, std::min<size_t>(length - 2 - kStyleNameInFile, sizeof raw - 1));
  textFromFile(text, kNamedStyleDescriptionBytes, raw);
  FmtSetTextJournaled(set->styleDescriptions[k], kNamedStyleDescriptionBytes, text);
  return 0;
}

// Record 188: each set not 0 becomes the definition of named style k + 1
// of the working sheet's file.
int readStyleSets(const uint8_t* data, uint16_t length) {
  if (length != 4 * kNamedStylesInFiles) return 0;   // passed over
  const int sheet = WorkSheetNumber();
  StyleTable* table = SheetFormatTable(sheet);
  if (!table && StyleTableAttach(FileBySheet(sheet)) == 0) table = SheetFormatTable(sheet);
  if (!table) return 0;
  for (int k = 0; k < kNamedStylesInFiles; ++k) {
    const uint32_t packed = dwordAt(data + 4 * k);
    if (packed == 0) continue;
    StyleRecord style{}, keep{};
    if (CellStyleFromPacked(packed, 0xFFFFFFFFu, &style, &keep) != 0) continue;
    if (StyleWrite(table, unsigned(k + 1), style) != 0) return kMsgSideNoMemory;
  }
  return 0;
}

bool rangeEmpty(const RangeBounds& r) { return r.startRow == kNoRow || r.endRow == kNoRow; }

// A range of the file onto the target sheets: an empty range, or one that
// starts past the target span, is empty; its end is kept within the span.
RangeBounds rangeToTarget(RangeBounds r) {
  if (rangeEmpty(r)) return RangeBounds{255, 255, kNoRow, 255, 255, kNoRow};
  const int start = g_in.first + r.startSheet, end = g_in.first + r.endSheet;
  if (start > g_in.last) return RangeBounds{255, 255, kNoRow, 255, 255, kNoRow};
  r.startSheet = uint8_t(start);
  r.endSheet = uint8_t(std::clamp(end, start, g_in.last));
  if (r.endColumn < r.startColumn) std::swap(r.endColumn, r.startColumn);
  if (r.endRow < r.startRow) std::swap(r.endRow, r.startRow);
  if (r.endRow > kRowLast) r.endRow = kRowLast;
  if (r.startRow > kRowLast) return RangeBounds{255, 255, kNoRow, 255, 255, kNoRow};
  return r;
}

void printRangesEmpty() {
  FormatSet* set = CurrentFormatSet;
  if (set && set->printRanges) FmtSlotsRelease(set->printRanges);
  g_in.rangesEmptied = true;
}

int readPage(const uint8_t* data, uint16_t length) {
  FormatSet* set = CurrentFormatSet;
  if (length != sizeof(PageSettings) || !set) return 0;   // passed over
  PageSettings page;
  std::memcpy(&page, data, sizeof page);
  page.printRange = rangeToTarget(page.printRange);
  page.titleRows = rangeToTarget(page.titleRows);
  page.titleColumns = rangeToTarget(page.titleColumns);
  FmtSetBytesJournaled(&set->page, &page, sizeof page);
  printRangesEmpty();
  return 0;
}

int readText(const uint8_t* data, uint16_t length, uint16_t type) {
  FormatSet* set = CurrentFormatSet;
  if (!set) return 0;
  char raw[kPageTextsMax + 1] = {};
  std::memcpy(raw, data, std::min<size_t>(length, kPageTextsMax));
  char text[kPageTextSize] = {};
  textFromFile(text, kPageTextsMax, raw);
  char* target = type == 186 ? set->header : set->footer;
  FmtSetTextJournaled(target, kPageTextSize, text);
  return 0;
}

int readPrintRange(const uint8_t* data, uint16_t length) {
  FormatSet* set = CurrentFormatSet;
  if (length != sizeof(RangeBounds) || !set) return 0;
  RangeBounds b;
  std::memcpy(&b, data, sizeof b);
  b = rangeToTarget(b);
  if (rangeEmpty(b)) return 0;
  if (!g_in.rangesEmptied) printRangesEmpty();
  if (!set->printRanges) {
    void* table = FmtAllocJournaled(uint16_t(sizeof(void*) * kFmtSlotTable));
    if (!table) return kMsgSideNoMemory;
    FmtSetPtrJournaled(reinterpret_cast<void**>(&set->printRanges), table);
  }
  int free = -1;
  for (int i = 0; i < kPrintRangesMax; ++i)
    if (!PrintRangeSlot(set->printRanges, i)) {
      free = i;
      break;
    }
  if (free < 0) return 0;   // the list keeps its first 255 ranges
  auto* d = static_cast<RangeDesc*>(FmtAllocJournaled(uint16_t(sizeof(RangeDesc))));
  if (!d) return kMsgSideNoMemory;
  d->type = kRangeDescType;
  d->flags = 0;
  d->start = MakeCellAddr(b.startColumn, b.startSheet, b.startRow);
  d->end = MakeCellAddr(b.endColumn, b.endSheet, b.endRow);
  void* slot = d;
  FmtSetBytesJournaled(&set->printRanges[free], &slot, sizeof slot);
  return 0;
}

// Record 195: the sheet the cell records that follow are for, and its
// column breaks.
int readSheet(const uint8_t* data, uint16_t length) {
  if (length != 2 && length != 2 + kDisplayFormatBytes) return 0;
  const int sheet = g_in.first + wordAt(data);
  if (sheet > g_in.last) return 1;
  if (WorkSheetSelect(sheet) != 0) {
    g_in.abort = -1;
    return 1;
  }
  if (length == 2 + kDisplayFormatBytes)
    if (SheetDisplayBlock* b = SheetDisplayBlockOf(sheet)) FmtSetBytesJournaled(b->format, data + 2, kDisplayFormatBytes);
  return 0;
}

// The style id of a packed set: named styles 1-8 for -8..-1, none for 0,
// else the file's style record of the set (none when it cannot be made).
unsigned styleOfPacked(StyleTable* table, int32_t packed) {
  if (packed >= -8 && packed <= -1) return unsigned(packed + 9);
  if (packed == 0 || !table) return 0;
  StyleRecord data{}, keep{};
  if (CellStyleFromPacked(uint32_t(packed), 0xFFFFFFFFu, &data, &keep) != 0) return 0;
  uint16_t id = 0;
  return StyleFindOrAdd(table, data, &id) == 0 ? id : 0;
}

// Record 181 of the FMT kind: the row heights of a block of 16 rows and,
// per row, pairs of (cells - 1, format table slot) over the 256 columns.
int readFmtBlock(const uint8_t* data, uint16_t length) {
  if (length < kFmtBlockHead) return 1;
  const unsigned block = wordAt(data);
  if (block * kBlockRows > kRowLast) return 1;
  const uint8_t* counts = data + 4 + 2 * kBlockRows;
  size_t pairs = 0;
  for (int r = 0; r < kBlockRows; ++r) pairs += counts[r];
  if (size_t(kFmtBlockHead) + 2 * pairs != length) return 1;
  const int sheet = WorkSheetNumber();
  if (sheet < 0) return 1;
  StyleTable* table = SheetFormatTable(sheet);
  // A file that had no styles of its own gets its table now.
  if (!table && StyleTableAttach(FileBySheet(sheet)) == 0) table = SheetFormatTable(sheet);
  const uint8_t* pair = counts + kBlockRows;
  for (int r = 0; r < kBlockRows; ++r) {
    const unsigned row = block * kBlockRows + unsigned(r);
    const CellAddr at = MakeCellAddr(0, unsigned(sheet), row);
    uint32_t words[kAttrColumns];
    AttrStripRead(at, kAttrColumns, words, kAttrStripRow);
    bool changed = false;
    int column = 0;
    for (int k = 0; k < counts[r]; ++k, pair += 2) {
      const int slot = pair[1];
      const bool set = slot < kFormatTableSlots && g_in.table.used[slot];
      const unsigned id = set ? styleOfPacked(table, int32_t(g_in.table.sets[slot])) : 0;
      for (int n = 0; n <= pair[0] && column < kAttrColumns; ++n, ++column) {
        if (!id) continue;
        uint32_t w = words[column] == kAttrUnformatted ? kAttrSheetDefaultCode : words[column];
        words[column] = (w & ~(kAttrStyleField | kAttrStyleSet)) | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet;
        changed = true;
      }
    }
    if (changed && AttrStripWrite(at, kAttrColumns, words, kAttrStripRow) != 0) return kMsgSideNoMemory;
    const uint16_t height = wordAt(data + 4 + 2 * r);
    if (height != RowHeightGet(sheet, int(row)) && RowHeightSet(at, height) != 0) return kMsgSideNoMemory;
  }
  return 0;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The name of a graph read as its object's name, or, when an object has it,
// its base followed by "." and 1, 2, ...: the base of a named chart is its
// name after ">>", of a picture file its file name, of the others the name
// before its first ".".
constexpr int kGraphNameTries = 1024;
NamedDisplayObject* graphCreate(const char* name, uint16_t kind) {
  if (!NamedObjectFind(name)) return NamedObjectCreate(name, kNamedObjectRing);
  const char* base = name;
  char cut[kNamedObjectNameMax + 1] = {};
  if (kind == kGraphNamedChart) {
    if (const char* e = std::strstr(name, ">>")) base = e + 2;
  } else if (kind == kGraphPictureFile || kind == kGraphMetafile) {
    for (const char* p = name; *p; ++p)
      if (isSeparator(*p) || *p == ':') base = p + 1;
  } else {
    std::memcpy(cut, name, strnlen(name, kNamedObjectNameMax));
    if (char* dot = std::strchr(cut, '.')) *dot = 0;
    base = cut;
  }
  for (int k = 1; k < kGraphNameTries; ++k) {
    char suffix[8];
    const int n = std::snprintf(suffix, sizeof suffix, ".%d", k);
    char candidate[kNamedObjectNameMax + 1] = {};
    const size_t keep = std::min(std::strlen(base), size_t(kNamedObjectNameMax - n));
    std::memcpy(candidate, base, keep);
    std::memcpy(candidate + keep, suffix, size_t(n));
    if (!NamedObjectFind(candidate)) return NamedObjectCreate(candidate, kNamedObjectRing);
  }
  return nullptr;
}

// Record 183: a named display object, placed over its cells of the target
// sheets when it has any (A1 of the first sheet is none).
int readGraph(const uint8_t* data, uint16_t length) {
  g_in.graph = nullptr;
  if (length < kGraphFieldsBytes || length > kGraphRecordBytes || !CurrentFormatSet) return 0;   // passed over
  char name[kNamedObjectNameMax + 1] = {};
  std::memcpy(name, data, strnlen(reinterpret_cast<const char*>(data), kNamedObjectNameMax));
  if (!name[0]) return 0;
  const uint16_t kind = wordAt(data + kGraphTypeAt);
  RangeBounds cells{data[kGraphRangeAt],     data[kGraphRangeAt + 1], wordAt(data + kGraphRangeAt + 2),
                    data[kGraphRangeAt + 4], data[kGraphRangeAt + 5], wordAt(data + kGraphRangeAt + 6)};
  RangeBounds unit;
  RangeRecUnit(&unit);
  const bool placed = std::memcmp(&cells, &unit, sizeof cells) != 0;
  if (placed) cells = rangeToTarget(cells);
  char source[kNamedObjectSourceMax] = {};
  const size_t n = strnlen(reinterpret_cast<const char*>(data + kGraphFieldsBytes),
                           std::min<size_t>(length - kGraphFieldsBytes, kGraphSourceBytes - 1));
  const bool picture = kind == kGraphPictureFile || kind == kGraphMetafile;
  const bool bare = n > 0 && !isSeparator(char(data[kGraphFieldsBytes])) && data[kGraphFieldsBytes + 1] != ':';
  size_t at = 0;
  if (picture && bare && g_in.directory[0]) {
    at = std::min(std::strlen(g_in.directory), sizeof source - 2);
    std::memcpy(source, g_in.directory, at);
    source[at++] = '\\';
  }
  std::memcpy(source + at, data + kGraphFieldsBytes, std::min(n, sizeof source - 1 - at));
  NamedDisplayObject* o = graphCreate(name, kind);
  if (!o) return 1;
  o->creation = data[kGraphCreationAt];
  o->graphType = kind;
  o->flags = data[kGraphFlagsAt];
  o->state = data[kGraphStateAt];
  std::memcpy(o->source, source, sizeof o->source);
  o->ownerFile = FileBySheet(g_in.first);
  g_in.graph = o;
  if (placed && !rangeEmpty(cells)) {
    ChartObjectRequest request{};
    MakeRangeDesc(&request.range, MakeCellAddr(cells.startColumn, cells.startSheet, cells.startRow),
                  MakeCellAddr(cells.endColumn, cells.startSheet, cells.endRow));
    request.hasRange = true;
    const int kept = WorkSheetNumber();
    // An object the drawing layer cannot show stays a named one, unplaced.
    ChartObjectCreateFor(o, &request);
    WorkSheetSelect(kept);
  }
  return 0;
}

// Record 194: the default attributes of the graph read last.
int readGraphDefaults(const uint8_t* data, uint16_t length) {
  NamedDisplayObject* o = g_in.graph;
  if (!o || length != kGraphDefaultsRecordBytes) return 0;   // passed over
  std::memcpy(o->defaults, data, sizeof o->defaults);
  o->word15 = wordAt(data + sizeof o->defaults);
  return 0;
}

// Record 191: a line or a text drawn into the graph read last, after its
// other elements; any other element, or one whose lengths do not agree, is
// passed over.
int readGraphElement(const uint8_t* data, uint16_t length) {
  NamedDisplayObject* o = g_in.graph;
  if (!o || length < kGraphElementHeadBytes) return 0;
  const uint16_t kind = wordAt(data);
  const uint8_t* tail = data + kGraphElementHeadBytes;
  const size_t rest = length - size_t(kGraphElementHeadBytes);
  GraphElement* e = nullptr;
  if (kind == kElementLine) {
    if (rest < size_t(kGraphLineTailBytes)) return 0;
    const uint16_t count = wordAt(tail);
    if (rest != size_t(kGraphLineTailBytes) + 4u * count || count < 2 || count > kGraphLinePointsMost) return 0;
    std::vector<int16_t> points(2u * count);
    std::memcpy(points.data(), tail + kGraphLineTailBytes, 4u * count);
    e = GraphLineElementMake(count, points.data(), tail[4]);
    if (!e) return kMsgSideNoMemory;
    GraphLineTail* l = GraphLineOf(e);
    l->colour = tail[2];
    l->style = tail[3];
    l->smoothing = tail[5];
  } else if (kind == kElementText) {
    if (rest <= size_t(kGraphTextTailBytes)) return 0;
    const char* text = reinterpret_cast<const char*>(tail + kGraphTextTailBytes);
    const size_t n = strnlen(text, rest - kGraphTextTailBytes);
    if (n == rest - kGraphTextTailBytes) return 0;   // no end to the text
    std::vector<char> converted(kPageTextSize, 0);
    textFromFile(converted.data(), kPageTextSize, text);
    int16_t box[4];
    std::memcpy(box, tail, sizeof box);
    e = GraphTextElementMake(box, converted.data(), wordAt(tail + 8));
    if (!e) return kMsgSideNoMemory;
  } else {
    return 0;
  }
  auto* block = reinterpret_cast<uint8_t*>(e);
  const size_t kindAt = offsetof(GraphElement, kind), drawnAt = offsetof(GraphElement, drawnState);
  std::memcpy(block + kindAt + 2, data + 2, kGraphElementHead - kindAt - 2);
  block[drawnAt] = 0;
  ElementMeasure(e);
  // The links sit in packed blocks: they are reached as the blocks' own
  // fields, never through a pointer to a link.
  GraphElement* last = nullptr;
  int guard = 0;
  for (GraphElement* p = o->elements; p && guard < 0x10000; p = p->next, ++guard) last = p;
  if (guard == 0x10000) {
    DispBlockFree(e);
    return 0;
  }
  e->next = nullptr;
  if (last) last->next = e;
  else o->elements = e;
  return 0;
}

// Record 201: the sheet of the drawn objects that follow.
int readDrawSheet(const uint8_t* data, uint16_t length) {
  g_in.drawRecord = nullptr;
  g_in.drawn = nullptr;
  if (length != 1) return 0;   // passed over
  const int sheet = g_in.first + data[0];
  if (sheet > g_in.last) return 0;
  g_in.drawRecord = SheetDisplayRecord(sheet);
  g_in.drawSheet = sheet;
  return 0;
}

// Record 202: a drawn line or shape, linked on the sheet as a new object;
// one whose points do not fit it, or of a kind not kept, is passed over.
int readDrawObject(const uint8_t* data, uint16_t length) {
  g_in.drawn = nullptr;
  SheetDisplayRec* d = g_in.drawRecord;
  constexpr size_t kindAt = offsetof(DrawObject, kind), pointsAt = offsetof(DrawObject, objectBox) + 4;
  const size_t size = kindAt + length;
  if (!d || length == 0 || data[0] != kDrawLineShape || size < sizeof(DrawObject) || size > kDrawObjectMost) return 0;
  int16_t count;
  std::memcpy(&count, data + offsetof(DrawObject, objectBox) - kindAt, sizeof count);
  if (count < 2 || pointsAt + 4u * size_t(count) > size) return 0;
  SheetDisplayRec* kept = CurrentDisplayRecord();
  CurrentDisplayRecordSet(d);
  DrawObject* o = DrawObjectAlloc(uint16_t(size));
  if (!o) {
    CurrentDisplayRecordSet(kept);
    return kMsgSideNoMemory;
  }
  std::memcpy(reinterpret_cast<uint8_t*>(o) + kindAt, data, length);
  const uint8_t subKind = uint8_t(o->subKind & 0x7F);
  o->flags = uint8_t(o->flags & ~kDrawSelected);
  DrawObjectLink(o, 0, 0);
  DrawObjectAdd(o, subKind, 0);
  CurrentDisplayRecordSet(kept);
  g_in.drawn = o;
  return 0;
}

// Record 204: the placement of the object read last, on its sheet.
int readDrawPlacement(const uint8_t* data, uint16_t length) {
  DrawObject* o = g_in.drawn;
  g_in.drawn = nullptr;
  if (!o || !g_in.drawRecord || length != kDrawPlacementBytes) return 0;   // passed over
  DrawObjectPlacement p;
  std::memcpy(&p, data, kDrawPlacementBytes);
  p.sheet = uint8_t(g_in.drawSheet);
  if (p.startRow > kRowLast) p.startRow = kRowLast;
  if (p.endRow > kRowLast + 1) p.endRow = uint16_t(kRowLast + 1);
  std::memcpy(&o->placement, &p, sizeof p);
  DrawObjectBoundsUpdate(g_in.drawRecord, o);
  DisplayRecordInvalidate(g_in.drawRecord, 3);
  return 0;
}

// Records of types 128-209 the reader takes.
struct Entry {
  uint16_t type;
  int mask;
};
const Entry kEntries[] = {
    {174, kMaskFonts}, {175, kMaskFonts}, {176, kMaskFonts}, {177, kMaskFonts},
    {178, kMaskFormatTable}, {181, kMaskCells}, {182, kMaskStyles}, {kGraphType, kMaskNamed},
    {kGraphElementType, kMaskNamed}, {kGraphDefaultsType, kMaskNamed},
    {kDrawSheetType, kMaskDisplay}, {kDrawObjectType, kMaskDisplay}, {kDrawPlacementType, kMaskDisplay},
    {185, kMaskPage}, {186, kMaskPage}, {187, kMaskPage}, {188, kMaskStyles},
    {195, kMaskCells}, {196, kMaskCells}, {197, kMaskCells}, {198, kMaskPage},
};

const Entry* entryOf(uint16_t type) {
  for (const Entry& e : kEntries)
    if (e.type == type) return &e;
  return nullptr;
}

int dispatch(uint16_t type, const uint8_t* data, uint16_t length) {
  switch (type) {
    case 174: return readFontFace(data, length);
    case 175: case 176: case 177: return readFontWords(data, length, type);
    case 178: return readFormatTable(data, length);
    case 181: return readFmtBlock(data, length);
    case 182: return readStyle(data, length);
    case kGraphType: return readGraph(data, length);
    case kGraphDefaultsType: return readGraphDefaults(data, length);
    case kGraphElementType: return readGraphElement(data, length);
    case kDrawSheetType: return readDrawSheet(data, length);
    case kDrawObjectType: return readDrawObject(data, length);
    case kDrawPlacementType: return readDrawPlacement(data, length);
    case 185: return readPage(data, length);
    case 186: case 187: return readText(data, length, type);
    case 188: return readStyleSets(data, length);
    case 195: return readSheet(data, length);
    case 198: return readPrintRange(data, length);
    default: return 0;
  }
}

// The first record: the version, and for the FM3 kind the number of sheets
// the file describes. 0, 1 (not a side file, a version not read, nothing to
// take) or 4404.
int readHeader() {
  const int type = FmtFileReadWord();
  const int length = FmtFileReadWord();
  if (type != 0 || (length != kHeaderShort && length != kHeaderLong)) return 1;
  uint8_t h[kHeaderLong] = {};
  if (FmtFileReadBytes(h, length) != length) return 1;
  const uint16_t version = wordAt(h);
  if (version == kSideVersionHeaderOnly) return kSideNothingToRead;
  if (version != kSideVersionOld && version != kSideVersionFmt && version != kSideVersionFm3) return 1;
  g_in.version = version;
  if (length == kHeaderLong && ((g_in.last - g_in.first) & 0xFF) < h[kHeaderSheetsAt]) return kMsgSideTooManySheets;
  return 0;
}

// The target sheets, as the caller set them (FmtImportSpanSet).
void spanTake() {
  int first = 0, last = 0;
  FmtImportSpanGet(&first, &last);
  g_in.first = first;
  g_in.last = std::max(first, last);
}

void importDone() {
  if (g_in.fontsChanged) {
    for (int n = 0; n < kFileFontCount; ++n) FontEntryRebuild(n);
    FontCacheReset();
  }
  DisplayChangedMark();
  DisplayRefreshRequest();
}

}  // namespace

int FmtSideFileName(char* out, const char* name, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (name) {
    if (std::strlen(name) + 1 > size_t(size)) return 0;
    std::strcpy(out, name);
    return 1;
  }
  const char* worksheet = DisplayFormatFileName();
  if (!worksheet || !worksheet[0]) worksheet = CurrentFilePath.text;
  if (!worksheet[0]) return 0;
  return SideFileName(worksheet, nullptr, out, size) == 0 ? 1 : 0;
}

int FmtRecordReadOne(int flags, int* result) {
  *result = 0;
  if (g_in.abort == -1) {
    *result = 1;
    return 1;
  }
  const int type = FmtFileReadWord();
  if (type < 0) {
    // The input ended without the end record: the file was cut short.
    *result = 1;
    return 1;
  }
  const int length = FmtFileReadWord();
  // An end record cut before its length is a file cut short too.
  if (length < 0 || (length == 0xFFFF && type != kTypeEndAlso)) {
    *result = 1;
    return 1;
  }
  if (type == kSideRecordEnd || type == kTypeEndAlso) return 1;
  std::vector<uint8_t> data(size_t(length) + 1, 0);
  const Entry* e = type >= kSideFirstType && type < kSideEndType ? entryOf(uint16_t(type)) : nullptr;
  const bool rowsKept = g_in.rowsFromWorksheet && (type == 188 || type == 196 || type == 197);
  if (!e || !(e->mask & flags) || rowsKept) {
    if (length && FmtFileReadBytes(data.data(), length) != length) *result = 1;
    return *result ? 1 : 0;
  }
  if (type == 197) {
    // The row reader takes its record from the stream itself.
    *result = RowFormatsRecords(uint16_t(length), uint16_t(type));
    return *result ? 1 : 0;
  }
  if (length && FmtFileReadBytes(data.data(), length) != length) {
    *result = 1;
    return 1;
  }
  *result = dispatch(uint16_t(type), data.data(), uint16_t(length));
  return *result ? 1 : 0;
}

int FmtFileRead(int flags) {
  spanTake();
  g_in.flags = flags;
  g_in.graph = nullptr;
  g_in.drawRecord = nullptr;
  g_in.drawn = nullptr;
  g_in.abort = 0;
  g_in.rangesEmptied = false;
  FormatTableClear(&g_in.table);
  int r = readHeader();
  if (r) return r;
  if (WorkSheetSelect(g_in.first) != 0) return 1;
  int result = 0;
  while (!FmtRecordReadOne(flags, &result)) {
  }
  WorkSheetSelect(g_in.first);
  return result;
}

int FmtFileImport(const char* name, int flags) {
  spanTake();
  g_in.abort = 0;
  g_in.fontsChanged = false;
  if (g_in.first < 0 || WorkSheetSelect(g_in.first) != 0 || !CurrentFormatSet) {
    g_in.abort = -1;
    return 1;
  }
  char path[kSideFileNameMax];
  if (!FmtSideFileName(path, name, int(sizeof path))) return 1;
  // The older kind's side file is the ".FMT" one (its name gives it);
  // the others hold the current kind's records.
  const int kind = SideFileKind(path);
  int mode = kind == kSideFileFmt ? kImportOlder : kind == kSideFileAll ? kImportAll : kImportOwn;
  // A worksheet read from a container keeps its formats in the
  // container's "FM3" value (the container is open while it is read).
  const bool container = !name && CurrentContainer != nullptr;
  const CurrentFileKept kept;
  if (container) {
    const int open = Fm3PropertyOpen(kFm3Read);
    if (open == 1) return 1;
    if (open == 2) return 0;
    FmtStreamBentoSet(1);
  }
  if (FormatFileOpen(path, kFmtOpenRead) != 0) {
    FmtStreamBentoSet(0);
    if (name || mode != kImportOlder) return 1;
    if (!FileNameWithExtension(path, ".ALL", path, int(sizeof path)) || FormatFileOpen(path, kFmtOpenRead) != 0) return 1;
    mode = kImportAll;
  }
  g_in.mode = mode;
  copyText(g_in.directory, sizeof g_in.directory, path);
  {
    size_t cut = 0;
    for (size_t i = 0; g_in.directory[i]; ++i)
      if (isSeparator(g_in.directory[i])) cut = i;
    g_in.directory[cut] = 0;
  }
  g_in.rowsFromWorksheet = !name && mode == kImportOwn;
  if (flags & kMaskFonts) FontCacheReset();
  // Everything read again replaces the graphs the file had.
  if (flags == -1) NamedObjectsEach(CurrentFormatSet, [](NamedDisplayObject* o) { NamedObjectDelete(o, kNamedObjectRing); });
  WorkSheetSelect(g_in.first);
  int r;
  if (mode == kImportAll) {
    r = FormatSideFileRead(flags);
  } else {
    r = FmtFileRead(flags);
    if (r == kSideNothingToRead) r = 0;
    if (r && !name) r = r == kMsgSideTooManySheets ? kMsgSideMoreSheets : kMsgSideDamaged;
  }
  FormatFileClose(0);
  FmtStreamBentoSet(0);
  importDone();
  return r;
}

int FormatSideFileLoad(int first, int count) {
  if (count <= 0 || !CurrentFormatSet) return 0;
  FmtImportSpanSet(first, first + count - 1);
  const int r = FmtFileImport(nullptr, -1);
  FmtImportSpanSet(-1, -1);
  // No side file beside the worksheet is no failure: it has no formats.
  return r == 1 ? 0 : r;
}
