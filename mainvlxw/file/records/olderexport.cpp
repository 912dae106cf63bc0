// Formula code in the older kind's form: the program's compiled code
// translated item by item. Operators and @functions take their older codes
// from a table; references become older addresses relative to the formula's
// cell where they were relative; what the older code cannot hold fails the
// save (9231), and what it holds only in part sets the warning word.
#include <cstring>

#include "arith.h"
#include "charset.h"
#include "fcode.h"
#include "filerec_neighbours.h"
#include "nameitem.h"
#include "olderkind.h"
#include "refrecord.h"
#include "wkssave.h"

namespace {

// The finished code may hold at most 2034 bytes, end item included. No new item is begun once more
// than 2000 bytes are written, so an item begun at 2000 or below may still run past that mark, but
// not past 2034.
constexpr int kOlderCodeMax = 2034;
constexpr int kOlderCodeCut = 2000;
constexpr uint16_t kNoOpcode = 255;
// Set on a table result when the older code is followed by a count byte. The code itself is the
// low byte, so 304 is code 48 with a count.
constexpr uint16_t kWithCount = 0x100;

struct Out {
  uint8_t* p;
  int used = 0;
  bool over = false;
  void Byte(uint8_t b) {
    // Writing stops at 2050 bytes, so the caller's buffer must hold that many. Being above
    // kOlderCodeMax, the stop still lets the length checks see an overflow.
    if (used >= kOlderCodeMax + 16) {
      over = true;
      return;
    }
    p[used++] = b;
  }
  void Word(uint16_t w) {
    Byte(uint8_t(w));
    Byte(uint8_t(w >> 8));
  }
  void Put(const void* s, int n) {
    for (int i = 0; i < n; ++i) Byte(static_cast<const uint8_t*>(s)[i]);
  }
};

void number(Out& o, long double v) {
  if (IsSmallInteger(v)) {
    o.Byte(5);
    o.Word(uint16_t(int16_t(v)));
    return;
  }
  o.Byte(0);
  const double d = double(v);
  // The first test catches NaN. The second catches infinity, including a long double too large for
  // a double, because infinity minus itself is NaN.
  if (d != d || d - d != 0) {
    o.Put(kOlderErrPattern, 8);
    return;
  }
  uint8_t b[8];
  std::memcpy(b, &d, 8);
  o.Put(b, 8);
}

void badRange(Out& o) {
  o.Byte(2);
  // Eight bytes match the two corners of an ordinary range item, so the item keeps its usual
  // length.
  for (int i = 0; i < 8; ++i) o.Byte(0xFF);
}

// One corner: relative parts as offsets from the formula's cell with bit
// 15 set (columns modulo 256, rows modulo 8,192), absolute parts as they
// stand.
void corner(Out& o, CellAddr a, bool relCol, bool relRow, CellAddr cell) {
  const unsigned c = CellAddrColumn(a), r = CellAddrRow(a);
  // For a formula in column 2, a relative reference to column 1 gives (1 - 2) & 0xFF = 0xFF and is
  // written as 0x80FF.
  o.Word(relCol ? uint16_t(0x8000 | ((c - CellAddrColumn(cell)) & 0xFF)) : uint16_t(c));
  o.Word(relRow ? uint16_t(0x8000 | ((r - CellAddrRow(cell)) & 0x1FFF)) : uint16_t(r));
}

int rangeItem(Out& o, CellAddr start, CellAddr end, uint8_t flags, CellAddr cell) {
  if (CellAddrSheet(start) != CellAddrSheet(end)) return kMsgOlderSpansSheets;
  if (CellAddrSheet(start) != CellAddrSheet(cell)) return kMsgOlderNotTranslatable;
  // The low three bits belong to the start corner and the next three to the end corner. In each,
  // bit 0 makes the column relative and bit 1 the row.
  const uint8_t startFlags = flags & 7, endFlags = (flags >> 3) & 7;
  // A one-cell range becomes a cell item only if both corners have the same flags. Otherwise one
  // corner could move on its own, and both must be written.
  if (start == end && startFlags == endFlags) {
    o.Byte(1);
    corner(o, start, startFlags & 1, startFlags & 2, cell);
    return 0;
  }
  o.Byte(2);
  corner(o, start, startFlags & 1, startFlags & 2, cell);
  corner(o, end, endFlags & 1, endFlags & 2, cell);
  return 0;
}

int referenceItem(Out& o, const uint8_t* element, CellAddr cell) {
  const auto* rec = static_cast<const uint8_t*>(CodeRecord(element));
  if (rec == nullptr) {
    badRange(o);
    return 0;
  }
  const uint8_t kind = rec[0] & kRefKindMask;
  if (kind == kRefRange || kind == kRefDesc) {
    CellAddr s, e;
    // The addresses lie at offsets 2 and 6 of a byte record, so they are copied out instead of
    // being read through a pointer that may be misaligned.
    std::memcpy(&s, rec + 2, 4);
    std::memcpy(&e, rec + 6, 4);
    return rangeItem(o, s, e, rec[1], cell);
  }
  if (kind == kRefIndirect) {
    IndirectRecord ind;
    std::memcpy(&ind, rec, sizeof ind);
    const auto* item = static_cast<const NameItemData*>(ind.item);
    if (item == nullptr || item->record == nullptr) {
      badRange(o);
      g_olderWarning = kMsgOlderLossy;
      return 0;
    }
    if (item->kind != kRefRangeName) return kMsgOlderSpansSheets;
    // The older code knows no names: the name's range stands in its place.
    g_olderWarning = kMsgOlderLossy;
    // Flags of 0 write both corners as absolute.
    return rangeItem(o, item->record->start, item->record->end, 0, cell);
  }
  badRange(o);
  return 0;
}

}  // namespace

