// Least working forms of the argument and reference layer for the formula
// layer: address parsing without sheet names or files, unshared range
// records in the general pool, no range names, and the reference writers for
// cells and ranges of the current file. All weak, so the reference layer's
// own definitions replace them.
#include <cstring>

#include "formula_neighbours.h"
#include "mbcs.h"
#include "slots.h"
#include "valstack.h"

// Turns address text into packed corners with relativity bits, and turns such corners back into
// text. Reading runs from RangeParse through AddressPart to ReadLetters and ReadRow, each moving
// the caller's cursor only past what it accepted. Writing runs from CellAddrToText or
// RangeRefWriteText through Corner and PutLetters to Append. AddressPart and Corner share one rule
// for the relativity of a sheet that is not written, so they must change together. The record
// functions keep a parsed range in a pool block, whose corners the argument functions at the end
// read back through RefRecordCorners.
#define VLX_WEAK __attribute__((weak))

namespace {

constexpr uint16_t kRangeRecordSize = 12;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Clearing bit 0x20 folds lower case to upper, which holds only for characters IsLetter has
// accepted.
int LetterValue(char c) { return (c & ~0x20) - 'A'; }

// One or two letters: A-Z 0-25, AA = 26 ... IV = 255; -1 when none or above.
int ReadLetters(const char** cursor) {
  const char* p = *cursor;
  if (!IsLetter(*p)) return -1;
  int v = LetterValue(*p++);
  if (IsLetter(*p)) {
    // The added 26 steps over the one-letter names: IV is 8 * 26 + 21 + 26 = 255.
    v = v * 26 + LetterValue(*p++) + 26;
    if (IsLetter(*p)) return -1;
  }
  if (v > 255) return -1;
  *cursor = p;
  return v;
}

// Row number 1-8192 with optional '$'; bit 1 of *flags when relative.
int ReadRow(const char** cursor, uint8_t* flags) {
  const char* p = *cursor;
  if (*p == '$') ++p; else *flags |= 2;
  if (*p < '0' || *p > '9') return -1;
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    // Testing inside the loop stops a long run of digits before v can overflow.
    if (v > 8192) return -1;
    ++p;
  }
  if (v < 1) return -1;
  *cursor = p;
  return int(v - 1);
}

// One address: result 1 (cell), 6 (sheet part alone at the end), 3 (none).
int AddressPart(int sheet, CellAddr* out, uint8_t* outFlags, const char** cursor) {
  const char* p = *cursor;
  uint8_t flags = 0;
  bool colAbs = false;
  if (*p == '$') { colAbs = true; ++p; }
  const char* afterDollar = p;
  int letters = ReadLetters(&p);
  if (letters < 0) return 3;
  if (*p == ':') {
    // Sheet letters.
    if (!colAbs) flags |= 4;
    sheet = letters;
    ++p;
    // Text that ends right after the colon, such as "B:", names a sheet only; the address then
    // gets column 0 and row 0.
    if (*p == 0) {
      *out = MakeCellAddr(0, unsigned(sheet), 0);
      *outFlags = flags;
      *cursor = p;
      return 6;
    }
    colAbs = false;
    if (*p == '$') { colAbs = true; ++p; }
    letters = ReadLetters(&p);
    if (letters < 0) return 3;
    if (!colAbs) flags |= 1;
    int row = ReadRow(&p, &flags);
    if (row < 0) return 3;
    *out = MakeCellAddr(unsigned(letters), unsigned(sheet), unsigned(row));
    *outFlags = flags;
    *cursor = p;
    return 1;
  }
  (void)afterDollar;
  int row = ReadRow(&p, &flags);
  if (row < 0) return 3;
  // With no sheet letters the sheet counts as relative when the column or the row is: A1 gives 7,
  // $A1 gives 6, A$1 gives 5 and $A$1 gives 0.
  if (!colAbs) flags |= 1 | 4;
  else if (flags & 2) flags |= 4;
  // Another character after the row means this is no address, so A1B is refused with the cursor
  // unmoved.
  if (*p != '.' && !IsNameDelimiter(uint8_t(*p)) && *p != ' ') return 3;
  *out = MakeCellAddr(unsigned(letters), unsigned(sheet < 0 ? 0 : sheet), unsigned(row));
  *outFlags = flags;
  *cursor = p;
  return 1;
}

// The inverse of ReadLetters, without a terminator: 255 leaves 229 after the subtraction, and 229
// / 26 = 8 with remainder 21 gives IV.
int PutLetters(char* buf, unsigned v) {
  if (v < 26) { buf[0] = char('A' + v); return 1; }
  v -= 26;
  buf[0] = char('A' + v / 26);
  buf[1] = char('A' + v % 26);
  return 2;
}

