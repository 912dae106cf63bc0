// Attribute-row records (19) and the type-27 sub-records of this layer.
#include "wksformat.h"

#include <cstring>

#include "chartrec.h"
#include "events.h"
#include "filerec_neighbours.h"
#include "namedict.h"
#include "attrstore.h"
#include "msgnum.h"
#include "neighbours_format.h"
#include "openfile.h"
#include "sheetname.h"
#include "wkssave.h"

namespace {

// Turns row attributes, row heights, sheet names and chart settings into records 19 and 27, and
// reads the two sheet sub-records back. AttrRowsWrite fills g_attr with the range, handle and
// writer, then goes sheet by sheet: shared row groups where the file kind has them, the attribute
// rows with their heights, and the sheet's defaults last. Charts go another way, through
// g_subHandle and g_subWriter, which ChartSettingsRecordsWrite sets first. Sheets, rows and groups
// are written relative to the start of the saved range, and a nonzero writer result is handed back
// to the caller.
struct AttrWriteState {
  uint16_t firstRow, lastRow;
  uint16_t firstSheet, lastSheet;
  uint16_t firstColumn, columnCount;
  FileHandleRec* handle;
  WksRecordWriter writer;
  uint16_t type;
  uint8_t heights[kRowHeightFlushAt];
  uint16_t heightFill;
  bool described[128];       // groups of the current sheet told by a 6010
};
AttrWriteState g_attr;

// The sub-record writer of Type27SubWrite.
FileHandleRec* g_subHandle = nullptr;
WksRecordWriter g_subWriter = FileWriteRecord;

void putWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void putLong(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A record with no data passes null to the writer, not a pointer to nothing.
int emit(uint16_t type, uint16_t n, const void* data) {
  return g_attr.writer(type, g_attr.handle, n, n ? data : nullptr, nullptr);
}

bool sideFileForm() { return !g_wksContainerFlag && g_exchangeFlags == 0; }

// Each attribute word bound for the file goes through here, so rows and sheet defaults are reduced
// alike when the side-file form is in use.
uint32_t fileWord(uint32_t w) { return sideFileForm() ? (AttrForSideFile(w) & kAttrSideFileMask) : w; }

// Says that a row looks like a row written earlier. Both rows are relative, and the source has to
// stand before its copy in the file.
int copyRecord(int sheet, uint16_t row, uint16_t sourceRow) {
  uint8_t rec[8];
  rec[0] = uint8_t(sheet - g_attr.firstSheet);
  rec[1] = kAttrRowCopy;
  putWord(rec + 2, uint16_t(row - g_attr.firstRow));
  putWord(rec + 4, uint16_t(sheet - g_attr.firstSheet));
  putWord(rec + 6, uint16_t(sourceRow - g_attr.firstRow));
  return emit(g_attr.type, 8, rec);
}

// The runs of the row over the saved columns; 0 and *written false when
// nothing is to be written.
int runsRecord(int sheet, uint16_t row, const AttrRow* a, bool* written) {
  *written = false;
  uint8_t rec[kWksRecordDataMax];
  rec[0] = uint8_t(sheet - g_attr.firstSheet);
  rec[1] = kAttrRowRuns;
  putWord(rec + 2, uint16_t(row - g_attr.firstRow));
  unsigned n = 4;
  unsigned column = 0;
  // The saved columns are from up to but not including to. The runs start at column 0, so column
  // counts from there, not from from.
  unsigned from = g_attr.firstColumn, to = g_attr.firstColumn + g_attr.columnCount;
  bool allDefault = true;
  for (unsigned i = 0; i < a->length && column < to;) {
    unsigned count;
    uint32_t word;
    // A run takes two bytes, count and attribute. A zero count byte marks the long form of six:
    // the zero, a count, and a four-byte word; there a count of 0 means 256.
    if (a->runs[i] != 0) {
      count = a->runs[i];
      word = a->runs[i + 1];
      i += 2;
    } else {
      // A long run cut off by the end of the data ends the walk.
      if (i + 6 > a->length) break;
      count = a->runs[i + 1];
      word = uint32_t(a->runs[i + 2]) | (uint32_t(a->runs[i + 3]) << 8) | (uint32_t(a->runs[i + 4]) << 16) |
             (uint32_t(a->runs[i + 5]) << 24);
      i += 6;
      if (count == 0) count = 256;
    }
    unsigned start = column, end = column + count;
    column = end;
    // Runs left of the saved columns are passed over and the others trimmed. A run over columns 0
    // to 9 with columns 3 to 5 saved becomes start 3, end 6, length 3.
    if (end <= from) continue;
    if (start < from) start = from;
    if (end > to) end = to;
    if (start >= end) continue;
    uint32_t w = fileWord(word);
    if (w != kAttrDefaultWord) allDefault = false;
    unsigned len = end - start;
    if (n + 5 > sizeof rec) break;
    // The top bit tells that a count byte, the length less 1, follows the word. A single column
    // goes without it in 4 bytes, unless its word has that bit set already; then it takes the long
    // form with a count of 0.
    if (len > 1 || (w & 0x80000000u)) {
      putLong(rec + n, w | 0x80000000u);
      rec[n + 4] = uint8_t(len - 1);
      n += 5;
    } else {
      putLong(rec + n, w);
      n += 4;
    }
  }
  // Outside the container form a row of nothing but default attributes gives no record, and
  // *written stays false so that no copy refers to it.
  if (n == 4 || (!g_wksContainerFlag && allDefault)) return 0;
  *written = true;
  return emit(g_attr.type, uint16_t(n), rec);
}

int clearMarks(int sheet, void*, uint16_t first, uint16_t) {
  // The mark sits in the refs word of the stored row itself. Left set, it would make the next save
  // look for an earlier record that its own file does not have.
  if (AttrRow* a = SheetAttrRowAt(sheet, first)) a->refs &= ~kAttrRowSaved;
  return 0;
}

}  // namespace

// Says no to a group that a shared-group sub-record has already described, which only happens in a
// container save that is not an extract.
int AttrGroupWritable(int, unsigned group) {
  if (!g_wksContainerFlag || g_wksSave.extract) return 1;
  return group < 128 && g_attr.described[group] ? 0 : 1;
}

void RowHeightEntryAdd(int sheet, uint16_t row) {
  if (!g_wksContainerFlag || (g_exchangeFlags != 0 && g_exchangeFlags != 4)) return;
  const uint8_t* h = RowHeightBlock(sheet, row);
  if (!h) return;
  uint16_t w1 = uint16_t(h[0] | (h[1] << 8)), w2 = uint16_t(h[2] | (h[3] << 8));
  // A row at the default height has no entry.
  if (w1 == 0xFFFF && h[4] == 2 && h[5] == 0) return;
  uint8_t* e = g_attr.heights + g_attr.heightFill;
  putWord(e, uint16_t(row - g_attr.firstRow));
  // Heights are written times 32, the second as its distance from the first: 12 and 9 give 384 and
  // 96. 0xFFFF stands for no value and is kept as it is.
  putWord(e + 2, w1 == 0xFFFF ? 0xFFFF : uint16_t(w1 * 32));
  putWord(e + 4, w2 == 0xFFFF ? 0xFFFF : uint16_t((w1 - w2) * 32));
  e[6] = h[4];
  e[7] = h[5];
  g_attr.heightFill = uint16_t(g_attr.heightFill + 8);
  if (g_attr.heightFill >= kRowHeightFlushAt) RowHeightFlush();
}

int RowHeightFlush() {
  // The first 4 bytes are the sub-record code and the sheet, so a fill of 4 means there are no
  // entries. After a write the fill goes back to 4 and the same head serves again.
  if (g_attr.heightFill <= 4) return 0;
  int e = emit(kRecSub, g_attr.heightFill, g_attr.heights);
  g_attr.heightFill = 4;
  return e;
}

// Handles one stretch of rows, f to l, that share an attribute row. The first row is written in
// full or as a copy, the others as copies of it.
int AttrRowRecordWrite(int sheet, void*, uint16_t f, uint16_t l) {
  if (l < g_attr.firstRow || f > g_attr.lastRow) return 0;
  if (f < g_attr.firstRow) f = g_attr.firstRow;
  if (l > g_attr.lastRow) l = g_attr.lastRow;
  AttrRow* a = SheetAttrRowAt(sheet, f);
  if (!a) return 0;
  bool firstWritten = false;
  // Row f >> 6 gives the group of 64: rows 0 to 63 are group 0, row 64 begins group 1.
  if (AttrGroupWritable(sheet, f >> 6)) {
    if (a->refs & kAttrRowSaved) {
      // The attribute row was written for an earlier stretch; the search goes upward for the
      // nearest row that uses it and refers to that.
      for (int r = int(f) - 1; r >= int(g_attr.firstRow); --r) {
        if (SheetAttrRowAt(sheet, unsigned(r)) == a) {
          if (int e = copyRecord(sheet, f, uint16_t(r))) return e;
          firstWritten = true;
          break;
        }
      }
    } else {
      if (int e = runsRecord(sheet, f, a, &firstWritten)) return e;
      // Marked only when a record went out, since the mark is what sends later stretches looking
      // for one.
      if (firstWritten) a->refs |= kAttrRowSaved;
    }
  }
  // Heights belong to the row and not to its group, so they are added even where the group's
  // attributes are already told.
  RowHeightEntryAdd(sheet, f);
  if (g_attr.heightFill >= kRowHeightFlushAt)
    if (int e = RowHeightFlush()) return e;
  for (unsigned r = unsigned(f) + 1; r <= l; ++r) {
    if (firstWritten && AttrGroupWritable(sheet, r >> 6))
      if (int e = copyRecord(sheet, uint16_t(r), f)) return e;
    // Also added when the row itself gets no copy record.
    RowHeightEntryAdd(sheet, uint16_t(r));
  }
  return 0;
}

int SharedGroupsWrite(int sheet, CellAddr first, CellAddr last) {
  unsigned r0 = CellAddrRow(first), r1 = CellAddrRow(last);
  // Rounds up to the first group that lies wholly in the range, as g1 below rounds down to the
  // last. Rows 10 to 200 give groups 1 and 2.
  unsigned g0 = (r0 + 63) / 64;
  // Below 64 rows from the top there is no whole group, and the subtraction in the next line would
  // wrap.
  if ((r1 + 1) / 64 == 0) return 0;
  unsigned g1 = (r1 + 1) / 64 - 1;
  // Sharing needs at least two whole groups.
  if (g1 < g0 || g1 - g0 + 1 <= 1) return 0;
  SheetAttrRecord* rec = SheetAttrSelect(sheet);
  AttrGroup* groups[128];
  for (unsigned i = 0; i < 128; ++i) {
    AttrGroup* p = AttrGroupResolve(i);
    // Default groups are set to null, so they are neither described nor taken as a source.
    groups[i] = p == AttrDefaultGroup() ? nullptr : p;
  }
  (void)rec;
  for (unsigned i = g0; i <= g1; ++i) {
    if (!groups[i]) continue;
    unsigned j = i + 1;
    while (j <= g1) {
      if (groups[j] != groups[i]) {
        ++j;
        continue;
      }
      unsigned k = j;
      while (k + 1 <= g1 && groups[k + 1] == groups[i]) ++k;
      uint8_t sub[7];
      putWord(sub, kSubSharedGroups);
      sub[2] = uint8_t(sheet - g_attr.firstSheet);
      sub[3] = uint8_t(j - g0);
      sub[4] = uint8_t(k - j + 1);
      // The source is group i. If groups 2 and 3 equal group 1 and g0 is 1, bytes 3, 4 and 6 are
      // 1, 2 and 0: start at 1, two groups, like group 0.
      sub[5] = uint8_t(sheet - g_attr.firstSheet);
      sub[6] = uint8_t(i - g0);
      if (int e = emit(kRecSub, 7, sub)) return e;
      for (unsigned m = j; m <= k; ++m) {
        // Cleared so that a later turn does not take the group as a source again. Group i is not
        // marked as described, so its rows still get their own records.
        groups[m] = nullptr;
        g_attr.described[m] = true;
      }
      j = k + 1;
    }
  }
  return 0;
}

int SheetDefaultRecordWrite(int sheet) {
  uint8_t rec[kWksRecordDataMax];
  rec[0] = uint8_t(sheet - g_attr.firstSheet);
  rec[1] = kAttrRowDefault;
  putWord(rec + 2, 0);
  putLong(rec + 4, fileWord(SheetDefaultAttrGet(sheet)));
  putWord(rec + 8, SheetLabelPrefixGet(sheet));
  const char* zero = nullptr;
  SheetZeroTextGet(sheet, &zero);
  // This word tells a reader whether a text follows at byte 12.
  putWord(rec + 10, zero ? 1 : 0);
  uint16_t n = 12;
  if (zero) {
    size_t len = std::strlen(zero);
    // 12 bytes of head and the closing zero leave this much room; a longer text is cut.
    if (len > sizeof rec - 13) len = sizeof rec - 13;
    std::memcpy(rec + 12, zero, len);
    rec[12 + len] = 0;
    n = uint16_t(12 + len + 1);
  }
  return emit(g_attr.type, n, rec);
}

int AttrRowsWrite(uint16_t type, FileHandleRec* handle, WksRecordWriter writer, uint16_t, CellAddr first,
                  CellAddr last) {
  g_attr = AttrWriteState{};
  g_attr.firstRow = uint16_t(CellAddrRow(first));
  g_attr.lastRow = uint16_t(CellAddrRow(last));
  g_attr.firstSheet = uint16_t(CellAddrSheet(first));
  g_attr.lastSheet = uint16_t(CellAddrSheet(last));
  g_attr.firstColumn = uint16_t(CellAddrColumn(first));
  g_attr.columnCount = uint16_t(CellAddrColumn(last) - CellAddrColumn(first) + 1);
  g_attr.handle = handle;
  g_attr.writer = writer;
  g_attr.type = type;
  putWord(g_attr.heights, kSubRowHeights);
  g_attr.heightFill = 4;
  // The sheet byte of the 6010 and 19 records is relative to the file's
  // saved range, as the cell records are.
  for (int sheet = g_attr.firstSheet; sheet <= g_attr.lastSheet; ++sheet) {
    SheetAttrRecord* rec = SheetAttrSelect(sheet);
    // A sheet that uses the default record gets no records at all, not even one for its defaults.
    if (rec == AttrDefaultRecord()) continue;
    // Both the group marks and the head of the height buffer belong to one sheet and are made new
    // for the next.
    std::memset(g_attr.described, 0, sizeof g_attr.described);
    g_attr.heights[2] = uint8_t(sheet - g_attr.firstSheet);
    g_attr.heights[3] = 0;
    g_attr.heightFill = 4;
    if (g_wksContainerFlag && !g_wksSave.extract)
      if (int e = SharedGroupsWrite(sheet, first, last)) return e;
    int e = SheetRowRunsEnum(sheet, AttrRowRecordWrite, nullptr);
    // Runs before the result is looked at, so a walk that failed half way leaves no marks either.
    SheetRowRunsEnum(sheet, clearMarks, nullptr);
    if (e) return e;
    // The heights still waiting must go out now, as the head of the buffer names this sheet.
    if (int f = RowHeightFlush()) return f;
    if (int f = SheetDefaultRecordWrite(sheet)) return f;
  }
  return 0;
}

int SheetNamesWrite(FileHandleRec* handle) {
  unsigned s0 = CellAddrSheet(g_wksSave.first), s1 = CellAddrSheet(g_wksSave.last);
  for (unsigned s = s0; s <= s1; ++s) {
    if (const char* name = SheetNameOf(int(s))) {
      uint8_t rec[4 + 256];
      putWord(rec, kSubSheetName);
      putWord(rec + 2, uint16_t(s - s0));
      size_t len = std::strlen(name);
      if (len > 255) len = 255;
      std::memcpy(rec + 4, name, len);
      rec[4 + len] = 0;
      // 5 + len counts the code, the sheet word, the name and its zero: a name of 6 letters gives
      // 11 bytes.
      if (int e = FileWriteRecord(kRecSub, handle, uint16_t(5 + len), rec, nullptr)) return e;
    }
    int present = 0;
    const uint16_t number = SheetDisplayWord(int(s), &present);
    // 0 means that the sheet has no number. Others are stored less 1, so 3 is written as 2 and the
    // reader adds the 1 back.
    if (present && number) {
      uint8_t rec[8] = {};
      putWord(rec, kSubSheetNameNumber);
      putWord(rec + 2, uint16_t(s - s0));
      rec[4] = uint8_t(number - 1);
      if (int e = FileWriteRecord(kRecSub, handle, 8, rec, nullptr)) return e;
    }
  }
  return 0;
}

// The sheet records of the format data: a sheet's name (14000) and its
// display word (14001), read back for the sheets of the file being opened.
// The record's sheet is relative to the file's first sheet; one that lies
// outside the file, or a record too short to hold its fields, is passed
// over.
int FormatDataSheetRecordRead(const uint8_t* data, uint16_t length, int firstSheet) {
  if (data == nullptr || length < 4 || firstSheet < 0) return 0;
  const uint16_t kind = uint16_t(data[0] | (data[1] << 8));
  const int sheet = firstSheet + int(data[2] | (data[3] << 8));
  const int16_t file = FileBySheet(firstSheet);
  // The last sheet is that of the file which owns firstSheet, so a record cannot change a sheet of
  // another open file.
  if (file < 0 || sheet > FileLastSheet(file)) return 0;
  if (kind == kSubSheetName) {
    // The name ends at its terminator or the record's end, whichever comes
    // first, and is at most a sheet name long.
    char name[kSheetNameMax + 1] = {};
    const size_t room = length - 4;
    const size_t n = strnlen(reinterpret_cast<const char*>(data + 4), room);
    // An empty name or one that is too long is passed over whole, not cut, and the opening goes
    // on.
    if (n == 0 || n > size_t(kSheetNameMax)) return 0;
    std::memcpy(name, data + 4, n);
    // A name the program would refuse is dropped; only memory stops the read.
    const int r = SheetSetName(sheet, name);
    return r == msg::kOutOfMemory ? r : 0;
  }
  if (kind == kSubSheetNameNumber && length >= 5) {
    const int r = SheetDisplayWordSet(sheet, uint16_t(data[4] + 1));
    return r == msg::kOutOfMemory ? r : 0;
  }
  return 0;
}

// length counts the payload alone; the 6 bytes ahead of it are the code, set here, and two words
// the caller has filled. A payload of 107 makes a record of 113 bytes.
int Type27SubWrite(uint16_t code, uint16_t length, uint8_t* buffer) {
  putWord(buffer, code);
  return g_subWriter(kRecSub, g_subHandle, uint16_t(length + 6), buffer, nullptr);
}

namespace {

// A sub-record of the chart family: code, the chart's two words, payload.
struct ChartSub {
  uint8_t bytes[kWksRecordDataMax];
  uint8_t* payload() { return bytes + 6; }
};

// The chart's two words: its index (as a word, the high byte 0) and its id.
void chartWords(const ChartSettings& c, ChartSub* sub) {
  putWord(sub->bytes + 2, c.index);
  putWord(sub->bytes + 4, ChartImageWord(c, kChartImageChartId));
}

// The series entry as the file layouts count its bytes, the 24-byte entry
// of the chart's series array:
//    0-3  legend text pointer (never written)   11-13 line format
//    4-5  series number                          14    symbol number
//    6-7  label font number                      15-20 fill format
//    8    value axis                             21    sixth series byte
//    9    series kind                            22    colour choice
//    10   label position                         23    hatch choice
constexpr int kSeriesEntryBytes = 24;
// The first 4 bytes are zeroed because the layout keeps a pointer there, which means nothing in a
// file.
void seriesEntryBytes(const ChartSeriesEntry& e, uint8_t out[kSeriesEntryBytes]) {
  std::memset(out, 0, 4);
  putWord(out + 4, e.series);
  putWord(out + 6, e.labelFont);
  out[8] = e.valueAxis;
  out[9] = e.kind;
  out[10] = e.labelPosition;
  std::memcpy(out + 11, e.line, 3);
  out[14] = e.symbol;
  std::memcpy(out + 15, e.fill, 6);
  out[21] = e.sixth;
  out[22] = e.colourChoice;
  out[23] = e.hatchChoice;
}

int chartSeriesWrite(const ChartSeriesEntry& e, ChartSub* sub) {
  uint8_t b[kSeriesEntryBytes];
  seriesEntryBytes(e, b);
  uint8_t* p = sub->payload();
  // The payload is not the entry as it stands: the low byte of the series number, bytes 8 to 10, a
  // zero, then bytes 11 to 23, which makes 1 + 3 + 1 + 13 = 18.
  p[0] = b[4];
  std::memcpy(p + 1, b + 8, 3);
  p[4] = 0;
  std::memcpy(p + 5, b + 11, 13);
  if (int r = Type27SubWrite(kSubChartSeries, 18, sub->bytes)) return r;
  // The main sub-record leaves the label font out, so container files get it in a sub-record of
  // its own.
  if (g_wksContainerFlag) {
    p[0] = b[4];
    p[1] = 0;
    p[2] = b[6];
    p[3] = b[7];
    if (int r = Type27SubWrite(kSubChartSeriesFont, 4, sub->bytes)) return r;
  }
  if (e.legend) {
    // A text too long for one record is cut, keeping its terminating zero.
    constexpr size_t room = sizeof sub->bytes - 6 - 2;
    size_t len = std::strlen(e.legend);
    if (len > room) len = room;
    p[0] = b[4];
    std::memcpy(p + 1, e.legend, len);
    p[1 + len] = 0;
    if (int r = Type27SubWrite(kSubChartLegend, uint16_t(len + 2), sub->bytes)) return r;
  }
  return 0;
}

void listItemPut(uint8_t* p, const ChartPartValue& v) {
  putWord(p, v.key);
  putWord(p + 2, v.value);
}
void listItemPut(uint8_t* p, const ChartPointFormat& f) {
  putWord(p, f.point);
  std::memcpy(p + 2, f.fill, 6);
}

// The items of one list, as many to a sub-record as the reader takes.
template <typename Item>
int chartListWrite(uint16_t code, const Item* items, unsigned count, unsigned perSub, ChartSub* sub) {
  // Seven items at three to a sub-record go out as 3, 3 and 1. A null list or a count of 0 writes
  // nothing.
  for (unsigned i = 0; items && i < count; i += perSub) {
    unsigned n = count - i < perSub ? count - i : perSub;
    for (unsigned k = 0; k < n; ++k) listItemPut(sub->payload() + k * sizeof(Item), items[i + k]);
    if (int r = Type27SubWrite(code, uint16_t(n * sizeof(Item)), sub->bytes)) return r;
  }
  return 0;
}

// The whole family of one chart; 0 or the first writer result.
int chartFamilyWrite(const ChartSettings& c) {
  // chartListWrite uses the size of the item in memory as its size in the file, so these two sizes
  // must not change.
  static_assert(sizeof(ChartPartValue) == 4 && sizeof(ChartPointFormat) == 8);
  ChartSub sub;
  // Done once: the two words stay in place while the payload behind them is overwritten for each
  // sub-record.
  chartWords(c, &sub);
  uint8_t* p = sub.payload();
  // The pieces lie end to end: 60 + 6 + 32 + 8 + 1 = 107 bytes.
  std::memcpy(p, c.image + kChartImageUpperAxisValues, 60);
  std::memcpy(p + 60, c.image + kChartImageChoiceWord, 6);
  std::memcpy(p + 66, c.image + kChartImagePlacementRects, 32);
  std::memcpy(p + 98, c.image + kChartImagePlacement, 8);
  p[106] = c.image[kChartImageType];
  if (int r = Type27SubWrite(kSubChartMain, 107, sub.bytes)) return r;
  for (unsigned i = 0; c.series && i < c.seriesCount; ++i)
    if (int r = chartSeriesWrite(c.series[i], &sub)) return r;
  if (g_wksContainerFlag && c.fontSlots) {
    for (int k = 0; k < kChartFontSlotCount; ++k) putWord(p + 2 * k, c.fontSlots->font[k]);
    if (int r = Type27SubWrite(kSubChartFontSlots, 2 * kChartFontSlotCount, sub.bytes)) return r;
  }
  if (c.partFormats) {
    std::memcpy(p, c.partFormats, kChartPartFormatBytes);
    if (int r = Type27SubWrite(kSubChartPartFormats, kChartPartFormatBytes, sub.bytes)) return r;
  }
  if (int r = chartListWrite(kSubChartPartValues, c.partValues, c.partValueCount, 3, &sub)) return r;
  return chartListWrite(kSubChartPointFormats, c.pointFormats, c.pointFormatCount, 2, &sub);
}

// The dictionary walk keeps the writer's result here: its own answer cannot
// carry a result of 1.
int g_chartWalkResult = 0;
int namedChartWrite(void* data) {
  g_chartWalkResult = chartFamilyWrite(*static_cast<const ChartSettings*>(data));
  // Any nonzero writer result is answered to the walk as 2; the result itself waits in
  // g_chartWalkResult.
  return g_chartWalkResult ? 2 : 0;
}

}  // namespace

int ChartSettingsRecordsWrite(int16_t file, FileHandleRec* handle, WksRecordWriter writer) {
  g_subHandle = handle;
  g_subWriter = writer ? writer : FileWriteRecord;
  if (const ChartSettings* c = ChartSettingsRecordAt(file))
    if (int r = chartFamilyWrite(*c)) return r;
  // Set to 0 first, for with no named chart the callback never runs and an old result would be
  // returned.
  g_chartWalkResult = 0;
  NameEnumerate(NamedChartDictionary(), file, namedChartWrite);
  return g_chartWalkResult;
}

int WksWriteStyles(FileHandleRec* handle) {
  // Links are saved ahead of the format data, and a failure there returns before any of it is
  // written.
  if (!FileMemImage.mode && FileHasLinks(g_wksSave.fileId))
    if (int e = LinksSave(g_wksSave.fileId)) return e;
  return FormatDataWrite(g_wksSave.fileId, handle, FileWriteRecord);
}

int WksWriteColumnFormats(FileHandleRec* handle) {
  return AttrRowsWrite(kRecAttrRow, handle, FileWriteRecord, kWksRecordDataMax, g_wksSave.first, g_wksSave.last);
}

int SaveFormatsPrepare(int16_t file) {
  bool limited = g_wksContainerFlag && g_wksSave.extract;
  bool exchange = (g_exchangeFlags & (1 | 4)) != 0;
  // Old marks are cleared before SaveFormatsMark sets new ones, or formats used by an earlier save
  // would still count.
  FormatUseMarksClear(file);
  int first = FileFirstSheet(file), last = FileLastSheet(file);
  FormatWorkSheetSelect(first);
  FontMarksClear();
  RangeDesc saved;
  MakeRangeDesc(&saved, g_wksSave.first, g_wksSave.last);
  SaveFormatsMark(file, limited || exchange ? &saved : nullptr);
  int r = ChartsPrepareSave(file);
  if (!limited) {
    DrawnObjectFontsMark(first, last);
    // A handler is given the result so far and its answer takes the place of it, so it can stop
    // the save.
    if (EventPostHooked(kEventFormatsPrepared)) r = RaiseEventAfter(kEventFormatsPrepared, r, &file);
  }
  // The font table is built only for a whole file outside the container form, with neither
  // exchange bit set, and only if nothing has failed before.
  if (r == 0 && !g_wksContainerFlag && !g_wksSave.extract && !exchange)
    if (!FontTableBuild()) return kMsgRecordMemory;
  return r;
}
