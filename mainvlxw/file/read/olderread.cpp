// The record handlers of the older single-sheet kinds (1028 to 1030), one
// per record type 0 to 150. Cells land on the first sheet of the target,
// each with its format byte gathered into runs of the attribute store;
// settings and the data commands' ranges go to their owners; the window
// records are gathered and handed to the window layer at the end record.
// Every length, address and count is checked against the record first.
#include <cstring>
#include <initializer_list>

#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "charset.h"
#include "combine.h"
#include "fileopen.h"
#include "msgnum.h"
#include "nameitem.h"
#include "olderkind.h"
#include "oldergraph.h"
#include "openfile.h"
#include "printnamed.h"
#include "rangesort.h"
#include "read_neighbours.h"
#include "recalc.h"
#include "sortorders.h"
#include "valstack.h"
#include "whatif.h"
#include "wkscipher.h"
#include "wksread.h"
#include "winrecords.h"

namespace {

// Stands for "no cell". cellAddress returns it for a cell passed over and for a short record
// alike, with the error telling them apart, and CellFormatCollect takes it as the order to write
// out the current run.
constexpr CellAddr kSkip = 0xFFFFFFFFu;
constexpr int kTextRoom = 514;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint16_t len(const uint8_t* rec) { return word(rec + 2); }
const uint8_t* data(const uint8_t* rec) { return rec + 4; }
int16_t file() { return g_wksRead.targetFile; }
bool openMode() { return g_wksRead.mode == kReadOpen; }
// From kind 2 on the combine calculates with numbers, so onLabel and onString pass their texts
// over.
bool arithmeticCombine() { return g_wksRead.mode == kReadCombine && g_wksRead.combineKind >= 2; }

// What the window records give one window.
struct OlderWindow {
  // Set by onWindow. Widths and hidden columns gathered for a window that never gets its window
  // record are not applied.
  bool have;
  uint8_t position[kViewPositionRecordBytes];
  uint8_t defaultWidth;
  uint16_t widthCount;
  // Pairs of column and width, widthCount of them.
  uint8_t widths[2 * 256];
  // Needs more than a byte, as all 256 columns may be hidden.
  uint16_t hiddenCount;
  uint8_t hidden[256];
};

struct OlderRead {
  // Handed whole to WindowBlockRead. Byte 0 is the number of windows, byte 1 the sync setting,
  // byte 2 the cursor's window, and five display bytes stand at 6 for the first window and at 14
  // for the second.
  uint8_t block[kWindowBlockBytes];
  bool secondWindow;
  OlderWindow windows[2];
  // Calculation settings gathered: automatic, order, iterations.
  uint16_t calc[3];
  // Print records gathered for the print layer.
  OlderPrintRecords print;
  bool havePrint;
  // The text pointers in print lead into these buffers, so the buffers must keep their contents
  // until onEof has passed print on.
  char header[kTextRoom], footer[kTextRoom], setup[kTextRoom];
  // The format run of the row being read.
  CellAddr runStart;
  uint16_t runLength;
  // One entry for each neighbouring cell of a single row, at most the full 256 columns.
  uint32_t runWords[256];
};
OlderRead g_older;

// ------------------------------------------------------------ cell formats

int formatFlush() {
  if (g_older.runLength == 0) return 0;
  const uint16_t n = g_older.runLength;
  // Cleared before the write, so that a run whose write fails is not written again with the next
  // cell.
  g_older.runLength = 0;
  return AttrStripWrite(g_older.runStart, n, g_older.runWords, kAttrStripRow);
}

// ------------------------------------------------------------ ranges

// An older range at p (first column, first row, last column, last row); an
// empty one has a first column of -1.
bool olderRange(const uint8_t* p, uint32_t* start, uint32_t* end) {
  // Each corner is packed with the row in the upper 16 bits: column 2, row 4 gives 0x00040002.
  // When the range is empty, both results are left unset and must not be used.
  const uint16_t c0 = word(p), r0 = word(p + 2), c1 = word(p + 4), r1 = word(p + 6);
  if (c0 == 0xFFFF || c1 == 0xFFFF) return false;
  *start = uint32_t(c0) | (uint32_t(r0) << 16);
  *end = uint32_t(c1) | (uint32_t(r1) << 16);
  return true;
}

// The range at p as the argument of the hidden node name.
int nodeRange(const char* name, const uint8_t* p) {
  uint32_t s, e;
  // An empty range is no error: the argument is simply not set.
  if (!olderRange(p, &s, &e)) return 0;
  uint8_t item[16] = {};
  // The rest of the 16 bytes stays zero behind a shorter name; a name of 16 or more has no closing
  // zero.
  std::memcpy(item, name, strnlen(name, sizeof item));
  return OlderRangeNameSet(0, s, e, item);
}

// The names are listed in the order of the ranges in the record, 8 bytes apart, so changing the
// list's order changes which argument gets which range. need is larger than the ranges take when
// the caller reads a further byte behind them.
int nodeRanges(const uint8_t* rec, uint16_t need, std::initializer_list<const char*> names) {
  if (!openMode()) return 0;
  if (len(rec) < need) return kMsgReadDamaged;
  int i = 0;
  for (const char* n : names) {
    if (int e = nodeRange(n, data(rec) + 8 * i)) return e;
    ++i;
  }
  return 0;
}

// ------------------------------------------------------------ handlers

int onBof(const uint8_t*) {
  // Only an open uses the gathered settings, so only an open clears them and sets the defaults:
  // automatic calculation, one iteration and a column width of 9. Whatever was gathered before
  // this record is lost, so it has to come first.
  if (openMode()) {
    std::memset(&g_older, 0, sizeof g_older);
    g_older.block[0] = 1;
    g_older.block[1] = 1;
    const uint8_t display[5] = {8, 20, 72, 4, 4};
    std::memcpy(g_older.block + 6, display, 5);
    std::memcpy(g_older.block + 14, display, 5);
    g_older.calc[0] = 1;
    g_older.calc[2] = 1;
    g_older.windows[0].defaultWidth = g_older.windows[1].defaultWidth = 9;
  }
  g_older.runLength = 0;
  // Done in every mode, since formulas are translated in a combine too. The add-in name records
  // that follow put their own codes over this filling.
  std::memset(AddinCodeMap, 165, sizeof AddinCodeMap);
  return 0;
}

// The window records as the window layer reads them: head (sheet offset
// 0, table n), then each record's fields.
int windowsApply() {
  const int first = g_wksRead.firstSheet;
  g_older.block[0] = g_older.secondWindow ? 2 : 1;
  if (int e = WindowBlockRead(g_older.block, kWindowBlockBytes, first)) return e;
  for (int n = 0; n < (g_older.secondWindow ? 2 : 1); ++n) {
    OlderWindow& w = g_older.windows[n];
    // Without its window record a window has no position, and its widths and hidden columns are
    // dropped.
    if (!w.have) continue;
    uint8_t r[kColumnRecordHeadBytes + 2 * 256] = {};
    r[1] = uint8_t(n);
    w.position[0] = 0;
    w.position[1] = uint8_t(n);
    if (int e = ViewPositionRecordRead(w.position, kViewPositionRecordBytes, first)) return e;
    r[4] = w.defaultWidth;
    if (int e = DefaultWidthRecordRead(r, kDefaultWidthRecordBytes, first)) return e;
    if (w.widthCount) {
      std::memcpy(r + kColumnRecordHeadBytes, w.widths, 2u * w.widthCount);
      // Two bytes a column: three widths make the record 6 bytes longer than its head.
      if (int e = ColumnWidthRecordRead(r, uint16_t(kColumnRecordHeadBytes + 2 * w.widthCount), first)) return e;
    }
    if (w.hiddenCount) {
      // Goes over the widths in the same buffer. What is left of them lies past the length handed
      // over.
      std::memcpy(r + kColumnRecordHeadBytes, w.hidden, w.hiddenCount);
      if (int e = HiddenColumnRecordRead(r, uint16_t(kColumnRecordHeadBytes + w.hiddenCount), first)) return e;
    }
  }
  return 0;
}

// The read is stopped first, in every mode, and the last format run is written for an open and a
// combine. An open then passes on what was gathered: calculation settings, print records, windows.
// The first error ends the chain and the later steps are not done.
int onEof(const uint8_t*) {
  WksReadStop();
  if (g_wksRead.mode == kReadOpen || g_wksRead.mode == kReadCombine)
    if (int e = formatFlush()) return e;
  if (!openMode()) return 0;
  // The file's settings are stored between the calls with 1 and 0. An early return added in
  // between would leave the loading state on.
  RecalcLoadingSettings(1);
  FileSetCalcSettings(file(), g_older.calc);
  if (g_older.calc[0]) RecalcNoteModeChange();
  RecalcLoadingSettings(0);
  if (g_older.havePrint)
    if (int e = PrintOlderImport(g_older.print)) return e;
  if (int e = windowsApply()) return e;
  if (int e = FileAttrsFinish(file())) return e;
  WindowEndOfRead();
  SelectionRefresh();
  return 0;
}

// The combine's fit check of a cell at the mapped address.
int combineFits(CellAddr a) {
  // Other modes need no check and get 0. After an overflow every further cell of the combine is
  // refused before its address is looked at.
  if (g_wksRead.mode != kReadCombine) return 0;
  if (g_wksRead.overflow) return kMsgReadOutside;
  return OlderAddrInBounds(a);
}

// The cell's address through the read's filter; kSkip when it is passed
// over or malformed (the record is then too short: *error).
CellAddr cellAddress(const uint8_t* rec, uint16_t need, int* error) {
  *error = 0;
  if (len(rec) < need) {
    *error = kMsgReadDamaged;
    return kSkip;
  }
  // The address follows the format byte, which is why it starts at data byte 1.
  return OlderAddrFilter(data(rec) + 1);
}

int onBlank(const uint8_t* rec) {
  if (g_wksRead.mode == kReadFindName) {
    WksReadStop();
    return 0;
  }
  // A blank cell brings nothing but its format, so only an open takes it. A combine leaves the
  // target cell as it is.
  if (!openMode()) return 0;
  int e;
  CellAddr a = cellAddress(rec, 5, &e);
  // e is 0 when the filter passed the cell over, so the read goes on; for a short record it is the
  // error. The other cell handlers use the same pair.
  if (a == kSkip) return e;
  return CellFormatCollect(a, data(rec)[0]);
}

// Expects the number on the value stack. The format is gathered only after the number was stored,
// so a failed store adds nothing to the run.
int storeStacked(const uint8_t* rec, CellAddr a) {
  int r = CombineNumberStore(a);
  if (r == 0 && (openMode() || g_wksRead.mode == kReadCombine)) r = CellFormatCollect(a, data(rec)[0]);
  return r;
}

int onNumberCell(const uint8_t* rec) {
  if (g_wksRead.mode == kReadFindName) {
    WksReadStop();
    return 0;
  }
  const uint16_t type = word(rec);
  int e;
  // 5 bytes of format and address, then 2 for an integer or 8 for a double.
  CellAddr a = cellAddress(rec, type == kOlderInteger ? 7 : 13, &e);
  if (a == kSkip) return e;
  if (int r = combineFits(a)) return r;
  if (type == kOlderInteger) VsPushShort(int16_t(word(data(rec) + 5)));
  else DoubleToReal10(data(rec) + 5);
  int r = storeStacked(rec, a);
  // In a linked read a nonzero answer also stops the read, besides being returned.
  if (r && g_wksRead.mode == kReadLinked) WksReadStop();
  return r;
}

int onLabel(const uint8_t* rec) {
  if (g_wksRead.mode == kReadFindName) {
    WksReadStop();
    return 0;
  }
  int e;
  CellAddr a = cellAddress(rec, 6, &e);
  if (a == kSkip) return e;
  if (int r = combineFits(a)) return r;
  // Comes after the address checks, so a label outside the sheet still gives its error although
  // its text is not used.
  if (arithmeticCombine()) return 0;
  if (openMode() || g_wksRead.mode == kReadCombine)
    if (int r = CellFormatCollect(a, data(rec)[0])) return r;
  char text[kTextRoom];
  if (!FileTextFromRecord(data(rec) + 5, len(rec) - 5, text, sizeof text)) return kMsgReadDamaged;
  int r = CellPutLabel(a, text, 0);
  if (r && g_wksRead.mode == kReadLinked) WksReadStop();
  return r;
}

// Carries the text result of a formula whose own record came earlier. A linked read stores the
// text as a label; the other modes set it as the result of the cell that is already there.
int onString(const uint8_t* rec) {
  if (g_wksRead.mode == kReadFindName) return 0;
  int e;
  CellAddr a = cellAddress(rec, 6, &e);
  if (a == kSkip) return e;
  if (int r = combineFits(a)) return r;
  if (arithmeticCombine()) return 0;
  char text[kTextRoom];
  if (!FileTextFromRecord(data(rec) + 5, len(rec) - 5, text, sizeof text)) return kMsgReadDamaged;
  if (g_wksRead.mode == kReadLinked) {
    int r = CellPutLabel(a, text, '\'');
    if (r) WksReadStop();
    return r;
  }
  // Only a cell of content class 3 takes the text as a formula result. Others stay as they are,
  // without an error.
  if (CellContentClass(a) != 3) return 0;
  VsPushStringCopy(text);
  return FormulaResultSet(a);
}

int onCalcMode(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  g_older.calc[0] = data(rec)[0] ? 1 : 0;
  return 0;
}
int onCalcOrder(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  const uint8_t b = data(rec)[0];
  // 0 and 1 are kept and every other value becomes 2.
  g_older.calc[1] = b == 0 ? 0 : b == 1 ? 1 : 2;
  return 0;
}
int onIterations(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  g_older.calc[2] = data(rec)[0];
  return 0;
}
int onSync(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  g_older.block[1] = data(rec)[0] ? 1 : 0;
  return 0;
}
int onCursorWindow(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  g_older.block[2] = data(rec)[0];
  return 0;
}

// Sets the origin that onName and onWindow subtract, so this record has to be read before theirs.
int onRange(const uint8_t* rec) {
  if (len(rec) < 8) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  const uint16_t c0 = word(d), r0 = word(d + 2), c1 = word(d + 4);
  // The test for columns above 255 also catches the 65535 of an empty range, which then gets the
  // origin 0, 0.
  if (c0 == 255 || r0 == 255 || c0 > 255 || r0 > 8191) {
    g_wksReadOriginCol = 0;
    g_wksReadOriginRow = 0;
  } else {
    g_wksReadOriginCol = uint8_t(c0);
    g_wksReadOriginRow = r0;
  }
  // The area must fit to the right of the target. Source columns 2 to 9 have a width of 7: at
  // target column 248 they end at 255 and fit, at 250 they would end at 257 and the read is
  // refused.
  if (g_wksRead.mode == kReadCombine && !g_wksRead.fixedOffsets && c1 != 0xFFFF && c1 >= c0) {
    const unsigned width = unsigned(c1 - c0);
    if (CellAddrColumn(g_wksRead.target) + width >= 256 || CellAddrRow(g_wksRead.target) > 8191)
      return kMsgOlderAreaOutside;
  }
  return 0;
}

int onWindow(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 32) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  const int n = word(rec) == kOlderWindow1 ? 0 : 1;
  if (n == 1) g_older.secondWindow = true;
  OlderWindow& w = g_older.windows[n];
  const uint16_t cursorCol = word(d), cursorRow = word(d + 2), left = word(d + 12), top = word(d + 14);
  const uint16_t titleCols = word(d + 16), titleRows = word(d + 18), titleCol = word(d + 20), titleRow = word(d + 22);
  // Every value is tested before one is put into the position record, whose column fields have
  // only one byte.
  if (cursorCol > 255 || cursorRow > 8191 || left > 255 || top > 8191 || titleCols > 256 || titleRows > 8192 ||
      titleCol > 255 || titleRow > 8191)
    return kMsgReadDamaged;
  uint8_t* p = w.position;
  std::memset(p, 0, sizeof w.position);
  // The cursor is kept relative to the origin: column 5 with origin 3 gives 2. A cursor before the
  // origin gives 0, where the unsigned difference would wrap round to a large number.
  const uint16_t col = cursorCol >= g_wksReadOriginCol ? uint16_t(cursorCol - g_wksReadOriginCol) : 0;
  const uint16_t row = cursorRow >= g_wksReadOriginRow ? uint16_t(cursorRow - g_wksReadOriginRow) : 0;
  p[4] = uint8_t(row);
  p[5] = uint8_t(row >> 8);
  p[6] = uint8_t(col);
  p[7] = uint8_t(left);
  p[8] = uint8_t(top);
  p[9] = uint8_t(top >> 8);
  p[10] = uint8_t(titleRow);
  p[11] = uint8_t(titleRow >> 8);
  p[12] = uint8_t(titleCol);
  // The field is one byte, so 256 title columns are stored as 255.
  p[13] = uint8_t(titleCols > 255 ? 255 : titleCols);
  p[14] = uint8_t(titleRows);
  p[15] = uint8_t(titleRows >> 8);
  w.have = true;
  const uint16_t width = word(d + 6);
  // A width of 0 or above the limit is no error; the window keeps the default it had.
  if (width >= 1 && width <= kColumnWidthMax) w.defaultWidth = uint8_t(width);
  // The display bytes of the window: the writer adds the title columns to
  // the first.
  uint8_t* b = g_older.block + (n == 0 ? 6 : 14);
  // The title columns are taken off again: 10 in the file with 2 title columns gives 8.
  b[0] = uint8_t(word(d + 8) - titleCols);
  b[1] = uint8_t(word(d + 10));
  b[2] = uint8_t(word(d + 28));
  b[3] = uint8_t(word(d + 24));
  b[4] = uint8_t(word(d + 26));
  if (n == 0) {
    // The global format of the sheet.
    const uint8_t format = d[4];
    // Only the format bits of the sheet's default attribute are replaced, and it is set only when
    // that changes it. The second window's format is not used.
    const uint32_t was = SheetDefaultAttrGet(int(g_wksRead.firstSheet));
    const uint32_t now = (was & ~kAttrFormatMask) | (format & kAttrFormatMask);
    if (now != was)
      if (int e = SheetDefaultAttrSet(int(g_wksRead.firstSheet), now)) return e;
  }
  return 0;
}

