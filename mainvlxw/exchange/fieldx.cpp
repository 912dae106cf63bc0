// The field exchange with the groupware product: a worksheet embedded in a
// groupware document trades its document information, the fields named in
// its field table and the names of its sheets with the document's items
// and fields, through the product's library Z5WFLDX.DLL, loaded on the
// first exchange and kept until the program ends.
#include <family/z5wfldx.h>
#include <win/kernel.h>
#include <win/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "cellwrite.h"
#include "dateserial.h"
#include "ddeserver.h"
#include "exchange.h"
#include "mbcs.h"
#include "nameitem.h"
#include "numfmt.h"
#include "olesrv.h"
#include "openfile.h"
#include "ritext.h"
#include "slots.h"
#include "tabstrip.h"
#include "valstack.h"
#include "xchg_internal.h"

namespace {

// The name is passed to LoadLibrary without a path, so the system's own search order decides which
// file is loaded.
constexpr char kLibrary[] = "Z5WFLDX.DLL";
constexpr char kPageTitles[] = "PageTitles";
constexpr uint16_t kTextFieldTable = 10024;
// The ordinals run from 1 to 29 without 9, which gives 28 entries. The count, kEntryOrder,
// kLastOrdinal and kUnboundOrdinal have to change together, because the binding loop stops at the
// first ordinal the library does not export.
constexpr int kEntryCount = 28;
// The table's order of the ordinals; they are bound in ascending order.
constexpr uint16_t kEntryOrder[kEntryCount] = {14, 15, 1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13,
                                               16, 17, 18, 22, 21, 19, 28, 20, 23, 24, 25, 26, 27, 29};
constexpr uint16_t kLastOrdinal = 29, kUnboundOrdinal = 9;
// On the 16-bit interface LoadLibrary reports failure as a small error number instead of a null
// handle, so a result below 32 is a code and must not be kept or freed as a module.
constexpr HINSTANCE kLoadFailedBelow = HINSTANCE(32);

// The data block of "MurexDocInfo": only these bytes are read.
constexpr size_t kDataWord42 = 42, kDataWord44 = 44, kDataWord46 = 46, kDataWord48 = 48;
// The target word is the last one read. It takes bytes 308 and 309, so a block needs at least 310
// bytes.
constexpr size_t kDataSource = 306, kDataTarget = 308, kDataBlockMin = 310;
constexpr uint8_t kFreshDocumentBit = 2;

// The document items.
constexpr uint16_t kItemClass = 1718, kItemSheets = 1708, kItemNativeBytes = 1710, kItemNativeKb = 1714,
                   kItemRevision = 1706, kItemEditMinutes = 1716, kItemRawText5 = 1724, kItemLongText = 1712;
// Pairs a document item with the number of a text in the document information. That number is the
// one docText and DocInfoSetText take, not an index into the texts array.
struct TextItem {
  uint16_t item;
  int docText;  // the document-information text field
};
// Import reads these in this order; export writes all but the first.
constexpr TextItem kTextItems[] = {{1719, 9}, {1720, 1}, {1711, 2}, {1712, 3}, {1721, 0}, {1722, 4}};
constexpr int kDocTextRaw = 5;

// Conversion limits, each with its terminator.
constexpr uint16_t kNameBytes = 50, kNameChars = 49, kFieldTextBytes = kFldxFieldTextMax, kSheetNameBytes = 150,
                   kSheetOwnNameMax = 50, kDocTextBytes = kFldxItemTextMax, kDateFieldNameBytes = 26;
// A list's count travels as a 16-bit number and both limits stay well inside it. For numbers, 8000
// values of 8 bytes make 64000 bytes, which is still below 65536.
constexpr uint32_t kNumberListMax = 8000, kTimeListMax = 2700;

// Cell classes of the exchange.
enum CellKind : int { kKindDate = 1, kKindTime = 2, kKindText = 3, kKindNumber = 4, kKindBlank = 5, kKindOther = 10 };
constexpr uint32_t kFormatCodeMask = 0x7F;
constexpr int kClassEmpty = 0, kClassLabel = 1, kClassFormula = 3;

#pragma pack(push, 1)
// Lives in one global block that stays locked from stateCreate to FieldExchangeEnd. It outlasts a
// single exchange: when the object goes, only object and target are cleared, and the loaded module
// and its table serve the next one.
struct FieldExchangeState {
  HGLOBAL self;
  HGLOBAL tableHandle;
  FARPROC* table;           // locked for the life of the library
  uint16_t target;          // the target document (0 none)
  HINSTANCE module;         // 0 when not loaded
  uint16_t word42, word44, word46;
  OleServerObject* object;  // null when no exchange is active
  uint16_t word48;
};
#pragma pack(pop)

// Null until the first exchange gets past its block check, and null again after FieldExchangeEnd.
// The helpers that call the library use it unchecked, so the public functions test it before they
// reach them.
FieldExchangeState* g_state = nullptr;

// Finds the slot of an ordinal in kEntryOrder and casts its pointer to the type the caller names.
// Nothing checks that type against the ordinal, so both must be right at each use. For example,
// ordinal 15 is in slot 1. An ordinal missing from the order gives null, and the callers call the
// result directly.
template <typename Fn>
Fn entry(uint16_t ordinal) {
  for (int i = 0; i < kEntryCount; ++i)
    if (kEntryOrder[i] == ordinal) return reinterpret_cast<Fn>(g_state->table[i]);
  return nullptr;
}
// The entries the program calls, by the ordinal they are bound under.
#define FLDX(type, ordinal) (entry<type>(ordinal))

uint16_t wordAt(const uint8_t* p, size_t at) {
  uint16_t w;
  std::memcpy(&w, p + at, 2);
  return w;
}

// The block is zero-filled, so module, table and object start out as "not loaded" and "no
// exchange". The lock is left in place because g_state points into the block, and the handle is
// kept in self so that the block can be unlocked and freed later.
bool stateCreate() {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FieldExchangeState));
  if (!h) return false;
  auto* s = static_cast<FieldExchangeState*>(GlobalLock(h));
  if (!s) {
    GlobalFree(h);
    return false;
  }
  s->self = h;
  g_state = s;
  return true;
}

