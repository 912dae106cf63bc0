// The writer of the older single-sheet kind 1030: 38 record writers in
// file order over the first sheet of the range saved. Whatever of the file
// has no place in this kind is left out and the save's warning word set to
// 9539, which the save path shows once the file is written.
#include <cmath>
#include <cstring>

#include "argref.h"
#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "charset.h"
#include "fcode.h"
#include "filerec_neighbours.h"
#include "filesave.h"
#include "mbcs.h"
#include "namedict.h"
#include "nameitem.h"
#include "olderkind.h"
#include "oldergraph.h"
#include "openfile.h"
#include "printnamed.h"
#include "rangesort.h"
#include "refrecord.h"
#include "ritext.h"
#include "sortorders.h"
#include "wkscipher.h"
#include "wkssave.h"
#include "whatif.h"
#include "winrecords.h"

const uint8_t kOlderErrPattern[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x7F};
const uint8_t kOlderNaPattern[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0xFF};
// Fills the value field of a formula record whose result is text; formulaCell then sends the text
// itself in a kOlderString record right after it.
const uint8_t kOlderStringPattern[8] = {0xFA, 0x9F, 0x09, 0, 0, 0, 0xF0, 0x7F};

uint16_t g_olderWarning = 0;
// Holds the password word between writeHeader, which takes it out of PasswordState, and
// writePassword, which puts it back.
uint16_t g_olderPasswordWord = 0;