int onColumnWidth(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 3) return kMsgReadDamaged;
  const uint16_t col = word(data(rec));
  const uint8_t width = data(rec)[2];
  if (col > 255 || width == 0 || width > kColumnWidthMax) return kMsgReadDamaged;
  OlderWindow& w = g_older.windows[word(rec) == kOlderColWidth1 ? 0 : 1];
  // Room for one pair for each column. A column named twice adds a second pair and does not
  // replace the first; pairs past 256 are dropped without an error.
  if (w.widthCount >= 256) return 0;
  w.widths[2 * w.widthCount] = uint8_t(col);
  w.widths[2 * w.widthCount + 1] = width;
  ++w.widthCount;
  return 0;
}

int onWidthReset(const uint8_t*) {
  if (!openMode()) return 0;
  g_older.windows[0].widthCount = 0;
  g_older.windows[0].hiddenCount = 0;
  return 0;
}

int onHidden(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 32) return kMsgReadDamaged;
  OlderWindow& w = g_older.windows[word(rec) == kOlderHidden1 ? 0 : 1];
  // Starting at 0 makes a later record replace an earlier one. Column c is bit c % 8 of byte c /
  // 8, so bit 1 of byte 2 hides column 17.
  w.hiddenCount = 0;
  for (int c = 0; c < 256; ++c)
    if (data(rec)[c / 8] & (1 << (c % 8))) w.hidden[w.hiddenCount++] = uint8_t(c);
  // The count of the window record for kinds 1028 and 1029 is 0: their
  // hidden columns come from this record alone.
  return 0;
}