// The library loaded, its table bound and its ready entry asked.
bool libraryLoad() {
  HINSTANCE module = LoadLibrary(kLibrary);
  if (module < kLoadFailedBelow) return false;
  // Each resource is stored in the state as soon as it is held. When a later step fails, this
  // function only returns false, and FieldExchangeEnd(0), called by FieldExchangeBegin, releases
  // whatever had been stored.
  g_state->module = module;
  HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kEntryCount * sizeof(FARPROC));
  if (!table) return false;
  g_state->tableHandle = table;
  g_state->table = static_cast<FARPROC*>(GlobalLock(table));
  if (!g_state->table) return false;
  for (uint16_t ordinal = 1; ordinal <= kLastOrdinal; ++ordinal) {
    if (ordinal == kUnboundOrdinal) continue;
    FARPROC p = GetProcAddress(module, MAKEINTRESOURCE(ordinal));
    if (!p) return false;
    for (int i = 0; i < kEntryCount; ++i)
      if (kEntryOrder[i] == ordinal) g_state->table[i] = p;
  }
  // The library can still decline here: a zero from its ready entry counts as a failed load,
  // although all entries are bound.
  return FLDX(FldxReadyFn, 14)() != 0;
}

// A block of the general pool for the transfer buffers, freed with it.
struct Buffer {
  // The size goes to MemAlloc as 16 bits, so n must stay below 65536. A failed allocation leaves p
  // null, which the user of the buffer has to test.
  explicit Buffer(size_t n) : size(n), p(static_cast<char*>(MemAlloc(uint16_t(n)))) {
    if (p) std::memset(p, 0, n);
  }
  ~Buffer() {
    if (p) MemFree(p, uint16_t(size));
  }
  // A copy would hold the same pointer, and the block would then be freed twice.
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  size_t size;
  char* p;
};

// An entry of a text list: the first one replaces the list, the others
// are appended to it.
void textListPut(uint16_t doc, const char* name, bool first, const char* text, uint16_t length) {
  if (first) FLDX(FldxTextListSetFn, 26)(doc, name, text, length);
  else FLDX(FldxTextListAppendFn, 27)(doc, name, text, length, 1);
}

// ---------------------------------------------------------------- cells

uint32_t formatCode(CellAddr a) {
  uint32_t w = 0;
  CellAttrWordsEffective(a, 1, &w);
  return w & kFormatCodeMask;
}

bool cellHidden(CellAddr a) { return formatCode(a) == kNumFmtHidden; }

// Sorts a cell by its value and, for a number, by its display format: 0.5 in a time format is
// kKindTime, in a format not listed here kKindNumber. The value is pushed only to read its type
// and is dropped at once, so the value stack is left as it was found.
int cellKind(CellAddr a) {
  if (CellContentClass(a) == kClassEmpty) return kKindBlank;
  CellPushValueAt(a);
  const uint8_t type = VsTopType();
  VsDropOne();
  if (type == kVsBlank) return kKindBlank;
  if (type == kVsNumber) {
    switch (formatCode(a)) {
      case kNumFmtDateDMY: case kNumFmtDateDM: case kNumFmtDateMY: case kNumFmtIntlDate: case kNumFmtIntlDateShort:
        return kKindDate;
      case kNumFmtTimeHMS: case kNumFmtTimeHM: case kNumFmtIntlTimeHMS: case kNumFmtIntlTimeHM:
        return kKindTime;
      // A number shown in one of these formats is exchanged as text, not as a number.
      case kNumFmtText: case kNumFmtLabelOnly:
        return kKindText;
      default:
        return kKindNumber;
    }
  }
  if (type == kVsErr || type == kVsNa) return kKindOther;
  if (type == kVsRange) return kKindOther;
  return kKindText;
}

bool cellEmpty(CellAddr a) { return cellKind(a) == kKindBlank; }

// The gate for cells that import changes. The address is checked first because the two later tests
// look the cell up by it. Formulas are refused, so incoming data does not replace a calculation;
// empty cells and constants pass.
bool cellWritable(CellAddr a) {
  if (!CellAddrValid(CellAddrColumn(a), CellAddrRow(a), CellAddrSheet(a))) return false;
  if (CellCheckProtected(a) != 0) return false;
  return CellContentClass(a) != kClassFormula;
}

// The cell's number through the value stack; false when it holds none.
bool cellNumber(CellAddr a, double* out) {
  CellPushValueAt(a);
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return false;
  }
  return VsPopFloat8(out) == kVsClassNumber;
}

