// Cell address packing and the reference text writers.
#include <cstring>

#include "celladdr.h"
#include "intl.h"
#include "namedict.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "refs_neighbours.h"
#include "refs_text.h"
#include "ritext.h"

// Converts between packed cell addresses and their column, row and sheet, and writes references as
// text. The inner writers, such as RefCorner, RefRange and RefNamed, append to a RefOut and can be
// combined. The functions taking a cursor and a limit set up a RefOut over that space, call an
// inner writer, and let RefOutFinish settle the cursor and the result. RefOperandToText sits on
// top and chooses between range text and a name. Columns, rows and sheets count from 0 inside and
// become letters and 1-based rows only in the text.
CellAddr PackCellAddress(uint16_t column, uint16_t row, uint16_t sheet) { return MakeCellAddr(column, sheet, row); }

// Any of the three pointers may be null; the sheet is also the return value.
uint16_t UnpackCellAddress(CellAddr a, uint16_t* column, uint16_t* row, uint16_t* sheet) {
  if (column) *column = uint16_t(CellAddrColumn(a));
  if (row) *row = uint16_t(CellAddrRow(a));
  if (sheet) *sheet = uint16_t(CellAddrSheet(a));
  return uint16_t(CellAddrSheet(a));
}

void CellAddrToPos(CellAddr a, CellPos* out) {
  out->row = uint16_t(CellAddrRow(a));
  out->column = uint16_t(CellAddrColumn(a));
  out->sheet = uint16_t(CellAddrSheet(a));
}

CellAddr CellPosToAddr(const CellPos* p) { return MakeCellAddr(p->column, p->sheet, p->row); }

int CellAddrValid(unsigned column, unsigned row, unsigned sheet) {
  return column <= 255 && row <= 8191 && sheet <= 255 ? 1 : 0;
}

int IsNameDelimiter(MbcsChar c) {
  // Asked for nearly every character of every formula entered: the settings
  // are read only after the fixed delimiters.
  if (NameDelimiterFixed(c)) return 1;
  return c == IntlArgSeparator() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

void RefEmitUnsigned32(RefOut& o, uint32_t v) {
  // Ten digits hold the largest value, 4294967295. They are produced lowest first and written
  // backwards, and the do loop gives 0 its one digit.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) o.put(digits[--n]);
}

void RefEmitColumn(RefOut& o, uint16_t n) {
  // Keeps the number in 0 to 255, so two letters are enough: 26 gives AA, and 255 gives 9 and 21,
  // that is IV.
  n &= 0xFF;
  if (n < 26) {
    o.put(char('A' + n));
  } else {
    o.put(char(64 + n / 26));
    o.put(char(65 + n % 26));
  }
}

int EmitUnsigned(char** cursor, const char* limit, uint16_t value) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefEmitUnsigned32(o, value);
  return RefOutFinish(cursor, start, limit, o, false);
}

int EmitSigned(char** cursor, const char* limit, int16_t value) {
  char* start = *cursor;
  RefOut o{start, limit};
  // Widened before the sign change, because 32768 does not fit in 16 bits.
  int32_t v = value;
  if (v < 0) {
    o.put('-');
    v = -v;
  }
  RefEmitUnsigned32(o, uint32_t(v));
  return RefOutFinish(cursor, start, limit, o, false);
}

int EmitUnsigned32(char** cursor, const char* limit, uint32_t value) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefEmitUnsigned32(o, value);
  return RefOutFinish(cursor, start, limit, o, false);
}

int EmitColumnLetters(char** cursor, const char* limit, uint16_t number) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefEmitColumn(o, number);
  return RefOutFinish(cursor, start, limit, o, false);
}

int EmitSheetPrefix(char** cursor, const char* limit, uint16_t sheet, uint8_t relative) {
  char* start = *cursor;
  RefOut o{start, limit};
  if (relative == 0) o.put('$');
  int first = FileFirstSheet(FileBySheet(sheet));
  // The letters count from the file's own first sheet: if that is 3, sheet 5 is written as C.
  RefEmitColumn(o, uint16_t(sheet - first));
  o.put(':');
  return RefOutFinish(cursor, start, limit, o, false);
}

void RefFilePart(RefOut& o, int16_t f) {
  char part[kFilePartMax + 1];
  part[0] = 0;
  FileNameText(f, 0, 1, part, kFilePartMax);
  // Ends the text whatever was written to the buffer, so puts cannot run past it.
  part[kFilePartMax - 1] = 0;
  o.puts(part);
}

