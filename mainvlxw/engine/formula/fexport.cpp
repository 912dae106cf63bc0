// The external form of formula code: position-independent, without live
// pointers, as worksheet files and undo copies keep it.
#include <cstring>

#include "fcode.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "pool.h"

namespace {

constexpr uint8_t kMarkerByte = 24;
constexpr char kVlxMarker[] = "@<<@VLX>>";
constexpr int kVlxMarkerLength = 9;
constexpr int kImportMax = 1088;

struct Out {
  uint8_t* p;
  int size;
  int used = 0;
  bool over = false;
  void Put(const void* s, int n) {
    if (used + n > size) {
      over = true;
      return;
    }
    std::memcpy(p + used, s, size_t(n));
    used += n;
  }
  void Byte(uint8_t b) { Put(&b, 1); }
  void Word(uint16_t w) {
    uint8_t b[2];
    CodePutWord(b, w);
    Put(b, 2);
  }
  void Long(uint32_t v) {
    uint8_t b[4];
    CodePutLong(b, v);
    Put(b, 4);
  }
};

// A corner made relative to the formula's cell (mode bit 4) where its
// relativity bits say so: 1 column, 2 row.
CellAddr ToExternal(CellAddr a, uint8_t rel, CellAddr at, uint16_t mode) {
  if (!(mode & 4)) return a;
  unsigned col = CellAddrColumn(a), row = CellAddrRow(a), sheet = CellAddrSheet(a);
  if (rel & 1) col = (col - CellAddrColumn(at)) & 0xFF;
  if (rel & 2) row = (row - CellAddrRow(at)) & 0xFFFF;
  return MakeCellAddr(col, sheet, row);
}

// The reverse; false when the corner falls outside the sheet.
bool FromExternal(CellAddr e, uint8_t rel, CellAddr at, uint16_t mode, CellAddr* out) {
  unsigned col = CellAddrColumn(e), row = CellAddrRow(e), sheet = CellAddrSheet(e);
  if (mode & 4) {
    if (rel & 1) col = (col + CellAddrColumn(at)) & 0xFF;
    if (rel & 2) row = (row + CellAddrRow(at)) & 0xFFFF;
  }
  if (row >= unsigned(kRowCount)) return false;
  *out = MakeCellAddr(col, sheet, row);
  return true;
}

uint8_t RelOfRow(uint32_t a) {
  return uint8_t(((a & kRefRelColumn) ? 1 : 0) | ((a & kRefRelRow) ? 2 : 0) | ((a & kRefRelSheet) ? 4 : 0));
}

}  // namespace

uint16_t FormulaCodeExportCode(const uint8_t* code, uint16_t codeLength, uint8_t* outBuf, uint16_t* size, CellAddr at,
                               uint16_t mode) {
  Out o{outBuf, *size};
  const uint8_t* p = code;
  const uint8_t* end = code + codeLength;
  while (p < end && *p != kFcEnd) {
    uint8_t c = *p;
    uint16_t n = CodeElementSize(p);
    if (c == kFcPacked && p[3] == kFcExtended) {
      // An extended call becomes an add-in call element carrying its name.
      unsigned ext = CodeWord(p + 1) >> 1;
      const char* name = AtFunctionExternalName(ext);
      uint16_t nameLength = uint16_t(std::strlen(name));
      o.Byte(kFcAddin);
      o.Byte(uint8_t(p[4] - 1));
      o.Word(uint16_t(nameLength + 13));
      o.Byte(kMarkerByte);
      o.Byte(1);
      o.Put(kVlxMarker, kVlxMarkerLength);
      o.Put(name, nameLength);
      o.Byte('(');
      o.Byte(0);
      p += 5;
      continue;
    }
    switch (c) {
      case kFcCell:
      case kFcTyped: {
        uint32_t a = CodeLong(p + 1);
        uint8_t rel = RelOfRow(a);
        o.Byte(kFcCell);
        o.Byte(rel);
        o.Long(ToExternal(a & ~kRefRelMask, rel, at, mode));
        break;
      }
      case kFcRange: {
        const uint8_t* rec = static_cast<const uint8_t*>(CodeRecord(p));
        RangeDesc d{};
        if (!rec || (rec[0] & kRefKindMask) != kRefRange || !RefRecordCorners(rec, &d)) {
          o.Byte(kFcBadCell);
          o.Long(0);
          break;
        }
        o.Byte(kFcRange);
        if (mode == kExportUndo) {
          o.Long(CodeLong(p + 1));
          int16_t file = 0;
          std::memcpy(&file, rec + 10, 2);
          o.Word(uint16_t(file));
        }
        o.Byte(uint8_t(d.flags & 0x3F));
        o.Long(ToExternal(d.start, d.flags & 7, at, mode));
        o.Long(ToExternal(d.end, (d.flags >> 3) & 7, at, mode));
        break;
      }
      case kFcBadRange:
        o.Put(p, n);
        if (mode & 4) o.Byte(0);
        break;
      case kFcAddin:
        if ((mode & 0x20) && !(mode & 0x40)) {
          o.Put(p, n);
        } else {
          uint16_t length = CodeWord(p + 2);
          o.Byte(kFcAddin);
          o.Byte(p[1]);
          o.Word(uint16_t(length + 2));
          o.Byte(kMarkerByte);
          o.Byte((mode & 0x40) ? 1 : 2);
          o.Put(p + 4, length);
        }
        break;
      case kFcName:
      case kFcNameAbs:
      case kFcPrintMark:
        break;  // never kept in stored code
      default:
        o.Put(p, n);
        break;
    }
    p += n;
    if (o.over) break;
  }
  // The end code and a note behind it.
  if (p < end) o.Put(p, int(end - p));
  else o.Byte(kFcEnd);
  if (o.over) return kMsgExportRoom;
  *size = uint16_t(o.used);
  return 0;
}