int storeNumber(CellAddr a, double v) {
  VsPushFloat8(&v);
  return CellPutStackValue(a);
}

// The cells of a range: across a row, then the next row, then the next sheet.
struct RangeWalk {
  // The walk starts on the first cell and is not done there, so a loop over it runs at least once.
  // For A1..B2 it gives A1, B1, A2, B2. The order matters because list entries are matched to
  // cells by position.
  explicit RangeWalk(const RangeDesc& r) : range(r), at(r.start) {}
  bool done() const { return finished; }
  CellAddr cell() const { return at; }
  void next() {
    unsigned c = CellAddrColumn(at), row = CellAddrRow(at), s = CellAddrSheet(at);
    if (c < CellAddrColumn(range.end)) {
      ++c;
    } else if (row < CellAddrRow(range.end)) {
      c = CellAddrColumn(range.start);
      ++row;
    } else if (s < CellAddrSheet(range.end)) {
      c = CellAddrColumn(range.start);
      row = CellAddrRow(range.start);
      ++s;
    } else {
      finished = true;
      return;
    }
    // MakeCellAddr takes column, sheet, row, while CellAddrValid takes column, row, sheet.
    at = MakeCellAddr(c, s, row);
  }
  RangeDesc range;
  CellAddr at;
  bool finished = false;
};

// Both ends of the range count, hence the 1 added to each side: 3 columns by 4 rows on 2 sheets
// are 24 cells.
uint32_t cellCount(const RangeDesc& r) {
  return (CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1u) * (CellAddrRow(r.end) - CellAddrRow(r.start) + 1u) *
         (CellAddrSheet(r.end) - CellAddrSheet(r.start) + 1u);
}

RangeDesc single(CellAddr a) {
  RangeDesc r;
  MakeRangeDesc(&r, a, a);
  return r;
}

// ---------------------------------------------------------------- dates and times

bool timeValid(int h, int m, int s) { return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59; }

// Returns -1 for a year outside 0 to 199. Callers treat a negative result as "no date", so the
// value must not be used as a serial before that test.
int32_t dateSerial(int year, int month, int day) {
  if (year < 0 || year > 199) return -1;
  DateRecord d{int16_t(year), int16_t(month), int16_t(day)};
  return DateRecordSerial(d);
}

// The cell's value of a date and a time of day; false when both are
// invalid (the cell is then left alone).
bool dateTimeValue(int year, int month, int day, int h, int m, int s, double* out) {
  // The date gives the whole part and the time the fraction. Serial 100 at 18:00:00 becomes 100 +
  // 64800 / 86400 = 100.75. With only the time valid the result is 0.75, and with a time of -1,
  // -1, -1 it is 100.
  const int32_t serial = dateSerial(year, month, day);
  const bool time = timeValid(h, m, s);
  if (serial < 0 && !time) return false;
  double v = serial >= 0 ? double(serial) : 0.0;
  if (time) v += double(h * 3600 + m * 60 + s) / 86400.0;
  *out = v;
  return true;
}

// A number split into date (1, 1, 1 outside the serials) and time of day.
void splitDateTime(double v, int16_t* year, int16_t* month, int16_t* day, int16_t* h, int16_t* m, int16_t* s) {
  DateRecord d{};
  if (DateSerialSplitValue(static_cast<long double>(v), &d) != 0) d = DateRecord{1, 1, 1};
  *year = d.year;
  *month = d.month;
  *day = d.day;
  // Taking off the floor keeps the fraction from 0 up to 1 for negative numbers too: -1.25 gives
  // 0.75.
  double fraction = v - std::floor(v);
  // Rounding to whole seconds hides the small error of the binary fraction; 0.75 gives 64800
  // seconds, or 18:00:00. A fraction such as 0.999999 rounds up to 86400, which the next line
  // brings back to 0 so that the hour stays within 0 to 23.
  long seconds = std::lround(fraction * 86400.0);
  if (seconds >= 86400) seconds = 0;  // 24 hours count as 0
  *h = int16_t(seconds / 3600);
  *m = int16_t(seconds / 60 % 60);
  *s = int16_t(seconds % 60);
}

// ---------------------------------------------------------------- the field table

struct FieldRow {
  char name[kNameBytes];  // the field name in the Windows set
  RangeDesc target;
  bool named;             // the value cell named the target range
};

// The table is found by a name taken from the program's messages and looked up in the file as a
// DDE item. It must be exactly two columns wide, field names on the left and values on the right;
// with anything else the file has no field table and no fields are exchanged.
bool fieldTable(int16_t file, RangeDesc* out) {
  char name[64] = "";
  MessageText(kTextFieldTable, name, sizeof name);
  if (name[0] == 0) return false;
  if (DdeItemParse(file, name, out, nullptr) != 0) return false;
  return CellAddrColumn(out->end) == CellAddrColumn(out->start) + 1;
}