// Maps a compiled code to its older one, or to kNoOpcode. The tests run upwards and each relies on
// the earlier ones having returned. Code 14 gives 8, while 123 gives 413, which is 157 with
// kWithCount set.
uint16_t OlderOpcodeFor(unsigned code) {
  if (code <= 6) return uint16_t(code);
  if (code <= 13) return kNoOpcode;
  if (code <= 30) return uint16_t(code - 6);
  if (code <= 47) return uint16_t(code);
  if (code == 48) return 304;
  if (code <= 79) return uint16_t(code);
  if (code <= 84) return uint16_t(code + 256);
  if (code <= 86) return uint16_t(code);
  if (code <= 88) return uint16_t(code + 256);
  if (code <= 113) return uint16_t(code);
  if (code == 114) return 370;
  if (code <= 121) return uint16_t(code);
  if (code == 122) return 156;
  if (code <= 129) return uint16_t(413 + (code - 123));
  if (code <= 131) return uint16_t(code);
  if (code <= 164) return uint16_t(420 + (code - 132));
  if (code <= 166) return uint16_t(462 + (code - 165));
  return kNoOpcode;
}

// Returns 0 or the message that fails the save. *outLength is set on success only, though outBuf
// may already be partly filled. The warning word is set here but not cleared.
int OlderFormulaExport(CellAddr cell, const uint8_t* code, uint16_t codeLength, uint8_t* outBuf, uint16_t* outLength) {
  Out o{outBuf};
  const uint8_t* p = code;
  const uint8_t* end = code + codeLength;
  bool cut = false;
  while (p < end && *p != kFcEnd) {
    if (o.used > kOlderCodeCut) {
      cut = true;
      break;
    }
    const uint8_t c = *p;
    const uint16_t n = CodeElementSizeIn(p, end);
    // A size of 0 would leave p where it is and the loop would not end.
    if (n == 0) return kMsgOlderNotTranslatable;
    switch (c) {
      case kFcNumber: number(o, CodeReal(p + 1)); break;
      case kFcPacked:
        // A call of one of the later @functions (its number, then code
        // 166) has no older form.
        if (p + 3 < end && p[3] == kFcExtended) return kMsgOlderNotTranslatable;
        number(o, DecodePackedNumber(CodeWord(p + 1)));
        break;
      case kFcCell: {
        const uint32_t a = CodeLong(p + 1);
        // The relative marks share the word with the address, so they are removed before the
        // sheet, column and row are taken from it.
        const CellAddr plain = a & ~kRefRelMask;
        if (CellAddrSheet(plain) != CellAddrSheet(cell)) return kMsgOlderNotTranslatable;
        o.Byte(1);
        corner(o, plain, (a & kRefRelColumn) != 0, (a & kRefRelRow) != 0, cell);
        break;
      }
      case kFcRange:
        if (int e = referenceItem(o, p, cell)) return e;
        break;
      case kFcParen: o.Byte(4); break;
      case kFcText: {
        char text[514];
        if (!FileTextTranslate(reinterpret_cast<const char*>(p + 1), text, sizeof text, 1)) {
          g_olderWarning = kMsgOlderLossy;
          text[0] = 0;
        }
        o.Byte(6);
        // The length includes the terminating zero, so an empty text still takes one byte.
        o.Put(text, int(std::strlen(text)) + 1);
        break;
      }
      case kFcName:
      case kFcNameAbs:
      case kFcBadCell:
        badRange(o);
        break;
      case kFcBadRange:
        o.Byte(1);
        for (int i = 0; i < 4; ++i) o.Byte(0xFF);
        break;
      case kFcTyped:
      case kFcPrintMark:
        return kMsgOlderNotTranslatable;
      default: {
        if (c > 166) {
          o.Byte(uint8_t(c + 40));
          o.Byte(n > 1 ? p[1] : 0);
          break;
        }
        const uint16_t t = OlderOpcodeFor(c);
        if (t == kNoOpcode) return kMsgOlderNotTranslatable;
        const uint8_t info = OpcodeInfoOf(c);
        if ((t & 0xFF) > 121) g_olderWarning = kMsgOlderLossy;
        // Operators are written as a single byte, without a look at their count information.
        if (c >= 14 && c <= 30) {
          o.Byte(uint8_t(t));
        } else if (c == 131) {
          o.Byte(55);
          o.Byte(34);
        } else if (c == kFcAddin) {
          // An add-in call: its name as a string, then the call by name.
          const uint16_t length = CodeWord(p + 2);
          o.Byte(6);
          o.Put(p + 4, length);
          // The string item needs its terminating zero; it is added when the name is empty or does
          // not carry one.
          if (length == 0 || p[4 + length - 1] != 0) o.Byte(0);
          o.Byte(156);
          // The name counts as an argument too: a call with two arguments is written with 3.
          o.Byte(uint8_t(p[1] + 1));
        } else if (t & kWithCount) {
          o.Byte(uint8_t(t));
          // The count comes from the element if it varies, else from the opcode's information.
          o.Byte((info & kInfoVariable) ? p[1] : uint8_t(info & kInfoCountMask));
        } else if (info & kInfoVariable) {
          if (p[1] == 3) {
            o.Byte(uint8_t(t));
          } else {
            g_olderWarning = kMsgOlderLossy;
            // With a count other than 3 the code moves up by 106 and the count follows: 40 with
            // two arguments becomes 146, 2. Codes above 149 would not fit in a byte.
            if (t + 106 > 255) return kMsgOlderNotTranslatable;
            o.Byte(uint8_t(t + 106));
            o.Byte(p[1]);
          }
        } else {
          o.Byte(uint8_t(t));
        }
        break;
      }
    }
    if (o.used > kOlderCodeMax) return kMsgOlderFormulaTooLong;
    p += n;
  }
  // A cut formula is still saved, closed by the end item, with only the warning set.
  if (cut) g_olderWarning = kMsgOlderLossy;
  o.Byte(3);
  // The end item counts as well, so the items before it may take 2033 bytes at most.
  if (o.used > kOlderCodeMax) return kMsgOlderFormulaTooLong;
  *outLength = uint16_t(o.used);
  return 0;
}