uint16_t FormulaCodeExport(const FormulaCellHeader* body, uint8_t* out, uint16_t* size, CellAddr at, uint16_t mode) {
  return FormulaCodeExportCode(FormulaCode(body), uint16_t(FormulaCodeLength(body)), out, size, at, mode);
}

namespace {

// Depth walk of rebuilt code: every operator finds its operands and one
// value is left; the code is then safe to run and to print.
bool Balanced(const uint8_t* code) {
  int depth = 0;
  for (const uint8_t* p = code; *p != kFcEnd; p = CodeElementLength(p)) {
    int args = CodeElementArgs(p);
    if (args < 0) {
      ++depth;
      continue;
    }
    if (p[0] == kFcIf && args != 3) return false;
    if (depth < args) return false;
    depth += 1 - args;
  }
  return depth == 1;
}

}  // namespace

uint16_t FormulaCodeImport(const uint8_t* ext, uint16_t extLength, uint8_t* outBuf, uint16_t* outLength, CellAddr at,
                           uint16_t mode, uint8_t* flags) {
  Out o{outBuf, kImportMax};
  const uint8_t* p = ext;
  const uint8_t* end = ext + extLength;
  uint8_t gathered = 0;
  uint16_t result = 0;
  bool ended = false;
  auto fail = [&](uint16_t m) {
    result = m;
    return false;
  };
  auto step = [&]() -> bool {
    if (p >= end) return fail(kMsgFormulaTooLong);
    uint8_t c = *p;
    size_t room = size_t(end - p);
    switch (c) {
      case kFcEnd:
        o.Byte(kFcEnd);
        ++p;
        // A note: copied when it is a whole text.
        if (p < end) {
          const void* z = std::memchr(p, 0, size_t(end - p));
          if (z) {
            int n = int(static_cast<const uint8_t*>(z) - p) + 1;
            o.Put(p, n);
          }
        }
        ended = true;
        return true;
      case kFcNumber:
      case kFcBadNumber:
      case kFcPacked:
      case kFcBadCell:
      case kFcParen: {
        uint16_t n = CodeElementSize(p);
        if (n > room) return fail(kMsgFormulaTooLong);
        o.Put(p, n);
        p += n;
        return true;
      }
      case kFcBadRange: {
        size_t n = (mode & 4) ? 6 : 5;
        if (n > room) return fail(kMsgFormulaTooLong);
        o.Put(p, 5);
        p += n;
        return true;
      }
      case kFcText: {
        uint16_t n = CodeElementSizeIn(p, end);
        if (n == 0) return fail(kMsgFormulaTooLong);
        o.Put(p, n);
        p += n;
        return true;
      }
      case kFcCell: {
        if (room < 6) return fail(kMsgFormulaTooLong);
        uint8_t rel = p[1] & 7;
        CellAddr a;
        if (!FromExternal(CodeLong(p + 2), rel, at, mode, &a)) {
          o.Byte(kFcBadCell);
          o.Long(0);
        } else {
          if (rel & 1) a |= kRefRelColumn;
          if (rel & 2) a |= kRefRelRow;
          if (rel & 4) a |= kRefRelSheet;
          o.Byte(kFcCell);
          o.Long(a);
        }
        p += 6;
        return true;
      }
      case kFcRange: {
        size_t head = mode == kExportUndo ? 6 : 0;
        if (room < 1 + head + 9) return fail(kMsgFormulaTooLong);
        const uint8_t* q = p + 1 + head;
        uint8_t rel = q[0] & 0x3F;
        RangeDesc d{kRangeDescType, rel, 0, 0};
        CellAddr start = 0, endCorner = 0;
        bool ok = FromExternal(CodeLong(q + 1), rel & 7, at, mode, &start) &&
                  FromExternal(CodeLong(q + 5), (rel >> 3) & 7, at, mode, &endCorner);
        d.start = start;
        d.end = endCorner;
        p += 1 + head + 9;
        if (!ok) {
          o.Byte(kFcBadRange);
          o.Long(0);
          return true;
        }
        d.flags |= kRdTwoCorners | kRdOrdered;
        void* rec = RangeRecordGet(&d, 0, int(CellAddrSheet(at)), 0);
        if (!rec) return fail(kMsgNoMemory);
        o.Byte(kFcRange);
        o.Long(PoolFarOf(rec));
        if (o.over) RefRecordRelease(int(CellAddrSheet(at)), rec);
        return true;
      }
      case kFcName:
      case kFcNameAbs: {
        // Names are resolved by the name layer; without it the name is an
        // undefined reference that evaluates to ERR.
        const uint8_t* q = p + 1 + (mode == kExportUndo ? 4 : 0);
        if (q >= end) return fail(kMsgFormulaTooLong);
        const void* z = std::memchr(q, 0, size_t(end - q));
        if (!z) return fail(kMsgFormulaTooLong);
        o.Byte(kFcBadRange);
        o.Long(0);
        p = static_cast<const uint8_t*>(z) + 1;
        return true;
      }
      case kFcAddin: {
        if (room < 4) return fail(kMsgFormulaTooLong);
        uint8_t count = p[1];
        uint16_t length = CodeWord(p + 2);
        if (size_t(length) + 4 > room) return fail(kMsgFormulaTooLong);
        const uint8_t* data = p + 4;
        p += 4 + length;
        if (length >= 2 && data[0] == kMarkerByte) {
          const char* text = reinterpret_cast<const char*>(data + 2);
          int textLength = length - 2;
          if (textLength > kVlxMarkerLength && std::memcmp(text, kVlxMarker, kVlxMarkerLength) == 0) {
            const char* name = text + kVlxMarkerLength;
            int k = 0;
            while (kVlxMarkerLength + k < textLength && name[k] && name[k] != '(') ++k;
            unsigned code = AtFunctionByExternalName(name, k);
            if (code != 0 && count < 255) {
              o.Byte(kFcPacked);
              o.Word(uint16_t(code << 1));
              o.Byte(kFcExtended);
              o.Byte(uint8_t(count + 1));
              gathered |= OpcodeInfoOf(code) & (kInfoIntl | kInfoVolatile);
              return true;
            }
          }
          if (data[1] == 1) gathered |= kFormulaFlagVolatile;
          o.Byte(kFcAddin);
          o.Byte(count);
          o.Word(uint16_t(length - 2));
          o.Put(data + 2, length - 2);
          return true;
        }
        gathered |= kFormulaFlagIntl;
        o.Byte(kFcAddin);
        o.Byte(count);
        o.Word(length);
        o.Put(data, length);
        return true;
      }
      default:
        break;
    }
    if (c >= kFcNegate && c <= kFcConcat) {
      o.Byte(c);
      ++p;
      return true;
    }
    if (c >= kFcFirstFunction && c <= kFcLastByteFunction) {
      uint16_t n = CodeElementSize(p);
      if (n > room) return fail(kMsgFormulaTooLong);
      o.Put(p, n);
      gathered |= OpcodeInfoOf(c) & (kInfoIntl | kInfoVolatile);
      p += n;
      return true;
    }
    return fail(kMsgFormulaTooLong);
  };
  int mark = 0;
  while (!ended) {
    mark = o.used;
    if (!step()) break;
    if (o.over) {
      result = kMsgFormulaTooLong;
      break;
    }
  }
  if (result == 0 && !Balanced(outBuf)) {
    result = kMsgFormulaTooLong;
    mark = -1;
  }
  if (result != 0) {
    // The end code over the element that failed (whole elements stay
    // before it), then the release of the ranges already built.
    if (mark >= 0) outBuf[mark] = kFcEnd;
    FormulaFreeOperands(0, outBuf);
    return result;
  }
  uint16_t check = FormulaCodeCheck(outBuf, &gathered);
  if (check != 0) {
    FormulaFreeOperands(0, outBuf);
    return check;
  }
  if (flags) *flags = gathered;
  if (outLength) *outLength = uint16_t(o.used);
  return 0;
}