// The row's field name and target; false when the row is skipped.
bool fieldRow(int16_t file, CellAddr nameCell, CellAddr valueCell, FieldRow* row) {
  // Only a label can name a field, so blank rows and rows with a number or formula in the first
  // column are passed over.
  if (CellContentClass(nameCell) != kClassLabel) return false;
  std::string text;
  CellText(nameCell, &text, nullptr, 0);
  if (text.size() > kNameChars) {
    const char* start = text.c_str();
    const char* cut = start + kNameChars;
    // The cut at 49 bytes may fall inside a multibyte character. It is moved back to the
    // character's start, so a long name can end up shorter than 49 bytes but without half a
    // character at its end.
    CharAlignBack(start, &cut);
    text.resize(size_t(cut - start));
  }
  if (TextMbcsToAnsi(text.c_str(), row->name, kNameBytes) == 0 || row->name[0] == 0) return false;
  // The value cell itself is the target unless its label turns out to be a usable reference.
  row->target = single(valueCell);
  row->named = false;
  if (CellContentClass(valueCell) == kClassLabel) {
    std::string ref;
    CellText(valueCell, &ref, nullptr, 0);
    const char* cursor = ref.c_str();
    RangeDesc d{};
    void* value = nullptr;
    if (!ref.empty() && TextToValue(&d, &cursor, int(CellAddrSheet(valueCell)), &value, 0) == 0 && value != nullptr) {
      RangeDesc r{};
      // A reference to another file keeps that file's own sheet numbers:
      // never a target here, whatever sheet of this file they look like.
      const bool external = value != &d && RefIsExternal(value);
      // TextToValue either fills d and points value at it, or returns another kind of reference,
      // which ArgRangeDesc turns into a range.
      if (value == &d) r = d;
      else ArgRangeDesc(&r, value);
      while (*cursor == ' ') ++cursor;
      // The whole label must be the reference, with at most spaces after it, and both ends must
      // lie on sheets of this file. A label "B2..B9" sends the field to those eight cells; with
      // further words behind it the label is ordinary text and the value cell stays the target.
      if (*cursor == 0 && !external && r.type == kRangeDescType && FileBySheet(int(CellAddrSheet(r.start))) == file &&
          FileBySheet(int(CellAddrSheet(r.end))) == file) {
        row->target = r;
        row->named = true;
      }
    }
  }
  return true;
}

// Calls fn for each usable row from top to bottom on the table's first sheet, until fn returns
// false. A skipped row does not end the walk. Each row is read just before its call, so what
// import writes for one row is seen when a later row is read.
template <typename Fn>
void forEachField(int16_t file, Fn fn) {
  RangeDesc table;
  if (!fieldTable(file, &table)) return;
  const unsigned sheet = CellAddrSheet(table.start), column = CellAddrColumn(table.start);
  for (unsigned r = CellAddrRow(table.start); r <= CellAddrRow(table.end); ++r) {
    FieldRow row{};
    if (!fieldRow(file, MakeCellAddr(column, sheet, r), MakeCellAddr(column + 1, sheet, r), &row)) continue;
    if (!fn(row)) return;
  }
}

// ---------------------------------------------------------------- import

void importTime(const FieldRow& row, uint16_t source, uint16_t target) {
  // The field goes to two places: its value to the first cell of the target range and its parts to
  // the target document. A cell that cannot be written does not stop the copy to the document.
  int16_t s = 0, m = 0, h = 0, d = 0, mo = 0, y = 0, extra = 0;
  if (FLDX(FldxGetTimeFn, 19)(source, row.name, &s, &m, &h, &d, &mo, &y, &extra) != 0) return;
  const CellAddr first = row.target.start;
  if (cellWritable(first)) {
    double v = 0;
    if (dateTimeValue(y, mo, d, h, m, s, &v)) storeNumber(first, v);
  }
  // This comes after the cell is written. For a field with a time but no valid date the cell gets
  // the bare fraction, while the document receives the date 1, 1, 1; replacing the date earlier
  // would put a day into the cell as well.
  if (dateSerial(y, mo, d) < 0) y = mo = d = 1;
  FLDX(FldxSetTimeFn, 20)(target, row.name, s, m, h, d, mo, y, &extra);
}

// The text arrives in the Windows set. The cell gets a converted copy, the target document the
// text as it was read. Unlike the entries for numbers and times, the one that gets a text returns
// 0 when it fails.
void importText(const FieldRow& row, uint16_t source, uint16_t target) {
  char text[kFieldTextBytes] = "";
  if (FLDX(FldxGetTextFn, 11)(source, row.name, text, kFieldTextBytes) == 0) return;
  text[kFieldTextBytes - 1] = 0;
  const CellAddr first = row.target.start;
  char converted[kFieldTextBytes] = "";
  if (cellWritable(first) && TextAnsiToMbcs(text, converted, kFieldTextBytes) != 0) {
    // An empty text clears the cell instead of leaving an empty label, which would still count as
    // content.
    if (converted[0] == 0) CellErase(first);
    else CellPutLabel(first, converted, '\'');
  }
  FLDX(FldxSetTextFn, 6)(target, row.name, text);
}

// The library hands over a global block that is released here on each path after a successful
// call. An empty list changes neither the cells nor the target document.
void importNumberList(const FieldRow& row, uint16_t source, uint16_t target) {
  uint16_t count = 0;
  HGLOBAL h = 0;
  if (FLDX(FldxGetNumberListFn, 21)(source, row.name, &count, &h) != 0 || !h) return;
  const auto* values = static_cast<const double*>(GlobalLock(h));
  const uint32_t held = values ? uint32_t(GlobalSize(h) / sizeof(double)) : 0;
  // The count is held to what the block can contain: with a count of 12 and a block of 80 bytes,
  // only 10 values are read.
  if (count > held) count = uint16_t(held);
  if (count > 0) {
    FLDX(FldxSetNumberListFn, 22)(target, row.name, count, values);
    uint32_t i = 0;
    for (RangeWalk w(row.target); !w.done(); w.next(), ++i) {
      // A cell that cannot be written still uses up its position, so the later values keep their
      // places. With 3 values for 5 cells, the fourth and fifth are erased.
      if (!cellWritable(w.cell())) continue;
      if (i < count) storeNumber(w.cell(), values[i]);
      else CellErase(w.cell());
    }
  }
  if (values) GlobalUnlock(h);
  GlobalFree(h);
}