// One corner: relativity r (1 column, 2 row, 4 sheet); sheet part when
// forced, or when a reader would take the sheet's relativity otherwise.
int Corner(char* buf, CellAddr a, uint8_t r, bool sheetDiffers, bool force) {
  int n = 0;
  bool colRel = r & 1, rowRel = r & 2, sheetRel = r & 4;
  // The last two cases are those where AddressPart would infer the wrong sheet relativity from the
  // bare address. Relativity 3 on column B, row 5 of sheet A must be written $A:B5, because B5
  // alone reads back as 7.
  bool sheetPart = force || sheetDiffers || (sheetRel && !colRel && !rowRel) || (!sheetRel && (colRel || rowRel));
  if (sheetPart) {
    if (!sheetRel) buf[n++] = '$';
    n += PutLetters(buf + n, CellAddrSheet(a));
    buf[n++] = ':';
  }
  if (!colRel) buf[n++] = '$';
  n += PutLetters(buf + n, CellAddrColumn(a));
  if (!rowRel) buf[n++] = '$';
  unsigned row = CellAddrRow(a) + 1;
  char digits[8];
  int d = 0;
  // The digits come out lowest first and are then copied in reverse.
  do { digits[d++] = char('0' + row % 10); row /= 10; } while (row);
  while (d) buf[n++] = digits[--d];
  return n;
}

// Cuts the text to the room left and adds no terminator; the result is the count really copied,
// which callers use to advance their cursor.
int Append(char* out, int room, const char* s, int n) {
  if (n > room) n = room < 0 ? 0 : room;
  std::memcpy(out, s, size_t(n));
  return n;
}

}  // namespace

// A period and a space are not in the fixed set, so AddressPart tests for them itself.
VLX_WEAK int IsNameDelimiter(MbcsChar c) {
  if (c == 0 || c == '(' || c == IntlArgSeparator()) return 1;
  return std::strchr(";)+-*/^#<>=&", c) != nullptr ? 1 : 0;
}

VLX_WEAK uint8_t IntlArgSeparator() { return MbcsArgSeparator() ? MbcsArgSeparator() : ','; }
uint8_t IntlDecimalPoint() { return '.'; }

// Returns 0 for a range or a cell after '!', 1 for a plain cell, 2 when the second corner fails, 3
// for no address, 5 when the text ends after the periods and 6 for a sheet alone. With 3, 5 and 6
// the end corner is not written.
VLX_WEAK int RangeParse(const char** cursor, int sheet, RangeDesc* out, int16_t fileId) {
  (void)fileId;
  const char* p = *cursor;
  bool bang = false;
  if (sheet < 0) sheet = 0;
  if (*p == '!') { bang = true; ++p; }
  out->type = kRefDesc;
  uint8_t f1 = 0;
  CellAddr first = 0;
  int r = AddressPart(sheet, &first, &f1, &p);
  out->start = first;
  if (r != 1) {
    out->flags = uint8_t(f1 | 0x80);
    if (r == 6) *cursor = p;
    return r;
  }
  // One period is enough to join two corners, unless the period is also the argument separator;
  // then A1.B2 stops after A1 and only A1..B2 is a range.
  if (*p != '.' || (p[1] != '.' && IntlArgSeparator() == '.')) {
    out->end = out->start;
    out->flags = uint8_t(f1 | (f1 << 3) | 0x80 | (bang ? 0x40 : 0));
    *cursor = p;
    return bang ? 0 : 1;
  }
  while (*p == '.') ++p;
  if (*p == 0) {
    out->flags = uint8_t(f1 | 0x80);
    *cursor = p;
    return 5;
  }
  uint8_t f2 = 0;
  // A second corner without sheet letters takes the first one's sheet, so B:A1..C3 lies wholly on
  // sheet B.
  int s2 = int(CellAddrSheet(out->start));
  CellAddr second = 0;
  int r2 = AddressPart(s2, &second, &f2, &p);
  out->end = second;
  if (r2 != 1) {
    *cursor = p;
    return 2;
  }
  // Bits 0-2 hold the first corner's relativity and bits 3-5 the second's; A1..B2 gives 0xFF.
  out->flags = uint8_t(f1 | (f2 << 3) | 0xC0);
  CellAddr a = out->start, b = out->end;
  // Corners stay in the order typed; bit 0x80 is cleared when any axis runs backwards, so B2..A1
  // gives 0x7F.
  if (CellAddrColumn(a) > CellAddrColumn(b) || CellAddrRow(a) > CellAddrRow(b) || CellAddrSheet(a) > CellAddrSheet(b))
    out->flags &= 0x7F;
  *cursor = p;
  return 0;
}