int onName(const uint8_t* rec) {
  const bool plain = word(rec) == kOlderNamePlain;
  if (g_wksRead.mode == kReadCombine) return 0;
  // 16 bytes of name and 8 of range, and one flag byte more in the longer form.
  if (len(rec) < (plain ? 24 : 25)) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  if (d[0] == 0) return 0;
  char name[kTextRoom];
  if (!FileTextFromRecord(d, 16, name, sizeof name)) return kMsgReadDamaged;
  const uint16_t c0 = word(d + 16), r0 = word(d + 18), c1 = word(d + 20), r1 = word(d + 22);
  const bool undefined = c0 == 0xFFFF && c1 == 0xFFFF;
  // Corners relative to the read origin; a relative part (bit 15) is kept
  // as an offset.
  auto corner = [](uint16_t c, uint16_t r) {
    // Column 5 with origin 2 gives 3. Column 0x8003 has bit 15 set, so its low byte 3 is kept and
    // the origin is not taken off. Rows go the same way with 13 bits.
    const unsigned col = (c & 0x8000) ? (c & 0xFF) : ((c - g_wksReadOriginCol) & 0xFF);
    const unsigned row = (r & 0x8000) ? (r & 0x1FFF) : ((r - g_wksReadOriginRow) & 0x1FFF);
    return MakeCellAddr(col, g_wksRead.firstSheet, row);
  };
  // Both corners unset make an undefined name, which is allowed. Only one unset, or a column above
  // 255 once bit 15 is taken off, is a damaged record.
  if (!undefined && (c0 == 0xFFFF || c1 == 0xFFFF || ((c0 & 0x7FFF) > 255) || ((c1 & 0x7FFF) > 255)))
    return kMsgReadDamaged;
  const CellAddr start = undefined ? 0 : corner(c0, r0), end = undefined ? 0 : corner(c1, r1);
  switch (g_wksRead.mode) {
    case kReadOpen:
      // An undefined name is still made known to the file, without a text. Whatever failure comes
      // back is passed on as lack of memory.
      if (undefined) return NameUsedUndefined(file(), name, nullptr) ? msg::kOutOfMemory : 0;
      return RangeNameDefine(file(), name, start, end, (!plain && d[24] != 0) ? 0x40 : 0, nullptr);
    case kReadFindName:
      // Names are compared without regard to case, and an undefined name never counts as found.
      if (!undefined && StrCompareNoCase(name, g_wksRead.soughtName) == 0) WksReadNameFound(start, end);
      return 0;
    case kReadLinked:
      if (!undefined) WksReadLinkedName(name, start, end);
      return 0;
    default:
      return 0;
  }
}