void importTimeList(const FieldRow& row, uint16_t source, uint16_t target) {
  uint16_t count = 0;
  HGLOBAL h = 0;
  if (FLDX(FldxGetTimeListFn, 28)(source, row.name, &count, &h) != 0 || !h) return;
  // The entries are not const because invalid dates are replaced in the block itself. The same
  // block is passed on to the target document after the walk, so it must stay locked until then.
  auto* entries = static_cast<FldxTimeEntry*>(GlobalLock(h));
  const uint32_t held = entries ? uint32_t(GlobalSize(h) / sizeof(FldxTimeEntry)) : 0;
  if (count > held) count = uint16_t(held);
  if (count > 0) {
    uint32_t i = 0;
    for (RangeWalk w(row.target); !w.done(); w.next(), ++i) {
      if (i < count) {
        FldxTimeEntry& e = entries[i];
        if (dateSerial(e.year, e.month, e.day) < 0) e.year = e.month = e.day = 1;
        double v = 0;
        if (cellWritable(w.cell()) && dateTimeValue(e.year, e.month, e.day, e.hours, e.minutes, e.seconds, &v))
          storeNumber(w.cell(), v);
      } else if (cellWritable(w.cell())) {
        CellErase(w.cell());
      }
    }
    FLDX(FldxSetTimeListFn, 29)(target, row.name, count, entries);
  }
  if (entries) GlobalUnlock(h);
  GlobalFree(h);
}

void importTextList(const FieldRow& row, uint16_t source, uint16_t target) {
  const int n = FLDX(FldxTextListCountFn, 24)(source, row.name);
  const CellAddr first = row.target.start;
  if (!CellAddrValid(CellAddrColumn(first), CellAddrRow(first), CellAddrSheet(first))) return;
  int i = 0;
  for (RangeWalk w(row.target); !w.done(); w.next(), ++i) {
    const CellAddr a = w.cell();
    // Cells beyond the last entry are cleared, so a list that has become shorter leaves no old
    // entries behind. Formulas and protected cells are kept.
    if (i >= n) {
      if (cellWritable(a)) CellErase(a);
      continue;
    }
    char text[kFieldTextBytes] = "";
    FLDX(FldxTextListEntryFn, 25)(source, row.name, uint16_t(i), text, kFieldTextBytes);
    text[kFieldTextBytes - 1] = 0;
    if (cellWritable(a)) {
      char converted[kFieldTextBytes] = "";
      if (TextAnsiToMbcs(text, converted, kFieldTextBytes) == 0) return;
      // A list of one empty entry means an empty field, so the cell is erased. In a longer list an
      // empty entry becomes an empty label and keeps its position.
      const int r = n == 1 && converted[0] == 0 ? CellErase(a) : CellPutLabel(a, converted, '\'');
      if (r != 0) return;
    }
    textListPut(target, row.name, i == 0, text, uint16_t(std::strlen(text)));
  }
}

void importFields(int16_t file, uint16_t source, uint16_t target) {
  // Cells the exchange changes are not the user's edits: no undo.
  const UndoSuspended quiet;
  forEachField(file, [&](const FieldRow& row) {
    uint16_t type = 0;
    // A failed type query ends the walk over the table. A failed read of a value, below, only
    // passes over that one field.
    if (FLDX(FldxFieldTypeFn, 16)(source, row.name, &type) != 0) return false;
    switch (type) {
      case kFldxNumber: {
        double v = 0;
        if (FLDX(FldxGetNumberFn, 17)(source, row.name, &v) != 0) break;
        if (cellWritable(row.target.start)) storeNumber(row.target.start, v);
        FLDX(FldxSetNumberFn, 18)(target, row.name, v);
        break;
      }
      case kFldxTime: importTime(row, source, target); break;
      case kFldxText: importText(row, source, target); break;
      case kFldxNumberList: importNumberList(row, source, target); break;
      case kFldxTimeList: importTimeList(row, source, target); break;
      case kFldxTextList: importTextList(row, source, target); break;
      default: break;
    }
    return true;
  });
}

// ---------------------------------------------------------------- export

uint16_t typeFromCells(const RangeDesc& target) {
  // The first cell alone decides the type, and the number of cells whether it is a list: a range
  // of three cells that starts with a date becomes a list of times. Error values fall under the
  // default and are taken as numbers.
  const bool list = cellCount(target) > 1;
  uint16_t type;
  switch (cellKind(target.start)) {
    case kKindText: case kKindBlank: type = kFldxText; break;
    case kKindDate: case kKindTime: type = kFldxTime; break;
    default: type = kFldxNumber; break;
  }
  return list ? uint16_t(type | kFldxList) : type;
}