// Builds a new record on each call, which RefRecordRelease gives back; null means the pool had no
// memory. Layout: kind at 0, flags at 1, start at 2, end at 6, file index at 10. The addresses are
// not aligned, hence the memcpy.
VLX_WEAK void* RangeRecordGet(RangeDesc* range, int16_t fileIndex, int sheet, int shared) {
  (void)sheet;
  (void)shared;
  auto* rec = static_cast<uint8_t*>(MemAlloc(kRangeRecordSize));
  if (!rec) return nullptr;
  rec[0] = kRefRange;
  // Only the six relativity bits are kept; 0x40 and 0x80 are dropped.
  rec[1] = range->flags & 0x3F;
  std::memcpy(rec + 2, &range->start, 4);
  std::memcpy(rec + 6, &range->end, 4);
  std::memcpy(rec + 10, &fileIndex, 2);
  return rec;
}

VLX_WEAK void RefRecordRelease(int sheet, void* record) {
  (void)sheet;
  auto* rec = static_cast<uint8_t*>(record);
  // Null, records of other kinds and shared records are left alone.
  if (!rec || (rec[0] & 0x0F) != kRefRange || (rec[0] & kRefShared)) return;
  rec[0] = kRefDesc;
  MemFree(rec, kRangeRecordSize);
}

VLX_WEAK void RefUseDrop(void* record, int flags) {
  (void)record;
  (void)flags;
}

// Gives the same answer for any text and leaves both *cursor and *record untouched.
VLX_WEAK int RefTextParseAt(const char** cursor, int sheet, void** record, uint16_t flags) {
  (void)cursor;
  (void)sheet;
  (void)flags;
  (void)record;
  return kMsgNotARange;
}

VLX_WEAK int ArgToRange(const void* record, RangeDesc* out, int flags) {
  (void)flags;
  return RefRecordCorners(record, out) ? 0 : kMsgNotARange;
}

VLX_WEAK const char* RangeNameForRef(const void* record, int force) {
  (void)record;
  (void)force;
  return nullptr;
}

// Bit 0 of flags forces the sheet letters, which otherwise appear when the cell's sheet differs
// from the reference's or Corner needs them. The text is cut at limit and not terminated.
VLX_WEAK int CellAddrToText(uint8_t relativity, CellAddr a, CellAddr reference, char** cursor, const char* limit,
                            uint16_t flags) {
  char buf[24];
  int n = Corner(buf, a, relativity & 7, CellAddrSheet(a) != CellAddrSheet(reference), flags & 1);
  n = Append(*cursor, int(limit - *cursor), buf, n);
  *cursor += n;
  return n;
}

VLX_WEAK int RangeRefWriteText(RangeDesc* range, CellAddr reference, int16_t fileId, char** cursor,
                               const char* limit, uint16_t flags) {
  (void)fileId;
  char buf[48];
  unsigned rs = CellAddrSheet(reference);
  bool force = flags & 1;
  int n = Corner(buf, range->start, range->flags & 7, CellAddrSheet(range->start) != rs, force);
  // One corner is enough only if both agree in address and relativity: flags 0x3F on a single cell
  // give A1, while 0x07 gives A1..$A$1. Bit 1 of the flags argument forces both.
  if (range->start != range->end || (flags & 2) || (range->flags & 0x38) != ((range->flags & 7) << 3)) {
    buf[n++] = '.';
    buf[n++] = '.';
    n += Corner(buf + n, range->end, (range->flags >> 3) & 7, CellAddrSheet(range->end) != rs, force);
  }
  n = Append(*cursor, int(limit - *cursor), buf, n);
  *cursor += n;
  return n;
}


// The value stack's view of range entries: records of kind 2 and 15 give
// their corners, every other kind (14 the deleted reference) none.
VLX_WEAK int RangeFirstCellPush(const void* record, int single) {
  RangeDesc d;
  if (!RefRecordCorners(record, &d)) return -1;
  if (single && d.start != d.end) return -1;
  CellPushValueAt(d.start);
  return 0;
}

VLX_WEAK void ArgRangeDesc(void* out10, const void* record) {
  RangeDesc d;
  // A record without corners still fills the output, with flags 255 and all address bits set as
  // the mark of no range.
  if (!RefRecordCorners(record, &d)) {
    d.type = kRefDesc;
    d.flags = 255;
    d.start = d.end = 0xFFFFFFFFu;
  }
  d.type = kRefDesc;
  std::memcpy(out10, &d, sizeof d);
}