namespace {

constexpr uint16_t kTextOlderNote = 6934;
constexpr uint16_t kTextAddinSetName = 5888;
constexpr uint16_t kTextAddinFixedName = 5511;
constexpr uint16_t kTextFunctionNames = 5436;
constexpr uint16_t kTextWhatIfFill = 10869;
// With the five bytes of cellHead in front, a label record is at most 246 bytes long.
constexpr int kLabelMax = 241;          // bytes of a label with its terminator
constexpr int kConvertRoom = 513;

// The file's window block as the header writer took it.
uint8_t g_wb[kWindowBlockBytes];

// Can be called any number of times in a save, since it only sets the one word. The save goes on,
// and OlderKindWrite posts the message if the write succeeds.
void warn() { g_olderWarning = kMsgOlderLossy; }

// Low byte first whatever the host's byte order, and usable at odd offsets such as r + 1 in the
// cell records.
void putWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint16_t getWord(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The handle comes from g_wksSave, not from the writers' own parameter, so it must be set before
// the first record goes out. A zero length passes a null pointer, as for the end record.
int put(uint16_t type, uint16_t length, const void* data) {
  return FileWriteRecord(type, g_wksSave.handle, length, length ? data : nullptr, nullptr);
}

int16_t file() { return g_wksSave.fileId; }
unsigned sheet() { return CellAddrSheet(g_wksSave.first); }
unsigned col0() { return CellAddrColumn(g_wksSave.first); }
unsigned row0() { return CellAddrRow(g_wksSave.first); }

// A text in the older kinds' character set, cut at `room` bytes with its
// terminator (never inside a character). False when even that fails.
bool toFileText(const char* text, char* out, int room) {
  // One byte more than the room given to the translation. A null text is taken as an empty one.
  char converted[kConvertRoom + 1];
  if (!FileTextTranslate(text ? text : "", converted, kConvertRoom, 1)) {
    out[0] = 0;
    return false;
  }
  size_t n = std::strlen(converted);
  if (n + 1 > size_t(room)) {
    // With room 17 the cut starts at 16 bytes, and CharAlignBack moves it back if it would split a
    // multibyte character. False is returned for a cut text as well, so the caller can warn while
    // still using what is in out; after a failed translation out is an empty string.
    const char* end = converted + room - 1;
    CharAlignBack(converted, &end);
    n = size_t(end - converted);
    std::memcpy(out, converted, n);
    out[n] = 0;
    return false;
  }
  std::memcpy(out, converted, n + 1);
  return true;
}

void emptyRect(uint8_t out[8]) {
  putWord(out, 0xFFFF);
  putWord(out + 2, 0);
  putWord(out + 4, 0xFFFF);
  putWord(out + 6, 0);
}

// The range of a hidden node name of the current file (the data commands'
// arguments), or an empty range.
void nodeRect(const char* name, uint8_t out[8]) {
  // The empty form is set first, so a name that is missing, is not a range or has no record leaves
  // it standing. A range on another sheet ends up empty too, through RangeToOlderRect.
  emptyRect(out);
  NameItemData* item = nullptr;
  if (!RangeNameFind(name, file(), &item) || item == nullptr || item->kind != kRefRangeName || !item->record) return;
  RangeDesc d;
  MakeRangeDesc(&d, item->record->start, item->record->end);
  RangeToOlderRect(&d, out);
}
// Tells whether the name exists as a range at all, whichever sheet it is on, so it can be true
// where nodeRect still gives an empty range.
bool nodeSet(const char* name) {
  NameItemData* item = nullptr;
  return RangeNameFind(name, file(), &item) && item != nullptr && item->kind == kRefRangeName && item->record;
}

// ------------------------------------------------------------ print records
// The print layer writes its older records in one go; the header writer
// gathers them (olderprint.cpp) and each goes out at its place.
int printRecord(uint16_t fileType) {
  // A record the print layer did not hand over is simply absent from the file; that is not an
  // error.
  const uint8_t* data = nullptr;
  uint16_t length = 0;
  if (!OlderPrintCaptured(fileType, &data, &length)) return 0;
  return put(fileType, length, data);
}

// ------------------------------------------------------------ window records
// The window layer's records of the sheet saved, captured by type and pane
// table: view position (5), default width (6), widths (7), hidden (8).
struct PaneCapture {
  bool havePosition;
  uint8_t position[kViewPositionRecordBytes];
  uint8_t defaultWidth;
  uint16_t widthCount;
  // Pairs of column number and width, in the order received.
  uint8_t widths[2 * 256];
  uint16_t hiddenCount;
  // Column numbers, one byte each; paneWrite turns them into a bitmap.
  uint8_t hidden[256];
};
PaneCapture g_panes[2];

int captureWindow(uint16_t type, FileHandleRec*, uint16_t length, const void* data, const void*) {
  const auto* d = static_cast<const uint8_t*>(data);
  // Byte 0 must be zero and byte 1 picks the pane, so it is checked here before it indexes
  // g_panes. Records too short for their head are passed over.
  if (d == nullptr || length < kColumnRecordHeadBytes || d[0] != 0 || d[1] > 1) return 0;
  PaneCapture& p = g_panes[d[1]];
  switch (type) {
    case kWinRecPosition:
      if (length >= kViewPositionRecordBytes) {
        std::memcpy(p.position, d, kViewPositionRecordBytes);
        p.havePosition = true;
      }
      break;
    case kWinRecDefaultWidth:
      if (length >= kDefaultWidthRecordBytes) p.defaultWidth = d[4];
      break;
    case kWinRecColumnWidths:
      // Entries are appended, so widths spread over several records add up until 256 are held. The
      // test on i + 1 drops an odd last byte rather than reading past the data.
      for (uint16_t i = kColumnRecordHeadBytes; i + 1 < length && p.widthCount < 256; i += 2) {
        p.widths[2 * p.widthCount] = d[i];
        p.widths[2 * p.widthCount + 1] = d[i + 1];
        ++p.widthCount;
      }
      break;
    case kWinRecHiddenColumns:
      for (uint16_t i = kColumnRecordHeadBytes; i < length && p.hiddenCount < 256; ++i) p.hidden[p.hiddenCount++] = d[i];
      break;
    default:
      break;
  }
  return 0;
}

void capturePanes() {
  // The counts must be back at zero before the capture, because captureWindow appends to them;
  // otherwise the columns of an earlier save would be written again. The width of 9 stands for a
  // pane that sends no default width record.
  std::memset(g_panes, 0, sizeof g_panes);
  g_panes[0].defaultWidth = g_panes[1].defaultWidth = 9;
  for (uint16_t type : {kWinRecPosition, kWinRecDefaultWidth, kWinRecColumnWidths, kWinRecHiddenColumns})
    WindowRecordsWrite(type, g_wksSave.handle, captureWindow, kWksRecordDataMax, g_wksSave.first, 1);
}

// The pane records of window n (0 or 1): 7/9, 8/10 per width, 100/101.
int paneWrite(int n) {
  const PaneCapture& p = g_panes[n];
  const uint8_t* pos = p.position;
  // The window block keeps the same fields for both panes eight bytes apart, so wb7 of the first
  // pane is wb15 of the second.
  const int o = n == 0 ? 0 : 8;   // wb6..wb10 for the first pane, wb14..wb18 for the second
  uint8_t r[32] = {};
  // Without a captured position the title counts are zero, and that also keeps the reads of
  // pos[12] and pos + 10 below from being used.
  const uint16_t titleColumns = p.havePosition ? pos[13] : 0, titleRows = p.havePosition ? getWord(pos + 14) : 0;
  if (p.havePosition) {
    putWord(r, pos[6]);
    putWord(r + 2, uint16_t(getWord(pos + 4) & 0x7FFF));
  }
  uint32_t attr = SheetDefaultAttrGet(int(sheet()));
  uint8_t format = uint8_t(attr);
  // The low seven bits are the format and the top bit is carried over unchanged. Formats 125 and
  // 126 become 113, so 0xFD turns into 0xF1; only 125 counts as a loss.
  if ((format & 0x7F) == 125 || (format & 0x7F) == 126) {
    if ((format & 0x7F) == 125) warn();
    format = uint8_t((format & 0x80) | 113);
  }
  if (attr & 0x600) warn();
  r[4] = format;
  putWord(r + 6, p.defaultWidth ? p.defaultWidth : 9);
  // The column count is the title columns plus the block's own figure, and the title columns are
  // also given on their own further down.
  putWord(r + 8, uint16_t(titleColumns + g_wb[6 + o]));
  putWord(r + 10, g_wb[7 + o]);
  if (p.havePosition) {
    putWord(r + 12, pos[7]);
    putWord(r + 14, getWord(pos + 8));
  }
  putWord(r + 16, titleColumns);
  putWord(r + 18, titleRows);
  putWord(r + 20, titleColumns ? pos[12] : 0);
  putWord(r + 22, titleRows ? getWord(pos + 10) : 0);
  putWord(r + 24, g_wb[9 + o]);
  putWord(r + 26, g_wb[10 + o]);
  putWord(r + 28, g_wb[8 + o]);
  putWord(r + 30, p.hiddenCount);
  // A third pane has no place in this kind.
  if (n == 0 && g_wb[0] == 3) warn();
  const uint16_t windowType = n == 0 ? kOlderWindow1 : kOlderWindow2;
  if (int e = put(windowType, sizeof r, r)) return e;
  // Each width is its own three-byte record, a column word and a width byte, and follows its
  // window record.
  for (uint16_t i = 0; i < p.widthCount; ++i) {
    uint8_t w[3];
    putWord(w, p.widths[2 * i]);
    w[2] = p.widths[2 * i + 1];
    if (int e = put(n == 0 ? kOlderColWidth1 : kOlderColWidth2, 3, w)) return e;
  }
  if (p.hiddenCount) {
    uint8_t bits[32] = {};
    // One bit per column, lowest bit first: column 10 sets bit 2 of byte 1. A column listed twice
    // does no harm here, though it counts twice in the hidden count above.
    for (uint16_t i = 0; i < p.hiddenCount; ++i) bits[p.hidden[i] / 8] = uint8_t(bits[p.hidden[i] / 8] | (1 << (p.hidden[i] % 8)));
    if (int e = put(n == 0 ? kOlderHidden1 : kOlderHidden2, sizeof bits, bits)) return e;
  }
  return 0;
}

// ------------------------------------------------------------ writers

int writeHeader(FileHandleRec* handle) {
  // This writer has to run first: it takes the window block, the print records and the pane
  // records that later writers only read.
  g_wksSave.handle = handle;
  WindowBlockRefresh(file());
  FileGetWindowBlock(file(), g_wb);
  // Group mode and a reservation setting are not kept by this kind.
  if (FileGetGroupFlag(file()) || FileGetReserveType(file())) warn();
  g_wksSave.fileKind = kOlderKindWritten;
  // PasswordState stays zero from here until writePassword has sent its record, so the records up
  // to and including that one go out with no password in force.
  g_olderPasswordWord = PasswordState;
  PasswordState = 0;
  // The print layer's records for their places further on.
  OlderPrintCaptureBegin();
  // The print layer answers through OlderFormatRecordWrite, which keeps records only between the
  // begin and end calls. A lossy result is a warning and the save goes on; any other nonzero
  // result ends it.
  const int printed = PrintOlderExport();
  OlderPrintCaptureEnd();
  if (printed == kMsgOlderLossy) warn();
  else if (printed != 0) return printed;
  capturePanes();
  uint8_t d[2];
  putWord(d, kOlderKindWritten);
  return put(kOlderBof, 2, d);
}

// Without a password no record is written and PasswordState stays zero. Otherwise the record goes
// out first and the state is restored after it, with the key index back at 0, so the order of
// these steps matters.
int writePassword(FileHandleRec*) {
  if (g_olderPasswordWord == 0) return 0;
  uint8_t d[2];
  putWord(d, g_olderPasswordWord);
  int e = put(kOlderPassword2, 2, d);
  PasswordState = g_olderPasswordWord;
  g_passwordKeyIndex = 0;
  return e;
}

// These are absolute positions in the sheet, unlike the ranges further on, which are relative to
// the first cell saved.
int writeRange(FileHandleRec*) {
  uint8_t d[8];
  putWord(d, uint16_t(CellAddrColumn(g_wksSave.first)));
  putWord(d + 2, uint16_t(CellAddrRow(g_wksSave.first)));
  putWord(d + 4, uint16_t(CellAddrColumn(g_wksSave.last)));
  putWord(d + 6, uint16_t(CellAddrRow(g_wksSave.last)));
  return put(kOlderRange, 8, d);
}

// Two zero bytes, the text and its terminator: a text of 10 bytes makes a record of 13.
int writeNote(FileHandleRec*) {
  uint8_t d[kWksRecordDataMax] = {};
  char text[256];
  MessageText(kTextOlderNote, text, sizeof text);
  size_t n = std::strlen(text);
  std::memcpy(d + 2, text, n + 1);
  return put(kOlderNote, uint16_t(n + 3), d);
}

// One entry per column that has cells or formats: column, first row, last row, all absolute.
// Columns run from 0, not from the first one saved, up to the last one saved. An extract save has
// no such record.
int writeExtents(FileHandleRec*) {
  if (g_wksSave.extract) return 0;
  int16_t fmtFirst[256], fmtLast[256];
  ColumnRowExtents(int(sheet()), fmtFirst, fmtLast);
  uint8_t d[6 * 256];
  uint16_t n = 0;
  const unsigned last = CellAddrColumn(g_wksSave.last);
  for (unsigned c = 0; c <= last && c < 256; ++c) {
    int first = -1, lastRow = -1;
    ColumnDesc* desc = CellColumnDesc(sheet(), c);
    if (desc != nullptr && desc->highestRow != kNoRow) {
      // Rows are probed one by one up to the column's highest row, since only that upper bound is
      // known; a column without rows is not probed.
      for (unsigned row = 0; row <= desc->highestRow; ++row)
        if (CellFind(MakeCellAddr(c, sheet(), row)) != 0) {
          if (first < 0) first = int(row);
          lastRow = int(row);
        }
    }
    // The formatted rows can only widen the span of the cells: cells in rows 4 to 9 with formats
    // in rows 2 to 6 give 2 to 9. With no cells the formats alone set the span, and with neither
    // the column gets no entry.
    if (first >= 0) {
      if (fmtFirst[c] >= 0 && fmtFirst[c] < first) first = fmtFirst[c];
      if (fmtLast[c] > lastRow) lastRow = fmtLast[c];
    } else if (fmtFirst[c] >= 0) {
      first = fmtFirst[c];
      lastRow = fmtLast[c];
    } else {
      continue;
    }
    putWord(d + n, uint16_t(c));
    putWord(d + n + 2, uint16_t(first));
    putWord(d + n + 4, uint16_t(lastRow));
    n = uint16_t(n + 6);
  }
  // One record holds the entries that fit it.
  if (n > kWksRecordDataMax) n = uint16_t(kWksRecordDataMax / 6 * 6);
  return put(kOlderExtents, n, d);
}

// Index 0 is the mode, 1 the order and 2 the iteration count, as the three writers below use them.
// The array is preset so that the count starts from 1 and the others from 0.
uint16_t calcWord(int i) {
  uint16_t v[3] = {0, 0, 1};
  FileGetCalcSettings(file(), v);
  return v[i];
}

int writeIterations(FileHandleRec*) {
  uint8_t b = uint8_t(calcWord(2));
  return put(kOlderIterations, 1, &b);
}
int writeCalcMode(FileHandleRec*) {
  uint8_t b = calcWord(0) == 1 ? 255 : 0;
  return put(kOlderCalcMode, 1, &b);
}
int writeCalcOrder(FileHandleRec*) {
  uint16_t order = calcWord(1);
  // Orders 0 and 1 keep their numbers and any other value is written as 255.
  uint8_t b = order == 0 ? 0 : order == 1 ? 1 : 255;
  return put(kOlderCalcOrder, 1, &b);
}
int writeSplit(FileHandleRec*) {
  // 0 for anything but two panes. With two, 1 means that both panes have the same value in the
  // field at wb10 and wb18, and 255 that they differ.
  uint8_t b = g_wb[0] == 2 ? (g_wb[10] == g_wb[18] ? 1 : 255) : 0;
  return put(kOlderSplit, 1, &b);
}
int writeSync(FileHandleRec*) {
  uint8_t b = g_wb[1] ? 255 : 0;
  return put(kOlderSync, 1, &b);
}
int writePane1(FileHandleRec*) { return paneWrite(0); }
// The second window record exists only when the block counts two panes, the same test as for the
// cursor window record.
int writePane2(FileHandleRec*) { return g_wb[0] == 2 ? paneWrite(1) : 0; }
int writeCursorWindow(FileHandleRec*) {
  if (g_wb[0] != 2) return 0;
  return put(kOlderCursorWindow, 1, &g_wb[2]);
}

// A name's corner in the older form: relative parts as offsets from the
// range's first cell with bit 15 set.
void olderCorner(uint8_t* out, CellAddr a, bool relCol, bool relRow) {
  const unsigned c = CellAddrColumn(a), r = CellAddrRow(a);
  // With the save starting at column 2, a relative column 5 gives 0x8003 and an absolute one 3. A
  // relative column 0 wraps within its eight bits to 0x80FE, where an absolute one gives 0xFFFE.
  // Rows wrap within 13 bits in both forms, which leaves bit 15 free as the mark.
  putWord(out, relCol ? uint16_t(0x8000 | ((c - col0()) & 0xFF)) : uint16_t(c - col0()));
  putWord(out + 2, relRow ? uint16_t(0x8000 | ((r - row0()) & 0x1FFF)) : uint16_t((r - row0()) & 0x1FFF));
}

// Called by NameEnumerate for the names of the file. A name that is not a range, or is on another
// sheet, returns 0 and is passed over without a warning. The test for a name across sheets comes
// first, so such a name stops the save wherever it lies.
int nameRecord(void* data) {
  auto* item = static_cast<NameItemData*>(data);
  if (ValueTag(item) != kRefRangeName || item->record == nullptr) return 0;
  const CellAddr s = item->record->start, e = item->record->end;
  // A name across sheets has no form here: the save stops with it.
  if (CellAddrSheet(s) != CellAddrSheet(e)) return kMsgOlderSpansSheets;
  if (CellAddrSheet(s) != sheet()) return 0;
  if (RefAttachedText(item) != nullptr) warn();
  uint8_t r[25] = {};
  char text[17];
  // Up to 16 bytes of the name fit the field. The record is zeroed beforehand, so a shorter name
  // is padded with zeros and one of 16 bytes has no terminator.
  if (!toFileText(RefNameText(item), text, sizeof text)) warn();
  std::memcpy(r, text, std::strlen(text));
  // Bits 0 and 1 mark the start column and row as relative, bits 3 and 4 those of the end.
  const uint8_t f = item->record->flags;
  olderCorner(r + 16, s, f & 1, f & 2);
  olderCorner(r + 20, e, f & 8, f & 0x10);
  r[24] = s == e ? 0 : 1;
  return put(kOlderName, sizeof r, r);
}

int writeNames(FileHandleRec*) {
  if (!g_rangeNameDict) return 0;
  return NameEnumerate(g_rangeNameDict, file(), nameRecord);
}

int writeNamedGraphs(FileHandleRec* handle) { return OlderNamedGraphsWrite(kOlderNamedGraph, handle, FileWriteRecord); }

// One kind byte, then three ranges of eight bytes each, 25 in all: the two of the chosen pair and
// the one under argument name 4.
int writeTable(FileHandleRec*) {
  uint8_t r[25];
  const int16_t kind = FileGetRec28Word(file());
  const char* names[3];
  auto pick = [&names](int a, int b) {
    names[0] = kWhatIfArgNames[a];
    names[1] = kWhatIfArgNames[b];
    names[2] = kWhatIfArgNames[4];
  };
  uint8_t kindByte = 0;
  bool none = false;
  if (kind == 1) {
    kindByte = 1;
    pick(0, 1);
  } else if (kind == 2) {
    kindByte = 2;
    pick(2, 3);
  } else if (nodeSet(kWhatIfArgNames[2])) {
    pick(2, 3);
  } else if (nodeSet(kWhatIfArgNames[0])) {
    pick(0, 1);
  } else {
    none = true;
  }
  r[0] = kindByte;
  for (int i = 0; i < 3; ++i) {
    if (none) emptyRect(r + 1 + 8 * i);
    else nodeRect(names[i], r + 1 + 8 * i);
  }
  // Argument names 5 to 9 have no slot in this record, so a range under any of them is lost and
  // only warned about.
  for (int i = 5; i < 10; ++i)
    if (nodeSet(kWhatIfArgNames[i])) warn();
  char fill[8];
  MessageText(kTextWhatIfFill, fill, sizeof fill);
  const uint32_t marker = FileGetRec28Value(file());
  // Only the low byte of the stored marker is compared, with the first byte of the fill text. A
  // zero marker counts as unset and does not warn.
  if (marker != 0 && uint8_t(marker) != uint8_t(fill[0])) warn();
  return put(kOlderTable, sizeof r, r);
}

int writeQuery(FileHandleRec*) {
  uint8_t r[25];
  // The literals are split because a hex escape takes in every hex digit after it: written as one,
  // the D would become part of the escape.
  nodeRect("\x19" "DQ2", r);
  nodeRect("\x19" "DQ1", r + 8);
  nodeRect("\x19" "DQ0", r + 16);
  r[24] = uint8_t(FileGetRec33Value(file()));
  return put(kOlderQuery, sizeof r, r);
}

int writePrintRange(FileHandleRec*) { return printRecord(kOlderPrintRange); }
int writeUnformatted(FileHandleRec*) { return printRecord(kOlderUnformatted); }

int oneRange(uint16_t type, const char* name) {
  uint8_t r[8];
  nodeRect(name, r);
  return put(type, 8, r);
}
int writeFill(FileHandleRec*) { return oneRange(kOlderFill, "\x19" "DF0"); }
int writeSortRange(FileHandleRec*) {
  uint8_t orders[4];
  // There are records for two sort keys only, so a third order entry means something is lost.
  if (SortOrderEntries(file(), orders, 4) > 2) warn();
  return oneRange(kOlderSortRange, kSortDataRangeName);
}

// The key number n counts from 1, for the name and for the order entry alike. The entries are
// preset to unset, so a key without an order is written as 0, the same as one that is not
// descending.
int sortKey(uint16_t type, int n) {
  uint8_t r[9];
  char name[5];
  SortKeyName(n, name);
  nodeRect(name, r);
  uint8_t orders[2] = {kSortEntryUnset, kSortEntryUnset};
  SortOrderEntries(file(), orders, 2);
  r[8] = orders[n - 1] == kSortEntryDescending ? 255 : 0;
  return put(type, sizeof r, r);
}
int writeSortKey1(FileHandleRec*) { return sortKey(kOlderSortKey1, 1); }
int writeSortKey2(FileHandleRec*) { return sortKey(kOlderSortKey2, 2); }

int writeRegression(FileHandleRec*) {
  uint8_t r[25];
  nodeRect("\x19" "DR1", r);
  nodeRect("\x19" "DR0", r + 8);
  nodeRect("\x19" "DR2", r + 16);
  r[24] = FileGetRec11Value(file()) ? 255 : 0;
  return put(kOlderRegression, sizeof r, r);
}
int writeMatrix(FileHandleRec*) {
  uint8_t r[40];
  // The place in this list is the place in the record, eight bytes apart, so the names must not be
  // put into numeric order.
  const char* names[5] = {"\x19" "DM3", "\x19" "DM4", "\x19" "DM0", "\x19" "DM1", "\x19" "DM2"};
  for (int i = 0; i < 5; ++i) nodeRect(names[i], r + 8 * i);
  return put(kOlderMatrix, sizeof r, r);
}
int writeDistribution(FileHandleRec*) {
  uint8_t r[16];
  nodeRect("\x19" "DD0", r);
  nodeRect("\x19" "DD1", r + 8);
  return put(kOlderDistribution, sizeof r, r);
}
int writeParse(FileHandleRec*) {
  uint8_t r[16];
  nodeRect("\x19" "DP0", r);
  nodeRect("\x19" "DP1", r + 8);
  return put(kOlderParse, sizeof r, r);
}
int writeProtect(FileHandleRec*) {
  // The same top bit of the sheet's default attribute that paneWrite carries over in the format
  // byte.
  uint8_t b = (SheetDefaultAttrGet(int(sheet())) & 0x80) ? 255 : 0;
  return put(kOlderProtect, 1, &b);
}
int writeFooter(FileHandleRec*) { return printRecord(kOlderFooter); }
int writeHeaderText(FileHandleRec*) { return printRecord(kOlderHeader); }
int writeSetup(FileHandleRec*) { return printRecord(kOlderSetup); }
int writeMargins(FileHandleRec*) { return printRecord(kOlderMargins); }
int writeLabelPrefix(FileHandleRec*) {
  uint8_t b = SheetLabelPrefixGet(int(sheet()));
  return put(kOlderLabelPrefix, 1, &b);
}
int writeTitles(FileHandleRec*) { return printRecord(kOlderTitles); }
int writeGraph(FileHandleRec* handle) { return OlderCurrentGraphWrite(handle, FileWriteRecord); }

// A record is the code, the byte 0x7F, then the name between '@' and '(' with a terminator. A name
// of three letters makes eight bytes; the cap of 240 keeps the record at 245 or less.
int addinNameRecord(uint8_t code, const char* name) {
  uint8_t r[kWksRecordDataMax];
  size_t n = std::strlen(name);
  if (n > 240) n = 240;
  r[0] = code;
  r[1] = 0x7F;
  r[2] = '@';
  std::memcpy(r + 3, name, n);
  r[3 + n] = '(';
  r[4 + n] = 0;
  return put(kOlderAddinName, uint16_t(n + 5), r);
}

int writeAddinNames(FileHandleRec*) {
  char name[128];
  MessageText(kTextAddinSetName, name, sizeof name);
  if (int e = addinNameRecord(156, name)) return e;
  MessageText(kTextAddinFixedName, name, sizeof name);
  if (int e = addinNameRecord(207, name)) return e;
  // Function numbers map to codes in three runs: 60 to 67 give 197 to 204, 92 to 98 give 157 to
  // 163, and 101 to 133 give 164 to 196. None of them meets 156 or 207, written above. Numbers
  // between the runs, unused ones and those whose name text starts with '-' get no record.
  for (unsigned number = 60; number <= 133; ++number) {
    if (!(OpcodeInfoOf(number) & kInfoUsed)) continue;
    unsigned code;
    if (number <= 67) code = (number - 119) & 0xFF;
    else if (number >= 92 && number <= 98) code = number + 65;
    else if (number >= 101) code = number + 63;
    else continue;
    MessageText(uint16_t(kTextFunctionNames + (number - 60)), name, sizeof name);
    if (name[0] == '-') continue;
    if (int e = addinNameRecord(uint8_t(code), name)) return e;
  }
  return 0;
}

// ------------------------------------------------------------ cells

void cellHead(uint8_t* r, uint8_t format, CellAddr a) {
  r[0] = format;
  const bool absolute = (g_exchangeFlags & 1) != 0;
  putWord(r + 1, uint16_t(absolute ? CellAddrColumn(a) : CellAddrColumn(a) - col0()));
  putWord(r + 3, uint16_t(absolute ? CellAddrRow(a) : CellAddrRow(a) - row0()));
}

bool toDouble(long double v, uint8_t out[8]) {
  const double d = double(v);
  // The check comes after the narrowing, because a long double can be finite and still too large
  // for a double. Such a value is written as the error pattern.
  if (!std::isfinite(d)) {
    std::memcpy(out, kOlderErrPattern, 8);
    return false;
  }
  std::memcpy(out, &d, 8);
  return true;
}

int numberCell(uint8_t format, CellAddr a, long double v, bool integerTest) {
  uint8_t r[13];
  cellHead(r, format, a);
  // A small whole number takes a record of 7 bytes instead of 13. Formula results saved as values
  // pass false and keep the long form even when whole.
  if (integerTest && IsSmallInteger(v)) {
    putWord(r + 5, uint16_t(int16_t(v)));
    return put(kOlderInteger, 7, r);
  }
  toDouble(v, r + 5);
  return put(kOlderNumber, 13, r);
}

int patternCell(uint8_t format, CellAddr a, const uint8_t* pattern) {
  uint8_t r[13];
  cellHead(r, format, a);
  std::memcpy(r + 5, pattern, 8);
  return put(kOlderNumber, 13, r);
}

int textCell(uint16_t type, uint8_t format, CellAddr a, const char* prefix, const char* text) {
  char whole[kConvertRoom + 2];
  size_t p = prefix ? std::strlen(prefix) : 0;
  std::memcpy(whole, prefix ? prefix : "", p);
  size_t n = std::strlen(text);
  // Prefix and text together are held to kConvertRoom bytes before the translation; toFileText
  // then cuts the result to the label's room. A text of three bytes with a one-byte prefix gives a
  // record of 10 bytes.
  if (p + n > kConvertRoom) n = kConvertRoom - p;
  std::memcpy(whole + p, text, n);
  whole[p + n] = 0;
  uint8_t r[5 + kLabelMax];
  cellHead(r, format, a);
  char* out = reinterpret_cast<char*>(r + 5);
  if (!toFileText(whole, out, kLabelMax)) warn();
  return put(type, uint16_t(5 + std::strlen(out) + 1), r);
}

int formulaCell(uint8_t format, CellAddr a, CellSlot slot) {
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(slot));
  const char* text = nullptr;
  const int result = FormulaCellResult(slot, &text);
  // When only values are saved, the result takes the formula's place as a plain cell: text as a
  // label behind an apostrophe, numbers and errors as number records. A result of any other kind
  // writes nothing.
  if (!g_wksSave.fullFormulas) {
    switch (result) {
      case kResultKindString: return textCell(kOlderLabel, format, a, "'", text ? text : "");
      case 1: {
        long double v;
        std::memcpy(&v, h->result.bytes, 10);
        return numberCell(format, a, v, false);
      }
      case kResultKindErr: return patternCell(format, a, kOlderErrPattern);
      case kResultKindNa: return patternCell(format, a, kOlderNaPattern);
      default: return 0;
    }
  }
  uint8_t r[kWksRecordDataMax];
  cellHead(r, format, a);
  switch (result) {
    case 1: {
      long double v;
      // The stored number takes 10 bytes, fewer than a long double may occupy in memory, so its
      // length is given outright instead of sizeof.
      std::memcpy(&v, h->result.bytes, 10);
      toDouble(v, r + 5);
      break;
    }
    case kResultKindString: std::memcpy(r + 5, kOlderStringPattern, 8); break;
    case kResultKindNa: std::memcpy(r + 5, kOlderNaPattern, 8); break;
    default: std::memcpy(r + 5, kOlderErrPattern, 8); break;
  }
  uint16_t n = 0;
  // The value lies at byte 5, the code length at 13 and the code from 15 on. The code is
  // translated before anything is written, so a formula that fails stops the save without leaving
  // half a record.
  if (int e = OlderFormulaExport(a, FormulaCode(h), uint16_t(FormulaCodeLength(h)), r + 15, &n)) return e;
  putWord(r + 13, n);
  if (int e = put(kOlderFormula, uint16_t(15 + n), r)) return e;
  if (result == kResultKindString) return textCell(kOlderString, format, a, nullptr, text ? text : "");
  return 0;
}

int cellRecord(CellSlot slot, uint8_t format, CellAddr a) {
  switch (CellSlotType(slot)) {
    case kCellLabel: return textCell(kOlderLabel, format, a, nullptr, static_cast<const char*>(CellSlotBody(slot)));
    case kCellLabelAlt:
      // In this cell type the text starts four bytes into the body.
      return textCell(kOlderLabel, format, a, nullptr, static_cast<const char*>(CellSlotBody(slot)) + 4);
    case kCellNumber: {
      long double v;
      std::memcpy(&v, CellSlotBody(slot), 10);
      return numberCell(format, a, v, true);
    }
    case kCellNumberAlt: {
      uint16_t w = getWord(static_cast<const uint8_t*>(CellSlotBody(slot)) + 4);
      return numberCell(format, a, DecodePackedNumber(w), true);
    }
    case kCellPacked: return numberCell(format, a, DecodePackedNumber(CellSlotPackedWord(slot)), true);
    case kCellErrNa: {
      uint16_t code = getWord(static_cast<const uint8_t*>(CellSlotBody(slot)));
      // Any code other than kCellCodeErr is written as the NA pattern.
      return patternCell(format, a, code == kCellCodeErr ? kOlderErrPattern : kOlderNaPattern);
    }
    case kCellFormula: return formulaCell(format, a, slot);
    default: return 0;
  }
}

int writeCells(FileHandleRec*) {
  const unsigned s = sheet(), c0 = col0(), c1 = CellAddrColumn(g_wksSave.last);
  const unsigned r0 = row0(), r1 = CellAddrRow(g_wksSave.last);
  if (c1 < c0 || r1 < r0) return 0;
  const int count = int(c1 - c0 + 1);
  uint8_t formats[256];
  // Cells go out row by row, so the formats are fetched once for a whole row and indexed from the
  // first column saved. An empty range writes no cells and is not an error.
  for (unsigned row = r0; row <= r1; ++row) {
    if (ColumnFormatsForRow(MakeCellAddr(c0, s, row), formats, count) != 0) warn();
    for (unsigned c = c0; c <= c1; ++c) {
      const CellAddr a = MakeCellAddr(c, s, row);
      const uint8_t format = formats[c - c0];
      const CellSlot slot = CellFind(a);
      if (slot == 0 || CellSlotType(slot) == kCellEmpty) {
        // 255 stands for no format of its own. An empty cell with that is left out, while one with
        // a format gets a blank record of five bytes. Cells with contents are written either way.
        if (format == 255) continue;
        uint8_t r[5];
        cellHead(r, format, a);
        if (int e = put(kOlderBlank, 5, r)) return e;
        continue;
      }
      if (int e = cellRecord(slot, format, a)) return e;
    }
  }
  return 0;
}

int writeEnd(FileHandleRec*) { return put(kOlderEof, 0, nullptr); }

}  // namespace

