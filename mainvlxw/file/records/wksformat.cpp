// Attribute-row records (19) and the type-27 sub-records of this layer.
#include "wksformat.h"

#include <cstring>

#include "events.h"
#include "filerec_neighbours.h"
#include "neighbours_attrs.h"
#include "neighbours_format.h"
#include "wkssave.h"

namespace {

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

int emit(uint16_t type, uint16_t n, const void* data) {
  return g_attr.writer(type, g_attr.handle, n, n ? data : nullptr, nullptr);
}

bool sideFileForm() { return !WksContainerFlag && ExchangeFlags == 0; }

uint32_t fileWord(uint32_t w) { return sideFileForm() ? (AttrForSideFile(w) & kAttrSideFileMask) : w; }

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
  unsigned from = g_attr.firstColumn, to = g_attr.firstColumn + g_attr.columnCount;
  bool allDefault = true;
  for (unsigned i = 0; i < a->length && column < to;) {
    unsigned count;
    uint32_t word;
    if (a->runs[i] != 0) {
      count = a->runs[i];
      word = a->runs[i + 1];
      i += 2;
    } else {
      if (i + 6 > a->length) break;
      count = a->runs[i + 1];
      word = uint32_t(a->runs[i + 2]) | (uint32_t(a->runs[i + 3]) << 8) | (uint32_t(a->runs[i + 4]) << 16) |
             (uint32_t(a->runs[i + 5]) << 24);
      i += 6;
      if (count == 0) count = 256;
    }
    unsigned start = column, end = column + count;
    column = end;
    if (end <= from) continue;
    if (start < from) start = from;
    if (end > to) end = to;
    if (start >= end) continue;
    uint32_t w = fileWord(word);
    if (w != kAttrDefaultWord) allDefault = false;
    unsigned len = end - start;
    if (n + 5 > sizeof rec) break;
    if (len > 1 || (w & 0x80000000u)) {
      putLong(rec + n, w | 0x80000000u);
      rec[n + 4] = uint8_t(len - 1);
      n += 5;
    } else {
      putLong(rec + n, w);
      n += 4;
    }
  }
  if (n == 4 || (!WksContainerFlag && allDefault)) return 0;
  *written = true;
  return emit(g_attr.type, uint16_t(n), rec);
}

int clearMarks(int sheet, void*, uint16_t first, uint16_t) {
  if (AttrRow* a = SheetAttrRowAt(sheet, first)) a->flags &= uint16_t(~kAttrRowWritten);
  return 0;
}

}  // namespace

int AttrGroupWritable(int, unsigned group) {
  if (!WksContainerFlag || WksSave.extract) return 1;
  return group < 128 && g_attr.described[group] ? 0 : 1;
}

void RowHeightEntryAdd(int sheet, uint16_t row) {
  if (!WksContainerFlag || (ExchangeFlags != 0 && ExchangeFlags != 4)) return;
  const uint8_t* h = RowHeightBlock(sheet, row);
  if (!h) return;
  uint16_t w1 = uint16_t(h[0] | (h[1] << 8)), w2 = uint16_t(h[2] | (h[3] << 8));
  if (w1 == 0xFFFF && h[4] == 2 && h[5] == 0) return;
  uint8_t* e = g_attr.heights + g_attr.heightFill;
  putWord(e, uint16_t(row - g_attr.firstRow));
  putWord(e + 2, w1 == 0xFFFF ? 0xFFFF : uint16_t(w1 * 32));
  putWord(e + 4, w2 == 0xFFFF ? 0xFFFF : uint16_t((w1 - w2) * 32));
  e[6] = h[4];
  e[7] = h[5];
  g_attr.heightFill = uint16_t(g_attr.heightFill + 8);
  if (g_attr.heightFill >= kRowHeightFlushAt) RowHeightFlush();
}

int RowHeightFlush() {
  if (g_attr.heightFill <= 4) return 0;
  int e = emit(kRecSub, g_attr.heightFill, g_attr.heights);
  g_attr.heightFill = 4;
  return e;
}

int AttrRowRecordWrite(int sheet, void*, uint16_t f, uint16_t l) {
  if (l < g_attr.firstRow || f > g_attr.lastRow) return 0;
  if (f < g_attr.firstRow) f = g_attr.firstRow;
  if (l > g_attr.lastRow) l = g_attr.lastRow;
  AttrRow* a = SheetAttrRowAt(sheet, f);
  if (!a) return 0;
  bool firstWritten = false;
  if (AttrGroupWritable(sheet, f >> 6)) {
    if (a->flags & kAttrRowWritten) {
      for (int r = int(f) - 1; r >= int(g_attr.firstRow); --r) {
        if (SheetAttrRowAt(sheet, unsigned(r)) == a) {
          if (int e = copyRecord(sheet, f, uint16_t(r))) return e;
          firstWritten = true;
          break;
        }
      }
    } else {
      if (int e = runsRecord(sheet, f, a, &firstWritten)) return e;
      if (firstWritten) a->flags |= kAttrRowWritten;
    }
  }
  RowHeightEntryAdd(sheet, f);
  if (g_attr.heightFill >= kRowHeightFlushAt)
    if (int e = RowHeightFlush()) return e;
  for (unsigned r = unsigned(f) + 1; r <= l; ++r) {
    if (firstWritten && AttrGroupWritable(sheet, r >> 6))
      if (int e = copyRecord(sheet, uint16_t(r), f)) return e;
    RowHeightEntryAdd(sheet, uint16_t(r));
  }
  return 0;
}