int FilePartWriteText(char** cursor, const char* limit, int16_t file) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefFilePart(o, file);
  return RefOutFinish(cursor, start, limit, o, false);
}

// ---------------------------------------------------------------------------
// Corners and ranges
// ---------------------------------------------------------------------------

void RefCorner(RefOut& o, uint8_t r, int16_t f, uint16_t w, CellAddr a) {
  bool col = (r & kRelColumn) != 0, row = (r & kRelRow) != 0, sh = (r & kRelSheet) != 0;
  // The reader takes a corner without a sheet part as sheet-relative unless
  // both column and row are absolute; write the sheet wherever that guess
  // would be wrong.
  bool sheetPart = (w & kRefWriteSheet) != 0 || (sh && !col && !row) || (!sh && (col || row));
  if (sheetPart) {
    if (!sh) o.put('$');
    unsigned sheet = CellAddrSheet(a);
    const char* name = nullptr;
    if (w & kRefWriteSheetNames) {
      // The address holds a sheet number within its file here, so the file's first sheet is added
      // to look up the name. A missing or empty name falls back to letters.
      if (f >= 0 || ExtFileIdValid(f)) name = SheetNameOf(FileFirstSheet(f) + int(sheet));
      else name = ExtSheetName(f, int(sheet));
    }
    if (name != nullptr && name[0] != 0) o.puts(name);
    else RefEmitColumn(o, uint16_t(sheet));
    o.put(':');
  }
  if (!col) o.put('$');
  RefEmitColumn(o, uint16_t(CellAddrColumn(a)));
  if (!row) o.put('$');
  RefEmitUnsigned32(o, CellAddrRow(a) + 1u);
}

int CornerWriteText(uint8_t relativity, int16_t file, uint16_t flags, char** cursor, const char* limit,
                    CellAddr a) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefCorner(o, relativity, file, flags, a);
  return RefOutFinish(cursor, start, limit, o, false);
}

namespace {
// Turns the relative parts into distances from ref, wrapping at the sheet's edges: A1 seen from B2
// gives row 8191 and column 255. Absolute parts and the sheet stay as they are.
CellAddr Offset(CellAddr a, uint8_t r, CellAddr ref) {
  unsigned row = CellAddrRow(a), col = CellAddrColumn(a);
  if (r & kRelRow) row = (row - CellAddrRow(ref)) & 0x1FFF;
  if (r & kRelColumn) col = (col - CellAddrColumn(ref)) & 0xFF;
  return MakeCellAddr(col, CellAddrSheet(a), row);
}
}  // namespace

// May change *d through RangeToFileRelative, so callers that still need the range must pass a
// copy.
void RefRange(RefOut& o, RangeDesc* d, CellAddr ref, int16_t f, uint16_t w) {
  uint8_t r = (w & kRefWriteAbsolute) ? 0 : d->flags;
  uint16_t startSwitch = 0, endSwitch = 0;
  if ((w & kRefWriteFile) || f < 0) w |= 0x23;
  if (f >= 0) {
    if (FileBySheet(int(CellAddrSheet(ref))) != f) {
      w |= 0x21;
    } else {
      // Has to come before RangeToFileRelative, while the corners still number their sheets the
      // way ref does.
      if (CellAddrSheet(d->start) != CellAddrSheet(ref)) startSwitch = 1;
      if (CellAddrSheet(d->end) != CellAddrSheet(ref)) endSwitch = 1;
    }
    RangeToFileRelative(f, d);
  }
  if (w & kRefWriteFile) {
    // A negative f skipped the conversion above, so the start corner's sheet can still be used to
    // find the file.
    if (f == -2) f = FileBySheet(int(CellAddrSheet(d->start)));
    RefFilePart(o, f);
  }
  CellAddr s = d->start;
  if (w & kRefWriteOffsets) s = Offset(s, uint8_t(r & 7), ref);
  // The low three bits of the flags belong to the start corner, the next three to the end corner.
  RefCorner(o, uint8_t(r & 7), f, uint16_t(w | startSwitch), s);
  if (!(w & kRefWriteBothCorners) && d->start == d->end) return;
  o.puts("..", 2);
  CellAddr e = d->end;
  if (w & kRefWriteOffsets) e = Offset(e, uint8_t((r >> 3) & 7), ref);
  RefCorner(o, uint8_t((r >> 3) & 7), f, uint16_t(w | endSwitch), e);
}