int IsSmallInteger(long double v) {
  // Written as a negated range test so that NaN fails it as well. -32768 is left out although it
  // would fit 16 bits; 3.0 passes and 3.5 does not.
  if (!(v >= -32767.0L && v <= 32767.0L)) return 0;
  return v == std::trunc(v) ? 1 : 0;
}

int ColumnFormatsForRow(CellAddr row, uint8_t* buffer, int count) {
  // The whole buffer is set before count is cut at column 256, so places past the last column also
  // read as unformatted.
  std::memset(buffer, 255, size_t(count));
  const AttrRow* r = SheetAttrRowAt(int(CellAddrSheet(row)), CellAddrRow(row));
  if (r == nullptr) return 0;
  const unsigned first = CellAddrColumn(row);
  if (first + unsigned(count) > 256) count = int(256 - first);
  uint32_t words[256];
  AttrRowWords(r, first, unsigned(count), words);
  int result = 0;
  for (int i = 0; i < count; ++i) {
    if (words[i] == kAttrUnformatted) continue;
    uint8_t b = uint8_t(AttrForSideFile(words[i]));
    // Formats 125 and 126 have no byte of their own here and become 127 with the top bit kept, so
    // 0x7D gives 0x7F. The nonzero result makes writeCells warn; the buffer is complete even so.
    if ((b & 0x7F) == 125 || (b & 0x7F) == 126) {
      b = uint8_t((b & 0x80) | 0x7F);
      result = kMsgOlderSpansSheets;
    }
    buffer[i] = b;
  }
  return result;
}