// Sends the numbers of the range without gaps: cells holding 1, a blank and 3 give the list 1, 3.
// A range with nothing in it sends a single zero, unless its first cell is hidden.
void exportNumberList(const FieldRow& row, uint16_t doc) {
  bool anyValue = false;
  for (RangeWalk w(row.target); !w.done() && !anyValue; w.next()) anyValue = !cellEmpty(w.cell());
  const double zero = 0;
  if (!anyValue) {
    if (!cellHidden(row.target.start)) FLDX(FldxSetNumberFn, 18)(doc, row.name, zero);
    return;
  }
  const uint32_t room = std::min(cellCount(row.target), kNumberListMax);
  std::vector<double> values;
  try {
    values.reserve(room);
  } catch (const std::bad_alloc&) {
    // With no memory for the list, nothing is sent and the document's field keeps its value.
    return;
  }
  bool lastHidden = false;
  for (RangeWalk w(row.target); !w.done() && values.size() < room; w.next()) {
    lastHidden = cellHidden(w.cell());
    double v = 0;
    if (lastHidden || cellEmpty(w.cell()) || !cellNumber(w.cell(), &v)) continue;
    values.push_back(v);
  }
  // When no cell gave a number, the zero is sent only if the last cell visited was not hidden.
  if (!values.empty()) FLDX(FldxSetNumberListFn, 22)(doc, row.name, uint16_t(values.size()), values.data());
  else if (!lastHidden) FLDX(FldxSetNumberFn, 18)(doc, row.name, zero);
}

void exportTimeList(const FieldRow& row, uint16_t doc) {
  const uint32_t room = std::min(cellCount(row.target), kTimeListMax);
  std::vector<FldxTimeEntry> entries;
  try {
    entries.reserve(room);
  } catch (const std::bad_alloc&) {
    return;
  }
  uint16_t presentCount = 0;
  HGLOBAL present = 0;
  const FldxTimeEntry* before = nullptr;
  uint32_t beforeHeld = 0;
  // The document's present list is read before it is replaced, since only it shows whether a
  // midnight was a real time or an entry without one.
  if (FLDX(FldxGetTimeListFn, 28)(doc, row.name, &presentCount, &present) == 0 && present) {
    before = static_cast<const FldxTimeEntry*>(GlobalLock(present));
    beforeHeld = before ? std::min<uint32_t>(presentCount, uint32_t(GlobalSize(present) / sizeof(FldxTimeEntry))) : 0;
  }
  for (RangeWalk w(row.target); !w.done() && entries.size() < room; w.next()) {
    double v = 0;
    if (cellHidden(w.cell()) || cellEmpty(w.cell()) || !cellNumber(w.cell(), &v)) continue;
    FldxTimeEntry e{};
    splitDateTime(v, &e.year, &e.month, &e.day, &e.hours, &e.minutes, &e.seconds);
    const size_t at = entries.size();
    if (e.hours == 0 && e.minutes == 0 && e.seconds == 0) {
      // A value with no fraction is sent with -1 for the time, meaning date only, unless the
      // document's entry at the same position had a time. An entry that was 00:00:00 there stays
      // midnight. The position counts the entries sent, not the cells, so skipped cells do not
      // count.
      const bool dateOnlyBefore = at >= beforeHeld || (before[at].hours == -1 && before[at].minutes == -1 &&
                                                       before[at].seconds == -1);
      if (dateOnlyBefore) e.hours = e.minutes = e.seconds = -1;
    }
    entries.push_back(e);
  }
  FLDX(FldxSetTimeListFn, 29)(doc, row.name, uint16_t(entries.size()), entries.data());
  if (present) {
    if (before) GlobalUnlock(present);
    GlobalFree(present);
  }
}

void exportTextList(const FieldRow& row, uint16_t doc) {
  bool sent = false;
  for (RangeWalk w(row.target); !w.done(); w.next()) {
    if (cellHidden(w.cell()) || cellEmpty(w.cell())) continue;
    std::string text;
    CellText(w.cell(), &text, nullptr, 1);
    const uint16_t length = uint16_t(std::min<size_t>(text.size(), kFieldTextBytes - 1));
    // The flag changes only when an entry is really sent. Hidden or empty cells at the start
    // therefore do not keep the first sent entry from replacing the old list.
    textListPut(doc, row.name, !sent, text.c_str(), length);
    sent = true;
  }
  // With nothing to send, the list is set to one empty entry, so old entries do not stay in the
  // document.
  if (!sent) FLDX(FldxTextListSetFn, 26)(doc, row.name, "", 0);
}