int onTable(const uint8_t* rec) {
  if (!openMode()) return 0;
  // One byte for the setting stored at the end, then three ranges of 8 bytes.
  if (len(rec) < 25) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  for (int i = 0; i < 3; ++i)
    if (int e = nodeRange(kWhatIfArgNames[2 + i], d + 1 + 8 * i)) return e;
  for (int i = 0; i < 2; ++i)
    if (int e = nodeRange(kWhatIfArgNames[i], d + 1 + 8 * i)) return e;
  return FileSetRec28Word(file(), int16_t(d[0]));
}

int onQuery(const uint8_t* rec) {
  // The names are written in two pieces because D is a hex digit: in one piece it would be read as
  // part of the \x19 escape.
  if (int e = nodeRanges(rec, 25, {"\x19" "DQ2", "\x19" "DQ1", "\x19" "DQ0"})) return e;
  if (!openMode()) return 0;
  // In open mode nodeRanges has already made sure of 25 bytes, so byte 24, behind the three
  // ranges, can be read.
  return FileSetRec33Value(file(), data(rec)[24]);
}

int onSortKey(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 9) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  // A key whose first cell is unset was never chosen, so neither its range nor its order is set.
  if (word(d) == 0xFFFF || word(d + 2) == 0xFFFF) return 0;
  const int n = word(rec) == kOlderSortKey1 ? 1 : 2;
  char name[5];
  SortKeyName(n, name);
  if (int e = nodeRange(name, d)) return e;
  return SortOrderSetByCode(n, d[8] ? kSortEntryDescending : kSortEntryAscending, file());
}