// First and last formatted row for each of the 256 columns, or -1 in both for a column without
// formats. The rows are read in ascending order, so the first hit fixes first and every later one
// moves last.
void ColumnRowExtents(int sheetNumber, int16_t first[256], int16_t last[256]) {
  for (int c = 0; c < 256; ++c) first[c] = last[c] = -1;
  uint32_t words[256];
  for (unsigned row = 0; row < unsigned(kAttrRows); ++row) {
    const AttrRow* r = SheetAttrRowAt(sheetNumber, row);
    if (r == nullptr) continue;
    AttrRowWords(r, 0, 256, words);
    for (int c = 0; c < 256; ++c) {
      if (words[c] == kAttrUnformatted) continue;
      if (first[c] < 0) first[c] = int16_t(row);
      last[c] = int16_t(row);
    }
  }
}

// The order is both the file's record order and a dependency: writeHeader fills what later writers
// read, writePassword must follow it to restore the state, and writeEnd closes the file.
const OlderSaveWriter OlderSaveOrder[kOlderSaveWriters] = {
    writeHeader,    writePassword,  writeRange,      writeNote,        writeExtents,     writeIterations,
    writeCalcMode,  writeCalcOrder, writeSplit,      writeSync,        writePane1,       writePane2,
    writeCursorWindow, writeNames,  writeNamedGraphs, writeTable,      writeQuery,       writePrintRange,
    writeUnformatted, writeFill,    writeSortRange,  writeSortKey1,    writeSortKey2,    writeRegression,
    writeMatrix,    writeDistribution, writeParse,   writeProtect,     writeFooter,      writeHeaderText,
    writeSetup,     writeMargins,   writeLabelPrefix, writeTitles,     writeGraph,       writeAddinNames,
    writeCells,     writeEnd};