void exportFields(int16_t file, uint16_t doc) {
  forEachField(file, [&](const FieldRow& row) {
    uint16_t type = 0;
    // The document's own type is kept for numbers, times and their lists. A text type, or a type
    // that cannot be asked, is worked out from the cells instead, so a text field whose cell now
    // holds a plain number is sent as a number.
    if (FLDX(FldxFieldTypeFn, 16)(doc, row.name, &type) != 0 || type == kFldxText || type == kFldxTextList)
      type = typeFromCells(row.target);
    const CellAddr first = row.target.start;
    switch (type) {
      case kFldxNumber: {
        double v = 0;
        // A hidden cell, or one without a number, leaves the document's field as it is.
        if (!cellHidden(first) && cellNumber(first, &v)) FLDX(FldxSetNumberFn, 18)(doc, row.name, v);
        break;
      }
      case kFldxTime: {
        double v = 0;
        if (cellHidden(first) || !cellNumber(first, &v)) break;
        int16_t y, mo, d, h, m, s;
        splitDateTime(v, &y, &mo, &d, &h, &m, &s);
        const int16_t extra = 0;
        FLDX(FldxSetTimeFn, 20)(doc, row.name, s, m, h, d, mo, y, &extra);
        break;
      }
      case kFldxText: {
        if (cellHidden(first)) break;
        std::string text;
        CellText(first, &text, nullptr, 1);
        if (text.size() >= kFieldTextBytes) text.resize(kFieldTextBytes - 1);
        FLDX(FldxSetTextFn, 6)(doc, row.name, text.c_str());
        break;
      }
      case kFldxNumberList: exportNumberList(row, doc); break;
      case kFldxTimeList: exportTimeList(row, doc); break;
      case kFldxTextList: exportTextList(row, doc); break;
      default: break;
    }
    return true;
  });
}

// The position in kTypes is the index into texts, the value there the type number: type 9 is at
// index 5 and the raw type 5 at index 6. Null means that the file has no record, the type is
// unknown or no text is set.
const char* docText(int16_t file, int type) {
  static const int kTypes[kDocInfoTexts] = {0, 1, 2, 3, 4, 9, 5};
  const DocInfoBlock* info = DocInfoRecord(file);
  if (!info) return nullptr;
  for (int i = 0; i < kDocInfoTexts; ++i)
    if (kTypes[i] == type) return info->texts[i];
  return nullptr;
}

// A fresh document's information: created now, never revised or edited.
void docInfoFresh(int16_t file) {
  DocInfoBlock* info = DocInfoRecord(file);
  if (!info) return;
  DocInfoStamp(info, 7);
  // The fields are cleared after the stamp, so that nothing the stamp may have put in them
  // remains.
  info->revised = DocInfoTime{};
  info->editMinutes = 0;
  info->revisions = 0;
  DocInfoSetText(file, kDocTextRaw, nullptr);
}

void dateField(uint16_t doc, UINT stringId, const uint16_t ymd[3], const uint16_t hms[3]) {
  char name[kDateFieldNameBytes] = "";
  // The field's name is a string resource of the library, so its module must still be loaded.
  // Without the string nothing is sent. The time entry takes seconds first and the year last, the
  // reverse of the order in the two arrays.
  if (LoadString(g_state->module, stringId, name, sizeof name) <= 0) return;
  const int16_t extra = 0;
  FLDX(FldxSetTimeFn, 20)(doc, name, int16_t(hms[2]), int16_t(hms[1]), int16_t(hms[0]), int16_t(ymd[2]),
                          int16_t(ymd[1]), int16_t(ymd[0]), &extra);
}

}  // namespace

int FieldExchangeStateExists() { return g_state != nullptr ? 1 : 0; }
OleServerObject* FieldExchangeObject() { return g_state ? g_state->object : nullptr; }
uint16_t FieldExchangeTarget() { return g_state ? g_state->target : 0; }

// Returns 1 once the fields have been imported, and 0 when the exchange cannot run. Only one
// object can be in exchange at a time: a second call is refused until FieldExchangeObjectGone or
// FieldExchangeEnd has cleared the first.
int FieldExchangeBegin(OleServerObject* object, HGLOBAL data) {
  const auto* block = static_cast<const uint8_t*>(GlobalLock(data));
  if (!block) return 0;
  // A block too short for the bytes read is refused, not read past its end.
  if (GlobalSize(data) < kDataBlockMin || (g_state && g_state->object)) {
    GlobalUnlock(data);
    return 0;
  }
  // The words are copied out while the block is locked; after the unlock the pointer must no
  // longer be used.
  const uint16_t w42 = wordAt(block, kDataWord42), w44 = wordAt(block, kDataWord44),
                 w46 = wordAt(block, kDataWord46), w48 = wordAt(block, kDataWord48);
  const uint16_t source = wordAt(block, kDataSource), target = wordAt(block, kDataTarget);
  if (!g_state && !stateCreate()) {
    GlobalUnlock(data);
    return 0;
  }
  if (!g_state->module && !libraryLoad()) {
    GlobalUnlock(data);
    // Removes the state together with a partly loaded library, so the next attempt starts afresh.
    // The flag 0 keeps the library's closing entry from being called when its table may be
    // incomplete.
    FieldExchangeEnd(0);
    return 0;
  }
  g_state->target = target;
  g_state->word42 = w42;
  g_state->word44 = w44;
  g_state->word46 = w46;
  g_state->word48 = w48;
  g_state->object = object;
  GlobalUnlock(data);

  const int16_t file = object && object->doc ? object->doc->fileId : CurrentFile();
  {
    // The inner scope gives both buffers back to the pool before the import of the fields begins.
    Buffer read(kDocTextBytes), converted(kDocTextBytes);
    if (!read.p || !converted.p) return 0;
    for (const TextItem& t : kTextItems) {
      const auto get = t.item == kItemLongText ? FLDX(FldxGetTextItemFn, 12) : FLDX(FldxGetTextItemFn, 10);
      read.p[0] = 0;
      // An item that cannot be read leaves the file's own text as it was, and the target document
      // does not get it either.
      if (get(source, t.item, read.p, kDocTextBytes) == 0) continue;
      read.p[kDocTextBytes - 1] = 0;
      if (TextAnsiToMbcs(read.p, converted.p, kDocTextBytes) != 0) DocInfoSetText(file, t.docText, converted.p);
      FLDX(FldxSetTextItemFn, 5)(target, t.item, read.p);
    }
  }
  if (w44 & kFreshDocumentBit) docInfoFresh(file);
  importFields(file, source, target);
  return 1;
}