int onRegression(const uint8_t* rec) {
  if (int e = nodeRanges(rec, 25, {"\x19" "DR1", "\x19" "DR0", "\x19" "DR2"})) return e;
  if (!openMode()) return 0;
  return FileSetRec11Value(file(), data(rec)[24] ? 1 : 0);
}

int onProtect(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  const uint32_t was = SheetDefaultAttrGet(int(g_wksRead.firstSheet));
  // Only the protection bit of the sheet's default attribute changes, and nothing is written when
  // it already stands that way.
  const uint32_t now = data(rec)[0] ? (was | kAttrProtected) : (was & ~kAttrProtected);
  return now == was ? 0 : SheetDefaultAttrSet(int(g_wksRead.firstSheet), now);
}

int onLabelPrefix(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  const uint8_t b = data(rec)[0];
  // Only these three prefixes are accepted; another byte means a damaged record and is not
  // replaced by a default.
  if (b != '"' && b != '\'' && b != '^') return kMsgReadDamaged;
  return SheetSetDefaultLabelPrefix(int(g_wksRead.firstSheet), b);
}

// The words are taken as signed, so an unset column of 65535 becomes -1. The tests for firstColumn
// >= 0 in onPrint rely on that.
OlderPrintRect printRect(const uint8_t* p) {
  return OlderPrintRect{int16_t(word(p)), int16_t(word(p + 2)), int16_t(word(p + 4)), int16_t(word(p + 6))};
}