int SharedGroupsWrite(int sheet, CellAddr first, CellAddr last) {
  unsigned r0 = CellAddrRow(first), r1 = CellAddrRow(last);
  unsigned g0 = (r0 + 63) / 64;
  if ((r1 + 1) / 64 == 0) return 0;
  unsigned g1 = (r1 + 1) / 64 - 1;
  if (g1 < g0 || g1 - g0 + 1 <= 1) return 0;
  SheetAttrRecord* rec = SheetAttrRecordGet(sheet);
  AttrGroup* groups[128];
  std::memcpy(groups, rec->groups, sizeof groups);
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
      sub[5] = uint8_t(sheet - g_attr.firstSheet);
      sub[6] = uint8_t(i - g0);
      if (int e = emit(kRecSub, 7, sub)) return e;
      for (unsigned m = j; m <= k; ++m) {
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
  const char* zero = SheetZeroText(sheet);
  putWord(rec + 10, zero ? 1 : 0);
  uint16_t n = 12;
  if (zero) {
    size_t len = std::strlen(zero);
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
    if (SheetAttrRecordIsEmpty(rec)) continue;
    std::memset(g_attr.described, 0, sizeof g_attr.described);
    g_attr.heights[2] = uint8_t(sheet - g_attr.firstSheet);
    g_attr.heights[3] = 0;
    g_attr.heightFill = 4;
    if (WksContainerFlag && !WksSave.extract)
      if (int e = SharedGroupsWrite(sheet, first, last)) return e;
    int e = SheetRowRunsEnum(sheet, AttrRowRecordWrite, nullptr);
    SheetRowRunsEnum(sheet, clearMarks, nullptr);
    if (e) return e;
    if (int f = RowHeightFlush()) return f;
    if (int f = SheetDefaultRecordWrite(sheet)) return f;
  }
  return 0;
}

int SheetNamesWrite(FileHandleRec* handle) {
  unsigned s0 = CellAddrSheet(WksSave.first), s1 = CellAddrSheet(WksSave.last);
  for (unsigned s = s0; s <= s1; ++s) {
    if (const char* name = SheetNameOf(int(s))) {
      uint8_t rec[4 + 256];
      putWord(rec, kSubSheetName);
      putWord(rec + 2, uint16_t(s - s0));
      size_t len = std::strlen(name);
      if (len > 255) len = 255;
      std::memcpy(rec + 4, name, len);
      rec[4 + len] = 0;
      if (int e = FileWriteRecord(kRecSub, handle, uint16_t(5 + len), rec, nullptr)) return e;
    }
    if (uint16_t number = SheetNameNumber(int(s))) {
      uint8_t rec[8] = {};
      putWord(rec, kSubSheetNameNumber);
      putWord(rec + 2, uint16_t(s - s0));
      rec[4] = uint8_t(number - 1);
      if (int e = FileWriteRecord(kRecSub, handle, 8, rec, nullptr)) return e;
    }
  }
  return 0;
}

int Type27SubWrite(uint16_t code, uint16_t length, uint8_t* buffer) {
  putWord(buffer, code);
  return g_subWriter(kRecSub, g_subHandle, uint16_t(length + 6), buffer, nullptr);
}

int ChartSettingsRecordsWrite(int16_t file, FileHandleRec* handle, WksRecordWriter writer) {
  g_subHandle = handle;
  g_subWriter = writer ? writer : FileWriteRecord;
  for (int i = 0;; ++i) {
    const uint8_t* c = ChartSettingsRecordAt(file, i);
    if (!c) break;
    uint8_t buf[6 + 107];
    putWord(buf + 2, c[331]);
    putWord(buf + 4, uint16_t(c[283] | (c[284] << 8)));
    uint8_t* p = buf + 6;
    std::memcpy(p, c + 139, 60), p += 60;
    std::memcpy(p, c + 293, 6), p += 6;
    std::memcpy(p, c + 299, 32), p += 32;
    std::memcpy(p, c + 71, 8), p += 8;
    *p = c[27];
    if (int e = Type27SubWrite(kSubChartMain, 107, buf)) return e;
  }
  return 0;
}

int WksWriteStyles(FileHandleRec* handle) {
  if (!FileMemImage.mode && FileHasLinks(WksSave.fileId))
    if (int e = LinkRecordsRefresh(WksSave.fileId)) return e;
  return StylesWrite(WksSave.fileId, kRecSub, handle, FileWriteRecord, kWksRecordDataMax);
}

int WksWriteColumnFormats(FileHandleRec* handle) {
  return AttrRowsWrite(kRecAttrRow, handle, FileWriteRecord, kWksRecordDataMax, WksSave.first, WksSave.last);
}

int SaveFormatsPrepare(int16_t file) {
  bool limited = WksContainerFlag && WksSave.extract;
  bool exchange = (ExchangeFlags & (1 | 4)) != 0;
  FormatUseMarksClear(file);
  int first = FileFirstSheetOf(file), last = FileLastSheetOf(file);
  FormatWorkSheetSelect(first);
  FontMarksClear();
  SaveFormatsMark(file, limited || exchange, !limited && !exchange);
  int r = ChartsPrepareSave(file);
  if (!limited) {
    DrawnObjectFontsMark(first, last);
    if (EventPostHooked(kEventFormatsPrepared)) r = RaiseEventAfter(kEventFormatsPrepared, r, &file);
  }
  if (r == 0 && !WksContainerFlag && !WksSave.extract && !exchange)
    if (!FontTableBuild()) return kMsgRecordMemory;
  return r;
}