void FieldExchangeWriteBack(int16_t file, uint16_t doc) {
  // Needs a document and a loaded library, but no active object: without one, the native size is
  // written as 0.
  if (doc == 0 || !g_state || !g_state->table) return;
  const auto setNumberItem = FLDX(FldxSetNumberItemFn, 1);
  const auto setTextItem = FLDX(FldxSetTextItemFn, 5);
  const uint32_t native = g_state->object ? g_state->object->nativeSize : 0;
  {
    Buffer buffer(kDocTextBytes);
    setTextItem(doc, kItemClass, kOleClassName);
    setNumberItem(doc, kItemSheets, FileSheetCount(file));
    // Rounds to the nearest kilobyte by adding half of one first: 1500 bytes give 1, and 1536
    // bytes give 2.
    setNumberItem(doc, kItemNativeKb, int32_t((native + 512) / 1024));
    setNumberItem(doc, kItemNativeBytes, int32_t(native));
    if (buffer.p) {
      for (const TextItem& t : kTextItems) {
        if (t.docText == 9) continue;  // the first item is read, never written
        const char* text = docText(file, t.docText);
        // A text that is not set is sent as an empty one, so a text deleted in the worksheet is
        // cleared in the document too.
        if (TextMbcsToAnsi(text ? text : "", buffer.p, kDocTextBytes) != 0) setTextItem(doc, t.item, buffer.p);
      }
    }
  }
  uint16_t ymd[3], hms[3];
  DocInfoGetCreated(file, ymd, hms);
  dateField(doc, kFldxStrCreated, ymd, hms);
  DocInfoGetRevised(file, ymd, hms);
  dateField(doc, kFldxStrRevised, ymd, hms);
  const char* raw = docText(file, kDocTextRaw);
  setTextItem(doc, kItemRawText5, raw ? raw : "");
  const DocInfoBlock* info = DocInfoRecord(file);
  setNumberItem(doc, kItemRevision, info ? info->revisions : 0);
  setNumberItem(doc, kItemEditMinutes, int32_t(DocInfoEditingTime(file)));

  bool first = true;
  // The page titles hold only sheets with a name of their own, so an entry's position in the list
  // is not the sheet's number.
  for (int sheet = FileFirstSheet(file); sheet <= FileLastSheet(file); ++sheet) {
    char own[kSheetOwnNameMax + 16] = "";
    if (SheetNameGet(sheet, own) != 1) continue;  // known only by its letters
    own[kSheetOwnNameMax] = 0;
    char program[kSheetNameBytes] = "", windows[kSheetNameBytes] = "";
    TextAnsiToMbcs(own, program, kSheetNameBytes);
    TextMbcsToAnsi(program, windows, kSheetNameBytes);
    textListPut(doc, kPageTitles, first, windows, uint16_t(std::strlen(windows)));
    first = false;
  }
  exportFields(file, doc);
}

// Gives the caller a new global block, which then belongs to the caller. Without a loaded library
// the result is still OLE_OK and the block is all zeros; out stays 0 only when there is no memory.
int FieldExchangeDocData(HGLOBAL* out) {
  *out = 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFldxDocInfoSize);
  if (!h) return OLE_ERROR_MEMORY;
  if (g_state && g_state->table) {
    if (void* p = GlobalLock(h)) {
      FLDX(FldxDocInfoFn, 23)(g_state->target, p);
      GlobalUnlock(h);
    }
  }
  *out = h;
  return OLE_OK;
}

// Returns 1 only when the object in exchange has a document and that document is this file; -1
// stands for the current file. The word is set to 0 first, so it is defined for a negative answer
// as well.
int FieldExchangeActiveFor(int16_t file, uint16_t* word) {
  if (word) *word = 0;
  if (file == -1) file = CurrentFile();
  const OleServerObject* o = g_state ? g_state->object : nullptr;
  if (!o || !o->doc || o->doc->fileId != file) return 0;
  if (word) *word = g_state->word48;
  return 1;
}

// Ends the exchange but keeps the library loaded for the next one. An object other than the active
// one changes nothing.
void FieldExchangeObjectGone(const OleServerObject* object) {
  if (!g_state || g_state->object != object) return;
  g_state->object = nullptr;
  g_state->target = 0;
}

// A second call does nothing. The order matters: the closing entry is called through the table and
// runs in the library, so it comes before the table is freed and the module is released.
void FieldExchangeEnd(int flag) {
  if (!g_state) return;
  if (flag == 1 && g_state->table && g_state->table[0]) FLDX(FldxTermFn, 15)();
  if (g_state->tableHandle) {
    GlobalUnlock(g_state->tableHandle);
    GlobalFree(g_state->tableHandle);
  }
  if (g_state->module) FreeLibrary(g_state->module);
  // The handle is copied out first because it is stored in the very block that is about to be
  // freed.
  HGLOBAL self = g_state->self;
  g_state = nullptr;
  GlobalUnlock(self);
  GlobalFree(self);
}