int onPrint(const uint8_t* rec) {
  if (!openMode()) return 0;
  const uint8_t* d = data(rec);
  const uint16_t n = len(rec);
  OlderPrintRecords& p = g_older.print;
  // One print record of whatever type is enough to make onEof call the print layer.
  g_older.havePrint = true;
  switch (word(rec)) {
    case kOlderPrintRange:
      if (n < 8) return kMsgReadDamaged;
      p.range = printRect(d);
      p.haveRange = p.range.firstColumn >= 0;
      return 0;
    case kOlderUnformatted:
      if (n < 1) return kMsgReadDamaged;
      p.formatted = d[0];
      return 0;
    case kOlderFooter:
    case kOlderHeader:
    case kOlderSetup: {
      // Each of the three texts has its own buffer, so they can arrive in any order. A second
      // record of the same type overwrites the first, and the pointer is set only when the text
      // was converted.
      char* text = word(rec) == kOlderFooter ? g_older.footer : word(rec) == kOlderHeader ? g_older.header : g_older.setup;
      if (!FileTextFromRecord(d, n, text, kTextRoom)) return kMsgReadDamaged;
      if (word(rec) == kOlderFooter) p.footer = text;
      else if (word(rec) == kOlderHeader) p.header = text;
      else p.setup = text;
      return 0;
    }
    case kOlderMargins:
      if (n < 10) return kMsgReadDamaged;
      for (int i = 0; i < 5; ++i) p.margins[i] = word(d + 2 * i);
      p.haveMargins = true;
      return 0;
    case kOlderTitles:
      if (n < 16) return kMsgReadDamaged;
      p.borderColumns = printRect(d);
      p.borderRows = printRect(d + 8);
      p.haveBorderColumns = p.borderColumns.firstColumn >= 0;
      p.haveBorderRows = p.borderRows.firstColumn >= 0;
      return 0;
    default:
      return 0;
  }
}