int OlderSaveWalk(FileHandleRec* handle) {
  // Set before the loop because the records go out through this handle. The first nonzero result
  // ends the walk and is returned, so nothing after a failed writer is written, the end record
  // included.
  g_wksSave.handle = handle;
  for (OlderSaveWriter w : OlderSaveOrder)
    if (int e = w(handle)) return e;
  return 0;
}

int OlderSaveWalkEntry(FileHandleRec* handle) { return OlderSaveWalk(handle); }

int OlderKindWrite(FileHandleRec* handle) {
  g_olderWarning = 0;
  FileCharsetSelectKind(kOlderKindWritten);
  const uint16_t kept = g_wksCipherFileKind;
  g_wksCipherFileKind = kOlderKindWritten;
  // The password state is loaded before the walk, in which writeHeader takes the word out of
  // PasswordState. The clearing and the return of the earlier cipher kind happen after a failed
  // write too.
  WksPasswordStateLoad(g_wksSave.fileId);
  int r = FileWriteBuffered(handle, OlderSaveWalkEntry);
  WksPasswordClear();
  g_wksCipherFileKind = kept;
  // The loss warning is posted only for a file that was written; after a failure the error code
  // alone is returned.
  if (r == 0 && g_olderWarning) g_fileIoPendingMessage = g_olderWarning;
  return r;
}