int RangeRefWriteText(RangeDesc* d, CellAddr ref, int16_t file, char** cursor, const char* limit,
                      uint16_t flags) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefRange(o, d, ref, file, flags);
  return RefOutFinish(cursor, start, limit, o, true);
}

int RangeDescToText(RangeDesc* d, uint16_t sheet, char** cursor, const char* limit, uint16_t flags) {
  // Only the sheet is given, so column and row are 0 and kRefWriteOffsets subtracts nothing.
  CellAddr ref = MakeCellAddr(0, sheet, 0);
  return RangeRefWriteText(d, ref, FileBySheet(int(CellAddrSheet(d->start))), cursor, limit, flags);
}

int RangeAddrsToText(uint8_t relativity, CellAddr start, CellAddr end, CellAddr ref, int forceEnd,
                     char** cursor, const char* limit, uint16_t flags) {
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  // One byte carries the relative bits of both corners. From ref, only the sheet is used below.
  d.flags = relativity;
  if (forceEnd) flags |= kRefWriteBothCorners;
  return RangeDescToText(&d, uint16_t(CellAddrSheet(ref)), cursor, limit, flags);
}

int CellAddrToText(uint8_t relativity, CellAddr a, CellAddr ref, char** cursor, const char* limit,
                   uint16_t flags) {
  return RangeAddrsToText(relativity, a, a, ref, 0, cursor, limit, flags);
}

// Writes the corners just as they stand in *d, with no file part and no comparison with a current
// sheet, and leaves *d unchanged.
int RangeDescToTextShort(const RangeDesc* d, char** cursor, const char* limit, uint16_t flags) {
  char* start = *cursor;
  RefOut o{start, limit};
  uint8_t r = (flags & kRefWriteAbsolute) ? 0 : d->flags;
  RefCorner(o, uint8_t(r & 7), -1, flags, d->start);
  if ((flags & kRefWriteBothCorners) || d->start != d->end) {
    o.puts("..", 2);
    RefCorner(o, uint8_t((r >> 3) & 7), -1, flags, d->end);
  }
  return RefOutFinish(cursor, start, limit, o, true);
}

// ---------------------------------------------------------------------------
// Names and operands
// ---------------------------------------------------------------------------

void RefNamed(RefOut& o, uint16_t w, int16_t f, const void* item) {
  // A negative file number gets its file part even when the flags do not ask for one.
  if ((w & kRefWriteFile) || f < 0) RefFilePart(o, f);
  if (w & kRefWriteAbsolute) o.put('$');
  const char* name = NameItemText(item);
  if (name == nullptr) name = "";
  if (uint8_t(name[0]) == kTempNameMark) {
    // A hidden temporary name is never shown by its internal name.
    char text[8];
    MessageText(1804, text, sizeof text);
    o.puts(text);
  } else {
    o.puts(name);
  }
}

int NamedRefToText(uint16_t flags, int16_t file, const void* item, char** cursor, const char* limit) {
  char* start = *cursor;
  RefOut o{start, limit};
  RefNamed(o, flags, file, item);
  return RefOutFinish(cursor, start, limit, o, true);
}

int RefOperandToText(const void* operand, CellAddr ref, char** cursor, const char* limit, uint16_t flags) {
  const auto* b = static_cast<const uint8_t*>(operand);
  // Returned before the cursor is touched, so nothing is written.
  if (b == nullptr) return kMsgRefTextNoRoom;
  if (b[0] == kRangeDescType) {
    // The first byte tells a range from a name item. The range is copied because writing it may
    // change it, and the operand is const.
    RangeDesc copy;
    std::memcpy(&copy, operand, sizeof copy);
    return RangeDescToText(&copy, uint16_t(CellAddrSheet(ref)), cursor, limit, flags);
  }
  const auto* item = static_cast<const NameItemData*>(operand);
  int16_t key = NameItemKey(operand);
  uint8_t kind = item->kind & 0x0F;
  char* start = *cursor;
  RefOut o{start, limit};
  // These kinds, and any name when the flag asks for it, are written as the range they stand for
  // instead of by name.
  if (kind == 4 || kind == 6 || kind == 8 || (flags & kRefWriteNameAsRange)) {
    RangeDesc copy;
    NameRecordRange(item->record, &copy);
    RefRange(o, &copy, ref, key, flags);
  } else {
    // A name from a file other than ref's gets its file part, even if the caller did not ask for
    // it.
    if (key != FileBySheet(int(CellAddrSheet(ref)))) flags |= kRefWriteFile;
    RefNamed(o, flags, key, operand);
  }
  return RefOutFinish(cursor, start, limit, o, true);
}