int onGraph(const uint8_t* rec) {
  if (!openMode()) return 0;
  if (word(rec) == kOlderGraph) return OlderGraphReadCurrent(data(rec), len(rec));
  return OlderGraphReadNamed(data(rec), len(rec));
}

// A nonzero first word refuses the file. A zero word or a record too short to hold one lets the
// read go on.
int onPassword(const uint8_t* rec) {
  if (len(rec) >= 2 && word(data(rec)) != 0) return kMsgOlderPasswordFile;
  return 0;
}

int onPassword2(const uint8_t*) {
  g_passwordKeyIndex = 0;
  return 0;
}

int onNote(const uint8_t* rec) {
  if (len(rec) >= 2 && word(data(rec)) != 0) g_fileOpenPendingFlag = 1;
  return 0;
}

int onExtents(const uint8_t* rec) {
  if (!openMode()) return 0;
  // The entries are 6 bytes long, so a remainder means a damaged record. An empty record passes
  // with a count of 0.
  if (len(rec) % 6) return kMsgReadDamaged;
  return OlderColumnRunsReserve(data(rec), len(rec) / 6);
}

int onFill(const uint8_t* rec) { return nodeRanges(rec, 8, {"\x19" "DF0"}); }
int onSortRange(const uint8_t* rec) { return nodeRanges(rec, 8, {kSortDataRangeName}); }
int onDistribution(const uint8_t* rec) { return nodeRanges(rec, 16, {"\x19" "DD0", "\x19" "DD1"}); }
int onParse(const uint8_t* rec) { return nodeRanges(rec, 16, {"\x19" "DP0", "\x19" "DP1"}); }
// Five ranges, 40 bytes. The list follows the order in the record, which is not the order of the
// names' numbers.
int onMatrix(const uint8_t* rec) {
  return nodeRanges(rec, 40, {"\x19" "DM3", "\x19" "DM4", "\x19" "DM0", "\x19" "DM1", "\x19" "DM2"});
}

// Record types without a handler end up here and are passed over, so an unknown record does not
// end the read.
int skip(const uint8_t*) { return 0; }

using Handler = int (*)(const uint8_t*);

Handler handlerOf(uint16_t type) {
  switch (type) {
    case kOlderBof: return onBof;
    case kOlderEof: return onEof;
    case kOlderCalcMode: return onCalcMode;
    case kOlderCalcOrder: return onCalcOrder;
    case kOlderSync: return onSync;
    case kOlderRange: return onRange;
    case kOlderWindow1:
    case kOlderWindow2: return onWindow;
    case kOlderColWidth1:
    case kOlderColWidth2: return onColumnWidth;
    case kOlderNamePlain:
    case kOlderName: return onName;
    case kOlderBlank: return onBlank;
    case kOlderInteger:
    case kOlderNumber: return onNumberCell;
    case kOlderLabel: return onLabel;
    case kOlderFormula: return ImportFormulaTranslate;
    case kOlderTable: return onTable;
    case kOlderQuery: return onQuery;
    case kOlderPrintRange:
    case kOlderUnformatted:
    case kOlderFooter:
    case kOlderHeader:
    case kOlderSetup:
    case kOlderMargins:
    case kOlderTitles: return onPrint;
    case kOlderSortRange: return onSortRange;
    case kOlderFill: return onFill;
    case kOlderSortKey1:
    case kOlderSortKey2: return onSortKey;
    case kOlderDistribution: return onDistribution;
    case kOlderProtect: return onProtect;
    case kOlderLabelPrefix: return onLabelPrefix;
    case kOlderGraph:
    case kOlderNamedGraph: return onGraph;
    case kOlderIterations: return onIterations;
    case kOlderCursorWindow: return onCursorWindow;
    case kOlderWidthReset: return onWidthReset;
    case kOlderString: return onString;
    case kOlderPassword: return onPassword;
    case kOlderPassword2: return onPassword2;
    case kOlderHidden1:
    case kOlderHidden2: return onHidden;
    case kOlderParse: return onParse;
    case kOlderRegression: return onRegression;
    case kOlderAddinName: return OlderAddinNameRead;
    case kOlderMatrix: return onMatrix;
    case kOlderNote: return onNote;
    case kOlderExtents: return onExtents;
    default: return skip;
  }
}

}  // namespace

// Gathers neighbouring cells of one row so that their formats are stored with one write. With
// columns 2 and 3 in the run, column 4 of the same row joins it, while column 5 or another row has
// the run written first and starts a new one. onEof writes the last run.
int CellFormatCollect(CellAddr a, uint8_t format) {
  if (g_wksRead.mode != kReadOpen && g_wksRead.mode != kReadCombine) return 0;
  if (a == kSkip) return formatFlush();
  // The mask leaves out the top byte of the address, so sheet and row must agree; the column is
  // compared by itself and must be the next one after the run.
  const bool follows = g_older.runLength != 0 && g_older.runLength < 256 &&
                       (a & 0x00FFFFFFu) == (g_older.runStart & 0x00FFFFFFu) &&
                       CellAddrColumn(a) == CellAddrColumn(g_older.runStart) + g_older.runLength;
  if (!follows)
    if (int e = formatFlush()) return e;
  // A cell without a format of its own breaks the run.
  if (format == 0xFF) return 0;
  if (g_older.runLength == 0) g_older.runStart = a;
  g_older.runWords[g_older.runLength++] = format;
  // Nothing can follow the last column of a row, so the run is written at once.
  if (CellAddrColumn(a) == 255) return formatFlush();
  return 0;
}

// Drops a format run and the add-in names an earlier read may have left behind. The other gathered
// settings are cleared by onBof when a file is opened.
void OlderReadBegin() {
  g_older.runLength = 0;
  OlderAddinTablesReset();
}

int OlderKindDispatch(const uint8_t* record) {
  const uint16_t type = word(record);
  // Types past the last older one are passed over with 0, like the types without a handler.
  if (type >= kOlderHandlerCount) return 0;
  return handlerOf(type)(record);
}
